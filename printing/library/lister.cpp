/*
 * Prints lists of pupils by class, by chosen person, by team and for the administration, as print
 * jobs on the report engine. An entry point opens a TSkoleUdskrift run, lets the user choose a
 * layout, gathers the pupils into in-memory tables through PupilRows, narrows them with the print
 * restrictions where these apply, logs who is on the list and then feeds header variables and row
 * fields to the engine. The engine's names must be defined before the print starts, and the log
 * entry is written before the first header or row is sent. The class list reads its pupils before
 * the print starts, while the others start first and read afterwards.
 */
#include "printing/library/lister.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/printdata/mem_data.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/variable_set.h"

#include <memory>
#include <QCoreApplication>
#include <QList>
#include <QStringList>
#include <vector>

using namespace printing;

namespace {

const QString Udskriver = QStringLiteral("Udskriver..");

// The loaded school's id wins; the separately kept id is used only when no school object is
// loaded.
int aktuelSkoleId()
{
    return Bruger().Skole ? Bruger().Skole->Id : Bruger().AktuelSkoleId;
}

// The pupil print rows of the ids, in the user's order, appended to the table.
class PupilRows
{
public:
    // Keeps a reference to the run, so the run must outlive this object.
    explicit PupilRows(TSkoleUdskrift &run)
        : run(run)
    {}

    // Uses the one shared IBDElever data set, which is closed before and after use, so two appends
    // can never overlap. The rows are added behind those already in the table, which lets a caller
    // collect several classes in one table by calling once per class.
    void append(TMemData &table, const QString &pupilIds)
    {
        TDM &dm = DM();
        db::DataSet &ds = PupilPrintData().IBDElever;
        // Whole-number ids are bound, so that the classes of a printout share one statement; any
        // other list goes the old way, which refuses it.
        const QStringList entries = pupilIds.split(u',');
        QList<qint64> ids;
        // Stops at the first entry that is no number, which leaves ids shorter than entries and so
        // rules out binding. "12,x,14" gives one id against three entries and takes the text
        // route. An empty string splits into one empty entry and goes the same way, so callers
        // leave out empty lists.
        for (const QString &entry : entries) {
            bool ok = false;
            const qint64 id = entry.trimmed().toLongLong(&ok);
            if (!ok)
                break;
            ids << id;
        }
        const bool bound = ids.size() == entries.size() && ids.size() <= maxBoundIds;
        // Called with an empty order to get a statement the order can be worked out from, and
        // again with the chosen order to get the one that is run.
        const auto statement = [&](const QString &order) {
            QString sql;
            if (bound)
                sql = PupilPrintData().BoundPupilPrintSql(int(ids.size()), order);
            else
                PupilPrintData().BuildPupilPrintSql(pupilIds, sql, order);
            return sql;
        };
        // Settled at the first append and reused for the later ones, so all classes or teams
        // handled by one PupilRows object are sorted alike. The optional tells "not yet settled"
        // from an order that is settled but empty.
        if (!orderBy)
            orderBy = run.OrderBy(statement({}), dm.pFIBDatabase, dm.pFIBTransactionRead);
        // The order inside the statement, so that pupils alike in it keep their order.
        const QString sql = statement(*orderBy);
        ds.close();
        ds.setSelectSQL(sql);
        ds.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        if (bound) {
            // The statement can hold more markers than there are ids, so the markers are counted
            // in the text and the surplus ones are bound to null. With 3 ids and 5 markers,
            // markers 0 to 2 get the ids and 3 and 4 get null.
            const int markerCount = int(sql.count(QStringLiteral(":PUPIL")));
            for (int i = 0; i < markerCount; ++i)
                ds.setParam(TPupilPrintData::PupilIdParam(i),
                            i < ids.size() ? QVariant(ids[i]) : QVariant());
        }
        // The data set is shared, so it is closed on failure too before the error goes on to the
        // caller.
        try {
            ds.open();
            table.AppendFrom(ds);
        } catch (...) {
            ds.close();
            throw;
        }
        ds.close();
    }

private:
    // The engine takes at most this many values in a list.
    static constexpr qsizetype maxBoundIds = 1500;
    TSkoleUdskrift &run;
    // Empty until the first append has settled the order.
    std::optional<QString> orderBy;
};

// Defines set 1 for a pupil list; with a department, its letterhead names too.
void defineListNames(report::Engine &LL, bool afdeling = true)
{
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 1);
    if (afdeling)
        GlobalPreferences().SetAfdelingVariables(LL, 0);
    GlobalPreferences().DefineFields(LL, 1);
}

