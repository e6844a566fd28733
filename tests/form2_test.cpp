/*
 * Drives Form2, which builds a 9 x 9 square around the number typed in Num, and checks it against
 * kOffsets: the load state of zero with its shading and colours, the fixed captions, the rewrite
 * of cells and statistics for typed numbers, texts that change nothing, a rebuild cut short by
 * overflow, and a fresh start on reopening. Expected cell texts come from numberText applied to
 * the centre plus each offset, while the statistics are read through caption, which accepts either
 * kind of label. Each test begins with Form2 opened from the start form and its grid held in
 * grid_.
 */
#include <QLabel>
#include <ostream>

#include "support.h"

using namespace support;

namespace {

// The square of order 9 around 0, as the program's documentation prints it.
constexpr int kOffsets[9][9] = {
    {-10, 35, -28, -5, 40, -23, -12, 33, -30}, {-19, -1, 17, -14, 4, 22, -21, -3, 15},
    {26, -37, 8, 31, -32, 13, 24, -39, 6},     {-11, 34, -29, -9, 36, -27, -7, 38, -25},
    {-20, -2, 16, -18, 0, 18, -16, 2, 20},     {25, -38, 7, 27, -36, 9, 29, -34, 11},
    {-6, 39, -24, -13, 32, -31, -8, 37, -26},  {-15, 3, 21, -22, -4, 14, -17, 1, 19},
    {30, -33, 12, 23, -40, 5, 28, -35, 10},
};

QString numberText(double value) {
    // Up to 15 significant digits with trailing zeros dropped, as the cells show them: 2.5 - 10
    // gives "-7.5" and 17 + 40 gives "57".
    return QString::number(value, 'g', 15);
}

const char *const kLineSums[] = {"lbl31", "lbl32", "lbl33"};
const char *const kAverages[] = {"lbl35", "lbl36", "lbl37", "lbl38",
                                 "lbl64", "lbl68", "lbl74", "lbl78"};
const char *const kCentreColumn[] = {"lbl51", "lbl52", "lbl53", "lbl54", "lbl55",
                                     "lbl56", "lbl57", "lbl58", "lbl59"};
// Upper member, lower member and sum of the pairs of rows 0/8, 1/7, 2/6 and 3/5.
const char *const kPairs[4][3] = {
    {"lbl61", "lbl62", "lbl63"},
    {"lbl65", "lbl66", "lbl67"},
    {"lbl71", "lbl72", "lbl73"},
    {"lbl75", "lbl76", "lbl77"},
};

// An absent control or one of another type reads "<missing>", so a wrong name fails the comparison
// instead of crashing.
QString caption(const char *label) {
    QWidget *w = control<QWidget>("Form2", label);
    if (auto *value = qobject_cast<FitLabel *>(w)) return value->text();
    if (auto *fixed = qobject_cast<QLabel *>(w)) return fixed->text();
    return QStringLiteral("<missing>");
}

// Every value label, so a skipped text can be shown to leave all of them alone.
QStringList statistics() {
    // 33 captions in a fixed order: three line sums, the total, eight averages, nine centre-column
    // values and four triples for the pairs.
    QStringList captions;
    for (const char *name : kLineSums) captions << caption(name);
    captions << caption("lbl34");
    for (const char *name : kAverages) captions << caption(name);
    for (const char *name : kCentreColumn) captions << caption(name);
    for (const auto &pair : kPairs)
        for (const char *name : pair) captions << caption(name);
    return captions;
}

// Every cell is the centre number plus its offset; the centre cell the converted number itself.
void expectSquareOf(FlexGrid *grid, double n) {
    // Texts are compared, so the expected number also goes through numberText: 17 at offset -10
    // must read "7".
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            EXPECT_EQ(grid->textMatrix(r, c), numberText(n + kOffsets[r][c]))
                << "cell " << r << "," << c;
}

class Form2Test : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        startProgram();
        // Command2 on the start form opens Form2.
        click("Veltrim", "Command2");
        grid_ = grid("Form2");
        ASSERT_NE(grid_, nullptr);
    }

    FlexGrid *grid_ = nullptr;
};

