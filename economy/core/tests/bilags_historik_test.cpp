/*
 * Checks the history kept for vouchers: the rows written to TUVOPA_BILAG_HISTORIK and the window
 * that lists them. The writing tests call the static functions of TBilagsHistorik and read the
 * table back through history(), which sees committed rows only, so it tells a pending entry from a
 * stored one. The window tests either script the modal dialog that ShowHistory opens, or fill in
 * the window's fields by hand and call Prepare(). Vouchers 90060 and 90061 recur throughout: the
 * first has the number F000101, the second has none and is named by its id.
 */
#include "economy/core/bilags_historik.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "economy/core/tests/bogforing_fixture.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

// Inside the fixture's namespace, so that its names win over those of other test files.
namespace economytest {

namespace {

class BilagsHistorikTest : public BogforingTest
{
protected:
    // Gives a voucher's entries as "type|text|user|books". Ids below 91000 are left out because
    // voucher 90060 already has older entries, which the window test below lists.
    QStringList history(int bilagsId)
    {
        return rows(QStringLiteral("SELECT BILAGSHIST_TYPE_ID, TEKST, BRUGERNAVN, REGNSKABS_ID "
                                   "FROM TUVOPA_BILAG_HISTORIK WHERE BILAGS_ID = %1 AND ID >= "
                                   "91000 ORDER BY ID")
                        .arg(bilagsId));
    }
};

} // namespace

TEST_F(BilagsHistorikTest, AnEntryIsCommittedByItselfOrLeftToTheCallersTransaction)
{
    // Without a transaction the call commits by itself, so the entry is there for history() at
    // once.
    TBilagsHistorik::AddEntry(TBilagsHistorik::Udskrevet, 90060, nullptr, "udskrevet som PDF");
    EXPECT_EQ(history(90060), QStringList({"3|udskrevet som PDF|tester|1"}));

    // With a transaction given, the entry waits for the caller: the rollback removes it and the
    // count stays at 1. The same object is then used again for the next entry.
    db::Transaction tr(&dm.pFIBDatabase);
    TBilagsHistorik::AddEntry(TBilagsHistorik::Bogfoert, 90060, &tr);
    EXPECT_EQ(history(90060).size(), 1) << "not yet committed";
    tr.rollback();
    EXPECT_EQ(history(90060).size(), 1);

    // 80 characters go in and 50 are stored. The row is the second one, as the rolled back entry
    // left nothing behind.
    TBilagsHistorik::AddEntry(TBilagsHistorik::Bogfoert, 90060, &tr, QString(80, u'x'));
    tr.commit();
    EXPECT_EQ(history(90060).value(1), "7|" + QString(50, u'x') + "|tester|1")
        << "a long text is cut to the column";
}

TEST_F(BilagsHistorikTest, CopyEntriesNameTheOtherVoucherByNumberOrId)
{
    // One call writes two entries, type 6 on the source and type 5 on the copy, each naming the
    // other voucher. A voucher without a number is worded differently in the two: "faktura(SysId
    // 90061)" on the source, "faktura(90061)" on the copy.
    const struct
    {
        int fra, til;
        QStringList fraHistory, tilHistory;
    } cases[] = {
        {90060, 90061, {"6|faktura(SysId 90061)|tester|1"}, {"5|fakturanr. F000101|tester|1"}},
        {90061, 90060, {"6|fakturanr. F000101|tester|1"}, {"5|faktura(90061)|tester|1"}},
    };
    for (const auto &c : cases) {
        // Both cases use the same two vouchers, so the entries of the case before must go first.
        school.exec("DELETE FROM TUVOPA_BILAG_HISTORIK WHERE ID >= 91000");
        db::Transaction tr(&dm.pFIBDatabase);
        TBilagsHistorik::AddCopyEntries(c.fra, c.til, &tr);
        tr.commit();
        EXPECT_EQ(history(c.fra), c.fraHistory) << c.fra;
        EXPECT_EQ(history(c.til), c.tilHistory) << c.fra;
    }
}

TEST_F(BilagsHistorikTest, CopyEntriesRefuseAMissingVoucherAndSeeACopyMadeInTheTransaction)
{
    db::Transaction tr(&dm.pFIBDatabase);
    EXPECT_EQ(messageOf([&] { TBilagsHistorik::AddCopyEntries(4711, 90060, &tr); }),
              "Fra bilag blev ikke fundet");
    EXPECT_EQ(messageOf([&] { TBilagsHistorik::AddCopyEntries(90060, 4711, &tr); }),
              "Til bilag blev ikke fundet");
    EXPECT_TRUE(history(90060).isEmpty());

    // The new voucher exists only inside tr, so AddCopyEntries finds it only if it looks it up in
    // the transaction it is given.
    db::Query copy(dm.pFIBDatabase, tr,
                   "INSERT INTO TUVOPA_BILAG (ID, REGNSKABS_ID, NUMMER, DELETED) VALUES (90062, 1, "
                   "NULL, 0)");
    copy.execQuery();
    TBilagsHistorik::AddCopyEntries(90060, 90062, &tr);
    tr.commit();
    EXPECT_EQ(history(90062), QStringList({"5|fakturanr. F000101|tester|1"}));
}

TEST_F(BilagsHistorikTest, TheWindowListsTheLiveEntriesNewestFirstUnderTheVouchersNumber)
{
    // A numbered voucher, one without a number and one that does not exist; the last still opens,
    // with a plain caption and an empty list.
    const struct
    {
        int bilagsId;
        QString caption;
        QStringList events;
    } cases[] = {
        {90060, "Historik for fakturanr. F000101", {"Sendt til PBS", "Oprettet manuelt"}},
        {90061, "Historik for faktura(SysId 90061)", {}},
        {4711, "Historik", {}},
    };
    for (const auto &c : cases) {
        tests::ScriptedModals modals;
        // The script must be registered before ShowHistory, which runs the dialog modally; the
        // Escape at the end of the script is what closes it.
        modals.expect("frmBilagsHistorik", [&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), c.caption);
            auto *grid = d.findChild<grid::GridView *>("cxgHistorik");
            ASSERT_NE(grid, nullptr);
            QStringList captions, events;
            for (const char *f : {"CREATED", "BETEGNELSE", "TEKST", "BRUGERNAVN"})
                captions << grid->gridModel()
                                ->headerData(grid->columnOfField(f), Qt::Horizontal)
                                .toString();
            EXPECT_EQ(captions, QStringList({"Dato / tid", QString::fromUtf8("Hændelse"), "Tekst",
                                             "Bruger"}));
            for (int r = 0; r < grid->gridModel()->rowCount(); ++r)
                events << grid->value(r, "BETEGNELSE").toString();
            EXPECT_EQ(events, c.events);
            QTest::keyClick(&d, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible()) << "Escape clicks \"&Luk\"";
        });
        TBilagsHistorik::ShowHistory(c.bilagsId, nullptr);
        // Without this count the test could pass with the script never run, and its expectations
        // never checked.
        EXPECT_EQ(modals.windowsShown(), 1);
    }
}

TEST_F(BilagsHistorikTest, TheWindowRefusesToOpenWithoutItsParameters)
{
    db::Transaction &read = OkonomiSystem()->ReadTransaction();
    // Each case spoils one parameter and keeps the other three valid, so the message can come from
    // that one alone. An id of -1 counts as not set.
    const struct
    {
        db::Database *database;
        db::Transaction *transaction;
        int bilagsId, regnskabsId;
        const char *expected;
    } cases[] = {
        {nullptr, &read, 90060, 1, "Database is not assigned"},
        {&dm.pFIBDatabase, nullptr, 90060, 1, "Transaction is not assigned"},
        {&dm.pFIBDatabase, &read, -1, 1, "BilagsID is not set"},
        {&dm.pFIBDatabase, &read, 90060, -1, "Regnskabs_ID is not set"},
    };
    for (const auto &c : cases) {
        TfrmBilagsHistorik w;
        w.Database = c.database;
        w.Transaction = c.transaction;
        w.BilagsId = c.bilagsId;
        w.RegnskabsId = c.regnskabsId;
        EXPECT_EQ(messageOf([&] { w.Prepare(); }), c.expected);
    }
}

} // namespace economytest
