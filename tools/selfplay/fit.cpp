// The logistic fit.

#include "selfplay/fit.h"

#include <algorithm>
#include <cmath>

#include "selfplay/game_file.h"

namespace pentad::selfplay {

namespace {

// Extreme inputs stay finite: for a very negative x the exponential becomes infinite and the
// result 0. CrossEntropy then moves such a 0 or 1 off the edge before taking logarithms.
double Sigmoid(double x) { return 1 / (1 + std::exp(-x)); }

// Cross-entropy with the chance kept off 0 and 1, so that a lost sure win costs a lot, not all.
double CrossEntropy(double p, double target) {
    // Bounds the cost of one sample at about 20.7, which is -ln(1e-9).
    constexpr double EDGE = 1e-9;
    p                     = std::clamp(p, EDGE, 1 - EDGE);
    return -(target * std::log(p) + (1 - target) * std::log(1 - p));
}

// The mean loss and, when `gradient` is given, its gradient by the parameters.
double LossAndGradient(const DataSet& data,
    const std::vector<double>&        parameters,
    double                            k,
    int                               threads,
    std::vector<double>*              gradient) {
    return MeanOnThreads(data.samples.size(), parameters.size(), threads, gradient,
        [&](size_t first, size_t last, double* g) {
            // Each call returns the plain sum over its own range and adds into the g it was given;
            // the averaging is left to MeanOnThreads.
            double loss = 0;
            for (size_t i = first; i < last; ++i) {
                const Sample&  s = data.samples[i];
                const Feature* f = data.features.data() + s.begin;
                double         raw;
                const double   value = FeatureValue(f, s.count, parameters.data(), &raw);
                const double   p     = Sigmoid(value / k);
                loss += CrossEntropy(p, s.target);
                // Past the clamp the value no longer moves with the parameters.
                if (g && raw == value) {
                    // The derivative of the cross-entropy by the value; times a feature's count it
                    // is the derivative by that parameter. With p 0.75, target 0 and k 100 the
                    // slope is 0.0075, and a count of -2 adds -0.015.
                    const double slope = (p - s.target) / k;
                    for (int j = 0; j < s.count; ++j)
                        g[ParameterOf(f[j])] += slope * CountOf(f[j]);
                }
            }
            return loss;
        });
}

}  // namespace

// Computes the target afresh from result and score, so it can be called again with another share.
// With share 0.25, result 1 and score 0 the target is 0.75 + 0.25 * 0.5 = 0.875. A sample without
// a score keeps its game result.
void BlendTargets(DataSet& data, double share, double k) {
    for (Sample& s : data.samples)
        s.target = s.score == NO_SCORE
                     ? s.result
                     : float((1 - share) * s.result + share * Sigmoid(s.score / k));
}

double MeanLoss(const DataSet& data, const std::vector<double>& parameters, double k, int threads) {
    return LossAndGradient(data, parameters, k, threads, nullptr);
}

// Narrows a bracket around the minimum, working on the logarithm so that steps are ratios. Needs 0
// < lowest < highest and a loss with a single dip between them. For 10 to 20000 the first probes
// are near 182 and 1097.
double GoldenSectionOnLog(
    const std::function<double(double)>& loss, double lowest, double highest) {
    double       low = std::log(lowest), high = std::log(highest);
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double       a = high - ratio * (high - low), b = low + ratio * (high - low);
    double       la = loss(std::exp(a)), lb = loss(std::exp(b));
    // Each round keeps about 0.618 of the bracket, so 40 rounds shrink it to some 4e-9 of its
    // width.
    for (int i = 0; i < 40; ++i) {
        if (la < lb) {
            // The old inner point falls where the new bracket needs one, so a round costs one loss
            // call. The assignments run left to right; high must take b before b is overwritten.
            high = b, b = a, lb = la;
            a  = high - ratio * (high - low);
            la = loss(std::exp(a));
        } else {
            low = a, a = b, la = lb;
            b  = low + ratio * (high - low);
            lb = loss(std::exp(b));
        }
    }
    return std::exp((low + high) / 2);
}

double FitScale(const DataSet& data, const std::vector<double>& parameters, int threads) {
    return GoldenSectionOnLog(
        [&](double k) { return MeanLoss(data, parameters, k, threads); }, 10.0, 20000.0);
}

// Gradient descent with Adam's running means, stopped early by the validation loss. `parameters`
// is both the starting point and the result, and `prior` must be as long.
FitOutcome Descend(const LossFunction& train,
    const LossFunction&                validation,
    const std::vector<double>&         prior,
    const FitSettings&                 settings,
    std::vector<double>&               parameters,
    FitObserver                        observer,
    void*                              context) {
    constexpr double    BETA1 = 0.9, BETA2 = 0.999, EPSILON = 1e-12;
    const size_t        n = parameters.size();
    std::vector<double> m(n, 0.0), v(n, 0.0), gradient;
    FitOutcome          best;
    // The starting point counts as the first best, so a fit that never improves on it hands it
    // back unchanged.
    best.validationLoss             = validation(parameters, nullptr);
    std::vector<double> kept        = parameters;
    int                 sinceBetter = 0;
    for (int step = 1; step <= settings.maxSteps; ++step) {
        const double trainLoss = train(parameters, &gradient);
        // Undoes the pull of the zero start: at step 1, m is 0.1 g and v is 0.001 g², and the
        // corrections restore g and g², so the first move is about one learningRate.
        const double correct1 = 1 - std::pow(BETA1, step), correct2 = 1 - std::pow(BETA2, step);
        for (size_t j = 0; j < n; ++j) {
            // The second term is the gradient of regularise times the squared distance from the
            // prior; trainLoss does not include that penalty.
            const double g = gradient[j] + 2 * settings.regularise * (parameters[j] - prior[j]);
            m[j]           = BETA1 * m[j] + (1 - BETA1) * g;
            v[j]           = BETA2 * v[j] + (1 - BETA2) * g * g;
            // A parameter no sample reads has no gradient but the pull: it stays at the prior.
            parameters[j] -=
                settings.learningRate * (m[j] / correct1) / (std::sqrt(v[j] / correct2) + EPSILON);
        }
        // checkEvery must not be 0. The last step is checked even off the rhythm, so its
        // parameters can still be chosen.
        if (step % settings.checkEvery != 0 && step != settings.maxSteps)
            continue;
        const double loss = validation(parameters, nullptr);
        if (observer)
            observer(FitProgress{step, trainLoss, loss}, context);
        if (loss < best.validationLoss) {
            best.validationLoss = loss;
            best.bestStep       = step;
            kept                = parameters;
            // Patience counts checks, not steps: with checkEvery 10 and patience 3, a best at step
            // 100 ends the fit at step 130 unless a check in between is better. An equal loss does
            // not count as better.
            sinceBetter         = 0;
        } else if (++sinceBetter >= settings.patience) {
            break;
        }
    }
    // The steps since the best check have moved the parameters on, so the kept copy is put back.
    parameters = kept;
    return best;
}

FitOutcome Fit(const DataSet&  train,
    const DataSet&             validation,
    const std::vector<double>& prior,
    const FitSettings&         settings,
    std::vector<double>&       parameters,
    FitObserver                observer,
    void*                      context) {
    return Descend(
        [&](const std::vector<double>& p, std::vector<double>* g) {
            return LossAndGradient(train, p, settings.k, settings.threads, g);
        },
        [&](const std::vector<double>& p, std::vector<double>*) {
            // Validation only measures: it ignores the gradient argument, so these samples
            // influence which step is kept but not the direction of a step.
            return MeanLoss(validation, p, settings.k, settings.threads);
        },
        prior, settings, parameters, observer, context);
}

}  // namespace pentad::selfplay
