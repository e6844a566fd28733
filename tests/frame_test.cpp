// What every square form shares: the guard on `Num`, the failure mark, switching dimension,
// closing windows, help and the exit question.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <ostream>

#include "forms/shell.h"
#include "platform/help.h"
#include "support.h"

using namespace support;

namespace {

// Maps a dimension to its form name; for example, 3 gives "Form3".
QString squareName(int dimension) {
    return QStringLiteral("Form%1").arg(dimension);
}

// Starts the program and goes straight to the square of `dimension`.
void openSquare(int dimension) {
    startProgram();
    click("Veltrim", QStringLiteral("Command%1").arg(dimension));
}

// The middle row of a square grid: 3 rows give 1, 9 give 4, 27 give 13 and 81 give 40. The square
// must be open, since this reads its grid.
int centreIndex(int dimension) {
    return (grid(squareName(dimension))->rows() - 1) / 2;
}

QString centreCell(int dimension) {
    const int m = centreIndex(dimension);
    return grid(squareName(dimension))->textMatrix(m, m);
}

// Closes a window as its close box does.
void closeBox(const QString &formName) {
    // Closes through the native window rather than QWidget::close, as the window system does. A
    // failing ASSERT ends only this function, and the caller goes on.
    Form *f = form(formName);
    ASSERT_NE(f, nullptr) << formName.toStdString();
    ASSERT_NE(f->windowHandle(), nullptr);
    f->windowHandle()->close();
    settle();
}

// The base colour of Num's palette, where the failure mark shows.
QColor numBackground(const QString &formName) {
    return num(formName)->palette().color(QPalette::Base);
}

// The pink base colour Num takes while it is marked.
const QColor kMarked(255, 220, 220);

// Types what an input method sends, key events carrying text that no key code names.
void typeWide(QWidget *target, const QString &text) {
    // Each character goes as a key press carrying Qt::Key_unknown, with the character as its text
    // and no release, so only the text tells the form what was typed.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
    settle();
}

// The user comes back to `window` from the notice, which took the activation when it showed.
void backTo(QWidget *window) {
    // The window is activated again so that the next press or F1 goes to it, and the EXPECT checks
    // that it became active.
    window->activateWindow();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), window);
}

class SquareFrameTest : public FormsTest, public testing::WithParamInterface<int> {
protected:
    // The parameter is the dimension, 1 to 4, as instantiated below.
    int dimension() const { return GetParam(); }
    QString name() const { return squareName(GetParam()); }
};

// Names each instance after its form, so instances read Form1 to Form4.
std::string dimensionName(const testing::TestParamInfo<int> &info) {
    return "Form" + std::to_string(info.param);
}

TEST_P(SquareFrameTest, EmptyAndLoneMinusAreSkipped) {
    // The corner cell (0, 0) sits at a known offset from the centre in each order.
    static const int cornerOffset[] = {-1, -10, -91, -820};
    openSquare(dimension());
    typeNum(name(), "7");
    const QStringList seven = allTexts(grid(name()));

    // The empty text leaves the cells at 7, with Num shown empty.
    typeNum(name(), "");
    EXPECT_EQ(num(name())->text(), "");
    EXPECT_EQ(allTexts(grid(name())), seven);

    // A lone minus neither refills nor marks Num.
    QTest::keyClick(num(name()), Qt::Key_Minus);
    settle();
    EXPECT_EQ(num(name())->text(), "-");
    EXPECT_EQ(allTexts(grid(name())), seven);
    EXPECT_FALSE(isMarked(name()));

    QTest::keyClick(num(name()), Qt::Key_5);
    settle();
    EXPECT_EQ(centreCell(dimension()), "-5");
    // The offset is indexed by dimension - 1. In Form4 the corner reads -5 - 820 = -825, and in
    // Form1 it reads -5 - 1 = -6.
    EXPECT_EQ(grid(name())->textMatrix(0, 0), QString::number(-5 + cornerOffset[dimension() - 1]));

    // A Korean input method in full-width mode types the minus as "－" first.
    const QStringList minusFive = allTexts(grid(name()));
    typeNum(name(), "");
    // The full-width minus, sent alone as input-method text, acts as "-": no refill and no mark.
    // After the full-width 7, the centre reads the ASCII "-7".
    typeWide(num(name()), "－");
    EXPECT_EQ(num(name())->text(), "－");
    EXPECT_EQ(allTexts(grid(name())), minusFive);
    EXPECT_FALSE(isMarked(name()));
    typeWide(num(name()), "７");
    EXPECT_EQ(centreCell(dimension()), "-7");
    EXPECT_FALSE(isMarked(name()));
}

