#pragma once

// The field and variable vocabulary of the economy's print procedures. A record kind names the
// fields of one kind of row (invoice lines, journal lines, payslip lines ...), a head kind the
// page-level variables of one kind of document (invoice head, sender, payslip head ...). Each
// kind is one table of names, types and sources, read both when the names are declared with
// samples and when a row gives them their values, so that the two lists are always the same.
// The names are what the templates refer to.

#include "core/db/decimal.h"

#include <QString>

namespace db {
class DataSet;
}
namespace report {
class Engine;
}

// Starts the field list, then declares the fields of the record kind with samples. A kind that
// has no set declares nothing after starting the list.
void DefineSampleFields(report::Engine &LL, int Kind);
// The fields of the record kind from the current row. A column the row lacks gives the empty
// text (budget sums "0"), a null column the empty text. A name declared for the designer only
// (BogfType, the deposit's children) is defined empty; a print that fills it defines it after.
// Kind 8 adds the row's amount to the statement's running balance (StatementRunningBalance); the
// statement print starts it anew for each customer from that customer's opening balance.
void DefineRecordFields(report::Engine &LL, int Kind, const db::DataSet &DataSet);

// Declares the variables of the head kind with samples; values that come from the economy's
// settings are declared with their real values. Does not start the variable list.
void DefineSampleVariables(report::Engine &LL, int Kind);
// The variables of the head kind from the current row and the settings; those declared for the
// designer only (kind 3's figures, kind 9, the payslip's personal text) are defined empty.
void DefineHeadVariables(report::Engine &LL, int Kind, const db::DataSet &DataSet);

// The postal line of an address block: the postal code, a space and its town in the print's
// postal-code catalogue; the code alone when the catalogue is not open or lacks it.
QString UvoPostalLine(const QString &Postnr);

// The remaining budget of a trial-balance row in percent: (|Budget| - |Saldo|) / |Budget| x 100
// as a whole number (halves to even), 0 when the budget is 0.
int UvoBudgetRestPct(const db::Decimal &Budget, const db::Decimal &Saldo);
