// Prints the documents' key tables, made from the key table: `key_docs readme` the README's
// (Markdown), `key_docs man` the manual page's (tbl). scripts/update-key-docs writes them between
// the documents' markers, and the docs test compares them.
#include <stdio.h>
#include <string.h>

#include <string>

#include "hosts/base/key_table.h"

int main(int argc, char** argv) {
    std::string text;
    if (argc == 2 && !strcmp(argv[1], "readme"))
        text = keyTableMarkdown();
    else if (argc == 2 && !strcmp(argv[1], "man"))
        text = keyTableRoff();
    else {
        fputs("usage: key_docs readme|man\n", stderr);
        return 2;
    }
    if (fwrite(text.data(), 1, text.size(), stdout) != text.size() || fflush(stdout) != 0) {
        fputs("key_docs: cannot write standard output\n", stderr);
        return 1;
    }
    return 0;
}
