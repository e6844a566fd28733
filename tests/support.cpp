#include "support.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "forms/catalog.h"

void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

void PrintTo(const QRect &r, std::ostream *os) {
    *os << "(" << r.x() << ", " << r.y() << ") " << r.width() << "x" << r.height();
}

namespace support {

void FormsTest::SetUp() {
    settle();
}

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

Form *form(const QString &name) {
    return Forms::instance().find(name);
}

Form *startProgram() {
    return catalog::showStartupForm();
}

void click(const QString &formName, const QString &button) {
    QPushButton *b = control<QPushButton>(formName, button);
    if (!b) return;
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
}

QLineEdit *num(const QString &formName) {
    return control<QLineEdit>(formName, QStringLiteral("Num"));
}

FlexGrid *grid(const QString &formName, const QString &name) {
    FlexGrid *g = control<FlexGrid>(formName, name);
    // Every grid a test reads is also checked against the item-model contract.
    if (g && !g->model()->findChild<QAbstractItemModelTester *>())
        new QAbstractItemModelTester(
            g->model(), QAbstractItemModelTester::FailureReportingMode::Fatal, g->model());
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

void pasteNum(const QString &formName, const QString &text) {
    QLineEdit *box = num(formName);
    if (!box) return;
    box->setFocus();
    box->selectAll();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    settle();
}

void drop(QWidget *target, const QString &text, QPoint at) {
    QMimeData data;
    data.setText(text);
    // A drop lands only where the drag entered.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
}

void answerNextQuestion(bool yes) {
    QTimer::singleShot(0, [yes] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no question is shown";
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
}

namespace {

// Presses `button` with its accessible press action, an animated click that lands a moment later.
bool pressAccessibly(QPushButton *button) {
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QAccessibleActionInterface *actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions) {
        ADD_FAILURE() << button->objectName().toStdString() << " has no accessible press";
        return false;
    }
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// Presses a button with its accessible press, an animated click that lands a moment later as
// the button's own timer event, and tells whether the presses made have landed. Whether the
// button is down says less: it also comes up when it loses the focus, its click still to come.
class Presses : public QObject {
public:
    explicit Presses(QPushButton *button) : QObject(button), button_(button) {
        button->installEventFilter(this);
    }
    bool press() {
        if (!pressAccessibly(button_)) return false;
        ++made_;
        return true;
    }
    bool underWay() const { return landed_ < made_; }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Timer) ++landed_;
        return false;
    }

private:
    QPushButton *button_;
    int made_ = 0;
    int landed_ = 0;
};

// Waits for the press to land (the accessible press is an animated click), then answers No unless
// the question went with its form. A question that outlives its unloaded form is a failure, and is
// answered so that the test goes on.
void answerOncePressed(const QPointer<QMessageBox> &box, const QPointer<QPushButton> &target,
                       QDeadlineTimer deadline) {
    if (!box) return;
    const bool pressed = !target || !target->isDown();
    const bool formGone = !target || !target->window()->isVisible();
    if (pressed && !formGone) {
        box->button(QMessageBox::No)->click();
        return;
    }
    if (deadline.hasExpired()) {
        ADD_FAILURE() << "the question outlived the press";
        box->button(QMessageBox::No)->click();
        return;
    }
    QTimer::singleShot(10, [box, target, deadline] { answerOncePressed(box, target, deadline); });
}

}  // namespace

void pressBehindNextQuestion(const QString &formName, const QString &button) {
    QTimer::singleShot(0, [formName, button] {
        const QPointer<QMessageBox> box =
            qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no question is shown";
            return;
        }
        const QPointer<QPushButton> target = control<QPushButton>(formName, button);
        if (!target || !pressAccessibly(target)) {
            box->button(QMessageBox::No)->click();
            return;
        }
        answerOncePressed(box, target, QDeadlineTimer(5000));
    });
}

int questionsShown() {
    int shown = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(w) && w->objectName() == "question" && w->isVisible())
            ++shown;
    return shown;
}

