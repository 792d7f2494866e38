/*
 * Turns plain values into the labels, prompts, yes/no answers and SQL text of the exam dialogs,
 * keeping no state between calls. The label functions choose by country, kind and level, and the
 * lookup variant settles its one exception before handing over to the ordinary one. The prompt
 * functions only build text, so asking the user and acting on the answer is up to the caller. The
 * postcode parser and the pupil query reject bad input with an exception, so their callers must be
 * ready to catch.
 */
#include "exams/proeve_oversigt_rules.h"

#include "printing/library/skole_udskrift.h"

#include <stdexcept>

namespace proeveoversigt {

QString ProveArtLabel(bool Groenland, int ProveArt, int Klassetrin)
{
    // Greenland is settled first and ignores the level: kind 2 gives "FSAU" at level 8 and at
    // level 10 alike, and kind 3 gives an empty text.
    if (Groenland)
        return ProveArt == 1 ? QStringLiteral("FSA")
                             : (ProveArt == 2 ? QStringLiteral("FSAU") : QString());
    // Kind 1 depends on the level: 8 gives "FP8", 9 gives "FP9", and 7 matches neither test and
    // falls through to the empty result.
    if (ProveArt == 1 && Klassetrin == 8)
        return QStringLiteral("FP8");
    if (ProveArt == 1 && Klassetrin > 8)
        return QStringLiteral("FP9");
    if (ProveArt == 2)
        return QStringLiteral("FP10");
    return {};
}

QString LookupProveArtLabel(bool Groenland, int ProveArt, int Klassetrin)
{
    // Denmark's kind 1 is answered completely here, so level 7 gives "FP9" instead of the empty
    // text ProveArtLabel would return.
    if (!Groenland && ProveArt == 1)
        return Klassetrin == 8 ? QStringLiteral("FP8") : QStringLiteral("FP9");
    return ProveArtLabel(Groenland, ProveArt, Klassetrin);
}

QString ProveTypeTekst(bool Groenland, const QString &PbBetegnelse, int ProveArt)
{
    if (Groenland)
        return PbBetegnelse;
    if (ProveArt == 1)
        return PbBetegnelse + QStringLiteral(" [FP9]");
    if (ProveArt == 2)
        return PbBetegnelse + QStringLiteral(" [FP10]");
    return PbBetegnelse;
}

bool ErFlereDage(const QVariant &Dato, const QVariant &Dato2)
{
    // An unset date on either side means one day, and this is tested before the values are
    // converted.
    if (Dato.isNull() || Dato2.isNull() || !Dato.isValid() || !Dato2.isValid())
        return false;
    const QDate d1 = Dato.toDate();
    const QDate d2 = Dato2.toDate();
    // A zero date (30.12.1899) stands for no second day in old rows.
    return d2.isValid() && d2 > QDate(1899, 12, 30) && d2 != d1;
}

QString KopiBetegnelse(const QString &Betegnelse)
{
    // The prefix takes 7 of the 50 characters, so at most the first 43 of the original survive,
    // and copying a copy shortens it further.
    return (QStringLiteral("Kopi af") + Betegnelse).left(50);
}

QStringList ProveTerminer(const QString &SkoleaarTekst)
{
    return {QStringLiteral("December/januar ") + SkoleaarTekst,
            QStringLiteral("Maj/juni ") + SkoleaarTekst};
}

bool NytRegime(bool Groenland, int Skoleaar)
{
    // The year is compared as the starting year: 2015 gives false, 2016 gives true, and Greenland
    // gives false for every year.
    return !Groenland && Skoleaar >= 2016;
}

QString SletProverSpoergsmaal(int Antal)
{
    // Only counts above 1 use the plural, so 0 would read as one exam.
    return (Antal > 1 ? QStringLiteral("Vil du slette de valgte prøver?")
                      : QStringLiteral("Vil du slette den valgte prøve?")) +
           QStringLiteral("\r\n\r\nDenne handling kan ikke fortrydes!\t");
}

QString KopierProverSpoergsmaal(int Antal)
{
    return QStringLiteral("Vil du kopiere %1 %2")
        .arg(Antal)
        .arg(Antal == 1 ? QStringLiteral(" prøve?") : QStringLiteral(" prøver?"));
}

QString TilmeldEleverSpoergsmaal(int Antal, const QString &Fag)
{
    // The subject is appended rather than passed through arg(), so a "%1" inside it stays as it
    // is.
    return QStringLiteral("Vil du tilmelde ") + QString::number(Antal) +
           (Antal == 1 ? QStringLiteral(" elev") : QStringLiteral(" elever")) +
           QStringLiteral(" til prøven ") + Fag;
}

QString AfmeldEleverSpoergsmaal(int Antal)
{
    return QStringLiteral("Vil du slette %1 tilmeldinger?\rNB! Denne handling kan ikke fortrydes!")
        .arg(Antal);
}

QString FjernTilforordnetSpoergsmaal(int Antal)
{
    return QStringLiteral(
               "Vil du slette %1 censor eller læren?\rNB! Denne handling kan ikke fortrydes!")
        .arg(Antal);
}

QString IdCaption(const QString &Caption, bool Elev, int Id)
{
    // arg() works on the suffix alone, before the caption is joined on, so a percent sign in the
    // caption cannot take the id.
    return Caption.left(20) +
           (Elev ? QStringLiteral(" ElevID: %1") : QStringLiteral(" PrøveID: %1")).arg(Id);
}

QVariant PostnrVaerdi(const QString &Tekst)
{
    // Blanks around the number are tolerated, but not inside it: " 2100 " gives 2100, while "21
    // 00" raises the error.
    const QString t = Tekst.trimmed();
    // The null keeps the integer type, so an emptied field stays distinct from postcode 0.
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::Int));
    bool ok = false;
    const int postnr = t.toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            QStringLiteral("'%1' er ikke et gyldigt postnummer.").arg(t).toStdString());
    return postnr;
}

