/*
 * Turns script text into a parsed Script and unrolls its repeat counts into one button mask a
 * frame, so that tests can compare whole sequences.
 */
#include "tests/script_support.h"

#include <gtest/gtest.h>

Script parseScript(const std::string& text) {
    Script script;
    std::string error;
    EXPECT_TRUE(scriptParse(text.data(), text.size(), script, error)) << error;
    return script;
}

std::vector<u32> framesOf(const Script& script) {
    std::vector<u32> held;
    for (const ScriptFrames& frames : script.frames)
        for (uint64_t offset = 0; offset < frames.count; offset++)
            held.push_back(scriptFramesButtons(script, frames, offset));
    return held;
}
