/*
 * Drives the enrol and unenrol wizard, the mass move window and the pupil window through their
 * widgets and handlers, then checks what reached the databases, the messages and the audit log.
 * The fixture connects a school database and a shared one to the data module and signs in through
 * the global Bruger(), which TearDown resets. Dialogs and modal windows are scripted, so each
 * expectation must be queued before the action that opens it. Results are read back mainly with
 * lineOn for class history and mailbox for messages, not from the windows alone. The mass move
 * fixture builds on the same data but signs in as an administration.
 */
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/user/bruger.h"
#include "pupils/mass_move.h"
#include "pupils/pupil_window.h"
#include "pupils/transfer_wizard.h"
#include "shell/date_edit.h"
#include "shell/school_picker.h"
#include "tests/support/cpr_sms_server.h"
#include "tests/support/log_test_service.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// The transfer demo: Bøgeskolen (1750, public, code 751750) with 4.A (1750, teams of its year)
// and 9.B (1751, none); Lindeskolen (1751, public, 751751) with 4.L. Emil (1750) and Ida (1751)
// in 4.A, Emil on 'Tysk 4-6' (1760); Noah (1752, 2509164005) in 4.L; Oliver (1754), Freja (1755)
// and William (1756) in 9.B, William with two lines of next year. Work date 1 December 2026.
class TransferTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        // Both databases are attached before AcquireSharedDb, so the shared connection already
        // points at the test database when it is acquired.
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        signInAt(1750, 751750, QStringLiteral("Bøgeskolen"), false);
    }
    void TearDown() override
    {
        dm.ReleaseSharedDb();
        // Bruger() outlives the test, so what is left in it would reach the next one. DbEjerId
        // needs the reset here because signInAt does not set it.
        Bruger().AktuelSkoleId = 0;
        Bruger().SkoleaarId = 0;
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().Skole->Forvaltning = false;
        Bruger().Skole->DbEjerId = 0;
        tests::LogServiceTest::TearDown();
    }

    void signInAt(int id, int kode, const QString &navn, bool forvaltning)
    {
        // Writes a public school of ownership 1 in school year 1750. A test that needs a private
        // school or another year must change Ejerforhold and SkoleaarId after this call, or they
        // are overwritten.
        TBruger &b = Bruger();
        b.AktuelSkoleId = id;
        b.Skole->Id = id;
        b.Skole->Skolekode = kode;
        b.Skole->Skolenavn = navn;
        b.Skole->KommuneNavn = QStringLiteral("Aarhus");
        b.Skole->Ejerforhold = 1;
        b.Skole->Hovedskole = false;
        b.Skole->Forvaltning = forvaltning;
        b.SkoleaarId = 1750;
        b.Skoleaar = 2026;
        b.Arbejdsdato = tests::workDate;
    }

    QVariant value(const QString &sql) { return school.scalar(sql); }
    int persons() { return value(QStringLiteral("SELECT COUNT(*) FROM TPERSON")).toInt(); }
    // The messages to the school code, subject and text, oldest first.
    QList<QPair<QString, QString>> mailbox(int kode)
    {
        QList<QPair<QString, QString>> found;
        // Messages lie in the shared database under the receiver's school code, not its id:
        // Lindeskolen is 751751 here but 1751 in the school database.
        db::Query q(&dm.dbZOPShared, dm.dbZOPShared.defaultTransaction(),
                    QStringLiteral("SELECT EMNE, INDHOLD FROM TBESKED WHERE TIL_SKOLEKODE = :K "
                                   "ORDER BY ID"));
        q.setParam(QStringLiteral("K"), kode);
        q.execQuery();
        for (; !q.eof(); q.next())
            found.append({q.fieldByName(QStringLiteral("EMNE")).asString(),
                          q.fieldByName(QStringLiteral("INDHOLD")).asString()});
        return found;
    }
    // The base class of the pupil on the day, as "class/from/to".
    QString lineOn(int elevId, const QString &day)
    {
        // Only lines in a base class count, so teams never show up here. Both end dates are
        // inclusive: a line to 2026-11-30 is found on that day but not on 2026-12-01. An open line
        // ends in a bare slash, and no line at all gives an empty string. The single arg(day)
        // fills each %2.
        return value(QStringLiteral("SELECT H.BETEGNELSE || '/' || E.FRA_DATO || '/' || "
                                    "COALESCE(E.TIL_DATO, '') FROM TELEVTILHOLD E JOIN THOLD H "
                                    "ON H.ID = E.HOLDID AND H.STAMKLASSE = 1 WHERE E.ELEVID = %1 "
                                    "AND E.FRA_DATO <= '%2' AND (E.TIL_DATO IS NULL OR "
                                    "E.TIL_DATO >= '%2')")
                         .arg(elevId)
                         .arg(day))
            .toString();
    }

    // Declared before dm so that they are destroyed after it; the data module is then gone before
    // the databases it was attached to.
    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedDialogs dialogs;
};

