/*
 * Tests the waiting list wizard from its plain rules up to the rows it writes. The first group
 * calls free functions with tables of input. The fixtures then set the user to one school, open
 * the wizard without showing it, type through its edits and exit handlers, walk its pages and
 * execute the sign-up. Results are read back from the test database, and messages from the
 * scripted dialogs. Two further fixtures add the CPR service and the log service.
 */
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "enrolment/venteliste_form.h"
#include "enrolment/venteliste_opskriv_form.h"
#include "enrolment/venteliste_opskriv_regler.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

namespace {

using shell::Answer;
using shell::MessageKind;
using Side = TfrmVentelisteOpskriv::Side;

TEST(VentelisteOpskrivRegler, BirthDateAndSexFromTheNumber)
{
    // The sex comes from the last character alone, whatever the length: even gives 1, odd gives 2,
    // and an empty text or a letter gives 0. The date ignores the hyphen and falls back step by
    // step, so 31 February 2021 becomes 1 January 2021 and a number without a year becomes 1
    // January 2000.
    const struct
    {
        const char *cpr;
        QDate born;
        int kon;
    } cases[] = {
        {"0206214007", QDate(2021, 6, 2), 2},
        {"140321-4058", QDate(2021, 3, 14), 1},
        {"1102850048", QDate(1985, 2, 11), 1},
        // The seventh digit gives the century, so a child born in 2031 is no pensioner.
        {"0101314001", QDate(2031, 1, 1), 2},
        {"0101310001", QDate(1931, 1, 1), 2},
        {"0101585001", QDate(1858, 1, 1), 2},
        // Without a seventh digit: up to 30 is this century.
        {"010130", QDate(2030, 1, 1), 1},
        {"010131", QDate(1931, 1, 1), 2},
        // No such day: 1 January of the year; no year: 2000.
        {"3102214003", QDate(2021, 1, 1), 2},
        {"3113850009", QDate(1985, 1, 1), 2},
        {"0102", QDate(2000, 1, 1), 1},
        {"", QDate(2000, 1, 1), 0},
        {"020621-400x", QDate(2021, 6, 2), 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BirthDateFromCpr(QString::fromLatin1(c.cpr)), c.born) << c.cpr;
        EXPECT_EQ(SexFromCpr(QString::fromLatin1(c.cpr)), c.kon) << c.cpr;
    }
}

TEST(VentelisteOpskrivRegler, TheCprEditsTakeDigitsAndTheEditingKeys)
{
    // The text of the key decides together with its code. Backspace, Tab, Return, Escape and
    // Delete also produce control characters and must pass, but the one from Ctrl+V must not, so
    // control characters can't simply be let through as a group.
    const struct
    {
        int key;
        const char *text;
        bool taken;
    } cases[] = {
        {Qt::Key_5, "5", true},          {Qt::Key_Minus, "-", true},
        {Qt::Key_Backspace, "\b", true}, {Qt::Key_Tab, "\t", true},
        {Qt::Key_Return, "\r", true},    {Qt::Key_Enter, "\r", true},
        {Qt::Key_Escape, "\x1b", true},  {Qt::Key_Delete, "\x7f", true},
        {Qt::Key_Left, "", true}, // moves, types nothing
        {Qt::Key_A, "a", false},         {Qt::Key_Space, " ", false},
        {Qt::Key_Slash, "/", false},     {Qt::Key_V, "\x16", false}, // Ctrl+V
    };
    for (const auto &c : cases)
        EXPECT_EQ(VentelisteCprTastTilladt(c.key, QString::fromLatin1(c.text)), c.taken) << c.key;
}

TEST(VentelisteOpskrivRegler, TheEntryStateCountsALiveEntryFirst)
{
    using T = TVentelisteTilstand;
    // The list holds the deleted flags of a child's entries, 0 for a live one. {1, 0} must count
    // as being on the list although a deleted entry comes first, or the child could be signed up
    // twice.
    const struct
    {
        QList<int> deleted;
        T state;
    } cases[] = {
        {{}, T::Ingen},       {{0}, T::PaaListen},    {{1}, T::Slettet},
        {{1, 1}, T::Slettet}, {{1, 0}, T::PaaListen},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VentelisteTilstand(c.deleted), c.state) << c.deleted.size();
}

TEST(VentelisteOpskrivRegler, GemRelationRefusesTheChildASecondParentOfASexAndNamelessEntries)
{
    auto relation = [](const char *cpr, const char *navn, int kon, int type) {
        TVentelisteRelation r;
        r.Cprnr = QString::fromLatin1(cpr);
        r.Fornavn = QString::fromLatin1(navn);
        r.Kon = kon;
        r.Relation = type;
        return r;
    };
    // These two lists already hold one parent each, one without a number and one without a name.
    // Either of the two is enough to identify a relation.
    const QList<TVentelisteRelation> farAlene = {relation("", "Per", 2, RelationFar)};
    const QList<TVentelisteRelation> morAlene = {relation("1102850048", "", 1, RelationMor)};
    // The child's number has a hyphen here and none in the first case below, so the comparison has
    // to disregard it.
    const QString barn = QStringLiteral("140321-4058");
    const struct
    {
        // An empty message means that the relation may be added. For a second parent the sex is
        // compared and not the chosen type, while "Andet" is accepted beside a parent of the same
        // sex.
        QList<TVentelisteRelation> liste;
        TVentelisteRelation ny;
        const char *fejl;
    } cases[] = {
        {{},
         relation("1403214058", "Sofie", 1, RelationAndet),
         "Relationens CPR-nr. må ikke være "
         "det samme som barnets CPR-nr."},
        {{}, relation("", "", 1, RelationMor), "Angiv relationens navn eller CPR-nr."},
        {morAlene, relation("", "Lise", 1, RelationMor), "Der findes allerede en mor"},
        {morAlene, relation("", "Jens", 2, RelationFar), ""},
        // A "Mor" whose sex was set to man meets the father already there.
        {farAlene, relation("", "Kim", 2, RelationMor), "Der findes allerede en far"},
        {farAlene, relation("", "Bodil", 2, RelationAndet), ""},
        {morAlene + farAlene, relation("", "Bodil", 1, RelationAndet), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VentelisteGemRelationFejl(c.liste, c.ny, barn), QString::fromUtf8(c.fejl))
            << c.ny.Fornavn.toStdString();

    // Tells whether a number is typed that hasn't been added yet. Blanks count as nothing typed,
    // and a hyphen doesn't hide that the number is in the list.
    EXPECT_FALSE(VentelisteRelationIkkeTilfoejet("  ", morAlene));
    EXPECT_FALSE(VentelisteRelationIkkeTilfoejet("110285-0048", morAlene));
    EXPECT_TRUE(VentelisteRelationIkkeTilfoejet("2307830003", morAlene));
    EXPECT_EQ(VentelisteRelationBogstav(RelationMor) + VentelisteRelationBogstav(RelationFar) +
                  VentelisteRelationBogstav(RelationAndet),
              "MFA");
    // The database keeps a parent flag and not the type itself, so Far gives 1 and Andet gives 0.
    EXPECT_EQ(VentelisteRelationTilDb(RelationFar), 1);
    EXPECT_EQ(VentelisteRelationTilDb(RelationAndet), 0);
}

TEST(VentelisteOpskrivRegler, TooLongFieldsAreNamedOnePerLine)
{
    // A text of exactly 100 characters still fits a limit of 100.
    EXPECT_EQ(VentelisteLaengdeFejl({{"Fornavn", QString(100, u'a'), 100}, {"Notat", "", 200}}),
              QString());
    // The middle field is within its limit and must be left out. The other two are joined by one
    // line break, with none after the last.
    EXPECT_EQ(VentelisteLaengdeFejl({{"Fornavn", QString(101, u'a'), 100},
                                     {"Adresse", "Vej", 100},
                                     {"Notat", QString(201, u'x'), 200}}),
              "\"Fornavn\" må højst være 100 tegn.\r\n\"Notat\" må højst være 200 tegn.");
    EXPECT_EQ(VentelisteOpsummering("Sofie", "Mark", 0, 2027, "Skovbrynet Skole"),
              "Sofie Mark optages på venteliste til trin 0 i skoleåret 2027 på Skovbrynet Skole.");
}

// Skovbrynet Skole of the demo in its school year 2027/28: Alma (0502214004) is on the list,
// Oskar's entry is gone, Sofie and her mother Hanne are known, Liva is in 0.B from 2027-08-01 and
// Ella is protected by name and address.
class VentelisteOpskrivTest : public ::testing::Test
{
protected:
    // The work date lies before the school year 2027/28, so a membership from 1 August 2027 counts
    // as future. School 6050 is set both as an id and as an object, since the user carries both.
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        TBruger &b = Bruger();
        b.Arbejdsdato = QDate(2027, 3, 1);
        b.AktuelSkoleId = 6050;
        b.AktuelSkoleKode = QStringLiteral("850605");
        b.Skoleaar = 2027;
        b.Skole = std::make_unique<TSkole>(6050);
        b.Skole->Skolekode = 850605;
        b.Skole->Skolenavn = QStringLiteral("Skovbrynet Skole");
    }
    void TearDown() override
    {
        Bruger().Clear();
        // After the clearing, the shared user gets a new school object, so that code which reads
        // through Bruger().Skole later on has one to read.
        Bruger().Skole = std::make_unique<TSkole>(1);
    }

    std::unique_ptr<TfrmVentelisteOpskriv> open(int aar = 2027)
    {
        auto w = std::make_unique<TfrmVentelisteOpskriv>(nullptr);
        // Class level and year are set before Reset, and FormShow is called by hand because the
        // form isn't shown. For the same reason the tests ask labels for isHidden and not for
        // isVisible, which would be false for every child of a hidden window.
        w->SetKlassetrin(0);
        w->SetSkoleaar(aar);
        w->Reset();
        w->FormShow();
        return w;
    }
    static void cpr(TfrmVentelisteOpskriv &w, const QString &nummer)
    {
        // Setting the text doesn't move the focus, so the exit handler that runs the look-up has
        // to be called explicitly.
        w.edtCprnr->setText(nummer);
        w.edtCprnrExit();
    }
    static void relation(TfrmVentelisteOpskriv &w, const QString &nummer)
    {
        // Works like cpr(), but for the number on the relations page.
        w.edtRelCprnr->setText(nummer);
        w.edtRelCprnrExit();
    }
    // Next until the page is reached; fails when a check keeps a page.
    static void naesteTil(TfrmVentelisteOpskriv &w, Side side)
    {
        // Compares the page before and after each step, so a page that refuses to move on ends the
        // loop with a failure instead of running for ever. The ASSERT returns from this helper
        // only; the calling test carries on with its next line.
        while (w.AktuelSide() != side) {
            const Side foer = w.AktuelSide();
            w.Naeste();
            ASSERT_NE(w.AktuelSide(), foer) << "page " << int(foer) << " stayed";
        }
    }
    int count(const QString &sql) { return school.scalar(sql).toInt(); }
    QString text(const QString &sql) { return school.scalar(sql).toString(); }
    QString logOf(const QString &nummer)
    {
        // LIST joins the log texts of the number with a bar between them, so a test can search all
        // of them at once.
        return text(QStringLiteral("SELECT LIST(TEXT, '|') FROM CPRDIREKTE_LOG WHERE CPRNR = '%1'")
                        .arg(nummer));
    }
    QStringList shownErrors() const
    {
        QStringList errors;
        // Collects the errors since the last clearing and leaves out warnings, questions and
        // information. A test that provokes several of them therefore looks at the last one.
        for (const auto &s : dialogs.shown())
            if (s.kind == MessageKind::Error)
                errors << s.text;
        return errors;
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
};

TEST_F(VentelisteOpskrivTest, AChildOnTheListIsToldSoAndGetsNoSecondEntry)
{
    auto w = open();
    EXPECT_EQ(w->AktuelSide(), Side::sideElevData);
    EXPECT_EQ(w->lblOverskrift->text(), "Venteliste Guide trin 1 af 4");
    EXPECT_TRUE(w->cbOpretCprAbonnement->isChecked());
    cpr(*w, "0502214004");
    EXPECT_EQ(w->Tilstand(), TVentelisteTilstand::PaaListen);
    EXPECT_FALSE(w->PersonId()); // not looked up
    EXPECT_EQ(w->edtFornavn->text(), QString());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Personen findes allerede på venteliste"});
    EXPECT_TRUE(logOf("0502214004").contains("Er allerede på venteliste"));

    // The wizard lets the user page on in spite of the message, so the sign-up itself has to check
    // once more. That is why the same message is expected twice in all.
    naesteTil(*w, Side::sideUdfoer);
    w->actUdfoerExecute();
    EXPECT_EQ(dialogs.messageTexts().count("Personen findes allerede på venteliste"), 2);
    EXPECT_NE(w->result(), QDialog::Accepted);
    // Here 6050 is the id of the child, although the school in this fixture has the same number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TVENTELISTE WHERE ELEV_ID = 6050"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSON WHERE CPRNR = '0502214004'"), 1);
}

TEST_F(VentelisteOpskrivTest, AGoneEntryIsOfferedAndReusedWithItsSubscriptionStart)
{
    auto w = open();
    cpr(*w, "0206214007");
    EXPECT_EQ(w->Tilstand(), TVentelisteTilstand::Slettet);
    EXPECT_EQ(w->PersonId(), 73001);
    EXPECT_EQ(w->edtFornavn->text(), "Oskar");
    EXPECT_EQ(w->cbKoen->currentText(), "Dreng"); // odd last digit
    EXPECT_EQ(w->Foedselsdato(), QDate(2021, 6, 2));
    EXPECT_FALSE(w->lblVaeretPaaListen->isHidden());
    // The date comes from the deleted entry. It is what the revived entry must keep as its
    // subscription start, in place of today's date.
    EXPECT_EQ(w->deOprettet->value(), QDate(2024, 11, 1));
    // The start is 1 August of the chosen school year.
    EXPECT_EQ(w->StartDato(), QDate(2027, 8, 1));
    EXPECT_EQ(w->mmNotat->toPlainText(), "Flyttede til Aarhus, kommer måske tilbage");
    EXPECT_TRUE(logOf("0206214007").contains("Findes slettede på VenteListe"));

    naesteTil(*w, Side::sideRelation); // no future memberships: 2.1 is skipped
    w->Forrige();
    EXPECT_EQ(w->AktuelSide(), Side::sideSkoleaar);
    naesteTil(*w, Side::sideUdfoer);
    EXPECT_EQ(w->lblOpsummering->text(),
              "Oskar Dam optages på venteliste til trin 0 i skoleåret 2027 på Skovbrynet Skole.");
    w->actUdfoerExecute();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // The count doesn't filter on DELETED, so 1 means that the old row was revived and that no new
    // one was inserted beside it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TVENTELISTE WHERE ELEV_ID = 73001"), 1);
    EXPECT_EQ(count("SELECT DELETED FROM TVENTELISTE WHERE ID = 73001"), 0);
    EXPECT_EQ(school.scalar("SELECT CPR_START_DATO FROM TVENTELISTE WHERE ID = 73001").toDate(),
              QDate(2024, 11, 1));
    EXPECT_EQ(school.scalar("SELECT OPTAGET_DATO FROM TVENTELISTE WHERE ID = 73001").toDate(),
              QDate(2024, 11, 1));
    EXPECT_EQ(count("SELECT CPR_AUTOUPDATE FROM TPERSON WHERE ID = 73001"), 1);
}

TEST_F(VentelisteOpskrivTest, TheCprEditDropsLettersWithTheMessage)
{
    auto w = open();
    // Queued before the typing, because the message comes up in the middle of it.
    dialogs.expectMessage(VentelisteCprBogstaver, MessageKind::Information);
    // Real key events are needed here: setText would go past the key filter. The letter is dropped
    // and the digits on both sides of it stay.
    QTest::keyClicks(w->edtCprnr, "14a03");
    EXPECT_EQ(w->edtCprnr->text(), "1403");
    w->Naeste();
    EXPECT_EQ(w->AktuelSide(), Side::sideElevData);
    // The message about letters is information and isn't counted here. Only the refusal of the
    // four digits is an error.
    EXPECT_EQ(shownErrors(), QStringList{"Angiv et CPR-nummer på 10 cifre."});
}

TEST_F(VentelisteOpskrivTest, RelationsRefuseTheChildAndASecondMotherAndAreSavedWithTheEntry)
{
    auto w = open();
    cpr(*w, "1403214058");
    EXPECT_EQ(w->PersonId(), 73000);
    EXPECT_EQ(w->cbKoen->currentText(), "Pige");
    naesteTil(*w, Side::sideRelation);
    EXPECT_EQ(w->lblInstruktion->text(), "Indtast relations oplysninger og tryk på \"gem "
                                         "Relation\" herefter tryk på \"Næste\"");

    // The child was entered without a hyphen and is refused with one. The edit is emptied, so the
    // number can't be added by a later click.
    relation(*w, "140321-4058");
    EXPECT_EQ(shownErrors(), QStringList{VentelisteRelationBarnetsCpr});
    EXPECT_EQ(w->edtRelCprnr->text(), QString());

    relation(*w, "1102850048");
    EXPECT_EQ(w->edtRelFornavn->text(), "Hanne");
    EXPECT_EQ(w->cbRelKoen->currentText(), "Kvinde");
    // A known person keeps what is left out and takes what is given.
    w->edtRelTlfMobil->clear();
    w->edtRelEmail->setText("hanne@example.dk");
    w->cbRelation->setCurrentIndex(w->cbRelation->findText("Mor"));
    ASSERT_TRUE(w->btnTilfojRelationClick());
    // A successful add empties the entry fields. The following relations can therefore be typed
    // without clearing the first one.
    EXPECT_EQ(w->edtRelCprnr->text(), QString());

    w->edtRelFornavn->setText("Lise");
    w->cbRelation->setCurrentIndex(w->cbRelation->findText("Mor"));
    EXPECT_FALSE(w->btnTilfojRelationClick());
    // The refusal of the child's own number is still in the list, so the newest error is the one
    // to look at.
    EXPECT_EQ(shownErrors().last(), "Der findes allerede en mor");

    w->edtRelFornavn->setText("Jens");
    w->edtRelEfternavn->setText("Mark");
    w->cbRelation->setCurrentIndex(w->cbRelation->findText("Far"));
    // Choosing "Far" also switches the sex, on which the check for a second parent depends.
    EXPECT_EQ(w->cbRelKoen->currentText(), "Mand");
    ASSERT_TRUE(w->btnTilfojRelationClick());
    // Only a name is given. The type has gone back to "Andet" after the last add, and the sex is
    // stored as 1 below.
    w->edtRelFornavn->setText("Bodil");
    ASSERT_TRUE(w->btnTilfojRelationClick()); // "Andet"
    ASSERT_EQ(w->Relationer().size(), 3);
    EXPECT_EQ(w->cxgRelationer->value(0, "RELATIONBOGSTAV").toString() +
                  w->cxgRelationer->value(1, "RELATIONBOGSTAV").toString() +
                  w->cxgRelationer->value(2, "RELATIONBOGSTAV").toString(),
              "MFA");

    naesteTil(*w, Side::sideUdfoer);
    w->actUdfoerExecute();
    ASSERT_EQ(w->result(), QDialog::Accepted);
    // Each relation becomes one text: number, first name, type, parent flag, UNIC_TYPE and sex,
    // with "-" for a missing number. The one that reads "-:Bodil:Andet:0:0:1" is thus no parent
    // and has no UNIC_TYPE. The checks search for the parts, so the order in the list doesn't
    // matter.
    const QString relationer = text(
        "SELECT LIST(COALESCE(P.CPRNR, '-') || ':' || P.FORNAVN || ':' || R.RELATIONSTYPE || ':' "
        "|| R.FORALDRE || ':' || COALESCE(R.UNIC_TYPE, 0) || ':' || COALESCE(P.KON, 0), ' ') "
        "FROM (SELECT * FROM TPERSONRELATION ORDER BY AFLEDTPERSONID) R JOIN TPERSON P ON P.ID = "
        "R.AFLEDTPERSONID WHERE R.HOVEDPERSONID = 73000");
    EXPECT_TRUE(relationer.contains("1102850048:Hanne:Mor:1:1:1")) << relationer.toStdString();
    EXPECT_TRUE(relationer.contains("-:Jens:Far:1:2:2")) << relationer.toStdString();
    EXPECT_TRUE(relationer.contains("-:Bodil:Andet:0:0:1")) << relationer.toStdString();
    // The relation has to point at the person already stored, and must not create a second one
    // with the same number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSON WHERE CPRNR = '1102850048'"), 1); // the known one
    EXPECT_EQ(text("SELECT TLF_MOBIL || ', ' || EMAIL FROM TPERSON WHERE ID = 73010"),
              "20 30 40 50, hanne@example.dk");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TVENTELISTE WHERE ELEV_ID = 73000 AND DELETED = 0 AND "
                    "SKOLE_ID = 6050 AND START_AAR = 2027 AND START_TRIN = 0"),
              1);
    // A new entry starts its subscription on the real current date and not on the user's work date
    // in 2027.
    EXPECT_EQ(
        school.scalar("SELECT CPR_START_DATO FROM TVENTELISTE WHERE ELEV_ID = 73000").toDate(),
        QDate::currentDate());
}

