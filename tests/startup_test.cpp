#include "support.h"

#include <QSignalSpy>
#include <QTest>

using namespace support;

class StartupTest : public FormsTest {};

TEST_F(StartupTest, FirstDimensionOpensForm1AndKeepsRunning) {
    QSignalSpy ended(&Forms::instance(), &Forms::programEnded);
    startProgram();
    click("Veltrim", "Command1");
    EXPECT_EQ(openForms(), QStringList{"Form1"});
    EXPECT_EQ(num("Form1")->text(), "0");
    EXPECT_EQ(ended.count(), 0);
}
