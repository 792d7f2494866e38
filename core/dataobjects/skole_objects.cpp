/*
 * Maps schools, their enrolment terms and their after-school-care institutions to database rows.
 * Each class pairs a field list, whose aliases name table and column, with a LoadFromQuery that
 * reads the same aliases, so the two must change together. A school loads its departments,
 * institutions and terms when they are first asked for and then keeps them. The Insert, Update and
 * Delete methods run in the update transaction without committing it; TUnitOfWork::Commit calls
 * them and commits. The populator builds its selects from one shared template by adding joins and
 * conditions at the end.
 */
#include "core/dataobjects/skole_objects.h"

#include "core/dataobjects/data_object_props.h"
#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/user/bruger.h"

#include <algorithm>
#include <QLocale>

namespace {

using props::nullable;
using props::objectProp;
using props::readOnly;
using props::readWrite;

// The field list replaces %1, and callers append further joins or a WHERE, so the text must end
// after the last join. The inner joins drop a school without a matching type or municipality. The
// left join keeps a school that has no settings row yet.
const QString skoleFrom = QStringLiteral(
    "SELECT %1 FROM TSKOLE INNER JOIN TSKOLETYPE ON TSKOLETYPE.ID = TSKOLE.SKOLETYPEID "
    "INNER JOIN TKOMMUNE ON TKOMMUNE.ID = TSKOLE.KOMMUNEID "
    "LEFT JOIN INDSKRIVNING_SKOLE_INDSTIL ON INDSKRIVNING_SKOLE_INDSTIL.SKOLE_ID = TSKOLE.ID");

} // namespace

