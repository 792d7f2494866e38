/*
 * Feeds the report engine with the siblings list: school details as variables, and one set of
 * fields for each pupil. OpenData runs the query and puts the cursor on the first row, and each
 * NextRecord call hands over that row and steps on. AfterPrint reads the CPR numbers from the same
 * dataset, so it has to run before CloseData.
 */
#include "pupils/siblings_printout.h"

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/log/log_repository.h"
#include "core/user/bruger.h"
#include "economy/customers/uvo_integration.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"

TUdskriftSoskendePerHusstand::TUdskriftSoskendePerHusstand(QWidget *ParentHandle)
    : TUdskrift(ParentHandle, 2)
    , uvo(std::make_unique<TUvoIntegration>(DM().pFIBDatabase))
    , data(std::make_unique<db::DataSet>())
{
    Title = QStringLiteral("søskende per husstand");
}

// Defined here because the unique_ptr members need the full types of TUvoIntegration and
// db::DataSet, which the header only declares.
TUdskriftSoskendePerHusstand::~TUdskriftSoskendePerHusstand() = default;

// If the check throws, the ids set earlier stay in place. The list takes effect at the next
// OpenData.
void TUdskriftSoskendePerHusstand::SetPersonIds(const QString &CommaText)
{
    personIds = printing::CheckedIdList(CommaText);
}

// Without a current school the school texts are defined as empty rather than left out, so the
// layout still finds every variable. A postal code of 0 is printed as empty too.
void TUdskriftSoskendePerHusstand::defineVariables()
{
    const TBruger &bruger = Bruger();
    const TSkole *skole = bruger.Skole.get();
    const auto text = [this](const char *Name, const QString &Value) {
        Job->LlDefineVariableExt(QString::fromUtf8(Name), Value, report::TypeText);
    };
    text("Skole.Navn", skole ? skole->Skolenavn : QString());
    text("Skole.Skoleår", bruger.GetSkoleaarTekst());
    text("Skole.Adresse", skole ? skole->Adresse1 : QString());
    text("Skole.Postnr", skole && skole->Postnr ? QString::number(skole->Postnr) : QString());
    text("Skole.Postdistrikt", skole ? skole->Bynavn : QString());
    text("Skole.Telefon", skole ? skole->Tlfnr : QString());
    text("Skole.Fax", skole ? skole->Faxnr : QString());
    text("Skole.Email", skole ? skole->Email : QString());
    // The date goes over as text in the form yyyyMMdd, so 5 March 2024 is sent as "20240305".
    Job->LlDefineVariableExt(QStringLiteral("Skole.ArbejdsDato"),
                             bruger.Arbejdsdato.toString(QStringLiteral("yyyyMMdd")),
                             report::TypeDate);
}

void TUdskriftSoskendePerHusstand::DefineData()
{
    TUdskrift::DefineData();
    defineVariables();
    // Names and types must match those in NextRecord, which replaces the sample values row by row.
    // A field added in one place has to be added in the other.
    const struct
    {
        const char *name;
        const char *sample;
        int type;
    } fields[] = {
        {"Person.Fornavn", "Anna", report::TypeText},
        {"Person.Efternavn", "Hansen", report::TypeText},
        {"Person.CPRNR", "0101101234", report::TypeText},
        {"Person.Klasse", "9A", report::TypeText},
        {"Person.ElevKlassetrin", "9", report::TypeNumber},
        {"Person.Søskendenummer", "3", report::TypeNumber},
        {"Person.HarBetaler", "1", report::TypeNumber},
    };
    for (const auto &f : fields)
        Job->LlDefineFieldExt(QString::fromUtf8(f.name), QString::fromUtf8(f.sample), f.type);
}

void TUdskriftSoskendePerHusstand::OpenData()
{
    uvo->OpenSiblingsPerHouseholdFor(Bruger().GetAktuelSkoleId(), *data, Bruger().Arbejdsdato,
                                     personIds);
    data->first();
}

// The variables hold for the whole list, so they are set again with the same values and the answer
// is always false.
bool TUdskriftSoskendePerHusstand::NextVariables()
{
    defineVariables();
    return false;
}

// Defines the fields first and moves the cursor afterwards, so true means that a row was handed
// over. With three rows the calls give true, true, true and then false; an empty list gives false
// at once.
bool TUdskriftSoskendePerHusstand::NextRecord()
{
    if (data->eof() || data->isEmpty())
        return false;
    const auto field = [this](const char *Name, const char *Column, int Type) {
        Job->LlDefineFieldExt(QString::fromUtf8(Name),
                              data->fieldByName(QString::fromLatin1(Column)).asString(), Type);
    };
    field("Person.Fornavn", "FORNAVN", report::TypeText);
    field("Person.Efternavn", "EFTERNAVN", report::TypeText);
    field("Person.CPRNR", "CPRNR", report::TypeText);
    field("Person.Klasse", "KLASSEBETEGNELSE", report::TypeText);
    field("Person.ElevKlassetrin", "ELEVKLASSETRIN", report::TypeNumber);
    field("Person.Søskendenummer", "SOSKENDENR", report::TypeNumber);
    field("Person.HarBetaler", "HAR_BETALER", report::TypeNumber);
    data->next();
    return true;
}

// Logs the CPR numbers of the dataset as one comma-separated text, which needs data to be still
// open.
void TUdskriftSoskendePerHusstand::AfterPrint()
{
    LogPrintJobParagraf19(Controller->Navn, GetUdskriftId(),
                          QStringLiteral("Udskrift af søskende per husstand"),
                          JoinDatasetColumn(QStringLiteral("CPRNR"), *data, QLatin1Char(',')));
}

void TUdskriftSoskendePerHusstand::CloseData()
{
    data->close();
}
