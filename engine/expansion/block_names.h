// The block names of a library, as written, each once by its case-blind key
// (ASCII letters in either case the same, the second byte of a double-byte
// character as it is): all their bytes in one string, an end offset per
// name and an open-addressing table of indices, some 16 bytes per name
// beyond its bytes, so that a BLOCKS section of millions of blocks does not
// pay a string and a hash node or two for each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vernolak {

class BlockNames {
  public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // The index of the name with name's key, or kNone.
    std::uint32_t Find(std::string_view name) const;
    // The index of the name with name's key, added as written when new.
    std::uint32_t Add(std::string_view name);
    std::string_view operator[](std::uint32_t index) const;
    std::size_t size() const { return ends_.size(); }

    // A 64-bit hash of name's case-blind key: names of the same key hash
    // alike.
    static std::uint64_t KeyHash(std::string_view name);

  private:
    std::uint32_t Slot(std::string_view name, std::uint64_t hash) const;
    void Grow();

    std::string bytes_;
    std::vector<std::uint64_t> ends_;   // of each name in bytes_
    std::vector<std::uint32_t> slots_;  // index + 1, or 0 for a free slot
};

// A set of 64-bit key hashes in one open-addressing table: what counting
// distinct names without keeping them costs, 8 to 32 bytes a name.
class KeyHashSet {
  public:
    // False when hash was in the set already.
    bool Insert(std::uint64_t hash);

  private:
    std::vector<std::uint64_t> slots_;  // 0 for a free slot
    std::size_t size_ = 0;
};

}  // namespace vernolak
