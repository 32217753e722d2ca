/*
 * Decodes the drawing's name bytes through one function, and takes the groups every entity may
 * carry into its words as raw bytes. LayerTableNames picks the layer names out of the LAYER table
 * as the pairs pass, and DecodeEntityWords decodes only the layer.
 */
#include "engine/reading/drawing_text.h"

#include "engine/reading/drawing_entities.h"
#include "engine/reading/group_pairs.h"

namespace vernolak {

std::string DrawingText(std::string_view raw, ConversionReport& report) {
    return DecodeDrawingText(raw, report.codePage, report.decoding);
}

void DecodeEntityWords(EntityWords& words, ConversionReport& report) {
    // A name of ASCII without escapes, by far the most frequent, stays.
    for (const char c : words.layer) {
        // A single byte of 0x80 or above, or a backslash, sends the whole layer through
        // DrawingText once.
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') {
            words.layer = DrawingText(words.layer, report);
            return;
        }
    }
}

std::string_view ValueText(const DxfLine& value) {
    if (value.IsLong()) return {};
    const std::string_view text = value.view();
    return text.substr(0, text.find('\0'));
}

bool TakeEntityWord(std::int32_t code, const DxfLine& value, EntityWords& words) {
    switch (code) {
        case 8:
            words.layer = ValueText(value);
            return true;
        case 5:
            words.handle = ValueText(value);
            return true;
        case 67: {
            const ParsedInteger parsed = ParseInteger(value);
            // Only a value that parses to 1 gives paper space; an empty, unparsable or other value
            // gives model space.
            words.paperSpace = !value.empty() && parsed.succeeded && parsed.value == 1;
            return true;
        }
        default:
            return false;
    }
}

bool LayerTableNames::OnPair(std::int32_t code, const DxfLine& value, std::string& name) {
    if (code == 0) {
        // Each group-0 pair resets the wait, so only the first group 2 after a LAYER pair, before
        // any further group 0, names a layer.
        awaitName_ = NamesEntity(value, "LAYER");
        return false;
    }
    if (code != 2 || !awaitName_) return false;
    awaitName_ = false;
    name = ValueText(value);
    return true;
}

}  // namespace vernolak
