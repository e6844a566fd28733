// A grid of text cells addressed by 0-based row and column, with per-cell alignment and colours.
// Every put is its own call; the screen and the model's observers hear of the puts once per batch.
// It draws its cells itself: a single change may rewrite and repaint thousands of them.
// Its parts: the cells and their model (flexgrid_cells), their drawing (flexgrid_paint), what a
// screen reader sees (flexgrid_accessible), and here the control: its API, input and scrolling.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <memory>
#include <vector>

#include "platform/flexgrid_cells.h"
#include "platform/flexgrid_paint.h"
#include "platform/livetooltip.h"
#include "platform/numbertext.h"
#include "platform/textfit.h"

class QAbstractItemModel;

class FlexGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Cell alignments; General puts numbers right and other texts left, vertically centred.
    using Alignment = flexgrid::Alignment;
    using enum flexgrid::Alignment;

    FlexGrid(int rows, int cols, QWidget *parent = nullptr);
    ~FlexGrid() override;

    int rows() const;
    int cols() const;

    // Sizes in twips.
    void setColWidth(int col, int twips);
    void setRowHeight(int row, int twips);
    int colWidth(int col) const;
    int rowHeight(int row) const;

    // The current cell, which the Cell* setters format.
    void setRow(int row);
    void setCol(int col);
    int row() const { return row_; }
    int col() const { return col_; }
    void setCellAlignment(int alignment);
    void setCellForeColor(QRgb rgb);
    void setCellBackColor(QRgb rgb);

    // A formatted number: the fast path, which neither allocates nor lays text out.
    void setTextMatrix(int row, int col, const numtext::Text &number);
    // Any text; a long one is shared, not copied.
    void setTextMatrix(int row, int col, const QString &text);
    QString textMatrix(int row, int col) const;

    // What each cell was given; an invalid colour is the grid's default.
    int cellAlignment(int row, int col) const;
    QColor cellForeColor(int row, int col) const;
    QColor cellBackColor(int row, int col) const;

    // The cells as an item model, for screen readers and other observers.
    QAbstractItemModel *model() const;

    // Where cell (row, col) lies on the viewport, in pixels; the cell at a viewport point, or
    // (-1, -1).
    QRect cellRect(int row, int col) const;
    QPoint cellAt(QPoint viewportPoint) const;

    // How the text of cell (row, col) is drawn: as it is, narrower, or as the overflow mark; in
    // viewport pixels.
    textfit::Placement cellPlacement(int row, int col) const;
    // The whole text of a cell that is not drawn at its normal width, or an empty text.
    QString cellToolTip(int row, int col) const;

    // Tells the screen and the model's observers what was put since the last batch. Runs by
    // itself when control returns to the event loop.
    void flush();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int cellIndex(int row, int col) const { return cells_.index(row, col); }
    // Hides or renews a cell's tooltip that no longer shows what its cell holds.
    void refreshToolTip();
    // Draws in the grid's face at the ratio of the screen it is on.
    void updateFace();
    int defaultRowPixels() const;
    void scheduleFlush();
    // Cell edges in pixels, recomputed after sizes change.
    void layoutCells() const;
    void updateScrollBars();
    // How far the cells are scrolled, in pixels: the edges of the first column and row in view.
    int scrollX() const;
    int scrollY() const;
    // Screen readers see the grid as a table of cells (flexgrid_accessible.cpp).
    static void installAccessibility();
    void notifyCurrentCell();
    // Moves the current cell as the user does and scrolls it into view.
    void moveCurrent(int row, int col);
    void scrollToCell(int row, int col);

    int rows_;
    int cols_;
    int row_ = 0;
    int col_ = 0;
    flexgrid::Cells cells_;
    // Reads cells_, so it goes before them.
    std::unique_ptr<flexgrid::CellModel> model_;
    flexgrid::Drawing drawing_;
    std::vector<int> colTwips_;
    std::vector<int> rowTwips_;
    mutable std::vector<int> colX_;  // left edge of each column, and the total at the end
    mutable std::vector<int> rowY_;
    mutable bool cellsDirty_ = true;
    bool flushPending_ = false;
    // The cell whose tooltip shows, and the tooltip.
    QPoint toolTipCell_{-1, -1};
    LiveToolTip toolTip_;
};
