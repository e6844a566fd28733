#include "platform/boundedundoedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <algorithm>

BoundedUndoEdit::BoundedUndoEdit(QWidget *parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &BoundedUndoEdit::noteChange);
    installAccessibility();
}

bool BoundedUndoEdit::refuses(qsizetype length) const {
    // A change that does not lengthen the text is always taken, past the bound too.
    if (length <= kMaxText || length <= text().size()) return false;
    QApplication::beep();
    return true;
}

bool BoundedUndoEdit::takeText(const QString &text) {
    if (refuses(text.size())) return false;
    setText(text);
    return true;
}

bool BoundedUndoEdit::takeEdit(qsizetype start, qsizetype end, QStringView with) {
    const QString now = text();
    if (start < 0 || start > end || end > now.size()) return false;
    // Nothing to change: setText would still drop the undo history and move the cursor.
    if (start == end && with.isEmpty()) return true;
    // Measured before the new text is built: a refused edit copies nothing.
    if (refuses(now.size() - (end - start) + with.size())) return false;
    QString edited;
    edited.reserve(now.size() - (end - start) + with.size());
    edited.append(QStringView(now).first(start)).append(with).append(QStringView(now).sliced(end));
    setText(edited);
    return true;
}

qsizetype BoundedUndoEdit::typed(const QKeyEvent *event) const {
    if (event->matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes the selection where there is one, as in QLineEdit.
        const bool selection = event->key() == Qt::Key_Insert &&
                               event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               QApplication::clipboard()->supportsSelection();
        return QApplication::clipboard()
            ->text(selection ? QClipboard::Selection : QClipboard::Clipboard)
            .size();
    }
    // Text that QLineEdit types: printable, and not with Ctrl (AltGr, which is Ctrl+Alt, types).
    const QString text = event->text();
    if (text.isEmpty()) return 0;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return 0;
    const QChar first = text.front();
    const bool types = first.isPrint() || first.category() == QChar::Other_Format ||
                       first.category() == QChar::Other_PrivateUse || first.isHighSurrogate();
    return types ? text.size() : 0;
}

void BoundedUndoEdit::keyPressEvent(QKeyEvent *event) {
    const qsizetype inserted = isReadOnly() ? 0 : typed(event);
    if (inserted > 0 && refuses(text().size() - selectionLength() + inserted)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void BoundedUndoEdit::pasteWithin() {
    const qsizetype inserted = QApplication::clipboard()->text().size();
    if (!refuses(text().size() - selectionLength() + inserted)) paste();
}

void BoundedUndoEdit::contextMenuEvent(QContextMenuEvent *event) {
    QMenu *menu = createStandardContextMenu();
    // The menu's paste meets the bound as Ctrl+V does. Its action is known by what it calls,
    // however Qt connected it.
    for (QAction *action : menu->actions()) {
        if (disconnect(action, &QAction::triggered, this, &QLineEdit::paste) ||
            disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
            connect(action, &QAction::triggered, this, &BoundedUndoEdit::pasteWithin);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void BoundedUndoEdit::mouseReleaseEvent(QMouseEvent *event) {
    // The middle button pastes the selection where it was pressed, as in QLineEdit.
    QClipboard *clipboard = QApplication::clipboard();
    if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection() &&
        refuses(text().size() + clipboard->text(QClipboard::Selection).size()))
        return;
    QLineEdit::mouseReleaseEvent(event);
}

void BoundedUndoEdit::dropEvent(QDropEvent *event) {
    const QString dropped = event->mimeData()->text();
    // Text moved within the box leaves its old place once dropped.
    const bool moved = event->source() == this && event->dropAction() == Qt::MoveAction;
    const qsizetype removed = moved ? selectionLength() : 0;
    if (!isReadOnly() && refuses(text().size() - removed + dropped.size())) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        // The caret the drag drew goes, as when a drag leaves.
        QDragLeaveEvent leave;
        QLineEdit::dragLeaveEvent(&leave);
        return;
    }
    QLineEdit::dropEvent(event);
}

void BoundedUndoEdit::noteChange(const QString &text) {
    if (std::max(length_, text.size()) > kLongText) due_ = true;
    length_ = text.size();
    forgetHistoryIfDue();
}

void BoundedUndoEdit::inputMethodEvent(QInputMethodEvent *event) {
    // The syllable being composed is laid out with the text, so it counts too.
    const qsizetype inserted = event->commitString().size() + event->preeditString().size();
    if (!isReadOnly() && refuses(text().size() - selectionLength() + inserted)) {
        event->accept();
        return;
    }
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

QRect BoundedUndoEdit::characterRect(int offset) const {
    const QString shown = displayText();
    if (offset < 0 || offset >= shown.size()) return {};
    if (shown_.text() != shown || shown_.font() != font()) {
        shown_.setText(shown);
        shown_.setFont(font());
        shown_.beginLayout();
        shown_.createLine();
        shown_.endLayout();
    }
    // Measured from the cursor, whose place QLineEdit knows, scrolled and aligned as it is.
    const QTextLine line = shown_.lineAt(0);
    const QRect cursor = cursorRect();
    const int x =
        cursor.center().x() + qRound(line.cursorToX(offset) - line.cursorToX(cursorPosition()));
    const QFontMetrics metrics(font());
    const QRect local(x, cursor.top(), metrics.horizontalAdvance(shown.mid(offset, 1)),
                      metrics.height());
    return local.translated(mapToGlobal(QPoint(0, 0)));
}
