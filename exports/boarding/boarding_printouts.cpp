/*
 * Feeds the print engine for three printouts: the course weeks, the pupil list and the pupil
 * support of a quarter. DefineData registers the names with sample values. For real data OpenData
 * runs a query and keeps it in data, NextVariables gives the values that hold for the whole
 * printout, NextRecord turns the current row into fields and steps on, and CloseData drops the
 * query. The names and types in DefineData match those given later. The two pupil printouts also
 * gather CPR numbers in printed as rows go by, and AfterPrint hands them to the log.
 */
#include "exports/boarding/boarding_printouts.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_repository.h"
#include "core/user/bruger.h"
#include "exports/boarding/course_calendar_rules.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/variables/letterheads.h"
#include "printing/variables/print_values.h"

namespace {

using printvalues::plainDateValue;

// The sample definition and the real run both take the letterhead from here, as variables, so its
// names cannot differ between the two.
void defineSchool(report::Engine &job)
{
    printvars::defineDesign(job, printvars::Kind::Variable, printvars::schoolLetterhead());
}

// With field true the value becomes a field, which NextRecord gives anew for each row; with false
// it becomes a variable, which NextVariables gives for the printout as a whole. number and date
// choose the same way.
void text(report::Engine &job, const QString &name, const QString &value, bool field)
{
    if (field)
        job.LlDefineFieldExt(name, value, report::TypeText);
    else
        job.LlDefineVariableExt(name, value, report::TypeText);
}

// The number travels as text marked TypeNumber, as in the sample 1250.00; no arithmetic is done on
// it here.
void number(report::Engine &job, const QString &name, const QString &value, bool field)
{
    if (field)
        job.LlDefineFieldExt(name, value, report::TypeNumber);
    else
        job.LlDefineVariableExt(name, value, report::TypeNumber);
}

// Takes a QDate and leaves the engine's date form to plainDateValue, so callers never format dates
// themselves.
void date(report::Engine &job, const QString &name, const QDate &value, bool field)
{
    if (field)
        job.LlDefineFieldExt(name, plainDateValue(value), report::TypeDate);
    else
        job.LlDefineVariableExt(name, plainDateValue(value), report::TypeDate);
}

// The first start and last end of the stored course weeks of the current school and year.
std::pair<QDate, QDate> kursusPeriode(db::Database &database, db::Transaction &transaction,
                                      int skoleId, int skoleaar)
{
    // MIN and MAX without GROUP BY give exactly one row, so no end-of-data test is needed. With no
    // stored weeks that row holds NULL in both columns.
    db::Query q(
        database, transaction,
        QStringLiteral("SELECT MIN(FRA_DATO) AS KURSUS_START, MAX(TIL_DATO) AS KURSUS_SLUT FROM "
                       "EFTERSKOLE_KALENDER_UGER WHERE SKOLE_ID = :SKOLE_ID AND SKOLEAR "
                       "= :SKOLEAR"));
    q.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    q.setParam(QStringLiteral("SKOLEAR"), skoleaar);
    q.execQuery();
    return {q.fieldByName(QStringLiteral("KURSUS_START")).asDate(),
            q.fieldByName(QStringLiteral("KURSUS_SLUT")).asDate()};
}

// Keeps a printed row's CPR number for the print record, once each.
void notePrinted(QStringList &printed, const db::Query &q)
{
    // Trimmed before the comparison, so a padded number and the same number without padding count
    // as one. A row without a number leaves no entry.
    const QString cpr = q.fieldByName(QStringLiteral("CPRNR")).asString().trimmed();
    if (!cpr.isEmpty() && !printed.contains(cpr))
        printed.append(cpr);
}

} // namespace

// ---- The course calendar ----

TUdskriftKursuskalender::TUdskriftKursuskalender(QWidget *parentHandle)
    : TUdskrift(parentHandle, 2)
{
    Title = QStringLiteral("Kursuskalender");
}

TUdskriftKursuskalender::~TUdskriftKursuskalender() = default;

