/*
 * Turns script text into a Script and button bits back into a frame line. scriptParse cleans each
 * line and hands it to parseLine, which picks a rule by the first word or else reads a frame line.
 * The handlers append to the Script, and its running frameCount serves as the clock: `dump`,
 * `state` and `stop` attach to frame frameCount - 1, `close` to the frame that comes next. Line
 * order therefore decides what such a line refers to.
 */
#include "hosts/script/script.h"

#include "hosts/base/text_file.h"
#include "hosts/base/words.h"
#include "platform/handheld.h"
#include "system/system.h"

namespace {

// The recorder writes out its pending frames at this same count, so its repeats stay within what
// is accepted here.
const uint64_t MAX_REPEAT = 100000000;

struct ButtonName {
    const char* name;
    uint32_t bits;
};

// The order here is the order of names in scriptFrameLine's output. A name has to begin with A to
// Z and hold no '+', or parseLine and parseButtons could not read it back.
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
std::string_view cleanLine(std::string_view line) {
    // Goes first because isBlank doesn't count a carriage return, which would otherwise shield the
    // blanks before it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, line.find('#'));
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

void addFrames(Script& script, uint32_t buttons, uint64_t count) {
    script.frames.push_back({count, buttons, SCRIPT_NOT_TYPED});
    script.frameCount += count;
}

// Takes the word apart at each '+': "A+B" gives A's bits, then B's, or'ed together. An empty part,
// as in "A+", matches no name and is an error.
bool parseButtons(std::string_view word, uint32_t& buttons, std::string& error) {
    buttons = 0;
    if (word == "-") return true;
    for (;;) {
        size_t plus = word.find('+');
        std::string_view part = word.substr(0, plus);
        uint32_t bits = scriptButton(part);
        if (!bits) {
            error = "unknown button " + quotedWord(part);
            return false;
        }
        buttons |= bits;
        if (plus == std::string_view::npos) return true;
        word.remove_prefix(plus + 1);
    }
}

bool parseRepeat(std::string_view rest, uint64_t& count) {
    count = 1;
    if (rest.empty()) return true;
    return rest[0] == '*' && readCount(rest.substr(1), 1, MAX_REPEAT, count);
}

bool parseFrameLine(std::string_view word, std::string_view rest, Script& script,
                    std::string& error) {
    uint32_t buttons;
    uint64_t count;
    if (!parseButtons(word, buttons, error)) return false;
    if (!parseRepeat(rest, count)) {
        error = "bad repeat " + quotedWord(rest) + " (*1 to *" + std::to_string(MAX_REPEAT) + ")";
        return false;
    }
    addFrames(script, buttons, count);
    return true;
}

// Characters without a command button are skipped without an error. Three kept commands add one
// entry of 6 frames; none adds no entry, since playback needs counts above 0.
bool applyType(std::string_view rest, Script& script, std::string&) {
    size_t start = script.typed.size();
    for (char c : rest)
        if (systemCommandButton((unsigned char)c)) script.typed += c;
    size_t commands = script.typed.size() - start;
    if (!commands) return true;
    script.frames.push_back({2 * (uint64_t)commands, 0, (uint32_t)start});
    script.frameCount += 2 * (uint64_t)commands;
    return true;
}

// A line that belongs to the frame above it: false, with the error, when there is none.
bool afterAFrame(const Script& script, const char* word, std::string& error) {
    // Callers subtract 1 from the unsigned frameCount, which would wrap around at 0.
    if (script.frameCount > 0) return true;
    error = std::string(word) + " before the first frame";
    return false;
}

bool applyDump(std::string_view, Script& script, std::string& error) {
    if (!afterAFrame(script, "dump", error)) return false;
    script.reports.push_back({script.frameCount - 1, ScriptReport::Dump});
    return true;
}

bool applyState(std::string_view, Script& script, std::string& error) {
    if (!afterAFrame(script, "state", error)) return false;
    script.reports.push_back({script.frameCount - 1, ScriptReport::State});
    return true;
}

// `stop N`, N from 0 (the run was stopped before its first command) to 2^63 - 1; a second stop for
// the same frame keeps the smaller count.
bool applyStop(std::string_view rest, Script& script, std::string& error) {
    uint64_t commands;
    if (!afterAFrame(script, "stop", error)) return false;
    if (!readCount(rest, 0, INT64_MAX, commands)) {
        error = "bad stop count " + quotedWord(rest);
        return false;
    }
    uint64_t frame = script.frameCount - 1;
    // frameCount never shrinks while parsing, so a stop for the same frame can only be the last
    // one. `stop 50` then `stop 20` leaves 20.
    if (!script.stops.empty() && script.stops.back().frame == frame) {
        if (commands < script.stops.back().commands) script.stops.back().commands = commands;
    } else {
        script.stops.push_back({frame, commands});
    }
    return true;
}

bool applyClose(std::string_view, Script& script, std::string&) {
    // The first `close` wins. After three frames it stores 3, the number of the frame that would
    // follow.
    if (script.closeFrom == UINT64_MAX) script.closeFrom = script.frameCount;
    return true;
}

// The lines named by a word of their own.
struct LineRule {
    const char* word;
    bool takesRest; // the line goes on after the word
    bool (*apply)(std::string_view rest, Script& script, std::string& error);
};

const LineRule lineRules[] = {
    {"type", true, applyType}, {"dump", false, applyDump},   {"state", false, applyState},
    {"stop", true, applyStop}, {"close", false, applyClose},
};

bool parseLine(std::string_view line, Script& script, std::string& error) {
    size_t blank = 0;
    while (blank < line.size() && !isBlank(line[blank]))
        blank++;
    std::string_view word = line.substr(0, blank);
    std::string_view rest = line.substr(blank);
    while (!rest.empty() && isBlank(rest.front()))
        rest.remove_prefix(1);

    // Rule words are lower case and button names upper case, so the two kinds of line can't be
    // confused.
    for (const LineRule& rule : lineRules) {
        if (word != rule.word) continue;
        if (!rule.takesRest && !rest.empty()) {
            error = quotedWord(word) + " takes nothing after it";
            return false;
        }
        return rule.apply(rest, script, error);
    }
    // word[0] exists because scriptParse passes no empty line and cleanLine has removed leading
    // blanks.
    if (word == "-" || (word[0] >= 'A' && word[0] <= 'Z'))
        return parseFrameLine(word, rest, script, error);
    error = "unknown line " + quotedWord(word);
    return false;
}

} // namespace

uint32_t scriptButton(std::string_view name) {
    for (const ButtonName& button : buttonNames)
        if (name == button.name) return button.bits;
    return 0;
}

uint64_t scriptEndFrame(const Script& script) {
    // Without a `close`, closeFrom is the largest value and frameCount is returned. With ten
    // frames and a `close` after the third, the result is 3.
    return script.closeFrom < script.frameCount ? script.closeFrom : script.frameCount;
}

uint32_t scriptFramesButtons(const Script& script, const ScriptFrames& frames, uint64_t offset) {
    if (frames.typed == SCRIPT_NOT_TYPED) return frames.buttons;
    // Even offsets hold a command's button, odd ones release it: offset 4 reads the third command,
    // offset 5 gives 0.
    if (offset % 2) return 0;
    return systemCommandButton((unsigned char)script.typed[frames.typed + offset / 2]);
}

bool scriptParse(const char* text, size_t length, Script& script, std::string& error) {
    static_assert((uint64_t)SCRIPT_FILE_LIMIT < (uint64_t)SCRIPT_NOT_TYPED,
                  "a type line's start fits its field");
    // Starts afresh, so nothing of an earlier parse remains. After a failure, script holds what
    // the lines before the bad one added.
    script = Script();
    std::string_view all(text, length);
    size_t start = 0;
    for (int lineNumber = 1; start < length; lineNumber++) {
        size_t end = all.find('\n', start);
        // A last line without a newline ends at the text's end.
        if (end == std::string_view::npos) end = length;
        std::string_view line = cleanLine(all.substr(start, end - start));
        size_t lineAt = start;
        start = end + 1;
        if (line.empty()) continue;
        // Taken before the line is parsed, so that closeAt is set by the first `close` and not
        // moved by a later one. It is the offset of the raw line, with any leading blanks.
        bool closed = script.closeFrom != UINT64_MAX;
        if (!parseLine(line, script, error)) {
            error.insert(0, "script line " + std::to_string(lineNumber) + ": ");
            return false;
        }
        if (!closed && script.closeFrom != UINT64_MAX) script.closeAt = lineAt;
    }
    return true;
}

// The reverse of parseButtons; bits that match no name are left out.
std::string scriptFrameLine(uint32_t buttons) {
    std::string line;
    for (const ButtonName& button : buttonNames) {
        if (!(buttons & button.bits)) continue;
        if (!line.empty()) line += '+';
        line += button.name;
    }
    return line.empty() ? "-" : line;
}
