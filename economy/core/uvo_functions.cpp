/*
 * Gives the accounting code its shared helpers: exact number conversion and rounding, totals for
 * sum accounts, SQL fragments, small database look-ups, file choice and grid export. Numeric
 * variants pass through numberOf, and the rounding helpers then work on integer units unless the
 * source was floating point. Database helpers get the system from RequireOkonomiSystem and run in
 * a short transaction of their own, in the system's shared read transaction, which they start if
 * needed and leave open, or in one passed by the caller. Voucher and reminder look-ups go through
 * TUvoBilagOpslag, which caches rows by id. Several functions replace database errors with a
 * std::runtime_error carrying a Danish message.
 */
#include "economy/core/uvo_functions.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "core/dm/dm_common.h"
#include "economy/core/data_definition.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/customers/partner_modul.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_export.h"
#include "shell/grid/grid_view.h"
#include "shell/save_dialog.h"
#include "util/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <stdexcept>

namespace {

// A number held by a variant: exact when it is an integer, a decimal or a numeric text, so that
// amounts are divided and rounded without floating-point error.
struct Number
{
    // Tells which of the two fields below holds the value: decimal when true, real when false.
    // Callers must test it before reading either one.
    bool exact = true;
    db::Decimal decimal;
    double real = 0;
};

// Integers become decimals of scale 0, numeric text is parsed as a decimal, and floating-point
// input stays a double with exact set to false. A null gives the default Number, so callers that
// need to tell null from a number test for it first.
Number numberOf(const QVariant &value)
{
    Number n;
    if (db::isNullVariant(value))
        return n;
    if (db::isDecimalVariant(value)) {
        n.decimal = value.value<db::Decimal>();
        return n;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        n.exact = false;
        n.real = value.toDouble();
        return n;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        n.decimal = db::Decimal(value.toLongLong(), 0);
        return n;
    case QMetaType::ULongLong:
        // toLongLong would turn a value above the signed 64-bit maximum into a negative number, so
        // such values are refused first.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw db::DecimalRangeError();
        n.decimal = db::Decimal(value.toLongLong(), 0);
        return n;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = UvoTrimBlanks(value.toString());
        // Text that cannot be parsed is an error and does not count as zero; the message quotes
        // the text after trimming.
        if (const auto parsed = db::Decimal::fromString(text)) {
            n.decimal = *parsed;
            return n;
        }
        throw std::invalid_argument(
            QStringLiteral("\"%1\" er ikke et tal.").arg(text).toStdString());
    }
    default:
        throw std::invalid_argument(
            QStringLiteral("\"%1\" er ikke et tal.").arg(value.toString()).toStdString());
    }
}

// num / den rounded to the nearest integer, halves to even; den is not 0.
qint64 divideHalfEven(__int128 num, __int128 den)
{
    // The tie test below compares against den, so den must be positive. Changing both signs leaves
    // the quotient the same.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Integer division cuts toward zero, and the remainder takes the sign of num. For 7 / 2 this
    // gives q = 3 and r = 1; for -5 / 2 it gives q = -2 and r = -1.
    __int128 q = num / den;
    const __int128 r = num % den;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // Twice the remainder shows which side of the half the value lies on. For 7 / 2 it equals den
    // and q = 3 is odd, so the result is 4; for -5 / 2 it equals den but -2 is even and stays. The
    // step's direction comes from num because q may be 0: -3 / 4 has q = 0 and must become -1.
    if (twice > den || (twice == den && (q % 2) != 0))
        q += num < 0 ? -1 : 1;
    // The quotient is formed in 128 bits, so it can be checked here before the cast drops its
    // upper half.
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw db::DecimalRangeError();
    return qint64(q);
}

qint64 roundHalfEven(double value)
{
    // The default rounding mode rounds halves to even.
    const double rounded = std::nearbyint(value);
    // Converting a double outside the range of qint64 is undefined behaviour. The limit 9.2e18
    // lies just below 2^63, about 9.223e18, and isfinite also stops NaN and the infinities.
    if (!std::isfinite(rounded) || rounded >= 9.2e18 || rounded <= -9.2e18)
        throw db::DecimalRangeError();
    return qint64(rounded);
}

// Narrows with a check, so that a large amount raises an error and does not wrap into another
// number.
int toInt(qint64 value)
{
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw db::DecimalRangeError();
    return int(value);
}

qint64 wholeNumber(const QVariant &value)
{
    const Number n = numberOf(value);
    // An exact value is its units divided by ten to its scale. 12.50 is 1250 / 100 and gives 12,
    // while 13.50 is 1350 / 100 and gives 14, since ties go to the even neighbour.
    return n.exact ? divideHalfEven(n.decimal.units, db::powerOfTen(n.decimal.scale))
                   : roundHalfEven(n.real);
}

// Gives an amount as a count of hundredths, so 12.5 becomes 1250 and sums can be added up as
// integers.
qint64 hundredths(const QVariant &amount)
{
    const Number n = numberOf(amount);
    return n.exact ? n.decimal.rescaled(2).units : db::Decimal::fromDouble(n.real, 2).units;
}

} // namespace

