#include <QApplication>

#include "app/startup.h"
#include "forms/catalog.h"

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrim"));
    // The program ends where the forms say it does, not when a form is unloaded on the way
    // to another.
    QApplication::setQuitOnLastWindowClosed(false);
    startup::installFonts();
    startup::installTranslations();
    catalog::showStartupForm();
    return QApplication::exec();
}
