#!/usr/bin/env python3
"""Tests of scripts/match's sequential test, pair counts, symmetric openings and option checks.

usage: tests/driver/match_test.py SCRIPT [unittest options]

SCRIPT is scripts/match; it is loaded as a module, and its games are played by a stand-in whose
results a table gives, so that the whole file runs in a few seconds.
"""
import argparse
import contextlib
import importlib.machinery
import importlib.util
import io
import math
import os
import shlex
import statistics
import sys
import tempfile
import threading
import time
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "match")
loader = importlib.machinery.SourceFileLoader("match_script", SCRIPT)
spec = importlib.util.spec_from_loader("match_script", loader)
match = importlib.util.module_from_spec(spec)
loader.exec_module(match)

BALANCED_500 = "/work/shared/openings/balanced-dev-500.txt"


def parse(*words):
    """The script's options as its main() checks them; SystemExit(2) on junk."""
    parser = match.make_parser()
    args = parser.parse_args(list(words))
    match.check_options(parser, args)
    return args


def score(elo):
    return 1 / (1 + 10 ** (-elo / 400))


def llr_by_pairs(counts, elo0, elo1):
    """The generalised SPRT's normal approximation, N (s1 - s0) (2 x - s0 - s1) / (2 v), written
    out over the list of pairs, one score per game each."""
    scores = [i / 4 for i, n in enumerate(counts) for _ in range(n)]
    mean, variance = statistics.fmean(scores), statistics.pvariance(scores)
    s0, s1 = score(elo0), score(elo1)
    return len(scores) * (s1 - s0) * (2 * mean - s0 - s1) / (2 * variance)


def log_likelihood(counts, p):
    return sum(n * math.log(q) for n, q in zip(counts, p) if n)


def slow_llr(counts, elo0, elo1, prior=1e-3):
    """The pentanomial log-likelihood ratio by brute force: under each hypothesis, the distribution
    with its mean score that makes the (prior-padded) counts likeliest, climbed to from a
    distribution with that mean by line searches along each move of mass between three scores
    that keeps the sum and the mean, until a round of them gains nothing."""
    padded = [n + prior for n in counts]
    xs = [i / 4 for i in range(5)]
    directions = []
    for i in range(5):
        for j in range(i + 1, 5):
            for k in range(j + 1, 5):
                v = [0.0] * 5
                v[i], v[j], v[k] = xs[k] - xs[j], -(xs[k] - xs[i]), xs[j] - xs[i]
                directions.append(v)
    ratio = (math.sqrt(5) - 1) / 2

    def likeliest(s):
        w = 2 * min(s, 1 - s)  # the uniform distribution, with the rest of the mass at one end
        p = [w / 5] * 5
        p[0 if s < 0.5 else 4] += 1 - w
        best = log_likelihood(padded, p)
        for _ in range(500):
            before = best
            for v in directions:
                for sign in (1, -1):
                    # the steps t > 0 that keep every p_i + t v_i above 0
                    high = min(-p[i] / (sign * v[i]) for i in range(5) if sign * v[i] < 0)
                    low, high = 0.0, high * (1 - 1e-12)
                    for _ in range(60):  # golden section: the log-likelihood is concave
                        a, b = high - ratio * (high - low), low + ratio * (high - low)
                        la = log_likelihood(padded, [q + sign * a * d for q, d in zip(p, v)])
                        lb = log_likelihood(padded, [q + sign * b * d for q, d in zip(p, v)])
                        low, high = (low, b) if la > lb else (a, high)
                    step = [q + sign * (low + high) / 2 * d for q, d in zip(p, v)]
                    if log_likelihood(padded, step) > best:
                        p, best = step, log_likelihood(padded, step)
            if best - before < 1e-13:
                break
        return p

    return log_likelihood(counts, likeliest(score(elo1))) - log_likelihood(counts, likeliest(score(elo0)))


