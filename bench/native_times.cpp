/*
 * Ranks the native code's times against gcc's and prints them as a table, handing the worst ratio
 * back to the caller.
 */
#include "bench/native_times.h"

#include <algorithm>

double printNativeLines(FILE* out, std::vector<NativeLine> lines, std::string& worstProgram) {
    // A line without a translation has c at 0; its ratio becomes 0, which avoids the division and
    // sorts it last.
    auto overC = [](const NativeLine& line) { return line.c > 0 ? line.native / line.c : 0; };
    std::stable_sort(lines.begin(), lines.end(), [&](const NativeLine& a, const NativeLine& b) {
        if (overC(a) != overC(b)) return overC(a) > overC(b);
        return a.native / a.fast > b.native / b.fast;
    });
    fprintf(out, "native code (x86-64), the worst against gcc first:\n");
    fprintf(out, "%-15s %9s %8s %11s %10s\n", "program", "native s", "fast s", "native/fast",
            "native/gcc");
    double worst = 0;
    for (const NativeLine& line : lines) {
        char versusC[16] = "-";
        if (line.c > 0) snprintf(versusC, sizeof versusC, "%.2f", overC(line));
        // Starting from 0, a table with no translation leaves worstProgram untouched, and
        // noteFigure skips a figure without a program name.
        if (overC(line) > worst) {
            worst = overC(line);
            worstProgram = line.program;
        }
        fprintf(out, "%-15s %9.3g %8.3g %11.2f %10s%s\n", line.program.c_str(), line.native,
                line.fast, line.native / line.fast, versusC, line.same ? "" : "  RESULTS DIFFER");
    }
    return worst;
}
