/*
 * Checks the school enrolment window in two layers. The plain tests feed tables of input straight
 * to the rule functions, with no window or database. The fixture tests open the real window on a
 * test database filled with demo children, and their usual path is open(), select(), a command on
 * the window, then value() for what the grid holds and count() for what was stored. Questions and
 * messages go through scripted dialogs, so an answer has to be queued before the command that asks
 * for it. Person ids such as 6101 and enrolment ids such as 6001 are different keys, and the SQL
 * here uses both.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/user/bruger.h"
#include "enrolment/indskrivning_farver.h"
#include "enrolment/skole_indskrivning_form.h"
#include "enrolment/skole_indskrivning_indstillinger_tab.h"
#include "enrolment/skole_indskrivning_regler.h"
#include "enrolment/tests/indskrivning_fixture.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "shell/wait_window.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recorded_shell_actions.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

namespace {

using shell::Answer;

// The school year turns on 1 August, and the interval runs from 1 January six years before it to
// 31 December four years before it. 31 July 2016 still belongs to 2015, giving 2009 to 2011, while
// one day later the year is 2016 and both ends move to 2010 and 2012.
TEST(SkoleIndskrivningRegler, DefaultIntervalIsSixToFourYearsBeforeTheSchoolYear)
{
    const struct
    {
        QDate work, fra, til;
    } cases[] = {
        {QDate(2015, 8, 1), QDate(2009, 1, 1), QDate(2011, 12, 31)},
        {QDate(2016, 7, 31), QDate(2009, 1, 1), QDate(2011, 12, 31)},
        {QDate(2016, 8, 1), QDate(2010, 1, 1), QDate(2012, 12, 31)},
    };
    for (const auto &c : cases) {
        const TFoedselsinterval i = StandardFoedselsinterval(c.work);
        EXPECT_EQ(i.Fra, c.fra) << c.work.toString().toStdString();
        EXPECT_EQ(i.Til, c.til) << c.work.toString().toStdString();
    }
}

TEST(SkoleIndskrivningRegler, SavedDatesAreExactlyEightDigits)
{
    EXPECT_EQ(IndskrivningDatoFraTekst("20090101"), QDate(2009, 1, 1));
    EXPECT_EQ(IndskrivningDatoTilTekst(QDate(2011, 12, 31)), "20111231");
    // Length alone does not decide: "2009-1-1" and "abcdefgh" also have eight characters, and
    // "20091301" has eight digits but a month 13. Each of them must throw the same message, which
    // the window relies on to fall back to its defaults.
    for (const char *bad : {"", "2009011", "200901011", "2009-1-1", "20091301", "abcdefgh"})
        EXPECT_EQ(tests::messageOf([&] { IndskrivningDatoFraTekst(bad); }), "Forkert datoformat")
            << bad;
}

// A status without a colour of its own gives an invalid QColor rather than black or white, so the
// grid can keep its normal background. That holds for NULL and for numbers outside the known set,
// such as 0 and 6.
TEST(SkoleIndskrivningRegler, ColourStatusGivesTheRowColour)
{
    const struct
    {
        QVariant status;
        int bgr; // -1: the grid's own colour
    } cases[] = {
        {1, 9803995},   {2, 8631266}, {3, 9229273}, {4, 9755823},     {5, 10980963},
        {10, 0xC0C0C0}, {0, -1},      {6, -1},      {QVariant(), -1},
    };
    for (const auto &c : cases) {
        const QColor colour = IndskrivningFarveAfStatus(c.status);
        if (c.bgr < 0)
            EXPECT_FALSE(colour.isValid()) << c.status.toString().toStdString();
        else
            EXPECT_EQ(colour, TIndskrivningFarver::FromBgr(c.bgr)) << c.bgr;
    }
    // Six entries, as many as the statuses with a colour in the table above: 1 to 5 and 10.
    EXPECT_EQ(Farveforklaringer().size(), 6);
}

TEST(SkoleIndskrivningRegler, CountersOverTheRowsShown)
{
    const QVariant null;
    // type, started, first wish, district school
    const QList<TSammentaellingRaekke> rows{
        {1, 1, 10, 10},         // web, open, wishes its district school
        {2, 1, 11, 10},         // another school
        {null, null, null, 10}, // no enrolment yet
        {0, 0, 12, null},       // no district school counts as not the district school
        {1, 1, null, null},
    };
    // Traced over the five rows: type 1 occurs in the first and last (2 via web), started is 1 in
    // the first, second and last (3 open), and NULL or 0 counts as not open (2). The first wish is
    // NULL in the third and last (2 without). Of the three with a wish only 10 = 10 matches the
    // district school, so the last two counters, 1 and 2, add up to MedOnske.
    TSammentaelling expected;
    expected.Ialt = 5;
    expected.OnsketViaWeb = 2;
    expected.AabneIndskrivninger = 3;
    expected.IkkeAabneIndskrivninger = 2;
    expected.UdenOnske = 2;
    expected.MedOnske = 3;
    expected.OnskerDistriktsskole = 1;
    expected.OnskerIkkeDistriktsskole = 2;
    EXPECT_EQ(Sammentael(rows), expected);
    // No rows must give the same as a default-built count, so an empty list needs no special case
    // in the window.
    EXPECT_EQ(Sammentael({}), TSammentaelling());
}

// All conditions must hold at once: an enrolment id, owner type 2, and a known administering
// municipality other than the user's own (860 here). A NULL in any of the three columns makes the
// row not foreign, so missing data never marks a child as foreign in these cases.
TEST(SkoleIndskrivningRegler, ForeignRowsAreAcceptedAtAnotherMunicipalitysPublicSchool)
{
    const QVariant null;
    const struct
    {
        QVariant id, ejer, admin;
        bool foreign;
    } cases[] = {
        {1, 2, 861, true},     {1, 2, 860, false},     {1, 5, 861, false},
        {null, 2, 861, false}, {1, null, null, false}, {1, 2, null, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErFremmedKommune(c.id, c.ejer, c.admin, 860), c.foreign)
            << c.id.toString().toStdString() << " " << c.ejer.toString().toStdString() << " "
            << c.admin.toString().toStdString();
}

// The argument of HovedskoleNote is the number of children turned away, not the number selected:
// none gives no text, one the short note, two the longer one. The class count accepts 0 to 99 with
// blanks around it, and refuses signs, decimals and digits of other scripts, such as the
// Arabic-Indic one at the end of the list.
TEST(SkoleIndskrivningRegler, MainSchoolNotesAndClassCounts)
{
    EXPECT_EQ(HovedskoleNote(0), "");
    EXPECT_EQ(HovedskoleNote(1), "Du kan ikke acceptere hovedskole");
    EXPECT_EQ(HovedskoleNote(2),
              "En eller flere af de accepteret er en hovedskole\nDisse er ikke blev accepteret.");
    EXPECT_EQ(AntalKlasserFraTekst("0"), 0);
    EXPECT_EQ(AntalKlasserFraTekst(" 99 "), 99);
    for (const char *bad : {"", "100", "-1", "2,5", "x", "١"})
        EXPECT_FALSE(AntalKlasserFraTekst(QString::fromUtf8(bad))) << bad;
}

// Changing and establishing need a selection, and also either a user at the administration or a
// municipality that does not reserve changes for it. With 2 selected, false and true give no
// changes, while false and false allow them. Showing a person needs only the selection, and
// removing from the list stays available even with nothing selected.
TEST(SkoleIndskrivningRegler, CommandsByTheSelectionAndTheUsersSchool)
{
    const struct
    {
        int selected;
        bool forvaltning, kunForvaltning;
        bool aendre, etabler, visPerson;
    } cases[] = {
        {0, true, true, false, false, false},   {2, true, true, true, true, true},
        {2, false, true, false, false, true},   {1, false, false, true, true, true},
        {0, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        const TIndskrivningKommandoer k =
            IndskrivningKommandoer(c.selected, c.forvaltning, c.kunForvaltning);
        EXPECT_EQ(k.Aendre, c.aendre) << c.selected << c.forvaltning << c.kunForvaltning;
        EXPECT_EQ(k.Etabler, c.etabler) << c.selected << c.forvaltning << c.kunForvaltning;
        EXPECT_EQ(k.VisPerson, c.visPerson);
        EXPECT_TRUE(k.FjernFraListe);
    }
}

// The demo's Lindby Kommune (860) in its school year 2027/28, at its administration.
class SkoleIndskrivningTest : public tests::LogServiceTest
{
protected:
    // Runs before every test, so a test may turn Forvaltning off without affecting the next one.
    // The database is attached to the data module here because open() hands dm.pFIBDatabase to the
    // window.
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        TBruger &b = Bruger();
        b.Arbejdsdato = work;
        b.AktuelSkoleId = 6003;
        b.Skole->Id = 6003;
        b.Skole->KommuneId = 860;
        b.Skole->AdminKommune = 860;
        b.Skole->Forvaltning = true;
    }

    // Each call builds a new window that reads the database afresh, which is how tests check that
    // a change outlives the window it was made in. Data and user settings that the window should
    // see at its start must therefore be written before this call.
    std::unique_ptr<TfrmSkoleIndskrivning> open()
    {
        auto w = TfrmSkoleIndskrivning::CreateForMunicipality(nullptr, work, 860, dm.pFIBDatabase);
        w->Open();
        return w;
    }
    // Returns the row in the data set, or -1 when the child is not listed. The -1 is itself a
    // result: tests use it to show that a child is left out.
    int rowOf(TfrmSkoleIndskrivning &w, int personId)
    {
        db::DataSet &ds = w.Indskrivninger();
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.value(r, ds.fieldIndex("PERSON_ID")).toInt() == personId)
                return r;
        return -1;
    }
    // A child who is not listed gives a null QVariant, the same as a NULL field, and toInt() then
    // reads 0. A check for null or 0 therefore needs a second check that the row is there.
    QVariant value(TfrmSkoleIndskrivning &w, int personId, const char *field)
    {
        const int r = rowOf(w, personId);
        return r < 0 ? QVariant()
                     : w.Indskrivninger().value(r, w.Indskrivninger().fieldIndex(field));
    }
    // Takes person ids, not enrolment ids, since a child without an enrolment must be selectable
    // too. UpdateActions() is called explicitly because the tests go straight on to check what
    // depends on the selection.
    void select(TfrmSkoleIndskrivning &w, const QStringList &personIds)
    {
        w.cxgIndskrivning->selectIds(personIds);
        w.UpdateActions();
    }
    // A NULL scalar becomes 0 here and cannot be told from a stored 0. Queries that must prove a
    // column is NULL therefore use COUNT(column), which skips NULLs.
    int count(const QString &sql) { return school.scalar(sql).toInt(); }

    // In school year 2027, so the default birth interval is 1 January 2021 to 31 December 2023.
    const QDate work{2027, 9, 1};
    // Declared before dm so that it is destroyed after it: the data module holds the attached
    // connection and must be gone before the database is.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
};

TEST_F(SkoleIndskrivningTest, ListsTheDemoChildrenWithColoursCountersAndTheAccessRecord)
{
    auto w = open();
    EXPECT_EQ(w->deFra->value(), QDate(2021, 1, 1));
    EXPECT_EQ(w->deTil->value(), QDate(2023, 12, 31));
    EXPECT_EQ(w->Indskrivninger().recordCount(), 6);
    EXPECT_EQ(rowOf(*w, 6107), -1); // the brother is older

    // The status follows the enrolment's progress, as the other tests show: 1 not opened, 2 open
    // without a wish, 3 with a wish, 4 accepted, 10 established.
    const struct
    {
        int person, colorStatus;
    } colours[] = {{6102, 1}, {6101, 3}, {6103, 3}, {6105, 4}, {6106, 10}};
    for (const auto &c : colours) {
        EXPECT_EQ(value(*w, c.person, "COLORSTATUS").toInt(), c.colorStatus) << c.person;
        // The row from the data set is used directly in the source model, so the two must share
        // their order. The view's own sorting and filtering lie above this model and do not shift
        // it.
        const QModelIndex index = w->cxgIndskrivning->sourceModel()->index(rowOf(*w, c.person), 0);
        EXPECT_EQ(index.data(Qt::BackgroundRole).value<QColor>(),
                  IndskrivningFarveAfStatus(c.colorStatus))
            << c.person;
    }
    EXPECT_EQ(value(*w, 6101, "DISTRIKT_HARSOESKENDEPASKOLE").toInt(), 1);
    EXPECT_EQ(value(*w, 6105, "ACCEPTERET_SKOLE_NAVN").toString(), "Dalby Skole");
    EXPECT_EQ(value(*w, 6106, "ETABLERETTEKST").toString(), "Dalby Skole");
    EXPECT_EQ(value(*w, 6103, "ONSKE2AFDELINGSKOLENAVN").toString(), "Dalby Skole, afdeling Vest");

    // The pairs must each account for their whole: 5 open and 1 not open give 6, 1 without and 5
    // with a wish give 6, and 2 and 3 by district school give the 5 with a wish.
    TSammentaelling expected;
    expected.Ialt = 6;
    expected.OnsketViaWeb = 3;
    expected.AabneIndskrivninger = 5;
    expected.IkkeAabneIndskrivninger = 1;
    expected.UdenOnske = 1;
    expected.MedOnske = 5;
    expected.OnskerDistriktsskole = 2;
    expected.OnskerIkkeDistriktsskole = 3;
    EXPECT_EQ(w->Taelling(), expected);
    EXPECT_EQ(w->Taellere.value("Ønsker ikke distriktsskole:")->text(), "3");

    // Filtering to one school recounts only its rows.
    w->cxgIndskrivning->setColumnFilter("ONSKE1SKOLEOGKOMMUNENAVN",
                                        value(*w, 6101, "ONSKE1SKOLEOGKOMMUNENAVN"));
    EXPECT_EQ(w->Taelling().Ialt, 2); // Asta and Frida wished Aaby first

    // One opening gives one log record that names all six listed children, not one record per
    // child.
    const auto records = p19Records(
        [](const QJsonObject &o) { return o["short_message"] == "Visning af indskrivnings data"; });
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(persons(records[0]), (QStringList{"0103214009", "0205214003", "0508214006",
                                                "1107214018", "1504214008", "2006214005"}));
}

TEST_F(SkoleIndskrivningTest, TheAnswerColumnsShowTheFirstThreeActiveQuestionsAndTheAnswers)
{
    auto w = open();
    QStringList captions;
    // The question number is the outer loop, so the captions come out in question order wherever
    // the columns stand in the grid.
    for (int n = 1; n <= 3; ++n)
        for (const grid::Column &c : w->cxgIndskrivning->columns())
            if (c.field == QStringLiteral("FRITVALGS%1_SPOERGSMAAL_SVAR").arg(n))
                captions << c.caption;
    // The inactive, the deleted and the private school's questions are left out.
    EXPECT_EQ(captions, (QStringList{"Søskende", "Fritid", "Skolebus"}));

    const struct
    {
        int person;
        const char *svar1, *svar2, *svar3;
    } answers[] = {
        {6101, "Ja", "Fodbold og spejder", ""}, // a yes/no and a text answer, one unanswered
        {6102, "", "", ""},
    };
    // An unanswered question reads as empty text. The second child has no answers at all and must
    // still be listed with three empty cells.
    for (const auto &a : answers) {
        EXPECT_EQ(value(*w, a.person, "FRITVALGS1_SPOERGSMAAL_SVAR").toString(), a.svar1);
        EXPECT_EQ(value(*w, a.person, "FRITVALGS2_SPOERGSMAAL_SVAR").toString(), a.svar2);
        EXPECT_EQ(value(*w, a.person, "FRITVALGS3_SPOERGSMAAL_SVAR").toString(), a.svar3);
    }
}

TEST_F(SkoleIndskrivningTest, ASavedIntervalIsReadAndAMalformedOneGivesTheDefaults)
{
    Bruger().BrugerId = 4711;
    dm.SetUserSetting("IndskrivningStartDato", "20210401");
    dm.SetUserSetting("IndskrivningSlutDato", "20211231");
    dm.SetUserSetting("chkVisPrognose", "0");
    dm.SetUserSetting("pnlSkolleGridMedLabel", "0");
    {
        auto w = open();
        EXPECT_EQ(w->deFra->value(), QDate(2021, 4, 1));
        EXPECT_FALSE(w->chkVisPrognose->isChecked());
        EXPECT_EQ(w->Indskrivninger().recordCount(), 5); // Asta is born before April
    }
    // Seven digits instead of eight. One malformed date discards the saved set as a whole: the
    // stored end date 20211231 and the unticked box are valid by themselves, yet the window falls
    // back to 2023-12-31 and a ticked box.
    dm.SetUserSetting("IndskrivningStartDato", "2021041");
    auto w = open();
    EXPECT_EQ(w->deFra->value(), QDate(2021, 1, 1));
    EXPECT_EQ(w->deTil->value(), QDate(2023, 12, 31));
    EXPECT_TRUE(w->chkVisPrognose->isChecked());

    // A typed interval that ends before it starts loads nothing.
    w->deFra->setValue(QDate(2022, 1, 1));
    w->deTil->setValue(QDate(2021, 1, 1));
    // Has to be queued before Vis(), which shows the error while it runs. The refusal comes before
    // any loading, so the six rows from the last load stay in the grid.
    dialogs.expectMessage(
        "Fødselsintervallet er ikke gyldigt: angiv en fra-dato, der ligger før til-datoen.",
        shell::MessageKind::Error);
    w->Vis();
    EXPECT_EQ(w->Indskrivninger().recordCount(), 6);
}

// One foreign child stops the whole selection. The update accepts Emil at a school in the
// neighbouring municipality; Frida could be established by herself but is not, and the message
// names only the child who is the cause.
TEST_F(SkoleIndskrivningTest, EstablishingRefusesChildrenOfAForeignMunicipality)
{
    school.exec("UPDATE TINDSKRIVNING SET ACCEPTERET_SKOLE_ID = 6004 WHERE ID = 6004");
    auto w = open();
    select(*w, {"6104", "6105"});
    w->EtablerValgte();
    // Nothing was scripted for this message; its text is read back afterwards because only parts
    // of it are compared. verifyAndClear() at the end then clears it from the record.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const QString text = dialogs.shown()[0].text;
    EXPECT_TRUE(text.contains("Følgende børn etableres i fremmed kommune: \r\n2006214005: Emil "
                              "Bakke, etableres i Bakke Skole, Nabo Kommune"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("Frida"));
    EXPECT_EQ(dialogs.shown()[0].kind, shell::MessageKind::Error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID IN (6104, 6105)"), 0);
    dialogs.verifyAndClear();
}

// The three children cover the three outcomes: accepted and placed, not accepted and passed over,
// already established and left with the single placement it had. Unlike a foreign school, a child
// who cannot be placed does not stop the others.
TEST_F(SkoleIndskrivningTest, EstablishingPlacesTheAcceptedAndSkipsTheRest)
{
    auto w = open();
    select(*w, {"6105", "6101", "6106"});
    dialogs.expectQuestion({}, Answer::Yes);
    w->EtablerValgte();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 6105"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 6101"), 0); // not accepted
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 6106"), 1); // already
    // The grid shows the new status without an explicit reload by the test: the command refreshes
    // the row from 4 to 10.
    EXPECT_EQ(value(*w, 6105, "COLORSTATUS").toInt(), 10);
    EXPECT_EQ(value(*w, 6105, "ETABLERET").toInt(), 1);
}

TEST_F(SkoleIndskrivningTest, ExcludingAChildRemovesItForGoodAndIsAudited)
{
    auto w = open();
    select(*w, {"6102"});
    dialogs.expectQuestion("Er du sikker på at du vil fjerne denne/disse personer fra din "
                           "Etablering?\nHandlingen kan ikke fortrydes",
                           Answer::Yes);
    w->FjernFraListe();
    EXPECT_EQ(rowOf(*w, 6102), -1);
    EXPECT_EQ(w->Taelling().Ialt, 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNING_EXCLUDE WHERE PERSON_ID = 6102 AND "
                    "KOMMUNE_ID = 860 AND SKOLEAR = 2027"),
              1);
    // The child is gone from the open window already; the reload and the new window show that the
    // exclusion is read from the table and not just remembered by the grid. It is stored per
    // person, municipality and school year.
    w->LoadIndskrivninger();
    EXPECT_EQ(rowOf(*w, 6102), -1);
    EXPECT_EQ(open()->Indskrivninger().recordCount(), 5);

    // Support puts the child back.
    const auto excluded = w->Ekskluderede();
    ASSERT_EQ(excluded.size(), 1);
    EXPECT_EQ(excluded[0].Caption, "Carl Lund (cpr: 1504214008) for skolear 2027");
    w->FjernEksklusion(excluded[0].PersonId);
    EXPECT_TRUE(w->Ekskluderede().isEmpty());
    EXPECT_EQ(open()->Indskrivninger().recordCount(), 6);

    QList<QJsonObject> audit;
    // The log service receives other records too, so the lines are narrowed down by the start of
    // their text. Exactly one must remain: putting the child back does not add another of this
    // kind.
    for (const QByteArray &line : received("/api/ZopLog/AuditLog")) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (o["short_message"].toString().startsWith("Har eksluderet personid "))
            audit << o;
    }
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit[0]["short_message"].toString(),
              "Har eksluderet personid 6102 for kommune 860,Indskrivning");
}

TEST_F(SkoleIndskrivningTest, ResettingAnsweredNoChangesNothingAndYesTakesTheWishes)
{
    auto w = open();
    select(*w, {"6105"});
    const QString reset = "Funktionen fjerner skoleønske, SFO og børnehaveoplysninger.\r\n\r\nVil "
                          "du fortsætte?";
    // Answering No must leave both parts untouched, the three wishes and the accepted school,
    // since the command would clear them together.
    dialogs.expectQuestion(reset, Answer::No);
    w->NulstilIndskrivning();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNINGSONSKE WHERE INDSKRIVNING_ID = 6005"), 3);
    EXPECT_EQ(count("SELECT ACCEPTERET_SKOLE_ID FROM TINDSKRIVNING WHERE ID = 6005"), 6005);

    dialogs.expectQuestion(reset, Answer::Yes);
    w->NulstilIndskrivning();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNINGSONSKE WHERE INDSKRIVNING_ID = 6005"), 0);
    // The enrolment stays open after the reset, so the status drops from 4 to 2 and not to 1.
    EXPECT_EQ(value(*w, 6105, "COLORSTATUS").toInt(), 2);
}

TEST_F(SkoleIndskrivningTest, OpeningCreatesMissingEnrolmentsAndAcceptingSkipsMainSchools)
{
    // Born on the first day of 2022, this child falls inside the default interval but has no
    // enrolment row, which is the case the command below has to handle.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, FOEDDTO, KOMKOD, SKOLEKOD) "
                "VALUES (6120, 'Ida', 'Ny', '0101224000', '2022-01-01', 860, 1)");
    school.exec("INSERT INTO TINDSKRIVNINGSONSKE (ID, INDSKRIVNING_ID, SKOLE_ID, PRIORITET) "
                "VALUES (6120, 6002, 6005, 0)");
    auto w = open();
    // Showing the child does not create an enrolment. The status on the next line proves the row
    // is listed, since a missing row would also give a null ID.
    EXPECT_TRUE(value(*w, 6120, "ID").isNull());
    EXPECT_EQ(value(*w, 6120, "COLORSTATUS").toInt(), 1);
    select(*w, {"6120"});
    // Setting the flag on a child without an enrolment inserts the row for the municipality and
    // school year first. The grid then has an ID for it, and the later commands depend on that.
    w->SetStartetForSelected(true);
    EXPECT_EQ(count("SELECT STARTET FROM TINDSKRIVNING WHERE PERSON_ID = 6120 AND SKOLEAR = 2027 "
                    "AND KOMMUNE_ID = 860"),
              1);
    EXPECT_FALSE(value(*w, 6120, "ID").isNull());
    EXPECT_EQ(value(*w, 6120, "COLORSTATUS").toInt(), 2);

    // Carl's first wish is the main school Dalby, Asta's the ordinary Aaby.
    select(*w, {"6101", "6102"});
    // Two children are selected but only one is turned away, so the short note is expected. The
    // other is accepted all the same, which the checks on enrolments 6001 and 6002 confirm.
    dialogs.expectMessage("Du kan ikke acceptere hovedskole", shell::MessageKind::Information);
    w->AccepterOnske1();
    EXPECT_EQ(count("SELECT ACCEPTERET_SKOLE_ID FROM TINDSKRIVNING WHERE ID = 6001"), 6001);
    EXPECT_EQ(count("SELECT COUNT(ACCEPTERET_SKOLE_ID) FROM TINDSKRIVNING WHERE ID = 6002"), 0);
    EXPECT_EQ(value(*w, 6101, "COLORSTATUS").toInt(), 4);
    dialogs.verifyAndClear();

    school.exec("UPDATE TINDSKRIVNING SET STARTET = 1 WHERE ID = 6006");
    school.exec("UPDATE TINDSKRIVNINGSONSKE SET SKOLE_ID = 6005 WHERE ID = 6002");
    // The two updates went past the window, so the rows must be read again before the next command
    // works on them. This time both selected children are turned away and the longer note applies.
    w->LoadIndskrivninger();
    select(*w, {"6102", "6103"});
    dialogs.expectMessage("En eller flere af de accepteret er en hovedskole\nDisse er ikke blev "
                          "accepteret.",
                          shell::MessageKind::Information);
    w->AccepterOnske1();

    select(*w, {"6101"});
    w->FjernAccepteret();
    EXPECT_EQ(count("SELECT COUNT(ACCEPTERET_SKOLE_ID) FROM TINDSKRIVNING WHERE ID = 6001"), 0);
    // Back from 4 to 3: taking away the acceptance leaves the wish in place.
    EXPECT_EQ(value(*w, 6101, "COLORSTATUS").toInt(), 3);
}

TEST_F(SkoleIndskrivningTest, TheParentsCommentGoesToTheChildOnce)
{
    auto w = open();
    select(*w, {"6101"});
    w->OverfoerKommentar();
    // The second call must add nothing; otherwise the comment would hold the same sentence twice.
    w->OverfoerKommentar();
    EXPECT_EQ(school.scalar("SELECT KOMMENTAR FROM TPERSON WHERE ID = 6101").toString(),
              "Vil gerne gå med storebror");
}

TEST_F(SkoleIndskrivningTest, AFailingCommandKeepsNothingOfItAndNamesTheChild)
{
    // The comment of Frida's enrolment cannot be carried over; Asta's, written before, must go
    // back with it.
    school.exec("UPDATE TINDSKRIVNING SET KOMMENTAR = 'Ny kommentar' WHERE ID IN (6001, 6005)");
    // Replaces the procedure behind the command with one that writes first and raises afterwards,
    // and only for enrolment 6005. There is thus something to undo when it fails, and the count of
    // 'overført' must be 0 for both children.
    school.exec("ALTER PROCEDURE INDSKRIVNING_ADD_KOMMENT_PERSON (AID INTEGER) AS BEGIN "
                "UPDATE TPERSON SET KOMMENTAR = 'overført' WHERE ID = (SELECT PERSON_ID FROM "
                "TINDSKRIVNING WHERE ID = :AID); IF (AID = 6005) THEN EXCEPTION "
                "E_INDSKRIVNING_ETABLERE 'Kommentaren kan ikke overføres'; END");
    auto w = open();
    select(*w, {"6101", "6105"});
    w->OverfoerKommentar();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const QString text = dialogs.shown()[0].text;
    EXPECT_TRUE(text.startsWith("Fejl ved Frida Dal (1107214018):")) << text.toStdString();
    EXPECT_TRUE(text.contains("Kommentaren kan ikke overføres")) << text.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSON WHERE KOMMENTAR = 'overført'"), 0);
    // After the failure the list is still filled, so the user can go on from the same window.
    EXPECT_EQ(w->Indskrivninger().recordCount(), 6);
    dialogs.verifyAndClear();
}

TEST_F(SkoleIndskrivningTest, OnlyTheAdministrationChangesWhenTheMunicipalityRequiresIt)
{
    {
        auto w = open();
        select(*w, {"6105"});
        EXPECT_TRUE(w->Actions.value("actEtabler")->isEnabled());
        EXPECT_TRUE(w->Actions.value("actAabnIndskrivning")->isEnabled());
    }
    // Changed between two windows, with the same child selected in both, so the user's school is
    // the only difference. The demo municipality reserves changes for its administration.
    Bruger().Skole->Forvaltning = false;
    auto w = open();
    select(*w, {"6105"});
    EXPECT_FALSE(w->Actions.value("actEtabler")->isEnabled());
    EXPECT_FALSE(w->Actions.value("actAabnIndskrivning")->isEnabled());
    EXPECT_TRUE(w->Actions.value("actFjernFraListe")->isEnabled());
    EXPECT_TRUE(w->Actions.value("actVisPerson")->isEnabled());
    EXPECT_FALSE(w->Actions.value("actAccepterAndenSkole")->isEnabled());
}

TEST_F(SkoleIndskrivningTest, ThePrognosisCountsAcceptedChildrenAndKeepsTheTypedClasses)
{
    // Done before the window opens so that the prognosis already contains the two accepted
    // children when it is first read.
    school.exec("UPDATE TINDSKRIVNING SET ACCEPTERET_SKOLE_ID = 6001 WHERE ID IN (6001, 6003)");
    auto w = open();
    db::DataSet &p = w->Prognose();
    ASSERT_EQ(p.recordCount(), 3); // Aaby, Dalby and its department; not private or foreign
    ASSERT_TRUE(p.locate("SKOLE_ID", 6001));
    EXPECT_EQ(p.fieldByName("ANTAL_ELEVER").asInteger(), 0);
    EXPECT_EQ(p.fieldByName("ANTAL_ELEVER_PROGNOSE").asInteger(), 2);
    // With no class count there is nothing to divide by, so the quotient is NULL and not 0. Once 1
    // class is typed it becomes 2 / 1 = 2.0.
    EXPECT_TRUE(p.fieldByName("BEREGN_KLASSEKVOTIENT_PROGNOSE").isNull());

    EXPECT_TRUE(w->SetAntalKlasser(p.recNo(), "1"));
    EXPECT_EQ(count("SELECT ANTAL_KLASSER FROM KLASSEKVOTIENT WHERE SKOLE_ID = 6001 AND TRIN = 0"),
              1);
    // The row is located again because writing a class count may refresh the data set and move its
    // current record.
    ASSERT_TRUE(p.locate("SKOLE_ID", 6001));
    EXPECT_EQ(p.fieldByName("ANTAL_KLASSER").asInteger(), 1);
    EXPECT_DOUBLE_EQ(p.fieldByName("BEREGN_KLASSEKVOTIENT_PROGNOSE").asDouble(), 2.0);

    dialogs.expectMessage("Antal klasser skal være et helt tal fra 0 til 99.",
                          shell::MessageKind::Error);
    // A refused number leaves the stored 1 alone. The following valid 2 updates that record, so
    // the school still has a single row.
    EXPECT_FALSE(w->SetAntalKlasser(p.recNo(), "100"));
    EXPECT_EQ(count("SELECT ANTAL_KLASSER FROM KLASSEKVOTIENT WHERE SKOLE_ID = 6001"), 1);
    EXPECT_TRUE(w->SetAntalKlasser(p.recNo(), "2"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KLASSEKVOTIENT WHERE SKOLE_ID = 6001"), 1);
}

TEST_F(SkoleIndskrivningTest, TheSettingsTabWritesSchoolsAndWebSettingsAtOnce)
{
    auto w = open();
    w->pcMain->setCurrentIndex(1);
    TfrSkoleIndskrivningIndstillinger &tab = *w->tsIndstillinger;
    EXPECT_FALSE(tab.ReadOnly());
    QAbstractItemModel *m = tab.grdSkoleIndstillinger->sourceModel();
    ASSERT_EQ(m->rowCount(), 5); // the schools Lindby administers
    int aaby = -1, vest = -1;
    // The rows are found by name, so the test does not depend on the order in which the schools
    // are listed.
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, 1).data().toString() == "Aaby Skole")
            aaby = r;
        if (m->index(r, 1).data().toString() == "Dalby Skole, afdeling Vest")
            vest = r;
    }
    ASSERT_GE(aaby, 0);
    // A cell's hint carries its whole text, the joined names too.
    EXPECT_EQ(m->index(vest, 1).data(Qt::ToolTipRole).toString(), "Dalby Skole, afdeling Vest");
    EXPECT_FALSE(m->index(aaby, 2).data(Qt::ToolTipRole).isValid()); // a check box has none
    // The column shows "Aktiv" but the table stores INAKTIV, so the value is turned round on its
    // way: 0 in the cell becomes 1 in the table. The strikeout on the name follows from the same
    // flag.
    EXPECT_TRUE(m->setData(m->index(aaby, 2), 0, Qt::EditRole));     // "Aktiv" unticked
    EXPECT_EQ(count("SELECT INAKTIV FROM INDSKRIVNING_SKOLE_INDSTIL WHERE SKOLE_ID = 6001"), 1);
    EXPECT_TRUE(m->index(aaby, 1).data(Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_TRUE(m->setData(m->index(aaby, 3), "7", Qt::EditRole));
    EXPECT_EQ(school.scalar("SELECT TRIM(DISTRIKT) FROM TSKOLE WHERE ID = 6001").toString(), "7");
    // A department offers no department wishes.
    EXPECT_FALSE(m->flags(m->index(vest, 5)) & Qt::ItemIsEditable);
    EXPECT_EQ(w->Prognose().recordCount(), 3); // read before the change

    // Clearing "Til" and leaving it stores NULL; a ticked box is stored at once.
    tab.deWebTil->setDateTime(tab.deWebTil->minimumDateTime());
    tab.KommuneIndstillingerControlExit();
    EXPECT_EQ(count("SELECT COUNT(WEB_AABEN_TIL) FROM INDSKRIVNING_INDSTILLINGER WHERE "
                    "KOMMUNE_ID = 860"),
              0);
    tab.Flags.value("Transporttilladelser")->setChecked(true);
    EXPECT_EQ(count("SELECT TRANSPORTTILLADELSER FROM INDSKRIVNING_INDSTILLINGER WHERE "
                    "KOMMUNE_ID = 860"),
              1);

    // Opening the tab again keeps the objects instead of reading them again.
    school.exec("UPDATE TSKOLE SET SKOLENAVN = 'Omdøbt' WHERE ID = 6001");
    w->pcMain->setCurrentIndex(0);
    w->pcMain->setCurrentIndex(1);
    EXPECT_EQ(m->index(aaby, 1).data().toString(), "Aaby Skole");
}

// Read-only has to hold at each layer: the group box, the cell flags, setData() itself, and the
// exit handler, which is called directly and must write nothing. The settings are still shown, as
// the ticked flag proves.
TEST_F(SkoleIndskrivningTest, ASchoolUserSeesTheSettingsReadOnly)
{
    Bruger().Skole->Forvaltning = false;
    auto w = open();
    w->pcMain->setCurrentIndex(1);
    TfrSkoleIndskrivningIndstillinger &tab = *w->tsIndstillinger;
    EXPECT_TRUE(tab.ReadOnly());
    EXPECT_FALSE(tab.gbWeb->isEnabled());
    EXPECT_TRUE(tab.Flags.value("KunForvaltningKanIndskriveElever")->isChecked());
    QAbstractItemModel *m = tab.grdSkoleIndstillinger->sourceModel();
    ASSERT_GT(m->rowCount(), 0);
    for (int c = 0; c < m->columnCount(); ++c)
        EXPECT_FALSE(m->flags(m->index(0, c)) & Qt::ItemIsEditable) << c;
    EXPECT_FALSE(m->setData(m->index(0, 2), 0, Qt::EditRole));
    tab.KommuneIndstillingerControlExit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_SKOLE_INDSTIL WHERE INAKTIV = 1"), 0);
    // The end date from the demo data is still there, so leaving the control did not store NULL
    // over it.
    EXPECT_EQ(count("SELECT COUNT(WEB_AABEN_TIL) FROM INDSKRIVNING_INDSTILLINGER"), 1);
}

TEST_F(SkoleIndskrivningTest, WebLinksOpenOnlyHttpAddresses)
{
    tests::RecordedShellActions shell;
    const struct
    {
        const char *host;
        bool opened;
    } cases[] = {{"https://indskrivning.example", true},
                 {"http://localhost:8080", true},
                 {"file:///etc", false},
                 {"javascript:alert(1)", false},
                 {"", false}};
    // The host is stored before each window opens, and the dialogs are verified inside the loop so
    // that an unexpected or absent message is tied to its own case. Only the two http and https
    // hosts may reach the shell, which gives the two recorded calls below.
    for (const auto &c : cases) {
        settings.registry()->setValue("IndskrivningWebHost", c.host);
        auto w = open();
        if (!c.opened)
            dialogs.expectMessage("Adressen er ikke en gyldig webadresse (http eller https).",
                                  shell::MessageKind::Error);
        w->tsIndstillinger->OpenLink("lnkDemoformular");
        dialogs.verifyAndClear();
    }
    ASSERT_EQ(shell.calls().size(), 2u);
    // The link is the configured host followed by a path that carries the municipality number,
    // here 860.
    EXPECT_EQ(shell.calls()[0].target, "https://indskrivning.example/Demo/860/Webindskrivning");
}

TEST_F(SkoleIndskrivningTest, ThePrognosisBandsKeepTheExportedCaptionsApart)
{
    auto w = open();
    const QList<grid::Band> &bands = w->grdSkoler->bands();
    ASSERT_EQ(bands.size(), 3);
    EXPECT_EQ(bands[1].caption, "Resultat");
    EXPECT_EQ(bands[2].fields,
              (QStringList{"ANTAL_ELEVER_PROGNOSE", "BEREGN_KLASSEKVOTIENT_PROGNOSE"}));

    tests::ScriptedSaveDialogs saveDialogs;
    const QString file = dir.file("skoler");
    // The name is chosen without an extension, and the file is read back with ".html", so the
    // export adds the ending that belongs to the chosen type.
    saveDialogs.choose(file, 2);
    w->Actions.value("actEksporterExcel")->trigger();
    const QString html = QString::fromUtf8(tests::fileBytes(file + ".html"));
    // Two bands hold columns with the same captions, "Antal elever" and "Klassekvotient". The
    // export has one header row, so the band's caption goes in front to tell them apart.
    EXPECT_TRUE(
        html.contains("<tr><th>Skolekode</th><th>Skolenavn</th><th>Antal klasser</th>"
                      "<th>Resultat Antal elever</th><th>Resultat Klassekvotient</th>"
                      "<th>Prognose Antal elever</th><th>Prognose Klassekvotient</th></tr>"))
        << html.toStdString();

    // Only the number of classes is typed; an emptied editor keeps the number without a word.
    QAbstractItemModel *m = w->grdSkoler->sourceModel();
    const int antal = w->Prognose().fieldIndex("ANTAL_KLASSER");
    ASSERT_TRUE(w->Prognose().locate("SKOLE_ID", 6001));
    // recNo() serves as the model's row, so the grid's source model has to keep the data set's
    // order.
    const QModelIndex cell = m->index(w->Prognose().recNo(), antal);
    EXPECT_TRUE(m->flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(cell.row(), w->Prognose().fieldIndex("ANTAL_ELEVER"))) &
                 Qt::ItemIsEditable);
    EXPECT_TRUE(m->setData(cell, 3, Qt::EditRole));
    EXPECT_FALSE(m->setData(cell, QVariant(), Qt::EditRole));
    EXPECT_EQ(count("SELECT ANTAL_KLASSER FROM KLASSEKVOTIENT WHERE SKOLE_ID = 6001"), 3);
}

TEST_F(SkoleIndskrivningTest,
       TheTestEnvironmentAddsTheIdsAndTheInternalLinkAndHiddenColumnsAreOffered)
{
    for (const bool testEnvironment : {false, true}) {
        // Set before open(), because the window decides on its columns and links when it is
        // created and opened. Both values run through the same checks, with the expected result
        // following the flag.
        dm.IsTestEnvironment = testEnvironment;
        auto w = open();
        grid::GridView &g = *w->cxgIndskrivning;
        const QStringList offered = g.chooserFields();
        for (const char *field :
             {"ID", "PERSON_ID", "ACCEPTERET_SKOLE_ID", "ACCEPTERET_KOMMUNE_ID"}) {
            const int column = g.columnOfField(field);
            EXPECT_EQ(column >= 0, testEnvironment) << field;
            EXPECT_EQ(offered.contains(field), testEnvironment) << field;
            if (column >= 0)
                EXPECT_FALSE(g.isColumnHidden(column)) << field;
        }
        // Hidden columns wait in the chooser; the answers and the other ids are not offered.
        EXPECT_TRUE(offered.contains("ADRESSE1"));
        EXPECT_TRUE(g.isColumnHidden(g.columnOfField("ADRESSE1")));
        EXPECT_TRUE(offered.contains("CPRNR"));
        EXPECT_FALSE(offered.contains("FRITVALGS1_SPOERGSMAAL_SVAR"));
        EXPECT_FALSE(offered.contains("DISTRIKT_SKOLE_ID"));
        // A negative index means the grid has no such column at all, which differs from a hidden
        // column like ADRESSE1 that has an index and can be brought back.
        EXPECT_LT(g.columnOfField("DISTRIKT_SKOLE_ID"), 0);
        EXPECT_EQ(w->tsIndstillinger->Links.value("lnkInternDemoformular")->isHidden(),
                  !testEnvironment);
    }
    dm.IsTestEnvironment = false;
}

TEST_F(SkoleIndskrivningTest, CommonMessagesGoToTheWindowWhileItIsOpen)
{
    TDMCommon common;
    QStatusBar mainBar;
    common.StatusBar = &mainBar;
    {
        auto w = open();
        // The window puts its own status bar in the shared place while it lives and puts the
        // former one back when it is destroyed, which the checks after the block confirm.
        EXPECT_EQ(common.StatusBar.data(), w->StatusBar);
        select(*w, {"6101", "6103"});
        EXPECT_EQ(w->StatusPanel2->text(), "2 elementer markeret i overbliksbilledet");
        {
            // The message lasts as long as this object, so the inner block ends it.
            TStatusBarMessageScope preparing("Forbereder udskrift");
            EXPECT_EQ(w->StatusBar->currentMessage(), "Forbereder udskrift");
        }
        // A message that ends leaves the selection's size alone.
        EXPECT_EQ(w->StatusBar->currentMessage(), "");
        EXPECT_EQ(w->StatusPanel2->text(), "2 elementer markeret i overbliksbilledet");
        select(*w, {"6101"});
        // The count is shown only for more than one selected row; a single selection clears the
        // panel.
        EXPECT_EQ(w->StatusPanel2->text(), "");
    }
    EXPECT_EQ(common.StatusBar.data(), &mainBar);
    EXPECT_EQ(mainBar.currentMessage(), "");
}

// The texts of the wait windows shown while it watches.
class WaitWatcher : public QObject
{
public:
    // Installed on the application object, the filter sees the events of every object in the
    // program's main thread, so the wait window need not be known in advance.
    WaitWatcher() { qApp->installEventFilter(this); }
    ~WaitWatcher() override { qApp->removeEventFilter(this); }
    // One entry per Show event, so a wait window shown twice would appear twice.
    QStringList shown;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The text is read at the moment of showing, so it must have been set before that.
        // Returning false lets the event go on to its receiver; otherwise the window would not get
        // its own Show event.
        if (e->type() == QEvent::Show)
            if (auto *wait = qobject_cast<TfrmWait *>(o))
                shown << wait->Text();
        return false;
    }
};

TEST_F(SkoleIndskrivningTest, OpeningFetchesUnderTheWaitWindow)
{
    // Must exist before open(), since the wait window appears and disappears within that call. The
    // exact list also rules out a second wait window, and the checks after it that the window or
    // its override cursor is left behind.
    WaitWatcher watcher;
    auto w = open();
    EXPECT_EQ(watcher.shown, QStringList{"Henter Data"});
    EXPECT_EQ(WaitWindow(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w->Indskrivninger().recordCount(), 6);
    EXPECT_EQ(w->pcMain->currentIndex(), 0);
}

} // namespace
