// Numbers at every device pixel ratio a desktop uses: every glyph drawn whole, in its place and
// on the digits' line, a point too where its face drops it below, in the grid and in a value label,
// also after the window moves to a screen of another ratio and after a font change. The offscreen
// platform gives one screen per ratio (screens.json), as desktops at 96, 120, 144, 168 and 192 DPI
// do.
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fitlabel.h"
#include "platform/flexgrid.h"
#include "platform/textfit.h"
#include "support.h"

namespace {

using textfit::Fit;

// Numbers with their point at every place, and with a minus.
const QString kTexts[] = {".12345", "1.2345", "12.345", "123.45",
                          "1234.5", "12345.", "-1.234", "-12.34"};
constexpr int kCount = int(std::size(kTexts));

// One glyph's ink: its rows, and how far its top stands from the baseline.
struct Ink {
    int left = 0;
    int top = 0;
    std::vector<std::string> rows;
    int bottom = 0;  // its lowest row of ink; of a smoothed glyph, half strength at least
};

// The glyphs in `area` of `image`, left to right: the runs of columns that hold ink of colour
// `ink`. Every other pixel must be one of `blank`: a smoothed, greyed stroke is a fault. In a
// `smooth` drawing, every pixel that is not blank is ink, and a glyph's bottom is its lowest row
// at least half way from the first blank colour to `ink`.
std::vector<Ink> glyphsIn(const QImage &image, const QRect &area, QRgb ink,
                          std::initializer_list<QRgb> blank, bool smooth = false) {
    auto isBlank = [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y) & 0xffffff;
        return std::any_of(blank.begin(), blank.end(),
                           [&](QRgb b) { return (b & 0xffffff) == pixel; });
    };
    auto inked = [&](int x, int y) {
        return smooth ? !isBlank(x, y) : (image.pixel(x, y) & 0xffffff) == (ink & 0xffffff);
    };
    std::vector<Ink> glyphs;
    int start = -1;
    for (int x = area.left(); x <= area.right() + 1; ++x) {
        bool any = false;
        for (int y = area.top(); x <= area.right() && y <= area.bottom(); ++y) {
            any = any || inked(x, y);
            if (!inked(x, y) && !isBlank(x, y))
                ADD_FAILURE() << "a pixel neither ink nor background at (" << x << ", " << y
                              << "): " << std::hex << image.pixel(x, y);
        }
        if (any && start < 0) start = x;
        if (!any && start >= 0) {
            int top = area.bottom(), bottom = area.top();
            for (int gx = start; gx < x; ++gx)
                for (int y = area.top(); y <= area.bottom(); ++y)
                    if (inked(gx, y)) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            Ink glyph{start, top, {}, bottom};
            if (smooth) {
                const int full = std::abs(qGray(ink) - qGray(*blank.begin()));
                auto strong = [&](int gx, int y) {
                    return 2 * std::abs(qGray(image.pixel(gx, y)) - qGray(*blank.begin())) >= full;
                };
                glyph.bottom = std::numeric_limits<int>::min();
                for (int gx = start; gx < x; ++gx)
                    for (int y = top; y <= bottom; ++y)
                        if (strong(gx, y)) glyph.bottom = std::max(glyph.bottom, y);
            }
            for (int y = top; y <= bottom; ++y) {
                std::string row;
                for (int gx = start; gx < x; ++gx) row += inked(gx, y) ? '#' : '.';
                glyph.rows.push_back(row);
            }
            glyphs.push_back(glyph);
            start = -1;
        }
    }
    return glyphs;
}

// The points among the glyphs of a number: those whose ink starts lowest. Digits may touch at
// their normal width; a point stands apart from them.
std::vector<std::size_t> pointsAmong(const std::vector<Ink> &glyphs) {
    int top = std::numeric_limits<int>::min();
    for (const Ink &glyph : glyphs) top = std::max(top, glyph.top);
    std::vector<std::size_t> points;
    for (std::size_t k = 0; k < glyphs.size(); ++k)
        if (glyphs[k].top == top) points.push_back(k);
    return points;
}

