/*
 * Loads wide pupil rows for printing, holds back protected data in them, and answers related
 * questions about siblings, protection, classes and CPR subscriptions. LoadPupilPrintData runs the
 * select on IBDElever, whose calculated fields split the packed parent, contact and teacher
 * columns, and copies the result into a TMemData. That table comes back unrestricted;
 * ApplyPrintRestrictions is a second step, which prepares the look-ups and leaves the row-by-row
 * work to the free function of the same name. The database and its transactions belong to the data
 * module, which also owns the shared instance.
 */
#include "core/printdata/pupil_print_data.h"

#include "core/cpr/cpr_service.h"
#include "core/db/query.h"
#include "core/db/sql_params.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/log/log_repository.h"
#include "core/search/db_search.h"
#include "core/search/zop_search.h"
#include "core/user/bruger.h"
#include "util/phone_format.h"

#include <algorithm>
#include <QSet>

namespace {

const QChar packSeparator(0xA7); // '§'

// The order is that of the parts in the packed text, so it cannot be changed here alone. Contacts
// use the first 18 names, parents all 19, with KUNDENR as the last.
const QStringList parentParts = {"FORNAVN",
                                 "EFTERNAVN",
                                 "ADRESSE1",
                                 "ADRESSE2",
                                 "POSTNR",
                                 "POSTBY",
                                 "STATUS",
                                 "POSTMODTAGER",
                                 "FORALDRE_LISTER",
                                 "CPRNR",
                                 "TLFNRBESK",
                                 "TLFNRBESK_LISTER",
                                 "EMAIL",
                                 "TLF_HJEM",
                                 "TLF_MOBIL",
                                 "TLF_ARB",
                                 "FORAELDREMYNDIGHED",
                                 "GRUPPER_TILKNYT_LANG_TEKST",
                                 "KUNDENR"};
// These are positions 6, 7, 8, 10, 11 and 16 of parentParts, counted from 0.
const QSet<QString> integerParts = {"STATUS",    "POSTMODTAGER",     "FORALDRE_LISTER",
                                    "TLFNRBESK", "TLFNRBESK_LISTER", "FORAELDREMYNDIGHED"};
const QStringList teacherFields = {"LAERER1FORNAVN", "LAERER1EFTERNAVN", "LAERER1MAIL",
                                   "LAERER1AKTIV", "LARER1SLETTET"};

// One packed column of the select: parts is the number of pieces its text must split into, fields
// names the calculated field for each piece, and integers holds the positions that become numbers.
struct Packed
{
    QString column;
    int parts;
    QStringList fields;
    QSet<int> integers;
};

// A field name is the column plus the part, such as MOR and STATUS giving MORSTATUS. The teacher's
// names follow no such pattern and are listed in full, with positions 3 and 4 as integers. The
// list is built once, on the first call.
const std::vector<Packed> &packedPersons()
{
    static const std::vector<Packed> all = [] {
        std::vector<Packed> v;
        for (const auto &[column, count] :
             {std::pair{"MOR", 19}, {"FAR", 19}, {"KONT1", 18}, {"KONT2", 18}}) {
            Packed p{QString::fromLatin1(column), count, {}, {}};
            for (int i = 0; i < count; ++i) {
                p.fields << p.column + parentParts[i];
                if (integerParts.contains(parentParts[i]))
                    p.integers.insert(i);
            }
            v.push_back(p);
        }
        v.push_back({QStringLiteral("LARER1"), 5, teacherFields, {3, 4}});
        return v;
    }();
    return all;
}

// An integer part that cannot be read counts as 0: an empty STATUS gives 0, " 90 " gives 90.
QVariant partValue(const QString &part, bool integer)
{
    if (!integer)
        return part;
    bool ok = false;
    const int n = part.trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool isNoDate(const QVariant &v)
{
    return !v.isValid() || v.isNull() || !v.toDate().isValid();
}

// A view of one row by its index, holding no values itself. After DeleteRow the same index means
// the next row, so a Row must not be used past a deletion.
class Row
{
public:
    Row(TMemData &data, int row)
        : data(data)
        , row(row)
    {}
    QVariant value(const QString &f) const { return data.Value(row, f); }
    QString text(const QString &f) const { return data.Text(row, f); }
    int integer(const QString &f) const { return data.Value(row, f).toInt(); }
    // A field the table lacks is passed over, where SetValue would raise, so the masking also
    // works on a table with fewer columns.
    void set(const QString &f, const QVariant &v)
    {
        if (data.HasField(f))
            data.SetValue(row, f, v);
    }
    void blank(const QStringList &fields)
    {
        for (const QString &f : fields)
            set(f, QString());
    }
    // The test keeps an address from being marked twice: "* Vej 1" stays as it is.
    void markAddress(const QString &f)
    {
        const QString t = text(f);
        if (!t.startsWith(QStringLiteral("* ")))
            set(f, QStringLiteral("* ") + t);
    }

private:
    TMemData &data;
    int row;
};

// Marks only numbers that are filled in and do not hold the marker yet. The home number keeps its
// text, while mobile and work numbers go through FormatNumber first.
void markProtectedPhones(Row &r, const QString &home, const QString &mobile, const QString &work)
{
    const QString fields[] = {home, mobile, work};
    for (int i = 0; i < 3; ++i) {
        const QString value = r.text(fields[i]);
        if (value.trimmed().isEmpty() || value.contains(QStringLiteral("* ")))
            continue;
        r.set(fields[i],
              QStringLiteral("* ") + (i == 0 ? value : TFormatTelefonnummer::FormatNumber(value)));
    }
}

} // namespace

// Returns an empty list unless the count fits exactly. Nineteen parts need 18 separators; an empty
// text splits into one part, and a value that itself holds the separator makes 20, so neither is
// spread over the wrong fields.
QStringList UnpackPackedPerson(const QString &Text, int Expected)
{
    const QStringList parts = Text.split(packSeparator);
    return parts.size() == Expected ? parts : QStringList();
}

QStringList PackedPersonFieldNames()
{
    QStringList names;
    for (const Packed &p : packedPersons())
        names << p.fields;
    return names;
}

void GetAliasCaption(const QString &FornavnAlias, const QString &EfternavnAlias, QString &Caption)
{
    Caption = FornavnAlias.isEmpty() && EfternavnAlias.isEmpty() ? QStringLiteral("Alias")
                                                                 : QStringLiteral("Alias *");
}

// Changes Data in place, dropping rows first and masking those that stay. The protection columns
// have to be in Data: a missing one reads as 0 or as no date, which stands for no protection. With
// ShowProtectedMarked no address or phone number is blanked on account of protection.
void ApplyPrintRestrictions(TMemData &Data, bool IgnoreAddressProtection,
                            bool IgnorePhoneProtection, bool ShowProtectedMarked,
                            bool BlankDeceasedParents, quint8 SiblingMode,
                            const TPrintRestrictionLookups &Lookups, const QDate &Today)
{
    int row = 0;
    while (row < Data.RecordCount()) {
        Row r(Data, row);
        // Modes 1, 5 and 6 keep pupils with bit 1 in the sibling status, modes 2, 7 and 8 those
        // with bit 2; other modes filter nothing. In mode 5 a status of 3 stays (3 & 1 = 1) and a
        // status of 2 goes (2 & 1 = 0). Without a look-up the status is 0, so these modes drop
        // every row.
        if (SiblingMode == 1 || SiblingMode == 2 || (SiblingMode >= 5 && SiblingMode <= 8)) {
            const int status = Lookups.SiblingStatus ? Lookups.SiblingStatus(r.integer("PID")) : 0;
            const bool youngestMode = SiblingMode == 1 || SiblingMode == 5 || SiblingMode == 6;
            const int bit = youngestMode ? 1 : 2;
            if ((status & bit) == 0) {
                // row is not advanced after a deletion, because the next row now has this index.
                Data.DeleteRow(row);
                continue;
            }
        }
        // A pupil with status 90 leaves the table whatever the switches say.
        if (r.value("STATUS").isValid() && !r.value("STATUS").isNull() &&
            r.integer("STATUS") == 90) {
            Data.DeleteRow(row);
            continue;
        }

        if (BlankDeceasedParents) {
            // A parent with status 90 does not remove the pupil's row; just that parent's name and
            // address are emptied.
            for (const QString &p : {QStringLiteral("MOR"), QStringLiteral("FAR")}) {
                if (r.integer(p + "STATUS") == 90)
                    r.blank({p + "FORNAVN", p + "EFTERNAVN", p + "ADRESSE1", p + "ADRESSE2",
                             p + "POSTNR", p + "POSTBY"});
            }
        }

        if (!IgnoreAddressProtection || ShowProtectedMarked) {
            // A parent's address has three outcomes. It is blanked when the look-up says no and
            // marking is off; otherwise a valid start date gets it marked; without a date it stays
            // untouched. A protected parent who may stand on lists is therefore printed with "* ".
            // The start is not compared with Today here, unlike the pupil's own below.
            for (const QString &p : {QStringLiteral("FAR"), QStringLiteral("MOR")}) {
                QDate since;
                bool onLists = false;
                const bool may =
                    Lookups.AddressProtection
                        ? Lookups.AddressProtection(r.text(p + "CPRNR"), since, onLists)
                        : true;
                if (!may && !ShowProtectedMarked)
                    r.blank({p + "ADRESSE1", p + "ADRESSE2", p + "POSTNR", p + "POSTBY"});
                else if (since.isValid())
                    r.markAddress(p + "ADRESSE1");
            }
        }

        if (!r.text("KALDENAVN").isEmpty())
            r.set("FORNAVN", r.text("KALDENAVN"));

        // The pupil's own protection. With both address switches off and Today at 1 March, a start
        // of 1 February blanks the address, or marks it when NVNADRBESK_LISTER is 1; a start of 1
        // April does neither.
        const QVariant start = r.value("NVNADRBESKHAENSTART");
        const bool started = !isNoDate(start) && start.toDate() <= Today;
        const int lists = r.integer("NVNADRBESK_LISTER");
        if (!IgnoreAddressProtection && !ShowProtectedMarked && started && lists != 1)
            r.blank({"ADRESSE1", "ADRESSE2", "POSTNR", "BYNAVN"});
        // A null start counts as day 0, which lies before today.
        const bool startedOrNone = isNoDate(start) || start.toDate() <= Today;
        // ShowProtectedMarked marks a started protection even when IgnoreAddressProtection is set,
        // whatever lists holds. Without a start date the mark needs lists == 1 and
        // IgnoreAddressProtection off.
        if ((!IgnoreAddressProtection && startedOrNone && lists == 1) ||
            (ShowProtectedMarked && started))
            r.markAddress("ADRESSE1");

        // The empty prefix stands for the pupil's own fields. With both phone switches off, flag 1
        // with lists 1 leaves the numbers as they are, without a mark, and flag 1 with lists 0
        // blanks them. With ShowProtectedMarked flag 1 gets the marker in either case.
        for (const QString &p : {QString(), QStringLiteral("FAR"), QStringLiteral("MOR")}) {
            const int flag = r.integer(p + "TLFNRBESK");
            const int phoneLists = r.integer(p + "TLFNRBESK_LISTER");
            if (!IgnorePhoneProtection && flag != 0 && !(flag == 1 && phoneLists == 1) &&
                !ShowProtectedMarked) {
                r.blank({p + "TLF_HJEM", p + "TLF_MOBIL", p + "TLF_ARB"});
                continue;
            }
            if (ShowProtectedMarked && flag == 1)
                markProtectedPhones(r, p + "TLF_HJEM", p + "TLF_MOBIL", p + "TLF_ARB");
        }

        // The teacher is named only when active and not deleted. A null LARERSLETTET reads as 0
        // and counts as not deleted, whereas a null LAERERAKTIV counts as not active.
        if (!(r.integer("LAERERAKTIV") != 0 && r.integer("LARERSLETTET") < 1))
            r.blank({"LAERERFORNAVN", "LAEREREFTERNAVN", "LAERERMAIL"});
        ++row;
    }
}

// --- TPupilPrintData

TPupilPrintData::TPupilPrintData(TDM &dm)
    : IBDElever(&dm.pFIBDatabase, &dm.pFIBTransactionRead)
    , dm(dm)
{
    // Adds 19 + 19 + 18 + 18 + 5 = 79 calculated fields. Each splits its packed column for itself,
    // and a text with the wrong number of parts makes all fields of that column invalid. The
    // lambda holds copies of the loop's values because it runs after the loop has ended.
    for (const Packed &p : packedPersons()) {
        for (int i = 0; i < p.parts; ++i) {
            const bool integer = p.integers.contains(i);
            IBDElever.addCalculatedField(
                p.fields[i], [column = p.column, count = p.parts, i, integer](const auto &rec) {
                    const QStringList parts =
                        UnpackPackedPerson(rec.fieldByName(column).asString(), count);
                    return parts.isEmpty() ? QVariant() : partValue(parts[i], integer);
                });
        }
    }
}

TPupilPrintData::~TPupilPrintData() = default;

void TPupilPrintData::BuildPupilPrintSql(const QString &PupilIds, QString &Sql,
                                         const QString &OrderBy) const
{
    QString clause = QStringLiteral("P1.ID");
    QStringList pieces;
    // clause goes in as the column to test and on to WidePupilSelect as the condition. The ids
    // become part of the statement text here, whereas BoundPupilPrintSql uses markers.
    TDMCommon::SplitIdList(PupilIds, 2, pieces, clause);
    const int kommune = Bruger().Skole ? Bruger().Skole->KommuneId : 0;
    Sql = WidePupilSelect(QStringLiteral("P1"), true, kommune, clause, OrderBy);
}

QString TPupilPrintData::BoundPupilPrintSql(int Count, const QString &OrderBy) const
{
    // Rounds the number of markers up to whole batches, at least one, so that many different
    // counts share one statement text. Were the batch 50, counts 0 to 50 would give 50 markers and
    // 51 would give 100. A spare marker can hold null, which matches no ID in an IN list.
    const int markerCount = std::max(1, (Count + PupilIdBatch - 1) / PupilIdBatch) * PupilIdBatch;
    QStringList markers;
    for (int i = 0; i < markerCount; ++i)
        markers << u':' + PupilIdParam(i);
    const int kommune = Bruger().Skole ? Bruger().Skole->KommuneId : 0;
    return WidePupilSelect(QStringLiteral("P1"), true, kommune,
                           QStringLiteral("P1.ID IN (") + markers.join(QStringLiteral(", ")) + u')',
                           OrderBy);
}

// IBDElever is shared by the calls on this object, so it is closed before the new statement is set
// and again once its rows are copied.
std::unique_ptr<TMemData> TPupilPrintData::LoadPupilPrintData(const QString &PupilIds)
{
    QString sql;
    BuildPupilPrintSql(PupilIds, sql);
    IBDElever.close();
    IBDElever.setSelectSQL(sql);
    IBDElever.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    IBDElever.open();
    auto data = std::make_unique<TMemData>();
    // The copy takes the calculated fields along and outlives the closing of IBDElever, so rows
    // can later be deleted and overwritten without touching the database.
    data->CopyFrom(IBDElever);
    IBDElever.close();
    return data;
}

void TPupilPrintData::ApplyPrintRestrictions(TMemData &Data, bool IgnoreAddressProtection,
                                             bool IgnorePhoneProtection, bool ShowProtectedMarked,
                                             bool BlankDeceasedParents, quint8 SiblingMode)
{
    TPrintRestrictionLookups lookups;
    // Asked row by row, and only in the sibling modes that filter.
    lookups.SiblingStatus = [this](int id) { return GetSiblingStatus(id); };
    // The parents' protections in one go rather than a statement for each parent.
    QHash<QString, TAddressProtection> protections;
    if (!IgnoreAddressProtection || ShowProtectedMarked) {
        // Blank and repeated numbers may go in; AddressProtectionsOf sorts them out.
        QStringList cprs;
        for (int row = 0; row < Data.RecordCount(); ++row)
            for (const char *parent : {"FARCPRNR", "MORCPRNR"})
                if (Data.HasField(QLatin1String(parent)))
                    cprs << Data.Text(row, QLatin1String(parent));
        protections = AddressProtectionsOf(cprs);
    }
    // Capturing protections by reference holds because lookups is used within this call only. The
    // keys are the texts as read from Data, so the same text finds its entry again. A number
    // without an entry leaves since invalid, and the address may be shown.
    lookups.AddressProtection = [&protections](const QString &cpr, QDate &since, bool &onLists) {
        since = QDate();
        onLists = false;
        if (cpr.trimmed().isEmpty())
            return true;
        const auto found = protections.constFind(cpr);
        if (found != protections.constEnd()) {
            since = found->Since;
            onLists = found->OnLists;
        }
        // A protection that starts later already counts.
        return !since.isValid() || onLists;
    };
    ::ApplyPrintRestrictions(Data, IgnoreAddressProtection, IgnorePhoneProtection,
                             ShowProtectedMarked, BlankDeceasedParents, SiblingMode, lookups);
}

// Gives 0 when the procedure returns no row; that fails both bit tests of the sibling filter,
// which then drops the pupil.
int TPupilPrintData::GetSiblingStatus(int PupilId)
{
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT STATUS FROM SP_ELEV_YNGST_AELDST(:AELEVID, :AWORKDATE, "
                               ":ASKOLEID)"));
    q.setParam(QStringLiteral("AELEVID"), PupilId);
    q.setParam(QStringLiteral("AWORKDATE"), Bruger().Arbejdsdato);
    q.setParam(QStringLiteral("ASKOLEID"), Bruger().AktuelSkoleId);
    q.execQuery();
    return q.eof() ? 0 : q.fieldByName(QStringLiteral("STATUS")).asInteger();
}

