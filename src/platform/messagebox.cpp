#include "messagebox.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace messagebox {

bool askYesNo(QWidget *owner, const QString &text, const QString &title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
    box.setObjectName(QStringLiteral("question"));
    box.setWindowModality(Qt::ApplicationModal);
    // Korean also where Qt's own translation is missing.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("예"));
    box.button(QMessageBox::No)->setText(QStringLiteral("아니요"));
    return box.exec() == QMessageBox::Yes;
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