// The lowest ink row of the glyphs other than the points: the digits' (a minus stands higher).
int digitsLine(const std::vector<Ink> &glyphs, const std::vector<std::size_t> &points) {
    int line = std::numeric_limits<int>::min();
    for (std::size_t k = 0; k < glyphs.size(); ++k)
        if (std::find(points.begin(), points.end(), k) == points.end())
            line = std::max(line, glyphs[k].bottom);
    return line;
}

// The rule for a point at every ratio: its lowest ink row is its digits' lowest.
void expectPointOnLine(const std::vector<Ink> &glyphs, const QString &text) {
    if (!text.contains(QLatin1Char('.')) || glyphs.size() < 2) return;
    const std::vector<std::size_t> points = pointsAmong(glyphs);
    for (const std::size_t point : points)
        EXPECT_EQ(glyphs[point].bottom, digitsLine(glyphs, points))
            << "the point is off the digits' line";
}

// How far above where drawText puts them the stamps draw the points of `glyphs`, drawn by
// drawText: a point it drops below its digits' line goes onto it.
int pointRaise(const std::vector<Ink> &glyphs, const QString &text) {
    if (!text.contains(QLatin1Char('.')) || glyphs.size() < 2) return 0;
    const std::vector<std::size_t> points = pointsAmong(glyphs);
    if (points.size() == glyphs.size()) return 0;  // a drawing cut off: no digits beside them
    return std::max(0, glyphs[points.front()].bottom - digitsLine(glyphs, points));
}

// `glyphs` of `text` as drawText draws them, with their points raised as the stamps raise them.
std::vector<Ink> pointSeated(std::vector<Ink> glyphs, const QString &text) {
    const int up = pointRaise(glyphs, text);
    if (up == 0) return glyphs;
    for (const std::size_t point : pointsAmong(glyphs)) {
        glyphs[point].top -= up;
        glyphs[point].bottom -= up;
    }
    return glyphs;
}

// How QPainter::drawText draws `c` alone in `font` at `ratio`, its top from the baseline.
Ink referenceGlyph(const QFont &font, qreal ratio, char c) {
    QImage image(QSize(160, 160), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(20, 60), QString(QLatin1Char(c)));
    painter.end();
    const std::vector<Ink> glyphs =
        glyphsIn(image, image.rect(), qRgb(0, 0, 0), {qRgb(255, 255, 255)});
    EXPECT_EQ(glyphs.size(), 1u) << c;
    Ink glyph = glyphs.empty() ? Ink{} : glyphs.front();
    glyph.top -= int(std::lround(60 * ratio));
    glyph.bottom -= int(std::lround(60 * ratio));
    return glyph;
}

// The device pixels of `rect`, in logical pixels of `from`, within the window `window`.
QRect devicePixels(QWidget *from, QWidget *window, const QRect &rect, qreal ratio) {
    const QRect at = rect.translated(from->mapTo(window, QPoint(0, 0)));
    const int left = int(std::ceil(at.left() * ratio));
    const int top = int(std::ceil(at.top() * ratio));
    const int right = int(std::floor((at.right() + 1) * ratio)) - 1;
    const int bottom = int(std::floor((at.bottom() + 1) * ratio)) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A text drawn as the style draws a label's.
struct StyleDrawn : QWidget {
    using QWidget::QWidget;
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        style()->drawItemText(&painter, rect(), int(alignment), palette(), isEnabled(), text,
                              foregroundRole());
    }
    QString text;
    Qt::Alignment alignment;
};

// A window with a grid of the texts, one per column and one empty column for the current cell,
// and a right-aligned value label that cannot widen.
class ScaleTest : public testing::Test {
protected:
    void SetUp() override {
        // At odd logical places, so the device pixels of their edges fall between whole ones.
        window.setGeometry(0, 0, 640, 120);
        grid->setGeometry(7, 5, 620, 40);
        for (int c = 0; c < kCount; ++c) grid->setTextMatrix(0, c, kTexts[c]);
        grid->setCol(kCount);
        QWidget *blocker = new QWidget(&window);
        blocker->setGeometry(0, 61, 7, 20);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(QFont(QStringLiteral("굴림"), 9));
        label->setDesignedGeometry(QRect(7, 61, 80, 20));
        window.show();
        support::settle();
    }

