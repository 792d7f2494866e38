#include "economy/core/indstillinger_window.h"

#include "core/db/dataset.h"
#include "economy/core/indstillinger_frames.h"
#include "economy/core/indstillinger_rules.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_version_info.h"
#include "economy/customers/terminer_frame.h"
#include "economy/payroll/loenkoder_window.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

QStringList treeTexts(const QList<TIndstillingerNode> &nodes, const QString &indent = {})
{
    QStringList texts;
    for (const auto &n : nodes)
        texts << indent + n.Text << treeTexts(n.Children, indent + "  ");
    return texts;
}

TfrmIndstillinger *openWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TfrmIndstillinger *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

class IndstillingerTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        economytest::EconomyTest::SetUp();
        open();
        RegisterIndstillinger();
    }
    void TearDown() override
    {
        if (window)
            delete window.data();
        RegisterUvoCommand(9, {});
        TUvoConfig::ShowSettingsWindow = nullptr;
        economytest::EconomyTest::TearDown();
    }

    TfrmIndstillinger &show(int Fagsystem = 2)
    {
        OkonomiSystem()->Config().Fagsystem = Fagsystem;
        ShowIndstillinger(&owner);
        window = openWindow();
        EXPECT_TRUE(window);
        return *window;
    }
    template <typename T> T *child(const char *name, QWidget *in = nullptr)
    {
        T *w = (in ? in : window.data())->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Types into a line edit as a user would, and leaves it.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        emit edit->editingFinished();
    }
    static void choose(QComboBox *box, const QVariant &id)
    {
        const int index = box->findData(id);
        ASSERT_GE(index, 0) << id.toString().toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void closeWindow()
    {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVariant setting(const char *column)
    {
        return school.scalar(QStringLiteral("SELECT %1 FROM TUVOSYS_INDSTILLINGER WHERE ID = 87000")
                                 .arg(QString::fromLatin1(column)));
    }

    QWidget owner;
    QPointer<TfrmIndstillinger> window;
};

} // namespace