// Uses the application's default locale, so the text is meant for display and not for parsing or
// SQL.
QString ShortDateText(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

// --- Skole::TSkole

namespace Skole {

const TTypeInfo &TSkole::TypeInfo() const
{
    using S = TSkole;
    // Built once, at the first call, and shared by all schools; the lambdas get the object as an
    // argument and hold no state. "Afdelinger" gives the number of departments, not the list.
    // Reading it, "SFOer" or "SkoleTerminer" can run a query the first time. Writing
    // "SkolensNavnOgKommuneNavn" sets the field directly, without the Change call that the other
    // setters use.
    static const TTypeInfo info = {
        readOnly<S>("Skolekode", [](S &s) { return QVariant(s.Skolekode); }),
        readOnly<S>("Navn", [](S &s) { return QVariant(s.GetNavn()); }),
        readOnly<S>("Skoletype", [](S &s) { return QVariant(s.Skoletype); }),
        readOnly<S>("SkoletypeNavn", [](S &s) { return QVariant(s.SkoletypeNavn); }),
        readWrite<S>(
            "Distrikt", [](S &s) { return s.Distrikt; },
            [](S &s, const QVariant &v) { s.SetDistrikt(v); }),
        readOnly<S>("Kommune_Id", [](S &s) { return QVariant(s.Kommune_Id); }),
        readOnly<S>("AdminKommune_Id", [](S &s) { return QVariant(s.AdminKommune_Id); }),
        objectProp<S>("SFOer", [](S &s) -> TDataObject * { return s.GetSFOer(); }),
        readOnly<S>("Forvaltning", [](S &s) { return QVariant(s.Forvaltning()); }),
        readOnly<S>("ErHovedskole", [](S &s) { return QVariant(s.ErHovedskole); }),
        readOnly<S>("Hovedskole_Id", [](S &s) { return s.Hovedskole_Id; }),
        readOnly<S>("BelkomNavn", [](S &s) { return QVariant(s.BelkomNavn); }),
        readWrite<S>(
            "SkolensNavnOgKommuneNavn", [](S &s) { return QVariant(s.SkolensNavnOgKommuneNavn); },
            [](S &s, const QVariant &v) { s.SkolensNavnOgKommuneNavn = v.toString(); }),
        readWrite<S>(
            "Aktiv", [](S &s) { return QVariant(s.Aktiv()); },
            [](S &s, const QVariant &v) { s.SetAktiv(v.toBool()); }),
        readWrite<S>(
            "AfdelingsoenskerAktiv", [](S &s) { return QVariant(s.AfdelingsoenskerAktiv()); },
            [](S &s, const QVariant &v) { s.SetAfdelingsoenskerAktiv(v.toBool()); }),
        readWrite<S>(
            "SFOoenskerAktiv", [](S &s) { return QVariant(s.SFOoenskerAktiv()); },
            [](S &s, const QVariant &v) { s.SetSFOoenskerAktiv(v.toBool()); }),
        readWrite<S>(
            "RullendeSkolestartAktiv", [](S &s) { return QVariant(s.RullendeSkolestartAktiv()); },
            [](S &s, const QVariant &v) { s.SetRullendeSkolestartAktiv(v.toBool()); }),
        readOnly<S>("Afdelinger", [](S &s) { return QVariant(int(s.GetAfdelinger().size())); }),
        readOnly<S>("AfdelingerNavne", [](S &s) { return QVariant(s.AfdelingerNavne()); }),
        objectProp<S>("SkoleTerminer", [](S &s) -> TDataObject * { return s.GetSkoleTerminer(); }),
        readOnly<S>("SkoleTerminNavne", [](S &s) { return QVariant(s.SkoleTerminNavne()); }),
    };
    return info;
}

// LoadFromQuery looks the columns up by these aliases, so a column added here must also be read
// there, and a select for schools must join all four tables named here.
TDataObjectFieldList TSkole::FieldList()
{
    TDataObjectFieldList list;
    // arg replaces both places of %1: "ID" becomes "TSKOLE.ID AS TSKOLE_ID".
    for (const char *c : {"ID", "SKOLEKODE", "SKOLENAVN", "SKOLETYPEID", "EJERFORHOLD"})
        list << QStringLiteral("TSKOLE.%1 AS TSKOLE_%1").arg(QLatin1String(c));
    list << QStringLiteral("TSKOLETYPE.BETEGNELSE AS TSKOLETYPE_BETEGNELSE");
    for (const char *c : {"DISTRIKT", "KOMMUNEID", "ADMIN_KOMMUNE", "HOVEDSKOLE", "HOVEDSKOLE_ID"})
        list << QStringLiteral("TSKOLE.%1 AS TSKOLE_%1").arg(QLatin1String(c));
    list << QStringLiteral("TKOMMUNE.NAVN AS TKOMMUNE_NAVN");
    for (const char *c : {"INAKTIV", "AFDELINGSOENSKER", "SFOOENSKER", "RULLENDE_SKOLESTART"})
        list << QStringLiteral("INDSKRIVNING_SKOLE_INDSTIL.%1 AS ISI_%1").arg(QLatin1String(c));
    return list;
}

QString TSkole::BaseSelect()
{
    return skoleFrom;
}

// TUnitOfWork::Commit calls this for an object in state New. The error comes back in every pass,
// so one such school makes the whole commit fail and roll back.
void TSkole::Insert()
{
    throw EDataObjectError(QString::fromUtf8("Skoler kan ikke indsættes"));
}

void TSkole::Delete()
{
    throw EDataObjectError(QStringLiteral("Skoler kan ikke slettes"));
}

// Writes two tables in the same transaction, so the district and the settings are saved or rolled
// back together. Of the columns in TSKOLE only DISTRIKT is written; a change to another public
// field, such as Skolekode, stays in memory.
void TSkole::Update()
{
    {
        db::Query q(Database, &UpdateTransaction(),
                    QStringLiteral("UPDATE TSKOLE SET DISTRIKT = :DISTRIKT WHERE ID = :ID"));
        q.setParam(QStringLiteral("DISTRIKT"), Distrikt);
        q.setParam(QStringLiteral("ID"), GetId());
        q.execQuery();
    }
    // The settings row may not exist, as the left join in skoleFrom allows for, so a plain UPDATE
    // could hit no row. MATCHING makes SKOLE_ID decide between update and insert.
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("UPDATE OR INSERT INTO INDSKRIVNING_SKOLE_INDSTIL (SKOLE_ID, "
                               "INAKTIV, AFDELINGSOENSKER, SFOOENSKER, RULLENDE_SKOLESTART) VALUES "
                               "(:SKOLE_ID, :INAKTIV, :AFDELINGSOENSKER, :SFOOENSKER, "
                               ":RULLENDE_SKOLESTART) MATCHING (SKOLE_ID)"));
    q.setParam(QStringLiteral("SKOLE_ID"), GetId());
    // The column holds the opposite of the field: an active school stores 0, an inactive one 1.
    q.setParam(QStringLiteral("INAKTIV"), aktiv ? 0 : 1);
    // Goes through the getter, which also demands ErHovedskole. A school that is not a main school
    // therefore stores 0 even when the field itself is true.
    q.setParam(QStringLiteral("AFDELINGSOENSKER"), AfdelingsoenskerAktiv() ? 1 : 0);
    q.setParam(QStringLiteral("SFOOENSKER"), sfoOensker ? 1 : 0);
    q.setParam(QStringLiteral("RULLENDE_SKOLESTART"), rullende ? 1 : 0);
    q.execQuery();
}

void TSkole::LoadById(int LoadId)
{
    LoadRow(skoleFrom.arg(FieldList().DelimitedText()) + QStringLiteral(" WHERE TSKOLE.ID = :ID"),
            LoadId, QStringLiteral("Skole ikke fundet"));
}

// Fills the fields from the current row without going through the setters. Departments,
// institutions and terms already fetched are left as they are.
void TSkole::LoadFromQuery(db::Query &q)
{
    Id = q.fieldByName(QStringLiteral("TSKOLE_ID")).asInteger();
    Skolekode = q.fieldByName(QStringLiteral("TSKOLE_SKOLEKODE")).asInteger();
    navn = q.fieldByName(QStringLiteral("TSKOLE_SKOLENAVN")).asString();
    Skoletype = q.fieldByName(QStringLiteral("TSKOLE_SKOLETYPEID")).asInteger();
    Ejerforhold = q.fieldByName(QStringLiteral("TSKOLE_EJERFORHOLD")).asInteger();
    SkoletypeNavn = q.fieldByName(QStringLiteral("TSKOLETYPE_BETEGNELSE")).asString();
    Distrikt = nullable(q.fieldByName(QStringLiteral("TSKOLE_DISTRIKT")));
    Kommune_Id = q.fieldByName(QStringLiteral("TSKOLE_KOMMUNEID")).asInteger();
    AdminKommune_Id = q.fieldByName(QStringLiteral("TSKOLE_ADMIN_KOMMUNE")).asInteger();
    ErHovedskole = q.fieldByName(QStringLiteral("TSKOLE_HOVEDSKOLE")).asInteger() == 1;
    Hovedskole_Id = nullable(q.fieldByName(QStringLiteral("TSKOLE_HOVEDSKOLE_ID")));
    BelkomNavn = q.fieldByName(QStringLiteral("TKOMMUNE_NAVN")).asString();
    // Only a stored 1 makes the school inactive. The three options below work the other way round:
    // only a 1 turns them on.
    aktiv = q.fieldByName(QStringLiteral("ISI_INAKTIV")).asInteger() != 1;
    afdelingsoensker = q.fieldByName(QStringLiteral("ISI_AFDELINGSOENSKER")).asInteger() == 1;
    sfoOensker = q.fieldByName(QStringLiteral("ISI_SFOOENSKER")).asInteger() == 1;
    rullende = q.fieldByName(QStringLiteral("ISI_RULLENDE_SKOLESTART")).asInteger() == 1;
    // The combined name does not come from the row. Clearing it makes GetNavn return the name just
    // read, until LoadByIds combines the names anew.
    SkolensNavnOgKommuneNavn.clear();
}

// The combined name wins when it is set, so callers that need the plain name must clear it first,
// as LoadByIds does.
QString TSkole::GetNavn() const
{
    return SkolensNavnOgKommuneNavn.isEmpty() ? navn : SkolensNavnOgKommuneNavn;
}

void TSkole::SetDistrikt(const QVariant &value)
{
    Change(Distrikt, value);
}

// Loads on the first call and returns the same list afterwards. The optional tells "not asked yet"
// from "asked and empty", so a main school without departments is queried only once. The reference
// points into this school and must not outlive it.
const QList<TSkole *> &TSkole::GetAfdelinger()
{
    if (!afdelinger) {
        // A school that is not a main school gets an empty list without a query, and so does one
        // without a database or unit of work.
        if (ErHovedskole && Database && UnitOfWork)
            afdelinger = TSkolePopulator(*Database, *UnitOfWork).LoadAfdelinger(*this);
        else
            afdelinger = QList<TSkole *>();
    }
    return *afdelinger;
}

// Gives one name per line, and an empty string without departments. The first call may run the
// query in GetAfdelinger.
QString TSkole::AfdelingerNavne()
{
    QStringList names;
    for (TSkole *s : GetAfdelinger())
        names << s->GetNavn();
    return names.join(u'\n');
}

// The list object has the school's id as its own id, which TSFOListe::LoadById sets. The class
// name is part of the unit of work's key, so school 12 and its list do not collide: "TSkole12" and
// "TSFOListe12". Database and UnitOfWork must be set before the first call.
TSFOListe *TSkole::GetSFOer()
{
    if (!sfoer) {
        // Without an id there is nothing to look up, so the school gets a new list instead.
        if (Id.isValid() && !Id.isNull())
            sfoer = FindOrLoad<TSFOListe>(*Database, *UnitOfWork, Id.toInt());
        else
            sfoer = CreateNew<TSFOListe>(*Database, *UnitOfWork);
    }
    return sfoer;
}

// Works like GetSFOer. The terms are those inside the date window of TSkoleTerminListe::LoadById
// at the time of loading; the window is not moved later.
TSkoleTerminListe *TSkole::GetSkoleTerminer()
{
    if (!terminer) {
        if (Id.isValid() && !Id.isNull())
            terminer = FindOrLoad<TSkoleTerminListe>(*Database, *UnitOfWork, Id.toInt());
        else
            terminer = CreateNew<TSkoleTerminListe>(*Database, *UnitOfWork);
    }
    return terminer;
}

QString TSkole::SkoleTerminNavne()
{
    return GetSkoleTerminer()->AlleNavne();
}

} // namespace Skole

