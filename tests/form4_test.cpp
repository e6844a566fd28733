// The 81x81 square form: its layout and focus, the refill on every accepted keystroke, the
// shading and text colours laid at load, and how it comes and goes with the other forms and its
// views.
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support.h"

using namespace support;

namespace {

// Starts the program and presses Command4 on Veltrim, then returns Form4's grid, which each test
// checks against null before using it.
FlexGrid *openForm4() {
    startProgram();
    click("Veltrim", "Command4");
    return grid("Form4");
}

// Every cell's background and text colour, and the current cell.
struct Look {
    // One colour per cell, row by row as lookOf pushes them.
    std::vector<QColor> back;
    std::vector<QColor> fore;
    // The current cell, so a refill that moves it changes the Look.
    int row = -1;
    int col = -1;
    // Two Looks are equal only when every colour and the current cell match.
    bool operator==(const Look &) const = default;
};

// gtest uses this PrintTo for Look in failure messages, so a mismatch prints just the current cell
// instead of 13,122 colours.
void PrintTo(const Look &look, std::ostream *os) {
    *os << "current cell (" << look.row << ", " << look.col << ")";
}

Look lookOf(FlexGrid *g) {
    Look look;
    for (int r = 0; r < g->rows(); ++r) {
        for (int c = 0; c < g->cols(); ++c) {
            look.back.push_back(g->cellBackColor(r, c));
            look.fore.push_back(g->cellForeColor(r, c));
        }
    }
    look.row = g->row();
    look.col = g->col();
    return look;
}

// The grey of each 9x9 block: X blocks of 9x9 inside X blocks of 27x27 darkest, the other 9x9
// blocks of those lighter, the X blocks of 9x9 inside the other 27x27 blocks lightest; 0 keeps
// the grid's default.
constexpr int kShade[9][9] = {
    {200, 230, 200, 245, 0, 245, 200, 230, 200},  //
    {230, 200, 230, 0, 245, 0, 230, 200, 230},    //
    {200, 230, 200, 245, 0, 245, 200, 230, 200},  //
    {245, 0, 245, 200, 230, 200, 245, 0, 245},    //
    {0, 245, 0, 230, 200, 230, 0, 245, 0},        //
    {245, 0, 245, 200, 230, 200, 245, 0, 245},    //
    {200, 230, 200, 245, 0, 245, 200, 230, 200},  //
    {230, 200, 230, 0, 245, 0, 230, 200, 230},    //
    {200, 230, 200, 245, 0, 245, 200, 230, 200},
};

// Turns a kShade level into the colour a cell should report. Level 0 gives an invalid QColor,
// which is what a cell left at the grid's default background returns.
QColor grey(int level) {
    return level ? QColor(level, level, level) : QColor();
}

// Red centre, pink centres of the 27x27 blocks, blue centres of the 3x3 blocks.
QColor textColourAt(int r, int c) {
    // The order matters. (40, 40) also passes both tests below, since 40 % 27 == 13 and 40 % 3 ==
    // 1. The pink centres, such as (13, 13), also pass the blue test, since 13 % 3 == 1.
    if (r == 40 && c == 40) return QColor(255, 0, 0);
    if (r % 27 == 13 && c % 27 == 13) return QColor(255, 150, 150);
    if (r % 3 == 1 && c % 3 == 1) return QColor(0, 0, 255);
    return QColor();
}

// The colours in use and how many cells carry each; 0 stands for the grid's default.
std::map<QRgb, int> tally(const std::vector<QColor> &colours) {
    std::map<QRgb, int> counts;
    // An invalid colour counts under key 0. No valid colour maps to 0, because rgb() carries full
    // alpha, so even black stays apart from the default.
    for (const QColor &colour : colours) ++counts[colour.isValid() ? colour.rgb() : 0];
    return counts;
}

// The texts of the cells at rows and columns 13, 40 and 67, row by row.
QStringList blockCentres(FlexGrid *g) {
    QStringList texts;
    // 13, 40 and 67 are the middles of the three 27-wide bands, 13 + 27 * k.
    for (int r : {13, 40, 67})
        for (int c : {13, 40, 67}) texts << g->textMatrix(r, c);
    return texts;
}

class Form4Test : public FormsTest {};

TEST_F(Form4Test, LaysOutCaptionGridAndButtons) {
    FlexGrid *g = openForm4();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(form("Form4")->windowTitle(), QStringLiteral("4차원 Veltrim"));
    EXPECT_EQ(g->rows(), 81);
    EXPECT_EQ(g->cols(), 81);
    // A fresh one-cell FlexGrid gives the default row height. Form4 keeps that height on every row
    // while setting every column to 500.
    const int defaultHeight = FlexGrid(1, 1).rowHeight(0);
    for (int i = 0; i < 81; ++i) {
        EXPECT_EQ(g->colWidth(i), 500) << "column " << i;
        EXPECT_EQ(g->rowHeight(i), defaultHeight) << "row " << i;
    }
    const std::pair<const char *, QString> captions[] = {
        {"Command1", "1"},
        {"Command2", "2"},
        {"Command3", "3"},
        {"Command4", QStringLiteral("대칭수")},
        {"Command5", QStringLiteral("잉여수표")},
        {"cmdHelp", QStringLiteral("도움말(F1)")},
        {"Exit", QStringLiteral("종료")},
    };
    for (const auto &[name, caption] : captions) {
        QPushButton *button = control<QPushButton>("Form4", name);
        if (button) {
            EXPECT_EQ(button->text(), caption) << name;
        }
    }
    EXPECT_EQ(num("Form4")->text(), "0");
}

TEST_F(Form4Test, FocusStartsOnExitWhoseQuestionCanBeDeclined) {
    FlexGrid *g = openForm4();
    ASSERT_NE(g, nullptr);
    Form *f = form("Form4");
    auto *exitButton = control<QPushButton>("Form4", "Exit");
    ASSERT_NE(exitButton, nullptr);
    EXPECT_EQ(f->focusWidget(), exitButton);

    const QStringList texts = allTexts(g);
    const Look look = lookOf(g);
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    // Space and Return both press the focused Exit button. Each time the question is declined, and
    // the forms, texts and colours must stay as they were.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        QString asked;
        // The zero-time timer fires inside the question's modal loop, where the box is the active
        // modal widget, and records its title and text joined by '|'.
        QTimer::singleShot(0, [&asked] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                asked = box->windowTitle() + '|' + box->text();
        });
        answerNextQuestion(false);
        QTest::keyClick(exitButton, key);
        settle();
        EXPECT_EQ(asked, QStringLiteral("종료확인|정말 종료하시겠습니까?")) << "key " << key;
        EXPECT_EQ(openForms(), QStringList{"Form4"});
        EXPECT_EQ(allTexts(g), texts);
        EXPECT_EQ(lookOf(g), look);
    }
    // Declining twice never emits programEnded.
    EXPECT_EQ(ended.count(), 0);

    // Tab moves the focus from Exit to Num.
    QTest::keyClick(exitButton, Qt::Key_Tab);
    EXPECT_EQ(f->focusWidget(), num("Form4"));
}