// The header of a page sequence from a row: set 1, then the department's letterhead.
void setHeader(report::Engine &LL, const TMemData &data, int row, int afdeling,
               printvars::ColumnPlans &plans)
{
    GlobalPreferences().SetVariables(LL, printvars::MemDataRecord(data, row, &plans), 1);
    GlobalPreferences().SetAfdelingVariables(LL, afdeling);
}

// Prints the rows from "from" up to but not including "to". The caller owns done, so progress runs
// on over several calls: with done at 9 and a total of 40, the next row reports 10 of 40. The
// fields must be set before PrintRecord, which prints what they hold at that moment.
void printRows(TSkoleUdskrift &run, const TMemData &data, int from, int to, int total, int &done,
               printvars::ColumnPlans &plans)
{
    report::Engine &LL = run.LL();
    for (int r = from; r < to; ++r) {
        run.Progress(Udskriver, ProgressPercent(++done, total));
        GlobalPreferences().SetFields(LL, printvars::MemDataRecord(data, r, &plans), 1);
        PrintRecord(LL);
    }
}

// For a class without pupils ids is empty and skoleId stays 0, as the school is read from the
// pupil rows.
struct KlasseElever
{
    QString ids; // comma list of the pupils' ids
    int skoleId = 0;
};

// The statement of a class's pupils, prepared once for all the classes of a printout.
std::unique_ptr<db::Query> klassensEleverQuery()
{
    TDM &dm = DM();
    // An enrolment counts when the working date lies within it, both end days included, or when it
    // has begun and has no end date. One that ends on 30 June still counts with 30 June as the
    // working date. DISTINCT keeps a pupil with two matching enrolments in the class from being
    // listed twice.
    return std::make_unique<db::Query>(
        dm.pFIBDatabase, dm.pFIBTransactionRead,
        QStringLiteral(
            "SELECT DISTINCT P.ID AS PID, P.CPRNR, S.SKOLEKODE, S.ID AS SKOLEID FROM "
            "TELEVTILHOLD ETH INNER JOIN THOLD H ON H.ID = ETH.HOLDID INNER JOIN TSKOLEAR "
            "SA ON SA.ID = H.SKOLEARID INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID INNER JOIN "
            "TPERSON P ON ETH.HOLDID = :HOLDID AND ETH.FRA_DATO <= :WORKDATE AND "
            "((ETH.TIL_DATO >= :WORKDATE) OR (ETH.TIL_DATO IS NULL)) AND ETH.ELEVID = "
            "P.ID"));
}

// Binds the class to the prepared query and reads it to the end. The query is closed before
// returning so that it can be run again for the next class. Every row belongs to the same class,
// so it does not matter which of them sets the school last.
KlasseElever klassensElever(db::Query &q, int holdId)
{
    q.setParam(QStringLiteral("HOLDID"), holdId);
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.execQuery();
    KlasseElever out;
    QStringList ids;
    for (; !q.eof(); q.next()) {
        ids << QString::number(q.fieldByName(QStringLiteral("PID")).asInteger());
        out.skoleId = q.fieldByName(QStringLiteral("SKOLEID")).asInteger();
    }
    q.close();
    out.ids = ids.join(QLatin1Char(','));
    return out;
}

} // namespace

