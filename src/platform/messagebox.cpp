#include "messagebox.h"

#include <QMessageBox>

namespace messagebox {

bool askYesNo(QWidget *owner, const QString &text, const QString &title) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
    box.setObjectName(QStringLiteral("question"));
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Yes;
}

void notify(QWidget *owner, const QString &name, const QString &text, const QString &title) {
    auto *box = owner ? owner->findChild<QMessageBox *>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (!box) {
        box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, owner);
        box->setObjectName(name);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
    }
    box->show();
    box->raise();
}

}  // namespace messagebox
