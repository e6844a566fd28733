// The text box Num. Its undo history: ordinary texts undo and redo as in a plain QLineEdit; a
// change to or from a long text starts a fresh history, so long pastes keep memory flat and no
// undo replays a huge edit. Its bound: every way of changing the text takes a text up to the
// bound whole and refuses a longer one whole.
#include <sys/resource.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "support.h"

namespace {

constexpr qsizetype kLong = BoundedUndoEdit::kLongText;
constexpr qsizetype kMax = BoundedUndoEdit::kMaxText;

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

// The most memory the process has held, in KB.
long peakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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
    testing::Values(
        LongChange{"ShortToLongPaste", QStringLiteral("12"), -1, false, kLongDigits},
        LongChange{"JustPastTheBound", QStringLiteral("1"), 1, false, QString(kLong, u'0')},
        LongChange{"LongToShortTyped", kLongDigits, -1, true, QStringLiteral("7")},
        LongChange{"TypedInsideALongText", kLongDigits, 3, true, QStringLiteral("58")},
        // A leading minus and zeros pasted before zeros and a 5, up to the bound:
        // QLineEdit's own undo took seconds over such an edit, one character at a
        // time.
        LongChange{"HugeEditAtTheStart", QString(kMax / 2 - 1, u'0') + QStringLiteral("5"), 0,
                   false, QStringLiteral("-") + QString(kMax / 2 - 1, u'0')}),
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

// One way of putting `text` in at the cursor, or over the selection where there is one.
struct Way {
    const char *name;
    bool keyByKey;       // puts in one character at a time
    bool overSelection;  // replaces the selection; dropping puts the text in beside it
    std::function<void(QLineEdit *, const QString &)> put;
};

QAccessibleEditableTextInterface *screenReader(QLineEdit *box) {
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
    return accessible ? accessible->editableTextInterface() : nullptr;
}

const Way kWays[] = {
    {"Typing", true, true,
     [](QLineEdit *box, const QString &text) { QTest::keyClicks(box, text); }},
    {"CtrlV", false, true, paste},
    {"MenuPaste", false, true,
     [](QLineEdit *box, const QString &text) {
         QApplication::clipboard()->setText(text);
         QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(1, 1),
                                box->mapToGlobal(QPoint(1, 1)));
         QApplication::sendEvent(box, &open);
         auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
         ASSERT_NE(menu, nullptr) << "no context menu";
         const QString caption = QCoreApplication::translate("QLineEdit", "&Paste");
         const QList<QAction *> actions = menu->actions();
         const auto pasting = std::find_if(actions.begin(), actions.end(), [&](QAction *a) {
             return a->text().section(u'\t', 0, 0) == caption;
         });
         ASSERT_NE(pasting, actions.end()) << "the menu has no paste";
         (*pasting)->trigger();
         menu->close();
     }},
    // Dropped on the left edge of a box never drawn, so at its start.
    {"Drop", false, false,
     [](QLineEdit *box, const QString &text) { support::drop(box, text, QPoint(0, 0)); }},
    {"InputMethod", false, true,
     [](QLineEdit *box, const QString &text) {
         QInputMethodEvent commit;
         commit.setCommitString(text);
         QApplication::sendEvent(box, &commit);
     }},
    {"ScreenReaderInsert", false, false,
     [](QLineEdit *box, const QString &text) {
         ASSERT_NE(screenReader(box), nullptr);
         screenReader(box)->insertText(box->cursorPosition(), text);
     }},
    {"ScreenReaderReplace", false, true,
     [](QLineEdit *box, const QString &text) {
         ASSERT_NE(screenReader(box), nullptr);
         const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
         screenReader(box)->replaceText(start, start + box->selectionLength(), text);
     }},
    {"ScreenReaderValue", false, true,
     [](QLineEdit *box, const QString &text) {
         QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(box);
         ASSERT_NE(accessible, nullptr);
         QString whole = box->text();
         const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
         accessible->setText(QAccessible::Value,
                             whole.replace(start, box->selectionLength(), text));
     }},
};

// A box holding `start`, the cursor at its start or all of it selected, and what is put in.
struct Change {
    const char *name;
    QString start;
    bool selectAll;
    QString input;
};