TEST(IndstillingerRules, NetsAccountNumbersArePaddedOnlyWhenTheyAreWholeNumbers)
{
    const struct
    {
        const char *typed, *kept;
    } cases[] = {
        {"1234", "0000001234"},
        {"0000001234", "0000001234"},
        {"123456789012", "123456789012"},
        {"12a4", "12a4"},
        {"", ""},
        {" 42 ", "0000000042"},
        {"-5", "-5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetsKontonr(c.typed), c.kept) << c.typed;
}

TEST(IndstillingerRules, TermAmountsAreWeeklySupportTimesWeeksOverTerms)
{
    EXPECT_EQ(TerminsBelob(db::Decimal(10000, 2), 40, 4), db::Decimal(100000, 2));
    // 33.33 x 40 / 3 = 444.40; 10.01 x 41 / 4 = 102.6025, rounded to øre.
    EXPECT_EQ(TerminsBelob(db::Decimal(3333, 2), 40, 3), db::Decimal(44440, 2));
    EXPECT_EQ(TerminsBelob(db::Decimal(1001, 2), 41, 4), db::Decimal(10260, 2));
    const auto fails = [](int weeks, const QVariant &terms) {
        return economytest::messageOf([&] { TerminsBelob(db::Decimal(100, 2), weeks, terms); });
    };
    EXPECT_EQ(fails(0, 4), "Det er fejl i Zop kalenderen, ved hente af antal uger i skoleåret.");
    EXPECT_EQ(fails(40, QVariant()), "Du skal først angive antal terminer på 1 år");
    EXPECT_EQ(fails(40, 0), "Du skal først angive antal terminer på 1 år");
    EXPECT_EQ(fails(40, -2), "Du skal først angive antal terminer på 1 år");
}

TEST(IndstillingerRules, RefusalsBeforePosting)
{
    EXPECT_EQ(TilskudstypeFejl("", QVariant()),
              "Der skal angives et navn til tilskudstypen. Konto skal vælges.");
    EXPECT_EQ(TilskudstypeFejl(" ", 5), "Der skal angives et navn til tilskudstypen. ");
    EXPECT_EQ(TilskudstypeFejl("Friplads", QVariant()), "Konto skal vælges.");
    EXPECT_EQ(TilskudstypeFejl("Friplads", 5), "");

    EXPECT_EQ(MomstypeFejl(QVariant(), 5, 0), "Sats skal udfyldes");
    EXPECT_EQ(MomstypeFejl(25, QVariant(), 0), "Konto skal vælges");
    EXPECT_EQ(MomstypeFejl(25, QVariant(), QVariant()), "Konto skal vælges");
    EXPECT_EQ(MomstypeFejl(25, QVariant(), 1), "")
        << "a VAT type that posts no VAT needs no account";
    EXPECT_EQ(MomstypeFejl(0, 5, 0), "") << "a zero rate is a rate";

    const QString both = "Der skal angives enten beløb eller procent";
    EXPECT_EQ(RabatDefinitionFejl(QVariant(), QVariant()), both);
    EXPECT_EQ(RabatDefinitionFejl(QVariant::fromValue(db::Decimal(0, 2)), 0), both);
    EXPECT_EQ(RabatDefinitionFejl(QVariant::fromValue(db::Decimal(1, 2)), QVariant()), "");
    EXPECT_EQ(RabatDefinitionFejl(QVariant(), 10.5), "");
}

TEST(IndstillingerRules, AStandardJournalIsOfferedWhenTheSettingNamesNoListedJournal)
{
    const QList<int> journals = {87200, 87201};
    EXPECT_TRUE(KanEtablereKladde(QVariant(), journals));
    EXPECT_TRUE(KanEtablereKladde(0, journals));
    EXPECT_TRUE(KanEtablereKladde(-3, journals));
    EXPECT_TRUE(KanEtablereKladde(87203, journals)) << "a deleted journal";
    EXPECT_FALSE(KanEtablereKladde(87201, journals));
}

TEST(IndstillingerRules, TheUpdateWritesOnlyTheGivenColumnsThatTheRowMayWrite)
{
    EXPECT_EQ(
        IndstillingerUpdateSQL({"CVRNR", "EANNR", "SYSTEM_KONTO_ID", "ID", "NO_SUCH", "cvrnr"}),
        "UPDATE TUVOSYS_INDSTILLINGER SET CVRNR = :CVRNR WHERE ID = :OLD_ID");
    EXPECT_EQ(IndstillingerUpdateSQL(
                  {"ABTYPE_DEFAULT_NAVN", "UDSPECIFICER_RABAT", "POSTKLADDE_DATOIMPORTFORMAT"}),
              "");
    EXPECT_EQ(IndstillingerUpdateSQL({"KREDITOR_BRUG_AUTOGEN_AF_KREDNR"}),
              "UPDATE TUVOSYS_INDSTILLINGER SET KREDITOR_BRUG_AUTOGEN_AF_KREDNR = "
              ":KREDITOR_BRUG_AUTOGEN_AF_KREDNR - 1 WHERE ID = :OLD_ID");
}

TEST(IndstillingerRules, OnlyBoardingSchoolsHaveTheAccrualAndStateSupportPages)
{
    const QStringList school = treeTexts(IndstillingerTree(false));
    const QStringList boarding = treeTexts(IndstillingerTree(true));
    EXPECT_FALSE(school.contains("    Periodisering skolepenge") ||
                 school.contains("  Periodisering skolepenge"));
    EXPECT_FALSE(school.contains("  Elevstøtte"));
    EXPECT_EQ(boarding.size(), school.size() + 2);
    EXPECT_TRUE(boarding.contains("  Periodisering skolepenge"));
    EXPECT_TRUE(boarding.contains("  Elevstøtte"));
    EXPECT_EQ(school.mid(0, 6), QStringList({"Generelt", "  Mapper", "  Stamoplysninger",
                                             "  Nummerserie", "  Dato tabeller", "  Om"}));
    EXPECT_EQ(boarding.mid(6, 12),
              QStringList({"Finans", "  Aktuelt regnskabsår", "  Kladder",
                           "  Periodisering skolepenge", "  Moms", "  Bank", "  Rykkere", "  Nets",
                           "    Nets", "    Nets Gebyr", "Rabat", "  Rabattyper"}));
}

TEST_F(IndstillingerTest, TheMenuCommandOpensTheWindowOnceAndTheInformationPageShowsTheVersions)
{
    EXPECT_TRUE(HasUvoCommand(9));
    RunUvoCommand(9, &owner);
    QPointer<TfrmIndstillinger> first = openWindow();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), "Indstillinger");
    EXPECT_FALSE(first->isModal());
    OkonomiSystem()->Config().ShowSettings(&owner);
    int windows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows += qobject_cast<TfrmIndstillinger *>(w) ? 1 : 0;
    EXPECT_EQ(windows, 1) << "the second opening brings the first window to the front";
    window = first;
    const int expected = TUvoVersionInfo(&dm.pFIBDatabase).ExpectedDatabaseVersion();
    EXPECT_GT(expected, 0);
    EXPECT_EQ(child<QPlainTextEdit>("memOm")->toPlainText(),
              QString("Kodeversion: 10\nAktuel databaseversion: %1\nForventet databaseversion: %1")
                  .arg(expected))
        << "the schema's version row is the carried script's last step";
    delete window.data();

    school.exec("DELETE FROM TUVOSYS_DBVERSION");
    show();
    EXPECT_EQ(child<QPlainTextEdit>("memOm")->toPlainText().split('\n').value(1),
              "Aktuel databaseversion: -1");
}

TEST_F(IndstillingerTest, TheTreeShowsTheBoardingSchoolPagesOnlyForBoardingSchools)
{
    const auto texts = [this] {
        QStringList all;
        QTreeWidgetItemIterator it(window->tvNavigation);
        for (; *it; ++it)
            all << (*it)->text(0);
        return all;
    };
    show(2);
    EXPECT_FALSE(texts().contains("Elevstøtte"));
    EXPECT_FALSE(texts().contains("Periodisering skolepenge"));
    delete window.data();
    show(3);
    EXPECT_TRUE(texts().contains("Elevstøtte"));
    EXPECT_TRUE(texts().contains("Periodisering skolepenge"));
    EXPECT_FALSE(window->Frame("Depositum/Depositum"));
    ASSERT_TRUE(window->ShowPage("Depositum/Depositum"));
    EXPECT_FALSE(window->pcPages->currentWidget()->isEnabled())
        << "a page whose frame is not built is present and disabled";
}

