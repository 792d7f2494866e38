/*
 * Prints school transport data for pupils as a list or as labels, and runs the window where the
 * user builds the criteria for it. The window keeps its criteria as items in clbKriterier; the
 * print menu gathers them with the filter into a TBefordringsUdskrift for one of the two print
 * functions. These turn it into an SQL condition, read the pupils into groups, log their CPR
 * numbers and feed the rows to the report engine through TUdskrivBefordring. Sample values are
 * defined before ChooseAndStart, and real values must be defined before the matching print call.
 */
#include "enrolment/udskriv_befordring.h"

#include "classes/window_support.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/variables/print_values.h"
#include "printing/variables/variable_set.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <memory>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <vector>

namespace {

// Ends in an open WHERE, so a caller must append a condition before the text can run. WORKDATE
// picks the class membership valid on that day, an empty TIL_DATO counting as still running, and
// SKOLEARID limits the classes to one school year. DISTINCT folds identical rows, for instance
// from two overlapping memberships of the same class. A pupil whose postcode is not in TPOSTBY is
// kept, whereas one without a TELEVOPLYSNINGER row is left out.
const QString befordringElevSql = QStringLiteral(
    "SELECT DISTINCT H.BETEGNELSE AS STAMKLASSE, P1.FORNAVN, P1.EFTERNAVN, P1.CPRNR, P1.FOEDDTO, "
    "P1.ADRESSE1 AS PERSONADRESSE1, P1.ADRESSE2, P1.POSTNR, PB.BYNAVN, P1.TLF_HJEM, P1.TLF_MOBIL, "
    "P1.TLF_ARB, P1.UNIC_HASH, EO.BEFORDRING_HS_KM, EO.BEFORDRING_HS_RUTENR, "
    "EO.BEFORDRING_HS_ZONER, EO.BEFORDRING_HS_KODE, EO.BEFORDRING_SI_KM, EO.BEFORDRING_SI_RUTENR, "
    "EO.BEFORDRING_SI_ZONER, EO.BEFORDRING_SI_KODE, EO.BEFORDRING_FARLIGSKOLEVEJ, (SELECT "
    "B.TILDELT_DATO FROM BUSKORT B WHERE B.ELEVID = P1.ID AND B.SKOLEID = S.ID ) AS "
    "BUSKORT_TILDELT_DATO, S.SKOLENAVN, S.SKOLEKODE FROM TPERSON P1 INNER JOIN TELEVOPLYSNINGER "
    "EO ON EO.ELEVID = P1.ID INNER JOIN TELEVTILHOLD EH ON EH.ELEVID = P1.ID AND EH.FRA_DATO "
    "<=:WORKDATE AND ((EH.TIL_DATO >= :WORKDATE) OR (EH.TIL_DATO IS NULL)) INNER JOIN THOLD H ON "
    "H.STAMKLASSE = 1 AND EH.HOLDID = H.ID INNER JOIN TSKOLEAR SA ON SA.ID = :SKOLEARID AND "
    "H.SKOLEARID = SA.ID INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID LEFT JOIN TPOSTBY PB ON "
    "P1.POSTNR = PB.POSTNR WHERE ");

const QString befordringCaption = QStringLiteral("Befordringsudskrift");

// Name, type and designer sample of the pupil values both printouts share.
struct BefordringVaerdi
{
    const char *name;
    int type;
    const char *sample;
};
// The position in this table ties a name to its value: befordringRaekke returns its texts in the
// same order, and SetFields and SetVariables pair them by index. A new entry needs a value at the
// same place there, or later values land under the wrong names and the index runs past the end of
// the list.
const BefordringVaerdi befordringVaerdier[] = {
    {"Elev.Stamklasse", report::TypeText, "9.X"},
    {"Elev.Fornavn", report::TypeText, "Anna"},
    {"Elev.Efternavn", report::TypeText, "Jensen"},
    {"Elev.CPR", report::TypeText, "010115-0000"},
    {"Elev.foedselsdato", report::TypeText, "01-01-2015"},
    {"Elev.Adresse1", report::TypeText, "Skolevej 1"},
    {"Elev.Adresse2", report::TypeText, ""},
    {"Elev.Postnummer", report::TypeText, "8830"},
    {"Elev.By", report::TypeText, "Tjele"},
    {"Elev.Telefon_Hjem", report::TypeText, "86 00 00 00"},
    {"Elev.Telefon_Mobil", report::TypeText, "20 00 00 00"},
    {"Elev.Telefon_Arbejde", report::TypeText, "87 00 00 00"},
    {"Befordring.HS_km", report::TypeNumber, "3.5"},
    {"Befordring.HS_Rutenr", report::TypeText, "12"},
    {"Befordring.HS_Zoner", report::TypeText, "2"},
    {"Befordring.HS_Kode", report::TypeText, "Skolebus"},
    {"Befordring.SI_km", report::TypeNumber, "1.2"},
    {"Befordring.SI_Rutenr", report::TypeText, "3"},
    {"Befordring.SI_Zoner", report::TypeText, "1"},
    {"Befordring.SI_Kode", report::TypeText, "Taxi"},
    {"Befordring.Farlig_Skolevej", report::TypeBoolean, "0"},
    {"Elev.Skolenavn", report::TypeText, "Eksempelskolen"},
    {"Elev.Skolekode", report::TypeText, "280101"},
};

// A null distance becomes "0", so that the numeric report value gets a number and not an empty
// text.
QString befordringKm(const db::Value &v)
{
    return v.isNull() ? QStringLiteral("0") : printvalues::decimalValue(v.asDouble());
}

// The row's values in the order of befordringVaerdier.
QStringList befordringRaekke(const db::DataSet &r)
{
    const auto s = [&](const char *column) {
        return r.fieldByName(QString::fromLatin1(column)).asString();
    };
    const QDate foedt = r.fieldByName(QStringLiteral("FOEDDTO")).asDate();
    // There are 23 values, as in befordringVaerdier; index 12, for example, is BEFORDRING_HS_KM
    // and goes to Befordring.HS_km. The flag for a dangerous road is reduced to "1" or "0", where
    // an integer other than 1 counts as "0".
    return {s("STAMKLASSE"),
            s("FORNAVN"),
            s("EFTERNAVN"),
            FormatCprForPrint(s("CPRNR")),
            foedt.isValid() ? foedt.toString(QStringLiteral("dd-MM-yyyy")) : QString(),
            s("PERSONADRESSE1"),
            s("ADRESSE2"),
            s("POSTNR"),
            s("BYNAVN"),
            s("TLF_HJEM"),
            s("TLF_MOBIL"),
            s("TLF_ARB"),
            befordringKm(r.fieldByName(QStringLiteral("BEFORDRING_HS_KM"))),
            s("BEFORDRING_HS_RUTENR"),
            s("BEFORDRING_HS_ZONER"),
            TransportKindText(r.fieldByName(QStringLiteral("BEFORDRING_HS_KODE")).asInteger()),
            befordringKm(r.fieldByName(QStringLiteral("BEFORDRING_SI_KM"))),
            s("BEFORDRING_SI_RUTENR"),
            s("BEFORDRING_SI_ZONER"),
            TransportKindText(r.fieldByName(QStringLiteral("BEFORDRING_SI_KODE")).asInteger()),
            r.fieldByName(QStringLiteral("BEFORDRING_FARLIGSKOLEVEJ")).asInteger() == 1
                ? QStringLiteral("1")
                : QStringLiteral("0"),
            s("SKOLENAVN"),
            s("SKOLEKODE")};
}

QString befordringBuskort(const db::DataSet &r)
{
    return printvalues::dateValue(r.fieldByName(QStringLiteral("BUSKORT_TILDELT_DATO")).asDate());
}

// A missing picture prints the label or row without it.
QString befordringBillede(const db::DataSet &r)
{
    try {
        return printvars::PrintPictureFileName(
            r.fieldByName(QStringLiteral("UNIC_HASH")).asString());
    } catch (const std::exception &) {
        return {};
    }
}

// The condition text names its parameters and Params carries their values, so the SQL and the
// values must come from the same TBetingelse.
void befordringBind(db::DataSet &ds, const TBetingelse &b)
{
    for (const auto &[name, value] : b.Params)
        ds.setParam(name, value);
}

// The selection of the ticked criteria and the filter; a message and nothing without one.
std::optional<TBetingelse> befordringUdvalg(const TBefordringsUdskrift &u, bool labels)
{
    // Labels demand at least one ticked criterion here. A list with criteria but no tick goes on
    // to BuildSelection and gets the second message if that gives no condition. A caller that
    // receives a selection can therefore rely on it not being empty.
    bool anyTicked = false;
    for (const TKriterie &k : u.Kriterier)
        anyTicked = anyTicked || k.Valgt;
    if (u.Kriterier.isEmpty() || (labels && !anyTicked)) {
        Dialogs().information(
            QStringLiteral("Du skal opsætte et eller flere kriterier for udskriften"),
            befordringCaption);
        return std::nullopt;
    }
    const TBetingelse sel = BuildSelection(u.Kriterier, u.Filter);
    if (sel.isEmpty()) {
        Dialogs().information(
            QStringLiteral("Du skal vælge et eller flere kriterier for udskriften"),
            befordringCaption);
        return std::nullopt;
    }
    return sel;
}

// Returns an open set that belongs to the caller. HOLDID is bound just when a class is passed, and
// the SQL must then contain :HOLDID; the label print writes its class ids into the text and passes
// std::nullopt.
std::unique_ptr<db::DataSet> befordringElever(const QString &sql, const TBetingelse &sel,
                                              int skoleaarId, std::optional<int> holdId)
{
    TDM &dm = DM();
    auto ds = std::make_unique<db::DataSet>(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    ds->setSelectSQL(sql);
    befordringBind(*ds, sel);
    ds->setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    ds->setParam(QStringLiteral("SKOLEARID"), skoleaarId);
    if (holdId)
        ds->setParam(QStringLiteral("HOLDID"), *holdId);
    ds->open();
    return ds;
}

QStringList befordringIdTekster(const QList<int> &ids)
{
    QStringList out;
    for (int id : ids)
        out << QString::number(id);
    return out;
}

// Gathers the CPR numbers of the groups into one log entry. A pupil can occur in two groups, so
// sets giving "a,b" and "b,c" are logged as "a,b,c". An empty text is skipped because splitting it
// would add an empty number. The print loops call first() themselves and do not depend on where
// the cursors stand after this.
void befordringLog(printing::TSkoleUdskrift &run, const QString &message,
                   const std::vector<std::unique_ptr<db::DataSet>> &sets)
{
    QStringList printed;
    for (const auto &ds : sets) {
        const QString cprs = printing::CprListe(*ds);
        if (!cprs.isEmpty())
            printed << cprs.split(u',');
    }
    printed.removeDuplicates();
    run.Log(message, printed.join(u','));
}

} // namespace

QString TransportKindText(int Kode)
{
    // The master card abbreviates this one kind; the transport printouts spell it out.
    return Kode == 4 ? QStringLiteral("Cykelgodtgørelse") : printvalues::befordringstype(Kode);
}

void TUdskrivBefordring::DefineSampleFields(report::Engine &LL)
{
    for (const BefordringVaerdi &v : befordringVaerdier)
        LL.LlDefineFieldExt(QString::fromUtf8(v.name), QString::fromUtf8(v.sample), v.type);
    LL.LlDefineFieldExt(QStringLiteral("Befordring.Buskort_Tildelt_Dato"),
                        printvalues::dateValue(QDate::currentDate()), report::TypeDate);
    LL.LlDefineFieldExt(QStringLiteral("Elev.Billede"), QString(), report::TypePicture);
}

// Kind 35 is the label, where the pupil values are variables because the label print sends no
// table records. Other kinds get the class and school values that surround the list. SetVariables
// branches on the same number, so both must be called with the same Kind.
void TUdskrivBefordring::DefineSampleVariables(report::Engine &LL, int Kind)
{
    if (Kind == 35) {
        for (const BefordringVaerdi &v : befordringVaerdier)
            LL.LlDefineVariableExt(QString::fromUtf8(v.name), QString::fromUtf8(v.sample), v.type);
        for (const char *name : {"Elev.TelefonBeskrivelse1", "Elev.Telefon1",
                                 "Elev.TelefonBeskrivelse2", "Elev.Telefon2"})
            LL.LlDefineVariableExt(QString::fromLatin1(name), QString(), report::TypeText);
        LL.LlDefineVariableExt(QStringLiteral("Elev.Billede"), QString(), report::TypePicture);
        LL.LlDefineFieldExt(QStringLiteral("Befordring.Buskort_Tildelt_Dato"),
                            printvalues::dateValue(QDate::currentDate()), report::TypeDate);
        return;
    }
    const std::pair<const char *, const char *> samples[] = {
        {"Klasse.Betegnelse", "9.X"},
        {"Skole.Navn", "Eksempelskolen"},
        {"Skole.Skoleår", "2026/27"},
        {"Skole.Adresse", "Skolevej 1"},
        {"Skole.Postnr", "8830"},
        {"Skole.Postdistrikt", "Tjele"},
        {"Skole.Telefon", "98 76 54 32"},
        {"Skole.Fax", ""},
        {"Skole.Email", "kontor@skole.example"},
        {"Klasse.Klassespor", "A"}};
    for (auto [name, sample] : samples)
        LL.LlDefineVariableExt(QString::fromUtf8(name), QString::fromUtf8(sample),
                               report::TypeText);
    LL.LlDefineVariableExt(QStringLiteral("Klasse.Klassetrin"), QStringLiteral("3"),
                           report::TypeNumber);
}

void TUdskrivBefordring::SetFields(report::Engine &LL, const db::DataSet &Row)
{
    const QStringList values = befordringRaekke(Row);
    int i = 0;
    for (const BefordringVaerdi &v : befordringVaerdier)
        LL.LlDefineFieldExt(QString::fromUtf8(v.name), values[i++], v.type);
    LL.LlDefineFieldExt(QStringLiteral("Befordring.Buskort_Tildelt_Dato"), befordringBuskort(Row),
                        report::TypeDate);
    // The picture is looked up just when the layout uses it, which otherwise spares a lookup per
    // pupil.
    if (LL.LlPrintIsFieldUsed(QStringLiteral("Elev.Billede")))
        LL.LlDefineFieldExt(QStringLiteral("Elev.Billede"), befordringBillede(Row),
                            report::TypePicture);
}

// For kind 35 Row is a pupil row and must not be null, since it is dereferenced at once. For the
// list it is a THOLD row in class mode and null otherwise; the class values are then defined as
// empty, so that the samples do not stay in place.
void TUdskrivBefordring::SetVariables(report::Engine &LL, const db::DataSet *Row, int Kind)
{
    if (Kind == 35) {
        const QStringList values = befordringRaekke(*Row);
        int i = 0;
        for (const BefordringVaerdi &v : befordringVaerdier)
            LL.LlDefineVariableExt(QString::fromUtf8(v.name), values[i++], v.type);
        LL.LlDefineFieldExt(QStringLiteral("Befordring.Buskort_Tildelt_Dato"),
                            befordringBuskort(*Row), report::TypeDate);
        if (LL.LlPrintIsVariableUsed(QStringLiteral("Elev.Billede")))
            LL.LlDefineVariableExt(QStringLiteral("Elev.Billede"), befordringBillede(*Row),
                                   report::TypePicture);
        return;
    }
    const auto text = [&](const char *name, const QString &value) {
        LL.LlDefineVariableExt(QString::fromUtf8(name), value, report::TypeText);
    };
    text("Klasse.Betegnelse",
         Row ? Row->fieldByName(QStringLiteral("BETEGNELSE")).asString() : QString());
    LL.LlDefineVariableExt(QStringLiteral("Klasse.Klassetrin"),
                           Row ? Row->fieldByName(QStringLiteral("KLASSETRIN")).asString()
                               : QString(),
                           report::TypeNumber);
    text("Klasse.Klassespor",
         Row ? Row->fieldByName(QStringLiteral("KLASSESPOR")).asString() : QString());
    TBruger &b = Bruger();
    const TSkole *s = b.Skole.get();
    text("Skole.Navn", s ? s->Skolenavn : QString());
    text("Skole.Skoleår", b.GetSkoleaarTekst());
    text("Skole.Adresse", s ? s->Adresse1 : QString());
    text("Skole.Postnr", s ? QString::number(s->Postnr) : QString());
    text("Skole.Postdistrikt", s ? s->Bynavn : QString());
    text("Skole.Telefon", s ? s->Tlfnr : QString());
    text("Skole.Fax", s ? s->Faxnr : QString());
    text("Skole.Email", s ? s->Email : QString());
}

// Prints a table per class in class mode and per school year otherwise. The selection is settled
// before the report is opened, so missing criteria give their message without ChooseAndStart being
// reached.
void PrintBefordringsliste(QWidget *ParentHandle, const TBefordringsUdskrift &u)
{
    if (u.Kriterier.isEmpty()) {
        Dialogs().information(
            QStringLiteral("Du skal opsætte et eller flere kriterier for udskriften"),
            befordringCaption);
        return;
    }
    const std::optional<TBetingelse> sel = befordringUdvalg(u, false);
    if (!sel)
        return;
    printing::TSkoleUdskrift run(ParentHandle, 38);
    report::Engine &LL = run.LL();
    TUdskrivBefordring defs;
    defs.DefineSampleVariables(LL, 1);
    defs.DefineSampleFields(LL);
    if (!run.ChooseAndStart())
        return;

    TDM &dm = DM();
    // OrderBy and the data sets below use this read transaction, so it has to be running first.
    dm.pFIBTransactionRead.startIfNeeded();
    // The brackets hold the criteria together: without them H.ID = :HOLDID AND A OR B would be
    // read as (H.ID = :HOLDID AND A) OR B and could bring in pupils of other classes.
    const QString where =
        u.KlasseMode ? QStringLiteral("H.ID = :HOLDID AND (") + sel->Sql + u')' : sel->Sql;
    const QString sql = befordringElevSql + where;
    // The order is worked out once, from the SQL without ORDER BY, and reused, since the groups
    // differ in parameter values and not in text.
    const QString orderBy = run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead);
    // Every group's rows are read first, so that the §19 record precedes the print.
    std::vector<std::unique_ptr<db::DataSet>> grupper;
    std::unique_ptr<db::DataSet> klasser;
    if (u.KlasseMode) {
        klasser = std::make_unique<db::DataSet>(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        klasser->setSelectSQL(QStringLiteral("SELECT * FROM THOLD WHERE ID IN (") +
                              printing::CheckedIdList(befordringIdTekster(u.Ids)) +
                              QStringLiteral(") ORDER BY KLASSETRIN, KLASSESPOR, ID"));
        klasser->open();
        // Group n belongs to row n of klasser, which the print loop reads again. A class without
        // pupils must therefore still get its empty set, or the later groups would print under the
        // wrong class.
        for (klasser->first(); !klasser->eof(); klasser->next())
            grupper.push_back(
                befordringElever(sql + orderBy, *sel, Bruger().GetSkoleaarId(),
                                 klasser->fieldByName(QStringLiteral("ID")).asInteger()));
    } else {
        for (int skoleaarId : u.Ids)
            grupper.push_back(befordringElever(sql + orderBy, *sel, skoleaarId, std::nullopt));
    }
    befordringLog(run, QStringLiteral("Udskrift af befordringsliste"), grupper);

    // Without classes the report state is reset once, ahead of the first school year. In class
    // mode the loop resets it for each class, so that a class starts afresh after the one before.
    if (!u.KlasseMode) {
        LL.LlPrintResetProjectState();
        LL.LlPrintResetObjectStates();
    }
    const int m = int(grupper.size());
    for (int n = 0; n < m; ++n) {
        db::DataSet &ds = *grupper[n];
        if (u.KlasseMode) {
            // Brings klasser to the row of group n by rewinding and stepping: n = 2 calls next()
            // twice and lands on the third class. This comes before the empty check, so the
            // progress text names a class even when it is skipped.
            klasser->first();
            for (int i = 0; i < n; ++i)
                klasser->next();
            LL.LlPrintResetProjectState();
            LL.LlPrintResetObjectStates();
            run.Progress(QStringLiteral("Udskriver befordringsliste for %1")
                             .arg(klasser->fieldByName(QStringLiteral("BETEGNELSE")).asString()),
                         printing::ProgressPercent(n + 1, m));
            // A class without selected pupils prints no page.
            if (ds.isEmpty())
                continue;
        }
        defs.SetVariables(LL, u.KlasseMode ? klasser.get() : nullptr, 1);
        printing::PrintVariables(LL);
        // In class mode the progress follows the classes; here it follows the pupils and starts
        // over for each school year. An empty set does not enter the loop, so ProgressPercent is
        // not called with a total of 0.
        const int rows = ds.recordCount();
        int row = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            if (!u.KlasseMode)
                run.Progress(QStringLiteral("Udskriver befordringsliste"),
                             printing::ProgressPercent(++row, rows));
            // PrintRecord gets no row, just the engine with the values last defined, so SetFields
            // has to come first.
            defs.SetFields(LL, ds);
            printing::PrintRecord(LL);
        }
        printing::PrintFieldsEnd(LL);
    }
    run.End();
}

