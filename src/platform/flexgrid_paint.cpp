#include "platform/flexgrid_paint.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

namespace flexgrid {

namespace {

constexpr int kPadding = 1;  // pixels between a cell's edge and its text
constexpr int kBand = 64;    // the tallest fill painted at once
const QColor kGridLine(192, 192, 192);
const QColor kBeyondCells(128, 128, 128);

}  // namespace

struct Drawing::Face {
    QFont qfont;
    QRawFont font;
    std::array<quint32, 95> index{};
    std::array<qreal, 95> advance{};
    // Blank columns before and after each glyph's ink, in pixels.
    std::array<qreal, 95> lead{};
    std::array<qreal, 95> trail{};
    qreal ascent = 0;
    qreal descent = 0;
    // How far a digit's ink reaches above the baseline: narrower digits centre on normal ones.
    int digitHeight = 0;
};

// A face's printable glyphs drawn once in one colour, then copied where a text needs them: far
// cheaper than having the font engine look up and draw every glyph of every cell.
struct Drawing::Stamps {
    mutable quint64 used = 0;  // the paint that used them last
    QImage image;
    std::array<QRectF, 95> source{};  // each glyph's ink in `image`
    std::array<QRectF, 95> target{};  // where it goes from a pen at (0, 0) on the baseline
};

struct Drawing::Glyphs {
    std::array<Face, textfit::kSteps> faces;
    // Characters every face has a glyph for.
    std::array<bool, 95> drawable{};

