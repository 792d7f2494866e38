/*
 * Runs sending, the mailbox folders, the unread count and the support broadcast against a real
 * test database. Some tests go through the client functions, others write directly to the table or
 * the VBESKED view to show which rules the database keeps by itself. The two deletion flags and
 * the read time carry most of the behaviour: a message is hidden from one side by its flag while
 * the row stays. Rights depend on who is identified on the shared attachment and in which role, so
 * several tests reconnect or sign in again midway.
 */
#include "core/db/dataset.h"
#include "shell/messages/besked_system.h"
#include "shell/messages/tests/besked_fixture.h"

#include <gtest/gtest.h>

namespace {

using BeskedSystemTest = BeskedFixture;

// Holds line breaks, an escaped letter, bold, italic and centring, so a body that was converted or
// trimmed on its way would no longer compare equal.
const QString greetingRtf = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Courier New;}}\r\n\\uc1\\f0\\fs20"
    "\\pard\\ql Hej \\b med\\b0  dig\\par\r\n\\pard\\qc\\i M\\'f8de\\i0}");

QStringList subjectsOf(db::DataSet &ds)
{
    QStringList subjects;
    // Walks the data set in its own order, so comparing the list checks the sorting as well as the
    // content.
    for (ds.first(); !ds.eof(); ds.next())
        subjects << ds.fieldByName("EMNE").asString();
    return subjects;
}

TEST_F(BeskedSystemTest, AMessageSentFromOneSchoolArrivesInTheOtherSchoolsReceivedFolder)
{
    // The sender is the school object passed in, here 101, where the fixture signed mette in.
    SendBeskedFraSkole(*Bruger().Skole, 103, QStringLiteral("Mødet på fredag"), greetingRtf);
    ASSERT_EQ(messageCount(), 1);

    TBeskedSystem system(fx.dm.dbZOPShared);
    db::DataSet ds(nullptr, &fx.dm.trZOPSharedRead, &fx.dm.trZOPSharedWrite);
    system.OpenReceived(ds, {103});
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("FRA_SKOLEKODE").asInteger(), 101);
    EXPECT_EQ(ds.fieldByName("EMNE").asString(), QStringLiteral("Mødet på fredag"));
    EXPECT_EQ(ds.fieldByName("INDHOLD").asString(), greetingRtf);
    // No read time means unread, which is how a new message must arrive.
    EXPECT_TRUE(ds.fieldByName("LAESTDATO").isNull());
    // A minute of slack in either direction allows for the time the test takes and for clocks that
    // differ.
    EXPECT_LE(qAbs(ds.fieldByName("SENDDATO").asDateTime().secsTo(QDateTime::currentDateTime())),
              60);

    system.OpenSent(ds, {101});
    EXPECT_EQ(subjectsOf(ds), QStringList{QStringLiteral("Mødet på fredag")});
    // The same data set is opened again with other school codes. The sender's own received folder
    // must stay empty.
    system.OpenReceived(ds, {101});
    EXPECT_TRUE(ds.isEmpty());
}

