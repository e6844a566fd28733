#include <QApplication>

#include "catalog.h"
#include "shell.h"

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrim"));
    // The program ends where the forms say it does, not when a form is unloaded on the way
    // to another.
    QApplication::setQuitOnLastWindowClosed(false);
    shell::installFonts();
    shell::installTranslations();
    catalog::showStartupForm();
    return QApplication::exec();
}
