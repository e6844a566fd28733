#include "platform/flexgrid.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QScrollBar>
#include <QStaticText>
#include <QStyleFactory>
#include <QToolTip>
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

#include "platform/numbertext.h"
#include "platform/textfit.h"
#include "platform/twips.h"

namespace {

constexpr int kDefaultColTwips = 960;
constexpr int kDefaultRowTwips = 240;
constexpr int kPadding = 1;  // pixels between a cell's edge and its text
constexpr int kBand = 64;    // the tallest fill painted at once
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
        case 0:
            h = Qt::AlignLeft;
            break;
        case 1:
            h = Qt::AlignHCenter;
            break;
        case 2:
            h = Qt::AlignRight;
            break;
        default:
            h = numeric ? Qt::AlignRight : Qt::AlignLeft;
            break;
    }
    if (alignment < FlexGrid::General) {
        switch (alignment % 3) {
            case 0:
                v = Qt::AlignTop;
                break;
            case 2:
                v = Qt::AlignBottom;
                break;
            default:
                break;
        }
    }
    return h | v;
}

}  // namespace

class FlexGridModel : public QAbstractTableModel {
public:
    FlexGridModel(int rows, int cols, QObject *parent)
        : QAbstractTableModel(parent),
          rows_(rows),
          cols_(cols),
          cells_(std::size_t(rows * cols)),
          wide_(std::size_t(rows * cols)) {}

    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : cols_;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
        const int i = index.row() * cols_ + index.column();
        const Cell &cell = cells_[std::size_t(i)];
        switch (role) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole:
                return text(i);
            case Qt::TextAlignmentRole:
                return int(qtAlignment(cell.align, isNumeric(i)));
            case Qt::ForegroundRole:
                return qAlpha(cell.fore) ? QVariant(QColor(cell.fore)) : QVariant();
            case Qt::BackgroundRole:
                return qAlpha(cell.back) ? QVariant(QColor(cell.back)) : QVariant();
            default:
                return {};
        }
    }

    QString text(int i) const {
        const Cell &cell = cells_[std::size_t(i)];
        if (cell.len == Cell::kWide) return wide_[std::size_t(i)].text;
        return QString::fromLatin1(cell.ascii.data(), cell.len);
    }

    bool isNumeric(int i) const {
        const Cell &cell = cells_[std::size_t(i)];
        if (cell.len == Cell::kWide) {
            // Parsed once per put: a long typed text must not be parsed at every paint.
            const Wide &wide = wide_[std::size_t(i)];
            if (wide.numeric < 0) wide.numeric = numtext::parse(wide.text).value.has_value();
            return wide.numeric > 0;
        }
        if (cell.len == 0) return false;
        std::array<char16_t, 22> buf;
        std::copy_n(cell.ascii.begin(), cell.len, buf.begin());
        return numtext::parse(QStringView(buf.data(), cell.len)).value.has_value();
    }

    void setAscii(int i, std::string_view text) {
        Cell &cell = cells_[std::size_t(i)];
        if (cell.len == Cell::kWide) wide_[std::size_t(i)] = Wide{};
        std::memcpy(cell.ascii.data(), text.data(), text.size());
        cell.len = std::uint8_t(text.size());
    }

    void setWide(int i, QString text) {
        cells_[std::size_t(i)].len = Cell::kWide;
        wide_[std::size_t(i)] = Wide{std::move(text), -1};
    }

    void announce(int top, int left, int bottom, int right) {
        emit dataChanged(index(top, left), index(bottom, right));
    }

    int rows_;
    int cols_;
    std::vector<Cell> cells_;
    // Texts that are not short ASCII, shared with whoever put them.
    struct Wide {
        QString text;
        mutable std::int8_t numeric = -1;  // not yet known
    };
    std::vector<Wide> wide_;
};

