// The centre column of a square, its pairs of cells symmetric about the centre cell, and its
// sums, computed once when the view loads.
#pragma once

#include <QPointer>
#include <QRect>

#include "platform/flexgrid.h"
#include "platform/form.h"

class QLabel;
class SquareForm;

class SymmetricView : public Form {
    Q_OBJECT

public:
    // What sets one member of the family apart (measures in twips).
    struct Member {
        const char *name;
        int dimension;
        QRect grdGrid, grdGrid1, grdGrid2;
        QPoint label1, label2, label3;
        bool pairAverageConverted;  // the pairs' average as the number, not the text typed
        bool tabFromCentreColumn;   // tab order grdGrid, grdGrid1, grdGrid2 instead of the reverse
    };
    static const Member &member(int dimension);

    // Reads the centre number of `source` while it loads.
    SymmetricView(const Member &member, SquareForm *source);

protected:
    void load() override;

private:
    void FillSumTable();
    void FillCentreColumn();
    void FillSymmetricPairsTop();
    void FillSymmetricPairsBottom();
    void FillPairSums();

    const Member &member_;
    QPointer<SquareForm> source_;
    int order_;
    int pairs_;
    FlexGrid *grdGrid;   // the centre column
    FlexGrid *grdGrid1;  // the pairs table
    FlexGrid *grdGrid2;  // the sums table
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
};
