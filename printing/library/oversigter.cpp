/*
 * Prints the team, class and staff overviews of a school, the class overview of several school
 * years, and the staff address labels. A print announces its variables and fields to the report
 * engine, lets the user choose a template, and then sends the database rows one at a time. The
 * names announced before the choice must match those set in the row loop, so the overviews take
 * both from one field table. The labels differ in reading their rows before the choice. Ids are
 * checked before they are joined into SQL text, and the chosen sorting is appended last, once the
 * rest of the statement is complete.
 */
#include "printing/library/oversigter.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"
#include "shell/wait_window.h"

using namespace printing;

namespace {

const QString UdskriverOversigt = QStringLiteral("Udskriver..");

// The school's header values as ready text. They come either from the user's current school or
// from a row of the several schools' query, so overviewVariables need not know the source. A
// default one holds empty strings and prints a blank header.
struct SkoleVaerdier
{
    QString navn, adresse, postnr, by, telefon, fax, email;
};

SkoleVaerdier aktuelSkole()
{
    // Without a current school the values stay empty, and the overview can still be printed.
    const TSkole *s = Bruger().Skole.get();
    if (!s)
        return {};
    return {s->Skolenavn, s->Adresse1, QString::number(s->Postnr), s->Bynavn, s->Tlfnr,
            s->Faxnr,     s->Email};
}

// The overview's own variables; the post town line only where the printout has it.
void overviewVariables(report::Engine &LL, const QString &overskrift, const SkoleVaerdier &s,
                       bool postNummerBy)
{
    // Names are decoded as UTF-8, and the values go out as plain text, the post number included.
    const auto text = [&](const char *name, const QString &value) {
        LL.LlDefineVariableExt(QString::fromUtf8(name), value, report::TypeText);
    };
    text("Overskrift", overskrift);
    text("Skole.Navn", s.navn);
    text("Skole.Aar", Bruger().GetSkoleaarTekst());
    text("Skole.Adresse", s.adresse);
    text("Skole.PostNr", s.postnr);
    text("Skole.PostDistrikt", s.by);
    // Joins the two with one space: "8000" and "Aarhus" give "8000 Aarhus". The several schools'
    // overview leaves this variable undefined.
    if (postNummerBy)
        text("Skole.PostNummerBy", s.postnr + QLatin1Char(' ') + s.by);
    text("Skole.Telefon", s.telefon);
    text("Skole.Fax", s.fax);
    text("Skole.Email", s.email);
    // The date type is given its value as year, month and day without separators: 1 August 2024
    // becomes "20240801".
    LL.LlDefineVariableExt(QStringLiteral("ArbejdsDato"),
                           Bruger().Arbejdsdato.toString(QStringLiteral("yyyyMMdd")),
                           report::TypeDate);
}

// Ties a template field to its engine type, its result column and a sample. The name is read as
// UTF-8 because some contain "æ"; the column name is read as Latin-1.
struct OverviewField
{
    const char *name;
    int type;
    const char *column;
    const char *sample;
};

// The fields of one overview line in their order, with the column each is read from.
const QList<OverviewField> &overviewFields()
{
    // Each column here must be in the select list of overviewSql, since PrintHoldKlasseoversigt
    // reads them all by name for every row. A new line therefore needs a column there too. The
    // samples form one consistent class: 12 boys and 13 girls make 25 pupils.
    static const QList<OverviewField> fields = {
        {"Hold.Betegnelse", report::TypeText, "BETEGNELSE", "3A"},
        {"Hold.Klassetype", report::TypeText, "KLASSETYPEBETEGNELSE", "Normalklasse"},
        {"Hold.Klassetrin", report::TypeNumber, "KLASSETRIN", "3"},
        {"Hold.FraKlassetrin", report::TypeNumber, "FRA_KLASSETRIN", "3"},
        {"Hold.TilKlassetrin", report::TypeNumber, "TIL_KLASSETRIN", "3"},
        {"Hold.Klassespor", report::TypeText, "KLASSESPOR", "A"},
        {"Hold.Fag.KortBetegnelse", report::TypeText, "KORT_BETEGNELSE", "Ty"},
        {"Hold.Fag.LangBetegnelse", report::TypeText, "LANG_BETEGNELSE", "Tysk"},
        {"Hold.Fag.Kode", report::TypeText, "FAGKODE", "31"},
        {"Hold.AntalDrenge", report::TypeNumber, "ANTAL_DRENGE", "12"},
        {"Hold.AntalPiger", report::TypeNumber, "ANTAL_PIGER", "13"},
        {"Hold.AntalTotalt", report::TypeNumber, "ANTAL", "25"},
        {"Hold.AntalYngst", report::TypeNumber, "ANTAL_YNGSTE", "20"},
        {"Hold.AntalAeldst", report::TypeNumber, "ANTAL_AELDSTE", "21"},
        {"Hold.Modtageklasse", report::TypeBoolean, "MODTAGELSESKLASSE", "0"},
        {"Hold.SamordnetIndskoling", report::TypeBoolean, "SAMORDNET_INDSKOLING", "0"},
        {"Hold.Lærer.Initialer", report::TypeText, "LARER_INITIALER", "AH"},
        {"Hold.Lærer.Fornavn", report::TypeText, "LARER_FORNAVN", "Anne"},
        {"Hold.Lærer.Efternavn", report::TypeText, "LARER_EFTERNAVN", "Holm"},
        {"Hold.Lærer.AlleLaerere", report::TypeText, "LAERERE", "Anne Holm, Bo Juhl"},
        {"Hold.Lokale", report::TypeText, "KLASSELOKALE", "Lokale 12"},
    };
    return fields;
}

// The fields of the several schools' overview.
bool inSkolerOverview(const QString &name)
{
    // Apart from Hold.AntalTotalt, which is added up in the loop, each name needs its column in
    // the query of PrintKlasseoversigtSkoler. The same filter serves the samples and the rows, so
    // both define the same fields.
    static const QStringList names = {
        "Hold.Betegnelse",      "Hold.Klassetype",    "Hold.Klassetrin",
        "Hold.Klassespor",      "Hold.AntalTotalt",   "Hold.AntalPiger",
        "Hold.AntalDrenge",     "Hold.Modtageklasse", "Hold.SamordnetIndskoling",
        "Hold.Lærer.Initialer", "Hold.Lærer.Fornavn", "Hold.Lærer.Efternavn"};
    return names.contains(name);
}

// Turns a database value into the text the engine takes. A boolean becomes "1" for any number
// other than 0. For the other types null becomes empty text, so a missing class level prints blank
// and not as 0, and surrounding spaces are cut.
QString fieldText(const db::Value &v, int type)
{
    if (type == report::TypeBoolean)
        return v.asInteger() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    return v.isNull() ? QString() : v.asString().trimmed();
}

// Gives the chooser and the designer fields to work with before any row is read. With skoler set,
// the fields that the several schools' overview does not fill are left out.
void defineSampleFields(report::Engine &LL, bool skoler)
{
    for (const OverviewField &f : overviewFields())
        if (!skoler || inSkolerOverview(QString::fromUtf8(f.name)))
            LL.LlDefineFieldExt(QString::fromUtf8(f.name), QString::fromUtf8(f.sample), f.type);
}

// The chart has fields of its own beside the table's. They are called first with samples and then
// with each row's numbers, which arrive as text.
void defineChartFields(report::Engine &LL, const QString &trin, const QString &drenge,
                       const QString &piger)
{
    LL.LlDefineChartFieldExt(QStringLiteral("Graf.Klassetrin"), trin, report::TypeNumber);
    LL.LlDefineChartFieldExt(QStringLiteral("Graf.AntalDrenge"), drenge, report::TypeNumber);
    LL.LlDefineChartFieldExt(QStringLiteral("Graf.AntalPiger"), piger, report::TypeNumber);
}

QString overviewSql(int udskriftId)
{
    // Both counting procedures take the same two parameters and supply the same columns, so only
    // the name differs between classes (36) and the rest. The left joins keep a team that has no
    // type, subject or primary teacher. The teacher test stands in the join condition for that
    // reason: in a WHERE it would drop such teams. A team with two primary teachers gives two
    // rows. The text ends without a WHERE, so the caller can add its own and then the sorting.
    return QStringLiteral(
               "SELECT SKO.HOLDID, SKO.BETEGNELSE, SKO.KLASSETRIN, SKO.KLASSESPOR, SKO.ANTAL, "
               "SKO.ANTAL_PIGER, SKO.ANTAL_DRENGE, SKO.ANTAL_YNGSTE, SKO.ANTAL_AELDSTE, "
               "H.MODTAGELSESKLASSE, H.FRA_KLASSETRIN, H.TIL_KLASSETRIN, H.SAMORDNET_INDSKOLING, "
               "H.KLASSELOKALE, COALESCE(KT.BETEGNELSE, KT.NAVN) AS KLASSETYPEBETEGNELSE, "
               "F.KORT_BETEGNELSE, "
               "F.LANG_BETEGNELSE, F.FAGKODE, L.INITIALER AS LARER_INITIALER, L.FORNAVN AS "
               "LARER_FORNAVN, L.EFTERNAVN AS LARER_EFTERNAVN, (SELECT ALLE_KLASSE_LAERER_CONCAT "
               "FROM HENT_KLASSENS_LAERER_CONCAT(SKO.HOLDID)) AS LAERERE FROM ") +
           (udskriftId == 36 ? QStringLiteral("SP_SKOLE_KLASSE_OPTAELLING")
                             : QStringLiteral("SP_SKOLE_HOLD_OPTAELLING")) +
           QStringLiteral(
               "(:SKOLE_ID, :WORKDATE) SKO INNER JOIN THOLD H ON H.ID = SKO.HOLDID LEFT JOIN "
               "TKLASSETYPE KT ON H.KLASSETYPEID = KT.ID LEFT JOIN TFAG F ON H.FAGID = F.ID LEFT "
               "JOIN THOLDTILLARER HTL ON H.ID = HTL.HOLDID AND HTL.PRIMAER > 0 LEFT JOIN TLARER L "
               "ON HTL.LARERID = L.ID");
}

int currentSchoolId()
{
    // Falls back on the stored id when no school object is loaded.
    return Bruger().Skole ? Bruger().Skole->Id : Bruger().AktuelSkoleId;
}

// Shows the wait window for as long as the object lives. The destructor also runs when opening the
// rows throws, so the window cannot stay behind.
class WaitHold
{
public:
    explicit WaitHold(QWidget *owner) { ShowWait(owner); }
    ~WaitHold() { HideWait(); }
    // A copy would hide the window a second time, so copying is ruled out.
    WaitHold(const WaitHold &) = delete;
    WaitHold &operator=(const WaitHold &) = delete;
};

} // namespace

