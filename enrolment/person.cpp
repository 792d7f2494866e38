/*
 * Moves a person between its TPERSON row and an object. Reading goes through the aliases of
 * FieldList(), which LoadFromQuery() looks up one by one, whether the row comes from LoadById() or
 * from the joined query of a relation list. The setters hold the rules for new values, and
 * Insert() and Update() write the fields back; the town is joined in for reading and not saved.
 * Relations, parents and mother tongue are fetched on demand through the unit of work.
 */
#include "enrolment/person.h"

#include "core/db/query.h"
#include "enrolment/person_relation.h"
#include "enrolment/sprog.h"
#include "util/cpr_number.h"
#include "util/variants.h"

namespace {

// Pairs of column and alias. Some aliases differ from their column, such as SKOLEKOD read as
// TPERSON_DISTRIKT, so a change here has to be matched in LoadFromQuery(), which uses the aliases,
// and in the SQL of Update(), which uses the column names.
const char *const personColumns[][2] = {
    {"ID", "TPERSON_ID"},
    {"CPRNR", "TPERSON_CPRNR"},
    {"FORNAVN", "TPERSON_FORNAVN"},
    {"EFTERNAVN", "TPERSON_EFTERNAVN"},
    {"FOEDDTO", "TPERSON_FOEDDTO"},
    {"KOMKOD", "TPERSON_KOMKOD"},
    {"SKOLEKOD", "TPERSON_DISTRIKT"},
    {"ADRESSE1", "TPERSON_ADRESSE1"},
    {"ADRESSE2", "TPERSON_ADRESSE2"},
    {"POSTNR", "TPERSON_POSTNR"},
    {nullptr, nullptr}, // the town of the postcode
    {"TLF_HJEM", "TPERSON_TLF_HJEM"},
    {"TLF_MOBIL", "TPERSON_TLF_MOBIL"},
    {"TLF_ARB", "TPERSON_TLF_ARB"},
    {"EMAIL", "TPERSON_EMAIL"},
    {"KON", "TPERSON_KON"},
    {"MODERSMAAL_KODE", "TPERSON_MODERSMAL"},
    {"KOMMENTAR", "TPERSON_KOMMENTAR"},
    {"STATUS", "TPERSON_STATUS"},
    {"TLFNRBESK", "TPERSON_TLFNRBESK"},
};

QString personText(db::Query &q, const char *alias)
{
    return q.fieldByName(QLatin1String(alias)).asString();
}

} // namespace