TEST_P(SquareFrameTest, AViewOfALoneMinusFailsAtItsFirstValue) {
    openSquare(dimension());
    // Both minus forms are tried, each on a square just refilled for 1.
    for (const char *minus : {"-", "－"}) {
        SCOPED_TRACE(minus);
        typeNum(name(), "1");  // a rebuild that succeeds clears an earlier mark
        typeNum(name(), "");
        typeWide(num(name()), QString::fromUtf8(minus));
        EXPECT_FALSE(isMarked(name()));
        // Opens the residue view while Num holds only a minus.
        click(name(), dimension() == 1   ? "Command1"
                      : dimension() == 2 ? "Command2"
                                         : "Command5");  // the residue table
        const QString table = QStringLiteral("frmMod%1").arg(dimension());
        ASSERT_NE(form(table), nullptr);
        // The view cannot compute its first value from a lone minus. Its cell (0, 0) stays empty,
        // and Num gets the not-a-number mark, though typing the minus marked nothing.
        EXPECT_EQ(grid(table)->textMatrix(0, 0), "");
        EXPECT_TRUE(isMarked(name()));
        EXPECT_EQ(num(name())->toolTip(), "숫자가 아닙니다");
        // Closing the table lets the next round open a fresh one.
        form(table)->close();
        settle();
    }
}

TEST_F(FormsTest, QtsOwnTextsAreKorean) {
    // Without Qt's Korean translation loaded, the standard texts stay in English, and there is
    // nothing to check.
    if (QCoreApplication::translate("QLineEdit", "&Undo") == "&Undo")
        GTEST_SKIP() << "Qt's Korean translation (qt6-translations-l10n) is not installed";
    openSquare(1);
    std::unique_ptr<QMenu> menu(num("Form1")->createStandardContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator()) texts << action->text();
    ASSERT_FALSE(texts.isEmpty());
    // Each non-separator action text must contain at least one Hangul syllable, U+AC00 to U+D7A3.
    for (const QString &text : texts)
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) {
            return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3;
        })) << text.toStdString();
}

