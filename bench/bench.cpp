// The bench: every program run by the plain stepper, by the fast executor, by the computed-goto
// reference and, where its loops are balanced, as C translated and built with gcc -O2, all in this
// one process and all writing to the console model (the fullscreen run's window) through the
// routed standard output. Prints, per program, the commands carried out, the median time and
// commands per second of the executors, and the fast executor's time over each of the others;
// then each output-heavy program's batch run to a pipe and to a file over the same run to
// /dev/null, bare and with the route's own cost added, the worst first; then, the furthest over
// its goal first, the worst of those ratios, and the start of an empty batch run; then the
// programs on which the fast executor is slower than the plain stepper; then the fast executor's
// time with the workbench's pauses set (a breakpoint in the innermost loop, one on the last
// command, a watched cell, a watched pointer) over its time with none; and the console's
// throughput.
//
// A program file holds the commands of one code buffer. A "!" in it splits it into the code of a
// first run and the code of a second run (as when code is edited between two runs): the second
// run starts from the loop stack the first left, so its loops can jump to stale positions.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench/native_times.h"
#include "bench/process_times.h"
#include "bench/reference.h"
#include "bench/time_travel.h"
#include "bench/translate.h"
#include "hosts/base/text_file.h"
#include "hosts/batch/batch.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/run_control.h"
#include "platform/stdout_route.h"
#include "system/interpreter/interpreter.h"
#include "system/program/commands.h"
#include "system/program/state.h"
#include "system/system.h"
#ifdef POCKETBF_NATIVE
#include "native/native.h"
#endif

namespace {

struct BenchProgram {
    std::string name;
    std::string firstRun; // empty: one run only
    std::string code;
};

using BfRun = void (*)(int32_t*);

bool loadProgram(const char* path, BenchProgram& out) {
    std::string text, reason;
    if (!readTextFile(path, PROGRAM_FILE_LIMIT, text, reason)) {
        fprintf(stderr, "pocketbf_bench: cannot read '%s': %s\n", path, reason.c_str());
        return false;
    }
    std::string name = path;
    size_t slash = name.find_last_of('/');
    out.name = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string* into = &out.code;
    for (char c : text) {
        if (c == '!' && into == &out.code && out.firstRun.empty()) {
            out.firstRun.swap(out.code);
            continue;
        }
        if (commandOf((unsigned char)c) >= 0) *into += c;
    }
    if (out.code.size() > CODE_CAPACITY || out.firstRun.size() > CODE_CAPACITY) {
        fprintf(stderr, "pocketbf_bench: '%s' holds more than %d commands\n", path, CODE_CAPACITY);
        return false;
    }
    return true;
}

void loadCode(const std::string& commands) {
    memset(program.code, 0, sizeof program.code);
    memcpy(program.code, commands.data(), commands.size());
    program.codeLength = (s32)commands.size();
}

// A fresh program state and a blank fullscreen window, as when the program has just started.
void freshStart(void) {
    programReset();
    consoleSelect(&outputConsole);
    setWindow(&outputConsole, &fullscreenWindow);
    consoleClear();
}

using Executor = RunResult (*)(void);

u64 runWith(Executor executor, const BenchProgram& p) {
    freshStart();
    u64 steps = 0;
    if (!p.firstRun.empty()) {
        loadCode(p.firstRun);
        steps += executor().commands;
    }
    loadCode(p.code);
    steps += executor().commands;
    fflush(stdout);
    return steps;
}

void runTranslated(BfRun run) {
    freshStart();
    run(program.cells);
    fflush(stdout);
}

double secondsOf(const std::function<void()>& work, int repeats) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; i++)
        work();
    std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    return taken.count() / repeats;
}

