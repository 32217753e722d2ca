// Which blocks hold something that --blocks would write, for the warning of
// a run that leaves block references out: per block only its name, whether
// it holds a polyline of its own (or a spline or lightweight polyline that
// the run's options convert) and the names it refers to, each name kept as
// a 64-bit hash of its case-blind key. Bounded: past kMostBlocks blocks or
// kMostReferences references the census records no more and takes every
// reference it cannot tell about for one that would write, so that a
// drawing read without --blocks keeps its small memory whatever its BLOCKS
// section holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/reading/input_lines.h"

namespace vernolak {

class BlockCensus {
  public:
    // writesLightweight, writesSplines: whether those kinds would be written.
    BlockCensus(bool writesLightweight, bool writesSplines)
        : writesLightweight_(writesLightweight), writesSplines_(writesSplines) {}

    // The pairs before the entities, as the classic scan reads them: finds
    // BLOCK, ENDBLK, POLYLINE, LWPOLYLINE, SPLINE and INSERT entities and
    // the names of blocks and references.
    void OnPair(std::int32_t code, const DxfLine& value);

    // The same facts from a reader that has taken the entities apart.
    void BeginBlock(const std::string& name);
    void EndBlock() { current_ = kNone; }
    void NoteWrittenEntity();
    void NoteReference(const std::string& name);

    // Whether a reference to name would write rows with --blocks: its block
    // or a block it refers to, at any depth, holds a written entity.
    bool WouldWrite(const std::string& name);

    // The most blocks and references kept: some 6 MiB in all.
    static constexpr std::size_t kMostBlocks = std::size_t{1} << 16;
    static constexpr std::size_t kMostReferences = std::size_t{1} << 18;

  private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Reference {
        std::uint32_t block;  // the block that refers
        std::uint64_t name;   // the hash of the name it refers to
    };
    void Settle();

    bool writesLightweight_, writesSplines_;
    std::unordered_map<std::uint64_t, std::uint32_t> index_;  // name hash -> block
    std::vector<bool> holds_;                                 // per block
    std::vector<Reference> references_;
    bool full_ = false;  // a block or reference was left unrecorded
    std::uint32_t current_ = kNone;
    bool settled_ = false;
    // The pair reading: the group-2 name that the entity being read awaits.
    enum class Awaiting : std::uint8_t {
        Nothing,
        BlockName,
        ReferenceName
    } awaiting_ = Awaiting::Nothing;
};

}  // namespace vernolak
