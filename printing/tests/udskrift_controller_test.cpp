/*
 * Runs the printout controllers against test databases, with scripted dialogs and an engine that
 * records its calls. The tests follow a printout through its steps: which templates are listed and
 * which is current, whether the chooser opens, how the template reaches a file, and how a print
 * run starts and finishes. The design tests save templates back to the database and read the rows
 * again. Choices are queued on printDialogs before the step that shows the dialog, and the
 * controller reads its settings when it is built, so each test sets these up first.
 */
#include "printing/controller/template_store.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/controller/udskrift_sortering.h"
#include "printing/engine/engine.h"
#include "printing/tests/print_fixture.h"
#include "tests/support/recording_engines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class ControllerTest : public printtest::PrintFixture
{
protected:
    // Printout 900 is a list and 901 a label, with its type in lower case on purpose for the check
    // on ProjectType.
    void SetUp() override
    {
        PrintFixture::SetUp();
        addPrintout(900, "Klasseliste", "Liste");
        addPrintout(901, "Etiketter", "label");
    }

    // The destination is remembered per user in the school's database, whereas the chosen template
    // below is kept in the shared one.
    QString userSetting()
    {
        return school
            .scalar("SELECT KEYVALUE FROM TUSERSETTINGS WHERE USERID = 7 AND "
                    "KEYNAME = 'UdskriftDestination'")
            .toString();
    }

    int userChoice()
    {
        return shared
            .scalar("SELECT SKABELON_ID FROM UDSKRIFT_BRUGERINDSTILLING WHERE UDSKRIFT_ID = 900 "
                    "AND BRUGER_ID = 7")
            .toInt();
    }

    // Reads the rows by index and sorts the names, so the tests don't depend on the order of the
    // query. The sort goes by character code, which puts "Forvaltningens" before "Fælles".
    static QStringList listed(TUdskriftController &c)
    {
        QStringList out;
        for (int row = 0; row < c.Templates.recordCount(); ++row)
            out.push_back(c.Templates.value(row, c.Templates.fieldIndex("NAVN")).toString());
        out.sort();
        return out;
    }

    // The record the data set stands on is the template the controller proposes.
    static QString current(TUdskriftController &c)
    {
        return c.Templates.fieldByName("NAVN").asString();
    }

    tests::RecordingEngines engines;
};

// Each template differs from a visible one in a single respect: its owner, its country or its
// printout. Whatever is missing from the list therefore points at one rule.
TEST_F(ControllerTest, ListsTheTemplatesOfTheSchoolItsAdministrationAndItsCountry)
{
    addTemplate({900, 1, {}, "Fælles"});
    addTemplate({900, 2, Forvaltning, "Forvaltningens"});
    addTemplate({900, 3, Skolekode, "Skolens"});
    addTemplate({900, 2, OtherForvaltning, "Anden forvaltnings"});
    addTemplate({900, 3, 281, "Anden skoles"});
    addTemplate({900, 1, {}, "Dansk", {}, 1});
    addTemplate({900, 1, {}, "Grønlandsk", {}, 2});
    addTemplate({901, 3, Skolekode, "Anden udskrifts"});

    {
        TUdskriftController c(nullptr, 900);
        EXPECT_EQ(listed(c), (QStringList{"Dansk", "Forvaltningens", "Fælles", "Skolens"}));
        EXPECT_EQ(c.Navn, "Klasseliste");
        EXPECT_EQ(c.ProjectType, 2);
    }
    // With the country set to 1, the template stored with country 2 appears and the one with 1
    // goes. Templates without a country show in both lists.
    CountrySettings().Country = 1;
    {
        TUdskriftController c(nullptr, 900);
        EXPECT_EQ(listed(c), (QStringList{"Forvaltningens", "Fælles", "Grønlandsk", "Skolens"}));
    }
    // A school without an administration school sees no administration's templates.
    Bruger().Skole->AdminKommune = 303;
    TUdskriftController c(nullptr, 901);
    EXPECT_EQ(listed(c), QStringList{"Anden udskrifts"});
    EXPECT_EQ(c.ProjectType, 1); // "label" in any case
}

