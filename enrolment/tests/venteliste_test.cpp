#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "enrolment/tests/indskrivning_fixture.h"
#include "enrolment/venteliste_form.h"
#include "enrolment/venteliste_regler.h"
#include "pupils/family_frame.h"
#include "pupils/fritvalgsfelter_frames.h"
#include "pupils/information_frame.h"
#include "pupils/phone_frame.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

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
    for (const auto &c : cases)
        EXPECT_EQ(VentelisteOverfoertKommentar(c.kommentar, c.notat), c.result)
            << c.kommentar.toStdString();
}

TEST(VentelisteRegler, TotalsCountSexesAndAdmittedOnesButNullSexOnlyInTheTotal)
{
    const QVariant null;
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
        w->cxgVenteliste->locateId(ids.first());
        w->cxgVenteliste->selectIds(ids);
    }
    int count(const QString &sql) { return school.scalar(sql).toInt(); }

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
    TVentelisteTotaler all;
    all.Ialt = 6;
    all.Piger = 3;
    all.Drenge = 2;
    all.OptagetDrenge = 1;
    EXPECT_EQ(w->Totaler(), all);
    EXPECT_EQ(w->Totals.value("Samlet antal optaget:")->text(), "1");

    auto colour = [&](int id) {
        for (int r : w->cxgVenteliste->sourceRowsInViewOrder())
            if (w->cxgVenteliste->value(r, "ELEV_ID").toInt() == id)
                return w->cxgVenteliste->sourceModel()->index(r, 0).data(Qt::BackgroundRole);
        return QVariant();
    };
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
    for (const auto &c : cases) {
        c.box->setChecked(true);
        EXPECT_EQ(shown(), c.ids) << c.box->text().toStdString();
        EXPECT_EQ(w->Totaler().Ialt, c.ialt);
        EXPECT_EQ(w->Totaler().OptagetIalt(), c.optaget);
        c.box->setChecked(false);
    }

    w->cxspedSkoleAar->setValue(2028);
    EXPECT_EQ(w->lblSkoleaar->text(), "2028/2029");
    EXPECT_EQ(shown(), (QList<int>{6053, 6055}));
}

TEST_F(VentelisteTest, ASearchAcrossYearsIgnoresTheYearAndIsLogged)
{
    w->cxspedSkoleAar->setValue(2028);
    w->ToggleSearch();
    EXPECT_TRUE(w->cbSkjulSenere->isHidden());
    w->edSogEfternavn->setText("hol*");
    ASSERT_TRUE(w->btnKvikSog->isEnabled());
    w->SearchAllYears();
    EXPECT_EQ(shown(), (QList<int>{6052, 6053}));
    EXPECT_EQ(w->LastLoaded(), 0);
    EXPECT_EQ(w->lblSkoleaar->text(),
              "NB! Skoleåret er irrelevant ved søgning på tværs af skoleårene.");
    w->cbSkjulPassive->setChecked(true); // filters nothing in a search
    EXPECT_EQ(shown(), (QList<int>{6052, 6053}));

    w->edSogEfternavn->clear();
    w->edSogCpr->setText("1510?1");
    w->SearchAllYears();
    EXPECT_EQ(shown(), (QList<int>{6054}));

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
    EXPECT_EQ(shown(), (QList<int>{6053, 6055}));
}

TEST_F(VentelisteTest, IndskrivOffersTheClassesOfTheSelectionsLevel)
{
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
    EXPECT_EQ(captions(), (QStringList{"0.A", "0.B", "1.A"}));
    select({"6050", "6053"}); // levels 0 and -1
    EXPECT_EQ(captions(), (QStringList{"disabled"}));
    w->FillIndskrivMenu();
    EXPECT_FALSE(w->miIndskriv->isEnabled());

    school.exec("UPDATE TVENTELISTE SET START_AAR = NULL WHERE ID = 6054");
    w->cxspedSkoleAar->setValue(2028);
    w->cxspedSkoleAar->setValue(2027);
    select({"6054"});
    EXPECT_EQ(captions(), (QStringList{"Specialklassen"}));
    w->FillIndskrivMenu();
    ASSERT_EQ(w->miIndskriv->actions().size(), 1);
    EXPECT_EQ(w->miIndskriv->actions()[0]->text(), "Specialklassen");
}

