// The 3x3 square with its sums, averages, centre column and symmetric pair.
#pragma once

#include "forms/squareform.h"

class Form1 : public SquareForm {
    Q_OBJECT

public:
    static constexpr const char *kName = "Form1";
    Form1();

protected:
    void load() override;

private:
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QPushButton *Command4;
};
