/*
 * Matches layer names against wildcard patterns and decides per entity whether a CSV keeps it.
 * Characters turns patterns and names alike into code points with ASCII letters folded to upper
 * case, and MatchCharacters compares the two. EntityFilter converts its patterns once at
 * construction and caches each layer's answer in known_, so each distinct layer name is matched
 * only once.
 */
#include "engine/output/entity_filter.h"

namespace vernolak {
namespace {

// The characters of a UTF-8 text; a byte that starts no well-formed
// character counts as one character of its own.
std::u32string Characters(std::string_view text) {
    std::u32string characters;
    characters.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4. Any
        // other lead, such as a lone continuation byte, gives 0 and is never well formed. For C3
        // A9 the value is 0x03 << 6 | 0x29 = 0xE9.
        std::size_t length = lead < 0x80         ? 1
                             : (lead >> 5) == 6  ? 2
                             : (lead >> 4) == 14 ? 3
                             : (lead >> 3) == 30 ? 4
                                                 : 0;
        char32_t value = length == 1   ? lead
                         : length == 2 ? lead & 0x1F
                         : length == 3 ? lead & 0x0F
                                       : lead & 0x07;
        // A character cut off by the end of the text is malformed too. Only its lead byte is used
        // up; the bytes after it are read again as starts of their own.
        bool wellFormed = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            value = value << 6 | (next & 0x3F);
        }
        if (!wellFormed) {
            // Kept apart from every character a well-formed text can hold.
            characters.push_back(0x110000 + lead);
            ++i;
            continue;
        }
        if (value >= 'a' && value <= 'z') value -= 'a' - 'A';
        characters.push_back(value);
        i += length;
    }
    return characters;
}

bool MatchCharacters(const std::u32string& pattern, const std::u32string& name) {
    std::size_t p = 0, n = 0;
    std::size_t star = std::u32string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == U'*') {
            while (p < pattern.size() && pattern[p] == U'*') ++p;
            if (p == pattern.size()) return true;
            star = p;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != std::u32string::npos) {
            // The latest star takes one more character; nothing before it
            // is tried again.
            p = star;
            // For pattern A*B against AXB: after A, the star sets star = 2 and resume = 1. B fails
            // against X, so the star takes X (n = 2), B matches B, and p ends at the pattern's
            // end: a match.
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

bool MatchesAny(const std::vector<std::u32string>& patterns, const std::u32string& name) {
    for (const std::u32string& pattern : patterns) {
        if (MatchCharacters(pattern, name)) return true;
    }
    return false;
}

}  // namespace

bool MatchesLayerPattern(std::string_view pattern, std::string_view name) {
    return MatchCharacters(Characters(pattern), Characters(name));
}

EntityFilter::EntityFilter(const ConversionOptions& options)
    : space_(options.space), keepsAll_(!FiltersEntities(options)) {
    for (const std::string& pattern : options.layers) kept_.push_back(Characters(pattern));
    for (const std::string& pattern : options.excludedLayers) {
        excluded_.push_back(Characters(pattern));
    }
}

bool EntityFilter::KeepsLayer(const std::string& layer) {
    // With no patterns at all every layer is kept, and nothing is cached.
    if (kept_.empty() && excluded_.empty()) return true;
    if (const auto known = known_.find(layer); known != known_.end()) return known->second;
    const std::u32string name = Characters(layer);
    // A layer that matches both a kept and a left-out pattern is dropped.
    const bool keeps = (kept_.empty() || MatchesAny(kept_, name)) && !MatchesAny(excluded_, name);
    known_.emplace(layer, keeps);
    return keeps;
}

}  // namespace vernolak
