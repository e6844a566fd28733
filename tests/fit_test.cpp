// Numbers wider than their place: drawn whole and narrower, crisp, down to the narrowest drawing
// that still reads clearly, past that as a row of "#", never as a fragment; the whole text in a
// tooltip that follows the number; value labels that widen only into free space. How much of the
// squares each drawing saves from the mark.
#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>
#include <array>

#include "forms/cellformat.h"
#include "platform/numbertext.h"
#include "platform/textfit.h"
#include "support.h"

using namespace support;

namespace {

using textfit::Fit;

struct PlaceCase {
    std::array<double, textfit::kSteps> widths;  // the text's extent in each drawing
    double room;
    Qt::Alignment align;
    Fit fit;
    int step;
    double x;
    int marks;
};

TEST(TextFit, PlacesEachTextInTheFirstDrawingThatFitsOrAsTheMark) {
    // Room from x = 10, "#" 6 wide.
    const PlaceCase cases[] = {
        {{30, 27, 26, 24}, 30, Qt::AlignLeft, Fit::Normal, 0, 10, 0},
        {{30, 27, 26, 24}, 30, Qt::AlignRight, Fit::Normal, 0, 10, 0},
        {{20, 18, 17, 15}, 30, Qt::AlignRight, Fit::Normal, 0, 20, 0},
        {{20, 18, 17, 15}, 30, Qt::AlignHCenter, Fit::Normal, 0, 15, 0},
        {{0, 0, 0, 0}, 30, Qt::AlignRight, Fit::Normal, 0, 40, 0},
        // The widest narrower drawing that fits.
        {{36, 29, 26, 24}, 30, Qt::AlignLeft, Fit::Narrower, 1, 10, 0},
        {{36, 29, 26, 24}, 30, Qt::AlignRight, Fit::Narrower, 1, 11, 0},
        {{36, 31, 26, 24}, 30, Qt::AlignHCenter, Fit::Narrower, 2, 12, 0},
        {{36, 33, 31, 30}, 30, Qt::AlignRight, Fit::Narrower, 3, 10, 0},
        // Past the narrowest: as many "#" as the room holds, in the text's alignment.
        {{36, 33, 32, 31}, 30, Qt::AlignLeft, Fit::Mark, 0, 10, 5},
        {{60, 50, 45, 40}, 31, Qt::AlignRight, Fit::Mark, 0, 11, 5},
        {{60, 50, 45, 40}, 31, Qt::AlignHCenter, Fit::Mark, 0, 10.5, 5},
        {{1e9, 1e9, 1e9, 1e9}, 30, Qt::AlignRight, Fit::Mark, 0, 10, 5},
        // A room narrower than one "#" still shows one, from its left edge.
        {{60, 50, 45, 40}, 4, Qt::AlignRight, Fit::Mark, 0, 10, 1},
    };
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "text " << c.widths[0] << " in " << c.room << " aligned " << int(c.align));
        int asked = 0;
        const textfit::Placement p = textfit::place(
            [&](int step) {
                ++asked;
                return c.widths[std::size_t(step)];
            },
            10, c.room, c.align, [] { return 6.0; });
        EXPECT_EQ(p.fit, c.fit);
        EXPECT_EQ(p.step, c.step);
        EXPECT_NEAR(p.x, c.x, 1e-9);
        EXPECT_EQ(p.marks, c.marks);
        if (p.fit == Fit::Narrower) {
            EXPECT_EQ(asked, p.step + 1) << "drawings narrower than needed are not measured";
        }
        if (p.fit != Fit::Mark || p.marks > 1) {
            EXPECT_LE(p.x + p.width, 10 + c.room + 1e-9);
        }
        EXPECT_GE(p.x, 10 - 1e-9);
    }
}

