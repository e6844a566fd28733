/*
 * Builds the 81x81 square of dimension 4, with buttons to dimensions 1, 2 and 3 and buttons for
 * the symmetric view and the residue table. Loading sets only column widths, then fills, shades
 * and colours the grid inside runChecked, so a conversion failure skips the shading too.
 * ShadeBlocks walks a table of steps, and each step paints bands of rows crossed with bands of
 * columns.
 */
#include "forms/form4.h"

#include <initializer_list>

#include "forms/catalog.h"
#include "forms/cellformat.h"

Form4::Form4() : SquareForm(QString::fromLatin1(kName), 4) {
    setClientArea(60, 345, 11880, 8595);
    placeFrame({5513, 360}, {5040, 120, 1815, 285}, {120, 720, 11775, 7815}, {2040, 120},
               {10680, 120});
    Command1 = addDimensionButton("Command1", 1, 240, 120);
    Command2 = addDimensionButton("Command2", 2, 840, 120);
    Command3 = addDimensionButton("Command3", 3, 1440, 120);
    Command4 = addViewButton("Command4", QStringLiteral("대칭수"), 3000, 120, 735,
                             catalog::showSymmetricView);
    Command5 = addViewButton("Command5", QStringLiteral("잉여수표"), 3840, 120, 975,
                             catalog::showResidueTable);
    setTabOrder({Exit, Num, grdGrid, Command1, Command2, Command3, Command4, Command5, cmdHelp});
}

void Form4::load() {
    // Rows keep the grid's default height.
    for (int i = 0; i < 81; ++i) grdGrid->setColWidth(i, 500);
    runChecked([this] {
        FillSquare();
        ShadeBlocks();
        colourCentres(true);
    });
}

void Form4::ShadeBlocks() {
    using Bands = std::initializer_list<int>;  // first row or column of each band of nine
    struct Step {
        QRgb colour;
        Bands rows;
        Bands cols;
        bool byColumn;
        int span;  // cells in a band
    };
    using namespace cellformat;
    // These are the starts of the first and third nine-cell bands inside the first and last
    // 27-cell bands.
    const Bands corners = {0, 18, 54, 72};
    // Steps run in order, and a later colour replaces an earlier one on shared cells. The first
    // three steps grey the five 27-cell X blocks; the rest overlay nine-cell blocks.
    const Step steps[] = {
        {kGrey, {0}, {0, 54}, false, 27},      {kGrey, {54}, {0, 54}, false, 27},
        {kGrey, {27}, {27}, false, 27},        {kDarkGrey, {0}, corners, false, 9},
        {kDarkGrey, {18}, corners, false, 9},  {kDarkGrey, {54}, corners, false, 9},
        {kDarkGrey, {72}, corners, false, 9},  {kDarkGrey, {9}, {9, 63}, false, 9},
        {kDarkGrey, {63}, {9, 63}, false, 9},  {kDarkGrey, {27}, {27, 45}, false, 9},
        {kDarkGrey, {45}, {27, 45}, false, 9}, {kDarkGrey, {36}, {36}, false, 9},
        {kLightGrey, {27}, corners, false, 9}, {kLightGrey, {45}, corners, false, 9},
        {kLightGrey, corners, {27}, true, 9},  {kLightGrey, corners, {45}, true, 9},
        {kLightGrey, {9, 63}, {36}, true, 9},  {kLightGrey, {36}, {9, 63}, false, 9},
    };
    for (const Step &step : steps) {
        // byColumn only swaps the loop order. The painted set is still the step's row bands
        // crossed with its column bands, each band span cells long. For example, the step with
        // corners and {27} paints columns 27–35 across rows 0–8, 18–26, 54–62 and 72–80.
        const Bands &outer = step.byColumn ? step.cols : step.rows;
        const Bands &inner = step.byColumn ? step.rows : step.cols;
        for (int outerBand : outer) {
            for (int a = outerBand; a < outerBand + step.span; ++a) {
                for (int innerBand : inner) {
                    for (int b = innerBand; b < innerBand + step.span; ++b) {
                        if (step.byColumn)
                            back(grdGrid, b, a, step.colour);
                        else
                            back(grdGrid, a, b, step.colour);
                    }
                }
            }
        }
    }
}
