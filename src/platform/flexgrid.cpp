#include "flexgrid.h"

#include "numbertext.h"
#include "twips.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kDefaultColTwips = 960;
constexpr int kPadding = 1;  // pixels between a cell's edge and its text
const QEvent::Type kFlushEvent = QEvent::Type(QEvent::registerEventType());
const QColor kGridLine(192, 192, 192);
const QColor kBeyondCells(128, 128, 128);

// One cell. Every number the program writes fits in `ascii`; other texts live in the model's
// side table, so a put of a number neither allocates nor frees.
struct Cell {
    static constexpr std::uint8_t kWide = 0xff;
    std::array<char, 22> ascii{};
    std::uint8_t len = 0;
    std::int8_t align = FlexGrid::General;
    QRgb fore = 0;  // alpha 0: the grid's default
    QRgb back = 0;
};
static_assert(sizeof(Cell) == 32);

Qt::Alignment qtAlignment(int alignment, bool numeric) {
    Qt::Alignment h = Qt::AlignLeft;
    Qt::Alignment v = Qt::AlignVCenter;
    switch (alignment / 3) {
        case 0: h = Qt::AlignLeft; break;
        case 1: h = Qt::AlignHCenter; break;
        case 2: h = Qt::AlignRight; break;
        default: h = numeric ? Qt::AlignRight : Qt::AlignLeft; break;
    }
    if (alignment < FlexGrid::General) {
        switch (alignment % 3) {
            case 0: v = Qt::AlignTop; break;
            case 2: v = Qt::AlignBottom; break;
            default: break;
        }
    }
    return h | v;
}

// Glyphs of one colour drawn together.
struct Run {
    QRgb rgb;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

// The grid shows no headers; they only keep the sections' sizes, so none need measuring.
class SectionSizes : public QHeaderView {
public:
    SectionSizes(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent) {}

protected:
    QSize sectionSizeFromContents(int) const override { return {}; }
};

}  // namespace

class FlexGridModel : public QAbstractTableModel {
public:
    FlexGridModel(int rows, int cols, QObject *parent)
        : QAbstractTableModel(parent), rows_(rows), cols_(cols), cells_(std::size_t(rows * cols)),
          wide_(std::size_t(rows * cols)) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : cols_; }

    Qt::ItemFlags flags(const QModelIndex &index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
        const int i = index.row() * cols_ + index.column();
        const Cell &cell = cells_[std::size_t(i)];
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole: return text(i);
            case Qt::TextAlignmentRole:
                return int(qtAlignment(cell.align, isNumeric(i)));
            case Qt::ForegroundRole:
                return qAlpha(cell.fore) ? QVariant(QColor(cell.fore)) : QVariant();
            case Qt::BackgroundRole:
                return qAlpha(cell.back) ? QVariant(QColor(cell.back)) : QVariant();
            default: return {};
        }
    }

    QString text(int i) const {
        const Cell &cell = cells_[std::size_t(i)];
        if (cell.len == Cell::kWide) return wide_[std::size_t(i)];
        return QString::fromLatin1(cell.ascii.data(), cell.len);
    }

    bool isNumeric(int i) const {
        const Cell &cell = cells_[std::size_t(i)];
        if (cell.len == Cell::kWide) return numtext::parse(wide_[std::size_t(i)]).value.has_value();
        if (cell.len == 0) return false;
        std::array<char16_t, 22> buf;
        std::copy_n(cell.ascii.begin(), cell.len, buf.begin());
        return numtext::parse(QStringView(buf.data(), cell.len)).value.has_value();
    }

    void setAscii(int i, std::string_view text) {
        Cell &cell = cells_[std::size_t(i)];
        if (cell.len == Cell::kWide) wide_[std::size_t(i)] = QString();
        std::memcpy(cell.ascii.data(), text.data(), text.size());
        cell.len = std::uint8_t(text.size());
    }

    void setWide(int i, QString text) {
        cells_[std::size_t(i)].len = Cell::kWide;
        wide_[std::size_t(i)] = std::move(text);
    }

    void announce(int top, int left, int bottom, int right) {
        emit dataChanged(index(top, left), index(bottom, right));
    }

    int rows_;
    int cols_;
    std::vector<Cell> cells_;
    std::vector<QString> wide_;
};

