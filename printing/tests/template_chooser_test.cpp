#include "localserver/schema_tool.h"
#include "printing/controller/template_chooser.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/tests/print_fixture.h"
#include "shell/grid/grid_view.h"
#include "tests/support/private_server.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/temp_dir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The "list" type is what lets this content pass as a template of printout 900; the import test
// uses a "label" one to be refused.
const QByteArray kListe = R"({"type": "list", "objects": []})";
// Tail of the message that refuses web for a template. The tests compare only this end, so the
// wording before it is left open.
const QString kWebMsgEnd = "AskString$,AskStringChoice$,LoadFile$";

// The chooser and its editor as the default print dialog service shows them; their modal loops
// are run by the test's script.
class TemplateChooserTest : public printtest::PrintFixture
{
protected:
    // The printout must exist before a test adds templates to it. Passing nullptr puts the default
    // dialog service in place and returns the one that was active, which is kept for TearDown.
    void SetUp() override
    {
        PrintFixture::SetUp();
        addPrintout(900, "Klasseliste", "Liste");
        scripted = printing::setPrintDialogService(nullptr);
    }

    // Undoes SetUp in reverse: the earlier service goes back before the base fixture takes down
    // its own state.
    void TearDown() override
    {
        printing::setPrintDialogService(scripted);
        PrintFixture::TearDown();
    }

    static grid::GridView &gridOf(QDialog &d) { return *d.findChild<grid::GridView *>("cxGrid"); }
    // The view numbers its columns in grid model order, so the field's source column is mapped
    // first. The mapping goes through a cell of row 0, so the chooser must hold at least one
    // template.
    static bool columnShown(QDialog &d, const QString &field)
    {
        grid::GridView &g = gridOf(d);
        return !g.isColumnHidden(
            g.gridModel()
                ->mapFromSource(g.sourceModel()->index(0, g.columnOfField(field)))
                .column());
    }
    // Reads the dataset's current row, not the grid's selection. The cast is unchecked, so the
    // dialog passed in has to be the chooser.
    static QString currentName(QDialog &d)
    {
        auto &chooser = static_cast<TfrmUdskriftSkabelonVaelger &>(d);
        return chooser.GetTemplates()->fieldByName("NAVN").asString();
    }
    // Moves the dataset cursor, which decides the row that edit, copy and delete work on. A failed
    // ASSERT leaves only this helper, and the calling step goes on.
    static void select(QDialog &d, const QString &navn)
    {
        auto &chooser = static_cast<TfrmUdskriftSkabelonVaelger &>(d);
        ASSERT_TRUE(chooser.GetTemplates()->locate("NAVN", navn));
    }
    // Fires the action by object name without going through a button. The call returns only when
    // the dialogs the action opens have closed, so their steps must be queued beforehand.
    static void trigger(QDialog &d, const QString &action)
    {
        auto *a = d.findChild<QAction *>(action);
        ASSERT_NE(a, nullptr) << action.toStdString();
        a->trigger();
    }
    // The editor: the name typed, the owner chosen by its text (empty: left as it is).
    static tests::ScriptedModals::Step editor(const QString &navn, const QString &ejer = {},
                                              std::optional<bool> web = {})
    {
        // Captures by value because the step runs after editor() has returned and its arguments
        // are gone.
        return [=](QDialog &e) {
            e.findChild<QLineEdit *>("edtNavn")->setText(navn);
            if (!ejer.isEmpty()) {
                auto *box = e.findChild<QComboBox *>("cbEjer");
                // findText gives -1 for a text that is not offered, which clears the choice
                // instead of keeping the old owner.
                box->setCurrentIndex(box->findText(ejer));
            }
            // An empty optional leaves the box as the editor set it; false unticks it.
            if (web)
                e.findChild<QCheckBox *>("cbWeb")->setChecked(*web);
            // OK closes the editor only if its checks pass. After a refusal the caller's step has
            // to close it.
            tests::clickButton(e, "btnOk");
        };
    }
    // Counts over all printouts and owners, so a test that expects 1 also proves that no copy was
    // stored elsewhere.
    int templatesNamed(const QString &navn)
    {
        return sharedCount("SELECT COUNT(*) FROM SKABELON WHERE NAVN = '" + navn + "'");
    }

    printing::PrintDialogService *scripted = nullptr;
    tests::RecordingEngines engines;
    tests::ScriptedModals modals;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedSaveDialogs saveDialogs;
};

