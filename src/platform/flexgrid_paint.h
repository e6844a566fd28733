// How a FlexGrid draws its cells: backgrounds and lines, then each text placed by textfit. ASCII
// texts, the numbers among them, are copied from the glyph stamps of GlyphFaces without text
// layout; other texts are laid out once for each drawing.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QStaticText>
#include <array>
#include <vector>

#include "platform/flexgrid_cells.h"
#include "platform/glyphfaces.h"
#include "platform/textfit.h"

class QPainter;

namespace flexgrid {

class Drawing {
public:
    // The face and the device pixel ratio the cells are drawn in; set before the first use.
    void setFace(const QFont &font, qreal dpr);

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
        qreal dpr;          // of the device painted on
    };
    void paint(QPainter &painter, const Cells &cells, const View &view) const;

private:
    const QStaticText &staticText(const QString &text, int step) const;
    // Whether a cell's text is copied from the stamps, without text layout.
    static bool isStamped(const GlyphFaces &faces, const Cell &cell);
    // How wide a cell's text is drawn at `step`. Texts too long to fit any cell are not measured
    // and read as infinitely wide.
    double textWidth(const GlyphFaces &faces, const Cells &cells, int i, int step,
                     bool stamped) const;
    textfit::Placement placement(const GlyphFaces &faces, const Cells &cells, int i,
                                 const QRect &box, Qt::Alignment alignment, bool stamped) const;

    QFont font_;
    const GlyphFaces *faces_ = nullptr;
    // Texts that are not drawn from the stamps, laid out once for each drawing.
    mutable std::array<QHash<QString, QStaticText>, textfit::kSteps> staticTexts_;
};

}  // namespace flexgrid
