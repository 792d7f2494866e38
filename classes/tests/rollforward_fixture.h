#pragma once

#include "classes/tests/classes_fixture.h"

namespace tests {

// The demo rows of the year's roll-forward are Lindebjergskolen's, a school in a municipality of
// its own, so that no count of the demo school or of its neighbours changes.
class RollforwardSchoolTest : public DemoSchoolWindowTest
{
protected:
    void SetUp() override
    {
        DemoSchoolWindowTest::SetUp();
        TBruger &b = Bruger();
        b.AktuelSkoleId = 38000;
        b.Skole->Id = 38000;
        b.Skole->KommuneId = 38800;
        b.Skole->Skolekode = 388001;
        b.Skole->Skolenavn = QStringLiteral("Lindebjergskolen");
        b.SkoleaarId = 38001;
    }
};

} // namespace tests