FlexGrid::FlexGrid(int rows, int cols, QWidget *parent)
    : QAbstractScrollArea(parent),
      rows_(rows),
      cols_(cols),
      model_(new FlexGridModel(rows, cols, this)),
      colTwips_(std::size_t(cols), kDefaultColTwips),
      rowTwips_(std::size_t(rows), 0) {
    setFocusPolicy(Qt::StrongFocus);
    // The cells fill the control edge to edge, as the forms' measures assume.
    setFrameShape(QFrame::NoFrame);
    // Classic scroll bars, as grids of this kind always had; they also draw far faster.
    static QStyle *const classic = QStyleFactory::create(QStringLiteral("Windows"));
    if (classic) {
        horizontalScrollBar()->setStyle(classic);
        verticalScrollBar()->setStyle(classic);
    }
    // Cell texts are drawn crisp, without antialiasing, as a grid of small numbers reads best.
    QFont cellFont(QStringLiteral("굴림"), 9);
    cellFont.setStyleStrategy(QFont::NoAntialias);
    setFont(cellFont);
    // paintEvent covers every pixel; Qt need not clear the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    glyphs_ = &glyphsFor(font());
    installAccessibility();
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::rows() const {
    return rows_;
}
int FlexGrid::cols() const {
    return cols_;
}

void FlexGrid::setColWidth(int col, int twipsWidth) {
    colTwips_.at(std::size_t(col)) = twipsWidth;
    cellsDirty_ = true;
    scheduleFlush();
}

void FlexGrid::setRowHeight(int row, int twipsHeight) {
    rowTwips_.at(std::size_t(row)) = twipsHeight;
    cellsDirty_ = true;
    scheduleFlush();
}

int FlexGrid::defaultRowPixels() const {
    // The height the forms were drawn for, with whatever face stands in for the cell font.
    return twips::toPixels(kDefaultRowTwips);
}

int FlexGrid::colWidth(int col) const {
    return colTwips_.at(std::size_t(col));
}

int FlexGrid::rowHeight(int row) const {
    const int set = rowTwips_.at(std::size_t(row));
    return set ? set : twips::fromPixels(defaultRowPixels());
}

void FlexGrid::layoutCells() const {
    if (!cellsDirty_) return;
    cellsDirty_ = false;
    const int defaultRow = defaultRowPixels();
    colX_.resize(std::size_t(cols_ + 1));
    rowY_.resize(std::size_t(rows_ + 1));
    colX_[0] = rowY_[0] = 0;
    for (int c = 0; c < cols_; ++c)
        colX_[std::size_t(c + 1)] =
            colX_[std::size_t(c)] + twips::toPixels(colTwips_[std::size_t(c)]);
    for (int r = 0; r < rows_; ++r) {
        const int t = rowTwips_[std::size_t(r)];
        rowY_[std::size_t(r + 1)] = rowY_[std::size_t(r)] + (t ? twips::toPixels(t) : defaultRow);
    }
}

namespace {

// The first of `edges`' cells from which every later cell fits in `view` pixels: the farthest a
// scroll bar counting whole cells goes.
int lastFirst(const std::vector<int> &edges, int view) {
    const auto first = std::lower_bound(edges.begin(), edges.end() - 1, edges.back() - view);
    return int(first - edges.begin());
}

// How many cells from `first` on show whole in `view` pixels; at least one.
int wholeCells(const std::vector<int> &edges, int first, int view) {
    const auto end = std::upper_bound(edges.begin() + first, edges.end(), edges[first] + view);
    return std::max(1, int(end - edges.begin()) - 1 - first);
}

}  // namespace

void FlexGrid::updateScrollBars() {
    // The scroll bars count whole columns and rows, so the first of each in view is always whole.
    layoutCells();
    const QSize view = viewport()->size();
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    h->setRange(0, lastFirst(colX_, view.width()));
    h->setPageStep(wholeCells(colX_, h->value(), view.width()));
    h->setSingleStep(1);
    v->setRange(0, lastFirst(rowY_, view.height()));
    v->setPageStep(wholeCells(rowY_, v->value(), view.height()));
    v->setSingleStep(1);
}

int FlexGrid::scrollX() const {
    return colX_[std::size_t(horizontalScrollBar()->value())];
}

int FlexGrid::scrollY() const {
    return rowY_[std::size_t(verticalScrollBar()->value())];
}

QAbstractItemModel *FlexGrid::model() const {
    return model_;
}

QRect FlexGrid::cellRect(int row, int col) const {
    layoutCells();
    return {colX_[std::size_t(col)] - scrollX(), rowY_[std::size_t(row)] - scrollY(),
            colX_[std::size_t(col + 1)] - colX_[std::size_t(col)],
            rowY_[std::size_t(row + 1)] - rowY_[std::size_t(row)]};
}

QPoint FlexGrid::cellAt(QPoint point) const {
    layoutCells();
    const int x = point.x() + scrollX();
    const int y = point.y() + scrollY();
    const auto col = std::upper_bound(colX_.begin(), colX_.end(), x) - colX_.begin() - 1;
    const auto row = std::upper_bound(rowY_.begin(), rowY_.end(), y) - rowY_.begin() - 1;
    if (x < 0 || y < 0 || col >= cols_ || row >= rows_) return {-1, -1};
    return {int(col), int(row)};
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

namespace {
bool isShortAscii(QStringView text) {
    return text.size() <= qsizetype(std::tuple_size_v<decltype(Cell::ascii)>) &&
           std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x80 && c.unicode() > 0; });
}
}  // namespace

