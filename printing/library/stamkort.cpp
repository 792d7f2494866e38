/*
 * Prints master cards for pupils and for children on the waiting list, and a list of siblings, and
 * opens the template designer for the last two. Each print function checks the ids, creates a
 * TSkoleUdskrift, defines the names a template may use and lets the user choose before it reads
 * any person's data. The rows are then copied into a TMemData and the loop works on that copy. For
 * the two cards, QueryRows runs the detail queries again for each person and PrintKortSider
 * spreads their rows over pages. The print and design functions share their define helpers, so
 * both offer a template the same names.
 */
#include "printing/library/stamkort.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/printdata/mem_data.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/result_codes.h"
#include "printing/engine/value.h"
#include "printing/library/dagslister.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/global_preferences.h"
#include "printing/variables/print_values.h"
#include "printing/variables/variable_set.h"

#include <QCoreApplication>
#include <stdexcept>

using namespace printing;

int printing::PrintKortSider(report::Engine &LL, const QList<TKortTabel> &Tabeller)
{
    // Looks at every table, because a full page can leave one table half printed and those after
    // it untouched.
    const auto remaining = [&] {
        for (const TKortTabel &t : Tabeller)
            if (!t.Rows->Eof())
                return true;
        return false;
    };
    // Forces one page even when no table has a row, so a pupil without contacts or history still
    // gets a card with the variables.
    bool first = true;
    while (first || remaining()) {
        first = false;
        for (const TKortTabel &t : Tabeller)
            LL.LlPrintEnableObject(t.Objekt, true);
        // A negative result is an error and ends the card at once; the callers then stop their
        // loop over persons.
        if (const int r = PrintVariables(LL); r < 0)
            return r;
        // The first table stays on and the others go off, because a row should reach just the
        // table whose turn it is. With five tables, 1 to 4 are off here and come on one by one
        // below.
        for (qsizetype i = 1; i < Tabeller.size(); ++i)
            LL.LlPrintEnableObject(Tabeller[i].Objekt, false);
        // Both flags cover the whole page and not one table: once a row is refused, the remaining
        // tables are passed over until the next page, which keeps the tables in order.
        bool full = false;
        bool printed = false;
        for (qsizetype i = 0; i < Tabeller.size(); ++i) {
            const TKortTabel &t = Tabeller[i];
            if (i > 0)
                LL.LlPrintEnableObject(t.Objekt, true);
            while (!full && !t.Rows->Eof()) {
                t.Rows->SetFields(LL);
                const int r = LL.LlPrintFields();
                // The refused row is not stepped past, so it is still current when the next page
                // begins. If 10 of 12 rows fit, row 11 is offered again there as the first.
                if (r == report::LL_WRN_REPEAT_DATA) {
                    full = true;
                } else if (r < 0) {
                    return r;
                } else {
                    // The step forward comes only after the engine has taken the row; moving
                    // earlier would lose the row at a page break.
                    printed = true;
                    t.Rows->Next();
                }
            }
            // Switched off also when the table had no rows or the page was already full, so the
            // next table's rows cannot land in this one.
            LL.LlPrintEnableObject(t.Objekt, false);
        }
        // An engine that refuses a row on an empty page would refuse it on every page.
        if (full && !printed)
            throw std::runtime_error(
                QStringLiteral("Udskriften kan ikke fortsætte: en række er for stor til en side.")
                    .toStdString());
    }
    return 0;
}

