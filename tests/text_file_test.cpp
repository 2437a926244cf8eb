/*
 * Checks readTextFile through real temporary files, and readCount, quotedWord and quotedName on
 * plain values. readBack writes the given bytes, reads them under a limit and returns the reason,
 * so an empty string means success and a refusal is compared by its exact message.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include "hosts/base/text_file.h"
#include "hosts/base/words.h"

namespace {

// Writes bytes to a new file and reads it back with limit; returns the reason, or "" when read.
std::string readBack(const std::string& bytes, size_t limit = SCRIPT_FILE_LIMIT) {
    // An array, since mkstemp writes the chosen name over the X's.
    char path[] = "/tmp/pocketbf-text-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    close(fd);
    std::string text, reason;
    bool read = readTextFile(path, limit, text, reason);
    unlink(path);
    // A failed read must give a reason, else the "" returned here would pass for success.
    EXPECT_EQ(read, reason.empty());
    if (read) {
        EXPECT_EQ(text, bytes);
    }
    return reason;
}

// The file is read in blocks of 64 KiB: a character may be cut between two of them.
TEST(TextFile, ReadsACharacterCutBetweenTwoBlocksAndRefusesABrokenOne) {
    // One byte short of 65536, so the first byte of the next character ends block one and the rest
    // opens block two.
    std::string start(65535, '+');
    EXPECT_EQ(readBack(start + "\xe2\x96\xba\n"), "");
    EXPECT_EQ(readBack(start + "\xf0\x9f\x98\x80"), "");
    EXPECT_EQ(readBack(start + "\xe2\x96"), "not a text file");       // cut off at the end
    EXPECT_EQ(readBack(start + "\xe2(\x96\n"), "not a text file");    // broken across the blocks
    EXPECT_EQ(readBack(start + "\xed\xa0\x80\n"), "not a text file"); // a surrogate
}

TEST(TextFile, RefusesAFileLargerThanItsLimit) {
    // The limit itself is allowed: 100 bytes pass, 101 do not.
    EXPECT_EQ(readBack(std::string(100, '+'), 100), "");
    EXPECT_EQ(readBack(std::string(101, '+'), 100), "larger than 100 bytes");
    EXPECT_EQ(readBack(std::string(PROGRAM_FILE_LIMIT + 1, '+'), PROGRAM_FILE_LIMIT),
              "larger than 1 MiB");
}

// 1844674407370955162 is just above a tenth of UINT64_MAX: it fits, but one more digit would
// overflow.
TEST(Words, ReadsCountsInTheirRangeWhateverTheirLength) {
    struct Case {
        const char* text;
        uint64_t low, high;
        bool read;
        uint64_t value;
    } cases[] = {
        {"1", 1, 16, true, 1},
        {"16", 1, 16, true, 16},
        {"0016", 1, 16, true, 16},
        {"17", 1, 16, false, 0},
        {"9", 1, 5, false, 0},
        {"0", 1, 16, false, 0},
        {"", 1, 16, false, 0},
        {"+3", 1, 16, false, 0},
        {"18446744073709551615", 1, UINT64_MAX, true, UINT64_MAX},
        {"18446744073709551616", 1, UINT64_MAX, false, 0},
        {"18446744073709551619", 1, UINT64_MAX, false, 0},  // wraps to 3 when unchecked
        {"184467440737095516170", 1, UINT64_MAX, false, 0}, // wraps to 10
        {"1844674407370955162", 1, UINT64_MAX, true, 1844674407370955162u},
    };
    for (const Case& c : cases) {
        uint64_t value = 0;
        EXPECT_EQ(readCount(c.text, c.low, c.high, value), c.read) << c.text;
        // After a refusal, what value holds is left unchecked.
        if (c.read) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(Words, QuotesAWordEscapedAndCut) {
    EXPECT_EQ(quotedWord("A\rB\t\x01\x7f\n"), "'A\\rB\\t\\x01\\x7f\\n'");
    EXPECT_EQ(quotedWord("\xe2\x96\xba\xff\xe2"), "'\xe2\x96\xba\\xff\\xe2'");
    const std::string sixty(60, 'x');
    EXPECT_EQ(quotedWord(sixty), "'" + sixty + "'");
    EXPECT_EQ(quotedWord(sixty + "x"), "'" + sixty + "...'");
    std::string arrows;
    // 61 arrows of three bytes each; the 60 that are kept take 180 bytes.
    for (int i = 0; i < 61; i++)
        arrows += "\xe2\x96\xba";
    const std::string sixtyArrows = arrows.substr(0, 180); // characters, not bytes
    EXPECT_EQ(quotedWord(arrows), "'" + sixtyArrows + "...'");
    const std::string hundred(100, 'x');
    // 101 characters stay whole here, where quotedWord cuts after 60.
    EXPECT_EQ(quotedName(hundred + "\r"), "'" + hundred + "\\r'");
}

} // namespace
