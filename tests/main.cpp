#include <gtest/gtest.h>

#include <QApplication>

#include "shell.h"

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    shell::installFonts();
    shell::installTranslations();
    return RUN_ALL_TESTS();
}
