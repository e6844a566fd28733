// A one-line label that shows a value. It widens into the free space beside it, about its
// alignment, and narrows back as the value gets shorter; a value wider than that space is drawn
// narrower, or as the overflow mark, with the whole text in its tooltip.
#pragma once

#include <QLabel>
#include <optional>

#include "textfit.h"

class FitLabel : public QLabel {
    Q_OBJECT

public:
    explicit FitLabel(QWidget *parent = nullptr);

    // The place the label was designed for, in its parent; it takes less only where the design
    // overlaps another control.
    void setDesignedGeometry(const QRect &rect);
    QRect designedGeometry() const { return designed_; }

    // Sets the text and fits the label to it. text() is always the whole text.
    void setValue(const QString &text);

    // How the text is drawn within the label.
    textfit::Placement placement() const { return placement_; }

    // The widest the label may grow: its designed place, and beyond it about its alignment the
    // free space up to the nearest other control or designed value place; never over another
    // control. The other controls are taken where they stand when it is first asked for.
    QRect room() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fit();

    QRect designed_;
    mutable std::optional<QRect> room_;
    textfit::Placement placement_;
};