const Change kChanges[] = {
    {"OneMoreAtTheBound", QString(kMax, u'1'), false, QStringLiteral("7")},
    {"OneUpToTheBound", QString(kMax - 1, u'1'), false, QStringLiteral("7")},
    {"OneOverASelection", QString(kMax, u'1'), true, QStringLiteral("7")},
    {"JustOverTheBound", QString(), false, QString(kMax + 1, u'3')},
    {"UpToTheBound", QString(), false, QString(kMax, u'3')},
    {"JustOverTheBoundOverASelection", QString(kMax, u'1'), true, QString(kMax + 1, u'3')},
    {"UpToTheBoundOverASelection", QString(kMax, u'1'), true, QString(kMax, u'3')},
};

// Each way with each change it can make: a key types one character, and a drop lands beside the
// selection.
struct WayAndChange {
    Way way;
    Change change;
};

void PrintTo(const WayAndChange &c, std::ostream *os) {
    *os << c.way.name << c.change.name;
}

std::vector<WayAndChange> waysAndChanges() {
    std::vector<WayAndChange> all;
    for (const Way &way : kWays)
        for (const Change &change : kChanges)
            if ((!way.keyByKey || change.input.size() == 1) &&
                (way.overSelection || !change.selectAll))
                all.push_back({way, change});
    return all;
}

class BoundTest : public testing::TestWithParam<WayAndChange> {};

TEST_P(BoundTest, TakesATextUpToTheBoundWholeAndRefusesALongerOneWhole) {
    const auto &[way, change] = GetParam();
    const auto num = numBox(change.start);
    // An ordinary edit first, so that a refusal has a history to keep.
    if (change.start.isEmpty()) {
        QTest::keyClicks(num.get(), QStringLiteral("5"));
        QTest::keyClick(num.get(), Qt::Key_Backspace);
        ASSERT_TRUE(num->isUndoAvailable());
    }
    if (change.selectAll)
        num->selectAll();
    else
        num->setCursorPosition(0);
    QSignalSpy changes(num.get(), &QLineEdit::textChanged);
    const Seen before = seen(num.get(), changes);
    const QString expected = change.selectAll ? change.input : change.input + change.start;

    way.put(num.get(), change.input);

    if (expected.size() > kMax) {
        EXPECT_EQ(seen(num.get(), changes), before) << "the change was not refused whole";
        EXPECT_EQ(num->hasSelectedText(), change.selectAll);
    } else {
        EXPECT_TRUE(num->text() == expected) << "the text was not taken whole";
        EXPECT_FALSE(changes.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, BoundTest, testing::ValuesIn(waysAndChanges()),
                         [](const testing::TestParamInfo<WayAndChange> &info) {
                             return std::string(info.param.way.name) + info.param.change.name;
                         });

// A text longer than the bound, which the program itself may set, still shortens as ever.
TEST(TextBoxTest, ATextPastTheBoundStillShortens) {
    const auto num = numBox(QString(kMax + 10, u'1'));
    num->setCursorPosition(0);
    QTest::keyClick(num.get(), Qt::Key_Delete);
    EXPECT_EQ(num->text().size(), kMax + 9);
    num->setSelection(0, 2);
    QTest::keyClicks(num.get(), QStringLiteral("7"));
    EXPECT_EQ(num->text().size(), kMax + 8);
    EXPECT_EQ(num->text().front(), u'7');
}

// A screen reader reads the box as it reads any text box.
TEST(TextBoxTest, AScreenReaderReadsTheTextTheCursorAndTheSelection) {
    const auto num = numBox(QStringLiteral("12.5"));
    num->setAccessibleName(QStringLiteral("중앙수를 입력하세요"));
    num->setSelection(1, 2);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(num.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Name), "중앙수를 입력하세요");
    EXPECT_EQ(accessible->text(QAccessible::Value), "12.5");
    EXPECT_TRUE(accessible->state().editable);
    QAccessibleTextInterface *text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 4);
    EXPECT_EQ(text->text(1, 3), "2.");
    EXPECT_EQ(text->cursorPosition(), 3);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    text->setCursorPosition(4);
    EXPECT_EQ(num->cursorPosition(), 4);
    EXPECT_EQ(text->selectionCount(), 0);

    num->resize(200, 30);
    num->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(num.get()));
    const QRect one = text->characterRect(0);
    const QRect two = text->characterRect(1);
    EXPECT_FALSE(one.isEmpty());
    EXPECT_LT(one.left(), two.left());
    EXPECT_EQ(text->offsetAtPoint(two.center()), 1);
    EXPECT_TRUE(text->characterRect(4).isEmpty());

    accessible->editableTextInterface()->deleteText(0, 1);
    EXPECT_EQ(num->text(), "2.5");
}