// Maps each distinct, non-blank number to its protection, asking for 50 at a time. For 120 numbers
// the query runs three times, the last time with 20 numbers and 30 nulls, which match nothing. A
// number that belongs to no person is absent from the result.
QHash<QString, TPupilPrintData::TAddressProtection>
TPupilPrintData::AddressProtectionsOf(const QStringList &CprNumre)
{
    constexpr int batch = 50;
    QStringList wanted;
    QSet<QString> seen;
    for (const QString &cpr : CprNumre)
        if (!cpr.trimmed().isEmpty() && !seen.contains(cpr)) {
            seen.insert(cpr);
            wanted << cpr;
        }
    QHash<QString, TAddressProtection> found;
    if (wanted.isEmpty())
        return found;
    // The statement has a fixed 50 markers, so one query object, kept in the member, serves every
    // run and later calls too.
    if (!protectionQuery) {
        QStringList markers;
        for (int i = 1; i <= batch; ++i)
            markers << QStringLiteral(":C%1").arg(i);
        protectionQuery = std::make_unique<db::Query>(
            dm.pFIBDatabase, dm.pFIBTransactionRead,
            QStringLiteral("SELECT CPRNR, NVNADRBESKHAENSTART, NVNADRBESK_LISTER FROM TPERSON "
                           "WHERE CPRNR IN (%1) ORDER BY ID + 0")
                .arg(markers.join(QStringLiteral(", "))));
    }
    db::Query &q = *protectionQuery;
    for (qsizetype from = 0; from < wanted.size(); from += batch) {
        // Every marker is set for each run, so that none keeps a number from the run before.
        for (int i = 0; i < batch; ++i)
            q.setParam(QStringLiteral("C%1").arg(i + 1),
                       from + i < wanted.size() ? QVariant(wanted[from + i]) : QVariant());
        // The first person of a number counts, as a look-up of the number alone finds it; the
        // order is an expression so that the engine sorts the few rows found rather than walking
        // the whole key index.
        for (q.execQuery(); !q.eof(); q.next()) {
            // The engine compares texts as if padded with blanks.
            const auto unpadded = [](QString t) {
                while (t.endsWith(u' '))
                    t.chop(1);
                return t;
            };
            const QString cpr = unpadded(q.field(0).asString());
            // The key is the text asked for, not the one read, so the caller's look-up succeeds
            // even when the two differ in trailing blanks. A person without a protection is
            // entered as well, which keeps a later person with the same number from taking the
            // place.
            for (qsizetype i = from; i < std::min(from + batch, wanted.size()); ++i)
                if (!found.contains(wanted[i]) && unpadded(wanted[i]) == cpr)
                    found.insert(wanted[i], {q.field(1).asDate(), q.field(2).asInteger() != 0});
        }
        q.close();
    }
    return found;
}