// Prints a label per pupil row, with the pupil's values sent as variables. At least one criterion
// must be ticked, which the list does not ask for at this point.
void PrintBefordringsetikette(QWidget *ParentHandle, const TBefordringsUdskrift &u)
{
    printing::TSkoleUdskrift run(ParentHandle, 39);
    report::Engine &LL = run.LL();
    TUdskrivBefordring defs;
    defs.DefineSampleVariables(LL, 35);
    if (!run.ChooseAndStart())
        return;
    const std::optional<TBetingelse> sel = befordringUdvalg(u, true);
    if (!sel)
        return;

    TDM &dm = DM();
    dm.pFIBTransactionRead.startIfNeeded();
    std::vector<std::unique_ptr<db::DataSet>> grupper;
    if (u.KlasseMode) {
        // One query covers the chosen classes, so the order from OrderBy runs across them and does
        // not start over in each class, as it does in the list. The criteria are bracketed to keep
        // an OR inside the class restriction.
        const QString sql = befordringElevSql + QStringLiteral("H.ID IN (") +
                            printing::CheckedIdList(befordringIdTekster(u.Ids)) +
                            QStringLiteral(") AND (") + sel->Sql + u')';
        grupper.push_back(
            befordringElever(sql + run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead), *sel,
                             Bruger().GetSkoleaarId(), std::nullopt));
    } else {
        const QString sql = befordringElevSql + sel->Sql;
        const QString orderBy = run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead);
        // SKOLEARID takes a single id, so a school year is a set of its own. The labels are sorted
        // within a year, and the years follow the order of Ids.
        for (int skoleaarId : u.Ids)
            grupper.push_back(befordringElever(sql + orderBy, *sel, skoleaarId, std::nullopt));
    }
    befordringLog(run, QStringLiteral("Udskrift af befordringsetiketter"), grupper);

    run.Progress(QStringLiteral("Udskriver befordringslabels"), 50);
    LL.LlPrintResetProjectState();
    LL.LlPrintResetObjectStates();
    // A pupil's values replace those of the one before, and PrintVariables then prints from them.
    // An empty group adds nothing.
    for (const auto &ds : grupper)
        for (ds->first(); !ds->eof(); ds->next()) {
            defs.SetVariables(LL, ds.get(), 35);
            printing::PrintVariables(LL);
        }
    run.End();
}

