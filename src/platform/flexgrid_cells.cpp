/*
 * Holds a grid's cell contents and shows them through a read-only Qt table model. Each cell is a
 * fixed record that keeps short ASCII text inline; any other text goes in a parallel vector with
 * one slot per cell, found by the same index. When a cell's length is set to kWide, its text and a
 * cached numeric verdict are read from that parallel slot. CellModel reads the Cells it is given
 * on each call, and announceAll tells its observers that the whole range may have changed.
 */
#include "platform/flexgrid_cells.h"

#include <algorithm>
#include <cstring>

#include "platform/numbertext.h"

namespace flexgrid {

// Accepts up to 22 characters, each in 1..0x7F, so NUL and non-ASCII are excluded; an empty text
// passes.
bool isShortAscii(QStringView text) {
    return text.size() <= qsizetype(std::tuple_size_v<decltype(Cell::ascii)>) &&
           std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() > 0 && c.unicode() < 0x80; });
}

// Both vectors get rows*cols entries, so one index addresses a cell and its wide slot alike.
Cells::Cells(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(std::size_t(rows * cols)), wide_(std::size_t(rows * cols)) {}

QString Cells::text(int i) const {
    const Cell &cell = cells_[std::size_t(i)];
    if (cell.len == Cell::kWide) return wide_[std::size_t(i)].text;
    return QString::fromLatin1(cell.ascii.data(), cell.len);
}

bool Cells::isNumeric(int i) const {
    const Cell &cell = cells_[std::size_t(i)];
    if (cell.len == Cell::kWide) {
        // Parsed once per put: a long typed text must not be parsed at every paint.
        const Wide &wide = wide_[std::size_t(i)];
        // The cache holds -1 for not yet parsed, then 0 or 1; setWide resets it to -1.
        if (wide.numeric < 0) wide.numeric = numtext::parse(wide.text).value.has_value();
        return wide.numeric > 0;
    }
    if (cell.len == 0) return false;
    // The inline bytes are widened into a stack buffer without allocating, and are parsed again on
    // each call.
    std::array<char16_t, std::tuple_size_v<decltype(Cell::ascii)>> buf;
    std::copy_n(cell.ascii.begin(), cell.len, buf.begin());
    return numtext::parse(QStringView(buf.data(), cell.len)).value.has_value();
}

Qt::Alignment Cells::alignment(int i) const {
    const int align = cells_[std::size_t(i)].align;
    Qt::Alignment h = Qt::AlignLeft;
    // The quotient picks the horizontal side and the remainder the vertical, e.g. RightBottom = 8
    // gives 8/3 = 2 (right) and 8%3 = 2 (bottom); General = 9 gives 3, which is decided by
    // content.
    switch (align / 3) {
        case 0:
            break;
        case 1:
            h = Qt::AlignHCenter;
            break;
        case 2:
            h = Qt::AlignRight;
            break;
        default:
            h = isNumeric(i) ? Qt::AlignRight : Qt::AlignLeft;
            break;
    }
    Qt::Alignment v = Qt::AlignVCenter;
    if (align < General && align % 3 == 0) v = Qt::AlignTop;
    if (align < General && align % 3 == 2) v = Qt::AlignBottom;
    return h | v;
}

void Cells::setAscii(int i, std::string_view text) {
    Q_ASSERT(text.size() <= cells_[std::size_t(i)].ascii.size());
    Cell &cell = cells_[std::size_t(i)];
    // Leaving wide text empties its slot so the old QString is released.
    if (cell.len == Cell::kWide) wide_[std::size_t(i)] = Wide{};
    std::memcpy(cell.ascii.data(), text.data(), text.size());
    cell.len = std::uint8_t(text.size());
}

void Cells::setWide(int i, QString text) {
    cells_[std::size_t(i)].len = Cell::kWide;
    wide_[std::size_t(i)] = Wide{std::move(text), -1};
}

CellModel::CellModel(const Cells &cells, QObject *parent)
    : QAbstractTableModel(parent), cells_(cells) {}

int CellModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : cells_.rows();
}

int CellModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : cells_.cols();
}

Qt::ItemFlags CellModel::flags(const QModelIndex &index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant CellModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    const int i = cells_.index(index.row(), index.column());
    const Cell &cell = cells_[i];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return cells_.text(i);
        case Qt::TextAlignmentRole:
            return int(cells_.alignment(i));
        case Qt::ForegroundRole:
            // A colour with alpha 0 yields no value, so the view uses its own default.
            return qAlpha(cell.fore) ? QVariant(QColor(cell.fore)) : QVariant();
        case Qt::BackgroundRole:
            return qAlpha(cell.back) ? QVariant(QColor(cell.back)) : QVariant();
        default:
            return {};
    }
}

void CellModel::announceAll() {
    emit dataChanged(index(0, 0), index(cells_.rows() - 1, cells_.cols() - 1));
}

}  // namespace flexgrid