// Applies to a single number the rule that ApplyPrintRestrictions applies to its batch. The result
// says whether the address may be shown: yes without a start date, yes with OnLists, and yes for a
// blank or unknown number. Since also reports a start that is still to come.
bool TPupilPrintData::GetAddressProtection(const QString &CprNr, QDate &Since, bool &OnLists)
{
    Since = QDate();
    OnLists = false;
    if (CprNr.trimmed().isEmpty())
        return true;
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT ID, NVNADRBESKHAENSTART, NVNADRBESK_LISTER FROM TPERSON "
                               "WHERE CPRNR = :CPRNR"));
    q.setParam(QStringLiteral("CPRNR"), CprNr);
    q.execQuery();
    if (!q.eof()) {
        Since = q.fieldByName(QStringLiteral("NVNADRBESKHAENSTART")).asDate();
        OnLists = q.fieldByName(QStringLiteral("NVNADRBESK_LISTER")).asInteger() != 0;
    }
    // A protection that starts later already counts.
    return !Since.isValid() || OnLists;
}

bool TPupilPrintData::IsNameProtectedOn(int PersonId, const QDate &Date)
{
    if (PersonId == dm.NameProtectionPersonId)
        return dm.NameProtectionResult;
    dm.NameProtectionPersonId = PersonId;
    dm.NameProtectionResult = false;
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT ID, NVNADRBESKHAENSTART, NVNADRBESKHAENSLUT FROM TPERSON "
                               "WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), PersonId);
    q.execQuery();
    bool result = false;
    if (!q.eof()) {
        const QDate start = q.fieldByName(QStringLiteral("NVNADRBESKHAENSTART")).asDate();
        const QDate end = q.fieldByName(QStringLiteral("NVNADRBESKHAENSLUT")).asDate();
        // Both end days belong to the period: from 1 March to 31 March, 31 March is protected and
        // 1 April is not. Without a start there is no protection, and without an end it runs on.
        if (start.isValid() && start <= Date)
            result = !end.isValid() || Date <= end;
    }
    dm.NameProtectionResult = result;
    return result;
}