// --- TSkoleTermin

const TTypeInfo &TSkoleTermin::TypeInfo() const
{
    using T = TSkoleTermin;
    // The order of writing matters to callers: "StartDato" is checked against the school year, so
    // "Skoleaar" has to be set first.
    static const TTypeInfo info = {
        readWrite<T>(
            "Skole_Id", [](T &t) { return QVariant(t.Skole_Id()); },
            [](T &t, const QVariant &v) { t.SetSkole_Id(v.toInt()); }),
        readWrite<T>(
            "Skoleaar", [](T &t) { return QVariant(t.Skoleaar()); },
            [](T &t, const QVariant &v) { t.SetSkoleaar(v.toInt()); }),
        readWrite<T>(
            "StartDato", [](T &t) { return QVariant(t.StartDato()); },
            [](T &t, const QVariant &v) { t.SetStartDato(v.toDate()); }),
    };
    return info;
}

TDataObjectFieldList TSkoleTermin::FieldList()
{
    TDataObjectFieldList list;
    list << QStringLiteral("INDSKRIVNING_TERMINER.ID AS INDSKRIVNING_TERMINER_ID");
    for (const char *c : {"SKOLE_ID", "SKOLEAR", "STARTDATO"})
        list << QStringLiteral("INDSKRIVNING_TERMINER.%1 AS INDSKRIVNING_TERMINER_%1")
                    .arg(QLatin1String(c));
    return list;
}

