// The 3x3 square with its sums, averages, centre column and symmetric pair.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "support.h"

using namespace support;

namespace {

const QString kForm = QStringLiteral("Form1");

// The value labels, in the order they are set.
const QStringList kValueLabels = {"lbl31", "lbl32", "lbl33", "lbl34", "lbl35",
                                  "lbl36", "lbl37", "lbl38", "lbl51", "lbl52",
                                  "lbl53", "lbl61", "lbl62", "lbl71", "lbl72"};

// An absent label reads "<missing>", so a wrong name fails the comparison with a readable
// difference instead of dereferencing null.
QStringList valueLabels() {
    QStringList texts;
    for (const QString &name : kValueLabels) {
        FitLabel *label = control<FitLabel>(kForm, name);
        texts << (label ? label->text() : QStringLiteral("<missing>"));
    }
    return texts;
}

// Everything a change of `Num` may touch.
struct Shown {
    QStringList cells, labels;
    // The defaulted comparison checks both lists member by member, which lets EXPECT_EQ take whole
    // Shown values.
    bool operator==(const Shown &) const = default;
};

// googletest finds this overload by argument-dependent lookup and uses it to print a Shown when an
// expectation fails.
void PrintTo(const Shown &s, std::ostream *os) {
    *os << "cells " << s.cells.join(' ').toStdString() << " | labels "
        << s.labels.join(' ').toStdString();
}

Shown shown() {
    // Cells come first, then the fifteen labels; for a centre of 5 the cells read 4 9 2, 3 5 7, 8
    // 1 6.
    return {allTexts(grid(kForm)), valueLabels()};
}

// Colours and alignment are set at Load only and must survive every rebuild.
void expectFormatting() {
    // Every one of the nine cells keeps the same alignment value and no back colour, only the
    // centre (1, 1) has a foreground colour, and it stays the current cell.
    FlexGrid *g = grid(kForm);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            EXPECT_EQ(g->cellAlignment(r, c), 4);
            EXPECT_FALSE(g->cellBackColor(r, c).isValid());
            if (r == 1 && c == 1)
                EXPECT_EQ(g->cellForeColor(r, c), QColor(255, 0, 0));
            else
                EXPECT_FALSE(g->cellForeColor(r, c).isValid());
        }
    }
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 1);
}

void typeLastKey(const QString &text) {
    // Only the last character is typed, so a caller can type the rest with typeNum, take a
    // snapshot, and see what the final keystroke alone changes.
    QTest::keyClicks(num(kForm), text.right(1));
    settle();
}

class Form1Test : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // Form1 opens from the start form's Command1 button; the ASSERT stops the test if it did
        // not.
        startProgram();
        click("Veltrim", "Command1");
        ASSERT_NE(form(kForm), nullptr);
    }
};

