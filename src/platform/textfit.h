// How a text is drawn in a place that may be too narrow for it. A number is never shown as a
// fragment: a cut-off minus sign or leading digit reads as another number.
#pragma once

#include <QRect>
#include <QString>
#include <Qt>

namespace textfit {

// A text narrower than this share of its normal width is no longer legible.
inline constexpr double kMinScale = 0.6;
// Narrower drawings come in steps of 1/kScaleSteps, so that each width is prepared once.
inline constexpr int kScaleSteps = 20;
// Texts longer than this cannot fit any place of a form; they are not measured.
inline constexpr int kMeasureLimit = 512;
// The overflow mark, as spreadsheets show it.
inline constexpr char kMark = '#';

enum class Fit {
    Normal,    // drawn as it is
    Narrower,  // drawn whole, condensed horizontally by `scale`
    Mark,      // a row of `marks` "#"
};

struct Placement {
    Fit fit = Fit::Normal;
    double scale = 1;  // horizontal scale of the drawing
    double x = 0;      // where the drawing starts
    double width = 0;  // how wide it is drawn
    int marks = 0;     // how many "#" make the mark
};

// Places a text `textWidth` wide in the room [left, left + roomWidth), keeping `alignment`
// (left, right or centred). `markWidth` is the advance of one "#".
Placement place(double textWidth, double left, double roomWidth, Qt::Alignment alignment,
                double markWidth);

// `place` grown by `extra` pixels about `alignment`: rightwards, leftwards, or on both sides.
QRect widened(QRect place, int extra, Qt::Alignment alignment);

// What a tooltip shows of `text`: the whole text, broken into lines a screen can hold; only
// texts far beyond any screen are shortened in the middle, saying how much was left out.
QString toolTipText(const QString &text);

}  // namespace textfit