TEST_F(Form2Test, LoadShowsTheSquareOfZeroShadedAndColoured) {
    // Only Form2 is open, and Num holds "0" and has the focus.
    EXPECT_EQ(openForms(), QStringList{"Form2"});
    EXPECT_EQ(form("Form2")->windowTitle(), QStringLiteral("2차원 Veltrim"));
    EXPECT_EQ(num("Form2")->text(), "0");
    EXPECT_EQ(form("Form2")->focusWidget(), num("Form2"));

    // Row 0 and column 4 are spelled out besides expectSquareOf, so a wrong kOffsets entry cannot
    // pass both checks.
    EXPECT_EQ(rowTexts(grid_, 0),
              (QStringList{"-10", "35", "-28", "-5", "40", "-23", "-12", "33", "-30"}));
    EXPECT_EQ(colTexts(grid_, 4),
              (QStringList{"40", "4", "-32", "36", "0", "-36", "32", "-4", "-40"}));
    expectSquareOf(grid_, 0);

    // At 0 every sum, average and pair sum is 0, and the centre column equals column 4 of the
    // offsets.
    for (const char *name : kLineSums) EXPECT_EQ(caption(name), "0") << name;
    EXPECT_EQ(caption("lbl34"), "0");
    for (const char *name : kAverages) EXPECT_EQ(caption(name), "0") << name;
    const QStringList centre{"40", "4", "-32", "36", "0", "-36", "32", "-4", "-40"};
    for (int r = 0; r < 9; ++r) EXPECT_EQ(caption(kCentreColumn[r]), centre[r]) << r;
    for (const auto &pair : kPairs) EXPECT_EQ(caption(pair[2]), "0") << pair[2];

    const QColor grey(230, 230, 230), blue(0, 0, 255), red(255, 0, 0);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            EXPECT_EQ(grid_->cellAlignment(r, c), 4);
            // 3 x 3 blocks whose block row plus block column is even are grey: the four corners
            // and the middle block. Cell (0, 4) lies in block (0, 1), sum 1, so it has no back
            // colour.
            const bool xBlock = (r / 3 + c / 3) % 2 == 0;
            EXPECT_EQ(grid_->cellBackColor(r, c), xBlock ? grey : QColor());
            const bool blockCentre = r % 3 == 1 && c % 3 == 1;
            // Each block's centre is blue except the square's centre (4, 4), which is red instead.
            const QColor fore = r == 4 && c == 4 ? red : blockCentre ? blue : QColor();
            EXPECT_EQ(grid_->cellForeColor(r, c), fore);
        }
    }
    EXPECT_EQ(grid_->row(), 4);
    EXPECT_EQ(grid_->col(), 4);
}

TEST_F(Form2Test, FixedCaptionsOfTheStatistics) {
    const std::pair<const char *, const char *> captions[] = {
        {"Label2", "3. 수표에 나타난 제수이 평균 표시"},
        {"Label3", "각 행수의 합계"},
        {"Label5", "각 열상의 합계"},
        {"Label6", "각 대각선상의 합계"},
        {"Label7", "총수의 합계"},
        {"Label10", "평균"},
        {"Label11", "평균"},
        {"Label12", "평균"},
        {"Label13", "평균"},
        {"Label4", "(중앙수와 동일)"},
        {"Label14", "(중앙수와 동일)"},
        {"Label15", "(중앙수와 동일)"},
        {"Label16", "(중앙수와 동일)"},
        {"Label8", "4. 중앙수가 들어있는 열의 대칭수"},
        {"Label9", "중앙수를 중심으로한 대칭위치에 있는 대칭수"},
        {"Label17", "합:"},
        {"Label26", "합:"},
        {"Label27", "합:"},
        {"Label28", "합:"},
        {"Label18", "평균:"},
        {"Label32", "평균:"},
        {"Label33", "평균:"},
        {"Label34", "평균:"},
        {"Label19", "(중앙수와 동일)"},
        {"Label38", "(중앙수와 동일)"},
        {"Label39", "(중앙수와 동일)"},
        {"Label40", "(중앙수와 동일)"},
    };
    for (const auto &[name, text] : captions)
        EXPECT_EQ(caption(name), QString::fromUtf8(text)) << name;
}

struct TypedCase {
    const char *text;
    double n;
    const char *cell00, *cell04;
    const char *lineSum, *total, *pairSum;
    QStringList centreColumn;  // rows 0 to 8; the pairs are its rows r and 8 - r
};

TEST_F(Form2Test, TypedCentreNumbersRewriteCellsAndLabelsButNotTheLooks) {
    // clang-format off
    const TypedCase cases[] = {
        {"17", 17, "7", "57", "153", "1377", "34",
         {"57", "21", "-15", "53", "17", "-19", "49", "13", "-23"}},
        {"05", 5, "-5", "45", "45", "405", "10",
         {"45", "9", "-27", "41", "5", "-31", "37", "1", "-35"}},
        {"-3", -3, "-13", "37", "-27", "-243", "-6",
         {"37", "1", "-35", "33", "-3", "-39", "29", "-7", "-43"}},
        {"2.5", 2.5, "-7.5", "42.5", "22.5", "202.5", "5",
         {"42.5", "6.5", "-29.5", "38.5", "2.5", "-33.5", "34.5", "-1.5", "-37.5"}},
    };
    // clang-format on
    const QStringList looksAtLoad = cellLooks(grid_);
    for (const TypedCase &typed : cases) {
        SCOPED_TRACE(typed.text);
        typeNum("Form2", typed.text);
        EXPECT_EQ(grid_->textMatrix(0, 0), typed.cell00);
        EXPECT_EQ(grid_->textMatrix(0, 4), typed.cell04);
        expectSquareOf(grid_, typed.n);

        for (const char *name : kLineSums) EXPECT_EQ(caption(name), typed.lineSum) << name;
        EXPECT_EQ(caption("lbl34"), typed.total);
        // Averages copy the text as typed, not the converted number.
        for (const char *name : kAverages) EXPECT_EQ(caption(name), typed.text) << name;
        for (int r = 0; r < 9; ++r)
            EXPECT_EQ(caption(kCentreColumn[r]), typed.centreColumn[r]) << r;
        for (int i = 0; i < 4; ++i) {
            // Pair i takes rows i and 8 - i of the centre column: for 17 pair 0 is 57 above and
            // -23 below, summing to 34.
            EXPECT_EQ(caption(kPairs[i][0]), typed.centreColumn[i]) << kPairs[i][0];
            EXPECT_EQ(caption(kPairs[i][1]), typed.centreColumn[8 - i]) << kPairs[i][1];
            EXPECT_EQ(caption(kPairs[i][2]), typed.pairSum) << kPairs[i][2];
        }
        // Typing rewrites texts only; the looks captured at load stay as they were.
        EXPECT_EQ(cellLooks(grid_), looksAtLoad);
        EXPECT_FALSE(isMarked("Form2"));
    }
    // Back at 17 after the other cases, row 0 is checked against literals worked out by hand.
    typeNum("Form2", "17");
    EXPECT_EQ(rowTexts(grid_, 0),
              (QStringList{"7", "52", "-11", "12", "57", "-6", "5", "50", "-13"}));
}

