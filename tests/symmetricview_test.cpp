/*
 * Checks the symmetric view that each square form opens, for both members of the family: its
 * layout, focus order, computed cells, failure marking, reuse and lifetime. `Member` ties a view
 * to its square form and buttons, and each parameterised suite runs once per member. Every test
 * goes Veltrim, then the square form, then `Num` is typed, then the view button is pressed, and
 * the view's three grids and the square's `Num` are read back. The fixture's TearDown closes
 * whatever a test leaves open, so each test starts from no form loaded.
 */
#include "forms/symmetricview.h"

#include <QTest>
#include <cmath>
#include <vector>

#include "forms/form3.h"
#include "forms/form4.h"
#include "support.h"

using namespace support;

// Readable cell texts in failure messages.

namespace {

// Fixed captions that the tables write beside their computed numbers, compared cell for cell.
const QString kPairSum = QStringLiteral("합계");
const QString kAverage = QStringLiteral("평균");
const QString kSameAsCentre = QStringLiteral("(중앙수와 동일)");
// One caption per row of the sums table; index 3 is the row whose value column holds the total
// rather than a line sum.
const QStringList kSumCaptions = {
    QStringLiteral("각 행수의 합계"), QStringLiteral("각 열상의 합계"),
    QStringLiteral("각 대각선상의 합계"), QStringLiteral("총수의 합계")};

// One member of the family and the square form that opens it.
struct Member {
    // objectName of the view form, also used to name test instances.
    const char *view;
    const char *square;
    const char *startButton;  // on Veltrim
    const char *viewButton;   // "대칭수" on the square form
    const char *leaveButton;  // a dimension button of the square form
    // Row count of the view's centre column; `pairs()` is derived from it.
    int order;
    // Expected focus walk of the view's grids; the first entry has the focus when the view opens.
    QStringList tabOrder;
};

const Member kMedian3{"frmMedian3",
                      "Form3",
                      "Command3",
                      "Command3",
                      "Command1",
                      27,
                      {"grdGrid2", "grdGrid1", "grdGrid"}};
const Member kMedian4{"frmMedian4",
                      "Form4",
                      "Command4",
                      "Command4",
                      "Command1",
                      81,
                      {"grdGrid", "grdGrid1", "grdGrid2"}};

// Lets gtest print a member by its view name in failure messages.
void PrintTo(const Member &m, std::ostream *os) {
    *os << m.view;
}

}  // namespace

// Runs each test once per member, starting with the member's square form open.
class SymmetricViewTest : public FormsTest, public testing::WithParamInterface<Member> {
protected:
    // Opens Veltrim and then the square form through its start button, so `openView` only has to
    // type and press.
    void SetUp() override {
        FormsTest::SetUp();
        startProgram();
        click("Veltrim", m().startButton);
    }

    const Member &m() const { return GetParam(); }
    QString view() const { return m().view; }
    QString square() const { return m().square; }
    // Rows of the centre column that pair with another, the centre row excluded: (27 - 1) / 2 = 13
    // for one member and (81 - 1) / 2 = 40 for the other.
    int pairs() const { return (m().order - 1) / 2; }

    // `typeNum` replaces the whole text of `Num`, so an empty `typed` leaves it cleared before the
    // press.
    void openView(const QString &typed) {
        typeNum(square(), typed);
        click(square(), m().viewButton);
    }
};

INSTANTIATE_TEST_SUITE_P(Family, SymmetricViewTest, testing::Values(kMedian3, kMedian4),
                         [](const auto &info) { return std::string(info.param.view); });

