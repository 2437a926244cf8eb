/*
 * Turns the command line into an Options, or into a message and a result that says whether the
 * usage text belongs with it. optionsParse walks the words and hands each to parseOne, which may
 * take the following word as a value by moving the shared index. Rules about one word are checked
 * on the spot; rules between options wait until all the words are read, so their order does not
 * matter.
 */
#include "options.h"

#include <string.h>

const char optionsUsage[] =
    "usage: pocketbf [--window | --terminal] [--layout stacked|side|single] [--scale N]\n"
    "                [--record FILE] [--step-limit N]\n"
    "       pocketbf --script FILE [--dump-exit] [--step-limit N] [--png DIR]\n"
    "       pocketbf --run FILE [--step-limit N] [--executor plain|fast]\n"
    "       pocketbf --help | --version\n";

const char optionsHelp[] =
    "pocketbf: a Brainf*ck editor and interpreter for a two-screen handheld.\n"
    "\n"
    "Hosts:\n"
    "  (none)            a window when a display is available, else the terminal\n"
    "  --window          both screens in a window\n"
    "  --terminal        both screens in the terminal\n"
    "  --script FILE     headless: replay FILE's frames and print the screens it asks for\n"
    "  --headless        the same as --script (which it needs)\n"
    "  --run FILE        run the program in FILE once; its output goes to standard output\n"
    "\n"
    "Options:\n"
    "  --dump-exit       headless: one more dump, labelled exit, when the system ends\n"
    "  --png DIR         headless: also write each dump as DIR/frame-K.png (DIR/exit.png)\n"
    "  --step-limit N    a run ends early once it has carried out N commands\n"
    "  --executor E      --run: plain (one command a step) or fast (the default)\n"
    "  --layout L        window: stacked (default), side or single; terminal: the layout\n"
    "                    to use when it fits (default: side, else stacked, else single)\n"
    "  --scale N         window: pixels per screen pixel (default 2)\n"
    "  --record FILE     write the session's buttons as a script that --script replays\n"
    "\n"
    "Buttons (window; the terminal takes the same keys where it can send them):\n"
    "  A: A   B: S   X: Z   Y: X   L: Q or Backspace   R: W\n"
    "  Start: M or Enter   Select: N   d-pad: T F G H   circle pad: arrow keys\n"
    "  + - > < ; [ . ]  typed as text tap the button that stores that command\n"
    "  Escape stops a long run.\n"
    "\n"
    "Terminal: Tab shows the other screen when only one fits; Ctrl+C closes the program;\n"
    "  Ctrl+Z suspends it (fg resumes). A pasted program types its commands. Each key press\n"
    "  is a one-frame tap, unless the terminal reports releases (kitty keyboard protocol).\n";

namespace {

// The place in the command line, shared by the walk and the helpers; message refers to the
// caller's string, so an error written here reaches the caller directly.
struct Parser {
    int argc;
    char** argv;
    int index;
    std::string& message;
};

// The value of the option at p.index: after "=" in the same word, or the next word.
bool takeValue(Parser& p, const char* name, const char* inlineValue, const char*& value) {
    // Tests the pointer, not the text: "--scale=" counts as having a value, an empty one, which
    // the option's own check has to judge.
    if (inlineValue) {
        value = inlineValue;
        return true;
    }
    if (p.index + 1 >= p.argc) {
        p.message = std::string("option '") + name + "' needs a value";
        return false;
    }
    // Moves the shared index, so the walk goes on after the value. The word is taken whatever it
    // looks like: "--script --window" reads "--window" as the file name.
    value = p.argv[++p.index];
    return true;
}

// Accepts decimal digits only, for a number from 1 to maximum: with maximum 16, "16" passes
// through 1 and 16, while "17", "0", "+4" and an empty text are refused. A refusal may leave a
// partial number in value ("2x" leaves 2), so callers must go by the result.
bool parseCount(const char* text, uint64_t maximum, uint64_t& value) {
    if (!*text) return false;
    value = 0;
    for (const char* c = text; *c; c++) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (uint64_t)(*c - '0');
        if (value > maximum) return false;
    }
    return value >= 1;
}

bool chooseHost(Options& options, HostChoice host, std::string& message) {
    // Naming the same host again is fine, which lets --headless stand beside --script; two
    // different hosts are an error.
    if (options.host != HostChoice::Automatic && options.host != host) {
        message = "choose one of --window, --terminal, --script and --run";
        return false;
    }
    options.host = host;
    return true;
}