TEST_F(TemplateChooserTest, PrintModeShowsOnlyTheTemplatesAndAnswersTheFilter)
{
    const int a = addTemplate({900, 3, Skolekode, "A-liste", kListe});
    const int b = addTemplate({900, 3, Skolekode, "B-liste", kListe});
    addCriterion(1, 900, "Navn", "P.NAVN", 0);

    // The proposed row: the user's last template, else the printout's default, else the first.
    const struct
    {
        QVariant last;
        QVariant standard;
        QString expected;
    } cases[] = {
        {b, a, "B-liste"},
        {QVariant(), b, "B-liste"},
        {QVariant(), QVariant(), "A-liste"},
    };
    for (const auto &c : cases) {
        // The first round stores B-liste as the last template. Left in place, it would also win in
        // the third round, where A-liste is expected.
        shared.exec("DELETE FROM UDSKRIFT_BRUGERINDSTILLING");
        if (c.last.isValid())
            shared.exec(QString("INSERT INTO UDSKRIFT_BRUGERINDSTILLING (UDSKRIFT_ID, BRUGER_ID, "
                                "SKABELON_ID) VALUES (900, 7, %1)")
                            .arg(c.last.toInt()));
        // NULL is written explicitly when the case has no default, since the second round leaves
        // B-liste as the default for the third.
        shared.exec("UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = " +
                    (c.standard.isValid() ? c.standard.toString() : QString("NULL")) +
                    " WHERE ID = 900");
        TUdskriftController controller(nullptr, 900);
        controller.ShowSiblingFilter = true;
        // Queued before ChooseTemplate, which blocks until the step closes the dialog. Capturing
        // by reference works because the step runs within that call, while the loop variables
        // still live.
        modals.expect("frmUdskriftSkabelonVaelger", [&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), "Vælg skabelon: Klasseliste");
            EXPECT_EQ(currentName(d), c.expected);
            EXPECT_TRUE(columnShown(d, "NAVN"));
            EXPECT_FALSE(columnShown(d, "EJER_TYPE"));
            EXPECT_FALSE(columnShown(d, "WEB"));
            for (const char *name : {"btnOpretNy", "btnImporter"})
                EXPECT_FALSE(d.findChild<QPushButton *>(name)->isVisible()) << name;
            EXPECT_TRUE(d.findChild<QWidget *>("frUdskriftSortering")->isVisible());
            EXPECT_TRUE(d.findChild<QWidget *>("pnlFilter")->isVisible());
            EXPECT_FALSE(d.findChild<QWidget *>("cbMedtagBeskyttede")->isVisible());
            // The choice has to travel from the radio button to the controller: after OK,
            // SiblingFilter is expected to be 2.
            d.findChild<QRadioButton *>("rbAeldste")->setChecked(true);
            tests::clickButton(d, "btnOk");
        });
        ASSERT_TRUE(controller.ChooseTemplate());
        EXPECT_EQ(controller.SiblingFilter, 2);
        EXPECT_EQ(controller.Navn, "Klasseliste");
        // Nothing is selected in the step, so OK must return the id of the proposed row: b, b and
        // then a over the three rounds.
        EXPECT_EQ(controller.GetSkabelonId(), c.expected == "A-liste" ? a : b);
    }

    // "Luk" chooses nothing.
    TUdskriftController controller(nullptr, 900);
    modals.expect("frmUdskriftSkabelonVaelger",
                  [](QDialog &d) { tests::clickButton(d, "btnLuk"); });
    EXPECT_FALSE(controller.ChooseTemplate());
}