namespace {

const QString stamkortUdskriver = QStringLiteral("Udskriver..");

// The rows of a prepared detail query, run again for each pupil.
class QueryRows : public TDetailRows
{
public:
    // Prepares the statement once; Run then only changes parameters, which saves a prepare for
    // each pupil. The set number is the field set the rows are handed over as and must be among
    // those the define helpers declare.
    QueryRows(const QString &sql, int set)
        : query(DM().pFIBDatabase, DM().pFIBTransactionRead, sql)
        , set(set)
    {
        query.prepare();
    }
    // Restarts the query for another person. The old result is closed before the parameters
    // change, and after execution the rows stand at the first one, ready for PrintKortSider. Each
    // key must be a parameter of the statement.
    void Run(const QHash<QString, QVariant> &params)
    {
        query.close();
        for (auto it = params.begin(); it != params.end(); ++it)
            query.setParam(it.key(), it.value());
        query.execQuery();
    }
    bool Eof() const override { return query.eof(); }
    void SetFields(report::Engine &LL) override
    {
        // A numbered set leaves the mapping of columns to fields to the global preferences; set 0
        // has a single field, read straight from INDHOLD.
        if (set > 0) {
            GlobalPreferences().SetDetailFields(LL, query, set);
        } else {
            LL.LlDefineFieldExt(QStringLiteral("Kommentar"),
                                query.fieldByName(QStringLiteral("INDHOLD")).asString(),
                                report::TypeText);
        }
    }
    void Next() override { query.next(); }
    ~QueryRows() override { query.close(); }

private:
    db::Query query;
    int set; // 0: the notes of the waiting-list card
};

// Contacts marked for the master card. The test for a null STATUS is needed because a null
// compared with 90 is not true in SQL, and such persons would otherwise disappear. DEBITOR_NR is
// null unless the contact is a payer for this very pupil.
const QString kontaktSql = QStringLiteral(
    "SELECT DISTINCT PR1.HOVEDPERSONID, P1.*, PB.BYNAVN, PR1.FORALDRE, PR1.RELATIONSTYPE, "
    "PR1.FORAELDREMYNDIGHED, (SELECT PA.PARTNERNR FROM VUVOPUB_PARTNER PA JOIN TBETALER B ON "
    "B.ID = PR1.AFLEDTPERSONID AND B.ELEV_ID = PR1.HOVEDPERSONID WHERE PA.SYSTEM_EKSTERN_ID = "
    "PR1.AFLEDTPERSONID AND PA.SYSTEM_ID ='ZOPBETALER' ) AS DEBITOR_NR FROM TPERSON P1 INNER "
    "JOIN TPERSONRELATION PR1 ON P1.ID=PR1.AFLEDTPERSONID LEFT JOIN TPOSTBY PB ON P1.POSTNR = "
    "PB.POSTNR WHERE ((P1.STATUS IS NULL) OR (P1.STATUS <> 90)) AND PR1.PAA_STAMKORT = 1 AND "
    "PR1.HOVEDPERSONID = :ELEVID");

// Memberships of classes only (STAMKLASSE = 1), newest first. Teacher and main school come through
// left joins, so a class without a primary teacher or a school without a main school keeps its
// line.
const QString historikSql = QStringLiteral(
    "SELECT DISTINCT ETH.ELEVID, H.BETEGNELSE, H.KLASSETRIN, S.ID AS SKOLEID, S.SKOLEKODE, "
    "S.SKOLENAVN, SA.BETEGNELSE, H.STAMKLASSE, ETH.FRA_DATO, ETH.TIL_DATO, L.INITIALER, "
    "ETH.ELEVKLASSETRIN, HVD.SKOLEKODE AS HVDSKOLE_SKOLEKODE, HVD.SKOLENAVN AS "
    "HVDSKOLE_SKOLENAVN FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND "
    "H.STAMKLASSE = 1 INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID INNER JOIN TSKOLE S ON S.ID "
    "= SA.SKOLEID LEFT JOIN TSKOLE HVD ON HVD.ID = S.HOVEDSKOLE_ID LEFT JOIN THOLDTILLARER HL ON "
    "HL.HOLDID = H.ID AND HL.PRIMAER = 1 LEFT JOIN LARER L ON L.ID = HL.LARERID WHERE ETH.ELEVID "
    "= :ELEVID ORDER BY ETH.FRA_DATO DESC");

// Newest address first. Municipality and postal district are inner joins, so an address needs a
// match in both tables to appear.
const QString adresseSql = QStringLiteral(
    "SELECT A.FRA_DATO, A.TIL_DATO, A.ADRESSE_1, A.ADRESSE_2, A.POSTNR, PB.BYNAVN, K.NAVN AS "
    "KOMMUNENAVN FROM ADRESSE A INNER JOIN TKOMMUNE K ON K.ID = A.KOMKOD INNER JOIN TPOSTBY PB "
    "ON PB.POSTNR = A.POSTNR WHERE A.PERSON_ID = :ELEVID ORDER BY A.FRA_DATO DESC");

// The counterpart of the history: teams that are not classes, where a null STAMKLASSE counts as
// not a class. It is limited to one school year and therefore needs SKOLEARID besides ELEVID.
const QString holdSql = QStringLiteral(
    "SELECT ETH.ELEVID, ETH.TIL_DATO, ETH.FRA_DATO, H.BETEGNELSE, H.ID AS HOLDID, H.BEMARKNING "
    "AS PERIODETEKST, F.KORT_BETEGNELSE, F.LANG_BETEGNELSE, F.FAGKODE, L.INITIALER, L.FORNAVN, "
    "L.EFTERNAVN FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND "
    "((H.STAMKLASSE IS NULL) OR (H.STAMKLASSE < 1)) AND H.SKOLEARID = :SKOLEARID LEFT JOIN TFAG "
    "F ON F.ID = H.FAGID LEFT JOIN THOLDTILLARER HL ON HL.HOLDID = H.ID AND HL.PRIMAER = 1 LEFT "
    "JOIN LARER L ON L.ID = HL.LARERID WHERE ETH.ELEVID = :ELEVID ORDER BY ETH.FRA_DATO, "
    "H.BETEGNELSE");

const QString tiltagSql = QStringLiteral(
    "SELECT TBT.TILTAG_TYPE_TEKST, TBT.FRA_DATO, TBT.TIL_DATO, TBT.HENVISNINGS_AARSAG, TBT.NOTAT "
    "FROM TILTAG_OG_BEREGNET_TILTAG TBT WHERE TBT.ELEV_ID = :ELEVID ORDER BY TBT.FRA_DATO DESC, "
    "TBT.TILTAG_TYPE_TEKST");

// Ends in an open WHERE, so the caller must append a condition. The date and class tests sit in
// the ON part of the left join: a pupil with no class on the work date still gets a row, with
// empty class columns, where the same tests under WHERE would remove the pupil. A null TIL_DATO
// means the membership has no end.
const QString eleverSql = QStringLiteral(
    "SELECT P.ID AS PID, P.CPRNR, P.FOEDDTO AS FOEDSELSDATO, P.FORNAVN, P.EFTERNAVN, P.ADRESSE1, "
    "P.ADRESSE2, P.POSTNR, P.EMAIL, P.NVNADRBESKHAENSTART, P.NVNADRBESK_LISTER, P.TLFNRBESK, "
    "P.TLFNRBESK_LISTER, P.KALDENAVN, P.TLF_HJEM, P.TLF_MOBIL, P.TLF_ARB, P.DIABETES, P.STATUS, "
    "P.SKOLEKOD, P.UNIC_HASH, ETH.ELEVNUMMER, ETH.ELEVKLASSETRIN, PB.BYNAVN, LA.NAVN AS LAND, "
    "OL.NAVN AS OPRINDELSESLAND, SP.NAVN AS SPROG, H.BETEGNELSE AS KLASSEBETEGNELSE, "
    "H.KLASSESPOR, H.MODTAGELSESKLASSE, S.SKOLENAVN, HS.SKOLEKODE AS HVDSKOLE_SKOLEKODE, "
    "HS.SKOLENAVN AS HVDSKOLE_SKOLENAVN, EO.TRANSPORTTILLADELSE, EO.FOTOTILLADELSE, S.SKOLEKODE "
    "FROM TPERSON P LEFT JOIN TELEVTILHOLD ETH ON ETH.ELEVID = P.ID AND ETH.FRA_DATO <= "
    ":WORKDATE AND ((ETH.TIL_DATO IS NULL) OR (ETH.TIL_DATO >= :WORKDATE)) AND EXISTS (SELECT 1 "
    "FROM THOLD H0 WHERE H0.ID = ETH.HOLDID AND H0.STAMKLASSE = 1) LEFT JOIN THOLD H ON H.ID = "
    "ETH.HOLDID LEFT JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID LEFT JOIN TSKOLE S ON S.ID = "
    "SA.SKOLEID LEFT JOIN TSKOLE HS ON HS.ID = S.HOVEDSKOLE_ID LEFT JOIN TELEVOPLYSNINGER EO ON "
    "EO.ELEVID = P.ID LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR LEFT JOIN TLANDE LA ON LA.ID = "
    "P.LANDEKOD LEFT JOIN TLANDE OL ON OL.ID = P.OPRINDELSESLAND_KODE LEFT JOIN TSPROG SP ON "
    "SP.ID = P.MODERSMAAL_KODE WHERE ");

// The IN lists of SplitIdList on the column, never empty.
QString idCondition(const QString &ids, const QString &column)
{
    QStringList list;
    QString clause = column;
    TDMCommon::SplitIdList(ids, 2, list, clause);
    // Without ids the statement would end in a bare WHERE; "1 = 0" keeps it valid and selects
    // nobody. The parentheses hold the whole clause together as one condition.
    return list.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("(") + clause + u')';
}

void setText(report::Engine &LL, const char *name, const QString &value)
{
    // Names are read as UTF-8 because some, such as "Søskende", hold letters outside ASCII; a
    // different decoding would define a name the template does not know.
    LL.LlDefineVariableExt(QString::fromUtf8(name), value, report::TypeText);
}

// The two start calls empty the engine's lists, so they must come before the definitions. Variable
// set 2 is the one PrintStamkort fills for each pupil, and the five field sets are those given to
// its QueryRows; a number changed in one place must be changed in the other.
void defineStamkortNames(report::Engine &LL)
{
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 2);
    for (const int set : {3, 5, 4, 6, 7})
        GlobalPreferences().DefineFields(LL, set);
}