TEST_F(IndstillingerTest, ATermAddedOnTheTermsPageIsSavedByGemAndDroppedByClosingWithNo)
{
    const auto count = [this](const QString &navn) {
        return school
            .scalar(QStringLiteral("SELECT COUNT(*) FROM TUVOAB_TERMIN WHERE NAVN = '%1' AND "
                                   "DELETED = 0")
                        .arg(navn))
            .toInt();
    };
    for (const bool save : {true, false}) {
        const QString navn = save ? QStringLiteral("Gemt") : QStringLiteral("Fortrudt");
        show();
        ASSERT_TRUE(window->ShowPage("Abonnement/Terminer"));
        EXPECT_TRUE(window->pcPages->currentWidget()->isEnabled());
        auto *page = qobject_cast<TfrIndstillingerTerminer *>(window->Frame("Abonnement/Terminer"));
        ASSERT_TRUE(page);
        TfrTerminIndstillinger *frame = page->frTerminer;
        EXPECT_EQ(frame->lblHeader->text(), QString::fromUtf8(" Opsætning af terminer"));
        ASSERT_TRUE(frame->btnNyTermin->isEnabled());
        frame->btnNyTermin->click();
        const int row = frame->Terminer().recNo();
        frame->SetValue(row, "NAVN", navn);
        frame->SetValue(row, "DATO", QDate(2029, save ? 3 : 4, 1));
        frame->SetValue(row, "FORFALD", QDate(2029, save ? 3 : 4, 15));
        EXPECT_TRUE(window->Modified()) << save;
        EXPECT_EQ(count(navn), 0) << "nothing written before the save";
        if (save) {
            window->Gem();
            EXPECT_EQ(count(navn), 1);
            EXPECT_FALSE(window->Modified());
            window->Gem(); // the saved term is no longer pending
            EXPECT_EQ(count(navn), 1);
            tests::ScriptedDialogs none;
            closeWindow();
            EXPECT_TRUE(none.shown().empty()) << "nothing left to ask about after Gem";
        } else {
            tests::ScriptedDialogs dialogs;
            dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::No);
            closeWindow();
            EXPECT_EQ(dialogs.shown().size(), 1u);
        }
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(count(navn), save ? 1 : 0) << save;
    }
}

TEST_F(IndstillingerTest, ARefusedTermKeepsTheWindowOpenAndWritesNothing)
{
    show();
    ASSERT_TRUE(window->ShowPage("Abonnement/Terminer"));
    auto *page = qobject_cast<TfrIndstillingerTerminer *>(window->Frame("Abonnement/Terminer"));
    ASSERT_TRUE(page);
    page->frTerminer->NyTermin();
    page->frTerminer->SetValue(page->frTerminer->Terminer().recNo(), "NAVN",
                               QStringLiteral("Uden"));
    const QVariant before =
        school.scalar(QStringLiteral("SELECT COUNT(*) FROM TUVOAB_TERMIN WHERE DELETED = 0"));
    tests::ScriptedDialogs dialogs;
    dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::Yes);
    dialogs.expectError("Forfaldsdato skal udfyldes.");
    window->close();
    ASSERT_FALSE(window.isNull()) << "a term without dates is refused and the window stays";
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(school.scalar(QStringLiteral("SELECT COUNT(*) FROM TUVOAB_TERMIN WHERE DELETED = 0")),
              before);
}

TEST_F(IndstillingerTest, SavedSettingsAreReadBackByTheNextWindowAndTheSettingsObject)
{
    show();
    ASSERT_TRUE(window->ShowPage("Generelt/Stamoplysninger"));
    type(child<QLineEdit>("edtCvr"), "87654321");
    type(child<QLineEdit>("edtPNr"), "1012345678");
    ASSERT_TRUE(window->ShowPage("Nets/Nets"));
    type(child<QLineEdit>("edtKontonr"), "1234");
    EXPECT_EQ(child<QLineEdit>("edtKontonr")->text(), "0000001234");
    type(child<QLineEdit>("edtNetsNummer"), "");
    ASSERT_TRUE(window->ShowPage("Nets/Nets Gebyr"));
    type(child<QLineEdit>("edtGebyrBelob"), "12,75");
    choose(child<QComboBox>("cbGebyrKonto"), 87104);
    ASSERT_TRUE(window->ShowPage("Kreditor/Bank"));
    choose(child<QComboBox>("cbBank"), 3);
    EXPECT_EQ(child<QStackedWidget>("pcBankSide")->currentIndex(), 2);
    EXPECT_TRUE(window->Modified());
    window->Gem();
    EXPECT_FALSE(window->Modified());

    EXPECT_EQ(setting("CVRNR").toString(), "87654321");
    EXPECT_EQ(setting("P_NR").toString(), "1012345678");
    EXPECT_EQ(setting("PBS_KONTONR").toString(), "0000001234");
    EXPECT_TRUE(setting("PBS_NUMMER").isNull());
    EXPECT_EQ(setting("CAST(PBSGEBYR_BELOEB AS VARCHAR(20))").toString(), "12.75");
    EXPECT_EQ(setting("PBSGEBYR_KONTO_ID").toInt(), 87104);
    EXPECT_EQ(setting("KREDITOR_UDB_SNITFLADE").toInt(), 3);
    EXPECT_EQ(setting("ABTYPE_DEFAULT_NAVN").toString(), "%s") << "a column the row never writes";

    closeWindow();
    ASSERT_TRUE(window.isNull()) << "a closed window is freed";
    EXPECT_EQ(OkonomiSystem()->Config().CVRNR, "87654321") << "closing reloads the settings";
    EXPECT_EQ(OkonomiSystem()->Config().KREDITOR_UDB_SNITFLADE, 3);

    show();
    EXPECT_EQ(child<QLineEdit>("edtCvr")->text(), "87654321");
    EXPECT_EQ(child<QLineEdit>("edtKontonr")->text(), "0000001234");
    EXPECT_EQ(child<QLineEdit>("edtGebyrBelob")->text(), "12,75");
    EXPECT_EQ(child<QComboBox>("cbBank")->currentData().toInt(), 3);
    EXPECT_FALSE(window->Modified()) << "filling the window is no change";
}