TEST(TextFit, ToolTipsHoldTheWholeTextInLinesAndShortenOnlyTextsBeyondAScreen) {
    EXPECT_EQ(textfit::toolTipText("-822.5"), "-822.5");
    const QString digits = QString(150, '7');
    EXPECT_EQ(textfit::toolTipText(digits).remove('\n'), digits);
    EXPECT_EQ(textfit::toolTipText(digits).count('\n'), 1);

    const QString huge = QString(99999, '0') + "5";
    const QString shown = textfit::toolTipText(huge);
    EXPECT_LT(shown.size(), 2000);
    EXPECT_TRUE(shown.endsWith("005"));
    EXPECT_TRUE(shown.contains(QString::number(huge.size() - 1600)));
}

// Each character that numbers are made of, drawn by the grid alone in a cell at each of its
// drawings, and the cell's pixels read back.
class LegibilityTest : public testing::Test {
protected:
    static constexpr int kChars = 12;
    static constexpr char kCharset[kChars + 1] = "0123456789-.";

    void SetUp() override {
        grid.setGeometry(0, 0, 1200, 60);
        grid.show();
        settle();
    }

    // Sets column `col` to the widest cell in which the grid draws its text at `step`.
    bool narrowTo(int col, int step) {
        for (int twips = 1275; twips > 0; twips -= 15) {
            grid.setColWidth(col, twips);
            settle();
            if (grid.cellPlacement(0, col).fit == (step ? Fit::Narrower : Fit::Normal) &&
                grid.cellPlacement(0, col).step == step)
                return true;
        }
        return false;
    }

    // One more column, to hold the current cell's focus rectangle.
    FlexGrid grid{1, kChars + 1};
};

TEST_F(LegibilityTest, NarrowerDigitsKeepFullStrengthStrokesAndStayDistinct) {
    struct Colours {
        QRgb fore, back;
    };
    const Colours colours[] = {
        {0x000000, 0xffffff},  // black on white
        {cellformat::kBlue, cellformat::kGrey},
        {cellformat::kRed, cellformat::kDarkGrey},
        {cellformat::kPink, cellformat::kGrey},  // the centres of the largest blocks
        {cellformat::kPink, 0xffffff},
        {cellformat::kBlue, cellformat::kLightGrey},
    };
    // Each character leads a text that narrows at every step, so the grid draws it in each of
    // its drawings; not a number, the text stands left, the character's ink from the cell's
    // left edge and apart from the rest.
    const QString tail = QStringLiteral(" -.-.-.-.000");
    for (int c = 0; c < kChars; ++c) grid.setTextMatrix(0, c, QLatin1Char(kCharset[c]) + tail);
    for (int step = 0; step < textfit::kSteps; ++step) {
        for (int c = 0; c < kChars; ++c)
            ASSERT_TRUE(narrowTo(c, step))
                << "no cell width draws '" << kCharset[c] << "' at " << step;
        for (const Colours &colour : colours) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", colour " << std::hex
                                            << colour.fore << " on " << colour.back);
            for (int c = 0; c < kChars; ++c) {
                cellformat::fore(&grid, 0, c, colour.fore);
                cellformat::back(&grid, 0, c, colour.back);
            }
            grid.setCol(kChars);
            settle();
            const QImage shown = grid.viewport()->grab().toImage();
            // Each character's ink: the columns from the first inked one to the first blank one.
            constexpr int kWidth = 12;
            std::array<std::vector<bool>, kChars> ink;
            for (int c = 0; c < kChars; ++c) {
                const QRect cell = grid.cellRect(0, c).adjusted(0, 0, -1, -1);  // less the lines
                auto inked = [&](int x, int y) {
                    const QRgb pixel = shown.pixel(x, y) & 0xffffff;
                    if (pixel == colour.back) return false;
                    // Not greyed or smoothed: every stroke pixel is the text's own colour.
                    EXPECT_EQ(pixel, colour.fore)
                        << "'" << kCharset[c] << "' at (" << x - cell.left() << ", "
                        << y - cell.top() << ")";
                    return true;
                };
                int first = cell.left();
                auto columnInked = [&](int x) {
                    bool any = false;
                    for (int y = cell.top(); y <= cell.bottom(); ++y) any = inked(x, y) || any;
                    return any;
                };
                while (first <= cell.right() && !columnInked(first)) ++first;
                ASSERT_GT(first, cell.left()) << "'" << kCharset[c] << "' touches the line";
                std::vector<bool> &glyph = ink[std::size_t(c)];
                glyph.assign(std::size_t(kWidth * cell.height()), false);
                int strong = 0;
                for (int x = first; x < first + kWidth && columnInked(x); ++x)
                    for (int y = cell.top(); y <= cell.bottom(); ++y)
                        if (inked(x, y)) {
                            glyph[std::size_t((y - cell.top()) * kWidth + x - first)] = true;
                            ++strong;
                        }
                EXPECT_GE(strong, kCharset[c] == '.'   ? 1
                                  : kCharset[c] == '-' ? 2
                                                       : 6)
                    << "'" << kCharset[c] << "' shows";
            }
            for (int a = 0; a < kChars; ++a) {
                for (int b = a + 1; b < kChars; ++b) {
                    int differing = 0;
                    for (std::size_t k = 0; k < ink[std::size_t(a)].size(); ++k)
                        differing += ink[std::size_t(a)][k] != ink[std::size_t(b)][k];
                    EXPECT_GE(differing, 3)
                        << "'" << kCharset[a] << "' and '" << kCharset[b] << "' look alike";
                }
            }
        }
    }
}

