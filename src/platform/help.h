// The program's help file, opened with whatever the desktop opens it with.
#pragma once

#include <QString>

class QWidget;

namespace help {

// Where the help file called `fileName` lies: beside the program, then in its installed data
// folder; never the working directory. Empty when it is in neither.
QString locate(const QString &fileName);

// Opens the help file; when it is missing or nothing opens it, a short notice owned by `owner`
// says so and the program goes on.
void show(QWidget *owner, const QString &fileName);

}  // namespace help