TEST_F(IndstillingerTest, TheNetsFieldsFollowTheExportCheckBox)
{
    show();
    auto *box = child<QCheckBox>("chkPbsBruger");
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(child<QLineEdit>("edtRegnr")->isEnabled());
    box->click();
    for (const char *name : {"edtDataleverandor", "edtDebGruppeNr", "edtRegnr", "edtKontonr",
                             "edtNetsCvr", "edtNetsNummer", "edtEksportSti", "edtImportSti"})
        EXPECT_FALSE(child<QLineEdit>(name)->isEnabled()) << name;
    EXPECT_FALSE(child<QCheckBox>("chkPbsTotal")->isEnabled());
    box->click();
    EXPECT_TRUE(child<QLineEdit>("edtNetsNummer")->isEnabled());
}

TEST_F(IndstillingerTest, SavePostsTheEditsOfEveryFrameAndOfTheWindowAndCommitsThem)
{
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET SAMLEDEBITOR_KONTO_ID = NULL, "
                "KREDITOR_BRUG_AUTOGEN_AF_KREDNR = 0 WHERE ID = 87000");
    school.exec("UPDATE TUVOFI_KONTO SET KONTOTYPE_TILHOER = 'B' WHERE ID = 87104");
    show();
    ASSERT_TRUE(window->ShowPage("Finans/Bank"));
    auto *bank = window->Frame("Finans/Bank");
    ASSERT_TRUE(bank);
    type(child<QLineEdit>("edtFIKreditorNr", bank), "12345678");
    choose(child<QComboBox>("cbFIKonto", bank), 87104);
    choose(child<QComboBox>("cbKortart", bank), "71");

    ASSERT_TRUE(window->ShowPage("Debitor/Debitor"));
    auto *debitor = window->Frame("Debitor/Debitor");
    ASSERT_TRUE(debitor);
    auto *samlekonto = child<QComboBox>("cbSamlekonto", debitor);
    EXPECT_TRUE(samlekonto->isEnabled()) << "an empty collective account can be chosen";
    EXPECT_EQ(samlekonto->findData(87101), -1) << "an operating account is no status account";
    choose(samlekonto, 87104);
    child<QSpinBox>("edtKundenr", debitor)->setValue(90000);
    type(child<QLineEdit>("edtDageUdenPosteringer", debitor), "180");

    ASSERT_TRUE(window->ShowPage("Kreditor/Kreditor"));
    auto *kreditor = window->Frame("Kreditor/Kreditor");
    ASSERT_TRUE(kreditor);
    EXPECT_TRUE(child<QRadioButton>("rbBrugerBestemmer", kreditor)->isChecked());
    EXPECT_FALSE(child<QSpinBox>("edtKreditorNr", kreditor)->isEnabled());
    child<QRadioButton>("rbSystemForeslaar", kreditor)->click();
    EXPECT_TRUE(child<QSpinBox>("edtKreditorNr", kreditor)->isEnabled());
    child<QSpinBox>("edtKreditorNr", kreditor)->setValue(60000);
    type(child<QLineEdit>("edtKontonr", kreditor), "5000");

    // The window's own copy of the row changes another column after the frames changed theirs.
    ASSERT_TRUE(window->ShowPage("Generelt/Stamoplysninger"));
    type(child<QLineEdit>("edtCvr"), "11223344");

    EXPECT_TRUE(setting("FI_KREDITOR_IDENT").toString() == "87654321") << "nothing before Gem";
    window->Gem();
    EXPECT_EQ(setting("FI_KREDITOR_IDENT").toString(), "12345678");
    EXPECT_EQ(setting("INDB_FIKONTO_ID").toInt(), 87104);
    EXPECT_EQ(setting("KORTART").toString(), "71");
    EXPECT_EQ(setting("SAMLEDEBITOR_KONTO_ID").toInt(), 87104);
    EXPECT_EQ(setting("DEB_PERIODE_I_DAGE_U_POSTERING").toInt(), 180);
    EXPECT_EQ(setting("KREDITOR_BRUG_AUTOGEN_AF_KREDNR").toInt(), 1) << "shown 2 is stored 1";
    EXPECT_EQ(setting("KREDITOR_KONTONR").toString(), "5000");
    EXPECT_EQ(setting("CVRNR").toString(), "11223344")
        << "no copy of the row writes back another copy's stale values";
    EXPECT_EQ(school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87001").toInt(),
              90000);
    EXPECT_EQ(school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87003").toInt(),
              60000);
    EXPECT_FALSE(window->Modified());

    // Saved once, the collective account is locked in the next window.
    delete window.data();
    show();
    ASSERT_TRUE(window->ShowPage("Debitor/Debitor"));
    debitor = window->Frame("Debitor/Debitor");
    EXPECT_FALSE(child<QComboBox>("cbSamlekonto", debitor)->isEnabled());
    EXPECT_FALSE(child<QLabel>("lblSamlekontoNote", debitor)->isHidden());
    EXPECT_EQ(child<QComboBox>("cbSamlekonto", debitor)->currentData().toInt(), 87104);
}

