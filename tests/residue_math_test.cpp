// Residues modulo 9: the per-block offsets the residue tables add, and the remainder they show.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "square/composition.h"
#include "square/residue.h"

using namespace square;

TEST(ResidueMath, BlockOffsetsAreTheLoShuOffsetsModNine) {
    const int expected[3][3] = {{8, 4, 6}, {7, 0, 2}, {3, 5, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(kResidueOffsets[i][j], expected[i][j]) << i << j;
}

TEST(ResidueMath, XBlocksAreTheCornersAndTheCentre) {
    const bool expected[3][3] = {{true, false, true}, {false, true, false}, {true, false, true}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(isXBlock(i, j), expected[i][j]) << i << j;
}

TEST(ResidueMath, RemainderLiesInZeroToEight) {
    struct Case {
        int value, residue;
    };
    const std::vector<Case> cases = {
        {0, 0},  {8, 8},   {9, 0},       {17, 8},      {-1, 8},          {-8, 1},
        {-9, 0}, {-10, 8}, {INT_MAX, 1}, {INT_MIN, 7}, {INT_MIN + 1, 8},
    };
    for (const Case &t : cases) EXPECT_EQ(residueOf(t.value), t.residue) << t.value;
}

// Every finer term of the composition rule carries a factor of 9, so the coarse block's offset
// alone gives every cell's residue: the residue tables need no composition rule.
TEST(ResidueMath, CoarseBlockOffsetGivesEveryCellsResidue) {
    for (int k = 1; k <= kMaxDimension; ++k) {
        const int n = orderOf(k);
        const int s = n / 3;
        const OffsetTable t(k);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                ASSERT_EQ((t.at(r, c) - kResidueOffsets[r / s][c / s]) % 9, 0)
                    << "order " << n << " cell (" << r << ", " << c << ")";
    }
}
