// Any command line, its words taken from the input split at NUL bytes: the reader either gives
// options that keep to their hosts or one line that shows no raw control character and at most a
// cut part of a word; a count is read exactly or refused, whatever its digits.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "cli/options.h"
#include "hosts/base/words.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    fprintf(stderr, "options broken: %s\n", what);
    abort();
}

std::vector<std::string> wordsOf(const uint8_t* data, size_t size) {
    std::vector<std::string> words(1, "pocketbf");
    std::string word;
    for (size_t i = 0; i < size && words.size() < 16; i++) {
        if (data[i]) {
            word += (char)data[i];
            continue;
        }
        words.push_back(word);
        word.clear();
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

void checkMessage(const std::string& message) {
    check(!message.empty(), "an error says what is wrong");
    for (unsigned char c : message)
        check(c >= 0x20 && c != 0x7F, "a raw control character in a message");
    // The longest message quotes one word: 60 characters of up to 4 bytes or 4-byte escapes.
    check(message.size() <= 120 + QUOTED_WORD_MAX * 4, "a message shows a word cut short");
}

void checkOptions(const Options& o) {
    bool headless = o.host == HostChoice::Headless, batch = o.host == HostChoice::Batch;
    if (o.help || o.version || o.keys || o.sessions) return; // these ignore the rest
    check(!headless || o.script, "the headless host has its script");
    check(!batch || o.program, "a batch run has its program");
    check(headless || (!o.dumpExit && !o.pngFolder), "headless options only headless");
    check(batch || !o.plainExecutor, "the executor only with --run");
    check(o.scale >= 0 && o.scale <= 16, "the scale in its range");
}

// A decimal count of any length against 128-bit arithmetic.
void checkCount(const std::string& word) {
    unsigned __int128 exact = 0;
    bool digits = !word.empty(), fits = true;
    for (char c : word) {
        if (c < '0' || c > '9') digits = false;
        if (!digits) break;
        exact = exact * 10 + (unsigned)(c - '0');
        if (exact > UINT64_MAX) fits = false;
        if (!fits) exact = (unsigned __int128)UINT64_MAX + 1; // stays past the range
    }
    uint64_t value = 0;
    bool read = readCount(word, 1, UINT64_MAX, value);
    check(read == (digits && fits && exact >= 1), "a count read exactly when in range");
    check(!read || value == (uint64_t)exact, "the count read is the count written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words = wordsOf(data, size);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    Options options;
    std::string message;
    OptionsResult result = optionsParse((int)argv.size(), argv.data(), options, message);
    if (result == OptionsResult::Ok)
        checkOptions(options);
    else
        checkMessage(message);
    for (const std::string& word : words) {
        checkCount(word);
        size_t equals = word.find('=');
        if (equals != std::string::npos) checkCount(word.substr(equals + 1));
    }
    return 0;
}
