/*
 * Tests the residue-table forms frmMod1 to frmMod4, which open from the square forms Form1 to
 * Form4 and show each cell of the square modulo 9. Helpers start the program, type a centre into a
 * square form's Num, press the button that opens its table, and then read the table's grid and the
 * failure mark left on Num. Parameterised suites check the nine cells of the small table across
 * many centres, and each member's size, shading, alignment and residues. Fixed tests cover the
 * block order in which a failure stops the filling, the reuse of a table that is still open, and a
 * table's lifetime against its square form.
 */
#include "forms/residuetable.h"

#include <QSignalSpy>
#include <ostream>

#include "forms/form4.h"
#include "support.h"

using namespace support;

namespace {

// The tooltips a failing table leaves on Num: the first for a text that is no number, the second
// for a cell value outside 32 bits.
const QString kNotANumber = QStringLiteral("숫자가 아닙니다");
const QString kOutOfRange = QStringLiteral("범위를 벗어난 값입니다");
// The back colour of cells in the X blocks; every other cell keeps an invalid QColor.
const QColor kGrey(230, 230, 230);

QString squareName(int dimension) {
    return QStringLiteral("Form%1").arg(dimension);
}
QString tableName(int dimension) {
    return QStringLiteral("frmMod%1").arg(dimension);
}

// Starts the program on the square form of `dimension` with `centre` typed into its Num.
void openSquare(int dimension, const QString &centre) {
    startProgram();
    click("Veltrim", QStringLiteral("Command%1").arg(dimension));
    // Typing "0" is skipped because the square form already opens with it, while an empty centre
    // is still typed so that Num really becomes empty.
    if (centre != "0") typeNum(squareName(dimension), centre);
}

// Presses the square form's "잉여수표" and returns the table's grid.
FlexGrid *pressResidues(int dimension) {
    // Form1 opens its table with Command1 and Form2 with Command2, but Forms 3 and 4 use Command5.
    const QString button = dimension == 1   ? QStringLiteral("Command1")
                           : dimension == 2 ? QStringLiteral("Command2")
                                            : QStringLiteral("Command5");
    click(squareName(dimension), button);
    return grid(tableName(dimension));
}

// The failure tooltip on the square form's Num ("" when unmarked); a mark is also light red.
QString markOf(int dimension) {
    QLineEdit *box = num(squareName(dimension));
    if (!box) return QStringLiteral("<no Num>");
    // An empty tooltip means unmarked, and only a marked box has its colour checked.
    if (box->toolTip().isEmpty()) return {};
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 220, 220));
    return box->toolTip();
}

// Each coarse block of a table shows one residue; `blocks` lists them row by row.
void expectBlocks(FlexGrid *grid, const QStringList &blocks) {
    // s is the side of a coarse block, so on order 9, cell (4, 7) falls in block row 1, column 2,
    // which is blocks[5].
    const int s = grid->rows() / 3;
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->cols(); ++c)
            ASSERT_EQ(grid->textMatrix(r, c), blocks[r / s * 3 + c / s])
                << "cell " << r << "," << c;
}

bool inXBlock(const FlexGrid *grid, int r, int c) {
    const int s = grid->rows() / 3;
    // The X blocks are those whose block row and column sum to an even number: block (0, 2) is one
    // and block (0, 1) is not.
    return (r / s + c / s) % 2 == 0;
}

// frmMod1 by its nine cells; an empty cell is one the table never reached.
struct SmallCase {
    const char *name;
    const char *centre;
    QStringList cells;
    QString failure;
};

// Printing the centre lets a failure name the text that was typed.
void PrintTo(const SmallCase &tc, std::ostream *os) {
    *os << '"' << tc.centre << '"';
}

class ResidueOfSmallSquare : public FormsTest, public testing::WithParamInterface<SmallCase> {};

