// Modal questions and short notices.
#pragma once

#include <QString>

class QWidget;

namespace messagebox {

// A modal Yes/No question with the question icon; true for Yes. The box belongs to `owner`: an
// owner destroyed while it is open takes the box along, and the answer is No. One question is open
// at a time: one asked while another is open is not asked, the open one comes to the front, and
// the answer is No.
bool askYesNo(QWidget *owner, const QString &text, const QString &title);

// A modeless notice owned by `owner`, and destroyed with it; one per owner and name, raised again
// when still open.
void notify(QWidget *owner, const QString &name, const QString &text, const QString &title);

}  // namespace messagebox
