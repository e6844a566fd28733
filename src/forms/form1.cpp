/*
 * Builds the square form of dimension 1: a 3x3 grid with its centre cell in red, buttons that
 * leave for dimensions 2 to 4 or open the residue table, and labels for the two symmetric numbers
 * around the centre, their sum and their mean. Loading sizes and centres the cells, then fills the
 * square and the statistics inside runChecked.
 */
#include "forms/form1.h"

#include "forms/catalog.h"
#include "forms/cellformat.h"
#include "square/composition.h"

Form1::Form1() : SquareForm(QString::fromLatin1(kName), 1) {
    setClientArea(1065, 2145, 9885, 5595);
    placeFrame({2461, 480}, {2040, 240, 1695, 285}, {1320, 1920, 3120, 3090}, {3473, 1080},
               {8640, 120});
    Command2 = addDimensionButton("Command2", 2, 1673, 1080);
    Command3 = addDimensionButton("Command3", 3, 2273, 1080);
    Command4 = addDimensionButton("Command4", 4, 2873, 1080);
    Command1 = addViewButton("Command1", QStringLiteral("잉여수표"), 4320, 240, 975,
                             catalog::showResidueTable);

    addSumsAndCentreColumn(4800);
    addLabel("Label9", QStringLiteral("중앙수를 중심으로한 대칭위치에 있는 대칭수"), 5520, 3360,
             3735);
    // The two Plus entries carry the offsets square::centreColumnOffset gives for (1, 0) and (1,
    // 2); the sum and mean entries carry none.
    statistics_.push_back({addValueLabel("lbl61", 5520, 3720, 495), Statistic::Plus,
                           square::centreColumnOffset(1, 0)});
    statistics_.push_back({addValueLabel("lbl62", 6240, 3720, 495), Statistic::Plus,
                           square::centreColumnOffset(1, 2)});
    addLabel("Label17", QStringLiteral("합"), 5520, 4080, 255);
    statistics_.push_back({addValueLabel("lbl71", 5880, 4080, 735), Statistic::Doubled});
    addLabel("Label18", QStringLiteral("평균"), 6720, 4080, 375);
    statistics_.push_back({addValueLabel("lbl72", 7200, 4080, 615), Statistic::AsTyped});
    addLabel("Label19", QStringLiteral("(중앙수와 동일)"), 7920, 4080, 1335);

    // Tab moves through the controls in this list's order, not in the order they were created.
    setTabOrder({Num, grdGrid, Exit, Command2, Command3, Command4, Command1, cmdHelp});
}

void Form1::load() {
    // Each of the three columns and three rows gets the same size of 1000, so the cells are
    // square.
    for (int i = 0; i < 3; ++i) {
        grdGrid->setColWidth(i, 1000);
        grdGrid->setRowHeight(i, 1000);
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) cellformat::align(grdGrid, r, c, FlexGrid::CenterCenter);
    cellformat::fore(grdGrid, 1, 1, cellformat::kRed);
    // The grid is formatted first, so filling the square only writes values into cells that are
    // already sized, centred and coloured.
    runChecked([this] {
        FillSquare();
        ShowStatistics();
    });
}
