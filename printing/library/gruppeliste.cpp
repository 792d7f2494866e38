/*
 * Prints the members of the chosen groups as printout 40, with each member's children and own main
 * class added to the row. The work is done in two passes over the groups: the first opens one data
 * set of members per group and collects their CPR numbers for the log, the second prints from
 * those same data sets. The passes are tied together by position, so both must visit the groups in
 * the same order. Group and person ids go through CheckedIdList before they become part of a
 * statement, while dates are bound as parameters.
 */
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/lister.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"

#include <memory>
#include <vector>

using namespace printing;

namespace {

// The members of one group. Protected addresses and secret numbers are left out unless the person
// is marked for lists; a member whose person is gone comes back without an ID.
QString gruppeMedlemmerSql(int skoleaarId, const QString &gruppeId, const QString &personIds)
{
    // The address is hidden when a protection start date exists and the list mark is 0 or NULL. A
    // person with a date and no mark gets blanks; with the mark set to 1 the address is shown.
    const QString hidden = QStringLiteral(
        "(P.NVNADRBESKHAENSTART IS NOT NULL AND COALESCE(P.NVNADRBESK_LISTER, 0) = 0)");
    // Here only a mark of exactly 1 reveals the numbers. If TLFNRBESK is NULL the condition is not
    // true, and IIF then takes the number itself.
    const QString secret =
        QStringLiteral("(P.TLFNRBESK = 1 AND COALESCE(P.TLFNRBESK_LISTER, 0) <> 1)");
    // The alias gives the result the plain column name again, so readers find ADRESSE1 whether or
    // not it was blanked.
    const auto unless = [](const QString &rule, const QString &column, const QString &alias) {
        return QStringLiteral("IIF(%1, '', %2) AS %3").arg(rule, column, alias);
    };
    // The test for deleted persons stands in the join condition and not in WHERE, which is why the
    // relation's row survives with an empty ID. The school is joined through the one school year
    // id, so it is the same on every row and says nothing about where the member goes to school.
    // ELEVNR comes from the main class held on the work date, the earliest begun if there are
    // several.
    QString sql =
        QStringLiteral("SELECT DISTINCT P.ID, P.FORNAVN, P.EFTERNAVN, P.FOEDDTO AS FOEDSELSDATO, "
                       "P.CPRNR, ") +
        unless(hidden, QStringLiteral("P.ADRESSE1"), QStringLiteral("ADRESSE1")) + u',' +
        unless(hidden, QStringLiteral("P.ADRESSE2"), QStringLiteral("ADRESSE2")) + u',' +
        unless(hidden, QStringLiteral("P.POSTNR"), QStringLiteral("POSTNR")) + u',' +
        unless(hidden, QStringLiteral("PB.BYNAVN"), QStringLiteral("BYNAVN")) + u',' +
        unless(secret, QStringLiteral("P.TLF_HJEM"), QStringLiteral("TLF_HJEM")) + u',' +
        unless(secret, QStringLiteral("P.TLF_MOBIL"), QStringLiteral("TLF_MOBIL")) + u',' +
        unless(secret, QStringLiteral("P.TLF_ARB"), QStringLiteral("TLF_ARB")) +
        QStringLiteral(
            ", P.NVNADRBESKHAENSTART, P.NVNADRBESK_LISTER, P.STATUSHAENSTART, P.STATUS, "
            "P.KALDENAVN, P.TLFNRBESK, P.TLFNRBESK_LISTER, P.EMAIL, P.KOMKOD AS PERSONKOMKOD, "
            "P.CONVN, P.SKOLEKOD AS SKOLEDISTRIKT, SPR.NAVN AS SPROG, L1.NAVN AS "
            "LAND, L2.NAVN AS OPRINDELSESLAND, G.ID AS GRUPPEID, G.GRUPPENAVN, "
            "PG.RAEKKEFOELGE, PG.TILKNYTNING, S.SKOLEKODE, S.SKOLENAVN, S.NAVN_LEDER AS "
            "SKOLELEDER, S.NAVN_SEKRETAR AS SKOLESEKRETAR, S.ADRESSE1 AS SKOLEADRESSE1, S.POSTNR "
            "AS SKOLEPOSTNR, S.TLFNR AS SKOLETLFNR, S.FAXNR AS SKOLEFAXNR, S.EMAIL AS SKOLEEMAIL, "
            "(SELECT FIRST 1 EH.ELEVNUMMER FROM TELEVTILHOLD EH INNER JOIN THOLD H ON H.ID = "
            "EH.HOLDID AND H.STAMKLASSE = 1 WHERE EH.ELEVID = P.ID AND EH.FRA_DATO <= :WORKDATE "
            "AND (EH.TIL_DATO IS NULL OR EH.TIL_DATO >= :WORKDATE) ORDER BY EH.FRA_DATO) AS "
            "ELEVNR, PG.KOMMENTAR FROM TGRUPPE G INNER JOIN TGRUPPEPERSONRELATION PG ON G.ID = "
            "PG.GRUPPEID LEFT JOIN TPERSON P ON P.ID = PG.PERSONID AND COALESCE(P.DELETED, 0) = "
            "0 LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR LEFT JOIN TSKOLEAR SK ON SK.ID = ") +
        QString::number(skoleaarId) +
        QStringLiteral(" LEFT JOIN TSKOLE S ON S.ID = SK.SKOLEID LEFT JOIN TLANDE L1 ON L1.ID = "
                       "P.LANDEKOD LEFT JOIN TLANDE L2 ON L2.ID = P.OPRINDELSESLAND_KODE LEFT "
                       "JOIN TSPROG SPR ON SPR.ID = P.MODERSMAAL_KODE WHERE G.ID = ") +
        gruppeId;
    // An empty text leaves the filter off. With the filter on, rows without a person disappear as
    // well, since a NULL id is never in the list.
    if (!personIds.isEmpty())
        sql += QStringLiteral(" AND P.ID IN (") + personIds + u')';
    return sql;
}

// A group member's children at the school year, each with its main class at the work date.
QString boernAf(db::Query &children, int personId)
{
    // The member is sought as AFLEDTPERSONID and the children are found through HOVEDPERSONID;
    // swapping the two would list relations in the other direction. The caller's query is reused
    // for each member, so it gets all its parameters anew and is closed before the next one.
    children.setParam(QStringLiteral("PERSONID"), personId);
    children.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    children.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
    children.execQuery();
    QList<Barn> boern;
    for (; !children.eof(); children.next())
        boern.push_back({children.fieldByName(QStringLiteral("FORNAVN")).asString(),
                         children.fieldByName(QStringLiteral("EFTERNAVN")).asString(),
                         children.fieldByName(QStringLiteral("BETEGNELSE")).asString()});
    children.close();
    return BoernTekst(boern);
}

// Returns an empty text when the person has no main class on the work date. The eof test must come
// before the field is read, and the text is taken before the query is closed.
QString egenKlasse(db::Query &klasse, int personId)
{
    klasse.setParam(QStringLiteral("ELEVID"), personId);
    klasse.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    klasse.execQuery();
    const QString out =
        klasse.eof() ? QString() : klasse.fieldByName(QStringLiteral("BETEGNELSE")).asString();
    klasse.close();
    return out;
}

} // namespace

