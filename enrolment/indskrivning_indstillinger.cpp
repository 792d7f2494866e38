/*
 * Loads, changes and saves one municipality's row of enrolment settings. Flags and texts are table
 * driven: each entry pairs a property name with a column, and the type information, the parameter
 * binding and the loading all loop over the same two tables. The values live in two hashes keyed
 * by the property name as the table spells it. Setters only change the object and mark it; the SQL
 * is run by Insert, Update and Delete.
 */
#include "enrolment/indskrivning_indstillinger.h"

#include "core/dataobjects/data_object_props.h"
#include "core/db/query.h"

namespace {

// Pairs the name a text has as a property with the column that stores it.
struct IndstillingTekst
{
    const char *property;
    const char *column;
};
// A new text needs an entry here and its column in indstillingKolonner as well: LoadFromQuery
// reads each column of this table and BindParams sets a parameter for it, while the SQL is built
// from the column list alone.
const IndstillingTekst indstillingTekster[] = {
    {"TekstFolkeskole", "TEKST_FOLKESKOLE"},
    {"TekstAndenskole", "TEKST_ANDENSKOLE"},
    {"TekstPrivatskole", "TEKST_PRIVATSKOLE"},
    {"TekstUdsatSkolestart", "TEKST_UDSATSKOLESTART"},
    {"TekstKvitteringDistriktsskole", "TEKST_KVIT_DISTRIKTSSKOLE"},
    {"TekstKvitteringAndenSkole", "TEKST_KVIT_ANDENSKOLE"},
    {"TekstKvitteringPrivatskole", "TEKST_KVIT_PRIVATSKOLE"},
    {"TekstKvitteringUdsatSkolestart", "TEKST_KVIT_UDSATSKOLESTART"},
    {"TekstDataLovgivning", "TEKST_DATALOVGIVNING"},
};

// How a flag is read: "= 1", or NULL counting as on as well.
enum class FlagRead { One, NullOrOne };
struct IndstillingFlag
{
    const char *property;
    const char *column;
    // Used only while loading, to decide what NULL means; saving writes 1 or 0 for both kinds.
    FlagRead read;
};
// These columns must also stand in indstillingKolonner, for the same reason as those of the texts.
// The property name is the key under which the flag is kept in memory.
const IndstillingFlag indstillingFlag[] = {
    {"Fototilladelser", "FOTOTILLADELSER", FlagRead::One},
    {"Transporttilladelser", "TRANSPORTTILLADELSER", FlagRead::One},
    {"ValideringPaOenske2", "OENSKE2_VALIDERING", FlagRead::NullOrOne},
    {"KommentarVedUdsatSkolestartAktiv", "KOMMENTAR_UDSATSKOLESTART", FlagRead::NullOrOne},
    {"VisOenske3", "VIS_OENSKE3", FlagRead::One},
    {"BoernehaveHentOplysTilladt", "BOERNEHAVE_HENT_OPLYS_TILLADT", FlagRead::One},
    {"KontaktPersonTilladt", "KONTAKT_PERSON_TILLADT", FlagRead::One},
    {"KunForvaltningKanIndskriveElever", "KUN_FORVALTNING_KAN_INDSKRIVE", FlagRead::One},
    {"AfdelingErObligatorisk", "AFDELING_ER_OBLIGATORISK", FlagRead::One},
};

// The columns in the order of the insert.
const char *const indstillingKolonner[] = {
    "ID",
    "KOMMUNE_ID",
    "WEB_AABEN_FRA",
    "WEB_AABEN_TIL",
    "FOTOTILLADELSER",
    "TRANSPORTTILLADELSER",
    "OENSKE2_VALIDERING",
    "KOMMENTAR_UDSATSKOLESTART",
    "VIS_OENSKE3",
    "TEKST_FOLKESKOLE",
    "TEKST_ANDENSKOLE",
    "TEKST_PRIVATSKOLE",
    "TEKST_UDSATSKOLESTART",
    "TEKST_KVIT_DISTRIKTSSKOLE",
    "TEKST_KVIT_ANDENSKOLE",
    "TEKST_KVIT_PRIVATSKOLE",
    "TEKST_KVIT_UDSATSKOLESTART",
    "BOERNEHAVE_HENT_OPLYS_TILLADT",
    "KONTAKT_PERSON_TILLADT",
    "KUN_FORVALTNING_KAN_INDSKRIVE",
    "AFDELING_ER_OBLIGATORISK",
    "TEKST_DATALOVGIVNING",
};

const QString indstillingAliasPrefix = QStringLiteral("INDSKRIV_INST_");

// Gives the name under which a column is selected. WEB_AABEN_FRA becomes
// INDSKRIV_INST_WEB_AABEN_FRA, FOTOTILLADELSER becomes INDSKRIV_INST_FOTOTILLAD, and VIS_OENSKE3
// keeps its own name. LoadFromQuery reads the text columns by their plain names, so a text column
// must not be given another alias here.
QString aliasOf(const char *column)
{
    const QString c = QLatin1String(column);
    if (c == QLatin1String("ID") || c == QLatin1String("KOMMUNE_ID") ||
        c.startsWith(QLatin1String("WEB_AABEN")))
        return indstillingAliasPrefix + c;
    if (c == QLatin1String("FOTOTILLADELSER"))
        return QStringLiteral("INDSKRIV_INST_FOTOTILLAD");
    if (c == QLatin1String("TRANSPORTTILLADELSER"))
        return QStringLiteral("INDSKRIV_INST_TRANSPORTTILLAD");
    return c;
}

// Looks the name up without regard to case and never returns null, since an unknown name raises.
// Callers take the hash key from the entry found and not from their argument, so "tekstfolkeskole"
// and "TekstFolkeskole" reach the same value.
const IndstillingTekst *findTekst(const QString &name)
{
    for (const IndstillingTekst &t : indstillingTekster) {
        if (name.compare(QLatin1String(t.property), Qt::CaseInsensitive) == 0)
            return &t;
    }
    throw EAttributeNotFound(QStringLiteral("Attribute %1 not found.").arg(name));
}

// Works as findTekst does, but in the table of flags; the name of a text is unknown here and
// raises.
const IndstillingFlag *findFlag(const QString &name)
{
    for (const IndstillingFlag &f : indstillingFlag) {
        if (name.compare(QLatin1String(f.property), Qt::CaseInsensitive) == 0)
            return &f;
    }
    throw EAttributeNotFound(QStringLiteral("Attribute %1 not found.").arg(name));
}

// Leaves the two opening times with either a null QVariant or a QDateTime, whether the value comes
// from a setter or from the database.
QVariant dateTimeOrNull(const QVariant &v)
{
    return props::assigned(v) ? QVariant(v.toDateTime()) : QVariant();
}

} // namespace