TEST_P(ResidueOfSmallSquare, ShowsResiduesOrStopsAtTheFailingCell) {
    const SmallCase &tc = GetParam();
    openSquare(1, tc.centre);
    ASSERT_EQ(markOf(1), "");  // the square itself took (or skipped) the text
    FlexGrid *table = pressResidues(1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(openForms(), (QStringList{"Form1", "frmMod1"}));
    EXPECT_EQ(allTexts(table), tc.cells);
    EXPECT_EQ(markOf(1), tc.failure);

    // Cells are shaded on the way: nothing past the failing cell is.
    const qsizetype reached = tc.cells.indexOf(QString());
    for (int i = 0; i < 9; ++i) {
        const int r = i / 3, c = i % 3;
        // A cell is shaded before its value is written, so the failing cell keeps its shade. With
        // TooSmall, four cells fill and the centre (index 4, an X block) fails shaded, while
        // indices 6 and 8 stay plain.
        const bool shaded = inXBlock(table, r, c) && (reached < 0 || i <= reached);
        EXPECT_EQ(table->cellBackColor(r, c), shaded ? kGrey : QColor())
            << "cell " << r << "," << c;
        // Alignment 4 is expected on every cell, even those the table never reached.
        EXPECT_EQ(table->cellAlignment(r, c), 4);
    }

    if (!tc.failure.isEmpty()) {
        // A good number rebuilds the square, and that rebuild is what removes the mark the table
        // left.
        typeNum("Form1", "1");
        EXPECT_EQ(markOf(1), "") << "the next good rebuild of the square clears the mark";
    }
}

// kTableOfZero is kResidueOffsets read row by row. kTableOfFive adds 5 to each offset, for example
// 8 + 5 = 13, which gives 4.
const QStringList kTableOfZero{"8", "4", "6", "7", "0", "2", "3", "5", "1"};
const QStringList kTableOfFive{"4", "0", "2", "3", "5", "7", "8", "1", "6"};
// Nine empty strings: no cell written.
const QStringList kNothing(9);

// Each cell rounds n + offset, not n. For "2.5", 8 + 2.5 = 10.5 becomes 10 (residue 1), and 7 +
// 2.5 = 9.5 also becomes 10, while the centre rounds 2.5 to 2. Offset 8 takes 2147483639 exactly
// to INT_MAX, one more overflows at the first cell, and for -2147483649 the four cells with
// positive offsets fit but the centre does not.
INSTANTIATE_TEST_SUITE_P(
    Centres, ResidueOfSmallSquare,
    testing::Values(
        SmallCase{"Zero", "0", kTableOfZero, {}}, SmallCase{"Five", "5", kTableOfFive, {}},
        SmallCase{"Nine", "9", kTableOfZero, {}},
        SmallCase{"MinusOne", "-1", {"7", "3", "5", "6", "8", "1", "2", "4", "0"}, {}},
        SmallCase{"LeadingZero", "05", kTableOfFive, {}},
        // Halves go to the even neighbour.
        SmallCase{"Fraction", "2.5", {"1", "6", "8", "1", "2", "4", "6", "8", "4"}, {}},
        SmallCase{
            "LargestAllowed", "2147483639", {"1", "6", "8", "0", "2", "4", "5", "7", "3"}, {}},
        SmallCase{"TooLarge", "2147483640", kNothing, kOutOfRange},
        SmallCase{
            "SmallestAllowed", "-2147483648", {"6", "2", "4", "5", "7", "0", "1", "3", "8"}, {}},
        SmallCase{"TooSmall", "-2147483649", {"5", "1", "3", "4", "", "", "", "", ""}, kOutOfRange},
        SmallCase{"Empty", "", kNothing, kNotANumber},
        SmallCase{"LoneMinus", "-", kNothing, kNotANumber}),
    [](const testing::TestParamInfo<SmallCase> &info) { return std::string(info.param.name); });

// What sets the members apart; a row height of 0 is the grid's default.
struct Member {
    // Selects frmMod<dimension> and Form<dimension>.
    int dimension;
    // Rows and columns the table must have.
    int order;
    // Expected width of every column.
    int colWidth;
    // Expected height of every row, or 0 for the grid's default.
    int rowHeight;
};

void PrintTo(const Member &m, std::ostream *os) {
    *os << "frmMod" << m.dimension;
}

class ResidueTableMember : public FormsTest, public testing::WithParamInterface<Member> {};

TEST_P(ResidueTableMember, ZeroShowsTheBlockOffsetsShadedCentredAndSized) {
    const Member m = GetParam();
    openSquare(m.dimension, "0");
    FlexGrid *table = pressResidues(m.dimension);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(form(tableName(m.dimension))->windowTitle(),
              QStringLiteral("9를 제수로한 잉여수표(mod표)"));
    const int n = table->rows();
    ASSERT_EQ(n, m.order);
    ASSERT_EQ(table->cols(), m.order);
    expectBlocks(table, kTableOfZero);

    int shaded = 0;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            SCOPED_TRACE(testing::Message() << "cell " << r << "," << c);
            ASSERT_EQ(table->cellAlignment(r, c), 4);
            ASSERT_EQ(table->cellBackColor(r, c), inXBlock(table, r, c) ? kGrey : QColor());
            ASSERT_FALSE(table->cellForeColor(r, c).isValid());
            shaded += inXBlock(table, r, c);
        }
    }
    EXPECT_EQ(shaded, n * n * 5 / 9);  // the five X blocks: 5, 45, 405, 3645
    // Filling leaves the grid's current cell on the last one.
    EXPECT_EQ(table->row(), n - 1);
    EXPECT_EQ(table->col(), n - 1);

    // A fresh 1×1 grid supplies the default height that rowHeight 0 stands for.
    const int defaultHeight = FlexGrid(1, 1).rowHeight(0);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(table->colWidth(i), m.colWidth) << i;
        EXPECT_EQ(table->rowHeight(i), m.rowHeight ? m.rowHeight : defaultHeight) << i;
    }
    EXPECT_EQ(markOf(m.dimension), "");
}