TEST_F(BeskedSystemTest, FoldersShowTheMailboxCodesNewestFirstAndDeletingHidesOnOneSideOnly)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Inserted oldest first, so a folder in insertion order would fail. The last two rows must
    // stay out: one is for school 104, the other is already deleted by its recipient, though both
    // are the newest.
    addMessage(102, 101, "ældst", "a", now.addDays(-3));
    const int middle = addMessage(103, 101, "midt", "b", now.addDays(-2));
    addMessage(102, 101, "nyest", "c", now.addDays(-1));
    addMessage(102, 104, "til en anden", "d", now);
    addMessage(102, 101, "slettet af modtager", "e", now, {}, 1, 0);

    TBeskedSystem system(fx.dm.dbZOPShared);
    db::DataSet received(nullptr, &fx.dm.trZOPSharedRead, &fx.dm.trZOPSharedWrite);
    system.OpenReceived(received, {101});
    EXPECT_EQ(subjectsOf(received), (QStringList{"nyest", "midt", "ældst"}));

    // The recipient deletes: gone from its folder, still in the sender's.
    ASSERT_TRUE(received.locate("ID", middle));
    {
        // The deletion runs in the write transaction, separate from the one the folder is read in,
        // and has to be committed before the folder is opened again.
        db::TransactionGuard guard(fx.dm.trZOPSharedWrite);
        received.deleteRecord();
        guard.commit();
    }
    system.OpenReceived(received, {101});
    EXPECT_EQ(subjectsOf(received), (QStringList{"nyest", "ældst"}));
    db::DataSet sent(nullptr, &fx.dm.trZOPSharedRead, &fx.dm.trZOPSharedWrite);
    system.OpenSent(sent, {103});
    EXPECT_EQ(subjectsOf(sent), QStringList{"midt"});

    // The sender deletes too, signed in at the sender school: the row stays, hidden from both.
    signInAt(1, 103);
    // deleteRecord works on the current row, so the data set has to be placed on the message
    // first. ASSERT stops the test rather than letting it delete another one.
    ASSERT_TRUE(sent.locate("ID", middle));
    {
        db::TransactionGuard guard(fx.dm.trZOPSharedWrite);
        sent.deleteRecord();
        guard.commit();
    }
    system.OpenSent(sent, {103});
    EXPECT_TRUE(sent.isEmpty());
    // Both flags are set now, and still the row exists: deleting here means hiding.
    EXPECT_EQ(messageCount(QStringLiteral("ID = %1").arg(middle)), 1);

    // An administration's mailbox holds the mail of its schools too.
    system.OpenSent(sent, {101, 102});
    // School 102 sent four messages and 101 none. The one its recipient deleted is among the four,
    // since that flag does not touch the sender's folder.
    EXPECT_EQ(subjectsOf(sent).size(), 4);
}

TEST_F(BeskedSystemTest, TheUnreadCountIgnoresOldReadAndDeletedMessages)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The limit is computed once and used for the rows and the counts alike, so the row on the
    // limit matches to the second.
    const QDateTime since = now.addMonths(-6);
    addMessage(102, 101, "ny", "", now.addDays(-1));
    addMessage(102, 101, "på grænsen", "", since);
    addMessage(102, 101, "for gammel", "", since.addSecs(-1));
    addMessage(102, 101, "læst", "", now, now);
    addMessage(102, 101, "slettet af modtager", "", now, {}, 1, 0);
    addMessage(102, 101, "slettet af afsender", "", now, {}, 0, 1);
    addMessage(101, 102, "til en anden", "", now);
    // The three are the new one, the one exactly on the limit and the one its sender deleted. One
    // second older is too old, and a read message or one the recipient deleted does not count.
    EXPECT_EQ(AntalUlaesteBeskeder(101, since), 3);
    EXPECT_EQ(AntalUlaesteBeskeder(102, since), 1);
    EXPECT_EQ(AntalUlaesteBeskeder(103, since), 0);
    // One acquisition is held outside the counting. A count that kept its own would leave a higher
    // number here.
    EXPECT_EQ(fx.dm.SharedAcquireCount, 1) << "each count releases what it acquired";
}