TEST_F(Form1Test, LayoutMatchesTheDesign) {
    Form *f = form(kForm);
    EXPECT_EQ(f->windowTitle(), "1차원 Veltrim");
    EXPECT_EQ(f->geometry(), pxRect(1065, 2145, 9885, 5595));
    EXPECT_FALSE(f->windowIcon().isNull());

    struct Control {
        const char *name;
        const char *caption;  // nullptr: set by the statistics
        QRect twips;
    };
    const Control controls[] = {
        {"Num", "0", {2461, 480, 855, 280}},
        {"Label1", "중앙수를 입력하세요", {2040, 240, 1695, 285}},
        {"grdGrid", nullptr, {1320, 1920, 3120, 3090}},
        {"Exit", "종료", {3473, 1080, 735, 495}},
        {"Command2", "2", {1673, 1080, 495, 495}},
        {"Command3", "3", {2273, 1080, 495, 495}},
        {"Command4", "4", {2873, 1080, 495, 495}},
        {"Command1", "잉여수표", {4320, 240, 975, 495}},
        {"cmdHelp", "도움말(F1)", {8640, 120, 1095, 495}},
        {"Label2", "3. 수표에 나타난 제수이 평균 표시", {4560, 960, 2895, 255}},
        {"Label7", "총수의 합계", {4800, 2400, 1095, 255}},
        {"lbl31", nullptr, {6480, 1320, 615, 255}},
        {"lbl38", nullptr, {7680, 2400, 495, 255}},
        {"Label8", "4. 중앙수가 들어있는 열의 대칭수", {4560, 3000, 2775, 255}},
        {"lbl53", nullptr, {4800, 4080, 375, 255}},
        {"Label9", "중앙수를 중심으로한 대칭위치에 있는 대칭수", {5520, 3360, 3735, 255}},
        {"lbl62", nullptr, {6240, 3720, 495, 255}},
        {"Label17", "합", {5520, 4080, 255, 255}},
        {"lbl72", nullptr, {7200, 4080, 615, 255}},
        {"Label19", "(중앙수와 동일)", {7920, 4080, 1335, 255}},
    };
    for (const Control &c : controls) {
        SCOPED_TRACE(c.name);
        QWidget *w = control<QWidget>(kForm, c.name);
        ASSERT_NE(w, nullptr);
        // The control's place is checked against its design rectangle in twips, the unit the
        // form's own geometry is given in through pxRect.
        expectPlaced(w, c.twips);
        // Controls whose caption comes from the statistics are checked by position only.
        if (!c.caption) continue;
        // Only buttons, labels and line edits have a caption read; the text box must also be
        // centred.
        if (auto *button = qobject_cast<QPushButton *>(w)) {
            EXPECT_EQ(button->text(), c.caption);
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            EXPECT_EQ(label->text(), c.caption);
        } else if (auto *box = qobject_cast<QLineEdit *>(w)) {
            EXPECT_EQ(box->text(), c.caption);
            EXPECT_TRUE(box->alignment() & Qt::AlignHCenter);
        }
    }
    EXPECT_TRUE(control<QLabel>(kForm, "Label1")->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(control<FitLabel>(kForm, "lbl51")->alignment() & Qt::AlignRight);

    // The digit buttons use a 14.25-point bold face, Exit 12 points and the grid 9, all in the
    // same family.
    for (const char *digit : {"Command2", "Command3", "Command4"}) {
        const QFont font = control<QPushButton>(kForm, digit)->font();
        EXPECT_EQ(font.family(), "굴림") << digit;
        EXPECT_EQ(font.pointSizeF(), 14.25) << digit;
        EXPECT_TRUE(font.bold()) << digit;
    }
    const QFont exitFont = control<QPushButton>(kForm, "Exit")->font();
    EXPECT_EQ(exitFont.family(), "굴림");
    EXPECT_EQ(exitFont.pointSizeF(), 12);
    const QFont gridFont = grid(kForm)->font();
    EXPECT_EQ(gridFont.family(), "굴림");
    EXPECT_EQ(gridFont.pointSizeF(), 9);
}

TEST_F(Form1Test, LoadShowsTheBareOffsets) {
    FlexGrid *g = grid(kForm);
    EXPECT_EQ(g->rows(), 3);
    EXPECT_EQ(g->cols(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g->colWidth(i), 1000);
        EXPECT_EQ(g->rowHeight(i), 1000);
    }
    // With Num at "0" the cells hold the bare offsets, every sum is 0, and the centre column reads
    // 4, 0, -4, whose outer pair lbl61 and lbl62 repeat.
    EXPECT_EQ(
        shown(),
        (Shown{{"-1", "4", "-3", "-2", "0", "2", "3", "-4", "1"},
               {"0", "0", "0", "0", "0", "0", "0", "0", "4", "0", "-4", "4", "-4", "0", "0"}}));
    expectFormatting();
    EXPECT_FALSE(isMarked(kForm));
}

TEST_F(Form1Test, FocusStartsInNumAndTabsInOrder) {
    // Eight tabs walk every control and return to Num, so the ninth entry closes the cycle.
    const QStringList order = {"Num",      "grdGrid",  "Exit",    "Command2", "Command3",
                               "Command4", "Command1", "cmdHelp", "Num"};
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), order.first());
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName(), order[i]) << "after " << i << " tabs";
    }
}

