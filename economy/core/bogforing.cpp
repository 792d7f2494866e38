/*
 * Turns journal lines into balanced postings and books them. PostJournal runs the whole path: it
 * numbers the vouchers, builds the postings in memory, draws a group number, stages the rows for
 * the posting procedure and then updates the journal lines they came from. Dimension values follow
 * by record id, from line to posting to staged row. Settings and lookups come from the running
 * economy system, writes go through the caller's transaction, and failures are raised as
 * exceptions, so the caller has to commit or roll back.
 */
#include "economy/core/bogforing.h"

#include "core/db/database.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <stdexcept>
#include <utility>
#include <vector>

using memtable::FieldType;
using memtable::MemTable;

namespace {
// Asks OkonomiSystem directly and not through bgSystem, which raises when no system is running;
// the progress step is then just dropped.
void systemDetailProgress(int Max, int Position, bool ProcessMessages, const QString &Header,
                          int DetailPosition, int DetailMax)
{
    if (TVindropOkonomiSystem *system = OkonomiSystem())
        system->ShowDetailProgress(Max, Position, ProcessMessages, Header, DetailPosition,
                                   DetailMax);
}
} // namespace

// Where bgProgress sends its steps. Another function can be put here to receive them, and nullptr
// switches them off, since bgProgress tests the pointer before calling it.
void (*BogforingDetailProgress)(int Max, int Position, bool ProcessMessages, const QString &Header,
                                int DetailPosition, int DetailMax) = systemDetailProgress;

namespace {

// Decimal places of amounts in the memory tables, two finer than øre. Balancing and storing go
// through bgOre, which brings them down to whole øre.
constexpr int BgAmountScale = 4;

[[noreturn]] void bgFail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// Raises instead of returning null, so its callers can use the result unchecked.
TVindropOkonomiSystem &bgSystem()
{
    TVindropOkonomiSystem *s = OkonomiSystem();
    if (!s)
        bgFail(QStringLiteral("Økonomisystemet er ikke startet."));
    return *s;
}

// Used for the partner and VAT lookups. It is the system's own transaction and not the one handed
// to the posting functions, so a partner created in another transaction and not yet committed is
// not found here.
db::Transaction &bgReadTransaction()
{
    db::Transaction &read = bgSystem().ReadTransaction();
    read.startIfNeeded();
    return read;
}

bool bgIsNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Ids of the line table: null stays null (none), anything else a whole number.
qint64 bgId(const QVariant &v)
{
    return bgIsNull(v) ? 0 : v.toLongLong();
}

// The line's amount as a decimal of BgAmountScale places, whatever the caller's field holds.
db::Decimal bgAmount(const QVariant &v)
{
    if (bgIsNull(v))
        return db::Decimal(0, BgAmountScale);
    // The typed branches come before the text branch, so a decimal is only rescaled and does not
    // pass through text. Text is the last resort, and one that is no number raises.
    if (db::isDecimalVariant(v))
        return v.value<db::Decimal>().rescaled(BgAmountScale);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return db::Decimal::fromDouble(v.toDouble(), BgAmountScale);
    if (const auto d = db::Decimal::fromString(v.toString().trimmed()))
        return d->rescaled(BgAmountScale);
    bgFail(QStringLiteral("Beløbet \"%1\" er ikke et tal.").arg(v.toString()));
}

// Divides and rounds to the nearest whole number, halves away from zero, by working on absolute
// values: 5/2 becomes (10 + 2) / 4 = 3, and -5/2 becomes -3. The divisor must not be 0;
// UvoSplitVat checks that before calling.
qint64 bgDivRound(__int128 n, __int128 d)
{
    const bool negative = (n < 0) != (d < 0);
    const __int128 an = n < 0 ? -n : n;
    const __int128 ad = d < 0 ? -d : d;
    const __int128 q = (an * 2 + ad) / (ad * 2);
    return qint64(negative ? -q : q);
}

// Whole øre of an amount, exact halves rounded up, as amount x 100 + 10^-12 rounds.
qint64 bgOre(const db::Decimal &amount)
{
    const qint64 per = db::powerOfTen(amount.scale - 2);
    if (amount.scale <= 2)
        return amount.rescaled(2).units;
    // With four places per is 100: 1.2350 is 12350 units, plus 50 gives 12400, so 124 øre. -1.2350
    // gives -12300, so -123 øre: a negative half goes up towards zero, not away from it.
    const qint64 shifted = amount.units + per / 2;
    // C++ division cuts towards zero, so a negative sum with a remainder has to go one lower:
    // -1.2360 gives -12310 / 100 = -123, then -124.
    qint64 q = shifted / per;
    if (shifted % per != 0 && shifted < 0)
        --q;
    return q;
}

db::Decimal bgNegated(const db::Decimal &d)
{
    return db::Decimal(-d.units, d.scale);
}

// The account type letter of a line, or an empty text when the table was built without the
// optional type fields; bgCollectiveAccount then goes by the partner's own kind.
QString bgUpperText(MemTable &t, const char *field)
{
    if (t.fieldIndex(QString::fromLatin1(field)) < 0)
        return QString();
    return t.fieldValue(QString::fromLatin1(field)).toString().trimmed().toUpper();
}

// The collective account of a side whose account is empty but whose partner is set.
int bgCollectiveAccount(const QString &Kontotype, int PartnerId)
{
    const TUvoConfig &config = bgSystem().Config();
    // A "D" or "K" side without its setting would post on no account at all.
    if (Kontotype == u"D") {
        if (config.SAMLEDEBITOR_KONTO_ID <= 0)
            bgFail(QStringLiteral("Debitor samlekonto er ikke sat korrekt op under indstillinger"));
        return config.SAMLEDEBITOR_KONTO_ID;
    }
    if (Kontotype == u"K") {
        if (config.SAMLEKREDITOR_KONTO_ID <= 0)
            bgFail(
                QStringLiteral("Kreditor samlekonto er ikke sat korrekt op under indstillinger"));
        return config.SAMLEKREDITOR_KONTO_ID;
    }
    return CollectiveAccountOfPartner(PartnerId);
}

// The rate in percent with two decimals, and the account for the VAT postings. kontoId 0 means
// that the type has no account, which BuildPostings reports once there is VAT to post.
struct BgVatType
{
    db::Decimal sats;
    int kontoId = 0;
};

// The live VAT types of the set of books, read once per run on the first line that needs them.
class BgVatTypes
{
public:
    // Gives nullptr for an id that is not among the live types of this set of books. The pointer
    // leads into the hash, which is filled on the first successful call and not changed
    // afterwards, so it stays valid as long as this object.
    const BgVatType *find(int id)
    {
        if (!loaded) {
            db::Query q(bgSystem().Database(), bgReadTransaction(),
                        QStringLiteral("SELECT M.ID, M.MOMSSATS, M.KONTO_ID FROM TUVOFI_MOMSTYPE M "
                                       "WHERE M.DELETED = 0 AND M.REGNSKABS_ID = :REGNSKABS_ID"));
            q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
            for (q.execQuery(); !q.eof(); q.next())
                types.insert(
                    q.field(0).asInteger(),
                    {q.field(1).asDecimal(2), q.field(2).isNull() ? 0 : q.field(2).asInteger()});
            // Set after the loop, so a read that raises leaves the types to be read again on the
            // next call.
            loaded = true;
        }
        const auto it = types.constFind(id);
        return it == types.constEnd() ? nullptr : &it.value();
    }

private:
    bool loaded = false;
    QHash<int, BgVatType> types;
};

// One posting of a line, held until all sides of the line are known. A kontoId or partnerId of 0
// is left unset in the posting table. withDimensions is false for the VAT part, so the line's
// dimension values go to its other postings alone.
struct BgPostingRow
{
    int kontoId = 0;
    int partnerId = 0;
    db::Decimal belob;
    QString tekst;
    bool withDimensions = true;
};

// The running sum in øre for one voucher number and date. Whole øre add up exactly, so a balanced
// voucher ends at 0 and the check needs no tolerance.
struct BgVoucherBalance
{
    QString lbnr;
    QDate dato;
    qint64 ore = 0;
};

// Reports step 5 while postings are built and step 6 while they are stored, on a scale of 7. The
// header shows the count before the position, so the third of ten rows reads (10/3).
void bgProgress(bool show, int step, const QString &what, int count, int at)
{
    if (!show || !BogforingDetailProgress)
        return;
    BogforingDetailProgress(
        7, step, true,
        QStringLiteral("Step %1 - %2 .. (%3/%4)").arg(step).arg(what).arg(count).arg(at), at,
        count);
}

// The date when it is later than the zero date, else none.
QVariant bgLaterThanZero(const QVariant &v)
{
    // An empty value converts to an invalid date and so also ends as none; the zero date itself is
    // left out and the day after it is kept.
    const QDate d = v.toDate();
    return d.isValid() && d > QDate(1899, 12, 30) ? QVariant(d) : QVariant();
}

} // namespace