TEST_F(BeskedSystemTest, TheDatabaseLetsAUserSendOnlyFromItsOwnSchoolsAndSupportOnlyInItsRole)
{
    const struct
    {
        int user;
        int fra;
        bool supportRole;
        bool identified;
        bool stored;
    } cases[] = {
        {3, 101, false, true, true},                                   // mette's own schools
        {3, 102, false, true, true},     {3, 103, false, true, false}, // not hers
        {4, 101, false, true, true},     {4, 102, false, true, false}, // ole's excluded school
        {1, 103, false, true, true},                                   // the administrator has 103
        {3, 100001, false, true, false}, // support codes: not without the role
        {3, 1001, false, true, false},   {3, 100001, true, true, true},
        {3, 103, true, true, false},   // the role gives no school
        {3, 103, false, false, false}, // an attachment that names no user sends nothing
    };
    // User 4 is given both schools in this table, yet the row for 102 above expects a refusal, so
    // an entry here is not enough to send for a school.
    for (const int code : {101, 102})
        fx.shared.exec(QStringLiteral("INSERT INTO TBRUGERTILSKOLE (BRUGERID, SKOLEKODE) "
                                      "VALUES (4, %1)")
                           .arg(code));
    for (const auto &c : cases) {
        // A fresh attachment for each case, so that neither the role nor the identified user of
        // the case before can let a message through.
        reattachShared(c.supportRole);
        if (c.identified) {
            ASSERT_TRUE(TBrugerService::IdentifyOperator(
                fx.dm.dbZOPShared, c.user, tests::UserAdminFixture::passwordOf(c.user)));
        }
        // Rows from earlier cases stay in the table, so the difference is checked and not the
        // total.
        const int before = messageCount();
        QString error;
        try {
            SendBesked(c.fra, 101, QStringLiteral("Hej"), QStringLiteral("Tekst"));
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(messageCount() - before, c.stored ? 1 : 0) << c.user << " " << c.fra;
        // The client reports the same text for every refusal in the table, whatever the database
        // objected to.
        EXPECT_EQ(error, c.stored ? QString() : QStringLiteral("Besked til ZopPostKasse fejlede."))
            << c.user << " " << c.fra;
    }
}

TEST_F(BeskedSystemTest, ASentMessageKeepsItsContentAndIsNeverDeleted)
{
    // Mette works at both 101 and 102, so she may change this message as its recipient, and the
    // update below is not refused for lack of rights.
    const int id = addMessage(102, 101, "Original", "Tekst", QDateTime::currentDateTime());
    // As the mailbox window writes a row back: everything, with the read time set.
    EXPECT_EQ(fx.execShared(QStringLiteral("UPDATE VBESKED SET EMNE = 'Ændret', INDHOLD = 'Ny', "
                                           "FRA_SKOLEKODE = 101, LAESTDATO = CURRENT_TIMESTAMP, "
                                           "MODTAGER_SLETTET = 1 WHERE ID = %1")
                                .arg(id)),
              QString());
    // The update reported no error, yet the new subject, body and sender are dropped without a
    // word, while the read time and the recipient's flag in the same statement take effect.
    EXPECT_EQ(messageValue(id, "EMNE").toString(), "Original");
    EXPECT_EQ(messageValue(id, "INDHOLD").toString(), "Tekst");
    EXPECT_EQ(messageValue(id, "FRA_SKOLEKODE").toInt(), 102);
    EXPECT_FALSE(messageValue(id, "LAESTDATO").isNull());
    EXPECT_EQ(messageValue(id, "MODTAGER_SLETTET").toInt(), 1);
    // A real DELETE is refused with a text of its own, even for a user who may hide the message.
    EXPECT_EQ(fx.execShared(QStringLiteral("DELETE FROM VBESKED WHERE ID = %1").arg(id)),
              QStringLiteral("Beskeder slettes kun ved at markere dem som slettet."));
    EXPECT_EQ(messageCount(), 1);
}

// Written straight to the messages the user may read, past the mailbox window's folders: each
// flag is its side's, and a message between two other schools is not there to be written.
TEST_F(BeskedSystemTest, OnlyTheRecipientSchoolMarksReadAndOnlyTheSenderSchoolDeletesASentMessage)
{
    const QString recipientOnly =
        QStringLiteral("Kun modtagerskolen kan markere beskeden som læst eller slettet.");
    const QString senderOnly = QStringLiteral("Kun afsenderskolen kan slette den afsendte besked.");
    const struct
    {
        // Each row names sender, recipient, the assignment to try, the column to look at
        // afterwards and the expected error, where empty means none.
        int fra;
        int til;
        const char *set;
        const char *column;
        QString error;
    } cases[] = {
        // mette works at 101 and 102, not at 103
        {103, 101, "LAESTDATO = CURRENT_TIMESTAMP", "LAESTDATO", {}},
        {103, 101, "MODTAGER_SLETTET = 1", "MODTAGER_SLETTET", {}},
        {103, 101, "AFSENDER_SLETTET = 1", "AFSENDER_SLETTET", senderOnly},
        {102, 103, "LAESTDATO = CURRENT_TIMESTAMP", "LAESTDATO", recipientOnly},
        {102, 103, "MODTAGER_SLETTET = 1", "MODTAGER_SLETTET", recipientOnly},
        {102, 103, "AFSENDER_SLETTET = 1", "AFSENDER_SLETTET", {}},
        {100001, 103, "AFSENDER_SLETTET = 1", "AFSENDER_SLETTET", {}},
        // writing a flag back unchanged is no change
        {102, 103, "MODTAGER_SLETTET = 0, LAESTDATO = NULL", "MODTAGER_SLETTET", {}},
    };
    for (const auto &c : cases) {
        // Every case gets a new message, so a flag set by one case cannot decide the next.
        const int id = addMessage(c.fra, c.til, "Emne", "Tekst", QDateTime::currentDateTime());
        const QVariant before = messageValue(id, c.column);
        const QString error = fx.execShared(QStringLiteral("UPDATE VBESKED SET %1 WHERE ID = %2")
                                                .arg(QLatin1String(c.set))
                                                .arg(id));
        // An empty expected text is contained in any string, so this line proves nothing for the
        // permitted cases. The next one does: there must be an error exactly when one is expected.
        EXPECT_TRUE(error.contains(c.error)) << c.set << " " << error.toStdString();
        EXPECT_EQ(error.isEmpty(), c.error.isEmpty()) << c.set << " " << c.fra;
        // The message from 100001 to 103 belongs to two schools mette does not work at. Her update
        // finds no row, so it gives no error and still must change nothing.
        if (!c.error.isEmpty() || (c.til == 103 && c.fra == 100001)) {
            EXPECT_EQ(messageValue(id, c.column), before) << c.set;
        }
    }
}

TEST_F(BeskedSystemTest, AMessageTooLargeForItsColumnsIsRefusedBeforeAnythingIsWritten)
{
    const struct
    {
        QString emne;
        QString indhold;
        QString error;
    } cases[] = {
        {QString(201, u'e'), "Tekst", "Emnet må højst være på 200 tegn."},
        {"Emne", QString(1000001, u'x'),
         "Postbeskeden er for stor til at blive sendt. Den må højst fylde 1.000.000 tegn."},
    };
    for (const auto &c : cases) {
        QString error;
        try {
            // Catching std::invalid_argument alone tells the client's check from a database error:
            // any other exception would leave the test and fail it.
            SendBesked(101, 102, c.emne, c.indhold);
        } catch (const std::invalid_argument &e) {
            error = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(messageCount(), 0);
    SendBesked(101, 102, QString(200, u'e'), QStringLiteral("Tekst"));
    // Reads the row as ID 1, the first one stored in a fresh table. A subject of exactly 200
    // characters is kept whole.
    EXPECT_EQ(messageValue(1, "CHAR_LENGTH(EMNE)").toInt(), 200);

    // The shared database holds the body limit for writers that skip the client's check.
    QString error;
    try {
        // addMessage does not call the client's check, so one character over the million reaches
        // the database, which has to refuse it itself.
        addMessage(101, 102, "Stor", QString(1000001, u'x'), QDateTime::currentDateTime());
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(error.contains("Beskeden er for lang")) << error.toStdString();
    EXPECT_EQ(messageCount(), 1);
    // Exactly one million characters is still allowed, and the stored length shows that nothing
    // was cut off.
    const int longest =
        addMessage(101, 102, "Stor", QString(1000000, u'x'), QDateTime::currentDateTime());
    EXPECT_EQ(messageValue(longest, "CHAR_LENGTH(INDHOLD)").toInt(), 1000000);
}

TEST_F(BeskedSystemTest, SchoolCodesByIdAndTheMailboxCodesOfASchoolWithDepartments)
{
    // Looks up by the school's ID and not by its code; an unknown ID gives 0 and no exception.
    EXPECT_EQ(GetSkolekodeForSkoleId(2), 102);
    EXPECT_EQ(GetSkolekodeForSkoleId(99), 0);
    TSkole main(1);
    main.Skolekode = 101;
    auto department = std::make_unique<TSkole>(2);
    department->Skolekode = 102;
    // The list takes over the department, so the pointer is empty after this call.
    main.Afdelinger.Add(std::move(department));
    // The department's code comes first and the school's own last. The comparison depends on that
    // order.
    EXPECT_EQ(MailboxSchoolCodes(main), (QList<int>{102, 101}));
}

TEST_F(BeskedSystemTest, TheSupportBroadcastReachesEachChosenKindOnceFromTheCountrysSupportCode)
{
    // 104 does not use the program and 105 is deleted, so neither may get a message although both
    // are public. 106 is public through ownership 7 and must get one.
    const char *const more[] = {
        "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, EJERFORHOLD, FORVALTNING, "
        "ZOPBRUGER) VALUES (4, 104, 'Uden Zop', 751, 2, 0, 0)",
        "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, EJERFORHOLD, FORVALTNING, "
        "ZOPBRUGER, DELETED) VALUES (5, 105, 'Nedlagt', 751, 2, 0, 1, 1)",
        "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, EJERFORHOLD, FORVALTNING, "
        "ZOPBRUGER) VALUES (6, 106, 'Kommunal', 751, 7, 0, 1)"};
    for (const char *sql : more)
        fx.school.exec(sql);
    // The database accepts the support sender code only in the support role, and the new
    // attachment has to be told who the user is.
    reattachShared(true);
    ASSERT_TRUE(TBrugerService::IdentifyOperator(fx.dm.dbZOPShared, 3,
                                                 tests::UserAdminFixture::passwordOf(3)));

    // Without in-house access nothing goes out.
    EXPECT_THROW(BroadcastSupportMessage("Emne", "Tekst", true, true, true), std::runtime_error);
    EXPECT_EQ(messageCount(), 0);

    UserContext()->SetInHouseAppAccess(1);
    fx.dialogs.expectMessage("Beskeder er nu sendt!", shell::MessageKind::Information);
    // The last flag chooses the public schools here, whereas in TBroadcastModtagere they come
    // first. 101 and 106 are reached; 103 also has ownership 2 but counts as an administration.
    BroadcastSupportMessage("Driftsinfo", "Kære Zop bruger", false, false, true);
    EXPECT_EQ(messageCount("FRA_SKOLEKODE = 100001"), 2);
    EXPECT_EQ(messageCount("TIL_SKOLEKODE IN (101, 106)"), 2);

    // Changes the support sender from 100001 to 1001 for the second broadcast. The fixture
    // restores the country afterwards.
    CountrySettings().Country = 1;
    BroadcastSupportMessage("Driftsinfo", "Kære Zop bruger", true, true, false);
    // Private school 102 and administration 103 are reached, one message each.
    EXPECT_EQ(messageCount("FRA_SKOLEKODE = 1001"), 2);
    EXPECT_EQ(messageCount("FRA_SKOLEKODE = 1001 AND TIL_SKOLEKODE IN (102, 103)"), 2);
    // Two from each broadcast. A message to 104 or 105 would have raised one of the counts.
    EXPECT_EQ(messageCount("INDHOLD = 'Kære Zop bruger'"), 4);
}

} // namespace
