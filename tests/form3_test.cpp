/*
 * Tests the 27x27 square form, reached the way a user reaches it. Form3Test's SetUp starts the
 * program, presses Command3 on the start-up form Veltrim and keeps the form's grid in g. The tests
 * check what load lays down: texts, text and background colours, sizes, alignment and the current
 * cell. They also check the refill that each convertible text typed into Num causes, the
 * magic-square sums for whole centre numbers, and the texts that leave every cell as it was.
 * Formatting, filled by formattingOf, snapshots what a refill must leave alone, and the last test
 * calls the one-row filler itself through ProbedForm3.
 */
#include "forms/form3.h"

#include <QColor>
#include <QTest>
#include <set>
#include <vector>

#include "support.h"

using namespace support;

// Readable cell texts in failure messages.

namespace {

// The colours load is expected to lay: kGrey as background on the X of 9x9 blocks, kRed as text
// colour at the centre, kPink at cells such as (4, 4) and kBlue at cells such as (1, 1).
const QColor kGrey(230, 230, 230);
const QColor kBlue(0, 0, 255);
const QColor kPink(255, 150, 150);
const QColor kRed(255, 0, 0);

// Everything about the grid that a refill must leave alone.
struct Formatting {
    // One entry per cell, row by row as formattingOf pushes them; widths holds one entry per
    // column and heights one per row.
    std::vector<int> alignment;
    std::vector<QColor> fore, back;
    std::vector<int> widths, heights;
    // The grid's current cell, so a refill that moves it shows up as a difference.
    int row = -1, col = -1;
    // The defaulted comparison checks every member, so a single EXPECT_TRUE covers alignment, both
    // colours, sizes and the current cell.
    bool operator==(const Formatting &) const = default;
};

// Reads row by row, so the cell (r, c) sits at index r * cols + c.
Formatting formattingOf(FlexGrid *g) {
    Formatting f;
    for (int r = 0; r < g->rows(); ++r)
        for (int c = 0; c < g->cols(); ++c) {
            f.alignment.push_back(g->cellAlignment(r, c));
            f.fore.push_back(g->cellForeColor(r, c));
            f.back.push_back(g->cellBackColor(r, c));
        }
    for (int c = 0; c < g->cols(); ++c) f.widths.push_back(g->colWidth(c));
    for (int r = 0; r < g->rows(); ++r) f.heights.push_back(g->rowHeight(r));
    f.row = g->row();
    f.col = g->col();
    return f;
}

// A text such as "2.5" fails the conversion. The EXPECT_TRUE reports the cell and its text without
// ending the test, and the 0 that toLongLong returns on failure then goes into the sums.
long long wholeNumber(FlexGrid *g, int r, int c) {
    bool ok = false;
    const long long v = g->textMatrix(r, c).toLongLong(&ok);
    EXPECT_TRUE(ok) << "cell " << r << "," << c << " reads " << g->textMatrix(r, c).toStdString();
    return v;
}

// Gives the test the one row filler of the form; shown under the form's own name, so the rest
// of the program sees an ordinary Form3.
class ProbedForm3 : public Form3 {
public:
    using SquareForm::FillRow;
};

}  // namespace

class Form3Test : public FormsTest {
protected:
    // The base SetUp runs first. An ASSERT that fails in SetUp ends the test before its body, so
    // every body can use g without a null check.
    void SetUp() override {
        FormsTest::SetUp();
        startProgram();
        click("Veltrim", "Command3");
        g = grid("Form3");
        ASSERT_NE(g, nullptr);
    }

    FlexGrid *g = nullptr;
};

