// The offsets of the squares of order 3, 9, 27 and 81: worked cells, whole tables, telling rows
// and the properties that make every square magic.
#include "square/composition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

using namespace square;

namespace {

// Written out here rather than taken from the header, so a wrong constant there shows.
constexpr int kL[3][3] = {{-1, 4, -3}, {-2, 0, 2}, {3, -4, 1}};

// Two further forms of the rule, built differently from offset() so that a digit order or weight
// mistake in it cannot hide behind the same mistake here.
// Block form: the square is 3x3 blocks of side n/3 holding the smaller square times 9, plus the
// Lo Shu offset of the block.
int blockForm(int k, int r, int c) {
    // Order 3 is the Lo Shu offsets themselves, and this ends the recursion of both forms.
    if (k == 1) return kL[r][c];
    const int s = orderOf(k - 1);
    // The block picked by the row and column divided by the block side s gets weight 1, and the
    // smaller square inside it gets weight 9. For order 9, cell (5, 7): block (1, 2) gives 2 and
    // inner cell (2, 1) gives 9 * -4, so -34, which agrees with the header's static_assert.
    return kL[r / s][c / s] + 9 * blockForm(k - 1, r % s, c % s);
}

// Group form: each 3x3 group of neighbouring cells is the Lo Shu pattern scaled by 9^(k-1) around
// the offset the group has in the square of order n/3.
int groupForm(int k, int r, int c) {
    if (k == 1) return kL[r][c];
    const int w = orderOf(k - 1) * orderOf(k - 1);
    // The last base-3 digits take the weight 9^(k-1), and the remaining digits recurse down to
    // weight 1. Order 9, cell (5, 7) gives 9 * kL[2][1] + kL[1][2] = -36 + 2 = -34 again.
    return w * kL[r % 3][c % 3] + groupForm(k - 1, r / 3, c / 3);
}

// Copies the span into a vector so gtest can compare it with an expected list and print both when
// they differ.
std::vector<int> rowOf(const OffsetTable &t, int r) {
    const auto span = t.row(r);
    return {span.begin(), span.end()};
}

// Rows from and to are both included, so (t, 40, 72, 80) yields nine values.
std::vector<int> columnOf(const OffsetTable &t, int c, int from, int to) {
    std::vector<int> v;
    for (int r = from; r <= to; ++r) v.push_back(t.at(r, c));
    return v;
}

}  // namespace

// The order is 3^k and the centre index is (order - 1) / 2, giving 1, 4, 13 and 40.
TEST(Composition, OrdersAndCentres) {
    const int orders[] = {3, 9, 27, 81};
    const int centres[] = {1, 4, 13, 40};
    for (int k = 1; k <= kMaxDimension; ++k) {
        EXPECT_EQ(orderOf(k), orders[k - 1]) << "dimension " << k;
        EXPECT_EQ(centreOf(k), centres[k - 1]) << "dimension " << k;
        EXPECT_EQ(OffsetTable(k).order(), orders[k - 1]) << "dimension " << k;
    }
}

TEST(Composition, WorkedCells) {
    struct Case {
        int k, r, c, offset;
    };
    const std::vector<Case> cases = {
        {1, 2, 1, -4},     {2, 5, 7, -34},     {3, 19, 8, 138}, {4, 50, 23, 736},
        {4, 0, 40, 3280},  {4, 80, 40, -3280}, {4, 40, 40, 0},  {3, 0, 13, 364},
        {3, 26, 13, -364}, {2, 8, 8, 10},      {3, 13, 13, 0},
    };
    // Each case goes through both the rule and the precomputed table, so the two must agree. (4,
    // 0, 40) and (4, 80, 40) are the largest and smallest offsets of order 81, and the centre
    // cells give 0.
    for (const Case &t : cases) {
        SCOPED_TRACE("dimension " + std::to_string(t.k) + " cell (" + std::to_string(t.r) + ", " +
                     std::to_string(t.c) + ")");
        EXPECT_EQ(offset(t.k, t.r, t.c), t.offset);
        EXPECT_EQ(OffsetTable(t.k).at(t.r, t.c), t.offset);
    }
}

TEST(Composition, WholeTablesOfOrders3And9) {
    const std::vector<std::vector<int>> order3 = {{-1, 4, -3}, {-2, 0, 2}, {3, -4, 1}};
    const std::vector<std::vector<int>> order9 = {
        {-10, 35, -28, -5, 40, -23, -12, 33, -30}, {-19, -1, 17, -14, 4, 22, -21, -3, 15},
        {26, -37, 8, 31, -32, 13, 24, -39, 6},     {-11, 34, -29, -9, 36, -27, -7, 38, -25},
        {-20, -2, 16, -18, 0, 18, -16, 2, 20},     {25, -38, 7, 27, -36, 9, 29, -34, 11},
        {-6, 39, -24, -13, 32, -31, -8, 37, -26},  {-15, 3, 21, -22, -4, 14, -17, 1, 19},
        {30, -33, 12, 23, -40, 5, 28, -35, 10},
    };
    // Order 9, row 0, column 0 is 9 * kL[0][0] + kL[0][0] = -9 - 1 = -10.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(rowOf(OffsetTable(1), r), order3[r]) << "row " << r;
    for (int r = 0; r < 9; ++r) EXPECT_EQ(rowOf(OffsetTable(2), r), order9[r]) << "row " << r;
}

