/*
 * Tests the waiting list window TfrmVenteListe and the free functions behind its filters, totals
 * and enrolment. The function tests run on plain values. The window tests attach a school database
 * to dm, set the current user to school 6050 in year 2027, open the window and drive its widgets
 * and methods, then check both what it shows and what SQL finds afterwards. Message boxes and
 * modal windows are scripted, so their answers are queued before the call that opens them. Two
 * further fixtures extend the first with register subscriptions or with the shared database and
 * recorded printouts.
 */
#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "economy/customers/vaelg_abon_typer.h"
#include "enrolment/tests/indskrivning_fixture.h"
#include "enrolment/venteliste_form.h"
#include "enrolment/venteliste_regler.h"
#include "printing/engine/recording_engine.h"
#include "printing/letters/udskriv_hold.h"
#include "pupils/cpr_frame.h"
#include "pupils/family_frame.h"
#include "pupils/fritvalgsfelter_frames.h"
#include "pupils/information_frame.h"
#include "pupils/notes_frame.h"
#include "pupils/phone_frame.h"
#include "pupils/pupil_rules.h"
#include "shell/control_hints.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "shell/mail/send_email_window.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

using shell::Answer;

TEST(VentelisteRegler, TheEnrolmentErrorIsCutToTheHistoryMessage)
{
    const struct
    {
        const char *text, *shown;
    } cases[] = {
        {"exception 12 E_FLYT_ELEV FEJL_HISTORIK: klassen er fuld At line 3, column 5",
         "FEJL_HISTORIK: klassen er fuld "},
        {"lock conflict on no wait transaction At line 3",
         "lock conflict on no wait transaction At line 3"},
        {"FEJL_HISTORIK: overlap", "FEJL_HISTORIK: overlap"},
        {"At first FEJL_HISTORIK: fuld at Aarhus At end", "FEJL_HISTORIK: fuld at Aarhus "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VentelisteIndskrivningFejl(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown))
            << c.text;
}

TEST(VentelisteRegler, TheNoteFollowsTheTrimmedRemarkCutTo200)
{
    // 198 characters plus the carriage return make 199, which leaves room for just one character
    // of the note: the N of "Notat".
    const QString lang(198, u'x');
    const struct
    {
        QString kommentar, notat;
        std::optional<QString> result;
    } cases[] = {
        {"  Allergi  ", "Vil gå med Ida", QStringLiteral("Allergi\rVil gå med Ida")},
        {{}, "  Notat  ", QStringLiteral("Notat")},
        {"Allergi", "   ", std::nullopt},
        {lang, "Notat", lang + QStringLiteral("\rN")},
    };
    // A note that is blank after trimming gives no value at all, even when there is a remark, so a
    // caller can tell "nothing to carry over" from an empty text. With an empty remark the note
    // stands alone, without a leading carriage return.
    for (const auto &c : cases)
        EXPECT_EQ(VentelisteOverfoertKommentar(c.kommentar, c.notat), c.result)
            << c.kommentar.toStdString();
}

TEST(VentelisteRegler, TotalsCountSexesAndAdmittedOnesButNullSexOnlyInTheTotal)
{
    const QVariant null;
    // Each pair is a child's sex and its admitted mark. A null mark counts as not admitted, so of
    // the two children with sex 2 only one is admitted. The two pairs without sex raise Ialt from
    // 4 to 6 and touch no other figure.
    const TVentelisteTotaler t =
        VentelisteTotaler({{1, 0}, {1, 1}, {2, 1}, {2, null}, {null, 1}, {null, null}});
    EXPECT_EQ(t.Ialt, 6);
    EXPECT_EQ(t.Piger, 2);
    EXPECT_EQ(t.Drenge, 2);
    EXPECT_EQ(t.OptagetPiger, 1);
    EXPECT_EQ(t.OptagetDrenge, 1);
    EXPECT_EQ(t.OptagetIalt(), 2); // the admitted child without sex is not among them
}

TEST(VentelisteRegler, TheLevelOfASelectionAndTheFilters)
{
    // Two different levels give no value, which is not the same as -1, a real result. A null
    // between equal levels does not break the match: {1, null, 1} is still level 1.
    const QVariant null;
    EXPECT_EQ(VentelisteIndskrivTrin({0}), 0);
    EXPECT_EQ(VentelisteIndskrivTrin({null, 2}), -1);
    EXPECT_EQ(VentelisteIndskrivTrin({1, null, 1}), 1);
    EXPECT_EQ(VentelisteIndskrivTrin({1, 2}), std::nullopt);

    const struct
    {
        TVentelisteFilterRaekke row;
        TVentelisteSkjul skjul;
        bool search, shown;
    } cases[] = {
        {{-1, 0, 0, 0}, {true, false, false}, false, false}, // later start
        {{-1, 0, 0, 0}, {false, true, true}, false, true},
        {{null, 0, 0, 0}, {true, false, false}, false, true},
        {{0, 0, 1, 0}, {false, true, false}, false, false}, // admitted
        {{0, 0, 0, 1}, {false, false, true}, false, false}, // passive
        {{0, 0, 0, 1}, {false, false, true}, true, true},   // the search ignores passive
        {{0, 0, 1, 0}, {false, true, false}, true, false},
        {{0, 0, null, null}, {true, true, true}, false, true},
    };
    // A search switches off the passive filter alone among the cases here: the passive row is
    // hidden in the list and shown in a search, while the admitted row stays hidden in both. Null
    // in a field never hides the row, even with all three filters on.
    for (const auto &c : cases)
        EXPECT_EQ(VentelisteRaekkeVises(c.row, c.skjul, c.search), c.shown)
            << c.row.StarttrinForSkoleaar.toString().toStdString() << c.skjul.SenereStartaar
            << c.skjul.Optaget << c.skjul.Passive << c.search;
}

// Skovbrynet Skole of the demo, in its school year 2027/28.
class VentelisteTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        // The database is attached before the window is made from it, and school, year and date
        // are set before Open(), so that the first load already sees them.
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        TBruger &b = Bruger();
        b.Arbejdsdato = QDate(2027, 8, 1);
        b.AktuelSkoleId = 6050;
        b.Skoleaar = 2027;
        b.Skole->Id = 6050;
        b.Skole->Skolekode = 850605;
        b.Skole->OekonomiAktiv = false;
        w = std::make_unique<TfrmVenteListe>(nullptr, dm.pFIBDatabase);
        w->Open();
    }
    // Reads the rows the grid currently shows, so filters count, and sorts the ids so that the
    // expectations don't depend on the grid's sorting.
    QList<int> shown() const
    {
        QList<int> ids;
        for (int r : w->cxgVenteliste->sourceRowsInViewOrder())
            ids << w->cxgVenteliste->value(r, "ELEV_ID").toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    void select(const QStringList &ids)
    {
        // The first id is made the current row before the selection is set, as the tabs follow the
        // current child while the commands work on the selection. The list must hold at least one
        // id, because first() needs an element.
        w->cxgVenteliste->locateId(ids.first());
        w->cxgVenteliste->selectIds(ids);
    }
    // A null reads as 0 here. Where null has to be told from 0, use school.scalar() and isNull(),
    // as the e-mail check further down does.
    int count(const QString &sql) { return school.scalar(sql).toInt(); }

    // Members are destroyed in reverse order: the window goes first, then the dialogs, then dm,
    // and the database it was attached to goes last. Keep w below the others.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    std::unique_ptr<TfrmVenteListe> w;
};