TEST_F(IndstillingerTest, ClosingAsksOnceAndNoLeavesTheDatabaseAsItWas)
{
    for (const bool save : {false, true}) {
        show();
        ASSERT_TRUE(window->ShowPage("Generelt/Stamoplysninger"));
        type(child<QLineEdit>("edtCvr"), "99999999");
        ASSERT_TRUE(window->ShowPage("Kreditor/Kreditor"));
        type(child<QLineEdit>("edtKontonr", window->Frame("Kreditor/Kreditor")), "777");
        tests::ScriptedDialogs dialogs;
        dialogs.expectQuestion("Der er ændringer vil du gemme?",
                               save ? shell::Answer::Yes : shell::Answer::No);
        closeWindow();
        EXPECT_TRUE(window.isNull());
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, "Bekræft");
        EXPECT_EQ(setting("CVRNR").toString(), save ? "99999999" : "12345678") << save;
        EXPECT_EQ(setting("KREDITOR_KONTONR").toString(), save ? "777" : "") << save;
    }
    show();
    tests::ScriptedDialogs none;
    closeWindow();
    EXPECT_TRUE(none.shown().empty()) << "no question without a change";
}

TEST_F(IndstillingerTest, TheCreatePaymentsJournalButtonMakesOneJournalAndMendsADeletedOne)
{
    const auto journals = [this] {
        return school
            .scalar("SELECT COUNT(*) FROM TUVOFI_POSTKLADDE WHERE KLADDETYPE = 'Ø' AND "
                    "REGNSKABS_ID = 1 AND DELETED = 0")
            .toInt();
    };
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET KREDITOR_KLADDE_ID = 87203 WHERE ID = 87000");
    show();
    ASSERT_TRUE(window->ShowPage("Kreditor/Kreditor"));
    auto *frame = window->Frame("Kreditor/Kreditor");
    auto *button = child<QPushButton>("btnEtablerKladde", frame);
    EXPECT_TRUE(button->isEnabled()) << "the setting names a deleted journal";
    const QString told = "Betalingskladde oprettet.\nHusk at tilføje en serienr række til "
                         "betalingskladden!";
    {
        tests::ScriptedDialogs dialogs;
        dialogs.expectMessage(told, shell::MessageKind::Information);
        static_cast<TfrKreditorIndstillinger *>(frame)->EtablerKladde();
        dialogs.expectMessage(told, shell::MessageKind::Information);
        static_cast<TfrKreditorIndstillinger *>(frame)->EtablerKladde();
        ASSERT_EQ(dialogs.shown().size(), 2u);
        EXPECT_EQ(dialogs.shown()[0].caption, "Obs");
    }
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(window->Modified());
    window->Gem();
    EXPECT_EQ(journals(), 1);
    const int id = setting("KREDITOR_KLADDE_ID").toInt();
    EXPECT_EQ(school
                  .scalar(QStringLiteral("SELECT TEKST FROM TUVOFI_POSTKLADDE WHERE ID = %1 AND "
                                         "KLADDETYPE = 'Ø'")
                              .arg(id))
                  .toString(),
              "Betalingskladde");
}

TEST_F(IndstillingerTest, TheIncomingPaymentsJournalIsKeptWhileItExists)
{
    show();
    ASSERT_TRUE(window->ShowPage("Finans/Bank"));
    auto *frame = static_cast<TfrIndstillingerBank *>(window->Frame("Finans/Bank"));
    EXPECT_FALSE(frame->btnEtablerKladde->isEnabled()) << "the demo setting names journal 87200";
    tests::ScriptedDialogs dialogs;
    dialogs.expectMessage("Indbetalingskladde oprettet.", shell::MessageKind::Information);
    frame->EtablerKladde();
    window->Gem();
    EXPECT_EQ(setting("INDB_KLADDE").toInt(), 87200);
    EXPECT_EQ(
        school.scalar("SELECT COUNT(*) FROM TUVOFI_POSTKLADDE WHERE KLADDETYPE = 'I'").toInt(), 0);
}

TEST_F(IndstillingerTest, ANewNumberSeriesWithoutAStartNumberStartsAtOneAndIsSavedByGem)
{
    show();
    ASSERT_TRUE(window->ShowPage("Generelt/Nummerserie"));
    auto *frame = static_cast<TfrIndstillingerNummerSerie *>(window->Frame("Generelt/Nummerserie"));
    ASSERT_TRUE(frame);
    const int visible = frame->qryRows->recordCount();
    EXPECT_EQ(visible, 9) << "the hidden series is not listed";
    frame->NyRække();
    EXPECT_EQ(frame->qryRows->fieldByName("AKTUELTNUMMER").asInteger(), 0);
    frame->qryRows->setFieldValue("BESKRIVELSE", "Gavekort");
    frame->qryRows->setFieldValue("KODE", "GAVEKORT");
    frame->qryRows->setFieldValue("AKTUELTNUMMER", QVariant());
    EXPECT_TRUE(window->Modified());
    window->Gem(); // posts the pending new row
    EXPECT_EQ(school
                  .scalar("SELECT NUMMER || ' ' || FORMAT || ' ' || NAVN FROM "
                          "TUVOSYS_SERIENUMMER WHERE KODE = 'GAVEKORT' AND REGNSKABS_ID = 1")
                  .toString(),
              "1 %d Gavekort");

    // A series' number never goes back: an emptied start number (read as 1) and a lower one are
    // refused by the database with its message and leave the number; a higher one is stored.
    ASSERT_TRUE(frame->qryRows->locate("KODE", "VARE"));
    const int row = frame->qryRows->recNo();
    auto *gem = window->findChild<QAction *>("actGem");
    ASSERT_TRUE(gem);
    for (const QVariant &lower : {QVariant(), QVariant(50)}) {
        tests::ScriptedDialogs dialogs;
        dialogs.expectError("Nummeret kan ikke sættes lavere end det aktuelle nummer.");
        frame->qryRows->setRecNo(row);
        frame->qryRows->edit();
        frame->qryRows->setFieldValue("AKTUELTNUMMER", lower);
        gem->trigger();
        EXPECT_EQ(dialogs.shown().size(), 1u) << lower.toString().toStdString();
        EXPECT_EQ(school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87007").toInt(),
                  100);
    }
    frame->qryRows->setFieldValue("AKTUELTNUMMER", 150);
    gem->trigger();
    EXPECT_EQ(school.scalar("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = 87007").toInt(),
              150);
}

