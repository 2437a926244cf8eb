/*
 * Checks the script parser both ways: refused texts by their exact message, accepted ones by the
 * frames, reports, stops and close position they leave. Lines that hold or type buttons add
 * frames, while dump, state, stop and close attach to the frames read so far, so the order of
 * lines decides what is expected. Frame indexes start at 0, line numbers in messages at 1.
 */
#include <gtest/gtest.h>

#include "hosts/script/script.h"
#include "platform/handheld.h"
#include "tests/script_support.h"

namespace {

// The parse has to fail, and only its message goes back. EXPECT_FALSE lets the caller go on, so
// one text that parses by mistake doesn't hide the cases after it.
std::string errorOf(const std::string& text) {
    Script script;
    std::string error;
    EXPECT_FALSE(scriptParse(text.data(), text.size(), script, error)) << text;
    return error;
}

#define REPEAT_RANGE " (*1 to *100000000)"

// Comments and empty lines count towards the line number. The value 2^64 + 1 would wrap to an
// acceptable 1 if the overflow went unnoticed, and the stop count 2^63 is one above the largest
// accepted.
TEST(ScriptReader, ReportsTheFirstBadLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"Q", "script line 1: unknown button 'Q'"},
        {"-\nA+Q+B", "script line 2: unknown button 'Q'"},
        {"A+", "script line 1: unknown button ''"},
        {"A++B", "script line 1: unknown button ''"},
        {"a", "script line 1: unknown line 'a'"},
        {"Start", "script line 1: unknown button 'Start'"},
        {"dump 3", "script line 1: 'dump' takes nothing after it"},
        {"close now", "script line 1: 'close' takes nothing after it"},
        {"- \nclose\t# a comment is no word\ndump x",
         "script line 3: 'dump' takes nothing after it"},
        {"-+A", "script line 1: unknown line '-+A'"},
        {"typed +", "script line 1: unknown line 'typed'"},
        {"dump\n-", "script line 1: dump before the first frame"},
        {"# note\n\ndump", "script line 3: dump before the first frame"},
        {"A *0", "script line 1: bad repeat '*0'" REPEAT_RANGE},
        {"A *100000001", "script line 1: bad repeat '*100000001'" REPEAT_RANGE},
        {"A *99999999999999999999999",
         "script line 1: bad repeat '*99999999999999999999999'" REPEAT_RANGE},
        {"A *18446744073709551617",
         "script line 1: bad repeat '*18446744073709551617'" REPEAT_RANGE},
        {"A *", "script line 1: bad repeat '*'" REPEAT_RANGE},
        {"A * 3", "script line 1: bad repeat '* 3'" REPEAT_RANGE},
        {"A 3", "script line 1: bad repeat '3'" REPEAT_RANGE},
        {"A *2 *3", "script line 1: bad repeat '*2 *3'" REPEAT_RANGE},
        {"A *-1", "script line 1: bad repeat '*-1'" REPEAT_RANGE},
        // What is shown of a wrong word: control characters escaped, at most 60 characters.
        {"A\rB\rdump", "script line 1: unknown button 'A\\rB\\rdump'"},
        {"password=hunter2 and more", "script line 1: unknown line 'password=hunter2'"},
        {"\x01", "script line 1: unknown line '\\x01'"},
        {"Q *0", "script line 1: unknown button 'Q'"}, // names are checked first
        {"state\n-", "script line 1: state before the first frame"},
        {"state 1", "script line 1: 'state' takes nothing after it"},
        {"stop 5", "script line 1: stop before the first frame"},
        {"-\nstop", "script line 2: bad stop count ''"},
        {"-\nstop -1", "script line 2: bad stop count '-1'"},
        {"-\nstop 1e3", "script line 2: bad stop count '1e3'"},
        {"-\nstop 9223372036854775808", "script line 2: bad stop count '9223372036854775808'"},
        {"-\nstop 18446744073709551617", "script line 2: bad stop count '18446744073709551617'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.text), c.error) << c.text;
    // The word has 100001 characters; the message keeps the Q and 59 of the x's, 60 in all, then
    // three dots.
    std::string longWord = "Q" + std::string(100000, 'x');
    EXPECT_EQ(errorOf(longWord),
              "script line 1: unknown button 'Q" + std::string(59, 'x') + "...'");
}

TEST(ScriptReader, ReadsFramesRepeatsAndButtonNames) {
    // Indents, tabs, both line endings and an empty line are mixed in, and START named twice sets
    // the same bit.
    Script script =
        parseScript("  A+UP+CDOWN  # comment\r\n\t- *3\r\nSTART+SELECT+START *100000000\n\n"
                    "L+R+X+Y+B+DOWN+LEFT+RIGHT+CUP+CLEFT+CRIGHT\n");
    ASSERT_EQ(script.frames.size(), 4u);
    EXPECT_EQ(script.frames[0].buttons, (u32)(KEY_A | KEY_DUP | KEY_CPAD_DOWN));
    EXPECT_EQ(script.frames[0].count, 1u);
    EXPECT_EQ(script.frames[1].buttons, 0u);
    EXPECT_EQ(script.frames[1].count, 3u);
    EXPECT_EQ(script.frames[2].buttons, (u32)(KEY_START | KEY_SELECT));
    EXPECT_EQ(script.frames[2].count, 100000000u);
    EXPECT_EQ(script.frames[3].buttons,
              (u32)(KEY_L | KEY_R | KEY_X | KEY_Y | KEY_B | KEY_DDOWN | KEY_DLEFT | KEY_DRIGHT |
                    KEY_CPAD_UP | KEY_CPAD_LEFT | KEY_CPAD_RIGHT));
    // 1 + 3 + 100000000 + 1: repeats are summed, though each stays a single entry.
    EXPECT_EQ(script.frameCount, 100000005u);
    EXPECT_EQ(parseScript("A *007").frames[0].count, 7u);
}

TEST(ScriptReader, TypeGivesEachCommandItsButtonThenAnEmptyFrame) {
    // The x and the commented ] type nothing, so the first line gives 8 commands in 16 frames. The
    // bare type adds none, A one and the last ] two: 19.
    Script script = parseScript("type +-x><;[.]  # ]\ntype\nA\ntype ]\n");
    EXPECT_EQ(framesOf(script),
              (std::vector<u32>{KEY_A, 0, KEY_B, 0, KEY_X, 0, KEY_Y, 0, KEY_DUP, 0, KEY_DLEFT, 0,
                                KEY_DDOWN, 0, KEY_DRIGHT, 0, KEY_A, KEY_DRIGHT, 0}));
    EXPECT_EQ(script.frameCount, 19u);
}

// A long `type` line is held as a byte a command, not as a frame entry each.
TEST(ScriptReader, HoldsATypeLineInABytePerCommand) {
    // Each + takes two frames, so the dump belongs to frame 1999999, the empty one after the last
    // press.
    Script script = parseScript("type " + std::string(1000000, '+') + "\ndump\n");
    EXPECT_EQ(script.frameCount, 2000000u);
    EXPECT_LE(script.frames.size(), 1u);
    EXPECT_EQ(script.typed.size(), 1000000u);
    EXPECT_EQ(script.reports, (std::vector<ScriptReport>{{1999999, ScriptReport::Dump}}));
}

TEST(ScriptReader, ReportsStopsAndCloseBelongToTheFrameBeforeThem) {
    // The first line makes frames 0 to 2, A is frame 3 and B frame 4. Reading goes on after a
    // close, so B's stop is kept.
    Script script = parseScript("- *3\ndump\nstate\ndump\nA\nstop 9\nstop 7\nstop 8\nstate\nclose\n"
                                "B\nstop 9223372036854775807\nclose\n");
    using R = ScriptReport;
    EXPECT_EQ(script.reports,
              (std::vector<R>{{2, R::Dump}, {2, R::State}, {2, R::Dump}, {3, R::State}}));
    // One stop a frame: the smallest count given for it.
    EXPECT_EQ(script.stops, (std::vector<ScriptStop>{{3, 7}, {4, 9223372036854775807u}}));
    EXPECT_EQ(script.closeFrom, 4u); // the first close counts
    // closeFrom is the number of frames before the close: 0 when it comes first, the largest value
    // when there is none.
    EXPECT_EQ(parseScript("close\nA").closeFrom, 0u);
    EXPECT_EQ(parseScript("A").closeFrom, UINT64_MAX);
}

TEST(ScriptReader, WritesFrameLinesItReadsBack) {
    EXPECT_EQ(scriptFrameLine(0), "-");
    EXPECT_EQ(scriptFrameLine(KEY_A | KEY_START | KEY_CPAD_UP), "A+START+CUP");
    // Writer and reader are checked against each other here, so a name they disagree on changes
    // the mask.
    u32 all = KEY_A | KEY_B | KEY_X | KEY_Y | KEY_L | KEY_R | KEY_START | KEY_SELECT | KEY_UP |
              KEY_DOWN | KEY_LEFT | KEY_RIGHT;
    EXPECT_EQ(parseScript(scriptFrameLine(all)).frames[0].buttons, all);
}

} // namespace