const TTypeInfo &TIndskrivningIndstillinger::TypeInfo() const
{
    using I = TIndskrivningIndstillinger;
    // Built on the first call and then shared by all objects of the class; the accessors therefore
    // take the object as an argument and capture none.
    static const TTypeInfo info = [] {
        TTypeInfo t = {
            props::readWrite<I>(
                "Kommune_Id", [](I &i) { return QVariant(i.Kommune_Id()); },
                [](I &i, const QVariant &v) { i.SetKommune_Id(v.toInt()); }),
            props::readWrite<I>(
                "WebAabenFra", [](I &i) { return i.WebAabenFra(); },
                [](I &i, const QVariant &v) { i.SetWebAabenFra(v); }),
            props::readWrite<I>(
                "WebAabenTil", [](I &i) { return i.WebAabenTil(); },
                [](I &i, const QVariant &v) { i.SetWebAabenTil(v); }),
        };
        for (const IndstillingFlag &f : indstillingFlag) {
            // Captured by value, because the accessors live on in the static list after the loop
            // has ended.
            const QString name = QLatin1String(f.property);
            t.push_back(props::readWrite<I>(
                f.property, [name](I &i) { return QVariant(i.Flag(name)); },
                [name](I &i, const QVariant &v) { i.SetFlag(name, v.toBool()); }));
        }
        for (const IndstillingTekst &x : indstillingTekster) {
            const QString name = QLatin1String(x.property);
            t.push_back(props::readWrite<I>(
                x.property, [name](I &i) { return QVariant(i.Tekst(name)); },
                [name](I &i, const QVariant &v) { i.SetTekst(name, v.toString()); }));
        }
        return t;
    }();
    return info;
}