void PrintHoldoversigtSkole(QWidget *ParentHandle, int SkoleId)
{
    // An empty id list means no restriction, so all rows of the school are printed.
    PrintHoldoversigt(ParentHandle, SkoleId, {});
}

void PrintKlasseoversigtSkole(QWidget *ParentHandle, int SkoleId)
{
    PrintKlasseoversigt(ParentHandle, SkoleId, {});
}

void PrintHoldoversigt(QWidget *ParentHandle, int SkoleId, const QStringList &HoldIds)
{
    // The number travels all the way down: it selects the printout for the controller, the
    // counting procedure and the heading.
    PrintHoldKlasseoversigt(ParentHandle, 35, SkoleId, HoldIds);
}

void PrintKlasseoversigt(QWidget *ParentHandle, int SkoleId, const QStringList &HoldIds)
{
    PrintHoldKlasseoversigt(ParentHandle, 36, SkoleId, HoldIds);
}

// Works in two rounds. The first defines samples so that a template can be chosen; the second
// reads the rows and defines the real values over them. Nothing is read from the database for the
// rows if the user cancels in between.
void PrintHoldKlasseoversigt(QWidget *ParentHandle, int UdskriftId, int SkoleId,
                             const QStringList &HoldIds)
{
    // Throws on an id that is no whole number before the print is set up. The result is pasted
    // into the SQL text below, so it must hold nothing but numbers and commas.
    const QString holdIds = CheckedIdList(HoldIds);
    TSkoleUdskrift run(ParentHandle, UdskriftId);
    report::Engine &LL = run.LL();
    const QString overskrift =
        UdskriftId == 36 ? QStringLiteral("Klasseoversigt") : QStringLiteral("Holdoversigt");
    // 0 stands for the user's own school. With current school 12, SkoleId 12 gives 0 and SkoleId
    // 15 gives 15.
    const int afdeling = SkoleId == currentSchoolId() ? 0 : SkoleId;

    LL.LlSetOption(10, 1);
    LL.LlDefineVariableStart();
    overviewVariables(LL, QStringLiteral("Holdoversigt"), aktuelSkole(), true);
    GlobalPreferences().SetAfdelingVariables(LL, afdeling);
    LL.LlDefineFieldStart();
    defineSampleFields(LL, false);
    LL.LlDefineChartFieldStart();
    defineChartFields(LL, QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("13"));
    if (!run.ChooseAndStart())
        return;

    TDM &dm = DM();
    QString sql = overviewSql(UdskriftId);
    // Ids 4 and 7 add " WHERE H.ID IN ( 4,7)". With no ids the condition is left out, as an empty
    // list in the parentheses would not be valid SQL.
    if (!holdIds.isEmpty())
        sql += QStringLiteral(" WHERE H.ID IN ( ") + holdIds + u')';
    // The sorting is tried out against the whole statement, so this must come after the WHERE has
    // been added.
    sql += run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead);
    db::DataSet rows(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    rows.setSelectSQL(sql);
    rows.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    rows.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    {
        // The block limits the wait window to the opening of the rows. It is gone before the
        // printing loop starts to report its own progress.
        WaitHold wait(run.Controller().ParentHandle.data());
        rows.open();
    }

    // Replaces the heading of the first round, which was the same for both printouts: number 36
    // now gets "Klasseoversigt".
    overviewVariables(LL, overskrift, aktuelSkole(), true);
    GlobalPreferences().SetAfdelingVariables(LL, afdeling);
    PrintVariables(LL);
    const int count = rows.recordCount();
    int position = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        run.Progress(UdskriverOversigt, ProgressPercent(++position, count));
        for (const OverviewField &f : overviewFields())
            LL.LlDefineFieldExt(QString::fromUtf8(f.name),
                                fieldText(rows.fieldByName(QString::fromLatin1(f.column)), f.type),
                                f.type);
        // The row feeds the chart as well as the table. Both must be set before PrintRecord, which
        // prints what is defined at that moment.
        defineChartFields(LL, fieldText(rows.fieldByName("KLASSETRIN"), report::TypeNumber),
                          fieldText(rows.fieldByName("ANTAL_DRENGE"), report::TypeNumber),
                          fieldText(rows.fieldByName("ANTAL_PIGER"), report::TypeNumber));
        PrintRecord(LL);
    }
    // Closes the table after the last row. It is also reached when the query gave no rows.
    PrintFieldsEnd(LL);
    run.End();
}