void FlexGrid::setTextMatrix(int row, int col, QStringView text) {
    if (!isShortAscii(text)) {
        model_->setWide(cellIndex(row, col), text.toString());
        scheduleFlush();
        return;
    }
    decltype(Cell::ascii) buf;
    std::transform(text.begin(), text.end(), buf.begin(),
                   [](QChar c) { return char(c.unicode()); });
    setTextMatrix(row, col, std::string_view(buf.data(), std::size_t(text.size())));
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text) {
    if (isShortAscii(text)) {
        setTextMatrix(row, col, QStringView(text));
        return;
    }
    // Shared, not copied: a view may put a very long typed text into many cells.
    model_->setWide(cellIndex(row, col), text);
    scheduleFlush();
}

QString FlexGrid::textMatrix(int row, int col) const {
    return model_->text(cellIndex(row, col));
}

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
    updateScrollBars();
    model_->announce(0, 0, rows_ - 1, cols_ - 1);
    refreshToolTip();
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent changed(this,
                                                 QAccessibleTableModelChangeEvent::DataChanged);
        changed.setFirstRow(0);
        changed.setLastRow(rows_ - 1);
        changed.setFirstColumn(0);
        changed.setLastColumn(cols_ - 1);
        QAccessible::updateAccessibility(&changed);
    }
}

bool FlexGrid::event(QEvent *event) {
    if (event->type() == kFlushEvent) {
        flush();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void FlexGrid::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange) {
        glyphs_ = &glyphsFor(font());
        for (auto &cache : staticTexts_) cache.clear();
        cellsDirty_ = true;
        scheduleFlush();
    }
    QAbstractScrollArea::changeEvent(event);
}

void FlexGrid::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void FlexGrid::scrollContentsBy(int, int) {
    // A page holds as many whole cells as fit from the new first one.
    updateScrollBars();
    viewport()->update();
    // A tooltip would now stand over another cell.
    if (toolTipCell_.x() >= 0 && QToolTip::isVisible() && QToolTip::text() == toolTipShown_)
        QToolTip::hideText();
    toolTipCell_ = QPoint(-1, -1);
}

void FlexGrid::moveCurrent(int row, int col) {
    row = std::clamp(row, 0, rows_ - 1);
    col = std::clamp(col, 0, cols_ - 1);
    if (row != row_ || col != col_) {
        viewport()->update(cellRect(row_, col_));
        row_ = row;
        col_ = col;
        viewport()->update(cellRect(row_, col_));
        notifyCurrentCell();
    }
    scrollToCell(row_, col_);
}

