/*
 * Loads enrolments with their persons into the unit of work, in the order the grid is sorted, and
 * attaches class history to them. The grid's columns are first reduced to plain sort entries,
 * which become the ORDER BY of the query on the given ids. Class history is a second step that
 * works on enrolments already loaded, since it finds its rows through their person ids. Both steps
 * read through the database's read transaction and put their objects in the same unit of work.
 */
#include "enrolment/indskrivning_populator.h"

#include "core/dataobjects/data_object_props.h"
#include "core/dataobjects/skole_objects.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "enrolment/indskrivning.h"
#include "enrolment/klasse_historik.h"
#include "enrolment/person.h"
#include "shell/grid/grid_view.h"

// Only the four person fields listed can become sort keys; sorting on another column is passed
// over silently. The keys keep the order of the list given: EFTERNAVN descending followed by CPRNR
// ascending gives "order by TPERSON_EFTERNAVN DESC, TPERSON_CPRNR ASC". With no usable key the
// result is empty and the query has no ORDER BY, so the row order is then up to the database.
QString TIndskrivningPopulator::BuildOrderBy(const QList<TSorteringsKolonne> &Kolonner)
{
    static const QStringList personFelter = {QStringLiteral("CPRNR"), QStringLiteral("FORNAVN"),
                                             QStringLiteral("EFTERNAVN"),
                                             QStringLiteral("DISTRIKT")};
    QStringList items;
    for (const TSorteringsKolonne &k : Kolonner) {
        // Upper-cased because the list lookup is case-sensitive, and because this text goes into
        // the SQL; only names found in the list get that far.
        const QString felt = k.FeltNavn.toUpper();
        if (!k.Sorteret || !personFelter.contains(felt))
            continue;
        items << QStringLiteral("TPERSON_") + felt +
                     (k.Orden == Qt::DescendingOrder ? QStringLiteral(" DESC")
                                                     : QStringLiteral(" ASC"));
    }
    return items.isEmpty() ? QString()
                           : QStringLiteral("order by ") + items.join(QStringLiteral(", "));
}

// Gives one entry per grid column, in column order, unsorted ones included; BuildOrderBy drops
// those.
QList<TSorteringsKolonne> TIndskrivningPopulator::KolonnerAf(const grid::GridView &GridView)
{
    const QList<GridSortColumn> sorted = GridView.sortedColumns();
    QList<TSorteringsKolonne> kolonner;
    for (const grid::Column &c : GridView.columns()) {
        TSorteringsKolonne k;
        k.FeltNavn = c.field;
        for (const GridSortColumn &s : sorted) {
            if (s.fieldName.compare(c.field, Qt::CaseInsensitive) == 0) {
                k.Sorteret = true;
                k.Orden = s.descending ? Qt::DescendingOrder : Qt::AscendingOrder;
            }
        }
        kolonner << k;
    }
    return kolonner;
}

QList<TIndskrivning *> TIndskrivningPopulator::LoadByIds(int KommuneId,
                                                         const QStringList &EnrolmentIds,
                                                         const grid::GridView &GridView)
{
    return LoadByIds(KommuneId, EnrolmentIds, KolonnerAf(GridView));
}

QList<TIndskrivning *> TIndskrivningPopulator::LoadByIds(int, const QStringList &EnrolmentIds,
                                                         const QList<TSorteringsKolonne> &Kolonner)
{
    // Without ids there is nothing to select, so neither the IN list nor the query is built.
    if (EnrolmentIds.isEmpty())
        return {};
    db::Transaction *tr = &props::readTransactionOf(*Database);
    // The ids go through the IN-list builder, which takes whole numbers only.
    db::Query q(Database, tr,
                QStringLiteral("SELECT %1, %2 FROM TINDSKRIVNING INNER JOIN TPERSON ON TPERSON.ID "
                               "= TINDSKRIVNING.PERSON_ID LEFT JOIN TPOSTBY ON TPOSTBY.POSTNR = "
                               "TPERSON.POSTNR LEFT JOIN TELEVOPLYSNINGER ON "
                               "TELEVOPLYSNINGER.ELEVID = TINDSKRIVNING.PERSON_ID WHERE %3 %4")
                    .arg(TIndskrivning::FieldList().DelimitedText(),
                         TPerson::FieldList().DelimitedText(),
                         TDBHelper::BuildInClause(QStringLiteral("TINDSKRIVNING.ID"), EnrolmentIds),
                         BuildOrderBy(Kolonner)));
    QList<TIndskrivning *> list;
    for (q.execQuery(); !q.eof(); q.next()) {
        // Person and enrolment are both read from the current row, which is why the select list
        // carries the fields of both.
        TDataObject::FindOrLoadFromQuery<TPerson>(*Database, *UnitOfWork, q);
        list << TDataObject::FindOrLoadFromQuery<TIndskrivning>(*Database, *UnitOfWork, q);
    }
    return list;
}

