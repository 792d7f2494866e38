/*
 * Checks how filters in the "label|pattern" form are turned into Qt name filters, and how the save
 * and open dialogs use them. The dialogs are driven by scripted handlers, which are queued first
 * and run while the dialog is open. The folder of the last file is remembered outside the dialog
 * objects, so the second dialog depends on what the first one saved.
 */
#include "shell/save_dialog.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

TEST(SaveDialog, FiltersInTheirPipeFormBecomeQtNameFilters)
{
    // Labels and patterns come in pairs. The pattern wins over one already in the label, so
    // (*.HTML) becomes (*.html), and a label without one, such as Tekst, gets it added.
    EXPECT_EQ(shell::qtNameFilters("Excel (*.xlsx)|*.xlsx|Webdokument (*.HTML)|*.html|"
                                   "XMLdokument (*.XML)|*.xml|Tekst|*.txt"),
              QStringList({"Excel (*.xlsx)", "Webdokument (*.html)", "XMLdokument (*.xml)",
                           "Tekst (*.txt)"}));
    // Semicolons between patterns become spaces, and a last label with no pattern is left out.
    EXPECT_EQ(shell::qtNameFilters("Billeder|*.jpg;*.png|Uden mønster"),
              QStringList{"Billeder (*.jpg *.png)"});
}

TEST(SaveDialog, TheDefaultDialogGivesTheChosenFileAndFilter)
{
    tests::TempDir dir;
    // Forgets any remembered folder, so the dialog starts as in a fresh session. The same call at
    // the end keeps this test's temporary folder from reaching later tests.
    shell::RememberFileDialogFolder({});
    tests::ScriptedModals modals;
    modals.expect("", [&](QDialog &window) {
        auto &dialog = static_cast<QFileDialog &>(window);
        EXPECT_EQ(dialog.selectedNameFilter(), "Webdokument (*.html)");
        dialog.selectNameFilter("Tekst (*.txt)");
        // Qt sends this signal when a user picks a filter, not when code selects one, so the
        // handler sends it itself.
        Q_EMIT dialog.filterSelected("Tekst (*.txt)");
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        EXPECT_EQ(QDir(dialog.directory()).absolutePath(),
                  QDir(QDir(documents).exists() ? documents : QDir::homePath()).absolutePath())
            << "a name without a folder starts in the documents, not the working folder";
        dialog.selectFile(dir.file("liste"));
        window.accept(); // QFileDialog::accept, which checks the name
    });
    const auto choice = SaveDialogs().askSaveFileName(
        {"Eksport", "Webdokument|*.html|Tekst|*.txt", 1, "", "", true});
    ASSERT_TRUE(choice.has_value());
    // The name was typed as "liste"; the extension comes from the filter picked in the dialog.
    // Filter indexes count from 1, so Tekst is 2.
    EXPECT_EQ(choice->fileName, dir.file("liste.txt"));
    EXPECT_EQ(choice->filterIndex, 2);

    modals.expect("", [&](QDialog &window) {
        auto &dialog = static_cast<QFileDialog &>(window);
        EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QDir(dir.path()).absolutePath())
            << "the next dialog opens where the last file was saved";
        window.reject();
    });
    EXPECT_FALSE(
        SaveDialogs().askOpenFileName({"Åbn", "Tekst|*.txt", 1, "elever.txt"}).has_value());
    EXPECT_EQ(shell::FileDialogFolder("/srv/skole/liste.csv"), "/srv/skole");
    shell::RememberFileDialogFolder({});
}
