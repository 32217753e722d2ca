// The variables of a drawing's HEADER section that its reading needs: the
// version that wrote it and the code page of its texts.
#pragma once

#include <string>

#include "engine/conversion_options.h"
#include "engine/reading/drawing_entities.h"
#include "engine/text/code_pages.h"

namespace vernolak {

struct DrawingHeader {
    std::string acadVersion;  // $ACADVER ("AC1018"), empty when not given
    std::string codePage;     // $DWGCODEPAGE ("ANSI_932"), empty when not given
};

// Reads the variables of a HEADER section (a group-9 pair naming each, then
// its value) up to the next group-0 pair, which it leaves in the cursor
// (true), or to the end of the input (false). A value too long to hold is
// taken as empty.
bool ReadDrawingHeader(PairCursor& cursor, DrawingHeader& header);

// The same variables taken from the pairs as they pass, for a reading that
// does not go by sections.
class DrawingHeaderScan {
  public:
    // True when the pair gave a variable's value.
    bool OnPair(std::int32_t code, const DxfLine& value);
    const DrawingHeader& header() const { return header_; }

  private:
    DrawingHeader header_;
    std::string* awaiting_ = nullptr;
};

// The code page of the drawing's texts: the one the options give, else
// UTF-8 from AutoCAD 2007 on, else the one $DWGCODEPAGE names, else
// kDefaultDrawingCodePage.
CodePage DrawingCodePage(const DrawingHeader& header, const ConversionOptions& options);

}  // namespace vernolak