// Reads and restricts the pupils of all classes into one table before the print starts. One class
// is printed straight through; with several, a new page sequence starts wherever the class changes
// in the table.
void PrintKlasselister(QWidget *ParentHandle, const QString &ListType, const QStringList &HoldIds,
                       quint8 ListMode, quint8 IncludeSecretPhones, quint8 SkipChooser, int SkoleId)
{
    // Skipping empty parts makes an empty input an empty list rather than one blank id, which the
    // isEmpty test further down depends on.
    const QStringList holdIds = CheckedIdList(HoldIds).split(QLatin1Char(','), Qt::SkipEmptyParts);
    TSkoleUdskrift run(ParentHandle, 47);
    TUdskriftController &controller = run.Controller();
    report::Engine &LL = run.LL();
    // The two choices are switched on before the chooser opens; their results, SiblingFilter and
    // IncludeProtected, are read after it has closed.
    controller.ShowSiblingFilter = true;
    controller.ShowIncludeProtected = true;
    if (!SkipChooser && !controller.ChooseTemplate())
        return;

    TMemData table;
    QHash<int, int> skoleOfHold;
    PupilRows rows(run);
    const std::unique_ptr<db::Query> elevQuery = klassensEleverQuery();
    for (const QString &id : holdIds) {
        const KlasseElever elever = klassensElever(*elevQuery, id.toInt());
        // Stored before the empty class is skipped, so that a class without pupils has an entry as
        // well, with school 0.
        skoleOfHold.insert(id.toInt(), elever.skoleId);
        if (elever.ids.isEmpty())
            continue;
        rows.append(table, elever.ids);
        // Lets the windows repaint between classes while a long selection is being read.
        QCoreApplication::processEvents();
    }

    // The restrictions are passed over only when all four conditions hold. With ListMode 1,
    // IncludeSecretPhones 1 and a sibling filter of 2 they still run, because the filter has to be
    // applied.
    const bool restrict = !(ListMode != 0 && IncludeSecretPhones != 0 &&
                            controller.SiblingFilter == 0 && !controller.IncludeProtected);
    if (restrict)
        PupilPrintData().ApplyPrintRestrictions(table, ListMode != 0, IncludeSecretPhones != 0,
                                                controller.IncludeProtected, true,
                                                controller.SiblingFilter);
    // Taken from the table after the restrictions, so the log follows what is left to print and
    // not what was asked for.
    run.Log(QStringLiteral("Udskrift af klasseliste"), CprListe(table));
    if (ListType.trimmed().toUpper() != QLatin1String("KLASSELISTE") || holdIds.isEmpty())
        return;

    defineListNames(LL);
    if (!controller.StartPrint(true))
        return;
    const int aktuel = aktuelSkoleId();
    // A class that is not in the hash gives school 0.
    const auto afdelingOf = [&](int holdId) {
        return AfdelingForKlasse(SkoleId, skoleOfHold.value(holdId), aktuel);
    };
    printvars::ColumnPlans plans;
    int done = 0;
    // Decided by the number of classes asked for, not by how many have pupils. Two classes of
    // which one is empty take the other branch, where headers come from pupil rows and the empty
    // class therefore gets no page.
    if (holdIds.size() == 1) {
        const int holdId = holdIds.first().toInt();
        if (table.RecordCount() > 0) {
            setHeader(LL, table, 0, afdelingOf(holdId), plans);
        } else {
            // A class without pupils still shows whose list it is, never the designer's samples.
            const auto header = PupilPrintData().CreateHoldHeaderData(holdId);
            setHeader(LL, *header, 0, afdelingOf(holdId), plans);
        }
        PrintVariables(LL);
        printRows(run, table, 0, table.RecordCount(), table.RecordCount(), done, plans);
    } else {
        const int hold = table.FieldIndex(QStringLiteral("HOLDID"));
        QVariant previous;
        for (int r = 0; r < table.RecordCount(); ++r) {
            const QVariant holdId = table.ValueAt(r, hold);
            // Relies on the rows of a class standing together, which holds because they were
            // appended class by class. For HOLDID 5, 5, 7 a header is set at rows 0 and 2. The
            // test for row 0 starts the first class without depending on how an unset previous
            // compares.
            if (r == 0 || holdId != previous) {
                // The order matters: the table of the class before is finished first, then the
                // engine's states are reset, and only then are the new header's values set and
                // printed. Setting the header earlier would let the old class's closing part print
                // with the new class's names.
                PrintFieldsEnd(LL);
                LL.LlPrintResetProjectState();
                LL.LlPrintResetObjectStates();
                setHeader(LL, table, r, afdelingOf(holdId.toInt()), plans);
                PrintVariables(LL);
                previous = holdId;
            }
            // One row at a time, with done carried along, so that progress covers the whole table
            // and does not restart with each class.
            printRows(run, table, r, r + 1, table.RecordCount(), done, plans);
        }
    }
    PrintFieldsEnd(LL);
    run.End();
}