// Gives access to the properties by name. The writers call the ordinary setters, so a value set by
// name meets the same checks as a direct call, those of SetCPRNR() included. Alder is worked out
// against today's date on each read.
const TTypeInfo &TPerson::TypeInfo() const
{
    using P = TPerson;
    using props::readOnly;
    using props::readWrite;
    // Built on the first call and shared by all persons, which works because the lambdas capture
    // nothing and are handed the person as an argument.
    static const TTypeInfo info = {
        readWrite<P>(
            "CPRNR", [](P &p) { return QVariant(p.CPRNR()); },
            [](P &p, const QVariant &v) { p.SetCPRNR(v.toString()); }),
        readWrite<P>(
            "Fornavn", [](P &p) { return QVariant(p.Fornavn()); },
            [](P &p, const QVariant &v) { p.SetFornavn(v.toString()); }),
        readWrite<P>(
            "Efternavn", [](P &p) { return QVariant(p.Efternavn()); },
            [](P &p, const QVariant &v) { p.SetEfternavn(v.toString()); }),
        readWrite<P>(
            "Fodtdato", [](P &p) { return QVariant(p.Fodtdato()); },
            [](P &p, const QVariant &v) { p.SetFodtdato(v.toDate()); }),
        readOnly<P>("Alder", [](P &p) { return QVariant(p.Alder()); }),
        readWrite<P>(
            "Kommune_Id", [](P &p) { return p.Kommune_Id(); },
            [](P &p, const QVariant &v) { p.SetKommune_Id(v); }),
        readWrite<P>(
            "Distrikt", [](P &p) { return p.Distrikt(); },
            [](P &p, const QVariant &v) { p.SetDistrikt(v); }),
        readWrite<P>(
            "Adresse1", [](P &p) { return QVariant(p.Adresse1()); },
            [](P &p, const QVariant &v) { p.SetAdresse1(v.toString()); }),
        readWrite<P>(
            "Adresse2", [](P &p) { return QVariant(p.Adresse2()); },
            [](P &p, const QVariant &v) { p.SetAdresse2(v.toString()); }),
        readWrite<P>(
            // No postcode is stored as NULL and read as 0.
            "PostNr", [](P &p) { return p.PostNr() ? QVariant(p.PostNr()) : QVariant(); },
            [](P &p, const QVariant &v) { p.SetPostNr(v.toInt()); }),
        readOnly<P>("ByNavn", [](P &p) { return QVariant(p.ByNavn()); }),
        readWrite<P>(
            "TlfHjem", [](P &p) { return QVariant(p.TlfHjem()); },
            [](P &p, const QVariant &v) { p.SetTlfHjem(v.toString()); }),
        readWrite<P>(
            "TlfMobil", [](P &p) { return QVariant(p.TlfMobil()); },
            [](P &p, const QVariant &v) { p.SetTlfMobil(v.toString()); }),
        readWrite<P>(
            "TlfArbejde", [](P &p) { return QVariant(p.TlfArbejde()); },
            [](P &p, const QVariant &v) { p.SetTlfArbejde(v.toString()); }),
        readWrite<P>(
            "Email", [](P &p) { return QVariant(p.Email()); },
            [](P &p, const QVariant &v) { p.SetEmail(v.toString()); }),
        readWrite<P>(
            "HemmeligtNummer", [](P &p) { return QVariant(p.HemmeligtNummer()); },
            [](P &p, const QVariant &v) { p.SetHemmeligtNummer(v.toBool()); }),
        readWrite<P>(
            "Kon", [](P &p) { return QVariant(int(p.Kon())); },
            [](P &p, const QVariant &v) { p.SetKon(TKon(v.toInt())); }),
        props::objectProp<P>("Relationer", [](P &p) -> TDataObject * { return p.Relationer(); }),
        props::objectProp<P>("Mor", [](P &p) -> TDataObject * { return p.Mor(); }),
        props::objectProp<P>("Far", [](P &p) -> TDataObject * { return p.Far(); }),
        props::objectProp<P>("Modersmal", [](P &p) -> TDataObject * { return p.Modersmal(); }),
        readOnly<P>("Modersmal_Id", [](P &p) { return p.Modersmal_Id(); }),
        readWrite<P>(
            "Kommentar", [](P &p) { return QVariant(p.Kommentar()); },
            [](P &p, const QVariant &v) { p.SetKommentar(v.toString()); }),
        readWrite<P>(
            "Status", [](P &p) { return p.Status(); },
            [](P &p, const QVariant &v) { p.SetStatus(v); }),
    };
    return info;
}

TDataObjectFieldList TPerson::FieldList()
{
    TDataObjectFieldList list;
    for (const auto &c : personColumns) {
        // The null pair marks the one field from another table, so a SELECT with this list must
        // join TPOSTBY as well. An ordinary pair gives, for example, "TPERSON.KOMKOD AS
        // TPERSON_KOMKOD".
        if (c[0])
            list
                << QStringLiteral("TPERSON.%1 AS %2").arg(QLatin1String(c[0]), QLatin1String(c[1]));
        else
            list << QStringLiteral("TPOSTBY.BYNAVN AS TPOSTBY_BYNAVN");
    }
    return list;
}

int TPerson::IdForCpr(db::Database &Database, const QString &Cpr)
{
    db::Transaction *tr = &props::readTransactionOf(Database);
    db::Query q(&Database, tr, QStringLiteral("SELECT ID FROM TPERSON WHERE CPRNR = :CPRNR"));
    q.setParam(QStringLiteral("CPRNR"), Cpr);
    q.execQuery();
    // SetCPRNR() relies on 0 meaning that nobody has the number.
    return q.eof() ? 0 : q.fieldByName(QStringLiteral("ID")).asInteger();
}

