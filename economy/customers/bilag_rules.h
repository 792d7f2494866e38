#pragma once

#include "core/db/decimal.h"

#include <optional>
#include <QDate>
#include <QString>

// The widget-free rules of a voucher: its kind, its editor's caption, its due date, the amounts
// of its lines and the texts its lists show. Amounts are db::Decimal with two decimals (øre).

// The five kinds the windows work with; the database knows BILAGSTYPE and DELSYSTEM only.
enum class TBilagsArt {
    Faktura = 1,
    Kreditnota = 2,
    Opfordring = 3,
    Koebsfaktura = 4,
    KoebsKreditnota = 5
};

// The kind of an opened voucher. ShownNet is the sum of ANTAL x STKPRIS as shown (turned for a
// purchase voucher), VAT not included.
TBilagsArt BilagsArtAfBilag(const QString &Bilagstype, const QString &Delsystem,
                            const db::Decimal &ShownNet);

// "Faktura(SysId 17)", "Opfordring(SysId 17)", "Købsfaktura(SysId 17) kreditnota", ...
QString BilagsEditorCaption(TBilagsArt Art, int BilagsId);

// A payment term as the due date reads it.
struct TBetalingsTermin
{
    int AntalDage = 0;
    bool LoebendeMaaned = false; // LBMANED = 1: counted from the end of the invoice month
};

// The due date when the customer, the term or the invoice date changes. RecordTerm is the term
// the chosen customer's record brings (a creditor's own term); none for every debtor.
QDate BilagsForfaldsdato(const std::optional<TBetalingsTermin> &RecordTerm,
                         const std::optional<TBetalingsTermin> &VoucherTerm,
                         const QDate &InvoiceDate, const QDate &CurrentDueDate, const QDate &Today);

// MOMSBELOB of a line: ANTAL x STKPRIS x MOMSSATS / 100 over the whole line, rounded once to the
// øre, halves away from zero; 0 when the VAT type is not found (no rate).
db::Decimal BilagsLinjeMoms(int Antal, const db::Decimal &Stkpris,
                            const std::optional<db::Decimal> &Momssats);
db::Decimal BilagsLinjeNetto(int Antal, const db::Decimal &Stkpris);
// Net plus VAT; an empty VAT amount counts as 0.
db::Decimal BilagsLinjeTotal(int Antal, const db::Decimal &Stkpris,
                             const std::optional<db::Decimal> &Momsbelob);

struct TBilagsLinjeBeloeb
{
    int Antal = 1;
    db::Decimal Stkpris;
    std::optional<db::Decimal> Momsbelob;
    bool Deleted = false;
};
// PRISIALT: the sum over the live lines of net plus VAT.
template <typename Lines> db::Decimal BilagsTotal(const Lines &lines)
{
    qint64 oere = 0;
    for (const TBilagsLinjeBeloeb &l : lines)
        if (!l.Deleted)
            oere += BilagsLinjeTotal(l.Antal, l.Stkpris, l.Momsbelob).units;
    return db::Decimal(oere, 2);
}

// The net unit price of a gross amount: gross / (100 + p) x 100 with p the whole-number VAT
// percentage, to the øre, halves away from zero.
db::Decimal BilagsNettoAfBrutto(const db::Decimal &Brutto, int MomsProcent);

// "KODE - TEKST", or "Ingen" without a term.
QString BetalingsBetingelseTekst(const std::optional<QString> &Kode, const QString &Tekst);
// 1 "Åben", 2 "Betalt", 3 "Afvist", 4 "Afmeldt", 5 "Tilbageført", else "Ukendt".
QString BilagsIndbetalingsStatusTekst(int Status);
// "A" for a line from a subscription, "M" for one made by hand (no id, or the editor's 0).
QString BilagsLinjeOprindelse(const std::optional<int> &AbonnementsId);

// What SP_UVO_KOPIER_BILAG makes of a copy: its BILAGSTYPE and the factor of its amounts.
// StoredNet is the source's sum of STKPRIS x ANTAL as stored; a purchase voucher's is turned.
struct TBilagsKopi
{
    QString Bilagstype;
    int Faktor = 1;
};
TBilagsKopi BilagsKopi(const QString &OensketType, const QString &Delsystem,
                       const db::Decimal &StoredNet);