TEST_F(VentelisteOpskrivTest, LeavingTheRelationsWithATypedNumberAsksToAddIt)
{
    auto w = open();
    cpr(*w, "1403214058");
    naesteTil(*w, Side::sideRelation);
    relation(*w, "1102850048");
    // Two questions come in a row. The first asks about unsaved edits and is declined; the second
    // asks about the number that was not added, and its Yes adds the relation.
    dialogs.expectQuestion("Relations data er ikke gemt, vil du gemme?", Answer::No);
    dialogs.expectQuestion("Du har ikke tilføjet din relation, skal den tilføjes?", Answer::Yes);
    w->edtRelEmail->setText("hanne@example.dk");
    QTest::keyClicks(w->edtRelFornavn, "e"); // an edit marks the entry
    w->Naeste();
    EXPECT_EQ(w->AktuelSide(), Side::sideRelation); // added, and the page stays
    EXPECT_EQ(w->Relationer().size(), 1);

    // The number is set by code and no key is pressed, so the entry isn't marked as edited and
    // only one question comes. Answering No lets the page go and throws the number away, with the
    // first relation kept.
    relation(*w, "2307830003");
    dialogs.expectQuestion("Du har ikke tilføjet din relation, skal den tilføjes?", Answer::No);
    w->Forrige();
    EXPECT_EQ(w->AktuelSide(), Side::sideSkoleaar);
    EXPECT_EQ(w->edtRelCprnr->text(), QString());
    EXPECT_EQ(w->Relationer().size(), 1);
}