// Creates the controls first, then the layout and the connections, and loads data last: loadKoder
// fills grdKoder and LoadCriteria fills clbKriterier, so both need the widgets to exist.
TfrmUdskrivBefordring::TfrmUdskrivBefordring(QWidget *Owner, bool KlasseMode, const QList<int> &Ids,
                                             const QString &KriterieFil)
    : TBaseForm(Owner)
    , klasseMode(KlasseMode)
    , ids(Ids)
    , kriterieFil(KriterieFil)
{
    setObjectName(QStringLiteral("frmUdskrivBefordring"));
    setWindowTitle(QStringLiteral("Udskriv befordring"));
    RememberLayout = false;
    resize(640, 520);
    // textEdited fires when the user types and not on setText, so fillEditors can fill the boxes
    // without marking the criterion as changed.
    const auto edit = [this](const char *name, const QString &hint = QString()) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(hint);
        connect(e, &QLineEdit::textEdited, this, [this] { setEdited(); });
        return e;
    };
    // clicked is likewise silent on setChecked. Pass false for edits when the box is not part of a
    // criterion, as with cbKoder.
    const auto check = [this](const char *name, const QString &text, bool edits = true) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        if (edits)
            connect(c, &QCheckBox::clicked, this, [this] { setEdited(); });
        return c;
    };
    const auto button = [this](const char *name, const QString &text, const QString &hint = {}) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        return b;
    };
    edFraTrin = edit("edFraTrin");
    edTilTrin = edit("edTilTrin");
    edAfstandMin = edit("edAfstandMin", QStringLiteral("Afstand i km."));
    edAfstandMax = edit("edAfstandMax", QStringLiteral("Afstand i km."));
    cbHjemSkole = check("cbHjemSkole", QStringLiteral("Hjem til Skole"));
    cbHjemSkole->setChecked(true);
    cbSkoleInstitution = check("cbSkoleInstitution", QStringLiteral("Skole til Institution"));
    cbFarligSkolevej = check("cbFarligSkolevej", QStringLiteral("Farlig skolevej"));
    btnGem = button("btnGem", QStringLiteral("Gem"));
    btnFortryd = button("btnFortryd", QStringLiteral("Fortryd"));
    clbKriterier = new QListWidget(this);
    clbKriterier->setObjectName(QStringLiteral("clbKriterier"));
    btnTilfoej = button("btnTilfoej", QStringLiteral("Tilføj &ny"));
    btnFjern =
        button("btnFjern", QStringLiteral("&Fjern valgte"),
               QStringLiteral("Med \"valgte\" menes kriterier der er markeret med flueben!"));
    btnUVM = button("btnUVM", QStringLiteral("UVM"),
                    QStringLiteral("UVM's minimumskrav for befordring"));
    btnUdskriv = button("btnUdskriv", QStringLiteral("&Udskriv"));
    auto *menu = new QMenu(btnUdskriv);
    menu->setObjectName(QStringLiteral("pmUdskriv"));
    QAction *etiket = menu->addAction(QStringLiteral("Befordringse&tikette"));
    etiket->setObjectName(QStringLiteral("mniEtiket"));
    QAction *liste = menu->addAction(QStringLiteral("Befordringsl&iste"));
    liste->setObjectName(QStringLiteral("mniListe"));
    btnUdskriv->setMenu(menu);
    edRute = edit("edRute", QStringLiteral("Enkeltværdi eller kommasepareret..."));
    edZone = edit("edZone", QStringLiteral("Enkeltværdi eller kommasepareret..."));
    // The filter is no part of a criterion.
    for (QLineEdit *e : {edRute, edZone})
        disconnect(e, &QLineEdit::textEdited, this, nullptr);
    cbKoder =
        check("cbKoder", QStringLiteral("Befordringskode (vælg for visning af koder)"), false);
    grdKoder = new QTableWidget(0, 1, this);
    grdKoder->setObjectName(QStringLiteral("grdKoder"));
    grdKoder->setHorizontalHeaderLabels({QStringLiteral("Befordringskode")});
    grdKoder->horizontalHeader()->setStretchLastSection(true);
    grdKoder->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With MultiSelection a plain click switches a row on or off, so several codes can be picked
    // without a modifier key.
    grdKoder->setSelectionMode(QAbstractItemView::MultiSelection);
    grdKoder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdKoder->setVisible(false);

    auto *kriterie = new QGroupBox(QStringLiteral("Udskriftskriterier..."), this);
    auto *form = new QFormLayout(kriterie);
    form->addRow(QStringLiteral("Klassetrin fra"), edFraTrin);
    form->addRow(QStringLiteral("Klassetrin til"), edTilTrin);
    form->addRow(QStringLiteral("Afstand min."), edAfstandMin);
    form->addRow(QStringLiteral("Afstand max."), edAfstandMax);
    form->addRow(cbHjemSkole);
    form->addRow(cbSkoleInstitution);
    form->addRow(cbFarligSkolevej);
    auto *gem = new QHBoxLayout;
    gem->addWidget(btnGem);
    gem->addWidget(btnFortryd);
    form->addRow(gem);
    auto *kombination = new QGroupBox(QStringLiteral("Kriteriekombination..."), this);
    (new QVBoxLayout(kombination))->addWidget(clbKriterier);
    auto *rediger = new QGroupBox(QStringLiteral("Rediger kriterier..."), this);
    auto *knapper = new QHBoxLayout(rediger);
    for (QPushButton *b : {btnTilfoej, btnFjern, btnUVM, btnUdskriv})
        knapper->addWidget(b);
    auto *filter = new QGroupBox(QStringLiteral("Filter..."), this);
    filter->setToolTip(QStringLiteral("Filtrere valgte kriterie(r) ved udskivning"));
    auto *filterForm = new QFormLayout(filter);
    filterForm->addRow(QStringLiteral("Rute"), edRute);
    filterForm->addRow(QStringLiteral("Zone"), edZone);
    filterForm->addRow(cbKoder);
    filterForm->addRow(grdKoder);
    auto *top = new QHBoxLayout;
    top->addWidget(kriterie);
    top->addWidget(kombination, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(rediger);
    layout->addWidget(filter);

    // Runs a handler inside showErrorsOf, since an exception must not escape from a slot into Qt's
    // event loop. The member pointer is captured by value, because guarded has returned long
    // before the signal arrives.
    const auto guarded = [this](void (TfrmUdskrivBefordring::*handler)()) {
        return [this, handler] { shell::showErrorsOf([this, handler] { (this->*handler)(); }); };
    };
    connect(btnGem, &QPushButton::clicked, this, guarded(&TfrmUdskrivBefordring::btnGemClick));
    connect(btnFortryd, &QPushButton::clicked, this,
            guarded(&TfrmUdskrivBefordring::btnFortrydClick));
    connect(btnTilfoej, &QPushButton::clicked, this,
            guarded(&TfrmUdskrivBefordring::btnTilfoejClick));
    connect(btnFjern, &QPushButton::clicked, this, guarded(&TfrmUdskrivBefordring::btnFjernClick));
    connect(btnUVM, &QPushButton::clicked, this, guarded(&TfrmUdskrivBefordring::btnUVMClick));
    connect(liste, &QAction::triggered, this, guarded(&TfrmUdskrivBefordring::mniListeClick));
    connect(etiket, &QAction::triggered, this, guarded(&TfrmUdskrivBefordring::mniEtiketClick));
    connect(clbKriterier, &QListWidget::itemClicked, this,
            guarded(&TfrmUdskrivBefordring::clbKriterierClick));
    // toggled also fires on setChecked, so when btnFjernClick unticks the box the code table is
    // cleared and hidden with it.
    connect(cbKoder, &QCheckBox::toggled, this, [this](bool on) { cbKoderToggled(on); });

    setClean();
    shell::showErrorsOf([this] { loadKoder(); });
    LoadCriteria(false);
    CentreOnOwner(this);
}

