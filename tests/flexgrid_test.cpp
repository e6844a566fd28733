/*
 * Exercises FlexGrid as a widget on its own: per-cell texts, colours and alignment, the batching
 * of model change signals, the current cell under code, keyboard and mouse, scrolling by whole
 * cells, hit tests up to the ends of int, the accessibility table and cell interfaces, and how a
 * text that does not fit is drawn. Each test starts from the fixture's shown 30 x 30 grid, whose
 * model a fatal QAbstractItemModelTester watches throughout. Changes the grid applies later are
 * followed by support::settle before they are checked. Drawn results are read back by grabbing the
 * viewport and counting ink with inkIn.
 */
#include "platform/flexgrid.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <limits>

#include "support.h"

namespace {

// A shown grid of 30 x 30 cells, 40 x 20 pixels each, in a 200 x 100 view.
class FlexGridTest : public testing::Test {
protected:
    void SetUp() override {
        grid.setObjectName("grid");
        grid.setGeometry(0, 0, 200, 100);
        for (int i = 0; i < 30; ++i) {
            // Sizes are in twips at 15 to the pixel: 600 gives the 40-pixel columns and 300 the
            // 20-pixel rows that every pixel rectangle below is built on.
            grid.setColWidth(i, 600);
            grid.setRowHeight(i, 300);
        }
        // Parented to the grid, the tester lives as long as the grid does, and in Fatal mode any
        // model inconsistency a test provokes ends the run instead of passing unnoticed.
        new QAbstractItemModelTester(grid.model(),
                                     QAbstractItemModelTester::FailureReportingMode::Fatal, &grid);
        grid.show();
        // Tests start only after the shown grid has settled, so geometry and scroll bars read in
        // them are current.
        support::settle();
    }

    // Pixels of the view that differ from the cell background, within `rect`.
    int inkIn(const QImage &image, const QRect &rect) {
        // Only the Base colour counts as empty: text, the mark or any other drawing all count as
        // ink, so callers keep their rectangles a pixel inside a cell's edges.
        const QRgb background = grid.palette().color(QPalette::Base).rgb();
        int ink = 0;
        // Both ends are inclusive, as QRect's bottom() and right() are: QRect(1, 1, 37, 17) covers
        // x 1 to 37 and y 1 to 17, inside cell (0, 0) at x 0 to 39 and y 0 to 19.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.pixel(x, y) != background) ++ink;
        return ink;
    }

    // With 30 by 30 cells the accessibility tests count 900 children, numbered 0 to 899.
    FlexGrid grid{30, 30};
};

TEST_F(FlexGridTest, KeepsTextsColoursAndAlignmentPerCell) {
    grid.setTextMatrix(0, 0, QStringLiteral("-12.5"));
    grid.setTextMatrix(0, 1, QStringLiteral("합계"));
    // setRow and setCol choose the current cell, and the setCell calls after them apply to that
    // cell, (2, 3), as the getters with explicit coordinates confirm.
    grid.setRow(2);
    grid.setCol(3);
    grid.setCellForeColor(qRgb(255, 0, 0));
    grid.setCellBackColor(qRgb(230, 230, 230));
    grid.setCellAlignment(FlexGrid::CenterCenter);

    EXPECT_EQ(grid.textMatrix(0, 0), "-12.5");
    EXPECT_EQ(grid.textMatrix(0, 1), "합계");
    // A cell never written reads as the empty string, and an unset colour as an invalid QColor.
    EXPECT_EQ(grid.textMatrix(5, 5), "");
    EXPECT_EQ(grid.cellForeColor(2, 3), QColor(255, 0, 0));
    EXPECT_EQ(grid.cellBackColor(2, 3), QColor(230, 230, 230));
    EXPECT_FALSE(grid.cellForeColor(0, 0).isValid());
    EXPECT_EQ(grid.cellAlignment(2, 3), FlexGrid::CenterCenter);
    EXPECT_EQ(grid.cellAlignment(0, 0), FlexGrid::General);

    // Where no alignment was set, numbers stand right and other texts left.
    const auto alignment = [&](int r, int c) {
        // The role holds Qt alignment flags as an int, so it is cast back before its bits are
        // tested.
        return Qt::Alignment(grid.model()->index(r, c).data(Qt::TextAlignmentRole).toInt());
    };
    // General alignment decides by the text: "-12.5" reads as a number and goes right, the Hangul
    // text goes left, while the explicit CenterCenter overrides both rules.
    EXPECT_TRUE(alignment(0, 0) & Qt::AlignRight);
    EXPECT_TRUE(alignment(0, 1) & Qt::AlignLeft);
    EXPECT_TRUE(alignment(2, 3) & Qt::AlignHCenter);

    // A long text replaces a short one and the other way round.
    const QString longText(100, QChar(u'가'));
    // Going from 100 characters down to one checks that the shorter text keeps no tail of the
    // longer one.
    grid.setTextMatrix(0, 0, longText);
    EXPECT_EQ(grid.textMatrix(0, 0), longText);
    grid.setTextMatrix(0, 0, QStringLiteral("7"));
    EXPECT_EQ(grid.textMatrix(0, 0), "7");
}

TEST_F(FlexGridTest, TellsTheModelsObserversOncePerBatch) {
    int announcements = 0;
    QObject::connect(grid.model(), &QAbstractItemModel::dataChanged, [&] { ++announcements; });
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 30; ++c) grid.setTextMatrix(r, c, QStringLiteral("1"));
    // 900 writes raise no signal while they run; only after settle does a single dataChanged cover
    // them all, and the model already serves the new text at the far corner.
    EXPECT_EQ(announcements, 0);
    support::settle();
    EXPECT_EQ(announcements, 1);
    EXPECT_EQ(grid.model()->index(29, 29).data().toString(), "1");
}