// The samples describe one plausible course year: 10 August 2026 to 18 June 2027, 39 whole weeks
// and a shortened one, with a first week from Monday to Friday.
void TUdskriftKursuskalender::DefineData()
{
    TUdskrift::DefineData();
    defineSchool(*Job);
    number(*Job, QStringLiteral("Afkortetkursusuge"), QStringLiteral("1"), false);
    number(*Job, QStringLiteral("AntalHeleKursusuger"), QStringLiteral("39"), false);
    date(*Job, QStringLiteral("MinDato"), QDate(2026, 8, 10), false);
    date(*Job, QStringLiteral("MaxDato"), QDate(2027, 6, 18), false);
    text(*Job, QStringLiteral("Kursusuge.Nr"), QStringLiteral("1"), true);
    date(*Job, QStringLiteral("Kursusuge.Startdato"), QDate(2026, 8, 10), true);
    date(*Job, QStringLiteral("Kursusuge.Slutdato"), QDate(2026, 8, 14), true);
    number(*Job, QStringLiteral("Kvartal"), QStringLiteral("3"), true);
    number(*Job, QStringLiteral("Periodiseringsmåned"), QStringLiteral("8"), true);
}

void TUdskriftKursuskalender::OpenData()
{
    TDM &dm = DM();
    // Database and Transaction fall back separately, so a caller may set the first and leave the
    // second to the data module.
    db::Database &database = Database ? *Database : dm.pFIBDatabase;
    db::Transaction &transaction = Transaction ? *Transaction : dm.pFIBTransactionRead;
    // RDB$DATABASE has exactly one row, so the LEFT JOIN gives a row even when the year has no
    // calendar. ANTAL counts through K and is then 0, while MAX_DATO is looked up by the
    // parameters and so still finds the last stored week.
    db::Query summary(
        database, transaction,
        QStringLiteral("SELECT K.AFKORTET_KURSUSUGE, (SELECT COUNT(*) FROM "
                       "EFTERSKOLE_KALENDER_UGER C WHERE C.SKOLE_ID = K.SKOLE_ID AND C.SKOLEAR = "
                       "K.SKOLEAR) AS ANTAL, (SELECT MAX(C.TIL_DATO) FROM EFTERSKOLE_KALENDER_UGER "
                       "C WHERE C.SKOLE_ID = :SKOLE_ID AND C.SKOLEAR = :SKOLEAR) AS MAX_DATO FROM "
                       "RDB$DATABASE LEFT JOIN EFTERSKOLE_KALENDER K ON K.SKOLE_ID = :SKOLE_ID AND "
                       "K.SKOLEAR = :SKOLEAR"));
    summary.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    summary.setParam(QStringLiteral("SKOLEAR"), Skoleaar);
    summary.execQuery();
    // Without a calendar row of the year both figures are 0.
    afkortet = summary.fieldByName(QStringLiteral("AFKORTET_KURSUSUGE")).asInteger();
    // A NULL flag is read as a missing calendar row, and the weeks in ANTAL are then not used at
    // all.
    antalHele = summary.fieldByName(QStringLiteral("AFKORTET_KURSUSUGE")).isNull()
                    ? 0
                    : boarding::AntalHeleKursusuger(
                          summary.fieldByName(QStringLiteral("ANTAL")).asInteger(), afkortet == 1);
    maxDato = summary.fieldByName(QStringLiteral("MAX_DATO")).asDate();
    // Only weeks with an ID are printed; the calendar window reads the same procedure without this
    // condition and also shows rows that have none.
    data = std::make_unique<db::Query>(
        database, transaction,
        QStringLiteral("SELECT UGENR, FRA_DATO, TIL_DATO, KVARTAL, RATENR FROM "
                       "EFTERSKOLE_KALENDER_UGER_HENT(:SKOLE_ID, :SKOLEAR) WHERE ID IS NOT NULL"));
    data->setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    data->setParam(QStringLiteral("SKOLEAR"), Skoleaar);
    data->execQuery();
    // Looks at the first row without stepping on, so NextRecord still prints it. With no rows the
    // date is null.
    minDato = data->eof() ? QDate() : data->fieldByName(QStringLiteral("FRA_DATO")).asDate();
}

void TUdskriftKursuskalender::CloseData()
{
    // NextRecord tests data for null, so a call after this ends the list instead of touching a
    // closed query.
    data.reset();
}

// Sends what OpenData worked out, so OpenData has to run first; nothing is read from the database
// here.
bool TUdskriftKursuskalender::NextVariables()
{
    defineSchool(*Job);
    number(*Job, QStringLiteral("Afkortetkursusuge"), QString::number(afkortet), false);
    number(*Job, QStringLiteral("AntalHeleKursusuger"), QString::number(antalHele), false);
    date(*Job, QStringLiteral("MinDato"), minDato, false);
    date(*Job, QStringLiteral("MaxDato"), maxDato, false);
    return false;
}

