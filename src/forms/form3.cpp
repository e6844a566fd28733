#include "form3.h"

#include "catalog.h"
#include "cellformat.h"

Form3::Form3() : SquareForm(QString::fromLatin1(kName), 3, 27) {
    setClientArea(60, 345, 11880, 8595);
    placeFrame({5513, 360}, {5040, 120, 1815, 285}, {120, 720, 11655, 7620}, {1920, 120},
               {10560, 120});
    Command4 = addDimensionButton("Command4", 4, 1320, 120);
    Command2 = addDimensionButton("Command2", 2, 720, 120);
    Command1 = addDimensionButton("Command1", 1, 120, 120);
    Command5 = addViewButton("Command5", QStringLiteral("잉여수표"), 3720, 120, 975,
                             catalog::showResidueTable);
    Command3 = addViewButton("Command3", QStringLiteral("대칭수"), 2880, 120, 735,
                             catalog::showSymmetricView);
    setTabOrder({grdGrid, Num, Command4, Command2, Command1, Exit, Command5, Command3, cmdHelp});
}

void Form3::load() {
    for (int i = 0; i < 27; ++i) {
        grdGrid->setColWidth(i, 450);
        grdGrid->setRowHeight(i, 277);
    }
    runChecked([this] {
        FillSquare();
        // The X blocks of 9x9 cells: the corner blocks row by row, then the centre block.
        for (int rowBand : {0, 18})
            for (int r = rowBand; r < rowBand + 9; ++r)
                for (int colBand : {0, 18})
                    for (int c = colBand; c < colBand + 9; ++c)
                        cellformat::back(grdGrid, r, c, cellformat::kGrey);
        for (int r = 9; r < 18; ++r)
            for (int c = 9; c < 18; ++c) cellformat::back(grdGrid, r, c, cellformat::kGrey);
        for (int r = 1; r < 27; r += 3)
            for (int c = 1; c < 27; c += 3) cellformat::fore(grdGrid, r, c, cellformat::kBlue);
        for (int r = 4; r < 27; r += 9)
            for (int c = 4; c < 27; c += 9) cellformat::fore(grdGrid, r, c, cellformat::kPink);
        cellformat::fore(grdGrid, 13, 13, cellformat::kRed);
    });
}
