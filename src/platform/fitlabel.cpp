#include "platform/fitlabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kGap = 3;    // pixels kept free between a grown label and its neighbour
constexpr int kSlack = 2;  // pixels a label needs beyond its text's advance to draw it whole

// A screen reader reads the label's whole text, as it reads any label.
class FitLabelAccessible : public QAccessibleWidget {
public:
    explicit FitLabelAccessible(FitLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const FitLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object) {
    if (className == QLatin1String("FitLabel") && object && object->isWidgetType())
        return new FitLabelAccessible(static_cast<FitLabel *>(object));
    return nullptr;
}

}  // namespace

FitLabel::FitLabel(QWidget *parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void FitLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    room_.reset();
    fit();
}

void FitLabel::setDesignedGeometry(const QRect &rect) {
    designed_ = rect;
    room_.reset();
    setGeometry(rect);
    if (!text_.isEmpty()) fit();
}

void FitLabel::setValue(const QString &text) {
    const bool changed = text != text_;
    text_ = text;
    fit();
    if (changed && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QSize FitLabel::sizeHint() const {
    return designed_.isValid() ? designed_.size() : QWidget::sizeHint();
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
    if (alignment_ & Qt::AlignRight) {
        room.setLeft(left);
        room.setRight(std::min(right, designed_.right() + 1) - 1);
    } else if (alignment_ & Qt::AlignHCenter) {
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
    // Texts longer than any place can hold are not measured: laying them out costs, and they
    // would show as the mark all the same.
    const bool measurable = text_.size() <= textfit::kMeasureLimit;
    auto advance = [&](int step) {
        if (!measurable) return std::numeric_limits<qreal>::infinity();
        const QFont face = step == 0 ? font() : textfit::narrowerFont(font(), step);
        return QFontMetricsF(face).horizontalAdvance(text_);
    };
    const QRect room = this->room();
    QRect geometry = designed_.intersected(room);
    const qreal normal = advance(0);
    const qreal needed = std::ceil(normal) + kSlack;
    if (needed > geometry.width()) {
        const int extra = int(std::min<qreal>(needed, room.width())) - geometry.width();
        geometry = textfit::widened(geometry, extra, alignment_).intersected(room);
    }
    // Drawn narrower or as the mark, the text is painted here and needs no slack.
    placement_ = textfit::place(
        [&](int step) {
            return textfit::Extent{step == 0 ? needed : advance(step), 0};
        },
        0, geometry.width(), alignment_,
        QFontMetricsF(font()).horizontalAdvance(QLatin1Char(textfit::kMark)));
    setToolTip(placement_.fit == textfit::Fit::Normal ? QString() : text_);
    if (geometry != this->geometry()) setGeometry(geometry);
    update();

    // A tooltip that shows never holds a number the label no longer holds.
    if (toolTipShown_.isEmpty()) return;
    if (!QToolTip::isVisible() || QToolTip::text() != toolTipShown_) {
        toolTipShown_.clear();
    } else if (toolTip().isEmpty()) {
        toolTipShown_.clear();
        QToolTip::hideText();
    } else if (const QString shown = textfit::toolTipText(toolTip()); shown != toolTipShown_) {
        toolTipShown_ = shown;
        QToolTip::showText(toolTipAt_, shown, this);
    }
}

bool FitLabel::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        if (toolTip().isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // The whole text, in lines a screen can hold.
        const auto *help = static_cast<QHelpEvent *>(event);
        toolTipAt_ = help->globalPos();
        toolTipShown_ = textfit::toolTipText(toolTip());
        QToolTip::showText(toolTipAt_, toolTipShown_, this);
        return true;
    }
    return QWidget::event(event);
}

void FitLabel::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && designed_.isValid()) fit();
}

void FitLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (placement_.fit == textfit::Fit::Normal) {
        style()->drawItemText(&painter, contentsRect(), int(alignment_), palette(), isEnabled(),
                              text_, foregroundRole());
        return;
    }
    const bool mark = placement_.fit == textfit::Fit::Mark;
    const QFont face = mark ? font() : textfit::narrowerFont(font(), placement_.step);
    painter.setFont(face);
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetricsF metrics(face);
    const QRect contents = contentsRect();
    qreal top = contents.top();
    if (alignment_ & Qt::AlignVCenter)
        top += (contents.height() - metrics.height()) / 2;
    else if (alignment_ & Qt::AlignBottom)
        top = contents.bottom() + 1 - metrics.height();
    const qreal baseline = std::round(top + metrics.ascent());
    painter.drawText(QPointF(std::round(placement_.pen), baseline),
                     mark ? QString(placement_.marks, QLatin1Char(textfit::kMark)) : text_);
}
