#pragma once

class QCoreApplication;

// Danish for the whole program: the locale's dates and numbers, and the texts of Qt's own dialogs
// ("Gem som", "Annuller"), whatever the system's language. False when Qt's Danish translations are
// not installed; the program then runs with Qt's English texts.
bool InstallDanishLanguage(QCoreApplication &app);
