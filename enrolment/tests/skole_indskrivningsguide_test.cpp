/*
 * Checks the rules of the school enrolment wizard, the wizard itself and the overview that opens
 * it. The first three tests run plain rule functions through tables of input and expected result,
 * without a database. The rest share a fixture that attaches a test database, sets the user and
 * loads the sorted schools. Those tests open a wizard on a child, fill its controls, call its
 * handlers and read the stored rows back with SQL. A message scripted with expectError is queued
 * before the step that raises it, because the look-up and the save run inside the call that starts
 * them.
 */
#include "core/dataobjects/unit_of_work.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "enrolment/indskrivning_svar.h"
#include "enrolment/person.h"
#include "enrolment/skole_indskrivning_form.h"
#include "enrolment/skole_indskrivningsguide_form.h"
#include "enrolment/skole_indskrivningsguide_regler.h"
#include "enrolment/skole_sortering.h"
#include "enrolment/tests/indskrivning_fixture.h"
#include "shell/grid/grid_view.h"
#include "shell/school_picker.h"
#include "shell/validator.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

TEST(SkoleIndskrivningsguideRegler, AnswersAsShownAndAfterAKey)
{
    // An invalid QVariant stands for a column without a value, which the rule must show as an
    // empty answer and not as "Nej".
    const QVariant null;
    // Type 1 reads the yes/no value and type 2 the text. The last row has both values set under
    // type 3 and still gives the error text, so an unknown type is reported whatever data it
    // carries.
    const struct
    {
        int type;
        QVariant janej, tekst;
        const char *shown;
    } shown[] = {
        {1, 1, null, "Ja"},  {1, 0, null, "Nej"},
        {1, null, null, ""}, {2, null, "Fodbold", "Fodbold"},
        {2, null, null, ""}, {3, 1, "x", "Fejl i data."},
    };
    for (const auto &c : shown)
        EXPECT_EQ(SvarTekst(c.type, c.janej, c.tekst), c.shown) << c.type;

    // For type 1, J and N overwrite what is there, Backspace and Delete empty it, and another key
    // such as X leaves it alone. For type 2 the letter J must not turn "tekst" into "Ja", because
    // a text answer is edited as text.
    const struct
    {
        int type, key;
        const char *before, *after;
    } keys[] = {
        {1, Qt::Key_J, "", "Ja"},         {1, Qt::Key_N, "Ja", "Nej"},
        {1, Qt::Key_Backspace, "Ja", ""}, {1, Qt::Key_Delete, "Nej", ""},
        {1, Qt::Key_X, "Ja", "Ja"},       {2, Qt::Key_J, "tekst", "tekst"},
    };
    for (const auto &c : keys)
        EXPECT_EQ(SvarEfterTast(c.type, c.key, c.before), c.after) << c.type << " " << c.key;
}

TEST(SkoleIndskrivningsguideRegler, PickersFollowTheChildAndTheRowsAbove)
{
    // A picker opens when the row above it has a school, or when its own row has one. With schools
    // {0, 0, 1} the result is {1, 0, 1}: the first is open because there is a child, the second is
    // closed under an empty first, and the third stays open so that its school can still be
    // changed. The details of a row follow that row's own school only. An established child closes
    // everything, even with three schools chosen.
    const struct
    {
        bool barn;
        std::array<bool, 3> skole;
        bool etableret;
        std::array<bool, 3> vaelger, raekke;
    } cases[] = {
        {false, {false, false, false}, false, {false, false, false}, {false, false, false}},
        {true, {false, false, false}, false, {true, false, false}, {false, false, false}},
        {true, {true, false, false}, false, {true, true, false}, {true, false, false}},
        {true, {true, true, false}, false, {true, true, true}, {true, true, false}},
        {true, {false, false, true}, false, {true, false, true}, {false, false, true}},
        {true, {true, true, true}, true, {false, false, false}, {false, false, false}},
    };
    for (const auto &c : cases) {
        const TGuideAktivering a = GuideAktivering(c.barn, c.skole, c.etableret);
        EXPECT_EQ(a.Vaelger, c.vaelger) << c.barn << c.skole[0] << c.skole[1] << c.skole[2];
        EXPECT_EQ(a.Raekke, c.raekke) << c.barn << c.skole[0] << c.skole[1] << c.skole[2];
    }
}

