#include "textfit.h"

#include <algorithm>
#include <cmath>

namespace textfit {

namespace {

// The scale of a narrower drawing in steps of 1/kScaleSteps, 0 for the mark, kScaleSteps for
// normal.
int scaleStep(double textWidth, double roomWidth) {
    if (textWidth <= roomWidth) return kScaleSteps;
    if (roomWidth <= 0) return 0;
    // A hair of tolerance so that a room of exactly 60 % still counts as 60 %.
    const int step = int(std::floor(roomWidth / textWidth * kScaleSteps + 1e-9));
    return step >= int(std::ceil(kMinScale * kScaleSteps - 1e-9)) ? step : 0;
}

}  // namespace

Placement place(double textWidth, double left, double roomWidth, Qt::Alignment alignment,
                double markWidth) {
    Placement p;
    const int step = scaleStep(textWidth, roomWidth);
    if (step == kScaleSteps) {
        p.width = textWidth;
    } else if (step > 0) {
        p.fit = Fit::Narrower;
        p.scale = double(step) / kScaleSteps;
        p.width = textWidth * p.scale;
    } else {
        p.fit = Fit::Mark;
        p.marks = markWidth > 0 ? std::max(1, int(roomWidth / markWidth)) : 1;
        p.width = p.marks * markWidth;
    }
    p.x = left;
    if (alignment & Qt::AlignRight)
        p.x = left + roomWidth - p.width;
    else if (alignment & Qt::AlignHCenter)
        p.x = left + (roomWidth - p.width) / 2;
    // One "#" wider than its room starts at the room's edge like a left-aligned text.
    if (p.fit == Fit::Mark && p.width > roomWidth) p.x = left;
    return p;
}

QRect widened(QRect place, int extra, Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter)
        place.adjust(-extra / 2, 0, extra - extra / 2, 0);
    else if (alignment & Qt::AlignRight)
        place.adjust(-extra, 0, 0, 0);
    else
        place.adjust(0, 0, extra, 0);
    return place;
}

QString toolTipText(const QString &text) {
    constexpr qsizetype kLine = 80;
    constexpr qsizetype kKept = 800;  // characters shown at each end of a text beyond a screen
    auto lines = [](QStringView part) {
        QString out;
        out.reserve(part.size() + part.size() / kLine);
        for (qsizetype i = 0; i < part.size(); i += kLine) {
            if (i) out += QLatin1Char('\n');
            out += part.mid(i, kLine);
        }
        return out;
    };
    if (text.size() <= 2 * kKept + kLine) return lines(text);
    return lines(QStringView(text).left(kKept)) +
           QStringLiteral("\n… (%1자 생략) …\n").arg(text.size() - 2 * kKept) +
           lines(QStringView(text).right(kKept));
}

}  // namespace textfit