class SequentialTest(unittest.TestCase):
    COUNTS = [  # LL, LD/DL, DD/WL, WD, WW
        [10, 20, 40, 20, 10],    # even
        [5, 18, 40, 25, 12],     # the first a little stronger
        [30, 25, 30, 10, 5],     # the first weaker
        [0, 3, 90, 5, 2],        # mostly split pairs
        [0, 0, 7, 0, 0],         # no spread: a mean of one half, a little for H0
        [0, 0, 0, 0, 9],         # the first wins every pair
        [1, 0, 0, 0, 1],         # two pairs at the ends
    ]

    def test_llr_against_a_brute_force_maximum(self):
        for counts in self.COUNTS:
            for elo0, elo1 in ((0, 5), (-3, 3), (10, 50)):
                with self.subTest(counts=counts, elo0=elo0, elo1=elo1):
                    self.assertAlmostEqual(match.sprt_llr(counts, elo0, elo1),
                                           slow_llr(counts, elo0, elo1), places=5)

    def test_llr_close_to_the_normal_approximation(self):
        # For counts spread evenly around the hypotheses the two agree: a wrong scale (per game
        # instead of per pair, a pair's sum instead of its mean) is off by 2 or 4.
        for counts in ([10, 20, 40, 20, 10], [5, 18, 40, 25, 12], [50, 100, 200, 100, 50],
                       [40, 90, 200, 110, 60], [60, 110, 200, 90, 40]):
            with self.subTest(counts=counts):
                approximate = llr_by_pairs(counts, 0, 5)
                self.assertAlmostEqual(match.sprt_llr(counts, 0, 5), approximate,
                                       delta=0.01 + 0.05 * abs(approximate))

    def test_likeliest_distribution_keeps_its_mean(self):
        for frequencies in ([0.1, 0.2, 0.4, 0.2, 0.1], [0.01, 0.01, 0.9, 0.05, 0.03]):
            for mean in (0.3, 0.5, 0.507, 0.8):
                p = match.likeliest(frequencies, mean)
                self.assertAlmostEqual(sum(p), 1)
                self.assertAlmostEqual(sum(q * i / 4 for i, q in enumerate(p)), mean)
                self.assertTrue(all(q > 0 for q in p))

    def test_bounds_and_verdicts(self):
        lower, upper = match.sprt_bounds(0.05, 0.05)
        self.assertAlmostEqual(lower, -math.log(19))
        self.assertAlmostEqual(upper, math.log(19))
        lower, upper = match.sprt_bounds(0.05, 0.1)
        self.assertAlmostEqual(lower, math.log(0.1 / 0.95))
        self.assertAlmostEqual(upper, math.log(0.9 / 0.05))
        for llr, verdict in ((0.0, None), (2.9, None), (-2.9, None), (2.95, "H1 accepted"),
                             (-2.95, "H0 accepted"), (40.0, "H1 accepted")):
            with self.subTest(llr=llr):
                self.assertEqual(match.sprt_verdict(llr, match.sprt_bounds(0.05, 0.05)), verdict)

    def test_pentanomial_counts_by_pair(self):
        points = {((0, 0), 0): 1, ((0, 0), 1): 1,      # WW
                  ((1, 0), 0): 0.5, ((1, 0), 1): 0,    # LD
                  ((1, 2), 0): 1, ((1, 2), 1): 0,      # the same opening turned: WL
                  ((2, 0), 0): 0, ((2, 0), 1): 0.5,    # DL
                  ((3, 7), 1): 1}                      # its partner missing
        self.assertEqual(match.pentanomial(points), ([0, 2, 1, 0, 1], 1))


def grid_images(opening, size):
    """The opening's eight images by turning and transposing a grid of stone numbers."""
    grid = [[None] * size for _ in range(size)]
    for number, (x, y) in enumerate(opening):
        grid[y][x] = number

    def stones(g):
        found = {g[y][x]: (x, y) for y in range(size) for x in range(size) if g[y][x] is not None}
        return tuple(found[number] for number in range(len(opening)))

    images = []
    for start in (grid, [list(row) for row in zip(*grid)]):
        g = start
        for _ in range(4):
            images.append(stones(g))
            g = [list(row) for row in zip(*g[::-1])]  # a quarter turn clockwise (y downwards)
    return images


class Symmetries(unittest.TestCase):
    def test_eight_images_against_turned_grids(self):
        for size, opening in ((20, [(1, 2), (4, 2), (3, 7)]), (15, [(0, 13), (7, 7), (14, 1), (9, 4)]),
                              (20, [(9, 9), (19, 0), (10, 12)])):
            with self.subTest(size=size, opening=opening):
                mine = [tuple(match.symmetric(opening, s, size)) for s in range(8)]
                self.assertEqual(sorted(mine), sorted(grid_images(opening, size)))
                self.assertEqual(len(set(mine)), 8)
                self.assertEqual(mine[0], tuple(opening))
                self.assertEqual(mine[2], grid_images(opening, size)[1])  # turn90: clockwise

    def test_first_two_four_and_eight_are_closed(self):
        opening = [(1, 2), (4, 2), (3, 7)]
        for count in match.SYMMETRY_COUNTS:
            images = {tuple(match.symmetric(opening, s, 15)) for s in range(count)}
            for a in range(count):
                for b in range(count):
                    twice = match.symmetric(match.symmetric(opening, a, 15), b, 15)
                    self.assertIn(tuple(twice), images, (count, a, b))

    def test_an_image_of_the_same_position_is_left_out(self):
        # Black on the diagonal, White on it too: the reflections in it give the same positions.
        self.assertEqual([s for s, _ in match.variants([(9, 9), (0, 0), (10, 10)], 8)], [0, 1, 2, 3])
        self.assertEqual(len(match.variants([(1, 2), (4, 2), (3, 7)], 8)), 8)

    def test_record_names(self):
        for index, symmetry, colour, name in ((0, 0, 0, "opening-01-first-black"),
                                              (11, 2, 1, "opening-12-turn90-first-white"),
                                              (499, 7, 0, "opening-500-antidiagonal-first-black")):
            with self.subTest(name=name):
                self.assertEqual(match.record_name(index, symmetry, colour), name)
                self.assertEqual(match.parse_record_name(name), (index, symmetry, colour))
        for junk in ("opening-01-turn45-first-black", "opening-01-first-red", "games"):
            with self.subTest(junk=junk), self.assertRaises(ValueError):
                match.parse_record_name(junk)

    @unittest.skipUnless(os.path.exists(BALANCED_500), BALANCED_500 + " is not here")
    def test_the_500_balanced_openings(self):
        openings = match.read_openings(BALANCED_500)
        self.assertEqual(len(openings), 500)
        for opening in openings:
            for _, stones in match.variants(opening, 8):
                self.assertTrue(all(0 <= v < match.SIZE for stone in stones for v in stone))


