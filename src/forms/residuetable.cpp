/*
 * Fills a grid the size of the source square with residues modulo 9. Each of the nine blocks shows
 * the residue of the centre number plus that block's offset, and the X blocks are greyed. member
 * picks the layout for each dimension. The source form is held through a QPointer and read only
 * during load; a conversion failure stops the filling and is marked on the source's Num.
 */
#include "forms/residuetable.h"

#include "forms/cellformat.h"
#include "forms/squareform.h"
#include "platform/numbertext.h"
#include "square/composition.h"
#include "square/residue.h"

const ResidueTable::Member &ResidueTable::member(int dimension) {
    static const Member members[] = {
        {"frmMod1", 1, {4260, 2550, 3930, 3420}, {120, 120, 3615, 3135}, 1000, 1000},
        {"frmMod2", 2, {3660, 2550, 4680, 3195}, {120, 120, 4335, 3015}, 420, 300},
        {"frmMod3", 3, {60, 345, 11880, 8595}, {120, 240, 11655, 8220}, 420, 300},
        {"frmMod4", 4, {60, 345, 11880, 8595}, {0, 0, 11895, 8535}, 220, 0},
    };
    // Valid for dimensions 1 to 4 only.
    return members[dimension - 1];
}

ResidueTable::ResidueTable(const Member &member, SquareForm *source)
    : Form(QString::fromLatin1(member.name)), member_(member), source_(source) {
    setWindowTitle(QStringLiteral("9를 제수로한 잉여수표(mod표)"));
    setClientArea(member.clientArea.x(), member.clientArea.y(), member.clientArea.width(),
                  member.clientArea.height());
    const int n = square::orderOf(member.dimension);
    grdGrid = place(new FlexGrid(n, n), member.grid.x(), member.grid.y(), member.grid.width(),
                    member.grid.height());
    grdGrid->setObjectName("grdGrid");
    grdGrid->setAccessibleName(windowTitle());
    setTabOrder({grdGrid});
}

void ResidueTable::load() {
    if (!source_) return;  // the square form went before the table loaded: nothing to read
    const int n = grdGrid->rows();
    // This is the side of one block: a 9-row grid gives blocks on rows 0–2, 3–5 and 6–8.
    const int s = n / 3;
    for (int i = 0; i < n; ++i) {
        grdGrid->setColWidth(i, member_.colWidth);
        // A rowHeight of 0 leaves the grid's default height, as happens for dimension 4.
        if (member_.rowHeight) grdGrid->setRowHeight(i, member_.rowHeight);
    }
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) cellformat::align(grdGrid, r, c, FlexGrid::CenterCenter);
    try {
        for (int blockRow = 0; blockRow < 3; ++blockRow) {
            for (int blockCol = 0; blockCol < 3; ++blockCol) {
                // The offset depends only on the block, so every cell of a block shows the same
                // residue.
                const int k = square::kResidueOffsets[blockRow][blockCol];
                const bool shaded = square::isXBlock(blockRow, blockCol);
                for (int r = blockRow * s; r < blockRow * s + s; ++r) {
                    for (int c = blockCol * s; c < blockCol * s + s; ++c) {
                        if (shaded) cellformat::back(grdGrid, r, c, cellformat::kGrey);
                        const double centre = source_->centreNumber();
                        // Converting to a 32-bit integer may throw numtext::ValueError, which
                        // stops the loops with the cells already written kept.
                        const int value = numtext::toInt32(k ? centre + k : centre);
                        grdGrid->setTextMatrix(r, c, numtext::format(square::residueOf(value)));
                    }
                }
            }
        }
    } catch (const numtext::ValueError &error) {
        // The table opens with what it wrote; the square form shows what failed.
        source_->markFailure(error.failure());
    }
}