OptionsResult parseOne(Parser& p, Options& options) {
    std::string word = p.argv[p.index];
    const char* inlineValue = nullptr;
    size_t equals = word.find('=');
    // Splits at the first "=" only, so "--script=a=b" gives the name "--script" and the value
    // "a=b".
    if (word.compare(0, 2, "--") == 0 && equals != std::string::npos) {
        // Points into argv rather than into word, which is cut on the next line and is gone when
        // this function returns.
        inlineValue = p.argv[p.index] + equals + 1;
        word.erase(equals);
    }
    // Taken after the cut, since changing word could make the pointer stale; word must stay as it
    // is from here on.
    const char* name = word.c_str();
    const char* value = nullptr;
    std::string& message = p.message;
    // Called only by the options that take a value, so a flag never swallows the word after it.
    auto needValue = [&]() { return takeValue(p, name, inlineValue, value); };
    auto flag = [&](bool& target) {
        if (inlineValue) {
            message = "option '" + word + "' takes no value";
            return OptionsResult::ErrorWithUsage;
        }
        target = true;
        return OptionsResult::Ok;
    };

    if (word == "--help") return flag(options.help);
    if (word == "--version") return flag(options.version);
    if (word == "--dump-exit") return flag(options.dumpExit);
    if (word == "--window" || word == "--terminal" || word == "--headless") {
        // The flag has no field to set; this throwaway target only serves to refuse a form such as
        // "--window=1".
        bool unused = false;
        OptionsResult result = flag(unused);
        if (result != OptionsResult::Ok) return result;
        HostChoice host = word == "--window"     ? HostChoice::Window
                          : word == "--terminal" ? HostChoice::Terminal
                                                 : HostChoice::Headless;
        return chooseHost(options, host, message) ? OptionsResult::Ok : OptionsResult::Error;
    }
    if (word == "--script" || word == "--run") {
        if (!needValue()) return OptionsResult::ErrorWithUsage;
        bool script = word == "--script";
        // Naming a file also chooses the host, so --script needs no --headless, and "--script a
        // --run b" fails here before b is stored.
        if (!chooseHost(options, script ? HostChoice::Headless : HostChoice::Batch, message))
            return OptionsResult::Error;
        (script ? options.script : options.program) = value;
        return OptionsResult::Ok;
    }
    if (word == "--step-limit") {
        if (!needValue()) return OptionsResult::ErrorWithUsage;
        if (parseCount(value, UINT64_MAX / 10, options.stepLimit)) return OptionsResult::Ok;
        message = std::string("bad step limit '") + value + "'";
        return OptionsResult::Error;
    }
    if (word == "--scale") {
        if (!needValue()) return OptionsResult::ErrorWithUsage;
        uint64_t scale;
        // Zero is refused, so a scale that was given is nonzero, which is how checkCombination
        // notices it.
        if (parseCount(value, 16, scale)) {
            options.scale = (int)scale;
            return OptionsResult::Ok;
        }
        message = std::string("bad scale '") + value + "' (1 to 16)";
        return OptionsResult::Error;
    }
    if (word == "--layout") {
        if (!needValue()) return OptionsResult::ErrorWithUsage;
        if (!strcmp(value, "stacked") || !strcmp(value, "side") || !strcmp(value, "single")) {
            options.layout = value;
            return OptionsResult::Ok;
        }
        message = std::string("bad layout '") + value + "' (stacked, side or single)";
        return OptionsResult::Error;
    }
    if (word == "--executor") {
        if (!needValue()) return OptionsResult::ErrorWithUsage;
        if (!strcmp(value, "plain") || !strcmp(value, "fast")) {
            // Set both ways, so the last --executor on the line wins.
            options.plainExecutor = !strcmp(value, "plain");
            return OptionsResult::Ok;
        }
        message = std::string("bad executor '") + value + "' (plain or fast)";
        return OptionsResult::Error;
    }
    if (word == "--png" || word == "--record") {
        if (!needValue()) return OptionsResult::ErrorWithUsage;
        // An empty value as in "--png=" gets past takeValue, so it is turned away here with the
        // message for a missing one.
        if (!*value) {
            message = "option '" + word + "' needs a value";
            return OptionsResult::ErrorWithUsage;
        }
        (word == "--png" ? options.pngFolder : options.recordFile) = value;
        return OptionsResult::Ok;
    }
    // Quotes the word as it was typed, with any "=value" that was cut from word; the index has not
    // moved, because no value was taken.
    message = "unknown option '" + std::string(p.argv[p.index]) + "'";
    return OptionsResult::ErrorWithUsage;
}

// Options that belong to one host only.
bool checkCombination(const Options& o, std::string& message) {
    bool headless = o.host == HostChoice::Headless;
    bool batch = o.host == HostChoice::Batch;
    // A host still left Automatic counts as interactive, so --layout, --scale and --record work
    // without naming one. In the chain below the first broken rule alone gives the message.
    bool interactive = !headless && !batch;
    if (headless && !o.script) message = "--headless needs --script FILE";
    else if (o.dumpExit && !headless) message = "--dump-exit goes with --script";
    else if (o.pngFolder && !headless) message = "--png goes with --script";
    else if (o.plainExecutor && !batch) message = "--executor goes with --run";
    else if ((o.layout || o.scale) && !interactive) message = "--layout and --scale go with the window";
    else if (o.recordFile && !interactive) message = "--record goes with the window or the terminal";
    else return true;
    return false;
}

} // namespace

OptionsResult optionsParse(int argc, char** argv, Options& options, std::string& message) {
    // Starts from the defaults, so nothing from an earlier parse stays behind.
    options = Options();
    Parser p{argc, argv, 1, message};
    for (; p.index < argc; p.index++) {
        const char* word = argv[p.index];
        // The second character is read only if the first is "-", so an empty word is not read past
        // its end. A single dash is refused here too.
        if (word[0] != '-' || word[1] != '-') {
            message = std::string("unexpected argument '") + word + "'";
            return OptionsResult::ErrorWithUsage;
        }
        OptionsResult result = parseOne(p, options);
        if (result != OptionsResult::Ok) return result;
    }
    // Help and version skip the rules between options: "--help --png d" is accepted, though a bad
    // word anywhere on the line still fails first.
    if (options.help || options.version) return OptionsResult::Ok;
    return checkCombination(options, message) ? OptionsResult::Ok : OptionsResult::Error;
}
