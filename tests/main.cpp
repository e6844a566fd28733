/*
 * Runs every test under one QApplication, after Google Test takes its flags and the fonts and
 * translations are installed.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "app/startup.h"

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Tests that close their last window must not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    startup::installFonts();
    startup::installTranslations();
    return RUN_ALL_TESTS();
}