class Options(unittest.TestCase):
    JUNK = [  # options, words of the message
        (["--games", "-1"], "--games"),
        (["--openings-limit", "-3"], "--openings-limit"),
        (["--symmetries", "3"], "--symmetries"),
        (["--symmetries", "0"], "--symmetries"),
        (["--symmetries", "16"], "--symmetries"),
        (["--sprt", "--alpha", "0"], "--alpha"),
        (["--sprt", "--alpha", "1"], "--alpha"),
        (["--sprt", "--beta", "-0.1"], "--beta"),
        (["--sprt", "--beta", "nan"], "numbers"),
        (["--sprt", "--alpha", "0.6", "--beta", "0.5"], "add up"),
        (["--sprt", "--elo0", "5", "--elo1", "5"], "below"),
        (["--sprt", "--elo0", "10"], "below"),
        (["--sprt", "--elo1", "inf"], "numbers"),
        (["--elo1", "10"], "need --sprt"),
        (["--alpha", "0.1"], "need --sprt"),
        (["--sprt", "--alpha", "x"], "invalid float"),
    ]

    def test_junk_is_refused(self):
        for words, message in self.JUNK:
            with self.subTest(words=words):
                errors = io.StringIO()
                with contextlib.redirect_stderr(errors), self.assertRaises(SystemExit) as exit:
                    parse("--first", "a", "--second", "b", "openings.txt", *words)
                self.assertEqual(exit.exception.code, 2)
                self.assertIn(message, errors.getvalue())

    def test_the_tests_defaults(self):
        args = parse("--sprt", "--summary", "records")
        self.assertEqual((args.elo0, args.elo1, args.alpha, args.beta, args.symmetries),
                         (0, 5, 0.05, 0.05, 1))
        args = parse("--sprt", "--elo0", "-2", "--elo1", "3", "--alpha", "0.1", "--symmetries", "8")
        self.assertEqual((args.elo0, args.elo1, args.alpha, args.beta, args.symmetries),
                         (-2, 3, 0.1, 0.05, 8))

    def test_exit_status_of_the_script(self):
        import subprocess
        run = subprocess.run([sys.executable, SCRIPT, "--summary", "x", "--sprt", "--alpha", "2"],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 2)
        self.assertIn("--alpha must be between 0 and 1", run.stderr)


# Each opening's two results for the first engine (with Black, with White), by opening number
# modulo 5: pairs of 2, 1, 2, 1.5 and 1, a mean of 0.75 a game.
RESULTS = [(1, 1), (1, 0), (1, 1), (0.5, 1), (0, 1)]


class StandInGame:
    """Plays no game: the first engine's result comes from RESULTS by the opening's number, which
    is the first stone's x (rows of 20). Openings whose number is in `hang` wait for the stop."""
    made = []
    hang = set()

    def __init__(self, args, commands, limits, opening, stop=None):
        self.first_colour = 0 if commands[0] == shlex.split(args.first) else 1
        self.number = opening[0][0] + 20 * opening[0][1]
        self.opening, self.stop_event = opening, stop
        self.times, self.messages = ([10], [20]), ([], [])
        self.record = [(x, y, 0) for x, y in opening] + [(0, 19, 10), (1, 19, 20)]
        self.winner, self.loss, self.how, self.stopped = None, None, "stand-in", False
        StandInGame.made.append(self)

    def play(self):
        if self.number in self.hang:
            self.stopped = self.stop_event.wait(10)
            return self
        time.sleep(0.002)
        points = RESULTS[self.number % 5][self.first_colour]
        if points != 0.5:
            self.winner = self.first_colour if points == 1 else 1 - self.first_colour
        return self


