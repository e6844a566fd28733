// The undo history of the text box Num: ordinary texts undo and redo as in a plain QLineEdit; a
// change to or from a long text starts a fresh history, so long pastes keep memory flat and no
// undo replays a huge edit.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "support.h"

namespace {

constexpr qsizetype kLong = BoundedUndoEdit::kLongText;

void paste(QLineEdit *box, const QString &text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

void undo(QLineEdit *box) {
    QTest::keySequence(box, QKeySequence::Undo);
}

void redo(QLineEdit *box) {
    QTest::keySequence(box, QKeySequence::Redo);
}

std::unique_ptr<QLineEdit> numBox(const QString &text) {
    return std::unique_ptr<QLineEdit>(controls::textBox("Num", text));
}

// Everything a user or a form can tell about the box.
struct Seen {
    QString text;
    int cursor;
    bool undo, redo;
    qsizetype changes;
    bool operator==(const Seen &) const = default;
};

void PrintTo(const Seen &s, std::ostream *os) {
    *os << "text of " << s.text.size() << " \"" << s.text.left(20).toStdString() << "\", cursor "
        << s.cursor << ", undo " << s.undo << ", redo " << s.redo << ", " << s.changes
        << " changes";
}

Seen seen(QLineEdit *box, const QSignalSpy &changes) {
    return {box->text(), box->cursorPosition(), box->isUndoAvailable(), box->isRedoAvailable(),
            changes.count()};
}

QStringList texts(const QSignalSpy &changes) {
    QStringList list;
    for (const QList<QVariant> &change : changes) list << change.first().toString();
    return list;
}

struct Script {
    const char *name;
    std::vector<std::function<void(QLineEdit *)>> steps;
};

void PrintTo(const Script &s, std::ostream *os) {
    *os << s.name;
}

class OrdinaryTextTest : public testing::TestWithParam<Script> {};

// Every step leaves Num as it leaves a plain QLineEdit, textChanged included.
TEST_P(OrdinaryTextTest, UndoesAndRedoesAsAPlainLineEdit) {
    QLineEdit plain;
    plain.setMaxLength(std::numeric_limits<int>::max());
    plain.setText(QStringLiteral("0"));
    const auto num = numBox(QStringLiteral("0"));
    QSignalSpy plainChanges(&plain, &QLineEdit::textChanged);
    QSignalSpy numChanges(num.get(), &QLineEdit::textChanged);
    int step = 0;
    for (const auto &act : GetParam().steps) {
        act(&plain);
        act(num.get());
        EXPECT_EQ(seen(num.get(), numChanges), seen(&plain, plainChanges)) << "step " << step;
        ++step;
    }
    EXPECT_EQ(texts(numChanges), texts(plainChanges));
}

const auto selectAll = [](QLineEdit *box) { box->selectAll(); };
auto type(const char *keys) {
    return [keys](QLineEdit *box) { QTest::keyClicks(box, QString::fromLatin1(keys)); };
}
auto key(Qt::Key k) {
    return [k](QLineEdit *box) { QTest::keyClick(box, k); };
}
auto pasting(const QString &text) {
    return [text](QLineEdit *box) { paste(box, text); };
}
const auto undoing = [](QLineEdit *box) { undo(box); };
const auto redoing = [](QLineEdit *box) { redo(box); };

INSTANTIATE_TEST_SUITE_P(
    Scripts, OrdinaryTextTest,
    testing::Values(
        Script{"TypedNumber",
               {selectAll, type("12.5"), undoing, redoing, type("e3"), undoing, undoing, redoing}},
        Script{
            "EditsInTheMiddle",
            {type("-7"), key(Qt::Key_Backspace), type("3"), key(Qt::Key_Home), key(Qt::Key_Delete),
             undoing, undoing, undoing, redoing, redoing, type("9"), redoing}},
        Script{"ShortPaste", {selectAll, pasting("42"), undoing, redoing, pasting("7"), undoing}},
        // A text of the bound's length is still ordinary.
        Script{"PasteUpToTheBound",
               {selectAll, pasting(QString(kLong, u'7')), undoing, redoing, undoing}}),
    [](const testing::TestParamInfo<Script> &info) { return std::string(info.param.name); });

// One change touching a long text, from a box holding `start` with the cursor at `cursor` (-1
// selects all); the history is fresh after it.
struct LongChange {
    const char *name;
    QString start;
    int cursor;
    bool typed;  // typed key by key, or pasted
    QString input;
};

void PrintTo(const LongChange &c, std::ostream *os) {
    *os << c.name;
}

class LongChangeTest : public testing::TestWithParam<LongChange> {};

TEST_P(LongChangeTest, StartsAFreshHistory) {
    const LongChange &c = GetParam();
    const auto num = numBox(c.start);
    // An ordinary edit first, so there is a history to lose.
    if (c.start.size() <= kLong) {
        num->setCursorPosition(0);
        QTest::keyClick(num.get(), Qt::Key_Delete);
        undo(num.get());
        ASSERT_TRUE(num->isRedoAvailable());
    }
    if (c.cursor < 0)
        num->selectAll();
    else
        num->setCursorPosition(c.cursor);
    QSignalSpy changes(num.get(), &QLineEdit::textChanged);
    if (c.typed)
        QTest::keyClicks(num.get(), c.input);
    else
        paste(num.get(), c.input);

    const QString expected = c.cursor < 0 ? c.input : QString(c.start).insert(c.cursor, c.input);
    const int cursor = int(c.cursor < 0 ? c.input.size() : c.cursor + c.input.size());
    const Seen after{expected, cursor, false, false, c.typed ? c.input.size() : 1};
    EXPECT_EQ(seen(num.get(), changes), after);
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_TRUE(texts(changes).constLast() == expected);
    EXPECT_TRUE(num->selectedText().isEmpty());

    // Undo has nothing to replay.
    undo(num.get());
    EXPECT_EQ(seen(num.get(), changes), after);
}

const QString kLongDigits = QString(kLong, u'3') + QStringLiteral("5");

INSTANTIATE_TEST_SUITE_P(
    Changes, LongChangeTest,
    testing::Values(LongChange{"ShortToLongPaste", QStringLiteral("12"), -1, false, kLongDigits},
                    LongChange{"JustPastTheBound", QStringLiteral("1"), 1, false,
                               QString(kLong, u'0')},
                    LongChange{"LongToShortTyped", kLongDigits, -1, true, QStringLiteral("7")},
                    LongChange{"TypedInsideALongText", kLongDigits, 3, true, QStringLiteral("58")},
                    // A leading minus and 299 999 zeros pasted before 299 999 zeros and a 5:
                    // QLineEdit's own undo took seconds over it, one character at a time.
                    LongChange{"HugeEditAtTheStart", QString(299999, u'0') + QStringLiteral("5"), 0,
                               false, QStringLiteral("-") + QString(299999, u'0')}),
    [](const testing::TestParamInfo<LongChange> &info) { return std::string(info.param.name); });

TEST(TextBoxTest, RepeatedLongPastesKeepNoHistoryAndOrdinaryEditsUndoAgain) {
    const auto num = numBox(QStringLiteral("0"));
    QSignalSpy changes(num.get(), &QLineEdit::textChanged);
    for (int i = 0; i < 40; ++i) {
        const QString text = QString(100000, QChar(u'1' + i % 2)) + QString::number(i);
        num->selectAll();
        paste(num.get(), text);
        ASSERT_EQ(num->text(), text);
        ASSERT_FALSE(num->isUndoAvailable()) << "paste " << i;
        ASSERT_EQ(changes.count(), i + 1);
    }
    num->selectAll();
    QTest::keyClicks(num.get(), QStringLiteral("8"));
    EXPECT_FALSE(num->isUndoAvailable()) << "the long text came back";
    QTest::keyClicks(num.get(), QStringLiteral("9"));
    undo(num.get());
    EXPECT_EQ(num->text(), "8");
    redo(num.get());
    EXPECT_EQ(num->text(), "89");
}

// Setting the text resets the input method, which would break a Korean syllable being composed:
// the history waits for the composition to end.
TEST(TextBoxTest, ALongChangeWaitsForTheCompositionToEnd) {
    const auto num = numBox(kLongDigits);
    num->setCursorPosition(0);
    QInputMethodEvent composing(QStringLiteral("ㄴ"), {});
    composing.setCommitString(QStringLiteral("가"));
    QApplication::sendEvent(num.get(), &composing);
    EXPECT_EQ(num->text(), QStringLiteral("가") + kLongDigits);
    EXPECT_EQ(num->cursorPosition(), 1);
    EXPECT_TRUE(num->isUndoAvailable()) << "the history went while composing";

    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("나"));
    QApplication::sendEvent(num.get(), &committed);
    EXPECT_EQ(num->text(), QStringLiteral("가나") + kLongDigits);
    EXPECT_EQ(num->cursorPosition(), 2);
    EXPECT_FALSE(num->isUndoAvailable());
}

}  // namespace
