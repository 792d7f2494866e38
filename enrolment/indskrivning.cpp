/*
 * Maps one child's enrolment for a school year between the database and an object, together with
 * the photo and transport permissions kept in a table of their own. Loading takes the columns and
 * the keys of related records; the child, wishes, siblings and district school are found on first
 * use and then kept. Setters change the fields in memory, Insert and Update write them in the
 * update transaction, and Committed clears the mark for pending permissions. The accepted school
 * is either chosen explicitly or follows from the first wish, and the getters work that out on
 * each call.
 */
#include "enrolment/indskrivning.h"

#include "core/db/query.h"
#include "enrolment/indskrivningsonske.h"
#include "enrolment/klasse_historik.h"
#include "enrolment/person.h"
#include "enrolment/soskende_relation.h"
#include "util/variants.h"

namespace {

// Select items as the web form's readers know them; aliases stay within 31 characters.
const char *const indskrivningItems[] = {
    "TINDSKRIVNING.ID AS TINDSKRIVNING_ID",
    "TINDSKRIVNING.PERSON_ID AS TINDSKRIVNING_PERSON_ID",
    "TINDSKRIVNING.ACCEPTERET_SKOLE_ID AS TINDSKRIVNING_ACCEPTERET_SKOLE",
    "TINDSKRIVNING.SKOLEAR AS TINDSKRIVNING_SKOLEAR",
    "TINDSKRIVNING.OPRETTET_TID AS TINDSKRIVNING_OPRETTET_TID",
    "TINDSKRIVNING.INDSKREVET_DATO AS TINDSKRIVNING_INDSKREVET_DATO",
    "TINDSKRIVNING.KOMMENTAR AS TINDSKRIVNING_KOMMENTAR",
    "TINDSKRIVNING.BORNEHAVE AS TINDSKRIVNING_BORNEHAVE",
    "TINDSKRIVNING.SPROGSCREENING AS TINDSKRIVNING_SPROGSCREENING",
    "TINDSKRIVNING.MA_UDVEKSLE_BORNEHAVE AS TINDSKRIVNING_MAUDVEKSLEBORNEH",
    "TINDSKRIVNING.KOMMUNE_ID AS TINDSKRIVNING_KOMMUNE_ID",
    "TINDSKRIVNING.INDSKRIVNINGSTYPE AS TINDSKRIVNING_INDSKRIVNINGSTYPE",
    "TINDSKRIVNING.PLADSFORDELERS_NOTAT AS TINDSKRIVNING_PLADSFORS_NOTAT",
    "TINDSKRIVNING.STARTET AS TINDSKRIVNING_STARTET",
    "TINDSKRIVNING.SIDSTE_OENSKE_AENDRING AS TINDSKRIVNING_SIDSTE_OENSKE_AE",
    "TELEVOPLYSNINGER.FOTOTILLADELSE AS TELEVOPL_FOTOTILLADELSE",
    "TELEVOPLYSNINGER.TRANSPORTTILLADELSE AS TELEVOPL_TRANSPORTTILLADELSE",
    "TINDSKRIVNING.SPECIALTILBUD AS TINDSKRIVNING_SPECIALTILBUD",
};

// Only 1 counts as true. A null cannot be told from a "no" in the result, which is why
// LoadFromQuery checks the permissions for null separately.
bool flag(db::Query &q, const char *alias)
{
    return q.fieldByName(QLatin1String(alias)).asInteger() == 1;
}

// Trimming lets padded and unpadded district values compare equal. An unassigned value becomes
// empty, which ErDistriktSkole treats as no match.
QString districtText(const QVariant &v)
{
    return props::assigned(v) ? v.toString().trimmed() : QString();
}

} // namespace