// The cells of the 81x81 square for a centre with a fraction, where most are too wide.
class FittedCellsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        startProgram();
        click("Veltrim", "Command4");
        g = grid("Form4");
        ASSERT_NE(g, nullptr);
        typeNum("Form4", "-2.5");
    }
    void TearDown() override {
        QToolTip::hideText();
        FormsTest::TearDown();
    }

    // Shows the tooltip of cell (row, col) as hovering it does.
    void hover(int row, int col) {
        const QPoint at = g->cellRect(row, col).center();
        QHelpEvent help(QEvent::ToolTip, at, g->viewport()->mapToGlobal(at));
        QApplication::sendEvent(g->viewport(), &help);
    }

    FlexGrid *g = nullptr;
};

TEST_F(FittedCellsTest, WideNumbersAreDrawnWholeAndNarrowerNeverClipped) {
    ASSERT_EQ(g->textMatrix(0, 0), "-822.5");
    int narrower = 0;
    for (int c = 0; c < 81; ++c) narrower += g->cellPlacement(0, c).fit == Fit::Narrower;
    EXPECT_GT(narrower, 60) << "most cells of the first row need the narrower drawing";

    // "-822.5" lost its minus, "2822.5" its 2, and "-2280.5" both ends, when clipped; at
    // -0.001, (13, 13) is a pink block centre.
    struct Case {
        const char *centre;
        int row, col;
    };
    for (const Case &c :
         {Case{"-2.5", 0, 0}, {"-2.5", 0, 1}, {"-2.5", 0, 2}, {"-2.5", 1, 0}, {"-0.001", 13, 13}}) {
        typeNum("Form4", c.centre);
        const QImage shown = g->viewport()->grab().toImage();
        SCOPED_TRACE(g->textMatrix(c.row, c.col).toStdString());
        const textfit::Placement p = g->cellPlacement(c.row, c.col);
        ASSERT_EQ(p.fit, Fit::Narrower);
        const QRect cell = g->cellRect(c.row, c.col).adjusted(0, 0, -1, -1);
        const QRect box = cell.adjusted(1, 0, -1, 0);
        EXPECT_GE(p.x, box.left());
        EXPECT_LE(p.x + p.width, box.right() + 1.0);
        const QColor back = g->cellBackColor(c.row, c.col);
        const QRgb backRgb = (back.isValid() ? back : g->palette().color(QPalette::Base)).rgb();
        // The ink spans exactly the whole text's width, inside the cell's padding.
        int left = cell.right() + 1;
        int right = cell.left() - 1;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (shown.pixel(x, y) != backRgb) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_EQ(left, int(std::round(p.x)));
        EXPECT_EQ(right + 1, int(std::round(p.x + p.width)));
        EXPECT_GT(left, cell.left());
        EXPECT_LT(right, cell.right());
    }
}

