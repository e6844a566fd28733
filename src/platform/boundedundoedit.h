// A one-line text box whose undo history keeps to ordinary texts and whose length has a bound.
#pragma once

#include <QLineEdit>
#include <QTextLayout>

// QLineEdit records two undo steps of 16 bytes for each character a paste replaces and inserts,
// keeps them without limit, and undoes a long edit one character at a time. Here a change to or
// from a text longer than kLongText starts a fresh history instead: repeated long pastes keep
// memory flat, and no undo replays a huge edit. Shorter texts undo and redo as in QLineEdit, and
// textChanged fires as it does there.
//
// QLineEdit also lays out its whole text again at every change, which grows with the text without
// end. The box takes texts up to kMaxText characters, and a change that would make the text longer
// than that is refused whole, before QLineEdit sees it: the text stays, the system beep sounds.
// It is never cut to fit: a number cut short is another number. Typing, pasting (keys, menu,
// middle button), dropping, an input method and a screen reader's edits all meet the bound.
class BoundedUndoEdit : public QLineEdit {
    Q_OBJECT

public:
    // The longest text whose changes can be undone.
    static constexpr qsizetype kLongText = 4096;
    // The longest text the box takes. A keystroke in a text of this length, the 81x81 square's
    // rebuild included, took 80 ms for digits, 120 ms for full-width digits or Hangul and up to
    // 210 ms for a mix of them; at 200 000 the mix took up to 290 ms.
    static constexpr qsizetype kMaxText = 150000;

    explicit BoundedUndoEdit(QWidget *parent = nullptr);

    // Sets the text as a user's edit does: refused, with the beep, when longer than kMaxText and
    // than the text now. True when taken.
    bool takeText(const QString &text);
    // Replaces characters [start, end) of the text with `with`, as takeText takes a text; a range
    // outside the text changes nothing. True when taken.
    bool takeEdit(qsizetype start, qsizetype end, QStringView with);

    // Where the character at `offset` of the shown text stands, in global coordinates; empty
    // past its end.
    QRect characterRect(int offset) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Whether a change to a text of `length` characters goes past the bound; beeps if so.
    bool refuses(qsizetype length) const;
    // The characters a key puts in, as QLineEdit decides it.
    qsizetype typed(const QKeyEvent *event) const;
    void pasteWithin();
    void noteChange(const QString &text);
    void forgetHistoryIfDue();
    // Screen readers see the box through an interface that meets the bound
    // (boundedundoedit_accessible.cpp).
    static void installAccessibility();

    qsizetype length_ = 0;    // of the text at its last change
    bool composing_ = false;  // an input method holds an uncommitted syllable
    bool due_ = false;        // a long change waits for the composition to end
    // The shown text laid out for characterRect, once per text.
    mutable QTextLayout shown_;
};
