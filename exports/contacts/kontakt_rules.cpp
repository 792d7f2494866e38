/*
 * Turns the service's reply about changed contact data into rows of a memory table, and answers
 * from those rows what the wizard shows, colours, counts and writes. LaesKontaktoplysninger does
 * the parsing: it checks the whole reply, sorts it by name and stores each phone number and email
 * as a current value, a new value and a validity flag. The later steps read these fields and not
 * the JSON, so a verdict given while reading also decides what VaerdierAtSkrive picks. No state is
 * kept here; the caller owns the table and passes it in.
 */
#include "exports/contacts/kontakt_rules.h"

#include "core/json/json_value.h"
#include "core/memtable/memtable.h"
#include "exports/web/maker_services.h"
#include "shell/validator.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace kontakt {

namespace {

using memtable::FieldType;

struct KontaktFelt
{
    const char *name;
    FieldType type;
    int size;
};

// A value such as TlfHjem has three fields: the current one, "Ny" + name and "ValidNy" + name.
// Other code builds the last two names by joining text, so a rename must keep the pattern. The
// phone fields hold 50 characters although TelefonKolonne is 30: a number of 35 characters is kept
// whole, shown, and marked invalid instead of being cut to fit.
const KontaktFelt kontaktFelter[] = {
    {"CHECKED", FieldType::Integer, 0},        {"PersonId", FieldType::Integer, 0},
    {"Cprnr", FieldType::String, 50},          {"Fornavn", FieldType::String, 50},
    {"Efternavn", FieldType::String, 50},      {"Klasse", FieldType::String, 50},
    {"TlfHjem", FieldType::String, 50},        {"TlfMobil", FieldType::String, 50},
    {"TlfArb", FieldType::String, 50},         {"Email", FieldType::String, 255},
    {"NyTlfHjem", FieldType::String, 50},      {"NyTlfMobil", FieldType::String, 50},
    {"NyTlfArb", FieldType::String, 50},       {"NyEmail", FieldType::String, 255},
    {"ValidNyTlfHjem", FieldType::Integer, 0}, {"ValidNyTlfMobil", FieldType::Integer, 0},
    {"ValidNyTlfArb", FieldType::Integer, 0},  {"ValidNyEmail", FieldType::Integer, 0},
};

// The current and new field of each value, with the reply's member names.
struct KontaktVaerdi
{
    // The reply names the same value differently in its two objects: TlfArb is TelefonArbejde
    // under Person but TlfArbejde under UnicKontaktoplysning. The first name here must also exist
    // in kontaktFelter, as its size is looked up there.
    const char *felt;
    const char *personMember;
    const char *nyMember;
    bool email;
};

const KontaktVaerdi kontaktVaerdier[] = {
    {"TlfHjem", "TelefonHjem", "TlfHjem", false},
    {"TlfMobil", "TelefonMobil", "TlfMobil", false},
    {"TlfArb", "TelefonArbejde", "TlfArbejde", false},
    {"Email", "Email", "Email", true},
};

// Finds a member without regard to case; the first match wins. A null or non-object argument gives
// null, so calls can be nested: when Person is missing, looking up its Fornavn just gives null
// again.
const TpzJSONbase *kontaktMember(const TpzJSONbase *object, const char *name)
{
    const auto *o = dynamic_cast<const TpzJSONobject *>(object);
    if (!o)
        return nullptr;
    const QString wanted = QLatin1String(name);
    for (int i = 0; i < o->GetCount(); ++i) {
        if (o->NameAt(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return o->FieldAt(i);
    }
    return nullptr;
}

// A text member; anything but a text (missing, null, a number, an object) is null.
QVariant kontaktTekst(const TpzJSONbase *member, int size)
{
    // The static_cast below relies on this type test.
    if (!member || member->SelfType() != jsString)
        return QVariant();
    return static_cast<const TpzJSONstring &>(*member).Text().left(size);
}

// Reads an id sent either as a number or as text: 12 and " 12 " both give 12. Zero, negative
// numbers, fractions and other text give null.
QVariant kontaktHeltTal(const TpzJSONbase *member)
{
    double number = 0;
    if (member && member->SelfType() == jsNumber) {
        number = static_cast<const TpzJSONnumber &>(*member).Number();
    } else if (member && member->SelfType() == jsString) {
        bool ok = false;
        const int n = static_cast<const TpzJSONstring &>(*member).Text().trimmed().toInt(&ok);
        if (!ok)
            return QVariant();
        number = n;
    } else {
        return QVariant();
    }
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // range is tested before the conversion to qint64, which is undefined for numbers that do not
    // fit. 12.5 passes the range but converts to 12, differs, and is refused.
    if (!(number >= 1 && number <= std::numeric_limits<qint32>::max()) ||
        number != double(qint64(number)))
        return QVariant();
    return int(number);
}

// An unknown name gives 0, which would cut every text to nothing.
int kontaktFeltStoerrelse(const char *name)
{
    for (const KontaktFelt &f : kontaktFelter) {
        if (qstrcmp(f.name, name) == 0)
            return f.size;
    }
    return 0;
}

// Empties the table before raising, so that a refused reply leaves no rows to choose or write. It
// does not return, so callers need no else branch.
[[noreturn]] void kontaktFejl(memtable::MemTable &Table, const QString &why)
{
    if (Table.active())
        Table.emptyTable();
    throw std::runtime_error(
        (QStringLiteral("Kontaktoplysningerne kunne ikke hentes. ") + why + u'.').toStdString());
}

// Null and empty text come out alike, so a value going from null to "" does not count as a change.
QString kontaktText(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

} // namespace

bool KanFortsaette(const QDate &Dato, const QString &Webadresse, const QString &InstKode)
{
    return Dato.isValid() && !Webadresse.trimmed().isEmpty() && !InstKode.trimmed().isEmpty();
}

// With "12345678" now and nothing new the result is "12345678 -> ", which shows that the value
// will be cleared.
QString VisAendring(const QVariant &Nuvaerende, const QVariant &Ny)
{
    const QString nu = kontaktText(Nuvaerende);
    const QString ny = kontaktText(Ny);
    return nu == ny ? nu : nu + QStringLiteral(" -> ") + ny;
}

// The order of the tests matters: an invalid value is red even when it equals the current one, and
// an empty new value is yellow only when there is something to clear.
Stil StilForAendring(const QVariant &Nuvaerende, const QVariant &Ny, const QVariant &Valid)
{
    if (Valid.toInt() != 1)
        return Stil::Roed;
    if (kontaktText(Nuvaerende) == kontaktText(Ny))
        return Stil::Standard;
    if (kontaktText(Ny).isEmpty())
        return Stil::Gul;
    return Stil::Groen;
}

// Empty counts as valid because it is how a value is cleared. The result is an int since it goes
// straight into an Integer field.
int GyldigTelefon(const QString &Tlf)
{
    return Tlf.isEmpty() || (Tlf.size() <= TelefonKolonne && TValidator::IsValidTelefonnummer(Tlf))
               ? 1
               : 0;
}

int GyldigEmail(const QString &Email)
{
    return Email.isEmpty() || (Email.size() <= EmailKolonne && TValidator::IsValidEmail(Email)) ? 1
                                                                                                : 0;
}

QString Sti(int Skolekode, const QDate &Dato)
{
    return maker::BuildPath(maker::Call::UnicKontaktoplysninger,
                            {Skolekode, Dato.toString(u"yyyy-MM-dd")});
}

// Leaves the table closed; the caller opens it before adding rows.
void OpretImportFelter(memtable::MemTable &Table)
{
    Table.close();
    Table.clearFields();
    for (const KontaktFelt &f : kontaktFelter)
        Table.addField(QLatin1String(f.name), f.type, f.size);
}

void LaesKontaktoplysninger(int Status, const QString &ErrorText, const QByteArray &Body,
                            memtable::MemTable &Table)
{
    // In a table with a record id, one field alone does not count as having fields.
    if (Table.fieldCount() <= (Table.hasRecordId() ? 1 : 0))
        OpretImportFelter(Table);
    if (!Table.active())
        Table.open();
    // Done before the reply is judged, so rows from an earlier fetch are gone whatever the
    // outcome.
    Table.emptyTable();
    const QString fault =
        maker::ReplyFault(maker::Call::UnicKontaktoplysninger, Status, ErrorText, Body);
    if (!fault.isEmpty())
        kontaktFejl(Table, fault);
    const auto json = TpzJSON::Parse(Body);
    QList<const TpzJSONbase *> elements;
    // Every element is checked before the first row is appended. The list holds pointers into
    // json, which must therefore live until the rows are written.
    for (int i = 0; i < json->GetCount(); ++i) {
        const TpzJSONbase *element = json->GetChild(i);
        if (!dynamic_cast<const TpzJSONobject *>(element))
            kontaktFejl(Table, QStringLiteral("Svaret indeholder andet end kontaktoplysninger"));
        elements << element;
    }
    // By first and then last name, as the grid shows them.
    const auto navn = [](const TpzJSONbase *element, const char *name) {
        return kontaktTekst(kontaktMember(kontaktMember(element, "Person"), name), 50).toString();
    };
    // Elements with equal names keep the order of the reply; a missing name is compared as empty
    // text.
    std::stable_sort(elements.begin(), elements.end(), [&](const auto *a, const auto *b) {
        const int fornavn = QString::localeAwareCompare(navn(a, "Fornavn"), navn(b, "Fornavn"));
        return fornavn != 0
                   ? fornavn < 0
                   : QString::localeAwareCompare(navn(a, "Efternavn"), navn(b, "Efternavn")) < 0;
    });
    for (const TpzJSONbase *element : elements) {
        const TpzJSONbase *person = kontaktMember(element, "Person");
        const TpzJSONbase *ny = kontaktMember(element, "UnicKontaktoplysning");
        Table.append();
        Table.setFieldValue(QStringLiteral("CHECKED"), 1);
        Table.setFieldValue(QStringLiteral("PersonId"),
                            kontaktHeltTal(kontaktMember(person, "Id")));
        for (const char *name : {"Cprnr", "Fornavn", "Efternavn"})
            Table.setFieldValue(QLatin1String(name), kontaktTekst(kontaktMember(person, name), 50));
        Table.setFieldValue(QStringLiteral("Klasse"),
                            kontaktTekst(kontaktMember(element, "Klassebetegnelse"), 50));
        // With "12345678" now, a null new value copies it and the cell looks unchanged, while ""
        // gives an empty new value that is shown as a clearing and later written as null. The
        // validity check runs on the resulting new value, so a copied current value is checked as
        // well.
        for (const KontaktVaerdi &v : kontaktVaerdier) {
            const int size = kontaktFeltStoerrelse(v.felt);
            const QVariant nu = kontaktTekst(kontaktMember(person, v.personMember), size);
            const TpzJSONbase *nyMember = kontaktMember(ny, v.nyMember);
            // Only null (or a member not sent) means unchanged; an empty text clears the value.
            const QVariant nyVaerdi = nyMember && nyMember->SelfType() != jsNull
                                          ? QVariant(kontaktText(kontaktTekst(nyMember, size)))
                                          : nu;
            const QString felt = QLatin1String(v.felt);
            Table.setFieldValue(felt, nu);
            Table.setFieldValue(QStringLiteral("Ny") + felt, nyVaerdi);
            const QString tekst = kontaktText(nyVaerdi);
            Table.setFieldValue(QStringLiteral("ValidNy") + felt,
                                v.email ? GyldigEmail(tekst) : GyldigTelefon(tekst));
        }
        Table.post();
    }
    if (Table.recordCount() > 0)
        Table.first();
}

Vaerdier VaerdierAtSkrive(const memtable::MemTable &Table, int Row)
{
    const auto value = [&](const QString &field) {
        return Table.value(Row, Table.fieldIndex(field));
    };
    // With "11111111" now and a new value flagged 0, the current "11111111" is chosen and so
    // written back unchanged.
    const auto valgt = [&](const char *felt) {
        const QString f = QLatin1String(felt);
        const QString tekst = kontaktText(value(QStringLiteral("ValidNy") + f).toInt() == 1
                                              ? value(QStringLiteral("Ny") + f)
                                              : value(f));
        return tekst.isEmpty() ? QVariant() : QVariant(tekst);
    };
    // Filled by position, so the order must follow the members of Vaerdier.
    return {valgt("Email"), valgt("TlfHjem"), valgt("TlfMobil"), valgt("TlfArb")};
}

// Edits go through the table's current record, so the loop moves it row by row and puts it back
// afterwards. In an empty table there is no position to restore.
void SaetValgtForAlle(memtable::MemTable &Table, int Value)
{
    const int keep = Table.recNo();
    for (int row = 0; row < Table.recordCount(); ++row) {
        Table.setRecNo(row);
        Table.edit();
        Table.setFieldValue(QStringLiteral("CHECKED"), Value);
        Table.post();
    }
    if (keep >= 0 && keep < Table.recordCount())
        Table.setRecNo(keep);
}

// Only the value 1 counts as chosen; a closed table has none.
int AntalMarkerede(const memtable::MemTable &Table)
{
    if (!Table.active())
        return 0;
    const int checked = Table.fieldIndex(QStringLiteral("CHECKED"));
    int count = 0;
    for (int row = 0; row < Table.recordCount(); ++row) {
        if (Table.value(row, checked).toInt() == 1)
            ++count;
    }
    return count;
}

QString OpsummeringTekst(int Antal)
{
    return QStringLiteral("Ved at klikke på Udfør vil kontaktoplysninger for %1 personer blive "
                          "indlæst.")
        .arg(Antal);
}

} // namespace kontakt
