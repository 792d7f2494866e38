/*
 * Prints what a school board election needs: voter and candidate lists, ballots, polling cards,
 * labels and the result. In the lists and cards, DefineData declares names with sample values,
 * OpenData runs the query, and NextRecord or NextVariables hands one row to the engine and steps
 * on. Each row's CPR number is collected in printed, which is written to the log after printing.
 * The result printout has two queries and drives the engine's tables itself in Print. A name
 * declared in DefineData must be defined again, with the same kind and type, when real rows come.
 */
#include "enrolment/election/election_printouts.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_repository.h"
#include "core/user/bruger.h"
#include "enrolment/election/candidate_picture.h"
#include "enrolment/election/election_rules.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/controller/udskrift_sortering.h"
#include "printing/engine/engine.h"
#include "printing/engine/result_codes.h"
#include "printing/engine/value.h"
#include "printing/variables/letterheads.h"
#include "printing/variables/print_values.h"

#include <QDir>

namespace {

using printvalues::plainDateValue;

void defineValgSkole(report::Engine &job)
{
    // The letterhead and the school code are variables, as they hold for the whole printout and
    // not for a row.
    printvars::defineDesign(job, printvars::Kind::Variable, printvars::schoolLetterhead());
    const TSkole &skole = printvars::CurrentSkole();
    job.LlDefineVariableExt(QStringLiteral("Skole.Skolekode"),
                            skole.Skolekode ? QString::number(skole.Skolekode) : QString(),
                            report::TypeText);
}

void valgText(report::Engine &job, const QString &name, const QString &value, bool field)
{
    // A field belongs to a table row and a variable to the page or card. The lists pass true and
    // the polling cards false, and a printout must use the same choice for its samples and its
    // rows.
    if (field)
        job.LlDefineFieldExt(name, value, report::TypeText);
    else
        job.LlDefineVariableExt(name, value, report::TypeText);
}

void valgDate(report::Engine &job, const QString &name, const QDate &value, bool field)
{
    // The date goes through plainDateValue because the engine gets it as TypeDate, not as text.
    if (field)
        job.LlDefineFieldExt(name, plainDateValue(value), report::TypeDate);
    else
        job.LlDefineVariableExt(name, plainDateValue(value), report::TypeDate);
}

// One person's names of a voter or candidate record.
struct ValgPerson
{
    // The CPR number is kept unformatted here; definePerson formats it for print, while the log
    // gets it as it is. The three address parts are empty together when the address is protected.
    QString cpr, fornavn, efternavn, adresse, postnr, bynavn;
    QDate tilfoejet;
};

const ValgPerson &samplePerson()
{
    // Fixed values for DefineData, which has no row to take them from. Built once and shared by
    // the printouts.
    static const ValgPerson p{QStringLiteral("1205844038"),
                              QStringLiteral("Mette"),
                              QStringLiteral("Hansen"),
                              QStringLiteral("Fjordvej 12"),
                              QStringLiteral("8830"),
                              QStringLiteral("Fjordby"),
                              QDate(2026, 10, 1)};
    return p;
}

void definePerson(report::Engine &job, const ValgPerson &p, bool field)
{
    // Each name is defined on each call, also when its value is empty. A withheld address thereby
    // replaces that of the previous person instead of leaving it standing on the next row.
    valgText(job, QStringLiteral("Person.Cprnr"), FormatCprForPrint(p.cpr), field);
    valgText(job, QStringLiteral("Person.Fornavn"), p.fornavn, field);
    valgText(job, QStringLiteral("Person.Efternavn"), p.efternavn, field);
    valgText(job, QStringLiteral("Person.Navn"), election::NavnAf(p.fornavn, p.efternavn), field);
    valgText(job, QStringLiteral("Person.Adresse"), p.adresse, field);
    valgText(job, QStringLiteral("Person.Postnr"), p.postnr, field);
    valgText(job, QStringLiteral("Person.Bynavn"), p.bynavn, field);
    valgDate(job, QStringLiteral("TilføjetTidspunkt"), p.tilfoejet, field);
}

// The row's person; the address only where the protection allows it.
ValgPerson personOf(const db::Query &q, bool paaListe)
{
    ValgPerson p;
    // Trimmed so that padding does not make the same number look different in notePrintedCpr or
    // end up in the log.
    p.cpr = q.fieldByName(QStringLiteral("CPRNR")).asString().trimmed();
    p.fornavn = q.fieldByName(QStringLiteral("FORNAVN")).asString();
    p.efternavn = q.fieldByName(QStringLiteral("EFTERNAVN")).asString();
    p.tilfoejet = q.fieldByName(QStringLiteral("TILFOJET_TID")).asDate();
    // The candidate query does not select this column, so its presence is tested first; without it
    // the flag counts as not set. Only the value 1 sets it.
    const bool lister = q.hasField(QStringLiteral("NVNADRBESK_LISTER")) &&
                        q.fieldByName(QStringLiteral("NVNADRBESK_LISTER")).asInteger() == 1;
    // paaListe is true for the voters' list and false for candidates and polling cards. When the
    // rule says no, the address parts keep their empty defaults, but the name and CPR number are
    // still filled.
    if (election::AdresseMaaVises(q.fieldByName(QStringLiteral("NVNADRBESKHAENSTART")).asDate(),
                                  lister, paaListe)) {
        p.adresse = q.fieldByName(QStringLiteral("ADRESSE1")).asString();
        p.postnr = q.fieldByName(QStringLiteral("POSTNR")).asString();
        p.bynavn = q.fieldByName(QStringLiteral("BYNAVN")).asString();
    }
    return p;
}

void notePrintedCpr(QStringList &printed, const QString &cpr)
{
    // Keeps each number once, in the order first printed: rows A, B, A give A, B. An empty number
    // is left out.
    if (!cpr.isEmpty() && !printed.contains(cpr))
        printed.append(cpr);
}

QString orderByOf(const TUdskriftController &controller, const QString &fallback)
{
    // The chosen sorting wins; without one, or with a blank one, the fallback applies. The result
    // is appended directly after the closing ") X" of the statement, which is why the fallbacks
    // begin with a space.
    const QString chosen = controller.Sortering ? controller.Sortering->GetOrderBy() : QString();
    return chosen.trimmed().isEmpty() ? fallback : chosen;
}

std::unique_ptr<db::Query> openValgQuery(const QString &sql)
{
    TDM &dm = DM();
    // The read transaction is shared, so it may already be running; it must be active before the
    // query executes.
    dm.pFIBTransactionRead.startIfNeeded();
    auto q = std::make_unique<db::Query>(dm.pFIBDatabase, dm.pFIBTransactionRead, sql);
    // The school and school year come from the logged-in user, and each statement given to this
    // function must contain both parameters.
    q->setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    q->setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
    // Only the voters' list has a work date, as an argument to its procedure, so it is bound only
    // where the statement names it.
    if (sql.contains(QStringLiteral(":WORK_DATE")))
        q->setParam(QStringLiteral("WORK_DATE"), Bruger().Arbejdsdato);
    q->execQuery();
    return q;
}

// The voters of the school year; the town where its postcode is known, else empty.
const QString voterColumns = QStringLiteral(
    "V.ID, V.VALG_NR, V.TILFOJET_TID, P.CPRNR, P.FORNAVN, P.EFTERNAVN, P.ADRESSE1, P.POSTNR, "
    "B.BYNAVN, P.NVNADRBESKHAENSTART, P.NVNADRBESK_LISTER");

} // namespace