// An alias settles the answer without asking the database. Otherwise today's calendar date
// decides, not the user's work date.
bool TPupilPrintData::ShowNameAlias(int PersonId, const QString &FornavnAlias,
                                    const QString &EfternavnAlias)
{
    if (!FornavnAlias.isEmpty() || !EfternavnAlias.isEmpty())
        return true;
    return IsNameProtectedOn(PersonId, QDate::currentDate());
}

// Builds one entry per cohabiting relation in the form "REL_TYPE: REL_FORNAVN REL_EFTERNAVN
// (REL_SKOLE_ELLER_RELTYPE)", with the bracket left out when its text is empty. Text is
// overwritten, and empty when no relation has SAMBOENDE = 1.
void TPupilPrintData::GetCohabitingSiblingsText(int PupilId, QString &Text)
{
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT * FROM SP_FIND_RELATIONS(:ELEVID, :WORKDATE, :SKOLEAR, "
                               ":SKOLEID) WHERE SLET_VEKTOR = 2"));
    q.setParam(QStringLiteral("ELEVID"), PupilId);
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
    q.setParam(QStringLiteral("SKOLEID"), Bruger().AktuelSkoleId);
    QStringList lines;
    for (q.execQuery(); !q.eof(); q.next()) {
        if (q.fieldByName(QStringLiteral("SAMBOENDE")).asInteger() != 1)
            continue;
        QString line = q.fieldByName(QStringLiteral("REL_TYPE")).asString() + QStringLiteral(": ") +
                       q.fieldByName(QStringLiteral("REL_FORNAVN")).asString() + u' ' +
                       q.fieldByName(QStringLiteral("REL_EFTERNAVN")).asString() + u' ';
        const QString where = q.fieldByName(QStringLiteral("REL_SKOLE_ELLER_RELTYPE")).asString();
        if (!where.isEmpty())
            line += u'(' + where + u')';
        lines << line;
    }
    Text = lines.join(QStringLiteral("\n\r"));
}