TEST(SkoleIndskrivningsguideRegler, OnlyTenDigitsOfAValidNumberAreLookedUp)
{
    // Fewer than ten characters give neither a number nor an error, so a user who is still typing
    // isn't interrupted. Blanks around the number are dropped before it is judged. Ten characters
    // with a letter among them get the message about digits, while ten digits with day 32 and
    // month 13 get the one about validity.
    const struct
    {
        const char *text, *cpr, *fejl;
    } cases[] = {
        {"", "", ""},
        {"010321400", "", ""},
        {"0103214009", "0103214009", ""},
        {" 0103214009 ", "0103214009", ""},
        {"01032140x9", "", "CPR nummeret skal bestå af 10 cifre."},
        {"3213214009", "", "CPR-nummeret er ikke gyldigt."},
    };
    for (const auto &c : cases) {
        const TCprOpslag o = CprTilOpslag(QString::fromUtf8(c.text));
        EXPECT_EQ(o.Cpr, c.cpr) << c.text;
        // The message holds a Danish letter, so the literal is decoded as UTF-8 on this side of
        // the comparison too.
        EXPECT_EQ(o.Fejl, QString::fromUtf8(c.fejl)) << c.text;
    }
}

// Lindby Kommune (860) in the school year 2027/28, at its administration.
class SkoleIndskrivningsguideTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, and the database is attached before the schools are loaded
        // through it. The schools are sorted for municipality 860, the same code that guide()
        // passes to the wizard.
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        tests::BrugerVedLindbyForvaltning(work);
        skoler = TSkolePopulator(dm.pFIBDatabase, *unit).LoadAll();
        TSkoleSortering::Sort(skoler, 860);
    }
    void TearDown() override
    {
        // Bruger() is shared by the whole process, so the user set here is cleared before the next
        // test can see it.
        Bruger().Clear();
        tests::LogServiceTest::TearDown();
    }

    // Builds a wizard without showing it. Tests call its handlers directly and read result()
    // instead of running a modal loop. Every wizard of one test shares the fixture's unit of work
    // and school list.
    std::unique_ptr<TSkoleIndskrivningsguide> guide(const QString &cpr)
    {
        auto g = TSkoleIndskrivningsguide::CreateGuide(nullptr, skoler, *unit, work, 860,
                                                       dm.pFIBDatabase);
        // Setting the start number runs the look-up at once, so Barn() and the filled fields can
        // be checked as soon as guide() returns.
        g->SetStartCpr(cpr);
        return g;
    }
    // Puts a school id in each of the three rows, where 0 empties the row. It writes to the
    // pickers directly and fires whatever they do on a change, just as a choice by the user would
    // set the row.
    void pick(TSkoleIndskrivningsguide &g, const std::array<int, 3> &ids)
    {
        // Schools are set from the top down before any row is emptied from the bottom up. For {0,
        // 6004, 6005} on a child with three wishes, the first row keeps its old school while the
        // two below it get theirs, and is emptied last. Emptying it first would change the lower
        // rows while it stands empty.
        for (int n = 0; n < 3; ++n)
            if (ids[n] > 0)
                g.Vaelgere[n]->SetValgtSkoleId(ids[n]);
        for (int n = 2; n >= 0; --n)
            if (ids[n] <= 0)
                g.Vaelgere[n]->SetValgtSkoleId(0);
    }
    // The wishes of the child's enrolment of 2027 as "school:priority", by priority.
    QStringList wishes(int personId)
    {
        QStringList list;
        db::Database &d = dm.pFIBDatabase;
        // The year is fixed to 2027 to match the fixture's work date, so a wish of another school
        // year would not show up here.
        db::Query q(d, *d.defaultTransaction(),
                    "SELECT O.SKOLE_ID, O.PRIORITET FROM TINDSKRIVNINGSONSKE O JOIN TINDSKRIVNING "
                    "I ON I.ID = O.INDSKRIVNING_ID WHERE I.PERSON_ID = :P AND I.SKOLEAR = 2027 "
                    "ORDER BY O.PRIORITET");
        q.setParam("P", personId);
        for (q.execQuery(); !q.eof(); q.next())
            list << QString::number(q.fieldByName("SKOLE_ID").asInteger()) + ":" +
                        QString::number(q.fieldByName("PRIORITET").asInteger());
        // The read ran in the default transaction of the database the wizard uses as well.
        // Committing it keeps an open read from hanging over the next save.
        d.defaultTransaction()->commit();
        return list;
    }
    // Reads one column of the child's enrolment for 2027. A column name can't be bound as a
    // parameter, so it goes into the SQL text; the tests pass fixed names.
    QVariant enrolment(int personId, const char *column)
    {
        return school.scalar(QStringLiteral("SELECT %1 FROM TINDSKRIVNING WHERE PERSON_ID = %2 "
                                            "AND SKOLEAR = 2027")
                                 .arg(QLatin1String(column))
                                 .arg(personId));
    }
    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    void key(QWidget *w, int k)
    {
        // The events are sent straight to the widget and handled before sendEvent returns, so the
        // grid needs neither focus nor a visible window. They carry no text, which means that the
        // receiver has to go by the key code.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        QCoreApplication::sendEvent(w, &release);
    }

    const QDate work{2027, 9, 1};
    // The order of these members matters: unit is built from dm's database object, so dm has to
    // come first, and destruction runs the other way round. All of them exist before SetUp
    // attaches the database.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    std::unique_ptr<TUnitOfWork> unit = std::make_unique<TUnitOfWork>(dm.pFIBDatabase);
    QList<Skole::TSkole *> skoler;
    // Answers the message boxes and keeps what was shown. Calling verifyAndClear between steps
    // lets the next check count from zero.
    tests::ScriptedDialogs dialogs;
};