QString TilmeldEleverTilProveSql(const QString &ExcludedIds)
{
    // Blank entries are dropped first, so "4,,7, " leaves 4 and 7. The rest go through
    // CheckedIdList because the ids become part of the SQL text instead of being bound as
    // parameters.
    QStringList entries;
    for (const QString &entry : ExcludedIds.split(u',', Qt::SkipEmptyParts))
        if (!entry.trimmed().isEmpty())
            entries << entry;
    const QString ids = printing::CheckedIdList(entries);
    // The main class: the first class (STAMKLASSE = 1) of the school year the pupil is in at the
    // work date. THOLD has no school column: the school is the school year's.
    const QString stamklasse = QStringLiteral(
        "SELECT FIRST 1 %1 FROM TELEVTILHOLD SE INNER JOIN THOLD SH ON SH.ID = SE.HOLDID "
        "WHERE SE.ELEVID = P.ID AND SH.STAMKLASSE = 1 AND SH.SKOLEARID = :SKOLEARID AND "
        "SE.FRA_DATO <= :WORKDATE AND (SE.TIL_DATO IS NULL OR SE.TIL_DATO >= :WORKDATE) "
        "ORDER BY SE.FRA_DATO, SH.ID");
    // The subquery is a template whose %1 is the wanted column; it is filled in three times, for
    // the class name, the pupil's level and the level test. In that test COALESCE falls back to
    // the exam's own level, so a pupil without a main class compares equal and is kept. An exam
    // without an order has a null level and yields no pupils. DISTINCT folds a pupil who is in
    // several teams into one row.
    QString sql =
        QStringLiteral("SELECT DISTINCT P.ID, P.FORNAVN, P.EFTERNAVN, P.CPRNR, (") +
        stamklasse.arg(QStringLiteral("SH.BETEGNELSE")) + QStringLiteral(") AS STAMKLASSE, (") +
        stamklasse.arg(QStringLiteral("SE.ELEVKLASSETRIN")) +
        QStringLiteral(
            ") AS ELEVKLASSETRIN, S.SKOLENAVN, P.FOEDDTO FROM TELEVTILHOLD ETH INNER JOIN THOLD H "
            "ON H.ID = ETH.HOLDID INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID INNER JOIN TSKOLE "
            "S ON S.ID = SA.SKOLEID INNER JOIN TPERSON P ON P.ID = ETH.ELEVID WHERE H.SKOLEARID = "
            ":SKOLEARID AND ETH.FRA_DATO <= :WORKDATE AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO "
            ">= :WORKDATE) AND (P.STATUS IS NULL OR P.STATUS <> 90) AND COALESCE((") +
        stamklasse.arg(QStringLiteral("SE.ELEVKLASSETRIN")) +
        QStringLiteral("), (SELECT PB.KLASSETRIN FROM TPROVE PR INNER JOIN TPROVEBEKENDTGORELSE "
                       "PB ON PB.ID = PR.PROVEBEKENDTGORELSEID WHERE PR.ID = :PROVEID)) = (SELECT "
                       "PB.KLASSETRIN FROM TPROVE PR INNER JOIN TPROVEBEKENDTGORELSE PB ON PB.ID "
                       "= PR.PROVEBEKENDTGORELSEID WHERE PR.ID = :PROVEID)");
    // An empty list must leave the condition out, since "IN ()" is not valid SQL.
    if (!ids.isEmpty())
        sql += QStringLiteral(" AND (NOT ETH.ELEVID IN (") + ids + QStringLiteral("))");
    // The numbers are column positions: main class, level, first name, last name. Reordering the
    // SELECT list changes the sorting.
    sql += QStringLiteral(" ORDER BY 5, 6, 2, 3");
    return sql;
}

} // namespace proeveoversigt
