// The start-up form: its layout, and how it hands over to a square form or ends the program.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "support.h"

using namespace support;

namespace {

// What the exit question looked like when it was answered.
struct Question {
    bool shown = false;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString yesText, noText;
};

// Answers the next modal question, noting what it asked.
void answerExit(bool yes, Question *seen) {
    // The zero-delay timer is queued before the click because the click only returns after the
    // modal box closes. The lambda runs from the box's own event loop once the box is the active
    // modal widget.
    QTimer::singleShot(0, [yes, seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // If no modal box is active when the timer fires, nothing is recorded and seen->shown
        // stays false, so expectExitQuestion then fails.
        if (!box) return;
        *seen = {true,
                 box->text(),
                 box->windowTitle(),
                 box->icon(),
                 box->standardButtons(),
                 box->button(QMessageBox::Yes)->text(),
                 box->button(QMessageBox::No)->text()};
        // Clicking Yes or No closes the box, and control goes back to the click() that opened it.
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
}

// Called only after click() returns, so every field holds what the box showed when it was
// answered.
void expectExitQuestion(const Question &q) {
    EXPECT_TRUE(q.shown);
    EXPECT_EQ(q.text, "정말 종료하시겠습니까?");
    EXPECT_EQ(q.title, "종료확인");
    EXPECT_EQ(q.icon, QMessageBox::Question);
    EXPECT_EQ(q.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(q.yesText, "예");
    EXPECT_EQ(q.noText, "아니요");
}

class StartupTest : public FormsTest {};

TEST_F(StartupTest, LayoutMatchesTheDesign) {
    Form *veltrim = startProgram();
    ASSERT_NE(veltrim, nullptr);
    EXPECT_EQ(veltrim->objectName(), "Veltrim");
    EXPECT_EQ(veltrim->windowTitle(), "Veltrim");
    // The expected rectangle is given in the design's units, and pxRect turns it into the geometry
    // the form should have.
    EXPECT_EQ(veltrim->geometry(), pxRect(2865, 1740, 5880, 5595));
    EXPECT_FALSE(veltrim->windowIcon().isNull());
    EXPECT_EQ(veltrim->palette().color(QPalette::Window), QColor(192, 192, 192));

    struct Control {
        const char *name;
        const char *caption;
        QRect twips;
    };
    // Label2 has no caption here because only its text being non-empty is checked (below), not its
    // exact wording.
    const Control controls[] = {
        {"Command1", "1차원", {240, 2280, 975, 855}},
        {"Command2", "2차원", {1680, 2280, 975, 855}},
        {"Command3", "3차원", {3120, 2280, 975, 855}},
        {"Command4", "4차원", {4560, 2280, 975, 855}},
        {"Exit", "종료", {2400, 3840, 975, 855}},
        {"cmdHelp", "도움말(F1)", {4680, 120, 1095, 495}},
        {"Label1", "원하시는 차원을 선택하신후 중앙수를 입력하세요", {1320, 960, 3255, 495}},
        {"Label2", nullptr, {1680, 5280, 2535, 255}},
    };
    for (const Control &c : controls) {
        SCOPED_TRACE(c.name);
        QWidget *w = control<QWidget>("Veltrim", c.name);
        ASSERT_NE(w, nullptr);
        expectPlaced(w, c.twips);
        EXPECT_TRUE(w->isVisible());
        // qobject_cast gives nullptr for the other type, so each entry checks only its button text
        // or only its label text.
        if (auto *button = qobject_cast<QPushButton *>(w)) {
            EXPECT_EQ(button->text(), c.caption);
        }
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (c.caption) {
                EXPECT_EQ(label->text(), c.caption);
            }
            // Both labels must be centred horizontally, including Label2, whose text is not
            // compared.
            EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
        }
    }

    const QFont title = control<QLabel>("Veltrim", "Label1")->font();
    EXPECT_EQ(title.family(), "굴림");
    // The point size is compared exactly, so a fractional size such as 12.5 would fail.
    EXPECT_EQ(title.pointSizeF(), 12);
    const QFont foot = control<QLabel>("Veltrim", "Label2")->font();
    EXPECT_FALSE(control<QLabel>("Veltrim", "Label2")->text().isEmpty());
    EXPECT_EQ(foot.family(), "굴림");
    EXPECT_EQ(foot.pointSizeF(), 9);
    EXPECT_TRUE(foot.underline());
}

TEST_F(StartupTest, FocusStartsOnFirstDimensionAndTabsInOrder) {
    startProgram();
    settle();
    // Command1 appears again at the end, so the sixth Tab must wrap from cmdHelp back to the first
    // button and close the cycle.
    const QStringList order = {"Command1", "Command2", "Command3", "Command4",
                               "Exit",     "cmdHelp",  "Command1"};
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), order.first());
    // Each step sends Tab to whatever widget holds focus now, so one wrong stop also makes the
    // following steps fail.
    for (qsizetype i = 1; i < order.size() && focus; ++i) {
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), order[i]) << "after " << i << " tabs";
    }
}

