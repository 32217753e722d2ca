// The texts a drawing gives the CSV and the messages (layer and block
// names, handles): every name passes through DrawingText, the one place
// where the drawing's bytes become the text that is written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/reading/input_lines.h"
#include "engine/row_words.h"

namespace vernolak {

// A name of the drawing as the CSV and the messages write it. The bytes are
// taken as they stand.
std::string DrawingText(std::string_view raw);

// The text of a value line up to its first NUL byte; a line too long to be
// kept gives an empty text.
std::string_view ValueText(const DxfLine& value);

// Takes a group that every entity may have into words: 8 (the layer), 5
// (the handle) and 67 (1 in paper space). False for any other group.
bool TakeEntityWord(std::int32_t code, const DxfLine& value, EntityWords& words);

// The names of the LAYER table's entries, as the pairs before the entities
// pass: a group 2 after a group-0 LAYER pair.
class LayerTableNames {
  public:
    // True when the pair names a layer, then given in name.
    bool OnPair(std::int32_t code, const DxfLine& value, std::string& name);

  private:
    bool awaitName_ = false;
};

}  // namespace vernolak