TEST_F(VentelisteOpskrivTest, ATickedFutureMembershipIsRemovedAndNothingElse)
{
    // Finds a class outside school year 6050 for a second membership. It ends on 31 July 2027, so
    // it is no future one: it must neither be listed nor removed.
    const int andenKlasse = count("SELECT FIRST 1 ID FROM THOLD WHERE STAMKLASSE = 1 AND "
                                  "SKOLEARID <> 6050 ORDER BY ID");
    school.exec(QStringLiteral("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO) "
                               "VALUES (73900, 73002, %1, '2026-08-01', '2027-07-31')")
                    .arg(andenKlasse));
    auto w = open();
    cpr(*w, "2508214068");
    w->Naeste();
    w->Naeste();
    // The extra page lies between the school year and the relations and shows up only for a child
    // with a future membership, which is why two steps lead here.
    ASSERT_EQ(w->AktuelSide(), Side::sideFremtidig);
    EXPECT_EQ(w->lblOverskrift->text(), "Venteliste Guide trin 2.1 af 4");
    // Two memberships are stored but one is listed, the one from 1 August 2027.
    ASSERT_EQ(w->cxgFremtidig->sourceModel()->rowCount(), 1);
    EXPECT_EQ(w->cxgFremtidig->value(0, "KLASSE").toString(), "0.B");
    EXPECT_EQ(w->cxgFremtidig->value(0, "FRADATO").toDate(), QDate(2027, 8, 1));
    EXPECT_EQ(w->cxgFremtidig->value(0, "KOMMUNE").toString(), "Holmegård Kommune");
    // The tick is set through the model of the view, as a click would do. The index therefore has
    // to be mapped from the source model, where the row and the column are known.
    grid::GridModel *model = w->cxgFremtidig->gridModel();
    const int kolonne = w->cxgFremtidig->columnOfField("FJERNFREMTIDIG");
    ASSERT_TRUE(
        model->setData(model->mapFromSource(w->cxgFremtidig->sourceModel()->index(0, kolonne)),
                       Qt::Checked, Qt::CheckStateRole));

    naesteTil(*w, Side::sideUdfoer);
    w->actUdfoerExecute();
    ASSERT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ID = 73002"), 0);
    // One membership left for the child, together with the next count, shows that only the ticked
    // row was deleted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 73002"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ID = 73900"), 1);
}