TEST_F(VentelisteTest, TheYearsListWithColoursTotalsAndTheThreeFilters)
{
    EXPECT_EQ(w->cxspedSkoleAar->value(), 2027);
    EXPECT_EQ(w->lblSkoleaar->text(), "2027/2028");
    EXPECT_EQ(shown(), (QList<int>{6050, 6051, 6052, 6053, 6054, 6055}));
    // Three girls and two boys make 5 of the 6 children; the sixth has no sex and is found in Ialt
    // only. The fields not set here keep their defaults, so the comparison also covers that no
    // admitted girl is counted.
    TVentelisteTotaler all;
    all.Ialt = 6;
    all.Piger = 3;
    all.Drenge = 2;
    all.OptagetDrenge = 1;
    EXPECT_EQ(w->Totaler(), all);
    EXPECT_EQ(w->Totals.value("Samlet antal optaget:")->text(), "1");

    // The colour is read from the first column of the source model. The result is an invalid
    // variant both for a row without a colour of its own and for a child that is not shown, so the
    // visible ids are checked first.
    auto colour = [&](int id) {
        for (int r : w->cxgVenteliste->sourceRowsInViewOrder())
            if (w->cxgVenteliste->value(r, "ELEV_ID").toInt() == id)
                return w->cxgVenteliste->sourceModel()->index(r, 0).data(Qt::BackgroundRole);
        return QVariant();
    };
    // 6052 is the child that the passive filter below hides and 6053 is one of the two later
    // starters; each kind has its own grid colour, and an ordinary child such as 6050 has none.
    EXPECT_EQ(colour(6052).value<QColor>(), dm.Styles.value("cxsAlternativGridbackground").Color);
    EXPECT_EQ(colour(6053).value<QColor>(), dm.Styles.value("cxsDarkGridBackground").Color);
    EXPECT_FALSE(colour(6050).isValid());

    const struct
    {
        QCheckBox *box;
        QList<int> ids;
        int ialt, optaget;
    } cases[] = {
        {w->cbSkjulOptaget, {6050, 6052, 6053, 6054, 6055}, 5, 0},
        {w->cbSkjulPassive, {6050, 6051, 6053, 6054, 6055}, 5, 1},
        {w->cbSkjulSenere, {6050, 6051, 6052, 6054}, 4, 1},
    };
    // The totals follow the filters: hiding the later starters takes 6053 and 6055 away and Ialt
    // falls from 6 to 4. Each box is cleared again at the end of its pass, so the cases do not add
    // up.
    for (const auto &c : cases) {
        c.box->setChecked(true);
        EXPECT_EQ(shown(), c.ids) << c.box->text().toStdString();
        EXPECT_EQ(w->Totaler().Ialt, c.ialt);
        EXPECT_EQ(w->Totaler().OptagetIalt(), c.optaget);
        c.box->setChecked(false);
    }

    w->cxspedSkoleAar->setValue(2028);
    EXPECT_EQ(w->lblSkoleaar->text(), "2028/2029");
    // These are the same two children that cbSkjulSenere hid in 2027: a list shows its own year's
    // starters and later ones, but the children of 2027 are gone from the list of 2028.
    EXPECT_EQ(shown(), (QList<int>{6053, 6055}));
}

TEST_F(VentelisteTest, ASearchAcrossYearsIgnoresTheYearAndIsLogged)
{
    // The list of 2028 holds 6053 and 6055 only, so finding 6052 below proves that the search does
    // not keep to the chosen year.
    w->cxspedSkoleAar->setValue(2028);
    w->ToggleSearch();
    // isHidden() tells whether the box itself was hidden. The window is never shown in this test,
    // so isVisible() would be false for every widget and prove nothing.
    EXPECT_TRUE(w->cbSkjulSenere->isHidden());
    w->edSogEfternavn->setText("hol*");
    ASSERT_TRUE(w->btnKvikSog->isEnabled());
    w->SearchAllYears();
    EXPECT_EQ(shown(), (QList<int>{6052, 6053}));
    // 0 stands for a search result, where no single school year is loaded.
    EXPECT_EQ(w->LastLoaded(), 0);
    EXPECT_EQ(w->lblSkoleaar->text(),
              "NB! Skoleåret er irrelevant ved søgning på tværs af skoleårene.");
    // 6052 is passive, so it would drop out here if the filter still worked.
    w->cbSkjulPassive->setChecked(true); // filters nothing in a search
    EXPECT_EQ(shown(), (QList<int>{6052, 6053}));

    w->edSogEfternavn->clear();
    // The question mark stands for one character and the pattern needs only to match the beginning
    // of the number: "1510?1" finds the child whose number begins with 151021.
    w->edSogCpr->setText("1510?1");
    w->SearchAllYears();
    EXPECT_EQ(shown(), (QList<int>{6054}));

    // Each search leaves one record that names the persons it found: two for the surname and one
    // for the number.
    const auto records = p19Records([](const QJsonObject &o) {
        return o["short_message"].toString().endsWith("har trukket en person venteliste");
    });
    ASSERT_EQ(records.size(), 2);
    // The records are posted on threads of their own and may arrive in either order.
    QList<QStringList> found{persons(records[0]), persons(records[1])};
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<QStringList>{{"0107224009", "2304214018"}, {"1510214028"}}));

    w->ToggleSearch();
    EXPECT_FALSE(w->cbSkjulSenere->isHidden());
    // Leaving the search brings back the list of 2028, the year still set in the spin box. The
    // passive box is still ticked, but neither of these two is passive.
    EXPECT_EQ(shown(), (QList<int>{6053, 6055}));
}