QString UvoBuildInClause(const QString &FieldName, const QString &CommaList, int ChunkSize)
{
    // A size of 0 or less would keep the loop over the chunks from moving forward.
    if (ChunkSize < 1)
        ChunkSize = 1000;
    // "F IN ()" is no valid statement; an empty list means that no row is meant.
    if (UvoTrimBlanks(CommaList).isEmpty())
        return QStringLiteral(" ( 1 = 0 ) ");
    QStringList ids;
    // An empty entry does not parse as a number either, so "1,,2" and a list with a trailing comma
    // raise the id list error.
    for (const QString &entry : CommaList.split(u',')) {
        bool ok = false;
        const qint64 id = UvoTrimBlanks(entry).toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(TDMCommon::IdListError(entry).toStdString());
        // The parsed number is written out again, not the caller's text, so the list part of the
        // statement holds plain integers: " 007" becomes 7.
        ids << QString::number(id);
    }
    // The ids are cut into runs of at most ChunkSize, joined by OR. With size 2, the list "1,2,3"
    // on field F gives F IN (1,2) OR F IN (3).
    QStringList runs;
    for (qsizetype at = 0; at < ids.size(); at += ChunkSize)
        runs << QStringLiteral("%1 IN (%2)").arg(FieldName, ids.mid(at, ChunkSize).join(u','));
    // The outer parentheses hold the OR parts together when the caller puts the clause next to an
    // AND.
    return QStringLiteral(" ( ") + runs.join(util::crlf + QStringLiteral(" OR ")) +
           QStringLiteral(" ) ");
}

// Default stands in for null alone. Text that is no number throws, as does a result outside the
// range of int. Fractions round half to even, so 2.5 gives 2 and 3.5 gives 4.
int UvoNullToInt(const QVariant &Value, int Default)
{
    if (db::isNullVariant(Value))
        return Default;
    const Number n = numberOf(Value);
    if (!n.exact)
        return toInt(roundHalfEven(n.real));
    return toInt(divideHalfEven(n.decimal.units, db::powerOfTen(n.decimal.scale)));
}

QString UvoNullToStr(const QVariant &Value, const QString &Default)
{
    if (db::isNullVariant(Value))
        return Default;
    return db::Value(Value).asString();
}

// A converted value comes back with four decimals, whereas Default is handed back as it is, with
// whatever scale the caller gave it.
db::Decimal UvoNullToCurr(const QVariant &Value, const db::Decimal &Default)
{
    if (db::isNullVariant(Value))
        return Default;
    const Number n = numberOf(Value);
    return n.exact ? n.decimal.rescaled(4) : db::Decimal::fromDouble(n.real, 4);
}

// Gives Part as a whole percentage of Whole, with ties rounded to the even number. A Whole of zero
// gives 0 and does not raise an error.
int UvoPercentOf(const QVariant &Part, const QVariant &Whole)
{
    const Number part = numberOf(Part);
    const Number whole = numberOf(Whole);
    // Both amounts are brought to the finer of the two scales, so that their units can be divided
    // directly.
    const int scale = std::max(part.decimal.scale, whole.decimal.scale);
    // At scale 16 a full 64-bit amount times 10^16 and then times 100 is about 9.2e36, which still
    // fits in a signed 128-bit integer (about 1.7e38). Finer scales take the floating-point route
    // below.
    if (part.exact && whole.exact && scale <= 16) {
        if (whole.decimal.units == 0)
            return 0;
        const __int128 p =
            __int128(part.decimal.units) * db::powerOfTen(scale - part.decimal.scale);
        const __int128 w =
            __int128(whole.decimal.units) * db::powerOfTen(scale - whole.decimal.scale);
        // With Part 1.5 and Whole 12.00 the common scale is 2, so p = 150 and w = 1200. 15000 /
        // 1200 is 12.5, which rounds to the even 12.
        return toInt(divideHalfEven(p * 100, w));
    }
    // Reached when either side is floating point or the scale is too fine. A quotient too large to
    // hold is refused by roundHalfEven.
    const double p = part.exact ? part.decimal.toDouble() : part.real;
    const double w = whole.exact ? whole.decimal.toDouble() : whole.real;
    if (w == 0)
        return 0;
    return toInt(roundHalfEven(p / w * 100));
}

// Takes the VAT out of an amount that includes it and returns the rest with two decimals. Ties
// round away from zero here, unlike the half-even rounding in the other helpers.
db::Decimal UvoAmountExclVat(int VatPercent, const db::Decimal &Amount)
{
    // At -100 percent the divisor 100 + VatPercent would be zero.
    if (VatPercent == -100)
        throw std::invalid_argument("Ugyldig momsprocent: -100.");
    // Ten to the power of 18 is the largest power of ten that fits in 64 bits.
    if (Amount.scale < 0 || Amount.scale > 18)
        throw db::DecimalRangeError();
    // øre = units x 100 x 100 / (10^scale x (100 + VatPercent)), divided once.
    __int128 num = __int128(Amount.wholeUnits()) * 10000;
    // For 125.00 at 25 percent, 12500 units of scale 2 give num = 125000000 and den = 100 x 125 =
    // 12500, which makes 10000 øre, or 100.00.
    __int128 den = __int128(db::powerOfTen(Amount.scale)) * (100 + VatPercent);
    // A percentage below -100 makes the divisor negative. Moving the sign to num lets the rounding
    // below count on a positive den.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Adding half the divisor before cutting rounds ties upward in magnitude, and the sign is put
    // back afterwards. 0.125 at 0 percent has num = 1250000 and den = 100000, or 12.5 øre, and
    // (2500000 + 100000) / 200000 gives 13.
    const __int128 magnitude = ((num < 0 ? -num : num) * 2 + den) / (den * 2);
    const __int128 ore = num < 0 ? -magnitude : magnitude;
    if (ore > std::numeric_limits<qint64>::max() || ore < -std::numeric_limits<qint64>::max())
        throw db::DecimalRangeError();
    return db::Decimal(qint64(ore), 2);
}

// The full interval runs again from now, so repeated calls keep putting off the timeout. A timer
// that was not running is started too.
void UvoRestartTimer(QTimer &Timer)
{
    Timer.stop();
    Timer.start();
}