// ---- The review list and the voter list ----

TSkoleBestyrelsesValgListeUdskrift::TSkoleBestyrelsesValgListeUdskrift(QWidget *parentHandle,
                                                                       int udskriftId)
    : TUdskrift(parentHandle, 2)
    , udskriftId(udskriftId)
{
    // Both lists share query and fields; the id decides the title and is what the log gets. Any id
    // but 117 gives the voter list.
    Title = udskriftId == 117 ? QStringLiteral("Gennemsynsliste") : QStringLiteral("Valgliste");
}

// Defined here because the header only forward-declares db::Query, and unique_ptr needs the full
// type to delete it. The same goes for the other printouts that hold a query.
TSkoleBestyrelsesValgListeUdskrift::~TSkoleBestyrelsesValgListeUdskrift() = default;

QString TSkoleBestyrelsesValgListeUdskrift::Sql()
{
    // The procedure runs once and the persons join it by key.
    return QStringLiteral(
        "SELECT * FROM (SELECT H.ID, H.VALG_NR, H.TILFOJET_TID, P.CPRNR, H.FORNAVN, H.EFTERNAVN, "
        "P.ADRESSE1, P.POSTNR, B.BYNAVN, P.NVNADRBESKHAENSTART, P.NVNADRBESK_LISTER, H.BOERN_LST "
        "FROM SKOLE_BEST_VALG_HENT(:SKOLE_ID, :WORK_DATE) H "
        "INNER JOIN TPERSON P ON P.ID = H.PERSON_ID "
        "LEFT JOIN TPOSTBY B ON B.POSTNR = P.POSTNR "
        "WHERE H.SKOLEAR = :SKOLEAR) X");
}

