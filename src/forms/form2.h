// The 9x9 square with its sums, averages, centre column and four symmetric pairs.
#pragma once

#include "forms/squareform.h"

class Form2 : public SquareForm {
    Q_OBJECT

public:
    static constexpr const char *kName = "Form2";
    Form2();

protected:
    void load() override;

private:
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QPushButton *Command4;
};
