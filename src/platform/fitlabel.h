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
    // The faces the label draws in at `dpr`; those of its screen's ratio are kept until its font
    // or screen changes.
    const GlyphFaces &facesAt(qreal dpr) const;
    // The text as the glyph stamps of `faces` draw it, or empty where they cannot.
    QByteArray stamped(const GlyphFaces &faces) const;
    // The width the text needs at its normal width; infinite for a text longer than any place.
    qreal normalWidth() const;
    // How the text is drawn at `dpr` within `width` pixels, `normal` being its normalWidth().
    textfit::Placement placeIn(qreal dpr, int width, qreal normal) const;
    // The text at its normal width, where the style draws it.
    void paintNormal(QPainter &painter) const;

    QString text_;
    mutable const GlyphFaces *faces_ = nullptr;  // made when first needed
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
    QRect designed_;
    mutable std::optional<QRect> room_;
    textfit::Placement placement_;
    // It follows the text while it shows.
    LiveToolTip toolTip_;
};
