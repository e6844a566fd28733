#include "forms/shell.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>

#include "platform/form.h"
#include "platform/help.h"
#include "platform/messagebox.h"

namespace shell {

namespace {

QIcon drawProgramIcon() {
    // A 3x3 magic square: the Lo Shu digits as coloured tiles, the centre red.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    static const int loShu[3][3] = {{4, 9, 2}, {3, 5, 7}, {8, 1, 6}};
    painter.fillRect(0, 0, 32, 32, QColor(0, 0, 128));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int v = loShu[r][c];
            const QColor tile = v == 5 ? QColor(255, 0, 0) : QColor(0, 20 + 26 * v, 255 - 20 * v);
            painter.fillRect(2 + c * 10, 2 + r * 10, 8, 8, tile);
        }
    }
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

QIcon programIcon() {
    // One icon for every form: each new icon leaves its own window-icon pixmaps in Qt's pixmap
    // cache. Kept to the end of the process: pixmaps must not be released after the application.
    static auto &icon = *new QIcon(drawProgramIcon());
    return icon;
}

void ShowHelp(QWidget *form) {
    help::show(form, kHelpFile);
}

void bindHelpKey(QWidget *form, QAbstractButton *cmdHelp) {
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F1), form);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, cmdHelp, &QAbstractButton::click);
}

void confirmExit(QWidget *form) {
    // `form` may be gone when the question returns; only the answer is used.
    if (messagebox::askYesNo(form, QStringLiteral("정말 종료하시겠습니까?"),
                             QStringLiteral("종료확인")))
        Forms::instance().endProgram();
}

}  // namespace shell
