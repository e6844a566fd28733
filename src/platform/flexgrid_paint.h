// How a FlexGrid draws its cells: backgrounds and lines, then each text placed by textfit, drawn
// from glyph stamps prepared once per face, drawing and colour. Numbers draw without text layout.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QStaticText>
#include <array>
#include <vector>

#include "platform/flexgrid_cells.h"
#include "platform/textfit.h"

class QPainter;

namespace flexgrid {

class Drawing {
public:
    explicit Drawing(const QFont &font);
    void setFont(const QFont &font);

    // Where a cell's text may stand within the cell's rectangle.
    static QRect textBox(const QRect &cell);
    // How the text of cell `i` is drawn in `box`.
    textfit::Placement placement(const Cells &cells, int i, const QRect &box) const;

    // The part of the grid to paint and where it stands.
    struct View {
        const std::vector<int> &colX;  // left edge of each column, and the total at the end
        const std::vector<int> &rowY;
        int dx, dy;  // how far the cells are scrolled, in pixels
        QRect dirty;
        QColor base, text;  // the default background and text colours
        int row, col;       // the current cell, drawn with a focus rectangle
        qreal dpr;
    };
    void paint(QPainter &painter, const Cells &cells, const View &view) const;

private:
    struct Face;
    struct Stamps;
    struct Glyphs;
    static const Glyphs &glyphsFor(const QFont &font);

    const QStaticText &staticText(const QString &text, int step) const;
    // Whether a cell's text draws from the stamps, without text layout.
    bool isGlyphRun(const Cells &cells, int i) const;
    // How much room a cell's text takes in the drawing of `step`. Texts too long to fit any cell
    // are not measured and read as infinitely wide.
    textfit::Extent textExtent(const Cells &cells, int i, int step, bool glyphRun) const;
    textfit::Placement placement(const Cells &cells, int i, const QRect &box,
                                 Qt::Alignment alignment, bool glyphRun) const;

    const Glyphs *glyphs_;
    // Texts that are not drawn from the stamps, laid out once for each drawing.
    mutable std::array<QHash<QString, QStaticText>, textfit::kSteps> staticTexts_;
};

}  // namespace flexgrid