// Returns one entry per row in the order of Rows, so the caller can match them by index. Plain
// accounts get no value, and neither do sum rows whose total is zero.
QList<std::optional<qint64>> UvoSumAccountTotals(const QList<UvoKontoRaekke> &Rows)
{
    struct Plain
    {
        qint64 kontonr;
        qint64 oere;
    };
    std::vector<Plain> plain;
    // Rows without a from and to account are the plain ones. Sum rows are left out of this list,
    // so a total never includes another total and nothing is counted twice.
    for (const UvoKontoRaekke &row : Rows)
        if (row.FraKontonr == 0 && row.TilKontonr == 0)
            plain.push_back({row.Kontonr, hundredths(row.Beloeb)});

    QList<std::optional<qint64>> totals;
    totals.reserve(Rows.size());
    for (const UvoKontoRaekke &row : Rows) {
        std::optional<qint64> total;
        if (row.FraKontonr >= 1 || row.TilKontonr >= 1) {
            qint64 sum = 0;
            // Both ends of the range are included. With account 1000 at 10.00 and account 1010 at
            // 5.50, a sum row from 1000 to 1999 gets 1000 + 550 = 1550 hundredths.
            for (const Plain &p : plain)
                if (p.kontonr >= row.FraKontonr && p.kontonr <= row.TilKontonr)
                    sum += p.oere;
            if (sum != 0)
                total = sum;
        }
        totals << total;
    }
    return totals;
}

// Works in three steps: read the rows, let UvoSumAccountTotals work out the totals, then write
// them into FieldName. Writing moves the current record, so the record that was current at the
// start is found again by its ID, on failure as well.
void UvoCalcSumAccounts(db::DataSet &DataSet, const QString &FieldName)
{
    // For an empty data set this stays an invalid variant, which later switches off the return to
    // the old record.
    const QVariant currentId =
        DataSet.isEmpty() ? QVariant() : DataSet.fieldByName(QStringLiteral("ID")).variant();
    try {
        // The columns are looked up before any row is edited, so a wrong FieldName fails while the
        // data is still unchanged.
        const auto column = [&](const QString &name) {
            const int index = DataSet.fieldIndex(name);
            if (index < 0)
                throw std::runtime_error(
                    QStringLiteral("Feltet %1 findes ikke.").arg(name).toStdString());
            return index;
        };
        const int kontonr = column(QStringLiteral("KONTONR"));
        const int fra = column(QStringLiteral("FRA_KONTONR"));
        const int til = column(QStringLiteral("TIL_KONTONR"));
        const int amount = column(FieldName);
        QList<UvoKontoRaekke> rows;
        rows.reserve(DataSet.recordCount());
        for (int r = 0; r < DataSet.recordCount(); ++r)
            rows.append({wholeNumber(DataSet.value(r, kontonr)), wholeNumber(DataSet.value(r, fra)),
                         wholeNumber(DataSet.value(r, til)), DataSet.value(r, amount)});
        const QList<std::optional<qint64>> totals = UvoSumAccountTotals(rows);
        for (int r = 0; r < int(totals.size()); ++r) {
            // A row without a total is not edited and keeps the value it already has in the field.
            if (!totals[r])
                continue;
            // Row numbers count from 0, the same as in the reading loop above, so totals[r]
            // belongs to record r.
            DataSet.setRecNo(r);
            DataSet.edit();
            DataSet.setFieldValue(FieldName, QVariant::fromValue(db::Decimal(*totals[r], 2)));
            DataSet.post();
        }
    } catch (const std::exception &e) {
        // A failure between edit and post leaves the record open for editing, so the edit is
        // dropped before the cursor moves. Totals posted for earlier rows stay in the data set.
        if (DataSet.active() && DataSet.state() != db::DataSet::State::Browse)
            DataSet.cancel();
        if (currentId.isValid())
            DataSet.locate(QStringLiteral("ID"), currentId);
        throw std::runtime_error((QStringLiteral("Fejl ved dan sum poster ") + util::crlf +
                                  util::crlf + QString::fromUtf8(e.what()))
                                     .toStdString());
    }
    if (currentId.isValid())
        DataSet.locate(QStringLiteral("ID"), currentId);
}

// A missing table or an empty field name is ignored without an error.
void UvoAddMemDataFieldDef(memtable::MemTable *MemData, const QString &FieldName,
                           memtable::FieldType DataType, int Size)
{
    if (!MemData || FieldName.isEmpty())
        return;
    TDMCommon::AddMemDataField(*MemData, FieldName, DataType, Size);
}

// Gets the factor for one payroll run from the stored procedure and returns it with four decimals.
// The read has its own transaction, so the shared read transaction is not touched.
db::Decimal UvoGetReguleringsFaktor(int LoenkoerselId)
{
    TVindropOkonomiSystem *system = &RequireOkonomiSystem();
    try {
        db::Transaction tr(&system->Database(), db::Transaction::readParams);
        tr.start();
        db::Query q(system->Database(), tr,
                    QStringLiteral("SELECT FAKTOR FROM SP_UVOLO_HENT_REGULERINGS_FAKT("
                                   ":LOENKOERSEL_ID)"));
        q.setParam(QStringLiteral("LOENKOERSEL_ID"), LoenkoerselId);
        q.execQuery();
        // A missing factor is an error, with no default put in its place. This exception is not an
        // EDBException, so it leaves the function with its own text.
        if (q.eof())
            throw std::runtime_error("Regulerings faktor ikke fundet.");
        const db::Decimal factor = q.field(0).asDecimal(4);
        q.close();
        tr.commit();
        // More than four decimals are rounded half to even. Fewer are filled up, so 1.5 becomes
        // 15000 units at scale 4.
        return factor.scale > 4 ? factor.roundedHalfEven(4) : factor.rescaled(4);
    } catch (const EDBException &e) {
        throw std::runtime_error(e.Message.toStdString());
    }
}

