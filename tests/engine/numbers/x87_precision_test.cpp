// The x87 control word around a conversion: a host program may have lowered
// the x87 precision, and the digits must not change with it. x86 only.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/conversion_run.h"
#include "tests/engine/test_files.h"

namespace vernolak {
namespace {

using testing::Crlf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

TEST(ConversionRun, DigitsDoNotDependOnTheCallersFloatingPointPrecision) {
    // A host that lowered the x87 precision to 53 bits (as some runtimes do)
    // must still get the extended-precision digits, and its setting back.
    TempFolder folder;
    WriteBytes(folder / "digits.dxf",
               Crlf("0\nSECTION\n2\nENTITIES\n0\nVERTEX\n10\n87.68643808699305\n"
                    "20\n790317.1794294375\n30\n0.015\n0\nEOF\n"));
    std::uint16_t saved = 0;
    __asm__ volatile("fnstcw %0" : "=m"(saved));
    const std::uint16_t doublePrecision = static_cast<std::uint16_t>((saved & ~0x0300u) | 0x0200u);
    __asm__ volatile("fldcw %0" : : "m"(doublePrecision));
    const bool converted = ConvertDxfToCsv(folder / "digits.dxf", folder / "digits");
    std::uint16_t after = 0;
    __asm__ volatile("fnstcw %0" : "=m"(after));
    __asm__ volatile("fldcw %0" : : "m"(saved));
    ASSERT_TRUE(converted);
    EXPECT_EQ(after, doublePrecision);
    EXPECT_EQ(ReadBytes(folder / "digits.csv"),
              Crlf("\"X\",\"Y\",\"Z\"\n87.6864380869931,790317.179429438,0.015\n"));
}

}  // namespace
}  // namespace vernolak