TEST_P(SquareFrameTest, TextsThatDoNotConvertFailAndMarkNum) {
    openSquare(dimension());
    // All but the last character go in first, and the snapshot follows, so only the final
    // keystroke is under test. "1e" fills for 1 and then fails on "e", while " " starts from an
    // empty Num.
    for (const QString text : {" ", "+", ".", "1e", "abc"}) {
        SCOPED_TRACE(text.toStdString());
        typeNum(name(), text.chopped(1));
        const QStringList before = allTexts(grid(name()));
        QTest::keyClicks(num(name()), text.right(1));
        settle();

        // After the failing keystroke, the text is kept as typed and the cells are unchanged. Num
        // carries both the tooltip and the background mark, the form stays open, and no modal box
        // is raised.
        EXPECT_EQ(num(name())->text(), text);
        EXPECT_EQ(allTexts(grid(name())), before);
        EXPECT_TRUE(isMarked(name()));
        EXPECT_EQ(num(name())->toolTip(), "숫자가 아닙니다");
        EXPECT_EQ(numBackground(name()), kMarked);
        EXPECT_NE(form(name()), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // Typing 3 clears the mark and refills the square for 3.
        typeNum(name(), "3");
        EXPECT_FALSE(isMarked(name()));
        EXPECT_NE(numBackground(name()), kMarked);
        EXPECT_EQ(centreCell(dimension()), "3");
    }
}

TEST_P(SquareFrameTest, ExitAnsweredNoChangesNothingYesEndsWithViewsOpen) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    openSquare(dimension());
    typeNum(name(), "7");
    // Opening the view makes two open forms: the square and its residue table.
    click(name(), dimension() == 1   ? "Command1"
                  : dimension() == 2 ? "Command2"
                                     : "Command5");  // the residue table
    const QStringList open = openForms();
    ASSERT_EQ(open.size(), 2);
    const QStringList cells = allTexts(grid(name()));

    bool asked = false;
    // answer schedules a zero-time timer that fires inside the question's modal loop. It checks
    // the box's text, title, icon and Yes/No buttons, then clicks the chosen button; asked proves
    // the box really came up.
    auto answer = [&asked](bool yes) {
        QTimer::singleShot(0, [&asked, yes] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            asked = true;
            EXPECT_EQ(box->text(), "정말 종료하시겠습니까?");
            EXPECT_EQ(box->windowTitle(), "종료확인");
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
    };

    // Declined: the same forms stay open, Num and the cells are unchanged, and programEnded is not
    // emitted.
    answer(false);
    click(name(), "Exit");
    EXPECT_TRUE(asked);
    EXPECT_EQ(openForms(), open);
    EXPECT_EQ(num(name())->text(), "7");
    EXPECT_EQ(allTexts(grid(name())), cells);
    EXPECT_EQ(ended.count(), 0);

    asked = false;
    // Accepted: programEnded fires once and every form is unloaded, the open view included.
    answer(true);
    click(name(), "Exit");
    EXPECT_TRUE(asked);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(Forms::instance().loadedCount(), 0);
    EXPECT_TRUE(openForms().isEmpty());
}

// Runs each SquareFrameTest for Form1 to Form4.
INSTANTIATE_TEST_SUITE_P(Squares, SquareFrameTest, testing::Values(1, 2, 3, 4), dimensionName);

// A screen reader can press a button behind the modal exit question: a dimension button pressed
// so unloads the form inside the question's own event loop, and the form takes its question
// with it.
struct BehindQuestion {
    // The form whose Exit is clicked.
    int dimension;  // 0 is the start-up form
    // The dimension whose button is pressed behind the question.
    int target;
};

void PrintTo(const BehindQuestion &c, std::ostream *os) {
    *os << "dimension " << c.dimension << " to " << c.target;
}

class BehindQuestionTest : public FormsTest, public testing::WithParamInterface<BehindQuestion> {};

TEST_P(BehindQuestionTest, AFormUnloadedUnderItsExitQuestionTakesTheQuestionAlong) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    const auto [dimension, target] = GetParam();
    const QString from = dimension == 0 ? QStringLiteral("Veltrim") : squareName(dimension);
    const QString to = squareName(target);
    if (dimension == 0)
        startProgram();
    else
        openSquare(dimension);
    // A QPointer turns null when the form is destroyed, which is how the test sees the unload.
    const QPointer<Form> left = form(from);
    ASSERT_FALSE(left.isNull());

    // Set up before the click, so the press lands while the exit question is up.
    pressBehindNextQuestion(from, QStringLiteral("Command%1").arg(target));
    click(from, "Exit");

    // Once the click returns, the left form is gone, no modal box remains, and no QMessageBox is
    // left among the top-level widgets.
    EXPECT_TRUE(left.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMessageBox *>(w), nullptr) << "a box outlived its form";
    EXPECT_EQ(openForms(), QStringList{to});
    EXPECT_EQ(ended.count(), 0);
    ASSERT_NE(form(to), nullptr);
    // The target square opens at 0 and fills for 2 as usual.
    EXPECT_EQ(num(to)->text(), "0");
    typeNum(to, "2");
    EXPECT_EQ(centreCell(target), "2");

    // The next question is asked and answered as ever.
    answerNextQuestion(false);
    // A later Exit on the new form raises its own question, declined here, so the program keeps
    // running.
    click(to, "Exit");
    EXPECT_EQ(openForms(), QStringList{to});
    EXPECT_EQ(ended.count(), 0);
}