// Checks before it assigns, so a rejected date leaves the term unchanged and its state untouched.
void TSkoleTermin::SetStartDato(const QDate &value)
{
    // The date the term already has is accepted without a check and does not mark the term as
    // changed.
    if (value == startDato)
        return;
    // A new term has skoleaar 0, so SetSkoleaar must have been called before a start date can
    // match.
    if (SchoolYearOf(value) != skoleaar)
        throw EDataObjectError(QString::fromUtf8("Datoen skal ligge i skoleåret ") +
                               QString::number(skoleaar));
    startDato = value;
    MarkDirty();
}

// Insert and Update share this, so both statements must name exactly these four parameters. A new
// column needs a place here, in both statements, in FieldList and in LoadFromQuery.
void TSkoleTermin::BindParams(db::Query &q)
{
    q.setParam(QStringLiteral("ID"), GetId());
    q.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    q.setParam(QStringLiteral("STARTDATO"), startDato);
    q.setParam(QStringLiteral("SKOLEAR"), skoleaar);
}

void TSkoleTermin::Insert()
{
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("INSERT INTO INDSKRIVNING_TERMINER (ID, SKOLE_ID, STARTDATO, "
                               "SKOLEAR) VALUES (:ID, :SKOLE_ID, :STARTDATO, :SKOLEAR) "));
    BindParams(q);
    q.execQuery();
}

