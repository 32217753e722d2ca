// The trigonometry of transforms, arcs and splines gives the same bits in
// every build (native, the page's WebAssembly, Windows): the values below
// are those bits, whatever the platform's own sin, cos, atan and hypot give.
#include "engine/numbers/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/numbers/bit_cast.h"

namespace vernolak {
namespace {

std::uint64_t Bits(double value) { return BitCast<std::uint64_t>(value); }

TEST(PortableMath, TheSameBitsOnEveryPlatform) {
    struct SinCos {
        double x;
        std::uint64_t sin;
        std::uint64_t cos;
    };
    const SinCos sinCos[] = {
        {0.52359877559829882, 0x3fdfffffffffffff, 0x3febb67ae8584cab},
        {1.5707963267948966, 0x3ff0000000000000, 0x3c91a62633145c07},
        {3.1415926535897931, 0x3ca1a62633145c07, 0xbff0000000000000},
        {-2.5, 0xbfe326af0dcfcab0, 0xbfe9a2f7ef858b7d},
        {100, 0xbfe03425b78c4db8, 0x3feb981dbf665fdf},
        {1000000, 0xbfd6664b255eced2, 0x3fedf9df9908b334},  // reduced modulo 2 pi first
        {7.2500000000000004e-09, 0x3e3f237594c664ee, 0x3ff0000000000000},
    };
    for (const SinCos& row : sinCos) {
        EXPECT_EQ(Bits(PortableSin(row.x)), row.sin) << row.x;
        EXPECT_EQ(Bits(PortableCos(row.x)), row.cos) << row.x;
    }
    struct Atan {
        double x;
        std::uint64_t atan;
    };
    const Atan atans[] = {
        {1, 0x3fe921fb54442d18},  // pi/4, rounded: a semicircle's bulge
        {-0.41421356237309503, 0xbfd921fb54442d18},
        {0.5, 0x3fddac670561bb4f},
        {2, 0x3ff1b6e192ebbe44},
        {1e+20, 0x3ff921fb54442d18},
        {3.0000000000000001e-05, 0x3eff75104d2c951e},
    };
    for (const Atan& row : atans) EXPECT_EQ(Bits(PortableAtan(row.x)), row.atan) << row.x;
    EXPECT_EQ(Bits(PortableAtan2(-1.0, -3.0)), 0xc0068f095fdf593cu);
    EXPECT_EQ(Bits(PortableAtan2(2.0, 0.25)), 0x3ff7249faa996a21u);
    EXPECT_EQ(Bits(PortableAsin(0.3)), 0x3fd380159e14f6ffu);
    EXPECT_EQ(Bits(PortableHypot(3e200, 4e200)), 0x699a20df0dcd3af0u);  // no overflow
}

TEST(PortableMath, EdgesAndQuadrants) {
    EXPECT_EQ(PortableAtan(1.0), std::numbers::pi / 4);
    EXPECT_EQ(PortableAsin(-1.0), -std::numbers::pi / 2);
    EXPECT_EQ(PortableAtan2(0.0, -1.0), std::numbers::pi);
    EXPECT_EQ(PortableAtan2(-1.0, 0.0), -std::numbers::pi / 2);
    EXPECT_NEAR(PortableAtan2(-1.0, -1.0), -3 * std::numbers::pi / 4, 1e-15);
    EXPECT_EQ(PortableHypot(-3.0, 4.0), 5.0);
    EXPECT_TRUE(std::isnan(PortableSin(INFINITY)));
    EXPECT_TRUE(std::isnan(PortableCos(NAN)));
    EXPECT_TRUE(std::isnan(PortableAsin(1.5)));
    EXPECT_TRUE(std::isinf(PortableHypot(NAN, INFINITY)));
}

}  // namespace
}  // namespace vernolak