void TSkoleBestyrelsesValgListeUdskrift::DefineData()
{
    // The base class declares its own names first; the ones below add to them.
    TUdskrift::DefineData();
    defineValgSkole(*Job);
    // The names here must match those in NextRecord, where real values replace these samples.
    definePerson(*Job, samplePerson(), true);
    valgText(*Job, QStringLiteral("Valgnr"), QStringLiteral("1"), true);
    valgText(*Job, QStringLiteral("Person.BoernPaaSkolen"), QStringLiteral("Emma Hansen (7.B)"),
             true);
}

void TSkoleBestyrelsesValgListeUdskrift::OpenData()
{
    // The statement wraps its rows in an outer SELECT, so the ORDER BY can use bare names such as
    // VALG_NR without knowing the inner tables. ID settles the order between equal voter numbers.
    data = openValgQuery(Sql() + orderByOf(*Controller, QStringLiteral(" ORDER BY VALG_NR, ID")));
    // Emptied at the start of a run, so that the log names only the persons of this run.
    printed.clear();
}

void TSkoleBestyrelsesValgListeUdskrift::CloseData()
{
    data.reset();
}

bool TSkoleBestyrelsesValgListeUdskrift::NextVariables()
{
    // Sets the school only and takes no row from the query; the voters come through NextRecord.
    defineValgSkole(*Job);
    return false;
}

bool TSkoleBestyrelsesValgListeUdskrift::NextRecord()
{
    // False ends the list, and also covers a query that was never opened or has no rows.
    if (!data || data->eof())
        return false;
    // true selects the rule for lists, where the protection flag for lists counts too.
    const ValgPerson p = personOf(*data, true);
    definePerson(*Job, p, true);
    valgText(*Job, QStringLiteral("Valgnr"),
             data->fieldByName(QStringLiteral("VALG_NR")).asString(), true);
    valgText(*Job, QStringLiteral("Person.BoernPaaSkolen"),
             data->fieldByName(QStringLiteral("BOERN_LST")).asString(), true);
    notePrintedCpr(printed, p.cpr);
    // Steps on only after all values are read, because the fields always show the current row.
    data->next();
    return true;
}

void TSkoleBestyrelsesValgListeUdskrift::AfterPrint()
{
    // Logs the CPR numbers as one comma-separated text. A run without rows gives an empty text.
    LogPrintJobParagraf19(Controller->Navn, GetUdskriftId(),
                          QStringLiteral("Udskrift af skolebestyrelsesvalg valgliste"),
                          printed.join(u','));
}

