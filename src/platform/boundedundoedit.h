// A one-line text box whose undo history keeps to ordinary texts.
#pragma once

#include <QLineEdit>

// QLineEdit records two undo steps of 16 bytes for each character a paste replaces and inserts,
// keeps them without limit, and undoes a long edit one character at a time. Here a change to or
// from a text longer than kLongText starts a fresh history instead: repeated long pastes keep
// memory flat, and no undo replays a huge edit. Shorter texts undo and redo as in QLineEdit, and
// textChanged fires as it does there.
class BoundedUndoEdit : public QLineEdit {
    Q_OBJECT

public:
    // The longest text whose changes can be undone.
    static constexpr qsizetype kLongText = 4096;

    explicit BoundedUndoEdit(QWidget *parent = nullptr);

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void noteChange(const QString &text);
    void forgetHistoryIfDue();

    qsizetype length_ = 0;    // of the text at its last change
    bool composing_ = false;  // an input method holds an uncommitted syllable
    bool due_ = false;        // a long change waits for the composition to end
};