TEST_F(FittedCellsTest, HoveringANarrowerCellShowsItsWholeTextWhichFollowsTheCell) {
    hover(0, 0);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "-822.5");
    EXPECT_EQ(g->cellToolTip(0, 0), "-822.5");
    EXPECT_EQ(g->textMatrix(0, 0), "-822.5") << "the cell keeps its whole text";
    EXPECT_EQ(g->model()->index(0, 0).data().toString(), "-822.5");

    // The number changes under the tooltip, as a paste or an input method changes it, without a
    // key that would hide the tooltip itself.
    num("Form4")->setText("-3.5");
    settle();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "-823.5");

    // A number drawn at its normal width has no tooltip: the shown one goes.
    num("Form4")->setText("1");
    settle();
    ASSERT_EQ(g->cellPlacement(0, 0).fit, Fit::Normal);
    EXPECT_EQ(g->cellToolTip(0, 0), "");
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

// Opens the square form of `dimension` from the start-up form and types `centre`; its name.
QString openSquare(int dimension, const char *centre) {
    const QString name = QStringLiteral("Form%1").arg(dimension);
    startProgram();
    click("Veltrim", QStringLiteral("Command%1").arg(dimension));
    typeNum(name, centre);
    return name;
}

// How much of a square the narrower drawings save from the mark, and their glyphs in every
// narrower cell in view: as many runs of ink as characters, never two touching.
struct ShareCase {
    int dimension;
    const char *centre;
    double mostMarked;  // per cent of the cells
};

class MarkedShareTest : public FormsTest, public testing::WithParamInterface<ShareCase> {};

TEST_P(MarkedShareTest, FewCellsShowTheMarkAndNarrowerGlyphsStandApart) {
    const ShareCase c = GetParam();
    FlexGrid *g = grid(openSquare(c.dimension, c.centre));
    ASSERT_NE(g, nullptr);
    int marked = 0;
    for (int r = 0; r < g->rows(); ++r)
        for (int col = 0; col < g->cols(); ++col)
            marked += g->cellPlacement(r, col).fit == Fit::Mark;
    EXPECT_LE(100.0 * marked / (g->rows() * g->cols()), c.mostMarked);

    const QImage shown = g->viewport()->grab().toImage();
    int narrower = 0;
    for (int r = 0; r < g->rows(); ++r) {
        for (int col = 0; col < g->cols(); ++col) {
            const QRect cell = g->cellRect(r, col).adjusted(0, 0, -1, -1);  // less the lines
            if (g->cellPlacement(r, col).fit != Fit::Narrower ||
                !g->viewport()->rect().contains(cell) || (r == g->row() && col == g->col()))
                continue;
            ++narrower;
            const QColor fore = g->cellForeColor(r, col);
            const QRgb ink = (fore.isValid() ? fore : g->palette().color(QPalette::Text)).rgb();
            int runs = 0;
            bool inRun = false;
            for (int x = cell.left(); x <= cell.right(); ++x) {
                bool inked = false;
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    inked = inked || shown.pixel(x, y) == ink;
                runs += inked && !inRun;
                inRun = inked;
            }
            EXPECT_EQ(runs, g->textMatrix(r, col).size())
                << g->textMatrix(r, col).toStdString() << " at (" << r << ", " << col << ")";
        }
    }
    EXPECT_GT(narrower, 0);
}

INSTANTIATE_TEST_SUITE_P(Squares, MarkedShareTest,
                         testing::Values(ShareCase{4, "-17.75", 25}, ShareCase{3, "-17.75", 5},
                                         ShareCase{3, "100000", 10}, ShareCase{2, "100000", 40}),
                         [](const testing::TestParamInfo<ShareCase> &info) {
                             return "Form" + std::to_string(info.param.dimension) + "_" +
                                    std::to_string(info.index);
                         });