TEST_F(VentelisteOpskrivTest, AFailingRelationLeavesNoPersonRelationOrEntry)
{
    school.exec("INSERT INTO TDATABASESETTINGS (KEYNAME, KEYVALUE) VALUES ('TEST_LAAS', '1')");
    // The trigger raises its error only while the settings row exists. Deleting that row later
    // switches it off, without changing the schema while the wizard is open.
    school.exec("CREATE TRIGGER TEST_RELATION_FEJL FOR TPERSONRELATION BEFORE INSERT AS BEGIN "
                "IF (EXISTS (SELECT 1 FROM TDATABASESETTINGS WHERE KEYNAME = 'TEST_LAAS')) THEN "
                "EXCEPTION ZOP_RELATION_FEJL 'relationen er låst'; END");
    auto w = open();
    cpr(*w, "1705214014");
    // The number is unknown, so there is no person yet, although the sex has already been filled
    // in from the number.
    EXPECT_FALSE(w->PersonId());
    EXPECT_EQ(w->cbKoen->currentText(), "Pige");
    w->edtFornavn->setText("Maja");
    w->edtEfternavn->setText("Nyborg");
    naesteTil(*w, Side::sideRelation);
    w->edtRelFornavn->setText("Perikles");
    w->cbRelation->setCurrentIndex(w->cbRelation->findText("Far"));
    ASSERT_TRUE(w->btnTilfojRelationClick());
    naesteTil(*w, Side::sideUdfoer);
    w->actUdfoerExecute();
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors()[0].startsWith("Der opstod en fejl under opskrivningen på venteliste. "
                                            "Følgende fejl blev modtaget: "))
        << shownErrors()[0].toStdString();
    EXPECT_TRUE(shownErrors()[0].contains("relationen er låst"));
    EXPECT_EQ(dialogs.shown().back().caption, "ZOP Venteliste");
    EXPECT_NE(w->result(), QDialog::Accepted);
    // The id of the person must not be kept after the rollback. The next attempt would otherwise
    // refer to a row that doesn't exist.
    EXPECT_FALSE(w->PersonId());
    // Both persons are looked for, the child and the relation, since either could have been
    // inserted before the error came.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM TPERSON WHERE CPRNR = '1705214014' OR FORNAVN = 'Perikles'"),
        0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TVENTELISTE V JOIN TPERSON P ON P.ID = V.ELEV_ID "
                    "WHERE P.FORNAVN = 'Maja'"),
              0);

    // The wizard kept everything: once the lock is gone the same "Udfør" goes through.
    school.exec("DELETE FROM TDATABASESETTINGS WHERE KEYNAME = 'TEST_LAAS'");
    // This runs on the same wizard, so the names and the relation typed before the error are what
    // gets stored now.
    w->actUdfoerExecute();
    ASSERT_EQ(w->result(), QDialog::Accepted) << shownErrors().join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TPERSONRELATION R JOIN TPERSON P ON P.ID = "
                    "R.AFLEDTPERSONID JOIN TPERSON C ON C.ID = R.HOVEDPERSONID WHERE P.FORNAVN = "
                    "'Perikles' AND C.CPRNR = '1705214014' AND R.FORALDRE = 1"),
              1);
    // The birth date was not typed anywhere; it follows from the digits 170521 and a seventh digit
    // that places the year 21 in this century.
    EXPECT_EQ(school.scalar("SELECT FOEDDTO FROM TPERSON WHERE CPRNR = '1705214014'").toDate(),
              QDate(2021, 5, 17));
}

