/*
 * Prints the detailed measures of pupils as a run of typed lines. Print asks for the period and,
 * for an administration, the selection, and stores the answers in members before the base class
 * starts the run. OpenData then picks one of three person statements and prepares three detail
 * statements, which NextRecord runs again for every person. Lines are printed one step late: a
 * line's fields are defined first and printed when the next line is about to replace them.
 * CprNumre collects the persons handled, so that AfterPrint can log them.
 */
#include "printing/library/udskrift_tiltag.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_repository.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "printing/library/vaelg_udskriftindhold.h"
#include "shell/modal_runner.h"

using namespace printing;

namespace {

const int TiltagText = report::TypeText;
const int TiltagNumber = report::TypeNumber;
const int TiltagDate = report::TypeDate;

// Gives a date as eight digits, so 1 August 2010 becomes "20100801"; a missing or invalid date
// gives an empty text.
QString tiltagDato(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// Decides between the municipality's statement with its larger dialog and the single school's. A
// user without a school counts as a school user here, so callers may dereference the school once
// this has returned true.
bool erForvaltning()
{
    const TSkole *skole = Bruger().Skole.get();
    return skole && skole->Forvaltning;
}

} // namespace

// The period starts as the whole school year: for Skoleaar 2010 it runs from 1 August 2010 to 31
// July 2011. Print offers these dates in its dialog and replaces them with the user's.
TUdskriftTiltag::TUdskriftTiltag(QWidget *ParentHandle)
    : TUdskrift(ParentHandle, 2)
{
    Title = QStringLiteral("tiltag");
    const int aar = Bruger().Skoleaar;
    FraDato = QDate(aar, 8, 1);
    TilDato = QDate(aar + 1, 7, 31);
}

// Defined here, where db::Query is a complete type; the header just declares that class, and the
// unique_ptr members cannot delete an incomplete one.
TUdskriftTiltag::~TUdskriftTiltag() = default;

// A blank text lifts the restriction. Print and OpenData both test personIds for emptiness to tell
// a fixed list of persons from a selection by period and category, so it must be set before Print.
void TUdskriftTiltag::SetPersonIds(const QString &CommaText)
{
    // The ids go into the statement's text: whole numbers only.
    personIds = CommaText.trimmed().isEmpty() ? QString() : CheckedIdList(CommaText);
}

// Declares every field a line can carry, with sample values, after the base class has declared its
// own. Names and types here must agree with those NextRecord and setPersonLine define, or a
// template would refer to a field that never gets its real value.
void TUdskriftTiltag::DefineData()
{
    TUdskrift::DefineData();
    const TSkole *skole = Bruger().Skole.get();
    const QString skolekode = skole ? QString::number(skole->Skolekode) : QString();
    const QString skolenavn = skole ? skole->Skolenavn : QString();
    const QString kommune = skole ? QString::number(skole->KommuneId) : QString();
    const QString kommunenavn = skole ? skole->KommuneNavn : QString();
    const QString aug = QStringLiteral("20100801");
    const QString jul = QStringLiteral("20100731");
    const struct
    {
        const char *name;
        QString sample;
        int type;
    } fields[] = {
        {"Linietype", QStringLiteral("Design"), TiltagText},
        {"Person.CPRNR", QStringLiteral("0101101234"), TiltagText},
        {"Person.Fornavn", QStringLiteral("Anna"), TiltagText},
        {"Person.Efternavn", QStringLiteral("Hansen"), TiltagText},
        {"Skole.Skolekode", skolekode, TiltagText},
        {"Skole.Skolenavn", skolenavn, TiltagText},
        {"Skole.Klassebetegnelse", QStringLiteral("1A"), TiltagText},
        {"Skole.KlasseType", QStringLiteral("Normalklasse - fuldt årgangsdelte"), TiltagText},
        {"Skole.FraDato", aug, TiltagDate},
        {"Skole.TilDato", jul, TiltagDate},
        {"Tiltag.Type", QStringLiteral("3"), TiltagNumber},
        {"Tiltag.TypeText", QStringLiteral("Specialundervisning"), TiltagText},
        {"Tiltag.Totaltimer", QStringLiteral("10.75"), TiltagNumber},
        {"Tiltag.Henvisningsårsag", QStringLiteral("AKT - Adfærd, Kontakt og Trivsel (andet)"),
         TiltagText},
        {"Tiltag.Notat",
         QStringLiteral("Der ydes ekstra støtte til denne elev jvf. lovgivning herom."),
         TiltagText},
        {"Tiltag.EnkeltintegreretTiltag", QStringLiteral("1"), TiltagNumber},
        {"Tiltag.FraDato", aug, TiltagDate},
        {"Tiltag.TilDato", jul, TiltagDate},
        {"Tiltag.HenvistAfPPR", QStringLiteral("1"), TiltagNumber},
        {"Kommune.Kommunekode", kommune, TiltagNumber},
        {"Kommune.Navn", kommunenavn, TiltagText},
        {"Kommune.FraDato", aug, TiltagDate},
        {"Kommune.TilDato", jul, TiltagDate},
    };
    // The names hold Danish letters, as in "Tiltag.Henvisningsårsag", and are therefore read as
    // UTF-8.
    for (const auto &f : fields)
        Job->LlDefineFieldExt(QString::fromUtf8(f.name), f.sample, f.type);
}

// Logs the CPR numbers of the persons NextRecord has passed, joined by commas; a run without
// persons logs nothing. The list is filled only between OpenData and CloseData, so this has to run
// before CloseData empties it.
void TUdskriftTiltag::AfterPrint()
{
    if (!CprNumre.isEmpty())
        LogPrintJobParagraf19(Controller->Navn, GetUdskriftId(),
                              QStringLiteral("Udskrift af tiltag"), CprNumre.join(u','));
}

// Asks for the selection and then hands over to the base class. Cancelling returns before any
// member is changed, so the earlier period and selection stay in force.
void TUdskriftTiltag::Print()
{
    const bool forvaltning = erForvaltning();
    // Pupil categories and schools narrow the administration's procedure alone. With a fixed list
    // of persons they would have no effect, so the dialog hides them.
    const bool kategorier = forvaltning && personIds.isEmpty();
    // Declared outside the block because the dialog holds a pointer to it and must be gone before
    // the list is.
    QStringList skoler;
    {
        TfrmVaelgSpecTypeNuancering dialog(ParentHandle.data());
        dialog.SetElevkategorierVisible(kategorier);
        dialog.SetVisSkoler(kategorier);
        if (kategorier)
            dialog.SkoleIds = &skoler;
        dialog.SetFraDato(FraDato);
        dialog.SetTilDato(TilDato);
        if (forvaltning)
            dialog.KommuneKode = Bruger().Skole->AdminKommune;
        if (shell::runModal(dialog) != QDialog::Accepted)
            return;
        Elevkategorier = dialog.ElevkategoriFlag();
        FraDato = dialog.FraDato();
        TilDato = dialog.TilDato();
        // The chosen schools travel as one comma-separated parameter: "12" and "15" become
        // "12,15".
        if (kategorier)
            SkoleIds = skoler.join(u',');
        if (forvaltning)
            SkoleType = dialog.SkoletypeKode;
    }
    TUdskrift::Print();
}

// Starts from a clean state, since the same object can be printed more than once, then prepares
// the statements and runs the person query. The members set by Print or by the caller must be in
// place by now, as they become parameters here.
void TUdskriftTiltag::OpenData()
{
    CprNumre.clear();
    persons.reset();
    schools.reset();
    measures.reset();
    municipalities.reset();
    TDM &dm = DM();
    // Each statement uses the shared read transaction and is prepared once, which lets the detail
    // queries be run for person after person with new parameters only.
    const auto make = [&](const QString &sql) {
        auto q = std::make_unique<db::Query>(dm.pFIBDatabase, dm.pFIBTransactionRead, sql);
        q->prepare();
        return q;
    };
    const bool forvaltning = erForvaltning();
    // A fixed list wins over the kind of user and reads TPERSON directly. The period does not
    // filter persons in that case; it limits just their detail lines, so a listed pupil without
    // measures still gets a Person line.
    if (!personIds.isEmpty())
        persons = make(QStringLiteral("SELECT P.ID AS PERSON_ID, P.CPRNR, P.FORNAVN, P.EFTERNAVN "
                                      "FROM TPERSON P WHERE P.ID IN (") +
                       personIds + u')');
    else if (forvaltning)
        persons = make(QStringLiteral(
            "SELECT PERSON_ID, CPRNR, FORNAVN, EFTERNAVN FROM "
            "UDSKRIV_TILTAG_DETALJERET(:KOMMUNE_ID, "
            ":FRA_DATO, :TIL_DATO, :TILTAG_TYPE_ID, :EGNE_PA_EGNE, :EGNE_PA_FREMMEDE,  "
            ":FREMMEDE_PA_EGNE, :SKOLER_ID_LISTE, :SKOLE_TYPE)"));
    else
        persons = make(QStringLiteral("SELECT PERSON_ID, CPRNR, FORNAVN, EFTERNAVN FROM "
                                      "UDSKRIV_TILTAG_DETAL_FOR_SKOLE(:SKOLE_ID, :FRA_DATO, "
                                      ":TIL_DATO, :TILTAG_TYPE_ID)"));
    // The three detail statements are not run here: they need the PERSON_ID that NextRecord
    // supplies.
    schools = make(QStringLiteral(
        "SELECT SKOLE_ID, SKOLEKODE, SKOLENAVN, KLASSEBETEGNELSE, KLASSETYPEBET, FRA_DATO, "
        "TIL_DATO FROM UDSKRIV_TILTAG_DETALJER_SKOLER(:PERSON_ID, :PERIODE_FRA_DATO, "
        ":PERIODE_TIL_DATO)"));
    measures = make(QStringLiteral(
        "SELECT FRA_DATO, TIL_DATO, TOTAL_TIMER, HENVISNINGSAARSAG, NOTAT, "
        "ENKELTINTEGRERET_TILTAG, TILTAGTYPE_TEXT, HENVIST_AF_PPR FROM "
        "UDSKRIV_TILTAG_DETALJER_TILTAG(:PERSON_ID, :PERIODE_FRA_DATO, :PERIODE_TIL_DATO, "
        ":TILTAG_TYPE_ID)"));
    municipalities = make(QStringLiteral(
        "SELECT FRA_DATO, TIL_DATO, KOMMUNE_ID, KOMMUNE_NAVN FROM "
        "UDSKRIV_TILTAG_DETALJER_KOM(:PERSON_ID, :PERIODE_FRA_DATO, :PERIODE_TIL_DATO)"));

    // The statement for a fixed list has no parameters, so nothing may be set on it. The two
    // procedures share the period and the type and differ in the rest.
    if (personIds.isEmpty()) {
        persons->setParam(QStringLiteral("FRA_DATO"), FraDato);
        persons->setParam(QStringLiteral("TIL_DATO"), TilDato);
        persons->setParam(QStringLiteral("TILTAG_TYPE_ID"), int(TiltagType));
        const TSkole &skole = *Bruger().Skole;
        if (forvaltning) {
            persons->setParam(QStringLiteral("KOMMUNE_ID"), skole.KommuneId);
            // The procedure takes the categories as separate 1 or 0 parameters, while
            // Elevkategorier packs them as bits of one number.
            persons->setParam(QStringLiteral("EGNE_PA_EGNE"),
                              (Elevkategorier & EgneElevPaaEgneSkoler) ? 1 : 0);
            persons->setParam(QStringLiteral("EGNE_PA_FREMMEDE"),
                              (Elevkategorier & EgneElevPaaFremmedeSkoler) ? 1 : 0);
            persons->setParam(QStringLiteral("FREMMEDE_PA_EGNE"),
                              (Elevkategorier & FremmedeEleverPaaEgneSkoler) ? 1 : 0);
            persons->setParam(QStringLiteral("SKOLER_ID_LISTE"), SkoleIds);
            persons->setParam(QStringLiteral("SKOLE_TYPE"), int(SkoleType));
        } else {
            persons->setParam(QStringLiteral("SKOLE_ID"), skole.Id);
        }
    }
    persons->execQuery();
}

// Empties the CPR numbers once the run is over. The queries themselves live on until the next
// OpenData or the destructor.
void TUdskriftTiltag::CloseData()
{
    TUdskrift::CloseData();
    CprNumre.clear();
}

// Prints the line whose fields are defined at this moment. It must be called before the first
// field of the next line is set, or the two lines would mix.
void TUdskriftTiltag::printPending()
{
    PrintRecord(*Job);
}

void TUdskriftTiltag::setPersonLine()
{
    const auto v = [&](const char *name) {
        return persons->fieldByName(QLatin1String(name)).asString();
    };
    Job->LlDefineFieldExt(QStringLiteral("Linietype"), QStringLiteral("Person"), TiltagText);
    Job->LlDefineFieldExt(QStringLiteral("Person.CPRNR"), v("CPRNR"), TiltagText);
    Job->LlDefineFieldExt(QStringLiteral("Person.Fornavn"), v("FORNAVN"), TiltagText);
    Job->LlDefineFieldExt(QStringLiteral("Person.Efternavn"), v("EFTERNAVN"), TiltagText);
}

// Handles one person with all detail lines per call. For a pupil with two schools, one measure and
// one municipality the order is Person, Skole, Skole, Tiltag, Kommune: the first four are printed
// here by printPending, and the last is left defined for the caller to print. A pupil without
// details leaves just the Person line.
bool TUdskriftTiltag::NextRecord()
{
    if (persons->eof())
        return false;
    setPersonLine();
    const int personId = persons->fieldByName(QStringLiteral("PERSON_ID")).asInteger();
    // Sets the parameters the three detail statements have in common; the measures need the type
    // as well.
    const auto period = [&](db::Query &q) {
        q.setParam(QStringLiteral("PERSON_ID"), personId);
        q.setParam(QStringLiteral("PERIODE_FRA_DATO"), FraDato);
        q.setParam(QStringLiteral("PERIODE_TIL_DATO"), TilDato);
    };
    const auto text = [](db::Query &q, const char *name) {
        return q.fieldByName(QLatin1String(name)).asString();
    };
    const auto date = [](db::Query &q, const char *name) {
        return tiltagDato(q.fieldByName(QLatin1String(name)).asDate());
    };

    period(*schools);
    for (schools->execQuery(); !schools->eof(); schools->next()) {
        // On the first row this prints the Person line, on later rows the previous school.
        printPending();
        db::Query &q = *schools;
        Job->LlDefineFieldExt(QStringLiteral("Linietype"), QStringLiteral("Skole"), TiltagText);
        Job->LlDefineFieldExt(QStringLiteral("Skole.Skolekode"), text(q, "SKOLEKODE"), TiltagText);
        Job->LlDefineFieldExt(QStringLiteral("Skole.Skolenavn"), text(q, "SKOLENAVN"), TiltagText);
        Job->LlDefineFieldExt(QStringLiteral("Skole.Klassebetegnelse"), text(q, "KLASSEBETEGNELSE"),
                              TiltagText);
        Job->LlDefineFieldExt(QStringLiteral("Skole.KlasseType"), text(q, "KLASSETYPEBET"),
                              TiltagText);
        Job->LlDefineFieldExt(QStringLiteral("Skole.FraDato"), date(q, "FRA_DATO"), TiltagDate);
        Job->LlDefineFieldExt(QStringLiteral("Skole.TilDato"), date(q, "TIL_DATO"), TiltagDate);
    }
    // Closed before the next person's parameters are set and the query is run again.
    schools->close();

    period(*measures);
    measures->setParam(QStringLiteral("TILTAG_TYPE_ID"), int(TiltagType));
    for (measures->execQuery(); !measures->eof(); measures->next()) {
        printPending();
        db::Query &q = *measures;
        Job->LlDefineFieldExt(QStringLiteral("Linietype"), QStringLiteral("Tiltag"), TiltagText);
        // This is the type chosen for the whole printout, not a value of the row; the row's own
        // type follows as text.
        Job->LlDefineFieldExt(QStringLiteral("Tiltag.Type"), QString::number(TiltagType),
                              TiltagNumber);
        Job->LlDefineFieldExt(QStringLiteral("Tiltag.TypeText"), text(q, "TILTAGTYPE_TEXT"),
                              TiltagText);
        Job->LlDefineFieldExt(QStringLiteral("Tiltag.Totaltimer"), text(q, "TOTAL_TIMER"),
                              TiltagNumber);
        Job->LlDefineFieldExt(QStringLiteral("Tiltag.Henvisningsårsag"),
                              text(q, "HENVISNINGSAARSAG"), TiltagText);
        Job->LlDefineFieldExt(QStringLiteral("Tiltag.Notat"), text(q, "NOTAT"), TiltagText);
        Job->LlDefineFieldExt(QStringLiteral("Tiltag.EnkeltintegreretTiltag"),
                              text(q, "ENKELTINTEGRERET_TILTAG"), TiltagNumber);
        Job->LlDefineFieldExt(QStringLiteral("Tiltag.FraDato"), date(q, "FRA_DATO"), TiltagDate);
        Job->LlDefineFieldExt(QStringLiteral("Tiltag.TilDato"), date(q, "TIL_DATO"), TiltagDate);
        Job->LlDefineFieldExt(QStringLiteral("Tiltag.HenvistAfPPR"), text(q, "HENVIST_AF_PPR"),
                              TiltagNumber);
    }
    measures->close();

    period(*municipalities);
    for (municipalities->execQuery(); !municipalities->eof(); municipalities->next()) {
        // Prints whatever came last: a measure, a school if there were no measures, or the Person
        // line if there was neither.
        printPending();
        db::Query &q = *municipalities;
        Job->LlDefineFieldExt(QStringLiteral("Linietype"), QStringLiteral("Kommune"), TiltagText);
        Job->LlDefineFieldExt(QStringLiteral("Kommune.Kommunekode"), text(q, "KOMMUNE_ID"),
                              TiltagNumber);
        Job->LlDefineFieldExt(QStringLiteral("Kommune.Navn"), text(q, "KOMMUNE_NAVN"), TiltagText);
        Job->LlDefineFieldExt(QStringLiteral("Kommune.FraDato"), date(q, "FRA_DATO"), TiltagDate);
        Job->LlDefineFieldExt(QStringLiteral("Kommune.TilDato"), date(q, "TIL_DATO"), TiltagDate);
    }
    municipalities->close();

    // Read before the cursor moves on, as the number belongs to the current row. The end of the
    // data is then noticed at the start of the next call.
    CprNumre << persons->fieldByName(QStringLiteral("CPRNR")).asString();
    persons->next();
    return true;
}

// The printout object lives just for this statement, so Design must have finished with it when it
// returns.
void DesignTiltagDetaljeret(QWidget *ParentHandle)
{
    TUdskriftTiltag(PrintParent(ParentHandle)).Design();
}
