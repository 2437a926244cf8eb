#include "hosts/script/script.h"

#include "platform/handheld.h"
#include "system/system.h"

namespace {

const uint64_t MAX_REPEAT = 100000000;

struct ButtonName {
    const char* name;
    uint32_t bits;
};

const ButtonName buttonNames[] = {
    {"A", KEY_A},
    {"B", KEY_B},
    {"X", KEY_X},
    {"Y", KEY_Y},
    {"L", KEY_L},
    {"R", KEY_R},
    {"START", KEY_START},
    {"SELECT", KEY_SELECT},
    {"UP", KEY_DUP},
    {"DOWN", KEY_DDOWN},
    {"LEFT", KEY_DLEFT},
    {"RIGHT", KEY_DRIGHT},
    {"CUP", KEY_CPAD_UP},
    {"CDOWN", KEY_CPAD_DOWN},
    {"CLEFT", KEY_CPAD_LEFT},
    {"CRIGHT", KEY_CPAD_RIGHT},
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A line with its carriage return, comment and surrounding blanks taken off.
std::string cleanLine(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    size_t first = 0;
    while (first < line.size() && isBlank(line[first]))
        first++;
    size_t last = line.size();
    while (last > first && isBlank(line[last - 1]))
        last--;
    return line.substr(first, last - first);
}

void addFrames(Script& script, uint32_t buttons, uint64_t count) {
    script.frames.push_back({buttons, count});
    script.frameCount += count;
}

bool parseButtons(const std::string& word, uint32_t& buttons, std::string& error) {
    buttons = 0;
    if (word == "-") return true;
    size_t start = 0;
    for (;;) {
        size_t plus = word.find('+', start);
        std::string part = word.substr(start, plus == std::string::npos ? plus : plus - start);
        uint32_t bits = scriptButton(part);
        if (!bits) {
            error = "unknown button '" + part + "'";
            return false;
        }
        buttons |= bits;
        if (plus == std::string::npos) return true;
        start = plus + 1;
    }
}

bool parseRepeat(const std::string& rest, uint64_t& count) {
    count = 1;
    if (rest.empty()) return true;
    if (rest.size() < 2 || rest[0] != '*') return false;
    uint64_t value = 0;
    for (size_t i = 1; i < rest.size(); i++) {
        if (rest[i] < '0' || rest[i] > '9') return false;
        value = value * 10 + (uint64_t)(rest[i] - '0');
        if (value > MAX_REPEAT) return false;
    }
    if (value < 1) return false;
    count = value;
    return true;
}

// A count from 1 to 2^63 - 1, all digits.
bool parseStopCount(const std::string& text, uint64_t& count) {
    const uint64_t most = INT64_MAX;
    if (text.empty()) return false;
    count = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t digit = (uint64_t)(c - '0');
        if (count > (most - digit) / 10) return false;
        count = count * 10 + digit;
    }
    return count >= 1;
}

bool addStop(Script& script, const std::string& rest, std::string& error) {
    uint64_t commands;
    if (script.frameCount == 0) {
        error = "stop before the first frame";
        return false;
    }
    if (!parseStopCount(rest, commands)) {
        error = "bad stop count '" + rest + "'";
        return false;
    }
    uint64_t frame = script.frameCount - 1;
    if (!script.stops.empty() && script.stops.back().frame == frame) {
        if (commands < script.stops.back().commands) script.stops.back().commands = commands;
    } else {
        script.stops.push_back({frame, commands});
    }
    return true;
}

bool parseLine(const std::string& line, Script& script, std::string& error) {
    size_t blank = 0;
    while (blank < line.size() && !isBlank(line[blank]))
        blank++;
    std::string word = line.substr(0, blank);
    size_t restStart = blank;
    while (restStart < line.size() && isBlank(line[restStart]))
        restStart++;
    std::string rest = line.substr(restStart);

    if (word == "type") {
        for (char c : rest) {
            uint32_t button = systemCommandButton((unsigned char)c);
            if (!button) continue;
            addFrames(script, button, 1);
            addFrames(script, 0, 1);
        }
        return true;
    }
    if ((word == "dump" || word == "state") && rest.empty()) {
        if (script.frameCount == 0) {
            error = word + " before the first frame";
            return false;
        }
        ScriptReport::Kind kind = word == "dump" ? ScriptReport::Dump : ScriptReport::State;
        script.reports.push_back({script.frameCount - 1, kind});
        return true;
    }
    if (word == "stop") return addStop(script, rest, error);
    if (word == "close" && rest.empty()) {
        if (script.closeFrom == UINT64_MAX) script.closeFrom = script.frameCount;
        return true;
    }
    if (word == "-" || (word[0] >= 'A' && word[0] <= 'Z')) {
        uint32_t buttons;
        uint64_t count;
        if (!parseButtons(word, buttons, error)) return false;
        if (!parseRepeat(rest, count)) {
            error = "bad repeat count";
            return false;
        }
        addFrames(script, buttons, count);
        return true;
    }
    error = "unknown line '" + word + "'";
    return false;
}

} // namespace

uint32_t scriptButton(const std::string& name) {
    for (const ButtonName& button : buttonNames)
        if (name == button.name) return button.bits;
    return 0;
}

bool scriptParse(const char* text, size_t length, Script& script, std::string& error) {
    script = Script();
    size_t start = 0;
    for (int lineNumber = 1; start < length; lineNumber++) {
        size_t end = start;
        while (end < length && text[end] != '\n')
            end++;
        std::string line = cleanLine(std::string(text + start, end - start));
        start = end + 1;
        if (line.empty()) continue;
        if (!parseLine(line, script, error)) {
            error.insert(0, "script line " + std::to_string(lineNumber) + ": ");
            return false;
        }
    }
    return true;
}

std::string scriptFrameLine(uint32_t buttons) {
    std::string line;
    for (const ButtonName& button : buttonNames) {
        if (!(buttons & button.bits)) continue;
        if (!line.empty()) line += '+';
        line += button.name;
    }
    return line.empty() ? "-" : line;
}