// Used for both printing and designing the waiting-list card. Field set 3 is the contact set that
// PrintVentelisteStamkort passes to its contact rows.
void defineVentelisteKortNames(report::Engine &LL)
{
    LL.LlPrintResetObjectStates();
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 34);
    GlobalPreferences().DefineVariables(LL, 65);
    GlobalPreferences().DefineFields(LL, 65);
    GlobalPreferences().DefineFields(LL, 3);
}

// Fields that PrintSoeskendeliste fills by hand beside sets 52 and 55. The spelling must match its
// setFelt calls letter for letter, since a differing name would be another field.
const char *const soeskendeFelter[] = {
    "Person.Distrikt",  "Person.Klassebetegnelse",  "Person.Skoldekode",  "Person.Skolenavn",
    "Familie.Distrikt", "Familie.Klassebetegnelse", "Familie.Skoldekode", "Familie.Skolenavn"};

// Set 52 takes the pupil and set 55 the sibling on each line. With design set, the fields get
// sample content instead of only blanks.
void defineSoeskendeNames(report::Engine &LL, bool design)
{
    LL.LlPrintResetObjectStates();
    LL.LlDefineVariableStart();
    LL.LlDefineFieldStart();
    GlobalPreferences().DefineVariables(LL, 10);
    GlobalPreferences().DefineFields(LL, 52);
    GlobalPreferences().DefineFields(LL, 55);
    const QString skole = Bruger().Skole ? Bruger().Skole->Skolenavn : QString();
    // In the designer the two names ending in "Skolenavn" show the current school, or nothing when
    // the user has none; the other six stay empty.
    for (const char *name : soeskendeFelter) {
        const QString n = QString::fromUtf8(name);
        LL.LlDefineFieldExt(n, design && n.endsWith(QLatin1String("Skolenavn")) ? skole : QString(),
                            report::TypeText);
    }
}

