/*
 * Routes requests to define or fill a printout's variables and fields to the set with the given
 * number. The sets live in one catalogue, built on first use by the registration functions, and a
 * set or operation that is absent is passed over silently. Data sets are wrapped as records before
 * they reach a set. The department variables and free-choice fields are defined here directly,
 * outside the catalogue, with samples for design and database values for print.
 */
#include "printing/variables/global_preferences.h"

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/persons/fritvalgsfelt_service.h"
#include "core/user/bruger.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/variables/letterheads.h"
#include "printing/variables/variable_set.h"

#include <QHash>

namespace {

class Catalogue : public TVariableSetCatalogue
{
public:
    void Add(int Set, TVariableSetOperations Operations) override
    {
        // insert replaces an earlier entry with the same number, so the last registration wins.
        sets.insert(Set, std::move(Operations));
    }
    // Returns null for an unknown number. The pointer leads into the hash and must not be kept
    // across a later Add, which can move the entries.
    const TVariableSetOperations *find(int Set) const
    {
        const auto it = sets.constFind(Set);
        return it == sets.cend() ? nullptr : &*it;
    }

private:
    QHash<int, TVariableSetOperations> sets;
};

// The registration functions fill the local made and receive it as a parameter. They must not call
// catalogue() or RegisterSet themselves, since that would re-enter the initialisation of the
// static.
Catalogue &catalogue()
{
    static Catalogue sets = [] {
        Catalogue made;
        for (auto kind : {RegisterLetterheadSets, RegisterListSets, RegisterPupilSets,
                          RegisterBeskedSets, RegisterStatisticsSets, RegisterAbsenceExamSets})
            kind(made);
        return made;
    }();
    return sets;
}

// Defined ahead of the set's own variables in both design and print, and also when the number has
// no set.
void defineArbejdsdato(report::Engine &LL)
{
    LL.LlDefineVariableExt(QStringLiteral("Arbejdsdato"), printvars::ArbejdsdatoText(),
                           report::TypeDate);
}

const QString Kommune = QStringLiteral("Kommune");
const QString Skole = QStringLiteral("Skole");

// An AdminKommune of 9999 switches the Kommune fields off. Design and print both ask here, so they
// offer the same fields.
bool hasKommuneFields()
{
    return printvars::CurrentSkole().AdminKommune != 9999;
}

bool hasSkoleFields()
{
    return !printvars::CurrentSkole().Forvaltning;
}

// For n = 3 and the owner Skole the names are Fritvalgsfelt3.Skole.Værdi and
// Fritvalgsfelt3.Skole.FeltNavn.
void defineFreeChoice(report::Engine &LL, const QString &Owner, int n, const QString &value,
                      const QString &title)
{
    const QString prefix = QStringLiteral("Fritvalgsfelt%1.%2.").arg(n).arg(Owner);
    LL.LlDefineFieldExt(prefix + QStringLiteral("Værdi"), value, report::TypeText);
    LL.LlDefineFieldExt(prefix + QStringLiteral("FeltNavn"), title, report::TypeText);
}

// A null school still defines the seven variables, with "0" as the postal code and the rest empty.
// The two lists are matched by position, so they must keep the same order and length.
void defineAfdeling(report::Engine &LL, const TSkole *school)
{
    const QStringList names = {"Skole.Afdeling.Navn",    "Skole.Afdeling.Adresse",
                               "Skole.Afdeling.Postnr",  "Skole.Afdeling.Postdistrikt",
                               "Skole.Afdeling.Telefon", "Skole.Afdeling.Fax",
                               "Skole.Afdeling.Email"};
    const QStringList values =
        school ? QStringList{school->Skolenavn, school->Adresse1, QString::number(school->Postnr),
                             school->Bynavn,    school->Tlfnr,    school->Faxnr,
                             school->Email}
               : QStringList{{}, {}, QStringLiteral("0"), {}, {}, {}, {}};
    for (qsizetype i = 0; i < names.size(); ++i)
        LL.LlDefineVariableExt(names[i], values[i], report::TypeText);
}

} // namespace

TGlobalPreferences &GlobalPreferences()
{
    static TGlobalPreferences instance;
    return instance;
}

// The built-in sets are registered before this one is added, so it can replace one of them.
void TGlobalPreferences::RegisterSet(int Set, TVariableSetOperations Operations)
{
    catalogue().Add(Set, std::move(Operations));
}

void TGlobalPreferences::DefineVariables(report::Engine &LL, int Set)
{
    defineArbejdsdato(LL);
    if (const auto *set = catalogue().find(Set); set && set->DefineVariables)
        set->DefineVariables(LL);
}

// The record is a temporary that lasts until this call ends; a set must not hold on to it.
void TGlobalPreferences::SetVariables(report::Engine &LL, const db::DataSet &DataSet, int Set,
                                      const QString &Text, int Value)
{
    Q_UNUSED(Text);
    Q_UNUSED(Value);
    SetVariables(LL, printvars::DataSetRecord(DataSet), Set);
}