TEST_F(IndstillingerTest, SeriesAndJournalsInUseAreNotDeleted)
{
    school.exec("UPDATE TUVOFI_POSTKLADDE SET NUMMERSERIE_ID = 87004 WHERE ID = 87200");
    school.exec("INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, REGNSKABS_ID, DELETED) "
                "VALUES (92000, 87201, 1, 0)");
    show();
    ASSERT_TRUE(window->ShowPage("Generelt/Nummerserie"));
    auto *series =
        static_cast<TfrIndstillingerNummerSerie *>(window->Frame("Generelt/Nummerserie"));
    ASSERT_TRUE(series->qryRows->locate("ID", 87004));
    EXPECT_EQ(economytest::messageOf([&] { series->SletRække(); }),
              "Nummerserien kan ikke slettes da den er i brug.");
    EXPECT_TRUE(series->qryRows->locate("ID", 87004)) << "the row stays";
    ASSERT_TRUE(series->qryRows->locate("ID", 87007));
    series->SletRække();

    ASSERT_TRUE(window->ShowPage("Finans/Kladder"));
    auto *journals = static_cast<TfrIndstillingerKladder *>(window->Frame("Finans/Kladder"));
    ASSERT_TRUE(journals->qryRows->locate("ID", 87201));
    EXPECT_EQ(economytest::messageOf([&] { journals->SletRække(); }),
              "PosteringsKladden skal være tom for at kunne slettes.");
    ASSERT_TRUE(journals->qryRows->locate("ID", 87200));
    {
        tests::ScriptedDialogs dialogs;
        dialogs.expectMessage("Bemærk at kladden først bliver slettet \nfra menuen, ved genopstart "
                              "af Zop!",
                              shell::MessageKind::Information);
        journals->SletRække();
    }
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOFI_POSTKLADDE WHERE ID = 87200").toInt(), 0)
        << "nothing before Gem";
    window->Gem();
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOFI_POSTKLADDE WHERE ID = 87200").toInt(), 1);
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOFI_POSTKLADDE WHERE ID = 87201").toInt(), 0);
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOSYS_SERIENUMMER WHERE ID = 87007").toInt(), 1);
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOSYS_SERIENUMMER WHERE ID = 87004").toInt(), 0);
}

TEST_F(IndstillingerTest, AJournalsSeriesIsNamedAndANewSeriesIsOfferedWhenThePageIsShownAgain)
{
    school.exec("UPDATE TUVOFI_POSTKLADDE SET NUMMERSERIE_ID = 87004 WHERE ID = 87200");
    show();
    ASSERT_TRUE(window->ShowPage("Finans/Kladder"));
    auto *journals = static_cast<TfrIndstillingerKladder *>(window->Frame("Finans/Kladder"));
    ASSERT_TRUE(journals->qryRows->locate("ID", 87200));
    EXPECT_EQ(journals->qryRows->fieldByName("NR_SERIE").asString(), "Bilagsnumre");
    ASSERT_TRUE(window->ShowPage("Generelt/Nummerserie"));
    auto *series =
        static_cast<TfrIndstillingerNummerSerie *>(window->Frame("Generelt/Nummerserie"));
    series->NyRække();
    series->qryRows->setFieldValue("BESKRIVELSE", "Særlige bilag");
    series->GemRække();
    const int before = journals->qryNummerserier->recordCount();
    ASSERT_TRUE(window->ShowPage("Finans/Kladder"));
    EXPECT_EQ(journals->qryNummerserier->recordCount(), before + 1);
}

TEST_F(IndstillingerTest, VatTypesNeedARateAndAnAccountUnlessTheyPostNoVat)
{
    school.exec("INSERT INTO TUVOFI_MOMSTYPE (ID, REGNSKABS_ID, MOMSSATS, KODE, BETEGNELSE, "
                "KONTO_ID, BOGFOR_IKKE_MOMS, DELETED) VALUES (92001, 1, 25, 'M25', 'Moms', 87104, "
                "0, 0)");
    school.exec("INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, MOMSTYPE_ID, REGNSKABS_ID, "
                "DELETED) VALUES (92002, 87201, 92001, 1, 0)");
    show();
    ASSERT_TRUE(window->ShowPage("Finans/Moms"));
    auto *frame = static_cast<TfrIndstillingerMomsTyper *>(window->Frame("Finans/Moms"));
    ASSERT_TRUE(frame);
    EXPECT_TRUE(child<QCheckBox>("chkBrugMoms", frame)->isChecked());
    ASSERT_TRUE(frame->qryRows->locate("ID", 92001));
    EXPECT_EQ(frame->qryRows->fieldByName("KONTO").asString(), "5000 Bank");

    frame->NyRække();
    frame->qryRows->setFieldValue("KODE", "FRI");
    EXPECT_EQ(economytest::messageOf([&] { frame->GemRække(); }), "Sats skal udfyldes");
    frame->qryRows->setFieldValue("MOMSSATS", 0);
    EXPECT_EQ(economytest::messageOf([&] { frame->GemRække(); }), "Konto skal vælges");
    EXPECT_EQ(frame->qryRows->state(), db::DataSet::State::Insert) << "a refused row stays";
    frame->qryRows->setFieldValue("BOGFOR_IKKE_MOMS", 1);
    frame->GemRække();

    school.exec("UPDATE TUVOFI_POSTKLADDELINJE SET DELETED = 1 WHERE ID = 92002");
    ASSERT_TRUE(frame->qryRows->locate("ID", 92001));
    EXPECT_EQ(economytest::messageOf([&] { frame->SletRække(); }),
              "Momstypen kan ikke slettes da den er benyttet andet sted.")
        << "a deleted journal line still uses the VAT type";
    school.exec("DELETE FROM TUVOFI_POSTKLADDELINJE");
    EXPECT_EQ(economytest::messageOf([&] { frame->SletRække(); }),
              "Sql fejl ved opslag i Fakturalinje tabel.")
        << "without the invoice lines nothing can show that a VAT type is unused";
    window->Gem();
    EXPECT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TUVOFI_MOMSTYPE WHERE KODE = 'FRI' AND "
                          "BOGFOR_IKKE_MOMS = 1 AND REGNSKABS_ID = 1")
                  .toInt(),
              1);
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOFI_MOMSTYPE WHERE ID = 92001").toInt(), 0);
}