// The teacher comes through outer joins on PRIMAER > 0. A class without such a teacher keeps its
// row, with the teacher columns null, and one with several gives a row for each.
std::unique_ptr<TMemData> TPupilPrintData::CreateHoldHeaderData(int HoldId)
{
    db::Query q(
        dm.pFIBDatabase, dm.pFIBTransactionRead,
        QStringLiteral(
            "SELECT H.BETEGNELSE AS KLASSEBETEGNELSE, H.MODTAGELSESKLASSE, COALESCE(H.KLASSETRIN, "
            "H.FRA_KLASSETRIN) AS FRA_KLASSETRIN, H.BEMARKNING, H.FAGBESKRIVELSE, H.KLASSELOKALE, "
            "F.KORT_BETEGNELSE AS FAG_KORT_BETEGNELSE, F.LANG_BETEGNELSE AS FAG_LANG_BETEGNELSE, "
            "F.FAGKODE, L.FORNAVN AS LAERERFORNAVN, L.EFTERNAVN AS LAEREREFTERNAVN, L.SLETTET AS "
            "LARERSLETTET, L.TLFNR1 AS LARERTLFNR1, L.TLFNR2 AS LARERTLFNR2, L.TLFNR1_TEKST AS "
            "LARERTLFNR1_TEKST, L.TLFNR2_TEKST AS LARERTLFNR2_TEKST, L.TLFNRBESK AS "
            "LARERTLFNRBESK, (SELECT LAERERE FROM SP_IKKE_PRIMAER_LAERERE(H.ID)) AS ALLE_LAERER, "
            "(SELECT LAERERE_TLF_EMAIL FROM HOLD_LAERERE_TLF_EMAIL(H.ID)) AS LAERERE_TLF_EMAIL "
            "FROM THOLD H LEFT JOIN TFAG F ON F.ID = H.FAGID LEFT JOIN THOLDTILLARER HL ON "
            "HL.HOLDID = H.ID AND HL.PRIMAER > 0 LEFT JOIN TLARER L ON L.ID = HL.LARERID WHERE "
            "H.ID = :HOLDID"));
    q.setParam(QStringLiteral("HOLDID"), HoldId);
    auto data = std::make_unique<TMemData>();
    q.execQuery();
    // The names are taken before any row is read, so an unknown HoldId still gives a table with
    // its fields and no rows. The values below are set by name, so each column of the select needs
    // an alias of its own.
    QStringList names;
    for (int i = 0; i < q.fieldCount(); ++i)
        names << q.fieldName(i);
    data->SetFields(names);
    for (; !q.eof(); q.next()) {
        const int row = data->AppendRow();
        for (int i = 0; i < names.size(); ++i)
            data->SetValue(row, names[i], q.field(i).variant());
    }
    return data;
}