std::unique_ptr<TOverfoerElev> enrolInto(int klasseId)
{
    // The class is set before FormShow, which is called directly instead of opening the dialog.
    // Tests therefore ask isHidden(), since isVisible() is false for widgets in a window that has
    // not been shown.
    auto w = std::make_unique<TOverfoerElev>(nullptr, TOverfoerElev::Indskriv);
    w->SetKlasseId(klasseId);
    w->FormShow();
    return w;
}

TEST_F(TransferTest, CprEntryAcceptsADashAndAnInvalidNumberClearsEverything)
{
    auto w = enrolInto(1750);
    EXPECT_FALSE(w->btnNaesteIndskriv->isEnabled());
    dialogs.expectMessage(QStringLiteral("CPRNr må ikke indeholde bogstaver!"),
                          shell::MessageKind::Information);
    // A real key press, because the refusal of letters is about typing. The other entries use
    // setText, which already starts the lookup.
    QTest::keyClick(w->cxMECPR, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(w->cxMECPR->text(), QString());

    // The dash is skipped: this is 2509164005, Noah in 4.L at Lindeskolen. His name is read-only
    // because he exists already.
    w->cxMECPR->setText(QStringLiteral("250916-4005"));
    EXPECT_TRUE(w->btnNaesteIndskriv->isEnabled());
    EXPECT_EQ(w->Info.PersonId, 1752);
    EXPECT_EQ(w->edFornavn->text(), QStringLiteral("Noah"));
    EXPECT_EQ(w->lblUdmeldesFra->text(), QStringLiteral("Lindeskolen  (751751)"));
    EXPECT_TRUE(w->edFornavn->isReadOnly());
    // The lookup of a person must leave exactly one log record, and it names the class he is to be
    // enrolled in.
    const auto looked = p19Records([](const QJsonObject &o) {
        return o["full_message"].toString() ==
               QStringLiteral("Opslag af person til indskrivning i klasse \"4.A\"");
    });
    EXPECT_EQ(looked.size(), 1);

    EXPECT_EQ(w->lblCprStatus->text(), QString());
    // Only the last digit differs. With the weights 4, 3, 2, 7, 6, 5, 4, 3, 2, 1 the former number
    // sums to 143, which is 13 times 11; this one gives 144 and fails.
    w->cxMECPR->setText(QStringLiteral("250916-4006"));
    EXPECT_FALSE(w->btnNaesteIndskriv->isEnabled());
    EXPECT_EQ(w->cxMECPR->toolTip(), "CPR-nummeret er ikke gyldigt (kontrolciffer).");
    EXPECT_EQ(w->lblCprStatus->text(), "CPR-nummeret er ikke gyldigt (kontrolciffer).");
    // Everything found for the former number must go, otherwise the wizard could continue with
    // Noah's id and school under a number that is not his.
    EXPECT_EQ(w->Info.PersonId, 0);
    EXPECT_EQ(w->Info.FraSkoleId, 0);
    EXPECT_EQ(w->Info.Klassebetegnelse, QString());
    EXPECT_EQ(w->edFornavn->text(), QString());
    EXPECT_EQ(w->lblUdmeldesFra->text(), QString());
    EXPECT_FALSE(w->cxPCOverfoer->isTabVisible(w->cxPCOverfoer->indexOf(w->tsBeskeder)));
    // Six digits are unfinished rather than wrong, so the status must be blank again and not keep
    // the former error.
    w->cxMECPR->setText(QStringLiteral("250916"));
    EXPECT_EQ(w->lblCprStatus->text(), QString()) << "a number still being typed";
}

TEST_F(TransferTest, EnrollingAPupilOfAPublicZopSchoolMovesHimAndTellsThatSchool)
{
    const int before = persons();
    auto w = enrolInto(1750);
    w->cxMECPR->setText(QStringLiteral("2509164005"));
    // 4.A has teams, so the teams page comes between the number and the message page.
    w->cxButtonClickNext();
    ASSERT_EQ(w->cxPCOverfoer->currentWidget(), w->tsTilmeldHold);
    // The team of a classmate is ticked beforehand.
    EXPECT_EQ(w->mtHold->recordCount(), 2);
    w->cxButtonClickNext();
    ASSERT_EQ(w->cxPCOverfoer->currentWidget(), w->tsBeskeder);
    EXPECT_TRUE(w->lblBesked->text().startsWith(
        QStringLiteral("Sekretæren på den skole som eleven udmeldes fra")));
    w->mmBesked->setPlainText(QStringLiteral("Han kommer mandag."));
    w->btnUdfoerClick();

    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->PersonId(), 1752);
    EXPECT_EQ(persons(), before);
    // The old line ends the day before the work date and the new one begins on it, so no day has
    // two base classes and none is without.
    EXPECT_EQ(lineOn(1752, "2026-11-30"), QStringLiteral("4.L/2026-08-01/2026-11-30"));
    EXPECT_EQ(lineOn(1752, "2026-12-01"), QStringLiteral("4.A/2026-12-01/"));
    // The team line covers the whole school year instead of starting on the day of the move. Team
    // 1760 is the one Emil, a classmate, is on; team 1761 must get no line.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 1752 AND HOLDID = 1760 AND "
                    "FRA_DATO = '2026-08-01' AND TIL_DATO = '2027-07-31'")
                  .toInt(),
              1);
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ELEVID = 1752 AND HOLDID = 1761").toInt(),
        0);
    // The notice goes to the school he leaves, with the typed comment appended after a blank line.
    const auto mail = mailbox(751751);
    ASSERT_EQ(mail.size(), 1);
    EXPECT_EQ(mail[0].first, QStringLiteral("Elev indmeldt"));
    EXPECT_EQ(mail[0].second,
              QStringLiteral("2509164005 \tNoah Berg, som gik i klassen 4.L, er pr. 01.12.2026 "
                             "indmeldt på Bøgeskolen.\r\n\r\nSkolen har følgende kommentar i "
                             "forbindelse med overflytningen:\r\nHan kommer mandag."));
}

