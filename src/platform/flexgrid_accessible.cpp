// The grid as a screen reader sees it: a table whose cells have the texts the grid shows.
#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAccessibleWidget>
#include <map>

#include "platform/accessiblefactory.h"
#include "platform/flexgrid.h"

namespace {

class TableAccessible;

// What every cell of the table is: a leaf, read-only, never selected, without headers.
class LeafCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // A cell is not a QObject of its own; screen readers reach it only through the table that made
    // it.
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}
    // Only the table-cell interface is offered; asking for any other kind gives nullptr.
    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
};

// One cell, known only by its grid, row and column. Each answer reads the grid live, so the text,
// place and state are current without the cell ever being told of a change.
class CellAccessible final : public LeafCell {
public:
    CellAccessible(FlexGrid *grid, int row, int col) : grid_(grid), row_(row), col_(col) {}

    // This is false once the grid is destroyed, because the QPointer then reads null. It is also
    // false when the indexes lie past the grid's rows or columns.
    bool isValid() const override { return grid_ && row_ < grid_->rows() && col_ < grid_->cols(); }
    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(grid_);
    }
    // A screen reader may still hold a cell after its grid is gone: it then reads as empty.
    QString text(QAccessible::Text t) const override {
        if (!grid_) return {};
        // Both the name and the value are the cell's whole text, even when the grid draws it
        // narrower or as the overflow mark.
        return t == QAccessible::Name || t == QAccessible::Value ? grid_->textMatrix(row_, col_)
                                                                 : QString();
    }
    QRect rect() const override {
        if (!grid_) return {};
        // cellRect is in viewport pixels and already allows for scrolling; only its corner is
        // mapped to screen coordinates, and the size is kept.
        const QRect cell = grid_->cellRect(row_, col_);
        return QRect(grid_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!grid_) return s;
        s.focusable = true;
        s.readOnly = true;
        // Only the grid's current cell is focused, and only while the grid itself has focus.
        s.focused = grid_->hasFocus() && grid_->row() == row_ && grid_->col() == col_;
        const QRect visible = grid_->viewport()->rect();
        // A cell scrolled out of view has a rect outside the viewport, for example one with a
        // negative top. Such a cell counts as invisible and offscreen.
        s.invisible = !visible.intersects(grid_->cellRect(row_, col_));
        s.offscreen = s.invisible;
        return s;
    }

    int columnIndex() const override { return col_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // The pointer becomes null when the grid goes, which text, rect and state check before reading
    // the grid.
    QPointer<FlexGrid> grid_;
    int row_;
    int col_;
};

// What the table gives for a cell it does not have. Qt's AT-SPI bridge reads the extent and the
// selection of whatever cellAt gives, unchecked, and crashed on the empty answer; this one answers
// for no cell: no place, no extent, not selected.
class NoCell final : public LeafCell {
public:
    bool isValid() const override { return false; }
    QAccessibleInterface *parent() const override { return nullptr; }
    QString text(QAccessible::Text) const override { return {}; }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = true;
        return s;
    }

    // With a row of -1, indexOfChild answers -1 for this object.
    int columnIndex() const override { return -1; }
    int rowIndex() const override { return -1; }
    int columnExtent() const override { return 0; }
    int rowExtent() const override { return 0; }
    QAccessibleInterface *table() const override { return nullptr; }
};

// The grid's own interface: a table with rows() times cols() children, made on demand and
// unregistered together with the table.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TableAccessible(FlexGrid *grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    ~TableAccessible() override {
        // Every cell that was made, and the NoCell, is deleted through the registry, so any id
        // still held by a screen reader stops resolving.
        for (const auto &[index, id] : cells_) QAccessible::deleteAccessibleInterface(id);
        if (noCell_) QAccessible::deleteAccessibleInterface(noCell_);
    }

    FlexGrid *grid() const { return static_cast<FlexGrid *>(widget()); }

    // Cells are made when first asked for and kept for the grid's life, as screen readers
    // expect the same cell to stay the same object; nullptr outside the table.
    QAccessibleInterface *cell(int row, int col) const {
        if (row < 0 || col < 0 || row >= grid()->rows() || col >= grid()->cols()) return nullptr;
        // Cells are counted row by row. With 3 columns, row 2 column 1 is index 7, the same number
        // child() and indexOfChild use.
        const int index = row * grid()->cols() + col;
        const auto it = cells_.find(index);
        if (it != cells_.end()) return QAccessible::accessibleInterface(it->second);
        auto *made = new CellAccessible(grid(), row, col);
        // The registry owns the new cell, and the map keeps only its id. Later calls return the
        // same object.
        cells_[index] = QAccessible::registerAccessibleInterface(made);
        return made;
    }

    QAccessibleInterface *cellAt(int row, int col) const override {
        if (QAccessibleInterface *found = cell(row, col)) return found;
        // Registered as the cells are, so that whatever holds it finds it gone with the table.
        if (!noCell_) noCell_ = QAccessible::registerAccessibleInterface(new NoCell);
        return QAccessible::accessibleInterface(noCell_);
    }

    int childCount() const override { return grid()->rows() * grid()->cols(); }
    QAccessibleInterface *child(int index) const override {
        // Child indexes map back to cells row by row: index 7 with 3 columns gives row 2, column
        // 1. An index past the end gives nullptr through cell().
        return index < 0 ? nullptr : cell(index / grid()->cols(), index % grid()->cols());
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        const auto *found =
            child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
        // Children with no table-cell interface and the NoCell both answer -1.
        if (!found || found->rowIndex() < 0) return -1;
        return found->rowIndex() * grid()->cols() + found->columnIndex();
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        // The screen point is mapped into the viewport. Outside any cell, cellAt gives (-1, -1),
        // and cell() turns that into nullptr.
        const QPoint at = grid()->cellAt(grid()->viewport()->mapFromGlobal(QPoint(x, y)));
        return cell(at.y(), at.x());
    }
    QAccessibleInterface *focusChild() const override {
        // Without keyboard focus the table reports no focused child.
        return grid()->hasFocus() ? cell(grid()->row(), grid()->col()) : nullptr;
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return grid()->cols(); }
    int rowCount() const override { return grid()->rows(); }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing is kept per change, because each cell reads the grid whenever it is asked.
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    // Maps each cell index to the id of its registered interface. It is mutable because cells are
    // made inside const queries.
    mutable std::map<int, QAccessible::Id> cells_;
    // Stays zero until cellAt is first asked for a cell outside the table.
    mutable QAccessible::Id noCell_ = 0;
};

}  // namespace

void FlexGrid::installAccessibility() {
    accessible::installOnce<FlexGrid, TableAccessible>();
}

void FlexGrid::notifyCurrentCell() {
    // Only a focused grid announces its current cell, and only while an assistive technology is
    // listening.
    if (!QAccessible::isActive() || !hasFocus()) return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface *cell =
        table && table->tableInterface() ? table->tableInterface()->cellAt(row_, col_) : nullptr;
    if (!cell) return;
    QAccessibleEvent focus(cell, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}