// Publishes the properties by name for code that reads them generically. The table is built once
// and shared by every instance, so the lambdas take the object as a parameter and must not capture
// one. The two permissions give an empty variant while unknown, so a reader can tell "not
// answered" from "no".
const TTypeInfo &TIndskrivning::TypeInfo() const
{
    using I = TIndskrivning;
    using props::objectProp;
    using props::readOnly;
    using props::readWrite;
    static const TTypeInfo info = {
        readOnly<I>("Skolear", [](I &i) { return QVariant(i.Skolear()); }),
        readOnly<I>("Oprettet_Tid", [](I &i) { return QVariant(i.Oprettet_Tid()); }),
        readWrite<I>(
            "Indskrevet_Dato", [](I &i) { return dateOrNull(i.Indskrevet_Dato()); },
            [](I &i, const QVariant &v) { i.SetIndskrevet_Dato(v.toDate()); }),
        readOnly<I>("Indskrevet", [](I &i) { return QVariant(i.Indskrevet()); }),
        readWrite<I>(
            "Kommentar", [](I &i) { return QVariant(i.Kommentar()); },
            [](I &i, const QVariant &v) { i.SetKommentar(v.toString()); }),
        readWrite<I>(
            "Bornehave", [](I &i) { return QVariant(i.Bornehave()); },
            [](I &i, const QVariant &v) { i.SetBornehave(v.toString()); }),
        readWrite<I>(
            "Sprogscreening", [](I &i) { return QVariant(i.Sprogscreening()); },
            [](I &i, const QVariant &v) { i.SetSprogscreening(v.toString()); }),
        readWrite<I>(
            "MaUdveksleBornehave", [](I &i) { return QVariant(i.MaUdveksleBornehave()); },
            [](I &i, const QVariant &v) { i.SetMaUdveksleBornehave(v.toBool()); }),
        readOnly<I>("Kommune_Id", [](I &i) { return QVariant(i.Kommune_Id()); }),
        readOnly<I>("Indskrivningstype", [](I &i) { return QVariant(int(i.Indskrivningstype())); }),
        objectProp<I>("Person", [](I &i) -> TDataObject * { return i.Person(); }),
        readOnly<I>("Person_Id", [](I &i) { return i.Person_Id(); }),
        objectProp<I>("AccepteretSkole", [](I &i) -> TDataObject * { return i.AccepteretSkole(); }),
        readOnly<I>("AccepteretSkole_Id", [](I &i) { return i.AccepteretSkole_Id(); }),
        objectProp<I>("Onsker", [](I &i) -> TDataObject * { return i.Onsker(); }),
        objectProp<I>("SkoleOnske1", [](I &i) -> TDataObject * { return i.SkoleOnske1(); }),
        objectProp<I>("SkoleOnske2", [](I &i) -> TDataObject * { return i.SkoleOnske2(); }),
        objectProp<I>("SkoleOnske3", [](I &i) -> TDataObject * { return i.SkoleOnske3(); }),
        readWrite<I>(
            "IndskrivningStartet", [](I &i) { return QVariant(i.IndskrivningStartet()); },
            [](I &i, const QVariant &v) { i.SetIndskrivningStartet(v.toBool()); }),
        readOnly<I>("OnskesDistriktSkole", [](I &i) { return QVariant(i.OnskesDistriktSkole()); }),
        readWrite<I>(
            "PladsfordelersNotat", [](I &i) { return QVariant(i.PladsfordelersNotat()); },
            [](I &i, const QVariant &v) { i.SetPladsfordelersNotat(v.toString()); }),
        objectProp<I>("KlasseHistorikData",
                      [](I &i) -> TDataObject * { return i.KlasseHistorikData; }),
        objectProp<I>("DistriktSkole", [](I &i) -> TDataObject * { return i.DistriktSkole(); }),
        readOnly<I>("IndskrevetTekst", [](I &i) { return QVariant(i.IndskrevetTekst()); }),
        readOnly<I>("HarSoeskendePaaSkole1",
                    [](I &i) { return QVariant(i.HarSoeskendePaaSkole1()); }),
        readOnly<I>("HarSoeskendePaaSkole2",
                    [](I &i) { return QVariant(i.HarSoeskendePaaSkole2()); }),
        readOnly<I>("HarSoeskendePaaSkole3",
                    [](I &i) { return QVariant(i.HarSoeskendePaaSkole3()); }),
        readOnly<I>("BorPersonenIIndskrivendeKommune",
                    [](I &i) { return QVariant(i.BorPersonenIIndskrivendeKommune()); }),
        readOnly<I>("SenesteOenskeAendring",
                    [](I &i) { return QVariant(i.SenesteOenskeAendring()); }),
        readWrite<I>(
            "FotoTilladelse",
            [](I &i) { return i.fotoUkendt ? QVariant() : QVariant(i.FotoTilladelse()); },
            [](I &i, const QVariant &v) { i.SetFotoTilladelse(v.toBool()); }),
        readWrite<I>(
            "TransportTilladelse",
            [](I &i) { return i.transportUkendt ? QVariant() : QVariant(i.TransportTilladelse()); },
            [](I &i, const QVariant &v) { i.SetTransportTilladelse(v.toBool()); }),
        readWrite<I>(
            "SpecialTilbud", [](I &i) { return QVariant(i.SpecialTilbud()); },
            [](I &i, const QVariant &v) { i.SetSpecialTilbud(v.toBool()); }),
    };
    return info;
}