TEST(Composition, TellingRowsOfOrder27) {
    const OffsetTable t(3);
    const std::vector<int> row0 = {-91, 314, -253, -46, 359, -208, -109, 296, -271,
                                   -86, 319, -248, -41, 364, -203, -104, 301, -266,
                                   -93, 312, -255, -48, 357, -210, -111, 294, -273};
    const std::vector<int> row13 = {-182, -20, 142, -164, -2, 160, -146, 16, 178,
                                    -180, -18, 144, -162, 0,  162, -144, 18, 180,
                                    -178, -16, 146, -160, 2,  164, -142, 20, 182};
    const std::vector<int> centreColumn = {364, 40, -284, 328, 4,  -320, 292, -32, -356,
                                           360, 36, -288, 324, 0,  -324, 288, -36, -360,
                                           356, 32, -292, 320, -4, -328, 284, -40, -364};
    EXPECT_EQ(rowOf(t, 0), row0);
    EXPECT_EQ(rowOf(t, 13), row13);

    // Point symmetry makes the last row the first row reversed and negated, so row 26 is derived
    // here rather than written out.
    std::vector<int> row26 = row0;
    std::reverse(row26.begin(), row26.end());
    for (int &v : row26) v = -v;
    EXPECT_EQ(rowOf(t, 26), row26);

    EXPECT_EQ(columnOf(t, 13, 0, 26), centreColumn);
    // The centre column is read both from the table and through centreColumnOffset, and the two
    // must agree row by row.
    for (int r = 0; r < 27; ++r) EXPECT_EQ(centreColumnOffset(3, r), centreColumn[r]) << r;
}

// The check values of the 27 row fillers of the 27x27 square: columns 0, 13 and 26.
TEST(Composition, Order27CheckTable) {
    // Each row lists columns 0, 13 and 26. Row 13 is the centre row, so its middle value is 0 and
    // its two ends are opposites.
    const int expected[27][3] = {
        {-91, 364, -273}, {-172, 40, 132},  {233, -284, 51},   {-100, 328, -228}, {-181, 4, 177},
        {224, -320, 96},  {-55, 292, -237}, {-136, -32, 168},  {269, -356, 87},   {-92, 360, -268},
        {-173, 36, 137},  {232, -288, 56},  {-101, 324, -223}, {-182, 0, 182},    {223, -324, 101},
        {-56, 288, -232}, {-137, -36, 173}, {268, -360, 92},   {-87, 356, -269},  {-168, 32, 136},
        {237, -292, 55},  {-96, 320, -224}, {-177, -4, 181},   {228, -328, 100},  {-51, 284, -233},
        {-132, -40, 172}, {273, -364, 91},
    };
    const OffsetTable t(3);
    for (int r = 0; r < 27; ++r) {
        EXPECT_EQ(t.at(r, 0), expected[r][0]) << "row " << r;
        EXPECT_EQ(t.at(r, 13), expected[r][1]) << "row " << r;
        EXPECT_EQ(t.at(r, 26), expected[r][2]) << "row " << r;
    }
}

// Order 81 is checked on the first twelve cells of row 0, both ends of the centre column, and the
// centre cell.
TEST(Composition, TellingRowsOfOrder81) {
    const OffsetTable t(4);
    const std::vector<int> row0Start = {-820, 2825, -2278, -415, 3230, -1873,
                                        -982, 2663, -2440, -775, 2870, -2233};
    const std::vector<int> centreTop = {3280, 364, -2552, 2956, 40, -2876, 2632, -284, -3200};

    const auto row0 = rowOf(t, 0);
    EXPECT_EQ(std::vector<int>(row0.begin(), row0.begin() + 12), row0Start);
    EXPECT_EQ(columnOf(t, 40, 0, 8), centreTop);
    EXPECT_EQ(t.at(40, 40), 0);

    // Rows 72..80 mirror rows 8..0 through cell (40, 40). Negating the top nine and reversing them
    // therefore gives the foot in row order.
    std::vector<int> centreFoot = centreTop;  // rows 80 down to 72
    for (int &v : centreFoot) v = -v;
    std::reverse(centreFoot.begin(), centreFoot.end());
    EXPECT_EQ(columnOf(t, 40, 72, 80), centreFoot);
    for (int r = 0; r < 81; ++r) EXPECT_EQ(centreColumnOffset(4, r), t.at(r, 40)) << r;
}

