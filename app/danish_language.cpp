/*
 * Sets the application's default locale first, then loads and installs the matching Qt texts.
 */
#include "app/danish_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallDanishLanguage(QCoreApplication &app)
{
    const QLocale danish(QLocale::Danish, QLocale::Denmark);
    QLocale::setDefault(danish);
    auto *translator = new QTranslator(&app);
    if (!translator->load(danish, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The default locale set above stays Danish even when the texts are missing.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