TEST_F(VentelisteTest, IndskrivOffersTheClassesOfTheSelectionsLevel)
{
    // IndskrivKlasser() gives no value when the selection has no common level. That is turned into
    // the word "disabled", so it can't be mistaken for an empty list of classes.
    auto captions = [&] {
        QStringList list;
        const auto klasser = w->IndskrivKlasser();
        if (!klasser)
            return QStringList{"disabled"};
        for (const auto &k : *klasser)
            list << k.Betegnelse;
        return list;
    };
    select({"6050"});
    // A child at level 0 is offered the classes of level 1 as well, not just those of its own
    // level.
    EXPECT_EQ(captions(), (QStringList{"0.A", "0.B", "1.A"}));
    select({"6050", "6053"}); // levels 0 and -1
    EXPECT_EQ(captions(), (QStringList{"disabled"}));
    w->FillIndskrivMenu();
    EXPECT_FALSE(w->miIndskriv->isEnabled());

    school.exec("UPDATE TVENTELISTE SET START_AAR = NULL WHERE ID = 6054");
    // The change was made behind the window's back, so the list has to be loaded again. Setting
    // 2027 straight away would do nothing, as a spin box sends no signal for the value it already
    // has; hence the detour over 2028.
    w->cxspedSkoleAar->setValue(2028);
    w->cxspedSkoleAar->setValue(2027);
    select({"6054"});
    EXPECT_EQ(captions(), (QStringList{"Specialklassen"}));
    w->FillIndskrivMenu();
    // The menu is filled afresh from the current selection, so the one entry left also shows that
    // nothing remains from an earlier fill.
    ASSERT_EQ(w->miIndskriv->actions().size(), 1);
    EXPECT_EQ(w->miIndskriv->actions()[0]->text(), "Specialklassen");
}

TEST_F(VentelisteTest, AFailedEnrolmentKeepsTheChildrenBeforeIt)
{
    // The trigger refuses one child only. Its text carries the FEJL_HISTORIK marker, which is what
    // VentelisteIndskrivningFejl() looks for when it cuts the database's message.
    school.exec("CREATE TRIGGER TEST_FULD FOR TELEVTILHOLD BEFORE INSERT AS BEGIN IF (NEW.ELEVID "
                "= 6054) THEN EXCEPTION E_FLYT_ELEV 'FEJL_HISTORIK: klassen er fuld'; END");
    select({"6050", "6054"});
    // The first argument is the class, the HOLDID checked below, and true carries the note over
    // into the child's remark.
    const std::string message =
        tests::messageOf([&] { w->OptagElever(6050, QDate(2027, 8, 1), true); });
    const QString shownText = QString::fromStdString(message);
    const QString head =
        QStringLiteral("Exception ved indskrivning\r\nFEJL_HISTORIK: klassen er fuld");
    ASSERT_TRUE(shownText.startsWith(head)) << message;
    // What follows the head may only be white space. The database adds the position in the trigger
    // to the error, and this is where it would show if the message were not cut.
    EXPECT_TRUE(shownText.mid(head.size()).trimmed().isEmpty()) << message; // no "At line ..."

    // Enrolment is not all or nothing: 6050 has its class and is marked deleted on the waiting
    // list, although the next child failed. The row itself stays in TVENTELISTE with DELETED = 1.
    // A single transaction around the whole selection would break these expectations.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 6050 AND HOLDID = 6050"), 1);
    EXPECT_EQ(count("SELECT DELETED FROM TVENTELISTE WHERE ID = 6050"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 6054"), 0);
    EXPECT_EQ(count("SELECT DELETED FROM TVENTELISTE WHERE ID = 6054"), 0);
    const QString kommentar =
        school.scalar("SELECT KOMMENTAR FROM TPERSON WHERE ID = 6050").toString();
    // The stored remark begins with two blanks, as the next test sees. Here they are trimmed away,
    // and remark and note together are cut to exactly 200 characters, the limit tested in
    // VentelisteOverfoertKommentar().
    EXPECT_EQ(kommentar.size(), 200);
    EXPECT_TRUE(kommentar.startsWith("Alma har en storebror"));
    // The window refreshes the list even when the enrolment ends in an exception, so the child
    // that did get through is no longer shown.
    EXPECT_EQ(shown(), (QList<int>{6051, 6052, 6053, 6054, 6055}));
}

TEST_F(VentelisteTest, TheEnrolmentDateMayNotComeBeforeTheSignUp)
{
    tests::ScriptedModals modals;
    select({"6050"});
    // The window runs its own event loop inside OptagElevClick(), so the handler that fills in the
    // date and accepts it must be in place before the click.
    modals.expect("frmVaelgDato", [](QDialog &d) {
        d.findChild<shell::DateEdit *>("deDato")->setValue(QDate(2025, 2, 28));
        d.accept();
    });
    dialogs.expectMessage(" Datoen for indskrivning skal være senere end oprettet datoen på "
                          "ventelisten.",
                          shell::MessageKind::Warning);
    w->OptagElevClick(6050);
    // The warning ends the command: no class row is written, and no question about the note is
    // expected for this attempt.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 6050"), 0);

    // The sign-up date itself passes; the note stays where it is when asked so.
    modals.expect("frmVaelgDato", [](QDialog &d) {
        d.findChild<shell::DateEdit *>("deDato")->setValue(QDate(2027, 8, 1));
        d.accept();
    });
    dialogs.expectQuestion({}, Answer::No);
    w->OptagElevClick(6050);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 6050"), 1);
    // The leading blanks are still there, so the remark was not touched at all. Carrying the note
    // over would have trimmed them.
    EXPECT_TRUE(school.scalar("SELECT KOMMENTAR FROM TPERSON WHERE ID = 6050")
                    .toString()
                    .startsWith("  Alma"));
}

TEST_F(VentelisteTest, ARunningSubscriptionAsksFirstAndNoKeepsTheChild)
{
    // The window was opened with the school's economy switched off in SetUp(), so RemoveFromList()
    // has to look at this setting when it runs, not when the window opens.
    Bruger().Skole->OekonomiAktiv = true;
    school.exec("INSERT INTO TABONNEMENT (ID, ELEV_ID, STARTDATO, DELETED, SKOLE_ID) VALUES "
                "(6050, 6052, '2026-08-01', 0, 6050)");
    select({"6052"});
    dialogs.expectQuestion("Abonnementer og betalere skal fjernes for: \r\n\n2304214018, Clara "
                           "Holm\r\n inden der kan fjernes fra ventelisten.\r\n\n Vil du fjerne "
                           "dem nu?",
                           Answer::No);
    // The row inserted above has no SLUTDATO, which makes it a running subscription. Answering No
    // leaves the child on the list, and no end-date window is expected.
    w->RemoveFromList();
    EXPECT_EQ(count("SELECT DELETED FROM TVENTELISTE WHERE ID = 6052"), 0);

    // Yes opens the end-date window: Annuller removes nothing and keeps the payers, OK ends the
    // subscriptions, clears the payers and removes the child.
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (6050, "
                "6052, 1, 1)");
    tests::ScriptedModals modals;
    // Annuller has to come first: it must leave child, payer and subscription as they were, and
    // the second pass needs them all in place for OK to have something to end.
    for (const bool ok : {false, true}) {
        dialogs.expectQuestion({}, Answer::Yes);
        modals.expect("frmStopAbonnementerForm",
                      [ok](QDialog &d) { tests::clickButton(d, ok ? "btnOK" : "btnAnnuller"); });
        select({"6052"});
        w->RemoveFromList();
        EXPECT_EQ(count("SELECT DELETED FROM TVENTELISTE WHERE ID = 6052"), ok ? 1 : 0);
        EXPECT_EQ(count("SELECT ER_BETALER FROM TBETALER WHERE ELEV_ID = 6052"), ok ? 0 : 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TABONNEMENT WHERE ID = 6050 AND SLUTDATO IS NULL"),
                  ok ? 0 : 1);
    }

    select({"6054", "6055"});
    // These two have no subscriptions, so they are removed without a question, although the
    // economy is still switched on.
    w->RemoveFromList();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TVENTELISTE WHERE ID IN (6054, 6055) AND DELETED = 1"),
              2);
    EXPECT_EQ(shown(), (QList<int>{6050, 6051, 6053}));
    // Of the six children 6052, 6054 and 6055 are gone. Totaler() is worked out from what is left,
    // without the year being loaded again.
    EXPECT_EQ(w->Totaler().Ialt, 3);

    w->cxgVenteliste->clearSelectedRows();
    dialogs.expectMessage("Du skal først vælge en eller flere elever",
                          shell::MessageKind::Information);
    w->RemoveFromList();
}

TEST_F(VentelisteTest, SubscriptionsGoToChildrenWithAPayerAndTheOthersAreNamed)
{
    // Alma's (6050) payer is a customer of 'ZOPBETALER'; Bjørn (6051) has no payer.
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (6053, "
                "6050, 1, 1)");
    // The partner is tied to the payer through SYSTEM_EKSTERN_ID, which repeats the TBETALER id
    // 6053. Its own id, 86130, is what the new subscription carries as PARTNER_ID.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR) VALUES (86130, 1, 'ZOPBETALER', 6053, '6053')");
    tests::ScriptedModals modals;
    // Moves one type from the list of all types over to the chosen ones and accepts. The cast
    // relies on the script handing over the window named frmVaelgAbonTyper, so use it with that
    // name only.
    const auto choose = [](QDialog &d) {
        auto &t = static_cast<TfrmVaelgAbonTyper &>(d);
        t.lbAlle->findItems("Kantine", Qt::MatchExactly).first()->setSelected(true);
        t.MoveRight();
        tests::clickButton(d, "btnOK");
    };
    select({"6050", "6051"});
    modals.expect("frmVaelgAbonTyper", choose);
    dialogs.expectMessage(QString::fromUtf8("Der skal oprettes en betaler for følgende elever før "
                                            "abonnementer kan tilføjes\r\n\r\n1109204001 "
                                            "Bjørn Skov"),
                          shell::MessageKind::Information);
    // A child without a payer does not stop the others: 6050 gets its subscription, and 6051 is
    // named in the message with number and name.
    w->actAbonnementTildelExecute();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TABONNEMENT WHERE ELEV_ID = 6050 AND PARTNER_ID = 86130"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TABONNEMENT WHERE ELEV_ID = 6051"), 0);
    dialogs.verifyAndClear();

    modals.expect("frmVaelgAbonTyper", choose);
    w->actAbonnementFjernExecute();
    // Taking a subscription away gives it an end date and keeps the row, so the history of the
    // child stays readable.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TABONNEMENT WHERE ELEV_ID = 6050 AND SLUTDATO IS NOT "
                    "NULL"),
              1);
    w->cxgVenteliste->clearSelectedRows();
    dialogs.expectMessage("Du skal først vælge en eller flere elever",
                          shell::MessageKind::Information);
    w->actAbonnementTildelExecute();
}

