// Validation of a book block.

#include "book/book_check.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "book/book_format.h"

namespace pentad {

namespace {

// The length byte counts the stones and the reply, so 2 stones give 3 and 50 stones give 51.
constexpr int MIN_LENGTH = BOOK_MIN_STONES + 1;
constexpr int MAX_LENGTH = BOOK_MAX_STONES + 1;

// Runs snprintf twice: with no buffer to learn the length, then into a string of that length,
// where the closing zero falls on the string's own terminator. Strings must be passed as c_str(),
// since the arguments go through C varargs.
std::string Format(const char* format, auto... args) {
    std::string text(size_t(std::snprintf(nullptr, 0, format, args...)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// State of one CheckBook run. Report appends straight to the caller's result, which must outlive
// the Walk, as must the bytes. A record enters the maps only when CheckContents finds no fault in
// it, so NormalForm sees frame points alone.
struct Walk {
    const uint8_t* bytes;
    BookCheck&     result;

    struct Seen {
        int    record;
        size_t offset;
    };

    // Both maps keep the first record of a key, so a later repeat names the earliest one. The
    // reply is no part of the key: one position with two different replies counts as a repeat.
    std::map<std::vector<uint16_t>, Seen> exact;  // stones as written
    std::map<std::vector<uint16_t>, Seen> forms;  // stones up to symmetry and shift

    void Report(int record, size_t offset, std::string what) {
        result.problems.push_back({record, offset, std::move(what)});
    }

    // Checks the points, the canonical order and the reply; true when the record is well formed.
    bool CheckContents(int record, size_t at, int n) {
        const uint8_t* rec  = bytes + at;
        bool           good = true;
        for (int k = 1; k <= n + 1; ++k)
            if (!IsFramePoint(rec[k])) {
                Report(record, at + k,
                    Format("0x%02x is no frame point (row and column must be 1 to 15)", rec[k]));
                good = false;
            }
        // Colours alternate from Black at k = 1, so the previous stone of the same colour is at k
        // - 2. In the stones 77 79 99 88 (hex) Black has 77, 99 and White 79, 88, both ascending.
        for (int k = 3; k <= n; ++k) {
            const char* colour = k % 2 ? "Black" : "White";
            if (rec[k] == rec[k - 2]) {
                Report(record, at + k,
                    Format("two %s stones on %s", colour, DescribePoint(rec[k]).c_str()));
                good = false;
            } else if (rec[k] < rec[k - 2]) {
                Report(record, at + k,
                    Format("%s's stones are out of canonical order: %s after %s", colour,
                        DescribePoint(rec[k]).c_str(), DescribePoint(rec[k - 2]).c_str()));
                good = false;
            }
        }
        for (int k = 2; k <= n; k += 2)
            for (int j = 1; j <= n; j += 2)
                if (rec[k] == rec[j]) {
                    Report(record, at + std::max(j, k),
                        Format(
                            "%s holds a Black and a White stone", DescribePoint(rec[k]).c_str()));
                    good = false;
                }
        for (int k = 1; k <= n; ++k)
            if (rec[n + 1] == rec[k]) {
                Report(record, at + n + 1,
                    Format("the reply %s lies on a stone", DescribePoint(rec[k]).c_str()));
                good = false;
            }
        return good;
    }

    // Canonical order gives equal positions equal bytes, so the exact map catches plain repeats.
    // The return there avoids a second report, as such a record would match in forms too.
    void CheckRepeat(int record, size_t at, int n) {
        const uint8_t* stones = bytes + at + 1;
        const Seen     here{record, at};
        if (auto [it, fresh] = exact.try_emplace(std::vector<uint16_t>(stones, stones + n), here);
            !fresh) {
            Report(record, at,
                Format("same position as record %d (offset %zu)", it->second.record,
                    it->second.offset));
            return;
        }
        if (auto [it, fresh] = forms.try_emplace(NormalForm(stones, n), here); !fresh)
            Report(record, at,
                Format("same position as record %d (offset %zu), turned, mirrored or shifted",
                    it->second.record, it->second.offset));
    }
};

}  // namespace

std::vector<uint16_t> NormalForm(const uint8_t* stones, int n) {
    std::vector<uint16_t> best;
    for (int s = 0; s < 8; ++s) {
        std::vector<std::array<int, 3>> points;  // colour, row, column
        for (int k = 0; k < n; ++k) {
            int c = FrameColumn(stones[k]), r = FrameRow(stones[k]);
            if (s & 4)
                r = FRAME_SIZE + 1 - r;
            // One turn takes column c, row r to column r, row 16 - c: (9,7) goes to (7,7), (7,9),
            // (9,9) and back to (9,7). Zero to three turns, with or without the mirroring before
            // them, make the eight symmetries.
            for (int turn = 0; turn < (s & 3); ++turn) {
                const int oldColumn = c;
                c                   = r;
                r                   = FRAME_SIZE + 1 - oldColumn;
            }
            points.push_back({k % 2, r, c});
        }
        int minRow = FRAME_SIZE, minColumn = FRAME_SIZE;
        for (const auto& p : points) {
            minRow    = std::min(minRow, p[1]);
            minColumn = std::min(minColumn, p[2]);
        }
        std::vector<uint16_t> form;
        // After the shift rows and columns are 0 to 14, so each fits in four bits and number order
        // is the order of colour, row, column. A White stone two rows down and three columns right
        // gives 256 + 32 + 3 = 291.
        for (const auto& p : points)
            form.push_back(uint16_t(p[0] * 256 + (p[1] - minRow) * 16 + (p[2] - minColumn)));
        std::sort(form.begin(), form.end());
        if (best.empty() || form < best)
            best = form;
    }
    return best;
}

BookCheck CheckBook(const uint8_t* bytes, size_t size) {
    BookCheck result;
    Walk      walk{bytes, result, {}, {}};
    if (size >= BOOK_SIZE_LIMIT)
        walk.Report(0, BOOK_SIZE_LIMIT - 1,
            Format("the book is %zu bytes; it must stay below 65,536", size));

    size_t pos        = 0;
    int    lastLength = 0;
    bool   terminated = false;
    while (pos < size) {
        const int length = bytes[pos];
        // Tested ahead of the length check, which would reject 255 as too long.
        if (length == BOOK_TERMINATOR) {
            terminated = true;
            if (pos + 1 < size)
                walk.Report(0, pos + 1,
                    Format("%zu bytes follow the terminator at offset %zu", size - pos - 1, pos));
            break;
        }
        const int record = ++result.records;
        if (length % 2 == 0 || length < MIN_LENGTH || length > MAX_LENGTH) {
            walk.Report(record, pos,
                Format("length byte %d: a record holds an even number of stones, 2 to "
                       "50, so its length is odd, 3 to 51",
                    length));
            return result;  // the records cannot be told apart past this point
        }
        // A record takes length + 1 bytes with its length byte. CheckContents reads up to the
        // reply with no bound of its own, so this test must come first.
        if (pos + 1 + length > size) {
            walk.Report(record, pos,
                Format("the record needs %d bytes but the block ends after %zu", length + 1,
                    size - pos));
            return result;
        }
        if (length < lastLength)
            walk.Report(record, pos,
                Format("length %d after length %d: records must be sorted by length", length,
                    lastLength));
        // Taken over even after a wrong order, so lengths 7, 3, 5 give one problem, not two.
        lastLength  = length;
        const int n = length - 1;
        if (walk.CheckContents(record, pos, n))
            walk.CheckRepeat(record, pos, n);
        pos += size_t(length) + 1;
    }
    // An empty block comes here too and has this one problem; the early returns above skip the
    // test.
    if (!terminated)
        walk.Report(0, size, "the terminator (255) is missing at the end of the block");
    return result;
}

std::string DescribeProblem(const BookProblem& problem) {
    if (problem.record == 0)
        return Format("byte offset %zu: %s", problem.offset, problem.what.c_str());
    return Format(
        "byte offset %zu (record %d): %s", problem.offset, problem.record, problem.what.c_str());
}

std::string DescribePoint(uint8_t point) {
    return Format("0x%02x (column %d, row %d)", point, FrameColumn(point), FrameRow(point));
}

}  // namespace pentad
