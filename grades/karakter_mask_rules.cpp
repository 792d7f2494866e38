/*
 * Small functions without widgets or database access check and format what the grade mask window
 * edits. Scales are stored with "|" and shown with ";", and KarakterSkalaKontrol brings typed text
 * back to the stored form. The row functions turn on Brugeroprettet, which marks the rows that may
 * be edited, and moved unless egenDatabase lifts that limit.
 */
#include "grades/karakter_mask_rules.h"

#include "grades/karakter.h"

#include <QRegularExpression>

QString KarakterSkalaVisning(const QString &skala)
{
    QString tekst = skala;
    return tekst.replace(QLatin1Char('|'), QLatin1Char(';'));
}

// Returns an error text, or an empty string on success; skala is written only on success. "7;
// 10;12" splits into "7", "", "10", "12" and is stored as "7|10|12". Blank input passes and gives
// an empty scale.
QString KarakterSkalaKontrol(const QString &tekst, QString &skala)
{
    QString indtastet = tekst;
    indtastet.replace(QLatin1Char(';'), QLatin1Char('|'));
    static const QRegularExpression skille(QStringLiteral("[| ]"));
    QStringList vaerdier;
    for (const QString &vaerdi : indtastet.split(skille)) {
        if (vaerdi.size() > 2)
            return QStringLiteral("En karakter må maksimum være 2 tegn lang.");
        if (vaerdi.isEmpty())
            continue;
        // Only a lone letter is refused, in either case; a two-character value containing one
        // passes.
        if (vaerdi.size() == 1 && QStringLiteral("PSUF").contains(vaerdi.toUpper()))
            return QStringLiteral("Skalaen må ikke indeholde følgende tegn P, S, U, F.");
        vaerdier << vaerdi;
    }
    skala = vaerdier.join(QLatin1Char('|'));
    return {};
}

KarakterMaskSkoleAar KarakterMaskSkoleAarListe(const QDate &idag)
{
    KarakterMaskSkoleAar liste;
    liste.Valgt = TKarakter::SkoleAarOfDate(idag);
    // Starts one year ahead so that next year's mask can be prepared; Valgt is thus the second
    // entry, not the first.
    for (int aar = liste.Valgt + 1; aar >= 2007; --aar)
        liste.Aar << aar;
    return liste;
}

QString KarakterMaskSkoleAarTekst(int skoleaar)
{
    return QStringLiteral("%1/%2").arg(skoleaar).arg(skoleaar + 1);
}

int KarakterMaskSkoleAarAfTekst(const QString &tekst)
{
    // Reads back the start year: "2013/2014" gives 2013; text that is too short or not numeric
    // gives 0.
    return tekst.size() > 3 ? tekst.left(4).toInt() : 0;
}

QString KarakterMaskTrinTekst(int klassetrin)
{
    return QStringLiteral("%1. klassetrin").arg(klassetrin);
}

QList<int> KarakterMaskTrin(bool lavereKlassetrin)
{
    QList<int> trin;
    for (int t = 10; t >= (lavereKlassetrin ? 0 : 7); --t)
        trin << t;
    return trin;
}

// Outside egenDatabase, supplied rows keep their Sortorder and user rows count on from the row
// above: supplied 5, two user rows, supplied 20, one user row give 5, 6, 7, 20, 21. User rows at
// the top start at 1.
QList<int> KarakterMaskNummerering(const QList<KarakterMaskRaekke> &raekker, bool egenDatabase)
{
    QList<int> numre;
    int loebenummer = 0;
    for (qsizetype i = 0; i < raekker.size(); ++i) {
        if (egenDatabase)
            loebenummer = int(i);
        else if (raekker[i].Brugeroprettet)
            ++loebenummer;
        else
            loebenummer = raekker[i].Sortorder;
        numre << loebenummer;
    }
    return numre;
}

bool KarakterMaskKanFlytte(const QList<KarakterMaskRaekke> &raekker, int raekke, int retning,
                           bool egenDatabase)
{
    const int nabo = raekke + retning;
    if (raekke < 0 || raekke >= raekker.size() || nabo < 0 || nabo >= raekker.size())
        return false;
    // A move trades places with the neighbour, so both rows must be user-made.
    return egenDatabase || (raekker[raekke].Brugeroprettet && raekker[nabo].Brugeroprettet);
}

QList<int> KarakterMaskAendrbare(const QList<KarakterMaskRaekke> &raekker, const QList<int> &valgte)
{
    QList<int> aendrbare;
    for (int r : valgte) {
        if (r >= 0 && r < raekker.size() && raekker[r].Brugeroprettet)
            aendrbare << r;
    }
    return aendrbare;
}

QString KarakterMaskFagFejl(int fagId)
{
    return TKarakter::IsKarakterbladFag(fagId)
               ? QStringLiteral(
                     "Det valgte fag kan ikke bruges i karaktermasken. Vælg et andet fag.")
               : QString();
}

// Recognises the database's errors by their English wording, in any case; unrecognised text is
// passed on unchanged with both flags false.
KarakterMaskFejl KarakterMaskFejlAf(const QString &databaseTekst)
{
    if (databaseTekst.contains(QStringLiteral("attempt to store duplicate value"),
                               Qt::CaseInsensitive))
        return {QStringLiteral("Fejl\r\rDisciplinen findes allerede for dette fag."), true, false};
    if (databaseTekst.contains(QStringLiteral("violation of foreign key constraint"),
                               Qt::CaseInsensitive))
        return {QStringLiteral("Fejl\r\rDer findes karakterer der bruger denne disciplin i dette "
                               "fag."),
                true, true};
    return {databaseTekst, false, false};
}