TEST_F(Form4Test, WholeCentreNumberHoldsEveryValueOnceAndEveryLineSumsToIt) {
    FlexGrid *g = openForm4();
    ASSERT_NE(g, nullptr);
    for (long long n : {0LL, 17LL, -4000LL}) {
        // n = 0 checks the square as loaded, without typing.
        if (n != 0) typeNum("Form4", QString::number(n));
        std::vector<long long> cell(81 * 81);
        for (int r = 0; r < 81; ++r)
            for (int c = 0; c < 81; ++c) cell[r * 81 + c] = g->textMatrix(r, c).toLongLong();
        auto at = [&cell](int r, int c) { return cell[r * 81 + c]; };

        std::vector<long long> sorted = cell;
        std::sort(sorted.begin(), sorted.end());
        int misplaced = 0;
        // After sorting, the i-th value must be n - 3280 + i. With 6561 cells and 3280 on each
        // side of the centre, each value from n - 3280 to n + 3280 appears exactly once.
        for (int i = 0; i < 6561; ++i)
            if (sorted[i] != n - 3280 + i) ++misplaced;
        EXPECT_EQ(misplaced, 0) << "centre " << n;

        std::vector<std::string> badLines;
        long long diagonal = 0;
        long long antiDiagonal = 0;
        int badPartners = 0;
        for (int i = 0; i < 81; ++i) {
            long long row = 0;
            long long col = 0;
            for (int j = 0; j < 81; ++j) {
                row += at(i, j);
                col += at(j, i);
                // Each cell and its mirror through the centre, (80 - i, 80 - j), must sum to 2n.
                // The centre pairs with itself, and every other pair is checked twice.
                if (at(i, j) + at(80 - i, 80 - j) != 2 * n) ++badPartners;
            }
            // Rows and columns must sum to 81 * n. Failing lines are gathered by name so that one
            // message lists them all.
            if (row != 81 * n) badLines.push_back("row " + std::to_string(i));
            if (col != 81 * n) badLines.push_back("column " + std::to_string(i));
            diagonal += at(i, i);
            antiDiagonal += at(i, 80 - i);
        }
        if (diagonal != 81 * n) badLines.push_back("diagonal");
        if (antiDiagonal != 81 * n) badLines.push_back("anti-diagonal");
        EXPECT_EQ(badLines, std::vector<std::string>()) << "centre " << n;
        EXPECT_EQ(badPartners, 0) << "centre " << n;
    }
}