namespace {

// Presses `left` more times, each once the last has landed, then checks that one question is
// open and answers them all, the top one first.
void pressThenAnswer(const QPointer<Presses> &presses, int left, bool yes,
                     QDeadlineTimer deadline) {
    const auto later = [=](int more) {
        QTimer::singleShot(10, [=] { pressThenAnswer(presses, more, yes, deadline); });
    };
    if (presses && presses->underWay()) {
        if (!deadline.hasExpired()) return later(left);
        ADD_FAILURE() << "a press behind the question did not land";
    } else if (presses && left > 0 && presses->press()) {
        return later(left - 1);
    }
    EXPECT_EQ(questionsShown(), 1) << "a press behind the open question asked another one";
    // Every question open is answered, so that a failing test still goes on.
    for (int i = 0; i < 10; ++i) {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) break;
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    }
    delete presses.data();
}

}  // namespace

void pressAgainBehindNextQuestion(const QString &formName, const QString &button, int presses,
                                  bool yes) {
    QTimer::singleShot(0, [=] {
        if (!QApplication::activeModalWidget()) {
            ADD_FAILURE() << "no question is shown";
            return;
        }
        QPushButton *target = control<QPushButton>(formName, button);
        pressThenAnswer(target ? new Presses(target) : nullptr, presses, yes, QDeadlineTimer(5000));
    });
}

void pressInOnePass(const QString &formName, const QStringList &buttons) {
    QList<QPointer<Presses>> presses;
    for (const QString &button : buttons) {
        QPushButton *target = control<QPushButton>(formName, button);
        if (!target) continue;
        presses << new Presses(target);
        presses.back()->press();
    }
    // Each press lands a tenth of a second after it was made: once all are due, the next pass
    // of the event loop lands them together.
    QThread::msleep(150);
    // A button gone with its form took its press along.
    const auto underWay = [&presses] {
        return std::any_of(presses.begin(), presses.end(),
                           [](const QPointer<Presses> &p) { return p && p->underWay(); });
    };
    for (QDeadlineTimer deadline(5000); underWay() && !deadline.hasExpired();) settle();
    EXPECT_FALSE(underWay()) << "the presses did not land";
    for (const QPointer<Presses> &p : presses) delete p.data();
    settle();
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

int px(int twips) {
    return int(std::lround(twips / 15.0));
}

QRect pxRect(int left, int top, int width, int height) {
    return {px(left), px(top), px(width), px(height)};
}

void expectPlaced(QWidget *w, const QRect &twips) {
    const QRect designed = pxRect(twips.x(), twips.y(), twips.width(), twips.height());
    if (auto *value = qobject_cast<FitLabel *>(w)) {
        // A value label keeps its design, less where the design overlaps a neighbour.
        EXPECT_EQ(value->designedGeometry(), designed);
        EXPECT_EQ(value->geometry(), designed.intersected(value->room()));
        return;
    }
    auto *label = qobject_cast<QLabel *>(w);
    if (!label) {
        EXPECT_EQ(w->geometry(), designed);
        return;
    }
    const QRect g = label->geometry();
    EXPECT_EQ(g.top(), designed.top());
    EXPECT_EQ(g.height(), designed.height());
    EXPECT_GE(g.width(), designed.width());
    const Qt::Alignment align = label->alignment();
    if (align & Qt::AlignHCenter) {
        EXPECT_LE(std::abs(g.center().x() - designed.center().x()), 1);
    } else if (align & Qt::AlignRight) {
        EXPECT_EQ(g.right(), designed.right());
    } else {
        EXPECT_EQ(g.left(), designed.left());
    }
    if (label->wordWrap()) {
        EXPECT_LE(label->heightForWidth(g.width()), g.height()) << "caption cut off";
    } else {
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), g.width())
            << "caption cut off";
    }
}

QStringList cellLooks(FlexGrid *grid) {
    auto colourText = [](const QColor &colour) {
        return colour.isValid() ? colour.name(QColor::HexArgb) : QStringLiteral("default");
    };
    QStringList out;
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->cols(); ++c)
            out << QStringLiteral("%1,%2 %3 %4 %5")
                       .arg(r)
                       .arg(c)
                       .arg(grid->cellAlignment(r, c))
                       .arg(colourText(grid->cellForeColor(r, c)))
                       .arg(colourText(grid->cellBackColor(r, c)));
    out << QStringLiteral("current %1,%2").arg(grid->row()).arg(grid->col());
    return out;
}

bool isMarked(const QString &formName) {
    QLineEdit *box = num(formName);
    return box && !box->toolTip().isEmpty();
}

}  // namespace support