TEST_F(SkoleIndskrivningsguideTest, TheRowsGiveWishesWithDensePriorities)
{
    // Carl has no wishes, Frida three (Aaby, Bakke, Dalby), Dagmar two (Centrum, Dalby), Bo no
    // enrolment at all.
    const struct
    {
        int person;
        const char *cpr;
        std::array<int, 3> rows;
        // Priorities are counted over the filled rows and not taken from the row number. Rows
        // {6001, 0, 6005} therefore give priorities 0 and 1, where the row index would give 0 and
        // 2.
        QStringList expected;
    } cases[] = {
        {6102, "1504214008", {6001, 0, 6005}, {"6001:0", "6005:1"}},
        {6105, "1107214018", {0, 6004, 6005}, {"6004:0", "6005:1"}},
        {6103, "0205214003", {6005, 0, 0}, {"6005:0"}},
        {6107, "1203184103", {6001, 0, 0}, {"6001:0"}},
    };
    for (const auto &c : cases) {
        // Each case gets a new wizard but the same database, so the cases use different children
        // and the checks after the loop can still see all four results.
        auto g = guide(c.cpr);
        // Without a child the remaining steps of the case would mean nothing, so the test stops
        // here and names the number that failed.
        ASSERT_NE(g->Barn(), nullptr) << c.cpr;
        pick(*g, c.rows);
        g->btnAfslutClick();
        EXPECT_EQ(g->result(), QDialog::Accepted) << c.cpr;
        EXPECT_EQ(g->SlutCpr(), c.cpr);
        // The list is compared as a whole, so an old wish that was left behind would fail the case
        // as well. In the third case two stored wishes must shrink to the single "6005:0".
        EXPECT_EQ(wishes(c.person), c.expected) << c.cpr;
        EXPECT_EQ(enrolment(c.person, "STARTET").toInt(), 1) << c.cpr;
    }
    // The child without an enrolment got one of the client's kind, as did Carl's of unknown kind;
    // Frida's web enrolment stays one.
    EXPECT_EQ(enrolment(6107, "INDSKRIVNINGSTYPE").toInt(), 2);
    EXPECT_EQ(enrolment(6102, "INDSKRIVNINGSTYPE").toInt(), 2);
    EXPECT_EQ(enrolment(6105, "INDSKRIVNINGSTYPE").toInt(), 1);
    EXPECT_EQ(enrolment(6107, "KOMMUNE_ID").toInt(), 860);
    // The department of Dagmar's old second wish went with it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNINGSONSKE WHERE AFDELING_SKOLE_ID = 6006"), 0);
    dialogs.verifyAndClear();
}

