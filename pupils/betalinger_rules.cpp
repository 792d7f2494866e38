/*
 * Holds the rules and Danish texts of the payment categories as plain functions without widgets or
 * database. The category number selects the code for the query, the label in the window and the
 * description on the printout. A period counts as given when Fra is valid; otherwise the school
 * year from 1 August to 31 July is used.
 */
#include "pupils/betalinger_rules.h"

namespace {

QString betalingDato(const QDate &Dato)
{
    return Dato.toString(QStringLiteral("dd-MM-yyyy"));
}

} // namespace

int BetalingAKategori(int Nummer)
{
    // Each category has its own bit: 1 gives 1, 3 gives 4 and 6 gives 32. The range check also
    // keeps the shift count from going negative; numbers outside give 0.
    return Nummer >= 1 && Nummer <= BetalingKategorier ? 1 << (Nummer - 1) : 0;
}

// Decides both which widgets the window creates and which it may touch, so the two stay in step.
bool BetalingHarPeriode(int Nummer)
{
    return Nummer >= 1 && Nummer <= 4;
}

QString BetalingKategoriTekst(int Nummer, const QString &Kommune, int Skoleaar)
{
    const QString aar = QString::number(Skoleaar);
    switch (Nummer) {
    case 1:
        return QStringLiteral("Elever med fremmed kommunekode, pr. d. 5. sep., der gik i "
                              "folkeskole i ") +
               Kommune + QStringLiteral(" den d. 5. sep. ") + aar;
    case 2:
        return QStringLiteral("Elever der pr. d. 5. sep. boede i ") + Kommune +
               QStringLiteral(", som gik i en anden kommunes folkeskole den d. 5. sep. ") + aar;
    case 3:
        return QStringLiteral("Elever der pr. d. 5. sep. boede i ") + Kommune +
               QStringLiteral(" som gik i privat skole den d. 5. sep. ") + aar;
    case 4:
        return QStringLiteral("Elever der pr. d. 5. sep. boede i ") + Kommune +
               QStringLiteral(" som gik i en efterskole den d. 5. sep. ") + aar;
    case 5:
        return QStringLiteral("Elever med betalingskommune sat til ") + Kommune;
    case 6:
        return QStringLiteral("Elever fra ") + Kommune + QStringLiteral(" hvor en anden kommune ") +
               QStringLiteral(" er angivet som betalingskommune");
    default:
        return {};
    }
}

// Cuts from the first " Kommune", so "Aarhus Kommune" becomes "Aarhus". The search is
// case-sensitive, and a name without that word is returned whole.
QString BetalingKommuneNavn(const QString &Navn)
{
    const int at = Navn.indexOf(QStringLiteral(" Kommune"));
    return at < 0 ? Navn : Navn.left(at);
}

// Builds the printed description from category, basis and period. Categories 1, 5 and 6 and
// unknown numbers return inside the switch; 2 to 4 only set their opening there and share the
// ending below it.
QString BetalingKategoriBeskrivelse(int Nummer, const QString &Kommune, int Skoleaar,
                                    const TBetalingValg &Valg)
{
    const QString kommune = BetalingKommuneNavn(Kommune);
    const QString pr5Sep = QStringLiteral(" pr. 05-09-") + QString::number(Skoleaar);
    const bool periode = Valg.Fra.isValid();
    const QString fraTil = periode ? QStringLiteral(" fra ") + betalingDato(Valg.Fra) +
                                         QStringLiteral(" til ") + betalingDato(Valg.Til)
                                   : QString();
    QString tekst;
    switch (Nummer) {
    case 1:
        tekst = QStringLiteral("Elever bosat uden for ") + kommune;
        if (Valg.Sept5)
            tekst += pr5Sep;
        if (periode)
            tekst += QStringLiteral(", med skolegang i en folkeskole i ") + kommune + fraTil;
        return tekst;
    case 2:
        tekst = QStringLiteral("Elever med skolegang i en anden kommunes folkeskole");
        break;
    case 3:
        tekst = QStringLiteral("Elever med skolegang i en en privat børneskole");
        break;
    case 4:
        tekst = QStringLiteral("Elever med skolegang i en eftereskole");
        break;
    case 5:
        return QStringLiteral("Elever med betalingskommune sat til ") + kommune;
    case 6:
        return QStringLiteral("Elever med bopæl i ") + kommune +
               QStringLiteral(" og med angivelse af betalingskommune");
    default:
        return QStringLiteral("Default");
    }
    // The period comes before the residence part, since it belongs to the schooling named just
    // before it.
    tekst += fraTil;
    if (Valg.Sept5)
        tekst += QStringLiteral(", bosat i ") + kommune + pr5Sep;
    return tekst;
}

// For 2024 without a period the result is "01-08-2024 - 31-07-2025".
QString BetalingPeriodeTekst(const TBetalingValg &Valg, int Skoleaar)
{
    const QDate fra = Valg.Fra.isValid() ? Valg.Fra : QDate(Skoleaar, 8, 1);
    const QDate til = Valg.Fra.isValid() ? Valg.Til : QDate(Skoleaar + 1, 7, 31);
    return betalingDato(fra) + QStringLiteral(" - ") + betalingDato(til);
}

QDate BetalingTilDato(const QDate &TilDato, int Skoleaar)
{
    return TilDato.isValid() ? TilDato : QDate(Skoleaar + 1, 7, 31);
}

// Returns an empty string when the period can be used, otherwise the message to show. No Fra means
// no period, so Til isn't examined then. Equal dates pass, which allows a period of a single day.
QString BetalingPeriodeFejl(int Nummer, const TBetalingValg &Valg)
{
    if (!Valg.Fra.isValid())
        return {};
    // Must precede the comparison, which only makes sense between two valid dates.
    if (!Valg.Til.isValid())
        return QStringLiteral("Angiv en til-dato for skolegangsperioden i kategori %1.")
            .arg(Nummer);
    if (Valg.Fra > Valg.Til)
        return QStringLiteral("Skolegangsperioden i kategori %1 er ikke gyldig: fra-datoen skal "
                              "ligge før til-datoen.")
            .arg(Nummer);
    return {};
}
