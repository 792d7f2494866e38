/*
 * Decides what the invoice editor shows, enables and accepts, as pure functions of the voucher
 * kind, its posted flag and two VAT settings. The purchase test splits most of these decisions in
 * two, and the posted flag then closes editing. The cell readers turn typed text into values or an
 * error message, and nothing here remembers earlier calls.
 */
#include "economy/customers/faktura_rules.h"

#include "economy/core/uvo_dialog_rules.h"

#include <QRegularExpression>

bool FakturaErKoeb(TBilagsArt Art)
{
    return Art == TBilagsArt::Koebsfaktura || Art == TBilagsArt::KoebsKreditnota;
}

TFakturaLayout FakturaLayout(TBilagsArt Art, bool Bogfoert, const TFakturaIndstillinger &S)
{
    const bool koeb = FakturaErKoeb(Art);
    TFakturaLayout l;
    l.GruppeTitel = koeb ? QStringLiteral("Kreditor") : QStringLiteral("Betaler");
    l.TekstKolonne = koeb ? QStringLiteral("Tekst") : QStringLiteral("Navn");
    l.PrisKolonne = koeb ? QStringLiteral("Beløb") : QStringLiteral("Enhedspris");
    l.Betalingsbetingelse = !koeb;
    l.VareKnap = !koeb && !Bogfoert;
    l.AntalOgNetto = !koeb;
    l.VisMenu = !koeb;
    l.KontoKolonner = koeb;
    l.IndtastBrutto = koeb;
    l.KoebsFelter = koeb;
    // VIS_MOMS shows the VAT columns for every kind, while the creditor setting adds them for
    // purchases only. The line total is therefore hidden just for purchases without VAT columns,
    // where it would add nothing to the amount.
    l.Moms = S.VisMoms || (S.KreditorVisAltidMoms && koeb);
    l.LinjeTotal = l.Moms || !koeb;
    l.Forfaldsdato = Art != TBilagsArt::KoebsKreditnota;
    l.Udskriv = Bogfoert && !koeb;
    l.RedigerLinjer = !Bogfoert;
    l.DatoerAabne = !Bogfoert;
    return l;
}

TFakturaKommandoer FakturaKommandoer(bool Bogfoert, bool Aendret, bool HovedAabent, bool KundeValgt,
                                     bool IKaldersTransaktion)
{
    TFakturaKommandoer k;
    k.GemVist = !IKaldersTransaktion;
    // Saving needs all four conditions at once, whereas the line and choice commands depend on the
    // posted flag alone. Gem can be true while GemVist is false, since the caller's transaction
    // affects only visibility.
    k.Gem = !Bogfoert && Aendret && HovedAabent && KundeValgt;
    k.OpretLinje = !Bogfoert;
    k.SletLinje = !Bogfoert;
    k.VaelgKunde = !Bogfoert;
    k.VaelgBetalingsbetingelse = !Bogfoert;
    return k;
}

TMomstypeFilter FakturaMomstypeFilter(TBilagsArt Art, const TFakturaIndstillinger &S)
{
    // VIS_MOMS is tested first and wins when both settings are on. The creditor setting then
    // narrows the list for purchases only.
    if (S.VisMoms)
        return TMomstypeFilter::UdenBogforIkkeMoms;
    if (S.KreditorVisAltidMoms && FakturaErKoeb(Art))
        return TMomstypeFilter::KunBogforIkkeMoms;
    return TMomstypeFilter::Alle;
}

bool FakturaBrugerDefaultMomstype(TBilagsArt Art, const TFakturaIndstillinger &S)
{
    // Must stay the same condition that yields KunBogforIkkeMoms above, so that the default type
    // is among those the line offers.
    return !S.VisMoms && S.KreditorVisAltidMoms && FakturaErKoeb(Art);
}

QString FakturaLinjeFejl(TBilagsArt Art, const db::Decimal &Stkpris, bool HarVare, bool VareFindes,
                         bool HarKonto)
{
    if (Stkpris.units == 0)
        return {};
    // An item number decides alone when present: an unknown item is refused even if the line has
    // an account. The account counts only without an item, and a zero price passes before either
    // is looked at.
    if (HarVare ? VareFindes : HarKonto)
        return {};
    return FakturaErKoeb(Art)
               ? QStringLiteral("Hvis der er beløb på linjen, skal der vælges en konto")
               : QStringLiteral("Hvis der er beløb på linjen, skal der vælges en vare");
}

std::optional<int> FakturaAntalFraTekst(const QString &Tekst, QString *Fejl)
{
    // Dots are accepted only between full groups of three, so "1.000" passes and "1.00" is refused
    // instead of being read as 100.
    static const QRegularExpression form(
        QStringLiteral("^\\s*[-+]?(\\d{1,3}(\\.\\d{3})+|\\d+)\\s*$"));
    const auto refuse = [Fejl](const QString &Message) -> std::optional<int> {
        if (Fejl)
            *Fejl = Message;
        return std::nullopt;
    };
    if (!form.match(Tekst).hasMatch())
        return refuse(QStringLiteral("Antal skal være et helt tal, fx 2 eller 1.000."));
    QString digits = Tekst.trimmed();
    digits.remove(u'.');
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok)
        return refuse(QStringLiteral("Antal er for stort."));
    return value;
}

std::optional<db::Decimal> FakturaBeloebFraTekst(const QString &Tekst, QString *Fejl)
{
    // Fejl may be null and is written only on failure, so a caller must not read it as a success
    // flag.
    const std::optional<db::Decimal> amount = UvoAmountFromText(Tekst.trimmed());
    if (!amount && Fejl)
        *Fejl = UvoAmountTextError(Tekst.trimmed());
    return amount;
}

QString FakturaTekstFejl(const QString &Tekst)
{
    // The untrimmed length counts, spaces included: 50 passes, 51 is refused. QString counts
    // UTF-16 units, so a character outside the basic plane takes two.
    if (Tekst.size() <= FakturaTekstMaks)
        return {};
    return QStringLiteral("Teksten må højst være %1 tegn; den er %2.")
        .arg(FakturaTekstMaks)
        .arg(Tekst.size());
}