TEST_F(TransferTest, ANumberNotFoundMakesThePersonAndAClassWithoutTeamsSkipsTheTeamsPage)
{
    const int before = persons();
    // 9.B has no teams, so a single Next leads straight to the message page.
    auto w = enrolInto(1751);
    w->cxMECPR->setText(QStringLiteral("0506174007"));
    EXPECT_TRUE(w->Info.NyPerson);
    EXPECT_FALSE(w->edFornavn->isReadOnly());
    // Birth date and sex come from the number itself: 050617 followed by a 4 is 5 June 2017, and
    // the odd last digit means a boy. Only the names have to be typed, which is why those fields
    // are open for a new person.
    EXPECT_EQ(w->deFoedt->value(), QDate(2017, 6, 5));
    EXPECT_EQ(w->cbKoen->currentText(), QStringLiteral("Dreng"));
    w->edFornavn->setText(QStringLiteral("Karl"));
    w->edEfternavn->setText(QStringLiteral("Ny"));
    w->cxButtonClickNext();
    ASSERT_EQ(w->cxPCOverfoer->currentWidget(), w->tsBeskeder);
    // Nobody has to be told about a pupil who comes from no school, so the memo is hidden as well.
    EXPECT_EQ(w->lblBesked->text(), QStringLiteral("Tryk 'Udfør' for at indskrive eleven."));
    EXPECT_TRUE(w->mmBesked->isHidden());
    w->btnUdfoerClick();

    EXPECT_EQ(persons(), before + 1);
    // Joined into one string to check four things at once: the name, CPR_AUTOUPDATE as 1, the sex
    // stored as 2 for a boy, and the birth date.
    EXPECT_EQ(value("SELECT FORNAVN || ' ' || EFTERNAVN || '/' || CPR_AUTOUPDATE || '/' || KON || "
                    "'/' || FOEDDTO FROM TPERSON WHERE CPRNR = '0506174007'")
                  .toString(),
              QStringLiteral("Karl Ny/1/2/2017-06-05"));
    EXPECT_EQ(lineOn(w->PersonId(), "2026-12-01"), QStringLiteral("9.B/2026-12-01/"));
    EXPECT_TRUE(mailbox(751751).isEmpty());
}

TEST_F(TransferTest, AFailedEnrolmentKeepsTheWizardOpenAndWritesNothing)
{
    // William's lines of next year may not be deleted by an enrolment.
    const int before = persons();
    auto w = enrolInto(1750);
    w->cxMECPR->setText(QStringLiteral("0909114039"));
    // Past the teams page and on to the message page; the later lines do not stop the wizard
    // before the enrolment is carried out.
    w->cxButtonClickNext();
    w->cxButtonClickNext();
    // The exception leaves the handler, so the dialog is not accepted. William's line in 9.B must
    // still be open afterwards: a closed old line without a new one would leave him without a
    // class.
    EXPECT_THROW(w->btnUdfoerClick(), std::runtime_error);
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(persons(), before);
    EXPECT_EQ(lineOn(1756, "2026-12-01"), QStringLiteral("9.B/2026-08-01/"));
}