// ---- The candidate list and the ballot ----

TSkoleBestyrelsesValgKandidatListeUdskrift::TSkoleBestyrelsesValgKandidatListeUdskrift(
    QWidget *parentHandle, int udskriftId)
    : TUdskrift(parentHandle, 2)
    , udskriftId(udskriftId)
{
    // Id 127 is the ballot; any other id gives the candidate list. Both use the same rows and
    // fields.
    Title = udskriftId == 127 ? QStringLiteral("Stemmeseddel") : QStringLiteral("Kandidatliste");
}

TSkoleBestyrelsesValgKandidatListeUdskrift::~TSkoleBestyrelsesValgKandidatListeUdskrift() = default;

QString TSkoleBestyrelsesValgKandidatListeUdskrift::Sql()
{
    // The inner join leaves out a candidate without a person record, while the left join keeps one
    // whose postcode is unknown, with an empty town. SORTINDEX is selected so that the outer ORDER
    // BY can use it.
    return QStringLiteral(
        "SELECT * FROM (SELECT K.ID, K.TILFOJET_TID, K.VALG_PROGRAM, K.BILLEDE, K.SORTINDEX, "
        "P.CPRNR, P.FORNAVN, P.EFTERNAVN, P.ADRESSE1, P.POSTNR, B.BYNAVN, P.NVNADRBESKHAENSTART "
        "FROM BESTVALG_KANDIDATER K INNER JOIN TPERSON P ON P.ID = K.PERSON_ID "
        "LEFT JOIN TPOSTBY B ON B.POSTNR = P.POSTNR "
        "WHERE K.SKOLE_ID = :SKOLE_ID AND K.SKOLEAR = :SKOLEAR) X");
}

void TSkoleBestyrelsesValgKandidatListeUdskrift::DefineData()
{
    TUdskrift::DefineData();
    defineValgSkole(*Job);
    definePerson(*Job, samplePerson(), true);
    valgText(*Job, QStringLiteral("Valgprogram"),
             QStringLiteral("Jeg vil arbejde for en god skolevej."), true);
    // Declared with an empty path, as there is no sample picture; the picture type makes the
    // template treat the value as a file name.
    Job->LlDefineFieldExt(QStringLiteral("Billede"), QString(), report::TypePicture);
}

void TSkoleBestyrelsesValgKandidatListeUdskrift::OpenData()
{
    // Candidates with a sort index come first and the rest follow by surname: indexes 2, none, 1
    // print as 1, 2, none.
    data = openValgQuery(Sql() + orderByOf(*Controller, QStringLiteral(" ORDER BY SORTINDEX NULLS "
                                                                       "LAST, EFTERNAVN, FORNAVN, "
                                                                       "ID")));
    printed.clear();
    // Emptied here and not in CloseData, so BilledFiler still names the files after a run. It also
    // restarts the file numbers at 1.
    billedFiler.clear();
}

void TSkoleBestyrelsesValgKandidatListeUdskrift::CloseData()
{
    // Closes the query first; the picture files are only needed while the engine prints.
    data.reset();
    // The folder goes with the controller; the files go first, should it be kept.
    for (const QString &file : std::as_const(billedFiler))
        QFile::remove(file);
}

bool TSkoleBestyrelsesValgKandidatListeUdskrift::NextVariables()
{
    defineValgSkole(*Job);
    return false;
}

QString TSkoleBestyrelsesValgKandidatListeUdskrift::billedeFil(const QByteArray &bytes)
{
    // An empty path means no picture. It is the answer for a candidate without one, for a run
    // without a private folder and for bytes that do not decode, so none of these stops the
    // printout.
    if (bytes.isEmpty() || !Controller || Controller->TempFolder.isEmpty())
        return {};
    // The number follows the files written so far, not the candidates: if the second of three has
    // no picture, the files are numbered 1 and 2.
    const QString file =
        QDir(Controller->TempFolder)
            .filePath(QStringLiteral("KandidatBillede_%1.jpeg").arg(billedFiler.size() + 1));
    if (!election::GemKandidatBilledeSomJpeg(bytes, file))
        return {};
    // Listed only once written, so CloseData removes just the files this run made.
    billedFiler.append(file);
    return file;
}

