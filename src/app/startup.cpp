/*
 * Sets up the program's look and language once at its start. The family "굴림" is substituted by
 * whichever listed Korean faces are installed and becomes the application's default font at 9
 * points. Qt's own Korean translation is installed only when it can be loaded.
 */
#include "app/startup.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace startup {

void installFonts() {
    const QStringList korean = {
        QStringLiteral("NanumGothicCoding"), QStringLiteral("NanumGothic"),
        QStringLiteral("Nanum Gothic"),      QStringLiteral("NanumBarunGothic"),
        QStringLiteral("Noto Sans CJK KR"),  QStringLiteral("UnDotum"),
        QStringLiteral("Baekmuk Gulim")};
    QStringList installed;
    const QStringList families = QFontDatabase::families();
    for (const QString &family : korean)
        if (families.contains(family)) installed << family;
    // When none of the listed faces is installed, the whole list is substituted, so "굴림" always
    // gets substitutes.
    if (installed.isEmpty()) installed = korean;
    QFont::insertSubstitutions(QStringLiteral("굴림"), installed);
    // The forms' default font, as on a Korean desktop.
    QApplication::setFont(QFont(QStringLiteral("굴림"), 9));
}

void installTranslations() {
    // Parented to the application so it lives as long as the program; a translator that fails to
    // load is deleted instead of installed.
    auto *qtKorean = new QTranslator(qApp);
    if (qtKorean->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtKorean);
    else
        delete qtKorean;
}

}  // namespace startup