TEST_F(VentelisteOpskrivTest, ProtectionTooLongNamesAndBadAddressesKeepThePage)
{
    auto w = open();
    // A protected child is entered first and replaced at once, to show that the label follows the
    // current number and doesn't stick.
    cpr(*w, "1705214006");
    EXPECT_FALSE(w->lblBeskyttelse->isHidden());
    cpr(*w, "1403214058");
    EXPECT_TRUE(w->lblBeskyttelse->isHidden());

    w->edtFornavn->setText(QString(101, u'S'));
    w->edtEmail->setText("ikke en adresse");
    w->Naeste();
    EXPECT_EQ(w->AktuelSide(), Side::sideElevData);
    // Two faults give a single message, with the address first and the length after it on a line
    // of its own.
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors()[0].startsWith("Email adressen er ugyldig"))
        << shownErrors()[0].toStdString();
    EXPECT_TRUE(shownErrors()[0].endsWith("\r\n\"Fornavn\" må højst være 100 tegn."));

    w->edtFornavn->setText("Sofie");
    w->edtEmail->setText("mark@example.dk");
    w->Naeste();
    EXPECT_EQ(w->AktuelSide(), Side::sideSkoleaar);
    w->seSkoleaar->setValue(2028);
    EXPECT_EQ(w->lblSkoleaar->text(), "2028/2029");
    EXPECT_EQ(w->StartDato(), QDate(2028, 8, 1));
    // Paging through the wizard writes nothing; an entry is made by the sign-up alone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TVENTELISTE WHERE ELEV_ID = 73000"), 0);
}

