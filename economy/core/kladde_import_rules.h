#pragma once

// The widget-free rules of the journal imports: the forms of the journal line statement, and the
// checks and conversions of the fields of a CSV or payroll line. The account and partner look-ups
// and the user's answers come through TKladdeImportOpslag, so that tests and the fuzz build run
// them without a database.

#include <optional>
#include <QChar>
#include <QDate>
#include <QString>

// The line statement's forms: the payment import sets every parameter; the payroll and CSV
// imports get the journal, the set of books and their fixed values written in; the grid works
// from the two key texts.
enum class TKladdeLinjeForm { Plain, Payroll, Csv, Grid };

// Replaces the parameter Name (":NAME", case-insensitive, whole name only) in Sql.
QString ReplaceSqlParameter(QString Sql, const QString &Name, const QString &Replacement);
// The line statement of the form, for the journal and set of books where the form writes them.
QString KladdeLinjeStatement(TKladdeLinjeForm Form, int KladdeId = 0, int RegnskabsId = 0);

// An amount of the file as the statement's decimal text ("1234.5"): "." and "," both stand for
// the decimal mark, at most two decimals, no thousands mark; nothing when it does not convert.
std::optional<QString> KladdeBelobTilSql(const QString &Value);
// A date of the file by the format of POSTKLADDE_DATOIMPORTFORMAT ("DD-MM-YYYY" when empty):
// the day, month and year are the characters at "DD", "MM" and "YYYY" (or "YY", read as
// 2000 + YY); nothing when they make no date.
std::optional<QDate> KladdeDatoAfFormat(const QString &Value, const QString &Format);

// The database and the user behind the field checks.
class TKladdeImportOpslag
{
public:
    virtual ~TKladdeImportOpslag() = default;
    // The live finance or status account of the set of books with the number; nothing when there
    // is none; any exception for a database error.
    virtual std::optional<int> KontoIdAfNr(const QString &KontoNr) = 0;
    // The live partner of the set of books with the number, of the kind ('D' or 'K') when given.
    virtual std::optional<int> PartnerIdAfNr(qint64 PartnerNr, std::optional<QChar> Kundetype) = 0;
    // "Skal linjen springes over?": true for Yes.
    virtual bool SpringLinjeOver(const QString &Spoergsmaal, const QString &Caption) = 0;
    virtual void Besked(const QString &Tekst, const QString &Caption) = 0;
};

// The partner id a CSV value names, 0 for none: a second character "D" or "K" gives the kind and
// the number from the third character on; otherwise the whole value when it is a non-zero whole
// number, else the text from the third character on.
int PartnerIdOfCsvValue(const QString &Value, TKladdeImportOpslag &Opslag);

enum class TKladdeImportArt { Csv, Payroll };

struct TKladdeImportIndstillinger
{
    QString DatoFormat;     // POSTKLADDE_DATOIMPORTFORMAT
    int SamledebitorId = 0; // SAMLEDEBITOR_KONTO_ID
};

// The journal imports' OnValidateField: checks and converts Value, or sets Error (and empties
// Value) to reject the line.
void ValiderKladdeImportFelt(TKladdeImportArt Art, const TKladdeImportIndstillinger &Indstillinger,
                             TKladdeImportOpslag &Opslag, const QString &Felt,
                             const QString &Visningsnavn, QString &Value, QString &Error,
                             int LineNo, const QString &Line);
