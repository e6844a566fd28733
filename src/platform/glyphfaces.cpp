#include "platform/glyphfaces.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace {

// Blank device pixel columns between two narrower glyphs: one keeps them apart at any ratio, and
// more would mark numbers that fit at 100 % at 150 % and 200 %.
constexpr int kGap = 1;

}  // namespace

const GlyphFaces &GlyphFaces::of(const QFont &normal, qreal dpr) {
    // Kept to the end of the process: fonts must not be released after the application is gone.
    static auto &made = *new std::map<std::pair<QString, qreal>, std::unique_ptr<GlyphFaces>>;
    std::unique_ptr<GlyphFaces> &faces = made[{normal.key(), dpr}];
    if (!faces) faces.reset(new GlyphFaces(normal, dpr));
    return *faces;
}

GlyphFaces::GlyphFaces(const QFont &normal, qreal dpr) : dpr_(dpr) {
    QString printable;
    for (char c = ' '; c <= '~'; ++c) printable.append(QLatin1Char(c));
    drawable_.fill(true);
    for (int step = 0; step < textfit::kSteps; ++step) {
        Face &face = faces_[std::size_t(step)];
        face.font = step == 0 ? normal : textfit::narrowerFont(normal, step);
        face.raw = QRawFont::fromFont(face.font);
        const QList<quint32> indexes = face.raw.glyphIndexesForString(printable);
        const QList<QPointF> advances = face.raw.advancesForGlyphIndexes(indexes);
        for (std::size_t g = 0; g < kGlyphs; ++g) {
            const bool has = qsizetype(g) < indexes.size() && indexes[qsizetype(g)] != 0;
            drawable_[g] = drawable_[g] && has;
            if (!has) continue;
            face.advance[g] = advances[qsizetype(g)].x();
        }
        drawMask(face);
        seatPoint(face);
    }
    const int digitHeight = -faces_[0].ink[glyph('0')].top();
    for (std::size_t step = 1; step < faces_.size(); ++step)
        faces_[step].raise = (digitHeight + faces_[step].ink[glyph('0')].top()) / 2;
}

void GlyphFaces::drawMask(Face &face) const {
    // Each glyph in a cell of its own, drawn by drawText onto a device of the ratio, as on the
    // screen, its origin on a whole device pixel that is also a whole logical one: a glyph the
    // engine fills as an outline comes out otherwise at another phase, another shape. Where its
    // ink lies is read off the drawing, since hinting moves it by whole pixels.
    int unit = 1;  // logical pixels that make whole device pixels
    while (unit < 64 && std::abs(unit * dpr_ - std::round(unit * dpr_)) > 1e-9) ++unit;
    auto whole = [unit](qreal logical) { return int(std::ceil(logical / unit)) * unit; };
    const int pad = whole(3);
    const qreal widest = *std::max_element(face.advance.begin(), face.advance.end());
    const int cellWidth = whole(widest) + 2 * pad;
    const int baseline = whole(face.raw.ascent()) + pad;
    const int height = baseline + whole(face.raw.descent()) + pad;
    auto device = [this](int logical) { return int(std::lround(logical * dpr_)); };
    face.mask = QImage(device(cellWidth * int(kGlyphs)), device(height),
                       QImage::Format_ARGB32_Premultiplied);
    face.mask.fill(Qt::transparent);
    face.mask.setDevicePixelRatio(dpr_);
    {
        QPainter painter(&face.mask);
        painter.setFont(face.font);
        painter.setPen(Qt::black);
        for (std::size_t g = 0; g < kGlyphs; ++g)
            painter.drawText(QPointF(int(g) * cellWidth + pad, baseline),
                             QString(QLatin1Char(char(' ' + g))));
    }
    // Copied pixel for pixel.
    face.mask.setDevicePixelRatio(1);
    for (std::size_t g = 0; g < kGlyphs; ++g) {
        const int x0 = device(int(g) * cellWidth);
        const int x1 = device((int(g) + 1) * cellWidth);
        QRect ink;
        for (int y = 0; y < face.mask.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(face.mask.constScanLine(y));
            for (int x = x0; x < x1; ++x)
                if (qAlpha(line[x])) ink |= QRect(x, y, 1, 1);
        }
        face.at[g] = ink.topLeft();
        face.ink[g] = ink.isEmpty()
                          ? QRect()
                          : ink.translated(-device(int(g) * cellWidth + pad), -device(baseline));
    }
}

void GlyphFaces::seatPoint(Face &face) {
    // Here alone a glyph stands elsewhere than drawText puts it. Some faces' own hinting drops the
    // full stop a device pixel below their digits' line at some sizes (NanumGothicCoding at 18 to
    // 24 px, so at 150 % to 200 %), and a low point reads as a comma: it is raised onto the line,
    // its lowest row of ink the digits' lowest. Never lowered: that line is where the digits
    // stand. Of a smoothed glyph, a pixel it covers less than half of is its edge, not ink.
    auto lowest = [&face](char c) {
        const QRect &ink = face.ink[glyph(c)];
        const QPoint at = face.at[glyph(c)];
        for (int y = ink.height() - 1; y >= 0; --y) {
            const auto *line = reinterpret_cast<const QRgb *>(face.mask.constScanLine(at.y() + y));
            for (int x = 0; x < ink.width(); ++x)
                if (qAlpha(line[at.x() + x]) >= 128) return ink.top() + y;
        }
        return std::numeric_limits<int>::min();
    };
    int line = std::numeric_limits<int>::min();
    for (char d = '0'; d <= '9'; ++d) line = std::max(line, lowest(d));
    const int point = lowest('.');
    if (point == std::numeric_limits<int>::min() || line == std::numeric_limits<int>::min() ||
        point <= line)
        return;
    face.pointRaise = point - line;
    face.ink[glyph('.')].translate(0, -face.pointRaise);
}

