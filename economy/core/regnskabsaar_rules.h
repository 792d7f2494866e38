#pragma once

// The rules of the page "Aktuelt regnskabsår": the proposed dates of a new accounting year, when
// starting one asks first, the checks of the new-year dialog and the closing's result message.

#include <QDate>
#include <QString>
#include <QVariant>

struct TRegnskabsaarDatoer
{
    QDate Start;
    QDate Tidligst; // earliest posting date
    QDate Slut;
};

// Each date plus 12 calendar months, the day clamped to the month's length; an empty date stays
// empty.
TRegnskabsaarDatoer ForeslaaNytRegnskabsaar(const TRegnskabsaarDatoer &Aktuelt);

// Starting a new year asks first while today lies within the current year.
bool AdvarVedNytRegnskabsaar(const TRegnskabsaarDatoer &Aktuelt, const QDate &Idag);
extern const QString NytRegnskabsaarAdvarsel;

// The new-year dialog's refusal of its dates, or an empty text.
QString NytRegnskabsaarFejl(const TRegnskabsaarDatoer &Nyt);

// A new start that is not the day after the old end asks whether to go on.
bool NytRegnskabsaarFoelgerEfter(const QDate &GammelSlut, const QDate &NyStart);
extern const QString NytRegnskabsaarSpring;

// The message after a closing that returned the posting group BogfGrp (null counts as 0).
QString AarsafslutningResultat(const QVariant &BogfGrp);