bool TSkoleBestyrelsesValgKandidatListeUdskrift::NextRecord()
{
    if (!data || data->eof())
        return false;
    // false, as candidates do not follow the rule for voters' lists.
    const ValgPerson p = personOf(*data, false);
    definePerson(*Job, p, true);
    valgText(*Job, QStringLiteral("Valgprogram"),
             data->fieldByName(QStringLiteral("VALG_PROGRAM")).asString(), true);
    // Defined for each row, also with an empty path, so that a candidate without a picture does
    // not get the previous one's.
    Job->LlDefineFieldExt(QStringLiteral("Billede"),
                          billedeFil(data->fieldByName(QStringLiteral("BILLEDE")).asBytes()),
                          report::TypePicture);
    notePrintedCpr(printed, p.cpr);
    data->next();
    return true;
}

void TSkoleBestyrelsesValgKandidatListeUdskrift::AfterPrint()
{
    // Must run while the controller still exists, since the log takes its name.
    LogPrintJobParagraf19(Controller->Navn, GetUdskriftId(),
                          QStringLiteral("Udskrift af skolebestyrelsesvalg kandidatliste"),
                          printed.join(u','));
}

// ---- The polling cards ----

TSkoleBestyrelsesValgKortUdskrift::TSkoleBestyrelsesValgKortUdskrift(QWidget *parentHandle)
    : TUdskrift(parentHandle, 1)
{
    Title = QStringLiteral("Valgkort");
}

TSkoleBestyrelsesValgKortUdskrift::~TSkoleBestyrelsesValgKortUdskrift() = default;

void TSkoleBestyrelsesValgKortUdskrift::DefineData()
{
    TUdskrift::DefineData();
    defineValgSkole(*Job);
    // Variables and not fields, because a card shows one person and has no table.
    definePerson(*Job, samplePerson(), false);
    valgText(*Job, QStringLiteral("Valgnr"), QStringLiteral("1"), false);
}

void TSkoleBestyrelsesValgKortUdskrift::OpenData()
{
    // Reads the voter table directly instead of the procedure behind the lists, so no work date is
    // needed and the children's names are not available here.
    data =
        openValgQuery(QStringLiteral("SELECT * FROM (SELECT ") + voterColumns +
                      QStringLiteral(" FROM SKOLEBESTYRELSESVALG V INNER JOIN TPERSON P ON P.ID "
                                     "= V.PERSON_ID LEFT JOIN TPOSTBY B ON B.POSTNR = P.POSTNR "
                                     "WHERE V.SKOLE_ID = :SKOLE_ID AND V.SKOLEAR = :SKOLEAR) X") +
                      orderByOf(*Controller, QStringLiteral(" ORDER BY VALG_NR, ID")));
    printed.clear();
}

void TSkoleBestyrelsesValgKortUdskrift::CloseData()
{
    data.reset();
}

bool TSkoleBestyrelsesValgKortUdskrift::NextVariables()
{
    defineValgSkole(*Job);
    // With no voters the values are still defined, as blanks. Otherwise the sample person from
    // DefineData would stand on the card.
    if (!data || data->eof()) {
        definePerson(*Job, ValgPerson(), false);
        valgText(*Job, QStringLiteral("Valgnr"), QString(), false);
        return false;
    }
    // Here the row is taken in NextVariables, as each voter gets a card of their own. There is no
    // NextRecord.
    const ValgPerson p = personOf(*data, false);
    definePerson(*Job, p, false);
    valgText(*Job, QStringLiteral("Valgnr"),
             data->fieldByName(QStringLiteral("VALG_NR")).asString(), false);
    notePrintedCpr(printed, p.cpr);
    data->next();
    // Tells whether another card follows, after stepping on: three voters give true, true, false.
    return !data->eof();
}