void TSkoleTermin::Update()
{
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("UPDATE INDSKRIVNING_TERMINER SET SKOLE_ID = :SKOLE_ID, STARTDATO "
                               "= :STARTDATO, SKOLEAR = :SKOLEAR WHERE ID = :ID"));
    BindParams(q);
    q.execQuery();
}

// Does not ask IsUnused; a caller that wants to spare terms in use has to do so beforehand.
void TSkoleTermin::Delete()
{
    DeleteById(QStringLiteral("INDSKRIVNING_TERMINER"), GetId());
}

void TSkoleTermin::LoadById(int LoadId)
{
    LoadRow(QStringLiteral("SELECT %1 FROM INDSKRIVNING_TERMINER WHERE ID = :ID")
                .arg(FieldList().DelimitedText()),
            LoadId, QStringLiteral("Skoletermin ikke fundet"));
}

void TSkoleTermin::LoadFromQuery(db::Query &q)
{
    Id = q.fieldByName(QStringLiteral("INDSKRIVNING_TERMINER_ID")).asInteger();
    skoleId = q.fieldByName(QStringLiteral("INDSKRIVNING_TERMINER_SKOLE_ID")).asInteger();
    skoleaar = q.fieldByName(QStringLiteral("INDSKRIVNING_TERMINER_SKOLEAR")).asInteger();
    startDato = q.fieldByName(QStringLiteral("INDSKRIVNING_TERMINER_STARTDATO")).asDate();
}

// The result is at its end right after execution only if no row matched. Wishes that are still
// waiting in a unit of work are not in the table and do not count.
bool TSkoleTermin::IsUnused()
{
    db::Query q(Database, &ReadTransaction(),
                QStringLiteral("SELECT ID FROM TINDSKRIVNINGSONSKE WHERE TERMIN_ID = :TERMIN_ID"));
    q.setParam(QStringLiteral("TERMIN_ID"), GetId());
    q.execQuery();
    return q.eof();
}

// --- SFO::TSFO

namespace SFO {

const TTypeInfo &TSFO::TypeInfo() const
{
    static const TTypeInfo info = {
        readWrite<TSFO>(
            "Navn", [](TSFO &s) { return QVariant(s.Navn()); },
            [](TSFO &s, const QVariant &v) { s.SetNavn(v.toString()); }),
    };
    return info;
}

TDataObjectFieldList TSFO::FieldList()
{
    TDataObjectFieldList list;
    list << QStringLiteral("TFRITIDSORDNING.ID AS TFRITIDSORDNING_ID")
         << QStringLiteral("TFRITIDSORDNING.NAVN AS TFRITIDSORDNING_NAVN");
    return list;
}

void TSFO::Insert()
{
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("INSERT INTO TFRITIDSORDNING (ID, NAVN) VALUES (:ID, :NAVN)"));
    q.setParam(QStringLiteral("ID"), GetId());
    q.setParam(QStringLiteral("NAVN"), navn);
    q.execQuery();
}

void TSFO::Update()
{
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("UPDATE TFRITIDSORDNING SET NAVN = :NAVN WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), GetId());
    q.setParam(QStringLiteral("NAVN"), navn);
    q.execQuery();
}

// As with schools, an institution in state Deleted makes the whole commit fail.
void TSFO::Delete()
{
    throw EDataObjectError(QStringLiteral("SFOer kan ikke slettes"));
}

void TSFO::LoadById(int LoadId)
{
    LoadRow(QStringLiteral("SELECT %1 FROM TFRITIDSORDNING WHERE ID = :ID")
                .arg(FieldList().DelimitedText()),
            LoadId, QStringLiteral("SFO ikke fundet"));
}

void TSFO::LoadFromQuery(db::Query &q)
{
    Id = q.fieldByName(QStringLiteral("TFRITIDSORDNING_ID")).asInteger();
    // Colons are taken out of the name, so "A:B" is shown as "AB". The field is set directly,
    // which does not mark the object as changed, but a later Update writes the name without the
    // colons.
    navn = q.fieldByName(QStringLiteral("TFRITIDSORDNING_NAVN")).asString().remove(u':');
}

} // namespace SFO

