#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>

#include "platform/fitlabel.h"
#include "platform/textfit.h"
#include "platform/twips.h"

Form::Form(const QString &name) : QWidget(nullptr) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
}

// Leaves the table of loaded forms while still a Form, before it is only a QWidget.
Form::~Form() {
    Forms::instance().forget(objectName(), this);
}

void Form::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted()) return;
    stopAnswering();
    Forms::instance().forget(objectName(), this);
}

void Form::stopAnswering() {
    // Two presses can arrive in one pass of the event loop (a screen reader sends them so), and an
    // animated click lands a moment after its press, whether its form is enabled by then or not:
    // disabled, the form takes no new press, and silenced, no press already made reaches a
    // handler. The form is hidden and destroyed a moment later, so nothing else listens.
    setEnabled(false);
    blockSignals(true);
    for (QObject *child : findChildren<QObject *>()) child->blockSignals(true);
}

void Form::setClientArea(int left, int top, int width, int height) {
    setGeometry(twips::rect(left, top, width, height));
}

void Form::placeWidget(QWidget *widget, int left, int top, int width, int height) {
    widget->setParent(this);
    widget->setGeometry(twips::rect(left, top, width, height));
    // Labels lie under the controls they overlap, which stay clickable.
    if (auto *value = qobject_cast<FitLabel *>(widget)) {
        value->lower();
        value->setDesignedGeometry(value->geometry());
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->lower();
        fitCaption(label);
    }
}

void Form::fitCaption(QLabel *label) {
    // A one-line caption that the installed face draws wider than the label grows about its
    // alignment rather than wrap onto a line it has no room for or lose its end.
    QRect geometry = label->geometry();
    if (geometry.height() >= 2 * label->fontMetrics().lineSpacing()) return;
    label->setWordWrap(false);
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
    if (needed <= geometry.width()) return;
    label->setGeometry(textfit::widened(geometry, needed - geometry.width(), label->alignment()));
}

void Form::setTabOrder(std::initializer_list<QWidget *> order) {
    QWidget *previous = nullptr;
    for (QWidget *widget : order) {
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
    if (order.size() > 0) (*order.begin())->setFocus(Qt::OtherFocusReason);
}

Forms &Forms::instance() {
    static Forms forms;
    return forms;
}

Form *Forms::find(const QString &name) const {
    const auto it = loaded_.find(name);
    return it == loaded_.end() ? nullptr : it->second.data();
}

Form *Forms::show(const QString &name, const std::function<Form *()> &create) {
    Form *form = find(name);
    if (!form) {
        form = create();
        loaded_[name] = form;
        form->load();
        form->show();
        return form;
    }
    // Already open: bring the same window to the front.
    form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

void Forms::unload(Form *form) {
    // The form may be in the middle of its own handler: it goes now from the user's sight and
    // from the table of loaded forms, and is destroyed once that handler has returned.
    const auto it = loaded_.find(form->objectName());
    if (it != loaded_.end() && it->second == form) loaded_.erase(it);
    form->stopAnswering();
    form->hide();
    form->deleteLater();
}

void Forms::forget(const QString &name, const Form *form) {
    const auto it = loaded_.find(name);
    if (it == loaded_.end() || it->second.data() != form) return;
    loaded_.erase(it);
    // Closed by the user: the last window closed ends the program.
    if (loaded_.empty()) end();
}

void Forms::endProgram() {
    while (!loaded_.empty()) {
        const QPointer<Form> form = loaded_.begin()->second;
        loaded_.erase(loaded_.begin());
        if (form) {
            form->stopAnswering();
            form->hide();
            form->deleteLater();
        }
    }
    end();
}

void Forms::end() {
    emit programEnded();
    QCoreApplication::quit();
}

int Forms::loadedCount() const {
    return int(loaded_.size());
}