TEST_F(VentelisteTest, LastContactedIsSetOnTheSelectionAndCancelChangesNothing)
{
    select({"6050", "6051"});
    // An invalid date is what a cancelled date window amounts to: it must not be written, not even
    // as null over a date already there.
    w->SetSenestKontaktet(QDate());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TVENTELISTE WHERE SENEST_KONTAKTET_DATO IS NOT NULL"), 0);
    w->SetSenestKontaktet(QDate(2027, 3, 4));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TVENTELISTE WHERE SENEST_KONTAKTET_DATO = '2027-03-04'"),
              2);
}

TEST_F(VentelisteTest, TheTabSavesTheEntryAndAFailedPostIsShown)
{
    const struct
    {
        QDate start;
        int aar;
    } cases[] = {{QDate(2028, 8, 1), 2028}, {QDate(2028, 7, 31), 2027}, {QDate(2027, 8, 1), 2027}};
    // A school year runs from 1 August and is named after the year it begins in, so 31 July 2028
    // still belongs to 2027 while the day after gives 2028. The first pass moves 6051 to 2028, yet
    // it can be selected again because the list of 2027 also shows later starters.
    for (const auto &c : cases) {
        select({"6051"});
        w->deStartdato->setValue(c.start);
        w->actVentelisteGemExecute();
        EXPECT_EQ(count("SELECT START_AAR FROM TVENTELISTE WHERE ID = 6051"), c.aar);
    }

    select({"6050"});
    w->spStarttrin->setValue(-2);
    // -1 is the lowest level accepted. The refusal comes before anything is written, so the table
    // still holds 0.
    dialogs.expectError("Klassetrinnet kan ikke være mindre end -1.");
    w->actVentelisteGemExecute();
    EXPECT_EQ(count("SELECT START_TRIN FROM TVENTELISTE WHERE ID = 6050"), 0);

    // The grid's check box posts at once; a refused write says so and keeps nothing.
    school.exec("CREATE EXCEPTION E_TEST_VL 'laast af en anden'");
    school.exec("CREATE TRIGGER TEST_VL FOR TVENTELISTE BEFORE UPDATE AS BEGIN IF (NEW.ID = 6054) "
                "THEN EXCEPTION E_TEST_VL; END");
    // Writes through the source model with the edit role, as the grid's check box does. The result
    // is setData()'s own answer, true when the value was taken. It is also false when the id is
    // not among the visible rows, so tick() should be given a child that is shown.
    auto tick = [&](int id) {
        for (int r : w->cxgVenteliste->sourceRowsInViewOrder())
            if (w->cxgVenteliste->value(r, "ID").toInt() == id) {
                const QModelIndex i = w->cxgVenteliste->sourceModel()->index(
                    r, w->cxgVenteliste->columnOfField("MARKERET_OPTAGET"));
                return w->cxgVenteliste->sourceModel()->setData(i, 1, Qt::EditRole);
            }
        return false;
    };
    EXPECT_TRUE(tick(6050));
    EXPECT_EQ(count("SELECT MARKERET_OPTAGET FROM TVENTELISTE WHERE ID = 6050"), 1);
    // One child was admitted from the start, so ticking 6050 makes two. The totals follow the
    // posted value without a new load.
    EXPECT_EQ(w->Totaler().OptagetIalt(), 2);
    // The trigger refuses the update of 6054. setData() must then answer false, so the grid does
    // not show a tick that the database never got.
    EXPECT_FALSE(tick(6054));
    ASSERT_FALSE(dialogs.messageTexts().isEmpty());
    EXPECT_TRUE(dialogs.messageTexts().last().startsWith("Ændringen blev ikke gemt:"));
    EXPECT_EQ(count("SELECT MARKERET_OPTAGET FROM TVENTELISTE WHERE ID = 6054"), 0);

    // With the lock on, the model refuses the edit before it reaches the database; the trigger
    // above concerns 6054 only and plays no part here.
    w->cbLaas->setChecked(true);
    EXPECT_FALSE(tick(6052));
    EXPECT_EQ(count("SELECT MARKERET_OPTAGET FROM TVENTELISTE WHERE ID = 6052"), 0);
}

