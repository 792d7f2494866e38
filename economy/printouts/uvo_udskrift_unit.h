#pragma once

// The helpers and the state that the economy's print procedures share: the type codes of their
// variables and fields, the definitions on a job, the date and number texts, the postal-code
// catalogue of the address blocks and the running balance of account statements.

#include "core/db/decimal.h"
#include "printing/engine/value.h"

#include <QDate>
#include <QString>

namespace db {
class DataSet;
}
namespace report {
class Engine;
}

// Type codes of the economy's variables and fields (the last argument of every definition).
inline constexpr int LLTypeText = report::TypeText;       // the text
inline constexpr int LLTypeNumber = report::TypeNumber;   // decimal comma, "1325,25"
inline constexpr int LLTypeDate = report::TypeDate;       // "YYYYMMDD" from LLDateText
inline constexpr int LLTypeBoolean = report::TypeBoolean; // "True"/"False" or "1"/"0"
inline constexpr int LLTypeRtf = report::TypeRtf;         // formatted text, always empty
static_assert(LLTypeText == 0x10000000 && LLTypeNumber == 0x8000000 && LLTypeDate == 0x4000007 &&
              LLTypeBoolean == 0x2000000 && LLTypeRtf == 0x1000000);

// "YYYYMMDD"; empty for no date (an invalid date or day 0 of the old date count).
QString LLDateText(const QDate &Date);
// The engine's answer of the definition.
int DefineLLVariable(report::Engine &LL, const QString &Name, const QString &Value, int TypeCode);
int DefineLLField(report::Engine &LL, const QString &Name, const QString &Value, int TypeCode);
// The decimal digits of Number with "0" in front (after a minus sign) until the text is Width
// characters long; a longer number is not cut.
QString ZeroPad(qint64 Number, int Width);

// The account number of an account text, blanks around it allowed; anything but a whole number
// raises "Kontonummer skal være et tal: " and the text. The print parameters of the ledger
// printouts (TKontospecParams::ToAccountNumber) answer with this.
int KontospecToAccountNumber(const QString &Text);

// The postal-code catalogue of the print that runs now (POSTNR, BYNAVN); null between prints.
db::DataSet *PostalCatalogue();
// The town of a postal code in the open catalogue; empty when none is open or it lacks the code.
QString PostalCatalogueTown(const QString &Postnr);

// Opens the catalogue for one print with the select of the partner module's first data
// definition on the economy's school database, and frees it when the print ends, however it ends.
class TPostalCatalogueHold
{
public:
    TPostalCatalogueHold();
    ~TPostalCatalogueHold();
    TPostalCatalogueHold(const TPostalCatalogueHold &) = delete;
    TPostalCatalogueHold &operator=(const TPostalCatalogueHold &) = delete;

private:
    bool owner = false; // a nested print leaves the outer print's catalogue alone
};

// The running balance of the statement rows printed so far, in øre (two decimals).
db::Decimal StatementRunningBalance();
void ResetStatementRunningBalance(const db::Decimal &Start = db::Decimal(0, 2));
// Adds the amount, rounded to øre; raises db::DecimalRangeError when the sum does not fit.
db::Decimal AddToStatementRunningBalance(const db::Decimal &Amount);
