/*
 * Quotes the user's words for messages and reads them as decimal counts within a range. Both
 * quoting functions share one helper and differ only in how many characters they allow.
 */
#include "hosts/base/words.h"

#include <stdio.h>

#include "hosts/base/utf8.h"

namespace {

void appendEscaped(std::string& out, unsigned char byte) {
    switch (byte) {
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    default: {
        char escape[8];
        snprintf(escape, sizeof escape, "\\x%02x", byte);
        out += escape;
    }
    }
}

// Appends at most maximum characters of text, escaped, and "..." when some are left over.
std::string quoted(std::string_view text, size_t maximum) {
    std::string out = "'";
    size_t at = 0;
    for (size_t shown = 0; at < text.size() && shown < maximum; shown++) {
        uint32_t c;
        int length = utf8Decode(&text[at], text.size() - at, c);
        // The length is tested first, as c is not set when decoding fails. One byte is then
        // escaped and skipped, and decoding resumes at the next.
        if (length == 0 || c < 0x20 || c == 0x7F) {
            appendEscaped(out, (unsigned char)text[at]);
            at++;
            continue;
        }
        out.append(text, at, (size_t)length);
        at += (size_t)length;
    }
    if (at < text.size()) out += "...";
    return out + "'";
}

} // namespace

std::string quotedWord(std::string_view word) {
    return quoted(word, QUOTED_WORD_MAX);
}

std::string quotedName(std::string_view text) {
    return quoted(text, SIZE_MAX);
}

bool readCount(std::string_view text, uint64_t low, uint64_t high, uint64_t& value) {
    if (text.empty()) return false;
    uint64_t read = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t digit = (uint64_t)(c - '0');
        // Tested before multiplying, so read cannot overflow: with high 255 and 25 read, a 5
        // passes as (255 - 5) / 10 is 25, while a 6 gives 24 and is refused.
        if (digit > high || read > (high - digit) / 10) return false; // past high
        read = read * 10 + digit;
    }
    if (read < low) return false;
    value = read;
    return true;
}
