/*
 * Checks the SMS and mail rules: what a message costs, which numbers and addresses are used, and
 * how lists of ids become SQL conditions. The pure functions run through fixed cases with the
 * exact text expected. The tests that need rows open a TestDatabase, insert the rows with exec and
 * then read them back through a db::Transaction in readParams mode. Bad id lists have to end in an
 * exception in both kinds of test.
 */
#include "core/db/query.h"
#include "core/mail/id_list.h"
#include "core/mail/mail_rules.h"
#include "core/sms/sms_rules.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(SmsRules, PriceIsNumbersTimesStartedPartsTimesPrice)
{
    // The first argument is the unscaled number and the second the count of decimals, so (20, 2)
    // is 0.20 and (2500, 4) below is 0.25.
    const db::Decimal twenty(20, 2);
    const struct
    {
        int numbers;
        int length;
        db::Decimal price;
        QString expected;
    } cases[] = {
        {3, 200, twenty, "1.20"},               // 200 characters are two parts
        {1, 159, twenty, "0.20"},               // one part
        {1, 160, twenty, "0.40"},               // 160 characters already make two parts
        {2, 320, db::Decimal(2500, 4), "1.50"}, // three parts at 0.25
        {0, 50, twenty, "0.00"},
        {5, 0, twenty, "0.00"}, // no text, no price
    };
    // The first case is 3 numbers times 2 parts times 0.20 = 1.20. A price with four decimals
    // still has to come out with two: 2 times 3 times 0.25 = 1.50.
    for (const auto &c : cases)
        EXPECT_EQ(SmsPrice(c.numbers, QString(c.length, u'x'), c.price).toString(), c.expected)
            << c.numbers << " numbers, " << c.length << " characters";
}

TEST(SmsRules, NumbersAreDistinctAndSkipEmptyAndZero)
{
    // Receivers 1 and 4 share a number, which is kept once, at its first place.
    const std::vector<TSmsModtager> receivers = {{1, "A", "20304050"},
                                                 {2, "B", "0"},
                                                 {3, "C", ""},
                                                 {4, "D", "20304050"},
                                                 {5, "E", "60708090"}};
    EXPECT_EQ(CollectSmsNumbers(receivers), (QStringList{"20304050", "60708090"}));
    // Quotes are escaped while æ stays as plain UTF-8. The bytes are compared, so the order of the
    // keys and the absence of blanks count too.
    EXPECT_EQ(BuildSmsJson("Hej æ \"x\"", {"20304050", "60708090"}),
              QByteArray(R"({"Tekst":"Hej æ \"x\"","Telefonnumre":["20304050","60708090"]})"));
    EXPECT_EQ(BuildSmsJson("Hej", {}), QByteArray(R"({"Tekst":"Hej","Telefonnumre":[]})"));
}

TEST(SmsRules, PriceAndReceiversFromTheDatabase)
{
    tests::TestDatabase base;
    db::Transaction tr(base.database(), db::Transaction::readParams);
    // This test has not inserted a price yet, so 0.20 is the default.
    EXPECT_EQ(HentSmsPris(base.database(), tr).toString(), "0.20");
    tr.commit();
    base.exec("INSERT INTO TAPPSETTINGS (KEYNAME, KEYVALUE) VALUES ('SMS_PRIS', '0.25')");
    EXPECT_EQ(HentSmsPris(base.database(), tr).rescaled(2).toString(), "0.25");

    base.exec(
        "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, TLF_MOBIL) VALUES (1, 'Uden', 'Nr', '')");
    base.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, TLF_MOBIL) VALUES (2, 'Med', NULL, "
              "'20304050')");
    const auto receivers = HentSmsModtagere(base.database(), tr, "1, 2");
    // ASSERT ends the test on a wrong size, since the lines below index into the list.
    ASSERT_EQ(receivers.size(), 2u);
    EXPECT_EQ(receivers[0].Navn,
              "Med"); // with a number first; no trailing blank without a last name
    EXPECT_EQ(receivers[1].Navn, "Uden Nr");
    EXPECT_THROW(HentSmsModtagere(base.database(), tr, "1) OR (1=1"), std::invalid_argument);
}