TEST_P(SymmetricViewTest, LayoutAlignmentAndCurrentCells) {
    openView("0");
    EXPECT_EQ(openForms(), QStringList({square(), view()}));
    Form *f = form(view());
    EXPECT_EQ(f->windowTitle(), "대칭수 보기");
    FlexGrid *column = grid(view(), "grdGrid");
    FlexGrid *pairTable = grid(view(), "grdGrid1");
    FlexGrid *sums = grid(view(), "grdGrid2");
    ASSERT_TRUE(column && pairTable && sums);
    EXPECT_EQ(column->rows(), m().order);
    EXPECT_EQ(pairTable->rows(), pairs());

    struct Expected {
        FlexGrid *grid;
        std::vector<int> widths;
        int firstCentredCol;  // columns from here on are centred
        int row, col;         // the current cell
    };
    // Per grid: column widths, the first centred column, and the current cell, which is the last
    // cell of the sums and pair tables and the first cell of the centre column.
    const Expected grids[] = {
        {sums, {1650, 700, 600, 500, 1450}, 1, 3, 4},
        {pairTable, {650, 650, 650, 550, 650, 550, 1450}, 2, pairs() - 1, 6},
        {column, {650}, 1, 0, 0},
    };
    for (const Expected &e : grids) {
        SCOPED_TRACE(e.grid->objectName().toStdString());
        // Asserted rather than expected, because the loop below indexes `widths` by column.
        ASSERT_EQ(e.grid->cols(), int(e.widths.size()));
        for (int c = 0; c < e.grid->cols(); ++c) {
            EXPECT_EQ(e.grid->colWidth(c), e.widths[std::size_t(c)]) << "column " << c;
            for (int r = 0; r < e.grid->rows(); ++r)
                EXPECT_EQ(e.grid->cellAlignment(r, c),
                          c >= e.firstCentredCol ? FlexGrid::CenterCenter : FlexGrid::General)
                    << "cell " << r << "," << c;
        }
        EXPECT_EQ(e.grid->row(), e.row);
        EXPECT_EQ(e.grid->col(), e.col);
    }

    // The first grid of the tab order has the focus; Tab walks the other two and wraps.
    QStringList visited;
    // Four Tab presses over three grids: the fourth focus must be the first grid again, which
    // shows the wrap.
    for (int i = 0; i < 4; ++i) {
        QWidget *focus = f->focusWidget();
        ASSERT_NE(focus, nullptr);
        visited << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(visited, m().tabOrder + QStringList{m().tabOrder.first()});
}

TEST_P(SymmetricViewTest, PairRowsAreTheCentreColumnReadFromBothEnds) {
    openView("17");
    FlexGrid *column = grid(view(), "grdGrid");
    FlexGrid *pairTable = grid(view(), "grdGrid1");
    // The centre column is the square's own, cell for cell.
    EXPECT_EQ(colTexts(column, 0), colTexts(grid(square()), m().order / 2));
    // Pair i joins rows i and order - 1 - i; for order 27, pair 0 is rows 0 and 26 and pair 12 is
    // rows 12 and 14, leaving centre row 13 alone.
    for (int i = 0; i < pairs(); ++i) {
        EXPECT_EQ(pairTable->textMatrix(i, 0), column->textMatrix(i, 0)) << "pair " << i;
        EXPECT_EQ(pairTable->textMatrix(i, 1), column->textMatrix(m().order - 1 - i, 0))
            << "pair " << i;
    }
}

struct ContentCase {
    const Member *member;
    const char *typed;
    // Only the listed rows are checked, as (row, text) pairs; the centre row is order / 2.
    std::vector<std::pair<int, const char *>> column;  // rows of the centre column
    const char *pairSum;
    const char *pairAverage;
    const char *lineSum;
    const char *total;
};

void PrintTo(const ContentCase &c, std::ostream *os) {
    *os << c.member->view << " " << c.typed;
}

class SymmetricViewContentTest : public FormsTest,
                                 public testing::WithParamInterface<ContentCase> {};

TEST_P(SymmetricViewContentTest, ComputesEveryCellFromTheCentreNumber) {
    const ContentCase &c = GetParam();
    const Member &m = *c.member;
    startProgram();
    click("Veltrim", m.startButton);
    typeNum(m.square, c.typed);
    click(m.square, m.viewButton);

    FlexGrid *column = grid(m.view, "grdGrid");
    FlexGrid *pairTable = grid(m.view, "grdGrid1");
    FlexGrid *sums = grid(m.view, "grdGrid2");
    ASSERT_TRUE(column && pairTable && sums);
    // The expected row texts are checked as written, including the sign and decimals that the view
    // prints.
    for (const auto &[row, text] : c.column)
        EXPECT_EQ(column->textMatrix(row, 0), text) << "row " << row;
    for (int i = 0; i < pairTable->rows(); ++i) {
        SCOPED_TRACE(testing::Message() << "pair " << i);
        EXPECT_EQ(pairTable->textMatrix(i, 0), column->textMatrix(i, 0));
        EXPECT_EQ(pairTable->textMatrix(i, 1), column->textMatrix(m.order - 1 - i, 0));
        // `mid(2)` skips the two paired numbers and leaves the five fixed cells after them.
        EXPECT_EQ(rowTexts(pairTable, i).mid(2),
                  QStringList({kPairSum, c.pairSum, kAverage, c.pairAverage, kSameAsCentre}));
    }
    // Rows 0 to 2 carry the line sum and row 3 the total; column 3 echoes the typed text.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rowTexts(sums, r), QStringList({kSumCaptions[r], r == 3 ? c.total : c.lineSum,
                                                  kAverage, c.typed, kSameAsCentre}))
            << "row " << r;
    // A view that computes successfully leaves the square's `Num` unmarked.
    EXPECT_FALSE(isMarked(m.square));
}

