/*
 * Keeps block names by a case-blind key, and sets of key hashes, in open-addressing tables with
 * linear probing whose sizes are powers of two. SameKey and KeyHash both read a name through
 * KeyBytes, so names with equal keys compare equal and hash alike. Both tables grow before an
 * insert so that at most half their slots are held, which means a free slot always ends a probe.
 */
#include "engine/expansion/block_names.h"

#include "engine/numbers/text_bytes.h"

namespace vernolak {
namespace {

// Walks a name's bytes as its case-blind key has them.
class KeyBytes {
  public:
    explicit KeyBytes(std::string_view name) : name_(name) {}
    bool Done() const { return at_ == name_.size(); }
    // The byte after a Shift JIS lead byte is returned as read and never upper-cased, and so is
    // the lead byte itself.
    char Next() {
        const char c = name_[at_++];
        if (secondByte_) {
            secondByte_ = false;
            return c;
        }
        if (IsShiftJisLeadByte(static_cast<unsigned char>(c))) {
            secondByte_ = true;
            return c;
        }
        return AsciiUpper(c);
    }

  private:
    std::string_view name_;
    std::size_t at_ = 0;
    bool secondByte_ = false;
};

// The sizes are compared first because KeyBytes gives one byte for each byte of the name, so names
// of different lengths never share a key.
bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    KeyBytes left(a), right(b);
    while (!left.Done()) {
        if (left.Next() != right.Next()) return false;
    }
    return true;
}

}  // namespace

std::uint64_t BlockNames::KeyHash(std::string_view name) {
    // FNV-1a, then a final mix so that the low bits that pick a slot depend
    // on every byte.
    std::uint64_t hash = 14695981039346656037u;
    for (KeyBytes bytes(name); !bytes.Done();) {
        hash = (hash ^ static_cast<unsigned char>(bytes.Next())) * 1099511628211u;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdu;
    hash ^= hash >> 33;
    return hash;
}

// Names lie end to end in bytes_. Example: "AB" then "CDE" give bytes "ABCDE" and ends 2, 5, so
// index 1 runs from offset 2 to offset 5.
std::string_view BlockNames::operator[](std::uint32_t index) const {
    const std::uint64_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(bytes_).substr(begin, ends_[index] - begin);
}

// Returns the slot holding name's key, or else the free slot that ends its probe chain. The table
// must not be empty, which Find checks before calling.
std::uint32_t BlockNames::Slot(std::string_view name, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = slots_[slot];
        if (held == 0 || SameKey((*this)[held - 1], name)) return static_cast<std::uint32_t>(slot);
    }
}

std::uint32_t BlockNames::Find(std::string_view name) const {
    if (slots_.empty()) return kNone;
    const std::uint32_t held = slots_[Slot(name, KeyHash(name))];
    return held == 0 ? kNone : held - 1;
}

// Held names are distinct by key, so reinsertion only needs a free slot and never compares keys.
void BlockNames::Grow() {
    std::vector<std::uint32_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint32_t held : old) {
        if (held == 0) continue;
        std::size_t slot = KeyHash((*this)[held - 1]) & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = held;
    }
}

// Growth comes before the probe, so the slot found is still valid when it is filled. A name whose
// key is already held returns the earlier index and keeps the earlier spelling.
std::uint32_t BlockNames::Add(std::string_view name) {
    // At most half the slots held: probes stay short.
    if ((ends_.size() + 1) * 2 > slots_.size()) Grow();
    const std::uint32_t slot = Slot(name, KeyHash(name));
    if (slots_[slot] != 0) return slots_[slot] - 1;
    bytes_.append(name);
    ends_.push_back(bytes_.size());
    slots_[slot] = static_cast<std::uint32_t>(ends_.size());
    return static_cast<std::uint32_t>(ends_.size() - 1);
}

bool KeyHashSet::Insert(std::uint64_t hash) {
    // As a result, hashes 0 and 1 count as the same entry.
    if (hash == 0) hash = 1;  // 0 marks a free slot
    if ((size_ + 1) * 2 > slots_.size()) {
        std::vector<std::uint64_t> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, 0);
        const std::size_t mask = slots_.size() - 1;
        for (const std::uint64_t held : old) {
            if (held == 0) continue;
            std::size_t slot = held & mask;
            while (slots_[slot] != 0) slot = (slot + 1) & mask;
            slots_[slot] = held;
        }
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
        if (slots_[slot] == hash) return false;
    }
    slots_[slot] = hash;
    ++size_;
    return true;
}

}  // namespace vernolak
