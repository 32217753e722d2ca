// The texts a drawing gives the CSV and the messages (layer and block
// names, handles): every name passes through DrawingText, the one place
// where the drawing's bytes become the text that is written, in the code
// page of the run (engine/text/). The readers keep names as the drawing's
// bytes; the run decodes an entity's words once they are read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/conversion_options.h"
#include "engine/reading/input_lines.h"
#include "engine/row_words.h"

namespace vernolak {

// A name of the drawing as the CSV and the messages write it: its bytes
// decoded to UTF-8 in the report's code page, what does not decode counted
// in the report.
std::string DrawingText(std::string_view raw, ConversionReport& report);

// The same for the texts of an entity's words that were read as bytes.
void DecodeEntityWords(EntityWords& words, ConversionReport& report);

// The text of a value line up to its first NUL byte; a line too long to be
// kept gives an empty text.
std::string_view ValueText(const DxfLine& value);

// Takes a group that every entity may have into words: 8 (the layer, as its
// bytes), 5 (the handle) and 67 (1 in paper space). False for any other
// group.
bool TakeEntityWord(std::int32_t code, const DxfLine& value, EntityWords& words);

// The names of the LAYER table's entries, as the pairs before the entities
// pass: a group 2 after a group-0 LAYER pair.
class LayerTableNames {
  public:
    // True when the pair names a layer, then given in name (its bytes).
    bool OnPair(std::int32_t code, const DxfLine& value, std::string& name);

  private:
    bool awaitName_ = false;
};

}  // namespace vernolak