TEST(IdList, OnlyIntegersReachTheStatement)
{
    EXPECT_EQ(ParseIdList(" 1, 22 ,333"), (QList<int>{1, 22, 333}));
    EXPECT_EQ(ParseIdList(""), QList<int>());
    // An empty item between commas is an error, although a wholly empty text gives an empty list.
    for (const QString bad : {"1,,2", "1;2", "1) OR (1=1", "x"})
        EXPECT_THROW(ParseIdList(bad), std::invalid_argument) << bad.toStdString();
    // IN () is not valid SQL, so an empty list becomes a condition that no row meets.
    EXPECT_EQ(IdInClause("P.ID", {}), "1 = 0");
    EXPECT_EQ(AppendCommaValue("", "4"), "4");
    EXPECT_EQ(AppendCommaValue("4", "5"), "4,5");
}

TEST(MailRules, MailtoLinks)
{
    // The to addresses stand before the question mark. The first field after them starts with ?
    // and the next with &, and addresses within a field are parted by semicolons.
    const struct
    {
        QStringList to, cc, bcc;
        QString expected;
    } cases[] = {
        {{}, {}, {"a@x.dk", "b@y.dk"}, "mailto:?bcc=a@x.dk;b@y.dk"},
        {{"a@x.dk"}, {}, {}, "mailto:a@x.dk"},
        {{"a@x.dk"}, {"c@x.dk"}, {"b@y.dk"}, "mailto:a@x.dk?cc=c@x.dk&bcc=b@y.dk"},
        {{}, {"c@x.dk"}, {}, "mailto:?cc=c@x.dk"},
        // Nothing in an address can start another field or end the link.
        {{"a&bcc=evil@x.dk"},
         {},
         {"o'hara+1@x.dk", "æ ø@x.dk"},
         "mailto:a%26bcc%3Devil@x.dk?bcc=o%27hara%2B1@x.dk;%C3%A6%20%C3%B8@x.dk"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuildMailto(c.to, c.cc, c.bcc), c.expected);
    EXPECT_TRUE(TooManyReceiversQuestion(61).startsWith("Du er ved at sende 61 mails!"));
}

TEST(MailRules, RelationsForMail)
{
    tests::TestDatabase base;
    // Persons 1 and 2 are the pupils. Relation 10 belongs to both, 11 has status 90 and 12 has
    // POSTMODTAGER 0, so only 10 may come out.
    base.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (1, 'Ida', 'Elev')");
    base.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (2, 'Bo', 'Elev')");
    base.exec(
        "INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, EMAIL) VALUES (10, 'Mor', 'M', 'm@x.dk')");
    base.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, STATUS) VALUES (11, 'Død', 'D', 90)");
    base.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (12, 'Far', 'F')");
    base.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, POSTMODTAGER) "
              "VALUES (1, 1, 10, 1)");
    base.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, POSTMODTAGER) "
              "VALUES (2, 2, 10, 1)");
    base.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, POSTMODTAGER) "
              "VALUES (3, 1, 11, 1)");
    base.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, POSTMODTAGER) "
              "VALUES (4, 1, 12, 0)");
    db::Transaction tr(base.database(), db::Transaction::readParams);
    QStringList pupilNames;
    QString relationIds;
    CollectRelationsForEmail(base.database(), tr, "1,2", pupilNames, relationIds);
    // The list has one entry per pupil and relation, so person 10 comes once for each pupil.
    EXPECT_EQ(relationIds, "10,10");
    EXPECT_EQ(pupilNames.size(), 2);
    EXPECT_FALSE(PupilNameOf(pupilNames, 10).isEmpty());
    // Entries have the form key=name. Both belong to person 10, and the lookup gives the first;
    // section takes everything after the first equals sign.
    EXPECT_EQ(PupilNameOf(pupilNames, 10), pupilNames[0].section('=', 1));

    // The repeated id must still give one person only.
    const auto persons = HentMailPersoner(base.database(), tr, relationIds, TMailSource::Relations);
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0].Id, 10);
    EXPECT_EQ(persons[0].Email, "m@x.dk");

    // std::invalid_argument, which ParseIdList throws for such ids, is not a std::runtime_error
    // and would escape this catch. The function has to report the failure as a runtime_error with
    // its own text in front.
    try {
        CollectRelationsForEmail(base.database(), tr, "1,x", pupilNames, relationIds);
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            "Fejl ved oprettelse af listen af relationer for email afsendelse. "));
    }
}

} // namespace
