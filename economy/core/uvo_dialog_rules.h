#pragma once

// The rules of the economy's standard dialogs, without their windows.

#include "core/db/decimal.h"

#include <optional>
#include <QDate>
#include <QString>

// What "Angiv dato" says about the chosen date when it validates; empty when the date may be
// used. A date before MinDate is told as such also when it is before today as well.
QString UvoAngivDatoFejl(const QDate &Date, const QDate &MinDate, const QDate &Today);

// The regulated amount of a base amount at the regulation percentage F, base x (F / 100 + 1),
// and the way back, regulated x 100 / (F + 100); computed exactly, in whole øre, halves away from
// zero. Throws db::DecimalRangeError when the result does not fit.
db::Decimal UvoReguleretBeloeb(const db::Decimal &Base, const db::Decimal &F);
db::Decimal UvoBaseBeloeb(const db::Decimal &Reguleret, const db::Decimal &F);

// An amount as the dialogs show it (",0.00;-,0.00": "1.234,50", "-7,00") and read back. The
// reader takes "," as the decimal mark and "." only as the thousands mark between groups of
// three digits ("1.234.567,89"); more than two decimals are rounded to øre, halves away from
// zero; an empty text is 0,00. It gives nothing for any other text ("12.5", "1.23.4") and for an
// amount beyond NUMERIC(15,2), so a typo is never read as another amount.
QString UvoAmountText(const db::Decimal &Amount);
std::optional<db::Decimal> UvoAmountFromText(const QString &Text);
// Why the reader refuses the text, as the fields tell the user; empty when it is an amount.
QString UvoAmountTextError(const QString &Text);
