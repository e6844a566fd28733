// The 81x81 square.
#pragma once

#include "forms/squareform.h"

class Form4 : public SquareForm {
    Q_OBJECT

public:
    static constexpr const char *kName = "Form4";
    Form4();

protected:
    void load() override;

private:
    // Lays the three greys of the two-level pattern of X blocks.
    void ShadeBlocks();

    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QPushButton *Command4;
    QPushButton *Command5;
};