TEST_F(VentelisteTest, AFailedEnrolmentKeepsTheChildrenBeforeIt)
{
    school.exec("CREATE TRIGGER TEST_FULD FOR TELEVTILHOLD BEFORE INSERT AS BEGIN IF (NEW.ELEVID "
                "= 6054) THEN EXCEPTION E_FLYT_ELEV 'FEJL_HISTORIK: klassen er fuld'; END");
    select({"6050", "6054"});
    const std::string message =
        tests::messageOf([&] { w->OptagElever(6050, QDate(2027, 8, 1), true); });
    const QString shownText = QString::fromStdString(message);
    const QString head =
        QStringLiteral("Exception ved indskrivning\r\nFEJL_HISTORIK: klassen er fuld");
    ASSERT_TRUE(shownText.startsWith(head)) << message;
    EXPECT_TRUE(shownText.mid(head.size()).trimmed().isEmpty()) << message; // no "At line ..."

    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 6050 AND HOLDID = 6050"), 1);
    EXPECT_EQ(count("SELECT DELETED FROM TVENTELISTE WHERE ID = 6050"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 6054"), 0);
    EXPECT_EQ(count("SELECT DELETED FROM TVENTELISTE WHERE ID = 6054"), 0);
    const QString kommentar =
        school.scalar("SELECT KOMMENTAR FROM TPERSON WHERE ID = 6050").toString();
    EXPECT_EQ(kommentar.size(), 200);
    EXPECT_TRUE(kommentar.startsWith("Alma har en storebror"));
    EXPECT_EQ(shown(), (QList<int>{6051, 6052, 6053, 6054, 6055}));
}

TEST_F(VentelisteTest, TheEnrolmentDateMayNotComeBeforeTheSignUp)
{
    tests::ScriptedModals modals;
    select({"6050"});
    modals.expect("frmVaelgDato", [](QDialog &d) {
        d.findChild<shell::DateEdit *>("deDato")->setValue(QDate(2025, 2, 28));
        d.accept();
    });
    dialogs.expectMessage(" Datoen for indskrivning skal være senere end oprettet datoen på "
                          "ventelisten.",
                          shell::MessageKind::Warning);
    w->OptagElevClick(6050);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 6050"), 0);

    // The sign-up date itself passes; the note stays where it is when asked so.
    modals.expect("frmVaelgDato", [](QDialog &d) {
        d.findChild<shell::DateEdit *>("deDato")->setValue(QDate(2027, 8, 1));
        d.accept();
    });
    dialogs.expectQuestion({}, Answer::No);
    w->OptagElevClick(6050);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 6050"), 1);
    EXPECT_TRUE(school.scalar("SELECT KOMMENTAR FROM TPERSON WHERE ID = 6050")
                    .toString()
                    .startsWith("  Alma"));
}

TEST_F(VentelisteTest, ARunningSubscriptionAsksFirstAndNoKeepsTheChild)
{
    Bruger().Skole->OekonomiAktiv = true;
    school.exec("INSERT INTO TABONNEMENT (ID, ELEV_ID, STARTDATO, DELETED, SKOLE_ID) VALUES "
                "(6050, 6052, '2026-08-01', 0, 6050)");
    select({"6052"});
    dialogs.expectQuestion("Abonnementer og betalere skal fjernes for: \r\n\n2304214018, Clara "
                           "Holm\r\n inden der kan fjernes fra ventelisten.\r\n\n Vil du fjerne "
                           "dem nu?",
                           Answer::No);
    w->RemoveFromList();
    EXPECT_EQ(count("SELECT DELETED FROM TVENTELISTE WHERE ID = 6052"), 0);

    select({"6054", "6055"});
    w->RemoveFromList();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TVENTELISTE WHERE ID IN (6054, 6055) AND DELETED = 1"),
              2);
    EXPECT_EQ(shown(), (QList<int>{6050, 6051, 6052, 6053}));
    EXPECT_EQ(w->Totaler().Ialt, 4);

    w->cxgVenteliste->clearSelectedRows();
    dialogs.expectMessage("Du skal først vælge en eller flere elever",
                          shell::MessageKind::Information);
    w->RemoveFromList();
}

TEST_F(VentelisteTest, LastContactedIsSetOnTheSelectionAndCancelChangesNothing)
{
    select({"6050", "6051"});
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
    for (const auto &c : cases) {
        select({"6051"});
        w->deStartdato->setValue(c.start);
        w->actVentelisteGemExecute();
        EXPECT_EQ(count("SELECT START_AAR FROM TVENTELISTE WHERE ID = 6051"), c.aar);
    }

    select({"6050"});
    w->spStarttrin->setValue(-2);
    dialogs.expectError("Klassetrinnet kan ikke være mindre end -1.");
    w->actVentelisteGemExecute();
    EXPECT_EQ(count("SELECT START_TRIN FROM TVENTELISTE WHERE ID = 6050"), 0);

    // The grid's check box posts at once; a refused write says so and keeps nothing.
    school.exec("CREATE EXCEPTION E_TEST_VL 'laast af en anden'");
    school.exec("CREATE TRIGGER TEST_VL FOR TVENTELISTE BEFORE UPDATE AS BEGIN IF (NEW.ID = 6054) "
                "THEN EXCEPTION E_TEST_VL; END");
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
    EXPECT_EQ(w->Totaler().OptagetIalt(), 2);
    EXPECT_FALSE(tick(6054));
    ASSERT_FALSE(dialogs.messageTexts().isEmpty());
    EXPECT_TRUE(dialogs.messageTexts().last().startsWith("Ændringen blev ikke gemt:"));
    EXPECT_EQ(count("SELECT MARKERET_OPTAGET FROM TVENTELISTE WHERE ID = 6054"), 0);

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
    emit w->edEmail->textEdited(w->edEmail->text());
    ASSERT_TRUE(w->StamkortChanged());

    // Cancel stays on the tab; Yes with a refused e-mail says why and stays in edit.
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Cancel);
    w->pcMain->setCurrentIndex(vl);
    EXPECT_EQ(w->pcMain->currentIndex(), 0);
    dialogs.expectQuestion("Der er ændringer, vil du gemme?", Answer::Yes);
    w->pcMain->setCurrentIndex(vl);
    EXPECT_EQ(w->pcMain->currentIndex(), 0);
    EXPECT_TRUE(w->StamkortChanged());
    EXPECT_TRUE(school.scalar("SELECT EMAIL FROM TPERSON WHERE ID = 6054").isNull());
    ASSERT_EQ(dialogs.messageTexts().size(), 1); // the validator's text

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
    select({"6050"});
    EXPECT_EQ(w->edFornavn->text(), "Alma");
    EXPECT_EQ(school.scalar("SELECT FORNAVN FROM TPERSON WHERE ID = 6054").toString(), "Kim");

    const auto views = p19Records(
        [](const QJsonObject &o) { return o["short_message"] == "Visning af faneblad"; });
    QStringList pages;
    for (const QJsonObject &o : views)
        pages << persons(o).join(',') + ':' + o["_zop_page"].toString();
    EXPECT_TRUE(pages.contains("1510214028:tbsVenteliste")) << pages.join(' ').toStdString();
}

TEST_F(VentelisteTest, ThePersonFramesLoadTheChildOfTheirTab)
{
    QStringList tabs;
    for (int i = 0; i < w->pcMain->count(); ++i)
        tabs << w->pcMain->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Stamkort", "Familie", "Telefonnumre", "Venteliste", "Information",
                                 "Fritvalgsfelter"}));
    select({"6050"});
    w->pcMain->setCurrentWidget(w->frFamilie);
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
    for (QWidget *page :
         std::initializer_list<QWidget *>{w->frTelefon, w->frInformation, w->frFritvalgsfelter})
        w->pcMain->setCurrentWidget(page); // loads without a message
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join('|').toStdString();
}

} // namespace