TEST_F(Form3Test, LoadFillsAndColoursTheSquare) {
    Form *f = form("Form3");
    EXPECT_EQ(f->windowTitle(), "3차원 Veltrim");
    EXPECT_EQ(openForms(), QStringList{"Form3"});
    EXPECT_EQ(num("Form3")->text(), "0");
    // At load the grid has the focus, and its current cell is the centre (13, 13).
    EXPECT_EQ(f->focusWidget(), g);
    EXPECT_EQ(g->row(), 13);
    EXPECT_EQ(g->col(), 13);

    struct Cell {
        int r, c;
        const char *text;
        QColor fore, back;
    };
    // At centre 0 the two ends of column 13 hold 364 and -364, the largest and smallest values.
    // (1, 10) has blue text but no background, because its 9x9 block (0, 1) is off the X.
    const Cell cells[] = {
        {13, 13, "0", kRed, kGrey},         {4, 4, "-1", kPink, kGrey},
        {1, 1, "-10", kBlue, kGrey},        {1, 10, "-5", kBlue, QColor()},
        {0, 13, "364", QColor(), QColor()}, {26, 13, "-364", QColor(), QColor()},
    };
    for (const Cell &cell : cells) {
        SCOPED_TRACE(testing::Message() << "cell " << cell.r << "," << cell.c);
        EXPECT_EQ(g->textMatrix(cell.r, cell.c), cell.text);
        EXPECT_EQ(g->cellForeColor(cell.r, cell.c), cell.fore);
        EXPECT_EQ(g->cellBackColor(cell.r, cell.c), cell.back);
    }

    EXPECT_EQ(rowTexts(g, 0),
              QString("-91 314 -253 -46 359 -208 -109 296 -271 -86 319 -248 -41 364 "
                      "-203 -104 301 -266 -93 312 -255 -48 357 -210 -111 294 -273")
                  .split(' '));
    EXPECT_EQ(colTexts(g, 13), QString("364 40 -284 328 4 -320 292 -32 -356 360 36 -288 324 0 -324 "
                                       "288 -36 -360 356 32 -292 320 -4 -328 284 -40 -364")
                                   .split(' '));

    int grey = 0, red = 0, pink = 0, blue = 0, otherFore = 0;
    for (int r = 0; r < 27; ++r)
        for (int c = 0; c < 27; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            // The X of 9x9 blocks: the four corners and the middle.
            const bool inX = (r / 9 + c / 9) % 2 == 0;
            // For example, (4, 4) lies in block (0, 0), and 0 + 0 is even, so it is grey; (1, 10)
            // lies in block (0, 1), which is odd, so it has no background. Five blocks of 81 cells
            // are grey, which gives the 405 below.
            EXPECT_EQ(g->cellBackColor(r, c), inX ? kGrey : QColor());
            grey += g->cellBackColor(r, c) == kGrey;
            const QColor fore = g->cellForeColor(r, c);
            red += fore == kRed;
            pink += fore == kPink;
            blue += fore == kBlue;
            otherFore += fore.isValid() && fore != kRed && fore != kPink && fore != kBlue;
            // Only cells with r % 3 == 1 and c % 3 == 1 may carry a text colour. There are 9 x 9 =
            // 81 such cells, which the counts below split into 1 red, 8 pink and 72 blue.
            if (r % 3 != 1 || c % 3 != 1) {
                EXPECT_FALSE(fore.isValid());
            }
            EXPECT_EQ(g->cellAlignment(r, c), FlexGrid::General);
        }
    EXPECT_EQ(grey, 405);
    EXPECT_EQ(red, 1);
    EXPECT_EQ(pink, 8);
    EXPECT_EQ(blue, 72);
    EXPECT_EQ(otherFore, 0);

    // Every column must be 450 wide and every row 277 high.
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(g->colWidth(i), 450) << "column " << i;
        EXPECT_EQ(g->rowHeight(i), 277) << "row " << i;
    }
}