// Builds the layout that AssignBilagsnumre and BuildPostings read. KONTO_ID and PARTNER_ID are one
// side of a line, MOD_KONTO_ID and MOD_PARTNER_ID the other, and LBNR ties the lines of a voucher
// together. The fields are added while the table is still closed; the caller opens it afterwards.
void BogforingAddLineFields(MemTable &Lines, bool WithKontotype, int TekstSize)
{
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("ID"), FieldType::Integer, 0);
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("DATO"), FieldType::Date, 0);
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("TEKST"), FieldType::String, TekstSize);
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("KONTO_ID"), FieldType::Integer, 0);
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("PARTNER_ID"), FieldType::Integer, 0);
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("MOMSTYPE_ID"), FieldType::Integer, 0);
    // For a decimal field the last argument is the number of places, for a text field its length.
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("BELOB"), FieldType::Decimal, BgAmountScale);
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("MOD_KONTO_ID"), FieldType::Integer, 0);
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("MOD_PARTNER_ID"), FieldType::Integer, 0);
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("BILAGSNR"), FieldType::String, 25);
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("PERIODE_FRA"), FieldType::Date, 0);
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("PERIODE_TIL"), FieldType::Date, 0);
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("FORFALDSDATO"), FieldType::Date, 0);
    UvoAddMemDataFieldDef(&Lines, QStringLiteral("LBNR"), FieldType::Integer, 0);
    if (WithKontotype) {
        UvoAddMemDataFieldDef(&Lines, QStringLiteral("KONTOTYPE"), FieldType::String, 1);
        UvoAddMemDataFieldDef(&Lines, QStringLiteral("MOD_KONTOTYPE"), FieldType::String, 1);
    }
}