TEST_F(SkoleIndskrivningsguideTest, FillsTheChildTheWishesAndTheParentsAndLogsTheLookUp)
{
    auto g = guide("1107214018"); // Frida: wishes Aaby, Bakke, Dalby with a term; parents apart
    EXPECT_EQ(g->lblFornavn->text(), "Frida");
    // Only the postal code and the blank after it are compared; the town that follows is left out.
    EXPECT_EQ(g->lblPostnrBy->text().left(5), "6860 ");
    EXPECT_EQ(g->Vaelgere[0]->ValgtSkoleId(), 6001);
    EXPECT_EQ(g->Vaelgere[2]->ValgtSkoleId(), 6005);
    // The expected text is made with ShortDateText, so the check doesn't depend on one fixed date
    // format.
    EXPECT_EQ(g->cbTermin[2]->currentText(), ShortDateText(QDate(2027, 8, 9)));
    // Dalby's terms, latest first, after the empty choice.
    ASSERT_EQ(g->cbTermin[2]->count(), 4);
    EXPECT_EQ(g->cbTermin[2]->itemText(1), ShortDateText(QDate(2028, 8, 14)));
    EXPECT_EQ(g->cbAfdeling[2]->itemText(1), "Dalby Skole, afdeling Vest");
    EXPECT_EQ(g->Mor.Navn->text(), "Mor: Nina Dal");
    EXPECT_EQ(g->Far.Navn->text(), "Far: Otto Dal");
    EXPECT_TRUE(g->Mor.Panel->isEnabled());
    EXPECT_TRUE(g->btnOK->isEnabled());
    EXPECT_EQ(g->btnAnnuller->text(), "Annuller");

    // An unknown child: no OK, and the cancel button closes.
    dialogs.expectError("Person ikke fundet");
    g->edCprnr->setText("0103214106");
    EXPECT_EQ(g->Barn(), nullptr);
    EXPECT_FALSE(g->btnOK->isEnabled());
    EXPECT_EQ(g->btnAnnuller->text(), "Luk");
    // The caption keeps its prefix and loses the name, which shows that the parents of the
    // previous child were taken away too.
    EXPECT_EQ(g->Mor.Navn->text(), "Mor: ");
    EXPECT_FALSE(g->Vaelgere[0]->isEnabled());
    dialogs.verifyAndClear();

    // Other records may be logged along the way, so only those with this message are taken. One
    // record for two look-ups means that the number without a person left none of this kind.
    const auto records = p19Records([](const QJsonObject &o) {
        return o["short_message"] == "Bruger har trykket Nyt skoleønske";
    });
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(persons(records[0]), QStringList{"1107214018"});
}

TEST_F(SkoleIndskrivningsguideTest, ASpecialOfferKeepsTheEnrolmentClosed)
{
    auto g = guide("1504214008");
    pick(*g, {6001, 0, 0});
    // The same child with a school in the first row ends with STARTET = 1 in the test of the
    // priorities. Here the tick alone makes the difference: the enrolment is saved with its
    // details but stays at 0.
    g->chkSpecialTilbud->setChecked(true);
    g->edBornehave->setText("Mariehønen");
    g->btnAfslutClick();
    EXPECT_EQ(enrolment(6102, "STARTET").toInt(), 0);
    EXPECT_EQ(enrolment(6102, "SPECIALTILBUD").toInt(), 1);
    EXPECT_EQ(enrolment(6102, "BORNEHAVE").toString(), "Mariehønen");
}

