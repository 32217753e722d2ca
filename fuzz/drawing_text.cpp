// The decoder of the drawing's texts over arbitrary bytes in every code
// page: well-formed UTF-8 (no surrogate, nothing above U+10FFFD), at most
// three bytes out for each byte in, one U+FFFD at least for each sequence
// counted as undecodable, and the bytes the same whether the text is
// decoded whole or appended to what came before.
#include "engine/text/drawing_text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// The number of U+FFFD in well-formed UTF-8; aborts on anything else.
std::uint64_t CheckUtf8(std::string_view text) {
    std::uint64_t replacements = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 1;
        char32_t c = lead;
        if (lead >= 0xF0) {
            length = 4;
            c = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if (lead >= 0xC0) {
            length = 2;
            c = lead & 0x1F;
        } else {
            Check(lead < 0x80, "no stray continuation byte");
        }
        Check(i + static_cast<std::size_t>(length) <= text.size(), "no cut character");
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            Check((next & 0xC0) == 0x80, "continuation bytes");
            c = (c << 6) | (next & 0x3F);
        }
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        Check(c >= kLeast[length], "no overlong form");
        Check(c < 0xD800 || c > 0xDFFF, "no surrogate");
        Check(c <= 0x10FFFF, "within Unicode");
        if (c == 0xFFFD) ++replacements;
        i += static_cast<std::size_t>(length);
    }
    return replacements;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int page = 0; page <= static_cast<int>(vernolak::CodePage::Utf8); ++page) {
        vernolak::DecodeStats stats;
        const std::string text =
            vernolak::DecodeDrawingText(bytes, static_cast<vernolak::CodePage>(page), stats);
        Check(text.size() <= 3 * bytes.size(), "at most three bytes for each byte");
        Check(CheckUtf8(text) >= stats.undecodable, "a U+FFFD for each undecodable sequence");
        std::string appended = "prefix";
        vernolak::DecodeStats again;
        vernolak::AppendDrawingText(appended, bytes, static_cast<vernolak::CodePage>(page), again);
        Check(appended == "prefix" + text && again.undecodable == stats.undecodable,
              "appending gives the same bytes");
    }
    return 0;
}