// The chosen pupils at the work date, in the user's order.
void stamkortElever(TSkoleUdskrift &run, const QString &sql, TMemData &into)
{
    TDM &dm = DM();
    db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    // The sort order is checked against the very statement it is appended to, so sql must already
    // hold its full WHERE condition and must not have an ORDER BY.
    ds.setSelectSQL(sql + run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead));
    ds.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    ds.open();
    // The copy lets the query close before printing starts and gives the row count the progress
    // needs.
    into.CopyFrom(ds);
    ds.close();
}

} // namespace

void PrintStamkort(QWidget *ParentHandle, const QStringList &PupilIds)
{
    // Checked first, so that a bad id raises its message before a print run, dialog or query is
    // started.
    const QString ids = CheckedIdList(PupilIds);
    TSkoleUdskrift run(ParentHandle, 53);
    report::Engine &LL = run.LL();
    QueryRows kontakter(kontaktSql, 3), historik(historikSql, 4), adresser(adresseSql, 7),
        hold(holdSql, 5), tiltag(tiltagSql, 6);
    defineStamkortNames(LL);
    if (!run.ChooseAndStart())
        return;

    const QString sql = eleverSql + idCondition(ids, QStringLiteral("P.ID"));
    TMemData elever;
    stamkortElever(run, sql, elever);
    // Logged once the persons are known and before the first card, so the record is in place even
    // if the user cancels halfway.
    run.Log(QStringLiteral("Udskrift af stamkort"), CprListe(elever));

    // The order here is the print order on the card. The list only points at the QueryRows above,
    // which must live until the loop is done.
    const QList<TKortTabel> tabeller = {{QStringLiteral(":ForaeldreTabel"), &kontakter},
                                        {QStringLiteral(":HistorikTabel"), &historik},
                                        {QStringLiteral(":AdresseHistorikTabel"), &adresser},
                                        {QStringLiteral(":HoldtilmeldingerTabel"), &hold},
                                        {QStringLiteral(":TiltagTabel"), &tiltag}};
    printvars::ColumnPlans plans;
    for (int r = 0; r < elever.RecordCount(); ++r) {
        // Counts the cards already finished: with three pupils the bar shows 0, 33 and 67.
        run.Progress(stamkortUdskriver, ProgressPercent(r, elever.RecordCount()));
        GlobalPreferences().SetVariables(LL, printvars::MemDataRecord(elever, r, &plans), 2);
        const int pid = elever.Value(r, QStringLiteral("PID")).toInt();
        QString soeskende;
        PupilPrintData().GetCohabitingSiblingsText(pid, soeskende);
        setText(LL, "Søskende", soeskende);
        const QHash<QString, QVariant> elev = {{QStringLiteral("ELEVID"), pid}};
        // The previous card read these rows to their end, so they must be run again before
        // PrintKortSider. Teams are run separately because their statement has a second parameter,
        // the user's school year.
        for (QueryRows *q : {&kontakter, &historik, &adresser, &tiltag})
            q->Run(elev);
        hold.Run(
            {{QStringLiteral("ELEVID"), pid}, {QStringLiteral("SKOLEARID"), Bruger().SkoleaarId}});
        // Leaves the loop rather than the function, so the closing calls below still run after an
        // error or a cancelled print.
        if (PrintKortSider(LL, tabeller) < 0)
            break;
        // Lets the windows repaint and react to the user between cards.
        QCoreApplication::processEvents();
    }
    PrintFieldsEnd(LL);
    run.End();
}