// --- lists

const TTypeInfo &TSFOListe::TypeInfo() const
{
    static const TTypeInfo info = {
        readOnly<TSFOListe>("AlleNavne", [](TSFOListe &l) { return QVariant(l.AlleNavne()); }),
    };
    return info;
}

// Finds the institutions through the link table and leaves out those marked as deleted. The rows
// are added to what the list already holds, so loading a filled list again needs ReloadForSkole.
void TSFOListe::LoadById(int SchoolId)
{
    Id = SchoolId;
    db::Query q(
        Database, &ReadTransaction(),
        QStringLiteral("SELECT %1 FROM TFRITIDSORDNINGTILSKOLE INNER JOIN TFRITIDSORDNING "
                       "ON (TFRITIDSORDNING.ID = TFRITIDSORDNINGTILSKOLE.FRITIDSORDNING_ID) "
                       "WHERE TFRITIDSORDNINGTILSKOLE.SKOLE_ID = :SKOLE_ID AND "
                       "TFRITIDSORDNING.DELETED = 0")
            .arg(SFO::TSFO::FieldList().DelimitedText()));
    q.setParam(QStringLiteral("SKOLE_ID"), SchoolId);
    // Goes through the unit of work for each row, so that schools sharing an institution can share
    // one object too.
    for (q.execQuery(); !q.eof(); q.next())
        Add(FindOrLoadFromQuery<SFO::TSFO>(*Database, *UnitOfWork, q));
}

// Emptying the list first prevents duplicates. Only the pointers go; the institutions stay with
// the unit of work.
void TSFOListe::ReloadForSkole(int SchoolId)
{
    items.clear();
    LoadById(SchoolId);
}

// Follows the order of the list. The select has no ORDER BY, so the names come in no promised
// order.
QString TSFOListe::AlleNavne() const
{
    QStringList names;
    for (SFO::TSFO *s : items)
        names << s->Navn();
    return names.join(u'\n');
}

const TTypeInfo &TSkoleTerminListe::TypeInfo() const
{
    static const TTypeInfo info = {
        readOnly<TSkoleTerminListe>("AlleNavne",
                                    [](TSkoleTerminListe &l) { return QVariant(l.AlleNavne()); }),
    };
    return info;
}

// Appends to the list like TSFOListe::LoadById, so a second call would add the same terms again.
void TSkoleTerminListe::LoadById(int SchoolId)
{
    Id = SchoolId;
    db::Query q(Database, &ReadTransaction(),
                QStringLiteral("SELECT %1 FROM INDSKRIVNING_TERMINER WHERE SKOLE_ID = :SKOLE_ID "
                               "AND STARTDATO > :FRA_DATO ORDER BY STARTDATO")
                    .arg(TSkoleTermin::FieldList().DelimitedText()));
    q.setParam(QStringLiteral("SKOLE_ID"), SchoolId);
    // The comparison is strict: with the work date 1 August 2024, a term starting on 1 August 2023
    // is left out and one starting the day after is included. From 29 February, addYears goes to
    // 28 February.
    q.setParam(QStringLiteral("FRA_DATO"), Bruger().Arbejdsdato.addYears(-1));
    for (q.execQuery(); !q.eof(); q.next())
        Add(FindOrLoadFromQuery<TSkoleTermin>(*Database, *UnitOfWork, q));
}

QString TSkoleTerminListe::AlleNavne() const
{
    QStringList names;
    for (TSkoleTermin *t : items)
        names << ShortDateText(t->StartDato());
    return names.join(u'\n');
}

// Sorts a copy, so the list keeps its own order. Reversing would not be enough, since Add puts a
// term at the end whatever its date.
QList<TSkoleTermin *> TSkoleTerminListe::GetSortedNewestFirst() const
{
    QList<TSkoleTermin *> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [](TSkoleTermin *a, TSkoleTermin *b) {
        // The comparison must be strict, as the sort requires; terms with equal dates keep their
        // order from the list.
        return a->StartDato() > b->StartDato();
    });
    return sorted;
}

// Searches only the loaded terms, so an older one outside the date window is not found. With equal
// dates the first wins, and without a match the result is null.
TSkoleTermin *TSkoleTerminListe::FindByStartDato(const QDate &Date) const
{
    for (TSkoleTermin *t : items) {
        if (t->StartDato() == Date)
            return t;
    }
    return nullptr;
}