// Covers a square going to a lower dimension, a square going to a higher one, and the start-up
// form going to Form4.
INSTANTIATE_TEST_SUITE_P(Presses, BehindQuestionTest,
                         testing::Values(BehindQuestion{4, 3}, BehindQuestion{1, 2},
                                         BehindQuestion{0, 4}),
                         [](const testing::TestParamInfo<BehindQuestion> &info) {
                             return (info.param.dimension == 0
                                         ? std::string("Veltrim")
                                         : "Form" + std::to_string(info.param.dimension)) +
                                    "To" + std::to_string(info.param.target);
                         });

// A screen reader can press 종료 again behind its own open question: the question stays the only
// one, and its answer does what it always does.
struct ExitAgain {
    int dimension;  // 0 is the start-up form
    // Extra presses of Exit made behind the open question.
    int presses;    // behind the open question
    // The answer given to the one question.
    bool yes;
};

void PrintTo(const ExitAgain &c, std::ostream *os) {
    *os << "dimension " << c.dimension << ", " << c.presses << " presses, "
        << (c.yes ? "Yes" : "No");
}

class ExitAgainTest : public FormsTest, public testing::WithParamInterface<ExitAgain> {};

TEST_P(ExitAgainTest, LeavesOneQuestionAnsweredAsEver) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    const auto [dimension, presses, yes] = GetParam();
    const QString name = dimension == 0 ? QStringLiteral("Veltrim") : squareName(dimension);
    if (dimension == 0)
        startProgram();
    else
        openSquare(dimension);

    // Set up before the click. questionsShown() == 0 afterwards means no question is left
    // standing.
    pressAgainBehindNextQuestion(name, "Exit", presses, yes);
    click(name, "Exit");

    EXPECT_EQ(questionsShown(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Yes ends the program as an ordinary Yes does. No leaves the form open, and its next Exit
    // still asks and ends on Yes.
    if (yes) {
        EXPECT_EQ(ended.count(), 1);
        EXPECT_EQ(Forms::instance().loadedCount(), 0);
        EXPECT_TRUE(openForms().isEmpty());
        return;
    }
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(openForms(), QStringList{name});
    // The next question is asked, and answered, as ever.
    answerNextQuestion(true);
    click(name, "Exit");
    EXPECT_EQ(ended.count(), 1);
}

// Mixes one and two extra presses, both answers, and the start-up form with squares.
INSTANTIATE_TEST_SUITE_P(Presses, ExitAgainTest,
                         testing::Values(ExitAgain{0, 1, false}, ExitAgain{0, 2, true},
                                         ExitAgain{4, 1, true}, ExitAgain{4, 2, false},
                                         ExitAgain{1, 2, false}),
                         [](const testing::TestParamInfo<ExitAgain> &info) {
                             return (info.param.dimension == 0
                                         ? std::string("Veltrim")
                                         : "Form" + std::to_string(info.param.dimension)) +
                                    "Again" + std::to_string(info.param.presses) +
                                    (info.param.yes ? "Yes" : "No");
                         });

// Two presses that land in one pass of the event loop, as a screen reader can send them: the
// first one wins, and a form that has started to leave takes no further press.
struct OnePass {
    const char *form;
    const char *first, *second;
    // The forms expected to be open afterwards, in the order openForms gives.
    QStringList open;  // afterwards
};

void PrintTo(const OnePass &c, std::ostream *os) {
    *os << c.form << " " << c.first << " then " << c.second;
}

class OnePassTest : public FormsTest, public testing::WithParamInterface<OnePass> {};

TEST_P(OnePassTest, TheFirstPressWins) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    const OnePass &c = GetParam();
    const QString from = QString::fromLatin1(c.form);
    if (from == "Veltrim")
        startProgram();
    else
        openSquare(from.back().digitValue());
    const QPointer<Form> left = form(from);

    // Both presses are delivered in one pass of the event loop.
    pressInOnePass(from, {c.first, c.second});

    EXPECT_EQ(openForms(), c.open);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(questionsShown(), 0);
    // In every case the starting form is unloaded, whichever press moved on.
    EXPECT_TRUE(left.isNull()) << "the form that was left is still there";
    // The square that opened works.
    for (const QString &name : c.open) {
        // Views such as frmMod1 have no Num to type into, so only squares are checked.
        if (!name.startsWith("Form")) continue;
        ASSERT_NE(form(name), nullptr);
        typeNum(name, "2");
        EXPECT_EQ(centreCell(name.back().digitValue()), "2");
    }
}