void TSkoleBestyrelsesValgKortUdskrift::AfterPrint()
{
    LogPrintJobParagraf19(Controller->Navn, GetUdskriftId(),
                          QStringLiteral("Udskrift af skolebestyrelsesvalg valgkort"),
                          printed.join(u','));
}

// ---- The labels ----

TUdskriftEtiketSkolebestyrelsesvalg::TUdskriftEtiketSkolebestyrelsesvalg(
    QWidget *parentHandle, const QStringList &personIds)
    : TUdskriftEtiket(parentHandle, personIds, false)
{}

std::unique_ptr<TUdskriftController> TUdskriftEtiketSkolebestyrelsesvalg::CreateController()
{
    // Starts from the controller of TUdskrift, passing over that of the direct base class
    // TUdskriftEtiket, and then sets the name and hides the sibling filter.
    auto controller = TUdskrift::CreateController();
    controller->Navn = QStringLiteral("Etiket");
    controller->ShowSiblingFilter = false;
    return controller;
}

// ---- The result ----

TUdskriftSkolebestyrelsesValgResultat::TUdskriftSkolebestyrelsesValgResultat(
    QWidget *parentHandle, const TSkole &school, const QDate &workDate, int schoolYear,
    const QString &schoolYearText)
    : TUdskrift(parentHandle, 2)
    , skoleId(school.Id)
    , skoleNavn(school.Skolenavn)
    , kommune(school.KommuneNavn)
    , adresse(school.Adresse1)
    , bynavn(school.Bynavn)
    , tlf(school.Tlfnr)
    , fax(school.Faxnr)
    , email(school.Email)
    , postnr(school.Postnr)
    , workDate(workDate)
    , schoolYear(schoolYear)
    , schoolYearText(schoolYearText)
{
    // The initialisers copy the school's values, so the printout holds no reference to the TSkole
    // it was made from.
    Title = QStringLiteral("Resultat");
}

TUdskriftSkolebestyrelsesValgResultat::~TUdskriftSkolebestyrelsesValgResultat() = default;

void TUdskriftSkolebestyrelsesValgResultat::defineVariables(bool sample)
{
    // Only the three counts depend on sample. The school, date and school year are known from the
    // constructor, so the real ones are used in both cases.
    report::Engine &job = *Job;
    job.LlDefineVariableExt(QStringLiteral("Udskrift.Arbejdsdato"), plainDateValue(workDate),
                            report::TypeDate);
    job.LlDefineVariableExt(QStringLiteral("Udskrift.SkoleAar"), QString::number(schoolYear),
                            report::TypeNumber);
    job.LlDefineVariableExt(QStringLiteral("Udskrift.SkoleAarTekst"), schoolYearText,
                            report::TypeText);
    const std::pair<const char *, QString> skole[] = {
        {"Skole.Navn", skoleNavn}, {"Skole.Kommune", kommune}, {"Skole.Adresse", adresse},
        {"Skole.Bynavn", bynavn},  {"Skole.Tlf", tlf},         {"Skole.Fax", fax},
        {"Skole.Email", email}};
    for (const auto &[name, value] : skole)
        job.LlDefineVariableExt(QString::fromUtf8(name), value, report::TypeText);
    job.LlDefineVariableExt(QStringLiteral("Skole.Postnr"), QString::number(postnr),
                            report::TypeNumber);
    // The samples fit together: 120 have voted and 80 have not, of 200 voters, and 100 of the
    // votes came by web.
    job.LlDefineVariableExt(QStringLiteral("Statistik.TotalAntalSomHarStemt"),
                            QString::number(sample ? 120 : stemtIalt), report::TypeNumber);
    job.LlDefineVariableExt(QStringLiteral("Statistik.HarIkkeStemt"),
                            QString::number(sample ? 80 : ikkeStemt), report::TypeNumber);
    job.LlDefineVariableExt(QStringLiteral("Statistik.ViaWeb"),
                            QString::number(sample ? 100 : viaWeb), report::TypeNumber);
}

