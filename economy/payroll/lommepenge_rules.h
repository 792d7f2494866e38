#pragma once

// The rules of pupils' pocket money, without windows or database: the customer number of a
// pupil, the balance line, the school years offered, and the posting dialog's texts and checks.

#include "core/db/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

// The school year's four digits, then the last four digits of the pupil number with leading
// zeros: "20260005" for pupil 5 of 2026/27.
QString LommepengeKundenr(int Skolear, int Elevnr);

// "Elev har … tilgode", "Elev har ingen penge på kontoen" or "Elev skylder …" for the sum.
QString LommepengeSaldoTekst(const db::Decimal &Sum);

// The school years 2006 up to the year after the current one.
QList<int> LommepengeSkoleaar(int CurrentSchoolYear);

// The dialog's caption and mass-posting warning for kind 0 (pay-in) or 1 (pay-out).
QString LommepengeCaption(int Kind, int PupilCount);
QString LommepengeAdvarsel(int Kind);
QString LommepengeStandardTekst(int Kind);

struct TLommepengeInput
{
    int PupilCount = 0;
    bool AmountValid = false; // the text is an amount
    db::Decimal Amount{0, 2};
    QDate Date;
    QString VoucherNo;
    bool AccountChosen = false;
};

// The checks in their order; the last failing one is told, empty when all pass.
QString LommepengeFejl(const TLommepengeInput &Input);