// In each case the first press decides; for example, Form2 pressed with Command3 then Command1
// ends with Form3 alone.
INSTANTIATE_TEST_SUITE_P(
    Presses, OnePassTest,
    testing::Values(OnePass{"Veltrim", "Command1", "Command2", {"Form1"}},
                    OnePass{"Form4", "Command1", "Command2", {"Form1"}},
                    OnePass{"Form2", "Command3", "Command1", {"Form3"}},
                    // A view asked for on the form that is leaving does not open.
                    OnePass{"Form3", "Command4", "Command3", {"Form4"}},
                    OnePass{"Form4", "Command2", "Command5", {"Form2"}},
                    // A view first does not leave: the dimension pressed next still does.
                    OnePass{"Form1", "Command1", "Command2", {"Form2", "frmMod1"}}),
    [](const testing::TestParamInfo<OnePass> &info) {
        return std::string(info.param.form) + info.param.first + "Then" + info.param.second;
    });

// Each square form's button "d" leaves it for the square of dimension d.
struct Switch {
    int from, to;
};

void PrintTo(const Switch &s, std::ostream *os) {
    *os << "Form" << s.from << " to " << s.to;
}

class DimensionSwitchTest : public FormsTest, public testing::WithParamInterface<Switch> {};

TEST_P(DimensionSwitchTest, UnloadsThisFormAndOpensTheChosenAtZero) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    // Type 7 in the first square, then press the other square's button. Only the new square is
    // open, at 0 with centre 0, and the program runs on.
    const auto [from, to] = GetParam();
    openSquare(from);
    typeNum(squareName(from), "7");
    click(squareName(from), QStringLiteral("Command%1").arg(to));
    EXPECT_EQ(openForms(), QStringList{squareName(to)});
    EXPECT_EQ(form(squareName(from)), nullptr);
    ASSERT_NE(form(squareName(to)), nullptr);
    EXPECT_EQ(num(squareName(to))->text(), "0");
    EXPECT_EQ(centreCell(to), "0");
    EXPECT_EQ(ended.count(), 0);
}

// All twelve ordered pairs of different dimensions from 1 to 4.
INSTANTIATE_TEST_SUITE_P(Buttons, DimensionSwitchTest,
                         testing::Values(Switch{1, 2}, Switch{1, 3}, Switch{1, 4}, Switch{2, 1},
                                         Switch{2, 3}, Switch{2, 4}, Switch{3, 1}, Switch{3, 2},
                                         Switch{3, 4}, Switch{4, 1}, Switch{4, 2}, Switch{4, 3}),
                         [](const testing::TestParamInfo<Switch> &info) {
                             return "Form" + std::to_string(info.param.from) + "To" +
                                    std::to_string(info.param.to);
                         });

class FrameTest : public FormsTest {};

