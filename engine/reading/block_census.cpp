#include "engine/reading/block_census.h"

#include "engine/reading/drawing_entities.h"

namespace vernolak {
namespace {

// FNV-1a over the case-blind key: 64 bits on every platform.
std::uint64_t NameHash(const std::string& name) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : CaseBlindKey(name)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

}  // namespace

void BlockCensus::OnPair(std::int32_t code, const DxfLine& value) {
    if (code == 2) {
        if (awaiting_ == Awaiting::BlockName) BeginBlock(BlockNameOf(value));
        if (awaiting_ == Awaiting::ReferenceName) NoteReference(BlockNameOf(value));
        awaiting_ = Awaiting::Nothing;
        return;
    }
    if (code != 0) return;
    awaiting_ = Awaiting::Nothing;
    if (NamesEntity(value, "BLOCK")) {
        EndBlock();
        awaiting_ = Awaiting::BlockName;
    } else if (NamesEntity(value, "ENDBLK")) {
        EndBlock();
    } else if (NamesEntity(value, "INSERT")) {
        awaiting_ = Awaiting::ReferenceName;
    } else if (NamesEntity(value, "POLYLINE") ||
               (writesLightweight_ && NamesEntity(value, "LWPOLYLINE")) ||
               (writesSplines_ && NamesEntity(value, "SPLINE"))) {
        NoteWrittenEntity();
    }
}

void BlockCensus::BeginBlock(const std::string& name) {
    settled_ = false;
    current_ = kNone;
    const std::uint64_t hash = NameHash(name);
    // The first block of a name is the one referred to.
    if (index_.contains(hash)) return;
    if (holds_.size() == kMostBlocks) {
        full_ = true;
        return;
    }
    current_ = static_cast<std::uint32_t>(holds_.size());
    index_.emplace(hash, current_);
    holds_.push_back(false);
}

void BlockCensus::NoteWrittenEntity() {
    if (current_ != kNone) holds_[current_] = true;
}

void BlockCensus::NoteReference(const std::string& name) {
    if (current_ == kNone || holds_[current_]) return;
    const std::uint64_t hash = NameHash(name);
    // A block that refers to one name many times keeps it once in a row.
    if (!references_.empty() && references_.back().block == current_ &&
        references_.back().name == hash) {
        return;
    }
    if (references_.size() == kMostReferences) {
        full_ = true;
        return;
    }
    references_.push_back({current_, hash});
}

void BlockCensus::Settle() {
    // Spreads "holds" from every block to the blocks that refer to it, along
    // the references turned round, each block once.
    std::vector<std::vector<std::uint32_t>> referrers(holds_.size());
    std::vector<std::uint32_t> pending;
    for (std::uint32_t i = 0; i < holds_.size(); ++i) {
        if (holds_[i]) pending.push_back(i);
    }
    for (const Reference& reference : references_) {
        const auto found = index_.find(reference.name);
        if (found != index_.end()) referrers[found->second].push_back(reference.block);
    }
    while (!pending.empty()) {
        const std::uint32_t block = pending.back();
        pending.pop_back();
        for (const std::uint32_t referrer : referrers[block]) {
            if (!holds_[referrer]) {
                holds_[referrer] = true;
                pending.push_back(referrer);
            }
        }
    }
    settled_ = true;
}

bool BlockCensus::WouldWrite(const std::string& name) {
    if (!settled_) Settle();
    const auto found = index_.find(NameHash(name));
    if (found != index_.end() && holds_[found->second]) return true;
    // Past its bounds the census cannot tell: the reference may write.
    return full_;
}

}  // namespace vernolak