void TUdskriftSkolebestyrelsesValgResultat::DefineData()
{
    report::Engine &job = *Job;
    // The part of a name before the dot is its table, so "Kandidat.Navn" belongs to Kandidat. The
    // tables are registered before the names and relations that refer to them.
    for (const char *table : {"Udskrift", "Skole", "Statistik", "Kandidat"})
        job.LlDbAddTable(QString::fromLatin1(table), QString());
    TUdskrift::DefineData();
    defineVariables(true);
    // These four fields must match those in printKandidater.
    job.LlDefineFieldExt(QStringLiteral("Kandidat.Fornavn"), QStringLiteral("Sofie"),
                         report::TypeText);
    job.LlDefineFieldExt(QStringLiteral("Kandidat.Efternavn"), QStringLiteral("Nielsen"),
                         report::TypeText);
    job.LlDefineFieldExt(QStringLiteral("Kandidat.Navn"), QStringLiteral("Sofie Nielsen"),
                         report::TypeText);
    job.LlDefineFieldExt(QStringLiteral("Kandidat.AntalStemmer"), QStringLiteral("42"),
                         report::TypeNumber);
    // The school and the statistics belong to the printout's master row; the candidates stand
    // alone, so that a table of the template can show them.
    job.LlDbAddTableRelation(QStringLiteral("Skole"), QStringLiteral("Udskrift"),
                             QStringLiteral("Skole"), QString());
    job.LlDbAddTableRelation(QStringLiteral("Statistik"), QStringLiteral("Udskrift"),
                             QStringLiteral("Statistik"), QString());
}

void TUdskriftSkolebestyrelsesValgResultat::OpenData()
{
    TDM &dm = DM();
    dm.pFIBTransactionRead.startIfNeeded();
    // The counts are copied into members at once, so this query can end with the method. OpenData
    // must therefore run before NextVariables, which prints them.
    db::Query stat(dm.pFIBDatabase, dm.pFIBTransactionRead,
                   QStringLiteral("SELECT STEMT_IALT, IKKE_STEMT, VIA_WEB FROM "
                                  "SKOLE_BEST_VALG_STAT(:SKOLE_ID, :SKOLEAR)"));
    stat.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    stat.setParam(QStringLiteral("SKOLEAR"), schoolYear);
    stat.execQuery();
    stemtIalt = stat.fieldByName(QStringLiteral("STEMT_IALT")).asInteger();
    ikkeStemt = stat.fieldByName(QStringLiteral("IKKE_STEMT")).asInteger();
    viaWeb = stat.fieldByName(QStringLiteral("VIA_WEB")).asInteger();
    // The candidates stay open in data and are read while printing. School and year come from the
    // constructor and not from the logged-in user, which is why openValgQuery is not used here.
    data = std::make_unique<db::Query>(
        dm.pFIBDatabase, dm.pFIBTransactionRead,
        QStringLiteral("SELECT ID, CPRNR, FORNAVN, EFTERNAVN, NAVN, ANTAL_STEMMER FROM "
                       "SKOLE_BEST_KANDIDAT_RESULTAT(:SKOLE_ID, :SKOLEAR)"));
    data->setParam(QStringLiteral("SKOLE_ID"), skoleId);
    data->setParam(QStringLiteral("SKOLEAR"), schoolYear);
    data->execQuery();
    printed.clear();
}

void TUdskriftSkolebestyrelsesValgResultat::CloseData()
{
    data.reset();
    // The collected numbers go too, so the log must be written before this is called.
    printed.clear();
}

