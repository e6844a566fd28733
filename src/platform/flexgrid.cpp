#include "platform/flexgrid.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QToolTip>
#include <algorithm>

#include "platform/twips.h"

namespace {

constexpr int kDefaultColTwips = 960;
constexpr int kDefaultRowTwips = 240;
const QEvent::Type kFlushEvent = QEvent::Type(QEvent::registerEventType());

// Cell texts are drawn crisp, without antialiasing, as a grid of small numbers reads best.
QFont cellFont() {
    QFont font(QStringLiteral("굴림"), 9);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

FlexGrid::FlexGrid(int rows, int cols, QWidget *parent)
    : QAbstractScrollArea(parent),
      rows_(rows),
      cols_(cols),
      cells_(rows, cols),
      model_(std::make_unique<flexgrid::CellModel>(cells_, this)),
      colTwips_(std::size_t(cols), kDefaultColTwips),
      rowTwips_(std::size_t(rows), 0) {
    Q_ASSERT(rows > 0 && cols > 0);
    setFocusPolicy(Qt::StrongFocus);
    // The cells fill the control edge to edge, as the forms' measures assume.
    setFrameShape(QFrame::NoFrame);
    // Classic scroll bars, as grids of this kind always had; they also draw far faster.
    static QStyle *const classic = QStyleFactory::create(QStringLiteral("Windows"));
    if (classic) {
        horizontalScrollBar()->setStyle(classic);
        verticalScrollBar()->setStyle(classic);
    }
    setFont(cellFont());
    updateFace();
    // paintEvent covers every pixel; Qt need not clear the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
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
    Q_ASSERT(col >= 0 && col < cols_);
    colTwips_[std::size_t(col)] = twipsWidth;
    cellsDirty_ = true;
    scheduleFlush();
}

void FlexGrid::setRowHeight(int row, int twipsHeight) {
    Q_ASSERT(row >= 0 && row < rows_);
    rowTwips_[std::size_t(row)] = twipsHeight;
    cellsDirty_ = true;
    scheduleFlush();
}

int FlexGrid::defaultRowPixels() const {
    // The height the forms were designed for, whatever face stands in for the cell font.
    return twips::toPixels(kDefaultRowTwips);
}

int FlexGrid::colWidth(int col) const {
    Q_ASSERT(col >= 0 && col < cols_);
    return colTwips_[std::size_t(col)];
}

int FlexGrid::rowHeight(int row) const {
    Q_ASSERT(row >= 0 && row < rows_);
    const int set = rowTwips_[std::size_t(row)];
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
    // A last cell wider than the view is still the last one to scroll to.
    return std::min(int(first - edges.begin()), int(edges.size()) - 2);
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
    return model_.get();
}

QRect FlexGrid::cellRect(int row, int col) const {
    Q_ASSERT(row >= 0 && row < rows_ && col >= 0 && col < cols_);
    layoutCells();
    return {colX_[std::size_t(col)] - scrollX(), rowY_[std::size_t(row)] - scrollY(),
            colX_[std::size_t(col + 1)] - colX_[std::size_t(col)],
            rowY_[std::size_t(row + 1)] - rowY_[std::size_t(row)]};
}

QPoint FlexGrid::cellAt(QPoint point) const {
    layoutCells();
    // Widened: a screen reader may ask about any point, up to the far ends of int.
    const qint64 x = qint64(point.x()) + scrollX();
    const qint64 y = qint64(point.y()) + scrollY();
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
    cells_[cellIndex(row_, col_)].align = std::int8_t(alignment);
    scheduleFlush();
}

void FlexGrid::setCellForeColor(QRgb rgb) {
    cells_[cellIndex(row_, col_)].fore = rgb | 0xff000000u;
    scheduleFlush();
}

void FlexGrid::setCellBackColor(QRgb rgb) {
    cells_[cellIndex(row_, col_)].back = rgb | 0xff000000u;
    scheduleFlush();
}

void FlexGrid::setTextMatrix(int row, int col, const numtext::Text &number) {
    cells_.setAscii(cellIndex(row, col), number.view());
    scheduleFlush();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text) {
    const int i = cellIndex(row, col);
    if (flexgrid::isShortAscii(text)) {
        std::array<char, std::tuple_size_v<decltype(flexgrid::Cell::ascii)>> ascii;
        std::transform(text.begin(), text.end(), ascii.begin(),
                       [](QChar c) { return char(c.unicode()); });
        cells_.setAscii(i, std::string_view(ascii.data(), std::size_t(text.size())));
    } else {
        // Shared, not copied: a view may put a very long typed text into many cells.
        cells_.setWide(i, text);
    }
    scheduleFlush();
}

QString FlexGrid::textMatrix(int row, int col) const {
    return cells_.text(cellIndex(row, col));
}

int FlexGrid::cellAlignment(int row, int col) const {
    return cells_[cellIndex(row, col)].align;
}

QColor FlexGrid::cellForeColor(int row, int col) const {
    const QRgb rgb = cells_[cellIndex(row, col)].fore;
    return qAlpha(rgb) ? QColor(rgb) : QColor();
}

QColor FlexGrid::cellBackColor(int row, int col) const {
    const QRgb rgb = cells_[cellIndex(row, col)].back;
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
    model_->announceAll();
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
    // Sent to every widget of a window that moved to another screen.
    if (event->type() == QEvent::ScreenChangeInternal) updateFace();
    return QAbstractScrollArea::event(event);
}

void FlexGrid::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange) {
        updateFace();
        cellsDirty_ = true;
    }
    QAbstractScrollArea::changeEvent(event);
}

void FlexGrid::updateFace() {
    // Numbers that fitted at one ratio may not at another, and their tooltips with them.
    drawing_.setFace(font(), viewport()->devicePixelRatioF());
    scheduleFlush();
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
    if (toolTipCell_.x() >= 0) toolTip_.hide();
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

textfit::Placement FlexGrid::cellPlacement(int row, int col) const {
    return drawing_.placement(cells_, cellIndex(row, col),
                              flexgrid::Drawing::textBox(cellRect(row, col)));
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
            toolTip_.show(help->globalPos(), text, viewport(), cellRect(cell.y(), cell.x()));
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void FlexGrid::refreshToolTip() {
    if (toolTipCell_.x() < 0) return;
    if (!toolTip_.isShowing()) {
        toolTipCell_ = QPoint(-1, -1);  // it went, or it is someone else's now
        return;
    }
    const QString text = cellToolTip(toolTipCell_.y(), toolTipCell_.x());
    toolTip_.follow(text);
    if (text.isEmpty()) toolTipCell_ = QPoint(-1, -1);
}

void FlexGrid::paintEvent(QPaintEvent *event) {
    layoutCells();
    QPainter painter(viewport());
    // The device painted on, which a grab or print may make another than the screen.
    const qreal dpr = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    drawing_.paint(
        painter, cells_,
        {colX_, rowY_, scrollX(), scrollY(), event->rect(), palette().color(QPalette::Base),
         palette().color(QPalette::Text), row_, col_, dpr});
}
