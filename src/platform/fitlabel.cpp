#include "fitlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int kGap = 3;    // pixels kept free between a grown label and its neighbour
constexpr int kSlack = 2;  // pixels a label needs beyond its text's advance to draw it whole
}  // namespace

FitLabel::FitLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

void FitLabel::setDesignedGeometry(const QRect &rect) {
    designed_ = rect;
    room_.reset();
    setGeometry(rect);
}

void FitLabel::setValue(const QString &text) {
    setText(text);
    fit();
}

QRect FitLabel::room() const {
    if (room_) return *room_;
    const QWidget *parent = parentWidget();
    if (!parent) return designed_;
    int left = 0;
    int right = parent->width();  // exclusive
    for (const QWidget *other : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other == this || other->isWindow()) continue;
        const auto *value = qobject_cast<const FitLabel *>(other);
        const QRect o = value ? value->designedGeometry() : other->geometry();
        if (o.bottom() < designed_.top() || o.top() > designed_.bottom()) continue;
        // A neighbour keeps a gap from what grows, but not from the designed place; one that
        // the design already overlaps takes its share of it.
        if (o.right() < designed_.left())
            left = std::max(left, std::min(o.right() + 1 + kGap, designed_.left()));
        else if (o.left() > designed_.right())
            right = std::min(right, std::max(o.left() - kGap, designed_.right() + 1));
        else if (o.center().x() < designed_.center().x())
            left = std::max(left, o.right() + 1);
        else
            right = std::min(right, o.left());
    }
    QRect room = designed_;
    if (alignment() & Qt::AlignRight) {
        room.setLeft(left);
        room.setRight(std::min(right, designed_.right() + 1) - 1);
    } else if (alignment() & Qt::AlignHCenter) {
        const int side = std::min(designed_.left() - left, right - 1 - designed_.right());
        room.adjust(-side, 0, side, 0);
    } else {
        room.setLeft(std::max(left, designed_.left()));
        room.setRight(right - 1);
    }
    room_ = room;
    return room;
}

void FitLabel::fit() {
    const QString value = text();
    const QFontMetricsF metrics(font());
    // Texts longer than any place can hold are not measured: laying them out costs, and they
    // would show as the mark all the same.
    const qreal width = value.size() > textfit::kMeasureLimit
                            ? std::numeric_limits<qreal>::infinity()
                            : metrics.horizontalAdvance(value);
    const QRect room = this->room();
    QRect geometry = designed_.intersected(room);
    const qreal needed = std::ceil(width) + kSlack;
    if (needed > geometry.width()) {
        const int extra = int(std::min<qreal>(needed, room.width())) - geometry.width();
        geometry = textfit::widened(geometry, extra, alignment()).intersected(room);
    }
    // Drawn narrower or as the mark, the text is painted here and needs no slack.
    placement_ = needed <= geometry.width()
                     ? textfit::Placement{textfit::Fit::Normal, 1, 0, width, 0}
                     : textfit::place(width, 0, geometry.width(), alignment(),
                                      metrics.horizontalAdvance(QLatin1Char(textfit::kMark)));
    setToolTip(placement_.fit == textfit::Fit::Normal ? QString() : value);
    if (geometry != this->geometry()) setGeometry(geometry);
    update();
}

bool FitLabel::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        // The whole text, in lines a screen can hold.
        const auto *help = static_cast<QHelpEvent *>(event);
        QToolTip::showText(help->globalPos(), textfit::toolTipText(toolTip()), this);
        return true;
    }
    return QLabel::event(event);
}

void FitLabel::paintEvent(QPaintEvent *event) {
    if (placement_.fit == textfit::Fit::Normal) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetricsF metrics(font());
    const QRect contents = contentsRect();
    qreal top = contents.top();
    if (alignment() & Qt::AlignVCenter)
        top += (contents.height() - metrics.height()) / 2;
    else if (alignment() & Qt::AlignBottom)
        top = contents.bottom() + 1 - metrics.height();
    const qreal baseline = std::round(top + metrics.ascent());
    if (placement_.fit == textfit::Fit::Mark) {
        painter.drawText(QPointF(std::round(placement_.x), baseline),
                         QString(placement_.marks, QLatin1Char(textfit::kMark)));
        return;
    }
    painter.translate(std::round(placement_.x), 0);
    painter.scale(placement_.scale, 1);
    painter.drawText(QPointF(0, baseline), text());
}
