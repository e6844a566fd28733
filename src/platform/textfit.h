// How a text is drawn in a place that may be too narrow for it. A number is never shown as a
// fragment: a cut-off minus sign or leading digit reads as another number.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <Qt>

namespace textfit {

// Drawings from the normal one (step 0) down to the narrowest that still reads as clearly: each
// narrower step is a smaller size of a condensed face, hinted and drawn crisp, so stems stay whole
// pixels at the full strength of the text's colour. Scaling glyphs down instead greys them and
// merges 0 with 8.
inline constexpr int kSteps = 4;
// Texts longer than this cannot fit any place of a form; they are not measured.
inline constexpr int kMeasureLimit = 512;
// The overflow mark, as spreadsheets show it.
inline constexpr char kMark = '#';

// The face of a narrower step (1 .. kSteps - 1) for texts normally drawn in `normal`.
QFont narrowerFont(const QFont &normal, int step);

// How much room a text takes in one step's drawing: `width` from where its ink starts, `lead`
// pixels after where its drawing starts.
struct Extent {
    double width = 0;
    double lead = 0;
};

enum class Fit {
    Normal,    // drawn as it is
    Narrower,  // drawn whole in the face of `step`
    Mark,      // a row of `marks` "#"
};

struct Placement {
    Fit fit = Fit::Normal;
    int step = 0;      // the drawing used; 0 for the normal one and the mark
    double x = 0;      // where the text, or the mark, shows
    double width = 0;  // how wide it shows
    double pen = 0;    // where its drawing starts: x less the extent's lead
    int marks = 0;     // how many "#" make the mark
};

// Places the text in the room [left, left + roomWidth), keeping `alignment` (left, right or
// centred): in the first step whose extent fits, or else as the mark. `extentOf(step)` is asked
// only for the steps tried. `markWidth` is the advance of one "#".
template <class ExtentOf>
Placement place(ExtentOf &&extentOf, double left, double roomWidth, Qt::Alignment alignment,
                double markWidth);

// `place` grown by `extra` pixels about `alignment`: rightwards, leftwards, or on both sides.
QRect widened(QRect place, int extra, Qt::Alignment alignment);

// What a tooltip shows of `text`: the whole text, broken into lines a screen can hold; only
// texts far beyond any screen are shortened in the middle, saying how much was left out.
QString toolTipText(const QString &text);

namespace detail {
Placement placed(int step, Extent extent, double left, double roomWidth, Qt::Alignment alignment);
Placement marked(double left, double roomWidth, Qt::Alignment alignment, double markWidth);
}  // namespace detail

template <class ExtentOf>
Placement place(ExtentOf &&extentOf, double left, double roomWidth, Qt::Alignment alignment,
                double markWidth) {
    for (int step = 0; step < kSteps; ++step) {
        const Extent extent = extentOf(step);
        if (extent.width <= roomWidth)
            return detail::placed(step, extent, left, roomWidth, alignment);
    }
    return detail::marked(left, roomWidth, alignment, markWidth);
}

}  // namespace textfit
