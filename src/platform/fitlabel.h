// A one-line label that shows a value. It widens into the free space beside it, about its
// alignment, and narrows back as the value gets shorter; a value wider than that space is drawn
// narrower, or as the overflow mark, with the whole text in its tooltip.
#pragma once

#include <QByteArray>
#include <QWidget>
#include <optional>

#include "platform/livetooltip.h"
#include "platform/textfit.h"

class GlyphFaces;

class FitLabel : public QWidget {
    Q_OBJECT

public:
    explicit FitLabel(QWidget *parent = nullptr);

    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return alignment_; }

    // The place the label was designed for, in its parent; it takes less only where the design
    // overlaps another control.
    void setDesignedGeometry(const QRect &rect);
    QRect designedGeometry() const { return designed_; }

    // The only way to change the text: it fits the label to the text. text() is always the whole
    // text.
    void setValue(const QString &text);
    QString text() const { return text_; }

    // How the text is drawn within the label.
    textfit::Placement placement() const { return placement_; }

    // The widest the label may grow: its designed place, and beyond it about its alignment the
    // free space up to the nearest other control or designed value place; never over another
    // control. The other controls are taken where they stand when it is first asked for.
    QRect room() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fit();
    // Draws in the label's face at the ratio of the screen it is on.
    void updateFaces();
    // How the text is drawn in `faces` within `width` pixels.
    textfit::Placement placeIn(const GlyphFaces &faces, int width) const;

    QString text_;
    QByteArray ascii_;  // the text, where the glyph stamps draw it; else empty
    const GlyphFaces *faces_ = nullptr;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
    QRect designed_;
    mutable std::optional<QRect> room_;
    textfit::Placement placement_;
    // It follows the text while it shows.
    LiveToolTip toolTip_;
};
