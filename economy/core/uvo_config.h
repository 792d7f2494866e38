#pragma once

// The settings of the current set of books: its row of TUVOSYS_INDSTILLINGER, its accounting
// year, what the main window tells about the user and the school, and the number series of the
// set of books. One account of the chart of accounts (TKonto) is read by id.

#include "core/db/decimal.h"

#include <memory>
#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;
namespace db {
class Database;
class Transaction;
} // namespace db

// The columns of the settings row that the object keeps, by how they are read: ids and numbers
// as integers (null 0), flags true only for 1, texts (null empty).
#define UVO_SETTINGS_INTEGERS(X)                                                                   \
    X(BETALINGSBETING_ID)                                                                          \
    X(SAMLEDEBITOR_KONTO_ID)                                                                       \
    X(KMD_SYSTEMART) X(KMD_BETALINGSART) X(KMD_BRUGER_NR) X(INDB_FIKONTO_ID) X(INDB_KLADDE)        \
        X(INDB_FIMODKONTO_ID) X(RYKKER_KONTO_ID) X(SAMLEKREDITOR_KONTO_ID) X(KREDITOR_KLADDE_ID)   \
            X(SYSTEM_KONTO_ID) X(KREDITOR_KONTOID_TIL_UDBETALING) X(STANDARD_BUDGET_ID)            \
                X(PBSGEBYR_KONTO_ID) X(PERIOD_UDLIGN_KONTO_ID) X(PERIOD_SKOLEPENGE_KONTO_ID)       \
                    X(PERIOD_TILSKUD_KONTO_ID) X(PERIOD_SKOLEPENGE_ABON_ID)                        \
                        X(LOMMEPENGE_SAMLEKONTO_ID) X(LOMMEPENGE_UDKONTO_ID)                       \
                            X(LOMMEPENGE_INDKONTO_ID) X(LOMMEPENGE_UDKONTO_BANK_ID)                \
                                X(LOMMEPENGE_INDKONTO_BANK_ID) X(KREDITOR_UDB_SNITFLADE)           \
                                    X(DEB_PERIODE_I_DAGE_U_POSTERING) X(AARSOPG_KONTO_ID)          \
                                        X(PROLOEN_KLADDE_ID)
#define UVO_SETTINGS_FLAGS(X)                                                                      \
    X(VIS_MOMS)                                                                                    \
    X(KMD_DEBITOR_BRUGER)                                                                          \
    X(KMD_UDSKRIVER_SELV) X(PBS_TOTAL) X(PBS_BRUGER) X(KREDITOR_VIS_ALTID_MOMS) X(BUDGET_BRUGER)   \
        X(KMD_DEBITOR_TR22) X(KREDITOR_BRUG_AUTOGEN_AF_KREDNR) X(PBSGEBYR_AKTIV)                   \
            X(OCR_FAKTURA_BRUG_PARTNERNR) X(KLADDE_MARKERET_BOGFORING) X(ABON_KOERSEL_V2)          \
                X(SP_UVOKONTO_DATO_NY) X(LOEN_FERIEAFTALE)
#define UVO_SETTINGS_TEXTS(X)                                                                      \
    X(KMD_DATALEVERANDOR)                                                                          \
    X(KORTART)                                                                                     \
    X(FI_KREDITOR_IDENT) X(PATH_EKSPORT) X(INDB_IMPORTMAPPE) X(INDB_SNITFLADE) X(CVRNR) X(EANNR)   \
        X(PBS_NUMMER) X(PBS_DEB_GRUPPE_NR) X(PBS_REGNR) X(PBS_KONTONR) X(PBS_DEB_KUNDE_NR)         \
            X(PBS_DEB_AFTALE_NR) X(PBS_DATALEVERANDOR) X(ABTYPE_DEFAULT_NAVN)                      \
                X(POSTKLADDE_DATOIMPORTFORMAT) X(KREDITOR_EKSPORTSTI_UDBETALING) X(PBSGEBYR_TEKST) \
                    X(KREDITOR_EDI_SENDERID) X(KREDITOR_EDI_MODTAGERID) X(KREDITOR_EDI_AFTALENR)   \
                        X(KREDITOR_KONTONR)

class TUvoConfig
{
public:
    // The database and read transaction of the economy system object; neither is owned.
    TUvoConfig(db::Database *Database = nullptr, db::Transaction *ReadTransaction = nullptr);

    // Set by the system object.
    int RegnskabsId = 1;
    int Fagsystem = 2;           // 3 for a boarding school, 2 for any other school
    bool ShowAsCustomer = false; // for the run only, never stored

    // Set by the main window.
    QString UserName;
    int SkoleId = 0;
    bool TestEnvironment = false; // the "local" or "envTEST" start-up switch
    bool SupportAccess = false;   // the sign-in granted in-house access, or the test environment
    QString TemplateFolder;
    // The school's postal address; with the two further lines it is the sender block of the
    // printouts and the bank payment files (SenderLine).
    QString SchoolName, SchoolAddress, SchoolCity, SchoolPostalCode;
    QString SenderAddress3, SenderAddress4;

    // True once a settings row has been loaded: journals number their lines from "BILAG".
    bool UseVoucherNumbers = false;
    // Boarding schools: today's weekly school fee when the settings were loaded; 4 decimals.
    db::Decimal WeeklySchoolFee{0, 4};

