// The native code's times beside the fast executor's dispatch alone and the gcc -O2 translation.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

struct NativeLine {
    std::string program;
    double native; // seconds with the native code
    double fast;   // seconds with the dispatch alone
    double c;      // seconds of the C translation; 0: none
    bool same;     // the same commands, output and Program state as the dispatch alone
};

// Prints the lines the furthest over gcc first (those without a translation last, the slowest
// against the dispatch first), and returns the worst native/gcc (0 with none) and its program.
double printNativeLines(FILE* out, std::vector<NativeLine> lines, std::string& worstProgram);