// The pupil's own level comes first, then the class's KLASSETRIN, then its FRA_KLASSETRIN: with
// null, 4 and 3 the result is 4. Where several base classes cover the work date, the one joined
// last counts. A SkoleaarId below 1 means the user's current school year, and -1 means no class or
// no level.
int TPupilPrintData::GetPupilClassLevel(int PupilId, int SkoleaarId)
{
    const int year = SkoleaarId < 1 ? Bruger().SkoleaarId : SkoleaarId;
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT FIRST 1 COALESCE(EH.ELEVKLASSETRIN, H.KLASSETRIN, "
                               "H.FRA_KLASSETRIN) AS KLASSETRIN FROM TELEVTILHOLD EH INNER JOIN "
                               "THOLD H ON H.ID = EH.HOLDID AND H.STAMKLASSE = 1 WHERE EH.ELEVID = "
                               ":ELEVID AND H.SKOLEARID = :SKOLEARID AND EH.FRA_DATO <= :WORKDATE "
                               "AND (EH.TIL_DATO IS NULL OR EH.TIL_DATO >= :WORKDATE) ORDER BY "
                               "EH.FRA_DATO DESC"));
    q.setParam(QStringLiteral("ELEVID"), PupilId);
    q.setParam(QStringLiteral("SKOLEARID"), year);
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.execQuery();
    if (q.eof() || q.field(0).isNull())
        return -1;
    return q.field(0).asInteger();
}