// Totals follow from order times line sum: for "05" on the first member the line sum is 27 × 5 =
// 135 and the total is 27 × 135 = 3645; on the second, 81 × 5 = 405 and 81 × 405 = 32805.
INSTANTIATE_TEST_SUITE_P(
    Family, SymmetricViewContentTest,
    testing::Values(
        ContentCase{&kMedian3,
                    "0",
                    {{0, "364"}, {1, "40"}, {2, "-284"}, {13, "0"}, {26, "-364"}},
                    "0",
                    "0",
                    "0",
                    "0"},
        // The pairs' average is the text as typed on this member.
        ContentCase{&kMedian3, "05", {{0, "369"}, {13, "5"}}, "10", "05", "135", "3645"},
        ContentCase{&kMedian3,
                    "2.5",
                    {{0, "366.5"}, {13, "2.5"}, {26, "-361.5"}},
                    "5",
                    "2.5",
                    "67.5",
                    "1822.5"},
        ContentCase{
            &kMedian3, "-1", {{0, "363"}, {13, "-1"}, {26, "-365"}}, "-2", "-1", "-27", "-729"},
        ContentCase{&kMedian4,
                    "0",
                    {{0, "3280"},
                     {1, "364"},
                     {2, "-2552"},
                     {36, "3240"},
                     {40, "0"},
                     {44, "-3240"},
                     {80, "-3280"}},
                    "0",
                    "0",
                    "0",
                    "0"},
        // ... and the converted number on this one.
        ContentCase{&kMedian4, "05", {{0, "3285"}, {40, "5"}}, "10", "5", "405", "32805"},
        ContentCase{&kMedian4,
                    "0.5",
                    {{0, "3280.5"}, {40, "0.5"}, {80, "-3279.5"}},
                    "1",
                    "0.5",
                    "40.5",
                    "3280.5"},
        ContentCase{
            &kMedian4, "-1", {{0, "3279"}, {40, "-1"}, {80, "-3281"}}, "-2", "-1", "-81", "-6561"}),
    [](const auto &info) {
        // Content instances are named by view and index, because the typed texts can hold
        // characters gtest names do not allow.
        return std::string(info.param.member->view) + "_" + std::to_string(info.index);
    });

struct FailureCase {
    const Member *member;
    const char *typed;
    // Empty for texts that are not numbers, where nothing is written before the failure.
    const char *lineSum;  // column 1 of the sums table, rows 0..2, written before the failure
    const char *message;
};