void FlexGrid::scrollToCell(int row, int col) {
    layoutCells();
    // The first cell in view that shows `cell` whole, or starts with it where it is wider.
    auto firstShowing = [](const std::vector<int> &edges, int first, int cell, int view) {
        if (cell < first) return cell;
        while (first < cell && edges[std::size_t(cell + 1)] - edges[std::size_t(first)] > view)
            ++first;
        return first;
    };
    const QSize view = viewport()->size();
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    h->setValue(firstShowing(colX_, h->value(), col, view.width()));
    v->setValue(firstShowing(rowY_, v->value(), row, view.height()));
}

void FlexGrid::keyPressEvent(QKeyEvent *event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    layoutCells();
    // Rows that show whole in the view, for paging.
    const int page = wholeCells(rowY_, verticalScrollBar()->value(), viewport()->height());
    switch (event->key()) {
        case Qt::Key_Left:
            moveCurrent(row_, col_ - 1);
            break;
        case Qt::Key_Right:
            moveCurrent(row_, col_ + 1);
            break;
        case Qt::Key_Up:
            moveCurrent(row_ - 1, col_);
            break;
        case Qt::Key_Down:
            moveCurrent(row_ + 1, col_);
            break;
        case Qt::Key_PageUp:
            moveCurrent(row_ - page, col_);
            break;
        case Qt::Key_PageDown:
            moveCurrent(row_ + page, col_);
            break;
        case Qt::Key_Home:
            moveCurrent(control ? 0 : row_, 0);
            break;
        case Qt::Key_End:
            moveCurrent(control ? rows_ - 1 : row_, cols_ - 1);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    event->accept();
}

void FlexGrid::mousePressEvent(QMouseEvent *event) {
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.x() >= 0) moveCurrent(cell.y(), cell.x());
    QAbstractScrollArea::mousePressEvent(event);
}

void FlexGrid::focusInEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(cellRect(row_, col_));
    notifyCurrentCell();
}

void FlexGrid::focusOutEvent(QFocusEvent *event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update(cellRect(row_, col_));
}

