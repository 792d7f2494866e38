/*
 * Gives print tests a data module on two test databases, a signed-in user with a school, and
 * helpers that insert printouts, templates and sorting criteria. The user and the country settings
 * are shared by the whole test program, so SetUp saves what it overwrites and TearDown puts it
 * back. A derived fixture with a SetUp of its own has to call this one first. The fixture keeps
 * one hold on the shared database throughout, which the count of remaining holds leaves out.
 */
#pragma once

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <memory>
#include <QByteArray>
#include <QVariant>

namespace printtest {

// The data module on a school and a shared test database, with user 7 signed in at school 280 of
// municipality 101, whose administration school has the code 500; another municipality's
// administration has 600. Print dialogs are answered from the test's script.
class PrintFixture : public testing::Test
{
protected:
    // SetUp writes 280, 500 and 600 out again in its SQL, so a change here has to be made there
    // too.
    enum : int { BrugerId = 7, Skolekode = 280, Forvaltning = 500, OtherForvaltning = 600 };

    void SetUp() override
    {
        school.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, FORVALTNING) "
                    "VALUES (1, 280, 'Vindrop Skole', 101, 0)");
        school.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, FORVALTNING) "
                    "VALUES (2, 500, 'Skoleforvaltningen', 101, 1)");
        school.exec("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, FORVALTNING) "
                    "VALUES (3, 600, 'Anden forvaltning', 202, 1)");
        // Attached before AcquireSharedDb() below, which takes a hold on the shared database
        // through the data module.
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        // The fixture's own hold, so that the shared database stays attached between runs: the
        // last release disconnects it, and only the sign-in could connect it again.
        dm.AcquireSharedDb();

        TBruger &b = Bruger();
        savedUser = b.BrugerId;
        savedDestination = b.UdskriftDestination;
        // Moved out, which leaves the user without a school until the new one is set below.
        savedSchool = std::move(b.Skole);
        savedCountry = CountrySettings().Country;
        b.BrugerId = BrugerId;
        b.UdskriftDestination = -1;
        // Id 1 is the first row inserted above, and the fields are filled in by hand to match it.
        b.Skole = std::make_unique<TSkole>(1);
        b.Skole->Skolekode = Skolekode;
        b.Skole->Skolenavn = QStringLiteral("Vindrop Skole");
        b.Skole->AdminKommune = 101;
        CountrySettings().Country = 0;
    }

    // Gives back the hold taken in SetUp. Moving the saved school back also destroys the one made
    // for the test.
    void TearDown() override
    {
        dm.ReleaseSharedDb();
        TBruger &b = Bruger();
        b.BrugerId = savedUser;
        b.UdskriftDestination = savedDestination;
        b.Skole = std::move(savedSchool);
        CountrySettings().Country = savedCountry;
    }

    // Without a defaultId the column is stored as NULL, so the printout has no default template.
    void addPrintout(int id, const QString &navn, const QString &type,
                     const QVariant &defaultId = {})
    {
        db::Transaction tr(shared.database());
        db::Query q(shared.database(), tr,
                    "INSERT INTO UDSKRIFT (ID, NAVN, UDSKRIFT_TYPE, DEFAULT_SKABELON_ID) "
                    "VALUES (:ID, :NAVN, :UDSKRIFT_TYPE, :DEFAULT_SKABELON_ID)");
        q.setParam("ID", id);
        q.setParam("NAVN", navn);
        q.setParam("UDSKRIFT_TYPE", type);
        q.setParam("DEFAULT_SKABELON_ID", defaultId);
        q.execQuery();
        // Committed so that other transactions on the shared database can see the row.
        tr.commit();
    }

    // Tests fill this by position, as in {id, 1, {}, "A"}, so a new field belongs at the end.
    struct TemplateRow
    {
        int udskriftId = 0;
        int ejerType = 1;
        // Left unset it is stored as NULL, for a template that is not tied to a school.
        QVariant skolekode;
        QString navn;
        QByteArray file;
        QVariant licensId;
        QByteArray sketch;
    };

    // Returns the new template's id.
    int addTemplate(const TemplateRow &row)
    {
        db::Transaction tr(shared.database());
        db::Query q(shared.database(), tr,
                    "INSERT INTO SKABELON (EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, "
                    "SKABELON_FIL, SKETCH_FIL, LICENS_ID) VALUES (:EJER_TYPE_ID, :UDSKRIFT_ID, "
                    ":SKOLEKODE, :NAVN, :SKABELON_FIL, :SKETCH_FIL, :LICENS_ID) RETURNING ID");
        q.setParam("EJER_TYPE_ID", row.ejerType);
        q.setParam("UDSKRIFT_ID", row.udskriftId);
        q.setParam("SKOLEKODE", row.skolekode);
        q.setParam("NAVN", row.navn);
        // Null and empty differ here: a byte array that was never set becomes NULL, while one set
        // to an empty text is stored as an empty value.
        q.setParam("SKABELON_FIL", row.file.isNull() ? QVariant() : QVariant(row.file));
        q.setParam("SKETCH_FIL", row.sketch.isNull() ? QVariant() : QVariant(row.sketch));
        q.setParam("LICENS_ID", row.licensId);
        q.execQuery();
        // Read while the statement and its transaction are still open, since the id comes from the
        // RETURNING clause.
        const int id = q.fieldByName("ID").asInteger();
        tr.commit();
        return id;
    }

    // For a default that is known only when addTemplate() has returned its id. An udskriftId
    // without a row changes nothing.
    void setDefault(int udskriftId, int skabelonId)
    {
        shared.exec(QStringLiteral("UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = %1 WHERE ID = %2")
                        .arg(skabelonId)
                        .arg(udskriftId));
    }

    // navn and column go into the text in one call of arg(), so a place marker inside navn is not
    // filled with the column.
    void addCriterion(int id, int udskriftId, const QString &navn, const QString &column,
                      int sortOrder)
    {
        shared.exec(QStringLiteral("INSERT INTO UDSKRIFTSORTERINGSSTANDARD (ID, UDSKRIFT_ID, "
                                   "KRITERIENAVN, COLUMNNAME, SORTORDER) VALUES (%1, %2, '%3', "
                                   "'%4', %5)")
                        .arg(id)
                        .arg(udskriftId)
                        .arg(navn, column)
                        .arg(sortOrder));
    }

    // How many holds of the shared database the code under test has left.
    int sharedHeld() const { return dm.SharedAcquireCount - 1; }

    // A result that is not a number, NULL included, counts as 0.
    int sharedCount(const QString &sql) { return shared.scalar(sql).toInt(); }

    // Members are destroyed in reverse order, so the data module goes before the two databases it
    // is attached to.
    tests::TestDatabase school;
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedPrintDialogs printDialogs;

private:
    // These start values only hold until SetUp has stored the real ones.
    int savedUser = -1;
    int savedDestination = -1;
    std::unique_ptr<TSkole> savedSchool;
    quint8 savedCountry = 0;
};

} // namespace printtest
