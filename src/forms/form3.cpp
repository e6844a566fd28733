/*
 * Builds the 27x27 square of dimension 3, with buttons to dimensions 4, 2 and 1 and buttons that
 * open the residue table and the symmetric view; it has no statistics labels.
 */
#include "forms/form3.h"

#include "forms/catalog.h"
#include "forms/cellformat.h"

Form3::Form3() : SquareForm(QString::fromLatin1(kName), 3) {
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
    // Shading and colouring come after FillSquare inside runChecked, so a Num that fails to
    // convert leaves them undone. The true argument adds pink at the centres of the 9x9 blocks.
    runChecked([this] {
        FillSquare();
        shadeXBlocks();
        colourCentres(true);
    });
}