TEST_P(ResidueTableMember, WholeCentresGiveTheSquareModuloNine) {
    const Member m = GetParam();
    openSquare(m.dimension, "5");
    FlexGrid *table = pressResidues(m.dimension);
    ASSERT_NE(table, nullptr);
    expectBlocks(table, kTableOfFive);

    // Negative and large centres, so cells of both signs and far from 0 are reduced.
    for (const char *centre : {"-10", "1000000007"}) {
        SCOPED_TRACE(centre);
        // The open table has to be closed first, because pressing again while it is open shows it
        // unchanged instead of recomputing.
        form(tableName(m.dimension))->close();
        settle();
        typeNum(squareName(m.dimension), centre);
        table = pressResidues(m.dimension);
        ASSERT_NE(table, nullptr);
        FlexGrid *square = grid(squareName(m.dimension));
        ASSERT_NE(square, nullptr);
        for (int r = 0; r < table->rows(); ++r) {
            for (int c = 0; c < table->cols(); ++c) {
                bool whole = false;
                const long long value = square->textMatrix(r, c).toLongLong(&whole);
                ASSERT_TRUE(whole) << square->textMatrix(r, c).toStdString();
                // Adding 9 before the second modulo keeps negatives in 0 to 8: -10 % 9 is -1,
                // which becomes 8.
                ASSERT_EQ(table->textMatrix(r, c), QString::number((value % 9 + 9) % 9))
                    << "cell " << r << "," << c << " of square " << value;
            }
        }
    }
}

TEST_P(ResidueTableMember, EmptyCentreFailsAtTheFirstCell) {
    const Member m = GetParam();
    openSquare(m.dimension, "");
    FlexGrid *table = pressResidues(m.dimension);
    ASSERT_NE(table, nullptr);
    // QStringList(n) is n empty strings: the first cell fails, so no text is written anywhere.
    EXPECT_EQ(allTexts(table), QStringList(table->rows() * table->cols()));
    EXPECT_EQ(table->cellBackColor(0, 0), kGrey);
    EXPECT_FALSE(table->cellBackColor(0, 1).isValid());
    EXPECT_EQ(table->cellAlignment(table->rows() - 1, table->cols() - 1), 4);
    EXPECT_EQ(markOf(m.dimension), kNotANumber);
}

