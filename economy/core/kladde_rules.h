#pragma once

// The rules of the journal window, without widgets: the keys of a line's two sides, the picker's
// register-type filter, the voucher number of a new line, the copy-from-above columns, the line
// filters, the lines a delete takes along, the typed amounts and the state of every command.

#include "core/db/decimal.h"

#include <optional>
#include <QDate>
#include <QList>
#include <QString>

// A side's key: "K" and an account id or "P" and a partner id. The id of the other kind is 0, as
// are both for any other text.
struct KladdeNoegle
{
    int KontoId = 0;
    int PartnerId = 0;
};
KladdeNoegle KladdeParseNoegle(const QString &Key);
// The key a picked entry gives its side: "P" + id for the register types "D" and "K", "K" + id
// otherwise.
QString KladdeNoegleFor(const QString &RegisterType, int Id);

// The register type of an account as the journal counts it: an empty or "-" belongs-to value is a
// finance account, "F".
QString KladdeRegistertype(const QString &Tilhoer);
// Whether the picker shows an entry of that KONTOTYPE for a side of that register type: the same
// type, and for "F" also "B" and "P".
bool KladdeVaelgerViser(const QString &SideType, const QString &EntryType);

// The kind letter of the "Mod konto" finance account, from KONTOTYPE_ID 1 to 4 ("S", "D", "U",
// "O"); empty for anything else.
QString KladdeKontotypeBogstav(int KontotypeId);
// Only a line whose "Mod konto" is an operating account ("D") may carry a VAT type.
bool KladdeMomsTilladt(const QString &Kontotype);

// One line as the voucher rule reads it. Type is the "Konto" side's register type
// (MOD_KONTOTYPE_TILHOER), ModType the "Mod konto" side's (KONTOTYPE_TILHOER).
struct KladdeBilagsLinje
{
    std::optional<int> Bilagsnr;
    QDate Dato;
    QString Type;
    QString ModType;
    db::Decimal Belob{0, 2};
};

// The voucher of a new line at Position (0 … the number of lines) of Lines, the journal's lines
// in the grid's order without the new one. Without a line with a voucher number above it, and
// after the last line when that line's voucher sums to 0 øre, the new line draws the next number
// of the series (Bilagsnr empty) and Dato is empty (today); otherwise it takes that line's
// number, and always that line's date.
struct KladdeNytBilag
{
    std::optional<int> Bilagsnr; // empty: the series' next number
    QDate Dato;                  // empty: today
};
KladdeNytBilag KladdeNytBilagsnr(const QList<KladdeBilagsLinje> &Lines, int Position);
// The open amount of the voucher: lines without a "Mod konto" type add their amount, lines
// without a "Konto" type subtract it.
db::Decimal KladdeBilagetsRest(const QList<KladdeBilagsLinje> &Lines, int Bilagsnr);

// The fields F8 and Shift+F8 copy from the row above ("Dato", "Bilagsnr", both "Type", "Konto",
// "Tekst", "Beløb", "Mod konto").
bool KladdeKanKopieres(const QString &Field);

// "Skjul balancerende linier" marks a line whose two register types and two keys are all given
// and whose amount, taken as a whole number (cut towards 0), is not 0.
struct KladdeMarkeringsLinje
{
    QString Type, Noegle, ModType, ModNoegle;
    db::Decimal Belob{0, 2};
};
bool KladdeMarkeres(const KladdeMarkeringsLinje &Line);
// "Forfalden dagsdato" shows only the lines due today.
bool KladdeForfaldenIDag(const QDate &Forfaldsdato, const QDate &Today);

// The lines a delete takes along: every other line whose OPR_BILAG_ID (above 0) is that of a
// deleted line, in the order of Lines.
struct KladdeSletLinje
{
    int Id = 0;
    int OprBilagId = 0;
};
QList<int> KladdeSletMedtager(const QList<KladdeSletLinje> &Lines, const QList<int> &Deleted);

// A typed amount: a decimal comma or point with at most two decimals, optional thousands
// separators of the other mark (or of either mark without decimals) between groups of three
// digits, an optional sign. Nothing for any other text, with the message in Error.
std::optional<db::Decimal> KladdeParseBelob(const QString &Text, QString *Error = nullptr);

// A line dated outside the accounting year's posting period is drawn red.
bool KladdeDatoUdenforAar(const QDate &Dato, const QDate &Posteringsdato, const QDate &Slut);

// What decides the commands of the window.
struct KladdeTilstand
{
    bool KladdeValgt = false; // a journal is chosen
    bool LinjerAabne = false; // its lines are loaded
    bool Inaktiv = false;     // INAKTIV of the journal
    bool DisableRedigering = false;
    bool SlettetVisning = false;
    int Kladdetype = 0;        // 1 incoming payments, 2 creditor payments, 0 any other
    bool RaekkerValgt = false; // at least one row selected
    bool LinjerFindes = false;
    bool SendtTilBank = false;      // a line of the creditor-payments journal went to the bank
    bool MarkeretBogforing = false; // KLADDE_MARKERET_BOGFORING
};
struct KladdeHandling
{
    bool Enabled = false;
    bool Visible = true;
    bool operator==(const KladdeHandling &) const = default;
};
struct KladdeHandlinger
{
    KladdeHandling BogforAlle, BogforValgte, SimulerBogforing, Opret, Slet, SletAlle, Gem,
        KopierLinie, SlaaOCR, ImporterIndbetaling, ImporterCSV, Proloen, DanBetalingsfil,
        VisSlettede, VisForfaldsdato, VisKontodetaljer, AktiverKladde, SkjulBalancerende;
    bool Redigerbar = false; // the grid takes edits, appends, inserts and deletes
    bool NedreGitre = false; // the two lower grids
    bool SendtTilBankKolonne = false;
};
KladdeHandlinger KladdeHandlingerFor(const KladdeTilstand &State);

namespace memtable {
class MemTable;
}

// One journal line as the posting balance reads it, in the grid's order. Noegle and Type are the
// "Konto" side (MOD_KONTO_PARTNER_ID, MOD_KONTOTYPE_TILHOER), ModNoegle and ModType the "Mod
// konto" side (KONTO_PARTNER_ID, KONTOTYPE_TILHOER).
struct KladdePosteringsLinje
{
    int Id = 0;
    QDate Dato;
    QString Tekst;
    QString Noegle, Type, ModNoegle, ModType;
    int MomstypeId = 0;
    db::Decimal Belob{0, 2};
    std::optional<int> Bilagsnr;
    QDate Forfaldsdato;
    bool Valgt = false; // the row is selected
};

// Empties the line table (the engine's fields with KONTOTYPE and MOD_KONTOTYPE) and appends
// every line (AllLines) or every selected one, in order: the engine's account side is the "Mod
// konto" key, its counter side the "Konto" key; a side with an account and no partner takes the
// other side's partner. Returns the ids of the lines taken, separated by ",".
QString KladdeFyldLinjetabel(const QList<KladdePosteringsLinje> &Lines, bool AllLines,
                             memtable::MemTable &LineTable);

// Runs the posting engine from the line table into the posting table with the two dimension
// tables; the engine's message, or an empty text when every voucher balances. The rows made
// before a failure stay.
QString KladdeBygPosteringer(memtable::MemTable &LineTable, memtable::MemTable &Postings,
                             memtable::MemTable *LineDims, memtable::MemTable *PostingDims);

// The posting grid's "Konto" of a posting: the account number, with "/P " and the partner number
// when the posting has a partner.
QString KladdePosteringKonto(const QString &Kontonr, int PartnerId, const QString &Partnernr);