// Runs one query once per school year and prints each result as a section of the same print job,
// with the school's own header in front.
void PrintKlasseoversigtSkoler(QWidget *ParentHandle, const QStringList &SkoleaarIds)
{
    // The ids are checked and written back as plain numbers before they are split again. Skipping
    // empty parts matters for an empty list: a plain split would give one empty id, and the loop
    // would run once for year 0.
    const QStringList skoleaarIds =
        CheckedIdList(SkoleaarIds).split(QLatin1Char(','), Qt::SkipEmptyParts);
    TSkoleUdskrift run(ParentHandle, 37);
    report::Engine &LL = run.LL();
    LL.LlSetOption(10, 1);
    LL.LlDefineVariableStart();
    overviewVariables(LL, QStringLiteral("Klasseoversigt"), aktuelSkole(), false);
    LL.LlDefineFieldStart();
    defineSampleFields(LL, true);
    if (!run.ChooseAndStart())
        return;

    TDM &dm = DM();
    // Counts the pupils of one sex in a class at the work date; %1 is the code in KON and %2 the
    // column name. Both end days count: an enrolment from 1 August to 31 October is included on 31
    // October. An open end date counts as still enrolled, and persons marked deleted are left out.
    const QString enrolled = QStringLiteral(
        "(SELECT COUNT(*) FROM TELEVTILHOLD EH INNER JOIN TPERSON P ON P.ID = EH.ELEVID AND "
        "COALESCE(P.DELETED, 0) = 0 WHERE EH.HOLDID = H.ID AND EH.FRA_DATO <= :WORKDATE AND "
        "(EH.TIL_DATO IS NULL OR EH.TIL_DATO >= :WORKDATE) AND P.KON = %1) AS %2");
    // The school's data is repeated on every class row, which saves a separate query for the
    // header. The inner join on the class type drops classes without a type, while a class without
    // a primary teacher stays with empty teacher columns. The sorting is fixed here; the user's
    // own criteria are not applied.
    db::Query q(
        dm.pFIBDatabase, dm.pFIBTransactionRead,
        QStringLiteral(
            "SELECT H.ID, H.BETEGNELSE, H.KLASSETRIN, H.KLASSESPOR, H.MODTAGELSESKLASSE, "
            "H.SAMORDNET_INDSKOLING, COALESCE(KT.BETEGNELSE, KT.NAVN) AS KLASSETYPEBETEGNELSE, "
            "L.FORNAVN AS "
            "LARER_FORNAVN, L.EFTERNAVN AS LARER_EFTERNAVN, L.INITIALER AS LARER_INITIALER, "
            "S.SKOLENAVN, S.ADRESSE1 AS SKOLE_ADRESSE1, S.POSTNR AS SKOLE_POSTNR, PB.BYNAVN AS "
            "SKOLE_BYNAVN, S.TLFNR AS SKOLE_TLFNR, S.FAXNR AS SKOLE_FAXNR, S.EMAIL AS "
            "SKOLE_EMAIL, ") +
            enrolled.arg(1).arg(QStringLiteral("ANTAL_PIGER")) + QStringLiteral(", ") +
            enrolled.arg(2).arg(QStringLiteral("ANTAL_DRENGE")) +
            QStringLiteral(
                " FROM TSKOLEAR SA INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID LEFT JOIN TPOSTBY PB "
                "ON PB.POSTNR = S.POSTNR INNER JOIN THOLD H ON H.SKOLEARID = SA.ID AND "
                "H.STAMKLASSE = 1 INNER JOIN TKLASSETYPE KT ON KT.ID = H.KLASSETYPEID LEFT JOIN "
                "THOLDTILLARER HTL ON HTL.HOLDID = H.ID AND HTL.PRIMAER = 1 LEFT JOIN TLARER L ON "
                "L.ID = HTL.LARERID WHERE SA.ID = :SKOLEARID AND H.KLASSETYPEID NOT IN (98, 99) "
                "ORDER BY H.KLASSETRIN, H.KLASSESPOR, H.BETEGNELSE"));
    for (int i = 0; i < skoleaarIds.size(); ++i) {
        // Both resets come before a school's header is printed, so that the page sequence and the
        // objects begin anew and do not continue from the school before.
        LL.LlPrintResetProjectState();
        LL.LlPrintResetObjectStates();
        q.setParam(QStringLiteral("SKOLEARID"), skoleaarIds[i].toInt());
        q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        q.execQuery();
        // Made anew in each round. A school year without classes therefore prints empty school
        // values and not those of the previous school.
        SkoleVaerdier s;
        if (!q.eof()) {
            // Reads from the first row without moving on, so the loop below still starts with that
            // same row.
            const auto v = [&](const char *column) {
                return q.fieldByName(QString::fromLatin1(column)).asString();
            };
            s = {v("SKOLENAVN"),   v("SKOLE_ADRESSE1"), v("SKOLE_POSTNR"), v("SKOLE_BYNAVN"),
                 v("SKOLE_TLFNR"), v("SKOLE_FAXNR"),    v("SKOLE_EMAIL")};
        }
        overviewVariables(LL, QStringLiteral("Klasseoversigt"), s, false);
        PrintVariables(LL);
        run.Progress(UdskriverOversigt, ProgressPercent(i + 1, int(skoleaarIds.size())));
        for (; !q.eof(); q.next()) {
            for (const OverviewField &f : overviewFields()) {
                const QString name = QString::fromUtf8(f.name);
                if (!inSkolerOverview(name))
                    continue;
                QString value;
                // The query has no total column, so the two counts are added: 13 girls and 12 boys
                // give 25.
                if (name == QLatin1String("Hold.AntalTotalt"))
                    value = QString::number(q.fieldByName("ANTAL_PIGER").asInteger() +
                                            q.fieldByName("ANTAL_DRENGE").asInteger());
                else
                    value = fieldText(q.fieldByName(QString::fromLatin1(f.column)), f.type);
                LL.LlDefineFieldExt(name, value, f.type);
            }
            PrintRecord(LL);
        }
        // Ends this year's result before the next round sets a new id and runs the statement
        // again.
        q.close();
        PrintFieldsEnd(LL);
    }
    run.End();
}