namespace {

QString withTrailingDelimiter(const QString &folder)
{
    // An empty folder stays empty. Adding a slash would turn a bare file name into a path at the
    // root.
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

} // namespace

// Returns 0 both when the configured school has no row and when its code is null, so a caller
// cannot tell these apart.
int UvoGetSkolekode()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    db::Transaction tr(&system.Database(), db::Transaction::readParams);
    tr.start();
    db::Query q(system.Database(), tr,
                QStringLiteral("SELECT SKOLEKODE FROM TSKOLE WHERE ID = :SKOLEID"));
    q.setParam(QStringLiteral("SKOLEID"), system.Config().SkoleId);
    q.execQuery();
    const int code = q.eof() || q.field(0).isNull() ? 0 : q.field(0).asInteger();
    q.close();
    tr.commit();
    return code;
}

// The switch counts as on for the value 1. No row, a null or another number means off.
bool UvoIsSwitchOn(const QString &Name)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    db::Transaction tr(&system.Database(), db::Transaction::readParams);
    tr.start();
    db::Query q(system.Database(), tr,
                QStringLiteral("SELECT OUT_VALUE FROM SP_UVO_STYRING(:NAVN)"));
    q.setParam(QStringLiteral("NAVN"), Name);
    q.execQuery();
    const bool on = !q.eof() && !q.field(0).isNull() && q.field(0).asInteger() == 1;
    q.close();
    tr.commit();
    return on;
}

// The answer is whether a matching line exists. SENDT_TIL_BANK needs to be non-null, but its value
// is not looked at, and one row is enough.
bool UvoIsPaymentJournalSentToBank()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    try {
        db::Query q(system.Database(), system.ReadTransaction(),
                    QStringLiteral("SELECT FIRST 1 SENDT_TIL_BANK FROM TUVOFI_POSTKLADDELINJE "
                                   "WHERE DELETED = 0 AND POSTKLADDE_ID = :POSTKLADDE_ID AND "
                                   "REGNSKABS_ID = :REGNSKABS_ID AND SENDT_TIL_BANK IS NOT NULL"));
        system.ReadTransaction().startIfNeeded();
        q.setParam(QStringLiteral("POSTKLADDE_ID"), system.Config().KREDITOR_KLADDE_ID);
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.execQuery();
        return !q.eof();
    } catch (const EDBException &) {
        throw std::runtime_error("Fejl ved hent af sendt_til_bank");
    }
}

// Each successful call moves the generator on by one. Firebird generators stand outside
// transaction control, so a rollback of Transaction does not give the number back and gaps in the
// series are normal.
qint64 UvoNextGeneratorValue(db::Transaction &Transaction, const QString &GeneratorName)
{
    // The name goes into the statement's text, so only a plain database name is taken.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!plainName.match(GeneratorName).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("Ugyldigt generatornavn: %1").arg(GeneratorName).toStdString());
    Transaction.startIfNeeded();
    db::Query q(*Transaction.database(), Transaction,
                QStringLiteral("SELECT GEN_ID(") + GeneratorName +
                    QStringLiteral(" , 1) AS GEN_VAERDI FROM RDB$DATABASE"));
    q.execQuery();
    const qint64 value = q.field(0).variant().toLongLong();
    q.close();
    return value;
}

// Chosen is written when the user picks a file and is otherwise left as it was. That covers a
// cancelled dialog and a Kind other than OPEN or SAVE, so callers should set Chosen beforehand.
void UvoShowFileDialog(const QString &Folder, const QString &FileName, const QString &Kind,
                       const QString &Title, QString &Chosen)
{
    const bool open = Kind.compare(QStringLiteral("OPEN"), Qt::CaseInsensitive) == 0;
    const bool save = Kind.compare(QStringLiteral("SAVE"), Qt::CaseInsensitive) == 0;
    if (!open && !save)
        return;
    shell::SaveDialogRequest request;
    request.title = Title;
    request.filter = QStringLiteral("Alle filer|*.*");
    // The warning about replacing a file makes sense when saving; a file to be opened is expected
    // to exist.
    request.overwritePrompt = save;
    if (!Folder.isEmpty())
        request.fileName = withTrailingDelimiter(Folder) + FileName;
    else
        request.fileName = FileName;
    const std::optional<shell::SaveDialogChoice> choice =
        open ? SaveDialogs().askOpenFileName(request) : SaveDialogs().askSaveFileName(request);
    if (choice && !choice->fileName.isEmpty())
        Chosen = choice->fileName;
}

// Saves the folder of the chosen file under PathName. The update does not add rows, so a PathName
// without a row changes nothing and raises no error.
void UvoStorePathSetting(const QString &PathName, const QString &FileName)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    db::Transaction tr(&system.Database());
    db::TransactionGuard guard(tr);
    db::Query q(system.Database(), tr,
                QStringLiteral("UPDATE TUVOSYS_PATH SET PATH = :PATH WHERE NAVN = :NAVN"));
    // The file name is cut off and a delimiter is added, so /data/out/a.csv is stored as
    // /data/out/.
    q.setParam(QStringLiteral("PATH"), withTrailingDelimiter(QFileInfo(FileName).absolutePath()));
    q.setParam(QStringLiteral("NAVN"), PathName);
    q.execQuery();
    q.close();
    guard.commit();
}