void PrintTo(const FailureCase &c, std::ostream *os) {
    *os << c.member->view << " '" << c.typed << "'";
}

class SymmetricViewFailureTest : public FormsTest,
                                 public testing::WithParamInterface<FailureCase> {};

TEST_P(SymmetricViewFailureTest, OpensWithWhatItWroteAndMarksTheSquare) {
    const FailureCase &c = GetParam();
    const Member &m = *c.member;
    // Only the out-of-range cases have a line sum, and these asserts check that their inputs fail
    // at the total and not earlier.
    if (*c.lineSum) {
        // Only the total leaves the range of a double.
        const double n = QString(c.typed).toDouble();
        // For "1e306" on the first member, 27 × 1e306 = 2.7e307 is still finite.
        ASSERT_TRUE(std::isfinite(m.order * n));
        // Multiplying once more, 27 × 2.7e307 ≈ 7.3e308, passes the largest double, so the total
        // alone overflows.
        ASSERT_FALSE(std::isfinite(m.order * n * m.order));
    }
    startProgram();
    click("Veltrim", m.startButton);
    typeNum(m.square, c.typed);
    // Typing alone leaves `Num` unmarked; the mark must come from opening the view.
    ASSERT_FALSE(isMarked(m.square));
    // Snapshot of the square's cells, to show that a failing view leaves the square as it was.
    const QStringList square = allTexts(grid(m.square));
    click(m.square, m.viewButton);

    EXPECT_EQ(openForms(), QStringList({m.square, m.view}));
    FlexGrid *sums = grid(m.view, "grdGrid2");
    ASSERT_NE(sums, nullptr);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r);
        // Captions stay on every row; only rows 0 to 2 get a line sum, and the remaining cells
        // stay empty.
        EXPECT_EQ(rowTexts(sums, r),
                  QStringList({kSumCaptions[r], r < 3 ? c.lineSum : "", "", "", ""}));
        for (int col = 1; col < 5; ++col)
            EXPECT_EQ(sums->cellAlignment(r, col), FlexGrid::CenterCenter);
    }
    EXPECT_EQ(sums->colWidth(0), 1650);
    // The other two grids are left empty, with their last column still at General alignment.
    for (const char *untouched : {"grdGrid", "grdGrid1"}) {
        FlexGrid *g = grid(m.view, untouched);
        EXPECT_EQ(allTexts(g).join(""), "") << untouched;
        EXPECT_EQ(g->cellAlignment(0, g->cols() - 1), FlexGrid::General) << untouched;
    }

    QLineEdit *box = num(m.square);
    EXPECT_EQ(box->text(), c.typed);
    EXPECT_EQ(box->toolTip(), c.message);
    // The mark is the tooltip plus this pink base colour of `Num`.
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 220, 220));
    EXPECT_EQ(allTexts(grid(m.square)), square);

    // The next rebuild of the square that succeeds takes the mark away.
    typeNum(m.square, "1");
    // Typing "1" rebuilds the square successfully, and that rebuild clears the mark.
    EXPECT_FALSE(isMarked(m.square));
}

// One non-number text, one lone sign and one overflowing number per member.
INSTANTIATE_TEST_SUITE_P(
    Family, SymmetricViewFailureTest,
    testing::Values(FailureCase{&kMedian3, "", "", "숫자가 아닙니다"},
                    FailureCase{&kMedian3, "-", "", "숫자가 아닙니다"},
                    FailureCase{&kMedian3, "1e306", "2.7E+307", "범위를 벗어난 값입니다"},
                    FailureCase{&kMedian4, "", "", "숫자가 아닙니다"},
                    FailureCase{&kMedian4, "-", "", "숫자가 아닙니다"},
                    FailureCase{&kMedian4, "1e305", "8.1E+306", "범위를 벗어난 값입니다"}),
    [](const auto &info) {
        return std::string(info.param.member->view) + "_" + std::to_string(info.index);
    });

