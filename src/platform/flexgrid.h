// A grid of text cells addressed by 0-based row and column, with per-cell alignment and colours.
// Every put is its own call; the view and the model's observers hear of the puts once per batch.
#pragma once

#include <QColor>
#include <QHash>
#include <QStaticText>
#include <QTableView>

#include <cstdint>
#include <string_view>
#include <vector>

class FlexGridModel;

class FlexGrid : public QTableView {
    Q_OBJECT

public:
    // Cell alignments; General puts numbers right and other texts left, vertically centred.
    enum Alignment {
        LeftTop, LeftCenter, LeftBottom, CenterTop, CenterCenter, CenterBottom,
        RightTop, RightCenter, RightBottom, General
    };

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

    void setTextMatrix(int row, int col, QStringView text);
    void setTextMatrix(int row, int col, std::string_view latin1);
    QString textMatrix(int row, int col) const;

    // What each cell was given; an invalid colour is the grid's default.
    int cellAlignment(int row, int col) const;
    QColor cellForeColor(int row, int col) const;
    QColor cellBackColor(int row, int col) const;

    // Tells the view and the model's observers what was put since the last batch. Runs by itself
    // when control returns to the event loop.
    void flush();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Glyphs;
    static const Glyphs &glyphsFor(const QFont &font);

    const QStaticText &staticText(const QString &text) const;
    int defaultRowPixels() const;
    void scheduleFlush();
    // Cell edges in pixels, recomputed after sizes change.
    void layoutCells() const;
    // The view's sections follow the cell sizes, for scrolling, hit tests and the screen reader.
    void syncSections();
    int cellIndex(int row, int col) const { return row * cols_ + col; }

    int rows_;
    int cols_;
    int row_ = 0;
    int col_ = 0;
    FlexGridModel *model_;
    std::vector<int> colTwips_;
    std::vector<int> rowTwips_;
    mutable std::vector<int> colX_;  // left edge of each column, and the total at the end
    mutable std::vector<int> rowY_;
    mutable bool cellsDirty_ = true;
    bool sectionsDirty_ = true;
    bool flushPending_ = false;
    bool syncingCurrent_ = false;
    const Glyphs *glyphs_ = nullptr;
    mutable QHash<QString, QStaticText> staticTexts_;
};
