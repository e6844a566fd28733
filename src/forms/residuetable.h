// A square's cells reduced modulo 9, computed once when the table loads.
#pragma once

#include <QPointer>
#include <QRect>

#include "platform/flexgrid.h"
#include "platform/form.h"

class SquareForm;

class ResidueTable : public Form {
    Q_OBJECT

public:
    // What sets one member of the family apart (measures in twips).
    struct Member {
        const char *name;
        int dimension;
        QRect clientArea;
        QRect grid;
        int colWidth;
        int rowHeight;  // 0: the grid's default height
    };
    static const Member &member(int dimension);

    // Reads the centre number of `source` while it loads.
    ResidueTable(const Member &member, SquareForm *source);

protected:
    void load() override;

private:
    const Member &member_;
    QPointer<SquareForm> source_;
    FlexGrid *grdGrid;
};
