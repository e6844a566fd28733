#include "flexgrid.h"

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

#include "numbertext.h"
#include "textfit.h"
#include "twips.h"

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

// Glyphs of one colour and one width drawn together.
struct Run {
    QRgb rgb;
    int step;  // horizontal scale in steps of 1/textfit::kScaleSteps
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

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

void FlexGrid::updateScrollBars() {
    layoutCells();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, colX_.back() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(colX_.size() > 1 ? colX_[1] : 1);
    verticalScrollBar()->setRange(0, std::max(0, rowY_.back() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(rowY_.size() > 1 ? rowY_[1] : 1);
}

QAbstractItemModel *FlexGrid::model() const {
    return model_;
}

QRect FlexGrid::cellRect(int row, int col) const {
    layoutCells();
    return {colX_[std::size_t(col)] - horizontalScrollBar()->value(),
            rowY_[std::size_t(row)] - verticalScrollBar()->value(),
            colX_[std::size_t(col + 1)] - colX_[std::size_t(col)],
            rowY_[std::size_t(row + 1)] - rowY_[std::size_t(row)]};
}

QPoint FlexGrid::cellAt(QPoint point) const {
    layoutCells();
    const int x = point.x() + horizontalScrollBar()->value();
    const int y = point.y() + verticalScrollBar()->value();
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
        staticTexts_.clear();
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
    viewport()->update();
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
    const QRect cell = cellRect(row, col);
    const QRect view = viewport()->rect();
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    if (cell.left() < 0)
        h->setValue(h->value() + cell.left());
    else if (cell.right() > view.right())
        h->setValue(h->value() + std::min(cell.left(), cell.right() - view.right()));
    if (cell.top() < 0)
        v->setValue(v->value() + cell.top());
    else if (cell.bottom() > view.bottom())
        v->setValue(v->value() + std::min(cell.top(), cell.bottom() - view.bottom()));
}

void FlexGrid::keyPressEvent(QKeyEvent *event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    layoutCells();
    // Rows that fit in the view, for paging.
    const int page = std::max(1, viewport()->height() / std::max(1, rowY_[1] - rowY_[0]) - 1);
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

const QStaticText &FlexGrid::staticText(const QString &text) const {
    // Captions repeat down a table; a grid of typed texts must not grow without bound.
    if (staticTexts_.size() > 1024) staticTexts_.clear();
    QStaticText &laidOut = staticTexts_[text];
    if (laidOut.text().isEmpty()) {
        laidOut.setText(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), font());
    }
    return laidOut;
}

// Glyphs of the printable ASCII characters, so number texts draw without text layout.
struct FlexGrid::Glyphs {
    QRawFont font;
    // The same face smoothed: condensed digits drawn crisp run into each other.
    QRawFont condensed;
    std::array<quint32, 95> index{};
    std::array<qreal, 95> advance{};
    qreal ascent = 0;
    qreal descent = 0;
};

const FlexGrid::Glyphs &FlexGrid::glyphsFor(const QFont &font) {
    // Every grid of the program draws in the same face; it is prepared once.
    // Kept to the end of the process: fonts must not be released after the application is gone.
    static auto &cache = *new std::map<QString, std::unique_ptr<Glyphs>>;
    std::unique_ptr<Glyphs> &glyphs = cache[font.key()];
    if (glyphs) return *glyphs;
    glyphs = std::make_unique<Glyphs>();
    glyphs->font = QRawFont::fromFont(font);
    QFont smooth = font;
    smooth.setStyleStrategy(QFont::PreferAntialias);
    glyphs->condensed = QRawFont::fromFont(smooth);
    QString printable;
    for (char c = ' '; c <= '~'; ++c) printable.append(QLatin1Char(c));
    const QList<quint32> indexes = glyphs->font.glyphIndexesForString(printable);
    const QList<QPointF> advances = glyphs->font.advancesForGlyphIndexes(indexes);
    for (qsizetype i = 0; i < indexes.size() && i < qsizetype(glyphs->index.size()); ++i) {
        glyphs->index[std::size_t(i)] = indexes[i];
        glyphs->advance[std::size_t(i)] = advances[i].x();
    }
    glyphs->ascent = glyphs->font.ascent();
    glyphs->descent = glyphs->font.descent();
    return *glyphs;
}

QRect FlexGrid::textBox(const QRect &cell) {
    return QRect(cell.x() + kPadding, cell.y(), cell.width() - 2 * kPadding - 1, cell.height() - 1);
}

Qt::Alignment FlexGrid::cellQtAlignment(int i) const {
    const int align = model_->cells_[std::size_t(i)].align;
    return qtAlignment(align, align == General && model_->isNumeric(i));
}

qreal FlexGrid::textWidth(int i, bool *glyphRun) const {
    const Cell &cell = model_->cells_[std::size_t(i)];
    const Glyphs &glyphs = *glyphs_;
    if (cell.len != Cell::kWide) {
        qreal width = 0;
        bool drawable = true;
        for (int k = 0; drawable && k < cell.len; ++k) {
            const int g = cell.ascii[std::size_t(k)] - ' ';
            drawable = g >= 0 && g < int(glyphs.index.size()) && glyphs.index[std::size_t(g)] != 0;
            if (drawable) width += glyphs.advance[std::size_t(g)];
        }
        if (drawable) {
            *glyphRun = true;
            return width;
        }
    }
    *glyphRun = false;
    const QString text = model_->text(i);
    // Far wider than any cell: laying it out would cost without showing anything more.
    if (text.size() > textfit::kMeasureLimit) return std::numeric_limits<qreal>::infinity();
    return staticText(text).size().width();
}

textfit::Placement FlexGrid::cellPlacement(int row, int col) const {
    const int i = cellIndex(row, col);
    const QRect box = textBox(cellRect(row, col));
    bool glyphRun = false;
    return textfit::place(textWidth(i, &glyphRun), box.left(), box.width(), cellQtAlignment(i),
                          glyphs_->advance[std::size_t(textfit::kMark - ' ')]);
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
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), textfit::toolTipText(text), viewport(),
                               cellRect(cell.y(), cell.x()));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void FlexGrid::paintEvent(QPaintEvent *event) {
    layoutCells();
    const Glyphs &glyphs = *glyphs_;
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();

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

    // Texts. ASCII texts go into one glyph run per colour and width; the rest are laid out once.
    const qreal markAdvance = glyphs.advance[std::size_t(textfit::kMark - ' ')];
    const quint32 markGlyph = glyphs.index[std::size_t(textfit::kMark - ' ')];
    auto drawRun = [&glyphs](QPainter &p, const Run &run) {
        QGlyphRun glyphRun;
        glyphRun.setRawFont(run.step == textfit::kScaleSteps ? glyphs.font : glyphs.condensed);
        glyphRun.setGlyphIndexes(run.glyphs);
        glyphRun.setPositions(run.positions);
        p.setPen(QColor(run.rgb));
        if (run.step != textfit::kScaleSteps)
            p.setTransform(QTransform::fromScale(qreal(run.step) / textfit::kScaleSteps, 1));
        p.drawGlyphRun(QPointF(0, 0), glyphRun);
        if (run.step != textfit::kScaleSteps) p.resetTransform();
    };
    QVarLengthArray<Run, 8> runs;
    auto runFor = [&](QRgb rgb, int step) -> Run & {
        for (Run &run : runs)
            if (run.rgb == rgb && run.step == step) return run;
        runs.append(Run{rgb, step, {}, {}});
        return runs.back();
    };
    const qreal textHeight = glyphs.ascent + glyphs.descent;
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
            bool glyphRun = false;
            const qreal width = textWidth(i, &glyphRun);
            const textfit::Placement place =
                textfit::place(width, box.left(), box.width(), align, markAdvance);
            // Where a text of this height starts in the cell.
            auto topFor = [&box, align](qreal height) {
                qreal top = box.top() + (box.height() - height) / 2;
                if (align & Qt::AlignTop)
                    top = box.top();
                else if (align & Qt::AlignBottom)
                    top = box.bottom() + 1 - height;
                return std::round(top);
            };
            const qreal left = std::round(place.x);
            if (place.fit == textfit::Fit::Mark) {
                Run &run = runFor(rgb, textfit::kScaleSteps);
                const qreal baseline = std::round(topFor(textHeight) + glyphs.ascent);
                for (int k = 0; k < place.marks; ++k) {
                    run.glyphs.append(markGlyph);
                    run.positions.append(QPointF(left + k * markAdvance, baseline));
                }
                continue;
            }
            if (!glyphRun) {
                const QStaticText &laidOut = staticText(model_->text(i));
                const qreal top = topFor(laidOut.size().height());
                const bool clip = laidOut.size().height() > box.height();
                painter.save();
                if (clip) painter.setClipRect(box);
                painter.setPen(QColor(rgb));
                painter.translate(left, top);
                painter.scale(place.scale, 1);
                painter.drawStaticText(QPointF(0, 0), laidOut);
                painter.restore();
                continue;
            }
            const int step = place.fit == textfit::Fit::Normal
                                 ? textfit::kScaleSteps
                                 : int(std::lround(place.scale * textfit::kScaleSteps));
            Run &run = runFor(rgb, step);
            const qreal baseline = std::round(topFor(textHeight) + glyphs.ascent);
            // Positions in the run's own, condensed, coordinates.
            qreal pen = left / place.scale;
            for (int k = 0; k < cell.len; ++k) {
                const int g = cell.ascii[std::size_t(k)] - ' ';
                run.glyphs.append(glyphs.index[std::size_t(g)]);
                run.positions.append(QPointF(pen, baseline));
                pen += glyphs.advance[std::size_t(g)];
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