// Selects the columns of the insert under their aliases, for example
// "INDSKRIVNING_INDSTILLINGER.ID AS INDSKRIV_INST_ID". A query whose rows go to LoadFromQuery must
// contain this list.
TDataObjectFieldList TIndskrivningIndstillinger::FieldList()
{
    TDataObjectFieldList list;
    for (const char *c : indstillingKolonner)
        list << QStringLiteral("INDSKRIVNING_INDSTILLINGER.%1 AS %2")
                    .arg(QLatin1String(c), aliasOf(c));
    return list;
}

TIndskrivningIndstillinger *TIndskrivningIndstillinger::FindForKommune(db::Database &Database,
                                                                       AUnitOfWork &UnitOfWork,
                                                                       int KommuneId)
{
    const QList<TIndskrivningIndstillinger *> found =
        props::loadObjects<TIndskrivningIndstillinger>(
            Database, UnitOfWork,
            QStringLiteral(
                "SELECT %1 FROM INDSKRIVNING_INDSTILLINGER WHERE KOMMUNE_ID = :KOMMUNE_ID")
                .arg(FieldList().DelimitedText()),
            {{QStringLiteral("KOMMUNE_ID"), KommuneId}});
    // The query has no ORDER BY, so the lookup relies on there being one row for a municipality.
    if (!found.isEmpty())
        return found.first();
    auto *fresh = CreateNew<TIndskrivningIndstillinger>(Database, UnitOfWork);
    fresh->SetKommune_Id(KommuneId);
    return fresh;
}

void TIndskrivningIndstillinger::SetWebAabenFra(const QVariant &value)
{
    Change(webAabenFra, dateTimeOrNull(value));
}

void TIndskrivningIndstillinger::SetWebAabenTil(const QVariant &value)
{
    Change(webAabenTil, dateTimeOrNull(value));
}

bool TIndskrivningIndstillinger::Flag(const QString &Name) const
{
    // A new object has no keys yet and answers false for each known flag. NULL counting as on
    // applies only to loaded rows, where LoadFromQuery stores an explicit value.
    return flag.value(QLatin1String(findFlag(Name)->property), false);
}

void TIndskrivningIndstillinger::SetFlag(const QString &Name, bool Value)
{
    const QString key = QLatin1String(findFlag(Name)->property);
    // A missing key counts as false here too, so turning off a flag that was never set is no
    // change and leaves the object unmarked.
    if (flag.value(key, false) == Value)
        return;
    flag.insert(key, Value);
    MarkDirty();
}

QString TIndskrivningIndstillinger::Tekst(const QString &Name) const
{
    return tekster.value(QLatin1String(findTekst(Name)->property));
}

void TIndskrivningIndstillinger::SetTekst(const QString &Name, const QString &Value)
{
    const QString key = QLatin1String(findTekst(Name)->property);
    // The length is checked before anything is stored, so a refused text leaves the old value and
    // the change mark as they were.
    CheckTextLength(Value, TekstLaengde, QStringLiteral("Teksten"));
    // QString treats null and empty as equal, so setting an empty text where none is stored is not
    // a change.
    if (tekster.value(key) == Value)
        return;
    tekster.insert(key, Value);
    MarkDirty();
}