void PrintVentelisteStamkort(QWidget *ParentHandle, int Skoleaar, const QStringList &PupilIds)
{
    const QString ids = CheckedIdList(PupilIds);
    TSkoleUdskrift run(ParentHandle, 122);
    report::Engine &LL = run.LL();
    TDM &dm = DM();
    // Set 0 marks the notes, which fill the single "Kommentar" field instead of a numbered set.
    QueryRows kontakter(kontaktSql, 3),
        noter(QStringLiteral("SELECT DISTINCT EN.INDHOLD FROM TELEVNOTAT EN WHERE EN.ELEVID = "
                             ":ELEVID"),
              0);
    defineVentelisteKortNames(LL);
    if (!run.ChooseAndStart())
        return;

    QString sql = QStringLiteral(
        "SELECT V.ID, V.ELEV_ID, V.STATUS, V.OPR_STATUS, V.CPRNR, V.FORNAVN, V.EFTERNAVN, "
        "V.OPTAGET_DATO, V.STARTTRIN, V.STARTDATO, V.STARTAAR, V.KOEN, V.KON, V.ADRESSE1, "
        "V.ADRESSE2, V.POSTNR, V.TLFNR, V.KLASSESPOR, V.SOSKENDE, V.HAR_SOSKENDE, "
        "V.SOSKENDE_PAA_VENTELISTE, V.HAR_SOSKENDE_PAA_VENTELISTE, V.SORTERING1, "
        "V.KLASSESPOR_VL, V.CPR_START_DATO, V.STARTTRIN_FOR_SKOLEAAR, V.MARKERET_OPTAGET, "
        "V.PASSIV, V.SENEST_KONTAKTET_DATO, P.EMAIL, P.TLF_HJEM, P.TLF_MOBIL, K.NAVN AS "
        "KOMMUNE_NAVN, SP.NAVN AS SPROG, PB.BYNAVN FROM SP_VENTELISTE(:SKOLEAAR, :SKOLEID) V "
        "INNER JOIN TPERSON P ON P.ID = V.ELEV_ID LEFT JOIN TKOMMUNE K ON K.ID = P.KOMKOD LEFT "
        "JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR LEFT JOIN TSPROG SP ON SP.ID = "
        "P.MODERSMAAL_KODE");
    // An empty list adds no condition and prints the whole waiting list, the opposite of
    // idCondition, where no ids select nobody. CheckedIdList has reduced the text to whole numbers
    // and commas, so it fits directly between the parentheses.
    if (!ids.isEmpty())
        sql += QStringLiteral(" WHERE V.ELEV_ID IN (") + ids + u')';
    // Filled in a block of its own, so the dataset is gone before the first card is printed.
    TMemData rows;
    {
        db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        ds.setSelectSQL(sql);
        ds.setParam(QStringLiteral("SKOLEAAR"), Skoleaar);
        ds.setParam(QStringLiteral("SKOLEID"), Bruger().GetAktuelSkoleId());
        ds.open();
        rows.CopyFrom(ds);
        ds.close();
    }
    // Persons' data leave the school here as on every other card.
    run.Log(QStringLiteral("Udskrift af venteliste stamkort"), CprListe(rows));

    const QList<TKortTabel> tabeller = {{QStringLiteral(":ForaeldreTabel"), &kontakter},
                                        {QStringLiteral(":KommentarTabel"), &noter}};
    // Gives a date as eight digits, year first, for the fields of type date below; a null or
    // invalid date becomes an empty text.
    const auto dato = [&](int r, const char *column) {
        const QDate d = rows.Value(r, QString::fromLatin1(column)).toDate();
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
    };
    for (int r = 0; r < rows.RecordCount(); ++r) {
        run.Progress(stamkortUdskriver, ProgressPercent(r, rows.RecordCount()));
        const auto t = [&](const char *column) {
            return rows.Text(r, QString::fromLatin1(column));
        };
        setText(LL, "ElevStamdata.Fornavn", t("FORNAVN"));
        setText(LL, "ElevStamdata.Efternavn", t("EFTERNAVN"));
        setText(LL, "ElevStamdata.ElevCPR", FormatCprForPrint(t("CPRNR")));
        setText(LL, "ElevStamdata.ElevAdresse1", t("ADRESSE1"));
        setText(LL, "ElevStamdata.ElevAdresse2", t("ADRESSE2"));
        setText(LL, "ElevStamdata.Postnr", t("POSTNR"));
        setText(LL, "ElevStamdata.Bynavn", t("BYNAVN"));
        // Comes from the waiting list's own TLFNR, while the mobile number and e-mail are taken
        // from the person.
        setText(LL, "ElevStamdata.Tlf_hjemme", t("TLFNR"));
        setText(LL, "ElevStamdata.Tlf_mobil", t("TLF_MOBIL"));
        setText(LL, "ElevStamdata.Email", t("EMAIL"));
        setText(LL, "ElevStamdata.Sprog", t("SPROG"));
        setText(LL, "ElevStamdata.KommuneNavn", t("KOMMUNE_NAVN"));
        setText(LL, "Skole.Kode", Bruger().GetAktuelSkoleKode());
        const int elevId = rows.Value(r, QStringLiteral("ELEV_ID")).toInt();
        QString soeskende;
        PupilPrintData().GetCohabitingSiblingsText(elevId, soeskende);
        setText(LL, "Søskende", soeskende);
        // The note shown on the card is the column SORTERING1; the notes from TELEVNOTAT go to the
        // comment table instead.
        setText(LL, "Venteliste.Notat", t("SORTERING1"));
        LL.LlDefineVariableExt(QStringLiteral("Venteliste.Startdato"), dato(r, "STARTDATO"),
                               report::TypeDate);
        setText(LL, "Venteliste.StartTrin", t("STARTTRIN"));
        LL.LlDefineVariableExt(QStringLiteral("Venteliste.OptagetDato"), dato(r, "OPTAGET_DATO"),
                               report::TypeDate);
        setText(LL, "Venteliste.Status", VentelisteStatus(rows.Value(r, QStringLiteral("STATUS"))));
        const QHash<QString, QVariant> elev = {{QStringLiteral("ELEVID"), elevId}};
        // Both must be run for the new child before the pages are printed, or the tables would
        // stand at the end of the previous child's rows.
        kontakter.Run(elev);
        noter.Run(elev);
        if (PrintKortSider(LL, tabeller) < 0)
            break;
        QCoreApplication::processEvents();
    }
    PrintFieldsEnd(LL);
    run.End();
}

