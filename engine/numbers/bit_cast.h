// The bits of a value as another type of the same size, as std::bit_cast
// gives them. Some standard libraries that the engine is built with (such as
// the libc++ of emscripten 3.1) lack std::bit_cast; GCC, Clang and MSVC all
// have the builtin behind it, which is constexpr as well.
#pragma once

#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace vernolak {

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs types of the same size");
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

}  // namespace vernolak
