#pragma once

// The rules of invoice posting and merging that need no database: how the lines of a sales
// invoice group into income and debtor lines, the VAT sums per type, the texts of the postings,
// the merge key and groups of vouchers, and the numbering of text segments. Amounts are fixed
// point; a line's net is ANTAL x STKPRIS in øre, its VAT the stored MOMSBELOB.

#include "core/db/decimal.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <utility>

// One voucher line as posting reads it.
struct TFakturaLinje
{
    int Id = 0;
    int KontoId = 0;  // the account the line posts on (0: none)
    QString DimIdent; // the line's dimension values as one text
    db::Decimal LinjeTotal{0, 2};
    db::Decimal Momsbelob{0, 2};
    int MomstypeId = 0; // 0: none
};

// One income line and one debtor line of a sales invoice. Income is 0 when no income line is
// posted, Debtor 0 when no debtor line is.
struct TFakturaGruppe
{
    int KontoId = 0;
    int LastLineId = 0; // its dimension values go on both lines
    db::Decimal Net{0, 2};
    db::Decimal Gross{0, 2};
    db::Decimal Income{0, 2};
    db::Decimal Debtor{0, 2};
};

// The lines of a sales invoice with a non-zero total, grouped by account and dimension values
// (in that order, then by total and id, so that each key forms one group): net = sum of totals,
// gross = sum of totals and VAT. The income line takes the net; with VAT not in use it also takes
// the VAT of the lines whose type is in VatIntoIncome (the types whose VAT is not posted on its
// own), which then gets no VAT line. The debtor line takes -gross.
QList<TFakturaGruppe> GroupSalesLines(QList<TFakturaLinje> Lines, bool VatInUse,
                                      const QSet<int> &VatIntoIncome);

// The amount of a purchase line's expense line: its total, and with VAT not in use also its VAT
// when its type is in VatIntoIncome.
db::Decimal PurchaseExpenseAmount(const TFakturaLinje &Line, bool VatInUse,
                                  const QSet<int> &VatIntoIncome);

// The VAT of every line with VAT and a type, summed per type in the order the types are first
// met.
struct TMomsSum
{
    int MomstypeId = 0;
    db::Decimal Sum{0, 2};
};
QList<TMomsSum> SumVatByType(const QList<TFakturaLinje> &Lines);

// A VAT type as posting reads it.
struct TMomstypeInfo
{
    bool Found = false;
    QString Betegnelse;
    int KontoId = 0;
    bool BogforIkkeMoms = false;
};
// The refusal of a VAT type's sum, or empty; Post is set when a VAT line is to be appended.
QString CheckVatType(int MomstypeId, const TMomstypeInfo &Type, bool VatInUse, bool &Post);

// "PARTNERNR FORNAVN EFTERNAVN", the customer in the messages.
QString InvoiceCustomerText(const QString &Partnernr, const QString &Fornavn,
                            const QString &Efternavn);
// "Faktura nr. N" for a total above 0, else "Kreditnota nr. N".
QString InvoicePostingText(const QString &Nummer, const db::Decimal &Total);
// "Købsfaktura nr. N" with the supplier's invoice number.
QString PurchasePostingText(const QString &KreditorFakturanr);

// The head of a voucher as merging reads it.
struct TFletBilag
{
    int Id = 0;
    int PartnerId = 0;
    QDate Forfaldsdato;
    QString Partnernr, Fornavn, Efternavn, Adresse1, Adresse2;
};
// The text that decides whether two vouchers merge: due date, customer number, names and address.
QString MergeKey(const TFletBilag &Bilag);
// Walking the vouchers in order, a voucher of another customer or with another key than the one
// before starts a new group; the first id of a group is the voucher kept.
QList<QList<int>> GroupVouchersForMerge(const QList<TFletBilag> &Bilag);

// Segment keys of vouchers in order (voucher id, its heading texts joined): the distinct non-empty
// keys numbered 1, 2, 3 as met; a voucher with an empty key gets none (0).
QList<std::pair<int, int>> NumberSegmentKeys(const QList<std::pair<int, QString>> &Keys);

// Of the heading lines (id, text) in id order, the ids whose text an earlier one has.
QList<int> DuplicateHeadingIds(const QList<std::pair<int, QString>> &Headings);

// "F" for a total of 0 or more, else "K".
QString VoucherTypeOfTotal(const db::Decimal &Total);

// A heading line: no item, VAT type or item number, and a unit price of 0 (an empty one is not).
bool IsHeadingLine(bool HasVare, bool HasMomstype, bool HasVarenr, bool HasStkpris,
                   const db::Decimal &Stkpris);

// ANTAL x STKPRIS in øre.
db::Decimal LineTotal(int Antal, const db::Decimal &Stkpris);
db::Decimal AddAmounts(const db::Decimal &A, const db::Decimal &B);
db::Decimal NegatedAmount(const db::Decimal &A);