TEST_F(TransferTest, AFictitiousNumberNeedsADateAndASexAndARealReply)
{
    auto w = enrolInto(1751);
    EXPECT_FALSE(w->gbFiktivtCpr->isHidden());
    dialogs.expectMessage(QStringLiteral("Du skal vælge en fødselsdag."),
                          shell::MessageKind::Information);
    // The checks run in a fixed order, date, then sex, then the request to the service, and each
    // click stops at the first one that fails.
    w->btnDanFiktivtClick();
    w->deFiktivFoedselsdato->setValue(QDate(2019, 3, 4));
    dialogs.expectMessage(QStringLiteral("Du skal vælge et køn."), shell::MessageKind::Information);
    w->btnDanFiktivtClick();
    w->rbFiktivPige->setChecked(true);
    {
        // The log service knows no such path: its refusal is no number.
        dialogs.expectMessage(QStringLiteral("Kan ikke modtage et fiktivt CPRnr."),
                              shell::MessageKind::Information);
        w->btnDanFiktivtClick();
        EXPECT_EQ(w->cxMECPR->text(), QString());
    }
    // RESTParams() is shared by the whole program. The copy is put back after the call so that
    // requests made later do not depend on the server that lives only in this block.
    const TRESTParams kept = RESTParams();
    {
        tests::CprSmsServer server;
        w->btnDanFiktivtClick();
        RESTParams() = kept;
    }
    // The number received is treated like a typed one that is not found: it makes a new person and
    // opens the Next button. The date and sex chosen for it are carried over to the person's
    // fields.
    const QString number = w->cxMECPR->text();
    ASSERT_EQ(number.size(), 10);
    EXPECT_TRUE(w->Info.NyPerson);
    EXPECT_EQ(w->deFoedt->value(), QDate(2019, 3, 4));
    EXPECT_EQ(w->cbKoen->currentText(), QStringLiteral("Pige"));
    EXPECT_TRUE(w->btnNaesteIndskriv->isEnabled());
}

std::unique_ptr<TOverfoerElev> unenrol(int personId)
{
    // Unenrolment starts from a person instead of a class; the id must be set before FormShow,
    // which fills in the page.
    auto w = std::make_unique<TOverfoerElev>(nullptr, TOverfoerElev::Udmeld);
    w->SetPersonId(personId);
    w->FormShow();
    return w;
}

TEST_F(TransferTest, UnenrollingWithoutASchoolAsksNothingForAPupilOnNoTeam)
{
    auto w = unenrol(1751);
    EXPECT_EQ(w->edUdmeldFornavn->text(), QStringLiteral("Ida"));
    EXPECT_EQ(w->deUdmelddato->value(), tests::workDate);
    // A school picked first and then turned away from is not the receiving school.
    w->edTilSkole->SetValgtSkoleId(1751);
    // Choosing to unenrol without a school must win over the school still in the picker; otherwise
    // Lindeskolen would be named as receiver and get a message.
    w->rbUdmeld->setChecked(true);
    w->cxButtonClickNext();
    ASSERT_EQ(w->cxPCOverfoer->currentWidget(), w->tsBeskeder);
    EXPECT_EQ(w->Info.TilSkoleId, -1);
    EXPECT_TRUE(w->lblBesked->text().startsWith(
        QStringLiteral("Du er ved at udmelde en elev uden at angive en modtagende skole.\r\nDin "
                       "indberetningspligt til barnets UU center og barnets bopælskommune klarer "
                       "Zop for dig.\r\nDu behøver ikke at foretage dig yderligere. ")));
    w->btnUdfoerClick();
    // Ida is on no team, so the question about leaving teams must not come.
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // The unenrolment date is her last day in the class, so the line includes 1 December and there
    // is none from the 2nd. An enrolment on the same date would instead end the old line the day
    // before.
    EXPECT_EQ(lineOn(1751, "2026-12-01"), QStringLiteral("4.A/2026-08-01/2026-12-01"));
    EXPECT_EQ(lineOn(1751, "2026-12-02"), QString());
    EXPECT_TRUE(mailbox(751751).isEmpty());
}

TEST_F(TransferTest, UnenrollingToAPublicZopSchoolAsksAboutTeamsAndTellsTheSchool)
{
    auto w = unenrol(1750);
    w->edTilSkole->SetValgtSkoleId(1751);
    w->cxButtonClickNext();
    ASSERT_EQ(w->cxPCOverfoer->currentWidget(), w->tsBeskeder);
    EXPECT_EQ(w->Info.TilSkoleId, 1751);
    // Asked because Emil is on 'Tysk 4-6'. The answer Yes is what closes his team line further
    // down.
    dialogs.expectQuestion(
        QStringLiteral("Skal eleven udmeldes fra hold?\r\n\r\nOBS! Udmelder du eleven fra hold nu "
                       "er det med tilbagevirkende kraft, da der ikke er historik på "
                       "hold.\r\nUdmelder du ikke eleven fra hold nu, skal du huske at gøre det "
                       "når eleven forlader skolen."),
        shell::Answer::Yes);
    w->btnUdfoerClick();
    // The line in STD follows the day after the last day in 4.A, so the two do not overlap.
    EXPECT_EQ(lineOn(1750, "2026-12-02"), QStringLiteral("STD/2026-12-02/"));
    EXPECT_EQ(value("SELECT TIL_DATO FROM TELEVTILHOLD WHERE ID = 1758").toDate(),
              QDate(2026, 12, 1));
    const auto mail = mailbox(751751);
    ASSERT_EQ(mail.size(), 1);
    // No comment was typed, so the notice ends with the signature and has no comment heading.
    EXPECT_EQ(mail[0].second,
              QStringLiteral("Følgende elev er udmeldt til din skole af Bøgeskolen (751750). Du "
                             "skal selv sørge for at indmelde eleven på din skole.  "
                             "\r\n\r\nElevoplysninger: 0303164049\tEmil Lund\r\n\r\nUdmeldelsen "
                             "er foretaget af: anne, Bøgeskolen."));
}