TEST_F(Form1Test, TypedNumbersRebuildCellsAndLabels) {
    struct Case {
        const char *typed;
        Shown expected;
    };
    // For "05" each cell is its offset plus 5, each line sums 3 x 5 = 15, the total is 45, the
    // centre column reads 9, 5, 1 with 9 + 1 = 10 in lbl71, and the averages show "05" unchanged.
    const Case cases[] = {
        // The centre converts, the averages keep the text as typed.
        {"05",
         {{"4", "9", "2", "3", "5", "7", "8", "1", "6"},
          {"15", "15", "15", "45", "05", "05", "05", "05", "9", "5", "1", "9", "1", "10", "05"}}},
        {"2.5",
         {{"1.5", "6.5", "-0.5", "0.5", "2.5", "4.5", "5.5", "-1.5", "3.5"},
          {"7.5", "7.5", "7.5", "22.5", "2.5", "2.5", "2.5", "2.5", "6.5", "2.5", "-1.5", "6.5",
           "-1.5", "5", "2.5"}}},
        {"-7",
         {{"-8", "-3", "-10", "-9", "-7", "-5", "-4", "-11", "-6"},
          {"-21", "-21", "-21", "-63", "-7", "-7", "-7", "-7", "-3", "-7", "-11", "-3", "-11",
           "-14", "-7"}}},
        // A negative zero reads as 0 wherever it is computed.
        {"-0",
         {{"-1", "4", "-3", "-2", "0", "2", "3", "-4", "1"},
          {"0", "0", "0", "0", "-0", "-0", "-0", "-0", "4", "0", "-4", "4", "-4", "0", "-0"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case checks the text kept in Num, both lists and the formatting that must outlive
        // the rebuild.
        typeNum(kForm, c.typed);
        EXPECT_EQ(num(kForm)->text(), c.typed);
        EXPECT_EQ(shown(), c.expected);
        expectFormatting();
    }
}

TEST_F(Form1Test, EmptyOrLoneMinusLeavesEverythingAsItWas) {
    // Empty and "-" are steps on the way to a number: they keep the square of 7 and put no mark on
    // Num.
    typeNum(kForm, "7");
    const Shown seven = shown();
    typeNum(kForm, "");
    EXPECT_EQ(shown(), seven);
    typeNum(kForm, "-");
    EXPECT_EQ(shown(), seven);
    EXPECT_FALSE(isMarked(kForm));
}

TEST_F(Form1Test, TextsThatDoNotConvertChangeNothingAndMarkNum) {
    // Each text starts from a fresh 7: for "1e" the chopped "1" rebuilds the square of 1 first and
    // the final "e" must leave it; for "+" and "." the chopped text is empty, so the square of 7
    // stays.
    for (const QString text : {"abc", "+", ".", "1e"}) {
        SCOPED_TRACE(text.toStdString());
        typeNum(kForm, "7");
        typeNum(kForm, text.chopped(1));
        const Shown before = shown();
        typeLastKey(text);
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(num(kForm)->text(), text);
        EXPECT_EQ(num(kForm)->toolTip(), "숫자가 아닙니다");
        expectFormatting();
    }
}

TEST_F(Form1Test, OverflowStopsAtTheFirstSumAndTheNextNumberClearsTheMark) {
    // Typing "1e30" first leaves that number's labels; the final "8" makes 1e308, which still fits
    // a double, so the cells change.
    typeNum(kForm, QStringLiteral("1e308").chopped(1));
    const QStringList labelsBefore = valueLabels();
    typeLastKey("1e308");

    // The cells stay finite; 3 x N does not, so the labels from lbl31 on keep their captions.
    EXPECT_EQ(allTexts(grid(kForm)), QStringList(9, "1E+308"));
    EXPECT_EQ(valueLabels(), labelsBefore);
    // 3 x 1e30 is what lbl31 still shows, proving no label was rewritten.
    EXPECT_EQ(control<FitLabel>(kForm, "lbl31")->text(), "3E+30");
    EXPECT_EQ(num(kForm)->text(), "1e308");
    EXPECT_EQ(num(kForm)->toolTip(), "범위를 벗어난 값입니다");
    // The out-of-range mark is both a tool tip and a pale red base colour in Num.
    EXPECT_EQ(num(kForm)->palette().color(QPalette::Base), QColor(255, 220, 220));

    // The next number that converts clears both and rebuilds everything for 4.
    typeNum(kForm, "4");
    EXPECT_FALSE(isMarked(kForm));
    EXPECT_NE(num(kForm)->palette().color(QPalette::Base), QColor(255, 220, 220));
    EXPECT_EQ(
        shown(),
        (Shown{{"3", "8", "1", "2", "4", "6", "7", "0", "5"},
               {"12", "12", "12", "36", "4", "4", "4", "4", "8", "4", "0", "8", "0", "8", "4"}}));
    expectFormatting();
}

// Ordinary numbers must read whole in the value labels: a clipped "-1.75" reads as "1.75".
TEST_F(Form1Test, ValueLabelsShowTheirWholeNumber) {
    for (const char *typed : {"2.25", "-250.5", "12345"}) {
        SCOPED_TRACE(typed);
        typeNum(kForm, typed);
        for (const QString &name : kValueLabels) {
            FitLabel *label = control<FitLabel>(kForm, name);
            ASSERT_NE(label, nullptr);
            // Each label's text, measured in its own font, must not be wider than the label.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << name.toStdString() << " cuts off " << label->text().toStdString();
        }
    }
}

}  // namespace