FlexGrid::FlexGrid(int rows, int cols, QWidget *parent)
    : QTableView(parent), rows_(rows), cols_(cols), model_(new FlexGridModel(rows, cols, this)),
      colTwips_(std::size_t(cols), kDefaultColTwips), rowTwips_(std::size_t(rows), 0) {
    setHorizontalHeader(new SectionSizes(Qt::Horizontal, this));
    setVerticalHeader(new SectionSizes(Qt::Vertical, this));
    setModel(model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    // Cell texts are drawn crisp, without antialiasing, as a grid of small numbers reads best.
    QFont cellFont(QStringLiteral("굴림"), 9);
    cellFont.setStyleStrategy(QFont::NoAntialias);
    setFont(cellFont);
    // paintEvent covers every pixel; Qt need not clear the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    prepareGlyphs();
    layoutSections();
    selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::rows() const { return rows_; }
int FlexGrid::cols() const { return cols_; }

void FlexGrid::setColWidth(int col, int twipsWidth) {
    colTwips_.at(std::size_t(col)) = twipsWidth;
    layoutSections();
    viewport()->update();
}

void FlexGrid::setRowHeight(int row, int twipsHeight) {
    rowTwips_.at(std::size_t(row)) = twipsHeight;
    layoutSections();
    viewport()->update();
}

int FlexGrid::colWidth(int col) const { return colTwips_.at(std::size_t(col)); }

int FlexGrid::rowHeight(int row) const {
    const int set = rowTwips_.at(std::size_t(row));
    return set ? set : twips::fromPixels(fontMetrics().height() + 4);
}

void FlexGrid::layoutSections() {
    const int defaultRow = fontMetrics().height() + 4;
    colX_.resize(std::size_t(cols_ + 1));
    rowY_.resize(std::size_t(rows_ + 1));
    colX_[0] = rowY_[0] = 0;
    for (int c = 0; c < cols_; ++c)
        colX_[std::size_t(c + 1)] = colX_[std::size_t(c)] + twips::toPixels(colTwips_[std::size_t(c)]);
    for (int r = 0; r < rows_; ++r) {
        const int t = rowTwips_[std::size_t(r)];
        rowY_[std::size_t(r + 1)] = rowY_[std::size_t(r)] + (t ? twips::toPixels(t) : defaultRow);
    }
    for (int c = 0; c < cols_; ++c)
        if (horizontalHeader()->sectionSize(c) != colX_[std::size_t(c + 1)] - colX_[std::size_t(c)])
            horizontalHeader()->resizeSection(c, colX_[std::size_t(c + 1)] - colX_[std::size_t(c)]);
    for (int r = 0; r < rows_; ++r)
        if (verticalHeader()->sectionSize(r) != rowY_[std::size_t(r + 1)] - rowY_[std::size_t(r)])
            verticalHeader()->resizeSection(r, rowY_[std::size_t(r + 1)] - rowY_[std::size_t(r)]);
}

void FlexGrid::setRow(int row) {
    Q_ASSERT(row >= 0 && row < rows_);
    row_ = row;
    scheduleFlush();
}

void FlexGrid::setCol(int col) {
    Q_ASSERT(col >= 0 && col < cols_);
    col_ = col;
    scheduleFlush();
}

void FlexGrid::setCellAlignment(int alignment) {
    model_->cells_[std::size_t(cellIndex(row_, col_))].align = std::int8_t(alignment);
    scheduleFlush();
}

void FlexGrid::setCellForeColor(QRgb rgb) {
    model_->cells_[std::size_t(cellIndex(row_, col_))].fore = rgb | 0xff000000u;
    scheduleFlush();
}

void FlexGrid::setCellBackColor(QRgb rgb) {
    model_->cells_[std::size_t(cellIndex(row_, col_))].back = rgb | 0xff000000u;
    scheduleFlush();
}

void FlexGrid::setTextMatrix(int row, int col, std::string_view latin1) {
    const int i = cellIndex(row, col);
    const bool ascii = latin1.size() <= std::tuple_size_v<decltype(Cell::ascii)> &&
                       std::all_of(latin1.begin(), latin1.end(), [](char c) { return c > 0; });
    if (ascii)
        model_->setAscii(i, latin1);
    else
        model_->setWide(i, QString::fromLatin1(latin1.data(), qsizetype(latin1.size())));
    scheduleFlush();
}

void FlexGrid::setTextMatrix(int row, int col, QStringView text) {
    const int i = cellIndex(row, col);
    const bool ascii = text.size() <= qsizetype(std::tuple_size_v<decltype(Cell::ascii)>) &&
                       std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c.unicode() > 0; });
    if (ascii) {
        std::array<char, 22> buf;
        std::transform(text.begin(), text.end(), buf.begin(), [](QChar c) { return char(c.unicode()); });
        model_->setAscii(i, std::string_view(buf.data(), std::size_t(text.size())));
    } else {
        model_->setWide(i, text.toString());
    }
    scheduleFlush();
}

QString FlexGrid::textMatrix(int row, int col) const { return model_->text(cellIndex(row, col)); }

int FlexGrid::cellAlignment(int row, int col) const {
    return model_->cells_[std::size_t(cellIndex(row, col))].align;
}