    void moveTo(qreal ratio) {
        for (QScreen *screen : QGuiApplication::screens()) {
            if (screen->devicePixelRatio() != ratio) continue;
            window.windowHandle()->setScreen(screen);
            window.move(screen->geometry().topLeft() + QPoint(11, 9));
            support::settle();
            // The platform keeps the window's size in device pixels.
            window.resize(640, 120);
            support::settle();
        }
        ASSERT_EQ(grid->devicePixelRatioF(), ratio) << "no screen of that ratio";
    }

    // Sets column `col` to the widest width that draws its text at `step`.
    bool narrowTo(int col, int step) {
        for (int twips = 900; twips > 0; twips -= 15) {
            grid->setColWidth(col, twips);
            const textfit::Placement p = grid->cellPlacement(0, col);
            if (p.fit == (step ? Fit::Narrower : Fit::Normal) && p.step == step) return true;
        }
        return false;
    }

    // Each narrower glyph is drawText's own, the glyphs apart and all on one line.
    void expectNarrowerGlyphs(const std::vector<Ink> &shown, const QString &text, const QFont &face,
                              qreal ratio) {
        ASSERT_EQ(int(shown.size()), text.size()) << "glyphs lost or touching";
        std::optional<int> line;
        for (int k = 0; k < text.size(); ++k) {
            const char c = text[k].toLatin1();
            SCOPED_TRACE(testing::Message() << "'" << c << "'");
            const Ink expected = referenceGlyph(face, ratio, c);
            EXPECT_EQ(shown[std::size_t(k)].rows, expected.rows);
            // The point stands on the digits' line, which need not be where drawText puts it.
            if (c == '.') continue;
            const int baseline = shown[std::size_t(k)].top - expected.top;
            if (!line) line = baseline;
            EXPECT_EQ(baseline, *line) << "off the line";
        }
        expectPointOnLine(shown, text);
    }

