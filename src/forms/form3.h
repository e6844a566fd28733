// The 27x27 square.
#pragma once

#include "forms/squareform.h"

// Shows the 27x27 square; its load shades the X blocks and colours the centres, and it has no
// statistics labels.
class Form3 : public SquareForm {
    Q_OBJECT

public:
    static constexpr const char *kName = "Form3";
    Form3();

protected:
    void load() override;

private:
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QPushButton *Command4;
    QPushButton *Command5;
};
