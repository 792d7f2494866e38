/*
 * Prints cross tables per class with pupils as rows and teams or exams as columns, and supplies
 * small calculation rules for district counts and class-level printouts. The two public print
 * functions at the end fill a FordelingArt with texts and two callbacks, one giving a class's
 * columns and one a pupil's marks, and hand it to printFordeling. That function first loads the
 * data of the chosen classes into memory, then prints class by class, splitting wide tables over
 * several pages. Column ids tie the callbacks together: a mark appears where its key equals the id
 * of a column.
 */
#include "printing/library/fordeling.h"

#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/printdata/mem_data.h"
#include "core/printdata/pupil_print_data.h"
#include "core/search/zop_search.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/print_values.h"
#include "printing/variables/variable_set.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <QHash>
#include <stdexcept>
#include <vector>

namespace printing {

// Adding perPage - 1 before the integer division rounds up: 9 columns at 4 a page give (9 + 3) / 4
// = 3 pages, 8 give 11 / 4 = 2. A perPage of zero would divide by zero, so printFordeling calls
// CheckKolonnerPrSide first.
int FordelingSider(int kolonner, int perPage)
{
    if (kolonner <= 0)
        return 1;
    return (kolonner + perPage - 1) / perPage;
}

// The number comes from a user-editable template variable, so it is checked before it serves as
// divisor and page step. The exception text is UTF-8, as toStdString produces it.
void CheckKolonnerPrSide(int perPage, const QString &variabel)
{
    if (perPage <= 0)
        throw std::runtime_error(
            QStringLiteral("Skabelonens brugervariabel \"%1\" skal være et positivt helt "
                           "tal, men er %2.")
                .arg(variabel)
                .arg(perPage)
                .toStdString());
}

namespace {
// Packs the pair into one hash key, school in the upper 32 bits and district in the lower: school
// 3, district 2 gives 3 * 4294967296 + 2 = 12884901890. The cast to quint32 matters for negative
// districts, whose sign bits would otherwise spread over the school's half.
qint64 distriktKey(int skoleId, int distrikt)
{
    return (qint64(skoleId) << 32) | quint32(distrikt);
}
} // namespace

// Repeated calls for the same pair accumulate; operator[] starts a new pair at 0.
void DistriktTaelling::Add(int skoleId, int distrikt, int antal)
{
    counts[distriktKey(skoleId, distrikt)] += antal;
}

// Uses value() rather than operator[], so asking for an unknown pair does not add an entry.
int DistriktTaelling::Antal(int skoleId, int distrikt) const
{
    return counts.value(distriktKey(skoleId, distrikt), 0);
}

// The result has one value per column, in the same order. The total is a running sum, so it covers
// just the districts placed before it: columns 1, 2, -1 with counts 5 and 3 give 5, 3, 8. A
// district after the total would be left out of it.
QList<int> DistriktVaerdier(const DistriktTaelling &taelling, const QList<int> &kolonner,
                            int skoleId)
{
    QList<int> out;
    out.reserve(kolonner.size());
    int total = 0;
    for (const int distrikt : kolonner) {
        if (distrikt == TotalDistrikt) {
            out.append(total);
            continue;
        }
        const int antal = taelling.Antal(skoleId, distrikt);
        total += antal;
        out.append(antal);
    }
    return out;
}

// PerPage must be positive, as the loop advances by it and would not end at 0. mid() cuts the last
// page short: 5 columns at 2 a page give pages of 2, 2 and 1. An empty list gives no pages at all,
// unlike FordelingSider, which gives one.
QList<QList<int>> DistriktSider(const QList<int> &kolonner, int perPage)
{
    QList<QList<int>> sider;
    for (qsizetype first = 0; first < kolonner.size(); first += perPage)
        sider.append(kolonner.mid(first, perPage));
    return sider;
}

QString DistriktOverskrift(int distrikt)
{
    return distrikt == TotalDistrikt ? QStringLiteral("Total") : QString::number(distrikt);
}

// The commas at both ends enclose each id, so ",1," is found in the text when id 1 is chosen but
// not when just 11 is.
QString ModersmaalListe(const QStringList &ids)
{
    return u',' + ids.join(u',') + u',';
}

// The values stand in the order of the struct's fields: skoletype, modersmaalForskDansk,
// vaelgModersmaal. Reordering the fields would silently change what these lists mean.
FordelingParametre FordelingParametreFor(int udskriftId)
{
    switch (udskriftId) {
    case 43:
        return {2, 0, false};
    case 45:
    case 46:
        return {1, 0, false};
    case 87:
        return {1, 1, true};
    default:
        throw std::invalid_argument(QStringLiteral("Udskrift %1 er ingen fordeling på klassetrin.")
                                        .arg(udskriftId)
                                        .toStdString());
    }
}

// With name "5A", no description and the subject "Ma" the heading becomes "5A Ma". A null
// description counts as empty too.
QString HoldKolonneTekst(const QString &betegnelse, const QString &fagbeskrivelse,
                         const QString &fagKortBetegnelse)
{
    return betegnelse + u' ' + (fagbeskrivelse.isEmpty() ? fagKortBetegnelse : fagbeskrivelse);
}

// The last pair of brackets is written here whatever proveType returns, so an empty type code
// still leaves "[]" at the end.
QString ProeveKolonneTekst(const QString &fagKortBetegnelse, const QString &betegnelse,
                           const QString &bekendtgoerelseBetegnelse, int proveart, bool greenland)
{
    return fagKortBetegnelse + QStringLiteral(" [") + betegnelse + QStringLiteral("], ") +
           bekendtgoerelseBetegnelse + QStringLiteral(" [") +
           printvalues::proveType(greenland, proveart) + u']';
}

// Computer use has a meaning just for an enrolled pupil, so enrolment is tested first. Values
// other than 1 and 2, including 0, give the plain "X".
QString ProeveMarkering(bool tilmeldt, int computerbrug)
{
    if (!tilmeldt)
        return {};
    switch (computerbrug) {
    case 1:
        return QStringLiteral("XE");
    case 2:
        return QStringLiteral("XS");
    default:
        return QStringLiteral("X");
    }
}

} // namespace printing

