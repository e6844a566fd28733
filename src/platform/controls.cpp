/*
 * Factory functions that each create a control with no parent, set its object name and the
 * alignment or behaviour the forms rely on, and return it for the caller to place.
 */
#include "platform/controls.h"

#include <limits>

namespace controls {

QFont gulim(double points, bool bold, bool underline) {
    QFont font(QStringLiteral("굴림"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QPushButton *commandButton(const QString &name, const QString &caption) {
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(true);
    return button;
}

QLabel *label(const QString &name, const QString &caption, Qt::Alignment horizontal) {
    auto *label = new QLabel(caption);
    label->setObjectName(name);
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

FitLabel *valueLabel(const QString &name, Qt::Alignment horizontal) {
    auto *label = new FitLabel;
    label->setObjectName(name);
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

BoundedUndoEdit *textBox(const QString &name, const QString &text, Qt::Alignment horizontal) {
    auto *box = new BoundedUndoEdit;
    box->setObjectName(name);
    // The widest possible QLineEdit limit keeps QLineEdit from cutting text short, so only
    // BoundedUndoEdit's own bound applies, and it refuses an over-long edit whole.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setAlignment(horizontal | Qt::AlignVCenter);
    box->setText(text);
    return box;
}

}  // namespace controls