TEST_F(Form4Test, GuardSkipsEmptyAndLoneMinusAndEveryOtherKeystrokeRefills) {
    FlexGrid *g = openForm4();
    ASSERT_NE(g, nullptr);
    QLineEdit *box = num("Form4");

    const QStringList atZero = allTexts(g);
    typeNum("Form4", "");
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(allTexts(g), atZero);

    // Each keystroke refills on its own. "1" puts 1 + 3280 = 3281 at the top of column 40, and
    // "12" then puts 3292 there.
    QTest::keyClick(box, '1');
    settle();
    EXPECT_EQ(g->textMatrix(0, 40), "3281");
    EXPECT_EQ(g->textMatrix(40, 40), "1");
    QTest::keyClick(box, '2');
    settle();
    EXPECT_EQ(g->textMatrix(0, 40), "3292");
    EXPECT_EQ(g->textMatrix(40, 40), "12");

    const QStringList atTwelve = allTexts(g);
    // Num then holds "-" alone, and the cells keep their values for 12. The 5 that follows makes
    // "-5", giving -5 + 3280 = 3275 at the top of column 40 and -5 - 3280 = -3285 at its bottom.
    typeNum("Form4", "-");
    EXPECT_EQ(allTexts(g), atTwelve);
    EXPECT_FALSE(isMarked("Form4"));
    QTest::keyClick(box, '5');
    settle();
    EXPECT_EQ(g->textMatrix(0, 40), "3275");
    EXPECT_EQ(g->textMatrix(80, 40), "-3285");
}

TEST_F(Form4Test, TextThatFailsChangesNoCellAndMarksNum) {
    FlexGrid *g = openForm4();
    ASSERT_NE(g, nullptr);
    struct Case {
        QString before;  // the last text that filled the square
        QString typed;
        QString why;
    };
    // 1e40 converts and fills, while 1e400 fails with the out-of-range tooltip rather than the
    // not-a-number one. before is typed first, so each failing text starts from a filled, unmarked
    // square.
    const Case cases[] = {
        {"7", "abc", QStringLiteral("숫자가 아닙니다")},
        {"7", "+", QStringLiteral("숫자가 아닙니다")},
        {"1e40", "1e400", QStringLiteral("범위를 벗어난 값입니다")},
    };
    for (const Case &c : cases) {
        typeNum("Form4", c.before);
        ASSERT_FALSE(isMarked("Form4")) << c.before.toStdString();
        const QStringList before = allTexts(g);
        typeNum("Form4", c.typed);
        EXPECT_EQ(allTexts(g), before) << c.typed.toStdString();
        EXPECT_EQ(num("Form4")->text(), c.typed);
        EXPECT_TRUE(isMarked("Form4")) << c.typed.toStdString();
        EXPECT_EQ(num("Form4")->toolTip(), c.why) << c.typed.toStdString();
    }
    typeNum("Form4", "8");
    EXPECT_FALSE(isMarked("Form4"));
    EXPECT_EQ(g->textMatrix(40, 40), "8");
    // The corner sits 820 below the centre, so 8 gives -812.
    EXPECT_EQ(g->textMatrix(0, 0), "-812");
}