TEST_F(IndstillingerTest, PaymentTermsOfTheBooksAreEditedAndATermInUseIsNotDeleted)
{
    school.exec("INSERT INTO TUVOPA_BETALINGSBETING (ID, KODE, TEKST, ANTALDAGE, LBMANED, "
                "REGNSKABS_ID) VALUES (97001, 'LB8', 'Løbende måned + 8', 8, 1, 1)");
    school.exec("INSERT INTO TUVOPA_BETALINGSBETING (ID, KODE, TEKST, ANTALDAGE, REGNSKABS_ID) "
                "VALUES (97002, 'K', 'Kontant', 0, 1)");
    school.exec("INSERT INTO TUVOPA_BETALINGSBETING (ID, KODE, TEKST, ANTALDAGE, REGNSKABS_ID) "
                "VALUES (97003, 'A', 'Andet regnskab', 0, 2)");
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET BETALINGSBETING_ID = 97001 WHERE ID = 87000");
    // A deleted customer still points to its term.
    school.exec("INSERT INTO TUVOPA_BETALINGSBETING (ID, KODE, TEKST, ANTALDAGE, REGNSKABS_ID) "
                "VALUES (97004, 'F', 'Forud', 0, 1)");
    school.exec("UPDATE TUVOPA_PARTNER SET BETALINGSBETINGELSE_ID = 97004, DELETED = 1 WHERE ID = "
                "(SELECT MIN(ID) FROM TUVOPA_PARTNER)");
    ASSERT_EQ(school
                  .scalar("SELECT COUNT(*) FROM TUVOPA_PARTNER WHERE BETALINGSBETINGELSE_ID = "
                          "97004")
                  .toInt(),
              1);
    show();
    ASSERT_TRUE(window->ShowPage("Debitor/Betalingsbetingelser"));
    EXPECT_TRUE(window->pcPages->currentWidget()->isEnabled());
    auto *frame =
        qobject_cast<TfrIndstillingerBetBeting *>(window->Frame("Debitor/Betalingsbetingelser"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->findChild<QLabel *>("lblHeader")->text(),
              " Opsætning af betalings betingelser");
    EXPECT_EQ(frame->qryRows->recordCount(),
              school
                  .scalar("SELECT COUNT(*) FROM TUVOPA_BETALINGSBETING WHERE REGNSKABS_ID = 1 AND "
                          "DELETED = 0")
                  .toInt())
        << "only the terms of the current books";

    for (const int used : {97001, 97004}) {
        ASSERT_TRUE(frame->qryRows->locate("ID", used));
        EXPECT_EQ(economytest::messageOf([&] { frame->SletRække(); }),
                  "Betalings betingelsen kan ikke slettes da den er i brug.")
            << used;
        EXPECT_TRUE(frame->qryRows->locate("ID", used)) << "the row stays";
    }
    ASSERT_TRUE(frame->qryRows->locate("ID", 97002));
    frame->SletRække();
    frame->NyRække();
    frame->qryRows->setFieldValue("KODE", "N30");
    frame->qryRows->setFieldValue("TEKST", "Netto 30 dage");
    frame->qryRows->setFieldValue("ANTALDAGE", 30);
    EXPECT_TRUE(window->Modified());
    window->Gem();

    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOPA_BETALINGSBETING WHERE ID = 97002").toInt(),
              1);
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOPA_BETALINGSBETING WHERE ID = 97001").toInt(),
              0);
    EXPECT_EQ(
        school
            .scalar("SELECT TEKST || '/' || ANTALDAGE || '/' || LBMANED || '/' || REGNSKABS_ID "
                    "FROM TUVOPA_BETALINGSBETING WHERE KODE = 'N30' AND DELETED = 0")
            .toString(),
        "Netto 30 dage/30/0/1");
    EXPECT_EQ(school.scalar("SELECT DELETED FROM TUVOPA_BETALINGSBETING WHERE ID = 97003").toInt(),
              0);
}