// The aliases are the names LoadFromQuery looks up, so the two must change together. Two items
// come from TELEVOPLYSNINGER, so a query built on this list has to join that table.
TDataObjectFieldList TIndskrivning::FieldList()
{
    TDataObjectFieldList list;
    for (const char *item : indskrivningItems)
        list << QLatin1String(item);
    return list;
}

// Nothing is written here. The child may be missing at this point, but Insert refuses the
// enrolment until one is set.
TIndskrivning *TIndskrivning::Create(db::Database &Database, int KommuneId, int Skolear,
                                     TPerson *Person, AUnitOfWork &UnitOfWork)
{
    auto *i = CreateNew<TIndskrivning>(Database, UnitOfWork);
    i->kommuneId = KommuneId;
    i->skolear = Skolear;
    i->person.Set(Person);
    i->maUdveksleBornehave = false;
    return i;
}

// Returns 0 when the child has no enrolment for that municipality and year. There is no ORDER BY,
// so if several rows matched, whichever came first would be used.
int TIndskrivning::IdFor(db::Database &Database, int KommuneId, int Skolear, int PersonId)
{
    db::Transaction *tr = &props::readTransactionOf(Database);
    db::Query q(&Database, tr,
                QStringLiteral("SELECT ID FROM TINDSKRIVNING WHERE SKOLEAR = :SKOLEAR AND "
                               "KOMMUNE_ID = :KOMMUNE_ID AND PERSON_ID = :PERSON_ID"));
    q.setParam(QStringLiteral("SKOLEAR"), Skolear);
    q.setParam(QStringLiteral("KOMMUNE_ID"), KommuneId);
    q.setParam(QStringLiteral("PERSON_ID"), PersonId);
    q.execQuery();
    return q.eof() ? 0 : q.fieldByName(QStringLiteral("ID")).asInteger();
}

TIndskrivning *TIndskrivning::FindFor(db::Database &Database, AUnitOfWork &UnitOfWork,
                                      int KommuneId, int Skolear, int PersonId)
{
    return FindOrLoad<TIndskrivning>(Database, UnitOfWork,
                                     IdFor(Database, KommuneId, Skolear, PersonId));
}

// The four text setters work alike: each hands ChangeText its field, the limit for that column and
// the Danish name of the text.
void TIndskrivning::SetKommentar(const QString &value)
{
    ChangeText(kommentar, value, 500, QStringLiteral("Kommentaren"));
}

void TIndskrivning::SetBornehave(const QString &value)
{
    ChangeText(bornehave, value, 255, QString::fromUtf8("Børnehaven"));
}

void TIndskrivning::SetSprogscreening(const QString &value)
{
    ChangeText(sprogscreening, value, 32, QStringLiteral("Sprogscreeningen"));
}

void TIndskrivning::SetPladsfordelersNotat(const QString &value)
{
    ChangeText(pladsfordelersNotat, value, 255, QStringLiteral("Pladsfordelerens notat"));
}

// The permission is stored in TELEVOPLYSNINGER and not in the enrolment row, so a change is also
// marked in tilladelserAfventer; the next Insert or Update then calls SaveElevOplysninger.
void TIndskrivning::SetFotoTilladelse(bool value)
{
    // Must be compared before Change overwrites the old value.
    if (value != fotoTilladelse)
        tilladelserAfventer = true;
    fotoUkendt = false;
    Change(fotoTilladelse, value);
}

void TIndskrivning::SetTransportTilladelse(bool value)
{
    if (value != transportTilladelse)
        tilladelserAfventer = true;
    transportUkendt = false;
    Change(transportTilladelse, value);
}

