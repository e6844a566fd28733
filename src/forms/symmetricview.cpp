/*
 * A window for a square of dimension 3 or 4 that shows three grids: the centre column, its
 * symmetric pairs with sums and averages, and the sums table. member picks the layout and tab
 * order for each dimension. Each fill reads the source form's Num afresh through a QPointer. load
 * runs the fills in a fixed order; a conversion failure stops the rest and is marked on the
 * source.
 */
#include "forms/symmetricview.h"

#include "forms/cellformat.h"
#include "forms/squareform.h"
#include "platform/controls.h"
#include "platform/numbertext.h"
#include "square/composition.h"

namespace {
const QString kAverage = QStringLiteral("평균");
const QString kSameAsCentre = QStringLiteral("(중앙수와 동일)");

// Writes value into one cell as formatted number text.
void put(FlexGrid *grid, int row, int col, double value) {
    grid->setTextMatrix(row, col, numtext::format(value));
}
}  // namespace

const SymmetricView::Member &SymmetricView::member(int dimension) {
    static const Member members[] = {
        {"frmMedian3",
         3,
         {5160, 480, 975, 6255},
         {6240, 960, 5535, 3375},
         {0, 600, 5055, 975},
         {5040, 240},
         {6240, 720},
         {0, 240},
         false,
         false},
        {"frmMedian4",
         4,
         {5160, 360, 975, 8175},
         {6240, 840, 5535, 7575},
         {0, 480, 5055, 975},
         {5040, 120},
         {6240, 600},
         {0, 120},
         true,
         true},
    };
    // Indexed by dimension - 3, so only dimensions 3 and 4 are valid.
    return members[dimension - 3];
}

SymmetricView::SymmetricView(const Member &member, SquareForm *source)
    : Form(QString::fromLatin1(member.name)),
      member_(member),
      source_(source),
      order_(square::orderOf(member.dimension)),
      pairs_((order_ - 1) / 2) {
    setWindowTitle(QStringLiteral("대칭수 보기"));
    setClientArea(60, 345, 11880, 8595);
    // Places a grid and gives it the text of its caption label as its accessible name, so each
    // label must exist before its grid.
    auto grid = [this](const char *name, int rows, int cols, const QRect &at, QLabel *caption) {
        auto *g = place(new FlexGrid(rows, cols), at.x(), at.y(), at.width(), at.height());
        g->setObjectName(name);
        g->setAccessibleName(caption->text());
        return g;
    };
    Label1 = place(controls::label("Label1", QStringLiteral("중앙수가 들어있는 열의 짝수")),
                   member.label1.x(), member.label1.y(), 2415, 255);
    Label2 = place(
        controls::label("Label2", QStringLiteral("중앙수를 중심으로 한 대칭위치에 있는 짝수")),
        member.label2.x(), member.label2.y(), 3615, 255);
    Label3 = place(controls::label("Label3", QStringLiteral("수표에 나타난 제수의 평균표시")),
                   member.label3.x(), member.label3.y(), 2535, 255);
    grdGrid = grid("grdGrid", order_, 1, member.grdGrid, Label1);
    // One row per pair, in seven columns: upper member, lower member, sum caption, sum, average
    // caption, average and note.
    grdGrid1 = grid("grdGrid1", pairs_, 7, member.grdGrid1, Label2);
    grdGrid2 = grid("grdGrid2", 4, 5, member.grdGrid2, Label3);
    // Dimension 4 tabs from the centre column through the pairs to the sums table; dimension 3
    // tabs the other way.
    if (member.tabFromCentreColumn)
        setTabOrder({grdGrid, grdGrid1, grdGrid2});
    else
        setTabOrder({grdGrid2, grdGrid1, grdGrid});
}

void SymmetricView::load() {
    if (!source_) return;  // the square form went before the view loaded: nothing to read
    try {
        // A throw in one fill skips every later fill and leaves those cells unwritten.
        FillSumTable();
        FillCentreColumn();
        FillSymmetricPairsTop();
        FillSymmetricPairsBottom();
        FillPairSums();
    } catch (const numtext::ValueError &error) {
        // The view opens with what it wrote; the square form shows what failed.
        source_->markFailure(error.failure());
    }
}

