#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

namespace messagebox {

bool askYesNo(QWidget *owner, const QString &text, const QString &title) {
    // A screen reader can press the button that asked behind the open box again; each question
    // asked then would run its own event loop inside the last one's, without end.
    static QPointer<QMessageBox> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return false;
    }
    // On the heap and watched, never on the stack: a screen reader can press a button behind the
    // modal box, and an owner unloaded that way deletes the box inside exec().
    const QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, title, text,
                                                      QMessageBox::Yes | QMessageBox::No, owner);
    box->setObjectName(QStringLiteral("question"));
    box->setWindowModality(Qt::ApplicationModal);
    // Korean also where Qt's own translation is missing.
    box->button(QMessageBox::Yes)->setText(QStringLiteral("예"));
    box->button(QMessageBox::No)->setText(QStringLiteral("아니요"));
    open = box;
    const int answer = box->exec();
    if (!box) return false;  // gone with its owner, unanswered
    delete box.data();
    return answer == QMessageBox::Yes;
}

void notify(QWidget *owner, const QString &name, const QString &text, const QString &title) {
    auto *box = owner ? owner->findChild<QMessageBox *>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (!box) {
        box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, owner);
        box->setObjectName(name);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->button(QMessageBox::Ok)->setText(QStringLiteral("확인"));
    }
    box->show();
    box->raise();
}

}  // namespace messagebox