class DecidedMatch(unittest.TestCase):
    OPENINGS = [[(i % 20, i // 20), (10, 18), (11, 18)] for i in range(60)]

    def setUp(self):
        self.real_game = match.Game
        match.Game = StandInGame
        StandInGame.made, StandInGame.hang = [], set()

    def tearDown(self):
        match.Game = self.real_game

    def play(self, *words):
        args = parse("--first", "one", "--second", "two", "--sprt", "--elo1", "20", "x", *words)
        played = match.Match(args)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            played.run(self.OPENINGS)
            print(played.summary())
        return played, out.getvalue()

    def expected_pairs(self):
        """The pairs after which the test decides, the pairs' counts recomputed one by one."""
        counts = [0] * 5
        for number in range(len(self.OPENINGS)):
            counts[round(2 * sum(RESULTS[number % 5]))] += 1
            if match.sprt_llr(counts, 0, 20) >= math.log(19):
                return number + 1, counts
        self.fail("the table never decides")

    def test_one_at_a_time_stops_after_the_deciding_pair(self):
        pairs, counts = self.expected_pairs()
        with tempfile.TemporaryDirectory() as records:
            played, out = self.play("--records", records)
            self.assertEqual(played.done, 2 * pairs)
            self.assertEqual(len(StandInGame.made), 2 * pairs)  # no game started after it
            self.assertEqual(played.decision[0], "H1 accepted")
            self.assertEqual(played.decision[2], pairs)
            self.assertIn(f"H1 accepted after {pairs} pairs: no more games start", out)
            self.assertIn("pairs of first: " + ", ".join(
                f"{n} {c}" for n, c in zip(match.PAIR_NAMES, counts)) + f" ({pairs} pairs)", out)
            self.assertIn("SPRT of first: Elo 0 against 20 (logistic), alpha 0.05, beta 0.05: "
                          f"LLR {match.sprt_llr(counts, 0, 20):.2f}, bounds -2.94 .. 2.94, "
                          f"H1 accepted after {pairs} pairs\n", out)
            # The records' summary replays the games in the order they finished: the same state.
            again = match.Match(parse("--summary", records, "--sprt", "--elo1", "20"))
            match.read_records(again, records)
            self.assertEqual(again.decision, played.decision)
            self.assertEqual(match.pentanomial(again.points), (counts, 0))

    def test_games_in_progress_are_stopped_and_not_counted(self):
        StandInGame.hang = {0}  # both games of the first opening run until the test decides
        start = time.monotonic()
        played, out = self.play("--concurrency", "4")
        self.assertLess(time.monotonic() - start, 5)
        self.assertEqual(played.decision[0], "H1 accepted")
        self.assertEqual(out.count("stopped: opening 1, first"), 2)
        self.assertNotIn(((0, 0), 0), played.points)
        stopped = sum(game.stopped for game in StandInGame.made)
        self.assertEqual(stopped, 2)
        self.assertEqual(len(StandInGame.made), played.done + stopped)
        self.assertLessEqual(played.done, 2 * played.decision[2] + 2)  # the other slot's game

    def test_a_resumed_decided_match_plays_nothing(self):
        with tempfile.TemporaryDirectory() as records:
            first, _ = self.play("--records", records)
            made = len(StandInGame.made)
            again = match.Match(parse("--first", "one", "--second", "two", "--sprt", "--elo1", "20",
                                      "--records", records, "--resume", "x"))
            match.read_records(again, records)
            with contextlib.redirect_stdout(io.StringIO()):
                again.run(self.OPENINGS)
            self.assertEqual(len(StandInGame.made), made)
            self.assertEqual(again.done, first.done)


class StoppedGame(unittest.TestCase):
    # An engine that starts and then never answers a move: only the stop ends its game.
    SILENT = ("import sys\n"
              "for line in sys.stdin:\n"
              "    if line.startswith('START'): print('OK', flush=True)\n"
              "    if line.startswith('END'): break\n")

    def test_a_waiting_game_ends_on_the_stop_without_a_loser(self):
        stop = threading.Event()
        command = [sys.executable, "-c", self.SILENT]
        game = match.Game(argparse.Namespace(tolerance=100), [command, command],
                          [(20000, 0), (20000, 0)], [(9, 9), (10, 10), (10, 8)], stop)
        thread = threading.Thread(target=game.play)
        thread.start()
        time.sleep(0.5)
        stop.set()
        thread.join(3)
        self.assertFalse(thread.is_alive())
        self.assertTrue(game.stopped)
        self.assertEqual((game.winner, game.loss), (None, None))


if __name__ == "__main__":
    unittest.main()