// True means that one row's fields have been defined, false that the rows are used up. The step to
// the next row comes last because the values are read from the current one.
bool TUdskriftKursuskalender::NextRecord()
{
    if (!data || data->eof())
        return false;
    text(*Job, QStringLiteral("Kursusuge.Nr"),
         data->fieldByName(QStringLiteral("UGENR")).asString(), true);
    date(*Job, QStringLiteral("Kursusuge.Startdato"),
         data->fieldByName(QStringLiteral("FRA_DATO")).asDate(), true);
    date(*Job, QStringLiteral("Kursusuge.Slutdato"),
         data->fieldByName(QStringLiteral("TIL_DATO")).asDate(), true);
    number(*Job, QStringLiteral("Kvartal"), data->fieldByName(QStringLiteral("KVARTAL")).asString(),
           true);
    number(*Job, QStringLiteral("Periodiseringsmåned"),
           data->fieldByName(QStringLiteral("RATENR")).asString(), true);
    data->next();
    return true;
}

// ---- The pupil list of free boarding schools ----

TUdskriftElevlisteFrieKostskoler::TUdskriftElevlisteFrieKostskoler(QWidget *parentHandle)
    : TUdskrift(parentHandle, 2)
{
    Title = QStringLiteral("Elevliste frie kostskoler");
}

TUdskriftElevlisteFrieKostskoler::~TUdskriftElevlisteFrieKostskoler() = default;

namespace {

// Shared by the sample and the real run, which differ only in the two dates. A school code of 0 is
// printed as empty text rather than as "0".
void defineElevlisteVariables(report::Engine &job, const QDate &start, const QDate &slut)
{
    defineSchool(job);
    const TSkole &skole = printvars::CurrentSkole();
    text(job, QStringLiteral("Skole.Skolekode"),
         skole.Skolekode ? QString::number(skole.Skolekode) : QString(), false);
    text(job, QStringLiteral("Kursus.Navn"), QStringLiteral("Efterskole"), false);
    date(job, QStringLiteral("Kursus.Start"), start, false);
    date(job, QStringLiteral("Kursus.Slut"), slut, false);
}

// The list's fields: name, the column it comes from, and whether it is a date.
struct ElevlisteFelt
{
    const char *name;
    const char *column;
    const char *sample;
    bool isDate;
};

// DefineData and NextRecord both loop over this table, so a new entry reaches the samples and the
// real rows together. Columns are looked up by name, so the order is free, but each column has to
// be in the SELECT of ElevlisteFrieKostskolerSql. Date samples are written year, month, day:
// 20260810 is 10 August 2026.
constexpr ElevlisteFelt elevlisteFelter[] = {
    {"Person.Navn", "ELEVNAVN", "Anna Andersen", false},
    {"Person.CPRNR", "CPRNR", "0101104000", false},
    {"Tilskud", "TILSKUD", "X", false},
    {"ForudgSkolegang", "FORUDG_SKOLEGANG", "9", false},
    {"Elevtype.Kostelev", "KOSTELEV", "X", false},
    {"Elevtype.Dagelev", "DAGELEV", "", false},
    {"Statsborgerskab.Dansk", "STATSBORGER_DK", "X", false},
    {"Statsborgerskab.Sidestillet", "STATSBORGER_SIDESTILLET", "", false},
    {"Statsborgerskab.Andet", "STATSBORGER_ANDET", "", false},
    {"Nationalitetskode", "NATIONALITETSKODE", "208", false},
    {"Tilskudsuger.Hele", "ANTAL_HELE_UGER", "39", false},
    {"Tilskudsuger.Afkortede", "ANTAL_AFKORTEDE_UGER", "1", false},
    {"Dato.Start", "STARTDATO", "20260810", true},
    {"Dato.Slut", "SLUTDATO", "20270618", true},
};

} // namespace

void TUdskriftElevlisteFrieKostskoler::DefineData()
{
    TUdskrift::DefineData();
    defineElevlisteVariables(*Job, QDate(2026, 8, 10), QDate(2027, 6, 18));
    // The samples go to the engine as they stand, dates included, without passing through
    // plainDateValue.
    for (const ElevlisteFelt &f : elevlisteFelter)
        Job->LlDefineFieldExt(QString::fromUtf8(f.name), QString::fromLatin1(f.sample),
                              f.isDate ? report::TypeDate : report::TypeText);
}

