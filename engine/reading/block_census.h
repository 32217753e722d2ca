// Which blocks hold something that --blocks would write, for the warning of
// a run that leaves block references out: per block only its name, whether
// it holds a polyline of its own (or a spline or lightweight polyline that
// the run's options convert) and the names it refers to. Kept by name only,
// so a drawing read without --blocks keeps its small memory.
#pragma once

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

  private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Block {
        bool holds = false;
        std::vector<std::string> references;  // case-blind keys
    };
    void Settle();

    bool writesLightweight_, writesSplines_;
    std::unordered_map<std::string, std::uint32_t> index_;
    std::vector<Block> blocks_;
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
