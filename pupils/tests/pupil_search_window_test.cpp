/*
 * Drives the search window as a user would, by clicks and entered values, and checks what it
 * shows, refuses, remembers and sends. Most checks stop at the parameters that BuildSearchQuery
 * sets, without running the search; one test goes through the pupil window and runs it for real.
 * The signed-in user is global state that decides which view a window gets, so a test signs in
 * before it opens the window. Messages and modal windows are scripted, and what is expected must
 * be queued before the click that brings it up.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "pupils/period_dialogs.h"
#include "pupils/pupil_search_window.h"
#include "pupils/pupil_window.h"
#include "shell/check_combo_box.h"
#include "shell/date_edit.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_view.h"
#include "shell/school_picker.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <functional>
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// The demo Søgeby Kommune (190): its administration 1900 (school year 28002) and Søgeby Skole
// 1901 (school year 1901), a main school with the department Lille Søgeby.
void signInAtSoegeby(int SchoolId, int SchoolYearId, bool Forvaltning)
{
    // The user is one global object, so a second call replaces the first sign-in for windows
    // opened afterwards.
    TBruger &bruger = Bruger();
    bruger.AktuelSkoleId = SchoolId;
    bruger.Skole->Id = SchoolId;
    bruger.Skole->Skolenavn =
        Forvaltning ? QStringLiteral("Søgeby Forvaltning") : QStringLiteral("Søgeby Skole");
    bruger.Skole->KommuneId = 190;
    bruger.Skole->AdminKommune = 190;
    bruger.Skole->Forvaltning = Forvaltning;
    // Søgeby Skole is the one school these tests sign in at, and it is a main school, so the two
    // flags are always opposites here.
    bruger.Skole->Hovedskole = !Forvaltning;
    bruger.Skole->Ejerforhold = 2;
    bruger.SkoleaarId = SchoolYearId;
    bruger.Skoleaar = 2026;
    // A fixed date within the school year 2026 keeps the tests independent of the day they run.
    bruger.Arbejdsdato = QDate(2026, 12, 1);
}

class PupilSearchWindowTest : public tests::LogServiceTest
{
protected:
    // The databases are attached to dm before a window can ask for them. The sign-in is at the
    // administration; tests of the school's view sign in again at 1901.
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        signInAtSoegeby(1900, 28002, true);
    }
    void TearDown() override
    {
        dm.dbZOPShared.disconnect();
        // The global user outlives the fixture, so the flags and the working date are put back for
        // the tests that follow.
        Bruger().Skole->Forvaltning = false;
        Bruger().Skole->Hovedskole = false;
        Bruger().Arbejdsdato = QDate::currentDate();
        tests::LogServiceTest::TearDown();
    }

    // The window as the user sees it after it opened.
    std::unique_ptr<TFForvaltningsSoegning> shown()
    {
        // The window is built for whoever is signed in at this moment, so signInAtSoegeby has to
        // come first.
        auto w = std::make_unique<TFForvaltningsSoegning>();
        w->show();
        return w;
    }
    // Builds the query in a dataset that is not opened, so nothing is searched. Each call builds
    // it anew and therefore gives the state of the boxes at that moment; a criterion that is not
    // set comes back as null.
    static QVariant param(const TFForvaltningsSoegning &W, const char *Name)
    {
        db::DataSet ds;
        W.BuildSearchQuery(ds);
        return ds.param(QString::fromLatin1(Name));
    }
    // Clicks "&Ok": true when the window closed with OK.
    static bool ok(TFForvaltningsSoegning &W)
    {
        QTest::mouseClick(W.btnOk, Qt::LeftButton);
        // Both halves are needed: a refused click leaves the window open, and a closed window
        // could also have been cancelled.
        return W.result() == QDialog::Accepted && !W.isVisible();
    }

    // Members are destroyed in reverse order, so dm goes before the two databases that are
    // attached to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedDialogs dialogs;
};

const QString cprFejl = QStringLiteral(
    "CPR-nr. er ikke udfyldt korrekt\rSkal være på 10 cifre eller afsluttes med en *");

} // namespace

// Accepted are ten digits once the dash is gone, digits that end in a star, and no text at all.
// "123456-7890" is sent as "1234567890", "1234*" as "1234%", and an empty box as null, which
// leaves the filter out. Five digits without a star are refused, and so is a star without digits.
TEST_F(PupilSearchWindowTest, TheCprTextIsCheckedAndSentWithoutDashesAndWithSqlWildcards)
{
    const struct
    {
        const char *text;
        bool accepted;
        QVariant sent;
    } cases[] = {
        {"123456-7890", true, "1234567890"},
        {"1234*", true, "1234%"},
        {"", true, QVariant()},
        {"12345", false, {}},
        {"*", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto w = shown();
        w->edCPR->setText(QString::fromLatin1(c.text));
        // The click below brings up the message before it returns, so the expectation has to be in
        // place first.
        if (!c.accepted)
            dialogs.expectMessage(cprFejl, shell::MessageKind::Information);
        EXPECT_EQ(ok(*w), c.accepted);
        EXPECT_EQ(w->isVisible(), !c.accepted);
        if (c.accepted)
            EXPECT_EQ(param(*w, "ACPRNR"), c.sent);
        // Checked within the loop so that a message that failed to appear is reported under the
        // case that expected it.
        dialogs.verifyAndClear();
    }
}

TEST_F(PupilSearchWindowTest, MunicipalitiesAreChosenByTheirIdsAndTheStarMeansAnyPayer)
{
    auto w = shown();
    EXPECT_TRUE(param(*w, "AKOMKOD").isNull());
    EXPECT_TRUE(param(*w, "ABETALINGSKOMKOD").isNull());
    ASSERT_GT(w->cbKommune->count(), 1);
    for (int i = 0; i < w->cbKommune->count(); ++i) {
        w->cbKommune->setCurrentIndex(i);
        EXPECT_EQ(param(*w, "AKOMKOD"), w->cbKommune->itemData(i)) << i;
    }
    EXPECT_EQ(w->cbBetalingsKommune->itemText(0), "*");
    // The star differs from no choice: no choice sends null and does not filter, while "%" asks
    // for a paying municipality, whichever it is. In the procedure test that keeps 1901 and 1902
    // out of four pupils.
    w->cbBetalingsKommune->setCurrentIndex(0);
    EXPECT_EQ(param(*w, "ABETALINGSKOMKOD"), QVariant("%"));
    const int soegeby = w->cbBetalingsKommune->findText("Søgeby Kommune");
    // findText gives -1 for a missing text and index 0 is the star, so a real municipality must
    // lie above 0.
    ASSERT_GT(soegeby, 0);
    w->cbBetalingsKommune->setCurrentIndex(soegeby);
    EXPECT_EQ(param(*w, "ABETALINGSKOMKOD"), QVariant("190"));
}

TEST_F(PupilSearchWindowTest, OwnSchoolsAreListedOnceUntickedAndOneMustBeTicked)
{
    const QString ingenSkole = QStringLiteral(
        "Elever på egne skoler er valgt - men ingen skoler er valgt.\r\nVælg mindst en skole "
        "eller fjern hakket fra Elever på egne skoler.");
    auto w = shown();
    EXPECT_TRUE(w->pnlEgneSkoler->isHidden());
    // Besides collecting the names, this checks that no school is ticked, so both lists below are
    // compared in their untouched state.
    auto names = [&w] {
        QStringList list;
        for (const auto &s : w->EgneSkoler()) {
            list << s.Navn;
            EXPECT_FALSE(s.Valgt) << s.Navn.toStdString();
        }
        return list;
    };
    // The order is by name. The number in brackets is not the id: Lille Søgeby shows 190903 but is
    // sent as 1903.
    const QStringList egne{"Lille Søgeby[190903]", "Søgeby Friskole[190902]",
                           "Søgeby Skole[190901]"};
    w->cbEgneSkoler->click();
    EXPECT_FALSE(w->pnlEgneSkoler->isHidden());
    EXPECT_EQ(names(), egne);
    // Hiding the panel and showing it again must not fill the list a second time, which would give
    // six names instead of three.
    w->cbEgneSkoler->click();
    w->cbEgneSkoler->click();
    EXPECT_EQ(names(), egne);

    dialogs.expectMessage(ingenSkole, shell::MessageKind::Information);
    EXPECT_FALSE(ok(*w));
    // Leaving the grid without a tick must not count as a choice, so the same refusal is expected
    // again.
    w->cxgEgneSkolerExit();
    dialogs.expectMessage(ingenSkole, shell::MessageKind::Information);
    EXPECT_FALSE(ok(*w));
    dialogs.verifyAndClear();

    // A tick counts without leaving the grid; "Vælg ingen" empties the list again.
    w->cxgEgneSkoler->item(2, 1)->setCheckState(Qt::Checked);
    // Row 2 is Søgeby Skole. The list has a comma at both ends even for a single id, the form in
    // which the procedure test passes it too.
    EXPECT_EQ(w->EgneSkolerListe(), ",1901,");
    w->btnVaelgIngen->click();
    EXPECT_TRUE(w->EgneSkolerListe().isEmpty());
    w->btnVaelgAlle->click();
    EXPECT_TRUE(ok(*w));
    // The ids follow the order of the grid, not their own: 1903, 1902, 1901.
    EXPECT_EQ(param(*w, "AEGNESKOLER_LISTE"), QVariant(",1903,1902,1901,"));
}

TEST_F(PupilSearchWindowTest, TheLeftSchoolPeriodNeedsBothDatesInOrder)
{
    signInAtSoegeby(1901, 1901, false);
    const QString ulige = QStringLiteral("Fra dato skal være før til datoen.");
    const QString enDato = QStringLiteral(
        "Fra og til datoer skal vælges ved søgning af elever der har forladt skolen i perioden.");
    // The from date must lie strictly before the to date, so 1 June to 1 June is refused like a
    // reversed period. One date without the other gets a message of its own. An empty message
    // marks the case that is accepted.
    const struct
    {
        QDate fra, til;
        QString message;
    } cases[] = {
        {QDate(2026, 6, 1), QDate(2026, 6, 1), ulige},
        {QDate(2026, 7, 1), QDate(2026, 6, 1), ulige},
        {QDate(2026, 6, 1), QDate(), enDato},
        {QDate(), QDate(2026, 6, 1), enDato},
        {QDate(2026, 6, 1), QDate(2026, 7, 31), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fra.toString().toStdString() + " " + c.til.toString().toStdString());
        auto w = shown();
        EXPECT_FALSE(w->gbForladt->isHidden());
        w->deForladtFra->setValue(c.fra);
        w->deForladtTil->setValue(c.til);
        if (!c.message.isEmpty())
            dialogs.expectMessage(c.message, shell::MessageKind::Information);
        EXPECT_EQ(ok(*w), c.message.isEmpty());
        dialogs.verifyAndClear();
    }
}

TEST_F(PupilSearchWindowTest, TheViewsShowWhatBelongsToThem)
{
    auto admin = shown();
    EXPECT_TRUE(admin->IsAdministrationView());
    EXPECT_FALSE(admin->gbSkolegang->isHidden());
    EXPECT_FALSE(admin->pcSoegning->isTabVisible(admin->pcSoegning->indexOf(admin->tsBefordring)));
    EXPECT_FALSE(admin->pcSoegning->isTabVisible(admin->pcSoegning->indexOf(admin->tsForaeldre)));
    EXPECT_TRUE(admin->cbKlasse->isHidden());
    EXPECT_TRUE(admin->ccSfoModul->isHidden());
    EXPECT_FALSE(admin->cbGemSoegekriterier->isHidden());
    // An administration always has the administration view, so the button never shows.
    EXPECT_TRUE(admin->btnSoegIHeleKommunen->isHidden());
    // The blank first entry stands for no reason chosen, which is why the box holds one entry more
    // than the list of reasons.
    EXPECT_EQ(admin->cbHenvisningsaarsag->itemText(0), "   ");
    EXPECT_EQ(admin->cbHenvisningsaarsag->currentIndex(), 0);
    EXPECT_EQ(admin->cbHenvisningsaarsag->count(), admin->HenvisningsAarsager().Count() + 1);
    // The municipality's free-choice field, not the school's.
    EXPECT_GE(admin->cbFritvalgsfelt->findText("Cykelhjelm"), 1);
    EXPECT_EQ(admin->cbFritvalgsfelt->findText("Skabsnummer"), -1);
    // A value means nothing without a field to look in, so the box opens once a field is chosen.
    EXPECT_FALSE(admin->edFritvalgsfeltVaerdi->isEnabled());
    admin->cbFritvalgsfelt->setCurrentIndex(admin->cbFritvalgsfelt->findText("Cykelhjelm"));
    EXPECT_TRUE(admin->edFritvalgsfeltVaerdi->isEnabled());

    // From here on a new window gets the school's view; the one above was built under the
    // administration's sign-in.
    signInAtSoegeby(1901, 1901, false);
    auto skole = shown();
    EXPECT_FALSE(skole->IsAdministrationView());
    EXPECT_TRUE(skole->gbSkolegang->isHidden());
    EXPECT_TRUE(skole->cbGemSoegekriterier->isHidden());
    EXPECT_TRUE(skole->pcSoegning->isTabVisible(skole->pcSoegning->indexOf(skole->tsBefordring)));
    EXPECT_EQ(skole->cbKlasse->count(), 2); // 3.A and 7.B of the school year
    EXPECT_EQ(skole->cbKlasse->currentIndex(), -1);
    EXPECT_TRUE(skole->cbBefordringskriterie->isEnabled());
    EXPECT_GE(skole->cbFritvalgsfelt->findText("Skabsnummer"), 1);
    // Søgeby Skole is a main school: its search takes in the department.
    skole->cbKlasse->setCurrentIndex(skole->cbKlasse->findText("7.B"));
    db::DataSet ds;
    skole->BuildSearchQuery(ds);
    // The bracket belongs to the text looked for: it tells SEARCH_HOVEDSKOLE( from SEARCH(, which
    // the search of the whole municipality must use below.
    EXPECT_TRUE(ds.selectSQL().contains("FROM SEARCH_HOVEDSKOLE("));
    EXPECT_EQ(ds.param("AKLASSE_ID"), QVariant(1902));
    EXPECT_TRUE(ds.param("ASOEG_I_HELE_KOMMUNE").isNull());

    // The whole municipality (its button is never shown): the administration view over SEARCH.
    skole->btnSoegIHeleKommunenClick();
    EXPECT_TRUE(skole->IsAdministrationView());
    EXPECT_EQ(skole->windowTitle(), "Søg i hele kommunen");
    EXPECT_FALSE(skole->gbSkolegang->isHidden());
    db::DataSet hele;
    skole->BuildSearchQuery(hele);
    EXPECT_TRUE(hele.selectSQL().contains("FROM SEARCH("));
    EXPECT_EQ(hele.param("ASOEG_I_HELE_KOMMUNE"), QVariant(1));
}

TEST_F(PupilSearchWindowTest, TheInterplayOfTheBoxes)
{
    auto w = shown();
    // The two boxes of a pair exclude each other, but both may be empty.
    const std::pair<QCheckBox *, QCheckBox *> pairs[] = {
        {w->cbMand, w->cbKvinde},
        {w->cbMedSkolegang, w->cbUdenSkolegang},
        {w->cbMedFremtidig, w->cbUdenFremtidig},
    };
    for (const auto &[a, b] : pairs) {
        // click() also emits clicked, as a user's click does, whereas setChecked would not. The
        // first box goes on, the second turns it off, and the third click reverses that, so each
        // pair ends with its first box ticked.
        a->click();
        b->click();
        EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
        a->click();
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    }
    // The end state of the loop: cbMand is ticked and sends 2, and the two "with" boxes send 1.
    EXPECT_EQ(param(*w, "AKON"), QVariant(2));
    EXPECT_EQ(param(*w, "AMEDSKOLEGANG"), QVariant(1));
    EXPECT_EQ(param(*w, "AMEDFREMTIDIGSKOLEGANG"), QVariant(1));

    w->edSkole->SetValgtSkoleId(1902);
    EXPECT_EQ(param(*w, "ASKOLER"), QVariant("1902"));
    // Foreign schools and one chosen school rule each other out. School 1902 is still chosen when
    // the box is ticked, yet ASKOLER must be null for as long as the tick stays.
    w->cbFremmedeSkoler->click();
    EXPECT_FALSE(w->edSkole->isEnabled());
    EXPECT_TRUE(param(*w, "ASKOLER").isNull());
    EXPECT_EQ(param(*w, "AFREMMEDESKOLER"), QVariant(1));
    w->cbFremmedeSkoler->click();
    EXPECT_TRUE(w->edSkole->isEnabled());

    // A valid CPR number or none in the window colour, anything else in pink.
    const QColor normal = w->edCPR->palette().color(QPalette::Base);
    w->edCPR->setText("12345");
    EXPECT_EQ(w->edCPR->palette().color(QPalette::Base), MissingValueColour());
    w->edCPR->clear();
    EXPECT_EQ(w->edCPR->palette().color(QPalette::Base), normal);
}

TEST_F(PupilSearchWindowTest, SavedCriteriaComeBackButTextsDoNot)
{
    {
        // The inner block destroys the first window, so the second can know the criteria just from
        // what OK has saved.
        auto w = shown();
        w->cbGemSoegekriterier->setChecked(true);
        w->cbMand->setChecked(true);
        w->cbKommune->setCurrentIndex(1);
        w->edPostnr->setText("1950");
        w->edSkoledistrikt->setText("2,10");
        w->deFoedtFra->setValue(QDate(2015, 1, 1));
        // The entry is found by its tag 1990, so the test does not depend on where it stands in
        // the list.
        for (int i = 0; i < w->ccStatsborgerskab->count(); ++i)
            w->ccStatsborgerskab->setChecked(i, w->ccStatsborgerskab->itemTag(i) == 1990);
        // Index 2 of the measures comes back as ATILTAG_TYPE 4, which is 1 shifted by 2. The
        // events do not follow their position: index 1 comes back as 4 as well, where a shift
        // would give 2.
        w->ccTiltag->setChecked(2, true);
        w->ccHaendelser->setChecked(1, true);
        w->edFornavn->setText("Anna");
        w->edCPR->setText("0403151009");
        w->cbFremmedeSkoler->click();
        EXPECT_TRUE(ok(*w));
    }
    auto w = shown();
    EXPECT_TRUE(w->cbGemSoegekriterier->isChecked());
    EXPECT_TRUE(w->cbMand->isChecked());
    EXPECT_EQ(w->cbKommune->currentIndex(), 1);
    EXPECT_EQ(w->edPostnr->text(), "1950");
    EXPECT_EQ(w->edSkoledistrikt->text(), "2,10");
    EXPECT_EQ(w->deFoedtFra->value(), QDate(2015, 1, 1));
    EXPECT_EQ(w->ccStatsborgerskab->checkedTags(), (QList<int>{1990}));
    EXPECT_EQ(param(*w, "ATILTAG_TYPE"), QVariant(4));
    EXPECT_EQ(param(*w, "AHAENDELSE_TYPE"), QVariant(4));
    EXPECT_TRUE(w->edFornavn->text().isEmpty());
    EXPECT_TRUE(w->edCPR->text().isEmpty());
    // The restored tick must also have its effect, so the school box is expected to be disabled
    // without a click.
    EXPECT_TRUE(w->cbFremmedeSkoler->isChecked());
    EXPECT_FALSE(w->edSkole->isEnabled());

    // Unticked, the box is kept and nothing else comes back.
    w->cbGemSoegekriterier->setChecked(false);
    // The man box is still ticked from the restored criteria when OK is clicked, so its empty
    // state in the next window shows that it was not kept.
    EXPECT_TRUE(ok(*w));
    auto again = shown();
    EXPECT_FALSE(again->cbGemSoegekriterier->isChecked());
    EXPECT_FALSE(again->cbMand->isChecked());
    EXPECT_EQ(again->cbKommune->currentIndex(), -1);
}

TEST_F(PupilSearchWindowTest, SavedCriteriaThatNoLongerFitLeaveTheDefaults)
{
    const QString form = QStringLiteral("FForvaltningsSoegning:");
    // The values are an id that is not in the list, an impossible date, unknown tags, a postcode
    // with a letter, a 7 for a tick box and negative numbers.
    const std::pair<const char *, const char *> saved[] = {
        {"cbGemSoegekriterier", "1"},
        {"cbKommune", "9999"},
        {"cbFototilladelse", "x"},
        {"deFoedtFra", "2026-13-45"},
        {"ccStatsborgerskab", "424242,abc"},
        {"edPostnr", "12a45"},
        {"cbMand", "7"},
        {"ccTiltag", "-3"},
        {"cbHenvisningsaarsag", "-5"},
    };
    for (const auto &[name, text] : saved)
        dm.SetUserSetting(form + QString::fromLatin1(name), QString::fromLatin1(text));
    auto w = shown();
    // This one valid setting switches the restoring on. Without it the boxes would be empty anyway
    // and the checks below would prove nothing.
    EXPECT_TRUE(w->cbGemSoegekriterier->isChecked());
    EXPECT_EQ(w->cbKommune->currentIndex(), -1);
    // Here the default is the blank first entry, index 0, whereas the municipality box falls back
    // to no selection, -1.
    EXPECT_EQ(w->cbHenvisningsaarsag->currentIndex(), 0);
    EXPECT_FALSE(w->deFoedtFra->value().isValid());
    EXPECT_TRUE(w->ccStatsborgerskab->checkedTags().isEmpty());
    EXPECT_TRUE(w->edPostnr->text().isEmpty());
    EXPECT_FALSE(w->cbMand->isChecked());
    EXPECT_TRUE(param(*w, "ATILTAG_TYPE").isNull());
    EXPECT_TRUE(ok(*w));
}

TEST_F(PupilSearchWindowTest, SchoolTypesComeFromTheCategoriesWithTheirOwnership)
{
    db::DataSet categories(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    // Four made-up rows from a one-row system table. Rows with PARAM1 3 and an ownership in PARAM2
    // become school types: 'Overskrift' drops out with ownership 0 and 'Skoler' with PARAM1 4. The
    // cast makes CAPTION a VARCHAR, so that shorter captions are not padded with blanks.
    categories.setSelectSQL(
        "SELECT 1 AS ID, 0 AS PID, CAST('Folkeskole' AS VARCHAR(100)) AS CAPTION, 3 AS PARAM1, "
        "2 AS PARAM2, 1 AS PARAM3 FROM RDB$DATABASE UNION ALL SELECT 2, 0, 'Friskole', 3, 5, 12 "
        "FROM RDB$DATABASE UNION ALL SELECT 3, 0, 'Overskrift', 3, 0, 7 FROM RDB$DATABASE "
        "UNION ALL SELECT 4, 0, 'Skoler', 4, 2, 1 FROM RDB$DATABASE");
    categories.open();
    // Built by hand instead of through shown(), because the categories must be set before the
    // window is shown.
    TFForvaltningsSoegning w;
    w.SetCategories(&categories);
    w.show();
    QStringList items;
    for (int i = 0; i < w.cbSkoletype->count(); ++i)
        items << w.cbSkoletype->itemText(i);
    EXPECT_EQ(items, (QStringList{"", "Kommunal Folkeskole", "Selvejende, privat Friskole"}));
    EXPECT_TRUE(param(w, "ASKOLETYPER").isNull());
    w.cbSkoletype->setCurrentIndex(2);
    // Type and ownership share one number: 12 * 64 + 5 = 773, with the ownership in the low six
    // bits. The parameter carries the same pair as decimal digits, 12 followed by 05, padded to
    // seven places.
    EXPECT_EQ(w.cbSkoletype->currentData(), QVariant(12 * 64 + 5));
    EXPECT_EQ(param(w, "ASKOLETYPER"), QVariant("0001205"));
}

TEST_F(PupilSearchWindowTest, SearchInTheAdministrationsPupilWindowShowsTheResultInTheSearchNode)
{
    // Each search's log keeps the shared user log short; the test has no ticket to reconnect.
    TSharedDbHold hold(dm);
    tests::ScriptedModals modals;
    QStringList afterF8, afterF3, afterCancel;
    // Queues the answer to the next search window; an empty name means Cancel. The name is
    // captured by value because the inner function runs later, when searchFor has already
    // returned.
    auto searchFor = [&modals](const QString &Efternavn) {
        modals.expect("FForvaltningsSoegning", [Efternavn](QDialog &s) {
            auto &soeg = static_cast<TFForvaltningsSoegning &>(s);
            if (Efternavn.isEmpty()) {
                QTest::mouseClick(soeg.btnAnnuller, Qt::LeftButton);
                return;
            }
            soeg.edEfternavn->setText(Efternavn);
            QTest::mouseClick(soeg.btnOk, Qt::LeftButton);
        });
    };
    modals.expect("FPupils", [&](QDialog &d) {
        auto &w = static_cast<TFPupils &>(d);
        // The timer's handler is called directly, so the test need not wait for the timer to fire.
        w.TimerCategoriesTimer();
        auto ids = [&w] {
            QStringList list;
            for (const int row : w.cxgEleverdbtv->sourceRowsInViewOrder())
                list << w.cxgEleverdbtv->value(row, "ID").toString();
            return list;
        };
        // The search starts from an ordinary school node, so that the jump to the search node can
        // be seen afterwards.
        ASSERT_TRUE(w.Categories().locate("CAPTION", "Søgeby Skole"));
        w.TimerCategoriesTimer();
        searchFor("B?rg");
        QTest::keyClick(w.cxgEleverdbtv, Qt::Key_F8);
        EXPECT_EQ(w.CategoryParam(1), 1);
        // No reload may be pending, since it would come after the result is already in the grid.
        EXPECT_FALSE(w.TimerCategories->isActive());
        afterF8 = ids();
        // In an administration F3 is the same search.
        searchFor("a*");
        QTest::keyClick(w.cxgEleverdbtv, Qt::Key_F3);
        afterF3 = ids();
        // Cancelling must leave the previous result, Anna's, in the grid.
        searchFor({});
        w.btnSearch->click();
        afterCancel = ids();
        d.reject();
    });
    // The steps queued above run inside this call; their results are kept in the lists and
    // compared once the window has closed.
    ShowElever(nullptr, nullptr);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    EXPECT_EQ(afterF8, (QStringList{"1902"}));
    EXPECT_EQ(afterF3, (QStringList{"1901"}));
    EXPECT_EQ(afterCancel, afterF3);
    const QList<QJsonObject> logged = p19Records([](const QJsonObject &o) {
        return o["short_message"].toString() == "TFPupils.ForvaltningsSoegning";
    });
    // Three search windows were opened but the cancelled one leaves no record.
    ASSERT_EQ(logged.size(), 2);
    QStringList records;
    for (const QJsonObject &o : logged)
        records << QString::fromUtf8(QJsonDocument(o).toJson());
    records.sort();
    // The record shows the pattern as it was sent, with ? turned into _. value(0) gives an empty
    // text if no record matches, so the next check fails instead of reading past the end.
    const QString bo = records.filter("AEFTERNAVN='B_rg'").value(0);
    EXPECT_TRUE(bo.contains("0706131000")) << bo.toStdString();
    EXPECT_EQ(p19Records([](const QJsonObject &o) {
                  return o["short_message"].toString() == "Visning af udsøgte elever";
              }).size(),
              2);
}

TEST_F(PupilSearchWindowTest, InGreenlandTheHomeLanguageTakesThePlaceOfTheMotherTongue)
{
    // The country is a global setting. The destructor puts it back even when the test ends early,
    // and the window, declared later, is gone by then.
    struct Restore
    {
        ~Restore() { CountrySettings().Country = 0; }
    } restore;
    CountrySettings().Country = 1;
    signInAtSoegeby(1901, 1901, false);
    auto w = shown();
    EXPECT_EQ(w->cbModersmaalForskellig->text(), "Hjemmets sprog forskellig fra grønlandsk");
    EXPECT_FALSE(w->ccHjemmetsSprog->isHidden());
    for (QWidget *danish : std::initializer_list<QWidget *>{
             w->edSkoledistrikt, w->cbBetalingsKommune, w->ccFoedeland, w->cbFoedelandForskellig,
             w->cbSkoletype, w->ccSfoModul, w->cbProevekarakter})
        EXPECT_TRUE(danish->isHidden()) << danish->objectName().toStdString();
    // The same tick box now sends the home-language parameter and leaves the one for Danish null.
    w->cbModersmaalForskellig->setChecked(true);
    // A tick is set in the mother-tongue list on purpose: its parameter must stay null all the
    // same.
    w->ccModersmaal->setChecked(0, true);
    w->ccHjemmetsSprog->setChecked(0, true);
    EXPECT_EQ(param(*w, "AHJEM_SPROG_FORSKELLIG_FRA_GL"), QVariant(1));
    EXPECT_TRUE(param(*w, "AMODERSMAL_FORSKELLIG_FRA_DANSK").isNull());
    EXPECT_TRUE(param(*w, "AMODERSMAAL_LISTE").isNull());
    EXPECT_EQ(param(*w, "AHJEMMETS_SPROG_LISTE"),
              QVariant(QString::number(w->ccHjemmetsSprog->itemTag(0))));
}
