#pragma once

// The economy's shared free procedures: those of economy/core/uvo_formatting.h, IN clauses, small
// number conversions and the sum accounts, then the helpers on the database, the file dialogs and
// the grid. Failures raise exceptions with Danish messages.

#include "core/db/decimal.h"
#include "economy/core/uvo_formatting.h"

#include <memory>
#include <optional>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QTimer;
class QWidget;
namespace db {
class Database;
class DataSet;
class Query;
} // namespace db
namespace memtable {
class MemTable;
enum class FieldType;
} // namespace memtable

// " ( F IN (1,2,...)\r\n OR F IN (...) ) " with at most ChunkSize ids per IN list (callers pass
// 1000, the database's limit). Every item must be a whole number, blanks around it allowed;
// anything else raises std::invalid_argument, so the list can never change the statement. An
// empty list gives a condition that holds for no row.
QString UvoBuildInClause(const QString &FieldName, const QString &CommaList, int ChunkSize);

// Default for Null (or an invalid variant), else the value converted. A text that is no number
// raises std::invalid_argument.
int UvoNullToInt(const QVariant &Value, int Default); // rounded to nearest, halves to even
QString UvoNullToStr(const QVariant &Value, const QString &Default);
db::Decimal UvoNullToCurr(const QVariant &Value, const db::Decimal &Default); // 4 decimals

// Part / Whole x 100 rounded to the nearest integer, halves to even; 0 when Whole is 0 or Null.
// Integers and decimals are divided exactly, floating-point values as such.
int UvoPercentOf(const QVariant &Part, const QVariant &Whole);

// Amount / (100 + VatPercent) x 100 in øre, halves away from zero (0,01 at 25 % stays 0,01).
// Raises std::invalid_argument for -100 %, DecimalRangeError when the result does not fit.
db::Decimal UvoAmountExclVat(int VatPercent, const db::Decimal &Amount);

// Starts the timer's interval anew, also when it was stopped.
void UvoRestartTimer(QTimer &Timer);

// One row of a chart of accounts for the sum-account totals. A plain account has FRA_KONTONR and
// TIL_KONTONR 0; a sum account has either at least 1.
struct UvoKontoRaekke
{
    qint64 Kontonr = 0;
    qint64 FraKontonr = 0;
    qint64 TilKontonr = 0;
    QVariant Beloeb; // the amount column; Null counts as 0
};

// For every row: for a sum account whose range of plain accounts totals other than 0, that total
// in whole hundredths (each plain account rounded to hundredths before adding); nothing for plain
// accounts, other rows and totals of 0. Sum accounts are never added into sum accounts.
QList<std::optional<qint64>> UvoSumAccountTotals(const QList<UvoKontoRaekke> &Rows);

// Sets FieldName of every sum account of an open chart-of-accounts data set (columns ID, KONTONR,
// FRA_KONTONR, TIL_KONTONR) to its total from UvoSumAccountTotals, through the data set's edit
// and post; a total of 0 leaves the row as it was. The current row is kept. Any failure raises
// std::runtime_error "Fejl ved dan sum poster " with the cause after two line breaks.
void UvoCalcSumAccounts(db::DataSet &DataSet, const QString &FieldName);

// Adds the field (with Size when above 0) to a closed memory table; nothing without a table or a
// name.
void UvoAddMemDataFieldDef(memtable::MemTable *MemData, const QString &FieldName,
                           memtable::FieldType DataType, int Size);

// FAKTOR of SP_UVOLO_HENT_REGULERINGS_FAKT for the payroll run (0: the current regulation), a
// percentage of four decimals, read in a transaction of its own; "Regulerings faktor ikke
// fundet." without a row, and a database error raised again with the database's message.
db::Decimal UvoGetReguleringsFaktor(int LoenkoerselId);

// ---- Helpers on the school database, the file dialogs and the grid --------------------------

namespace db {
class Transaction;
}
namespace grid {
class GridView;
}
class QWidget;

// SKOLEKODE of the settings' school (TUvoConfig::SkoleId), read in a transaction of its own; 0
// when there is none.
int UvoGetSkolekode();

// True only when SP_UVO_STYRING gives the switch the value 1; false without a row. Read in a
// transaction of its own.
bool UvoIsSwitchOn(const QString &Name);

// True when a live line of the settings' creditor payment journal (KREDITOR_KLADDE_ID) has been
// sent to the bank; read in the system object's read transaction. A database error raises
// "Fejl ved hent af sendt_til_bank".
bool UvoIsPaymentJournalSentToBank();

// The next value of the generator, drawn in Transaction (so a rollback gives it back). The name
// must be a plain database name; anything else raises std::invalid_argument before any statement.
qint64 UvoNextGeneratorValue(db::Transaction &Transaction, const QString &GeneratorName);

// Kind "OPEN" asks for a file to read, "SAVE" for one to write, with Folder (when not empty) and
// FileName preset and Title as caption; Chosen gets the file on OK and stays as it was otherwise.
// Any other Kind shows nothing.
void UvoShowFileDialog(const QString &Folder, const QString &FileName, const QString &Kind,
                       const QString &Title, QString &Chosen);

// Remembers the folder of FileName (with a trailing delimiter) in the path setting PathName,
// committed in a transaction of its own.
void UvoStorePathSetting(const QString &PathName, const QString &FileName);

// The full name of a file of the path setting PathName: the stored folder + FileName when the
// setting does not always ask, FileName is given and the folder exists; otherwise the file the
// user picks in the setting's dialog (whose folder is then remembered), or empty when cancelled.
// An unknown setting raises "Der gik noget galt ved hent af stinavn." with the name.
QString UvoResolveFilePath(const QString &PathName, const QString &FileName);

