#pragma once

// The field values of one creditor payment line as every bank writer takes them, each with its
// check. A failing check raises EUdbetalingFejl with the line's voucher reference in front.

#include "core/db/decimal.h"

#include <QDate>
#include <QString>
#include <stdexcept>

class EUdbetalingFejl : public std::runtime_error
{
public:
    explicit EUdbetalingFejl(const QString &Message)
        : std::runtime_error(Message.toStdString())
    {}
    QString Message() const { return QString::fromStdString(what()); }
};

// One row of the creditor payment journal's payment lines.
struct TUdbetalingLinje
{
    int BilagsId = 0;
    int PartnerId = 0;
    QString Nummer;
    QString PartnerNr;
    QString PartnerFornavn;
    QString PartnerAdresse1;
    QString PartnerAdresse2;
    QString PartnerPostnr;
    QString PartnerBynavn;
    QString KreditorFakturanr;
    QString KreditorBetalingsid;
    QString Adviseringstekst;
    QString FejlRefTxt; // "Fejl på bilagsnr " + the journal line's voucher number
    int FejlId = 0;     // the journal line's id
    QDate Forfaldsdato;
    db::Decimal Belob; // the journal line's amount negated
    QString Eannr;
    QString EksternKreditornr;
    QString KredRegnr;
    QString KredKontonr;
    QString Kortart;
    QString BetalerId;
};

namespace udbetaling {

db::Decimal GetAmount(const TUdbetalingLinje &Linje);
// Two decimals, "." as separator, no thousands separator.
QString GetAmountText(const TUdbetalingLinje &Linje);
// Two decimals with the Danish ",".
QString GetAmountTextComma(const TUdbetalingLinje &Linje);
QDate GetDueDate(const TUdbetalingLinje &Linje, const QDate &Today);
QString GetPayerAccount(const TUdbetalingLinje &Linje, const QString &KreditorKontonr);
QString GetCardType(const TUdbetalingLinje &Linje);
QString GetFiCreditorNumber(const TUdbetalingLinje &Linje);
QString GetPaymentId(const TUdbetalingLinje &Linje);
QString GetAdviceText(const TUdbetalingLinje &Linje);
QString GetAdviceOrName(const TUdbetalingLinje &Linje);
QString GetRecipientName(const TUdbetalingLinje &Linje);
QString GetExternalCreditorNumber(const TUdbetalingLinje &Linje);
QString GetCreditorInvoiceRef(const TUdbetalingLinje &Linje);
QString GetRecipientRegNo(const TUdbetalingLinje &Linje);
QString GetRecipientAccount(const TUdbetalingLinje &Linje);
QString GetRecipientRegAndAccount(const TUdbetalingLinje &Linje);
QString GetVoucherId(const TUdbetalingLinje &Linje);
QString GetAddress1(const TUdbetalingLinje &Linje);
QString GetAddress2(const TUdbetalingLinje &Linje);
QString GetCity(const TUdbetalingLinje &Linje);
QString GetPostalCode(const TUdbetalingLinje &Linje);
QString GetPostalCodeAndCity(const TUdbetalingLinje &Linje);

// Raises the line's message naming the first character a bank file in ISO 8859-1 cannot hold.
void CheckLatin1(const TUdbetalingLinje &Linje, const QString &Value);

} // namespace udbetaling