// The layout that BuildPostings fills and InsertPostings stores. OPR_ID keeps the ID of the line a
// posting came from, by which PostJournal finds the lines to update. A text in FEJL_TEKST makes
// InsertPostings refuse the whole table.
void BogforingAddPostingFields(MemTable &Postings)
{
    UvoAddMemDataFieldDef(&Postings, QStringLiteral("KONTO_ID"), FieldType::Integer, 0);
    UvoAddMemDataFieldDef(&Postings, QStringLiteral("PARTNER_ID"), FieldType::Integer, 0);
    UvoAddMemDataFieldDef(&Postings, QStringLiteral("DATO"), FieldType::Date, 0);
    UvoAddMemDataFieldDef(&Postings, QStringLiteral("BELOB"), FieldType::Decimal, BgAmountScale);
    UvoAddMemDataFieldDef(&Postings, QStringLiteral("TEKST"), FieldType::String, 255);
    UvoAddMemDataFieldDef(&Postings, QStringLiteral("FEJL_TEKST"), FieldType::String, 255);
    UvoAddMemDataFieldDef(&Postings, QStringLiteral("OPR_ID"), FieldType::Integer, 0);
    UvoAddMemDataFieldDef(&Postings, QStringLiteral("BILAGSNR"), FieldType::String, 25);
    UvoAddMemDataFieldDef(&Postings, QStringLiteral("PERIODE_FRA"), FieldType::Date, 0);
    UvoAddMemDataFieldDef(&Postings, QStringLiteral("PERIODE_TIL"), FieldType::Date, 0);
    UvoAddMemDataFieldDef(&Postings, QStringLiteral("FORFALDSDATO"), FieldType::Date, 0);
    UvoAddMemDataFieldDef(&Postings, QStringLiteral("LBNR"), FieldType::Integer, 0);
}

// REL_REC_ID is the memory table's own record id of the line or posting (RecIdField), not its ID
// field, so values can hang on a row that has no id in the database yet.
void BogforingAddDimensionFields(MemTable &Dimensions)
{
    UvoAddMemDataFieldDef(&Dimensions, QStringLiteral("DIMENSIONS_ID"), FieldType::Integer, 0);
    UvoAddMemDataFieldDef(&Dimensions, QStringLiteral("VAERDI_ID"), FieldType::String, 25);
    UvoAddMemDataFieldDef(&Dimensions, QStringLiteral("REL_REC_ID"), FieldType::Integer, 0);
}

// Adds the source row's values to those TargetRecId already has; nothing is replaced, so a second
// call adds them again. It moves the cursors of both tables and does nothing unless both are open.
void CopyDimensionValues(MemTable &Source, MemTable &Target, int SourceRecId, int TargetRecId)
{
    if (!Source.active() || !Target.active())
        return;
    // Collected first: Source and Target may be one table.
    QList<std::pair<QVariant, QVariant>> values;
    for (Source.first(); !Source.eof(); Source.next()) {
        if (bgId(Source.fieldValue(QStringLiteral("REL_REC_ID"))) == SourceRecId)
            values.append({Source.fieldValue(QStringLiteral("DIMENSIONS_ID")),
                           Source.fieldValue(QStringLiteral("VAERDI_ID"))});
    }
    for (const auto &[dimension, value] : values) {
        Target.append();
        Target.setFieldValue(QStringLiteral("DIMENSIONS_ID"), dimension);
        Target.setFieldValue(QStringLiteral("VAERDI_ID"), value);
        Target.setFieldValue(QStringLiteral("REL_REC_ID"), TargetRecId);
        Target.post();
    }
}

namespace {

using BgDimValues = QList<std::pair<QVariant, QVariant>>;

// The dimension values of each row, by the row's record id: read once per run, so that a run's
// time grows with its rows and not with rows times dimensions.
QHash<qint64, BgDimValues> bgDimensionsByRecord(MemTable *Dims)
{
    QHash<qint64, BgDimValues> byRecord;
    if (!Dims || !Dims->active())
        return byRecord;
    // Leaves the table's cursor at the end. Rows without a REL_REC_ID are gathered under key 0.
    for (Dims->first(); !Dims->eof(); Dims->next())
        byRecord[bgId(Dims->fieldValue(QStringLiteral("REL_REC_ID")))].append(
            {Dims->fieldValue(QStringLiteral("DIMENSIONS_ID")),
             Dims->fieldValue(QStringLiteral("VAERDI_ID"))});
    return byRecord;
}

} // namespace

