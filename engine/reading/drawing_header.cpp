/*
 * Reads the HEADER variables the reading needs by handing each pair to a DrawingHeaderScan. The
 * scan remembers which field a group-9 name points at and fills it from the next pair that is
 * neither group 0 nor group 9. DrawingCodePage then picks the texts' code page from those values.
 */
#include "engine/reading/drawing_header.h"

namespace vernolak {

bool ReadDrawingHeader(PairCursor& cursor, DrawingHeader& header) {
    DrawingHeaderScan scan;
    while (cursor.Next()) {
        if (cursor.code() == 0) {
            header = scan.header();
            return true;
        }
        scan.OnPair(cursor.code(), cursor.value());
    }
    header = scan.header();
    return false;
}

bool DrawingHeaderScan::OnPair(std::int32_t code, const DxfLine& value) {
    if (code == 0) {
        awaiting_ = nullptr;
        return false;
    }
    if (code == 9) {
        awaiting_ = nullptr;
        if (NamesEntity(value, "$ACADVER")) awaiting_ = &header_.acadVersion;
        if (NamesEntity(value, "$DWGCODEPAGE")) awaiting_ = &header_.codePage;
        return false;
    }
    // A value with no field awaiting it, such as a second value after a variable's first, is
    // passed over.
    if (awaiting_ == nullptr) return false;
    *awaiting_ = BlockNameOf(value);
    awaiting_ = nullptr;
    return true;
}

CodePage DrawingCodePage(const DrawingHeader& header, const ConversionOptions& options) {
    if (options.encoding) return *options.encoding;
    if (StoresTextsInUtf8(header.acadVersion)) return CodePage::Utf8;
    return CodePageOfDrawing(header.codePage).value_or(kDefaultDrawingCodePage);
}

}  // namespace vernolak