    // The accounting year; null dates while the set of books has no row.
    QDate POSTERINGSDATO, START_REGNSKABSAAR, SLUT_REGNSKABSAAR, FORRIGE_SLUT_REGNSKABSAAR;

#define UVO_DECLARE_INT(name) int name = 0;
#define UVO_DECLARE_FLAG(name) bool name = false;
#define UVO_DECLARE_TEXT(name) QString name;
    UVO_SETTINGS_INTEGERS(UVO_DECLARE_INT)
    UVO_SETTINGS_FLAGS(UVO_DECLARE_FLAG)
    UVO_SETTINGS_TEXTS(UVO_DECLARE_TEXT)
#undef UVO_DECLARE_INT
#undef UVO_DECLARE_FLAG
#undef UVO_DECLARE_TEXT
    db::Decimal PBSGEBYR_BELOEB{0, 2};

    // Reads the settings row and the accounting year. Without a row every setting keeps its value
    // and nothing is written. A database error propagates.
    void Load();

    bool IsSupportUser() const
    {
        return !ShowAsCustomer && SupportAccess;
    }
    bool IsTestEnvironment() const
    {
        return !ShowAsCustomer && TestEnvironment;
    }

    // Folders with a trailing path delimiter (a lone delimiter when the setting is empty).
    QString GetTemplateFolder() const;
    QString GetExportFolder() const;
    QString GetPaymentImportFolder() const;
    QString GetReportTemplateFolder() const; // the template folder's "Økonomi" folder

    // The sender block, lines 1 to 5: the school's name, its address, the city line (postal code,
    // a space and the town), and the two further address lines; empty for any other number.
    QString SenderLine(int Line) const;

    // The weekly price of today; 0 when there is none and on a database error, so that a boarding
    // school's economy still opens.
    db::Decimal GetWeeklySchoolFee() const;
    // The weekly price on Date; 0 when no price row covers it. A database error raises, so that a
    // run that bills by it never takes a failed read for a free week.
    db::Decimal GetWeeklySchoolFee(const QDate &Date) const;

    // Opens the economy settings window through the hook the settings window installs; nothing
    // happens while it is not built in.
    void ShowSettings(QWidget *Owner);
    static void (*ShowSettingsWindow)(QWidget *Owner);

    void SetTemplateFolder(const QString &Value)
    {
        TemplateFolder = Value;
    }
    void SetSchoolName(const QString &Value)
    {
        SchoolName = Value;
    }
    void SetSchoolAddress(const QString &Value)
    {
        SchoolAddress = Value;
    }
    void SetSchoolCity(const QString &Value)
    {
        SchoolCity = Value;
    }
    void SetSchoolPostalCode(const QString &Value)
    {
        SchoolPostalCode = Value;
    }
    // The sender block from the current school: name, the address lines (the first is the
    // address, the others are the further lines), postal code and town.
    void SetSender(const QString &Name, const QStringList &AddressLines, const QString &PostalCode,
                   const QString &Town);
    // These write the row of the set of books in a transaction of their own, committed at once.
    void SetAbTypeDefaultNavn(const QString &Value); // only when it differs
    void SetKontoDatoNy(bool Value);
    void ResetDebPeriodeDage(int Value);

    // Number series. With a Transaction the statements run in it (started when needed) and
    // nothing is committed, so that the caller's rollback gives the number back; without one a
    // transaction of its own is committed after the last statement. A missing series raises
    // "System fejl. Manglende serienr. række for :" and the code.
    void NextSeriesNumber(int Id, const QString &Kode, QString &Number, int Param1 = 0,
                          bool Formatted = false, db::Transaction *Transaction = nullptr,
                          int Inc = 1);
    void NextNumber(const QString &Kode, int Inc, QString &Number, int Param1 = 0,
                    bool Formatted = false, db::Transaction *Transaction = nullptr);
    void SeriesFormat(int Id, const QString &Kode, QString &Text,
                      db::Transaction *Transaction = nullptr, int Number = 0);
    // True when Value was still the series' latest number and has been given back.
    bool CountBackSerialNumber(int Id, const QString &Kode, db::Transaction *Transaction,
                               const QString &Value);

private:
    db::Database &database() const;
    db::Transaction &readTransaction() const;
    void writeSetting(const QString &Sql, const char *Param, const QVariant &Value);

    db::Database *db = nullptr;
    db::Transaction *read = nullptr;
};

// One account of the chart of accounts.
class TKonto
{
public:
    TKonto(db::Database *Database = nullptr, db::Transaction *ReadTransaction = nullptr);

    bool Loaded = false;
    int Id = 0;
    QString KONTONR;
    QString BESKRIVELSE;
    QString KONTOTYPE;
    int FRA_KONTONR = 0;
    int TIL_KONTONR = 0;
    bool SPAERRET = false;
    db::Decimal BUDGET{0, 2};
    // 0 "Drift", 1 "Status", 2 "Overskrift", 3 "Sum", 4 any other type name.
    int Kind = 4;

    // Reads the live account Id of the current set of books; Loaded tells whether it was found.
    void Load();

    static int KindOf(const QString &TypeName);

private:
    db::Database *db = nullptr;
    db::Transaction *read = nullptr;
};

// The live account of the current set of books, or null.
std::unique_ptr<TKonto> LoadKonto(int KontoId);

// A series' FORMAT applied to a number: "%d", "%5d", "%-5d", "%.6d" and "%%" as the format
// strings of the series use them; a "%s" takes the number as text. Text around is kept.
QString UvoFormatSeriesNumber(const QString &Format, qint64 Number);
