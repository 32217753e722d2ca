// The two 128-bit steps that software extended arithmetic needs: the full
// product of two 64-bit integers and the division of a 128-bit integer by a
// 64-bit one. Each has a portable form in 64-bit arithmetic; where the
// compiler offers a 128-bit integer type, that does the same work faster.
#pragma once

#include <bit>
#include <cstdint>

namespace vernolak::wide {

struct Product {
    std::uint64_t high;
    std::uint64_t low;
};

struct Quotient {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// a x b from four 32 x 32-bit products.
constexpr Product MultiplyPortable(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kLow32 = 0xFFFF'FFFFu;
    const std::uint64_t aLow = a & kLow32, aHigh = a >> 32;
    const std::uint64_t bLow = b & kLow32, bHigh = b >> 32;
    const std::uint64_t p0 = aLow * bLow;
    const std::uint64_t p1 = aLow * bHigh;
    const std::uint64_t p2 = aHigh * bLow;
    const std::uint64_t p3 = aHigh * bHigh;
    const std::uint64_t middle = (p0 >> 32) + (p1 & kLow32) + (p2 & kLow32);
    return {p3 + (p1 >> 32) + (p2 >> 32) + (middle >> 32), (middle << 32) | (p0 & kLow32)};
}

// (high x 2^64 + low) / divisor for high < divisor (so that the quotient fits
// in 64 bits): long division in 32-bit digits, each quotient digit estimated
// from the leading digits and corrected at most twice.
constexpr Quotient DividePortable(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    const int shift = std::countl_zero(divisor);
    const std::uint64_t v = divisor << shift;
    const std::uint64_t v1 = v >> 32, v0 = v & (kBase - 1);
    const std::uint64_t u32 = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
    const std::uint64_t u10 = low << shift;
    const std::uint64_t u1 = u10 >> 32, u0 = u10 & (kBase - 1);

    std::uint64_t q1 = u32 / v1;
    std::uint64_t rest = u32 - q1 * v1;
    while (q1 >= kBase || q1 * v0 > kBase * rest + u1) {
        --q1;
        rest += v1;
        if (rest >= kBase) break;
    }
    const std::uint64_t u21 = u32 * kBase + u1 - q1 * v;  // fits: below v

    std::uint64_t q0 = u21 / v1;
    rest = u21 - q0 * v1;
    while (q0 >= kBase || q0 * v0 > kBase * rest + u0) {
        --q0;
        rest += v1;
        if (rest >= kBase) break;
    }
    return {q1 * kBase + q0, (u21 * kBase + u0 - q0 * v) >> shift};
}

// WebAssembly has no 128-bit instructions: there the 128-bit type becomes
// calls of general library routines, slower than the portable forms, which
// use the 64-bit multiply and divide that WebAssembly has.
#if defined(__SIZEOF_INT128__) && !defined(__wasm__)

__extension__ using Uint128 = unsigned __int128;

constexpr Product Multiply(std::uint64_t a, std::uint64_t b) {
    const Uint128 product = static_cast<Uint128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

constexpr Quotient Divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    const Uint128 dividend = (static_cast<Uint128>(high) << 64) | low;
    const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
    return {quotient, low - quotient * divisor};
}

#else

constexpr Product Multiply(std::uint64_t a, std::uint64_t b) { return MultiplyPortable(a, b); }

constexpr Quotient Divide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    return DividePortable(high, low, divisor);
}

#endif

}  // namespace vernolak::wide
