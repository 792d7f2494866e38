#pragma once

#include "printing/letters/tests/letter_print_fixture.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

namespace printtest {

// The demo's municipality Havbjerg (480): its administration (480), the own schools Havbjerg
// Skole (481), Klitskolen (482) and Engskolen (483) and the private school Havbjerg Friskole
// (484); school year 2026/27, work date 1 October 2026.
class HavbjergFixture : public letters::testing::LetterPrintFixture
{
protected:
    void SetUp() override
    {
        LetterPrintFixture::SetUp();
        Bruger().Skoleaar = 2026;
        Bruger().Arbejdsdato = QDate(2026, 10, 1);
    }

    void signInAt(int id, int kode, const QString &navn, int kommune, bool forvaltning)
    {
        TBruger &b = Bruger();
        b.AktuelSkoleId = id;
        b.Skole = std::make_unique<TSkole>(id);
        b.Skole->Skolekode = kode;
        b.Skole->Skolenavn = navn;
        b.Skole->KommuneId = kommune;
        b.Skole->AdminKommune = kommune;
        b.Skole->KommuneNavn = kommune == 480 ? QStringLiteral("Havbjerg") : QString();
        b.Skole->Forvaltning = forvaltning;
    }

    // The values of a variable at each print of the last run, in order.
    QStringList printed(const QString &name)
    {
        QStringList out;
        for (const report::RecordedEvent &e : engines.last().events)
            if (e.line.startsWith(QLatin1String("print ->")))
                out << e.value(name);
        return out;
    }

    tests::RecordingEngines engines;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace printtest