// Call it while DataSet is still open: the criteria come from its statement and parameters, but
// the person and school numbers come from its rows, and a closed set contributes none.
void TPupilPrintData::LogParagraf19Search(const QString &Message, const db::DataSet &DataSet)
{
    QStringList criteria;
    QStringList seen;
    // A marker used twice is listed once, and one whose value is empty is left out. A date is
    // written in ISO form; a parameter SKOLEID of 12 becomes SKOLEID='12' before CommaTextItem
    // gets it.
    for (const QString &name : db::parseNamedParams(DataSet.selectSQL()).markerNames) {
        if (seen.contains(name))
            continue;
        seen << name;
        const QVariant v = DataSet.param(name);
        QString text =
            v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
        if (!text.isEmpty())
            criteria << CommaTextItem(name + QStringLiteral("='") + text + u'\'');
    }
    QStringList cprs, schools;
    if (DataSet.active()) {
        const int cpr = DataSet.fieldIndex(QStringLiteral("CPRNR"));
        const int school = DataSet.fieldIndex(QStringLiteral("SKOLEKODE"));
        for (int r = 0; r < DataSet.recordCount(); ++r) {
            if (cpr >= 0 && !DataSet.value(r, cpr).toString().isEmpty())
                cprs << DataSet.value(r, cpr).toString();
            if (school >= 0 && !DataSet.value(r, school).toString().isEmpty())
                schools << DataSet.value(r, school).toString();
        }
    }
    // Without a record nothing is sent, but the clean-up below still runs.
    auto record = CreateParagraf19Log(Bruger().GetAktuelSkoleKode().toInt(), Message);
    if (record) {
        record->AddPersons(cprs);
        for (const QString &s : schools) {
            bool ok = false;
            // A code that is not a number is passed over instead of being logged as 0.
            const int code = s.toInt(&ok);
            if (ok)
                record->AddInstitutionCode(code);
        }
        record->SetCriteria(criteria.join(u','));
        TLogRepository().SendParagraf19Log(std::move(record));
    }

    // Each call also deletes the BRUGERLOG rows older than six months, in the shared write
    // transaction. hold is declared first so that it is released last, after the guard and the
    // query that work on its database.
    TSharedDbHold hold(dm);
    db::Database &shared = hold.db;
    db::TransactionGuard guard(dm.trZOPSharedWrite);
    db::Query purge(shared, dm.trZOPSharedWrite,
                    QStringLiteral("DELETE FROM BRUGERLOG WHERE LOGTIME < DATEADD(-6 MONTH TO "
                                   "CURRENT_DATE)"));
    purge.execQuery();
    purge.close();
    guard.commit();
}