TEST_F(FlexGridTest, CurrentCellMovesByCodeWithoutScrollingAndByKeyboardWithIt) {
    // Cell (25, 25) lies at x 1000 and y 500, far outside the 200 x 100 view, yet the scroll bars
    // stay at 0: moving by code never scrolls.
    grid.setRow(25);
    grid.setCol(25);
    support::settle();
    EXPECT_EQ(grid.row(), 25);
    EXPECT_EQ(grid.col(), 25);
    EXPECT_EQ(grid.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 0);

    grid.setFocus();
    // Keys, unlike code, scroll so that the new current cell lies wholly inside the viewport.
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.row(), 26);
    EXPECT_EQ(grid.col(), 26);
    EXPECT_GT(grid.horizontalScrollBar()->value(), 0);
    EXPECT_GT(grid.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(grid.viewport()->rect().contains(grid.cellRect(26, 26)));

    // Ctrl+End goes to the last cell, Home to column 0 of the same row, scrolling back to the left
    // edge, and PageUp moves up at least one row while keeping the cell in view.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.row(), 29);
    EXPECT_EQ(grid.col(), 29);
    EXPECT_TRUE(grid.viewport()->rect().contains(grid.cellRect(29, 29)));
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.row(), 29);
    EXPECT_EQ(grid.col(), 0);
    EXPECT_EQ(grid.horizontalScrollBar()->value(), 0);
    QTest::keyClick(&grid, Qt::Key_PageUp);
    EXPECT_LT(grid.row(), 29);
    EXPECT_TRUE(grid.viewport()->rect().contains(grid.cellRect(grid.row(), 0)));
}

// The grid scrolls by whole columns and rows, as the grid it mirrors: a cell cut at the top or
// left would lose its minus sign or leading digits.
TEST_F(FlexGridTest, ScrollingKeepsTheTopLeftCellInViewWhole) {
    // cellAt answers as (column, row), hence cellRect(first.y(), first.x()); the cell under the
    // viewport's origin must start exactly there. The ASSERT leaves only the lambda.
    auto expectWholeTopLeft = [&](const char *how) {
        const QPoint first = grid.cellAt(QPoint(0, 0));
        ASSERT_GE(first.x(), 0) << how;
        EXPECT_EQ(grid.cellRect(first.y(), first.x()).topLeft(), QPoint(0, 0)) << how;
    };
    const QRect view = grid.viewport()->rect();
    // With a view a whole number of columns wide, scrolling by pixels to show a cell at the right
    // edge would also line columns up at the left, and the test could not tell the two apart.
    ASSERT_NE(view.width() % 40, 0) << "the view must cut a column for this test to tell";
    grid.setFocus();
    // Ctrl+Home gives a known start at cell (0, 0) with nothing scrolled.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 24; ++i) {
        QTest::keyClick(&grid, Qt::Key_Right);
        expectWholeTopLeft("Right");
        EXPECT_TRUE(view.contains(grid.cellRect(grid.row(), grid.col()))) << "Right " << i;
    }
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&grid, Qt::Key_PageDown);
        expectWholeTopLeft("Page Down");
        EXPECT_TRUE(view.contains(grid.cellRect(grid.row(), grid.col())));
    }
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_TRUE(view.contains(grid.cellRect(grid.row(), grid.col())));

    // Scroll bar actions and the wheel move the view without moving the current cell, and each
    // must still stop on a column and row boundary.
    grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    expectWholeTopLeft("a page of the horizontal scroll bar");
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    expectWholeTopLeft("a page of the vertical scroll bar");
    grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    expectWholeTopLeft("an arrow of the scroll bar");
    // An angle delta of -120 is one wheel notch downwards, with no pixel delta, sent to the
    // viewport that handles it.
    QWheelEvent wheel(QPointF(50, 50), grid.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
    expectWholeTopLeft("the wheel");

    // At the far end the last column and row show whole, against the view's far edges.
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    expectWholeTopLeft("the far end");
    EXPECT_TRUE(view.contains(grid.cellRect(29, 29)));
}