// The header comes from HoldId and the rows from PupilIds; nothing here requires the pupils to
// belong to that team. The names are defined without the department's letterhead, and only set 1
// is filled in.
void PrintPersonliste(QWidget *ParentHandle, const QString &PupilIds, quint8 ListMode,
                      quint8 IncludeSecretPhones, quint8 ApplyRestrictions, int HoldId)
{
    const QString ids = CheckedIdList(PupilIds);
    TSkoleUdskrift run(ParentHandle, 49);
    TUdskriftController &controller = run.Controller();
    report::Engine &LL = run.LL();
    controller.ShowSiblingFilter = true;
    controller.ShowIncludeProtected = true;
    defineListNames(LL, false);
    if (!run.ChooseAndStart())
        return;

    TMemData table;
    // With no ids nothing is read, and the list prints with its header and no rows.
    if (!ids.isEmpty())
        PupilRows(run).append(table, ids);
    // The user's sibling filter is applied even when the caller asks for no other restrictions.
    // The second call therefore passes a fixed value in its place instead of the user's choice.
    if (controller.SiblingFilter != 0)
        PupilPrintData().ApplyPrintRestrictions(table, true, true, false, true,
                                                controller.SiblingFilter);
    if (ApplyRestrictions != 0)
        PupilPrintData().ApplyPrintRestrictions(table, ListMode != 0, IncludeSecretPhones != 0,
                                                controller.IncludeProtected, true, 3);
    run.Progress(Udskriver, 0);
    const auto header = PupilPrintData().CreateHoldHeaderData(HoldId);
    printvars::ColumnPlans plans;
    GlobalPreferences().SetVariables(LL, printvars::MemDataRecord(*header, 0, &plans), 1);
    run.Log(QStringLiteral("Udskrift af klasseliste"), CprListe(table));

    PrintVariables(LL);
    int done = 0;
    printRows(run, table, 0, table.RecordCount(), table.RecordCount(), done, plans);
    PrintFieldsEnd(LL);
    run.End();
}

// The ids are bound as numbers rather than joined into a statement. The places of the input are
// kept, so "12", "abc", "15" becomes 12, 0, 15 and gives three headers, the middle one empty.
void PrintHoldliste(const QStringList &HoldIds, QWidget *ParentHandle)
{
    // Text that is no number is no team: its header is empty, as for an id without a team.
    QList<int> holdIds;
    for (const QString &id : HoldIds) {
        bool ok = false;
        const int value = id.trimmed().toInt(&ok);
        holdIds << (ok ? value : 0);
    }
    TSkoleUdskrift run(ParentHandle, 48);
    report::Engine &LL = run.LL();
    TDM &dm = DM();
    // Leaves out persons with status 90. The null test is needed because in SQL a comparison of
    // null with 90 is not true, which would drop everyone without a status. Both dates are
    // inclusive, and a missing end date means still enrolled.
    db::Query pupils(
        dm.pFIBDatabase, dm.pFIBTransactionRead,
        QStringLiteral("SELECT P.ID AS PID FROM TELEVTILHOLD ETH INNER JOIN TPERSON P ON "
                       "ETH.ELEVID = P.ID AND ((P.STATUS IS NULL) OR (P.STATUS <> 90)) INNER "
                       "JOIN THOLD H ON H.ID = ETH.HOLDID WHERE ETH.FRA_DATO <= :WORKDATE AND "
                       "((ETH.TIL_DATO >= :WORKDATE) OR (ETH.TIL_DATO IS NULL)) AND ETH.HOLDID = "
                       ":HOLDID"));
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 1);
    GlobalPreferences().DefineFields(LL, 1);
    if (!run.ChooseAndStart())
        return;

    // Every team is read before the first page, so that the §19 record precedes the print.
    struct Team
    {
        // Owned by the team, because the header is needed again in the print loop, after all teams
        // have been read.
        std::unique_ptr<TMemData> header;
        TMemData pupils;
    };
    std::vector<Team> teams;
    PupilRows rows(run);
    QStringList printed;
    for (const int holdId : holdIds) {
        Team team;
        team.header = PupilPrintData().CreateHoldHeaderData(holdId);
        pupils.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        pupils.setParam(QStringLiteral("HOLDID"), holdId);
        pupils.execQuery();
        QStringList ids;
        for (; !pupils.eof(); pupils.next())
            ids << QString::number(pupils.fieldByName(QStringLiteral("PID")).asInteger());
        pupils.close();
        // A team without pupils skips the reading but is still added below, so its header prints
        // without rows.
        if (!ids.isEmpty()) {
            rows.append(team.pupils, ids.join(QLatin1Char(',')));
            PupilPrintData().ApplyPrintRestrictions(team.pupils, false, false, false, false, 3);
            const QString cprs = CprListe(team.pupils);
            // Empty lists are left out so that the joined log text gets no stray commas: "a",
            // nothing and "b" give "a,b" and not "a,,b".
            if (!cprs.isEmpty())
                printed << cprs;
        }
        // Moved because the header pointer cannot be copied; team must not be used after this.
        teams.push_back(std::move(team));
    }
    run.Log(QStringLiteral("Udskrift af holdliste"), printed.join(QLatin1Char(',')));

    printvars::ColumnPlans plans;
    for (size_t i = 0; i < teams.size(); ++i) {
        // Progress counts teams here, not pupils: the first of four teams reports 1 of 4 however
        // many rows it has.
        run.Progress(Udskriver, ProgressPercent(int(i) + 1, int(teams.size())));
        // Finishes the table of the team before, so there is nothing to do for the first team; the
        // last one is finished after the loop.
        if (i > 0)
            PrintFieldsEnd(LL);
        LL.LlPrintResetProjectState();
        LL.LlPrintResetObjectStates();
        GlobalPreferences().SetVariables(LL, printvars::MemDataRecord(*teams[i].header, 0, &plans),
                                         1);
        PrintVariables(LL);
        const TMemData &table = teams[i].pupils;
        for (int r = 0; r < table.RecordCount(); ++r) {
            GlobalPreferences().SetFields(LL, printvars::MemDataRecord(table, r, &plans), 1);
            PrintRecord(LL);
        }
    }
    PrintFieldsEnd(LL);
    run.End();
}

