#include "platform/boundedundoedit.h"

#include <QInputMethodEvent>
#include <QSignalBlocker>
#include <algorithm>

BoundedUndoEdit::BoundedUndoEdit(QWidget *parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &BoundedUndoEdit::noteChange);
}

void BoundedUndoEdit::noteChange(const QString &text) {
    if (std::max(length_, text.size()) > kLongText) due_ = true;
    length_ = text.size();
    forgetHistoryIfDue();
}

void BoundedUndoEdit::inputMethodEvent(QInputMethodEvent *event) {
    composing_ = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
    forgetHistoryIfDue();
}

void BoundedUndoEdit::focusOutEvent(QFocusEvent *event) {
    QLineEdit::focusOutEvent(event);
    // Leaving the box ends a composition, committed or dropped.
    composing_ = false;
    forgetHistoryIfDue();
}

void BoundedUndoEdit::forgetHistoryIfDue() {
    // Setting the text resets the input method, which would break a syllable being composed.
    if (!due_ || composing_) return;
    due_ = false;
    if (!isUndoAvailable() && !isRedoAvailable()) return;
    // Setting the text, even the same one, is what clears QLineEdit's history. The same text
    // changes nothing a user sees: no signal fires, and the cursor and selection go back.
    const QSignalBlocker quiet(this);
    const int cursor = cursorPosition();
    const int start = selectionStart();
    const int length = selectionLength();
    setText(text());
    if (length == 0)
        setCursorPosition(cursor);
    else if (cursor == start)
        setSelection(start + length, -length);
    else
        setSelection(start, length);
}