TEST_F(SkoleIndskrivningsguideTest, InvalidAddressesKeepTheWizardOpenAndWriteNothing)
{
    // The expected message is fetched from the validator, so a change of its wording doesn't break
    // this test.
    const QString regler = TValidator::EmailRegler();
    {
        auto g = guide("0103214009"); // Asta, whose parents are Lene and Mads
        // A valid change goes along with the invalid address. If the wizard saved the valid part
        // on its own, "Ny" would replace the stored kindergarten and the check at the end would
        // fail.
        g->edBornehave->setText("Ny");
        g->Mor.Email->setText("lene@@holm.dk");
        dialogs.expectError(regler);
        g->btnAfslutClick();
        EXPECT_NE(g->result(), QDialog::Accepted);
        EXPECT_EQ(g->Mor.Email->text(), "lene@@holm.dk");
        dialogs.verifyAndClear();

        // Both parents wrong: the message comes for each.
        g->Far.Email->setText("mads holm@x.dk");
        g->btnAfslutClick();
        EXPECT_EQ(dialogs.messageTexts(), (QStringList{regler, regler}));
        dialogs.verifyAndClear();

        // The child's own address goes first and takes the focus.
        g->edEmail->setText("asta@");
        g->btnAfslutClick();
        EXPECT_EQ(dialogs.messageTexts(), QStringList{regler});
        EXPECT_EQ(g->pcGuide->currentIndex(), 0);
        dialogs.verifyAndClear();

        // With all three addresses emptied, the mobile number is the only thing left to refuse. An
        // empty address has to pass for this step to give just one message.
        g->edEmail->clear();
        g->Mor.Email->clear();
        g->Far.Email->clear();
        g->Mor.Mobil->setText("12ab");
        g->btnAfslutClick();
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        // The message must say which parent it concerns, since both have a field of this kind.
        EXPECT_TRUE(dialogs.messageTexts()[0].startsWith("Mor: Lene Holm"))
            << dialogs.messageTexts()[0].toStdString();
        dialogs.verifyAndClear();
    }
    // Read after the wizard is gone, so that a write made while closing it would be caught as
    // well.
    EXPECT_EQ(enrolment(6101, "BORNEHAVE").toString(), "Solsikken");
    // COUNT(EMAIL) skips nulls, so 0 means that none of the three persons has an address stored.
    EXPECT_EQ(count("SELECT COUNT(EMAIL) FROM TPERSON WHERE ID IN (6101, 6201, 6202)"), 0);
}

TEST_F(SkoleIndskrivningsguideTest, AnswersAreStoredByTheirTypeWithTheEnrolment)
{
    auto g = guide("0103214009"); // Asta answered Ja and "Fodbold og spejder"
    // The wizard lists a question even when it has no answer: four are expected here, two of them
    // empty. The tests below go by the order of this list.
    ASSERT_EQ(g->Svar().size(), 4);
    QStringList shown;
    for (TIndskrivningSvar *s : g->Svar())
        shown << s->Titel() + "=" + s->Svar();
    EXPECT_EQ(shown,
              (QStringList{"Søskende=Ja", "Fritid=Fodbold og spejder", "Skolebus=", "Morgenmad="}));

    // N on the first, J then Backspace on the third, the text cleared.
    g->grdSvar->setCurrentSourceRow(0);
    key(g->grdSvar, Qt::Key_N);
    g->grdSvar->setCurrentSourceRow(2);
    key(g->grdSvar, Qt::Key_J);
    // Checked halfway, because Backspace empties the answer again and the end result alone
    // couldn't tell whether J had worked.
    EXPECT_EQ(g->Svar()[2]->Svar(), "Ja");
    key(g->grdSvar, Qt::Key_Backspace);
    // In this model column 0 holds the title and column 2 the answer. Row 1 is the text question,
    // which takes an empty string as its new value.
    QAbstractItemModel *m = g->grdSvar->sourceModel();
    EXPECT_FALSE(m->flags(m->index(1, 0)) & Qt::ItemIsEditable); // the title
    EXPECT_TRUE(m->setData(m->index(1, 2), QString(), Qt::EditRole));
    // A yes/no question takes nothing else.
    dialogs.expectError("Svaret på \"Morgenmad\" skal være Ja eller Nej.");
    EXPECT_FALSE(m->setData(m->index(3, 2), QString("Måske"), Qt::EditRole));
    g->btnAfslutClick();
    ASSERT_EQ(g->result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT SVAR_JANEJ FROM TINDSKRIVNING_SVAR WHERE INDSKRIVNING_ID = 6001 AND "
                    "INDSKRIVNING_SPOERGSMAAL_ID = 70001"),
              0);
    // One row is left of the two the child had. The first turned from Ja to Nej, the cleared text
    // went away, J followed by Backspace left nothing to store, and the refused value never became
    // an answer.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNING_SVAR WHERE INDSKRIVNING_ID = 6001"), 1);

    // A new enrolment's answers reach the database with it, text and yes/no alike.
    auto bo = guide("1203184103");
    pick(*bo, {6001, 0, 0});
    m = bo->grdSvar->sourceModel();
    EXPECT_TRUE(m->setData(m->index(1, 2), QString("Spejder"), Qt::EditRole));
    bo->grdSvar->setCurrentSourceRow(2);
    key(bo->grdSvar, Qt::Key_J);
    bo->btnAfslutClick();
    ASSERT_EQ(bo->result(), QDialog::Accepted);
    // The wizard created this enrolment, so its id has to be read from the database before the
    // answers can be found.
    const int id = enrolment(6107, "ID").toInt();
    EXPECT_EQ(school
                  .scalar(QStringLiteral("SELECT SVAR_FRITEXT FROM TINDSKRIVNING_SVAR WHERE "
                                         "INDSKRIVNING_ID = %1 AND INDSKRIVNING_SPOERGSMAAL_ID = "
                                         "70002")
                              .arg(id))
                  .toString(),
              "Spejder");
    EXPECT_EQ(count(QStringLiteral("SELECT SVAR_JANEJ FROM TINDSKRIVNING_SVAR WHERE "
                                   "INDSKRIVNING_ID = %1 AND INDSKRIVNING_SPOERGSMAAL_ID = 70003")
                        .arg(id)),
              1);
}