namespace {

using namespace printing;

// The id is a THOLD id for the team printout and a TPROVE id for the exam printout; it must be of
// the same kind as the keys that markeringer returns.
struct FordelingKolonne
{
    int id = 0;
    QString tekst;
};

// What one class needs for printing, loaded before the first page. The unique pointers own the
// pupil and header data, so the struct can be moved into the vector but not copied.
struct FordelingKlasse
{
    std::vector<FordelingKolonne> kolonner;
    std::unique_ptr<TMemData> elever;
    std::unique_ptr<TMemData> header;
};

// What differs between the two printouts. Both callers fill it by position, so a new or moved
// field must be followed in their initializer lists.
struct FordelingArt
{
    int udskriftId;
    QString skabelonbetegnelse;
    QString logtekst;
    bool variableStartPerPage;
    std::function<std::vector<FordelingKolonne>(int klasseId)> kolonner;
    // The pupil's marks by column id.
    std::function<QHash<int, QString>(int elevId)> markeringer;
};

// Refers to the person table as P, so a query that includes it must use that alias. Persons with
// no status pass as well as those with a listed one.
const QString statusFilter = QStringLiteral("(P.STATUS IS NULL OR (P.STATUS IN (0,1,3,5,7)))");

// Works in two passes: read columns, pupils and header of all chosen classes, then print. Nothing
// is loaded if the user backs out of the choice, and the log entry is written between the passes,
// once for the whole run.
void printFordeling(QWidget *parentHandle, const QStringList &klasseIds, const FordelingArt &art)
{
    const QStringList ids = CheckedIdList(klasseIds).split(u',', Qt::SkipEmptyParts);
    TSkoleUdskrift run(parentHandle, art.udskriftId);
    report::Engine &LL = run.LL();
    GlobalPreferences().DefineVariables(LL, 20);
    GlobalPreferences().DefineFields(LL, 20);
    if (!run.ChooseAndStart())
        return;
    // Read after ChooseAndStart, since the number belongs to the template the user chose there.
    const int perPage = ReadUserNumber(LL, QStringLiteral("@AntalHold"));
    CheckKolonnerPrSide(perPage);

    TDM &dm = DM();
    TZopSearch search;
    std::vector<FordelingKlasse> klasser;
    QStringList cprs;
    // Worked out from the first class's SQL and reused for the others, so all classes in a run are
    // sorted alike.
    std::optional<QString> orderBy;
    for (const QString &id : ids) {
        FordelingKlasse k;
        k.kolonner = art.kolonner(id.toInt());
        const QString sql = search.GetKlasselisteSql(id);
        if (!orderBy)
            orderBy = run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead);
        db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        ds.setSelectSQL(sql + *orderBy);
        ds.open();
        // The rows are copied to memory because ds ends with this round of the loop, while the
        // pupils are gone through again for each page of columns.
        k.elever = std::make_unique<TMemData>();
        k.elever->CopyFrom(ds);
        for (int r = 0; r < k.elever->RecordCount(); ++r)
            cprs << k.elever->Text(r, QStringLiteral("CPRNR")).trimmed();
        k.header = PupilPrintData().CreateHoldHeaderData(id.toInt());
        klasser.push_back(std::move(k));
    }
    // A null QString equals an empty one, so this drops pupils without a CPR number; with
    // duplicates gone as well, a pupil in two chosen classes is logged once.
    cprs.removeAll(QString());
    cprs.removeDuplicates();
    run.Log(art.logtekst, cprs.join(u','));