// The register look-up needs the CPR service: a school database of its own that is a PDB.
class VentelisteCprDirekteTest : public VentelisteOpskrivTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because it attaches the database and creates the school
        // object that is changed below.
        VentelisteOpskrivTest::SetUp();
        // MATCHING on the key name updates the setting if it is there and inserts it if not, so
        // the test doesn't depend on what the demo data holds.
        school.exec("UPDATE OR INSERT INTO TDATABASESETTINGS (KEYNAME, KEYVALUE) VALUES "
                    "('DB_IS_PDB', '1') MATCHING (KEYNAME)");
        // The service knows the user's school 280 only.
        Bruger().Skole->DbEjerId = 10001234;
        // The code is kept in two places, on the school and on the user, and both have to agree on
        // 280.
        Bruger().Skole->Skolekode = 280;
        Bruger().AktuelSkoleKode = QStringLiteral("280");
    }
    tests::CprSmsServer server{true};
};

TEST_F(VentelisteCprDirekteTest, AChildOnlyInTheRegisterIsFilledInAndLoggedOnce)
{
    auto w = open();
    cpr(*w, "0911214059");
    EXPECT_FALSE(w->PersonId());
    EXPECT_EQ(w->edtFornavn->text(), "Noah");
    EXPECT_EQ(w->edtEfternavn->text(), "Lind");
    EXPECT_EQ(w->edtAdresse->text(), "Søvej 4");
    EXPECT_EQ(w->edtPostnr->text(), "8830");
    EXPECT_EQ(w->cbKoen->currentText(), "Dreng");
    // The steps of one look-up are gathered in a single log row. The lines are therefore searched
    // for inside one text.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CPRDIREKTE_LOG WHERE CPRNR = '0911214059'"), 1);
    const QString log = logOf("0911214059");
    for (const char *line :
         {"Start", "Venteliste", "Tjekker om elev er i Zop", "Kalder CprDirekte", "Slut"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line;
    EXPECT_FALSE(log.contains("Fejl"));
    // One request was received by the server, so leaving the field led to one call only.
    EXPECT_EQ(server.received().size(), 1);

    naesteTil(*w, Side::sideUdfoer);
    w->actUdfoerExecute();
    ASSERT_EQ(w->result(), QDialog::Accepted);
    // The name typed nowhere in this test reaches the person table, which shows that the
    // register's data is stored and not just displayed. KON is 2, from the odd last digit.
    EXPECT_EQ(text("SELECT FORNAVN || ' ' || EFTERNAVN || ', ' || POSTNR || ', ' || KON FROM "
                   "TPERSON WHERE CPRNR = '0911214059'"),
              "Noah Lind, 8830, 2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TVENTELISTE V JOIN TPERSON P ON P.ID = V.ELEV_ID WHERE "
                    "P.CPRNR = '0911214059' AND V.DELETED = 0"),
              1);
    // Saving must not add another log row, although it checks the waiting list again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CPRDIREKTE_LOG WHERE CPRNR = '0911214059'"), 1);
    // The subscription follows the committed entry.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TTPR_ABONNEMENT WHERE CPRNR = '0911214059' AND "
                    "TIL_DATO IS NULL"),
              1);
}