// Gives 1 for a partner stored as K, 3 for E and 0 for everything else, which includes a partner
// that is deleted, unknown or in another set of books. CollectiveAccountOfPartner tests for 1
// alone, so 0 and 3 both lead to the debtor account there.
int PartnerKindOf(int PartnerId)
{
    db::Query q(bgSystem().Database(), bgReadTransaction(),
                QStringLiteral("SELECT PA.KUNDETYPE FROM TUVOPA_PARTNER PA WHERE "
                               "PA.DELETED = 0 AND PA.REGNSKABS_ID = :REGNSKABS_ID AND PA.ID = "
                               ":PARTNER_ID"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.setParam(QStringLiteral("PARTNER_ID"), PartnerId);
    q.execQuery();
    if (q.eof())
        return 0;
    const QString kind = q.fieldByName(QStringLiteral("KUNDETYPE")).asString().trimmed();
    if (kind == u"K")
        return 1;
    if (kind == u"E")
        return 3;
    return 0;
}

TUvoVatSplit UvoSplitVat(const db::Decimal &Gross, const db::Decimal &Rate)
{
    const qint64 grossOre = bgOre(Gross);
    const __int128 sats = Rate.rescaled(2).units;
    // A rate of -100 % would make the divisor of the VAT formula zero.
    if (sats + 10000 == 0)
        bgFail(QStringLiteral("Momssatsen kan ikke være -100 %."));
    // Multiplied in 128 bits, because øre times a rate in hundredths can pass 64 bits before the
    // division brings it down again.
    const qint64 vatOre = bgDivRound(__int128(grossOre) * sats, sats + 10000);
    return {db::Decimal(grossOre - vatOre, 2), db::Decimal(vatOre, 2)};
}

// The result is above 0, because a missing setting raises. BuildPostings can therefore use 0 for
// an account that could not be found.
int CollectiveAccountOfPartner(int PartnerId)
{
    const TUvoConfig &config = bgSystem().Config();
    if (PartnerKindOf(PartnerId) == 1) {
        if (config.SAMLEKREDITOR_KONTO_ID <= 0)
            bgFail(
                QStringLiteral("Kreditor samlekonto er ikke sat korrekt op under indstillinger"));
        return config.SAMLEKREDITOR_KONTO_ID;
    }
    if (config.SAMLEDEBITOR_KONTO_ID <= 0)
        bgFail(QStringLiteral("Debitor samlekonto er ikke sat korrekt op under indstillinger"));
    return config.SAMLEDEBITOR_KONTO_ID;
}

// A line gives up to three postings: the net amount with reversed sign on its account, the VAT
// with reversed sign on the VAT account, and the full amount on the opposite account. 125.00 with
// 25 % VAT gives -100.00, -25.00 and +125.00, which sum to 0. Postings is emptied first, while
// PostingDims is only opened, so it has to come in without old rows, as from PostJournal. Raises
// on the first faulty line, or at the end on the first voucher that does not balance.
void BuildPostings(MemTable &Lines, MemTable &Postings, MemTable *LineDims, MemTable *PostingDims,
                   bool ShowProgress)
{
    if (!Lines.active())
        return;
    Postings.open();
    Postings.emptyTable();
    if (PostingDims)
        PostingDims->open();

    const TUvoConfig &config = bgSystem().Config();
    BgVatTypes vatTypes;
    // The vector keeps the vouchers in the order they were met, so the first one out of balance is
    // the one named. The hash holds positions in it, which stay right when the vector grows, as
    // pointers would not.
    std::vector<BgVoucherBalance> balances;
    QHash<std::pair<QString, QDate>, std::size_t> balanceOf;
    // A partner's collective account is looked up once per run.
    QHash<std::pair<QString, int>, int> collectiveAccounts;
    const auto collectiveAccount = [&](const QString &kontotype, int partnerId) {
        const std::pair<QString, int> key{kontotype, partnerId};
        const auto found = collectiveAccounts.constFind(key);
        if (found != collectiveAccounts.constEnd())
            return *found;
        const int account = bgCollectiveAccount(kontotype, partnerId);
        collectiveAccounts.insert(key, account);
        return account;
    };
    const QHash<qint64, BgDimValues> lineDims =
        PostingDims ? bgDimensionsByRecord(LineDims) : QHash<qint64, BgDimValues>();
    const int count = Lines.recordCount();
    int at = 0;

    for (Lines.first(); !Lines.eof(); Lines.next()) {
        ++at;
        bgProgress(ShowProgress, 5, QStringLiteral("Bogfører"), count, at);
        const QVariant kontoValue = Lines.fieldValue(QStringLiteral("KONTO_ID"));
        const QVariant partnerValue = Lines.fieldValue(QStringLiteral("PARTNER_ID"));
        // Null in both fields marks an empty line. A 0 is not null and goes on, which is how the
        // one-sided lines of TBogfoerWrapper get through.
        if (bgIsNull(kontoValue) && bgIsNull(partnerValue))
            continue;
        const int kontoId = int(bgId(kontoValue));
        const int partnerId = int(bgId(partnerValue));
        const int modKontoId = int(bgId(Lines.fieldValue(QStringLiteral("MOD_KONTO_ID"))));
        const int modPartnerId = int(bgId(Lines.fieldValue(QStringLiteral("MOD_PARTNER_ID"))));
        const int momstypeId = int(bgId(Lines.fieldValue(QStringLiteral("MOMSTYPE_ID"))));
        const QDate dato = Lines.fieldValue(QStringLiteral("DATO")).toDate();
        const db::Decimal belob = bgAmount(Lines.fieldValue(QStringLiteral("BELOB")));
        const QString tekst = Lines.fieldValue(QStringLiteral("TEKST")).toString();

        db::Decimal amount = belob;
        db::Decimal vat(0, BgAmountScale);
        const BgVatType *vatType = momstypeId > 0 ? vatTypes.find(momstypeId) : nullptr;
        if (vatType) {
            // Net and VAT are whole øre here, while belob keeps its four places. For the balance
            // bgOre rounds belob just as UvoSplitVat rounded it, so the two sides still meet.
            const TUvoVatSplit split = UvoSplitVat(belob, vatType->sats);
            vat = split.Vat.rescaled(BgAmountScale);
            amount = split.Net.rescaled(BgAmountScale);
        }

        // Held back and not raised at once: the line's postings are still appended, and the check
        // after them raises.
        QString error;
        // Both limits are themselves allowed dates. A line without a date has an invalid QDate,
        // which sorts before the valid ones, so it is refused here too when POSTERINGSDATO is set.
        if (dato < config.POSTERINGSDATO || dato > config.SLUT_REGNSKABSAAR)
            error = QStringLiteral("Bogføringsdato uden for regnskabsår!");

        QList<BgPostingRow> rows;
        // An account given on the line wins, and the partner then just follows along on the
        // posting. The collective account is looked up for a partner without an account, and with
        // neither there is no posting on this side.
        if (kontoId <= 0 && partnerId > 0) {
            int account = 0;
            try {
                account = collectiveAccount(bgUpperText(Lines, "KONTOTYPE"), partnerId);
            } catch (const std::exception &e) {
                // account stays 0, so the posting is added without an account before the text is
                // raised. bgFail stores its text as UTF-8, hence fromUtf8.
                error = QString::fromUtf8(e.what());
            }
            rows.append({account, partnerId, bgNegated(amount), tekst, true});
        } else if (kontoId > 0) {
            rows.append({kontoId, partnerId, bgNegated(amount), tekst, true});
        }
        if (vatType && vat.units != 0) {
            // A VAT posting on no account would leave the VAT out of the books.
            if (vatType->kontoId <= 0 && error.isEmpty())
                error = QStringLiteral("Momstype %1 har ingen momskonto.").arg(momstypeId);
            // The VAT part carries the partner of the KONTO_ID side, but its own text instead of
            // the line's.
            rows.append(
                {vatType->kontoId, partnerId, bgNegated(vat), QStringLiteral("Moms"), false});
        }
        if (modKontoId <= 0 && modPartnerId > 0) {
            int account = 0;
            try {
                account = collectiveAccount(bgUpperText(Lines, "MOD_KONTOTYPE"), modPartnerId);
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
            rows.append({account, modPartnerId, belob, tekst, true});
        } else if (modKontoId > 0) {
            rows.append({modKontoId, modPartnerId, belob, tekst, true});
        }

        const QVariant lbnrValue = Lines.fieldValue(QStringLiteral("LBNR"));
        // Lines without LBNR share the empty text as their key, so those of one date are balanced
        // together.
        const QString lbnr = bgIsNull(lbnrValue) ? QString() : lbnrValue.toString();
        const int lineRecId =
            int(bgId(Lines.fieldValue(QString::fromLatin1(MemTable::RecIdField))));
        for (const BgPostingRow &row : rows) {
            Postings.append();
            Postings.setFieldValue(QStringLiteral("DATO"),
                                   Lines.fieldValue(QStringLiteral("DATO")));
            Postings.setFieldValue(
                QStringLiteral("PERIODE_FRA"),
                bgLaterThanZero(Lines.fieldValue(QStringLiteral("PERIODE_FRA"))));
            Postings.setFieldValue(
                QStringLiteral("PERIODE_TIL"),
                bgLaterThanZero(Lines.fieldValue(QStringLiteral("PERIODE_TIL"))));
            if (row.kontoId > 0)
                Postings.setFieldValue(QStringLiteral("KONTO_ID"), row.kontoId);
            if (row.partnerId > 0)
                Postings.setFieldValue(QStringLiteral("PARTNER_ID"), row.partnerId);
            Postings.setFieldValue(QStringLiteral("BELOB"), QVariant::fromValue(row.belob));
            Postings.setFieldValue(QStringLiteral("TEKST"), row.tekst);
            Postings.setFieldValue(QStringLiteral("OPR_ID"),
                                   Lines.fieldValue(QStringLiteral("ID")));
            Postings.setFieldValue(QStringLiteral("BILAGSNR"),
                                   Lines.fieldValue(QStringLiteral("BILAGSNR")));
            Postings.setFieldValue(
                QStringLiteral("FORFALDSDATO"),
                bgLaterThanZero(Lines.fieldValue(QStringLiteral("FORFALDSDATO"))));
            Postings.post();
            if (row.withDimensions && PostingDims) {
                const auto dims = lineDims.constFind(lineRecId);
                if (dims != lineDims.constEnd()) {
                    // Read after post(), while the cursor is still on the new posting: this is the
                    // id its dimension rows must refer to.
                    const int postingRecId =
                        int(bgId(Postings.fieldValue(QString::fromLatin1(MemTable::RecIdField))));
                    for (const auto &[dimension, value] : *dims) {
                        PostingDims->append();
                        PostingDims->setFieldValue(QStringLiteral("DIMENSIONS_ID"), dimension);
                        PostingDims->setFieldValue(QStringLiteral("VAERDI_ID"), value);
                        PostingDims->setFieldValue(QStringLiteral("REL_REC_ID"), postingRecId);
                        PostingDims->post();
                    }
                }
            }
            // The date is part of the key, so a voucher with lines on several dates must balance
            // on each of them. +100.00 on one day and -100.00 on the next fail, although they sum
            // to 0.
            const std::pair<QString, QDate> voucher{lbnr, dato};
            auto at = balanceOf.constFind(voucher);
            if (at == balanceOf.constEnd()) {
                at = balanceOf.insert(voucher, balances.size());
                balances.push_back({lbnr, dato, 0});
            }
            balances[*at].ore += bgOre(row.belob);
        }
        if (!error.isEmpty())
            bgFail(error);
    }

    // Checked after all lines, because the lines of a voucher need not be adjacent and a one-sided
    // line is balanced only by others.
    for (const BgVoucherBalance &b : balances) {
        if (b.ore != 0)
            bgFail(QStringLiteral("Posteringerne med bilagsnr \"%1\" balancerer ikke!\nTjek beløb "
                                  "og/eller dato")
                       .arg(b.lbnr));
    }
}

// Checks, stages and books the postings under BogfGrp. All of it, the procedure included, runs in
// Transaction without a commit, so after a failure the rows staged so far go away only when the
// caller rolls back. A closed Postings table does nothing, while an open and empty one still runs
// the procedure.
void InsertPostings(MemTable &Postings, MemTable *PostingDims, db::Transaction &Transaction,
                    int BogfGrp)
{
    if (!Postings.active())
        return;
    QStringList accounts;
    // A first pass before anything is written: it raises on a posting marked with an error and
    // collects each account once for the check that follows.
    for (Postings.first(); !Postings.eof(); Postings.next()) {
        const QString fejl = Postings.fieldValue(QStringLiteral("FEJL_TEKST")).toString();
        if (!fejl.isEmpty())
            bgFail(fejl);
        const QVariant konto = Postings.fieldValue(QStringLiteral("KONTO_ID"));
        if (!bgIsNull(konto) && !accounts.contains(QString::number(bgId(konto))))
            accounts << QString::number(bgId(konto));
    }
    db::Database &database = bgSystem().Database();
    Transaction.startIfNeeded();
    if (!accounts.isEmpty()) {
        // One hit is enough to refuse the group, so a single row is fetched for the message. A
        // blocked or deleted account is thus named before any row is staged.
        db::Query blocked(database, Transaction,
                          QStringLiteral("SELECT FIRST 1 K.KONTONR FROM TUVOFI_KONTO K WHERE "
                                         "(K.DELETED = 1 OR K.SPAERRET = 1) AND ") +
                              UvoBuildInClause(QStringLiteral("K.ID"),
                                               accounts.join(QStringLiteral(", ")), 1000));
        blocked.execQuery();
        if (!blocked.eof())
            bgFail(QStringLiteral("Kontonr ") + blocked.field(0).asString() +
                   QStringLiteral(" er spærret eller slettet."));
    }

    // The rows are staged in the transaction; the posting procedure checks them again (every
    // voucher balances, every account is open) and is the only writer of postings.
    db::Query stage(
        database, Transaction,
        QStringLiteral("INSERT INTO TUVOFI_POSTERING_KLAR (ID, BOGF_GRP, REGNSKABS_ID, "
                       "KONTO_ID, PARTNER_ID, BELOB, BILAGSNR, TEKST, PERIODE_FRADATO, "
                       "PERIODE_TILDATO, FORFALDSDATO, DATO, AARSOPGOERELSE) VALUES "
                       "(:ID, :BOGF_GRP, :REGNSKABS_ID, :KONTO_ID, :PARTNER_ID, :BELOB, "
                       ":BILAGSNR, :TEKST, NULL, NULL, :FORFALDSDATO, :DATO, "
                       ":AARSOPGOERELSE)"));
    db::Query stageDim(database, Transaction,
                       QStringLiteral("INSERT INTO TUVOFI_POSTERING_KLAR_DIM (KLAR_ID, "
                                      "DIMENSIONS_ID, VAERDI_ID) VALUES (:KLAR_ID, :DIMENSIONS_ID, "
                                      ":VAERDI_ID)"));
    const QHash<qint64, BgDimValues> postingDims = bgDimensionsByRecord(PostingDims);
    // BogforingAddPostingFields does not make this field. A table that has it can mark single rows
    // with 1; without it all rows are stored with 0.
    const bool yearEnd = Postings.fieldIndex(QStringLiteral("AARSOPGOERELSE")) >= 0;
    const int count = Postings.recordCount();
    int at = 0;
    for (Postings.first(); !Postings.eof(); Postings.next()) {
        ++at;
        bgProgress(BogforingDetailProgress != nullptr, 6, QStringLiteral("Gemmer"), count, at);
        const QVariant dato = Postings.fieldValue(QStringLiteral("DATO"));
        const db::Decimal belob = bgAmount(Postings.fieldValue(QStringLiteral("BELOB")));
        stage.close();
        // The row's number, counted from 1. The dimension rows use the same number as KLAR_ID,
        // which ties them to their staged posting.
        stage.setParam(QStringLiteral("ID"), at);
        stage.setParam(QStringLiteral("BOGF_GRP"), BogfGrp);
        stage.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
        stage.setParam(QStringLiteral("KONTO_ID"), Postings.fieldValue(QStringLiteral("KONTO_ID")));
        stage.setParam(QStringLiteral("PARTNER_ID"),
                       Postings.fieldValue(QStringLiteral("PARTNER_ID")));
        // The øre the voucher was balanced in, so that a balanced voucher is stored balanced.
        stage.setParam(QStringLiteral("BELOB"), QVariant::fromValue(db::Decimal(bgOre(belob), 2)));
        stage.setParam(QStringLiteral("BILAGSNR"), Postings.fieldValue(QStringLiteral("BILAGSNR")));
        stage.setParam(QStringLiteral("TEKST"), Postings.fieldValue(QStringLiteral("TEKST")));
        stage.setParam(QStringLiteral("FORFALDSDATO"),
                       Postings.fieldValue(QStringLiteral("FORFALDSDATO")));
        stage.setParam(QStringLiteral("DATO"),
                       bgIsNull(dato) ? QVariant(QDate::currentDate()) : dato);
        stage.setParam(
            QStringLiteral("AARSOPGOERELSE"),
            yearEnd && bgId(Postings.fieldValue(QStringLiteral("AARSOPGOERELSE"))) == 1 ? 1 : 0);
        stage.execQuery();
        stage.close();
        const auto dims = postingDims.constFind(
            bgId(Postings.fieldValue(QString::fromLatin1(MemTable::RecIdField))));
        if (dims == postingDims.constEnd())
            continue;
        for (const auto &[dimension, value] : *dims) {
            stageDim.close();
            stageDim.setParam(QStringLiteral("KLAR_ID"), at);
            stageDim.setParam(QStringLiteral("DIMENSIONS_ID"), dimension);
            stageDim.setParam(QStringLiteral("VAERDI_ID"), value);
            stageDim.execQuery();
            stageDim.close();
        }
    }
    // The procedure is given just the group number, so the rows and their dimensions must all be
    // staged before it runs.
    db::Query post(database, Transaction,
                   QStringLiteral("EXECUTE PROCEDURE SP_UVOFI_BOGFOER(:BOGF_GRP)"));
    post.setParam(QStringLiteral("BOGF_GRP"), BogfGrp);
    post.execQuery();
}

// Gives lines without a BILAGSNR a number made from their LBNR in the format of the series; lines
// that have one keep it. Lines is left sorted by LBNR, the order in which BuildPostings then works
// through it.
void AssignBilagsnumre(MemTable &Lines, db::Transaction &Transaction, int NummerserieId)
{
    if (!Lines.active())
        return;
    // Brings the lines of a voucher together, so a comparison with the previous LBNR is enough: 7,
    // 7, 8 is formatted twice, and both lines with 7 get the same text.
    Lines.sortBy(QStringLiteral("LBNR"));
    QString format;
    bgSystem().Config().SeriesFormat(NummerserieId, QStringLiteral("BILAG"), format, &Transaction);
    bool numbered = false;
    QVariant lastLbnr;
    QString lastNumber;
    for (Lines.first(); !Lines.eof(); Lines.next()) {
        if (!Lines.fieldValue(QStringLiteral("BILAGSNR")).toString().isEmpty())
            continue;
        const QVariant lbnr = Lines.fieldValue(QStringLiteral("LBNR"));
        // numbered tells the first line apart: a null LBNR there could equal the still empty
        // lastLbnr, and the line would be given an empty number.
        if (!numbered || lbnr != lastLbnr) {
            lastNumber = UvoFormatSeriesNumber(format, bgId(lbnr));
            lastLbnr = lbnr;
            numbered = true;
        }
        Lines.edit();
        Lines.setFieldValue(QStringLiteral("BILAGSNR"), lastNumber);
        Lines.post();
    }
}

// Draws from a Firebird generator. Generators stand outside transaction control, so two concurrent
// users do not get the same number, and a rollback does not give a number back: gaps between
// groups are normal.
int UvoNextPostingGroupNo(db::Transaction &Transaction)
{
    db::Query q(bgSystem().Database(), Transaction,
                QStringLiteral("SELECT GEN_ID(GEN_BOGFORGRUPPE, 1) AS BOGFGRP FROM RDB$DATABASE"));
    q.execQuery();
    return q.field(0).asInteger();
}

// Follows the rules of UvoNextPostingGroupNo, but with a generator of its own, so the two series
// do not affect each other. RDB$DATABASE holds exactly one row, so the result is read without an
// eof test.
int UvoNextInvoiceGroupNo(db::Transaction &Transaction)
{
    db::Query q(
        bgSystem().Database(), Transaction,
        QStringLiteral("SELECT GEN_ID(GEN_FAKTURAGRUPPE, 1) AS FAKTURA_GRP FROM RDB$DATABASE"));
    q.execQuery();
    return q.field(0).asInteger();
}

// Copies the payment code of journal lines to the vouchers they refer to. The lines are grouped by
// code and LIST joins their references with commas, so each code needs one round: lines for
// vouchers 501 and 502, both with code 2, give one update for 501,502. PostJournal calls this only
// with at least one line id.
void UvoUpdatePaymentStatusOfLines(const QString &LineIds, db::Transaction &Transaction)
{
    try {
        db::Database &database = bgSystem().Database();
        db::Query groups(database, Transaction,
                         QStringLiteral("SELECT PBS_STATUS_KODE, LIST(REFERENCE) AS BILAGS_IDS "
                                        "FROM TUVOFI_POSTKLADDELINJE WHERE DELETED = 0 AND "
                                        "COALESCE(REFERENCE, 0) > 0 AND ") +
                             UvoBuildInClause(QStringLiteral("ID"), LineIds, 1000) +
                             QStringLiteral(" GROUP BY PBS_STATUS_KODE"));
        // The lines' code is already the stored payment status (1 to 5); lines without one leave
        // their invoices as they are.
        QList<std::pair<int, QString>> updates;
        // Read to the end and closed before the updates start, so this cursor is not open while
        // the same transaction writes.
        for (groups.execQuery(); !groups.eof(); groups.next()) {
            if (groups.field(0).isNull())
                continue;
            updates.append({groups.field(0).asInteger(), groups.field(1).asString()});
        }
        groups.close();
        for (const auto &[status, ids] : updates) {
            try {
                // Changes status rows that exist and adds none. Setting DELETED to 0 brings a
                // deleted status row back into use.
                db::Query update(database, Transaction,
                                 QStringLiteral("UPDATE TUVOPA_BILAG_INDB_STATUS SET INDB_STATUS "
                                                "= :INDB_STATUS, DELETED = 0 WHERE ") +
                                     UvoBuildInClause(QStringLiteral("BILAG_ID"), ids, 1000));
                update.setParam(QStringLiteral("INDB_STATUS"), status);
                update.execQuery();
            } catch (const std::exception &) {
                // The outer handler catches this as well and puts its own text in front, so the
                // caller gets both.
                bgFail(QStringLiteral("Fejl ved opdatering af indbetalings status kode!"));
            }
        }
    } catch (const std::exception &e) {
        bgFail(QStringLiteral("Fejl ved hent af Nets status kode! \n\n") +
               QString::fromUtf8(e.what()));
    }
}

// Returns the number of the posting group. KladdeId is used only when Repeating is set. Nothing is
// committed here, so the postings and the updates of the journal lines stand or fall together with
// the caller's transaction.
int PostJournal(MemTable &Lines, MemTable *LineDims, bool ShowProgress, int KladdeId,
                int NummerserieId, bool Repeating, db::Transaction &Transaction)
{
    MemTable postings(true);
    MemTable postingDims(true);
    BogforingAddPostingFields(postings);
    BogforingAddDimensionFields(postingDims);
    postings.open();
    postingDims.open();

    // Must come before BuildPostings, which copies BILAGSNR from each line to its postings.
    AssignBilagsnumre(Lines, Transaction, NummerserieId);
    BuildPostings(Lines, postings, LineDims, &postingDims, ShowProgress);
    // Drawn only now, so lines that are faulty or do not balance raise before a number is used up.
    const int bogfGrp = UvoNextPostingGroupNo(Transaction);
    InsertPostings(postings, &postingDims, Transaction, bogfGrp);

    // A line gives two or more postings: each line is named once.
    QStringList ids;
    QSet<qint64> named;
    for (postings.first(); !postings.eof(); postings.next()) {
        const qint64 id = bgId(postings.fieldValue(QStringLiteral("OPR_ID")));
        // 0 stands for a line that is not stored in a journal, such as those of TBogfoerWrapper.
        // When there are no others, the function returns right after this loop.
        if (id != 0 && !named.contains(id)) {
            named.insert(id);
            ids << QString::number(id);
        }
    }
    if (ids.isEmpty())
        return bogfGrp;
    const QString list = ids.join(QStringLiteral(", "));
    // Has to run before the lines are marked as deleted: its query reads only lines with DELETED =
    // 0 and would find none of them afterwards.
    UvoUpdatePaymentStatusOfLines(list, Transaction);
    db::Database &database = bgSystem().Database();
    const QString where = UvoBuildInClause(QStringLiteral("ID"), list, 1000);
    // A repeating journal keeps its lines: they get today's date, and the journal itself is set
    // inactive with the day it was posted.
    if (Repeating) {
        db::Query dated(database, Transaction,
                        QStringLiteral("UPDATE TUVOFI_POSTKLADDELINJE SET DATO = :DATO WHERE ") +
                            where);
        dated.setParam(QStringLiteral("DATO"), QDate::currentDate());
        dated.execQuery();
        db::Query journal(database, Transaction,
                          QStringLiteral("UPDATE TUVOFI_POSTKLADDE SET INAKTIV = 1, SIDST_BOGFORT "
                                         "= CURRENT_DATE WHERE ID = :KLADDE_ID"));
        journal.setParam(QStringLiteral("KLADDE_ID"), KladdeId);
        journal.execQuery();
    } else {
        // The lines of an ordinary journal are used up by the posting. They stay in the table as
        // deleted, and BOGFGRP tells which group they went into.
        db::Query posted(database, Transaction,
                         QStringLiteral("UPDATE TUVOFI_POSTKLADDELINJE SET DELETED = 1, BOGFGRP = "
                                        ":BOGFGRP WHERE ") +
                             where);
        posted.setParam(QStringLiteral("BOGFGRP"), bogfGrp);
        posted.execQuery();
    }
    return bogfGrp;
}