TfrmUdskrivBefordring::~TfrmUdskrivBefordring() = default;

// QDialog sends accept, reject and closing through done, so they are caught in one place. saved is
// set before the attempt, which limits it to one even if done runs again. What is written is the
// list; text left in the editors without Gem is not part of it.
void TfrmUdskrivBefordring::done(int Result)
{
    if (!saved) {
        saved = true;
        shell::showErrorsOf([this] { SaveCriteria(); });
    }
    TBaseForm::done(Result);
}

void TfrmUdskrivBefordring::loadKoder()
{
    TDM &dm = DM();
    dm.pFIBTransactionRead.startIfNeeded();
    // Takes the codes valid in the current school year: with SKOLEAAR 2026, a code from 2020
    // without an end year is listed, while one ending in 2025 is not. The cell shows KODE, and the
    // ID goes along as user data for Filter() to pass on.
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT ID, KODE FROM TBEFORDRINGSKODER WHERE FRA_SKOLEAAR <= "
                               ":SKOLEAAR AND (TIL_SKOLEAAR >= :SKOLEAAR OR TIL_SKOLEAAR IS NULL) "
                               "ORDER BY KODE"));
    q.setParam(QStringLiteral("SKOLEAAR"), Bruger().Skoleaar);
    q.execQuery();
    for (; !q.eof(); q.next()) {
        const int row = grdKoder->rowCount();
        grdKoder->insertRow(row);
        auto *item = new QTableWidgetItem(q.fieldByName(QStringLiteral("KODE")).asString());
        item->setData(Qt::UserRole, q.fieldByName(QStringLiteral("ID")).asInteger());
        grdKoder->setItem(row, 0, item);
    }
    grdKoder->clearSelection();
}