    struct StampsKey {
        int step;
        QRgb rgb;
        qreal dpr;
        bool operator<(const StampsKey &o) const {
            return std::tie(step, rgb, dpr) < std::tie(o.step, o.rgb, o.dpr);
        }
    };
    mutable std::map<StampsKey, Stamps> stamps;
    mutable quint64 paints = 0;
    const Stamps &stampsFor(int step, QRgb rgb, qreal dpr) const;
};

const Drawing::Stamps &Drawing::Glyphs::stampsFor(int step, QRgb rgb, qreal dpr) const {
    const StampsKey key{step, rgb, dpr};
    if (const auto it = stamps.find(key); it != stamps.end()) {
        it->second.used = paints;
        return it->second;
    }
    // A grid may be given any colour; only a few are ever used at once. Those of the paint under
    // way stay, however many it needs.
    if (stamps.size() > 64)
        std::erase_if(stamps, [this](const auto &entry) { return entry.second.used != paints; });
    const Face &face = faces[std::size_t(step)];
    const qreal widest = *std::max_element(face.advance.begin(), face.advance.end());
    const int cellWidth = int(std::ceil(widest)) + 8;
    const int cellHeight = int(std::ceil(face.ascent + face.descent)) + 4;
    const int baseline = int(std::round(face.ascent)) + 2;
    constexpr int kPen = 4;
    Stamps &made = stamps[key];
    made.used = paints;
    made.image = QImage(QSize(cellWidth * int(face.index.size()), cellHeight) * dpr,
                        QImage::Format_ARGB32_Premultiplied);
    made.image.fill(Qt::transparent);
    {
        QPainter painter(&made.image);
        painter.scale(dpr, dpr);
        QGlyphRun run;
        run.setRawFont(face.font);
        QList<quint32> indexes;
        QList<QPointF> positions;
        for (std::size_t g = 0; g < face.index.size(); ++g) {
            indexes.append(face.index[g]);
            positions.append(QPointF(int(g) * cellWidth + kPen, baseline));
        }
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        painter.setPen(QColor(rgb));
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    for (std::size_t g = 0; g < face.index.size(); ++g) {
        const int x0 = int(std::lround(int(g) * cellWidth * dpr));
        const int x1 = int(std::lround((int(g) + 1) * cellWidth * dpr));
        QRect ink;
        for (int y = 0; y < made.image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(made.image.constScanLine(y));
            for (int x = x0; x < x1; ++x)
                if (qAlpha(line[x])) ink |= QRect(x, y, 1, 1);
        }
        made.source[g] = ink;
        made.target[g] = QRectF(ink.x() / dpr - (int(g) * cellWidth + kPen),
                                ink.y() / dpr - baseline, ink.width() / dpr, ink.height() / dpr);
    }
    return made;
}

const Drawing::Glyphs &Drawing::glyphsFor(const QFont &font) {
    // Every grid of the program draws in the same face; it is prepared once.
    // Kept to the end of the process: fonts must not be released after the application is gone.
    static auto &cache = *new std::map<QString, std::unique_ptr<Glyphs>>;
    std::unique_ptr<Glyphs> &glyphs = cache[font.key()];
    if (glyphs) return *glyphs;
    glyphs = std::make_unique<Glyphs>();
    QString printable;
    for (char c = ' '; c <= '~'; ++c) printable.append(QLatin1Char(c));
    glyphs->drawable.fill(true);
    for (int step = 0; step < textfit::kSteps; ++step) {
        Face &face = glyphs->faces[std::size_t(step)];
        face.qfont = step == 0 ? font : textfit::narrowerFont(font, step);
        face.font = QRawFont::fromFont(face.qfont);
        const QList<quint32> indexes = face.font.glyphIndexesForString(printable);
        const QList<QPointF> advances = face.font.advancesForGlyphIndexes(indexes);
        for (std::size_t i = 0; i < face.index.size(); ++i) {
            const bool has = qsizetype(i) < indexes.size() && indexes[qsizetype(i)] != 0;
            glyphs->drawable[i] = glyphs->drawable[i] && has;
            if (!has) continue;
            face.index[i] = indexes[qsizetype(i)];
            face.advance[i] = advances[qsizetype(i)].x();
        }
        face.ascent = face.font.ascent();
        face.descent = face.font.descent();
        // Where each glyph's ink lies, read off its drawing: hinting moves it by whole pixels.
        const Stamps &ink = glyphs->stampsFor(step, qRgb(0, 0, 0), 1);
        for (std::size_t g = 0; g < face.index.size(); ++g) {
            const QRectF &at = ink.target[g];
            if (at.isEmpty()) continue;  // a space has no ink: its whole advance counts
            face.lead[g] = at.left();
            face.trail[g] = face.advance[g] - at.right();
        }
        face.digitHeight = int(-ink.target[std::size_t('0' - ' ')].top());
    }
    return *glyphs;
}

Drawing::Drawing(const QFont &font) : glyphs_(&glyphsFor(font)) {}

void Drawing::setFont(const QFont &font) {
    glyphs_ = &glyphsFor(font);
    for (auto &cache : staticTexts_) cache.clear();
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
        laidOut.prepare(QTransform(), glyphs_->faces[std::size_t(step)].qfont);
    }
    return laidOut;
}

QRect Drawing::textBox(const QRect &cell) {
    return QRect(cell.x() + kPadding, cell.y(), cell.width() - 2 * kPadding - 1, cell.height() - 1);
}

bool Drawing::isGlyphRun(const Cells &cells, int i) const {
    const Cell &cell = cells[i];
    if (cell.len == Cell::kWide) return false;
    for (int k = 0; k < cell.len; ++k) {
        const int g = cell.ascii[std::size_t(k)] - ' ';
        if (g < 0 || g >= int(glyphs_->drawable.size()) || !glyphs_->drawable[std::size_t(g)])
            return false;
    }
    return true;
}

textfit::Extent Drawing::textExtent(const Cells &cells, int i, int step, bool glyphRun) const {
    if (glyphRun) {
        const Cell &cell = cells[i];
        const Face &face = glyphs_->faces[std::size_t(step)];
        qreal width = 0;
        for (int k = 0; k < cell.len; ++k)
            width += face.advance[std::size_t(cell.ascii[std::size_t(k)] - ' ')];
        // A normal text keeps the place the grid always gave it; a narrower one, where room is
        // scarce, is placed by its ink.
        if (step == 0 || cell.len == 0) return {width, 0};
        const auto first = std::size_t(cell.ascii[0] - ' ');
        const auto last = std::size_t(cell.ascii[std::size_t(cell.len - 1)] - ' ');
        return {width - face.lead[first] - face.trail[last], face.lead[first]};
    }
    const QString text = cells.text(i);
    // Far wider than any cell: laying it out would cost without showing anything more.
    if (text.size() > textfit::kMeasureLimit) return {std::numeric_limits<qreal>::infinity(), 0};
    return {staticText(text, step).size().width(), 0};
}

textfit::Placement Drawing::placement(const Cells &cells, int i, const QRect &box,
                                      Qt::Alignment alignment, bool glyphRun) const {
    const Face &normal = glyphs_->faces[0];
    return textfit::place([&](int step) { return textExtent(cells, i, step, glyphRun); },
                          box.left(), box.width(), alignment,
                          normal.advance[std::size_t(textfit::kMark - ' ')]);
}

textfit::Placement Drawing::placement(const Cells &cells, int i, const QRect &box) const {
    return placement(cells, i, box, cells.alignment(i), isGlyphRun(cells, i));
}

void Drawing::paint(QPainter &painter, const Cells &cells, const View &view) const {
    const Glyphs &glyphs = *glyphs_;
    ++glyphs.paints;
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

    // Texts. ASCII texts are copied glyph by glyph from their stamps; the rest are laid out once.
    const Face &normal = glyphs.faces[0];
    const qreal markAdvance = normal.advance[std::size_t(textfit::kMark - ' ')];
    const qreal dpr = view.dpr;
    // Copies the glyphs of `text` in one drawing and colour, the pen starting at (x, baseline).
    auto stamp = [&](const Stamps &stamps, std::string_view text, const Face &face, qreal x,
                     qreal baseline) {
        for (const char ch : text) {
            const auto g = std::size_t(ch - ' ');
            const QRectF &source = stamps.source[g];
            if (!source.isEmpty())
                painter.drawImage(stamps.target[g].translated(x, baseline), stamps.image, source);
            x += face.advance[g];
        }
    };
    for (int r = r0; r <= r1; ++r) {
        const int y = rowY[std::size_t(r)] - dy;
        const int h = rowY[std::size_t(r + 1)] - rowY[std::size_t(r)];
        for (int c = c0; c <= c1; ++c) {
            const int i = cells.index(r, c);
            const Cell &cell = cells[i];
            if (cell.len == 0) continue;
            const int x = colX[std::size_t(c)] - dx;
            const int w = colX[std::size_t(c + 1)] - colX[std::size_t(c)];
            const QRect box = textBox(QRect(x, y, w, h));
            const QRgb rgb = qAlpha(cell.fore) ? cell.fore : defaultText;
            const Qt::Alignment align = cells.alignment(i);
            const bool glyphRun = isGlyphRun(cells, i);
            const textfit::Placement place = placement(cells, i, box, align, glyphRun);
            // Where a text of this height starts in the cell.
            auto topFor = [&box, align](qreal height) {
                qreal top = box.top() + (box.height() - height) / 2;
                if (align & Qt::AlignTop)
                    top = box.top();
                else if (align & Qt::AlignBottom)
                    top = box.bottom() + 1 - height;
                return std::round(top);
            };
            const Face &face = glyphs.faces[std::size_t(place.step)];
            const qreal pen = std::round(place.pen);
            if (!glyphRun && place.fit != textfit::Fit::Mark) {
                const QStaticText &laidOut = staticText(cells.text(i), place.step);
                const qreal top = topFor(laidOut.size().height());
                const bool clip = laidOut.size().height() > box.height();
                painter.save();
                if (clip) painter.setClipRect(box);
                painter.setFont(face.qfont);
                painter.setPen(QColor(rgb));
                painter.drawStaticText(QPointF(pen, top), laidOut);
                painter.restore();
                continue;
            }
            // Only a place narrower than one "#" or lower than the face needs a clip; it is rare.
            const bool clip = place.width > box.width() || normal.ascent + normal.descent > h;
            if (clip) {
                painter.save();
                painter.setClipRect(box);
            }
            const qreal normalBaseline =
                std::round(topFor(normal.ascent + normal.descent) + normal.ascent);
            if (place.fit == textfit::Fit::Mark) {
                const Stamps &stamps = glyphs.stampsFor(0, rgb, dpr);
                for (int k = 0; k < place.marks; ++k)
                    stamp(stamps, std::string_view(&textfit::kMark, 1), normal,
                          pen + k * markAdvance, normalBaseline);
            } else {
                stamp(glyphs.stampsFor(place.step, rgb, dpr),
                      std::string_view(cell.ascii.data(), cell.len), face, pen,
                      normalBaseline - (normal.digitHeight - face.digitHeight) / 2);
            }
            if (clip) painter.restore();
        }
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