TEST_F(TemplateChooserTest, ImportingTakesTheFileAndItsSketchUnderTheProposedName)
{
    tests::TempDir dir;
    // The name is picked to test the proposal: "ZOP_Klasse_liste.lst" must come up in the editor
    // as "Klasse liste", without prefix and extension and with a space for the underscore.
    const QString file = dir.file("ZOP_Klasse_liste.lst");
    const QByteArray sketch = QByteArray::fromHex("ffd8ffe000104a4649460001") + "rest";
    // The sketch belongs to the template by sharing its base name, with .lsv in place of .lst.
    // Each QFile closes at the end of its round, so the bytes are on disk before the import reads
    // them.
    for (const auto &[name, bytes] :
         {std::pair{file, kListe}, std::pair{dir.file("ZOP_Klasse_liste.lsv"), sketch}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString empty = dir.file("tom.lst");
    // Opening for writing creates the file with no content; the temporary closes it at the end of
    // the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    // Valid JSON of the wrong kind, so the refusal must come from the type and not from a failure
    // to parse. The block closes the file before the import.
    const QString label = dir.file("etiket.lst");
    {
        QFile f(label);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"type": "label"})");
    }

    const QString plain = dir.file("uden_billede.lst");
    for (const auto &[name, bytes] :
         {std::pair{plain, kListe},
          std::pair{dir.file("uden_billede.lsv"), QByteArray::fromHex("89504e470d0a1a0a0000")}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The design controller opens the same chooser with owner, web and import on view, which print
    // mode hides.
    TDesignUdskriftController controller(nullptr, 900);
    modals.expect("frmUdskriftSkabelonVaelger", [&](QDialog &d) {
        EXPECT_TRUE(columnShown(d, "EJER_TYPE"));
        EXPECT_TRUE(columnShown(d, "WEB"));
        EXPECT_TRUE(d.findChild<QPushButton *>("btnImporter")->isVisible());

        // The file choice and the editor's step are both queued before the click, because the
        // click runs the whole import before it returns.
        saveDialogs.choose(file, 1);
        modals.expect("frmUdskriftSkabelonRediger", [](QDialog &e) {
            EXPECT_EQ(e.windowTitle(), "Ny skabelon");
            EXPECT_EQ(e.findChild<QLineEdit *>("edtNavn")->text(), "Klasse liste");
            EXPECT_FALSE(e.findChild<QCheckBox *>("cbWeb")->isVisible());
            // editor() only builds a step, so it is called here on the open dialog after the extra
            // checks.
            editor("Klasse liste", "Skole")(e);
        });
        tests::clickButton(d, "btnImporter");
        // The imported template must have become the current row.
        EXPECT_EQ(currentName(d), "Klasse liste");

        // Cancel in the editor appends nothing.
        saveDialogs.choose(file, 1);
        modals.expect("frmUdskriftSkabelonRediger",
                      [](QDialog &e) { tests::clickButton(e, "btnCancel"); });
        tests::clickButton(d, "btnImporter");

        // A sketch beside the file that is no JPEG picture is left out.
        saveDialogs.choose(plain, 1);
        modals.expect("frmUdskriftSkabelonRediger", editor("Uden billede", "Skole"));
        tests::clickButton(d, "btnImporter");

        // Files that are no template of this printout's kind are refused, naming the file.
        saveDialogs.choose(empty, 1);
        // No editor step is queued for the refused files: the refusal comes before the editor
        // would open.
        tests::clickButton(d, "btnImporter");
        saveDialogs.choose(label, 1);
        tests::clickButton(d, "btnImporter");
        // This file is never created, so the import fails at reading it.
        saveDialogs.choose(dir.file("findes_ikke.lst"), 1);
        tests::clickButton(d, "btnImporter");
        tests::clickButton(d, "btnLuk");
    });
    // The answer is false although two templates were stored: an import is saved as it happens,
    // whatever way the chooser is closed.
    EXPECT_FALSE(controller.ChooseTemplate());

    // One request for each click on import: stored, cancelled, without picture, empty, label and
    // missing file.
    ASSERT_EQ(saveDialogs.requests().size(), 6u);
    EXPECT_EQ(saveDialogs.requests()[0].title, "Importer skabelonfil");
    EXPECT_EQ(saveDialogs.requests()[0].filter, "*.lst|*.lst");
    EXPECT_EQ(templatesNamed("Klasse liste"), 1);
    // "Klasse liste" and "Uden billede"; the cancelled import and the three refused files add no
    // row.
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM SKABELON WHERE UDSKRIFT_ID = 900"), 2);
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM SKABELON WHERE NAVN = 'Uden billede' AND "
                          "SKETCH_FIL IS NULL AND SKABELON_FIL IS NOT NULL"),
              1);
    db::Transaction tr(shared.database());
    db::Query q(shared.database(), tr,
                "SELECT SKABELON_FIL, SKETCH_FIL, SKOLEKODE, EJER_TYPE_ID FROM SKABELON "
                "WHERE NAVN = 'Klasse liste'");
    q.execQuery();
    EXPECT_EQ(q.fieldByName("SKABELON_FIL").asBytes(), kListe);
    EXPECT_EQ(q.fieldByName("SKETCH_FIL").asBytes(), sketch);
    EXPECT_EQ(q.fieldByName("SKOLEKODE").asInteger(), int(Skolekode));
    // Choosing "Skole" in the editor is stored as owner type 3 together with the school's own
    // code.
    EXPECT_EQ(q.fieldByName("EJER_TYPE_ID").asInteger(), 3);
    const QStringList messages = dialogs.messageTexts();
    EXPECT_TRUE(messages.contains("Filen \"tom.lst\" er tom.")) << messages.join("|").toStdString();
    EXPECT_TRUE(
        messages.contains("Filen \"etiket.lst\" er en etiketskabelon, ikke en listeskabelon."));
    // Only the file name is looked for, so the rest of this message is left open.
    EXPECT_EQ(messages.filter("findes_ikke.lst").size(), 1);
}

