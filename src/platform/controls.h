// The few control kinds the forms are built from.
#pragma once

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/boundedundoedit.h"
#include "platform/fitlabel.h"

namespace controls {

QFont gulim(double points, bool bold = false, bool underline = false);

// A command button; Space and Enter press it when it has the focus.
QPushButton *commandButton(const QString &name, const QString &caption);

// A label; its text starts at the top and wraps at the label's width.
QLabel *label(const QString &name, const QString &caption,
              Qt::Alignment horizontal = Qt::AlignLeft);

// A one-line label for a value, set with FitLabel::setValue.
FitLabel *valueLabel(const QString &name, Qt::Alignment horizontal = Qt::AlignLeft);

// A single-line text box that takes texts up to BoundedUndoEdit::kMaxText characters and refuses
// longer ones whole, whose undo keeps to ordinary texts.
BoundedUndoEdit *textBox(const QString &name, const QString &text,
                         Qt::Alignment horizontal = Qt::AlignLeft);

}  // namespace controls