// The value itself is a column of the enrolment row and is written through bindTexts; a change
// also marks the permissions for writing.
void TIndskrivning::SetSpecialTilbud(bool value)
{
    if (value != specialTilbud)
        tilladelserAfventer = true;
    Change(specialTilbud, value);
}

TPerson *TIndskrivning::Person()
{
    return person.Get(*this);
}

void TIndskrivning::SetPerson(TPerson *value)
{
    if (person.Set(value))
        MarkDirty();
}

// The list is looked up under the enrolment's own id. An enrolment without an id cannot have
// stored wishes, so it starts with a new list. The pointer is kept, so wishes added before the
// first save are still in the same list afterwards.
TIndskrivningsonskeListe *TIndskrivning::Onsker()
{
    if (!onsker) {
        if (props::assigned(Id))
            onsker = FindOrLoad<TIndskrivningsonskeListe>(*Database, *UnitOfWork, Id.toInt());
        else
            onsker = CreateNew<TIndskrivningsonskeListe>(*Database, *UnitOfWork);
    }
    return onsker;
}

TIndskrivningsonske *TIndskrivning::onske(int index)
{
    return Onsker()->GetItem(index);
}

// District and municipality must both agree, since a district value alone could occur in two
// municipalities. A child in district "12" of municipality 1 matches a school with "12 " in
// municipality 1, but not one with "12" in municipality 2. An empty district matches nothing, so a
// school and a child that both lack one are not paired.
bool TIndskrivning::ErDistriktSkole(const Skole::TSkole *Skole)
{
    TPerson *barn = Person();
    if (!Skole || !barn)
        return false;
    const QString skolensDistrikt = districtText(Skole->Distrikt);
    const QString barnetsDistrikt = districtText(barn->Distrikt());
    return !skolensDistrikt.isEmpty() && skolensDistrikt == barnetsDistrikt &&
           props::assigned(barn->Kommune_Id()) && barn->Kommune_Id().toInt() == Skole->Kommune_Id;
}

// The first match wins, so the order of the list decides if several schools share the child's
// district. Null when none fits.
Skole::TSkole *TIndskrivning::FindDistriktSkole(const QList<Skole::TSkole *> &Skoler)
{
    for (Skole::TSkole *s : Skoler) {
        if (ErDistriktSkole(s))
            return s;
    }
    return nullptr;
}

// Only the pointer is kept, so the list must live for as long as DistriktSkole may be called.
// Dropping the old result makes the next call search the new list.
void TIndskrivning::SetDistriktSkoleSource(const QList<Skole::TSkole *> *Source)
{
    distriktSkoleSource = Source;
    distriktSkole.reset();
}

// Two kinds of "nothing" are kept apart: an empty distriktSkole means the search has not been
// made, while one holding null means it found no school. A child without a district school is
// therefore searched for once only. The result stays until SetDistriktSkoleSource is called again,
// even if the child's district changes.
Skole::TSkole *TIndskrivning::DistriktSkole()
{
    if (!distriktSkole) {
        if (!distriktSkoleSource)
            throw ENullPointer(QStringLiteral("DistriktsSkoleSource is nil"));
        distriktSkole = FindDistriktSkole(*distriktSkoleSource);
    }
    return *distriktSkole;
}

// Only the first wish counts; a district school wished for second or third gives false.
bool TIndskrivning::OnskesDistriktSkole()
{
    TIndskrivningsonske *first = SkoleOnske1();
    return first && ErDistriktSkole(first->Skole());
}

// Decides whether the first wish stands as accepted without anyone choosing it. AccepteretSkole
// and AccepteretSkole_Id both rely on this test, so that the school and its id agree.
bool TIndskrivning::Onske1AccepteresAutomatisk()
{
    TIndskrivningsonske *first = SkoleOnske1();
    if (!first)
        return false;
    Skole::TSkole *skole = first->Skole();
    return ErDistriktSkole(skole) || skole->Ejerforhold == 5;
}

// An explicit choice goes before the first wish. The automatic answer is worked out afresh on each
// call, so it follows a change of the first wish. Null means that no school is accepted yet.
Skole::TSkole *TIndskrivning::AccepteretSkole()
{
    if (Skole::TSkole *explicitSchool = accepteretSkole.Get(*this))
        return explicitSchool;
    if (Onske1AccepteresAutomatisk())
        return SkoleOnske1()->Skole();
    return nullptr;
}

