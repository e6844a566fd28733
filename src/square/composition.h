// Offsets of the magic squares of order 3, 9, 27 and 81 built from the Lo Shu square.
// Every cell of a square is its centre number plus the offset of the cell.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace square {

// The Lo Shu square 4 9 2 / 3 5 7 / 8 1 6 with 5 taken from every cell.
inline constexpr std::array<std::array<int, 3>, 3> kLoShu{{{-1, 4, -3}, {-2, 0, 2}, {3, -4, 1}}};

inline constexpr int kMaxDimension = 4;

constexpr int orderOf(int dimension) {
    int n = 1;
    for (int i = 0; i < dimension; ++i) n *= 3;
    return n;
}

constexpr int centreOf(int dimension) {
    return (orderOf(dimension) - 1) / 2;
}

// The composition rule: the least significant base-3 digits of row and column pick the Lo Shu
// offset with the largest weight 9^(k-1); the most significant digits pick the one with weight 1.
constexpr int offset(int dimension, int row, int col) {
    int sum = 0;
    int weight = orderOf(dimension - 1) * orderOf(dimension - 1);  // 9^(k-1)
    for (int q = 0; q < dimension; ++q) {
        sum += weight * kLoShu[row % 3][col % 3];
        row /= 3;
        col /= 3;
        weight /= 9;
    }
    return sum;
}

constexpr int centreColumnOffset(int dimension, int row) {
    return offset(dimension, row, centreOf(dimension));
}

namespace detail {
template <int Dimension>
constexpr auto makeTable() {
    constexpr int n = orderOf(Dimension);
    std::array<int, n * n> table{};
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) table[r * n + c] = offset(Dimension, r, c);
    return table;
}

inline constexpr auto kTable1 = makeTable<1>();
inline constexpr auto kTable2 = makeTable<2>();
inline constexpr auto kTable3 = makeTable<3>();
inline constexpr auto kTable4 = makeTable<4>();
}  // namespace detail

// The offsets of one order, row by row, fixed when the program is built.
class OffsetTable {
public:
    constexpr explicit OffsetTable(int dimension)
        : order_(orderOf(dimension)), cells_(cellsOf(dimension)) {}

    constexpr int order() const { return order_; }
    constexpr int at(int row, int col) const { return cells_[std::size_t(row * order_ + col)]; }
    constexpr std::span<const int> row(int r) const {
        return cells_.subspan(std::size_t(r * order_), std::size_t(order_));
    }

private:
    static constexpr std::span<const int> cellsOf(int dimension) {
        switch (dimension) {
            case 1:
                return detail::kTable1;
            case 2:
                return detail::kTable2;
            case 3:
                return detail::kTable3;
            default:
                return detail::kTable4;
        }
    }

    int order_;
    std::span<const int> cells_;
};

static_assert(offset(2, 5, 7) == -34);
static_assert(offset(3, 19, 8) == 138);
static_assert(offset(4, 50, 23) == 736);
static_assert(OffsetTable(4).at(0, 40) == 3280);

}  // namespace square