// Makes a new service for each call, set up from the user's current school. Without a school both
// school flags are false.
std::unique_ptr<TCPRService> TPupilPrintData::CreateCprService()
{
    const TSkole *skole = Bruger().Skole.get();
    return std::make_unique<TCPRService>(dm.pFIBDatabase, skole && !skole->IsNotPdbDatabase(),
                                         skole && skole->HarEgenDatabase(), dm.IsTestEnvironment,
                                         QString::number(Bruger().GetDbEjerId()));
}

void TPupilPrintData::CprSubscribe(const QString &CprNr, const QVariant &FromDate,
                                   const QVariant &ToDate)
{
    CreateCprService()->AbonnerPerson(CprNr, FromDate, ToDate);
}

void TPupilPrintData::CprSubscribeInTransaction(const QString &CprNr, const QVariant &FromDate,
                                                db::Transaction &Transaction,
                                                const QVariant &ToDate)
{
    // Mind the order: Transaction stands before ToDate in this method's parameters but after it in
    // the service's.
    CreateCprService()->AbonnerPersonInTransaction(CprNr, FromDate, ToDate, Transaction, false);
}

void TPupilPrintData::CprControlSubscription(int PupilId)
{
    CreateCprService()->KontrollerAbonnement(PupilId);
}

void TPupilPrintData::CprRemoveParentSubscriptions(int PupilPersonId, const QDate &WorkDate)
{
    CreateCprService()->FjernForaeldreAbonnement(PupilPersonId, WorkDate);
}

TPupilPrintData &PupilPrintData()
{
    // Kept by the data module, not in a static: a static outlived the module it was made for, and
    // a later module at the same address would have been handed the stale one.
    TDM &dm = DM();
    // Made on the first call. The returned reference holds only as long as the data module keeps
    // the instance, so callers should ask again rather than store it.
    if (!dm.PupilPrintDataInstance)
        dm.PupilPrintDataInstance = std::make_unique<TPupilPrintData>(dm);
    return *dm.PupilPrintDataInstance;
}
