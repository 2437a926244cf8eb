/*
 * Turns argv into Options in one pass from left to right: each word is looked up in a table of
 * rules, whose entry says whether a value goes with it and stores it through a small function. The
 * first error ends the pass with its message. Options that need a certain host are checked only
 * after the last word, so their order on the command line does not matter. Text values stay
 * pointers into argv, which must therefore outlive the Options.
 */
#include "cli/options.h"

#include <string.h>

#include <initializer_list>

#include "hosts/base/key_table.h"
#include "hosts/base/layout.h"
#include "hosts/base/words.h"

// A const array is private to its file by default; the extern declaration in the header is what
// lets other files link to this one.
const char optionsUsage[] =
    "usage: pocketbf [--window | --terminal] [--layout stacked|side|single] [--scale N]\n"
    "                [--record FILE] [--resume [FILE]] [--no-autosave] [--code FILE]\n"
    "                [--step-limit N]\n"
    "       pocketbf --script FILE [--dump-exit] [--step-limit N] [--png DIR]\n"
    "       pocketbf --run FILE [--step-limit N] [--executor plain|fast]\n"
    "       pocketbf --help | --version | --keys | --sessions\n";

namespace {

// Nothing ties this text to the rules below, so a new option needs its line here, its place in the
// usage and its rule.
const char helpHosts[] =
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
    "  --executor E      --run: plain (one command a step) or fast (its interpreter\n"
    "                    alone); by default native code on x86-64 and in the web\n"
    "                    build, else fast\n"
    "  --layout L        window: stacked (default), side or single; terminal: the layout\n"
    "                    to use when it fits (default: side, else stacked, else single)\n"
    "  --scale N         window: pixels per screen pixel (default 2)\n"
    "  --record FILE     write the session's buttons as a script that --script replays\n"
    "  --resume [FILE]   replay the recorded session FILE (default: the newest session)\n"
    "                    without drawing, then carry on from where it ended\n"
    "  --sessions        list the sessions kept for --resume, newest first\n"
    "  --code FILE       paste FILE's commands into the first editor that opens\n"
    "  --no-autosave     do not keep the session for --resume (the last 20 are kept in\n"
    "                    $XDG_STATE_HOME/pocketbf/sessions by default)\n"
    "\n";

// What the keys do, after the key table; the commands by their names in it.
const char helpKeys[] =
    "\n"
    "  A command character typed as text taps the button that stores that command.\n"
    "  paste types the clipboard's commands (in an editor only), as a program pasted into\n"
    "  the terminal or the page does, and a file dropped on the window; stop ends a long\n"
    "  run, or the rest of a paste. keep writes the code to pocketbf-DATE-TIME.b in the\n"
    "  current folder, screenshot the picture to a .png, copy the top screen's text to the\n"
    "  clipboard (the terminal: with OSC 52, and into a .txt file; its Ctrl+Shift+C needs\n"
    "  the kitty keyboard protocol). swap shows the other screen where one shows at a time.\n"
    "  pause pauses and goes on; paused, step lets one frame go, or in a run one command;\n"
    "  until-output lets a run go on until its output shows; slower slows runs to 1000,\n"
    "  100, 10 or 1 commands a frame, then full speed again.\n"
    "  Gamepad: face buttons by place (right A, bottom B, top X, left Y), shoulders L R,\n"
    "  Start, Back as Select, d-pad, left stick as the circle pad.\n"
    "  A minimised window or a hidden page suspends the program, also during a run.\n"
    "\n"
    "Window settings: the layout, scale, size, place, fullscreen and keys are kept in\n"
    "  $XDG_CONFIG_HOME/pocketbf/pocketbf.ini (~/.config/pocketbf/pocketbf.ini); the\n"
    "  command line wins over it. Every key can be changed in its [keys] section;\n"
    "  --keys prints the keys in force.\n"
    "\n"
    "Terminal: each key press is a one-frame tap, unless the terminal reports releases\n"
    "  (kitty keyboard protocol). NO_COLOR keeps the terminal's own colours.\n";

} // namespace

std::string optionsHelp(void) {
    return std::string(helpHosts) + keyTableHelp() + helpKeys;
}

