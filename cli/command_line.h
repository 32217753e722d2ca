// What the converter needs of the system it runs on: its arguments as UTF-8,
// the drawings that an INPUT pattern names, and text on the terminal. One
// source file per platform implements it.
#pragma once

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "cli/messages.h"

namespace vernolak {

// The program's arguments as UTF-8 texts, in the argc/argv form that main
// receives. On POSIX these are main's own bytes; on Windows the UTF-16
// command line, so that every file name works whatever the ANSI code page.
class CommandLine {
  public:
    CommandLine(int argc, char** argv);
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    int argc() const { return static_cast<int>(pointers_.size()) - 1; }
    char** argv() { return pointers_.data(); }

  private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;  // into texts_, ended by a null pointer
};

// One drawing to convert, or an INPUT pattern that named none.
struct InputFile {
    std::string path;
    std::error_code noMatch;  // set when path is a pattern that matched nothing
};

// The drawings that the INPUT texts name, in order. On Windows, where the
// command interpreter leaves patterns to the program, a text holding * or ?
// in its last part gives the files that match it (folders are passed over),
// sorted by name; on POSIX the shell has expanded them already and every
// text is a path.
std::vector<InputFile> ExpandInputPatterns(const std::vector<std::string>& inputs);

// The language of the user's messages: on POSIX the first of LC_ALL,
// LC_MESSAGES and LANG that is set, on Windows the user's UI language.
cli::Language UserLanguage();

// How many processors this process may run on (at least 1).
unsigned UsableProcessorCount();

// A form of a path under which two spellings of the same file compare equal
// as far as the text tells (./a.csv and a.csv, and A.CSV on Windows, where
// letter case does not matter): whole, with "." and ".." resolved.
std::string ComparablePath(const std::string& path);

// printf to stdout or stderr with UTF-8 text. A Windows console gets the
// characters themselves, whatever its code page; files and pipes get the
// UTF-8 bytes.
// Once a stop has been asked for, a stream whose reader has stalled (a pipe
// nobody reads) is not waited for: the text is dropped, here and in every
// later call, so that the program ends.
[[gnu::format(printf, 2, 3)]] void Print(std::FILE* stream, const char* format, ...);

// Passes what stdio holds for stream on, under the same rule as Print.
void Flush(std::FILE* stream);

}  // namespace vernolak