    printvars::ColumnPlans plans;
    for (const FordelingKlasse &k : klasser) {
        LL.LlPrintResetProjectState();
        const int kolonneAntal = int(k.kolonner.size());
        const int sider = FordelingSider(kolonneAntal, perPage);
        // Each page repeats all the pupils with the next group of columns. With 7 columns and 3 a
        // page, first is 0, 3 and 6 and count is 3, 3 and 1. Without columns there is one page
        // with count 0, which lists the pupils with no marks.
        for (int side = 0; side < sider; ++side) {
            LL.LlPrintResetObjectStates();
            if (art.variableStartPerPage)
                LL.LlDefineVariableStart();
            if (k.header && k.header->RecordCount() > 0)
                GlobalPreferences().SetVariables(LL, printvars::MemDataRecord(*k.header, 0), 20);
            LL.LlDefineVariableExt(QStringLiteral("Sidehoved.Skabelonbetegnelse"),
                                   art.skabelonbetegnelse, report::TypeText);
            const int first = side * perPage;
            const int count = std::min(perPage, kolonneAntal - first);
            for (int i = 0; i < count; ++i)
                LL.LlDefineVariableExt(QStringLiteral("Variabel") + QString::number(i),
                                       k.kolonner[size_t(first + i)].tekst, report::TypeText);
            // The header data and column headings must be defined by now, as the variables are
            // printed before the first pupil row.
            PrintVariables(LL);
            const TMemData &elever = *k.elever;
            for (int r = 0; r < elever.RecordCount(); ++r) {
                run.Progress(QStringLiteral("Udskriver fordelingsliste for ") +
                                 elever.Text(r, QStringLiteral("KLASSEBETEGNELSE")) +
                                 QStringLiteral("..."),
                             ProgressPercent(r + 1, elever.RecordCount()));
                GlobalPreferences().SetFields(LL, printvars::MemDataRecord(elever, r, &plans), 20);
                // Asked once per pupil and page, so a class spread over three pages runs the marks
                // query three times for each pupil.
                const QHash<int, QString> marks =
                    art.markeringer(elever.Value(r, QStringLiteral("PID")).toInt());
                // A column missing from marks gets an empty text. Defining it anyway keeps the
                // previous pupil's mark from staying in the field.
                for (int i = 0; i < count; ++i)
                    LL.LlDefineFieldExt(QStringLiteral("Person.Variabel") + QString::number(i),
                                        marks.value(k.kolonner[size_t(first + i)].id),
                                        report::TypeText);
                PrintRecord(LL);
            }
            PrintFieldsEnd(LL);
            // The next page starts again with the same pupils, or with another class; without the
            // reset the counts of boys and girls would go on from this page's figures.
            LL.LlDefineSumVariable(QStringLiteral("@AntalDrenge"), QStringLiteral("0"));
            LL.LlDefineSumVariable(QStringLiteral("@AntalPiger"), QStringLiteral("0"));
        }
    }
    run.End();
}

} // namespace

