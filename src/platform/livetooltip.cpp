/*
 * Keeps the place, widget, area and wrapped text of the tooltip last shown, so follow can show new
 * text at that same spot. The tooltip counts as this one's only while Qt still shows exactly that
 * text.
 */
#include "platform/livetooltip.h"

#include <QToolTip>

#include "platform/textfit.h"

void LiveToolTip::show(const QPoint &globalPos, const QString &text, QWidget *widget,
                       const QRect &rect) {
    at_ = globalPos;
    widget_ = widget;
    rect_ = rect;
    shown_ = textfit::toolTipText(text);
    QToolTip::showText(at_, shown_, widget, rect);
}

bool LiveToolTip::isShowing() const {
    // Another tooltip may have taken its place since.
    return !shown_.isEmpty() && QToolTip::isVisible() && QToolTip::text() == shown_;
}

void LiveToolTip::follow(const QString &text) {
    if (!isShowing()) {
        shown_.clear();
        return;
    }
    if (text.isEmpty()) {
        hide();
        return;
    }
    const QString shown = textfit::toolTipText(text);
    // Wrapped text unchanged needs no new showText.
    if (shown == shown_) return;
    shown_ = shown;
    QToolTip::showText(at_, shown_, widget_, rect_);
}

void LiveToolTip::hide() {
    if (isShowing()) QToolTip::hideText();
    shown_.clear();
}
