#pragma once

// The widget-free rules of the invoice editor: what each kind of voucher and its posted flag show
// and enable, which VAT types its lines offer, the check before a line is kept, and the reading of
// the quantity and price cells. Amounts and due dates follow bilag_rules.

#include "core/db/decimal.h"
#include "economy/customers/bilag_rules.h"

#include <optional>
#include <QString>

// The controls, columns and commands the editor shows for a kind.
struct TFakturaLayout
{
    QString GruppeTitel;              // the customer box's title when the voucher is loaded
    QString TekstKolonne;             // "Navn" or "Tekst"
    QString PrisKolonne;              // "Enhedspris" or "Beløb"
    bool Betalingsbetingelse = false; // the term row and "Vælg betalingsbetingelse..."
    bool VareKnap = false;            // the item button column
    bool AntalOgNetto = false;        // "Antal" and "Linje netto"
    bool VisMenu = false;             // the menu "Vis" and "Vis faktura dimensioner..."
    bool KontoKolonner = false;       // "Kontonr." and "Konto navn"
    bool IndtastBrutto = false;       // "Indtast brutto beløb"
    bool KoebsFelter = false;         // voucher number, creditor invoice number and the rest
    bool Moms = false;                // "Momstype" and "Moms"
    bool LinjeTotal = false;
    bool Forfaldsdato = false;
    bool Udskriv = false;
    bool RedigerLinjer = false; // editing, inserting and deleting lines in the grid
    bool DatoerAabne = false;   // the date fields take input
};

struct TFakturaIndstillinger
{
    bool VisMoms = false;              // VIS_MOMS
    bool KreditorVisAltidMoms = false; // KREDITOR_VIS_ALTID_MOMS
};

bool FakturaErKoeb(TBilagsArt Art);
TFakturaLayout FakturaLayout(TBilagsArt Art, bool Bogfoert, const TFakturaIndstillinger &S);

// Which commands are enabled, and whether "Gem" shows at all.
struct TFakturaKommandoer
{
    bool GemVist = true;
    bool Gem = false;
    bool OpretLinje = false;
    bool SletLinje = false;
    bool VaelgKunde = false;
    bool VaelgBetalingsbetingelse = false;
};
TFakturaKommandoer FakturaKommandoer(bool Bogfoert, bool Aendret, bool HovedAabent, bool KundeValgt,
                                     bool IKaldersTransaktion);

// The VAT types a line offers, by BOGFOR_IKKE_MOMS.
enum class TMomstypeFilter { Alle, UdenBogforIkkeMoms, KunBogforIkkeMoms };
TMomstypeFilter FakturaMomstypeFilter(TBilagsArt Art, const TFakturaIndstillinger &S);
// True when a new line takes the first VAT type with BOGFOR_IKKE_MOMS = 1, else it takes none.
bool FakturaBrugerDefaultMomstype(TBilagsArt Art, const TFakturaIndstillinger &S);

// The message that stops a line from being kept, empty when it may be: a line with a price must
// carry an existing item or, without item, an account.
QString FakturaLinjeFejl(TBilagsArt Art, const db::Decimal &Stkpris, bool HarVare, bool VareFindes,
                         bool HarKonto);

// A quantity cell: a whole number, possibly with "." as thousands mark and a sign. Error is the
// message shown when the text is refused.
std::optional<int> FakturaAntalFraTekst(const QString &Tekst, QString *Fejl = nullptr);
// A price cell: the Danish amount form ("1.234,50", "-7,00") within NUMERIC(15,2).
std::optional<db::Decimal> FakturaBeloebFraTekst(const QString &Tekst, QString *Fejl = nullptr);

// The text column holds at most this many characters; a longer text is refused, never cut.
constexpr int FakturaTekstMaks = 50;
QString FakturaTekstFejl(const QString &Tekst);
