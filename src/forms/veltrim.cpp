/*
 * Builds the start-up form: four buttons that each pass their dimension, 1 to 4, to
 * catalog::leaveFor, an exit button that goes through shell::confirmExit, and a help button that
 * is also bound through shell::bindHelpKey. The labels get their fonts before they are placed, and
 * the buttons take a light cyan palette over the grey window.
 */
#include "forms/veltrim.h"

#include "forms/catalog.h"
#include "forms/shell.h"
#include "platform/controls.h"

using controls::commandButton;

Veltrim::Veltrim() : Form(QString::fromLatin1(kName)) {
    setWindowTitle(QStringLiteral("Veltrim"));
    setWindowIcon(shell::programIcon());
    setClientArea(2865, 1740, 5880, 5595);
    // The grey is set on the Window role, and setAutoFillBackground is what makes Qt paint that
    // colour behind the form.
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(background);
    setAutoFillBackground(true);

    Command1 = place(commandButton("Command1", QStringLiteral("1차원")), 240, 2280, 975, 855);
    Command2 = place(commandButton("Command2", QStringLiteral("2차원")), 1680, 2280, 975, 855);
    Command3 = place(commandButton("Command3", QStringLiteral("3차원")), 3120, 2280, 975, 855);
    Command4 = place(commandButton("Command4", QStringLiteral("4차원")), 4560, 2280, 975, 855);
    Exit = place(commandButton("Exit", QStringLiteral("종료")), 2400, 3840, 975, 855);
    cmdHelp = place(commandButton("cmdHelp", QStringLiteral("도움말(F1)")), 4680, 120, 1095, 495);
    // Fonts first: a caption is fitted to its label in the font it is drawn in.
    Label1 =
        controls::label("Label1", QStringLiteral("원하시는 차원을 선택하신후 중앙수를 입력하세요"),
                        Qt::AlignHCenter);
    Label1->setFont(controls::gulim(12));
    place(Label1, 1320, 960, 3255, 495);
    Label2 = controls::label("Label2", QStringLiteral("낙서 마방진 1.0"), Qt::AlignHCenter);
    Label2->setFont(controls::gulim(9, false, true));
    place(Label2, 1680, 5280, 2535, 255);

    // The buttons keep the colour they were designed in.
    for (QPushButton *button : {Command1, Command2, Command3, Command4, Exit}) {
        QPalette tint = button->palette();
        tint.setColor(QPalette::Button, QColor(192, 255, 255));
        button->setPalette(tint);
    }

    // Each lambda captures its own copy of dimension, so Command1 passes 1 and Command4 passes 4;
    // the increment after connect changes only later captures.
    int dimension = 1;
    for (QPushButton *button : {Command1, Command2, Command3, Command4}) {
        connect(button, &QPushButton::clicked, this,
                [this, dimension] { catalog::leaveFor(this, dimension); });
        ++dimension;
    }
    connect(Exit, &QPushButton::clicked, this, [this] { shell::confirmExit(this); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { shell::ShowHelp(this); });
    shell::bindHelpKey(this, cmdHelp);

    // Tab goes through the dimension buttons in order, then Exit, then the help button.
    setTabOrder({Command1, Command2, Command3, Command4, Exit, cmdHelp});
}