namespace {

// The match is exact and minds case: "Fast" is not "fast".
bool oneOf(const char* value, std::initializer_list<const char*> choices) {
    for (const char* choice : choices)
        if (!strcmp(value, choice)) return true;
    return false;
}

// Naming the same host twice is allowed, so "--headless --script FILE" passes in either order,
// while "--window --run FILE" fails at the second option.
bool chooseHost(Options& options, HostChoice host, std::string& message) {
    if (options.host != HostChoice::Automatic && options.host != host) {
        message = "choose one of --window, --terminal, --script and --run";
        return false;
    }
    options.host = host;
    return true;
}

// Each option sets its part of Options from its value (null for a flag) or says what is wrong.
typedef bool (*ApplyOption)(Options& o, const char* value, std::string& message);

// Whether a value must be absent, must be present or may be left out.
enum OptionValue { NO_VALUE, VALUE, OPTIONAL_VALUE };

// parseOne keeps a promise to apply that depends on the kind of value: null for NO_VALUE, a text
// that is not empty for VALUE, and either of these for OPTIONAL_VALUE. The functions of VALUE
// rules use their value without a test because of it.
struct OptionRule {
    const char* name;
    OptionValue value;
    ApplyOption apply;
};

// Each function captures nothing, which is what lets it convert to the plain pointer of
// ApplyOption; one with a capture would not compile here.
const OptionRule optionRules[] = {
    {"--help", NO_VALUE,
     [](Options& o, const char*, std::string&) {
         // Only noted here: the words that follow are still parsed, so "--help --bogus" is an
         // error and prints no help.
         o.help = true;
         return true;
     }},
    {"--version", NO_VALUE,
     [](Options& o, const char*, std::string&) {
         o.version = true;
         return true;
     }},
    {"--keys", NO_VALUE,
     [](Options& o, const char*, std::string&) {
         o.keys = true;
         return true;
     }},
    {"--sessions", NO_VALUE,
     [](Options& o, const char*, std::string&) {
         o.sessions = true;
         return true;
     }},
    {"--dump-exit", NO_VALUE,
     [](Options& o, const char*, std::string&) {
         o.dumpExit = true;
         return true;
     }},
    {"--window", NO_VALUE,
     [](Options& o, const char*, std::string& m) { return chooseHost(o, HostChoice::Window, m); }},
    {"--terminal", NO_VALUE,
     [](Options& o, const char*, std::string& m) {
         return chooseHost(o, HostChoice::Terminal, m);
     }},
    {"--headless", NO_VALUE,
     [](Options& o, const char*, std::string& m) {
         return chooseHost(o, HostChoice::Headless, m);
     }},
    {"--script", VALUE,
     [](Options& o, const char* v, std::string& m) {
         // Given twice, the last FILE wins, since the host is already Headless and chooseHost
         // accepts it again.
         o.script = v;
         return chooseHost(o, HostChoice::Headless, m);
     }},
    {"--run", VALUE,
     [](Options& o, const char* v, std::string& m) {
         o.program = v;
         return chooseHost(o, HostChoice::Batch, m);
     }},
    {"--step-limit", VALUE,
     [](Options& o, const char* v, std::string& m) {
         // The range starts at 1 because a stepLimit of 0 stands for no limit; a typed 0 is
         // refused rather than read as that.
         if (readCount(v, 1, UINT64_MAX, o.stepLimit)) return true;
         m = "bad step limit " + quotedWord(v) + " (1 to " + std::to_string(UINT64_MAX) + ")";
         return false;
     }},
    {"--scale", VALUE,
     [](Options& o, const char* v, std::string& m) {
         uint64_t scale;
         if (!readCount(v, 1, 16, scale)) {
             m = "bad scale " + quotedWord(v) + " (1 to 16)";
             return false;
         }
         // The upper bound of 16 makes the cast to int lossless, and the lower bound keeps 0 free
         // to mean the host's default.
         o.scale = (int)scale;
         return true;
     }},
    {"--layout", VALUE,
     [](Options& o, const char* v, std::string& m) {
         // The lookup serves only as a test here. The name itself is stored, and null goes on
         // meaning that no layout was asked for.
         if (!layoutNamed(v)) {
             m = "bad layout " + quotedWord(v) + " (stacked, side or single)";
             return false;
         }
         o.layout = v;
         return true;
     }},
    {"--executor", VALUE,
     [](Options& o, const char* v, std::string& m) {
         if (!oneOf(v, {"plain", "fast"})) {
             m = "bad executor " + quotedWord(v) + " (plain or fast)";
             return false;
         }
         // Kept apart from plainExecutor so that "--executor fast" differs from no option at all:
         // it needs --run, and in builds with native code it keeps that code from being chosen.
         o.executorGiven = true;
         o.plainExecutor = !strcmp(v, "plain");
         return true;
     }},
    {"--png", VALUE,
     [](Options& o, const char* v, std::string&) {
         o.pngFolder = v;
         return true;
     }},
    {"--record", VALUE,
     [](Options& o, const char* v, std::string&) {
         o.recordFile = v;
         return true;
     }},
    {"--code", VALUE,
     [](Options& o, const char* v, std::string&) {
         o.codeFile = v;
         return true;
     }},
    {"--no-autosave", NO_VALUE,
     [](Options& o, const char*, std::string&) {
         o.noAutosave = true;
         return true;
     }},
    {"--resume", OPTIONAL_VALUE,
     [](Options& o, const char* v, std::string&) {
         // The flag is needed beside the file, since a null resumeFile alone could not tell
         // "--resume" without a FILE from no --resume.
         o.resume = true;
         o.resumeFile = v;
         return true;
     }},
};

// Reads the option at argv[index], with its value after "=" or in the next word.
OptionsResult parseOne(int argc, char** argv, int& index, Options& options, std::string& message) {
    std::string word = argv[index];
    const char* value = nullptr;
    // Only the first "=" splits the word: "--code=a=b.b" gives the option "--code" and the value
    // "a=b.b".
    size_t equals = word.find('=');
    if (equals != std::string::npos) {
        // Taken from argv and not from word, because Options keeps the pointer after word is gone.
        value = argv[index] + equals + 1;
        word.erase(equals);
    }
    for (const OptionRule& rule : optionRules) {
        if (word != rule.name) continue;
        // Tests the pointer and not the text, so "--help=" is refused too, though its value is
        // empty.
        if (rule.value == NO_VALUE && value) {
            message = "option " + quotedWord(word) + " takes no value";
            return OptionsResult::ErrorWithUsage;
        }
        // Moving index also moves the caller's loop past the value. The next word is taken
        // whatever it looks like: "--record --code" records to a file named "--code".
        if (rule.value == VALUE && !value && index + 1 < argc) value = argv[++index];
        // An optional value is the next word when that is no option.
        if (rule.value == OPTIONAL_VALUE && !value && index + 1 < argc &&
            strncmp(argv[index + 1], "--", 2) != 0)
            value = argv[++index];
        // An empty value counts as none, so "--code=" ends in the error below, while "--resume="
        // asks for the newest session. It has to come after the next word is taken: were it done
        // earlier, "--code= x" would take "x" as its value.
        if (rule.value != NO_VALUE && value && !*value) value = nullptr;
        if (rule.value == VALUE && !value) {
            message = "option " + quotedWord(word) + " needs a value";
            return OptionsResult::ErrorWithUsage;
        }
        // A value the rule refuses gives Error without the usage, as the message already names
        // what is allowed; the usage goes with words that could not be matched up at all.
        return rule.apply(options, value, message) ? OptionsResult::Ok : OptionsResult::Error;
    }
    // Quotes the argument from argv, since word has lost everything from "=" on.
    message = "unknown option " + quotedWord(argv[index]);
    return OptionsResult::ErrorWithUsage;
}

// Options that belong to one host only.
bool checkCombination(const Options& o, std::string& message) {
    bool headless = o.host == HostChoice::Headless;
    bool batch = o.host == HostChoice::Batch;
    // Automatic counts as interactive along with Window and Terminal, so "--scale 3" is accepted
    // with no host named.
    bool interactive = !headless && !batch;
    // Reached by --headless alone, as --script sets both the host and the file. The chain reports
    // the first mismatch it finds and no more; --step-limit is absent from it because every host
    // takes one.
    if (headless && !o.script)
        message = "--headless needs --script FILE";
    else if (o.dumpExit && !headless)
        message = "--dump-exit goes with --script";
    else if (o.pngFolder && !headless)
        message = "--png goes with --script";
    else if (o.executorGiven && !batch)
        message = "--executor goes with --run";
    else if ((o.layout || o.scale) && !interactive)
        message = "--layout and --scale go with the window or the terminal";
    else if (o.recordFile && !interactive)
        message = "--record goes with the window or the terminal";
    else if (o.resume && !interactive)
        message = "--resume goes with the window or the terminal";
    else if (o.noAutosave && !interactive)
        message = "--no-autosave goes with the window or the terminal";
    else if (o.codeFile && !interactive)
        message = "--code goes with the window or the terminal";
    else
        return true;
    return false;
}

} // namespace

OptionsResult optionsParse(int argc, char** argv, Options& options, std::string& message) {
    // Starts from the defaults, so nothing set in options before the call survives it.
    options = Options();
    // Starts after the program's name. parseOne may advance index as well, so one turn can use up
    // two words.
    for (int index = 1; index < argc; index++) {
        const char* word = argv[index];
        // The order matters for an empty word: its first character already differs from "-", so
        // word[1], beyond its end, is not read. A lone "-" is refused here, while "--" goes on to
        // parseOne and is unknown there.
        if (word[0] != '-' || word[1] != '-') {
            message = "unexpected argument " + quotedWord(word);
            return OptionsResult::ErrorWithUsage;
        }
        OptionsResult result = parseOne(argc, argv, index, options, message);
        if (result != OptionsResult::Ok) return result;
    }
    // These four only print something and start no host, so "--help --png DIR" passes although
    // --png lacks its --script. A clash of hosts, as in "--help --window --terminal", has already
    // failed by now.
    if (options.help || options.version || options.keys || options.sessions)
        return OptionsResult::Ok;
    return checkCombination(options, message) ? OptionsResult::Ok : OptionsResult::Error;
}