TEST_F(TemplateChooserTest, TheEditorChecksTheNameAndKeepsItsOwn)
{
    addTemplate({900, 3, Skolekode, "Klasse liste", kListe});
    addTemplate({900, 3, Skolekode, "Andet navn", kListe});
    addTemplate({900, 3, Skolekode, "Web liste", "x = LoadFile$(\"a\")"});

    TDesignUdskriftController controller(nullptr, 900);
    modals.expect("frmUdskriftSkabelonVaelger", [&](QDialog &d) {
        select(d, "Klasse liste");
        modals.expect("frmUdskriftSkabelonRediger", [&](QDialog &e) {
            EXPECT_EQ(e.windowTitle(), "Rediger skabelon");
            EXPECT_TRUE(e.findChild<QCheckBox *>("cbWeb")->isVisible());
            auto *name = e.findChild<QLineEdit *>("edtNavn");
            // A name another template has, an empty one, and one of 101 characters, one above the
            // limit of 100. The editor must stay open after each, or the next could not be tried.
            for (const QString &bad : {QString("Andet navn"), QString(), QString(101, 'x')}) {
                name->setText(bad);
                tests::clickButton(e, "btnOk");
                EXPECT_TRUE(e.isVisible());
            }
            editor("Klasse liste")(e); // its own name passes
        });
        trigger(d, "actRediger");

        // Ticking web for a template the web cannot run.
        select(d, "Web liste");
        modals.expect("frmUdskriftSkabelonRediger", [&](QDialog &e) {
            editor("Web liste", {}, true)(e);
            EXPECT_TRUE(e.isVisible());
            // The refused OK leaves the editor open, and trigger() returns only when it is closed.
            tests::clickButton(e, "btnCancel");
        });
        trigger(d, "actRediger");
        tests::clickButton(d, "btnLuk");
    });
    controller.ChooseTemplate();

    const QStringList shown = dialogs.messageTexts();
    // Three refused names and one refused web tick, in the order tried. Saving under its own name
    // adds no message.
    ASSERT_EQ(shown.size(), 4) << shown.join("|").toStdString();
    EXPECT_EQ(shown[0], "Navn findes i forvejen, venligst vælg et andet navn.");
    EXPECT_EQ(shown[1], "Der skal angives et navn");
    EXPECT_EQ(shown[2], "Navnet må højst være på 100 tegn.");
    EXPECT_TRUE(shown[3].endsWith(kWebMsgEnd)) << shown[3].toStdString();
    EXPECT_EQ(templatesNamed("Klasse liste"), 1);
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM SKABELON WHERE WEB = 1"), 0);
}