TEST_F(FlexGridTest, ClickMovesTheCurrentCell) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(50, 30));
    // The click at (50, 30) falls in column 50 / 40 = 1 and row 30 / 20 = 1 of the unscrolled
    // grid.
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), 1);
}

// A screen reader may ask for the cell at any point, up to the far ends of int, with the grid
// scrolled: a point beyond the cells has none.
TEST_F(FlexGridTest, APointBeyondTheCellsHasNoneUpToTheEndsOfInt) {
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    // Once scrolled, cellRect gives view coordinates, so cell (0, 0) lies above and left of the
    // origin.
    const QRect first = grid.cellRect(0, 0);
    const QRect last = grid.cellRect(29, 29);
    // Column 29 starts at 29 x 40 = 1160 pixels when unscrolled; anything less proves the scroll
    // took effect.
    ASSERT_LT(last.left(), 29 * 40) << "the grid is not scrolled";
    // The last pixel of the last cell still hits it, and one pixel further right or down hits
    // nothing.
    EXPECT_EQ(grid.cellAt(last.bottomRight()), QPoint(29, 29));
    EXPECT_EQ(grid.cellAt(last.bottomRight() + QPoint(1, 0)), QPoint(-1, -1));
    EXPECT_EQ(grid.cellAt(last.bottomRight() + QPoint(0, 1)), QPoint(-1, -1));

    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Each end of int on either axis and their mixes, plus the points one pixel before the first
    // cell, which lie off the view's top left once scrolled.
    const QPoint beyond[] = {{kMax, 0},
                             {kMax - 5, 10},
                             {0, kMax},
                             {kMax, kMax},
                             {kMin, 0},
                             {0, kMin},
                             {kMin, kMin},
                             {kMin, kMax},
                             {kMax, kMin},
                             first.topLeft() - QPoint(1, 0),
                             first.topLeft() - QPoint(0, 1)};
    for (const QPoint &point : beyond)
        EXPECT_EQ(grid.cellAt(point), QPoint(-1, -1)) << point.x() << ", " << point.y();

    // The same through the screen reader's own hit test, in screen coordinates.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    // childAt takes screen coordinates, so the centre of the last cell is mapped from the viewport
    // to the screen before it is asked for.
    EXPECT_EQ(table->childAt(kMax - 5, 10), nullptr);
    EXPECT_EQ(table->childAt(10, kMax - 5), nullptr);
    const QPoint centre = grid.viewport()->mapToGlobal(last.center());
    QAccessibleInterface *cell = table->childAt(centre.x(), centre.y());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 29);
}

TEST_F(FlexGridTest, ScreenReaderReadsEveryCellAlsoOutOfView) {
    // Row 28 lies 560 pixels down, far outside the unscrolled view, so its text must reach the
    // reader without the cell being shown.
    grid.setTextMatrix(28, 27, QStringLiteral("3280"));
    support::settle();
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface *cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    // The table reports all 30 rows and columns, not only those in view.
    EXPECT_EQ(cells->rowCount(), 30);
    EXPECT_EQ(cells->columnCount(), 30);
    QAccessibleInterface *cell = cells->cellAt(28, 27);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), "3280");
}

// Qt's AT-SPI bridge asks for the extent and selection of any row and column, or of any index,
// and reads them from what cellAt gives without checking it: outside the table that is a cell
// that is none, neither in the table nor spanning anything.
TEST_F(FlexGridTest, AScreenReaderAskingOutsideTheTableFindsNoCell) {
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface *cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    // Each point unpacks as (row, column): one step past each edge, both outer corners and a row
    // far beyond.
    const QPoint outside[] = {{-1, 0}, {30, 0}, {0, -1}, {0, 30}, {-1, -1}, {30, 30}, {900, 0}};
    for (const auto [row, col] : outside) {
        SCOPED_TRACE(testing::Message() << "row " << row << ", column " << col);
        QAccessibleInterface *none = cells->cellAt(row, col);
        // Such a cell is still a non-null interface with a table cell interface, so a caller that
        // reads it unchecked gets zero extents, no selection, indices of -1 and no place among the
        // table's children.
        ASSERT_NE(none, nullptr);
        ASSERT_NE(none->tableCellInterface(), nullptr);
        EXPECT_EQ(none->tableCellInterface()->rowExtent(), 0);
        EXPECT_EQ(none->tableCellInterface()->columnExtent(), 0);
        EXPECT_FALSE(none->tableCellInterface()->isSelected());
        EXPECT_EQ(none->tableCellInterface()->rowIndex(), -1);
        EXPECT_EQ(none->tableCellInterface()->columnIndex(), -1);
        EXPECT_FALSE(none->isValid());
        EXPECT_EQ(table->indexOfChild(none), -1);
    }
    // The 900 children are numbered 0 to 899, so -1, 900 and 901 name none.
    for (int index : {-1, 900, 901}) EXPECT_EQ(table->child(index), nullptr) << index;
    // Cells of the table answer for themselves.
    QAccessibleInterface *corner = cells->cellAt(29, 29);
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->isValid());
    EXPECT_EQ(corner->tableCellInterface()->rowExtent(), 1);
    // Children count row by row: 29 x 30 + 29 = 899, and child(899) gives back the very interface
    // cellAt gave.
    EXPECT_EQ(table->indexOfChild(corner), 899);
    EXPECT_EQ(table->child(899), corner);
}

