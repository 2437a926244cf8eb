#include <gtest/gtest.h>

#include "hosts/script/script.h"
#include "platform/handheld.h"

namespace {

Script parse(const std::string& text) {
    Script script;
    std::string error;
    EXPECT_TRUE(scriptParse(text.data(), text.size(), script, error)) << error;
    return script;
}

std::string errorOf(const std::string& text) {
    Script script;
    std::string error;
    EXPECT_FALSE(scriptParse(text.data(), text.size(), script, error)) << text;
    return error;
}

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
        {"dump 3", "script line 1: unknown line 'dump'"},
        {"close now", "script line 1: unknown line 'close'"},
        {"-+A", "script line 1: unknown line '-+A'"},
        {"typed +", "script line 1: unknown line 'typed'"},
        {"dump\n-", "script line 1: dump before the first frame"},
        {"# note\n\ndump", "script line 3: dump before the first frame"},
        {"A *0", "script line 1: bad repeat count"},
        {"A *100000001", "script line 1: bad repeat count"},
        {"A *99999999999999999999999", "script line 1: bad repeat count"},
        {"A *", "script line 1: bad repeat count"},
        {"A * 3", "script line 1: bad repeat count"},
        {"A 3", "script line 1: bad repeat count"},
        {"A *2 *3", "script line 1: bad repeat count"},
        {"A *-1", "script line 1: bad repeat count"},
        {"Q *0", "script line 1: unknown button 'Q'"}, // names are checked first
        {"state\n-", "script line 1: state before the first frame"},
        {"state 1", "script line 1: unknown line 'state'"},
        {"stop 5", "script line 1: stop before the first frame"},
        {"-\nstop", "script line 2: bad stop count ''"},
        {"-\nstop 0", "script line 2: bad stop count '0'"},
        {"-\nstop -1", "script line 2: bad stop count '-1'"},
        {"-\nstop 1e3", "script line 2: bad stop count '1e3'"},
        {"-\nstop 9223372036854775808", "script line 2: bad stop count '9223372036854775808'"},
        {"-\nstop 18446744073709551617", "script line 2: bad stop count '18446744073709551617'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.text), c.error) << c.text;
}

TEST(ScriptReader, ReadsFramesRepeatsAndButtonNames) {
    Script script = parse("  A+UP+CDOWN  # comment\r\n\t- *3\r\nSTART+SELECT+START *100000000\n\n"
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
    EXPECT_EQ(script.frameCount, 100000005u);
    EXPECT_EQ(parse("A *007").frames[0].count, 7u);
}

TEST(ScriptReader, TypeGivesEachCommandItsButtonThenAnEmptyFrame) {
    Script script = parse("type +-x><;[.]  # ]\ntype\n");
    const u32 expected[] = {KEY_A, KEY_B, KEY_X, KEY_Y, KEY_DUP, KEY_DLEFT, KEY_DDOWN, KEY_DRIGHT};
    ASSERT_EQ(script.frames.size(), 16u);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(script.frames[2 * (size_t)i].buttons, expected[i]) << i;
        EXPECT_EQ(script.frames[2 * i + 1].buttons, 0u) << i;
    }
}

TEST(ScriptReader, ReportsStopsAndCloseBelongToTheFrameBeforeThem) {
    Script script = parse("- *3\ndump\nstate\ndump\nA\nstop 9\nstop 7\nstop 8\nstate\nclose\n"
                          "B\nstop 9223372036854775807\nclose\n");
    using R = ScriptReport;
    EXPECT_EQ(script.reports,
              (std::vector<R>{{2, R::Dump}, {2, R::State}, {2, R::Dump}, {3, R::State}}));
    // One stop a frame: the smallest count given for it.
    EXPECT_EQ(script.stops, (std::vector<ScriptStop>{{3, 7}, {4, 9223372036854775807u}}));
    EXPECT_EQ(script.closeFrom, 4u); // the first close counts
    EXPECT_EQ(parse("close\nA").closeFrom, 0u);
    EXPECT_EQ(parse("A").closeFrom, UINT64_MAX);
}

TEST(ScriptReader, WritesFrameLinesItReadsBack) {
    EXPECT_EQ(scriptFrameLine(0), "-");
    EXPECT_EQ(scriptFrameLine(KEY_A | KEY_START | KEY_CPAD_UP), "A+START+CUP");
    u32 all = KEY_A | KEY_B | KEY_X | KEY_Y | KEY_L | KEY_R | KEY_START | KEY_SELECT | KEY_UP |
              KEY_DOWN | KEY_LEFT | KEY_RIGHT;
    EXPECT_EQ(parse(scriptFrameLine(all)).frames[0].buttons, all);
}

} // namespace