TPerson *TPerson::FindByCpr(db::Database &Database, AUnitOfWork &UnitOfWork, const QString &Cpr)
{
    // An empty number becomes id 0 without a query, the same id as for an unknown number, so both
    // end the same way in FindOrLoad().
    const int id = Cpr.isEmpty() ? 0 : IdForCpr(Database, Cpr);
    return FindOrLoad<TPerson>(Database, UnitOfWork, id);
}

void TPerson::SetCPRNR(const QString &value)
{
    // Comes before the lock below, so setting the same number again on a stored person neither
    // raises nor marks it dirty.
    if (value == cprnr)
        return;
    // Only a number that is already there is locked. A stored person without one can still be
    // given one, and a New or Blank person may have it changed or emptied.
    if (!cprnr.isEmpty() && State != dos::New && State != dos::Blank)
        throw EDataObjectError(QString::fromUtf8("CPRNR kan ikke ændres."));
    const QString digits = TPersonNummerHelper::DigitsOnly(value);
    // A number with a hyphen differs from its own digits and is refused, not tidied, so callers
    // must pass bare digits. An empty value skips both this test and the search for duplicates.
    if (!value.isEmpty() && (digits != value || !TPersonNummerHelper::IsValid(digits)))
        throw EDataObjectError(QString::fromUtf8("CPR-nummeret er ikke gyldigt."));
    if (!value.isEmpty()) {
        const int other = IdForCpr(*Database, value);
        // The person's own row is no clash: with Id 7 a hit on 7 passes and a hit on 9 raises.
        // Without an Id, a hit must be somebody else.
        if (other != 0 && (!props::assigned(Id) || Id.toInt() != other))
            throw EDataObjectError(QString::fromUtf8("CPRNR findes allerede."));
    }
    cprnr = value;
    MarkDirty();
}

void TPerson::SetFornavn(const QString &value)
{
    ChangeText(fornavn, value, 100, QStringLiteral("Fornavnet"));
}

void TPerson::SetEfternavn(const QString &value)
{
    ChangeText(efternavn, value, 100, QStringLiteral("Efternavnet"));
}

void TPerson::SetAdresse1(const QString &value)
{
    ChangeText(adresse1, value, 100, QStringLiteral("Adressen"));
}

void TPerson::SetAdresse2(const QString &value)
{
    ChangeText(adresse2, value, 100, QStringLiteral("Adressen"));
}

void TPerson::SetTlfHjem(const QString &value)
{
    ChangeText(tlfHjem, value, 30, QStringLiteral("Telefonnummeret"));
}

void TPerson::SetTlfMobil(const QString &value)
{
    ChangeText(tlfMobil, value, 30, QStringLiteral("Mobilnummeret"));
}

void TPerson::SetTlfArbejde(const QString &value)
{
    ChangeText(tlfArbejde, value, 30, QStringLiteral("Arbejdstelefonen"));
}

void TPerson::SetEmail(const QString &value)
{
    ChangeText(email, value, 255, QStringLiteral("E-mailadressen"));
}

void TPerson::SetKommentar(const QString &value)
{
    ChangeText(kommentar, value, 1000, QStringLiteral("Kommentaren"));
}

int TPerson::Alder(const QDate &Today) const
{
    // Without a birth date the result is 0, the same as for a newborn; a caller that must tell
    // them apart has to look at Fodtdato().
    if (!fodtdato.isValid())
        return 0;
    // 30.4375 is the mean month, 365.25 / 12 days, and the cast drops the fraction: 400 days /
    // 30.4375 is 13.14, so 13. Calendar months are not counted.
    return int(double(fodtdato.daysTo(Today)) / 30.4375);
}

