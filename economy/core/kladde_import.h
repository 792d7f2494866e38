#pragma once

// The journal window's imports: incoming payments from a payment file into the incoming-payments
// journal, journal lines from a CSV file, and the lines of the external payroll system's export.
// Each import is one transaction of the window's that lands whole or leaves nothing; a payment
// file's bytes are booked once.

#include <functional>
#include <QDate>
#include <QString>

class QWidget;
class TfrmPosteringsKladde;
class TIndbetalinger;
class TIndbetalingOpslag;
namespace db {
class Database;
class Transaction;
} // namespace db

struct TIndbetalingsImportParametre
{
    int KladdeId = 0;
    int RegnskabsId = 0;
    int NummerserieId = 0; // the journal's series of "BILAG"
    int FiKontoId = 0;     // INDB_FIKONTO_ID, a usable account
    int FiModKontoId = 0;  // INDB_FIMODKONTO_ID when usable, else 0
    QDate Idag;
    // "Indbetalingsfilen er før indlæst, vil du indlæse den igen?": true for Yes.
    std::function<bool()> IndlaesIgen;
    // Before each payment line (index in the file); a test makes the import fail through it.
    std::function<void(int)> FoerBetaling;
    std::function<void(int Antal, int Nummer)> Fremdrift;
};

struct TIndbetalingsImportResultat
{
    bool Afbrudt = false; // the user answered No: the caller rolls back
    int Linjer = 0;       // journal lines written
    int Betalinger = 0;   // payments booked
    QString Bilagsnr;
};

// Books the payments of List into the journal in Transaction, committing nothing: the file is
// registered first (the same bytes twice raise the register's message), the question is asked for
// a known name, then a line per booked payment and fee, and per payment date one "Indbetalinger i
// alt" and one "Saldo overførsel" line, all under one voucher number. Raises on any failure.
TIndbetalingsImportResultat SkrivIndbetalinger(db::Database &Database, db::Transaction &Transaction,
                                               TIndbetalinger &List, TIndbetalingOpslag &Opslag,
                                               const TIndbetalingsImportParametre &Parametre);

// "Importer indbetaling" of the window: the FI account check, the file (FileName, or through the
// path setting "INDBETALINGER_INDLAES"), the import committed once, the journal loaded again, the
// rejected payments reported and the file archived to "INDBETALINGER_ARKIV". Hook runs before each
// payment line.
void KladdeImporterIndbetaling(TfrmPosteringsKladde &Window, const QString &FileName = {},
                               const std::function<void(int)> &Hook = {});
// "Importer fra CSV fil" and "Proløn": the import component with the journal's fields; committed
// with the import log only when the run completed.
void KladdeImporterCsv(TfrmPosteringsKladde &Window);
void KladdeImporterProloen(TfrmPosteringsKladde &Window);

// "Proløn auto indlæsning" opens the window of imported payroll files through this opener; the
// command stays disabled while none is set.
using TProloenIndlaesningerAabner = std::function<void(QWidget *Owner)>;
void SetProloenIndlaesningerAabner(TProloenIndlaesningerAabner Aabner);
const TProloenIndlaesningerAabner &ProloenIndlaesningerAabner();

// The user chose a journal in the window: an empty incoming-payments journal starts the payment
// import; an empty external payroll journal opens the window of imported payroll files.
void KladdeValgtAfBrugeren(TfrmPosteringsKladde &Window);
