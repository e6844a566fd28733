#include "platform/textfit.h"

#include <QFontInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace textfit {

QFont narrowerFont(const QFont &normal, int step) {
    QFont font = normal;
    if (step == 3) {
        // DejaVu Sans Condensed is the narrowest face whose digits stay distinct when small: at
        // three quarters of the cell face's size its 0, 8 and 9 still differ where other faces
        // run them together. Smaller still, 8 reads as 9.
        font = QFont(QStringLiteral("DejaVu Sans Condensed"));
        font.setFamilies(QStringList()
                         << QStringLiteral("DejaVu Sans Condensed") << normal.family());
        // The size the normal face is drawn at.
        font.setPixelSize(std::max(1, int(std::lround(QFontInfo(normal).pixelSize() * 0.75))));
        font.setWeight(QFont::Normal);
    } else if (step == 2) {
        // Condensed further its stems would fall below a pixel and 0 would read as 8.
        font.setStretch(75);
    }
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

namespace {

double alignedX(double left, double roomWidth, double width, Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight) return left + roomWidth - width;
    if (alignment & Qt::AlignHCenter) return left + (roomWidth - width) / 2;
    return left;
}

}  // namespace

namespace detail {

Placement placed(int step, double width, double left, double roomWidth, Qt::Alignment alignment) {
    Placement p;
    p.fit = step == 0 ? Fit::Normal : Fit::Narrower;
    p.step = step;
    p.width = width;
    p.x = alignedX(left, roomWidth, p.width, alignment);
    p.alignment = alignment;
    return p;
}

Placement marked(double left, double roomWidth, Qt::Alignment alignment, double markWidth) {
    Placement p;
    p.fit = Fit::Mark;
    p.marks = markWidth > 0 ? std::max(1, int(roomWidth / markWidth)) : 1;
    p.width = p.marks * markWidth;
    // One "#" wider than its room starts at the room's edge like a left-aligned text.
    p.x = p.width > roomWidth ? left : alignedX(left, roomWidth, p.width, alignment);
    p.alignment = alignment;
    return p;
}

}  // namespace detail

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
