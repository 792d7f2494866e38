#pragma once

#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDate>

// The demo school (id 1, Aarhus) in 2026/27 at the work date 1 December 2026, in Denmark, with
// the grade module's facade over a copy of the demo database; the user's state is put back after.
class KarakterDemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        saved = std::move(Bruger().Skole);
        Bruger().Skole = std::make_unique<TSkole>(1);
        Bruger().Skole->KommuneId = 751;
        savedSchoolId = Bruger().AktuelSkoleId;
        Bruger().AktuelSkoleId = 1;
        savedDate = Bruger().Arbejdsdato;
        Bruger().Arbejdsdato = QDate(2026, 12, 1);
        savedYear = Bruger().Skoleaar;
        Bruger().Skoleaar = 2026;
        CountrySettings().Country = 0;
        karakter = std::make_unique<TKarakter>(dm.pFIBDatabase);
    }
    void TearDown() override
    {
        karakter.reset();
        Bruger().Skole = std::move(saved);
        Bruger().AktuelSkoleId = savedSchoolId;
        Bruger().Arbejdsdato = savedDate;
        Bruger().Skoleaar = savedYear;
        CountrySettings().Country = 0;
    }

    QVariant value(const QString &sql) { return school.scalar(sql); }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    std::unique_ptr<TKarakter> karakter;

private:
    std::unique_ptr<TSkole> saved;
    int savedSchoolId = 0;
    QDate savedDate;
    int savedYear = 0;
};