// Follows the same order as AccepteretSkole but answers from the key when a school was chosen
// explicitly, without fetching the school. The result is an invalid variant when there is none.
QVariant TIndskrivning::AccepteretSkole_Id()
{
    if (accepteretSkole.IsAssigned())
        return accepteretSkole.Id();
    if (Onske1AccepteresAutomatisk())
        return SkoleOnske1()->Skole_Id();
    return {};
}

// Compares with the school in effect, not just the explicit one: choosing the school that already
// stands accepted through the first wish changes nothing. Passing null removes an explicit choice
// only, after which the first wish may count again.
void TIndskrivning::SetAccepteretSkole(Skole::TSkole *value)
{
    if (AccepteretSkole() == value)
        return;
    accepteretSkole.Set(value);
    MarkDirty();
}

// False also when the child or its municipality is unknown.
bool TIndskrivning::BorPersonenIIndskrivendeKommune()
{
    TPerson *barn = Person();
    return barn && props::assigned(barn->Kommune_Id()) && barn->Kommune_Id().toInt() == kommuneId;
}

// Gives the name of the school in the child's class history, or an empty text without one. It does
// not load anything, so KlasseHistorikData must have been set beforehand.
QString TIndskrivning::IndskrevetTekst() const
{
    if (!KlasseHistorikData || !KlasseHistorikData->Skole)
        return {};
    return KlasseHistorikData->Skole->GetNavn();
}

// The sibling list is fetched once, under the child's id, and serves the questions for all three
// wishes. Without a child id the answer is false and nothing is kept, so a later call tries again
// once the child is known.
bool TIndskrivning::HarSoeskendePaaSkole(const Skole::TSkole *Skole)
{
    if (!soskende) {
        const QVariant barnId = Person_Id();
        if (!props::assigned(barnId))
            return false;
        soskende = FindOrLoad<TSoskendeRelationListe>(*Database, *UnitOfWork, barnId.toInt());
    }
    return soskende->HarSoeskendePaaSkole(Skole);
}

// A wish that is not filled in counts as having no siblings there.
bool TIndskrivning::harSoeskendePaaOnske(int index)
{
    TIndskrivningsonske *o = onske(index);
    return o && HarSoeskendePaaSkole(o->Skole());
}

// An acceptance cannot stand without a wish. Insert has to call this before it binds
// ACCEPTERET_SKOLE_ID, or the dropped school would still be stored. Counting the wishes may load
// the list.
void TIndskrivning::clearAcceptedWithoutWishes()
{
    if (Onsker()->Count() == 0)
        accepteretSkole.Set(nullptr);
}

// Binds the parameters that Insert and Update have in common. A parameter added here must be named
// in both SQL texts. Booleans are written as 1 and 0, the form flag() reads back.
void TIndskrivning::bindTexts(db::Query &q)
{
    q.setParam(QStringLiteral("ID"), GetId());
    q.setParam(QStringLiteral("INDSKREVET_DATO"), dateOrNull(indskrevetDato));
    q.setParam(QStringLiteral("KOMMENTAR"), kommentar);
    q.setParam(QStringLiteral("BORNEHAVE"), bornehave);
    q.setParam(QStringLiteral("SPROGSCREENING"), sprogscreening);
    q.setParam(QStringLiteral("MA_UDVEKSLE_BORNEHAVE"), maUdveksleBornehave ? 1 : 0);
    q.setParam(QStringLiteral("PLADSFORDELERS_NOTAT"), pladsfordelersNotat);
    q.setParam(QStringLiteral("STARTET"), startet ? 1 : 0);
    q.setParam(QStringLiteral("SPECIALTILBUD"), specialTilbud ? 1 : 0);
}