// The focused "1차원" is pressed with the mouse or from the keyboard.
class FirstDimensionTest : public FormsTest, public testing::WithParamInterface<int> {};

TEST_P(FirstDimensionTest, ClosesStartupAndOpensForm1AtZero) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    startProgram();
    settle();
    const int key = GetParam();
    // Parameter 0 means a mouse click. Any other value is a Qt key code sent to the focused
    // widget, which must already be Command1.
    if (key == 0) {
        click("Veltrim", "Command1");
    } else {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus->objectName(), "Command1");
        QTest::keyClick(focus, Qt::Key(key));
        settle();
    }
    // Exactly one window must remain, and Veltrim is no longer found, so the start-up form was
    // closed rather than left open behind Form1.
    EXPECT_EQ(openForms(), QStringList{"Form1"});
    EXPECT_EQ(form("Veltrim"), nullptr);
    ASSERT_NE(form("Form1"), nullptr);
    EXPECT_EQ(num("Form1")->text(), "0");
    // Cell (1, 1) of the new grid starts at "0", matching the number field.
    EXPECT_EQ(grid("Form1")->textMatrix(1, 1), "0");
    EXPECT_EQ(Forms::instance().loadedCount(), 1);
    // Moving from the start-up form to a square form must not count as the program ending.
    EXPECT_EQ(ended.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Presses, FirstDimensionTest,
                         testing::Values(0, int(Qt::Key_Space), int(Qt::Key_Return),
                                         int(Qt::Key_Enter)),
                         [](const testing::TestParamInfo<int> &info) -> std::string {
                             // The name generator maps 0 to "Mouse" through the default branch,
                             // because 0 is not one of the three key cases.
                             switch (info.param) {
                                 case Qt::Key_Space:
                                     return "Space";
                                 case Qt::Key_Return:
                                     return "Return";
                                 case Qt::Key_Enter:
                                     return "Enter";
                                 default:
                                     return "Mouse";
                             }
                         });

class DimensionChoiceTest : public FormsTest, public testing::WithParamInterface<int> {};

TEST_P(DimensionChoiceTest, LeavesOnlyTheChosenSquareOpen) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    const int dimension = GetParam();
    // For example, parameter 3 clicks Command3 and expects only "Form3" to be open.
    const QString chosen = QStringLiteral("Form%1").arg(dimension);
    startProgram();
    click("Veltrim", QStringLiteral("Command%1").arg(dimension));
    EXPECT_EQ(openForms(), QStringList{chosen});
    EXPECT_EQ(Forms::instance().loadedCount(), 1);
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Exactly one top-level window may be visible, so the start-up form must not merely sit hidden
    // behind the square form or stay visible beside it.
    EXPECT_EQ(
        std::count_if(windows.begin(), windows.end(), [](QWidget *w) { return w->isVisible(); }),
        1);
    ASSERT_NE(form(chosen), nullptr);
    EXPECT_EQ(num(chosen)->text(), "0");
    EXPECT_EQ(ended.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dimensions, DimensionChoiceTest, testing::Values(1, 2, 3, 4));

TEST_F(StartupTest, ExitAnsweredNoKeepsTheStartupForm) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    Form *veltrim = startProgram();
    Question asked;
    answerExit(false, &asked);
    click("Veltrim", "Exit");
    expectExitQuestion(asked);
    // Answering No keeps the very same form object, not a newly created one.
    EXPECT_EQ(form("Veltrim"), veltrim);
    EXPECT_EQ(openForms(), QStringList{"Veltrim"});
    EXPECT_EQ(ended.count(), 0);
}

TEST_F(StartupTest, ExitAnsweredYesEndsTheProgram) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    startProgram();
    Question asked;
    answerExit(true, &asked);
    click("Veltrim", "Exit");
    expectExitQuestion(asked);
    // Answering Yes emits programEnded once and unloads every form, leaving the loaded count at 0
    // and no forms open.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(Forms::instance().loadedCount(), 0);
    EXPECT_TRUE(openForms().isEmpty());
}

}  // namespace
