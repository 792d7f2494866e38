// The private school's demo user imports the demo Betalingsservice file of two payment days into
// the incoming-payments journal, over the local services, on the demo books.

#include "app/tests/startup_fixture.h"

#include "core/db/dataset.h"
#include "core/dm/dm_common.h"
#include "economy/core/kladde_window.h"
#include "localserver/demo_journal_import_files.h"
#include "tests/support/scripted_save_dialogs.h"
#include "util/registry.h"

#include <QAction>
#include <QDate>
#include <QFileInfo>
#include <QPointer>

namespace {

using tests::StartupTest;

// Starts the main window as the demo user, opens journal 87200, imports one payment file through
// the journal's own action and counts the resulting lines.
TEST_F(StartupTest, TheDemoUserImportsTheDemoPaymentsIntoTheIncomingPaymentsJournal)
{
    const local::DemoJournalImportFiles files = local::writeDemoJournalImportFiles(
        school.database(), dir.file("Kladdeimport"), dir.file("Kladdeimport/Arkiv"),
        QDate::currentDate().addDays(-2));
    setPassword(5, QString::fromLatin1(demoPassword));
    startServices();
    // The current school is stored before the window is made, so that the startup finds it.
    settings.registry()->setValue("Bruger/AKTUELSKOLEID", 7520);
    logins.push_back({"demo.friskole", demoPassword});
    tests::ScriptedSaveDialogs saves;
    TDMCommon common;
    auto form = makeForm({"-local"});
    ASSERT_TRUE(form->FormShow()) << dialogs.messageTexts().join('\n').toStdString();
    // QPointer turns null if the window is deleted, so the assertion after it also covers a window
    // that has already closed itself.
    QPointer<TfrmPosteringsKladde> w = ShowPosteringsKladde(form.get(), 87200);
    ASSERT_FALSE(w.isNull());
    ASSERT_TRUE(w->actImporterIndbetaling->isEnabled());
    // The file choice is queued before the action is triggered, because the import asks for it
    // while trigger() is still running.
    saves.choose(files.Betalingsservice, 1);
    w->actImporterIndbetaling->trigger();
    EXPECT_EQ(w->Linjer().recordCount(), 7) << dialogs.messageTexts().join('\n').toStdString();
    // After the import the file is gone from the place it was chosen from.
    EXPECT_FALSE(QFileInfo::exists(files.Betalingsservice));
    w->resize(1400, 700);
    if (const QString folder = qEnvironmentVariable("ZOP_SCREENSHOTS"); !folder.isEmpty())
        w->grab().save(folder + "/kladde_indbetalinger.png");
    w->close();
}

} // namespace
