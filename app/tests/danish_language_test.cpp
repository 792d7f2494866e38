/*
 * Installs the Danish language on the running application, checks Qt's own texts and the default
 * locale, and then puts the process back as it was for the tests that follow.
 */
#include "app/danish_language.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTranslator>

TEST(DanishLanguage, QtsOwnDialogsAndTheLocaleSpeakDanish)
{
    const QLocale previous;
    ASSERT_TRUE(InstallDanishLanguage(*QCoreApplication::instance()))
        << "Qt's Danish translations (qt6-translations-l10n) are missing";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As"), "Gem som");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuller");
    EXPECT_EQ(QLocale().monthName(11), "november");
    EXPECT_EQ(QLocale().toString(QDate(1980, 11, 14), QLocale::ShortFormat), "14.11.1980");
    // The translators are found as children of the application. findChildren returns its own list,
    // so deleting them does not disturb the loop.
    for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    QLocale::setDefault(previous);
}