TEST_F(TransferTest, ASchoolTextNotFromTheListKeepsThePage)
{
    auto w = unenrol(1751);
    // Text typed into the field is not a chosen school, even though the field is not empty. The
    // wizard must stay, or it would go on without a receiver the user believes is set.
    w->edTilSkole->setText(QStringLiteral("Ukendt"));
    dialogs.expectMessage(QStringLiteral("Skolen der udmeldes til, skal vælges fra "
                                         "listen.\r\nSkolen Ukendt findes ikke."),
                          shell::MessageKind::Information);
    w->cxButtonClickNext();
    EXPECT_EQ(w->cxPCOverfoer->currentWidget(), w->tsUdmeld);
    w->edTilSkole->clear();
    w->rbUdmeld->setChecked(true);
    // 2 August 2027 lies after the school year that ends on 31 July 2027. Clearing the text and
    // choosing no school first makes the date the only thing left to refuse.
    w->deUdmelddato->setValue(QDate(2027, 8, 2));
    dialogs.expectError(QStringLiteral("Udmelddatoen skal være i den indeværende skoleår."));
    w->cxButtonClickNext();
    EXPECT_EQ(w->cxPCOverfoer->currentWidget(), w->tsUdmeld);
}

class MassMoveTest : public TransferTest
{
protected:
    void SetUp() override
    {
        // The base fixture signs in at Bøgeskolen; signing in again afterwards replaces that with
        // an administration, whose name then appears as sender in the messages.
        TransferTest::SetUp();
        signInAt(9, 751900, QStringLiteral("Aarhus Kommune, Børn og Unge"), true);
    }
    // Steps 1 and 2 to Lindeskolen.
    void prepare(TFMasseFlyt2 &w, const QStringList &ids, bool slet)
    {
        // mbOkClick comes last because it reads what the lines before have filled in. slet decides
        // whether history after the date may be deleted.
        w.ElevIds = ids;
        w.deDato->setValue(tests::workDate);
        w.cbSletEfterfoelgende->setChecked(slet);
        w.SkoleVaelger->SetValgtSkoleId(1751);
        w.mbOkClick();
    }
    QStringList rowsOf(const QTreeWidget &list)
    {
        QStringList rows;
        // One string per row, name and period, so that order and content can be compared in one
        // go.
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            rows << list.topLevelItem(i)->text(0) + QLatin1Char('/') +
                        list.topLevelItem(i)->text(1);
        return rows;
    }
};

TEST_F(MassMoveTest, APupilWithAHistoryErrorStaysAndIsNotListed)
{
    TFMasseFlyt2 w;
    // Without a receiving school the first page must not be left.
    dialogs.expectError(QStringLiteral("Du skal angive en eksisterende modtagerskole"));
    w.mbOkClick();
    EXPECT_EQ(w.pcFlyt->currentWidget(), w.tbsForbered);

    prepare(w, {"1754", "1755", "1756"}, false);
    ASSERT_EQ(w.pcFlyt->currentWidget(), w.tbsFlyt);
    // William alone is listed, once for each later line, because those lines stand in the way of
    // the move. The second period has no end.
    EXPECT_EQ(rowsOf(*w.lvElever),
              (QStringList{"William Dahl/01-08-27 - 31-12-27", "William Dahl/01-01-28"}));
    w.cxButton2Click();
    ASSERT_EQ(w.pcFlyt->currentWidget(), w.tbsNyHistorik);
    // Being listed does not remove him: he is still among the three to be moved and fails only
    // when the move is carried out.
    EXPECT_EQ(w.dsNyHistorik->recordCount(), 3);
    EXPECT_EQ(w.PersonligtTrin(1754), 9);
    dialogs.expectMessage(QStringLiteral("2 elever blev flyttet til Lindeskolen.\r\n1 elever kunne "
                                         "ikke flyttes på grund af historik fejl."),
                          shell::MessageKind::Information);
    w.btnUdfoerClick();

    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(lineOn(1754, "2026-12-01"), QStringLiteral("STD/2026-12-01/"));
    // STD gives no level of its own here, so Freja's line carries the personal level.
    EXPECT_EQ(value("SELECT E.ELEVKLASSETRIN FROM TELEVTILHOLD E JOIN THOLD H ON H.ID = E.HOLDID "
                    "WHERE E.ELEVID = 1755 AND H.BETEGNELSE = 'STD'")
                  .toInt(),
              9);
    EXPECT_EQ(lineOn(1756, "2026-12-01"), QStringLiteral("9.B/2026-08-01/"));
    const auto mail = mailbox(751751);
    // One message covers both pupils. Freja comes before Oliver although his id was given first,
    // so the order of ElevIds does not decide the order in the text.
    ASSERT_EQ(mail.size(), 1);
    EXPECT_EQ(mail[0].first, QStringLiteral("Elev indmeldt"));
    EXPECT_EQ(mail[0].second,
              QStringLiteral("Følgende elev(er) er indmeldt af Aarhus - Aarhus Kommune, Børn og "
                             "Unge pr. d. 01.12.2026 på din skole:\r\n\r\n2208114002 \tFreja "
                             "Dahl\r\n1402114009 \tOliver Dahl\r\n\r\nOverflytningen er foretaget "
                             "af: anne, Aarhus Kommune, Børn og Unge."));
    // William did not move: his school is not told of him.
    EXPECT_TRUE(mailbox(751750).isEmpty());
}

