// Scripts in unit tests: a script from its text, and the buttons it holds frame by frame.
#pragma once

#include <string>
#include <vector>

#include "hosts/script/script.h"
#include "platform/handheld.h"

// The script a text holds; a text that does not parse fails the test.
Script parseScript(const std::string& text);

// Every frame's buttons, in order, one entry a frame.
std::vector<u32> framesOf(const Script& script);