TEST_F(VentelisteTest, AnUnsavedStamkortEditAsksOnLeavingTheTab)
{
    const int vl = w->pcMain->indexOf(w->pcMain->findChild<QWidget *>("tbsVenteliste"));
    select({"6054"});
    ASSERT_EQ(w->pcMain->currentWidget()->objectName(), "tbsPersonData");
    EXPECT_EQ(w->edFornavn->text(), "Kim");
    w->edEmail->setText("kim@@berg");
    // setText() sends textChanged but not textEdited, which Qt keeps for the user's own typing.
    // The test sends it by hand so that the window takes the change for an edit.
    emit w->edEmail->textEdited(w->edEmail->text());
    ASSERT_TRUE(w->StamkortChanged());

    // Cancel stays on the tab; Yes with a refused e-mail says why and stays in edit.
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Cancel);
    // The question is asked while the tab is changing, and a refusal has to bring the old tab
    // back. That is why the current index is read again after each attempt.
    w->pcMain->setCurrentIndex(vl);
    EXPECT_EQ(w->pcMain->currentIndex(), 0);
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Yes);
    w->pcMain->setCurrentIndex(vl);
    EXPECT_EQ(w->pcMain->currentIndex(), 0);
    EXPECT_TRUE(w->StamkortChanged());
    EXPECT_TRUE(school.scalar("SELECT EMAIL FROM TPERSON WHERE ID = 6054").isNull());
    // Cancel gave no message, so the only one comes from the Yes that met the invalid address. The
    // edit is still open and the table untouched, which lets the user correct the text.
    ASSERT_EQ(dialogs.messageTexts().size(), 1); // the validator's text

    // No textEdited is needed now: the refused save left the window in edit, and both fields go
    // along when Yes saves.
    w->edEmail->setText("kim@berg.dk");
    w->edKaldenavn->setText("Kimse");
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Yes);
    w->pcMain->setCurrentIndex(vl);
    EXPECT_EQ(w->pcMain->currentIndex(), vl);
    EXPECT_EQ(school.scalar("SELECT EMAIL FROM TPERSON WHERE ID = 6054").toString(), "kim@berg.dk");
    EXPECT_EQ(school.scalar("SELECT KALDENAVN FROM TPERSON WHERE ID = 6054").toString(), "Kimse");

    // Leaving the child with an edit asks too; No throws the edit away.
    w->pcMain->setCurrentIndex(0);
    w->edFornavn->setText("Kimmy");
    emit w->edFornavn->textEdited(w->edFornavn->text());
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::No);
    // Another row is another way to leave an edit. The question belongs to 6054, and once it is
    // answered No the fields must show 6050 without any trace of the name typed before.
    select({"6050"});
    EXPECT_EQ(w->edFornavn->text(), "Alma");
    EXPECT_EQ(school.scalar("SELECT FORNAVN FROM TPERSON WHERE ID = 6054").toString(), "Kim");

    // Opening a tab is logged with the child and the tab's name. The expected record is for 6054,
    // the child on show when the change of tab at last went through.
    const auto views = p19Records(
        [](const QJsonObject &o) { return o["short_message"] == "Visning af faneblad"; });
    QStringList pages;
    for (const QJsonObject &o : views)
        pages << persons(o).join(',') + ':' + o["_zop_page"].toString();
    EXPECT_TRUE(pages.contains("1510214028:tbsVenteliste")) << pages.join(' ').toStdString();
}

TEST_F(VentelisteTest, ARefusedSaveKeepsTheChildAndClosingWithAnEditAsks)
{
    school.exec("CREATE EXCEPTION E_VENTELISTE_NEJ 'Barnet er låst'");
    // Only the nickname "Afvist" is refused, so the same child can be saved with another nickname
    // later in the test.
    school.exec("CREATE TRIGGER TPERSON_VENTELISTE_NEJ FOR TPERSON BEFORE UPDATE AS BEGIN IF "
                "(NEW.KALDENAVN = 'Afvist') THEN EXCEPTION E_VENTELISTE_NEJ; END");
    select({"6054"});
    w->edKaldenavn->setText("Afvist");
    emit w->edKaldenavn->textEdited(w->edKaldenavn->text());
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Yes);
    // The grid has already been asked to move when the save fails, so the window has to lead it
    // back to 6054.
    select({"6050"});
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_TRUE(dialogs.messageTexts()[0].contains("Barnet er låst"))
        << dialogs.messageTexts()[0].toStdString();
    dialogs.verifyAndClear();
    // Lets events still waiting in the queue run, so that the current row is read after the grid
    // has settled.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->cxgVenteliste->value(w->cxgVenteliste->currentSourceRow(), "ELEV_ID").toInt(),
              6054);
    EXPECT_EQ(w->edFornavn->text(), "Kim");
    EXPECT_EQ(w->edKaldenavn->text(), "Afvist");
    EXPECT_TRUE(w->StamkortChanged());

    // Closing asks too: Cancel keeps the window and the edit, No closes without it.
    w->show();
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Cancel);
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->edKaldenavn->text(), "Afvist");
    // The trigger accepts this nickname, so Yes can save. Escape has to take the same road as
    // closing the window: ask, save and only then disappear.
    w->edKaldenavn->setText("Kimse");
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Yes);
    QTest::keyClick(w->edKaldenavn, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(school.scalar("SELECT KALDENAVN FROM TPERSON WHERE ID = 6054").toString(), "Kimse");
}