// Sets all 22 parameters: the four fields here, nine flags and nine texts. They are the same
// columns as in indstillingKolonner, which lets Insert and Update share this method.
void TIndskrivningIndstillinger::BindParams(db::Query &q)
{
    q.setParam(QStringLiteral("ID"), GetId());
    q.setParam(QStringLiteral("KOMMUNE_ID"), kommuneId);
    q.setParam(QStringLiteral("WEB_AABEN_FRA"), webAabenFra);
    q.setParam(QStringLiteral("WEB_AABEN_TIL"), webAabenTil);
    // Each flag is written as 1 or 0, so a NULL read from the database is replaced by what it was
    // taken to mean once the row is saved.
    for (const IndstillingFlag &f : indstillingFlag)
        q.setParam(QLatin1String(f.column), flag.value(QLatin1String(f.property), false) ? 1 : 0);
    for (const IndstillingTekst &t : indstillingTekster)
        q.setParam(QLatin1String(t.column), tekster.value(QLatin1String(t.property)));
}

void TIndskrivningIndstillinger::Insert()
{
    // Names and placeholders come from one loop, so each column meets its own parameter: "ID" goes
    // with ":ID".
    QStringList columns, params;
    for (const char *c : indstillingKolonner) {
        columns << QLatin1String(c);
        params << u':' + QLatin1String(c);
    }
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("INSERT INTO INDSKRIVNING_INDSTILLINGER (%1) VALUES (%2)")
                    .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    BindParams(q);
    q.execQuery();
}

void TIndskrivningIndstillinger::Update()
{
    QStringList sets;
    for (const char *c : indstillingKolonner) {
        // The ID stays out of the SET list but is still bound, because the WHERE clause uses it.
        if (qstrcmp(c, "ID") != 0)
            sets << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    }
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("UPDATE INDSKRIVNING_INDSTILLINGER SET %1 WHERE ID = :ID")
                    .arg(sets.join(QStringLiteral(", "))));
    BindParams(q);
    q.execQuery();
}

void TIndskrivningIndstillinger::Delete()
{
    DeleteById(QStringLiteral("INDSKRIVNING_INDSTILLINGER"), GetId());
}

void TIndskrivningIndstillinger::LoadById(int LoadId)
{
    LoadRow(QStringLiteral("SELECT %1 FROM INDSKRIVNING_INDSTILLINGER WHERE ID = :ID")
                .arg(FieldList().DelimitedText()),
            LoadId, QStringLiteral("IndskrivningIndstillinger ikke fundet"));
}

// Assigns the fields directly and not through the setters, so that loading a row does not mark the
// object as changed.
void TIndskrivningIndstillinger::LoadFromQuery(db::Query &q)
{
    Id = q.fieldByName(QStringLiteral("INDSKRIV_INST_ID")).asInteger();
    kommuneId = q.fieldByName(QStringLiteral("INDSKRIV_INST_KOMMUNE_ID")).asInteger();
    webAabenFra = dateTimeOrNull(
        props::nullable(q.fieldByName(QStringLiteral("INDSKRIV_INST_WEB_AABEN_FRA"))));
    webAabenTil = dateTimeOrNull(
        props::nullable(q.fieldByName(QStringLiteral("INDSKRIV_INST_WEB_AABEN_TIL"))));
    flag.clear();
    for (const IndstillingFlag &f : indstillingFlag) {
        const db::Value v = q.fieldByName(aliasOf(f.column));
        // NULL is on for OENSKE2_VALIDERING and KOMMENTAR_UDSATSKOLESTART and off for the other
        // flags. A stored value is on only when it is 1; a 2 would read as off.
        flag.insert(QLatin1String(f.property),
                    v.isNull() ? f.read == FlagRead::NullOrOne : v.asInteger() == 1);
    }
    tekster.clear();
    for (const IndstillingTekst &t : indstillingTekster)
        tekster.insert(QLatin1String(t.property),
                       q.fieldByName(QLatin1String(t.column)).asString());
}
