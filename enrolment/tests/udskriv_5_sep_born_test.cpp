/*
 * Checks the dialog in which municipalities are ticked before the 5 September list is printed. A
 * fixture feeds it a small dataset of pupil rows made from constants. Scripted handlers tick and
 * press buttons, and the tests compare the entries shown with the codes returned. The dialog reads
 * the dataset to its end, so a test that calls it again has to move back to the first row before.
 */
#include "core/db/dataset.h"
#include "enrolment/udskriv_5_sep_born.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QListWidget>

namespace {

// Pupil rows as the 5 September list hands them over, ordered by municipality code.
class VaelgKommunerTest : public ::testing::Test
{
protected:
    VaelgKommunerTest()
        : tr(db.database())
        , pupils(&db.database(), &tr)
    {
        // The rows without a usable code, null and 0, must not appear in the dialog. The doubled
        // ones must merge into one entry each, so seven rows end as three municipalities.
        const char *const rows[][2] = {
            {"NULL", "NULL"},      {"0", "''"},         {"101", "'Vindrup'"}, {"101", "'Vindrup'"},
            {"480", "'Havbjerg'"}, {"751", "'Aarhus'"}, {"751", "'Aarhus'"},
        };
        QStringList parts;
        // RDB$DATABASE is Firebird's system table with a single row, so each SELECT gives one
        // pupil and no table has to be filled. The casts give the null row the same column types
        // as the others. UNION ALL keeps the duplicates that the test needs.
        for (const auto &r : rows)
            parts << QString("SELECT CAST(%1 AS INTEGER) AS KOMMUNE_KODE, CAST(%2 AS VARCHAR(50)) "
                             "AS KOMMUNE_NAVN FROM RDB$DATABASE")
                         .arg(r[0], r[1]);
        pupils.setSelectSQL(parts.join(" UNION ALL "));
        pupils.open();
    }
    // Ends the transaction that the open dataset reads in, before the members are destroyed.
    ~VaelgKommunerTest() override { tr.commit(); }

    tests::TestDatabase db;
    db::Transaction tr;
    db::DataSet pupils;
    tests::ScriptedModals modals;
};

TEST_F(VaelgKommunerTest, OneTickedEntryPerMunicipalitySortedByNameAndTheTickedCodesBack)
{
    QStringList shown;
    modals.expect("frmUdskriv_5_sep_born", [&](QDialog &d) {
        auto &w = static_cast<TfrmUdskriv_5_sep_born &>(d);
        EXPECT_EQ(w.windowTitle(), "Vælg kommuner");
        for (int i = 0; i < w.lbKommuner->count(); ++i)
            shown << w.lbKommuner->item(i)->text() +
                         (w.lbKommuner->item(i)->checkState() == Qt::Checked ? "+" : "-");
        // Item 1 is Havbjerg only because the entries are sorted by name. The codes come back in
        // that order too, which is why 751 stands before 101.
        w.lbKommuner->item(1)->setCheckState(Qt::Unchecked); // Havbjerg
        tests::clickButton(d, "btnUdskriv");
    });
    const std::optional<QStringList> codes =
        TfrmUdskriv_5_sep_born::SelectMunicipalities(nullptr, pupils);
    EXPECT_EQ(shown, (QStringList{"Aarhus+", "Havbjerg+", "Vindrup+"}));
    ASSERT_TRUE(codes.has_value());
    EXPECT_EQ(*codes, (QStringList{"751", "101"}));
    EXPECT_TRUE(pupils.eof()); // left at its end
}

TEST_F(VaelgKommunerTest, NoneTickedIsAnEmptyListAndCancelIsNone)
{
    modals.expect("frmUdskriv_5_sep_born", [](QDialog &d) {
        auto &w = static_cast<TfrmUdskriv_5_sep_born &>(d);
        w.findChild<QAction *>("mniVaelgIngen")->trigger();
        tests::clickButton(d, "btnUdskriv");
    });
    std::optional<QStringList> codes =
        TfrmUdskriv_5_sep_born::SelectMunicipalities(nullptr, pupils);
    ASSERT_TRUE(codes.has_value());
    // An empty list is a valid answer, "print for none", and must differ from the missing value
    // that a cancelled dialog gives.
    EXPECT_TRUE(codes->isEmpty());

    // The first call left the dataset at its end, and from there the next dialog would find no
    // rows.
    pupils.first();
    modals.expect("frmUdskriv_5_sep_born", [](QDialog &d) {
        auto &w = static_cast<TfrmUdskriv_5_sep_born &>(d);
        w.findChild<QAction *>("mniVaelgIngen")->trigger();
        w.findChild<QAction *>("mniVaelgAlle")->trigger();
        tests::clickButton(d, "btnUdskriv");
    });
    codes = TfrmUdskriv_5_sep_born::SelectMunicipalities(nullptr, pupils);
    ASSERT_TRUE(codes.has_value());
    EXPECT_EQ(*codes, (QStringList{"751", "480", "101"}));

    pupils.first();
    modals.expect("frmUdskriv_5_sep_born", [](QDialog &d) { tests::clickButton(d, "btnCancel"); });
    EXPECT_FALSE(TfrmUdskriv_5_sep_born::SelectMunicipalities(nullptr, pupils).has_value());
}

} // namespace