TEST_F(VentelisteTest, ThePersonFramesLoadTheChildOfTheirTab)
{
    QStringList tabs;
    for (int i = 0; i < w->pcMain->count(); ++i)
        tabs << w->pcMain->tabText(i);
    // The order counts: other tests use index 0 for Stamkort, and the wrap from the last tab to
    // the first below relies on Notat being last.
    EXPECT_EQ(tabs, (QStringList{"Stamkort", "Familie", "CPR", "Abonnement", "Telefonnumre",
                                 "Venteliste", "Information", "Fritvalgsfelter", "Notat"}));
    select({"6050"});
    w->pcMain->setCurrentWidget(w->frFamilie);
    // The frame was loaded when its tab was opened. Selecting 6054 below, with the tab still open,
    // shows the other way in: the frame on show follows the current child, and rows of the child
    // before must not stay behind.
    EXPECT_EQ(w->frFamilie->ElevId, 6050);
    QStringList names;
    for (int r = 0; r < w->frFamilie->dsRelationer.recordCount(); ++r)
        names << w->frFamilie->dsRelationer
                     .value(r, w->frFamilie->dsRelationer.fieldIndex("REL_FORNAVN"))
                     .toString();
    EXPECT_TRUE(names.contains("Mette")) << names.join(',').toStdString();
    select({"6054"});
    EXPECT_EQ(w->frFamilie->ElevId, 6054);
    EXPECT_EQ(w->frFamilie->dsRelationer.recordCount(), 0);
    for (QWidget *page : std::initializer_list<QWidget *>{w->frTelefon, w->frInformation,
                                                          w->frFritvalgsfelter, w->frNotat})
        w->pcMain->setCurrentWidget(page); // loads without a message
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join('|').toStdString();
    EXPECT_EQ(w->frNotat->ElevId, 6054);

    // Ctrl+Right and Ctrl+Left page through the tabs from wherever the focus is, round the ends.
    QTest::keyClick(w->cxgVenteliste, Qt::Key_Right, Qt::ControlModifier);
    // The last tab was open, so one step to the right comes round to the first, and one step to
    // the left from there goes back to Notat. The keys are sent first to the grid and then to a
    // search field, as neither may keep them for itself.
    EXPECT_EQ(w->pcMain->currentIndex(), 0);
    QTest::keyClick(w->edSogFornavn, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(w->pcMain->currentWidget(), w->frNotat);

    // Ctrl and Shift held show the jump hints of the window's controls.
    w->show();
    QTest::keyPress(w->cxgVenteliste, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    // The same hints are looked at before and after the key is let go. The window had to be shown
    // first, since a child widget is never visible in a hidden window.
    const QList<THint *> hints = w->findChildren<THint *>();
    EXPECT_TRUE(std::any_of(hints.begin(), hints.end(), [](THint *h) { return h->isVisible(); }));
    QTest::keyRelease(w->cxgVenteliste, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_TRUE(std::none_of(hints.begin(), hints.end(), [](THint *h) { return h->isVisible(); }));
}

TEST_F(VentelisteTest, APendingNoteAsksOnLeavingItsTabOrChild)
{
    select({"6050"});
    w->pcMain->setCurrentWidget(w->frNotat);
    // The three calls stand in for the user creating a note, choosing its category and typing the
    // text. Nothing reaches TELEVNOTAT until the pending note is saved.
    w->frNotat->OpretNotat();
    w->frNotat->KategoriEntered("Samtale");
    w->frNotat->IndholdEntered("Ringede om skolestart");
    ASSERT_TRUE(w->frNotat->HasPendingEdits());
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Cancel);
    w->pcMain->setCurrentIndex(0);
    EXPECT_EQ(w->pcMain->currentWidget(), w->frNotat);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVNOTAT WHERE ELEVID = 6050"), 0);

    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Yes);
    select({"6054"});
    // The note must be saved on 6050, the child it was written for, before the frame moves on to
    // 6054. Loading the new child first would lose it or put it on the wrong one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVNOTAT WHERE ELEVID = 6050 AND INDHOLD = 'Ringede "
                    "om skolestart'"),
              1);
    EXPECT_EQ(w->frNotat->ElevId, 6054);
}

// The CPR service on: a school database of its own that is a PDB. Alma (6050) and Bjørn (6051)
// share their mother Mette; Eva (6055) has her father Per and her mother Lise. Each of them has
// an open register subscription.
class VentelisteCprTest : public VentelisteTest
{
protected:
    void SetUp() override
    {
        // The database is a member and already exists, so it can be filled before the base class
        // opens the window. Setting and subscriptions are then in place at the first load.
        school.exec("UPDATE OR INSERT INTO TDATABASESETTINGS (KEYNAME, KEYVALUE) VALUES "
                    "('DB_IS_PDB', '1') MATCHING (KEYNAME)");
        int id = 72000;
        for (const char *cpr :
             {"0502214004", "1203904068", "3001214038", "1403854049", "0207874000"})
            school.exec(QStringLiteral("INSERT INTO TTPR_ABONNEMENT (ID, CPRNR, FRA_DATO) VALUES "
                                       "(%1, '%2', '2025-01-01')")
                            .arg(id++)
                            .arg(QLatin1String(cpr)));
        VentelisteTest::SetUp();
        // Set after the base class has filled in the user. With 0 here the status shown no longer
        // comes from the subscriptions, as the Stamkort test below shows.
        Bruger().Skole->DbEjerId = 10001234;
    }
    // Whether the number's subscription is open today.
    bool open(const char *cpr)
    {
        // An end date of today still counts as open. Exactly one open row is asked for, so a
        // subscription opened twice would also come out as false.
        return school
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM TTPR_ABONNEMENT WHERE CPRNR = '%1' "
                                          "AND (TIL_DATO IS NULL OR TIL_DATO >= CURRENT_DATE)")
                               .arg(QLatin1String(cpr)))
                   .toInt() == 1;
    }
    bool tickPassiv(int id, bool on)
    {
        for (int r : w->cxgVenteliste->sourceRowsInViewOrder())
            if (w->cxgVenteliste->value(r, "ID").toInt() == id) {
                // Goes through the model like the grid's own check box, since the register is
                // brought up to date by the window and not by the bare update of the table.
                const QModelIndex i = w->cxgVenteliste->sourceModel()->index(
                    r, w->cxgVenteliste->columnOfField("PASSIV"));
                return w->cxgVenteliste->sourceModel()->setData(i, on ? 1 : 0, Qt::EditRole);
            }
        return false;
    }
};