// The callbacks capture local variables by reference, which holds because printFordeling finishes
// using them before this function returns.
void PrintHoldfordelingPrKlasse(QWidget *ParentHandle, const QStringList &KlasseIds,
                                const QStringList &HoldIds)
{
    TDM &dm = DM();
    const QString holdClause = TDBHelper::BuildInClause(QStringLiteral("H.ID"), HoldIds);
    // Kept outside the callback so that one query object serves all pupils with a new ELEVID. It
    // also returns teams that were not chosen, but their marks match no column and are not
    // printed.
    db::Query teams(dm.pFIBDatabase, dm.pFIBTransactionRead,
                    QStringLiteral("SELECT HOLDID FROM TELEVTILHOLD WHERE ELEVID = :ELEVID "));
    FordelingArt art{
        70,
        QStringLiteral("Holdfordeling pr. klasse"),
        QStringLiteral("Udskrift af holdfordeling pr. klasse"),
        false,
        [&](int klasseId) {
            std::vector<FordelingKolonne> out;
            // An empty clause would leave broken SQL after WHERE, so the class gets no columns and
            // prints its pupils alone.
            if (holdClause.isEmpty())
                return out;
            // The inner select finds the class's pupils on the working date; the outer one finds
            // the chosen teams they have a membership of, leaving out main classes. DISTINCT is
            // needed because several pupils share a team.
            db::Query q(
                dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral(
                    "SELECT DISTINCT H.ID, H.BETEGNELSE, H.MODTAGELSESKLASSE, H.FRA_KLASSETRIN, "
                    "H.BEMARKNING, H.FAGBESKRIVELSE, F.KORT_BETEGNELSE AS FAG_KORT_BETEGNELSE, "
                    "F.LANG_BETEGNELSE AS FAG_LANG_BETEGNELSE, F.FAGKODE FROM TELEVTILHOLD EH "
                    "INNER JOIN ( SELECT EH.ELEVID FROM TELEVTILHOLD EH INNER JOIN TPERSON P ON "
                    "P.ID = EH.ELEVID WHERE (EH.FRA_DATO <= :WORKDATE) AND ((EH.TIL_DATO IS NULL) "
                    "OR (EH.TIL_DATO >= :WORKDATE)) AND ") +
                    statusFilter +
                    QStringLiteral(
                        " AND (EH.HOLDID = :HOLDID)) EH1 ON EH1.ELEVID = EH.ELEVID INNER JOIN "
                        "THOLD H ON H.ID = EH.HOLDID LEFT JOIN TFAG F ON F.ID = H.FAGID WHERE ") +
                    holdClause +
                    QStringLiteral(" AND (H.STAMKLASSE = 0) ORDER BY H.FAGBESKRIVELSE, "
                                   "H.BETEGNELSE, F.KORT_BETEGNELSE"));
            q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
            q.setParam(QStringLiteral("HOLDID"), klasseId);
            q.execQuery();
            struct Hold
            {
                int id;
                QString betegnelse, fagbeskrivelse, fagKort;
            };
            std::vector<Hold> hold;
            for (; !q.eof(); q.next())
                hold.push_back({q.fieldByName(QStringLiteral("ID")).asInteger(),
                                q.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
                                q.fieldByName(QStringLiteral("FAGBESKRIVELSE")).asString(),
                                q.fieldByName(QStringLiteral("FAG_KORT_BETEGNELSE")).asString()});
            q.close();
            // Replaces the query's order, which starts with the description, by one that starts
            // with the name. The comparison goes by character code, so "10A" comes before "9A" and
            // capitals before small letters.
            std::stable_sort(hold.begin(), hold.end(), [](const Hold &a, const Hold &b) {
                return std::tie(a.betegnelse, a.fagbeskrivelse, a.fagKort) <
                       std::tie(b.betegnelse, b.fagbeskrivelse, b.fagKort);
            });
            for (const Hold &h : hold)
                out.push_back({h.id, HoldKolonneTekst(h.betegnelse, h.fagbeskrivelse, h.fagKort)});
            return out;
        },
        [&](int elevId) {
            QHash<int, QString> marks;
            teams.setParam(QStringLiteral("ELEVID"), elevId);
            teams.execQuery();
            // A pupil with several memberships of the same team still gets one mark, as insert
            // replaces the value under the same key.
            for (; !teams.eof(); teams.next())
                marks.insert(teams.fieldByName(QStringLiteral("HOLDID")).asInteger(),
                             QStringLiteral("X"));
            teams.close();
            return marks;
        },
    };
    printFordeling(ParentHandle, KlasseIds, art);
}

