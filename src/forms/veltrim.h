// The start-up form: the user picks a dimension here.
#pragma once

#include "platform/form.h"

class QLabel;
class QPushButton;

class Veltrim : public Form {
    Q_OBJECT

public:
    static constexpr const char *kName = "Veltrim";
    Veltrim();

private:
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command3;
    QPushButton *Command4;
    QPushButton *Exit;
    QPushButton *cmdHelp;
    QLabel *Label1;
    QLabel *Label2;
};
