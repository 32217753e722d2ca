#include "engine/reading/block_census.h"

#include "engine/reading/drawing_entities.h"

namespace vernolak {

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
    const auto [at, added] =
        index_.emplace(CaseBlindKey(name), static_cast<std::uint32_t>(blocks_.size()));
    if (!added) {
        current_ = kNone;  // the first block of a name is the one referred to
        return;
    }
    blocks_.emplace_back();
    current_ = at->second;
}

void BlockCensus::NoteWrittenEntity() {
    if (current_ != kNone) blocks_[current_].holds = true;
}

void BlockCensus::NoteReference(const std::string& name) {
    if (current_ != kNone && !blocks_[current_].holds) {
        blocks_[current_].references.push_back(CaseBlindKey(name));
    }
}

void BlockCensus::Settle() {
    // Spreads "holds" from every block to the blocks that refer to it, along
    // the references turned round, each block once.
    std::vector<std::vector<std::uint32_t>> referrers(blocks_.size());
    std::vector<std::uint32_t> pending;
    for (std::uint32_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i].holds) pending.push_back(i);
        for (const std::string& key : blocks_[i].references) {
            const auto found = index_.find(key);
            if (found != index_.end()) referrers[found->second].push_back(i);
        }
    }
    while (!pending.empty()) {
        const std::uint32_t block = pending.back();
        pending.pop_back();
        for (const std::uint32_t referrer : referrers[block]) {
            if (!blocks_[referrer].holds) {
                blocks_[referrer].holds = true;
                pending.push_back(referrer);
            }
        }
    }
    settled_ = true;
}

bool BlockCensus::WouldWrite(const std::string& name) {
    if (!settled_) Settle();
    const auto found = index_.find(CaseBlindKey(name));
    return found != index_.end() && blocks_[found->second].holds;
}

}  // namespace vernolak