bool TUdskriftSkolebestyrelsesValgResultat::NextVariables()
{
    // Replaces the sample counts with those read in OpenData.
    defineVariables(false);
    return false;
}

void TUdskriftSkolebestyrelsesValgResultat::printKandidater()
{
    // Prints from the current row to the end and leaves the query there, so a second call in the
    // same run prints nothing.
    for (; data && !data->eof(); data->next()) {
        const auto text = [&](const char *column) {
            return data->fieldByName(QString::fromLatin1(column)).asString();
        };
        Job->LlDefineFieldExt(QStringLiteral("Kandidat.Fornavn"), text("FORNAVN"),
                              report::TypeText);
        Job->LlDefineFieldExt(QStringLiteral("Kandidat.Efternavn"), text("EFTERNAVN"),
                              report::TypeText);
        Job->LlDefineFieldExt(QStringLiteral("Kandidat.Navn"), text("NAVN"), report::TypeText);
        Job->LlDefineFieldExt(QStringLiteral("Kandidat.AntalStemmer"), text("ANTAL_STEMMER"),
                              report::TypeNumber);
        // The CPR number is not given to the template, but is still collected for the log.
        notePrintedCpr(printed, text("CPRNR").trimmed());
        printing::PrintRecord(*Job);
    }
}

void TUdskriftSkolebestyrelsesValgResultat::Print()
{
    // Job points to the engine owned by the controller, so the two are always dropped together.
    const auto endRun = [this] {
        Controller.reset();
        Job = nullptr;
    };
    try {
        Controller = CreateController();
        // Must be set before DefineData, which uses Job from its first line.
        Job = Controller->Job.get();
        DefineData();
        // When no template is chosen or the print does not start, nothing is read or logged, and
        // the code goes straight to the clean-up at the end.
        if (Controller->ChooseTemplate() && Controller->StartPrint(true)) {
            OpenData();
            ShowProgress(0);
            // The variables need the counts from OpenData, and must be defined before the first
            // PrintVariables.
            NextVariables();
            printing::PrintVariables(*Job);
            // A template with data tables decides itself which come and in what order; one without
            // gets the candidates as plain rows in the else branch.
            if (Job->LlPrintDbGetRootTableCount() > 0) {
                int result;
                do {
                    QString tabel;
                    Job->LlPrintDbGetCurrentTable(tabel, false);
                    // An empty name means that no table is left to print.
                    if (tabel.isEmpty())
                        break;
                    // Only the candidates have rows to send. For another table the loop goes on to
                    // PrintFieldsEnd, which finishes it.
                    if (tabel.compare(QStringLiteral("Kandidat"), Qt::CaseInsensitive) == 0)
                        printKandidater();
                    // LL_WRN_TABLECHANGE says that another table follows, so the loop asks for its
                    // name. Any other result ends it.
                    result = printing::PrintFieldsEnd(*Job);
                } while (result == report::LL_WRN_TABLECHANGE);
            } else {
                printKandidater();
                printing::PrintFieldsEnd(*Job);
            }
            Job->LlPrintResetProjectState();
            // Logged before CloseData empties printed and before endRun drops the controller whose
            // name is used.
            LogPrintJobParagraf19(Controller->Navn, GetUdskriftId(),
                                  QStringLiteral("Udskrift af skolebestyrelsesvalg resultat"),
                                  printed.join(u','));
            ShowProgress(100);
            Job->LlPrintEnd(0);
            Controller->FinishPrint();
        }
    } catch (...) {
        try {
            // Has its own try block, since an error while closing would otherwise replace the one
            // being handled. CloseData also works when OpenData was never reached, as resetting an
            // empty pointer does nothing.
            CloseData();
        } catch (...) {
            // The first error is the one the user needs to see.
        }
        // The controller is dropped before the error goes on to the caller, so a failed run leaves
        // no engine behind.
        endRun();
        throw;
    }
    // The query is closed before the controller goes, in the same order as after an error.
    CloseData();
    endRun();
}