void DesignVentelisteStamkort(QWidget *ParentHandle)
{
    TDesignUdskriftController controller(PrintParent(ParentHandle), 122);
    // The names must exist before a template is chosen and opened, so that the designer can offer
    // them. Closing the chooser skips the designer.
    defineVentelisteKortNames(*controller.Job);
    if (controller.ChooseTemplate())
        controller.Design();
}

void PrintSoeskendeliste(QWidget *ParentHandle, const QStringList &PupilIds)
{
    const QString ids = CheckedIdList(PupilIds);
    TSkoleUdskrift run(ParentHandle, 64);
    report::Engine &LL = run.LL();
    TDM &dm = DM();
    defineSoeskendeNames(LL, false);
    if (!run.ChooseAndStart())
        return;

    // One dataset serves all pupils; it is closed, given new parameters and opened again for each
    // of them.
    db::DataSet soeskende(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    soeskende.setSelectSQL(QStringLiteral(
        "SELECT DISTINCT ID, CPRNR, FORNAVN, EFTERNAVN, ADRESSE1, ADRESSE2, POSTNR, BYNAVN, "
        "CONVN, DISTRIKT, BETEGNELSE, SKOLEKODE, SKOLENAVN FROM "
        "HENT_PERSONENS_SOESKENDE(:AELEV_ID, :WORKDATE)"));
    // Takes the class on the work date in the same way as the master card, so a pupil outside any
    // class is still listed.
    const QString sql =
        QStringLiteral(
            "SELECT P1.ID, P1.CPRNR, P1.FORNAVN, P1.EFTERNAVN, P1.ADRESSE1, P1.ADRESSE2, "
            "P1.POSTNR, "
            "PB.BYNAVN, P1.CONVN, P1.SKOLEKOD, H.BETEGNELSE, S.SKOLEKODE, S.SKOLENAVN FROM TPERSON "
            "P1 LEFT JOIN TELEVTILHOLD ETH ON ETH.ELEVID = P1.ID AND ETH.FRA_DATO <= :WORKDATE AND "
            "((ETH.TIL_DATO IS NULL) OR (ETH.TIL_DATO >= :WORKDATE)) AND EXISTS (SELECT 1 FROM "
            "THOLD "
            "H0 WHERE H0.ID = ETH.HOLDID AND H0.STAMKLASSE = 1) LEFT JOIN THOLD H ON H.ID = "
            "ETH.HOLDID LEFT JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID LEFT JOIN TSKOLE S ON S.ID = "
            "SA.SKOLEID LEFT JOIN TPOSTBY PB ON PB.POSTNR = P1.POSTNR WHERE ") +
        idCondition(ids, QStringLiteral("P1.ID"));
    TMemData elever;
    stamkortElever(run, sql, elever);
    QStringList cprs;
    // Empty lists are left out so that the later join makes no stray commas: "a,b", nothing and
    // "c" become "a,b,c".
    if (const QString c = CprListe(elever); !c.isEmpty())
        cprs << c;
    // The variables are printed once for the whole list; from here on only records follow.
    GlobalPreferences().DefineVariables(LL, 10);
    PrintVariables(LL);

    // Pupils and siblings have different columns, so each table keeps its own plans, reused from
    // row to row.
    printvars::ColumnPlans plans, siblingPlans;
    TMemData familie;
    const auto setFelt = [&](const char *name, const QString &value) {
        LL.LlDefineFieldExt(QString::fromUtf8(name), value, report::TypeText);
    };
    for (int r = 0; r < elever.RecordCount(); ++r) {
        run.Progress(stamkortUdskriver, ProgressPercent(r, elever.RecordCount()));
        soeskende.close();
        soeskende.setParam(QStringLiteral("AELEV_ID"), elever.Value(r, QStringLiteral("ID")));
        soeskende.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        soeskende.open();
        familie.CopyFrom(soeskende);
        soeskende.close();
        if (const QString c = CprListe(familie); !c.isEmpty())
            cprs << c;
        // Run before every line, so a pupil with three siblings has the pupil's fields repeated on
        // all three.
        const auto elevFelter = [&] {
            GlobalPreferences().SetFields(LL, printvars::MemDataRecord(elever, r, &plans), 52);
            // SKOLEKOD is the person's own column, while SKOLEKODE below belongs to the school of
            // the class; the names differ by one letter and must not be swapped.
            setFelt("Person.Distrikt", elever.Text(r, QStringLiteral("SKOLEKOD")));
            setFelt("Person.Klassebetegnelse", elever.Text(r, QStringLiteral("BETEGNELSE")));
            setFelt("Person.Skoldekode", elever.Text(r, QStringLiteral("SKOLEKODE")));
            setFelt("Person.Skolenavn", elever.Text(r, QStringLiteral("SKOLENAVN")));
        };
        // Prints the single line of a pupil without siblings; the loop below then has nothing to
        // do.
        if (familie.RecordCount() == 0) {
            elevFelter();
            GlobalPreferences().SetFields(LL, printvars::MemDataRecord(familie, -1, &siblingPlans),
                                          55);
            // The engine keeps a field's value until it is defined again, so without these blanks
            // the line would show the previous pupil's last sibling.
            for (const char *name : {"Familie.Distrikt", "Familie.Klassebetegnelse",
                                     "Familie.Skoldekode", "Familie.Skolenavn"})
                setFelt(name, QString());
            PrintRecord(LL);
        }
        for (int s = 0; s < familie.RecordCount(); ++s) {
            elevFelter();
            GlobalPreferences().SetFields(LL, printvars::MemDataRecord(familie, s, &siblingPlans),
                                          55);
            setFelt("Familie.Distrikt", familie.Text(s, QStringLiteral("DISTRIKT")));
            setFelt("Familie.Klassebetegnelse", familie.Text(s, QStringLiteral("BETEGNELSE")));
            setFelt("Familie.Skoldekode", familie.Text(s, QStringLiteral("SKOLEKODE")));
            setFelt("Familie.Skolenavn", familie.Text(s, QStringLiteral("SKOLENAVN")));
            PrintRecord(LL);
        }
    }
    // Logged after the loop, because the siblings' CPR numbers are only known once each pupil's
    // family has been fetched.
    run.Log(QStringLiteral("Udskrift af søskendeliste"), cprs.join(u','));
    PrintFieldsEnd(LL);
    LL.LlPrintResetProjectState();
    LL.LlPrintResetObjectStates();
    run.End();
}

void DesignSoeskendeliste(QWidget *ParentHandle)
{
    TDesignUdskriftController controller(PrintParent(ParentHandle), 64);
    report::Engine &LL = *controller.Job;
    LL.LlSetOption(10, 1);
    // Asks for the sample school names, as no pupil is read here.
    defineSoeskendeNames(LL, true);
    if (controller.ChooseTemplate())
        controller.Design();
}
