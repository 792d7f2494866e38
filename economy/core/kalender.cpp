/*
 * Loads a school's course weeks into memory and answers questions about one school year from them:
 * the first and last date of a month, the number of weeks, and what is wrong with the weeks. Aabn
 * must run first, since the other methods of the class read only the list it fills. The date and
 * count methods also need Skoleaar set to a year from 2000 on and throw otherwise. The month
 * lookups and the year list rely on the sort order of the query.
 */
#include "economy/core/kalender.h"

#include "core/db/database.h"
#include "core/db/query.h"

#include <stdexcept>

TKalender::TKalender(db::Database &Database, db::Transaction &ReadTransaction, int SkoleId)
    : database(Database)
    , read(ReadTransaction)
    , skoleId(SkoleId)
{}

QString KalenderBesked(const QStringList &Lines)
{
    QStringList padded;
    // Pads short lines to 47 characters; longer ones are kept whole.
    for (const QString &line : Lines)
        padded << line.leftJustified(47, u' ');
    return padded.join(u'\n');
}

void TKalender::Aabn()
{
    read.startIfNeeded();
    // RATENR is read as PERIOD_MAANED, so this order keeps the weeks of a year's month next to
    // each other, by start date.
    db::Query q(database, read,
                QStringLiteral("SELECT ID, UGENR, FRA_DATO, TIL_DATO, KVARTAL, RATENR AS "
                               "PERIOD_MAANED, SKOLEAR FROM SP_UVO_EFTERSKOLE_KALENDER(:SKOLE_ID) "
                               "ORDER BY SKOLEAR, RATENR, FRA_DATO"));
    q.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    uger.clear();
    for (q.execQuery(); !q.eof(); q.next()) {
        TKalenderUge u;
        u.ID = q.fieldByName(QStringLiteral("ID")).asInteger();
        u.UGENR = q.fieldByName(QStringLiteral("UGENR")).asInteger();
        u.FRA_DATO = q.fieldByName(QStringLiteral("FRA_DATO")).asDate();
        u.TIL_DATO = q.fieldByName(QStringLiteral("TIL_DATO")).asDate();
        u.KVARTAL = q.fieldByName(QStringLiteral("KVARTAL")).asInteger();
        u.PERIOD_MAANED = q.fieldByName(QStringLiteral("PERIOD_MAANED")).asInteger();
        u.SKOLEAR = q.fieldByName(QStringLiteral("SKOLEAR")).asInteger();
        uger.push_back(u);
    }
    if (uger.empty())
        throw std::runtime_error(
            KalenderBesked({QStringLiteral("Zop kalenderen er ikke sat korrekt op."),
                            QStringLiteral("Ret kalenderen i Zop.")})
                .toStdString());
}

QStringList TKalender::HentSkoleaarListe() const
{
    QStringList years;
    for (const TKalenderUge &u : uger) {
        const QString year = QString::number(u.SKOLEAR);
        // Comparing with the last year alone is enough because the rows come sorted by SKOLEAR.
        if (years.isEmpty() || years.last() != year)
            years << year;
    }
    return years;
}

void TKalender::kraevSkoleaar() const
{
    if (Skoleaar < 2000)
        throw std::runtime_error("Efterskole kalenderen er ikke sat korrekt op i Zop");
}

QDate TKalender::MaanedStart(int PeriodMaaned) const
{
    kraevSkoleaar();
    for (const TKalenderUge &u : uger)
        if (u.SKOLEAR == Skoleaar && u.PERIOD_MAANED == PeriodMaaned)
            return u.FRA_DATO;
    // A null date means that the year has no week in that month.
    return {};
}

QDate TKalender::MaanedSlut(int PeriodMaaned) const
{
    kraevSkoleaar();
    QDate slut;
    bool inside = false;
    for (const TKalenderUge &u : uger) {
        const bool match = u.SKOLEAR == Skoleaar && u.PERIOD_MAANED == PeriodMaaned;
        if (match) {
            slut = u.TIL_DATO;
            inside = true;
        } else if (inside) {
            // The month's weeks are adjacent, so the first row after them ends the search with the
            // last week's TIL_DATO in slut.
            break;
        }
    }
    return slut;
}

int TKalender::AntalUger(const QDate &FraDato, const QDate &TilDato) const
{
    kraevSkoleaar();
    const auto within = [](const QDate &d, const TKalenderUge &u) {
        return d.isValid() && u.FRA_DATO <= d && d <= u.TIL_DATO;
    };
    int count = 0;
    for (const TKalenderUge &u : uger) {
        if (u.SKOLEAR != Skoleaar || !u.FRA_DATO.isValid() || !u.TIL_DATO.isValid())
            continue;
        // A week counts in full if either date falls in it or the period covers it. With weeks
        // 1-7, 8-14 and 15-21, the period 5 to 16 gives 3: the outer two by its end dates, the
        // middle one by cover.
        if (within(FraDato, u) || within(TilDato, u) ||
            (FraDato.isValid() && TilDato.isValid() && FraDato <= u.FRA_DATO &&
             u.TIL_DATO <= TilDato))
            ++count;
    }
    return count;
}

int TKalender::AntalUgerISkoleaar() const
{
    kraevSkoleaar();
    int count = 0;
    for (const TKalenderUge &u : uger)
        if (u.SKOLEAR == Skoleaar && u.ID != 0)
            ++count;
    return count;
}

QStringList TKalender::Fejl() const
{
    QStringList lines;
    for (const TKalenderUge &u : uger) {
        if (u.SKOLEAR != Skoleaar)
            continue;
        // Dates are tested first because the other message prints FRA_DATO; a week gives at most
        // one line.
        if (!u.FRA_DATO.isValid() || !u.TIL_DATO.isValid())
            lines << QStringLiteral("   Kursusuge %1 i kalenderen mangler datoer").arg(u.ID);
        else if (u.PERIOD_MAANED < 1 || u.PERIOD_MAANED > 12)
            lines << QStringLiteral("   Kursusuge %1 (%2) i kalenderen mangler "
                                    "periodiseringsmåned")
                         .arg(u.ID)
                         .arg(u.FRA_DATO.toString(QStringLiteral("dd-MM-yyyy")));
    }
    return lines;
}