void PrintGruppeliste(const QStringList &GruppeIds, QWidget *ParentHandle,
                      const QStringList *PersonIds)
{
    // Both lists are checked before the job is created. A null PersonIds means no selection of
    // persons within the groups.
    const QString gruppeIds = CheckedIdList(GruppeIds);
    const QString personIds = PersonIds ? CheckedIdList(*PersonIds) : QString();
    TSkoleUdskrift run(ParentHandle, 40);
    report::Engine &LL = run.LL();
    TDM &dm = DM();
    db::DataSet groups(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    // Without group ids the data set stays closed, as an empty IN list is not valid SQL. Both
    // loops below therefore test active() before eof().
    if (!gruppeIds.isEmpty()) {
        groups.setSelectSQL(QStringLiteral("SELECT * FROM TGRUPPE WHERE ID IN (") + gruppeIds +
                            u')');
        groups.open();
    }
    GlobalPreferences().DefineVariables(LL, 19);
    GlobalPreferences().DefineFields(LL, 19);
    if (!run.ChooseAndStart())
        return;

    // The children's class is looked up on its own: a child without one is still listed.
    db::Query children(
        dm.pFIBDatabase, dm.pFIBTransactionRead,
        QStringLiteral(
            "SELECT B.FORNAVN, B.EFTERNAVN, (SELECT FIRST 1 H.BETEGNELSE FROM TELEVTILHOLD EH "
            "INNER JOIN THOLD H ON H.ID = EH.HOLDID AND H.STAMKLASSE = 1 WHERE EH.ELEVID = B.ID "
            "AND EH.FRA_DATO <= :WORKDATE AND (EH.TIL_DATO IS NULL OR EH.TIL_DATO >= :WORKDATE) "
            "AND H.SKOLEARID = :SKOLEARID) AS BETEGNELSE FROM TPERSONRELATION PR INNER JOIN "
            "TPERSON B ON B.ID = PR.HOVEDPERSONID AND PR.AFLEDTPERSONID = :PERSONID AND "
            "COALESCE(B.DELETED, 0) = 0 WHERE COALESCE(PR.DELETED, 0) = 0 ORDER BY B.FOEDDTO, "
            "B.FORNAVN"));
    // The member's own class depends on the work date alone, whereas the children's class must
    // also belong to the current school year.
    db::Query klasse(dm.pFIBDatabase, dm.pFIBTransactionRead,
                     QStringLiteral("SELECT FIRST 1 H.BETEGNELSE FROM TELEVTILHOLD EH INNER JOIN "
                                    "THOLD H ON (H.ID = EH.HOLDID) AND (H.STAMKLASSE = 1) WHERE "
                                    "(EH.ELEVID = :ELEVID) AND (EH.FRA_DATO <= :WORKDATE) AND "
                                    "((EH.TIL_DATO IS NULL) OR (EH.TIL_DATO >= :WORKDATE))"));

    // Every group's members are read first, so that the §19 record precedes the print.
    std::vector<std::unique_ptr<db::DataSet>> members;
    QStringList printed;
    // The sort order is asked for once, with the first group's statement, and reused: the
    // statements differ only in the group id and have the same columns. The optional tells "not
    // asked yet" from an empty order.
    std::optional<QString> orderBy;
    for (groups.first(); groups.active() && !groups.eof(); groups.next()) {
        const QString sql = gruppeMedlemmerSql(
            Bruger().GetSkoleaarId(),
            QString::number(groups.fieldByName(QStringLiteral("ID")).asInteger()), personIds);
        if (!orderBy)
            orderBy = run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead);
        auto ds = std::make_unique<db::DataSet>(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        ds->setSelectSQL(sql + *orderBy);
        ds->setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        ds->open();
        for (ds->first(); !ds->eof(); ds->next()) {
            // Rows without a person are not printed and so must not be logged; persons with a
            // blank CPR number have nothing to log.
            const QString cpr = ds->fieldByName(QStringLiteral("CPRNR")).asString().trimmed();
            if (!ds->fieldByName(QStringLiteral("ID")).isNull() && !cpr.isEmpty())
                printed << cpr;
        }
        // The open data set is kept, so the print uses the rows that were logged and does not read
        // them again.
        members.push_back(std::move(ds));
    }
    // A person who belongs to several of the groups is logged once.
    printed.removeDuplicates();
    run.Log(QStringLiteral("Udskrift af gruppeliste"), printed.join(QLatin1Char(',')));

    const int groupCount = int(members.size());
    double progress = 0;
    int g = 0;
    // g follows the groups one by one and picks the data set opened for the same group in the
    // first pass. Skipping a group in only one of the loops would print members under the wrong
    // group.
    for (groups.first(); groups.active() && !groups.eof(); groups.next(), ++g) {
        // Each group starts from a fresh project and object state, before its own variables are
        // set and printed.
        LL.LlPrintResetProjectState();
        LL.LlPrintResetObjectStates();
        GlobalPreferences().SetVariables(LL, groups, 19);
        PrintVariables(LL);
        db::DataSet &ds = *members[size_t(g)];
        const int memberCount = ds.recordCount();
        for (ds.first(); !ds.eof(); ds.next()) {
            const db::Value id = ds.fieldByName(QStringLiteral("ID"));
            // Members whose person is gone are passed over here, matching the rows left out of the
            // log.
            if (id.isNull() || id.asInteger() == 0)
                continue;
            // Every group gets an equal share of the bar, whatever its size. With 4 groups, a
            // member of a group of 25 adds 100 / (25 * 4) = 1 and a member of a group of 5 adds 5.
            // Skipped rows count in the divisor, so the sum can end below 100.
            progress += 100.0 / double(memberCount * groupCount);
            // Adding 0.5 before the cut to a whole number rounds to the nearest: 33.5 shows as 34.
            run.Progress(QStringLiteral("Udskrivning af liste"), int(progress + 0.5));
            GlobalPreferences().SetFields(LL, ds, 19);
            // Children and class are not columns of the members' statement, so they are looked up
            // per member and defined by hand before the record is printed.
            LL.LlDefineFieldExt(QStringLiteral("Person.Børn"), boernAf(children, id.asInteger()),
                                report::TypeText);
            LL.LlDefineFieldExt(QStringLiteral("Person.Klasse"), egenKlasse(klasse, id.asInteger()),
                                report::TypeText);
            PrintRecord(LL);
        }
    }
    PrintFieldsEnd(LL);
    run.End();
}