TEST_F(SkoleIndskrivningsguideTest, AFailedCommitKeepsEverythingTypedAndHalfOfNothingWritten)
{
    // The trigger fails the save at the point where a wish is inserted. The enrolment and the
    // answers belong to the same save, so they must not remain without it.
    school.exec("CREATE TRIGGER TEST_ONSKE_FEJL FOR TINDSKRIVNINGSONSKE BEFORE INSERT AS BEGIN "
                "EXCEPTION E_INDSKRIVNING_ETABLERE 'Ønsket kan ikke gemmes'; END");
    auto g = guide("1203184103"); // Bo, without an enrolment
    pick(*g, {6001, 0, 0});
    g->edBornehave->setText("Skovly");
    QAbstractItemModel *m = g->grdSvar->sourceModel();
    EXPECT_TRUE(m->setData(m->index(1, 2), QString("Spejder"), Qt::EditRole));
    g->btnAfslutClick();
    EXPECT_NE(g->result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.messageTexts().join("\n").contains("Ønsket kan ikke gemmes"))
        << dialogs.messageTexts().join("\n").toStdString();
    dialogs.verifyAndClear();
    // These counts look for leftovers in two tables: the new enrolment and the answer typed for
    // it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNING WHERE PERSON_ID = 6107"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNING_SVAR WHERE SVAR_FRITEXT = 'Spejder'"), 0);
    // The wizard must still hold what was typed, or the user would have to start again after a
    // failed save.
    EXPECT_EQ(g->edBornehave->text(), "Skovly");
    EXPECT_EQ(g->Vaelgere[0]->ValgtSkoleId(), 6001);

    school.exec("DROP TRIGGER TEST_ONSKE_FEJL");
    // The second attempt runs on the same wizard with nothing typed again. The failed one must
    // therefore have left its objects in a state that can still be inserted.
    g->btnAfslutClick();
    ASSERT_EQ(g->result(), QDialog::Accepted);
    EXPECT_EQ(wishes(6107), QStringList{"6001:0"});
    EXPECT_EQ(enrolment(6107, "BORNEHAVE").toString(), "Skovly");
    // Exactly one answer proves that the first attempt was undone and that the retry didn't store
    // it twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNING_SVAR WHERE SVAR_FRITEXT = 'Spejder'"), 1);
}

TEST_F(SkoleIndskrivningsguideTest, AnEstablishedChildKeepsItsWishesButTakesFurtherDetails)
{
    // The child becomes established through a school year, a class in it and a membership of that
    // class. The rows are inserted in this order because each one refers to the one before.
    school.exec("INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR, BETEGNELSE, AKTUELT, STARTDATO, "
                "SLUTDATO) VALUES (70001, 6001, 2028, '2028/29', 0, '2028-08-01', '2029-07-31')");
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN, "
                "FRA_KLASSETRIN, KLASSESPOR) VALUES (70001, 70001, '0.B', 1, 0, 0, 'B')");
    school.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, ELEVTYPE, "
                "ELEVKLASSETRIN) VALUES (70001, 6101, 70001, '2028-08-01', 1, 0)");
    auto g = guide("0103214009");
    EXPECT_TRUE(g->Etableret());
    for (TRvSkoleVaelger *v : g->Vaelgere)
        EXPECT_FALSE(v->isEnabled());
    // Contact details are locked along with the wishes, while the kindergarten and the language
    // screening can still be filled in. That is the line between what is settled and what may be
    // added later.
    EXPECT_TRUE(g->edTelefon->isReadOnly());
    EXPECT_TRUE(g->Mor.Email->isReadOnly());
    EXPECT_FALSE(g->edBornehave->isReadOnly());
    g->edSprogscreening->setText("Dansk");
    g->btnAfslutClick();
    EXPECT_EQ(enrolment(6101, "SPROGSCREENING").toString(), "Dansk");
    // The save went through for the new detail, so the wish was really left alone and not just
    // spared by a refused save.
    EXPECT_EQ(wishes(6101), QStringList{"6001:0"});
}

