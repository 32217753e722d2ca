// Drawings that the converter's tests convert: a small one with its CSV,
// and the block of polylines that the interrupt tests stream.
#pragma once

#include <string>

#include "../engine/test_files.h"

namespace vernolak::testing {

inline const std::string kDrawing = Crlf(
    "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n1.5\n20\n2\n30\n0\n"
    "0\nVERTEX\n10\n3\n20\n4\n30\n0\n0\nSEQEND\n0\nEOF\n");
inline const std::string kConverted =
    Crlf("\"X\",\"Y\",\"Z\"\n1.5,2,0\n3,4,0\n1.5,2,0\n\"\",\"\",\"\"\n");

// A closed polyline of 100 vertices, about 6 KB, repeated to stream a
// drawing of any size.
inline std::string PolylineBlock() {
    std::string block = "0\r\nPOLYLINE\r\n70\r\n1\r\n";
    for (int i = 0; i < 100; ++i) {
        block += "0\r\nVERTEX\r\n10\r\n" + std::to_string(i) + ".125\r\n20\r\n-" +
                 std::to_string(i) + ".5\r\n30\r\n0.0\r\n";
    }
    return block + "0\r\nSEQEND\r\n";
}

}  // namespace vernolak::testing