    // Returns the drawings used, one bit each.
    int expectGridDrawsRight(qreal ratio) {
        int steps = 0;
        for (int step = 0; step < textfit::kSteps; ++step) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", step " << step);
            std::vector<int> drawn;
            for (int c = 0; c < kCount; ++c)
                if (narrowTo(c, step)) drawn.push_back(c);
            if (!drawn.empty()) steps |= 1 << step;
            support::settle();
            const QImage shot = window.grab().toImage();
            for (const int c : drawn) {
                SCOPED_TRACE(kTexts[c].toStdString());
                const QRect cell = grid->cellRect(0, c).adjusted(0, 0, -1, -1);  // less the lines
                const QRect area = devicePixels(grid->viewport(), &window, cell, ratio);
                const auto shown = glyphsIn(shot, area, qRgb(0, 0, 0), {qRgb(255, 255, 255)});
                if (shown.empty()) {
                    ADD_FAILURE() << "nothing drawn";
                    continue;
                }
                EXPECT_GT(shown.front().left, area.left()) << "touches the cell's edge";
                const Ink &last = shown.back();
                EXPECT_LT(last.left + int(last.rows.front().size()) - 1, area.right());
                if (step > 0) {
                    expectNarrowerGlyphs(shown, kTexts[c],
                                         textfit::narrowerFont(grid->font(), step), ratio);
                    continue;
                }
                // At its normal width, exactly what drawText draws where the grid puts it, but for
                // a point it drops below the digits' line.
                const int pen = int(std::lround(grid->cellPlacement(0, c).x));
                bool same = false;
                for (int baseline = cell.top(); !same && baseline <= cell.bottom(); ++baseline) {
                    QImage reference(shot.size(), QImage::Format_RGB32);
                    reference.setDevicePixelRatio(ratio);
                    reference.fill(Qt::white);
                    QPainter painter(&reference);
                    painter.translate(grid->viewport()->mapTo(&window, QPoint(0, 0)));
                    painter.setFont(grid->font());
                    painter.setPen(Qt::black);
                    painter.drawText(QPointF(pen, baseline), kTexts[c]);
                    painter.end();
                    const auto drawn =
                        glyphsIn(reference, area, qRgb(0, 0, 0), {qRgb(255, 255, 255)});
                    const auto expected = pointSeated(drawn, kTexts[c]);
                    raised = std::max(raised, pointRaise(drawn, kTexts[c]));
                    same = expected.size() == shown.size() &&
                           std::equal(shown.begin(), shown.end(), expected.begin(),
                                      [](const Ink &a, const Ink &b) {
                                          return a.left == b.left && a.top == b.top &&
                                                 a.rows == b.rows;
                                      });
                }
                EXPECT_TRUE(same) << "not where drawText puts it";
                if (!same) raised = 0;
                expectPointOnLine(shown, kTexts[c]);
            }
        }
        return steps;
    }

    void expectLabelDrawsRight(qreal ratio) {
        const QRgb background = window.palette().color(QPalette::Window).rgb();
        const QRgb ink = label->palette().color(QPalette::WindowText).rgb();
        for (const QString &text : kTexts) {
            label->setValue(text);
            for (int step = 1; step < textfit::kSteps; ++step) {
                SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", step " << step << ", "
                                                << text.toStdString());
                int width = 80;
                while (width > 4 && !(label->placement().fit == Fit::Narrower &&
                                      label->placement().step == step))
                    label->setDesignedGeometry(QRect(7, 61, --width, 20));
                if (width <= 4) continue;
                support::settle();
                const QImage shot = window.grab().toImage();
                const QRect area = devicePixels(label, &window, label->rect(), ratio);
                expectNarrowerGlyphs(glyphsIn(shot, area, ink, {background}), text,
                                     textfit::narrowerFont(label->font(), step), ratio);
                label->setDesignedGeometry(QRect(7, 61, 80, 20));
            }
        }
    }

    // At its normal width, a label draws what its style draws, pixel for pixel, smoothed as the
    // style smooths it and in its colours, enabled or not, but for a point the face drops below
    // the digits' line. At every alignment, with the text at several phases of device pixels, and
    // in a style that etches disabled text.
    void expectLabelNormalDrawsRight(qreal ratio) {
        const QRgb background = window.palette().color(QPalette::Window).rgb();
        std::unique_ptr<QStyle> etching(QStyleFactory::create(QStringLiteral("Windows")));
        ASSERT_NE(etching, nullptr);
        ASSERT_TRUE(etching->styleHint(QStyle::SH_EtchDisabledText));
        const struct {
            Qt::Alignment alignment;
            int left;
            QStyle *style;
        } places[] = {
            {Qt::AlignRight | Qt::AlignVCenter, 7, nullptr},
            {Qt::AlignRight | Qt::AlignVCenter, 8, nullptr},
            {Qt::AlignLeft | Qt::AlignTop, 9, nullptr},
            {Qt::AlignLeft | Qt::AlignTop, 10, nullptr},
            {Qt::AlignHCenter | Qt::AlignVCenter, 11, nullptr},
            {Qt::AlignRight | Qt::AlignVCenter, 8, etching.get()},
        };
        QStringList texts(std::begin(kTexts), std::end(kTexts));
        texts << QStringLiteral("1.2.3");
        // Below the label, apart from it, on the same phase of device pixels at every ratio.
        constexpr int kBelow = 24;
        StyleDrawn styled(&window);
        styled.show();
        for (const auto &place : places) {
            label->setStyle(place.style);
            styled.setStyle(place.style);
            label->setAlignment(place.alignment);
            label->setDesignedGeometry(QRect(place.left, 61, 80, 20));
            styled.setGeometry(label->geometry().translated(0, kBelow));
            styled.setFont(label->font());
            styled.alignment = place.alignment;
            for (const QString &text : texts) {
                label->setValue(text);
                ASSERT_EQ(label->placement().fit, Fit::Normal);
                styled.text = text;
                int up = 0;  // device pixels the points stand above where the style draws them
                for (const bool enabled : {true, false}) {
                    SCOPED_TRACE(testing::Message()
                                 << "ratio " << ratio << ", " << text.toStdString() << " at "
                                 << place.left << ", aligned " << place.alignment
                                 << (place.style ? " in an etching style" : "")
                                 << (enabled ? "" : ", disabled"));
                    label->setEnabled(enabled);
                    styled.setEnabled(enabled);
                    styled.update();
                    support::settle();
                    const QImage shot = window.grab().toImage();
                    const QRect area = devicePixels(label, &window, label->rect(), ratio);
                    const QImage shown = shot.copy(area);
                    const QImage reference =
                        shot.copy(area.translated(0, int(std::lround(kBelow * ratio))));
                    const QRect all = shown.rect();

                    // The points' columns moved up onto the line, as the label draws them.
                    const QRgb ink = label->palette().color(label->foregroundRole()).rgb();
                    const std::vector<Ink> drawn =
                        glyphsIn(reference, all, ink, {background}, true);
                    if (enabled) up = pointRaise(drawn, text);
                    raised = std::max(raised, up);
                    QImage expected = reference;
                    for (const std::size_t point :
                         up ? pointsAmong(drawn) : std::vector<std::size_t>{}) {
                        const Ink &from = drawn[point];
                        for (int x = from.left; x < from.left + int(from.rows.front().size()); ++x)
                            for (int y = 0; y < all.height(); ++y)
                                expected.setPixel(x, y,
                                                  y + up < all.height() ? reference.pixel(x, y + up)
                                                                        : background);
                    }
                    int differ = 0;
                    for (int y = 0; y < all.height(); ++y)
                        for (int x = 0; x < all.width(); ++x)
                            differ += shown.pixel(x, y) != expected.pixel(x, y);
                    EXPECT_EQ(differ, 0) << "pixels not as the style draws them";
                    if (enabled)
                        expectPointOnLine(glyphsIn(shown, all, ink, {background}, true), text);
                }
            }
        }
        label->setEnabled(true);
        label->setStyle(nullptr);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setDesignedGeometry(QRect(7, 61, 80, 20));
    }

    // Where the faces are NanumGothicCoding, as the program's are, 150 % is a ratio where they
    // drop the point: the checks above saw a point raised.
    void expectPointsRaisedAt150(qreal ratio) {
        if (ratio == 1.5 &&
            QFontInfo(grid->font()).family() == QLatin1String("NanumGothicCoding")) {
            EXPECT_GT(raised, 0) << "no point was raised: the checks tested nothing";
        }
        raised = 0;
    }

    int raised = 0;  // the most device pixels a point was raised by since the last look
    QWidget window;
    FlexGrid *grid = new FlexGrid(1, kCount + 1, &window);
    FitLabel *label = new FitLabel(&window);
};

TEST_F(ScaleTest, NumbersDrawWholeOnTheirLineAtEveryRatio) {
    // Moved from screen to screen, and back to the first.
    int used = 0;
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 1.0}) {
        moveTo(ratio);
        const int steps = expectGridDrawsRight(ratio);
        // At fractional ratios the smallest face comes out no narrower than the condensed one.
        EXPECT_EQ(steps & 0b111, 0b111) << "at " << ratio;
        used |= steps;
        expectLabelNormalDrawsRight(ratio);
        expectLabelDrawsRight(ratio);
        expectPointsRaisedAt150(ratio);
    }
    EXPECT_EQ(used, (1 << textfit::kSteps) - 1);
}

TEST_F(ScaleTest, AFontChangeDrawsInTheNewFace) {
    moveTo(1.5);
    expectGridDrawsRight(1.5);
    QFont larger(QStringLiteral("굴림"), 11);
    larger.setStyleStrategy(QFont::NoAntialias);
    grid->setFont(larger);
    label->setFont(larger);
    support::settle();
    expectGridDrawsRight(1.5);
    expectLabelNormalDrawsRight(1.5);
    expectLabelDrawsRight(1.5);
    expectPointsRaisedAt150(1.5);
}

}  // namespace