// An item carries a whole criterion: name as text, tick as check state, four limits as strings
// under UserRole + 1 and three flags under UserRole + 2. Kriterier() reads them by position and
// btnGemClick writes the same layout, so a change of order must be made in all three places.
void TfrmUdskrivBefordring::addItem(const TKriterie &k)
{
    auto *item = new QListWidgetItem(k.Beskrivelse, clbKriterier);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(k.Valgt ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole + 1, QStringList{k.FraTrin, k.TilTrin, k.AfstandMin, k.AfstandMax});
    item->setData(Qt::UserRole + 2,
                  QList<QVariant>{k.HjemSkole, k.SkoleInstitution, k.FarligSkolevej});
}

// Rebuilds the criteria from the items. The result follows the rows, so value(row) is the
// criterion of that row. A position missing from the stored lists reads as an empty text or false.
QList<TKriterie> TfrmUdskrivBefordring::Kriterier() const
{
    QList<TKriterie> out;
    for (int i = 0; i < clbKriterier->count(); ++i) {
        const QListWidgetItem *item = clbKriterier->item(i);
        TKriterie k;
        k.Beskrivelse = item->text();
        const QStringList v = item->data(Qt::UserRole + 1).toStringList();
        const QList<QVariant> b = item->data(Qt::UserRole + 2).toList();
        k.FraTrin = v.value(0);
        k.TilTrin = v.value(1);
        k.AfstandMin = v.value(2);
        k.AfstandMax = v.value(3);
        k.HjemSkole = b.value(0).toBool();
        k.SkoleInstitution = b.value(1).toBool();
        k.FarligSkolevej = b.value(2).toBool();
        k.Valgt = item->checkState() == Qt::Checked;
        out << k;
    }
    return out;
}

