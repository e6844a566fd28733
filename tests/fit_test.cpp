// Numbers wider than their place: drawn whole and narrower down to 60 % of their width, past that
// as a row of "#", never as a fragment; the whole text in a tooltip; value labels that widen only
// into free space.
#include <QAbstractItemModel>
#include <QApplication>
#include <QGlyphRun>
#include <QHelpEvent>
#include <QPainter>
#include <QRawFont>
#include <QToolTip>

#include "fitlabel.h"
#include "numbertext.h"
#include "support.h"
#include "textfit.h"

using namespace support;

namespace {

using textfit::Fit;

struct PlaceCase {
    double text, room;
    Qt::Alignment align;
    Fit fit;
    double scale, x;
    int marks;
};

TEST(TextFit, PlacesEachTextAsItIsNarrowerOrAsTheMark) {
    // Room from x = 10, "#" 6 wide.
    const PlaceCase cases[] = {
        {30, 30, Qt::AlignLeft, Fit::Normal, 1, 10, 0},
        {30, 30, Qt::AlignRight, Fit::Normal, 1, 10, 0},
        {20, 30, Qt::AlignRight, Fit::Normal, 1, 20, 0},
        {20, 30, Qt::AlignHCenter, Fit::Normal, 1, 15, 0},
        {0, 30, Qt::AlignRight, Fit::Normal, 1, 40, 0},
        // Narrower in steps of 5 %, never wider than the room.
        {36, 30, Qt::AlignLeft, Fit::Narrower, 0.8, 10, 0},
        {36, 30, Qt::AlignRight, Fit::Narrower, 0.8, 11.2, 0},
        {36, 30, Qt::AlignHCenter, Fit::Narrower, 0.8, 10.6, 0},
        {31, 30, Qt::AlignRight, Fit::Narrower, 0.95, 10.55, 0},
        {50, 30, Qt::AlignLeft, Fit::Narrower, 0.6, 10, 0},  // exactly 60 %
        // Past 60 %: as many "#" as the room holds, in the text's alignment.
        {51, 30, Qt::AlignLeft, Fit::Mark, 1, 10, 5},
        {60, 31, Qt::AlignRight, Fit::Mark, 1, 11, 5},
        {60, 31, Qt::AlignHCenter, Fit::Mark, 1, 10.5, 5},
        {1e9, 30, Qt::AlignRight, Fit::Mark, 1, 10, 5},
        // A room narrower than one "#" still shows one, from its left edge.
        {60, 4, Qt::AlignRight, Fit::Mark, 1, 10, 1},
    };
    for (const PlaceCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "text " << c.text << " in " << c.room << " aligned " << int(c.align));
        const textfit::Placement p = textfit::place(c.text, 10, c.room, c.align, 6);
        EXPECT_EQ(p.fit, c.fit);
        EXPECT_DOUBLE_EQ(p.scale, c.scale);
        EXPECT_NEAR(p.x, c.x, 1e-9);
        EXPECT_EQ(p.marks, c.marks);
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

    // What the cell's text looks like drawn whole at `scale` from `x`, on the cell's background.
    QImage drawnWhole(int row, int col, double scale, double x) {
        QImage image(g->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        const QColor back = g->cellBackColor(row, col).isValid()
                                ? g->cellBackColor(row, col)
                                : g->palette().color(QPalette::Base);
        image.fill(back);
        QFont smooth = g->font();
        smooth.setStyleStrategy(QFont::PreferAntialias);
        const QRawFont raw = QRawFont::fromFont(smooth);
        const QString text = g->textMatrix(row, col);
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        const QRect cell = g->cellRect(row, col);
        const qreal height = raw.ascent() + raw.descent();
        const qreal top = std::round(cell.top() + (cell.height() - 1 - height) / 2);
        const qreal baseline = std::round(top + raw.ascent());
        QList<QPointF> positions;
        qreal pen = std::round(x) / scale;
        for (const QPointF &advance : advances) {
            positions.append(QPointF(pen, baseline));
            pen += advance.x();
        }
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        QPainter painter(&image);
        painter.setPen(g->cellForeColor(row, col).isValid() ? g->cellForeColor(row, col)
                                                            : g->palette().color(QPalette::Text));
        painter.setTransform(QTransform::fromScale(scale, 1));
        painter.drawGlyphRun(QPointF(0, 0), run);
        return image;
    }

    static int differing(const QImage &a, const QImage &b, const QRect &rect) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) ++n;
        return n;
    }