// A screen reader's edits name offsets, and only those inside the text act; an end of -1 is the
// end of the text. Qt's own string edits would count a negative offset from the end, and pad the
// text with spaces up to an offset past it: 4 GB of them for the largest int, before the bound
// could refuse the result.
TEST(TextBoxTest, AScreenReaderEditsOnlyInsideTheText) {
    using Edit = std::function<void(QAccessibleEditableTextInterface *)>;
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    constexpr int kMinInt = std::numeric_limits<int>::min();
    const QString seven = QStringLiteral("7");
    const struct {
        const char *name;
        Edit edit;
        const char *expected;
    } cases[] = {
        {"insert at -1", [&](auto *e) { e->insertText(-1, seven); }, "12.5"},
        {"insert past the end", [&](auto *e) { e->insertText(5, seven); }, "12.5"},
        {"insert at the largest int", [&](auto *e) { e->insertText(kMaxInt, seven); }, "12.5"},
        {"insert at the smallest int", [&](auto *e) { e->insertText(kMinInt, seven); }, "12.5"},
        {"insert at the start", [&](auto *e) { e->insertText(0, seven); }, "712.5"},
        {"insert at the end", [&](auto *e) { e->insertText(4, seven); }, "12.57"},
        {"delete from -1", [](auto *e) { e->deleteText(-1, 2); }, "12.5"},
        {"delete past the end", [](auto *e) { e->deleteText(1, 5); }, "12.5"},
        {"delete backwards", [](auto *e) { e->deleteText(3, 1); }, "12.5"},
        {"delete all ints", [](auto *e) { e->deleteText(kMinInt, kMaxInt); }, "12.5"},
        {"delete to -1, the end", [](auto *e) { e->deleteText(2, -1); }, "12"},
        {"delete nothing at the end", [](auto *e) { e->deleteText(4, -1); }, "12.5"},
        {"delete inside", [](auto *e) { e->deleteText(0, 3); }, "5"},
        {"replace past the end", [&](auto *e) { e->replaceText(2, kMaxInt, seven); }, "12.5"},
        {"replace from a negative", [&](auto *e) { e->replaceText(-3, 1, seven); }, "12.5"},
        {"replace to -1, the end", [&](auto *e) { e->replaceText(1, -1, seven); }, "17"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto num = numBox(QStringLiteral("12.5"));
        num->setCursorPosition(1);
        QSignalSpy changes(num.get(), &QLineEdit::textChanged);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(num.get());
        ASSERT_NE(accessible, nullptr);
        const long peak = peakMemoryKb();
        c.edit(accessible->editableTextInterface());
        EXPECT_EQ(num->text(), QString::fromLatin1(c.expected));
        const bool unchanged = num->text() == QStringLiteral("12.5");
        EXPECT_EQ(changes.isEmpty(), unchanged);
        if (unchanged) {
            EXPECT_EQ(num->cursorPosition(), 1) << "the box was reset";
        }
        EXPECT_LT(peakMemoryKb() - peak, 64 * 1024) << "a long text was built";
    }

    // Reading and moving keep to the text as well.
    const auto num = numBox(QStringLiteral("12.5"));
    num->setCursorPosition(1);
    QAccessibleTextInterface *text =
        QAccessible::queryAccessibleInterface(num.get())->textInterface();
    EXPECT_EQ(text->text(0, -1), "12.5");
    EXPECT_EQ(text->text(-1, 2), "");
    EXPECT_EQ(text->text(2, kMaxInt), "");
    text->setSelection(0, 2, 9);
    text->setCursorPosition(kMaxInt);
    text->scrollToSubstring(-5, 2);
    EXPECT_FALSE(num->hasSelectedText());
    EXPECT_EQ(num->cursorPosition(), 1);
    int start = 0, end = 0;
    EXPECT_EQ(text->textAtOffset(kMaxInt, QAccessible::CharBoundary, &start, &end), "");
    EXPECT_EQ(text->textBeforeOffset(kMinInt, QAccessible::WordBoundary, &start, &end), "");
    EXPECT_EQ(text->textAfterOffset(kMaxInt, QAccessible::LineBoundary, &start, &end), "");
    text->setSelection(0, 1, -1);
    EXPECT_EQ(num->selectedText(), "2.5");
}

}  // namespace
