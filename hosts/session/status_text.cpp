#include "hosts/session/status_text.h"

#include <algorithm>

namespace {

const char SEPARATOR[] = " \u00b7 ";
const char ELLIPSIS[] = "\u2026";
const int SEPARATOR_WIDTH = 3;
const int READABLE_WORDS = 20; // parts are shortened to this many characters before any goes
const int SHORTEST_WORDS = 8;  // and to this many at the most

std::string commands(uint64_t count) {
    return statusCount(count) + (count == 1 ? " command" : " commands");
}

// Why the last run ended early: "stopped by Esc", "step limit reached".
std::string earlyReason(const StatusInput& input) {
    switch (input.view.runEnd) {
    case SYSTEM_RUN_STEP_LIMIT: return "step limit reached";
    case SYSTEM_RUN_STOPPED:
        return input.stoppedByUser ? std::string("stopped by ") + input.stopKey : "stopped";
    case SYSTEM_RUN_STACK_FULL: return "\"[\" with the loop stack full";
    case SYSTEM_RUN_STACK_EMPTY: return "\"]\" with the loop stack empty";
    default: return "";
    }
}

// Held between frames, the line says so before what the last run did.
std::string pausedBefore(const StatusInput& input, const std::string& text) {
    if (!input.paused) return text;
    return text.empty() ? "paused" : "paused" + std::string(SEPARATOR) + text;
}

// A run going on, with its count in the words given: "running · 65,536 commands · Esc stops".
std::string runGoingOn(const StatusInput& input, const std::string& count) {
    return std::string(input.paused ? "paused" : "running") + SEPARATOR + count + SEPARATOR +
           input.stopKey + " stops";
}

std::string runPart(const StatusInput& input, bool explain) {
    if (input.running) return runGoingOn(input, commands(input.runCommands));
    return pausedBefore(input, statusRunEnd(input, explain));
}

// The run's words at their shortest that still say it all: "running · 65,536 · Esc stops",
// "ended after 16", "65,536 commands, stopped by Esc".
std::string runPartBrief(const StatusInput& input) {
    const SystemView& view = input.view;
    if (input.running) return runGoingOn(input, statusCount(input.runCommands));
    if (view.runEnd == SYSTEM_RUN_NONE) return pausedBefore(input, "");
    if (view.runEnd == SYSTEM_RUN_END)
        return pausedBefore(input, "ended after " + statusCount(view.runCommands));
    return pausedBefore(input, commands(view.runCommands) + ", " + earlyReason(input));
}

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Code points in text (UTF-8).
int width(const std::string& text) {
    int count = 0;
    for (unsigned char c : text)
        if (!continuation(c)) count++;
    return count;
}

// Where code point `index` of text begins (its size past the last).
size_t offsetOf(const std::string& text, int index) {
    size_t at = 0;
    for (int seen = 0; at < text.size(); at++)
        if (!continuation((unsigned char)text[at]) && seen++ == index) break;
    return at;
}

// Text cut to at most `most` code points, with an ellipsis where it was cut.
std::string cutEnd(const std::string& text, int most) {
    if (width(text) <= most) return text;
    if (most <= 0) return "";
    return text.substr(0, offsetOf(text, most - 1)) + ELLIPSIS;
}

// Text shortened to `most` code points by an ellipsis in its middle: its beginning and its end
// usually say the most (what failed, and why).
std::string cutMiddle(const std::string& text, int most) {
    int all = width(text);
    if (all <= most) return text;
    if (most < 3) return cutEnd(text, most);
    int head = most / 2, tail = most - 1 - head;
    return text.substr(0, offsetOf(text, head)) + ELLIPSIS +
           text.substr(offsetOf(text, all - tail));
}

// A part of the line: its words, when it is left out where the row is too short (the lowest
// rank first; a part that is never left out has none), and shorter words that say the same.
struct Part {
    std::string text;
    int rank;
    std::string shorter = "";
};
const int KEPT = 1000;

int widthOf(const std::vector<Part>& parts) {
    int all = 0, shown = 0;
    for (const Part& part : parts) {
        if (part.text.empty()) continue;
        all += width(part.text);
        shown++;
    }
    return all + (shown > 1 ? (shown - 1) * SEPARATOR_WIDTH : 0);
}

std::string joined(const std::vector<Part>& parts) {
    std::string line;
    for (const Part& part : parts) {
        if (part.text.empty()) continue;
        if (!line.empty()) line += SEPARATOR;
        line += part.text;
    }
    return line;
}

// Puts the shorter words of a part in place of its words; false when no part has any.
bool useShorterWords(std::vector<Part>& parts) {
    for (Part& part : parts) {
        if (part.shorter.empty()) continue;
        part.text = part.shorter;
        part.shorter.clear();
        return true;
    }
    return false;
}

// Shortens the longest part by up to `excess`, to no fewer than `fewest` characters and no
// shorter than the part after it in length, so that the room left is shared; false when no part
// may be shortened.
bool shortenLongest(std::vector<Part>& parts, int excess, int fewest) {
    Part* longest = nullptr;
    int next = 0; // the width of the second longest
    for (Part& part : parts) {
        if (part.rank == KEPT) continue;
        int w = width(part.text);
        if (!longest || w > width(longest->text)) {
            if (longest) next = std::max(next, width(longest->text));
            longest = &part;
        } else {
            next = std::max(next, w);
        }
    }
    if (!longest || width(longest->text) <= fewest) return false;
    int to = std::max({fewest, next, width(longest->text) - excess});
    if (to >= width(longest->text)) to = width(longest->text) - 1;
    longest->text = cutMiddle(longest->text, to);
    return true;
}

// Leaves out the part of the lowest rank; false when only kept parts are left.
bool leaveOutLeastNeeded(std::vector<Part>& parts) {
    Part* least = nullptr;
    for (Part& part : parts)
        if (!part.text.empty() && part.rank != KEPT && (!least || part.rank < least->rank))
            least = &part;
    if (!least) return false;
    least->text.clear();
    return true;
}

// Whether the parts fit in `most` characters once each is shortened to what still reads.
bool fitReadable(const std::vector<Part>& parts, int most) {
    std::vector<Part> shortest = parts;
    for (Part& part : shortest)
        if (part.rank != KEPT && width(part.text) > READABLE_WORDS)
            part.text = cutMiddle(part.text, READABLE_WORDS);
    return widthOf(shortest) <= most;
}

// The parts in one row of `most` characters: in their shorter words; then the least needed left
// out until the rest can be shortened to what still reads, and shortened; then shortened further
// and, in a row too short for even that, cut.
std::string fitted(std::vector<Part> parts, int most) {
    auto excess = [&] { return widthOf(parts) - most; };
    while (excess() > 0 && useShorterWords(parts)) {
    }
    while (!fitReadable(parts, most) && leaveOutLeastNeeded(parts)) {
    }
    while (excess() > 0 && shortenLongest(parts, excess(), READABLE_WORDS)) {
    }
    while (excess() > 0 && shortenLongest(parts, excess(), SHORTEST_WORDS)) {
    }
    return cutEnd(joined(parts), most);
}

// The parts of the line, in the order they are shown. The ranks say what goes first where the
// row is too short: time control's words (the title and the keys say it too), the session's
// notice, a paste's progress, the run, a resume, and last the notice of what the user just did.
struct LineParts {
    Part sessionNotice, notice, resume, run, time, code, paste, keys;
};

LineParts partsOf(const StatusInput& input, bool explain) {
    LineParts line;
    line.sessionNotice = {input.sessionNotice, 2};
    line.notice = {input.notice, 6};
    line.time = {input.time, 1};
    if (input.resumePercent >= 0)
        line.resume = {(input.rewinding ? "going back " : "resuming ") +
                           std::to_string(input.resumePercent) + "%",
                       5};
    line.run = {runPart(input, explain), 4, runPartBrief(input)};
    line.code = {std::to_string(input.view.codeLength) + "/" + std::to_string(SYSTEM_CODE_CAPACITY),
                 KEPT};
    if (input.pasteLeft) line.paste = {"pasting, " + statusCount(input.pasteLeft) + " left", 3};
    if (input.keysKey && *input.keysKey) line.keys = {std::string(input.keysKey) + " keys", KEPT};
    return line;
}

std::vector<Part> oneRow(const LineParts& l) {
    return {l.sessionNotice, l.notice, l.resume, l.run, l.time, l.code, l.paste, l.keys};
}

// Two rows: what was said and what the run does, then what is in force and what is kept.
std::vector<Part> firstRow(const LineParts& l) {
    return {l.sessionNotice, l.notice, l.run};
}
std::vector<Part> secondRow(const LineParts& l) {
    return {l.time, l.resume, l.code, l.paste, l.keys};
}

} // namespace

