#include "engine/reading/entity_readers.h"

#include "engine/numbers/coordinate_parse.h"
#include "engine/reading/drawing_text.h"
#include "engine/reading/group_pairs.h"

namespace vernolak {

namespace {

bool Store(const ParsedCoordinate& parsed, double& target) {
    switch (parsed.outcome) {
        case CoordinateOutcome::Value:
            target = parsed.value;
            return true;
        case CoordinateOutcome::ParseFailure:
            target = 0.0;
            return true;
        case CoordinateOutcome::Overflow:
            break;
    }
    return false;
}

}  // namespace

bool StoreCoordinate(const DxfLine& ValueLine, double& target) {
    return ValueLine.empty() || Store(ParseCoordinate(ValueLine), target);
}

bool StoreCoordinate(const DxfLine& ValueLine, double& target, CoordinateText& text) {
    return ValueLine.empty() || Store(ParseCoordinate(ValueLine, text), target);
}

namespace {

// A group 70 value closes a polyline when it parses to an odd integer
// (negative values included); an empty or unparsable value counts as 0.
bool ClosesPolyline(const DxfLine& ValueLine) {
    if (ValueLine.empty()) return false;
    const ParsedInteger flags = ParseInteger(ValueLine);
    return flags.succeeded && (flags.value & 1) != 0;
}

// A group 42 value that is a bulge other than 0 (NaN counts as none).
bool IsBulge(const DxfLine& ValueLine) {
    if (ValueLine.empty()) return false;
    const ParsedCoordinate parsed = ParseCoordinate(ValueLine);
    return parsed.outcome == CoordinateOutcome::Value && parsed.value != 0.0 &&
           parsed.value == parsed.value;
}

}  // namespace

void ReadPolylineHeader(DxfInput& input, bool& PolylineClosed, DxfLine& CodeLine,
                        DxfLine& ValueLine, EntityWords* words) {
    PolylineClosed = false;
    try {
        while (!AtEndOfInput(input)) {
            ReadGroupPair(input, CodeLine, ValueLine);
            const std::int32_t code = ParseGroupCode(CodeLine);
            if (code == 0) return;
            if (code == 70 && ClosesPolyline(ValueLine)) PolylineClosed = true;
            if (words != nullptr) TakeEntityWord(code, ValueLine, *words);
        }
    } catch (...) {
        // A failure ends the header quietly; if it lasts, the run meets it at
        // its own next read.
    }
}

void ReadVertex(DxfInput& input, double& X, double& Y, double& Z, DxfLine& CodeLine,
                DxfLine& ValueLine, bool* hasBulge, VertexTexts* texts) {
    X = Y = Z = 0.0;
    VertexTexts unused;
    VertexTexts& known = texts != nullptr ? *texts : unused;
    try {
        while (!AtEndOfInput(input)) {
            ReadGroupPair(input, CodeLine, ValueLine);
            const std::int32_t code = ParseGroupCode(CodeLine);
            if (code == 0) return;
            const int axis = code == 10 ? 0 : code == 20 ? 1 : code == 30 ? 2 : -1;
            if (axis >= 0) {
                double& target = axis == 0 ? X : axis == 1 ? Y : Z;
                if (!StoreCoordinate(ValueLine, target, known[static_cast<std::size_t>(axis)])) {
                    return;
                }
            }
            if (code == 42 && hasBulge != nullptr && IsBulge(ValueLine)) *hasBulge = true;
        }
    } catch (...) {
        // As for the header: absorbed here, met again by the run if it lasts.
    }
}

bool LightweightPolylineReader::ReadNextVertex(double& X, double& Y, double& Z,
                                               VertexTexts* texts) {
    try {
        while (!ended_) {
            if (AtEndOfInput(input_)) break;
            ReadGroupPair(input_, CodeLine_, ValueLine_);
            const std::int32_t code = ParseGroupCode(CodeLine_);
            if (code == 0) break;
            if (code == 10) {
                // This group starts the next vertex and so completes the one
                // before it, which is handed out.
                const bool completed = vertexStarted_;
                if (completed) {
                    X = X_;
                    Y = Y_;
                    Z = Z_;
                    if (texts != nullptr) *texts = texts_;
                }
                X_ = Y_ = 0.0;
                Z_ = elevation_;
                texts_[2] = elevationText_;
                vertexStarted_ = true;
                if (!StoreCoordinate(ValueLine_, X_, texts_[0])) ended_ = true;
                if (completed) return true;
            } else if (code == 20) {
                if (vertexStarted_ && !StoreCoordinate(ValueLine_, Y_, texts_[1])) ended_ = true;
            } else if (code == 38) {
                if (!StoreCoordinate(ValueLine_, elevation_, elevationText_)) ended_ = true;
            } else if (code == 70) {
                if (ClosesPolyline(ValueLine_)) closed_ = true;
            } else if (code == 42) {
                if (vertexStarted_ && IsBulge(ValueLine_)) ++bulges_;
            } else if (words_ != nullptr) {
                TakeEntityWord(code, ValueLine_, *words_);
            }
        }
    } catch (...) {
        // Absorbed as in the other readers; the vertex read so far still
        // counts, and the run meets a lasting failure at its next read.
    }
    ended_ = true;
    if (!vertexStarted_) return false;
    vertexStarted_ = false;
    X = X_;
    Y = Y_;
    Z = Z_;
    if (texts != nullptr) *texts = texts_;
    return true;
}

}  // namespace vernolak