// Enrolments without a person are skipped, so the result can be shorter than the input and its
// positions do not match it. A person with several enrolments appears once for each.
QStringList TIndskrivningPopulator::PersonIds(const QList<TIndskrivning *> &Enrolments)
{
    QStringList ids;
    for (TIndskrivning *i : Enrolments) {
        const QVariant id = i->Person_Id();
        if (props::assigned(id))
            ids << QString::number(id.toInt());
    }
    return ids;
}

// Finds the home class memberships on Dato and stores them on the enrolments passed in. Classes at
// deleted schools are left out, and an enrolment for which no row is found keeps the history data
// it had.
void TIndskrivningPopulator::LoadKlasseHistorik(const QList<TIndskrivning *> &Enrolments,
                                                const QDate &Dato)
{
    const QStringList personIds = PersonIds(Enrolments);
    if (personIds.isEmpty())
        return;
    db::Transaction *tr = &props::readTransactionOf(*Database);
    // The membership that covers the date, whether or not it has an end.
    db::Query q(Database, tr,
                QStringLiteral("SELECT %1, ETH.ELEVID, H.KLASSETRIN, H.KLASSESPOR, H.BETEGNELSE, "
                               "ETH.ELEVKLASSETRIN, ETH.FRA_DATO, ETH.TIL_DATO, TKOMMUNE.NAVN "
                               "FROM TELEVTILHOLD ETH "
                               "INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND H.STAMKLASSE = 1 "
                               "INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
                               "INNER JOIN TSKOLE ON TSKOLE.ID = SA.SKOLEID AND TSKOLE.DELETED = 0 "
                               "INNER JOIN TSKOLETYPE ON TSKOLETYPE.ID = TSKOLE.SKOLETYPEID "
                               "INNER JOIN TKOMMUNE ON TKOMMUNE.ID = TSKOLE.KOMMUNEID "
                               "LEFT JOIN INDSKRIVNING_SKOLE_INDSTIL ON "
                               "INDSKRIVNING_SKOLE_INDSTIL.SKOLE_ID = TSKOLE.ID "
                               "WHERE %2 AND ETH.FRA_DATO <= :DATO AND (ETH.TIL_DATO IS NULL OR "
                               "ETH.TIL_DATO >= :DATO) ORDER BY ETH.FRA_DATO, ETH.ID")
                    .arg(Skole::TSkole::FieldList().DelimitedText(),
                         TDBHelper::BuildInClause(QStringLiteral("ETH.ELEVID"), personIds)));
    // Both ends count: a membership from 1 August to 30 June still covers 30 June, but not 1 July.
    q.setParam(QStringLiteral("DATO"), Dato);
    for (q.execQuery(); !q.eof(); q.next()) {
        auto *skole = TDataObject::FindOrLoadFromQuery<Skole::TSkole>(*Database, *UnitOfWork, q);
        const int elevId = q.fieldByName(QStringLiteral("ELEVID")).asInteger();
        for (TIndskrivning *i : Enrolments) {
            if (i->Person_Id().toInt() != elevId)
                continue;
            // Rows come by ascending start date, so when several memberships cover the date, a
            // later row replaces the earlier one and the most recently started membership remains;
            // equal start dates are settled by the higher ETH.ID.
            i->KlasseHistorikData = TKlasseHistorik::FromRow(*Database, *UnitOfWork, skole, q);
            break;
        }
    }
}
