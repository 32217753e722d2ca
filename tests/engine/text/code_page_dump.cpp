// Writes the decoding of every sequence of one or two bytes in a code page,
// for the comparison with python's codecs (code_pages_python_test.py):
// for each first byte, then each pair of first and second byte, in order,
// its UTF-8 followed by a 0xFF byte (which UTF-8 never holds).
#include <cstdio>
#include <iostream>
#include <string>

#include "engine/text/drawing_text.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: code_page_dump NAME\n";
        return 2;
    }
    const std::optional<vernolak::CodePage> page = vernolak::CodePageNamed(argv[1]);
    if (!page) {
        std::cerr << "unknown code page: " << argv[1] << "\n";
        return 2;
    }
    std::string out;
    vernolak::DecodeStats stats;
    for (int first = 0; first < 256; ++first) {
        const char one = static_cast<char>(first);
        vernolak::AppendDrawingText(out, std::string_view(&one, 1), *page, stats);
        out += '\xff';
    }
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const char two[2] = {static_cast<char>(first), static_cast<char>(second)};
            vernolak::AppendDrawingText(out, std::string_view(two, 2), *page, stats);
            out += '\xff';
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fprintf(stderr, "%llu\n", static_cast<unsigned long long>(stats.undecodable));
    return 0;
}