// Returns a full file name, or an empty string when no file was chosen. The stored folder is used
// without asking if it will do; otherwise the user is asked, and the answer becomes the stored
// folder for the next call.
QString UvoResolveFilePath(const QString &PathName, const QString &FileName)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    QString path, dialogKind, dialogTitle;
    bool alwaysAsk = false;
    {
        // The inner block ends this transaction before the dialog opens, so it is not held while
        // the user decides, and it is over before UvoStorePathSetting writes to the same table.
        db::Transaction tr(&system.Database(), db::Transaction::readParams);
        tr.start();
        db::Query q(system.Database(), tr,
                    QStringLiteral("SELECT PATH, FILE_NAME, DIALOG_BOKS, DIALOG_TITEL, "
                                   "AABN_ALTID_DIALOG FROM TUVOSYS_PATH WHERE NAVN = :NAVN"));
        q.setParam(QStringLiteral("NAVN"), PathName);
        q.execQuery();
        if (q.eof())
            throw std::runtime_error((QStringLiteral("Der gik noget galt ved hent af stinavn.") +
                                      util::crlf + u'\'' + PathName +
                                      QStringLiteral("' findes ikke."))
                                         .toStdString());
        path = q.fieldByName(QStringLiteral("PATH")).asString().trimmed();
        dialogKind = q.fieldByName(QStringLiteral("DIALOG_BOKS")).asString().trimmed();
        dialogTitle = q.fieldByName(QStringLiteral("DIALOG_TITEL")).asString();
        const db::Value always = q.fieldByName(QStringLiteral("AABN_ALTID_DIALOG"));
        // A null flag counts as no, so the dialog is then shown just when the stored folder cannot
        // be used.
        alwaysAsk = !always.isNull() && always.asInteger() != 0;
        q.close();
        tr.commit();
    }
    // The dialog is skipped when four things hold: it is not forced, a file name was given, a
    // folder is stored and that folder exists. Whether the file itself exists is not checked here.
    if (!alwaysAsk && !FileName.isEmpty() && !path.isEmpty() && QDir(path).exists())
        return withTrailingDelimiter(path) + FileName;
    QString chosen;
    UvoShowFileDialog(path, FileName, dialogKind, dialogTitle, chosen);
    if (!chosen.isEmpty())
        UvoStorePathSetting(PathName, chosen);
    return chosen;
}

// An empty result means that the user cancelled the dialog or declined to overwrite. The dialog is
// not shown a second time after a no.
QString UvoAskSaveFileName(const QString &FileName, const QString &Folder)
{
    shell::SaveDialogRequest request;
    request.filter = QStringLiteral("Alle filer|*.*");
    request.fileName = withTrailingDelimiter(Folder) + FileName;
    // The question below is the one the user answers, not the dialog's own.
    request.overwritePrompt = false;
    const std::optional<shell::SaveDialogChoice> choice = SaveDialogs().askSaveFileName(request);
    if (!choice || choice->fileName.isEmpty())
        return QString();
    if (QFileInfo::exists(choice->fileName)) {
        const QString question = QStringLiteral("Der findes allerede en fil med filnavnet: ") +
                                 util::crlf + u'"' + choice->fileName + u'"' + util::crlf +
                                 QStringLiteral("Skal filen overskrives?");
        if (!Dialogs().askYesNo(question, QStringLiteral("Advarsel"),
                                dialogs::MessageKind::Warning))
            return QString();
    }
    return choice->fileName;
}

// Lets the user pick a file and a format, then exports the grid. The order of the filter text, the
// switch cases and the extension list in UvoExportFileName must agree, since the filter's position
// alone selects the format.
void UvoExportGrid(bool SelectedOnly, grid::GridView &Grid)
{
    shell::SaveDialogRequest request;
    request.filter = QStringLiteral("Excel (*.xlsx)|*.xlsx|Webdokument (*.HTML)|*.html|"
                                    "XMLdokument (*.XML)|*.xml|Tekst|*.txt");
    const std::optional<shell::SaveDialogChoice> choice = SaveDialogs().askSaveFileName(request);
    if (!choice || choice->fileName.isEmpty())
        return;
    // The dialog counts filters from 1 and the switch from 0. Filter 3 gives index 2, the XML
    // export, and index + 1 hands 3 on to choose "xml". A number outside 1 to 4 goes to the
    // nearest end.
    const int index = std::clamp(choice->filterIndex, 1, 4) - 1;
    const QString fileName = UvoExportFileName(choice->fileName, index + 1);
    switch (index) {
    case 0:
        grid::exportToXlsx(Grid, fileName, SelectedOnly);
        break;
    case 1:
        grid::exportToHtml(Grid, fileName, SelectedOnly);
        break;
    case 2:
        grid::exportToXml(Grid, fileName, SelectedOnly);
        break;
    default:
        grid::exportToText(Grid, fileName, SelectedOnly);
        break;
    }
}

// Makes the file name end in the extension of the chosen filter. With filter 1 "liste.xls" becomes
// "liste.xlsx", with filter 2 "liste.HTML" is kept as it is, and with filter 4 "liste.v2" becomes
// "liste.v2.txt" because "v2" is not an export type.
QString UvoExportFileName(const QString &FileName, int FilterIndex)
{
    static const char *const extensions[] = {"xlsx", "html", "xml", "txt"};
    const QString ext = QString::fromLatin1(extensions[std::clamp(FilterIndex, 1, 4) - 1]);
    const QFileInfo info(FileName);
    const QString suffix = info.suffix().toLower();
    if (suffix == ext)
        return FileName;
    // Another type's name (or the old spreadsheet's) takes the chosen type's extension instead.
    static const QSet<QString> exportTypes = {"xls", "xlsx", "html", "htm", "xml", "txt"};
    // Cutting by the length of the suffix leaves the dot in place, so the new extension can follow
    // directly.
    if (exportTypes.contains(suffix))
        return FileName.left(FileName.size() - suffix.size()) + ext;
    return FileName + u'.' + ext;
}

namespace {

// Null and empty values are skipped, so the result may hold fewer entries than there are rows.
// Duplicates are kept, and the entries follow the order of rows.
QString joinedValues(const grid::GridView &View, const QList<int> &rows, const QString &Field,
                     QChar Separator)
{
    QStringList values;
    for (int row : rows) {
        const QVariant v = View.value(row, Field);
        if (db::isNullVariant(v))
            continue;
        const QString text = v.toString();
        if (!text.isEmpty())
            values << text;
    }
    return values.join(Separator);
}

} // namespace