// The list has the person's id as its own id, which is why that id is used to load it. A person
// without an id gets a new list instead. The pointer is kept, so this choice is made once per
// object.
TPersonRelationListe *TPerson::Relationer()
{
    if (!relationer) {
        if (props::assigned(Id))
            relationer = FindOrLoad<TPersonRelationListe>(*Database, *UnitOfWork, Id.toInt());
        else
            relationer = CreateNew<TPersonRelationListe>(*Database, *UnitOfWork);
    }
    return relationer;
}

// The mother is the first relation marked as parent whose person is a woman, null when there is
// none. A parent of unknown sex is found neither here nor by Far().
TPerson *TPerson::Mor()
{
    TPersonRelation *r = Relationer()->FindForaelder(TKon::konKvinde);
    return r ? r->AfledtPerson() : nullptr;
}

TPerson *TPerson::Far()
{
    TPersonRelation *r = Relationer()->FindForaelder(TKon::konMand);
    return r ? r->AfledtPerson() : nullptr;
}

TSprog *TPerson::Modersmal()
{
    // A NULL id turns into 0 in toInt(), so NULL and 0 both count as no mother tongue, and Get()
    // is not asked to fetch a language for them.
    if (!modersmal.Loaded() && modersmal.Id().toInt() == 0)
        return nullptr;
    return modersmal.Get(*this);
}

QVariant TPerson::Modersmal_Id() const
{
    return modersmal.Id();
}

void TPerson::SetModersmal(TSprog *value)
{
    if (modersmal.Set(value))
        MarkDirty();
}

// Creates a bare row with the id and DIABETES, then lets Update() fill in the rest, so the full
// column list is written in one place. The row must exist first, since an UPDATE of a missing id
// changes nothing.
void TPerson::Insert()
{
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("INSERT INTO TPERSON (ID, DIABETES) VALUES (:ID, 0)"));
    q.setParam(QStringLiteral("ID"), GetId());
    q.execQuery();
    Update();
}

// Writes all its columns each time, not just the changed ones. A new saved field needs its column
// here, its pair in personColumns and its line in LoadFromQuery().
void TPerson::Update()
{
    db::Query q(
        Database, &UpdateTransaction(),
        QStringLiteral("UPDATE TPERSON SET CPRNR = :CPRNR, FORNAVN = :FORNAVN, EFTERNAVN = "
                       ":EFTERNAVN, FOEDDTO = :FOEDDTO, KOMKOD = :KOMKOD, SKOLEKOD = :DISTRIKT, "
                       "ADRESSE1 = :ADRESSE1, ADRESSE2 = :ADRESSE2, POSTNR = :POSTNR, TLF_HJEM = "
                       ":TLF_HJEM, TLF_MOBIL = :TLF_MOBIL, TLF_ARB = :TLF_ARB, EMAIL = :EMAIL, KON "
                       "= :KON, MODERSMAAL_KODE = :MODERSMAL, KOMMENTAR = :KOMMENTAR, STATUS = "
                       ":STATUS, TLFNRBESK = :TLFNRBESK WHERE ID = :ID"));
    // With NULL for an empty number, the comparison in IdForCpr() can't match a person without
    // one.
    q.setParam(QStringLiteral("CPRNR"), cprnr.isEmpty() ? QVariant() : QVariant(cprnr));
    q.setParam(QStringLiteral("FORNAVN"), fornavn);
    q.setParam(QStringLiteral("EFTERNAVN"), efternavn);
    q.setParam(QStringLiteral("FOEDDTO"), dateOrNull(fodtdato));
    q.setParam(QStringLiteral("KOMKOD"), kommuneId);
    q.setParam(QStringLiteral("DISTRIKT"), distrikt);
    q.setParam(QStringLiteral("ADRESSE1"), adresse1);
    q.setParam(QStringLiteral("ADRESSE2"), adresse2);
    q.setParam(QStringLiteral("POSTNR"), postNr == 0 ? QVariant() : QVariant(postNr));
    q.setParam(QStringLiteral("TLF_HJEM"), tlfHjem);
    q.setParam(QStringLiteral("TLF_MOBIL"), tlfMobil);
    q.setParam(QStringLiteral("TLF_ARB"), tlfArbejde);
    q.setParam(QStringLiteral("EMAIL"), email);
    // Must mirror the decoding in LoadFromQuery(): 1 is a woman, 2 a man, and unknown is stored as
    // NULL.
    q.setParam(QStringLiteral("KON"), kon == TKon::konKvinde ? QVariant(1)
                                      : kon == TKon::konMand ? QVariant(2)
                                                             : QVariant());
    // Only the key is needed, so saving does not fetch the language object.
    q.setParam(QStringLiteral("MODERSMAL"), modersmal.Id());
    q.setParam(QStringLiteral("KOMMENTAR"), kommentar);
    q.setParam(QStringLiteral("STATUS"), status);
    q.setParam(QStringLiteral("TLFNRBESK"), hemmeligtNummer ? 1 : 0);
    q.setParam(QStringLiteral("ID"), GetId());
    q.execQuery();
}

