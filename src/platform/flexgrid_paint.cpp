#include "platform/flexgrid_paint.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace flexgrid {

namespace {

constexpr int kPadding = 1;  // pixels between a cell's edge and its text
constexpr int kBand = 64;    // the tallest fill painted at once
const QColor kGridLine(192, 192, 192);
const QColor kBeyondCells(128, 128, 128);

std::string_view ascii(const Cell &cell) {
    return {cell.ascii.data(), cell.len};
}

}  // namespace

void Drawing::setFace(const QFont &font, qreal dpr) {
    if (font.key() != font_.key())
        for (auto &cache : staticTexts_) cache.clear();
    font_ = font;
    faces_ = &GlyphFaces::of(font, dpr);
}

const QStaticText &Drawing::staticText(const QString &text, int step) const {
    // Captions repeat down a table; a grid of typed texts must not grow without bound.
    QHash<QString, QStaticText> &cache = staticTexts_[std::size_t(step)];
    if (cache.size() > 1024) cache.clear();
    QStaticText &laidOut = cache[text];
    if (laidOut.text().isEmpty()) {
        laidOut.setText(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), faces_->font(step));
    }
    return laidOut;
}

QRect Drawing::textBox(const QRect &cell) {
    return QRect(cell.x() + kPadding, cell.y(), cell.width() - 2 * kPadding - 1, cell.height() - 1);
}

bool Drawing::isStamped(const GlyphFaces &faces, const Cell &cell) {
    return cell.len != Cell::kWide && faces.draws(ascii(cell));
}

double Drawing::textWidth(const GlyphFaces &faces, const Cells &cells, int i, int step,
                          bool stamped) const {
    if (stamped) return faces.width(ascii(cells[i]), step);
    const QString text = cells.text(i);
    // Far wider than any cell: laying it out would cost without showing anything more.
    if (text.size() > textfit::kMeasureLimit) return std::numeric_limits<double>::infinity();
    return staticText(text, step).size().width();
}

textfit::Placement Drawing::placement(const GlyphFaces &faces, const Cells &cells, int i,
                                      const QRect &box, Qt::Alignment alignment,
                                      bool stamped) const {
    return textfit::place([&](int step) { return textWidth(faces, cells, i, step, stamped); },
                          box.left(), box.width(), alignment,
                          [&faces] { return faces.markAdvance(); });
}

textfit::Placement Drawing::placement(const Cells &cells, int i, const QRect &box) const {
    return placement(*faces_, cells, i, box, cells.alignment(i), isStamped(*faces_, cells[i]));
}