TEST_F(FrameTest, ReturningToASquareStartsAfreshWhileItsViewKeepsItsNumbers) {
    // Form1 at 7 opens its residue view. After a trip through Form3, Form1 comes back at 0 with
    // its load texts and red centre, while the view keeps the residues it had for 7.
    openSquare(1);
    typeNum("Form1", "7");
    click("Form1", "Command1");
    const QStringList residues = allTexts(grid("frmMod1"));

    click("Form1", "Command3");
    EXPECT_EQ(openForms(), (QStringList{"Form3", "frmMod1"}));
    click("Form3", "Command1");
    EXPECT_EQ(openForms(), (QStringList{"Form1", "frmMod1"}));
    EXPECT_EQ(num("Form1")->text(), "0");
    EXPECT_EQ(allTexts(grid("Form1")),
              (QStringList{"-1", "4", "-3", "-2", "0", "2", "3", "-4", "1"}));
    EXPECT_EQ(grid("Form1")->cellForeColor(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(allTexts(grid("frmMod1")), residues);
}

// Every form shows the one program icon: an icon drawn anew for each form would leave a new set
// of window-icon pixmaps in Qt's pixmap cache at every switch of dimension.
TEST_F(FrameTest, EveryFormSharesTheOneProgramIcon) {
    // A QIcon's cacheKey is shared only by copies of one icon. Equal keys therefore show that
    // every form uses shell::programIcon rather than a fresh drawing.
    const qint64 icon = startProgram()->windowIcon().cacheKey();
    EXPECT_EQ(shell::programIcon().cacheKey(), icon);
    click("Veltrim", "Command1");
    // The route visits every square, Form1 and Form4 twice.
    const std::pair<const char *, const char *> switches[] = {{"Form1", "Command2"},
                                                              {"Form2", "Command3"},
                                                              {"Form3", "Command4"},
                                                              {"Form4", "Command1"},
                                                              {"Form1", "Command4"}};
    for (const auto &[square, button] : switches) {
        ASSERT_NE(form(square), nullptr) << square;
        EXPECT_EQ(form(square)->windowIcon().cacheKey(), icon) << square;
        click(square, button);
    }
    ASSERT_NE(form("Form4"), nullptr);
    EXPECT_EQ(form("Form4")->windowIcon().cacheKey(), icon);
    EXPECT_FALSE(form("Form4")->windowIcon().isNull());
}

// The close box comes in the same pass as a screen reader's press on the form, just before it.
TEST_F(FrameTest, APressLandingOnAClosedFormChangesNothing) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    openSquare(2);
    click("Form2", "Command2");
    // Form2 gets a view first, so closing Form2 leaves a window open and the program running.
    const QPointer<Form> closed = form("Form2");
    // Due before the press, which lands a tenth of a second after it is made.
    QTimer::singleShot(50, closed, [closed] { closed->windowHandle()->close(); });
    // closed is the timer's context, so the close would be dropped if the form went first. The
    // press then reaches a closed form: Form2 is gone, Form4 never opens, and only frmMod2 stays.
    pressInOnePass("Form2", {"Command4"});
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(openForms(), QStringList{"frmMod2"});
    EXPECT_EQ(ended.count(), 0);
}

// Closing Form2 while its view is up leaves frmMod2 running. Closing that last window emits
// programEnded once.
TEST_F(FrameTest, ClosingOneOfSeveralWindowsKeepsRunningClosingTheLastEnds) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    openSquare(2);
    click("Form2", "Command2");
    ASSERT_EQ(openForms(), (QStringList{"Form2", "frmMod2"}));

    closeBox("Form2");
    EXPECT_EQ(openForms(), QStringList{"frmMod2"});
    EXPECT_EQ(form("Form2"), nullptr);
    EXPECT_EQ(ended.count(), 0);

    closeBox("frmMod2");
    EXPECT_TRUE(openForms().isEmpty());
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(FrameTest, AViewClosedAndAskedForAtOnceOpensAfresh) {
    openSquare(1);
    click("Form1", "Command1");
    Form *closed = form("frmMod1");
    ASSERT_NE(closed, nullptr);
    // The close box and the next press come before Qt has destroyed the closed window.
    num("Form1")->setText("5");
    // Setting Num to 5 with signals on refills the square. The close and the click then run back
    // to back, and a new frmMod1 must open for the square at 5, with (1, 1) reading 5.
    closed->close();
    control<QPushButton>("Form1", "Command1")->click();
    settle();
    EXPECT_EQ(openForms(), (QStringList{"Form1", "frmMod1"}));
    EXPECT_EQ(grid("frmMod1")->textMatrix(1, 1), "5");
}

TEST_P(SquareFrameTest, ClickingAnywhereOnNumGivesItTheFocus) {
    openSquare(dimension());
    QLineEdit *box = num(name());
    // One pixel below the top edge, at mid-width. childAt confirms that Num itself is the widget
    // there, not something overlapping it, before the click.
    const QPoint topEdge(box->width() / 2, 1);
    EXPECT_EQ(form(name())->childAt(box->mapTo(form(name()), topEdge)), box);
    QTest::mouseClick(box, Qt::LeftButton, {}, topEdge);
    EXPECT_TRUE(box->hasFocus());
}

TEST_F(FrameTest, ClosingTheOnlyWindowEnds) {
    // One test walks the start-up form and all four squares. Each round starts the program with a
    // new spy, and closing the only window must end it with nothing loaded.
    for (int dimension = 0; dimension <= 4; ++dimension) {
        const QString name = dimension == 0 ? QStringLiteral("Veltrim") : squareName(dimension);
        SCOPED_TRACE(name.toStdString());
        QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
        if (dimension == 0)
            startProgram();
        else
            openSquare(dimension);
        closeBox(name);
        EXPECT_EQ(ended.count(), 1);
        EXPECT_EQ(Forms::instance().loadedCount(), 0);
    }
}

// Help is asked for on a form by its button or by F1; the help file is not installed here.
struct HelpCase {
    int dimension;  // 0 is the start-up form
    bool byKey;
};

void PrintTo(const HelpCase &c, std::ostream *os) {
    *os << "dimension " << c.dimension << (c.byKey ? " by F1" : " by button");
}

class HelpTest : public FormsTest, public testing::WithParamInterface<HelpCase> {};

TEST_P(HelpTest, MissingHelpFileShowsOneNoticeAndTheProgramGoesOn) {
    // The test needs the help file to be absent; an empty result from locate means none was found.
    ASSERT_TRUE(help::locate(shell::kHelpFile).isEmpty())
        << "a help file is installed beside the tests";
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    const auto [dimension, byKey] = GetParam();
    const QString name = dimension == 0 ? QStringLiteral("Veltrim") : squareName(dimension);
    if (dimension == 0)
        startProgram();
    else
        openSquare(dimension);
    Form *owner = form(name);
    ASSERT_NE(owner, nullptr);

    // Two presses, each made after the form is activated again, since the notice takes the
    // activation when it shows.
    for (int press = 0; press < 2; ++press) {
        backTo(owner);
        if (byKey) {
            QTest::keyClick(owner, Qt::Key_F1);
            settle();
        } else {
            click(name, "cmdHelp");
        }
    }

    // The second press must not add a notice: exactly one child named helpNotice, and it is still
    // visible.
    const auto notices = owner->findChildren<QMessageBox *>("helpNotice");
    ASSERT_EQ(notices.size(), 1);
    QMessageBox *notice = notices.first();
    EXPECT_TRUE(notice->isVisible());
    const QString text = notice->text();
    // The notice names the missing file and is written in Korean, and its OK button reads 확인.
    EXPECT_TRUE(text.contains(shell::kHelpFile));
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3;
    })) << "the notice is in Korean";
    EXPECT_EQ(notice->button(QMessageBox::Ok)->text(), "확인");
    // The notice is not modal, and both the form and the program stay.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(form(name), owner);

    // A square still refills after the notice; the start-up form has no Num.
    if (dimension != 0) {
        typeNum(name, "2");
        EXPECT_EQ(centreCell(dimension), "2");
    }
}