TEST_F(Form4Test, ShadesTwoLevelsOfXBlocksAndLeavesTheTexts) {
    FlexGrid *g = openForm4();
    ASSERT_NE(g, nullptr);
    const Look look = lookOf(g);
    QStringList wrong;
    for (int r = 0; r < 81; ++r)
        for (int c = 0; c < 81; ++c)
            if (g->cellBackColor(r, c) != grey(kShade[r / 9][c / 9]))
                wrong << QStringLiteral("(%1, %2)").arg(r).arg(c);
    EXPECT_EQ(wrong.size(), 0) << wrong.mid(0, 20).join(' ').toStdString();
    // kShade has 25 blocks at 200, 20 at 230, 20 at 245 and 16 at 0. At 81 cells each, that gives
    // 2025, 1620, 1620 and 1296 cells, together 6561.
    EXPECT_EQ(tally(look.back), (std::map<QRgb, int>{{qRgb(200, 200, 200), 2025},
                                                     {qRgb(230, 230, 230), 1620},
                                                     {qRgb(245, 245, 245), 1620},
                                                     {0, 1296}}));

    // The pattern is its own transpose and mirror image both ways.
    int asymmetric = 0;
    // Each cell must match its transpose and its mirrors top to bottom and left to right.
    for (int r = 0; r < 81; ++r) {
        for (int c = 0; c < 81; ++c) {
            const QColor colour = g->cellBackColor(r, c);
            if (colour != g->cellBackColor(c, r) || colour != g->cellBackColor(80 - r, c) ||
                colour != g->cellBackColor(r, 80 - c))
                ++asymmetric;
        }
    }
    EXPECT_EQ(asymmetric, 0);

    // The texts at load are those the fill alone writes.
    const QStringList atLoad = allTexts(g);
    // Refilling for 1 and then back to 0 must reproduce the load texts, so load writes nothing
    // beyond what the fill writes.
    typeNum("Form4", "1");
    typeNum("Form4", "0");
    EXPECT_EQ(allTexts(g), atLoad);
}

TEST_F(Form4Test, ColoursBlockCentresAndKeepsColoursAndCurrentCellWhileTyping) {
    FlexGrid *g = openForm4();
    ASSERT_NE(g, nullptr);
    QStringList wrong;
    for (int r = 0; r < 81; ++r)
        for (int c = 0; c < 81; ++c)
            if (g->cellForeColor(r, c) != textColourAt(r, c))
                wrong << QStringLiteral("(%1, %2)").arg(r).arg(c);
    EXPECT_EQ(wrong.size(), 0) << wrong.mid(0, 20).join(' ').toStdString();
    const Look look = lookOf(g);
    // 81 * 81 / 9 = 729 cells have r % 3 == 1 and c % 3 == 1: 1 red, 8 pink and 720 blue. The
    // other 5832 cells keep the default colour.
    EXPECT_EQ(
        tally(look.fore),
        (std::map<QRgb, int>{
            {qRgb(255, 0, 0), 1}, {qRgb(255, 150, 150), 8}, {qRgb(0, 0, 255), 720}, {0, 5832}}));
    EXPECT_EQ(g->row(), 40);
    EXPECT_EQ(g->col(), 40);
    EXPECT_EQ(g->cellBackColor(40, 40), QColor(200, 200, 200));
    // At centre 0 the nine block centres read -1 4 -3 / -2 0 2 / 3 -4 1, row by row.
    EXPECT_EQ(blockCentres(g), QStringList({"-1", "4", "-3", "-2", "0", "2", "3", "-4", "1"}));

    typeNum("Form4", "10");
    // Typing 10 adds 10 to each block centre.
    EXPECT_EQ(blockCentres(g), QStringList({"9", "14", "7", "8", "10", "12", "13", "6", "11"}));
    EXPECT_EQ(g->textMatrix(0, 0), "-810");
    EXPECT_EQ(lookOf(g), look);
    // Failing, empty, lone-minus and fractional texts alike leave every colour and the current
    // cell as they were. -2.5 converts, so it ends up as the centre.
    for (const char *text : {"abc", "", "-", "-2.5"}) {
        typeNum("Form4", text);
        EXPECT_EQ(lookOf(g), look) << text;
    }
    EXPECT_EQ(g->textMatrix(40, 40), "-2.5");
}

