// Measures of the forms are in twips: 15 twips to a device-independent pixel at 96 DPI.
#pragma once

#include <QRect>
#include <cmath>

namespace twips {

inline constexpr int kPerPixel = 15;

constexpr int toPixels(int twips) {
    return (twips + (twips >= 0 ? kPerPixel / 2 : -kPerPixel / 2)) / kPerPixel;
}
constexpr int fromPixels(int pixels) {
    return pixels * kPerPixel;
}

inline QRect rect(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

}  // namespace twips
