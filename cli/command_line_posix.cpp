// The converter's command line on POSIX systems: the arguments are bytes
// already (UTF-8 in any current locale), the shell expands patterns, and the
// terminal takes the bytes as they are.
#include <cstdarg>

#include "cli/command_line.h"

namespace vernolak {

CommandLine::CommandLine(int argc, char** argv) : texts_(argv, argv + argc) {
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
}

std::vector<InputFile> ExpandInputPatterns(const std::vector<std::string>& inputs) {
    std::vector<InputFile> files;
    for (const std::string& input : inputs) files.push_back({input, {}});
    return files;
}

void Print(std::FILE* stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
}

}  // namespace vernolak
