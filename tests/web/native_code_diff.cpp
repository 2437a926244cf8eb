// The executor fuzzer's comparisons (tests/fuzz/executor_fuzz.cpp) in the web build, where its
// native code is WebAssembly: each input file given, then COUNT inputs made at random from SEED.
// Each random input is written to native-code-input.bin first, so that the one that fails is
// left there to be a seed. Then COUNT scans over long rows of cells that are not 0, which random
// code and tapes rarely make: the native code against the fast executor alone.
//   native_code_diff SEED COUNT [FILE...]
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "tests/executor_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A tape with rows of cells that are not 0 (a cell of 0 in `gaps` on average), the pointer
// anywhere on it or at its edges, and code of scans.
ProgramState scanStart(uint64_t (*next)(void)) {
    ProgramState state;
    memset(&state, 0, sizeof state);
    state.loopDepth = (s32)(next() % 4) - 1;
    const uint64_t gaps[] = {1000000, 600, 60, 9, 3};
    uint64_t gap = gaps[next() % 5];
    for (s32& cell : state.cells)
        cell = next() % gap == 0 ? 0 : (s32)(next() % 7) + 1;
    const s32 edges[] = {0,
                         1,
                         2,
                         3,
                         4,
                         15,
                         16,
                         17,
                         TAPE_SIZE - 17,
                         TAPE_SIZE - 16,
                         TAPE_SIZE - 5,
                         TAPE_SIZE - 4,
                         TAPE_SIZE - 3,
                         TAPE_SIZE - 2,
                         TAPE_SIZE - 1,
                         TAPE_SIZE,
                         TAPE_SIZE + 1};
    state.cellPointer =
        next() % 2 ? edges[next() % (sizeof edges / sizeof *edges)] : (s32)(next() % TAPE_SIZE);
    const char* codes[] = {"[>]",         "[<]",       "[>]<[<]",
                           "[<]>[>]",     "+[>]-[<]+", ">>[-]<<[>]>+[<]",
                           "[[>]<[<]>-]", "+[>+[<]>]"};
    const char* code = codes[next() % (sizeof codes / sizeof *codes)];
    state.codeLength = (s32)strlen(code);
    memcpy(state.code, code, (size_t)state.codeLength);
    return state;
}

bool same(const ExecutorOutcome& a, const ExecutorOutcome& b) {
    return a.output == b.output && a.end == b.end && a.steps == b.steps && a.seen == b.seen &&
           !memcmp(&a.state, &b.state, sizeof a.state);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: native_code_diff SEED COUNT [FILE...]\n");
        return 2;
    }
    for (int i = 3; i < argc; i++) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> input((std::istreambuf_iterator<char>(in)), {});
        if (!in.eof() && in.fail()) {
            fprintf(stderr, "native_code_diff: cannot read %s\n", argv[i]);
            return 1;
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    static uint64_t state = strtoull(argv[1], nullptr, 10) | 1;
    long count = strtol(argv[2], nullptr, 10);
    uint64_t (*next)(void) = [] { // xorshift64
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::vector<uint8_t> input;
    for (long n = 0; n < count; n++) {
        input.resize(next() % 600);
        for (uint8_t& byte : input)
            byte = (uint8_t)next();
        std::ofstream("native-code-input.bin", std::ios::binary)
            .write((const char*)input.data(), (std::streamsize)input.size());
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    remove("native-code-input.bin");
    for (long n = 0; n < count; n++) {
        ProgramState start = scanStart(next);
        const u64 limits[] = {1, 2, 3, 7, 100, 1000, 5000, 300000};
        u64 limit = limits[next() % (sizeof limits / sizeof *limits)];
        if (!same(executorRun(runCodeNative, start, limit),
                  executorRun(runCodeFast, start, limit))) {
            fprintf(stderr, "executors differ: native code, scan %.*s from cell %d\n",
                    start.codeLength, start.code, start.cellPointer);
            return 1;
        }
    }
    // (standard output is the runs' own, captured)
    fprintf(stderr,
            "%d files, %ld random inputs and %ld scans: the same with and without the native "
            "code\n",
            argc - 3, count, count);
    return 0;
}