std::string statusCount(uint64_t count) {
    std::string digits = std::to_string(count), out;
    for (size_t i = 0; i < digits.size(); i++) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string statusRunEnd(const StatusInput& input, bool explain) {
    const SystemView& view = input.view;
    if (view.runEnd == SYSTEM_RUN_NONE) return "";
    if (view.runEnd == SYSTEM_RUN_END) return "ended after " + commands(view.runCommands);
    std::string text =
        "ended early after " + commands(view.runCommands) + ": " + earlyReason(input);
    if (explain) text += " \u2014 the tape and loop stack are kept for the next run";
    return text;
}

std::vector<std::string> statusRows(const StatusInput& input, int most, int rows) {
    LineParts full = partsOf(input, true), brief = partsOf(input, false);
    if (widthOf(oneRow(full)) <= most) return {joined(oneRow(full))};
    if (widthOf(oneRow(brief)) <= most || rows < 2 || widthOf(firstRow(brief)) == 0)
        return {fitted(oneRow(brief), most)};
    const LineParts& first = widthOf(firstRow(full)) <= most ? full : brief;
    return {fitted(firstRow(first), most), fitted(secondRow(brief), most)};
}

std::string statusText(const StatusInput& input, int most) {
    return statusRows(input, most, 1).front();
}
