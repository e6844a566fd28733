// What a FlexGrid holds: the text, alignment and colours of each cell, and the item model that
// shows them to screen readers and other observers.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace flexgrid {

// Cell alignments; General puts numbers right and other texts left, vertically centred.
enum Alignment {
    LeftTop,
    LeftCenter,
    LeftBottom,
    CenterTop,
    CenterCenter,
    CenterBottom,
    RightTop,
    RightCenter,
    RightBottom,
    General
};

// One cell. Every formatted number fits in `ascii`; other texts live beside the cells, in a
// vector of their own, so a put of a number neither allocates nor frees.
struct Cell {
    static constexpr std::uint8_t kWide = 0xff;
    std::array<char, 22> ascii{};
    std::uint8_t len = 0;  // of `ascii`, or kWide
    std::int8_t align = General;
    QRgb fore = 0;  // alpha 0: the grid's default
    QRgb back = 0;
};
static_assert(sizeof(Cell) == 32);

// Whether `text` fits a cell's own characters.
bool isShortAscii(QStringView text);

// The cells of a grid, row by row.
class Cells {
public:
    Cells(int rows, int cols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int index(int row, int col) const {
        Q_ASSERT(row >= 0 && row < rows_ && col >= 0 && col < cols_);
        return row * cols_ + col;
    }

    const Cell &operator[](int i) const { return cells_[std::size_t(i)]; }
    Cell &operator[](int i) { return cells_[std::size_t(i)]; }

    QString text(int i) const;
    // Whether the text reads as a number; General alignment puts those right.
    bool isNumeric(int i) const;
    // The alignment the cell's text is drawn in.
    Qt::Alignment alignment(int i) const;

    // `text` must be short ASCII.
    void setAscii(int i, std::string_view text);
    void setWide(int i, QString text);

private:
    int rows_;
    int cols_;
    std::vector<Cell> cells_;
    // Each cell's text where it is not short ASCII, shared with whoever put it; one slot per
    // cell, so that a put finds its slot without a search.
    struct Wide {
        QString text;
        mutable std::int8_t numeric = -1;  // not yet known
    };
    std::vector<Wide> wide_;
};

// The cells as a table model: it reads them as they are, and tells its observers of the puts
// when the grid says so.
class CellModel : public QAbstractTableModel {
public:
    CellModel(const Cells &cells, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void announceAll();

private:
    const Cells &cells_;
};

}  // namespace flexgrid