QString UvoSelectedColumnValues(const grid::GridView &View, const QString &Field, QChar Separator)
{
    return joinedValues(View, View.selectedSourceRows(), Field, Separator);
}

QString UvoAllColumnValues(const grid::GridView &View, const QString &Field, QChar Separator)
{
    return joinedValues(View, View.sourceRowsInViewOrder(), Field, Separator);
}

// Returns the window brought to the front, or nullptr when none matches, so the caller knows to
// open a new one. If several match, the first one found is taken.
QWidget *UvoActivateWindow(const QString &ClassName, const QString &Caption)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowTitle() != Caption)
            continue;
        // The class name comes from Qt's meta-object: it includes a namespace, and a class
        // declared without Q_OBJECT reports the name of its nearest base that has it.
        if (QString::fromLatin1(w->metaObject()->className()) != ClassName)
            continue;
        w->raise();
        w->activateWindow();
        return w;
    }
    return nullptr;
}

// ---- Look-ups of vouchers, products and outside partners ------------------------------------

QString UvoOcrLineForBilag(int BilagsId)
{
    const TUvoConfig &config = RequireOkonomiSystem().Config();
    return UvoBuildBilagOcrLine(BilagsId, config.KMD_SYSTEMART, config.FI_KREDITOR_IDENT).OcrLine;
}

// Gives an empty string when the budget is unknown, deleted or belongs to another REGNSKABS_ID
// than the configured one.
QString UvoGetBudgetName(int BudgetId)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    system.ReadTransaction().startIfNeeded();
    db::Query q(system.Database(), system.ReadTransaction(),
                QStringLiteral("SELECT NAVN FROM TUVOBU_BUDGET_NY WHERE ID = :BUDGET_ID AND "
                               "DELETED = 0 AND REGNSKABS_ID = :REGNSKABS_ID"));
    q.setParam(QStringLiteral("BUDGET_ID"), BudgetId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    q.execQuery();
    return q.eof() ? QString() : q.field(0).asString();
}

int UvoGetVareIdByVareNr(const QString &VareNr)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // Stays empty when no product matches, which keeps an unknown number apart from a database
    // failure; the two raise different messages.
    std::optional<int> id;
    try {
        db::Query q(system.Database(), system.ReadTransaction(),
                    QStringLiteral("SELECT V.VARE_ID FROM SP_UVO_VARER_SAMLET(:REGNSKABS_ID) V "
                                   "WHERE V.VARENR = :VARENR"));
        system.ReadTransaction().startIfNeeded();
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.setParam(QStringLiteral("VARENR"), VareNr);
        q.execQuery();
        if (!q.eof())
            id = q.field(0).asInteger();
    } catch (const EDBException &) {
        throw std::runtime_error("Database fejl ved opslag i Vare tabel.");
    }
    if (!id)
        throw std::runtime_error("VareNr kendes ikke.");
    return *id;
}

namespace {

// The tables and views of the data definitions the modules hold.
QSet<QString> registeredTableNames(const TVindropOkonomiSystem &system)
{
    QSet<QString> names;
    const auto add = [&names](const TDataDefinitioner &Collection) {
        for (int i = 0; i < Collection.Count(); ++i) {
            // Names are stored in upper case because externalPartner looks them up in upper case.
            // A definition without a table name is left out, so an empty name can never match.
            const QString name = Collection.Item(i).TableName.trimmed().toUpper();
            if (!name.isEmpty())
                names.insert(name);
        }
    };
    // Either module may be absent, and its tables then do not count as registered.
    if (const TPartnerModul *partner = system.PartnerModul()) {
        add(partner->KundeKataloger());
        add(partner->VareKataloger());
        add(partner->Lookups());
    }
    if (const TAbonnementsModul *abonnement = system.AbonnementsModul()) {
        add(abonnement->Sources);
        add(abonnement->Lookups);
    }
    return names;
}

// The default values, id 0 and an empty name, are the answer when no partner is found.
struct ExternalPartner
{
    int PartnerId = 0;
    QString Name;
};

// The partner of the books made from record ExternalId of the system's source. The source's table
// goes into the statement's text, so it is taken only when it is a plain name and the table of a
// registered data definition; the system id itself is bound.
ExternalPartner externalPartner(const QString &SystemId, int ExternalId)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    db::Transaction &tr = system.ReadTransaction();
    tr.startIfNeeded();
    db::Query source(system.Database(), tr,
                     QStringLiteral("SELECT DS.TABLENAME FROM TUVOSYS_DATASOURCE DS "
                                    "WHERE DS.SYSTEM_ID = :SYSTEM_ID"));
    source.setParam(QStringLiteral("SYSTEM_ID"), SystemId);
    source.execQuery();
    if (source.eof())
        return {};
    // Upper case is needed both by the pattern below, which accepts A to Z, and by the comparison
    // with the registered names.
    const QString table = source.field(0).asString().trimmed().toUpper();
    source.close();
    static const QRegularExpression plainName(QStringLiteral("^[A-Z][A-Z0-9_$]{0,62}$"));
    // A name that fails either test gives the same empty answer as an unknown system, without an
    // error.
    if (!plainName.match(table).hasMatch() || !registeredTableNames(system).contains(table))
        return {};
    // The inner join needs both sides: an undeleted partner under the configured REGNSKABS_ID and
    // an existing record in the source table. If the source record is gone, the partner is not
    // found either.
    db::Query q(system.Database(), tr,
                QStringLiteral("SELECT P.ID AS PARTNER_ID, P_EKS.FORNAVN, P_EKS.EFTERNAVN FROM %1 "
                               "P_EKS INNER JOIN TUVOPA_PARTNER P ON P.SYSTEM_EKSTERN_ID = "
                               "P_EKS.ID AND P.REGNSKABS_ID = :REGNSKABS_ID AND P.SYSTEM_ID = "
                               ":SYSTEM_ID AND P.DELETED = 0 WHERE P.SYSTEM_EKSTERN_ID = "
                               ":SYSTEM_EKSTERN_ID")
                    .arg(table));
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    q.setParam(QStringLiteral("SYSTEM_ID"), SystemId);
    q.setParam(QStringLiteral("SYSTEM_EKSTERN_ID"), ExternalId);
    q.execQuery();
    if (q.eof())
        return {};
    // The blank between the two name parts is there even when one of them is empty.
    return {q.fieldByName(QStringLiteral("PARTNER_ID")).asInteger(),
            q.fieldByName(QStringLiteral("FORNAVN")).asString() + u' ' +
                q.fieldByName(QStringLiteral("EFTERNAVN")).asString()};
}

} // namespace