TEST_F(VentelisteCprTest, APassiveChildEndsTheSubscriptionsOfRelationsWithoutOtherRight)
{
    // The order is Alma, Mette, Eva, Per and Lise; the lists of expected values follow it by
    // position.
    const char *const alle[] = {"0502214004", "1203904068", "3001214038", "1403854049",
                                "0207874000"};
    const struct
    {
        int id;
        bool passiv;
        QList<bool> open; // in the order of alle
    } cases[] = {
        // Mette keeps hers for Bjørn, who is still active on the list.
        {6050, true, {false, true, true, true, true}},
        {6055, true, {false, true, false, false, false}},
        {6055, false, {false, true, true, true, true}},
        {6050, false, {true, true, true, true, true}},
    };
    // The cases build on each other and must keep their order. The first closes Alma's only, the
    // second closes Eva's and both her parents', the third opens those three again and the last
    // opens Alma's, which brings all five back.
    for (const auto &c : cases) {
        ASSERT_TRUE(tickPassiv(c.id, c.passiv)) << c.id;
        QList<bool> open;
        // The local list hides the fixture's method of the same name, hence this->.
        for (const char *cpr : alle)
            open << this->open(cpr);
        EXPECT_EQ(open, c.open) << c.id << ' ' << c.passiv;
    }

    // The tab's "Passiv på venteliste" does the same.
    select({"6055"});
    w->cbPassiv->setChecked(true);
    w->actVentelisteGemExecute();
    EXPECT_FALSE(open("1403854049"));

    // A change in a search result leaves the register alone.
    w->ToggleSearch();
    w->edSogFornavn->setText("Alma");
    w->SearchAllYears();
    ASSERT_TRUE(tickPassiv(6050, true));
    // The passive mark is saved as usual. Only the subscription is left as it was, which the next
    // line checks against the open one that the last case above left behind.
    EXPECT_EQ(count("SELECT PASSIV FROM TVENTELISTE WHERE ID = 6050"), 1);
    EXPECT_TRUE(open("0502214004"));
}

TEST_F(VentelisteCprTest, ARightToASubscriptionComesFromAnActiveChildOrAPupil)
{
    school.exec("UPDATE TVENTELISTE SET PASSIV = 1 WHERE ID = 6055");
    const struct
    {
        const char *cpr;
        int berettiget;
    } cases[] = {
        {"1203904068", 1},  // Mette: mother of Bjørn and Alma, active on the list
        {"1403854049", 0},  // Per: only Eva, passive
        {"0502214004", 1},  // Alma herself
        {"3001214038", 0},  // Eva herself, passive
        {"140385-4049", 0}, // with a dash
        {"1111111118", 0},  // nobody
    };
    // The procedure is asked directly, without the window. A waiting child gives the right to
    // itself and its parents as long as it is not passive, and one active child is enough for a
    // parent.
    for (const auto &c : cases)
        EXPECT_EQ(school
                      .scalar(QStringLiteral("SELECT TPR_BERETTIGET FROM "
                                             "ER_PERSON_TPR_BERETTIGET('%1')")
                                  .arg(QLatin1String(c.cpr)))
                      .toInt(),
                  c.berettiget)
            << c.cpr;
    // Per's right comes back once he is the parent of a pupil with a class.
    school.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, FORALDRE) VALUES "
                "(72010, 6054, 72000, 1)");
    // Both rows are needed: the relation makes Per, person 72000, a parent of 6054, and the row in
    // TELEVTILHOLD gives 6054 a class. His own child Eva is still passive, so the right can only
    // come from the pupil.
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO) VALUES (72010, 6054, "
                "6050, '2025-08-01')");
    EXPECT_EQ(
        school.scalar("SELECT TPR_BERETTIGET FROM ER_PERSON_TPR_BERETTIGET('1403854049')").toInt(),
        1);
}

TEST_F(VentelisteCprTest, TheStamkortShowsTheRegisterStatusAndTheProtectedAddresses)
{
    // The last digit is changed from 8 to 9, which makes the number invalid and should colour the
    // field. The second update protects the address of 6052 itself.
    school.exec("UPDATE TPERSON SET CPRNR = '1510214029' WHERE ID = 6054");
    school.exec("UPDATE TPERSON SET NVNADRBESKHAENSTART = '2025-01-01' WHERE ID = 6052");
    const QString hidden = dm.HiddenStyleSheet();
    const QString blue = dm.Styles.value("cxsAttentionBlue").Color.name();
    const struct
    {
        const char *id, *status, *by;
        bool cprValid;
        QString style; // of the address lines: empty, the hidden style or the attention colour
    } cases[] = {
        {"6050", "AKTIV", "Fjordby", true, {}},
        {"6055", "AKTIV", "Fjordby", true, blue}, // Lise at Eva's address is protected
        {"6052", "INAKTIV", "Fjordby Øst", true, hidden},
        {"6054", "INAKTIV", "Fjordby", false, {}},
    };
    // 6050 and 6055 have open subscriptions from SetUp() and are shown as AKTIV; the other two
    // have none. The child's own protection hides the address lines, while that of a relation at
    // the same address only colours them.
    for (const auto &c : cases) {
        select({c.id});
        EXPECT_EQ(w->lblBy->text(), c.by) << c.id;
        EXPECT_EQ(w->edCprnr->text().size(), 11) << c.id; // with the dash of the mask
        EXPECT_EQ(w->lblCprStatus->text(), c.status) << c.id;
        EXPECT_EQ(w->edCprnr->palette().color(QPalette::Base) != InvalidCprColour(), c.cprValid)
            << c.id;
        // The attention colour is one part of a longer style sheet, so it is searched for. The
        // hidden style and the empty one are complete and have to match exactly.
        if (c.style.startsWith('#'))
            EXPECT_TRUE(w->edAdresse1->styleSheet().contains(c.style)) << c.id;
        else
            EXPECT_EQ(w->edAdresse1->styleSheet(), c.style) << c.id;
        EXPECT_EQ(w->edPostnr->styleSheet(), w->edAdresse1->styleSheet()) << c.id;
    }

    // Without a database of its own the status follows the register update box.
    Bruger().Skole->DbEjerId = 0;
    // Selecting the child again makes the tab work out the status anew. Her subscription is still
    // open in the table, but it no longer counts.
    select({"6050"});
    EXPECT_EQ(w->lblCprStatus->text(), "INAKTIV");
    EXPECT_FALSE(w->edFornavn->isReadOnly());
    w->frCPR->cbCPR_AUTOUPDATE->click();
    EXPECT_EQ(w->lblCprStatus->text(), "AKTIV");
    // Once the register keeps the person up to date, the fields it delivers are closed for typing.
    // The nickname is the school's own and stays open.
    for (QLineEdit *e : {w->edFornavn, w->edEfternavn, w->edAdresse1, w->edAdresse2, w->edPostnr})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    EXPECT_FALSE(w->edKaldenavn->isReadOnly());
}