TEST_F(FlexGridTest, DrawsTextInsideItsCellNeverIntoItsNeighbours) {
    grid.setTextMatrix(0, 0, QStringLiteral("12"));
    grid.setTextMatrix(1, 1, QStringLiteral("123456789012345"));
    grid.setTextMatrix(2, 2, QStringLiteral("가나다라마바사아자차"));
    // The current cell moves to (4, 4), at x 160 to 199 and y 80 to 99, away from every rectangle
    // measured below.
    grid.setRow(4);
    grid.setCol(4);
    support::settle();
    const QImage image = grid.viewport()->grab().toImage();

    EXPECT_GT(inkIn(image, QRect(1, 1, 37, 17)), 10) << "a short number shows";
    // Texts too wide for their cell, drawn as the mark, leave their neighbours untouched.
    EXPECT_EQ(grid.cellPlacement(1, 1).fit, textfit::Fit::Mark);
    // Fifteen digits and ten Hangul syllables are both placed as the mark, and the tool tip still
    // carries the whole text.
    EXPECT_EQ(grid.cellPlacement(2, 2).fit, textfit::Fit::Mark);
    EXPECT_EQ(grid.cellToolTip(2, 2), "가나다라마바사아자차");
    // Each rectangle sits a pixel inside a 40 x 20 cell: (41, 21) is cell (1, 1), (1, 21) and (81,
    // 21) its left and right neighbours, (81, 41) cell (2, 2) and (121, 41) its right neighbour.
    EXPECT_GT(inkIn(image, QRect(41, 21, 37, 17)), 10);
    EXPECT_EQ(inkIn(image, QRect(1, 21, 37, 17)), 0);
    EXPECT_EQ(inkIn(image, QRect(81, 21, 37, 17)), 0);
    EXPECT_GT(inkIn(image, QRect(81, 41, 37, 17)), 10);
    EXPECT_EQ(inkIn(image, QRect(121, 41, 37, 17)), 0);
}

TEST_F(FlexGridTest, ALastColumnWiderThanTheViewIsTheFarthestToScrollTo) {
    grid.setColWidth(29, 6000);  // 400 pixels
    grid.setRowHeight(29, 6000);
    support::settle();
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    // The scroll bars count columns and rows, not pixels: their maximum stays 29 though the last
    // column and row exceed the view, so at the far end the last cell stands at the top left.
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 29);
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), 29);
    EXPECT_EQ(grid.cellAt(QPoint(0, 0)), QPoint(29, 29)) << "the view is never left empty";
}

TEST_F(FlexGridTest, CellsSmallerThanTheirTextKeepItInside) {
    grid.setColWidth(1, 60);   // 4 pixels: narrower than one "#"
    grid.setRowHeight(1, 90);  // 6 pixels: lower than the face
    grid.setTextMatrix(0, 1, QStringLiteral("8"));
    grid.setTextMatrix(1, 0, QStringLiteral("88"));
    grid.setRow(4);
    grid.setCol(4);
    support::settle();
    const QImage image = grid.viewport()->grab().toImage();
    // Column 1 spans x 40 to 43 and row 1 y 20 to 25, so column 2 starts at 44 and row 2 at 26;
    // the rectangles probe the mark within column 1 and the cells beside the squeezed ones.
    EXPECT_GT(inkIn(image, QRect(40, 0, 3, 19)), 0) << "the mark shows in its column";
    EXPECT_EQ(inkIn(image, QRect(45, 1, 37, 17)), 0) << "the mark stays out of its neighbour";
    EXPECT_EQ(inkIn(image, QRect(1, 1, 37, 17)), 0) << "the low row stays out of the row above";
    EXPECT_EQ(inkIn(image, QRect(1, 27, 37, 17)), 0) << "and out of the row below";
}

}  // namespace