void DesignHoldoversigt(QWidget *ParentHandle)
{
    DesignHoldKlasseoversigt(ParentHandle, 35);
}

void DesignKlasseoversigt(QWidget *ParentHandle)
{
    DesignHoldKlasseoversigt(ParentHandle, 36);
}

void DesignKlasseoversigtSkoler(QWidget *ParentHandle)
{
    DesignHoldKlasseoversigt(ParentHandle, 37);
}

// Opens the template designer on sample values alone; no rows are read. The department variables
// are only defined, as there is no school id here to set them from.
void DesignHoldKlasseoversigt(QWidget *ParentHandle, int UdskriftId)
{
    TDesignUdskriftController controller(PrintParent(ParentHandle), UdskriftId);
    report::Engine &LL = *controller.Job;
    LL.LlDefineVariableStart();
    overviewVariables(LL, QStringLiteral("Holdoversigt"), aktuelSkole(), true);
    GlobalPreferences().DefineAfdelingVariables(LL);
    LL.LlDefineFieldStart();
    defineSampleFields(LL, false);
    if (controller.ChooseTemplate())
        controller.Design();
}

namespace {

// The active staff of the schools (none without schools), narrowed to the chosen ones if any.
QString staffWhere(const QString &skoleIds, const QString &laererIds, const QString &also = {})
{
    // An empty school list becomes 0, because "IN ( )" is not valid SQL. The extra condition must
    // bring its own leading " AND ". Schools "3,5" and staff "17" give " WHERE L.SKOLE_ID IN (
    // 3,5) AND L.AKTIV > 0 AND L.ID IN (17) ".
    return QStringLiteral(" WHERE L.SKOLE_ID IN ( ") +
           (skoleIds.isEmpty() ? QStringLiteral("0") : skoleIds) +
           QStringLiteral(") AND L.AKTIV > 0") + also +
           (laererIds.isEmpty()
                ? QString()
                : QStringLiteral(" AND L.ID IN (") + laererIds + QStringLiteral(") "));
}

} // namespace