TEST_F(IndstillingerTest, DebtorGroupsAreSavedByGemAndDroppedByClosingWithNo)
{
    school.exec("INSERT INTO TUVOPA_PARTNER_GRP (ID, PARTNER_GRP_NR, TEKST, REGNSKABS_ID) VALUES "
                "(97010, 51, 'Forældre', 1)");
    school.exec("INSERT INTO TUVOPA_PARTNER_GRP (ID, PARTNER_GRP_NR, TEKST, REGNSKABS_ID) VALUES "
                "(97011, 52, 'Firmaer', 1)");
    const auto groups = [this] {
        return school
            .scalar("SELECT LIST(PARTNER_GRP_NR || ' ' || TEKST, ', ') FROM (SELECT "
                    "PARTNER_GRP_NR, TEKST FROM TUVOPA_PARTNER_GRP WHERE DELETED = 0 AND "
                    "PARTNER_GRP_NR > "
                    "50 ORDER BY "
                    "PARTNER_GRP_NR)")
            .toString();
    };
    for (const bool save : {false, true}) {
        show();
        ASSERT_TRUE(window->ShowPage("Debitor/Debitor Gruppe"));
        EXPECT_TRUE(window->pcPages->currentWidget()->isEnabled());
        auto *frame =
            qobject_cast<TfrIndstillingerDebitorGruppe *>(window->Frame("Debitor/Debitor Gruppe"));
        ASSERT_TRUE(frame);
        ASSERT_TRUE(frame->qryRows->locate("ID", 97011));
        frame->SletRække();
        ASSERT_TRUE(frame->qryRows->locate("ID", 97010));
        const int row = frame->qryRows->recNo();
        frame->model->setData(frame->model->index(row, 1), "Forældrebetalere");
        frame->NyRække();
        frame->qryRows->setFieldValue("PARTNER_GRP_NR", 53);
        frame->qryRows->setFieldValue("TEKST", "Fonde");
        tests::ScriptedDialogs dialogs;
        dialogs.expectQuestion("Der er ændringer vil du gemme?",
                               save ? shell::Answer::Yes : shell::Answer::No);
        closeWindow();
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(groups(), save ? "51 Forældrebetalere, 53 Fonde" : "51 Forældre, 52 Firmaer")
            << save;
    }
}

TEST_F(IndstillingerTest, ThePayCodePageListsTheLiveCodesAndOpensTheEditor)
{
    tests::ScriptedModals modals;
    show();
    ASSERT_TRUE(window->ShowPage("Løn/Lønkoder"));
    db::DataSet &koder = window->Loenkoder();
    ASSERT_TRUE(koder.active());
    EXPECT_EQ(koder.recordCount(), 4) << "the live codes of set of books 1";
    EXPECT_FALSE(koder.locate("LOENKODE", 9002)) << "a deleted code is not listed";
    ASSERT_TRUE(koder.locate("LOENKODE", 9001));
    EXPECT_EQ(koder.fieldByName("LOENKODEGRUPPE_NAVN").asString(), "Løn");
    EXPECT_EQ(window->cxgLoenkoder->editTriggers(), QAbstractItemView::NoEditTriggers);

    modals.expect("frmLoenOpretLoenKode", [](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        EXPECT_EQ(w.windowTitle(), "Opret lønkode");
        w.seLoenkode->setValue(9010);
        w.edNavn->setText("Fra indstillinger");
        w.edNavn->textEdited("Fra indstillinger");
        tests::clickButton(d, "btnGem");
    });
    QTest::mouseClick(window->btnOpretLoenkode, Qt::LeftButton);
    EXPECT_EQ(koder.recordCount(), 5) << "the list is read again when the editor closes";
    ASSERT_TRUE(koder.locate("LOENKODE", 9010));
    EXPECT_EQ(school.scalar("SELECT NAVN FROM TUVOLO_LOENKODER WHERE LOENKODE = 9010").toString(),
              "Fra indstillinger")
        << "the editor commits the window's transaction";

    // Unsaved settings are saved first, or the editor is not opened.
    ASSERT_TRUE(window->ShowPage("Generelt/Stamoplysninger"));
    type(child<QLineEdit>("edtCvr"), "99999999");
    ASSERT_TRUE(window->ShowPage("Løn/Lønkoder"));
    {
        tests::ScriptedDialogs dialogs;
        dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::No);
        QTest::mouseClick(window->btnOpretLoenkode, Qt::LeftButton);
        EXPECT_EQ(modals.windowsShown(), 1) << "no editor";
        EXPECT_EQ(setting("CVRNR").toString(), "12345678");
        dialogs.expectQuestion("Der er ændringer vil du gemme?", shell::Answer::Yes);
        modals.expect("frmLoenOpretLoenKode",
                      [](QDialog &d) { tests::clickButton(d, "btnAnnuller"); });
        QTest::mouseClick(window->btnOpretLoenkode, Qt::LeftButton);
        EXPECT_EQ(setting("CVRNR").toString(), "99999999") << "saved before the editor undid";
        EXPECT_FALSE(window->Modified());
    }

    // A double click edits the code of the row.
    ASSERT_TRUE(koder.locate("LOENKODE", 9003));
    modals.expect("frmLoenOpretLoenKode", [](QDialog &d) {
        auto &w = static_cast<TfrmLoenOpretLoenKode &>(d);
        EXPECT_EQ(w.windowTitle(), "Redigere lønkode");
        EXPECT_EQ(w.LoenKodeId(), 93045);
        w.edNavn->setText("Telefon");
        w.edNavn->textEdited("Telefon");
        tests::clickButton(d, "btnGem");
    });
    window->cxgLoenkoder->setCurrentSourceRow(koder.recNo());
    window->cxgLoenkoder->doubleClicked(window->cxgLoenkoder->currentIndex());
    EXPECT_EQ(modals.windowsShown(), 3);
    ASSERT_TRUE(koder.locate("LOENKODE", 9003));
    EXPECT_EQ(koder.fieldByName("NAVN").asString(), "Telefon");
}
