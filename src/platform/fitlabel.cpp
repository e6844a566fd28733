#include "platform/fitlabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/accessiblefactory.h"
#include "platform/glyphfaces.h"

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

}  // namespace

FitLabel::FitLabel(QWidget *parent) : QWidget(parent) {
    accessible::installOnce<FitLabel, FitLabelAccessible>();
}

const GlyphFaces &FitLabel::facesAt(qreal dpr) const {
    if (dpr != devicePixelRatioF()) return GlyphFaces::of(font(), dpr);
    if (!faces_) faces_ = &GlyphFaces::of(font(), dpr);
    return *faces_;
}

QByteArray FitLabel::stamped(const GlyphFaces &faces) const {
    return faces.draws(text_) ? text_.toLatin1() : QByteArray();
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

qreal FitLabel::normalWidth() const {
    // Texts longer than any place can hold are not measured: laying them out costs, and they
    // would show as the mark all the same. A label needs a little beyond its text's advance to
    // draw it whole.
    if (text_.size() > textfit::kMeasureLimit) return std::numeric_limits<qreal>::infinity();
    return std::ceil(QFontMetricsF(font()).horizontalAdvance(text_)) + kSlack;
}

textfit::Placement FitLabel::placeIn(qreal dpr, int width, qreal normal) const {
    std::optional<QByteArray> ascii;  // the text as the stamps draw it, once a drawing needs it
    return textfit::place(
        [&](int step) {
            if (step == 0 || std::isinf(normal)) return double(normal);
            // Drawn narrower, the text is painted here and needs no slack.
            const GlyphFaces &faces = facesAt(dpr);
            if (!ascii) ascii = stamped(faces);
            if (ascii->isEmpty()) return QFontMetricsF(faces.font(step)).horizontalAdvance(text_);
            // Its edges fall between device pixels at fractional ratios: a pixel more keeps it
            // whole inside the label.
            return faces.width(std::string_view(ascii->constData(), std::size_t(ascii->size())),
                               step) +
                   (dpr == std::round(dpr) ? 0 : 1 / dpr);
        },
        0, width, alignment_, [&] { return facesAt(dpr).markAdvance(); });
}

void FitLabel::fit() {
    const QRect room = this->room();
    QRect geometry = designed_.intersected(room);
    const qreal needed = normalWidth();
    if (needed > geometry.width()) {
        const int extra = int(std::min<qreal>(needed, room.width())) - geometry.width();
        geometry = textfit::widened(geometry, extra, alignment_).intersected(room);
    }
    placement_ = placeIn(devicePixelRatioF(), geometry.width(), needed);
    setToolTip(placement_.fit == textfit::Fit::Normal ? QString() : text_);
    if (geometry != this->geometry()) setGeometry(geometry);
    update();
    // A tooltip that shows never holds a number the label no longer holds.
    toolTip_.follow(toolTip());
}

bool FitLabel::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        if (toolTip().isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        toolTip_.show(static_cast<QHelpEvent *>(event)->globalPos(), toolTip(), this);
        return true;
    }
    // Sent to every widget of a window that moved to another screen.
    if (event->type() == QEvent::ScreenChangeInternal) {
        faces_ = nullptr;
        if (designed_.isValid()) fit();
    }
    return QWidget::event(event);
}

void FitLabel::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        faces_ = nullptr;
        if (designed_.isValid()) fit();
    }
}

void FitLabel::paintNormal(QPainter &painter) const {
    auto styled = [&] {
        style()->drawItemText(&painter, contentsRect(), int(alignment_), palette(), isEnabled(),
                              text_, foregroundRole());
    };
    const qreal dpr = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    const int raise = text_.contains(QLatin1Char('.')) ? facesAt(dpr).pointRaise() : 0;
    if (raise == 0) {
        styled();
        return;
    }
    const QTransform device = painter.deviceTransform();
    // A style that etches disabled text draws it again a pixel lower right, its point too.
    const qreal etch =
        !isEnabled() && style()->styleHint(QStyle::SH_EtchDisabledText, nullptr, this) ? 1 : 0;
    // The columns of a point: its ink, a device pixel more each side for smoothing. They must
    // lie within its advance, where its neighbours have no ink.
    const QFontMetricsF metrics(font(), this);
    const QRectF ink = metrics.boundingRect(QLatin1Char('.')).adjusted(0, 0, etch, 0);
    const qreal pixel = 1 / device.m11();
    const bool apart =
        ink.left() >= pixel && metrics.horizontalAdvance(QLatin1Char('.')) - ink.right() >= pixel;
    if (!apart) {
        styled();
        return;
    }
    // This face drops its point below the digits' line, where it reads as a comma: the style's
    // drawing is kept but for each point's columns, drawn again that many device pixels higher.
    const QRectF laidOut = metrics.boundingRect(QRectF(contentsRect()), int(alignment_), text_);
    QTextLayout layout(text_, font(), this);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QRect pixels = device.mapRect(QRectF(rect())).toAlignedRect();
    QRegion points;
    for (qsizetype i = text_.indexOf(QLatin1Char('.')); i >= 0;
         i = text_.indexOf(QLatin1Char('.'), i + 1)) {
        const qreal pen = laidOut.left() + line.cursorToX(int(i));
        const int left = int(std::floor((pen + ink.left()) * device.m11() + device.dx())) - 1;
        const int right = int(std::ceil((pen + ink.right()) * device.m11() + device.dx()));
        points += QRect(left, pixels.top(), right - left + 1, pixels.height());
    }
    painter.save();
    const QTransform world = painter.worldTransform();
    // In device pixels, so the two drawings meet exactly.
    auto clipTo = [&](const QRegion &region) {
        painter.setWorldTransform(device.inverted() * world);
        painter.setClipRegion(region);
        painter.setWorldTransform(world);
    };
    clipTo(QRegion(pixels).subtracted(points));
    styled();
    clipTo(points);
    painter.translate(0, -raise / device.m22());
    styled();
    painter.restore();
}

void FitLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (placement_.fit == textfit::Fit::Normal) {
        paintNormal(painter);
        return;
    }
    // A grab or a print may paint at another ratio than the screen's: the device painted on
    // tells.
    const qreal dpr = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    const GlyphFaces &faces = facesAt(dpr);
    const textfit::Placement placement =
        dpr == devicePixelRatioF() ? placement_ : placeIn(dpr, width(), normalWidth());
    const QRect contents = contentsRect();
    // The line a normal text would stand on.
    auto baselineFor = [&](const QFontMetricsF &metrics) {
        qreal top = contents.top();
        if (alignment_ & Qt::AlignVCenter)
            top += (contents.height() - metrics.height()) / 2;
        else if (alignment_ & Qt::AlignBottom)
            top = contents.bottom() + 1 - metrics.height();
        return std::round(top + metrics.ascent());
    };
    const QColor colour = palette().color(foregroundRole());
    const QByteArray ascii = stamped(faces);
    if (placement.fit == textfit::Fit::Mark || !ascii.isEmpty()) {
        GlyphFaces::Pen pen(painter, faces);
        pen.draw(std::string_view(ascii.constData(), std::size_t(ascii.size())), placement,
                 baselineFor(QFontMetricsF(font())), colour.rgba());
        return;
    }
    // Not drawn by the stamps: laid out in the narrower face.
    const QFont &face = faces.font(placement.step);
    painter.setFont(face);
    painter.setPen(colour);
    painter.drawText(QPointF(std::round(placement.x), baselineFor(QFontMetricsF(face))), text_);
}