TBetingelse TfrmUdskrivBefordring::Filter() const
{
    QList<int> koder;
    for (const QModelIndex &i : grdKoder->selectionModel()->selectedRows())
        koder << grdKoder->item(i.row(), 0)->data(Qt::UserRole).toInt();
    // The order of selectedRows can depend on how the rows were picked. Sorting makes the filter
    // independent of that: 7 picked before 3 still gives 3, 7.
    std::sort(koder.begin(), koder.end());
    return BuildFilter(edRute->text(), edZone->text(), koder);
}

// Appends without clearing, so btnUVMClick adds to what is already listed. Criteria that were read
// are added even when Fejl holds messages, which are shown together afterwards. The :: picks the
// free function; without it the name would mean this method.
void TfrmUdskrivBefordring::LoadCriteria(bool AddUvm)
{
    const TKriterieLaesning read = ::LoadCriteria(kriterieFil, AddUvm);
    for (const TKriterie &k : read.Kriterier)
        addItem(k);
    if (!read.Fejl.isEmpty())
        Dialogs().warning(read.Fejl.join(QStringLiteral("\r\n")),
                          QStringLiteral("Befordringskriterier"));
}

void TfrmUdskrivBefordring::SaveCriteria()
{
    ::SaveCriteria(kriterieFil, Kriterier());
}