TEST_F(TemplateChooserTest, AUserWithoutSupportKeepsOffTemplatesCommonToAllSchools)
{
    // Owner type 1 without a school code makes the template common to all schools.
    addTemplate({900, 1, {}, "Fælles", kListe});
    addTemplate({900, 3, Skolekode, "Klasse liste", kListe});

    TDesignUdskriftController controller(nullptr, 900);
    modals.expect("frmUdskriftSkabelonVaelger", [&](QDialog &d) {
        auto &chooser = static_cast<TfrmUdskriftSkabelonVaelger &>(d);
        select(d, "Fælles");
        trigger(d, "actRediger");
        trigger(d, "actSlet");
        // The third refused attempt. The order edit, delete, web decides which text is expected at
        // which index below.
        chooser.ToggleWeb(chooser.GetTemplates()->recNo());
        tests::clickButton(d, "btnOk"); // the designer is not offered either
        EXPECT_TRUE(d.isVisible());

        // Web of one's own template is ticked and stored at once.
        select(d, "Klasse liste");
        chooser.ToggleWeb(chooser.GetTemplates()->recNo());
        EXPECT_EQ(currentName(d), "Klasse liste");

        // Copying keeps the template file; deleting asks first.
        modals.expect("frmUdskriftSkabelonRediger", editor("Kopi", "Skole"));
        trigger(d, "actKopier");
        // Delete works on the current row, so the original is selected again after copying;
        // otherwise the copy might be the one deleted.
        select(d, "Klasse liste");
        // Each question is queued before its action. After No the row is still there, so the
        // second delete asks about the same template.
        dialogs.expectQuestion("Vil du slette den valgte skabelon \"Klasse liste\"?",
                               shell::Answer::No);
        trigger(d, "actSlet");
        dialogs.expectQuestion("Vil du slette den valgte skabelon \"Klasse liste\"?",
                               shell::Answer::Yes);
        trigger(d, "actSlet");
        tests::clickButton(d, "btnLuk");
    });
    controller.ChooseTemplate();

    const auto &shown = dialogs.shown();
    // Only the first three entries are compared by position; the number of later ones is left
    // open.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Du har ikke adgang til at redigere denne skabelon");
    EXPECT_EQ(shown[0].caption, "Rediger skabelon");
    EXPECT_EQ(shown[1].text, "Du har ikke adgang til at slette denne skabelon");
    EXPECT_EQ(shown[1].caption, "Slet skabelon");
    EXPECT_EQ(shown[2].text, "Du har ikke adgang til at redigere denne skabelon");
    // NULL, not 0: the refused toggle must not have written to the row at all.
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM SKABELON WHERE NAVN = 'Fælles' AND WEB IS NULL"),
              1);
    EXPECT_EQ(templatesNamed("Klasse liste"), 0);
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM SKABELON WHERE NAVN = 'Kopi' AND SKOLEKODE = 280 "
                          "AND SKABELON_FIL IS NOT NULL"),
              1);
}

TEST_F(TemplateChooserTest, WebIsStoredAtOnceAndRefusedForATemplateTheWebCannotRun)
{
    addTemplate({900, 3, Skolekode, "Klasse liste", kListe});
    addTemplate({900, 3, Skolekode, "Spørger", "x = AskString$(\"Navn\")"});

    TDesignUdskriftController controller(nullptr, 900);
    modals.expect("frmUdskriftSkabelonVaelger", [&](QDialog &d) {
        grid::GridView &g = gridOf(d);
        for (const QString &navn : {QString("Klasse liste"), QString("Spørger")}) {
            select(d, navn);
            // recNo is used directly as the source row. Mapping it to the grid model finds the
            // right cell even if the view orders rows or columns differently.
            const int source =
                static_cast<TfrmUdskriftSkabelonVaelger &>(d).GetTemplates()->recNo();
            const QModelIndex cell = g.gridModel()->mapFromSource(
                g.sourceModel()->index(source, g.columnOfField("WEB")));
            // A real click on the cell, unlike the direct ToggleWeb calls elsewhere, so the grid's
            // own mouse handling is tested too. visualRect is in viewport coordinates, hence the
            // viewport as target.
            QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(cell).center());
        }
        tests::clickButton(d, "btnLuk");
    });
    controller.ChooseTemplate();

    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM SKABELON WHERE NAVN = 'Klasse liste' AND WEB = 1"),
              1);
    // Together with the count above, this shows that "Spørger" was not stored as ticked.
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM SKABELON WHERE WEB = 1"), 1);
    const QStringList shown = dialogs.messageTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].endsWith(kWebMsgEnd));
}

TEST_F(TemplateChooserTest, TheAdministrationIsOfferedAsOwnerOnlyWhenTheSchoolHasOne)
{
    addTemplate({900, 3, Skolekode, "Klasse liste", kListe});
    // The lists are compared in order. Municipality 101 adds "Forvaltning", 999 does not, and
    // support adds "Alle skoler" in front.
    const struct
    {
        int adminKommune;
        bool support;
        QStringList offered;
    } cases[] = {
        {101, false, {"Forvaltning", "Skole"}},
        {999, false, {"Skole"}},
        {999, true, {"Alle skoler", "Skole"}},
    };
    for (const auto &c : cases) {
        Bruger().Skole->AdminKommune = c.adminKommune;
        // Cleared in each round so that a school id left from municipality 101 cannot decide the
        // rounds with 999.
        Bruger().Skole->ForvaltningSkoleId.reset();
        // Makes the client take the user for support.
        dm.IsTestEnvironment = c.support;
        TDesignUdskriftController controller(nullptr, 900);
        modals.expect("frmUdskriftSkabelonVaelger", [&](QDialog &d) {
            modals.expect("frmUdskriftSkabelonRediger", [&](QDialog &e) {
                auto *box = e.findChild<QComboBox *>("cbEjer");
                QStringList items;
                for (int i = 0; i < box->count(); ++i)
                    items << box->itemText(i);
                EXPECT_EQ(items, c.offered);
                tests::clickButton(e, "btnCancel");
            });
            trigger(d, "actRediger");
            tests::clickButton(d, "btnLuk");
        });
        controller.ChooseTemplate();
    }
    // dm outlives the test, so the last round's support setting must not reach the next one.
    dm.IsTestEnvironment = false;
}