    FlexGrid *g = nullptr;
};

TEST_F(FittedCellsTest, WideNumbersAreDrawnWholeAndNarrowerNeverClipped) {
    ASSERT_EQ(g->textMatrix(0, 0), "-822.5");
    int narrower = 0;
    for (int c = 0; c < 81; ++c) narrower += g->cellPlacement(0, c).fit == Fit::Narrower;
    EXPECT_GT(narrower, 60) << "most cells of the first row need the narrower drawing";

    const QImage shown =
        g->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // "-822.5" lost its minus, "2822.5" its 2, and "-2280.5" both ends, when clipped.
    for (const auto &[row, col] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 0}}) {
        SCOPED_TRACE(g->textMatrix(row, col).toStdString());
        const textfit::Placement p = g->cellPlacement(row, col);
        ASSERT_EQ(p.fit, Fit::Narrower);
        EXPECT_GE(p.scale, textfit::kMinScale);
        const QRect cell = g->cellRect(row, col).adjusted(1, 0, -2, -1);
        EXPECT_GE(p.x, cell.left());
        EXPECT_LE(p.x + p.width, cell.right() + 1.0);
        EXPECT_LE(differing(shown, drawnWhole(row, col, p.scale, p.x), cell), 2)
            << "the cell is not the whole text drawn at " << p.scale;
        // The clipped drawing at full width looks different: the comparison can tell them apart.
        const double clippedX = cell.right() + 1 - p.width / p.scale;
        EXPECT_GT(differing(shown, drawnWhole(row, col, 1, clippedX), cell), 20);
    }
}

TEST_F(FittedCellsTest, HoveringANarrowerCellShowsItsWholeText) {
    const QRect narrowed = g->cellRect(0, 0);
    QHelpEvent hover(QEvent::ToolTip, narrowed.center(),
                     g->viewport()->mapToGlobal(narrowed.center()));
    QApplication::sendEvent(g->viewport(), &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "-822.5");
    EXPECT_EQ(g->cellToolTip(0, 0), "-822.5");
    EXPECT_EQ(g->textMatrix(0, 0), "-822.5") << "the cell keeps its whole text";
    EXPECT_EQ(g->model()->index(0, 0).data().toString(), "-822.5");

    // A number drawn at its normal width has no tooltip.
    typeNum("Form4", "1");
    ASSERT_EQ(g->cellPlacement(0, 0).fit, Fit::Normal);
    EXPECT_EQ(g->cellToolTip(0, 0), "");
}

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
                EXPECT_GE(p.scale, textfit::kMinScale);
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
    const QString name = QStringLiteral("Form%1").arg(c.dimension);
    startProgram();
    click("Veltrim", QStringLiteral("Command%1").arg(c.dimension));
    typeNum(name, c.centre);
    expectValueLabelsFit(name);
    // The centre column and the averages read the centre number, whole.
    const QString centre = numtext::toText(numtext::toNumber(QString::fromUtf8(c.centre)));
    auto *centreLabel = control<FitLabel>(name, c.dimension == 1 ? "lbl52" : "lbl55");
    ASSERT_NE(centreLabel, nullptr);
    EXPECT_EQ(centreLabel->text(), centre);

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

TEST_F(FormsTest, AValueLabelShowingTheMarkHoversItsWholeText) {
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
    QToolTip::hideText();
}

}  // namespace