TEST_F(VentelisteCprDirekteTest, AFailingSubscriptionIsShownAndLeavesTheSignUp)
{
    // The subscription is made after the entry has been committed. An error raised here can
    // therefore no longer undo the sign-up.
    school.exec("CREATE TRIGGER TEST_ABONNEMENT_FEJL FOR TTPR_ABONNEMENT BEFORE INSERT AS BEGIN "
                "EXCEPTION ZOP_CPR_FEJL 'registret svarer ikke'; END");
    auto w = open();
    cpr(*w, "1403214058");
    naesteTil(*w, Side::sideUdfoer);
    w->actUdfoerExecute();
    // The dialog is accepted in spite of the error, since the child is on the list. Leaving the
    // wizard open would invite a second sign-up.
    EXPECT_EQ(w->result(), QDialog::Accepted);
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors()[0].startsWith("Eleven er optaget på venteliste, men "
                                            "CPR-abonnementet kunne ikke opdateres: "))
        << shownErrors()[0].toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TVENTELISTE WHERE ELEV_ID = 73000 AND DELETED = 0"), 1);
    // The person stays marked for automatic update even though the subscription itself failed.
    EXPECT_EQ(count("SELECT CPR_AUTOUPDATE FROM TPERSON WHERE ID = 73000"), 1);
}

