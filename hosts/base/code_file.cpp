/*
 * Saves the code, with a newline added, under a new .b name through the user file helpers.
 */
#include "hosts/base/code_file.h"

#include "hosts/base/user_files.h"

bool keepCodeFile(const char* code, size_t length, std::string& name, std::string& reason) {
    name = userNewFileName(".b");
    std::string text = std::string(code, length) + "\n";
    return userWriteFile(name, text.data(), text.size(), reason);
}
