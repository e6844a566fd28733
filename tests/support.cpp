#include "support.h"

#include "catalog.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>

void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

namespace support {

void FormsTest::SetUp() { settle(); }

void FormsTest::TearDown() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!qobject_cast<Form *>(w) && w->isVisible()) w->close();
    Forms::instance().endProgram();
    settle();
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

Form *form(const QString &name) { return Forms::instance().find(name); }

Form *startProgram() { return catalog::showStartupForm(); }

void click(const QString &formName, const QString &button) {
    QPushButton *b = control<QPushButton>(formName, button);
    if (!b) return;
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
}

QLineEdit *num(const QString &formName) { return control<QLineEdit>(formName, QStringLiteral("Num")); }

FlexGrid *grid(const QString &formName, const QString &name) {
    FlexGrid *g = control<FlexGrid>(formName, name);
    // Every grid a test reads is also checked against the item-model contract.
    if (g && !g->model()->findChild<QAbstractItemModelTester *>())
        new QAbstractItemModelTester(g->model(), QAbstractItemModelTester::FailureReportingMode::Fatal,
                                     g->model());
    return g;
}

void typeNum(const QString &formName, const QString &text) {
    QLineEdit *box = num(formName);
    if (!box) return;
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
    settle();
}

void answerNextQuestion(bool yes) {
    QTimer::singleShot(0, [yes] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no question is shown";
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
}

QStringList openForms() {
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Form *>(w) && w->isVisible()) names << w->objectName();
    std::sort(names.begin(), names.end());
    return names;
}

QStringList rowTexts(FlexGrid *grid, int row) {
    QStringList texts;
    for (int c = 0; c < grid->cols(); ++c) texts << grid->textMatrix(row, c);
    return texts;
}

QStringList colTexts(FlexGrid *grid, int col) {
    QStringList texts;
    for (int r = 0; r < grid->rows(); ++r) texts << grid->textMatrix(r, col);
    return texts;
}

QStringList allTexts(FlexGrid *grid) {
    QStringList texts;
    for (int r = 0; r < grid->rows(); ++r) texts << rowTexts(grid, r);
    return texts;
}

bool isMarked(const QString &formName) {
    QLineEdit *box = num(formName);
    return box && !box->toolTip().isEmpty();
}

}  // namespace support