void Drawing::paint(QPainter &painter, const Cells &cells, const View &view) const {
    // A grab or a print may paint at another ratio than the screen's.
    const GlyphFaces &faces = view.dpr == faces_->dpr() ? *faces_ : GlyphFaces::of(font_, view.dpr);
    const std::vector<int> &colX = view.colX;
    const std::vector<int> &rowY = view.rowY;
    const QRect dirty = view.dirty;
    const int dx = view.dx;
    const int dy = view.dy;
    const int cols = cells.cols();
    const int rows = cells.rows();

    // Visible range of cells within the dirty rectangle.
    auto firstAt = [](const std::vector<int> &edges, int pos) {
        return int(std::upper_bound(edges.begin(), edges.end(), pos) - edges.begin()) - 1;
    };
    const int c0 = std::max(0, firstAt(colX, dirty.left() + dx));
    const int r0 = std::max(0, firstAt(rowY, dirty.top() + dy));
    const int c1 = std::min(cols - 1, firstAt(colX, dirty.right() + dx));
    const int r1 = std::min(rows - 1, firstAt(rowY, dirty.bottom() + dy));

    // Every pixel is painted once, row by row: fills as tall as the view would be split across
    // threads by the raster engine, which costs more than it saves here.
    auto fill = [&painter](const QRect &rect, const QColor &colour) {
        for (int y = rect.top(); y <= rect.bottom(); y += kBand)
            painter.fillRect(
                QRect(rect.left(), y, rect.width(), std::min(kBand, rect.bottom() + 1 - y)),
                colour);
    };
    const QRect cellsArea = QRect(-dx, -dy, colX.back(), rowY.back());
    for (const QRect &beyond : QRegion(dirty).subtracted(QRegion(cellsArea)))
        fill(beyond, kBeyondCells);
    if (!cellsArea.intersects(dirty) || c0 > c1 || r0 > r1) return;

    const QColor base = view.base;
    const QRgb defaultText = view.text.rgba();
    const int left = colX[std::size_t(c0)] - dx;
    const int right = colX[std::size_t(c1 + 1)] - dx;
    for (int r = r0; r <= r1; ++r) {
        // The row in the grid lines' colour, then each cell's background leaving its right and
        // bottom edge as the lines.
        const int y = rowY[std::size_t(r)] - dy;
        const int h = rowY[std::size_t(r + 1)] - rowY[std::size_t(r)];
        fill(QRect(left, y, right - left, h), kGridLine);
        const Cell *row = &cells[cells.index(r, 0)];
        for (int c = c0; c <= c1; ++c) {
            const int x = colX[std::size_t(c)] - dx;
            const int w = colX[std::size_t(c + 1)] - colX[std::size_t(c)];
            fill(QRect(x, y, w - 1, h - 1), qAlpha(row[c].back) ? QColor(row[c].back) : base);
        }
    }

    // Where a text of this height starts in its box.
    auto topFor = [](const QRect &box, Qt::Alignment align, qreal height) {
        qreal top = box.top() + (box.height() - height) / 2;
        if (align & Qt::AlignTop)
            top = box.top();
        else if (align & Qt::AlignBottom)
            top = box.bottom() + 1 - height;
        return std::round(top);
    };
    // Texts. ASCII texts are copied glyph by glyph from the stamps, in whole device pixels; the
    // rest are laid out once, and drawn after them where they were placed.
    struct LaidOut {
        int i;
        QRect box;
        Qt::Alignment align;
        textfit::Placement place;
    };
    std::vector<LaidOut> laidOut;
    {
        GlyphFaces::Pen pen(painter, faces);
        const qreal height = faces.ascent() + faces.descent();
        for (int r = r0; r <= r1; ++r) {
            const int y = rowY[std::size_t(r)] - dy;
            const int h = rowY[std::size_t(r + 1)] - rowY[std::size_t(r)];
            for (int c = c0; c <= c1; ++c) {
                const int i = cells.index(r, c);
                const Cell &cell = cells[i];
                if (cell.len == 0) continue;
                const QRect box =
                    textBox(QRect(colX[std::size_t(c)] - dx, y,
                                  colX[std::size_t(c + 1)] - colX[std::size_t(c)], h));
                const Qt::Alignment align = cells.alignment(i);
                const bool stamped = isStamped(faces, cell);
                const textfit::Placement place = placement(faces, cells, i, box, align, stamped);
                if (!stamped && place.fit != textfit::Fit::Mark) {
                    laidOut.push_back({i, box, align, place});
                    continue;
                }
                // Only a place narrower than one "#" or lower than the face needs a clip; it is
                // rare.
                const bool clip = place.width > box.width() || height > h;
                if (clip) pen.clipTo(box);
                pen.draw(ascii(cell), place,
                         topFor(box, align, height) + std::round(faces.ascent()),
                         qAlpha(cell.fore) ? cell.fore : defaultText);
                if (clip) pen.clearClip();
            }
        }
    }
    for (const auto &[i, box, align, place] : laidOut) {
        const QStaticText &text = staticText(cells.text(i), place.step);
        painter.save();
        if (text.size().height() > box.height()) painter.setClipRect(box);
        painter.setFont(faces.font(place.step));
        painter.setPen(QColor(qAlpha(cells[i].fore) ? cells[i].fore : defaultText));
        painter.drawStaticText(
            QPointF(std::round(place.x), topFor(box, align, text.size().height())), text);
        painter.restore();
    }

    // The current cell: a focus rectangle, not a selection fill.
    const int row = view.row;
    const int col = view.col;
    if (row >= r0 && row <= r1 && col >= c0 && col <= c1) {
        const QRect focus(colX[std::size_t(col)] - dx, rowY[std::size_t(row)] - dy,
                          colX[std::size_t(col + 1)] - colX[std::size_t(col)] - 1,
                          rowY[std::size_t(row + 1)] - rowY[std::size_t(row)] - 1);
        QPen pen(view.text);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(focus.adjusted(0, 0, -1, -1));
    }
}

}  // namespace flexgrid