// Returns 0 when no partner is found. The look-up is not cached, so asking for the name as well
// runs the statements again.
int UvoPartnerIdOfExternal(const QString &SystemId, int ExternalId)
{
    return externalPartner(SystemId, ExternalId).PartnerId;
}

QString UvoExternalPartnerName(const QString &SystemId, int ExternalId)
{
    return externalPartner(SystemId, ExternalId).Name;
}

namespace {

// This statement and the one below return the same four columns in the same order, because rowOf
// reads them by position. The %1 takes the condition on ID, either a single id or a range.
const QString uvoBilagSql = QStringLiteral(
    "SELECT B.ID, B.NUMMER, B.PARTNER_ID, B.FORFALDSDATO FROM TUVOPA_BILAG B WHERE %1 AND "
    "B.REGNSKABS_ID = :REGNSKABS_ID AND B.DELETED = 0");
// Reminders have no number here, so a typed null fills that column and keeps the later ones in
// place.
const QString uvoRykkerSql = QStringLiteral(
    "SELECT R.ID, CAST(NULL AS VARCHAR(1)) AS NUMMER, R.PARTNER_ID, R.FORFALDSDATO FROM "
    "TUVOPA_RYKKERHISTORIK R WHERE %1 AND R.REGNSKABS_ID = :REGNSKABS_ID AND R.DELETED = 0");

} // namespace

// The caches are keyed by id alone, so their rows hold for the one RegnskabsId given here; another
// one needs its own object. No statement is prepared until the first look-up.
TUvoBilagOpslag::TUvoBilagOpslag(db::Database &Database, db::Transaction &Transaction,
                                 int RegnskabsId)
    : database(Database)
    , transaction(Transaction)
    , regnskabsId(RegnskabsId)
{}

TUvoBilagOpslag::~TUvoBilagOpslag() = default;

// Expects Query to stand on a row. A null partner becomes 0, and a null due date becomes an
// invalid QDate.
TUvoBilagOpslag::Raekke TUvoBilagOpslag::rowOf(const db::Query &Query)
{
    Raekke row;
    row.nummer = Query.field(1).asString();
    row.partnerId = Query.field(2).isNull() ? 0 : Query.field(2).asInteger();
    row.forfaldsdato = Query.field(3).variant().toDate();
    return row;
}

TUvoBilagOpslag::Raekke TUvoBilagOpslag::fetchOne(std::unique_ptr<db::Query> &Statement,
                                                  const QString &Sql, int Id)
{
    // The statement is prepared at the first use and kept by the caller, so later ids need only
    // new parameters. The Sql of the first call is built into it, which is why each Statement must
    // stay paired with one Sql.
    if (!Statement) {
        Statement =
            std::make_unique<db::Query>(database, transaction, Sql.arg(QStringLiteral("ID = :ID")));
        Statement->prepare();
    }
    // The transaction belongs to the caller and may have ended since the last look-up, so this is
    // checked each time.
    transaction.startIfNeeded();
    Statement->setParam(QStringLiteral("ID"), Id);
    Statement->setParam(QStringLiteral("REGNSKABS_ID"), regnskabsId);
    Statement->execQuery();
    // A row that does not exist gives a default Raekke. The values are copied out before the
    // statement is closed for its next use.
    const Raekke row = Statement->eof() ? Raekke() : rowOf(*Statement);
    Statement->close();
    return row;
}

// Ids that were not found are cached as well, so they cost one query, and later changes in the
// database are not seen by this object. The returned reference points into the hash and must not
// be kept across another look-up, since an insert can move the entries.
const TUvoBilagOpslag::Raekke &TUvoBilagOpslag::read(QHash<int, Raekke> &Cache,
                                                     std::unique_ptr<db::Query> &Statement,
                                                     const QString &Sql, int Id)
{
    const auto cached = Cache.constFind(Id);
    if (cached != Cache.constEnd())
        return *cached;
    // The row is fetched before it is inserted, so a failed query leaves no entry and the next
    // call tries again.
    return *Cache.insert(Id, fetchOne(Statement, Sql, Id));
}