QString ElevlisteFrieKostskolerSql()
{
    return QStringLiteral(
        "SELECT ELEVNAVN, CPRNR, TILSKUD, FORUDG_SKOLEGANG, KOSTELEV, DAGELEV, STATSBORGER_DK, "
        "STATSBORGER_SIDESTILLET, STATSBORGER_ANDET, NATIONALITETSKODE, ANTAL_HELE_UGER, "
        "ANTAL_AFKORTEDE_UGER, STARTDATO, SLUTDATO FROM ELEVLISTE_FRIE_KOSTSKOLER(:SKOLE_ID, "
        ":SKOLEAR)");
}

// School and year are taken from the user at the moment of opening, unlike the course calendar,
// where the caller sets them.
void TUdskriftElevlisteFrieKostskoler::OpenData()
{
    TDM &dm = DM();
    const int skoleId = Bruger().GetAktuelSkoleId();
    const int skoleaar = Bruger().Skoleaar;
    data = std::make_unique<db::Query>(dm.pFIBDatabase, dm.pFIBTransactionRead,
                                       ElevlisteFrieKostskolerSql());
    data->setParam(QStringLiteral("SKOLE_ID"), skoleId);
    data->setParam(QStringLiteral("SKOLEAR"), skoleaar);
    data->execQuery();
    // Starts the list afresh, so that a second run of the same object does not log the pupils of
    // the first.
    printed.clear();
}

// Logs the CPR numbers gathered by NextRecord, joined by commas. CloseData leaves printed alone,
// so the list outlives the query.
void TUdskriftElevlisteFrieKostskoler::AfterPrint()
{
    LogPrintJobParagraf19(Controller->Navn, GetUdskriftId(),
                          QStringLiteral("Udskrift af Elevliste FrieKostskoler"),
                          printed.join(u','));
}

void TUdskriftElevlisteFrieKostskoler::CloseData()
{
    data.reset();
}

bool TUdskriftElevlisteFrieKostskoler::NextVariables()
{
    // The period comes from the stored course weeks in a query of its own, since the STARTDATO and
    // SLUTDATO of the list rows differ from it in source and are printed per pupil.
    const auto [start, slut] = kursusPeriode(DM().pFIBDatabase, DM().pFIBTransactionRead,
                                             Bruger().GetAktuelSkoleId(), Bruger().Skoleaar);
    defineElevlisteVariables(*Job, start, slut);
    return false;
}

bool TUdskriftElevlisteFrieKostskoler::NextRecord()
{
    if (!data || data->eof())
        return false;
    for (const ElevlisteFelt &f : elevlisteFelter) {
        const db::Value v = data->fieldByName(QString::fromLatin1(f.column));
        if (f.isDate)
            date(*Job, QString::fromUtf8(f.name), v.asDate(), true);
        else
            text(*Job, QString::fromUtf8(f.name), v.asString(), true);
    }
    // Has to come before next(), which would otherwise put the following pupil's number in the
    // record.
    notePrinted(printed, *data);
    data->next();
    return true;
}

// ---- The state pupil support of a quarter ----

TEfterskoleSUElevStotteUdskrift::TEfterskoleSUElevStotteUdskrift(QWidget *parentHandle)
    : TUdskrift(parentHandle, 2)
{
    Title = QStringLiteral("Efterskole elevstøtte");
}

TEfterskoleSUElevStotteUdskrift::~TEfterskoleSUElevStotteUdskrift() = default;

// Sets the three values that OpenData needs. Only the address of the database is kept, so the
// database has to outlive the printout; the caller owns the returned object.
std::unique_ptr<TEfterskoleSUElevStotteUdskrift>
TEfterskoleSUElevStotteUdskrift::CreateForQuarter(QWidget *parentHandle, db::Database &database,
                                                  int quarter, int schoolYear)
{
    auto udskrift = std::make_unique<TEfterskoleSUElevStotteUdskrift>(parentHandle);
    udskrift->database = &database;
    udskrift->quarter = quarter;
    udskrift->schoolYear = schoolYear;
    return udskrift;
}