TEST_F(MassMoveTest, LeavingOutOneLineOfAPupilLeavesOutThePupil)
{
    TFMasseFlyt2 w;
    prepare(w, {"1754", "1756"}, false);
    ASSERT_EQ(w.lvElever->topLevelItemCount(), 2);
    // Both rows are William's and only the second is selected. Removing just that one would leave
    // him half in the move, so both rows must go.
    w.lvElever->topLevelItem(1)->setSelected(true);
    w.cxButton1Click();
    EXPECT_EQ(w.lvElever->topLevelItemCount(), 0);
    w.cxButton2Click();
    // The list of ids is cut down when the page is left. He is then not attempted at all, and the
    // closing message speaks of one pupil without any history error.
    EXPECT_EQ(w.ElevIds, QStringList{"1754"});
    EXPECT_EQ(w.dsNyHistorik->recordCount(), 1);
    dialogs.expectMessage(QStringLiteral("Èn elev blev flyttet til Lindeskolen."),
                          shell::MessageKind::Information);
    w.btnUdfoerClick();
    EXPECT_EQ(lineOn(1756, "2026-12-01"), QStringLiteral("9.B/2026-08-01/"));
    const auto mail = mailbox(751751);
    ASSERT_EQ(mail.size(), 1);
    EXPECT_TRUE(mail[0].second.contains(QStringLiteral("1402114009 \tOliver Dahl\r\n")));
    EXPECT_FALSE(mail[0].second.contains(QStringLiteral("William")));
}

TEST_F(MassMoveTest, ToASchoolWithoutZopAPupilGoesIntoTheChosenClassOrTheStandardClass)
{
    TFMasseFlyt2 w;
    // Set by hand because prepare picks Lindeskolen, which uses Zop; cbSletEfterfoelgende keeps
    // its starting value.
    w.ElevIds = QStringList{"1754", "1755", "1756"};
    w.deDato->setValue(tests::workDate);
    w.SkoleVaelger->SetValgtSkoleId(1753); // Pileskolen
    w.mbOkClick();
    w.cxButton2Click();
    ASSERT_EQ(w.pcFlyt->currentWidget(), w.tbsNyHistorik);
    EXPECT_FALSE(w.btnOpretKlasser->isHidden());
    ASSERT_EQ(w.dsluKlasser.size(), 3); // the empty row, 8.P and Modtagerklassen
    // Picks a class as the grid would: find the pupil's row, edit it and post the class id. The
    // ASSERT leaves only this lambda, not the test.
    const auto choose = [&](int person, int klasse) {
        ASSERT_TRUE(w.dsNyHistorik->locate(QStringLiteral("PERSON_ID"), person));
        w.dsNyHistorik->edit();
        w.dsNyHistorik->setFieldValue(QStringLiteral("ID"), klasse);
        w.dsNyHistorik->post();
    };
    choose(1754, 1755); // 8.P, a normal class: its level
    choose(1755, 1756); // the reception class: the personal level
    dialogs.expectMessage(QStringLiteral("3 elever blev flyttet til Pileskolen."),
                          shell::MessageKind::Information);
    w.btnUdfoerClick();
    EXPECT_EQ(lineOn(1754, "2026-12-01"), QStringLiteral("8.P/2026-12-01/"));
    EXPECT_EQ(lineOn(1755, "2026-12-01"), QStringLiteral("Modtagerklassen/2026-12-01/"));
    // No class was chosen for William, so he falls back to the standard class.
    EXPECT_EQ(lineOn(1756, "2026-12-01"), QStringLiteral("STD/2026-12-01/"));
    const auto level = [&](int person) {
        return value(QStringLiteral("SELECT ELEVKLASSETRIN FROM TELEVTILHOLD WHERE ELEVID = %1 "
                                    "AND FRA_DATO = '2026-12-01'")
                         .arg(person))
            .toInt();
    };
    // Oliver gets 8 from the normal class 8.P, not his personal level 9. The reception class and
    // STD have no such say, so the other two keep 9.
    EXPECT_EQ(level(1754), 8);
    EXPECT_EQ(level(1755), 9);
    EXPECT_EQ(level(1756), 9);
}

