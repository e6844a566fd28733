/*
 * Finds the help file beside the program, then in its installed data folder, and hands it to the
 * desktop's opener; when locate finds nothing or nothing opens it, show says so in a notice
 * instead.
 */
#include "platform/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/messagebox.h"

namespace help {

QString locate(const QString &fileName) {
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString candidates[] = {
        programDir.filePath(fileName),
        programDir.filePath(QStringLiteral("../share/veltrim/") + fileName),
    };
    for (const QString &path : candidates) {
        const QFileInfo info(path);
        // A folder or unreadable file by that name is passed over; the canonical path resolves the
        // "../share" step.
        if (info.isFile() && info.isReadable()) return info.canonicalFilePath();
    }
    return {};
}

void show(QWidget *owner, const QString &fileName) {
    const QString path = locate(fileName);
    if (!path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
    const QString text =
        path.isEmpty()
            ? QStringLiteral("도움말 파일(%1)을 찾을 수 없습니다.").arg(fileName)
            : QStringLiteral("도움말 파일(%1)을 열 수 있는 프로그램이 없습니다.").arg(fileName);
    // The fixed name keeps one such notice per owner; asking again raises it.
    messagebox::notify(owner, QStringLiteral("helpNotice"), text, QStringLiteral("도움말"));
}

}  // namespace help
