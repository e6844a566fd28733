// The frame every square form shares: the centre number `Num`, the square `grdGrid`, the
// dimension and view buttons, help and exit.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <vector>

#include "platform/fitlabel.h"
#include "platform/flexgrid.h"
#include "platform/form.h"
#include "platform/numbertext.h"

class SquareForm : public Form {
    Q_OBJECT

public:
    int dimension() const { return dimension_; }
    int order() const { return order_; }

    // The text of `Num` as it reads now, and that text converted (throws numtext::ValueError).
    QString centreText() const { return Num->text(); }
    double centreNumber() const { return numConversion_.toNumber(Num->text()); }

    // Shows on `Num` that a value computed from its text failed, until a rebuild succeeds.
    void markFailure(numtext::Failure failure);

protected:
    SquareForm(const QString &name, int dimension);

    // Frame controls at the form's own places (twips).
    void placeFrame(QPoint num, QRect label1, QRect grid, QPoint exit, QPoint help);
    QPushButton *addDimensionButton(const char *name, int dimension, int left, int top);
    QPushButton *addViewButton(const char *name, const QString &caption, int left, int top,
                               int width, void (*show)(SquareForm *));

    // Writes row `row` of the square, each cell from a fresh reading of `Num`.
    void FillRow(int row);

    // A value label of the statistics, set from the text of `Num` alone.
    struct Statistic {
        FitLabel *label;
        enum Kind { Times, Plus, Doubled, AsTyped } kind;
        int value = 0;  // the factor of Times, the offset of Plus
    };
    QLabel *addLabel(const char *name, const QString &caption, int left, int top, int width);
    FitLabel *addValueLabel(const char *name, int left, int top, int width,
                            Qt::Alignment alignment = Qt::AlignLeft);
    // The sums table (line and total sums with their averages) and under it the centre column,
    // their captions at `left`; the value labels join the statistics in the order they are set.
    void addSumsAndCentreColumn(int left);
    // Sets the value labels in their order, each from a fresh reading of `Num`.
    void ShowStatistics();
    std::vector<Statistic> statistics_;

    // Grey on the X blocks of a third of the side: the corner blocks row by row across both,
    // then the centre block.
    void shadeXBlocks();

    // Text colours of the structure, each later colour replacing an earlier one: blue at the
    // centres of the 3x3 blocks, then pink at the centres of the blocks of a third of the side
    // when `largestBlocks`, then red at the centre cell.
    void colourCentres(bool largestBlocks);

    // Writes every cell, row by row.
    void FillSquare();

    // Runs `steps`; a value that fails stops them there and marks `Num`, success clears the mark.
    void runChecked(const std::function<void()> &steps);

    void ShowHelp();

    QLineEdit *Num;
    QLabel *Label1;
    FlexGrid *grdGrid;
    QPushButton *Exit;
    QPushButton *cmdHelp;

private:
    void NumChange();
    void clearFailure();

    int dimension_;
    int order_;
    bool marked_ = false;
    // Every cell and label reads `Num` afresh; a text already converted is not converted again.
    mutable numtext::Memo numConversion_;
};