// Every order, every cell.
class CompositionProperties : public testing::TestWithParam<int> {
protected:
    int k() const { return GetParam(); }
    int n() const { return orderOf(k()); }
    int m() const { return centreOf(k()); }
    // The n² offsets are consecutive and symmetric about 0, so the largest is (n² - 1) / 2: 4 for
    // order 3, 3280 for order 81.
    int largest() const { return (n() * n() - 1) / 2; }
    OffsetTable table() const { return OffsetTable(k()); }
};

TEST_P(CompositionProperties, TableAndRuleAgreeWithItsOtherForms) {
    const OffsetTable t = table();
    for (int r = 0; r < n(); ++r) {
        ASSERT_EQ(int(t.row(r).size()), n());
        for (int c = 0; c < n(); ++c) {
            const int expected = blockForm(k(), r, c);
            // blockForm and groupForm walk the digits in opposite orders. Their agreement is
            // checked first, and then offset(), at() and row() are each held to them.
            ASSERT_EQ(groupForm(k(), r, c), expected);  // the two forms agree with each other
            ASSERT_EQ(offset(k(), r, c), expected) << "cell (" << r << ", " << c << ")";
            ASSERT_EQ(t.at(r, c), expected) << "cell (" << r << ", " << c << ")";
            ASSERT_EQ(t.row(r)[std::size_t(c)], expected) << "cell (" << r << ", " << c << ")";
        }
    }
}

TEST_P(CompositionProperties, EveryValueOnce) {
    const OffsetTable t = table();
    std::vector<int> values;
    for (int r = 0; r < n(); ++r)
        for (int c = 0; c < n(); ++c) values.push_back(t.at(r, c));
    std::sort(values.begin(), values.end());
    // Sorted values equal to the run from -largest to largest show that each of the n² offsets
    // occurs exactly once, as the numbers of a magic square must.
    std::vector<int> expected(std::size_t(n() * n()));
    std::iota(expected.begin(), expected.end(), -largest());
    EXPECT_EQ(values, expected);
}

// Every cell is the centre number plus its offset. Zero offset sums for all rows, columns and both
// diagonals therefore make each line sum to n times the centre number.
TEST_P(CompositionProperties, EveryLineSumsToZero) {
    const OffsetTable t = table();
    long long diagonal = 0, antiDiagonal = 0;
    for (int i = 0; i < n(); ++i) {
        long long row = 0, col = 0;
        for (int j = 0; j < n(); ++j) {
            row += t.at(i, j);
            col += t.at(j, i);
        }
        EXPECT_EQ(row, 0) << "row " << i;
        EXPECT_EQ(col, 0) << "column " << i;
        diagonal += t.at(i, i);
        antiDiagonal += t.at(i, n() - 1 - i);
    }
    EXPECT_EQ(diagonal, 0);
    EXPECT_EQ(antiDiagonal, 0);
}

// Cells mirrored through the centre hold opposite offsets; the derived last row and centre-column
// foot above rest on this.
TEST_P(CompositionProperties, PointSymmetry) {
    const OffsetTable t = table();
    for (int r = 0; r < n(); ++r)
        for (int c = 0; c < n(); ++c)
            ASSERT_EQ(t.at(r, c), -t.at(n() - 1 - r, n() - 1 - c))
                << "cell (" << r << ", " << c << ")";
}

TEST_P(CompositionProperties, CentreIsZeroAndExtremesEndTheCentreColumn) {
    const OffsetTable t = table();
    EXPECT_EQ(t.at(m(), m()), 0);
    // The ends of the centre column hold the extremes: for order 3, cell (0, 1) is 4 and cell (2,
    // 1) is -4.
    EXPECT_EQ(t.at(0, m()), largest());
    EXPECT_EQ(t.at(n() - 1, m()), -largest());
}

TEST_P(CompositionProperties, CentreColumnFollowsItsDigitFormula) {
    // Every base-3 digit of the centre index is 1, and column 1 of the Lo Shu offsets is 4, 0, -4.
    for (int r = 0; r < n(); ++r) {
        // Walks the base-3 digits of r from the least significant, starting at weight 9^(k-1) as
        // offset() does. For order 9, row 0 gives 9 + 1 = 10, and 4 * 10 = 40 is row 0 of the
        // centre column.
        int expected = 0, digits = r, weight = orderOf(k() - 1) * orderOf(k() - 1);
        for (int q = 0; q < k(); ++q, digits /= 3, weight /= 9)
            expected += weight * (1 - digits % 3);
        EXPECT_EQ(centreColumnOffset(k(), r), 4 * expected) << "row " << r;
    }
}

// Runs every property once for each dimension from 1 to 4, naming the instances Order3, Order9,
// Order27 and Order81.
INSTANTIATE_TEST_SUITE_P(AllOrders, CompositionProperties, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int> &info) {
                             return "Order" + std::to_string(orderOf(info.param));
                         });