// Each form, by button and by F1.
INSTANTIATE_TEST_SUITE_P(Forms, HelpTest,
                         testing::Values(HelpCase{0, false}, HelpCase{0, true}, HelpCase{1, false},
                                         HelpCase{1, true}, HelpCase{2, false}, HelpCase{2, true},
                                         HelpCase{3, false}, HelpCase{3, true}, HelpCase{4, false},
                                         HelpCase{4, true}),
                         [](const testing::TestParamInfo<HelpCase> &info) {
                             return (info.param.dimension == 0
                                         ? std::string("Veltrim")
                                         : "Form" + std::to_string(info.param.dimension)) +
                                    (info.param.byKey ? "F1" : "Button");
                         });

TEST_F(FrameTest, AFormUnloadedUnderItsHelpNoticeTakesTheNoticeAlong) {
    ASSERT_TRUE(help::locate(shell::kHelpFile).isEmpty())
        << "a help file is installed beside the tests";
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    openSquare(4);
    const QPointer<Form> left = form("Form4");
    click("Form4", "cmdHelp");
    // The notice is a child of the form.
    const QPointer<QMessageBox> notice = left->findChild<QMessageBox *>("helpNotice");
    ASSERT_FALSE(notice.isNull());
    ASSERT_TRUE(notice->isVisible());

    // Pressed as a screen reader does, with the notice still open.
    QAccessibleInterface *accessible =
        QAccessible::queryAccessibleInterface(control<QPushButton>("Form4", "Command3"));
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    // The press goes through the accessibility action, as a screen reader sends it, while the
    // notice is still up.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press is an animated click, which lands a moment later.
    for (QDeadlineTimer deadline(5000); !left.isNull() && !deadline.hasExpired();) settle();
    // If Form4 is still there after five seconds of settling, the press never unloaded it.
    ASSERT_TRUE(left.isNull()) << "the press did not unload Form4";

    // As the form's child, the notice went with it, and no visible window other than a form is
    // left.
    EXPECT_TRUE(notice.isNull());
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && !qobject_cast<Form *>(w))
            << "a stray window: " << w->objectName().toStdString();
    EXPECT_EQ(openForms(), QStringList{"Form3"});
    EXPECT_EQ(ended.count(), 0);
    typeNum("Form3", "2");
    EXPECT_EQ(centreCell(3), "2");
    // Form3's help then shows exactly one notice of its own.
    click("Form3", "cmdHelp");
    EXPECT_EQ(form("Form3")->findChildren<QMessageBox *>("helpNotice").size(), 1);
}

