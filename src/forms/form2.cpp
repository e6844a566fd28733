/*
 * Builds the 9x9 square of dimension 2: the shared frame, buttons to dimensions 1, 3 and 4, a
 * residue-table button, the sums table with the centre column, and four symmetric pair lines. Each
 * value label joins statistics_ in the order it is pushed, and ShowStatistics sets the labels in
 * that order. On load the cells are sized, centred and shaded. Then the square, the statistics and
 * the centre colours are built inside runChecked.
 */
#include "forms/form2.h"

#include "forms/catalog.h"
#include "forms/cellformat.h"
#include "square/composition.h"

Form2::Form2() : SquareForm(QString::fromLatin1(kName), 2) {
    setClientArea(1065, 1350, 9885, 6540);
    placeFrame({2025, 480}, {1560, 240, 1815, 285}, {480, 1680, 4020, 3480}, {3000, 960},
               {8640, 120});
    Command1 = addDimensionButton("Command1", 1, 1200, 960);
    Command3 = addDimensionButton("Command3", 3, 1800, 960);
    Command4 = addDimensionButton("Command4", 4, 2400, 960);
    Command2 = addViewButton("Command2", QStringLiteral("잉여수표"), 4320, 240, 975,
                             catalog::showResidueTable);

    addSumsAndCentreColumn(4920);

    // The four symmetric pairs: members, sum and average.
    addLabel("Label9", QStringLiteral("중앙수를 중심으로한 대칭위치에 있는 대칭수"), 5640, 3360,
             3735);
    struct PairLine {
        const char *upper, *lower, *sumCaption, *sum, *averageCaption, *average, *same;
    };
    const PairLine pairs[] = {
        {"lbl61", "lbl62", "Label17", "lbl63", "Label18", "lbl64", "Label19"},
        {"lbl65", "lbl66", "Label26", "lbl67", "Label32", "lbl68", "Label38"},
        {"lbl71", "lbl72", "Label27", "lbl73", "Label33", "lbl74", "Label39"},
        {"lbl75", "lbl76", "Label28", "lbl77", "Label34", "lbl78", "Label40"},
    };
    for (int i = 0; i < 4; ++i) {
        const PairLine &pair = pairs[i];
        const int top = 3720 + 360 * i;
        // Each pair mirrors a row of the nine-cell centre column: i = 0 pairs rows 0 and 8, and i
        // = 3 pairs rows 3 and 5.
        statistics_.push_back({addValueLabel(pair.upper, 5640, top, 375), Statistic::Plus,
                               square::centreColumnOffset(2, i)});
        statistics_.push_back({addValueLabel(pair.lower, 6120, top, 375), Statistic::Plus,
                               square::centreColumnOffset(2, 8 - i)});
        addLabel(pair.sumCaption, QStringLiteral("합:"), 6600, top, 255);
        // The pair sum is twice the centre number read from Num, not the sum of the two member
        // labels.
        statistics_.push_back({addValueLabel(pair.sum, 6960, top, 375), Statistic::Doubled});
        addLabel(pair.averageCaption, QStringLiteral("평균:"), 7440, top, 495);
        statistics_.push_back(
            {addValueLabel(pair.average, 8040, top, i == 0 ? 495 : 375), Statistic::AsTyped});
        addLabel(pair.same, QStringLiteral("(중앙수와 동일)"), 8520, top, 1335);
    }

    setTabOrder({Num, grdGrid, Exit, Command1, Command3, Command4, Command2, cmdHelp});
}

void Form2::load() {
    for (int i = 0; i < 9; ++i) {
        grdGrid->setColWidth(i, 430);
        grdGrid->setRowHeight(i, 375);
    }
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) cellformat::align(grdGrid, r, c, FlexGrid::CenterCenter);
    shadeXBlocks();
    // Shading runs before runChecked, so it stays even when Num fails to convert. A failure in
    // FillSquare skips both the statistics and the colouring.
    runChecked([this] {
        FillSquare();
        ShowStatistics();
        colourCentres(false);
    });
}
