// Which entities a CSV takes: those on a layer that matches one of the kept
// patterns (every layer when there are none) and none of the left-out ones,
// in the space asked for. Patterns read as CAD programs read layer names:
// '*' is any run of characters and '?' one character (UTF-8 characters, not
// bytes), the letters A to Z in either case.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/conversion_options.h"

namespace vernolak {

// Whether name matches pattern. Runs of '*' count as one, and the match
// never goes back further than the latest '*', so that its time is bounded
// by the product of the two lengths however many stars a pattern holds.
bool MatchesLayerPattern(std::string_view pattern, std::string_view name);

class EntityFilter {
  public:
    explicit EntityFilter(const ConversionOptions& options);

    // True when the filter keeps every entity.
    bool KeepsAll() const { return keepsAll_; }
    bool KeepsLayer(const std::string& layer);
    bool Keeps(const std::string& layer, bool paperSpace) {
        if (keepsAll_) return true;
        if (space_ != SpaceFilter::Both && paperSpace != (space_ == SpaceFilter::Paper)) {
            return false;
        }
        return KeepsLayer(layer);
    }

  private:
    std::vector<std::u32string> kept_, excluded_;
    SpaceFilter space_;
    bool keepsAll_;
    std::unordered_map<std::string, bool> known_;  // a layer's answer, found once
};

}  // namespace vernolak