void SymmetricView::FillSumTable() {
    // Column 0 keeps its default alignment for the captions.
    for (int r = 0; r < 4; ++r)
        for (int c = 1; c < 5; ++c) cellformat::align(grdGrid2, r, c, FlexGrid::CenterCenter);
    const int widths[] = {1650, 700, 600, 500, 1450};
    for (int c = 0; c < 5; ++c) grdGrid2->setColWidth(c, widths[c]);
    const QString captions[] = {QStringLiteral("각 행수의 합계"), QStringLiteral("각 열상의 합계"),
                                QStringLiteral("각 대각선상의 합계"),
                                QStringLiteral("총수의 합계")};
    for (int r = 0; r < 4; ++r) grdGrid2->setTextMatrix(r, 0, captions[r]);
    // Line sums are order × n: order 27 with centre 1 gives 27 per line and 729 in total.
    for (int r = 0; r < 3; ++r) put(grdGrid2, r, 1, order_ * source_->centreNumber());
    // Two multiplications by the order, as the total is the line sum times the lines.
    put(grdGrid2, 3, 1, order_ * source_->centreNumber() * order_);
    for (int r = 0; r < 4; ++r) grdGrid2->setTextMatrix(r, 2, kAverage);
    // Averages show Num's text as typed.
    for (int r = 0; r < 4; ++r) grdGrid2->setTextMatrix(r, 3, source_->centreText());
    for (int r = 0; r < 4; ++r) grdGrid2->setTextMatrix(r, 4, kSameAsCentre);
}

void SymmetricView::FillCentreColumn() {
    grdGrid->setColWidth(0, 650);
    const int centre = square::centreOf(member_.dimension);
    for (int r = 0; r < order_; ++r) {
        const double n = source_->centreNumber();
        // The centre row shows n itself; every other row shows n plus that row's column offset.
        put(grdGrid, r, 0, r == centre ? n : n + square::centreColumnOffset(member_.dimension, r));
    }
}

void SymmetricView::FillSymmetricPairsTop() {
    // Each pair joins rows i and order - 1 - i of the centre column. Order 27 gives 13 pairs, from
    // rows 0 and 26 through rows 12 and 14, so row 13 belongs to none.
    for (int i = 0; i < pairs_; ++i)
        put(grdGrid1, i, 0,
            source_->centreNumber() + square::centreColumnOffset(member_.dimension, i));
}

void SymmetricView::FillSymmetricPairsBottom() {
    for (int i = 0; i < pairs_; ++i)
        put(grdGrid1, i, 1,
            source_->centreNumber() +
                square::centreColumnOffset(member_.dimension, order_ - 1 - i));
}

void SymmetricView::FillPairSums() {
    const int widths[] = {650, 650, 650, 550, 650, 550, 1450};
    for (int c = 0; c < 7; ++c) grdGrid1->setColWidth(c, widths[c]);
    for (int i = 0; i < pairs_; ++i) {
        for (int c = 2; c < 7; ++c) cellformat::align(grdGrid1, i, c, FlexGrid::CenterCenter);
        grdGrid1->setTextMatrix(i, 2, QStringLiteral("합계"));
        const double n = source_->centreNumber();
        // The pair sum is twice the centre number, computed from Num rather than from the two
        // members.
        put(grdGrid1, i, 3, n + n);
        grdGrid1->setTextMatrix(i, 4, kAverage);
        // With pairAverageConverted, as for dimension 4, the average is converted and formatted
        // and can throw. Otherwise it is Num's text as typed.
        if (member_.pairAverageConverted)
            put(grdGrid1, i, 5, source_->centreNumber());
        else
            grdGrid1->setTextMatrix(i, 5, source_->centreText());
        grdGrid1->setTextMatrix(i, 6, kSameAsCentre);
    }
}