TEST_F(Form2Test, EmptyTextAndLoneMinusLeaveEverything) {
    typeNum("Form2", "17");
    const QStringList cells = allTexts(grid_);
    const QStringList labels = statistics();
    // Both skipped texts stay in Num as typed, yet the square and labels of 17 remain and Num
    // carries no mark.
    for (const char *skipped : {"", "-"}) {
        SCOPED_TRACE(skipped);
        typeNum("Form2", skipped);
        EXPECT_EQ(num("Form2")->text(), skipped);
        EXPECT_EQ(allTexts(grid_), cells);
        EXPECT_EQ(statistics(), labels);
        EXPECT_FALSE(isMarked("Form2"));
    }
    // The digit after the minus sign rebuilds everything.
    typeNum("Form2", "-3");
    // 37 is 40 - 3 and -243 is 81 x -3.
    EXPECT_EQ(grid_->textMatrix(0, 4), "37");
    EXPECT_EQ(caption("lbl34"), "-243");
}

// 81 times the centre leaves the double range while 9 times does not: the rebuild stops at the
// total, after the cells and line sums, before the averages.
TEST_F(Form2Test, FailuresStopTheRebuildWhereTheyStrike) {
    // Each line sum is 9 x 1e307 = 9E+307, but the total would be 8.1e308, past the largest
    // double, so lbl34 keeps 81 x 1e30.
    typeNum("Form2", "1e307");
    EXPECT_EQ(grid_->textMatrix(0, 0), "1E+307");
    EXPECT_EQ(grid_->textMatrix(8, 8), "1E+307");
    for (const char *name : kLineSums) EXPECT_EQ(caption(name), "9E+307") << name;
    // The total and the averages still show "1e30", the last text typed before the 7.
    EXPECT_EQ(caption("lbl34"), "8.1E+31");
    EXPECT_EQ(caption("lbl35"), "1e30");
    EXPECT_EQ(num("Form2")->toolTip(), QStringLiteral("범위를 벗어난 값입니다"));

    const QStringList cells = allTexts(grid_);
    const QStringList labels = statistics();
    // A text that does not convert leaves the cells and labels of the overflow alone and swaps the
    // out-of-range tool tip for the not-a-number one.
    typeNum("Form2", "abc");
    EXPECT_EQ(allTexts(grid_), cells);
    EXPECT_EQ(statistics(), labels);
    EXPECT_EQ(num("Form2")->text(), "abc");
    EXPECT_EQ(num("Form2")->toolTip(), QStringLiteral("숫자가 아닙니다"));

    // The next number clears the mark; 162 is 81 x 2.
    typeNum("Form2", "2");
    EXPECT_FALSE(isMarked("Form2"));
    expectSquareOf(grid_, 2);
    EXPECT_EQ(caption("lbl34"), "162");
}

TEST_F(Form2Test, ComingBackStartsFromZeroAgain) {
    typeNum("Form2", "17");
    // Command1 on Form2 leaves Form1 as the only open form, and Form1's Command2 opens Form2
    // again.
    click("Form2", "Command1");
    EXPECT_EQ(openForms(), QStringList{"Form1"});
    click("Form1", "Command2");
    ASSERT_EQ(openForms(), QStringList{"Form2"});
    EXPECT_EQ(num("Form2")->text(), "0");
    // The grid is looked up afresh after the reopening instead of being taken from grid_.
    FlexGrid *again = grid("Form2");
    ASSERT_NE(again, nullptr);
    // Nothing of 17 survives: Num, cells and labels are all back at zero.
    expectSquareOf(again, 0);
    EXPECT_EQ(caption("lbl31"), "0");
    EXPECT_EQ(caption("lbl35"), "0");
}

}  // namespace