QColor FlexGrid::cellForeColor(int row, int col) const {
    const QRgb rgb = model_->cells_[std::size_t(cellIndex(row, col))].fore;
    return qAlpha(rgb) ? QColor(rgb) : QColor();
}

QColor FlexGrid::cellBackColor(int row, int col) const {
    const QRgb rgb = model_->cells_[std::size_t(cellIndex(row, col))].back;
    return qAlpha(rgb) ? QColor(rgb) : QColor();
}

void FlexGrid::scheduleFlush() {
    if (flushPending_) return;
    flushPending_ = true;
    viewport()->update();
    QCoreApplication::postEvent(this, new QEvent(kFlushEvent));
}

void FlexGrid::flush() {
    if (!flushPending_) return;
    flushPending_ = false;
    model_->announce(0, 0, rows_ - 1, cols_ - 1);
    const QModelIndex current = model_->index(row_, col_);
    if (selectionModel()->currentIndex() != current) {
        // Moving the current cell from code does not scroll, as the user would lose the place.
        const bool scroll = hasAutoScroll();
        setAutoScroll(false);
        syncingCurrent_ = true;
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        syncingCurrent_ = false;
        setAutoScroll(scroll);
    }
}

bool FlexGrid::event(QEvent *event) {
    if (event->type() == kFlushEvent) {
        flush();
        return true;
    }
    return QTableView::event(event);
}

void FlexGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    if (!syncingCurrent_ && current.isValid()) {
        row_ = current.row();
        col_ = current.column();
    }
    QTableView::currentChanged(current, previous);
    viewport()->update();
}

void FlexGrid::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange) {
        prepareGlyphs();
        layoutSections();
    }
    QTableView::changeEvent(event);
}

void FlexGrid::prepareGlyphs() {
    rawFont_ = QRawFont::fromFont(font());
    QString printable;
    for (char c = ' '; c <= '~'; ++c) printable.append(QLatin1Char(c));
    const QList<quint32> glyphs = rawFont_.glyphIndexesForString(printable);
    const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes(glyphs);
    for (qsizetype i = 0; i < glyphs.size() && i < qsizetype(glyph_.size()); ++i) {
        glyph_[std::size_t(i)] = glyphs[i];
        advance_[std::size_t(i)] = advances[i].x();
    }
    ascent_ = rawFont_.ascent();
    descent_ = rawFont_.descent();
}