TEST_F(MassMoveTest, DeletedLaterHistoryTellsItsSchoolOfItsPupils)
{
    TFMasseFlyt2 w;
    // The same William who is refused without the tick now moves, because his later lines may be
    // deleted.
    prepare(w, {"1754", "1756"}, true);
    w.cxButton2Click();
    dialogs.expectMessage(QStringLiteral("2 elever blev flyttet til Lindeskolen."),
                          shell::MessageKind::Information);
    w.btnUdfoerClick();
    EXPECT_EQ(lineOn(1756, "2026-12-01"), QStringLiteral("STD/2026-12-01/"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TELEVTILHOLD WHERE ID IN (1756, 1757)").toInt(), 0);
    // The school is told because of the deleted later lines. Oliver also leaves a class at
    // Bøgeskolen but had no later history, so he must not be in the message.
    const auto told = mailbox(751750);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].first, QStringLiteral("Elev udmeldt"));
    EXPECT_TRUE(told[0].second.contains(QStringLiteral("0909114039 \tWilliam Dahl\r\n")));
    EXPECT_FALSE(told[0].second.contains(QStringLiteral("Oliver")));
}

} // namespace

namespace {

TEST_F(TransferTest, APrivateSchoolAsksAboutTheWaitingListAndACancelWritesNothing)
{
    signInAt(1752, 751752, QStringLiteral("Kastanje Privatskole"), false);
    // These follow signInAt because it sets ownership 1 and school year 1750.
    Bruger().Skole->Ejerforhold = 5;
    Bruger().Skole->DbEjerId = 1234; // a database of its own: the waiting list is looked at
    Bruger().SkoleaarId = 1753;
    const QString question =
        QStringLiteral("Eleven du er ved at indskrive står allerede på ventelisten.\r\nHvis du "
                       "fortsætter indskrivningen bliver eleven slettet fra ventelisten.\r\nVil du "
                       "fortsætte?");
    auto w = enrolInto(1757);
    w->cxMECPR->setText(QStringLiteral("1802174000"));
    w->cxButtonClickNext();
    ASSERT_EQ(w->cxPCOverfoer->currentWidget(), w->tsBeskeder);

    // Cancel must stop the enrolment before anything is written: the child gets no class line and
    // stays on the waiting list.
    dialogs.expectQuestion(question, shell::Answer::Cancel);
    w->btnUdfoerClick();
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(lineOn(1753, "2026-12-01"), QString());
    EXPECT_EQ(value("SELECT DELETED FROM TVENTELISTE WHERE ID = 1750").toInt(), 0);

    // The same wizard is used again, which shows that a Cancel leaves it ready for another try.
    // The waiting list row is then marked as deleted, not removed.
    dialogs.expectQuestion(question, shell::Answer::Ok);
    w->btnUdfoerClick();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(lineOn(1753, "2026-12-01"), QStringLiteral("0.P/2026-12-01/"));
    EXPECT_EQ(value("SELECT DELETED FROM TVENTELISTE WHERE ID = 1750").toInt(), 1);
}

class TransferWaitingSubscriptionsTest : public TransferTest,
                                         public ::testing::WithParamInterface<bool>
{
};

// Enrolling and leaving the waiting list are separate outcomes: the enrolment succeeds in both
// runs, while the row goes only if the dialog for ending subscriptions is confirmed.
TEST_P(TransferWaitingSubscriptionsTest, TheWaitingChildLeavesTheListOnlyWhenItsSubscriptionsEnd)
{
    signInAt(1752, 751752, QStringLiteral("Kastanje Privatskole"), false);
    Bruger().Skole->Ejerforhold = 5;
    Bruger().Skole->DbEjerId = 1234;
    Bruger().Skole->OekonomiAktiv = true;
    Bruger().SkoleaarId = 1753;
    // An open subscription and an active payer for Alma; with OekonomiAktiv set they lead to the
    // second question.
    school.exec("INSERT INTO TABONNEMENT (ID, ELEV_ID, STARTDATO, DELETED) VALUES (1750, 1753, "
                "'2026-08-01', 0)");
    school.exec("INSERT INTO TBETALER (ID, ELEV_ID, ER_BETALER, BETALINGSPROCENT) VALUES (1753, "
                "1753, 1, 1)");
    tests::ScriptedModals modals;
    const auto enrol = [&](shell::Answer answer, bool ok) {
        auto w = enrolInto(1757);
        w->cxMECPR->setText(QStringLiteral("1802174000"));
        w->cxButtonClickNext();
        // Queued in the order they appear: first the waiting list, then the subscriptions.
        dialogs.expectQuestion({}, shell::Answer::Ok);
        dialogs.expectQuestion(QString::fromUtf8("Abonnementer og betalere skal fjernes for: "
                                                 "\r\n\n1802174000, Alma Berg inden sletning fra "
                                                 "ventelisten.\r\n\n Vil du fjerne dem nu?"),
                               answer);
        // The dialog opens only after a Yes. Both runs answer Yes, so what differs is the button
        // pressed inside it.
        if (answer == shell::Answer::Yes)
            modals.expect("frmStopAbonnementerForm", [ok](QDialog &d) {
                tests::clickButton(d, ok ? "btnOK" : "btnAnnuller");
            });
        w->btnUdfoerClick();
        EXPECT_EQ(w->result(), QDialog::Accepted);
    };
    if (GetParam()) {
        // OK: the subscription ends today, the payers go, and so does the row.
        enrol(shell::Answer::Yes, true);
        EXPECT_EQ(value("SELECT DELETED FROM TVENTELISTE WHERE ID = 1750").toInt(), 1);
        EXPECT_EQ(value("SELECT ER_BETALER FROM TBETALER WHERE ELEV_ID = 1753").toInt(), 0);
        // The subscription ends on the computer's date, not on the work date of 1 December 2026
        // that the enrolment uses.
        EXPECT_EQ(value("SELECT SLUTDATO FROM TABONNEMENT WHERE ID = 1750").toDate(),
                  QDate::currentDate());
    } else {
        // Annuller: enrolled, but the row, the payer and the subscription stay.
        enrol(shell::Answer::Yes, false);
        EXPECT_EQ(value("SELECT DELETED FROM TVENTELISTE WHERE ID = 1750").toInt(), 0);
        EXPECT_EQ(value("SELECT ER_BETALER FROM TBETALER WHERE ELEV_ID = 1753").toInt(), 1);
        EXPECT_TRUE(value("SELECT SLUTDATO FROM TABONNEMENT WHERE ID = 1750").isNull());
    }
    EXPECT_EQ(lineOn(1753, "2026-12-01"), QStringLiteral("0.P/2026-12-01/"));
    // Neither signInAt nor TearDown touches this flag, so the test has to put it back for the
    // tests that follow.
    Bruger().Skole->OekonomiAktiv = false;
}

// Runs the test twice, with false for Annuller and true for OK.
INSTANTIATE_TEST_SUITE_P(StopDialog, TransferWaitingSubscriptionsTest, ::testing::Bool());

TEST_F(TransferTest, ThePupilWindowRecordsOnlyACommittedUnenrolment)
{
    tests::ScriptedModals modals;
    const auto drive = [&](const std::function<void(TOverfoerElev &)> &step) {
        // The handlers are nested because each window blocks its caller: the one for the wizard
        // must be queued before the click that opens it, and the pupil window must be rejected at
        // the end for ShowElever to return.
        modals.expect("FPupils", [&](QDialog &d) {
            auto &w = static_cast<TFPupils &>(d);
            // The timer handler is called directly instead of waiting for it. The second call,
            // after 4.A is chosen, is needed before Ida can be found among the pupils.
            w.TimerCategoriesTimer();
            ASSERT_TRUE(w.Categories().locate("CAPTION", QStringLiteral("4.A")));
            w.TimerCategoriesTimer();
            ASSERT_TRUE(w.Pupils().locate("ID", 1751));
            EXPECT_TRUE(w.btnUdmeldElev->isEnabled());
            modals.expect("OverfoerElev", [&](QDialog &o) {
                auto &wizard = static_cast<TOverfoerElev &>(o);
                wizard.FormShow();
                step(wizard);
            });
            QTest::mouseClick(w.btnUdmeldElev, Qt::LeftButton);
            d.reject();
        });
        ShowElever(nullptr, nullptr);
    };
    const auto udmeldinger = [&] {
        QList<QJsonObject> found;
        // Picks out the audit records about this one person by their short text, since the log
        // receives other records as well.
        for (const QByteArray &line : received("/api/ZopLog/AuditLog")) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o["short_message"].toString() == QStringLiteral("Udmelding af personId 1751"))
                found << o;
        }
        return found;
    };

    // Closing the wizard without finishing must leave neither a record nor an end date. It runs
    // first, so the single record expected later can only come from the completed unenrolment.
    drive([](TOverfoerElev &w) { w.reject(); });
    EXPECT_TRUE(udmeldinger().isEmpty());
    EXPECT_EQ(lineOn(1751, "2026-12-02"), QStringLiteral("4.A/2026-08-01/"));

    drive([](TOverfoerElev &w) {
        w.rbUdmeld->setChecked(true);
        w.cxButtonClickNext();
        w.btnUdfoerClick();
    });
    EXPECT_EQ(udmeldinger().size(), 1);
    EXPECT_EQ(lineOn(1751, "2026-12-02"), QString());
}

} // namespace