TEST_F(ControllerTest, StartsOnTheUsersLastTemplateElseTheDefaultElseTheFirst)
{
    const int first = addTemplate({900, 1, {}, "Første"});
    const int standard = addTemplate({900, 1, {}, "Standard"});
    const int mine = addTemplate({900, 3, Skolekode, "Min"});
    // Owned by school 281, so it exists and can be pointed at but never reaches this school's
    // list.
    const int hidden = addTemplate({900, 3, 281, "Skjult"});
    setDefault(900, standard);
    // The last row makes both the user's choice and the default point at the hidden template, so
    // the controller has to fall back to the first one listed.
    const struct
    {
        QVariant userChoice;
        QVariant defaultId;
        QString expected;
    } cases[] = {
        {mine, standard, "Min"},
        {hidden, standard, "Standard"}, // the user's choice is not among this school's
        {{}, standard, "Standard"},
        {{}, {}, "Første"},
        {hidden, hidden, "Første"},
    };
    for (const auto &c : cases) {
        // Clears the choice of the round before, so that a row without a user choice really has
        // none.
        shared.exec("DELETE FROM UDSKRIFT_BRUGERINDSTILLING");
        if (c.userChoice.isValid())
            shared.exec(QStringLiteral("INSERT INTO UDSKRIFT_BRUGERINDSTILLING (UDSKRIFT_ID, "
                                       "BRUGER_ID, SKABELON_ID) VALUES (900, 7, %1)")
                            .arg(c.userChoice.toInt()));
        shared.exec(c.defaultId.isValid()
                        ? QStringLiteral("UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = %1 WHERE ID = "
                                         "900")
                              .arg(c.defaultId.toInt())
                        : QStringLiteral("UPDATE UDSKRIFT SET DEFAULT_SKABELON_ID = NULL"));
        // Built anew in each round, after the rows are in place, because the starting template is
        // picked during construction.
        TUdskriftController controller(nullptr, 900);
        EXPECT_EQ(current(controller), c.expected) << c.expected.toStdString();
    }
    // The id is not needed; the cases recognise this template by its name.
    Q_UNUSED(first);
}

// With a single template and nothing to sort by there is nothing to ask. The template is chosen
// without a dialog, and no choice is stored for the user.
TEST_F(ControllerTest, OneTemplateWithoutCriteriaSkipsTheChooser)
{
    const int only = addTemplate({900, 3, Skolekode, "Eneste"});
    TUdskriftController c(nullptr, 900);
    ASSERT_TRUE(c.ChooseTemplate());
    EXPECT_EQ(c.GetSkabelonId(), only);
    EXPECT_TRUE(printDialogs.shown().isEmpty());
    EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM UDSKRIFT_BRUGERINDSTILLING"), 0);
}

TEST_F(ControllerTest, TheChooserStoresAnotherTemplateAsTheUsersChoiceAndTheSameOneNot)
{
    const int a = addTemplate({900, 1, {}, "A"});
    const int b = addTemplate({900, 3, Skolekode, "B"});
    {
        // The 2 and the true are the dialog's answers for the sibling filter and the protected
        // box, which must turn up on the controller below.
        printDialogs.chooseTemplate(0, 2, true); // OK on the proposed one
        TUdskriftController c(nullptr, 900);
        c.ShowSiblingFilter = true;
        ASSERT_TRUE(c.ChooseTemplate());
        EXPECT_EQ(c.GetSkabelonId(), a);
        EXPECT_EQ(c.SiblingFilter, 2);
        EXPECT_TRUE(c.IncludeProtected);
        EXPECT_EQ(printDialogs.shown(), QStringList{"chooser Vælg skabelon: Klasseliste"});
        EXPECT_TRUE(printDialogs.lastChooserRequest()->showSiblingFilter);
        EXPECT_FALSE(printDialogs.lastChooserRequest()->designMode);
        EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM UDSKRIFT_BRUGERINDSTILLING"), 0);
    }
    // The first round starts on A and picks B, the second starts on the stored B and picks A. The
    // count stays at one row because the user's choice is replaced and not added to.
    for (int round = 0; round < 2; ++round) {
        printDialogs.chooseTemplate(round == 0 ? b : a);
        TUdskriftController c(nullptr, 900);
        EXPECT_EQ(current(c), round == 0 ? "A" : "B");
        ASSERT_TRUE(c.ChooseTemplate());
        EXPECT_EQ(userChoice(), round == 0 ? b : a);
        EXPECT_EQ(sharedCount("SELECT COUNT(*) FROM UDSKRIFT_BRUGERINDSTILLING"), 1);
    }
    // Closing the chooser makes ChooseTemplate return false, which tells the caller not to print.
    printDialogs.closeTemplateChooser();
    TUdskriftController c(nullptr, 900);
    EXPECT_FALSE(c.ChooseTemplate());
}