// A second press on the view button while the view is shown only brings back the same window.
TEST_P(SymmetricViewTest, PressedAgainShowsTheSameWindowUncomputed) {
    openView("3");
    Form *first = form(view());
    ASSERT_NE(first, nullptr);
    const QStringList shown = allTexts(grid(view(), "grdGrid")) +
                              allTexts(grid(view(), "grdGrid1")) +
                              allTexts(grid(view(), "grdGrid2"));
    const QStringList squareCells = allTexts(grid(square()));

    openView("8");
    EXPECT_EQ(form(view()), first);
    EXPECT_EQ(openForms(), QStringList({square(), view()}));
    EXPECT_EQ(allTexts(grid(view(), "grdGrid")) + allTexts(grid(view(), "grdGrid1")) +
                  allTexts(grid(view(), "grdGrid2")),
              shown);
    // Nothing is read from the square either: a text that would fail goes unnoticed.
    openView("");
    // Row 0, column 3 of the sums still shows the first open's "3", even though `Num` is now
    // empty.
    EXPECT_EQ(grid(view(), "grdGrid2")->textMatrix(0, 3), "3");
    EXPECT_FALSE(isMarked(square()));
    // The view button leaves the square as it was.
    typeNum(square(), "3");
    // Typing "3" again rebuilds the square as at the first snapshot, which shows that the view
    // presses left it unchanged.
    EXPECT_EQ(allTexts(grid(square())), squareCells);
}

// Once the view is closed, the next press builds it again from the current `Num`.
TEST_P(SymmetricViewTest, ClosedAndPressedAgainComputesFromTheNumberNow) {
    openView("3");
    form(view())->close();
    settle();
    EXPECT_EQ(openForms(), QStringList{square()});
    openView("8");
    // Centre row order / 2 holds the number typed at the second open.
    EXPECT_EQ(grid(view(), "grdGrid")->textMatrix(m().order / 2, 0), "8");
    EXPECT_EQ(grid(view(), "grdGrid2")->textMatrix(0, 3), "8");
}

// Leaving the square through a dimension button shows Form1 and keeps the view open with its
// contents.
TEST_P(SymmetricViewTest, OutlivesItsSquareForm) {
    openView("3");
    const QStringList shown = allTexts(grid(view(), "grdGrid1"));
    click(square(), m().leaveButton);
    EXPECT_EQ(openForms(), QStringList({"Form1", view()}));
    EXPECT_EQ(allTexts(grid(view(), "grdGrid1")), shown);
    EXPECT_EQ(grid(view(), "grdGrid")->textMatrix(m().order / 2, 0), "3");
}

class SymmetricViewSourceTest : public FormsTest {};

// The square form a view reads may be gone by the time the view loads; it then opens empty.
TEST_F(SymmetricViewSourceTest, LoadsNothingWhenItsSquareFormIsGone) {
    // Square-form dimension paired with the objectName of its view.
    const std::pair<int, const char *> members[] = {{3, "frmMedian3"}, {4, "frmMedian4"}};
    for (const auto &[dimension, name] : members) {
        SCOPED_TRACE(name);
        Forms::instance().show(QString::fromLatin1(name), [dimension]() -> Form * {
            SquareForm *square = dimension == 3 ? static_cast<SquareForm *>(new Form3)
                                                : static_cast<SquareForm *>(new Form4);
            // The view is built from its square form, and the square is then deleted before the
            // view is shown.
            auto *view = new SymmetricView(SymmetricView::member(dimension), square);
            delete square;
            return view;
        });
        settle();
        // Only the view is open, because the square was never shown.
        EXPECT_EQ(openForms(), QStringList{name});
        for (const char *g : {"grdGrid", "grdGrid1", "grdGrid2"}) {
            FlexGrid *table = grid(name, g);
            ASSERT_NE(table, nullptr) << g;
            EXPECT_EQ(allTexts(table).join(QString()), QString()) << g;
        }
        form(name)->close();
        settle();
    }
}