// Follows the same pattern as the team printout, but the columns come from the enrolments
// themselves, so there is no list of exams to pass in.
void PrintProevefordelingPrKlasse(QWidget *ParentHandle, const QStringList &KlasseIds)
{
    TDM &dm = DM();
    db::Query enrolments(dm.pFIBDatabase, dm.pFIBTransactionRead,
                         QStringLiteral("SELECT PROVEID, COMPUTERBRUG FROM TPROVETILMELDING WHERE "
                                        "ELEVID = :ELEVID "));
    FordelingArt art{
        71,
        QStringLiteral("Prøvefordeling pr. klasse"),
        QStringLiteral("Udskrift af prøvefordeling pr. klasse"),
        true,
        [&](int klasseId) {
            std::vector<FordelingKolonne> out;
            // Both the class and the exam must belong to the chosen school year, and the
            // membership must cover the working date. DISTINCT reduces the enrolments of many
            // pupils to one column per exam. The columns keep this query's order, by subject short
            // name and then exam type.
            db::Query q(
                dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral(
                    "SELECT DISTINCT PR.ID, PR.BETEGNELSE, TFAG.KORT_BETEGNELSE, PB.BETEGNELSE AS "
                    "PB_BETEGNELSE, PB.PROVEART FROM TPROVEBEKENDTGORELSE PB INNER JOIN TFAG ON "
                    "TFAG.ID = PB.FAGID INNER JOIN TPROVE PR ON PR.PROVEBEKENDTGORELSEID = PB.ID "
                    "INNER JOIN TPROVETILMELDING PT ON PT.PROVEID = PR.ID INNER JOIN TPERSON P ON "
                    "P.ID = PT.ELEVID AND ") +
                    statusFilter +
                    QStringLiteral(
                        " INNER JOIN TELEVTILHOLD EH1 ON EH1.ELEVID = P.ID INNER JOIN THOLD H1 ON "
                        "H1.ID = EH1.HOLDID WHERE EH1.HOLDID = :HOLDID AND H1.SKOLEARID = "
                        ":SKOLEARID AND (EH1.FRA_DATO <= :WORKDATE) AND ((EH1.TIL_DATO IS NULL) "
                        "OR (EH1.TIL_DATO >= :WORKDATE)) AND (PR.SKOLEARID = :SKOLEARID) ORDER "
                        "BY KORT_BETEGNELSE, PROVEART "));
            q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
            q.setParam(QStringLiteral("HOLDID"), klasseId);
            q.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
            q.execQuery();
            const bool greenland = CountrySettings().IsGreenland();
            for (; !q.eof(); q.next())
                out.push_back(
                    {q.fieldByName(QStringLiteral("ID")).asInteger(),
                     ProeveKolonneTekst(q.fieldByName(QStringLiteral("KORT_BETEGNELSE")).asString(),
                                        q.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
                                        q.fieldByName(QStringLiteral("PB_BETEGNELSE")).asString(),
                                        q.fieldByName(QStringLiteral("PROVEART")).asInteger(),
                                        greenland)});
            q.close();
            return out;
        },
        [&](int elevId) {
            QHash<int, QString> marks;
            enrolments.setParam(QStringLiteral("ELEVID"), elevId);
            enrolments.execQuery();
            // A row here is itself the enrolment, hence the constant true; exams without a row
            // have no entry and print as empty.
            for (; !enrolments.eof(); enrolments.next())
                marks.insert(
                    enrolments.fieldByName(QStringLiteral("PROVEID")).asInteger(),
                    ProeveMarkering(
                        true, enrolments.fieldByName(QStringLiteral("COMPUTERBRUG")).asInteger()));
            enrolments.close();
            return marks;
        },
    };
    printFordeling(ParentHandle, KlasseIds, art);
}