// Stands in for the desktop's handler of local files, so no viewer is ever started.
class FileOpener : public QObject {
    Q_OBJECT

public:
    // While this object lives, QDesktopServices::openUrl hands every file URL to its open slot
    // instead of the desktop; the destructor removes the handler.
    FileOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~FileOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Every URL handed over, in order.
    QList<QUrl> opened;

public slots:
    // setUrlHandler names this method by string, so it must be a slot.
    void open(const QUrl &url) { opened << url; }
};

TEST_F(FrameTest, HelpOpensTheFileBesideTheProgramNeverOneInTheWorkingDirectory) {
    FileOpener opener;
    openSquare(1);

    // A file planted where the program was started is not the program's help.
    QTemporaryDir elsewhere;
    // A dummy help file sits in a temporary directory made the working directory. The help button
    // is pressed there, and then the old directory is restored.
    ASSERT_TRUE(elsewhere.isValid());
    QFile planted(elsewhere.filePath(shell::kHelpFile));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.close();
    const QString startedIn = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    click("Form1", "cmdHelp");
    QDir::setCurrent(startedIn);
    // The planted file is not opened: nothing reaches the handler, and the missing-file notice
    // shows.
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(form("Form1")->findChildren<QMessageBox *>("helpNotice").size(), 1);

    // The help file installed beside the program opens, and no notice is added.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(shell::kHelpFile);
    // Requires that no help file already sits beside the test binary, since the test creates one
    // there and removes it.
    ASSERT_FALSE(QFile::exists(beside));
    QFile installed(beside);
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.close();
    // Taken while the file exists, since canonicalFilePath returns an empty string for a missing
    // file.
    const QString expected = QFileInfo(beside).canonicalFilePath();
    backTo(form("Form1"));
    QTest::keyClick(form("Form1"), Qt::Key_F1);
    settle();
    // Removed right after F1, so no help file is left beside the binary.
    QFile::remove(beside);
    // F1 hands over exactly one URL, the file beside the binary, and the notice count stays at the
    // one from the first press.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(expected));
    EXPECT_EQ(form("Form1")->findChildren<QMessageBox *>("helpNotice").size(), 1);
}

}  // namespace

#include "frame_test.moc"