// Remembers the row at the first change and keeps it through later ones, because the current row
// may move before the edit is saved. With no row selected it stays -1: the buttons are enabled,
// but askToSave asks nothing.
void TfrmUdskrivBefordring::setEdited()
{
    if (redigeret < 0)
        redigeret = clbKriterier->currentRow();
    btnGem->setEnabled(true);
    btnFortryd->setEnabled(true);
}

// Has to follow whatever stores or drops the edits. redigeret is a row number and could point at
// another criterion once rows have been removed.
void TfrmUdskrivBefordring::setClean()
{
    redigeret = -1;
    btnGem->setEnabled(false);
    btnFortryd->setEnabled(false);
}

void TfrmUdskrivBefordring::fillEditors(const TKriterie &k)
{
    edFraTrin->setText(k.FraTrin);
    edTilTrin->setText(k.TilTrin);
    edAfstandMin->setText(k.AfstandMin);
    edAfstandMax->setText(k.AfstandMax);
    cbHjemSkole->setChecked(k.HjemSkole);
    cbSkoleInstitution->setChecked(k.SkoleInstitution);
    cbFarligSkolevej->setChecked(k.FarligSkolevej);
}

// Works on a copy, so k is unchanged when KontrollerKriterie returns a message. The description
// and the tick are not in the editors and come along from the k passed in.
bool TfrmUdskrivBefordring::readEditors(TKriterie &k)
{
    TKriterie next = k;
    next.FraTrin = edFraTrin->text().trimmed();
    next.TilTrin = edTilTrin->text().trimmed();
    next.AfstandMin = NormaliserAfstand(edAfstandMin->text());
    next.AfstandMax = NormaliserAfstand(edAfstandMax->text());
    next.HjemSkole = cbHjemSkole->isChecked();
    next.SkoleInstitution = cbSkoleInstitution->isChecked();
    next.FarligSkolevej = cbFarligSkolevej->isChecked();
    const QString fejl = KontrollerKriterie(next);
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl, QStringLiteral("Rediger kriterie"));
        return false;
    }
    k = next;
    return true;
}

