#include "engine/text/plain_text.h"

#include <cstddef>
#include <cstdint>

namespace vernolak {
namespace {

// The length of the UTF-8 sequence that starts with lead, and its code point.
std::size_t CodePointAt(std::string_view text, std::size_t at, std::uint32_t& point) {
    const auto byte = [&](std::size_t k) {
        return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u;
    };
    const unsigned lead = byte(0);
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    point = lead & (length == 4 ? 0x07u : length == 3 ? 0x0Fu : 0x1Fu);
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) return k;
        point = point << 6 | (byte(k) & 0x3Fu);
    }
    return length;
}

// A caret code: ^ and the character after it (but a line feed) stand for the
// character (c - 64) mod 126, so ^J is a line feed, ^I a tab and "^ " the
// caret itself. A caret at the end stays.
std::string DecodeCarets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '^' && i + 1 < text.size() && text[i + 1] != '\n') {
            std::uint32_t point = 0;
            const std::size_t length = CodePointAt(text, i + 1, point);
            const std::int64_t shifted = (static_cast<std::int64_t>(point) - 64) % 126;
            out += static_cast<char>(shifted < 0 ? shifted + 126 : shifted);
            i += 1 + length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The sign that %%c, %%d or %%p stands for, or null.
const char* SpecialSign(char code) {
    switch (code) {
        case 'c':
        case 'C':
            return "\xC3\x98";  // U+00D8, the diameter sign as CAD programs draw it
        case 'd':
        case 'D':
            return "\xC2\xB0";  // U+00B0 degree sign
        case 'p':
        case 'P':
            return "\xC2\xB1";  // U+00B1 plus-minus sign
        default:
            return nullptr;
    }
}

// A character that would end the CSV's row or its text for other programs
// goes; a line feed is a line break of the text, written as a blank.
void AppendPlain(std::string& out, char c) {
    if (c == '\n') {
        out += ' ';
    } else if (c != '\r' && c != '\0') {
        out += c;
    }
}

}  // namespace

std::string PlainTextOfText(std::string_view raw) {
    std::string text = DecodeCarets(raw);
    // One line: line ends go, and so do carets at the end.
    std::size_t kept = 0;
    for (const char c : text) {
        if (c != '\n' && c != '\r') text[kept++] = c;
    }
    while (kept != 0 && text[kept - 1] == '^') --kept;
    text.resize(kept);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            const bool atEnd = i + 2 >= text.size();
            const char code = atEnd ? ' ' : text[i + 2];
            if (const char* sign = SpecialSign(code)) {
                out += sign;
                i += 3;
                continue;
            }
            // The strokes of a one-line text (and "%%" at its end) are no
            // characters of it.
            if (atEnd || code == 'k' || code == 'K' || code == 'o' || code == 'O' || code == 'u' ||
                code == 'U') {
                i += 3;
                continue;
            }
        }
        AppendPlain(out, text[i++]);
    }
    return out;
}

std::string PlainTextOfMText(std::string_view raw) {
    // The text's own line ends are paragraph breaks, as a CAD program reads
    // them; carriage returns are none.
    std::string joined;
    joined.reserve(raw.size());
    for (const char c : raw) {
        if (c == '\n') {
            joined += "\\P";
        } else if (c != '\r') {
            joined += c;
        }
    }
    const std::string text = DecodeCarets(joined);
    std::string out;
    out.reserve(text.size());
    // Where the next ';' stands at or after a position: one search per code
    // at most, and none again once no ';' is left, so that a text of codes
    // without their ';' takes linear time.
    std::size_t semicolon = 0;
    bool noSemicolonLeft = false;
    const auto nextSemicolon = [&](std::size_t from) {
        if (noSemicolonLeft) return std::string_view::npos;
        if (semicolon < from) semicolon = text.find(';', from);
        if (semicolon == std::string::npos) noSemicolonLeft = true;
        return semicolon;
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 >= text.size()) break;  // a backslash at the end is nothing
            const char command = text[i + 1];
            i += 2;
            switch (command) {
                case '\\':
                case '{':
                case '}':
                    out += command;
                    continue;
                case 'P':  // paragraph
                case 'N':  // column
                case '~':  // non-breaking space
                    out += ' ';
                    continue;
                case 'L':
                case 'l':
                case 'O':
                case 'o':
                case 'K':
                case 'k':
                case 'X':
                    continue;  // strokes, and the dimension line's break
                case ';':
                    continue;  // a code of no name, ended at once
                default:
                    break;
            }
            const std::size_t end = nextSemicolon(i);
            if (end == std::string::npos) {
                // A code without its ';' is no code: it stays as written.
                out += '\\';
                AppendPlain(out, command);
                continue;
            }
            if (command == 'S') {
                // A stacked fraction keeps its numbers and divider as
                // written.
                for (std::size_t k = i; k < end; ++k) AppendPlain(out, text[k]);
            }
            i = end + 1;
        } else if (c == '{' || c == '}') {
            ++i;
        } else if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            if (i + 2 >= text.size()) break;  // "%%" at the end is nothing
            if (const char* sign = SpecialSign(text[i + 2])) {
                out += sign;
            } else {
                out += "%%";
                AppendPlain(out, text[i + 2]);
            }
            i += 3;
        } else {
            AppendPlain(out, c);
            ++i;
        }
    }
    return out;
}

}  // namespace vernolak