// One template alone would skip the chooser; a single sort criterion is enough to open it.
TEST_F(ControllerTest, CriteriaAloneOpenTheChooserWithTheSortOrder)
{
    addTemplate({900, 1, {}, "A"});
    addCriterion(1, 900, "Navn", "P.EFTERNAVN", 1);
    printDialogs.chooseTemplate();
    TUdskriftController c(nullptr, 900);
    ASSERT_TRUE(c.ChooseTemplate());
    // The dialog gets the controller's own sort object and not a copy, so an order set there is
    // the one GetOrderBy returns.
    EXPECT_EQ(printDialogs.lastChooserRequest()->sortering, c.Sortering.get());
    EXPECT_EQ(c.Sortering->GetOrderBy(), " ORDER BY P.EFTERNAVN");
}

// When a constructor throws, the destructor of that object doesn't run. The shared connection, the
// run's folder and the engine job must therefore be given back by other means, and the test checks
// all three.
TEST_F(ControllerTest, AnUnknownPrintoutRaisesAndReleasesWhatItHad)
{
    const int before = dm.SharedAcquireCount;
    const QString udskrift = QDir(QDir::tempPath()).filePath("Zop/Udskrift");
    // Run folders start with the printout's id, so the pattern picks out those of printout 999 and
    // ignores other runs.
    const auto runFolders = [&] {
        return QDir(udskrift).entryList({"999-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    const QStringList foldersBefore = runFolders();
    try {
        TUdskriftController c(nullptr, 999);
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Udskrift ikke fundet (999).");
    }
    EXPECT_EQ(dm.SharedAcquireCount, before);
    EXPECT_EQ(runFolders(), foldersBefore);
    // The engine job had been opened before the printout was found missing, and the last thing
    // recorded on it must be its closing.
    ASSERT_EQ(engines.recordings().size(), 1);
    EXPECT_EQ(engines.last().lines().last(), "job close");
}

TEST_F(ControllerTest, TheTemplateGoesIntoAFolderOfTheRunAndTheFolderGoesWithTheController)
{
    const int id = addTemplate({900, 3, Skolekode, "Skolens", "{\"type\": \"list\"}", {}, "JPEG"});
    QString folder, file;
    {
        TUdskriftController c(nullptr, 900);
        // A second controller for the same printout, alive at the same time, must not share the
        // folder.
        TUdskriftController other(nullptr, 900);
        folder = c.TempFolder;
        EXPECT_NE(folder, other.TempFolder);
        EXPECT_TRUE(folder.endsWith('/'));
        // In Qt's permission flags the low two hex digits are those of the group and of others, so
        // the mask 0x0077 must give 0.
        EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0) << "only the owner may enter";

        file = c.GetTemplateFileName();
        EXPECT_EQ(file, folder + QStringLiteral("skabelon%1.lst").arg(id));
        // Declared after the controller, so this file and the sketch are closed before the
        // controller's destructor removes the folder.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "{\"type\": \"list\"}");
        f.close();
        // The sketch lies next to the template under the same name, with the extension "lsv" for a
        // list.
        QFile sketch(TUdskriftController::SketchFileName(file, 2));
        EXPECT_TRUE(sketch.fileName().endsWith(QStringLiteral("skabelon%1.lsv").arg(id)));
        ASSERT_TRUE(sketch.open(QIODevice::ReadOnly));
        EXPECT_EQ(sketch.readAll(), "JPEG");

        // A file already there is used as it is.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("rettet");
        f.close();
        EXPECT_EQ(c.GetTemplateFileName(), file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "rettet");
        // The first recording belongs to c, which was built before other. The engine must be told
        // the same folder, so that its own files go away with it.
        EXPECT_EQ(engines.recordings().first()->lines("temp path"),
                  QStringList{"temp path " + folder});
    }
    // Leaving the block destroyed the controller, and the folder must have gone with it.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(TUdskriftController::ProjectFileExt(1), "lbl");
    EXPECT_EQ(TUdskriftController::ProjectFileExt(2), "lst");
}

// Having no template is not an error: the choice succeeds with id 0, and the file "skabelon0.lst"
// is created with no contents.
TEST_F(ControllerTest, APrintoutWithoutTemplatesPrintsOnAnEmptyFile)
{
    TUdskriftController c(nullptr, 900);
    ASSERT_TRUE(c.ChooseTemplate());
    EXPECT_EQ(c.GetSkabelonId(), 0);
    const QString file = c.GetTemplateFileName();
    EXPECT_EQ(QFileInfo(file).fileName(), "skabelon0.lst");
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

// Runs twice with different answers. The first dialog opens on destination 2, as nothing is stored
// yet; after 1 has been chosen, the second opens on 1.
TEST_F(ControllerTest, TheDestinationStartsOnThePreviewAndTheChosenOneIsRemembered)
{
    addTemplate({900, 1, {}, "A"});
    {
        printDialogs.answerOptions(1, "/tmp/ikke-brugt.pdf");
        TUdskriftController c(nullptr, 900);
        ASSERT_TRUE(c.ChooseTemplate());
        ASSERT_TRUE(c.StartPrint(true));
        EXPECT_EQ(c.Destination, 1);
        // The test stands in for the print loop here: it ends the job itself before FinishPrint
        // does what remains after a run.
        c.Job->LlPrintEnd(0);
        c.FinishPrint();
        const QStringList lines = engines.last().lines();
        EXPECT_TRUE(lines.contains("print option 13 = 2"));
        EXPECT_TRUE(lines.contains("options dialog \"Opsætning af Klasseliste\" -> 0"));
        // Destination 1 must not open a preview, neither during the run nor in FinishPrint.
        EXPECT_TRUE(lines.filter("preview").isEmpty());
    }
    EXPECT_EQ(userSetting(), "1");
    EXPECT_TRUE(printDialogs.shown().contains("progress Udskrift af Klasseliste"));

    // The remembered destination is where the dialog opens; a preview is shown after the run.
    printDialogs.answerOptions(2);
    TUdskriftController c(nullptr, 900);
    ASSERT_TRUE(c.ChooseTemplate());
    ASSERT_TRUE(c.StartPrint(true));
    EXPECT_TRUE(engines.last().lines().contains("print option 13 = 1"));
    c.Job->LlPrintEnd(0);
    c.FinishPrint();
    // The new choice replaces the remembered 1.
    EXPECT_EQ(userSetting(), "2");
    EXPECT_EQ(engines.last().lines("preview").size(), 2); // shown, then its files deleted
}

TEST_F(ControllerTest, CancelledOptionsAndAFailedStart)
{
    addTemplate({900, 1, {}, "A"});
    {
        printDialogs.cancelOptions();
        TUdskriftController c(nullptr, 900);
        ASSERT_TRUE(c.ChooseTemplate());
        // A cancelled dialog is an ordinary false, whereas a failed start further down is an
        // exception.
        EXPECT_FALSE(c.StartPrint(true));
    }
    {
        // A quiet run shows no options dialog.
        TUdskriftController c(nullptr, 900);
        ASSERT_TRUE(c.ChooseTemplate());
        EXPECT_TRUE(c.StartPrint(false));
        // Without a dialog the destination stays on its starting value, as the cancelled run left
        // nothing behind to remember.
        EXPECT_EQ(c.Destination, 2);
    }
    // Set only now, because the quiet run above has to start normally. The engine's code must
    // appear in the message.
    engines.settings().startResult = -23;
    TUdskriftController c(nullptr, 900);
    ASSERT_TRUE(c.ChooseTemplate());
    try {
        c.StartPrint(true);
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Kunne ikke starte udskrift (-23)");
    }
}

TEST_F(ControllerTest, TheDesignerSavesTheTemplateAndItsSketchInTheTemplateRow)
{
    const int id = addTemplate({900, 3, Skolekode, "Skolens", "{}"});
    printDialogs.chooseTemplate(id);
    // The callback plays the user in the designer. It runs while Design is being called and saves
    // through the request, as the real window would.
    printDialogs.answerDesigner([](printing::DesignRequest &request) {
        QString error;
        EXPECT_TRUE(request.save("{\"type\": \"list\", \"objects\": []}", &error)) << error.toStdString();
    });
    TDesignUdskriftController c(nullptr, 900);
    ASSERT_TRUE(c.ChooseTemplate());
    EXPECT_TRUE(printDialogs.lastChooserRequest()->designMode);
    c.Design();
    // Saved stays false here although the template row has been written, so it doesn't tell
    // whether the designer stored anything.
    EXPECT_FALSE(c.Saved);
    const QStringList lines = engines.last().lines();
    EXPECT_TRUE(lines.contains("prohibit 524"));
    EXPECT_TRUE(lines.contains("prohibit 519"));
    EXPECT_TRUE(lines.contains("prohibit 515"));
    EXPECT_EQ(printDialogs.shown().last(), "design Design skabelon: Skolens");
    // Read back from the database and not from the controller, to prove that the save was
    // committed to the row.
    EXPECT_EQ(
        shared.scalar(QStringLiteral("SELECT SKABELON_FIL FROM SKABELON WHERE ID = %1").arg(id))
            .toByteArray(),
        "{\"type\": \"list\", \"objects\": []}");
    // The template was added without a sketch, so this picture was made during the save.
    EXPECT_TRUE(
        shared.scalar(QStringLiteral("SELECT SKETCH_FIL FROM SKABELON WHERE ID = %1").arg(id))
            .toByteArray()
            .startsWith("\xFF\xD8")); // a JPEG picture
    // The write transaction must not stay open once the designer has closed.
    EXPECT_FALSE(dm.trZOPSharedWrite.active());
}

// The same template is designed twice, first without and then with the right to edit it. The
// refused save must give its message and leave the stored text as it was.
TEST_F(ControllerTest, ATemplateCommonToAllSchoolsIsStoredOnlyForASupportUser)
{
    const int id = addTemplate({900, 1, {}, "Fælles", "{}"});
    // Goes through the whole path of chooser, designer and save, and expects the save to succeed
    // or fail as told.
    const auto design = [&](bool expectSaved) {
        printDialogs.chooseTemplate(id);
        printDialogs.answerDesigner([expectSaved](printing::DesignRequest &request) {
            QString error;
            EXPECT_EQ(request.save("{\"type\": \"list\"}", &error), expectSaved);
            if (!expectSaved) {
                EXPECT_EQ(error, "Du har ikke adgang til at redigere denne skabelon");
            }
        });
        TDesignUdskriftController c(nullptr, 900);
        ASSERT_TRUE(c.ChooseTemplate());
        c.Design();
    };
    // Queries the row afresh on each call, so it shows what the last save left there.
    const auto stored = [&] {
        return shared
            .scalar(QStringLiteral("SELECT SKABELON_FIL FROM SKABELON WHERE ID = %1").arg(id))
            .toByteArray();
    };
    EXPECT_FALSE(printing::IsSupportUser());
    design(false);
    EXPECT_EQ(stored(), "{}");

    // A test environment gives the right to edit common templates, so no support login is needed
    // for the second half.
    dm.IsTestEnvironment = true;
    EXPECT_TRUE(printing::MayEditTemplate(1));
    design(true);
    EXPECT_EQ(stored(), "{\"type\": \"list\"}");
}

// The id is there as soon as the template is appended, before anything is stored. The test never
// sets UDSKRIFT_ID or the owner's name: the first is filled in by the controller, and "Skole"
// shows that the row was read again after ApplyTemplates.
TEST_F(ControllerTest, AnAppendedTemplateGetsItsIdAndIsReadBackWithItsOwner)
{
    TDesignUdskriftController c(nullptr, 900);
    c.AppendTemplate();
    const int id = c.Templates.fieldByName("ID").asInteger();
    EXPECT_GT(id, 0);
    c.Templates.setFieldValue("EJER_TYPE_ID", 3);
    c.Templates.setFieldValue("SKOLEKODE", int(Skolekode));
    c.Templates.setFieldValue("NAVN", "Ny");
    c.ApplyTemplates();
    EXPECT_EQ(c.Templates.fieldByName("EJER_TYPE").asString(), "Skole");
    EXPECT_EQ(sharedCount(QStringLiteral("SELECT COUNT(*) FROM SKABELON WHERE ID = %1 AND "
                                         "UDSKRIFT_ID = 900")
                              .arg(id)),
              1);
}

// The check searches the text for function names without regard to case, and the dollar sign is
// part of the name: "loadfile$" is refused, "AskString(" is not. The message is the same whichever
// function was found.
TEST(CheckWebTemplate, NamesEveryForbiddenFunctionAtTheFirstOneFound)
{
    const QString message = "Der er brugt en funktion i skabelonen som ikke kan bruges på Web. "
                            "Funktioner der ikke kan bruges på web er: "
                            "AskString$,AskStringChoice$,LoadFile$";
    const struct
    {
        QString text;
        bool ok;
    } cases[] = {
        {"{\"value\": \"Elev.Navn\"}", true},
        {"x & loadfile$('a')", false},
        {"AskStringChoice$('Vælg')", false},
        {"AskString('uden dollar')", true},
    };
    for (const auto &c : cases) {
        // Starts with old text to show that an accepted template clears the message and doesn't
        // just leave it alone.
        QString msg = "gammel";
        EXPECT_EQ(TDesignUdskriftController::CheckWebTemplate(c.text, msg), c.ok)
            << c.text.toStdString();
        EXPECT_EQ(msg, c.ok ? QString() : message);
    }
}

} // namespace
