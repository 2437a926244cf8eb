/*
 * Runs the command line parser on lists of words and checks what it hands back: the result, the
 * options filled in and the exact message. Both tests go through parse, which puts the program's
 * name in front as a real command line has it. One test reads command lines that are accepted and
 * looks at the fields; the other walks a table of rejected ones and compares result and text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cli/options.h"

namespace {

// The words come by value, so the insert leaves the caller's list alone. The vector is gone on
// return, but the words are string literals, so a pointer to one kept in options (script,
// pngFolder) can still be read by the tests.
OptionsResult parse(std::vector<const char*> words, Options& options, std::string& message) {
    words.insert(words.begin(), "pocketbf");
    return optionsParse((int)words.size(), const_cast<char**>(words.data()), options, message);
}

TEST(Options, ReadsEachHostsOptions) {
    Options o;
    std::string message;
    ASSERT_EQ(
        parse({"--script", "s.txt", "--dump-exit", "--step-limit=5", "--png", "out"}, o, message),
        OptionsResult::Ok)
        << message;
    // No word names this host: --script alone chooses it.
    EXPECT_EQ(o.host, HostChoice::Headless);
    EXPECT_STREQ(o.script, "s.txt");
    EXPECT_TRUE(o.dumpExit);
    EXPECT_EQ(o.stepLimit, 5u);
    EXPECT_STREQ(o.pngFolder, "out");
    // The same Options goes through each parse here, so the script and dumpExit set above must not
    // count against --run, which cannot be joined with them. The limit is 2^64 - 1, the largest
    // accepted.
    ASSERT_EQ(parse({"--run", "p", "--step-limit", "18446744073709551615"}, o, message),
              OptionsResult::Ok);
    EXPECT_EQ(o.stepLimit, UINT64_MAX);

    // A lone "-" is taken as the value of --run, not as an option.
    ASSERT_EQ(parse({"--run", "-", "--executor", "plain"}, o, message), OptionsResult::Ok);
    EXPECT_EQ(o.host, HostChoice::Batch);
    EXPECT_TRUE(o.plainExecutor);

    ASSERT_EQ(parse({"--layout", "side", "--scale", "3", "--record", "r"}, o, message),
              OptionsResult::Ok);
    // Layout, scale and recording choose no host by themselves.
    EXPECT_EQ(o.host, HostChoice::Automatic);
    EXPECT_EQ(o.scale, 3);
}

// Joins string literals, so word must be a literal that brings its own single quotes:
// STEP_RANGE("'0'") ends up as "bad step limit '0' (1 to 18446744073709551615)".
#define STEP_RANGE(word) "bad step limit " word " (1 to 18446744073709551615)"

// ErrorWithUsage is for words that do not form options: unknown, stray, lacking a value or given
// one they do not take. Plain Error is for a bad value or a bad combination. The huge numbers
// would pass if they wrapped at 2^64: 18446744073709551619 would become 3, and the scale
// 18446744073709551617 would become 1.
TEST(Options, RejectsBadInputWithOneLine) {
    struct Case {
        std::vector<const char*> words;
        OptionsResult result;
        const char* message;
    } cases[] = {
        {{"--bogus"}, OptionsResult::ErrorWithUsage, "unknown option '--bogus'"},
        {{"stray"}, OptionsResult::ErrorWithUsage, "unexpected argument 'stray'"},
        {{"--script"}, OptionsResult::ErrorWithUsage, "option '--script' needs a value"},
        {{"--script", "s", "--step-limit"},
         OptionsResult::ErrorWithUsage,
         "option '--step-limit' needs a value"},
        {{"--script", "s", "--step-limit", "X"}, OptionsResult::Error, STEP_RANGE("'X'")},
        {{"--script", "s", "--step-limit", "0"}, OptionsResult::Error, STEP_RANGE("'0'")},
        {{"--script", "s", "--step-limit", "-3"}, OptionsResult::Error, STEP_RANGE("'-3'")},
        // Past the largest count, however many digits: none wraps to a small limit.
        {{"--script", "s", "--step-limit", "18446744073709551616"},
         OptionsResult::Error,
         STEP_RANGE("'18446744073709551616'")},
        {{"--script", "s", "--step-limit", "18446744073709551619"},
         OptionsResult::Error,
         STEP_RANGE("'18446744073709551619'")},
        {{"--script", "s", "--step-limit", "184467440737095516170"},
         OptionsResult::Error,
         STEP_RANGE("'184467440737095516170'")},
        {{"--script", "s", "--step-limit", "99999999999999999999"},
         OptionsResult::Error,
         STEP_RANGE("'99999999999999999999'")},
        {{"--scale", "17"}, OptionsResult::Error, "bad scale '17' (1 to 16)"},
        {{"--scale", "18446744073709551617"},
         OptionsResult::Error,
         "bad scale '18446744073709551617' (1 to 16)"},
        // A word is quoted with its control characters escaped, and cut after 60 characters.
        {{"--layout", "a\rb\x01\x7f"},
         OptionsResult::Error,
         "bad layout 'a\\rb\\x01\\x7f' (stacked, side or single)"},
        {{"--bogus-bogus-bogus-bogus-bogus-bogus-bogus-bogus-bogus-bogus-bogus"},
         OptionsResult::ErrorWithUsage,
         "unknown option '--bogus-bogus-bogus-bogus-bogus-bogus-bogus-bogus-bogus-bogu...'"},
        {{"--layout", "\xe2\x96\xba\xff"},
         OptionsResult::Error,
         "bad layout '\xe2\x96\xba\\xff' (stacked, side or single)"},
        {{"--scale", "0"}, OptionsResult::Error, "bad scale '0' (1 to 16)"},
        {{"--layout", "round"},
         OptionsResult::Error,
         "bad layout 'round' (stacked, side or single)"},
        {{"--run", "p", "--executor", "quick"},
         OptionsResult::Error,
         "bad executor 'quick' (plain or fast)"},
        {{"--dump-exit=yes"}, OptionsResult::ErrorWithUsage, "option '--dump-exit' takes no value"},
        {{"--script", "s", "--run", "p"},
         OptionsResult::Error,
         "choose one of --window, --terminal, --script and --run"},
        {{"--headless"}, OptionsResult::Error, "--headless needs --script FILE"},
        {{"--dump-exit"}, OptionsResult::Error, "--dump-exit goes with --script"},
        {{"--run", "p", "--png", "d"}, OptionsResult::Error, "--png goes with --script"},
        {{"--script", "s", "--executor", "fast"},
         OptionsResult::Error,
         "--executor goes with --run"},
        {{"--terminal", "--executor", "plain"}, OptionsResult::Error, "--executor goes with --run"},
        {{"--script", "s", "--scale", "2"},
         OptionsResult::Error,
         "--layout and --scale go with the window or the terminal"},
        {{"--png="}, OptionsResult::ErrorWithUsage, "option '--png' needs a value"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so no option or message of an earlier one can decide a later one.
        Options o;
        std::string message;
        EXPECT_EQ(parse(c.words, o, message), c.result) << c.message;
        // Compares the whole text, so any change of wording in the parser has to be made in the
        // table too.
        EXPECT_EQ(message, c.message);
    }
}

} // namespace