TEST_F(Form4Test, ComesBackFreshAfterEveryOtherDimension) {
    FlexGrid *g = openForm4();
    ASSERT_NE(g, nullptr);
    const QStringList fresh = allTexts(g);
    const Look look = lookOf(g);
    const std::pair<const char *, const char *> ways[] = {
        {"Command1", "Form1"}, {"Command2", "Form2"}, {"Command3", "Form3"}};
    // For each other dimension: type 7, leave, and come back by that form's Command4. Form4 must
    // come back at 0, with its load texts, colours and current cell, and with the focus on Exit.
    for (const auto &[button, other] : ways) {
        typeNum("Form4", "7");
        click("Form4", button);
        EXPECT_EQ(openForms(), QStringList{other});
        click(other, "Command4");
        g = grid("Form4");
        ASSERT_NE(g, nullptr) << "back from " << other;
        EXPECT_EQ(num("Form4")->text(), "0") << "back from " << other;
        EXPECT_EQ(allTexts(g), fresh) << "back from " << other;
        EXPECT_EQ(lookOf(g), look) << "back from " << other;
        EXPECT_EQ(form("Form4")->focusWidget(), control<QPushButton>("Form4", "Exit"))
            << "back from " << other;
    }
}

TEST_F(Form4Test, ViewsKeepTheirNumbersAfterTheSquareLeaves) {
    FlexGrid *g = openForm4();
    ASSERT_NE(g, nullptr);
    // Command5 and then Command4 on Form4 open the two views for centre 7, and the square itself
    // stays as it was.
    typeNum("Form4", "7");
    const QStringList square = allTexts(g);
    const Look look = lookOf(g);
    click("Form4", "Command5");
    click("Form4", "Command4");
    EXPECT_EQ(openForms(), QStringList({"Form4", "frmMedian4", "frmMod4"}));
    EXPECT_EQ(allTexts(g), square);
    EXPECT_EQ(lookOf(g), look);

    FlexGrid *centreColumn = grid("frmMedian4");
    FlexGrid *residues = grid("frmMod4");
    ASSERT_NE(centreColumn, nullptr);
    ASSERT_NE(residues, nullptr);
    // The views' values match the square at 7: 3287 = 7 + 3280 is the top of the square's column
    // 40, and 7 is its centre.
    EXPECT_EQ(centreColumn->textMatrix(0, 0), "3287");
    EXPECT_EQ(centreColumn->textMatrix(40, 0), "7");
    EXPECT_EQ(residues->textMatrix(0, 0), "6");
    EXPECT_EQ(residues->textMatrix(40, 40), "7");
    const QStringList median = allTexts(centreColumn);
    const QStringList mod = allTexts(residues);

    // Leaving for Form2 keeps both views open. Back on Form4, Num starts again at 0.
    click("Form4", "Command2");
    EXPECT_EQ(openForms(), QStringList({"Form2", "frmMedian4", "frmMod4"}));
    click("Form2", "Command4");
    EXPECT_EQ(num("Form4")->text(), "0");
    // Asked for again, an open view is shown as it is, not computed for the new square.
    click("Form4", "Command4");
    click("Form4", "Command5");
    EXPECT_EQ(openForms(), QStringList({"Form4", "frmMedian4", "frmMod4"}));
    // The same grid objects come back with the texts they had for 7, though the square now stands
    // at 0.
    EXPECT_EQ(grid("frmMedian4"), centreColumn);
    EXPECT_EQ(grid("frmMod4"), residues);
    EXPECT_EQ(allTexts(centreColumn), median);
    EXPECT_EQ(allTexts(residues), mod);
}

}  // namespace