TEST_F(SkoleIndskrivningsguideTest, TheOverviewAddsAChildAndAcceptsAtAnotherSchool)
{
    auto w = TfrmSkoleIndskrivning::CreateForMunicipality(nullptr, work, 860, dm.pFIBDatabase);
    w->Open();
    EXPECT_TRUE(w->Actions.value("actTilfoejBarn")->isEnabled());
    EXPECT_FALSE(w->Actions.value("actNytSkoleoenske")->isEnabled()); // nothing selected
    tests::ScriptedModals modals;
    // The handler is registered first, because the call that opens the dialog doesn't return until
    // the dialog is closed. It must end by pressing a button.
    modals.expect("SkoleIndskrivningsguide", [&](QDialog &d) {
        auto &g = static_cast<TSkoleIndskrivningsguide &>(d);
        EXPECT_EQ(g.Barn(), nullptr);
        g.edCprnr->setText("1504214008");
        pick(g, {6001, 0, 0});
        tests::clickButton(d, "btnOK");
    });
    // An empty number opens the wizard without a child; the handler above types one, which starts
    // the look-up.
    w->VisIndskrivningsguide(QString());
    EXPECT_EQ(wishes(6102), QStringList{"6001:0"});
    db::DataSet &ds = w->Indskrivninger();
    // The overview has to show the new wish by itself after the wizard is accepted. Locating the
    // child also moves the dataset to the row that the next two checks read.
    ASSERT_TRUE(ds.locate("PERSON_ID", 6102));
    EXPECT_EQ(ds.fieldByName("ONSKE1SKOLEID").asInteger(), 6001);
    EXPECT_EQ(ds.fieldByName("STARTET").asInteger(), 1);

    // "Nyt Skoleønske" opens the wizard on the focused child.
    ASSERT_TRUE(w->cxgIndskrivning->locateId(6105));
    // The enabled state of the actions is brought up to date by hand after the focus has moved,
    // and again below after the selection has changed.
    w->UpdateActions();
    modals.expect("SkoleIndskrivningsguide", [](QDialog &d) {
        auto &g = static_cast<TSkoleIndskrivningsguide &>(d);
        // A failed ASSERT leaves only this handler and not the test around it.
        ASSERT_NE(g.Barn(), nullptr);
        EXPECT_EQ(g.Barn()->CPRNR(), "1107214018");
        EXPECT_EQ(g.StartCpr(), "1107214018");
        tests::clickButton(d, "btnAnnuller");
    });
    w->Actions.value("actNytSkoleoenske")->trigger();
    // The wizard was cancelled, so the three wishes must stand as they were.
    EXPECT_EQ(wishes(6105), (QStringList{"6001:0", "6004:1", "6005:2"}));

    // Carl and Emil are accepted at the department, which the chooser lists after Aaby.
    w->cxgIndskrivning->selectIds({"6102", "6104"});
    w->UpdateActions();
    EXPECT_TRUE(w->Actions.value("actAccepterAndenSkole")->isEnabled());
    modals.expect("SkoleIndskrivningMasseaendringForm", [](QDialog &d) {
        auto *box = d.findChild<QComboBox *>("cbSkole");
        ASSERT_NE(box, nullptr);
        QStringList names;
        for (int r = 0; r < box->count(); ++r)
            names << box->itemText(r);
        EXPECT_EQ(names, (QStringList{"Aaby Skole", "Dalby Skole, afdeling Vest"}));
        // Index 1 is the department, whose id 6006 is expected in the database below. The list is
        // compared first so that the index is known to mean this entry.
        box->setCurrentIndex(1);
        tests::clickButton(d, "btnOK");
    });
    w->AccepterAndenSkole();
    // Both conditions sit in one count, so 2 means that each enrolment got the school and was
    // started as well.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNING WHERE ID IN (6002, 6004) AND "
                    "ACCEPTERET_SKOLE_ID = 6006 AND STARTET = 1"),
              2);
}

} // namespace