TEST_F(Form3Test, TypedNumberRefillsEveryCellAndKeepsTheFormatting) {
    const Formatting atLoad = formattingOf(g);
    struct Case {
        const char *typed;
        const char *corner;  // cell (0, 0)
        const char *centre;  // cell (13, 13)
    };
    // The corner sits 91 below the centre: typing 10 gives -81, and typing 2.5 gives -88.5, so a
    // fractional centre is accepted. "05" shows in the centre as 5, not as typed.
    const Case cases[] = {
        {"10", "-81", "10"}, {"05", "-86", "5"}, {"-7", "-98", "-7"}, {"2.5", "-88.5", "2.5"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        typeNum("Form3", c.typed);
        EXPECT_EQ(g->textMatrix(0, 0), c.corner);
        EXPECT_EQ(g->textMatrix(13, 13), c.centre);
        EXPECT_FALSE(isMarked("Form3"));
        // A refill changes texts only, so the snapshot taken at load must still match, current
        // cell included.
        EXPECT_TRUE(formattingOf(g) == atLoad);
    }
}

TEST_F(Form3Test, WholeCentreNumberGivesAMagicSquareOfConsecutiveNumbers) {
    // For a whole centre n, every row, column and both diagonals sum to 27 * n; for example, n =
    // 10 gives 270. The sums are kept as long long, so 123456 stays exact.
    for (long long n : {0LL, 10LL, -7LL, 123456LL}) {
        SCOPED_TRACE(n);
        typeNum("Form3", QString::number(n));
        std::vector<long long> rows(27), cols(27);
        long long diagonal = 0, antiDiagonal = 0;
        std::set<long long> values;
        for (int r = 0; r < 27; ++r)
            for (int c = 0; c < 27; ++c) {
                const long long v = wholeNumber(g, r, c);
                rows[r] += v;
                cols[c] += v;
                if (r == c) diagonal += v;
                if (r + c == 26) antiDiagonal += v;
                values.insert(v);
            }
        for (int i = 0; i < 27; ++i) {
            EXPECT_EQ(rows[i], 27 * n) << "row " << i;
            EXPECT_EQ(cols[i], 27 * n) << "column " << i;
        }
        EXPECT_EQ(diagonal, 27 * n);
        EXPECT_EQ(antiDiagonal, 27 * n);
        // There are 729 distinct values between n - 364 and n + 364, a range that holds exactly
        // 729 integers, so each value in it occurs once. The ASSERT ends this case if any value
        // repeats.
        ASSERT_EQ(values.size(), 729u);
        EXPECT_EQ(*values.begin(), n - 364);
        EXPECT_EQ(*values.rbegin(), n + 364);
    }
}

TEST_F(Form3Test, EmptyTextAndLoneMinusLeaveTheSquare) {
    typeNum("Form3", "10");
    const QStringList before = allTexts(g);
    // Neither the empty text nor a lone minus refills, so the square keeps its values for 10.
    typeNum("Form3", "");
    EXPECT_EQ(allTexts(g), before);
    typeNum("Form3", "-");
    EXPECT_EQ(allTexts(g), before);
    EXPECT_FALSE(isMarked("Form3"));

    // The digit after the minus refills for the negative number.
    QTest::keyClicks(num("Form3"), "5");
    settle();
    // "-" followed by the key 5 makes "-5", so the corner becomes -5 - 91 = -96.
    EXPECT_EQ(g->textMatrix(13, 13), "-5");
    EXPECT_EQ(g->textMatrix(0, 0), "-96");
}

TEST_F(Form3Test, TextThatDoesNotConvertChangesNoCellAndMarksNum) {
    typeNum("Form3", "10");
    const QStringList before = allTexts(g);
    const Formatting formatting = formattingOf(g);
    // None of these texts converts. Each stays in Num as typed, leaves texts and formatting alone,
    // and marks Num with the tooltip and a pink base colour.
    for (const char *typed : {"abc", "+", ".", " "}) {
        SCOPED_TRACE(typed);
        typeNum("Form3", typed);
        EXPECT_EQ(num("Form3")->text(), typed);
        EXPECT_EQ(allTexts(g), before);
        EXPECT_TRUE(formattingOf(g) == formatting);
        EXPECT_EQ(num("Form3")->toolTip(), "숫자가 아닙니다");
        EXPECT_EQ(num("Form3")->palette().color(QPalette::Base), QColor(255, 220, 220));
    }
    // A text that converts takes the mark off again and fills the square for 3.
    typeNum("Form3", "3");
    EXPECT_FALSE(isMarked("Form3"));
    EXPECT_NE(num("Form3")->palette().color(QPalette::Base), QColor(255, 220, 220));
    EXPECT_EQ(g->textMatrix(13, 13), "3");
}

class Form3FillerTest : public FormsTest {};

TEST_F(Form3FillerTest, OneRowFillerWritesOnlyItsRowFromTheTextNow) {
    // The ProbedForm3 is shown under Form3::kName, so grid("Form3") and num("Form3") find it as
    // they would the program's Form3. This fixture has no SetUp that opens the form.
    auto *f = Forms::instance().show<ProbedForm3>(QString::fromLatin1(Form3::kName));
    FlexGrid *g = grid("Form3");
    const QStringList before = allTexts(g);
    QLineEdit *box = num("Form3");
    // The text changes without its Change handler, so only the filler reads it.
    box->blockSignals(true);
    // With signals blocked the Change handler does not run, so the grid keeps its load texts while
    // Num reads 10.
    box->setText("10");
    box->blockSignals(false);
    // FillRow(5) reads Num as it is now. Each cell of row 5 moves from its centre-0 value x to x +
    // 10, and no other row changes.
    f->FillRow(5);
    for (int r = 0; r < 27; ++r)
        for (int c = 0; c < 27; ++c) {
            // before is indexed row by row, r * 27 + c, the order in which the loops below walk
            // the grid.
            const QString was = before[r * 27 + c];
            const QString now = g->textMatrix(r, c);
            if (r == 5) {
                EXPECT_EQ(now.toInt(), was.toInt() + 10) << "cell " << r << "," << c;
            } else {
                EXPECT_EQ(now, was) << "cell " << r << "," << c;
            }
        }
}
