#include "hosts/session/status_text.h"

#include <vector>

namespace {

const char SEPARATOR[] = " \u00b7 ";

std::string commands(uint64_t count) {
    return statusCount(count) + (count == 1 ? " command" : " commands");
}

const char* earlyReason(const StatusInput& input) {
    switch (input.view.runEnd) {
    case SYSTEM_RUN_STEP_LIMIT: return "step limit reached";
    case SYSTEM_RUN_STOPPED: return input.stoppedByUser ? "stopped by " : "stopped";
    case SYSTEM_RUN_STACK_FULL: return "\"[\" with the loop stack full";
    case SYSTEM_RUN_STACK_EMPTY: return "\"]\" with the loop stack empty";
    default: return "";
    }
}

std::string runPart(const StatusInput& input, bool explain) {
    if (input.running) {
        std::string text = input.paused ? "paused" : "running";
        return text + SEPARATOR + commands(input.runCommands) + SEPARATOR + input.stopKey +
               " stops";
    }
    return statusRunEnd(input, explain);
}

// Code points in text (UTF-8).
int width(const std::string& text) {
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) count++;
    return count;
}

// Text cut to at most `most` code points, with an ellipsis where it was cut.
std::string cut(const std::string& text, int most) {
    if (width(text) <= most) return text;
    if (most <= 0) return "";
    std::string out;
    int count = 0;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if ((c & 0xC0) != 0x80 && ++count == most) break;
        out += text[i];
    }
    return out + "\u2026";
}

std::string joined(const std::vector<std::string>& parts) {
    std::string line;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!line.empty()) line += SEPARATOR;
        line += part;
    }
    return line;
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
    if (view.runEnd == SYSTEM_RUN_STOPPED && input.stoppedByUser) text += input.stopKey;
    if (explain) text += " \u2014 the tape and loop stack are kept for the next run";
    return text;
}

std::string statusText(const StatusInput& input, int most) {
    std::string code =
        std::to_string(input.view.codeLength) + "/" + std::to_string(SYSTEM_CODE_CAPACITY);
    std::string paste = input.pasteLeft ? "pasting, " + statusCount(input.pasteLeft) + " left" : "";
    std::string resume;
    if (input.resumePercent >= 0) resume = "resuming " + std::to_string(input.resumePercent) + "%";
    std::string keys = input.keysKey && *input.keysKey ? std::string(input.keysKey) + " keys" : "";
    // From the fullest line to the shortest: the explanation goes first, then the key hint.
    const std::vector<std::string> tries[] = {
        {resume, runPart(input, true), code, paste, keys},
        {resume, runPart(input, false), code, paste, keys},
        {resume, runPart(input, false), code, paste},
    };
    for (const std::vector<std::string>& parts : tries)
        if (width(joined(parts)) <= most) return joined(parts);
    return cut(joined(tries[2]), most);
}

std::string statusLine(const std::string& status, const std::string& time,
                       const std::string& notice, const std::string& sessionNotice) {
    std::string text = status;
    if (!time.empty()) text = time + " \u00b7 " + text;
    if (!notice.empty()) text = notice + (text.empty() ? "" : " \u00b7 " + text);
    if (!sessionNotice.empty()) text = sessionNotice + " \u00b7 " + text;
    return text;
}
