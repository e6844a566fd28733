// Cells of a square reduced modulo 9.
#pragma once

#include <array>

namespace square {

// The Lo Shu offsets taken modulo 9, one for each of the 3x3 coarse blocks of a square.
inline constexpr std::array<std::array<int, 3>, 3> kResidueOffsets{
    {{8, 4, 6}, {7, 0, 2}, {3, 5, 1}}};

// Coarse blocks whose block row plus block column is even: the corners and the centre.
constexpr bool isXBlock(int blockRow, int blockCol) {
    return (blockRow + blockCol) % 2 == 0;
}

// Remainder of a 32-bit value on division by 9, in 0..8.
constexpr int residueOf(int value) {
    int m = value % 9;  // takes the sign of the dividend
    return m < 0 ? m + 9 : m;
}

static_assert(residueOf(-1) == 8 && residueOf(9) == 0 && residueOf(-2147483647 - 1) == 7);

}  // namespace square