// One drawing of the printable ASCII characters, so number texts draw without text layout.
struct FlexGrid::Face {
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
struct FlexGrid::Stamps {
    QImage image;
    std::array<QRectF, 95> source{};  // each glyph's ink in `image`
    std::array<QRectF, 95> target{};  // where it goes from a pen at (0, 0) on the baseline
};

struct FlexGrid::Glyphs {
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
    const Stamps &stampsFor(int step, QRgb rgb, qreal dpr) const;
};

const FlexGrid::Stamps &FlexGrid::Glyphs::stampsFor(int step, QRgb rgb, qreal dpr) const {
    const StampsKey key{step, rgb, dpr};
    if (const auto it = stamps.find(key); it != stamps.end()) return it->second;
    // A grid may be given any colour; only a few are ever used at once.
    if (stamps.size() > 64) stamps.clear();
    const Face &face = faces[std::size_t(step)];
    const qreal widest = *std::max_element(face.advance.begin(), face.advance.end());
    const int cellWidth = int(std::ceil(widest)) + 8;
    const int cellHeight = int(std::ceil(face.ascent + face.descent)) + 4;
    const int baseline = int(std::round(face.ascent)) + 2;
    constexpr int kPen = 4;
    Stamps &made = stamps[key];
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

const QStaticText &FlexGrid::staticText(const QString &text, int step) const {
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

const FlexGrid::Glyphs &FlexGrid::glyphsFor(const QFont &font) {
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
            face.lead[g] = std::max<qreal>(0, at.left());
            face.trail[g] = std::max<qreal>(0, face.advance[g] - at.right());
        }
        face.digitHeight = int(-ink.target[std::size_t('0' - ' ')].top());
    }
    return *glyphs;
}

QRect FlexGrid::textBox(const QRect &cell) {
    return QRect(cell.x() + kPadding, cell.y(), cell.width() - 2 * kPadding - 1, cell.height() - 1);
}

Qt::Alignment FlexGrid::cellQtAlignment(int i) const {
    const int align = model_->cells_[std::size_t(i)].align;
    return qtAlignment(align, align == General && model_->isNumeric(i));
}

bool FlexGrid::isGlyphRun(int i) const {
    const Cell &cell = model_->cells_[std::size_t(i)];
    if (cell.len == Cell::kWide) return false;
    for (int k = 0; k < cell.len; ++k) {
        const int g = cell.ascii[std::size_t(k)] - ' ';
        if (g < 0 || g >= int(glyphs_->drawable.size()) || !glyphs_->drawable[std::size_t(g)])
            return false;
    }
    return true;
}

textfit::Extent FlexGrid::textExtent(int i, int step, bool glyphRun) const {
    if (glyphRun) {
        const Cell &cell = model_->cells_[std::size_t(i)];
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
    const QString text = model_->text(i);
    // Far wider than any cell: laying it out would cost without showing anything more.
    if (text.size() > textfit::kMeasureLimit) return {std::numeric_limits<qreal>::infinity(), 0};
    return {staticText(text, step).size().width(), 0};
}

textfit::Placement FlexGrid::placement(int i, const QRect &box, Qt::Alignment alignment,
                                       bool glyphRun) const {
    const Face &normal = glyphs_->faces[0];
    return textfit::place([&](int step) { return textExtent(i, step, glyphRun); }, box.left(),
                          box.width(), alignment,
                          normal.advance[std::size_t(textfit::kMark - ' ')]);
}

textfit::Placement FlexGrid::cellPlacement(int row, int col) const {
    const int i = cellIndex(row, col);
    return placement(i, textBox(cellRect(row, col)), cellQtAlignment(i), isGlyphRun(i));
}

QString FlexGrid::cellToolTip(int row, int col) const {
    // An empty cell has no width and always draws normally.
    if (cellPlacement(row, col).fit == textfit::Fit::Normal) return {};
    return textMatrix(row, col);
}

bool FlexGrid::viewportEvent(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QPoint cell = cellAt(help->pos());
        const QString text = cell.x() >= 0 ? cellToolTip(cell.y(), cell.x()) : QString();
        toolTipCell_ = QPoint(-1, -1);
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            toolTipCell_ = cell;
            toolTipAt_ = help->globalPos();
            toolTipShown_ = textfit::toolTipText(text);
            QToolTip::showText(toolTipAt_, toolTipShown_, viewport(), cellRect(cell.y(), cell.x()));
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void FlexGrid::refreshToolTip() {
    if (toolTipCell_.x() < 0) return;
    if (!QToolTip::isVisible() || QToolTip::text() != toolTipShown_) {
        toolTipCell_ = QPoint(-1, -1);  // it went, or it is someone else's now
        return;
    }
    const QString text = cellToolTip(toolTipCell_.y(), toolTipCell_.x());
    if (text.isEmpty()) {
        toolTipCell_ = QPoint(-1, -1);
        QToolTip::hideText();
        return;
    }
    const QString shown = textfit::toolTipText(text);
    if (shown == toolTipShown_) return;
    toolTipShown_ = shown;
    QToolTip::showText(toolTipAt_, toolTipShown_, viewport(),
                       cellRect(toolTipCell_.y(), toolTipCell_.x()));
}

void FlexGrid::paintEvent(QPaintEvent *event) {
    layoutCells();
    const Glyphs &glyphs = *glyphs_;
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int dx = scrollX();
    const int dy = scrollY();

    // Visible range of cells within the dirty rectangle.
    auto firstAt = [](const std::vector<int> &edges, int pos) {
        return int(std::upper_bound(edges.begin(), edges.end(), pos) - edges.begin()) - 1;
    };
    const int c0 = std::max(0, firstAt(colX_, dirty.left() + dx));
    const int r0 = std::max(0, firstAt(rowY_, dirty.top() + dy));
    const int c1 = std::min(cols_ - 1, firstAt(colX_, dirty.right() + dx));
    const int r1 = std::min(rows_ - 1, firstAt(rowY_, dirty.bottom() + dy));

    // Every pixel is painted once, row by row: fills as tall as the view would be split across
    // threads by the raster engine, which costs more than it saves here.
    auto fill = [&painter](const QRect &rect, const QColor &colour) {
        for (int y = rect.top(); y <= rect.bottom(); y += kBand)
            painter.fillRect(
                QRect(rect.left(), y, rect.width(), std::min(kBand, rect.bottom() + 1 - y)),
                colour);
    };
    const QRect cellsArea = QRect(-dx, -dy, colX_.back(), rowY_.back());
    for (const QRect &beyond : QRegion(dirty).subtracted(QRegion(cellsArea)))
        fill(beyond, kBeyondCells);
    if (!cellsArea.intersects(dirty) || c0 > c1 || r0 > r1) return;

    const QColor base = palette().color(QPalette::Base);
    const QRgb defaultText = palette().color(QPalette::Text).rgba();
    const int left = colX_[std::size_t(c0)] - dx;
    const int right = colX_[std::size_t(c1 + 1)] - dx;
    for (int r = r0; r <= r1; ++r) {
        // The row in the grid lines' colour, then each cell's background leaving its right and
        // bottom edge as the lines.
        const int y = rowY_[std::size_t(r)] - dy;
        const int h = rowY_[std::size_t(r + 1)] - rowY_[std::size_t(r)];
        fill(QRect(left, y, right - left, h), kGridLine);
        const Cell *cells = &model_->cells_[std::size_t(cellIndex(r, 0))];
        for (int c = c0; c <= c1; ++c) {
            const int x = colX_[std::size_t(c)] - dx;
            const int w = colX_[std::size_t(c + 1)] - colX_[std::size_t(c)];
            fill(QRect(x, y, w - 1, h - 1), qAlpha(cells[c].back) ? QColor(cells[c].back) : base);
        }
    }

    // Texts. ASCII texts are copied glyph by glyph from their stamps; the rest are laid out once.
    const Face &normal = glyphs.faces[0];
    const qreal markAdvance = normal.advance[std::size_t(textfit::kMark - ' ')];
    const qreal dpr = viewport()->devicePixelRatioF();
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
        const int y = rowY_[std::size_t(r)] - dy;
        const int h = rowY_[std::size_t(r + 1)] - rowY_[std::size_t(r)];
        for (int c = c0; c <= c1; ++c) {
            const int i = cellIndex(r, c);
            const Cell &cell = model_->cells_[std::size_t(i)];
            if (cell.len == 0) continue;
            const int x = colX_[std::size_t(c)] - dx;
            const int w = colX_[std::size_t(c + 1)] - colX_[std::size_t(c)];
            const QRect box = textBox(QRect(x, y, w, h));
            const QRgb rgb = qAlpha(cell.fore) ? cell.fore : defaultText;
            const Qt::Alignment align = cellQtAlignment(i);
            const bool glyphRun = isGlyphRun(i);
            const textfit::Placement place = placement(i, box, align, glyphRun);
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
            if (place.fit == textfit::Fit::Mark) {
                const qreal baseline =
                    std::round(topFor(normal.ascent + normal.descent) + normal.ascent);
                const Stamps &stamps = glyphs.stampsFor(0, rgb, dpr);
                for (int k = 0; k < place.marks; ++k)
                    stamp(stamps, std::string_view(&textfit::kMark, 1), normal,
                          pen + k * markAdvance, baseline);
                continue;
            }
            if (!glyphRun) {
                const QStaticText &laidOut = staticText(model_->text(i), place.step);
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
            const qreal baseline =
                std::round(topFor(normal.ascent + normal.descent) + normal.ascent) -
                (normal.digitHeight - face.digitHeight) / 2;
            stamp(glyphs.stampsFor(place.step, rgb, dpr),
                  std::string_view(cell.ascii.data(), cell.len), face, pen, baseline);
        }
    }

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
