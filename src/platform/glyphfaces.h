// The drawings textfit steps through, for one face at one device pixel ratio: each printable
// ASCII glyph drawn once per colour into an image and copied, in whole device pixels, wherever a
// text needs it. Far cheaper than having the font engine look up and draw every glyph of every
// cell, and exact at any ratio: glyphs measured or drawn for another ratio land a pixel off,
// and a one-pixel point that lands between device pixels is lost.
#pragma once

#include <QFont>
#include <QImage>
#include <QRawFont>
#include <QRect>
#include <QTransform>
#include <array>
#include <map>
#include <string_view>

#include "platform/textfit.h"

class QPainter;

class GlyphFaces {
public:
    // The faces of `normal` at `dpr`, made on first use and kept to the end of the process:
    // every control of a kind draws in the same few.
    static const GlyphFaces &of(const QFont &normal, qreal dpr);

    qreal dpr() const { return dpr_; }
    // The face of drawing `step`; step 0 is `normal`, drawn as it is.
    const QFont &font(int step) const;
    // The normal face's ascent and descent, in pixels.
    qreal ascent() const;
    qreal descent() const;
    // Device pixels the normal face's point is drawn above where drawText puts it: where the
    // face's hinting drops it below its digits' line, the distance back onto the line.
    int pointRaise() const;
    // The advance of one overflow mark in the normal face.
    qreal markAdvance() const;

    // Whether every character of `text` is drawn here.
    bool draws(std::string_view text) const;
    bool draws(QStringView text) const;
    // How wide `text` is drawn at `step`, in pixels: its advances in the normal drawing, its
    // glyphs' ink one blank device pixel column apart in the narrower ones. A narrower text may
    // stand a device pixel beyond the side of its place that it does not keep to, where that side
    // falls between whole device pixels.
    double width(std::string_view text, int step) const;

    // Draws onto one paint of a painter in whole device pixels; the painter is back as it was
    // when the pen goes.
    class Pen {
    public:
        Pen(QPainter &painter, const GlyphFaces &faces);
        ~Pen();
        Pen(const Pen &) = delete;
        Pen &operator=(const Pen &) = delete;

        // Draws `text` as `placement` places it, the normal drawing and the mark where a plain
        // QPainter::drawText puts them (but for a point the face drops, see pointRaise()), on the
        // line of a normal text whose baseline is at `baseline`. Narrower digits stand centred on
        // where the normal ones would.
        void draw(std::string_view text, const textfit::Placement &placement, qreal baseline,
                  QRgb rgb);
        // Keeps what is drawn inside `rect`, in the painter's coordinates, until cleared.
        void clipTo(const QRect &rect);
        void clearClip();

    private:
        QPainter &painter_;
        const GlyphFaces &faces_;
        QTransform device_;  // from the painter's coordinates to device pixels
    };

private:
    GlyphFaces(const QFont &normal, qreal dpr);

    static constexpr std::size_t kGlyphs = 95;  // ' ' .. '~'

    struct Face {
        QFont font;
        QRawFont raw;
        std::array<qreal, kGlyphs> advance{};
        // Each glyph's ink in device pixels, from its origin on the baseline, and where it lies
        // in `mask`, the glyphs drawn in black.
        std::array<QRect, kGlyphs> ink{};
        std::array<QPoint, kGlyphs> at{};
        QImage mask;
        int raise = 0;       // device pixels that centre its digits on the normal ones
        int pointRaise = 0;  // device pixels its point is raised onto its digits' line
    };
    // A face's mask in one colour.
    struct Stamps {
        quint64 used = 0;  // the paint that used them last
        QImage image;
    };
    struct StampsKey {
        int step;
        QRgb rgb;
        bool operator<(const StampsKey &o) const {
            return step != o.step ? step < o.step : rgb < o.rgb;
        }
    };

    static std::size_t glyph(char c) { return std::size_t(c - ' '); }
    // The width in device pixels of a narrower drawing, and the step of each glyph along it.
    int tightWidth(std::string_view text, const Face &face) const;
    int tightStep(const Face &face, std::size_t g) const;
    const QImage &stamps(int step, QRgb rgb) const;
    void drawMask(Face &face) const;
    static void seatPoint(Face &face);

    qreal dpr_;
    std::array<Face, textfit::kSteps> faces_;
    std::array<bool, kGlyphs> drawable_{};
    mutable std::map<StampsKey, Stamps> stamps_;
    mutable quint64 paints_ = 0;
};
