/*
 * Holds the rules of the enrolment wizard apart from its window. CprTilOpslag decides when typed
 * text can be looked up, GuideAktivering says which parts of the window are open, and the two Gem
 * functions carry the entered values over to the enrolment object, its wishes and its child.
 * Nothing here commits; that is left to the caller.
 */
#include "enrolment/skole_indskrivningsguide_regler.h"

#include "enrolment/indskrivning.h"
#include "enrolment/indskrivningsonske.h"
#include "enrolment/person.h"
#include "util/cpr_number.h"

void GemSkoleOnsker(TIndskrivning &Indskrivning, const TOnskeRaekker &Raekker)
{
    TIndskrivningsonskeListe *onsker = Indskrivning.Onsker();
    // Each row keeps the wish it showed, so a row's wish is never confused with one that a later
    // row has just appended (wishes 1 and 3 on an empty enrolment keep both).
    std::array<TIndskrivningsonske *, 3> raekkensOnske{};
    // The null test further down relies on Items giving null for a row that has no wish yet.
    for (int n = 0; n < int(Raekker.size()); ++n)
        raekkensOnske[n] = onsker->Items(n);
    for (int n = 0; n < int(Raekker.size()); ++n) {
        const TOnskeRaekke &r = Raekker[n];
        if (!r.Skole)
            continue;
        TIndskrivningsonske *onske = raekkensOnske[n];
        if (!onske) {
            onske = TIndskrivningsonske::Create(*Indskrivning.Database, r.Skole->GetId(),
                                                Indskrivning.GetId(), *Indskrivning.UnitOfWork);
            onske->SetSkole(r.Skole);
            onske->MarkNew();
            onsker->Add(onske);
        } else {
            onske->SetSkole(r.Skole);
        }
        onske->SetSFO(r.SFO);
        onske->SetAfdeling(r.Afdeling);
        // Rows 2 and 3 get null here even if the caller has filled the field.
        onske->SetAlternativAfdeling(n == 0 ? r.AlternativAfdeling : nullptr);
        onske->SetTermin(r.Termin);
    }
    // The index is looked up at the moment of each deletion, since an earlier one may have moved
    // the wish. With wishes A, B, C and rows 1 and 3 emptied, C goes first, then A, and B is left.
    for (int n = int(Raekker.size()) - 1; n >= 0; --n)
        if (!Raekker[n].Skole && raekkensOnske[n])
            onsker->Delete(int(onsker->GetList().indexOf(raekkensOnske[n])));
}

void GemYderligereOplysninger(TIndskrivning &Indskrivning, const TYderligereOplysninger &Info)
{
    Indskrivning.SetBornehave(Info.Bornehave);
    Indskrivning.SetMaUdveksleBornehave(Info.MaUdveksleBornehave);
    Indskrivning.SetSprogscreening(Info.Sprogscreening);
    Indskrivning.SetKommentar(Info.Kommentar);
    Indskrivning.SetPladsfordelersNotat(Info.PladsfordelersNotat);
    Indskrivning.SetIndskrivningStartet(true);
    if (Indskrivning.Indskrivningstype() == TIndskrivningstype::itUkendt)
        Indskrivning.SetIndskrivningstype(TIndskrivningstype::itZop);
    if (TPerson *barn = Indskrivning.Person())
        barn->SetModersmal(Info.Modersmal);
    Indskrivning.SetFotoTilladelse(Info.FotoTilladelse);
    Indskrivning.SetTransportTilladelse(Info.TransportTilladelse);
    Indskrivning.SetSpecialTilbud(Info.SpecialTilbud);
    // Has to come after the flag was set to true above, so that the special offer wins.
    if (Info.SpecialTilbud)
        Indskrivning.SetIndskrivningStartet(false);
}

TGuideAktivering GuideAktivering(bool BarnFundet, const std::array<bool, 3> &HarSkole,
                                 bool Etableret)
{
    TGuideAktivering a;
    a.Vaelger[0] = BarnFundet;
    // A picker opens when its own row or the row before it has a school. With a school in row 1
    // alone, pickers 1 and 2 are open and 3 is shut.
    a.Vaelger[1] = BarnFundet && (HarSkole[0] || HarSkole[1]);
    a.Vaelger[2] = BarnFundet && (HarSkole[1] || HarSkole[2]);
    for (int n = 0; n < 3; ++n) {
        a.Raekke[n] = BarnFundet && HarSkole[n] && !Etableret;
        if (Etableret)
            a.Vaelger[n] = false;
    }
    return a;
}

TCprOpslag CprTilOpslag(const QString &Text)
{
    const QString t = Text.trimmed();
    // The length is tested first, so half-typed text brings no message.
    if (t.size() != 10)
        return {};
    if (TPersonNummerHelper::DigitsOnly(t) != t)
        return {{}, QStringLiteral("CPR nummeret skal bestå af 10 cifre.")};
    if (!TPersonNummerHelper::IsValid(t))
        return {{}, QStringLiteral("CPR-nummeret er ikke gyldigt.")};
    return {t, {}};
}