// Each value label reads its whole number, drawn narrower or as the mark with the whole number in
// its tooltip, and lies over or under no other control or label.
void expectValueLabelsFit(const QString &formName) {
    Form *f = form(formName);
    ASSERT_NE(f, nullptr);
    const auto labels = f->findChildren<FitLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    for (FitLabel *label : labels) {
        SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() +
                     "\"");
        const textfit::Placement p = label->placement();
        switch (p.fit) {
            case Fit::Normal:
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
                EXPECT_EQ(label->toolTip(), "");
                break;
            case Fit::Narrower:
                EXPECT_GT(p.step, 0);
                EXPECT_LE(p.x + p.width, label->width() + 1e-9);
                EXPECT_EQ(label->toolTip(), label->text());
                break;
            case Fit::Mark:
                EXPECT_GE(p.marks, 1);
                EXPECT_EQ(label->toolTip(), label->text());
                break;
        }
        for (QWidget *other : f->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other == label || other->isWindow()) continue;
            EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                << "lies over " << other->objectName().toStdString();
        }
    }
}

struct LabelCase {
    int dimension;
    const char *centre;
};

class ValueLabelsTest : public FormsTest, public testing::WithParamInterface<LabelCase> {};

TEST_P(ValueLabelsTest, ReadWholeAndKeepToTheirOwnRoomThenNarrowBack) {
    const LabelCase c = GetParam();
    const QString name = openSquare(c.dimension, c.centre);
    expectValueLabelsFit(name);
    // The centre column and the averages read the centre number, whole.
    const QString centre = numtext::toText(numtext::toNumber(QString::fromUtf8(c.centre)));
    auto *centreLabel = control<FitLabel>(name, c.dimension == 1 ? "lbl52" : "lbl55");
    ASSERT_NE(centreLabel, nullptr);
    EXPECT_EQ(centreLabel->text(), centre);
    // A screen reader reads it whole too, however it is drawn.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(centreLabel);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), centre);

    typeNum(name, "1");
    for (FitLabel *label : form(name)->findChildren<FitLabel *>()) {
        // Back to its designed place, less only where the design overlaps a neighbour.
        EXPECT_EQ(label->geometry(), label->designedGeometry().intersected(label->room()))
            << label->objectName().toStdString();
        EXPECT_GE(label->width(), label->designedGeometry().width() - 1);
        EXPECT_EQ(label->placement().fit, Fit::Normal);
    }
}

INSTANTIATE_TEST_SUITE_P(Centres, ValueLabelsTest,
                         testing::Values(LabelCase{1, "-123.25"}, LabelCase{1, "-1234567.5"},
                                         LabelCase{1, "123456789012"}, LabelCase{2, "-1.75"},
                                         LabelCase{2, "1234557.25"}, LabelCase{2, "-10000.125"}),
                         [](const testing::TestParamInfo<LabelCase> &info) {
                             std::string name = "Form" + std::to_string(info.param.dimension) + "_";
                             for (const char ch : std::string(info.param.centre))
                                 name += std::isdigit(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST_F(FormsTest, AValueLabelShowingTheMarkHoversItsWholeTextWhichFollowsTheLabel) {
    startProgram();
    click("Veltrim", "Command2");
    typeNum("Form2", "1234557.25");
    auto *pairSum = control<FitLabel>("Form2", "lbl63");
    ASSERT_NE(pairSum, nullptr);
    ASSERT_EQ(pairSum->placement().fit, Fit::Mark);
    const QPoint at = pairSum->rect().center();
    QHelpEvent hover(QEvent::ToolTip, at, pairSum->mapToGlobal(at));
    QApplication::sendEvent(pairSum, &hover);
    EXPECT_EQ(QToolTip::text(), "2469114.5");

    num("Form2")->setText("1234557.75");
    settle();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "2469115.5");
    num("Form2")->setText("1");
    settle();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    QToolTip::hideText();
}

}  // namespace