// A save dialog in Folder proposing FileName. An existing file is returned only when the user
// answers Yes to overwriting it; No and Cancel give the empty text.
QString UvoAskSaveFileName(const QString &FileName, const QString &Folder);

// Asks for a file and exports the grid's rows (only the selected ones with SelectedOnly) in the
// format of the chosen filter: "Excel (*.xlsx)", HTML, XML or text. Nothing happens when
// cancelled.
void UvoExportGrid(bool SelectedOnly, grid::GridView &Grid);
// The file name for the export filter FilterIndex (1 to 4: xlsx, html, xml, txt): the name
// ending in the chosen type's extension, which replaces the extension of another export type.
QString UvoExportFileName(const QString &FileName, int FilterIndex);

// The non-empty values of the field over the selected rows (in selection order) or over all
// rows (in the order shown), as the grid holds them, joined by Separator.
QString UvoSelectedColumnValues(const grid::GridView &View, const QString &Field, QChar Separator);
QString UvoAllColumnValues(const grid::GridView &View, const QString &Field, QChar Separator);

// The open top-level window of that class name and caption, raised and activated; null when
// there is none.
QWidget *UvoActivateWindow(const QString &ClassName, const QString &Caption);

// ---- Look-ups of vouchers, products and outside partners ------------------------------------

// The OCR line of UvoBuildBilagOcrLine with the settings of the open books, with its failures.
QString UvoOcrLineForBilag(int BilagsId);

// VARE_ID of the live product of the books with that VARENR; "VareNr kendes ikke." without one,
// "Database fejl ved opslag i Vare tabel." on a database error.
int UvoGetVareIdByVareNr(const QString &VareNr);

// NAVN of the live budget of the books; empty when there is none. Read in the system object's
// read transaction; a database error passes through.
QString UvoGetBudgetName(int BudgetId);

// The live partner of the books made from record ExternalId of the outside system SystemId
// (its table read from TUVOSYS_DATASOURCE), and "first name last name" of that record. 0 and the
// empty text when there is none, and when the table is not a plain name that a registered data
// definition holds: no statement is built from it then.
int UvoPartnerIdOfExternal(const QString &SystemId, int ExternalId);
QString UvoExternalPartnerName(const QString &SystemId, int ExternalId);

// Key forwarding to a grid's search (UvoSendKey, UvoTypeText) is the pick dialogs' own
// (economy/core/vaelg_dialoger.cpp), and data-set fields are added through the memory tables'
// field API (UvoAddMemDataFieldDef); neither has a helper of its own here.

// ---- Look-ups of vouchers and reminders for OCR lines and incoming payments ------------------

// The live vouchers and reminders of one set of books, read in Transaction over statements
// prepared once, so that the payments of a whole file need no statement each. Prefetch reads
// many ids at once; what it read, found or not, is answered from memory afterwards.
class TUvoBilagOpslag
{
public:
    TUvoBilagOpslag(db::Database &Database, db::Transaction &Transaction, int RegnskabsId);
    ~TUvoBilagOpslag();
    TUvoBilagOpslag(const TUvoBilagOpslag &) = delete;
    TUvoBilagOpslag &operator=(const TUvoBilagOpslag &) = delete;

    // NUMMER, empty when there is none; a database error passes as EDBException.
    QString BilagNummer(int BilagsId);
    // PARTNER_ID, 0 when there is none; "Database fejl ved hent af systemoplysninger til OCR
    // linien." on a database error.
    int PartnerIdOfBilag(int BilagsId);
    // FORFALDSDATO, null when there is none; a database error passes as EDBException.
    QDate BilagForfaldsdato(int BilagsId);
    // PARTNER_ID of the reminder, 0 when there is none; "Database fejl ved hent af Partnernr fra
    // rykker." on a database error.
    int PartnerIdOfRykker(int RykkerId);
    // FORFALDSDATO of the reminder, null when there is none; EDBException on a database error.
    QDate RykkerForfaldsdato(int RykkerId);

    // Reads the vouchers and reminders of the ids, those lying close together as ranges.
    // EDBException on a database error.
    void Prefetch(const QList<int> &BilagsIds, const QList<int> &RykkerIds);

private:
    // What a row gives; all empty for an id without a live row.
    struct Raekke
    {
        QString nummer;
        int partnerId = 0;
        QDate forfaldsdato;
    };
    const Raekke &bilag(int BilagsId);
    const Raekke &rykker(int RykkerId);
    const Raekke &read(QHash<int, Raekke> &Cache, std::unique_ptr<db::Query> &Statement,
                       const QString &Sql, int Id);
    static Raekke rowOf(const db::Query &Query);
    Raekke fetchOne(std::unique_ptr<db::Query> &Statement, const QString &Sql, int Id);
    void prefetch(QHash<int, Raekke> &Cache, std::unique_ptr<db::Query> &Statement,
                  const QString &Sql, const QList<int> &Ids);

    db::Database &database;
    db::Transaction &transaction;
    int regnskabsId;
    QHash<int, Raekke> bilagCache, rykkerCache;
    std::unique_ptr<db::Query> bilagQuery, rykkerQuery;
};

// The same for single look-ups, in the economy system object's read transaction with the current
// set of books (the OCR look-up window and the printouts).
QString UvoGetBilagNummer(int BilagsId);
int UvoGetPartnerIdOfBilag(int BilagsId);
int UvoGetPartnerIdOfRykker(int RykkerId);

// Records a Nets status on an invoice (Status 0 to 4 is stored as 1 to 5) through
// SP_UVO_BILAG_INDB_STATUS_IUD in Transaction, for the current set of books; any failure raises
// "Fejl ved opdatering af afmeldte og afviste indbetalinger!".
void UvoSetInvoicePaymentStatus(int Status, int InvoiceId, db::Transaction &Transaction);