// The median over `runs` samples; short work is repeated within a sample to last 20 ms or more.
double medianSeconds(const std::function<void()>& work, int runs) {
    std::vector<double> samples;
    double first = secondsOf(work, 1);
    int repeats = 1;
    if (first < 0.02) {
        repeats = (int)std::min(1e6, 0.02 / std::max(first, 1e-9)) + 1;
    } else {
        samples.push_back(first);
    }
    while ((int)samples.size() < runs)
        samples.push_back(secondsOf(work, repeats));
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

struct Snapshot {
    ProgramState state;
    Screen screen;
};

Snapshot snapshot(void) {
    return Snapshot{program, consoleScreen(GFX_TOP)};
}

bool sameRun(const Snapshot& a, const Snapshot& b, bool withStack) {
    if (memcmp(a.screen.cells, b.screen.cells, sizeof a.screen.cells) != 0) return false;
    if (memcmp(a.state.cells, b.state.cells, sizeof a.state.cells) != 0) return false;
    if (a.state.cellPointer != b.state.cellPointer) return false;
    if (!withStack) return true;
    return a.state.loopDepth == b.state.loopDepth &&
           !memcmp(a.state.loopStack, b.state.loopStack, sizeof a.state.loopStack);
}

std::string workDir;

// Builds the C translation with gcc -O2 and loads it; null (with a message) if that fails.
BfRun buildTranslation(const BenchProgram& p, int index) {
    std::string base = workDir + "/program" + std::to_string(index);
    FILE* source = fopen((base + ".c").c_str(), "w");
    if (!source) return nullptr;
    std::string text = translateToC(p.code);
    fwrite(text.data(), 1, text.size(), source);
    fclose(source);
    std::string command = "gcc -O2 -shared -fPIC -o " + base + ".so " + base + ".c";
    if (system(command.c_str()) != 0) {
        fprintf(stderr, "pocketbf_bench: gcc failed on %s\n", p.name.c_str());
        return nullptr;
    }
    void* library = dlopen((base + ".so").c_str(), RTLD_NOW);
    if (!library) return nullptr;
    return (BfRun)dlsym(library, "bfRun");
}

u64 outputCounted = 0;

ssize_t countBytes(void*, const char*, size_t count) {
    outputCounted += count;
    return (ssize_t)count;
}

// Output bytes of one fast run, counted on a stream of their own.
u64 outputBytesOf(const BenchProgram& p) {
    outputCounted = 0;
    cookie_io_functions_t io = {nullptr, countBytes, nullptr, nullptr};
    FILE* counter = fopencookie(nullptr, "w", io);
    FILE* routed = stdout;
    stdout = counter;
    runWith(runCodeFast, p);
    stdout = routed;
    fclose(counter);
    return outputCounted;
}

// Bytes per second through the routed standard output into the console model: rows of digits,
// letters and separators, in blocks of 64 KB as the fast executor writes them, into the
// fullscreen window, which scrolls at every row.
double consoleBytesPerSecond(void) {
    static char block[1 << 16];
    for (size_t i = 0; i < sizeof block; i++)
        block[i] = i % 61 == 60 ? '\n' : "0123456789;ABC"[i % 14];
    const int blocks = 1024;
    auto work = [&] {
        freshStart();
        for (int i = 0; i < blocks; i++)
            fwrite(block, 1, sizeof block, stdout);
        fflush(stdout);
    };
    return blocks * sizeof block / medianSeconds(work, 3);
}

std::string ratio(double value) {
    char text[32];
    snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The largest of a ratio over the programs, and which program has it.
struct Worst {
    double value = 0;
    std::string program;
    void note(double v, const std::string& name) {
        if (v <= value) return;
        value = v;
        program = name;
    }
};

// The summary's figures, each against its goal, printed the furthest over its goal first.
struct Figure {
    std::string line;
    double overGoal;
};

void noteFigure(std::vector<Figure>& figures, const char* what, const Worst& worst, double goal) {
    if (worst.program.empty()) return;
    char line[160];
    snprintf(line, sizeof line, "worst %s: %.2f (%s; goal %.2f)", what, worst.value,
             worst.program.c_str(), goal);
    figures.push_back(Figure{line, worst.value / goal});
}

void printFigures(FILE* out, std::vector<Figure> figures) {
    std::stable_sort(figures.begin(), figures.end(),
                     [](const Figure& a, const Figure& b) { return a.overGoal > b.overGoal; });
    for (const Figure& figure : figures)
        fprintf(out, "%s\n", figure.line.c_str());
}

// The program's start: a batch run of an empty program, in milliseconds.
void noteStart(std::vector<Figure>& figures, int runs) {
    double seconds = batchRunSeconds(POCKETBF_PROGRAM, "/dev/null", OutputTo::Null, 10 * runs);
    if (seconds < 0) return;
    char line[160];
    snprintf(line, sizeof line, "start-up of --run on an empty program: %.2f ms (goal 3.00)",
             seconds * 1e3);
    figures.push_back(Figure{line, seconds * 1e3 / 3.0});
}

// A batch run's output to a pipe or a file against the same run to /dev/null: over the bare
// time (pipe/null) and over that time with the route's own cost added (pipe/(null+route)), which
// is what pocketbf itself adds to what the route must take.
struct RouteLine {
    std::string program;
    double null;
    double over[2][2]; // pipe, file; bare, with the route's cost
    double routeCost[2];
};

bool measureOutputRoutes(const std::string& path, const std::string& name, u64 bytes, int runs,
                         RouteLine& line) {
    RouteTimes times;
    if (!measureRoutes(POCKETBF_PROGRAM, path, bytes, runs, times)) return false;
    line.program = name;
    line.null = times.run[(int)OutputTo::Null];
    const OutputTo routes[2] = {OutputTo::Pipe, OutputTo::File};
    for (int r = 0; r < 2; r++) {
        int to = (int)routes[r];
        line.routeCost[r] = std::max(0.0, times.writer[to] - times.writer[(int)OutputTo::Null]);
        line.over[r][0] = times.run[to] / line.null;
        line.over[r][1] = times.run[to] / (line.null + line.routeCost[r]);
    }
    return true;
}

// The routes' lines, the furthest over the goal first; the worst of each into the summary.
void printOutputRoutes(FILE* out, std::vector<RouteLine> lines, Worst& pipe, Worst& file) {
    if (lines.empty()) return;
    std::stable_sort(lines.begin(), lines.end(), [](const RouteLine& a, const RouteLine& b) {
        return std::max(a.over[0][1], a.over[1][1]) > std::max(b.over[0][1], b.over[1][1]);
    });
    fprintf(out, "--run's output routes, the worst first (route: what a plain writer of the same "
                 "bytes in 64 KB blocks takes more than into /dev/null):\n");
    fprintf(out, "%-15s %9s %9s %10s %18s %9s %10s %18s\n", "program", "null s", "pipe/null",
            "pipe route", "pipe/(null+route)", "file/null", "file route", "file/(null+route)");
    for (const RouteLine& line : lines) {
        fprintf(out, "%-15s %9.3g %9.2f %9.3gs %18.2f %9.2f %9.3gs %18.2f\n", line.program.c_str(),
                line.null, line.over[0][0], line.routeCost[0], line.over[0][1], line.over[1][0],
                line.routeCost[1], line.over[1][1]);
        pipe.note(line.over[0][1], line.program);
        file.note(line.over[1][1], line.program);
    }
}

std::string rate(double perSecond) {
    char text[32];
    snprintf(text, sizeof text, "%.3g", perSecond);
    return text;
}

// ---- The cost of the workbench's pauses on the fast executor.

// The position of the first command inside the most deeply nested loop of `code` (0 without one).
u32 innerLoopCommand(const std::string& code) {
    int depth = 0, deepest = 0;
    u32 at = 0;
    for (size_t i = 0; i < code.size(); i++) {
        if (code[i] == '[' && ++depth > deepest && i + 1 < code.size()) {
            deepest = depth;
            at = (u32)(i + 1);
        }
        if (code[i] == ']') depth--;
    }
    return at;
}

// What pauses a timed run: nothing, a breakpoint, or a watched cell. The bench's host goes on at
// every pause, as a host does that only counts them.
struct PauseCase {
    s32 breakpoint; // -1: none
    AptWatchKind watch;
    s32 cell;
};

double pausedSeconds(const BenchProgram& p, const PauseCase& with, u64 limit, int runs) {
    aptClearBreakpoints();
    if (with.breakpoint >= 0) aptSetBreakpoint((u32)with.breakpoint, true);
    aptSetWatch(with.watch, with.cell);
    aptSetRunStepLimit(limit);
    double seconds = medianSeconds([&] { runWith(runCodeFast, p); }, runs);
    aptClearBreakpoints();
    aptSetWatch(APT_WATCH_NONE, 0);
    aptSetRunStepLimit(0);
    return seconds;
}

// Per program: the fast executor's time with nothing set, then each case's time over it; every
// run stops at PAUSED_LIMIT commands (a run that pauses in every pass of an inner loop goes at
// about the plain stepper's rate).
const u64 PAUSED_LIMIT = 400000000;

void printPauseCosts(FILE* out, const std::vector<BenchProgram>& programs, int runs) {
    fprintf(out,
            "\nthe fast executor with pauses set, each run up to %.3g commands: seconds, and "
            "over the time with none\n",
            (double)PAUSED_LIMIT);
    fprintf(out, "%-15s %9s %18s %18s %18s %18s\n", "program", "none s", "bp inner", "bp last",
            "watch cell 3", "watch ptr 499");
    for (const BenchProgram& p : programs) {
        s32 last = (s32)p.code.size() - 1;
        const PauseCase cases[] = {
            {-1, APT_WATCH_NONE, 0},
            {(s32)innerLoopCommand(p.code), APT_WATCH_NONE, 0},
            {last, APT_WATCH_NONE, 0},
            {-1, APT_WATCH_CHANGE, 3},
            {-1, APT_WATCH_POINTER, TAPE_SIZE - 1},
        };
        double none = pausedSeconds(p, cases[0], PAUSED_LIMIT, runs);
        fprintf(out, "%-15s %9.3g", p.name.c_str(), none);
        for (size_t i = 1; i < sizeof cases / sizeof *cases; i++) {
            double seconds = pausedSeconds(p, cases[i], PAUSED_LIMIT, runs);
            fprintf(out, " %9.3g %8s", seconds, ratio(seconds / none).c_str());
        }
        fprintf(out, "\n");
        fflush(out);
    }
}

} // namespace

int main(int argc, char** argv) {
    int runs = 3;
    bool measureConsole = true;
    bool measurePauses = true;
    bool requireC = false; // a program whose C translation is skipped or fails is an error
    std::vector<BenchProgram> programs;
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = atoi(argv[++i]);
            if (runs < 1) runs = 1;
            continue;
        }
        if (!strcmp(argv[i], "--no-console")) {
            measureConsole = false;
            continue;
        }
        if (!strcmp(argv[i], "--no-pauses")) {
            measurePauses = false;
            continue;
        }
        if (!strcmp(argv[i], "--require-c")) {
            requireC = true;
            continue;
        }
        BenchProgram p;
        if (!loadProgram(argv[i], p)) return 2;
        programs.push_back(p);
    }
    if (programs.empty()) {
        fprintf(stderr,
                "usage: pocketbf_bench [--runs N] [--no-console] [--no-pauses] [--require-c] "
                "PROGRAM...\n");
        return 2;
    }
    char dir[] = "/tmp/pocketbf-bench-XXXXXX";
    if (!mkdtemp(dir)) return 2;
    workDir = dir;

    platformStart(&batchHost, 0);
    stdoutRouteToConsole();
    consoleInit(GFX_TOP, &outputConsole);
    FILE* out = hostOut();
    fprintf(out, "%-15s %11s %8s %9s %8s %9s %8s %7s %8s %7s %8s %6s\n", "program", "commands",
            "plain s", "plain c/s", "fast s", "fast c/s", "ref s", "fast/pl", "fast/ref", "gcc s",
            "fast/C", "");
    Worst worstPlain, worstRef, worstC, worstPipe, worstFile;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; i++)
        if (argv[i][0] != '-' && (i == 1 || strcmp(argv[i - 1], "--runs") != 0))
            paths.push_back(argv[i]);
    std::vector<std::string> slower;
    std::vector<RouteLine> routeLines;
    std::vector<NativeLine> nativeLines;
    bool failed = false;
    for (size_t i = 0; i < programs.size(); i++) {
        const BenchProgram& p = programs[i];
        u64 steps = runWith(runCodeFast, p);
        Snapshot fastEnd = snapshot();
        runWith(runCodePlain, p);
        bool same = sameRun(snapshot(), fastEnd, true);
        runWith(runCodeReference, p);
        if (!sameRun(snapshot(), fastEnd, true)) same = false;
        double plain = medianSeconds([&] { runWith(runCodePlain, p); }, runs);
        double fast = medianSeconds([&] { runWith(runCodeFast, p); }, runs);
        double ref = medianSeconds([&] { runWith(runCodeReference, p); }, runs);
        worstPlain.note(fast / plain, p.name);
        worstRef.note(fast / ref, p.name);
        if (fast / plain > 1.05) slower.push_back(p.name);
        std::string compiled = "-", versus = "-";
        double c = 0;
        BfRun translated = nullptr;
        if (p.firstRun.empty() && programIsBalanced(p.code, LOOP_STACK_SIZE - 1))
            translated = buildTranslation(p, (int)i);
        if (translated) {
            runTranslated(translated);
            if (!sameRun(snapshot(), fastEnd, false)) same = false;
            c = medianSeconds([&] { runTranslated(translated); }, runs);
            compiled = rate(c);
            versus = ratio(fast / c);
            worstC.note(fast / c, p.name);
        } else if (requireC) {
            fprintf(stderr, "pocketbf_bench: no C translation of %s\n", p.name.c_str());
            failed = true;
        }
#ifdef POCKETBF_NATIVE
        systemUseNativeCode(nativeCompilerHere());
        bool nativeSame = runWith(runCodeFast, p) == steps && sameRun(snapshot(), fastEnd, true);
        double native = medianSeconds([&] { runWith(runCodeFast, p); }, runs);
        systemUseNativeCode(nullptr);
        nativeLines.push_back(NativeLine{p.name, native, fast, c, nativeSame});
        if (!nativeSame) failed = true;
#endif
        if (!same) failed = true;
        fprintf(out, "%-15s %11.4g %8.3g %9s %8.3g %9s %8.3g %7s %8s %7s %8s%s\n", p.name.c_str(),
                (double)steps, plain, rate((double)steps / plain).c_str(), fast,
                rate((double)steps / fast).c_str(), ref, ratio(fast / plain).c_str(),
                ratio(fast / ref).c_str(), compiled.c_str(), versus.c_str(),
                same ? "" : "  RESULTS DIFFER");
        u64 bytes = outputBytesOf(p);
        if (bytes > steps / 100) {
            fprintf(out, "%-15s output %llu bytes: %.1f MB/s fast, %.1f MB/s plain\n", "",
                    (unsigned long long)bytes, (double)bytes / fast / 1e6,
                    (double)bytes / plain / 1e6);
            RouteLine line;
            int samples = fast < 0.1 ? 5 * runs : runs; // short runs vary more
            if (p.firstRun.empty() && measureOutputRoutes(paths[i], p.name, bytes, samples, line))
                routeLines.push_back(line);
        }
        fflush(out);
    }
    printOutputRoutes(out, routeLines, worstPipe, worstFile);
    std::vector<Figure> figures;
    if (!nativeLines.empty()) {
        Worst worstNative;
        worstNative.value = printNativeLines(out, nativeLines, worstNative.program);
        noteFigure(figures, "native/gcc", worstNative, 2.0);
    }
    noteFigure(figures, "fast/plain", worstPlain, 1.0);
    noteFigure(figures, "fast/ref", worstRef, 1.0);
    noteFigure(figures, "fast/gcc", worstC, 2.0);
    noteFigure(figures, "pipe/(null+route) (--run)", worstPipe, 1.02);
    noteFigure(figures, "file/(null+route) (--run)", worstFile, 1.02);
    noteStart(figures, runs);
    printFigures(out, figures);
    if (!slower.empty()) {
        fprintf(out, "fast slower than plain on:");
        for (const std::string& name : slower)
            fprintf(out, " %s", name.c_str());
        fprintf(out, "\n");
    }
    if (measurePauses) printPauseCosts(out, programs, runs);
    if (measureConsole)
        fprintf(out, "console model: %.1f MB/s (blocks of text into the fullscreen window)\n",
                consoleBytesPerSecond() / 1e6);
    fprintf(out, "rewind of an hour of frames (a key a second), let go to live: %.1f ms\n",
            rewindSeconds(60ul * 60 * 60, runs) * 1e3);
    std::string clean = "rm -rf " + workDir;
    if (system(clean.c_str()) != 0) return 1;
    return failed ? 1 : 0;
}
