// The text box as a screen reader sees it: what Qt shows of a QLineEdit, with its edits meeting
// the box's bound. Qt's own interface sets the text straight, whatever its length.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QValidator>
#include <optional>

#include "platform/accessiblefactory.h"
#include "platform/boundedundoedit.h"

namespace {

class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(BoundedUndoEdit *edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    BoundedUndoEdit *edit() const { return static_cast<BoundedUndoEdit *>(widget()); }

    QString text(QAccessible::Text t) const override {
        QString text = t == QAccessible::Value ? edit()->displayText() : QString();
        if (text.isEmpty()) text = QAccessibleWidget::text(t);
        if (text.isEmpty() && t == QAccessible::Description) text = edit()->placeholderText();
        return text;
    }
    void setText(QAccessible::Text t, const QString &text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (const QValidator *validator = edit()->validator()) {
            QString checked = text;
            int position = 0;
            if (validator->validate(checked, position) != QValidator::Acceptable) return;
        }
        edit()->takeText(text);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = edit()->isReadOnly();
        state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Reading.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !edit()->hasSelectedText()) return;
        *startOffset = edit()->selectionStart();
        *endOffset = *startOffset + edit()->selectionLength();
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (const auto r = range(startOffset, endOffset); r && selectionIndex == 0)
            edit()->setSelection(r->start, r->end - r->start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override {
        if (range(position, position)) edit()->setCursorPosition(position);
    }
    QString text(int startOffset, int endOffset) const override {
        const auto r = range(startOffset, endOffset);
        return r ? edit()->displayText().sliced(r->start, r->end - r->start) : QString();
    }
    // An offset of -2 is the cursor's.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override {
        return QAccessibleTextInterface::textBeforeOffset(atCursor(offset), boundary, startOffset,
                                                          endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override {
        return QAccessibleTextInterface::textAfterOffset(atCursor(offset), boundary, startOffset,
                                                         endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override {
        return QAccessibleTextInterface::textAtOffset(atCursor(offset), boundary, startOffset,
                                                      endOffset);
    }
    int characterCount() const override { return int(edit()->displayText().size()); }
    QRect characterRect(int offset) const override { return edit()->characterRect(offset); }
    int offsetAtPoint(const QPoint &point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        const auto r = range(startIndex, endIndex);
        if (!r) return;
        edit()->setCursorPosition(r->end);
        edit()->setCursorPosition(r->start);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

    // Editing: each edit makes a new text, which the box takes or refuses whole.
    void deleteText(int startOffset, int endOffset) override {
        if (const auto r = range(startOffset, endOffset)) edit()->takeEdit(r->start, r->end, {});
    }
    void insertText(int offset, const QString &text) override {
        if (range(offset, offset)) edit()->takeEdit(offset, offset, text);
    }
    void replaceText(int startOffset, int endOffset, const QString &text) override {
        if (const auto r = range(startOffset, endOffset)) edit()->takeEdit(r->start, r->end, text);
    }

private:
    int atCursor(int offset) const { return offset == -2 ? cursorPosition() : offset; }
    struct Range {
        int start, end;
    };
    // The range [start, end) of the text that offsets a screen reader sent name, if they name
    // one; an end of -1 is the text's end, as AT-SPI has it. Anything else outside the text acts
    // on nothing: Qt's own string edits would count a negative offset from the end, or pad the
    // text with spaces up to an offset past it, gigabytes of them before the box's bound could
    // refuse the result. The box shows its text as it is, so the shown text's offsets are its.
    std::optional<Range> range(int start, int end) const {
        const int length = int(edit()->displayText().size());
        if (end == -1) end = length;
        if (start < 0 || start > end || end > length) return std::nullopt;
        return Range{start, end};
    }
};

}  // namespace

void BoundedUndoEdit::installAccessibility() {
    accessible::installOnce<BoundedUndoEdit, EditAccessible>();
}