const QFont &GlyphFaces::font(int step) const {
    return faces_[std::size_t(step)].font;
}

qreal GlyphFaces::ascent() const {
    return faces_[0].raw.ascent();
}

qreal GlyphFaces::descent() const {
    return faces_[0].raw.descent();
}

int GlyphFaces::pointRaise() const {
    return faces_[0].pointRaise;
}

qreal GlyphFaces::markAdvance() const {
    return faces_[0].advance[glyph(textfit::kMark)];
}

bool GlyphFaces::draws(std::string_view text) const {
    return std::all_of(text.begin(), text.end(),
                       [this](char c) { return c >= ' ' && c <= '~' && drawable_[glyph(c)]; });
}

bool GlyphFaces::draws(QStringView text) const {
    return std::all_of(text.begin(), text.end(), [this](QChar c) {
        return c.unicode() >= ' ' && c.unicode() <= '~' && drawable_[glyph(char(c.unicode()))];
    });
}

int GlyphFaces::tightStep(const Face &face, std::size_t g) const {
    // A glyph without ink, a space, keeps its advance.
    const QRect &ink = face.ink[g];
    return (ink.isEmpty() ? int(std::lround(face.advance[g] * dpr_)) : ink.width()) + kGap;
}

int GlyphFaces::tightWidth(std::string_view text, const Face &face) const {
    if (text.empty()) return 0;
    int width = -kGap;
    for (const char c : text) width += tightStep(face, glyph(c));
    return width;
}

double GlyphFaces::width(std::string_view text, int step) const {
    const Face &face = faces_[std::size_t(step)];
    if (step > 0) return tightWidth(text, face) / dpr_;
    double width = 0;
    for (const char c : text) width += face.advance[glyph(c)];
    return width;
}

const QImage &GlyphFaces::stamps(int step, QRgb rgb) const {
    const StampsKey key{step, rgb};
    if (const auto it = stamps_.find(key); it != stamps_.end()) {
        it->second.used = paints_;
        return it->second.image;
    }
    // A control may be given any colour; only a few are ever used at once. Those of the paint
    // under way stay, however many it needs.
    if (stamps_.size() > 64)
        std::erase_if(stamps_, [this](const auto &entry) { return entry.second.used != paints_; });
    Stamps &made = stamps_[key];
    made.used = paints_;
    made.image = faces_[std::size_t(step)].mask;
    QPainter painter(&made.image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(made.image.rect(), QColor::fromRgba(rgb));
    return made.image;
}

GlyphFaces::Pen::Pen(QPainter &painter, const GlyphFaces &faces)
    : painter_(painter), faces_(faces), device_(painter.deviceTransform()) {
    ++faces_.paints_;
    painter_.save();
    // Whole device pixels: every copy lands exactly on the pixels it was measured for.
    painter_.setWorldTransform(device_.inverted() * painter_.worldTransform());
}

GlyphFaces::Pen::~Pen() {
    painter_.restore();
}

void GlyphFaces::Pen::clipTo(const QRect &rect) {
    painter_.setClipRect(device_.mapRect(QRectF(rect)));
}

void GlyphFaces::Pen::clearClip() {
    painter_.setClipping(false);
}

void GlyphFaces::Pen::draw(std::string_view text, const textfit::Placement &placement,
                           qreal baseline, QRgb rgb) {
    const int step = placement.step;
    const Face &face = faces_.faces_[std::size_t(step)];
    const QImage &image = faces_.stamps(step, rgb);
    const qreal sx = device_.m11();
    const qreal dx = device_.dx();
    const int y = int(std::floor(baseline * device_.m22() + device_.dy() + 0.5)) - face.raise;
    // Copies glyph `g` with its ink's left edge at device column `x`.
    auto copy = [&](std::size_t g, int x) {
        const QRect &ink = face.ink[g];
        if (!ink.isEmpty())
            painter_.drawImage(QPointF(x, y + ink.y()), image, QRectF(face.at[g], ink.size()));
    };
    if (placement.fit == textfit::Fit::Narrower) {
        // Its width in whole device pixels, from the edge it keeps to: where that edge falls
        // between pixels, the text stays inside it and may reach into the pixel at the other.
        const int width = faces_.tightWidth(text, face);
        const qreal left = placement.x * sx + dx;
        const qreal right = (placement.x + placement.width) * sx + dx;
        int x = int(std::floor((left + right - width) / 2 + 0.5));
        if (placement.alignment & Qt::AlignRight)
            x = int(std::floor(right + 1e-9)) - width;
        else if (placement.alignment & Qt::AlignLeft)
            x = int(std::ceil(left - 1e-9));
        for (const char c : text) {
            copy(glyph(c), x);
            x += faces_.tightStep(face, glyph(c));
        }
        return;
    }
    // Where drawText puts each glyph: its origin is the device pixel its pen position falls in.
    const qreal pen = std::round(placement.x);
    auto origin = [&](qreal at) { return int(std::floor(at * sx + dx)); };
    if (placement.fit == textfit::Fit::Mark) {
        const std::size_t g = glyph(textfit::kMark);
        for (int k = 0; k < placement.marks; ++k)
            copy(g, origin(pen + k * face.advance[g]) + face.ink[g].x());
        return;
    }
    qreal at = pen;
    for (const char c : text) {
        const std::size_t g = glyph(c);
        copy(g, origin(at) + face.ink[g].x());
        at += face.advance[g];
    }
}