TEST_F(VentelisteCprTest, TheCprTabSavesTheRegisterUpdateAndStartsTheSubscription)
{
    // SetUp() gave her an open subscription. It has to go first, or the check at the end would
    // pass without the save having started one.
    school.exec("DELETE FROM TTPR_ABONNEMENT WHERE CPRNR = '0502214004'");
    select({"6050"});
    const int cprTab = w->pcMain->indexOf(w->pcMain->findChild<QWidget *>("tbsCPR"));
    w->pcMain->setCurrentIndex(cprTab);
    EXPECT_FALSE(w->frCPR->cbTLFNRBESK->isEnabled());
    EXPECT_FALSE(w->frCPR->cbTLFNRBESK_LISTER->isEnabled());
    EXPECT_FALSE(w->btnCprGem->isEnabled());

    w->frCPR->cbCPR_AUTOUPDATE->click();
    ASSERT_TRUE(w->CprChanged());
    EXPECT_TRUE(w->btnCprGem->isEnabled());
    // Fortryd forgets the box; leaving with an edit asks, and Cancel stays.
    w->CancelCprTab();
    // Cancelling puts the box back without a question. The next click then begins a new edit from
    // the stored value.
    EXPECT_FALSE(w->frCPR->cbCPR_AUTOUPDATE->isChecked());
    w->frCPR->cbCPR_AUTOUPDATE->click();
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Cancel);
    w->pcMain->setCurrentIndex(0);
    EXPECT_EQ(w->pcMain->currentIndex(), cprTab);
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Yes);
    w->pcMain->setCurrentIndex(0);
    EXPECT_EQ(w->pcMain->currentIndex(), 0);
    EXPECT_EQ(count("SELECT CPR_AUTOUPDATE FROM TPERSON WHERE ID = 6050"), 1);
    // Saving the box does two things: it writes CPR_AUTOUPDATE and opens the subscription. After
    // that the tab holds no edit, so leaving it again would not ask.
    EXPECT_TRUE(open("0502214004"));
    EXPECT_FALSE(w->CprChanged());
}

// The label, letter and e-mail commands with the shared database's printouts.
class VentelistePostTest : public VentelisteTest
{
protected:
    void SetUp() override
    {
        VentelisteTest::SetUp();
        // The shared database has to be attached before dm takes hold of it.
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        Bruger().UdskriftDestination = -1;
    }
    void TearDown() override
    {
        // Released while both databases still exist: the fixture's members are not destroyed until
        // TearDown() is over.
        dm.ReleaseSharedDb();
        VentelisteTest::TearDown();
    }
    // The name must be a key of the window's Actions, because the looked-up action is used at once
    // without a check.
    void trigger(const char *action) { w->Actions.value(QLatin1String(action))->trigger(); }

    tests::TestDatabase shared{local::SchemaKind::Shared};
    tests::RecordingEngines engines;
    tests::ScriptedPrintDialogs printDialogs;
    tests::ScriptedModals modals;
};

TEST_F(VentelistePostTest, LabelsLettersAndMailGoToTheSelectedChildrenOrTheirFamilies)
{
    const struct
    {
        const char *action;
        QStringList names;
    } labels[] = {
        {"actEtiketElev", {"Alma", "Eva"}},
        {"actEtiketForaeldre", {"Alma", "Eva", "Eva"}}, // Eva's father lives elsewhere
    };
    select({"6050", "6055"});
    // Template and options are answered anew for each printout. Eva's name comes twice among the
    // parents' labels because her parents live apart and each address gets one, while Alma's
    // family gets a single label.
    for (const auto &c : labels) {
        printDialogs.chooseTemplate();
        printDialogs.answerOptions(2);
        trigger(c.action);
        QStringList names;
        for (const report::RecordedEvent &e : engines.last().labels())
            names << e.value("Modtager.Fornavn");
        names.sort();
        EXPECT_EQ(names, c.names) << c.action;
    }

    for (const bool tilForaeldre : {false, true}) {
        modals.expect("FormUdskrivHold", [&](QDialog &d) {
            auto &brev = static_cast<TFormUdskrivHold &>(d);
            // Both commands open the same window with the same children; only TilForaeldre tells
            // them apart. The ids are sorted because their order is not part of what is tested,
            // and rejecting the window keeps the letters from being printed.
            QStringList ids = brev.PersonIds;
            ids.sort();
            EXPECT_EQ(ids, (QStringList{"6050", "6055"}));
            EXPECT_EQ(brev.TilForaeldre, tilForaeldre);
            d.reject();
        });
        trigger(tilForaeldre ? "actBrevForaeldre" : "actBrevElev");
    }

    modals.expect("frmSendEmail", [](QDialog &d) {
        auto &mail = static_cast<TfrmSendEmail &>(d);
        QStringList names;
        for (const TMailPerson &p : mail.Persons().rows())
            names << p.Name + '|' + p.Email;
        // The list names each relation with the child it belongs to. A relation without an address
        // is still listed, with nothing after the bar, so the user can see who will not be
        // reached.
        names.sort();
        // Lise gets no post; Mette has no address to write to.
        EXPECT_EQ(names,
                  (QStringList{"Mette Skov (Elev: Alma Skov)|",
                               "Per Lund (Elev: Eva Lund)|per.lund@skovbrynet.demo.invalid"}));
        d.reject();
    });
    trigger("actEmailRelationer");

    // Without a selection nothing is printed or opened.
    const int printed = engines.recordings().size();
    w->cxgVenteliste->clearSelectedRows();
    // Unlike RemoveFromList() and the subscription commands, which ask the user to select someone,
    // these three end without a message. No modal window is scripted either, as none should open.
    for (const char *a : {"actEtiketElev", "actBrevElev", "actEmailRelationer"})
        trigger(a);
    EXPECT_EQ(engines.recordings().size(), printed);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join('|').toStdString();
}

} // namespace
