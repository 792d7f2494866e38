#pragma once

#include <array>
#include <optional>
#include <QDate>
#include <QString>
#include <QTime>

// Rules of the pupil window's teams and exams, transport and SFO tabs, without widgets.

// "FSA"/"FSAU" in Greenland, "FP9"/"FP10" in Denmark, for exam kinds 1 and 2; else no text.
QString ProveArtTekst(int ProveArt, bool Greenland);
// The exam look-up names the kinds alike in both countries.
QString ProveArtOpslagTekst(int ProveArt);
// The exam's date text from its first and second date (either may be invalid).
QString ProveDatoTekst(const QDate &Dato, const QDate &Dato2);
// The computer-use value after a click: when both boxes end up ticked, the one ticked before is
// cleared.
int ComputerbrugEfterKlik(int GammelVaerdi, int NyVaerdi);

// The milk text to store when the box's text differs from the stored one (ignoring case): the
// trimmed text without "'"; no value when nothing changes.
std::optional<QString> MaelkeinfoFraBoks(const QString &Tekst, const QString &Gemt);

// The twenty SFO times in the column order MANDAG_M_FRA, MANDAG_M_TIL, MANDAG_E_FRA, ...
// FREDAG_E_TIL.
const std::array<QString, 20> &SfoTidsfelter();
// The weekly hours of the times: per period the absolute difference of from and to, an empty
// time counting as 00:00.
double SfoTimetal(const std::array<QTime, 20> &Tider);
// The first failing check of "&Gem", or an empty text.
QString SfoPeriodeFejl(const QDate &FraDato, const QDate &TilDato);