// A click has already moved the current row when this runs. With row 0 edited and row 2 clicked,
// edited is 0 and clicked is 2: the highlight goes back to 0 for the save and then returns to 2.
// setCurrentRow does not emit itemClicked, so this does not start over. After a no, the caller
// overwrites the edits.
void TfrmUdskrivBefordring::askToSave()
{
    if (redigeret < 0)
        return;
    const int edited = redigeret;
    const int clicked = clbKriterier->currentRow();
    if (Dialogs().askYesNo(QStringLiteral("Der er ændringer.\r\nØnsker du at gemme?"),
                           QStringLiteral("Bekræft"))) {
        clbKriterier->setCurrentRow(edited);
        btnGemClick();
        clbKriterier->setCurrentRow(clicked);
    }
    setClean();
}

// askToSave comes first because fillEditors overwrites the boxes. The row is read afterwards, when
// the clicked one is current again.
void TfrmUdskrivBefordring::clbKriterierClick()
{
    askToSave();
    const int row = clbKriterier->currentRow();
    if (row < 0) {
        Dialogs().information(QStringLiteral("Du har ikke markeret et kriterie til redigering"),
                              QStringLiteral("Rediger kriterie"));
        return;
    }
    fillEditors(Kriterier().value(row));
    setClean();
}

// Takes the same path as a click on the current row, question included: a no brings the stored
// values back into the editors, a yes goes through btnGemClick first.
void TfrmUdskrivBefordring::btnFortrydClick()
{
    clbKriterierClick();
}

void TfrmUdskrivBefordring::btnGemClick()
{
    // The arrow keys move the highlight without itemClicked, so the edited row takes precedence
    // over the current one. With no edited row the current one is used, and -1 ends in the
    // message.
    const int row = redigeret >= 0 ? redigeret : clbKriterier->currentRow();
    if (row < 0 || row >= clbKriterier->count()) {
        Dialogs().information(QStringLiteral("Du har ikke markeret et kriterie til redigering"),
                              QStringLiteral("Rediger kriterie"));
        return;
    }
    TKriterie k = Kriterier().value(row);
    if (!readEditors(k))
        return;
    QListWidgetItem *item = clbKriterier->item(row);
    // Rewrites just the two data lists; the item keeps its name and its tick.
    item->setData(Qt::UserRole + 1, QStringList{k.FraTrin, k.TilTrin, k.AfstandMin, k.AfstandMax});
    item->setData(Qt::UserRole + 2,
                  QList<QVariant>{k.HjemSkole, k.SkoleInstitution, k.FarligSkolevej});
    fillEditors(k);
    setClean();
}

void TfrmUdskrivBefordring::btnTilfoejClick()
{
    // Without an answer nothing is added, while an answer of just spaces gets the standard name.
    const std::optional<QString> navn =
        Dialogs().askText(QStringLiteral("Kriteriebeskrivelse"),
                          QStringLiteral("Giv evt. kriteriet et beskrivende navn"),
                          QStringLiteral("Brugerdefineret kriterie"));
    if (!navn)
        return;
    TKriterie k;
    k.Beskrivelse =
        navn->trimmed().isEmpty() ? QStringLiteral("Brugerdefineret kriterie") : navn->trimmed();
    if (!readEditors(k))
        return;
    // The new criterion takes the values in the editors, and the row edited until now keeps its
    // stored ones, hence setClean without a question. The list is not sorted, so the new item is
    // the last row.
    addItem(k);
    clbKriterier->setCurrentRow(clbKriterier->count() - 1);
    setClean();
}

void TfrmUdskrivBefordring::btnFjernClick()
{
    // Runs backwards because takeItem moves later rows up: going forwards with rows 1 and 2
    // ticked, removing 1 would put 2 in its place and the loop would step past it. takeItem gives
    // up ownership, so the item is deleted here. The ticks decide, not the highlight.
    for (int i = clbKriterier->count() - 1; i >= 0; --i)
        if (clbKriterier->item(i)->checkState() == Qt::Checked)
            delete clbKriterier->takeItem(i);
    // Puts the editors and the filter back to how a new window shows them, with just cbHjemSkole
    // ticked.
    for (QLineEdit *e : {edFraTrin, edTilTrin, edAfstandMin, edAfstandMax, edRute, edZone})
        e->clear();
    cbFarligSkolevej->setChecked(false);
    cbSkoleInstitution->setChecked(false);
    cbHjemSkole->setChecked(true);
    cbKoder->setChecked(false);
    grdKoder->clearSelection();
    setClean();
}

void TfrmUdskrivBefordring::btnUVMClick()
{
    LoadCriteria(true);
}

// Filter() looks at the selection and not at this box, so the selection has to go when the table
// is hidden; otherwise codes out of sight would still limit the print.
void TfrmUdskrivBefordring::cbKoderToggled(bool Checked)
{
    if (!Checked)
        grdKoder->clearSelection();
    grdKoder->setVisible(Checked);
}

void TfrmUdskrivBefordring::mniListeClick()
{
    // Criteria, ticks and filter are read at this moment. Edits not yet stored with Gem are not in
    // the list and do not affect the print.
    PrintBefordringsliste(this, {klasseMode, ids, Kriterier(), Filter()});
}

void TfrmUdskrivBefordring::mniEtiketClick()
{
    PrintBefordringsetikette(this, {klasseMode, ids, Kriterier(), Filter()});
}

void ShowUdskrivBefordring(QWidget *Owner, bool KlasseMode, const QList<int> &Ids)
{
    // The result of runModal is not needed: printing happens from the menu while the window is
    // open, and done saves the criteria.
    TfrmUdskrivBefordring window(Owner, KlasseMode, Ids);
    shell::runModal(window);
}
