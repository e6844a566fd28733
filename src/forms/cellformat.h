// Formats one cell: select it as the current cell, then set one property.
#pragma once

#include "platform/flexgrid.h"

namespace cellformat {

inline void align(FlexGrid *grid, int row, int col, int alignment) {
    grid->setRow(row);
    grid->setCol(col);
    grid->setCellAlignment(alignment);
}

inline void fore(FlexGrid *grid, int row, int col, QRgb rgb) {
    grid->setRow(row);
    grid->setCol(col);
    grid->setCellForeColor(rgb);
}

inline void back(FlexGrid *grid, int row, int col, QRgb rgb) {
    grid->setRow(row);
    grid->setCol(col);
    grid->setCellBackColor(rgb);
}

inline constexpr QRgb kGrey = 0xe6e6e6;       // RGB(230, 230, 230)
inline constexpr QRgb kDarkGrey = 0xc8c8c8;   // RGB(200, 200, 200)
inline constexpr QRgb kLightGrey = 0xf5f5f5;  // RGB(245, 245, 245)
inline constexpr QRgb kBlue = 0x0000ff;
inline constexpr QRgb kPink = 0xff9696;  // RGB(255, 150, 150)
inline constexpr QRgb kRed = 0xff0000;

}  // namespace cellformat
