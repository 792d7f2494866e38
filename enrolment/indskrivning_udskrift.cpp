/*
 * Prints enrolments as a list or as labels by filling the report job's named fields from each
 * enrolment and its related objects. DefineData declares the names with sample values, and
 * fillRecord later fills the same names with real data, so the two must be changed together. Both
 * printouts move through Enrolments with the shared index: the list by NextRecord, the labels by
 * their own NextVariables, each through fillNext. A few definition objects serve many name groups,
 * so Prefix has to be set before each use. The CPR numbers met on the way are collected for the
 * log entry in AfterPrint.
 */
#include "enrolment/indskrivning_udskrift.h"

#include "core/log/log_repository.h"
#include "enrolment/indskrivning.h"
#include "enrolment/indskrivning_farver.h"
#include "enrolment/indskrivningsonske.h"
#include "enrolment/klasse_historik.h"
#include "enrolment/person.h"
#include "enrolment/person_relation.h"
#include "enrolment/print_def.h"
#include "enrolment/soskende_relation.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/variables/letterheads.h"

#include <cmath>

namespace {

const int antalSoskende = 6;

// Ends with a dot of its own, so the part is given without one: 2 and "SFO" give
// "Skoleønske2.SFO.".
QString onskePrefix(int n, const char *part)
{
    return QString::fromUtf8("Skoleønske%1.%2.").arg(n).arg(QLatin1String(part));
}

// Adds no dot at the end, unlike onskePrefix, so the part must bring it: 1 and "Klasse." give
// "Søskende1.Klasse.".
QString soskendePrefix(int n, const char *part)
{
    return QString::fromUtf8("Søskende%1.%2").arg(n).arg(QLatin1String(part));
}

// The Windows colour value of the row style: red in the low byte.
int bgrOf(const QColor &c)
{
    // Red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

template <class T>
std::unique_ptr<T> withEnrolments(std::unique_ptr<T> udskrift,
                                  const QList<TIndskrivning *> &enrolments)
{
    udskrift->Enrolments = enrolments;
    return udskrift;
}

// A missing relation becomes a value with all flags false, so the household rule needs no null
// checks.
TForaelderRelation relationOf(TPersonRelation *r, bool etiket)
{
    if (!r)
        return {};
    // Only a label asks where the parent lives.
    return {true, r->Postmodtager(), etiket && r->Samboende()};
}

} // namespace

// Works in at most two passes, and the first always adds a record, so a child without parents
// still gets one. Take a label where the father lives with the child and the mother does not but
// receives post: pass one adds the father alone. If the template prints parent fields, pass two
// finds the mother not yet printed and adds her. Parents who both live with the child share the
// first record, and pass two finds nobody left.
QList<TModtagere> IndskrivningModtagere(const TForaelderRelation &Mor,
                                        const TForaelderRelation &Far, bool Etiket,
                                        bool SkabelonBrugerForaeldre)
{
    TModtagere taget;
    if (Etiket) {
        taget.Mor = Mor.Findes && Mor.Samboende;
        taget.Far = Far.Findes && Far.Samboende;
    } else {
        taget.Mor = Mor.Findes;
        taget.Far = Far.Findes;
    }
    TModtagere printet;
    QList<TModtagere> records;
    for (int record = 0; record < 2; ++record) {
        bool tagetNu = false;
        // The fallback to a parent who receives post applies only when nobody has been taken. That
        // is the case at the start of the second pass, as taget is cleared after each record.
        if (!taget.Mor && !taget.Far) {
            if (Mor.Findes && Mor.Postmodtager && !printet.Mor)
                taget.Mor = tagetNu = true;
            else if (Far.Findes && Far.Postmodtager && !printet.Far)
                taget.Far = tagetNu = true;
        }
        // A second record needs all three: a template that prints parent fields, a parent still
        // unprinted, and one taken in this very pass. Without the last test an empty extra label
        // could follow.
        if (record > 0 && !(SkabelonBrugerForaeldre && !(printet.Mor && printet.Far) && tagetNu))
            break;
        records.append(taget);
        printet.Mor = printet.Mor || taget.Mor;
        printet.Far = printet.Far || taget.Far;
        taget = {};
    }
    return records;
}

TIndskrivningUdskrift::TIndskrivningUdskrift(QWidget *parentHandle)
    : TIndskrivningUdskrift(parentHandle, 2)
{}

// A projectType of 1 makes labels, whose data are variables; 2 makes the list, whose data are
// fields.
TIndskrivningUdskrift::TIndskrivningUdskrift(QWidget *parentHandle, quint8 projectType)
    : TUdskrift(parentHandle, projectType)
    , person(std::make_unique<TPersonPrintDef>(*this, QStringLiteral("Person.")))
    , skole(std::make_unique<TSkolePrintDef>(*this, QString()))
    , afdeling(std::make_unique<TSkolePrintDef>(*this, QString()))
    , alternativAfdeling(std::make_unique<TSkolePrintDef>(*this, QString()))
    , sfo(std::make_unique<TSFOPrintDef>(*this, QString()))
    , termin(std::make_unique<TSkoleTerminPrintDef>(*this, QString()))
    , indskrivning(std::make_unique<TIndskrivningPrintDef>(*this, QStringLiteral("Indskrivning.")))
    , klasseHistorik(std::make_unique<TKlasseHistorikPrintDef>(*this, QString()))
    , farver(std::make_unique<TIndskrivningFarver>())
{
    Title = QStringLiteral("Indskrivning");
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// destroying them needs their full definitions.
TIndskrivningUdskrift::~TIndskrivningUdskrift() = default;

std::unique_ptr<TIndskrivningUdskrift> TIndskrivningUdskrift::Create(QWidget *parentHandle)
{
    return std::make_unique<TIndskrivningUdskrift>(parentHandle);
}

std::unique_ptr<TIndskrivningUdskrift>
TIndskrivningUdskrift::CreateForList(QWidget *parentHandle,
                                     const QList<TIndskrivning *> &enrolments)
{
    return withEnrolments(Create(parentHandle), enrolments);
}

void TIndskrivningUdskrift::setSchoolVariables()
{
    printvars::defineDesign(*Job, printvars::Kind::Variable, printvars::schoolLetterhead());
}

void TIndskrivningUdskrift::DefineData()
{
    TUdskrift::DefineData();
    setSchoolVariables();
    for (const char *p : {"Person.", "Mor.Person.", "Far.Person."}) {
        person->Prefix = QLatin1String(p);
        person->DefineSamples();
    }
    indskrivning->DefineSamples();
    // The three wishes have numbered names from 1, matching SkoleOnske1 to SkoleOnske3 in
    // fillRecord.
    for (int n = 1; n <= 3; ++n) {
        skole->Prefix = onskePrefix(n, "Skole");
        skole->DefineSamples();
        afdeling->Prefix = onskePrefix(n, "Afdeling");
        afdeling->DefineSamples();
        alternativAfdeling->Prefix = onskePrefix(n, "AlternativAfdeling");
        alternativAfdeling->DefineSamples();
        sfo->Prefix = onskePrefix(n, "SFO");
        sfo->DefineSamples();
        termin->Prefix = onskePrefix(n, "Termin");
        termin->DefineSamples();
    }
    for (const char *p : {"AccepteretSkole.Skole.", "EtableretSkole.Skole."}) {
        skole->Prefix = QLatin1String(p);
        skole->DefineSamples();
    }
    klasseHistorik->Prefix = QStringLiteral("EtableretSkole.");
    klasseHistorik->DefineSamples();
    for (int n = 1; n <= antalSoskende; ++n) {
        person->Prefix = soskendePrefix(n, "Person.");
        person->DefineSamples();
        skole->Prefix = soskendePrefix(n, "Klasse.Skole.");
        skole->DefineSamples();
        klasseHistorik->Prefix = soskendePrefix(n, "Klasse.");
        klasseHistorik->DefineSamples();
    }
    defineFarveKode(QStringLiteral("0"));
}

// The colour code is defined straight on the job, so the choice between variable and field has to
// be made here.
void TIndskrivningUdskrift::defineFarveKode(const QString &value)
{
    const QString name = QStringLiteral("Indskrivning.FarveKode");
    if (ProjectType == 1)
        Job->LlDefineVariableExt(name, value, report::TypeNumber);
    else
        Job->LlDefineFieldExt(name, value, report::TypeNumber);
}

void TIndskrivningUdskrift::Print()
{
    if (Enrolments.isEmpty())
        return;
    // The returned school is not used; the call is made for the error it can raise. Going through
    // the whole list first keeps a problem in the last enrolment from showing up halfway through a
    // printout.
    for (TIndskrivning *i : Enrolments)
        i->DistriktSkole();
    TUdskrift::Print();
}

// Starting over at index 0 with no numbers lets the same object print again.
void TIndskrivningUdskrift::OpenData()
{
    cprnumre.clear();
    index = 0;
}

// Empties the numbers that AfterPrint puts in its log entry, so the entry has to be written before
// this runs.
void TIndskrivningUdskrift::CloseData()
{
    TUdskrift::CloseData();
    cprnumre.clear();
}

void TIndskrivningUdskrift::AfterPrint()
{
    LogPrintJobParagraf19(Controller->Navn, GetUdskriftId(),
                          QStringLiteral("Udskrift af Indskrivning"), cprnumre.join(u','));
}

bool TIndskrivningUdskrift::NextRecord()
{
    if (index >= Enrolments.size())
        return false;
    fillNext();
    return true;
}

// Only the letterhead is refreshed here; false tells that the list has no further set of
// variables, as its enrolments come through NextRecord.
bool TIndskrivningUdskrift::NextVariables()
{
    setSchoolVariables();
    return false;
}

// Trims before comparing, so a number padded with blanks is not added twice. Siblings in the same
// printout therefore give their parents' numbers once.
void TIndskrivningUdskrift::noteCpr(const QString &cpr)
{
    const QString c = cpr.trimmed();
    if (!c.isEmpty() && !cprnumre.contains(c))
        cprnumre.append(c);
}

void TIndskrivningUdskrift::printPending()
{
    if (ProjectType == 2) {
        printing::PrintRecord(*Job);
        return;
    }
    printing::PrintVariables(*Job);
    // A sheet of one label is a document of its own, as the base starts each item.
    if (Job->LlPrintGetItemsPerPage() == 1)
        Job->LlPrintResetProjectState();
}

// Needs index to be below the size of Enrolments, which both callers test first.
void TIndskrivningUdskrift::fillNext()
{
    // Uses index before it is moved on, so the first of three enrolments shows 33 and the last
    // 100.
    ShowProgress(int(std::lround((index + 1) * 100.0 / Enrolments.size())));
    TIndskrivning &i = *Enrolments[index++];
    TPerson *barn = i.Person();
    TPersonRelationListe *relationer = barn ? barn->Relationer() : nullptr;
    TPersonRelation *m = relationer ? relationer->FindForaelder(TKon::konKvinde) : nullptr;
    TPersonRelation *f = relationer ? relationer->FindForaelder(TKon::konMand) : nullptr;
    const bool etiket = ProjectType == 1;
    // Asked only for labels; in a list both parents share one record whatever the template uses.
    const bool foraeldreBrugt = etiket && (IsUsed(QStringLiteral("Mor.Person.*")) ||
                                           IsUsed(QStringLiteral("Far.Person.*")));
    const QList<TModtagere> records =
        IndskrivningModtagere(relationOf(m, etiket), relationOf(f, etiket), etiket, foraeldreBrugt);
    for (qsizetype r = 0; r < records.size(); ++r) {
        // The job holds one set of values at a time, so the earlier record must be printed before
        // the next one overwrites it.
        if (r > 0)
            printPending();
        // Mor and Far are set only when relationOf was given a relation, so m and f are not null
        // where they are used.
        fillRecord(i, records[r].Mor ? m->AfledtPerson() : nullptr,
                   records[r].Far ? f->AfledtPerson() : nullptr);
    }
}

void TIndskrivningUdskrift::fillRecord(TIndskrivning &i, TPerson *mor, TPerson *far)
{
    TPerson *barn = i.Person();
    // The parents are taken from the child and not from mor and far, so a parent left out of this
    // label is noted as well.
    if (barn) {
        noteCpr(barn->CPRNR());
        if (TPerson *p = barn->Mor())
            noteCpr(p->CPRNR());
        if (TPerson *p = barn->Far())
            noteCpr(p->CPRNR());
    }
    person->Prefix = QStringLiteral("Person.");
    person->DefineFromObject(barn);
    person->Prefix = QStringLiteral("Mor.Person.");
    person->DefineFromObject(mor);
    person->Prefix = QStringLiteral("Far.Person.");
    person->DefineFromObject(far);
    indskrivning->DefineFromObject(&i);

    // A wish that is missing still goes through all five definitions with null, so the loop treats
    // each of the three name groups alike.
    TIndskrivningsonske *onsker[] = {i.SkoleOnske1(), i.SkoleOnske2(), i.SkoleOnske3()};
    for (int n = 1; n <= 3; ++n) {
        TIndskrivningsonske *o = onsker[n - 1];
        skole->Prefix = onskePrefix(n, "Skole");
        skole->DefineFromObject(o ? o->Skole() : nullptr);
        afdeling->Prefix = onskePrefix(n, "Afdeling");
        afdeling->DefineFromObject(o ? o->Afdeling() : nullptr);
        alternativAfdeling->Prefix = onskePrefix(n, "AlternativAfdeling");
        alternativAfdeling->DefineFromObject(o ? o->AlternativAfdeling() : nullptr);
        sfo->Prefix = onskePrefix(n, "SFO");
        sfo->DefineFromObject(o ? o->SFO() : nullptr);
        termin->Prefix = onskePrefix(n, "Termin");
        termin->DefineFromObject(o ? o->Termin() : nullptr);
    }
    skole->Prefix = QStringLiteral("AccepteretSkole.Skole.");
    skole->DefineFromObject(i.AccepteretSkole());
    TKlasseHistorik *etableret = i.KlasseHistorikData;
    skole->Prefix = QStringLiteral("EtableretSkole.Skole.");
    skole->DefineFromObject(etableret ? etableret->Skole : nullptr);
    klasseHistorik->Prefix = QStringLiteral("EtableretSkole.");
    klasseHistorik->DefineFromObject(etableret);

    // Siblings are looked up by the child's id, so a child without a valid one is printed with
    // none.
    TSoskendeRelationListe *soskende = barn && barn->Id.isValid()
                                           ? TDataObject::FindOrLoad<TSoskendeRelationListe>(
                                                 *i.Database, *i.UnitOfWork, barn->Id.toInt())
                                           : nullptr;
    const int antal = soskende ? soskende->Count() : 0;
    // Runs through all six places whatever the count. With two siblings, places 3 to 6 are defined
    // from null; a seventh sibling is not printed.
    for (int n = 1; n <= antalSoskende; ++n) {
        TSoskendeRelation *s = n <= antal ? soskende->Items(n - 1) : nullptr;
        TKlasseHistorik *klasse = s ? s->KlasseHistorik : nullptr;
        person->Prefix = soskendePrefix(n, "Person.");
        person->DefineFromObject(s ? s->Soskende : nullptr);
        skole->Prefix = soskendePrefix(n, "Klasse.Skole.");
        skole->DefineFromObject(klasse ? klasse->Skole : nullptr);
        klasseHistorik->Prefix = soskendePrefix(n, "Klasse.");
        klasseHistorik->DefineFromObject(klasse);
    }

    const TIndskrivningStyle *style = farver->GetStyle(i);
    // Without a style the code is 0, the same value as the sample in DefineData.
    defineFarveKode(QString::number(style ? bgrOf(style->Color) : 0));
}

TIndskrivningUdskriftEtiket::TIndskrivningUdskriftEtiket(QWidget *parentHandle)
    : TIndskrivningUdskrift(parentHandle, 1)
{}

std::unique_ptr<TIndskrivningUdskriftEtiket>
TIndskrivningUdskriftEtiket::Create(QWidget *parentHandle)
{
    return std::make_unique<TIndskrivningUdskriftEtiket>(parentHandle);
}

std::unique_ptr<TIndskrivningUdskriftEtiket>
TIndskrivningUdskriftEtiket::CreateForList(QWidget *parentHandle,
                                           const QList<TIndskrivning *> &enrolments)
{
    return withEnrolments(Create(parentHandle), enrolments);
}

// Fills the next enrolment and then tells whether more remain. With three enrolments the calls
// return true, true and false, and the third has filled a record too.
bool TIndskrivningUdskriftEtiket::NextVariables()
{
    setSchoolVariables();
    if (index < Enrolments.size())
        fillNext();
    return index < Enrolments.size();
}
