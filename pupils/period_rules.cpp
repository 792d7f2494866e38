/*
 * Holds the decisions behind the period dialogs as functions of their arguments alone, with no
 * access to widgets or stored data. A start date gives limits through SlutDatoGraenser,
 * KlemSlutDato pulls an end date inside them, and ValidatePeriode makes the final check of the
 * whole input. The remaining functions convert hours between text and number, choose the editable
 * measure fields and shorten a database error.
 */
#include "pupils/period_rules.h"

#include "core/db/db_helper.h"
#include "shell/validator.h"

#include <QLocale>
#include <QStringList>

TSlutDatoGraenser SlutDatoGraenser(const QDate &FraDato, bool MedSenesteDato)
{
    TSlutDatoGraenser graenser;
    if (!FraDato.isValid())
        return graenser;
    // A start date of 10 March 2024 gives 1 August 2023 as the earliest end and, with
    // MedSenesteDato, 31 July 2024 as both latest and proposed end.
    const int aar = SchoolYearOf(FraDato);
    graenser.Tidligst = SchoolYearStartDate(aar);
    if (MedSenesteDato) {
        graenser.Senest = SchoolYearEndDate(aar);
        graenser.Forslag = graenser.Senest;
    }
    return graenser;
}

QDate KlemSlutDato(const QDate &TilDato, const TSlutDatoGraenser &Graenser)
{
    // Null means an open period and must stay null. The limits only span the school year, so an
    // end before the start can pass here; ValidatePeriode catches that.
    if (!TilDato.isValid())
        return TilDato;
    if (Graenser.Senest.isValid() && TilDato > Graenser.Senest)
        return Graenser.Senest;
    if (Graenser.Tidligst.isValid() && TilDato < Graenser.Tidligst)
        return Graenser.Tidligst;
    return TilDato;
}

QString ValidatePeriode(const TPeriodeInput &Input)
{
    QStringList fejl;
    if (Input.CheckSkoleAar) {
        const QDate start = SchoolYearStartDate(Input.SkoleAar);
        const QDate slut = SchoolYearEndDate(Input.SkoleAar);
        const auto udenfor = [&](const QDate &d) { return !d.isValid() || d < start || d > slut; };
        // A null date counts as outside the year. The end date is examined only when the start
        // date is in order, so at most one of these two texts is given.
        if (udenfor(Input.FraDato))
            fejl << QStringLiteral("Ugyldig start dato. Datoen skal ligge i skoleåret ") +
                        QString::number(Input.SkoleAar);
        else if (!Input.IkkeAfsluttet && udenfor(Input.TilDato))
            fejl << QStringLiteral("Ugyldig slut dato. Datoen skal ligge i skoleåret ") +
                        QString::number(Input.SkoleAar);
    }
    if (Input.Art == TPeriodeArt::Tiltag) {
        if (Input.TiltagTypeId <= 0)
            fejl << QStringLiteral("Der skal vælges en Tiltagstype");
        if (!Input.FraDato.isValid() || SchoolYearOf(Input.FraDato) != Input.AktueltSkoleAar)
            fejl << QStringLiteral("Start dato for Tiltag skal være indenfor den aktuel skoleår");
    }
    if (Input.Art == TPeriodeArt::Betalingskommune) {
        if (Input.KommuneId <= 0)
            fejl << QStringLiteral("Der skal vælges en kommune");
        if (!Input.FraDato.isValid())
            fejl << QStringLiteral("Der skal vælges en fra dato");
    }
    if (!Input.IkkeAfsluttet && !Input.TilDato.isValid())
        fejl << QStringLiteral("Til dato skal enten vælges eller markeres som Ikke afsluttet");
    // A null QDate compares as earlier than a real one, so without the validity tests a missing
    // end date would also be reported as lying before the start.
    if (!Input.IkkeAfsluttet && Input.TilDato.isValid() && Input.FraDato.isValid() &&
        Input.FraDato > Input.TilDato)
        fejl << QStringLiteral("Slut dato må ikke være før start dato");
    return fejl.join(QStringLiteral("\r\n"));
}

bool TimerGyldige(const QString &Text)
{
    return TValidator::IsValidDecimal(Text);
}

double TimerVaerdi(const QString &Text)
{
    QString t = Text.trimmed();
    t.replace(u',', u'.');
    return t.isEmpty() ? 0.0 : t.toDouble();
}

QString TimerTekst(double Timer)
{
    if (Timer <= 0)
        return {};
    return QString::number(Timer, 'f', 2).replace(u'.', u',');
}

QString TimerFejl(const QString &Text)
{
    return Text + QStringLiteral("-er ikke en gyldig timer tal.") + QStringLiteral("\r\n") +
           QStringLiteral("Den korrekte format er X,XX - med op til 4 tal foran kommaet.");
}

TTiltagFelter TiltagFelter(int TiltagTypeId, bool IsTiltag, int KlasseHenvId, double TotalTimerHold)
{
    TTiltagFelter felter;
    // Type 3 with IsTiltag false, KlasseHenvId 5 and TotalTimerHold 0 opens the hours only: the
    // referral needs KlasseHenvId 0, and the other two fields need IsTiltag.
    const bool type3 = TiltagTypeId == 3;
    felter.Henvisning = type3 && (IsTiltag || KlasseHenvId == 0);
    felter.Timer = type3 && (IsTiltag || TotalTimerHold <= 0);
    felter.HenvistAfPPR = type3 && IsTiltag;
    felter.Stamfelter = IsTiltag;
    return felter;
}

QString TiltagFejlTekst(const QString &DatabaseText)
{
    static const QString navn = QStringLiteral("EXCEPT_TILTAG_NOTAT_REF_INTEG");
    const int start = DatabaseText.indexOf(navn);
    if (start < 0)
        return DatabaseText;
    // The search begins after the exception's name, and is case-sensitive; without an "At" the
    // text runs to its end.
    const int at = DatabaseText.indexOf(QStringLiteral("At"), start + navn.size());
    return at < 0 ? DatabaseText.mid(start) : DatabaseText.mid(start, at - start);
}

bool PeriodeDaekkerDato(const QDate &FraDato, const QDate &TilDato, const QDate &Dato)
{
    // Both ends are inclusive. A null start would compare as earlier than every date, hence the
    // validity test.
    return FraDato.isValid() && FraDato <= Dato && (!TilDato.isValid() || TilDato >= Dato);
}