void PrintPersonaleliste(QWidget *ParentHandle, const QString &SkoleIds, const QString &LaererIds)
{
    const QString skoleIds = CheckedIdList(SkoleIds);
    const QString laererIds = CheckedIdList(LaererIds);
    // The inner join on TPERSON leaves out staff without a person record, and the address
    // protection is read from that record. The subselect gathers the names of a person's staff
    // groups into one comma-separated text, so several groups do not multiply the rows. The added
    // condition keeps those without protection and those marked for lists.
    const QString sql =
        QStringLiteral(
            "SELECT PB.BYNAVN, L.ID, L.INITIALER, L.FORNAVN, L.EFTERNAVN, L.EMAIL, L.CPRNR, "
            "L.CONVN, L.ADRESSE1, L.ADRESSE2, L.POSTNR, L.TLF_HJEM AS TLFNR1, L.TLF_MOBIL AS "
            "TLFNR2, 'Hjem' AS TLFNR1_TEKST, 'Mobil' AS TLFNR2_TEKST, IIF(P.NVNADRBESKHAENSTART IS "
            "NULL, 0, 1) AS NVNADRBESK, L.TLFNRBESK, L.TLFNRBESK_LISTER, L.NVNADRBESK_LISTER, "
            "L.KATEGORI, L.BEMAERKNING, P.UNIC_HASH, P.FOEDDTO AS FOEDSELSDATO, L.EMAIL_ARB, "
            "(SELECT LIST(TRIM(PG.BETEGNELSE), ', ') FROM PERSONALE_GRUPPE_TIL_LAERER PGTL INNER "
            "JOIN PERSONALE_GRUPPE PG ON PG.ID = PGTL.PERSONALE_GRUPPE_ID AND PGTL.LAERER_ID = "
            "L.ID) AS PERSONALEKATEGORI_TEKST, S.SKOLEKODE FROM LARER L INNER JOIN TPERSON P ON "
            "P.ID = L.PERSON_ID INNER JOIN TSKOLE S ON S.ID = L.SKOLE_ID LEFT JOIN TPOSTBY PB ON "
            "(L.POSTNR = PB.POSTNR)") +
        staffWhere(skoleIds, laererIds,
                   QStringLiteral(" AND ( P.NVNADRBESKHAENSTART IS NULL OR "
                                  "L.NVNADRBESK_LISTER = 1 )"));

    TSkoleUdskrift run(ParentHandle, 54);
    report::Engine &LL = run.LL();
    LL.LlSetOption(10, 1);
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    LL.LlDefineVariableExt(QStringLiteral("Sidehoved.Overskrift"), QStringLiteral("Læreroversigt"),
                           report::TypeText);
    GlobalPreferences().DefineVariables(LL, 10);
    GlobalPreferences().DefineFields(LL, 10);
    if (!run.ChooseAndStart())
        return;

    TDM &dm = DM();
    db::DataSet staff(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    staff.setSelectSQL(sql + run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead));
    staff.open();
    // Comes after the rows are open, as the person numbers are collected from them, and before the
    // first page is printed. A cancelled choice returns earlier and records nothing.
    run.Log(QStringLiteral("Udskrift af personaleliste"), CprListe(staff));

    GlobalPreferences().DefineVariables(LL, 10);
    PrintVariables(LL);
    const int count = staff.recordCount();
    int position = 0;
    for (staff.first(); !staff.eof(); staff.next()) {
        run.Progress(UdskriverOversigt, ProgressPercent(++position, count));
        // Table fields are replaced for each person; the variables of the page were printed once
        // before the loop.
        GlobalPreferences().SetFields(LL, staff, 10);
        PrintRecord(LL);
    }
    PrintFieldsEnd(LL);
    run.End();
}

