// What every form of the program shares: icon, help and the exit confirmation.
#pragma once

#include <QIcon>
#include <QString>

class QAbstractButton;
class QWidget;

namespace shell {

inline const QString kHelpFile = QStringLiteral("orvane.chm");

// The one icon every form shows, drawn at the first call.
QIcon programIcon();

// Opens the help file for `form`.
void ShowHelp(QWidget *form);

// F1 on `form` does what its help button does.
void bindHelpKey(QWidget *form, QAbstractButton *cmdHelp);

// "정말 종료하시겠습니까?": Yes ends the program at once, No changes nothing. A form unloaded
// while it asks takes the question along, and that is a No. Asked while a question is open, it
// asks nothing.
void confirmExit(QWidget *form);

}  // namespace shell