TEST_F(VentelisteCprDirekteTest, ARefusedLookUpIsShownAndLoggedAndTheDataIsTyped)
{
    // The server is made to expect another sign-in, so the call is answered with a refusal and not
    // with a person.
    server.signInWith("forkert");
    auto w = open();
    cpr(*w, "0911214067");
    ASSERT_EQ(dialogs.shown().size(), 1);
    // The refusal is a warning and not an error, because the wizard can go on with data typed by
    // hand.
    EXPECT_EQ(dialogs.shown()[0].kind, MessageKind::Warning);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith("Fejl ved kald af CprDirekte: "))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown()[0].text.contains("Ukendt bruger eller forkert adgangskode"));
    EXPECT_TRUE(logOf("0911214067").contains("Fejl ved kald af CprDirekte:"));
    EXPECT_EQ(w->edtFornavn->text(), QString());
    w->edtFornavn->setText("Theo");
    w->edtEfternavn->setText("Lind");
    // Reaching the next page proves that a name typed by hand is enough when the register gave
    // nothing.
    naesteTil(*w, Side::sideSkoleaar);
}

// "Opret elev" of the waiting list, with the §19 record of the look-up.
class VentelisteOpretElevTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        // The base class sets up the log that p19Records reads. The school object of the user is
        // changed in place here and not replaced.
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        TBruger &b = Bruger();
        b.Arbejdsdato = QDate(2027, 3, 1);
        b.AktuelSkoleId = 6050;
        b.Skoleaar = 2027;
        b.Skole->Id = 6050;
        b.Skole->Skolekode = 850605;
        b.Skole->Skolenavn = QStringLiteral("Skovbrynet Skole");
        b.Skole->OekonomiAktiv = false;
    }
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

TEST_F(VentelisteOpretElevTest, OpretElevSignsTheChildUpAndSelectsItsEntry)
{
    TfrmVenteListe list(nullptr, dm.pFIBDatabase);
    list.Open();
    // The handler plays the user. It is registered before OpretElev, which returns only when the
    // wizard has been closed.
    modals.expect("frmVentelisteOpskriv", [](QDialog &d) {
        auto &w = static_cast<TfrmVentelisteOpskriv &>(d);
        EXPECT_EQ(w.seSkoleaar->value(), 2027);
        EXPECT_EQ(w.seKlassetrin->value(), 0);
        w.edtCprnr->setText("1403214058");
        // Three steps lead to the last page, because this child has no future membership and the
        // extra page is skipped.
        w.Naeste();
        w.Naeste();
        w.Naeste();
        ASSERT_EQ(w.AktuelSide(), TfrmVentelisteOpskriv::sideUdfoer);
        w.actUdfoerExecute();
    });
    list.OpretElev();
    // After the sign-up the list must have been refreshed and must stand on the new entry. The row
    // is checked before it is used, since a negative one would mean that nothing is selected.
    const int row = list.cxgVenteliste->currentSourceRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(list.cxgVenteliste->value(row, "ELEV_ID").toInt(), 73000);
    const auto records = p19Records([](const QJsonObject &o) {
        return o["short_message"].toString().contains("Opslag af person");
    });
    // One look-up must leave exactly one record, and the record has to carry the number of the
    // person looked up.
    ASSERT_EQ(records.size(), 1);
    EXPECT_TRUE(QJsonDocument(records[0]).toJson().contains("1403214058"));
}

} // namespace