void PrintPersonaleetiketter(QWidget *ParentHandle, const QString &SkoleIds,
                             const QString &LaererIds)
{
    const QString skoleIds = CheckedIdList(SkoleIds);
    const QString laererIds = CheckedIdList(LaererIds);
    // No condition on protection is passed on here, so protected staff are included, with
    // NVNADRBESKHAENSTART as 1. Unlike the staff list, the flag is read from the staff record
    // itself.
    const QString sql =
        QStringLiteral(
            "SELECT PB.BYNAVN, L.ID, L.INITIALER, L.FORNAVN, L.EFTERNAVN, L.EMAIL, L.CPRNR, "
            "L.CONVN, L.ADRESSE1, L.ADRESSE2, L.POSTNR, L.TLF_HJEM, L.TLF_MOBIL, '' AS TEKST1, "
            "'' AS TEKST2, IIF(L.NVNADRBESKHAENSTART IS NULL, 0, 1) AS NVNADRBESKHAENSTART, "
            "L.TLFNRBESK, L.BEMAERKNING, S.SKOLEKODE FROM LARER L INNER JOIN TSKOLE S ON S.ID = "
            "L.SKOLE_ID LEFT JOIN TPOSTBY PB ON L.POSTNR = PB.POSTNR") +
        staffWhere(skoleIds, laererIds);

    TSkoleUdskrift run(ParentHandle, 55);
    report::Engine &LL = run.LL();
    TDM &dm = DM();
    // The labels are read and logged before the chooser, in the order in force before it.
    db::DataSet staff(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    staff.setSelectSQL(sql + run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead));
    staff.open();
    run.Log(QStringLiteral("Udskrift af personaleetiketter"), CprListe(staff));

    LL.LlSetOption(10, 1);
    LL.LlDefineVariableStart();
    GlobalPreferences().DefineVariables(LL, 12);
    if (!run.ChooseAndStart())
        return;
    // The offset applies to the sheet being started, so it is asked for after the print has
    // started and before the first label.
    LL.LlPrintSelectOffsetEx(run.Controller().ParentHandle.data());
    const int count = staff.recordCount();
    int position = 0;
    for (staff.first(); !staff.eof(); staff.next()) {
        run.Progress(UdskriverOversigt, ProgressPercent(++position, count));
        // A label consists of variables only. Each person is therefore one PrintVariables call,
        // and there is no table to close at the end.
        GlobalPreferences().SetVariables(LL, staff, 12);
        PrintVariables(LL);
    }
    run.End();
}