// Without a child it throws before any field is changed or any SQL is run. The enrolment and the
// permissions use the same update transaction, so they are committed or rolled back together.
void TIndskrivning::Insert()
{
    if (!person.IsAssigned())
        throw ENullPointer(QStringLiteral("Person er ikke angivet."));
    // The time is taken when the row is written, not in Create, and kept in the field so the
    // object shows what was stored.
    oprettetTid = QDateTime::currentDateTime();
    clearAcceptedWithoutWishes();
    // The field is set as well as the parameter below, so that a later Update of the same object
    // writes the same type back.
    indskrivningstype = TIndskrivningstype::itZop;
    db::Query q(
        Database, &UpdateTransaction(),
        QStringLiteral("INSERT INTO TINDSKRIVNING (ID, PERSON_ID, ACCEPTERET_SKOLE_ID, SKOLEAR, "
                       "OPRETTET_TID, INDSKREVET_DATO, KOMMENTAR, BORNEHAVE, SPROGSCREENING, "
                       "MA_UDVEKSLE_BORNEHAVE, KOMMUNE_ID, INDSKRIVNINGSTYPE, "
                       "PLADSFORDELERS_NOTAT, STARTET, SPECIALTILBUD) VALUES (:ID, :PERSON_ID, "
                       ":ACCEPTERET_SKOLE_ID, :SKOLEAR, :OPRETTET_TID, :INDSKREVET_DATO, "
                       ":KOMMENTAR, :BORNEHAVE, :SPROGSCREENING, :MA_UDVEKSLE_BORNEHAVE, "
                       ":KOMMUNE_ID, :INDSKRIVNINGSTYPE, :PLADSFORDELERS_NOTAT, :STARTET, "
                       ":SPECIALTILBUD)"));
    bindTexts(q);
    // A child already in memory is asked for its own id; otherwise the remembered key is enough
    // and the child need not be fetched.
    q.setParam(QStringLiteral("PERSON_ID"),
               person.Loaded() ? person.Loaded()->GetId() : person.Id());
    // Only an explicit acceptance is stored; a first wish that stands accepted is not.
    q.setParam(QStringLiteral("ACCEPTERET_SKOLE_ID"), accepteretSkole.Id());
    q.setParam(QStringLiteral("SKOLEAR"), skolear);
    q.setParam(QStringLiteral("OPRETTET_TID"), oprettetTid);
    q.setParam(QStringLiteral("KOMMUNE_ID"), kommuneId);
    q.setParam(QStringLiteral("INDSKRIVNINGSTYPE"), int(TIndskrivningstype::itZop));
    q.execQuery();
    if (tilladelserAfventer)
        SaveElevOplysninger();
}

// School year, municipality and creation time are not in the statement, so they keep the values
// Insert gave them.
void TIndskrivning::Update()
{
    clearAcceptedWithoutWishes();
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("UPDATE TINDSKRIVNING SET INDSKREVET_DATO = :INDSKREVET_DATO, "
                               "KOMMENTAR = :KOMMENTAR, BORNEHAVE = :BORNEHAVE, SPROGSCREENING = "
                               ":SPROGSCREENING, MA_UDVEKSLE_BORNEHAVE = :MA_UDVEKSLE_BORNEHAVE, "
                               "PLADSFORDELERS_NOTAT = :PLADSFORDELERS_NOTAT, STARTET = :STARTET, "
                               "SPECIALTILBUD = :SPECIALTILBUD, INDSKRIVNINGSTYPE = "
                               ":INDSKRIVNINGSTYPE WHERE ID = :ID"));
    bindTexts(q);
    // Writes back the type the object holds, so an enrolment loaded as itWeb does not turn into
    // itZop by being edited here.
    q.setParam(QStringLiteral("INDSKRIVNINGSTYPE"), int(indskrivningstype));
    q.execQuery();
    if (tilladelserAfventer)
        SaveElevOplysninger();
}

// The row belongs to the child, not to the enrolment. MATCHING(ELEVID) updates the child's row if
// there is one and inserts it otherwise, so the caller need not know which. Both permissions are
// written even if only one was changed.
void TIndskrivning::SaveElevOplysninger()
{
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("UPDATE OR INSERT INTO TELEVOPLYSNINGER (ELEVID, FOTOTILLADELSE, "
                               "TRANSPORTTILLADELSE) VALUES (:ELEVID, :FOTOTILLADELSE, "
                               ":TRANSPORTTILLADELSE) MATCHING(ELEVID)"));
    q.setParam(QStringLiteral("ELEVID"), person.Loaded() ? person.Loaded()->GetId() : person.Id());
    q.setParam(QStringLiteral("FOTOTILLADELSE"), fotoTilladelse ? 1 : 0);
    q.setParam(QStringLiteral("TRANSPORTTILLADELSE"), transportTilladelse ? 1 : 0);
    q.execQuery();
}

