// Drives the program's forms as a user would, by the objectName of their controls.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>

#include "platform/fitlabel.h"
#include "platform/flexgrid.h"
#include "platform/form.h"

// Failures print texts as texts and rectangles as rectangles.
void PrintTo(const QString &text, std::ostream *os);
void PrintTo(const QRect &rect, std::ostream *os);

namespace support {

// Every test starts with no form loaded and ends by closing what it left open.
class FormsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Lets queued work run: deferred deletes, the grid's batched announcements, timers due now.
void settle();

// The loaded form called `name`, or nullptr.
Form *form(const QString &name);

// Shows the start-up form, as at program start.
Form *startProgram();

// Presses the button called `button` on the loaded form `formName` with the mouse.
void click(const QString &formName, const QString &button);

// The control called `name` on the loaded form `formName`; fails the test when missing.
template <class W>
W *control(const QString &formName, const QString &name) {
    Form *f = form(formName);
    if (!f) {
        ADD_FAILURE() << formName.toStdString() << " is not loaded";
        return nullptr;
    }
    W *w = f->findChild<W *>(name);
    if (!w) ADD_FAILURE() << formName.toStdString() << " has no " << name.toStdString();
    return w;
}

QLineEdit *num(const QString &formName);
FlexGrid *grid(const QString &formName, const QString &name = QStringLiteral("grdGrid"));

// Alignment and colours of every cell, then the current cell: what a form lays at load and every
// rebuild must keep.
QStringList cellLooks(FlexGrid *grid);

// Replaces the text of `Num` as a user does: select all, then type `text` key by key (an empty
// text is a Delete of the selection).
void typeNum(const QString &formName, const QString &text);

// Replaces the text of `Num` as a user pastes a long text: select all, then paste `text` from the
// clipboard with Ctrl+V.
void pasteNum(const QString &formName, const QString &text);

// Drags `text` from elsewhere onto `target` and drops it at `at`.
void drop(QWidget *target, const QString &text, QPoint at);

// Answers the next modal question with Yes or No, from inside its event loop.
void answerNextQuestion(bool yes);

// While the next modal question is open, presses the button `button` of the form `formName`
// behind it, as a screen reader can (its accessible press action), then answers No unless the
// question went with its form.
void pressBehindNextQuestion(const QString &formName, const QString &button);

// While the next modal question is open, presses the button `button` of the form `formName`
// behind it `presses` times as a screen reader does, each press landing before the next; expects
// the question to be the only one open, then answers every question open with Yes or No.
void pressAgainBehindNextQuestion(const QString &formName, const QString &button, int presses,
                                  bool yes);

// Presses the buttons `buttons` of the form `formName` one right after the other as a screen
// reader does, so that the presses land in one pass of the event loop; returns once they have.
void pressInOnePass(const QString &formName, const QStringList &buttons);

// The modal questions shown now.
int questionsShown();

// The objectNames of the forms shown now, sorted.
QStringList openForms();

// The texts of row `row` of a grid, or of its column `col`.
QStringList rowTexts(FlexGrid *grid, int row);
QStringList colTexts(FlexGrid *grid, int col);
// Every cell text of a grid, row by row.
QStringList allTexts(FlexGrid *grid);

// Twips as the pixels the forms are laid out in.
int px(int twips);
QRect pxRect(int left, int top, int width, int height);

// Controls stand where they were designed. A label whose caption the installed face draws wider
// may widen about its alignment; either way the caption must be read whole.
void expectPlaced(QWidget *w, const QRect &twips);

// Whether `Num` of the form carries the failure mark, and its tooltip.
bool isMarked(const QString &formName);

}  // namespace support