// The client's own check let through (the client takes itself for a support user), the shared
// database still refuses a session without the support role every change of a template common to
// all schools; the chooser shows the refusal and the row stays as it was.
TEST_F(TemplateChooserTest, TheSharedDatabaseRefusesTemplatesCommonToAllSchoolsWithoutTheRole)
{
    tests::TempDir dir;
    const QString connection = tests::privateServerConnection(dir.file("shared.fdb"));
    // The database owner's login, needed to create the database and again to drop it at the end.
    const QStringList owner = {"user_name=SYSDBA", "password=" + tests::privateServerPassword(),
                               "lc_ctype=ISO8859_1"};
    local::createSchemaDatabase(connection, local::SchemaKind::Shared, false, owner);
    // A second connection with the support login. It seeds the common template and later reads the
    // result independently of the client's connection.
    db::Database support;
    support.setDatabaseName(connection);
    support.setParams(tests::privateServerLoginParams(local::supportLogin));
    support.connect();
    // Commits each statement on its own, so the client's connection can see the rows.
    const auto run = [&](const QString &sql) {
        db::Transaction tr(support);
        db::Query q(support, tr, sql);
        q.execQuery();
        tr.commit();
    };
    run("INSERT INTO UDSKRIFT (ID, NAVN) VALUES (900, 'Klasseliste')");
    run("INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, NAVN, SKABELON_FIL) VALUES (901, 1, "
        "900, 'Fælles', '{}')");

    // The client's connection is closed before name and login change, then reopened on the private
    // database with the ordinary client login.
    dm.dbZOPShared.disconnect();
    dm.dbZOPShared.setDatabaseName(connection);
    dm.dbZOPShared.setParams(tests::privateServerLoginParams(local::clientLogin));
    dm.dbZOPShared.connect();
    dm.IsTestEnvironment = true;
    const QString refused = "Du har ikke adgang til at redigere denne skabelon";
    {
        TDesignUdskriftController controller(nullptr, 900);
        modals.expect("frmUdskriftSkabelonVaelger", [&](QDialog &d) {
            auto &chooser = static_cast<TfrmUdskriftSkabelonVaelger &>(d);
            // The editor accepts the new name; the refusal comes when the row is written.
            modals.expect("frmUdskriftSkabelonRediger", editor("Rettet"));
            trigger(d, "actRediger");
            chooser.ToggleWeb(chooser.GetTemplates()->recNo());
            // Delete has to be confirmed, or the statement would never reach the database.
            dialogs.expectQuestion({}, shell::Answer::Yes);
            trigger(d, "actSlet");
            EXPECT_EQ(currentName(d), "Fælles");
            tests::clickButton(d, "btnLuk");
        });
        controller.ChooseTemplate();
    }
    dm.IsTestEnvironment = false;
    const QStringList shown = dialogs.messageTexts();
    // Edit, web and delete each give the same text here, while the client's own check has a
    // separate one for delete.
    EXPECT_EQ(shown, (QStringList{refused, refused, refused})) << shown.join("|").toStdString();

    db::Transaction tr(support);
    db::Query q(support, tr, "SELECT NAVN, WEB FROM SKABELON WHERE ID = 901");
    q.execQuery();
    // The row still being there proves that the confirmed delete did not go through.
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName("NAVN").asString(), "Fælles");
    EXPECT_TRUE(q.fieldByName("WEB").isNull());
    tr.commit();

    // The client lets go of the private database and goes back to the fixture's before teardown.
    // Both connections must be closed before the drop, since Firebird refuses to drop a database
    // that others are attached to.
    dm.dbZOPShared.disconnect();
    shared.attach(dm.dbZOPShared);
    support.disconnect();
    db::Database drop;
    drop.setDatabaseName(connection);
    drop.setParams(owner);
    drop.connect();
    drop.drop();
}

} // namespace
