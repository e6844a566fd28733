// How a text is drawn in a place that may be too narrow for it. A number is never shown as a
// fragment: a cut-off minus sign or leading digit reads as another number.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <Qt>

namespace textfit {

// Drawings from the normal one (step 0) down to the narrowest that still reads as clearly. The
// narrower ones place their glyphs by their ink, one blank pixel column apart, in faces hinted and
// drawn crisp so stems stay whole pixels at the full strength of the text's colour: the normal
// face itself, then the normal face condensed to three quarters at its full height, then a
// smaller condensed face. Scaling glyphs down instead greys them and merges 0 with 8.
inline constexpr int kSteps = 4;
// Texts longer than this cannot fit any place of a form; they are not measured.
inline constexpr int kMeasureLimit = 512;
// The overflow mark, as spreadsheets show it.
inline constexpr char kMark = '#';

// The face of a narrower step (1 .. kSteps - 1) for texts normally drawn in `normal`.
QFont narrowerFont(const QFont &normal, int step);

enum class Fit {
    Normal,    // drawn as it is
    Narrower,  // drawn whole in the face of `step`
    Mark,      // a row of `marks` "#"
};

struct Placement {
    Fit fit = Fit::Normal;
    int step = 0;      // the drawing used; 0 for the normal one and the mark
    double x = 0;      // where the text, or the mark, shows: its ink, where drawn narrower
    double width = 0;  // how wide it shows
    int marks = 0;     // how many "#" make the mark
    // The edge it keeps to: where its pixels fall between whole device pixels, the text stays
    // inside that edge.
    Qt::Alignment alignment = Qt::AlignLeft;
};

// Places the text in the room [left, left + roomWidth), keeping `alignment` (left, right or
// centred): in the first step whose width fits, or else as the mark. `widthOf(step)` is asked
// only for the steps tried, and `markWidthOf()`, the advance of one "#", only for the mark: what
// they measure need not be prepared for a text that fits.
template <class WidthOf, class MarkWidthOf>
Placement place(WidthOf &&widthOf, double left, double roomWidth, Qt::Alignment alignment,
                MarkWidthOf &&markWidthOf);

// `place` grown by `extra` pixels about `alignment`: rightwards, leftwards, or on both sides.
QRect widened(QRect place, int extra, Qt::Alignment alignment);

// What a tooltip shows of `text`: the whole text, broken into lines a screen can hold; only
// texts far beyond any screen are shortened in the middle, saying how much was left out.
QString toolTipText(const QString &text);

namespace detail {
Placement placed(int step, double width, double left, double roomWidth, Qt::Alignment alignment);
Placement marked(double left, double roomWidth, Qt::Alignment alignment, double markWidth);
}  // namespace detail

template <class WidthOf, class MarkWidthOf>
Placement place(WidthOf &&widthOf, double left, double roomWidth, Qt::Alignment alignment,
                MarkWidthOf &&markWidthOf) {
    for (int step = 0; step < kSteps; ++step) {
        const double width = widthOf(step);
        if (width <= roomWidth) return detail::placed(step, width, left, roomWidth, alignment);
    }
    return detail::marked(left, roomWidth, alignment, markWidthOf());
}

}  // namespace textfit