INSTANTIATE_TEST_SUITE_P(Family, ResidueTableMember,
                         testing::Values(Member{1, 3, 1000, 1000}, Member{2, 9, 420, 300},
                                         Member{3, 27, 420, 300}, Member{4, 81, 220, 0}),
                         [](const testing::TestParamInfo<Member> &info) {
                             return "frmMod" + std::to_string(info.param.dimension);
                         });

class ResidueTableTest : public FormsTest {};

// The blocks are filled one after another, so a failure in the second block leaves the whole
// first block written and nothing of the rows beside it.
TEST_F(ResidueTableTest, FailureStopsInBlockOrder) {
    openSquare(2, "-2147483653");  // the first block (+8) fits in 32 bits, the second (+4) not
    FlexGrid *table = pressResidues(2);
    ASSERT_NE(table, nullptr);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            const bool firstBlock = r < 3 && c < 3;
            // The first block holds -2147483645, which is INT_MIN + 3, so its residue is 7 + 3 =
            // 10, giving 1.
            EXPECT_EQ(table->textMatrix(r, c), firstBlock ? "1" : "") << "cell " << r << "," << c;
            EXPECT_EQ(table->cellBackColor(r, c), firstBlock ? kGrey : QColor())
                << "cell " << r << "," << c;
        }
    }
    EXPECT_EQ(markOf(2), kOutOfRange);
}

TEST_F(ResidueTableTest, ShownAgainWithoutRecomputingUntilClosed) {
    openSquare(1, "5");
    FlexGrid *table = pressResidues(1);
    ASSERT_NE(table, nullptr);
    Form *first = form("frmMod1");

    // The square changes to -1, but the open table must not follow.
    typeNum("Form1", "-1");
    pressResidues(1);
    EXPECT_EQ(openForms(), (QStringList{"Form1", "frmMod1"}));
    EXPECT_EQ(form("frmMod1"), first);
    EXPECT_EQ(allTexts(table), kTableOfFive);

    first->close();
    settle();
    EXPECT_EQ(openForms(), QStringList{"Form1"});
    // Once closed, the table is built anew from the square's current -1.
    table = pressResidues(1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(allTexts(table), (QStringList{"7", "3", "5", "6", "8", "1", "2", "4", "0"}));
}

// The square form a table reads may be gone by the time the table loads; it then opens empty.
TEST_F(ResidueTableTest, LoadsNothingWhenItsSquareFormIsGone) {
    // The table is built on a square form that is deleted before the table is shown and loaded.
    Forms::instance().show(QStringLiteral("frmMod4"), []() -> Form * {
        auto *square = new Form4;
        auto *table = new ResidueTable(ResidueTable::member(4), square);
        delete square;
        return table;
    });
    settle();
    EXPECT_EQ(openForms(), QStringList{"frmMod4"});
    FlexGrid *table = grid("frmMod4");
    ASSERT_NE(table, nullptr);
    // Joining every cell gives an empty string only if no cell was written.
    EXPECT_EQ(allTexts(table).join(QString()), QString());
}

TEST_F(ResidueTableTest, OutlivesItsSquareFormAndKeepsTheProgramRunning) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    openSquare(1, "5");
    FlexGrid *table = pressResidues(1);
    ASSERT_NE(table, nullptr);

    // Command2 on Form1 switches to Form2, closing Form1 while its table stays open.
    click("Form1", "Command2");
    EXPECT_EQ(openForms(), (QStringList{"Form2", "frmMod1"}));
    EXPECT_EQ(allTexts(table), kTableOfFive);

    form("Form2")->close();
    settle();
    EXPECT_EQ(openForms(), QStringList{"frmMod1"});
    // The program keeps running while any form, here only the table, is still open.
    EXPECT_EQ(ended.count(), 0);

    form("frmMod1")->close();
    settle();
    // Closing the last form ends the program, and it does so once.
    EXPECT_EQ(ended.count(), 1);
}

}  // namespace