// Raises before any SQL is run, so the row stays as it is.
void TPerson::Delete()
{
    throw EDataObjectError(QStringLiteral("Personer kan ikke slettes"));
}

void TPerson::LoadById(int LoadId)
{
    // The LEFT JOIN keeps a person whose postcode is NULL or not in TPOSTBY; an inner join would
    // drop the row and report the person as not found.
    LoadRow(QStringLiteral("SELECT %1 FROM TPERSON LEFT JOIN TPOSTBY ON TPOSTBY.POSTNR = "
                           "TPERSON.POSTNR WHERE TPERSON.ID = :ID")
                .arg(FieldList().DelimitedText()),
            LoadId, QStringLiteral("Person ikke fundet"));
}

// Needs a row with all the aliases of FieldList(). The fields are assigned directly, not through
// the setters, because loading is no change by the user: SetCPRNR() would run its duplicate query
// and mark the person dirty.
void TPerson::LoadFromQuery(db::Query &q)
{
    Id = q.fieldByName(QStringLiteral("TPERSON_ID")).asInteger();
    cprnr = personText(q, "TPERSON_CPRNR");
    fornavn = personText(q, "TPERSON_FORNAVN");
    efternavn = personText(q, "TPERSON_EFTERNAVN");
    fodtdato = q.fieldByName(QStringLiteral("TPERSON_FOEDDTO")).asDate();
    kommuneId = props::nullable(q.fieldByName(QStringLiteral("TPERSON_KOMKOD")));
    distrikt = props::nullable(q.fieldByName(QStringLiteral("TPERSON_DISTRIKT")));
    adresse1 = personText(q, "TPERSON_ADRESSE1");
    adresse2 = personText(q, "TPERSON_ADRESSE2");
    postNr = q.fieldByName(QStringLiteral("TPERSON_POSTNR")).asInteger();
    byNavn = personText(q, "TPOSTBY_BYNAVN");
    tlfHjem = personText(q, "TPERSON_TLF_HJEM");
    tlfMobil = personText(q, "TPERSON_TLF_MOBIL");
    tlfArbejde = personText(q, "TPERSON_TLF_ARB");
    email = personText(q, "TPERSON_EMAIL");
    const db::Value konValue = q.fieldByName(QStringLiteral("TPERSON_KON"));
    const int konCode = konValue.isNull() ? 0 : konValue.asInteger();
    // Codes other than 1 and 2, NULL included, become konUkendt, which Update() writes back as
    // NULL.
    kon = konCode == 1 ? TKon::konKvinde : konCode == 2 ? TKon::konMand : TKon::konUkendt;
    // Hands over just the key; the language itself waits until Modersmal() is called.
    modersmal.Load(props::nullable(q.fieldByName(QStringLiteral("TPERSON_MODERSMAL"))));
    kommentar = personText(q, "TPERSON_KOMMENTAR");
    status = props::nullable(q.fieldByName(QStringLiteral("TPERSON_STATUS")));
    hemmeligtNummer = q.fieldByName(QStringLiteral("TPERSON_TLFNRBESK")).asInteger() == 1;
}