// Prints all pupils as one run of rows, with the header variables following the row in hand.
// ListType decides only whether the engine's object states are reset between groups; any other
// value prints the same rows without those resets.
void PrintForvaltningsklasseliste(QWidget *ParentHandle, const QString &PupilIds,
                                  const QString &ListType)
{
    const QString ids = CheckedIdList(PupilIds);
    TSkoleUdskrift run(ParentHandle, 50);
    report::Engine &LL = run.LL();
    LL.LlPrintResetObjectStates();
    LL.LlSetOption(10, 1);
    defineListNames(LL);
    if (!run.ChooseAndStart())
        return;

    TMemData table;
    if (!ids.isEmpty())
        PupilRows(run).append(table, ids);
    PupilPrintData().ApplyPrintRestrictions(table, false, false, false, true, 3);
    run.Log(QStringLiteral("Udskrift af forvaltningsklasseliste"), CprListe(table));

    // Fills the page header from row r of the pupil table itself, so it needs no separate header
    // record.
    const auto header = [&](int r) {
        const auto text = [&](const char *name, const QString &value) {
            LL.LlDefineVariableExt(QString::fromUtf8(name), value, report::TypeText);
        };
        text("Sidehoved.Holdbetegnelse", table.Text(r, QStringLiteral("KLASSEBETEGNELSE")));
        text("Sidehoved.Skole.Navn", table.Text(r, QStringLiteral("SKOLENAVN")));
        text("Sidehoved.Klasselærer", table.Text(r, QStringLiteral("LAERERFORNAVN")) +
                                          QLatin1Char(' ') +
                                          table.Text(r, QStringLiteral("LAEREREFTERNAVN")));
        text("Sidehoved.Alle_Laerer", table.Text(r, QStringLiteral("ALLE_LAERER")));
    };
    // The first row's values must be in place before the variables are printed.
    header(0);
    PrintVariables(LL);
    const bool klasseliste = ListType.trimmed().toUpper() == QLatin1String("KLASSELISTE");
    printvars::ColumnPlans plans;
    for (int r = 0; r < table.RecordCount(); ++r) {
        // A change of either school code or class level starts a new group, so level 3 at one
        // school followed by level 3 at another also resets. Only neighbouring rows are compared,
        // so a group that comes back later counts as new. The test for r > 0 keeps r - 1 within
        // the table.
        if (klasseliste && r > 0 &&
            (table.Value(r, QStringLiteral("SKOLEKODE")) !=
                 table.Value(r - 1, QStringLiteral("SKOLEKODE")) ||
             table.Value(r, QStringLiteral("KLASSETRIN")) !=
                 table.Value(r - 1, QStringLiteral("KLASSETRIN"))))
            LL.LlPrintResetObjectStates();
        run.Progress(Udskriver, ProgressPercent(r + 1, table.RecordCount()));
        // Set again for every row and before PrintRecord, so that the header variables never lag
        // behind the pupil being printed.
        header(r);
        GlobalPreferences().SetFields(LL, printvars::MemDataRecord(table, r, &plans), 1);
        PrintRecord(LL);
    }
    // The last table's footer prints too.
    PrintFieldsEnd(LL);
    run.End();
}
