/*
 * Resolves code page names to CodePage values and back, and tells from $ACADVER whether a
 * drawing's texts are in UTF-8. Every lookup first folds the name with Folded and then compares it
 * to the already-folded names of kDrawingNames and kOtherNames. Names of the form cp932 or
 * windows-1251 are rewritten to the drawing form "ansi-932" and looked up with DrawingNameOf.
 */
#include "engine/text/code_pages.h"

#include <array>
#include <string>

namespace vernolak {
namespace {

struct NamedPage {
    std::string_view name;  // lower case, '-' for '_'
    CodePage page;
};

// The drawing's names first, in CodePage's order.
constexpr std::array<NamedPage, 16> kDrawingNames{{
    {"ansi-874", CodePage::Windows874},
    {"ansi-932", CodePage::Windows932},
    {"ansi-936", CodePage::Windows936},
    {"ansi-949", CodePage::Windows949},
    {"ansi-950", CodePage::Windows950},
    {"ansi-1250", CodePage::Windows1250},
    {"ansi-1251", CodePage::Windows1251},
    {"ansi-1252", CodePage::Windows1252},
    {"ansi-1253", CodePage::Windows1253},
    {"ansi-1254", CodePage::Windows1254},
    {"ansi-1255", CodePage::Windows1255},
    {"ansi-1256", CodePage::Windows1256},
    {"ansi-1257", CodePage::Windows1257},
    {"ansi-1258", CodePage::Windows1258},
    {"ansi-1361", CodePage::Windows1361},
    {"utf-8", CodePage::Utf8},
}};

// These are aliases a user may give that are not drawing names. CodePageNamed checks them before
// the numeric prefixes, so "windows-31j" resolves here to Windows932 instead of being read as page
// "31j".
constexpr std::array<NamedPage, 13> kOtherNames{{
    {"utf8", CodePage::Utf8},
    {"tis-620", CodePage::Windows874},
    {"shift-jis", CodePage::Windows932},
    {"sjis", CodePage::Windows932},
    {"ms932", CodePage::Windows932},
    {"windows-31j", CodePage::Windows932},
    {"gbk", CodePage::Windows936},
    {"gb2312", CodePage::Windows936},
    {"euc-kr", CodePage::Windows949},
    {"uhc", CodePage::Windows949},
    {"ks-c-5601-1987", CodePage::Windows949},
    {"big5", CodePage::Windows950},
    {"johab", CodePage::Windows1361},
}};

// The name as compared: ASCII letters lower-cased, '_' as '-', blanks
// around it dropped; empty for a name too long to be any.
std::string Folded(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    // An over-long name folds to empty, which CodePageNamed refuses at once and which matches no
    // table entry.
    if (name.size() > 32) return {};
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '_') c = '-';
    }
    return folded;
}

// Serves both $DWGCODEPAGE values and rewritten numeric names. UTF-8 is skipped here, so a
// $DWGCODEPAGE of "UTF-8" names no page and only the fifteen Windows pages can result.
std::optional<CodePage> DrawingNameOf(std::string_view folded) {
    for (const NamedPage& named : kDrawingNames) {
        if (named.name == folded && named.page != CodePage::Utf8) return named.page;
    }
    return std::nullopt;
}

}  // namespace

std::optional<CodePage> CodePageOfDrawing(std::string_view value) {
    return DrawingNameOf(Folded(value));
}

std::optional<CodePage> CodePageNamed(std::string_view name) {
    const std::string folded = Folded(name);
    // Folding gives empty for an empty or all-blank name, or for one over 32 bytes.
    if (folded.empty()) return std::nullopt;
    // Unlike CodePageOfDrawing, this accepts "utf-8", and "UTF_8" too since it folds alike.
    for (const NamedPage& named : kDrawingNames) {
        if (named.name == folded) return named.page;
    }
    for (const NamedPage& named : kOtherNames) {
        if (named.name == folded) return named.page;
    }
    // cp932, windows-1251: the number of a drawing's page.
    for (const std::string_view prefix : {"cp", "windows-", "ms-", "cp-"}) {
        // At least one byte must follow the prefix, so a bare "cp" names nothing.
        if (folded.size() > prefix.size() && folded.compare(0, prefix.size(), prefix) == 0) {
            return DrawingNameOf("ansi-" + folded.substr(prefix.size()));
        }
    }
    return std::nullopt;
}

const char* CodePageName(CodePage page) {
    switch (page) {
        case CodePage::Windows874:
            return "ANSI_874";
        case CodePage::Windows932:
            return "ANSI_932";
        case CodePage::Windows936:
            return "ANSI_936";
        case CodePage::Windows949:
            return "ANSI_949";
        case CodePage::Windows950:
            return "ANSI_950";
        case CodePage::Windows1250:
            return "ANSI_1250";
        case CodePage::Windows1251:
            return "ANSI_1251";
        case CodePage::Windows1252:
            return "ANSI_1252";
        case CodePage::Windows1253:
            return "ANSI_1253";
        case CodePage::Windows1254:
            return "ANSI_1254";
        case CodePage::Windows1255:
            return "ANSI_1255";
        case CodePage::Windows1256:
            return "ANSI_1256";
        case CodePage::Windows1257:
            return "ANSI_1257";
        case CodePage::Windows1258:
            return "ANSI_1258";
        case CodePage::Windows1361:
            return "ANSI_1361";
        case CodePage::Utf8:
            return "UTF-8";
    }
    // Reached only for a value outside the enumerators.
    return "UTF-8";
}

// A fixed text, not built from the tables, so a name added to them must be added here too.
std::string_view KnownCodePageNames() {
    return "ANSI_874, ANSI_932, ANSI_936, ANSI_949, ANSI_950, ANSI_1250 ... ANSI_1258, "
           "ANSI_1361, UTF-8; also cp874 ... cp1361, windows-1250 ... windows-1258, "
           "shift_jis, sjis, ms932, windows-31j, gbk, gb2312, big5, euc-kr, uhc, "
           "ks_c_5601-1987, johab, tis-620, utf8";
}

bool StoresTextsInUtf8(std::string_view acadVersion) {
    while (!acadVersion.empty() && acadVersion.front() == ' ') acadVersion.remove_prefix(1);
    if (acadVersion.size() < 6 || (acadVersion[0] != 'A' && acadVersion[0] != 'a') ||
        (acadVersion[1] != 'C' && acadVersion[1] != 'c')) {
        return false;
    }
    int number = 0;
    for (std::size_t i = 2; i < 6; ++i) {
        if (acadVersion[i] < '0' || acadVersion[i] > '9') return false;
        number = number * 10 + (acadVersion[i] - '0');
    }
    // "AC1018" gives 1018 and false, while "AC1021" or "ac1032" gives true. A value that is too
    // short or has a non-digit among the four gives false.
    return number >= 1021;
}

}  // namespace vernolak