void TIndskrivning::Committed()
{
    // Cleared only now: after a failed commit the permissions must be written by the retry.
    tilladelserAfventer = false;
}

// The statement names the enrolment row only; the permissions in TELEVOPLYSNINGER are left, as
// they are kept per child.
void TIndskrivning::Delete()
{
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("DELETE FROM TINDSKRIVNING WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), GetId());
    q.execQuery();
}

// The LEFT JOIN keeps an enrolment whose child has no row in TELEVOPLYSNINGER; with an inner join
// it would be reported as not found.
void TIndskrivning::LoadById(int LoadId)
{
    LoadRow(QStringLiteral("SELECT %1 FROM TINDSKRIVNING LEFT JOIN TELEVOPLYSNINGER ON "
                           "TELEVOPLYSNINGER.ELEVID = TINDSKRIVNING.PERSON_ID WHERE "
                           "TINDSKRIVNING.ID = :ID")
                .arg(FieldList().DelimitedText()),
            LoadId, QStringLiteral("Indskrivning ikke fundet"));
}

// Expects the query to stand on a row selected with the aliases of FieldList.
void TIndskrivning::LoadFromQuery(db::Query &q)
{
    Id = q.fieldByName(QStringLiteral("TINDSKRIVNING_ID")).asInteger();
    // Takes only the key, null included; the child itself is fetched when Person() is first
    // called. The accepted school below works the same way.
    person.Load(props::nullable(q.fieldByName(QStringLiteral("TINDSKRIVNING_PERSON_ID"))));
    accepteretSkole.Load(
        props::nullable(q.fieldByName(QStringLiteral("TINDSKRIVNING_ACCEPTERET_SKOLE"))));
    skolear = q.fieldByName(QStringLiteral("TINDSKRIVNING_SKOLEAR")).asInteger();
    oprettetTid = q.fieldByName(QStringLiteral("TINDSKRIVNING_OPRETTET_TID")).asDateTime();
    indskrevetDato = q.fieldByName(QStringLiteral("TINDSKRIVNING_INDSKREVET_DATO")).asDate();
    kommentar = q.fieldByName(QStringLiteral("TINDSKRIVNING_KOMMENTAR")).asString();
    bornehave = q.fieldByName(QStringLiteral("TINDSKRIVNING_BORNEHAVE")).asString();
    sprogscreening = q.fieldByName(QStringLiteral("TINDSKRIVNING_SPROGSCREENING")).asString();
    maUdveksleBornehave = flag(q, "TINDSKRIVNING_MAUDVEKSLEBORNEH");
    kommuneId = q.fieldByName(QStringLiteral("TINDSKRIVNING_KOMMUNE_ID")).asInteger();
    const int type = q.fieldByName(QStringLiteral("TINDSKRIVNING_INDSKRIVNINGSTYPE")).asInteger();
    // 1 is itWeb and 2 is itZop; any other number, such as 0 or 3, becomes itUkendt.
    indskrivningstype = type == 1   ? TIndskrivningstype::itWeb
                        : type == 2 ? TIndskrivningstype::itZop
                                    : TIndskrivningstype::itUkendt;
    pladsfordelersNotat = q.fieldByName(QStringLiteral("TINDSKRIVNING_PLADSFORS_NOTAT")).asString();
    startet = flag(q, "TINDSKRIVNING_STARTET");
    senesteOenskeAendring =
        q.fieldByName(QStringLiteral("TINDSKRIVNING_SIDSTE_OENSKE_AE")).asDateTime();
    fotoTilladelse = flag(q, "TELEVOPL_FOTOTILLADELSE");
    transportTilladelse = flag(q, "TELEVOPL_TRANSPORTTILLADELSE");
    // Null here means the permission was never answered or the join found no row for the child.
    // TypeInfo then shows an empty value until the setter is called.
    fotoUkendt = q.fieldByName(QStringLiteral("TELEVOPL_FOTOTILLADELSE")).isNull();
    transportUkendt = q.fieldByName(QStringLiteral("TELEVOPL_TRANSPORTTILLADELSE")).isNull();
    specialTilbud = flag(q, "TINDSKRIVNING_SPECIALTILBUD");
}