// The names order pupils who have the same weekly support.
QString TEfterskoleSUElevStotteUdskrift::Sql()
{
    return QStringLiteral("SELECT CPRNR, FORNAVN, EFTERNAVN, ELEVNUMMER, UGESTOTTE, ANTAL_UGER, "
                          "KVARTALSTOTTE FROM EFTERSKOLE_STATSLIGELEVSTOTTE(:SKOLE_ID, :SKOLEAR, "
                          ":KVARTAL) ORDER BY UGESTOTTE DESC, FORNAVN, EFTERNAVN");
}

namespace {

void defineStotteVariables(report::Engine &job, const QString &skoleaar, const QString &kvartal)
{
    defineSchool(job);
    const TSkole &skole = printvars::CurrentSkole();
    text(job, QStringLiteral("Skole.Skolekode"), Bruger().GetAktuelSkoleKode(), false);
    text(job, QStringLiteral("Skole.Skoleleder"), skole.NavnLeder, false);
    text(job, QStringLiteral("Skolear"), skoleaar, false);
    text(job, QStringLiteral("Kvartal"), kvartal, false);
}

} // namespace

void TEfterskoleSUElevStotteUdskrift::DefineData()
{
    TUdskrift::DefineData();
    defineStotteVariables(*Job, QString::number(QDate::currentDate().year()), QStringLiteral("1"));
    number(*Job, QStringLiteral("Person.Elevnummer"), QStringLiteral("12"), true);
    text(*Job, QStringLiteral("Person.Fornavn"), QStringLiteral("Anna"), true);
    text(*Job, QStringLiteral("Person.Efternavn"), QStringLiteral("Andersen"), true);
    number(*Job, QStringLiteral("Støtte.Ugestøtte"), QStringLiteral("1250.00"), true);
    number(*Job, QStringLiteral("Støtte.AntalUger"), QStringLiteral("12"), true);
    number(*Job, QStringLiteral("Støtte.KvartalStøtte"), QStringLiteral("15000.00"), true);
}

void TEfterskoleSUElevStotteUdskrift::OpenData()
{
    // A database given by CreateForQuarter is read through its own default transaction if it has
    // one, otherwise through the data module's read transaction. Without a given database the data
    // module's own is used.
    db::Database &db = database ? *database : DM().pFIBDatabase;
    db::Transaction *read =
        db.defaultTransaction() ? db.defaultTransaction() : &DM().pFIBTransactionRead;
    data = std::make_unique<db::Query>(db, *read, Sql());
    data->setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    data->setParam(QStringLiteral("SKOLEAR"), schoolYear);
    data->setParam(QStringLiteral("KVARTAL"), quarter);
    data->execQuery();
    printed.clear();
}

void TEfterskoleSUElevStotteUdskrift::AfterPrint()
{
    LogPrintJobParagraf19(Controller->Navn, GetUdskriftId(),
                          QStringLiteral("Udskrift af Efterskole ElevStøtte"), printed.join(u','));
}

void TEfterskoleSUElevStotteUdskrift::CloseData()
{
    data.reset();
}

bool TEfterskoleSUElevStotteUdskrift::NextVariables()
{
    // Prints the year and quarter that the query was run with, not the user's current ones.
    defineStotteVariables(*Job, QString::number(schoolYear), QString::number(quarter));
    return false;
}

bool TEfterskoleSUElevStotteUdskrift::NextRecord()
{
    if (!data || data->eof())
        return false;
    number(*Job, QStringLiteral("Person.Elevnummer"),
           data->fieldByName(QStringLiteral("ELEVNUMMER")).asString(), true);
    text(*Job, QStringLiteral("Person.Fornavn"),
         data->fieldByName(QStringLiteral("FORNAVN")).asString(), true);
    text(*Job, QStringLiteral("Person.Efternavn"),
         data->fieldByName(QStringLiteral("EFTERNAVN")).asString(), true);
    number(*Job, QStringLiteral("Støtte.Ugestøtte"),
           data->fieldByName(QStringLiteral("UGESTOTTE")).asString(), true);
    number(*Job, QStringLiteral("Støtte.AntalUger"),
           data->fieldByName(QStringLiteral("ANTAL_UGER")).asString(), true);
    number(*Job, QStringLiteral("Støtte.KvartalStøtte"),
           data->fieldByName(QStringLiteral("KVARTALSTOTTE")).asString(), true);
    notePrinted(printed, *data);
    data->next();
    return true;
}