void TGlobalPreferences::SetVariables(report::Engine &LL, const printvars::Record &Record, int Set)
{
    defineArbejdsdato(LL);
    if (const auto *set = catalogue().find(Set); set && set->SetVariables)
        set->SetVariables(LL, Record);
}

void TGlobalPreferences::DefineFields(report::Engine &LL, int Set)
{
    if (const auto *set = catalogue().find(Set); set && set->DefineFields)
        set->DefineFields(LL);
}

void TGlobalPreferences::SetFields(report::Engine &LL, const db::DataSet &DataSet, int Set)
{
    SetFields(LL, printvars::DataSetRecord(DataSet), Set);
}

void TGlobalPreferences::SetFields(report::Engine &LL, const printvars::Record &Record, int Set)
{
    if (const auto *set = catalogue().find(Set); set && set->SetFields)
        set->SetFields(LL, Record);
}

void TGlobalPreferences::SetDetailFields(report::Engine &LL, const db::Query &Query, int Set)
{
    if (const auto *set = catalogue().find(Set); set && set->SetDetailFields)
        set->SetDetailFields(LL, Query);
}

void TGlobalPreferences::DefineAfdelingVariables(report::Engine &LL)
{
    defineAfdeling(LL, &printvars::CurrentSkole());
}

// Looks among the current school's departments, whereas the design version shows the current
// school itself.
void TGlobalPreferences::SetAfdelingVariables(report::Engine &LL, int SchoolId)
{
    defineAfdeling(LL, printvars::CurrentSkole().Afdelinger.FindById(SchoolId));
}

void TGlobalPreferences::DefineFritvalgsfelter(report::Engine &LL)
{
    // Never opened; it just fills the parameter, which the design version ignores.
    db::DataSet none;
    if (hasKommuneFields())
        DefineFritvalgsfeltFields(none, LL, Kommune);
    if (hasSkoleFields())
        DefineFritvalgsfeltFields(none, LL, Skole);
}

// Each owner gets its own data set, opened for the person and read at once. The municipality is
// looked up by AdminKommune and the school by Id.
void TGlobalPreferences::SetFritvalgsfelter(report::Engine &LL, int PersonId)
{
    const TSkole &school = printvars::CurrentSkole();
    TFritvalgsfeltService service(&DM().pFIBDatabase);
    if (hasKommuneFields()) {
        db::DataSet values(&DM().pFIBDatabase, &DM().pFIBTransactionRead);
        service.OpenKommuneVaerdier(values, school.AdminKommune, PersonId);
        SetFritvalgsfeltFields(values, LL, Kommune);
    }
    if (hasSkoleFields()) {
        db::DataSet values(&DM().pFIBDatabase, &DM().pFIBTransactionRead);
        service.OpenSkoleVaerdier(values, school.Id, PersonId);
        SetFritvalgsfeltFields(values, LL, Skole);
    }
}

void TGlobalPreferences::DefineFritvalgsfeltFields(db::DataSet &DataSet, report::Engine &LL,
                                                   const QString &Owner)
{
    Q_UNUSED(DataSet);
    for (int n = 1; n <= 10; ++n)
        defineFreeChoice(LL, Owner, n, QStringLiteral("Felt indhold"), QStringLiteral("Felt navn"));
}

void TGlobalPreferences::SetFritvalgsfeltFields(db::DataSet &DataSet, report::Engine &LL,
                                                const QString &Owner)
{
    // Clears the ten fields first, so that a number without a row does not keep the previous
    // person's value. An inactive data set leaves them empty.
    for (int n = 1; n <= 10; ++n)
        defineFreeChoice(LL, Owner, n, QString(), QString());
    if (!DataSet.active())
        return;
    const int number = DataSet.fieldIndex(QStringLiteral("FELT_NR_FOR_SKOLEN"));
    const int value = DataSet.fieldIndex(QStringLiteral("VARDI"));
    const int title = DataSet.fieldIndex(QStringLiteral("FELTNAVN"));
    // Checked before the loop, so a missing column stops the printout with an error even when
    // there are no rows.
    if (number < 0 || value < 0 || title < 0)
        throw EPrintVariableError(
            QStringLiteral("Fritvalgsfelterne kan ikke udskrives: data mangler feltnummer, "
                           "feltnavn eller værdi."));
    for (DataSet.first(); !DataSet.eof(); DataSet.next()) {
        const int n = DataSet.field(number).asInteger();
        // Numbers outside 1 to 10 have no field and are skipped. If two rows share a number, the
        // later one is what remains.
        if (n < 1 || n > 10)
            continue;
        defineFreeChoice(LL, Owner, n, DataSet.field(value).asString(),
                         DataSet.field(title).asString());
    }
}