// --- TSkolePopulator

QList<Skole::TSkole *> TSkolePopulator::load(const QString &sql, const QVariantHash &params)
{
    // The populator's selects all end here, and the rows are read by alias, so each must contain
    // TSkole::FieldList.
    return props::loadObjects<Skole::TSkole>(*Database, *UnitOfWork, sql, params);
}

// Unlike the other loaders with fixed conditions, this one does not filter on DELETED, so a school
// marked as deleted is still found by its id.
QList<Skole::TSkole *> TSkolePopulator::LoadByIds(const QStringList &Ids, int OwnKommuneId)
{
    // Without ids the IN clause would have no values, so no query is made.
    if (Ids.isEmpty())
        return {};
    QList<Skole::TSkole *> list =
        load(skoleFrom.arg(Skole::TSkole::FieldList().DelimitedText()) + QStringLiteral(" WHERE ") +
             TDBHelper::BuildInClause(QStringLiteral("TSKOLE.ID"), Ids));
    // A school loaded again must not get the municipality's name twice.
    for (Skole::TSkole *s : list) {
        s->SkolensNavnOgKommuneNavn.clear();
        // GetNavn returns the plain name only because the combined one was cleared just above.
        // "Skole A" in "By B" becomes "Skole A, By B"; without the clearing, a second load could
        // give "Skole A, By B, By B". Schools of the caller's own municipality keep the plain
        // name.
        if (s->Kommune_Id != OwnKommuneId)
            s->SkolensNavnOgKommuneNavn = s->GetNavn() + QStringLiteral(", ") + s->BelkomNavn;
    }
    return list;
}

// Departments are the schools that point to this one through HOVEDSKOLE_ID. GetAfdelinger calls
// this only for main schools and keeps the result.
QList<Skole::TSkole *> TSkolePopulator::LoadAfdelinger(const Skole::TSkole &Skole)
{
    return load(skoleFrom.arg(Skole::TSkole::FieldList().DelimitedText()) +
                    QStringLiteral(" WHERE TSKOLE.HOVEDSKOLE_ID = :ID AND TSKOLE.DELETED = 0"),
                {{QStringLiteral("ID"), Skole.Id}});
}

QList<Skole::TSkole *> TSkolePopulator::LoadAll()
{
    // TEGNESKOLER is matched against the school's type, not its id. The left join is needed
    // because type 1000, the one Forvaltning tests for, is wanted even when it has no row there;
    // an inner join would lose it.
    return load(skoleFrom.arg(Skole::TSkole::FieldList().DelimitedText()) +
                QStringLiteral(" LEFT JOIN TEGNESKOLER ON TEGNESKOLER.ID = TSKOLE.SKOLETYPEID "
                               "WHERE TSKOLE.KOMMUNEID > 1 AND TSKOLE.DELETED = 0 AND "
                               "(TEGNESKOLER.ID IS NOT NULL OR TSKOLE.SKOLETYPEID = 1000)"));
}

// Uses the same choice of types as LoadAll, but selects by ADMIN_KOMMUNE, which can differ from
// the school's KOMMUNEID.
QList<Skole::TSkole *> TSkolePopulator::LoadByAdminKommune(int KommuneId)
{
    return load(skoleFrom.arg(Skole::TSkole::FieldList().DelimitedText()) +
                    QStringLiteral(" LEFT JOIN TEGNESKOLER ON TEGNESKOLER.ID = TSKOLE.SKOLETYPEID "
                                   "WHERE TSKOLE.ADMIN_KOMMUNE = :KOMMUNE_ID AND TSKOLE.DELETED = "
                                   "0 AND (TEGNESKOLER.ID IS NOT NULL OR TSKOLE.SKOLETYPEID = "
                                   "1000)"),
                {{QStringLiteral("KOMMUNE_ID"), KommuneId}});
}

// Every "%s" is replaced, and a "%1" in the template is left alone. The template must itself join
// the four tables that the field list names.
QList<Skole::TSkole *> TSkolePopulator::LoadBySql(const QString &Template)
{
    QString sql = Template;
    sql.replace(QStringLiteral("%s"), Skole::TSkole::FieldList().DelimitedText());
    return load(sql);
}