void TUvoBilagOpslag::prefetch(QHash<int, Raekke> &Cache, std::unique_ptr<db::Query> &Statement,
                               const QString &Sql, const QList<int> &Ids)
{
    QList<int> missing;
    // Ids of 0 or less are passed over, and rows already in the cache are not read again.
    for (const int id : Ids)
        if (id > 0 && !Cache.contains(id))
            missing << id;
    // The sorting serves two steps: unique removes only neighbouring duplicates, and the grouping
    // below needs rising ids.
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    if (missing.isEmpty())
        return;
    // Ids lying close together are read as one range (a few rows more, far fewer statements);
    // the scattered ones one by one over the prepared statement.
    QHash<int, Raekke> rows;
    transaction.startIfNeeded();
    db::Query range(database, transaction,
                    Sql.arg(QStringLiteral("ID BETWEEN :FRA_ID AND :TIL_ID")));
    for (qsizetype first = 0; first < missing.size();) {
        qsizetype last = first;
        // A run grows while its span is at most 4 times its number of ids plus 64. Ids 100 and 160
        // span 61, within 4 x 2 + 64 = 72, and are joined; 100 and 200 span 101 and are split. The
        // difference is taken in 64 bits so that ids far apart cannot overflow an int.
        while (last + 1 < missing.size() &&
               qint64(missing[last + 1]) - missing[first] + 1 <= 4 * (last + 2 - first) + 64)
            ++last;
        // For fewer than 8 ids the prepared single-row statement is used, since a range could
        // bring in many unwanted rows for little gain.
        if (last - first + 1 < 8) {
            for (qsizetype i = first; i <= last; ++i)
                rows.insert(missing[i], fetchOne(Statement, Sql, missing[i]));
        } else {
            for (qsizetype i = first; i <= last; ++i)
                rows.insert(missing[i], Raekke()); // not found unless read below
            range.setParam(QStringLiteral("FRA_ID"), missing[first]);
            range.setParam(QStringLiteral("TIL_ID"), missing[last]);
            range.setParam(QStringLiteral("REGNSKABS_ID"), regnskabsId);
            for (range.execQuery(); !range.eof(); range.next()) {
                // The range also returns rows nobody asked for. They are not in the hash and are
                // dropped.
                const auto wanted = rows.find(range.field(0).asInteger());
                if (wanted != rows.end())
                    *wanted = rowOf(range);
            }
            // The same range statement serves the next run, so it is closed before new parameters
            // are set.
            range.close();
        }
        first = last + 1;
    }
    // Only a whole read is kept, so that a failure leaves nothing taken for missing.
    Cache.insert(rows);
}

// Fills both caches ahead of a series of look-ups. Calling it is optional, as a missing id is
// fetched when asked for. The vouchers are stored first, so they stay cached if reading the
// reminders fails.
void TUvoBilagOpslag::Prefetch(const QList<int> &BilagsIds, const QList<int> &RykkerIds)
{
    prefetch(bilagCache, bilagQuery, uvoBilagSql, BilagsIds);
    prefetch(rykkerCache, rykkerQuery, uvoRykkerSql, RykkerIds);
}

const TUvoBilagOpslag::Raekke &TUvoBilagOpslag::bilag(int BilagsId)
{
    return read(bilagCache, bilagQuery, uvoBilagSql, BilagsId);
}

const TUvoBilagOpslag::Raekke &TUvoBilagOpslag::rykker(int RykkerId)
{
    return read(rykkerCache, rykkerQuery, uvoRykkerSql, RykkerId);
}

QString TUvoBilagOpslag::BilagNummer(int BilagsId)
{
    return bilag(BilagsId).nummer;
}

// Gives 0 both for an unknown voucher and for one without a partner. Database errors get a message
// of their own here, while BilagNummer and BilagForfaldsdato let them through unchanged.
int TUvoBilagOpslag::PartnerIdOfBilag(int BilagsId)
{
    try {
        return bilag(BilagsId).partnerId;
    } catch (const EDBException &) {
        throw std::runtime_error("Database fejl ved hent af systemoplysninger til OCR linien.");
    }
}

QDate TUvoBilagOpslag::BilagForfaldsdato(int BilagsId)
{
    return bilag(BilagsId).forfaldsdato;
}

int TUvoBilagOpslag::PartnerIdOfRykker(int RykkerId)
{
    try {
        return rykker(RykkerId).partnerId;
    } catch (const EDBException &) {
        throw std::runtime_error("Database fejl ved hent af Partnernr fra rykker.");
    }
}

// The date is invalid when the reminder is unknown or has no due date, so callers should test it
// with isValid.
QDate TUvoBilagOpslag::RykkerForfaldsdato(int RykkerId)
{
    return rykker(RykkerId).forfaldsdato;
}

// The look-up object lives for this one call, so nothing stays cached. For many ids, one
// TUvoBilagOpslag with Prefetch needs far fewer statements; the same goes for the two functions
// below.
QString UvoGetBilagNummer(int BilagsId)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    return TUvoBilagOpslag(system.Database(), system.ReadTransaction(), system.Config().RegnskabsId)
        .BilagNummer(BilagsId);
}

int UvoGetPartnerIdOfBilag(int BilagsId)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    return TUvoBilagOpslag(system.Database(), system.ReadTransaction(), system.Config().RegnskabsId)
        .PartnerIdOfBilag(BilagsId);
}

int UvoGetPartnerIdOfRykker(int RykkerId)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    return TUvoBilagOpslag(system.Database(), system.ReadTransaction(), system.Config().RegnskabsId)
        .PartnerIdOfRykker(RykkerId);
}

// Runs in the caller's transaction and does not commit, so the change takes effect when the caller
// commits and can be rolled back together with related work.
void UvoSetInvoicePaymentStatus(int Status, int InvoiceId, db::Transaction &Transaction)
{
    try {
        TVindropOkonomiSystem &system = RequireOkonomiSystem();
        Transaction.startIfNeeded();
        db::Query q(*Transaction.database(), Transaction,
                    QStringLiteral("EXECUTE PROCEDURE SP_UVO_BILAG_INDB_STATUS_IUD(:BILAG_ID, "
                                   ":INDB_STATUS, :REGNSKABS_ID, :DELETED)"));
        q.setParam(QStringLiteral("BILAG_ID"), InvoiceId);
        // The procedure is given a number one higher than the caller's, so Status 0 is passed as
        // 1.
        q.setParam(QStringLiteral("INDB_STATUS"), Status + 1);
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.setParam(QStringLiteral("DELETED"), 0);
        q.execQuery();
    } catch (const std::exception &) {
        // Whatever standard exception occurred, the caller gets this one message; the original
        // text is not passed on.
        throw std::runtime_error("Fejl ved opdatering af afmeldte og afviste indbetalinger!");
    }
}