void FlexGrid::paintEvent(QPaintEvent *event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int dx = horizontalOffset();
    const int dy = verticalOffset();

    // Visible range of cells within the dirty rectangle.
    auto firstAt = [](const std::vector<int> &edges, int pos) {
        return int(std::upper_bound(edges.begin(), edges.end(), pos) - edges.begin()) - 1;
    };
    const int c0 = std::max(0, firstAt(colX_, dirty.left() + dx));
    const int r0 = std::max(0, firstAt(rowY_, dirty.top() + dy));
    const int c1 = std::min(cols_ - 1, firstAt(colX_, dirty.right() + dx));
    const int r1 = std::min(rows_ - 1, firstAt(rowY_, dirty.bottom() + dy));

    // Every pixel is painted once: the area beyond the cells, then each row's cells in runs of
    // one background colour, then the grid lines over them.
    const QRect cellsArea = QRect(-dx, -dy, colX_.back(), rowY_.back());
    const QRect cellsDirty = cellsArea.intersected(dirty);
    for (const QRect &beyond : QRegion(dirty).subtracted(QRegion(cellsArea)))
        painter.fillRect(beyond, kBeyondCells);
    if (cellsDirty.isEmpty() || c0 > c1 || r0 > r1) return;

    const QRgb base = palette().color(QPalette::Base).rgba();
    const QRgb defaultText = palette().color(QPalette::Text).rgba();
    const int left = colX_[std::size_t(c0)] - dx;
    const int right = colX_[std::size_t(c1 + 1)] - dx;
    for (int r = r0; r <= r1; ++r) {
        const int y = rowY_[std::size_t(r)] - dy;
        const int h = rowY_[std::size_t(r + 1)] - rowY_[std::size_t(r)];
        const Cell *cells = &model_->cells_[std::size_t(cellIndex(r, 0))];
        int runStart = c0;
        QRgb runColour = qAlpha(cells[c0].back) ? cells[c0].back : base;
        for (int c = c0 + 1; c <= c1 + 1; ++c) {
            const QRgb colour = c > c1 ? 0 : qAlpha(cells[c].back) ? cells[c].back : base;
            if (c <= c1 && colour == runColour) continue;
            const int x = colX_[std::size_t(runStart)] - dx;
            painter.fillRect(x, y, colX_[std::size_t(c)] - dx - x, h, QColor(runColour));
            runStart = c;
            runColour = colour;
        }
    }
    const int top = rowY_[std::size_t(r0)] - dy;
    const int bottom = rowY_[std::size_t(r1 + 1)] - dy;
    for (int c = c0; c <= c1; ++c)
        painter.fillRect(colX_[std::size_t(c + 1)] - dx - 1, top, 1, bottom - top, kGridLine);
    for (int r = r0; r <= r1; ++r)
        painter.fillRect(left, rowY_[std::size_t(r + 1)] - dy - 1, right - left, 1, kGridLine);

    // Texts. ASCII texts go into one glyph run per colour; the rest are laid out by QPainter.
    auto drawRun = [this](QPainter &p, const Run &run) {
        QGlyphRun glyphRun;
        glyphRun.setRawFont(rawFont_);
        glyphRun.setGlyphIndexes(run.glyphs);
        glyphRun.setPositions(run.positions);
        p.setPen(QColor(run.rgb));
        p.drawGlyphRun(QPointF(0, 0), glyphRun);
    };
    QVarLengthArray<Run, 4> runs;
    auto runFor = [&](QRgb rgb) -> Run & {
        for (Run &run : runs)
            if (run.rgb == rgb) return run;
        runs.append(Run{rgb, {}, {}});
        return runs.back();
    };
    const qreal textHeight = ascent_ + descent_;
    for (int r = r0; r <= r1; ++r) {
        const int y = rowY_[std::size_t(r)] - dy;
        const int h = rowY_[std::size_t(r + 1)] - rowY_[std::size_t(r)];
        for (int c = c0; c <= c1; ++c) {
            const int i = cellIndex(r, c);
            const Cell &cell = model_->cells_[std::size_t(i)];
            if (cell.len == 0) continue;
            const int x = colX_[std::size_t(c)] - dx;
            const int w = colX_[std::size_t(c + 1)] - colX_[std::size_t(c)];
            const QRect box(x + kPadding, y, w - 2 * kPadding - 1, h - 1);
            const QRgb rgb = qAlpha(cell.fore) ? cell.fore : defaultText;
            const Qt::Alignment align =
                qtAlignment(cell.align, cell.align == General && model_->isNumeric(i));

            bool drawable = cell.len != Cell::kWide;
            qreal width = 0;
            for (int k = 0; drawable && k < cell.len; ++k) {
                const int g = cell.ascii[std::size_t(k)] - ' ';
                drawable = g >= 0 && g < int(glyph_.size()) && glyph_[std::size_t(g)] != 0;
                if (drawable) width += advance_[std::size_t(g)];
            }
            if (!drawable) {
                // Clipped at the cell's edge, never elided.
                painter.save();
                painter.setClipRect(box);
                painter.setPen(QColor(rgb));
                painter.drawText(box, int(align) | Qt::TextSingleLine, model_->text(i));
                painter.restore();
                continue;
            }
            qreal left = box.left();
            if (align & Qt::AlignRight) left = box.right() + 1 - width;
            else if (align & Qt::AlignHCenter) left = box.left() + (box.width() - width) / 2;
            qreal top = box.top() + (box.height() - textHeight) / 2;
            if (align & Qt::AlignTop) top = box.top();
            else if (align & Qt::AlignBottom) top = box.bottom() + 1 - textHeight;
            const qreal baseline = std::round(top + ascent_);
            // A text wider than its cell is drawn on its own, clipped at the cell's edge.
            Run clippedRun{rgb, {}, {}};
            const bool fits = width <= box.width();
            Run &run = fits ? runFor(rgb) : clippedRun;
            qreal pen = std::round(left);
            for (int k = 0; k < cell.len; ++k) {
                const int g = cell.ascii[std::size_t(k)] - ' ';
                run.glyphs.append(glyph_[std::size_t(g)]);
                run.positions.append(QPointF(pen, baseline));
                pen += advance_[std::size_t(g)];
            }
            if (!fits) {
                painter.save();
                painter.setClipRect(box);
                drawRun(painter, clippedRun);
                painter.restore();
            }
        }
    }
    for (const Run &run : runs) drawRun(painter, run);

    // The current cell: a focus rectangle, not a selection fill.
    if (row_ >= r0 && row_ <= r1 && col_ >= c0 && col_ <= c1) {
        const QRect focus(colX_[std::size_t(col_)] - dx, rowY_[std::size_t(row_)] - dy,
                          colX_[std::size_t(col_ + 1)] - colX_[std::size_t(col_)] - 1,
                          rowY_[std::size_t(row_ + 1)] - rowY_[std::size_t(row_)] - 1);
        QPen pen(palette().color(QPalette::Text));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(focus.adjusted(0, 0, -1, -1));
    }
}
