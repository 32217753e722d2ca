#include "engine/reading/drawing_header.h"

namespace vernolak {

bool ReadDrawingHeader(PairCursor& cursor, DrawingHeader& header) {
    std::string* variable = nullptr;  // the variable whose value comes next
    while (cursor.Next()) {
        const std::int32_t code = cursor.code();
        if (code == 0) return true;
        if (code == 9) {
            variable = nullptr;
            if (NamesEntity(cursor.value(), "$ACADVER")) variable = &header.acadVersion;
            if (NamesEntity(cursor.value(), "$DWGCODEPAGE")) variable = &header.codePage;
        } else if (variable != nullptr) {
            *variable = BlockNameOf(cursor.value());
            variable = nullptr;
        }
    }
    return false;
}

CodePage DrawingCodePage(const DrawingHeader& header, const ConversionOptions& options) {
    if (options.encoding) return *options.encoding;
    if (StoresTextsInUtf8(header.acadVersion)) return CodePage::Utf8;
    return CodePageOfDrawing(header.codePage).value_or(kDefaultDrawingCodePage);
}

}  // namespace vernolak
