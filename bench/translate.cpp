/*
 * Pastes one fixed C statement per command, so that only a program with matched brackets gives C
 * whose do-while braces match.
 */
#include "bench/translate.h"

bool programIsBalanced(const std::string& commands, int deepest) {
    int open = 0;
    for (char c : commands) {
        // With deepest 1, "[[" fails at the second "[", where open becomes 2.
        if (c == '[' && ++open > deepest) return false;
        if (c == ']' && --open < 0) return false;
    }
    return open == 0;
}

static const char* statementFor(char command) {
    switch (command) {
    case '+': return "if (p < 500) t[p] = (int32_t)((uint32_t)t[p] + 1u);";
    case '-':
        // Unsigned arithmetic avoids C's undefined signed overflow: -2147483648 becomes
        // 2147483647, while -5 becomes -6 and is then raised to 0.
        return "if (p < 500) { int32_t v = (int32_t)((uint32_t)t[p] - 1u); t[p] = v < 0 ? 0 : v; }";
    case '>': return "if (p < 2147483647) p++;";
    case '<': return "if (p > 0) p--;";
    case '.': return "putchar((unsigned char)(p < 500 ? t[p] : 0));";
    case ';': return "printf(\"%d\", p < 500 ? t[p] : 0);";
    case '[': return "do {";
    case ']': return "} while ((p < 500 ? t[p] : 0) != 0);";
    default: return "";
    }
}

std::string translateToC(const std::string& commands) {
    std::string source = "#include <stdint.h>\n#include <stdio.h>\n#include <string.h>\n"
                         "void bfRun(int32_t* t) {\n    int32_t p = 0;\n";
    for (char c : commands) {
        const char* statement = statementFor(c);
        // Characters that are no command give an empty statement and leave no line.
        if (!*statement) continue;
        source += "    ";
        source += statement;
        source += "\n";
    }
    source += "    memset(t, 0, 500 * sizeof *t);\n}\n";
    return source;
}
