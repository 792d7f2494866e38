/*
 * Tests the import of changed contact details, from the JSON reply to the person rows in the
 * database. A reply is built from text elements and read into a memory table with one row per
 * person, holding the current values, the proposed ones and a validity mark for each proposal. The
 * rule tests call the display, validation and path functions directly, while the fixture passes
 * such a table to the import and checks what reached TPERSON and the stored configuration. The
 * import depends on the rows' CHECKED marks and on a callback that can stop it.
 */
#include "core/db/database.h"
#include "core/memtable/memtable.h"
#include "exports/contacts/kontakt_import.h"
#include "exports/contacts/kontakt_rules.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

using kontakt::Stil;

// One reply element for the person, with the UnicKontaktoplysning object as given.
QByteArray contactElement(int id, const QString &changes,
                          const QString &current = R"("TelefonHjem":"98 12 34 56",)"
                                                   R"("TelefonArbejde":null,)"
                                                   R"("TelefonMobil":"21 12 34 56",)"
                                                   R"("Email":"mor@example.dk")")
{
    // The id fills %1 first. The two-argument arg then fills %2 and %3 in one pass, so a percent
    // sign in the current values cannot be taken for the marker of the changes. The current values
    // are bare members placed inside Person, after a comma, so they must not be empty; the changes
    // are a whole JSON value, which is why "null" works.
    return QStringLiteral(R"({"Person":{"Id":%1,"Cprnr":"1403134038","Fornavn":"Emma",)"
                          R"("Efternavn":"Hansen",%2},"Klassebetegnelse":"7B",)"
                          R"("UnicKontaktoplysning":%3})")
        .arg(id)
        .arg(current, changes)
        .toUtf8();
}

// Reads a body as a successful reply with status 200. The tests of refused replies call the reader
// themselves, since they need other statuses and a table that outlives the exception.
std::unique_ptr<memtable::MemTable> readReply(const QByteArray &body)
{
    auto t = std::make_unique<memtable::MemTable>(true);
    kontakt::LaesKontaktoplysninger(200, {}, body, *t);
    return t;
}

QVariant at(const memtable::MemTable &t, int row, const char *field)
{
    return t.value(row, t.fieldIndex(QLatin1String(field)));
}

TEST(ContactRules, ChangesShowAndAreStyledByTheirValidity)
{
    const struct
    {
        // Null and the empty string count as the same value: going from one to the other shows no
        // arrow and keeps the standard style. Emptying a filled field is yellow, another valid
        // change is green, and an invalid new value is red.
        QVariant current, next, valid;
        QString shown;
        Stil style;
    } cases[] = {
        {"98 12 34 56", "98 12 34 56", 1, "98 12 34 56", Stil::Standard},
        {QVariant(), QVariant(), 1, "", Stil::Standard},
        {QVariant(), "", 1, "", Stil::Standard},
        {"mor@example.dk", "", 1, "mor@example.dk -> ", Stil::Gul},
        {"98 12 34 56", "22 33 44 55", 1, "98 12 34 56 -> 22 33 44 55", Stil::Groen},
        {QVariant(), "22 33 44 55", 1, " -> 22 33 44 55", Stil::Groen},
        {"21 12 34 56", "ring efter kl 16", 0, "21 12 34 56 -> ring efter kl 16", Stil::Roed},
        // An invalid value stays red even when nothing changed.
        {"abc", "abc", 0, "abc", Stil::Roed},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kontakt::VisAendring(c.current, c.next), c.shown) << c.shown.toStdString();
        EXPECT_EQ(kontakt::StilForAendring(c.current, c.next, c.valid), c.style)
            << c.shown.toStdString();
    }
}

TEST(ContactRules, NextNeedsADateAnAddressAndAnInstitution)
{
    const struct
    {
        // The three values are needed together. An institution of two blanks counts as missing, so
        // the text is not merely tested for being empty.
        QDate date;
        QString address, institution;
        bool can;
    } cases[] = {
        {QDate(2027, 1, 4), "fjordby.skoleintra.dk", "280101", true},
        {QDate(), "fjordby.skoleintra.dk", "280101", false},
        {QDate(2027, 1, 4), "", "280101", false},
        {QDate(2027, 1, 4), "fjordby.skoleintra.dk", "  ", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kontakt::KanFortsaette(c.date, c.address, c.institution), c.can)
            << c.address.toStdString() << "/" << c.institution.toStdString();
}

TEST(ContactRules, ValidityOfNewValues)
{
    const struct
    {
        // Empty is valid for both kinds, because emptying a field is a change that can be
        // imported. Digits alone are not enough for a phone number, as "12" shows. The long e-mail
        // has 251 letters and the 5 characters of "@b.dk", 256 in all, and is refused although its
        // form is right.
        QString value;
        bool email;
        int valid;
    } cases[] = {
        {"", false, 1},
        {"", true, 1},
        {"22 33 44 55", false, 1},
        {"+45 22334455", false, 1},
        {"ring efter kl 16", false, 0},
        {"12", false, 0},
        // Valid digits, but longer than the register's column.
        {"2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9", false, 0},
        {"far@example.dk", true, 1},
        {"far@", true, 0},
        {QString(251, u'a') + "@b.dk", true, 0},
    };
    // The flag picks the rule, so the same text can be tried as a phone number or as an address.
    for (const auto &c : cases)
        EXPECT_EQ(c.email ? kontakt::GyldigEmail(c.value) : kontakt::GyldigTelefon(c.value),
                  c.valid)
            << c.value.toStdString();
}

TEST(ContactRules, TheRequestPathCarriesTheSchoolAndTheDate)
{
    // Month and day are padded to two digits: 4 January gives 01-04.
    EXPECT_EQ(kontakt::Sti(280101, QDate(2027, 1, 4)),
              "/REST/280101/UnicKontaktoplysningerImport?dato=2027-01-04");
}

TEST(ContactReply, AnElementBecomesARowWithCurrentAndNewValues)
{
    const struct
    {
        const char *what;
        // A null member, or no change object at all, means unchanged, so the current value is
        // copied to the new field. An empty string means emptied. A member of another JSON type is
        // read as empty and therefore valid, not as unchanged.
        QString changes;
        QVariantList next; // NyTlfHjem, NyTlfMobil, NyTlfArb, NyEmail
        QVariantList valid;
    } cases[] = {
        {"no changes",
         R"({"TlfHjem":null,"TlfArbejde":null,"TlfMobil":null,"Email":null})",
         {"98 12 34 56", "21 12 34 56", QVariant(), "mor@example.dk"},
         {1, 1, 1, 1}},
        {"no change object",
         "null",
         {"98 12 34 56", "21 12 34 56", QVariant(), "mor@example.dk"},
         {1, 1, 1, 1}},
        {"a bad mobile and a new home phone",
         R"({"TlfHjem":"98 55 66 77","TlfArbejde":null,"TlfMobil":"ring efter kl 16","Email":null})",
         {"98 55 66 77", "ring efter kl 16", QVariant(), "mor@example.dk"},
         {1, 0, 1, 1}},
        {"an emptied e-mail",
         R"({"TlfHjem":null,"TlfArbejde":null,"TlfMobil":null,"Email":""})",
         {"98 12 34 56", "21 12 34 56", QVariant(), ""},
         {1, 1, 1, 1}},
        {"wrong types are empty",
         R"({"TlfHjem":4512,"TlfArbejde":[],"TlfMobil":{},"Email":true})",
         {"", "", "", ""},
         {1, 1, 1, 1}},
    };
    // These two arrays and the lists in the cases share one index and must keep the same order:
    // home, mobile, work, e-mail. The JSON members come in another order, with work before mobile.
    const char *nextFields[] = {"NyTlfHjem", "NyTlfMobil", "NyTlfArb", "NyEmail"};
    const char *validFields[] = {"ValidNyTlfHjem", "ValidNyTlfMobil", "ValidNyTlfArb",
                                 "ValidNyEmail"};
    for (const auto &c : cases) {
        const auto tp = readReply("[" + contactElement(2001, c.changes) + "]");
        const memtable::MemTable &t = *tp;
        // Stops here when the row is missing, since the checks below read row 0.
        ASSERT_EQ(t.recordCount(), 1) << c.what;
        EXPECT_EQ(at(t, 0, "CHECKED").toInt(), 1) << c.what;
        EXPECT_EQ(at(t, 0, "PersonId").toInt(), 2001) << c.what;
        EXPECT_EQ(at(t, 0, "Fornavn").toString(), "Emma") << c.what;
        EXPECT_EQ(at(t, 0, "Klasse").toString(), "7B") << c.what;
        EXPECT_EQ(at(t, 0, "TlfMobil").toString(), "21 12 34 56") << c.what;
        for (int i = 0; i < 4; ++i) {
            // The expected work phone is a null QVariant, whose toString() is empty, so null and
            // "" both match here.
            EXPECT_EQ(at(t, 0, nextFields[i]).toString(), c.next[i].toString())
                << c.what << " " << nextFields[i];
            EXPECT_EQ(at(t, 0, validFields[i]).toInt(), c.valid[i].toInt())
                << c.what << " " << validFields[i];
        }
    }
}

// Bad members and bad replies are treated differently. An element of the right shape still gives a
// row, with its unusable members null or cut, while a reply that is not a list of such elements,
// or has an error status, throws and leaves the table empty.
TEST(ContactReply, BadMembersAreReadAsEmptyOrCutAndBadRepliesAreRefused)
{
    // A person without an id or names, a class too long for its field.
    const auto tp =
        readReply(R"([{"Person":{"Id":"x","Fornavn":null},"Klassebetegnelse":")" +
                  QByteArray(80, 'K') + R"(","UnicKontaktoplysning":{"Email":"far@example.dk"}}])");
    const memtable::MemTable &t = *tp;
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_TRUE(at(t, 0, "PersonId").isNull());
    EXPECT_TRUE(at(t, 0, "Fornavn").isNull());
    // The 80 letters are cut to the 50 that the field holds.
    EXPECT_EQ(at(t, 0, "Klasse").toString(), QString(50, u'K'));
    EXPECT_EQ(at(t, 0, "NyEmail").toString(), "far@example.dk");

    const struct
    {
        // The replies with an error status carry a well-formed empty list, so the status alone
        // must cause the refusal.
        int status;
        QByteArray body;
        const char *shows;
    } refused[] = {
        {200, "{}", "ikke en liste"},
        {200, "<html>", "ikke en liste"},
        {200, "[1,2]", "andet end kontaktoplysninger"},
        {401, "[]", "status 401"},
        {500, "[]", "status 500"},
    };
    for (const auto &r : refused) {
        memtable::MemTable table(true);
        // Fills the table first, so that the count of 0 after the refusal shows that old rows are
        // removed too, and not just that no new ones were added.
        kontakt::LaesKontaktoplysninger(200, {}, "[" + contactElement(2001, "null") + "]", table);
        try {
            kontakt::LaesKontaktoplysninger(r.status, {}, r.body, table);
            // Reached when the reader accepts the reply instead of throwing.
            ADD_FAILURE() << r.body.toStdString();
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(r.shows))) << e.what();
        }
        EXPECT_EQ(table.recordCount(), 0) << r.body.toStdString();
    }
}

TEST(ContactReply, TheValuesWrittenFollowTheirValidity)
{
    const auto tp = readReply(
        "[" +
        contactElement(2001,
                       R"({"TlfHjem":"98 55 66 77","TlfArbejde":"","TlfMobil":"ring efter kl 16",)"
                       R"("Email":""})") +
        "]");
    // Each field is decided by itself: the valid home phone is taken from the new value, the
    // invalid mobile falls back to the current one, and emptied fields become null so that the
    // column is cleared.
    const kontakt::Vaerdier v = kontakt::VaerdierAtSkrive(*tp, 0);
    EXPECT_EQ(v.TlfHjem.toString(), "98 55 66 77");
    EXPECT_EQ(v.TlfMobil.toString(), "21 12 34 56"); // invalid: the current stays
    EXPECT_TRUE(v.TlfArb.isNull());
    EXPECT_TRUE(v.Email.isNull()); // emptied: cleared
}

// The import against a school database with two persons of the test's own.
class ContactImportTest : public ::testing::Test
{
protected:
    // Puts two persons in the database and three elements in the reply, so that id 99999 has no
    // person to update. The first person has a valid, an invalid and an emptied value, the second
    // a new work phone.
    void SetUp() override
    {
        school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, TLF_HJEM, TLF_MOBIL, "
                    "EMAIL) VALUES (82001, 'Emma', 'Hansen', '1403134038', '98 12 34 56', "
                    "'21 12 34 56', 'mor@example.dk')");
        school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, TLF_HJEM) VALUES "
                    "(82002, 'Karl', 'Holm', '0101124011', '98 00 00 00')");
        tablePtr = readReply("[" +
                             contactElement(82001, R"({"TlfHjem":"98 55 66 77","TlfArbejde":null,)"
                                                   R"("TlfMobil":"ring efter kl 16","Email":""})") +
                             "," +
                             contactElement(82002,
                                            R"({"TlfHjem":null,"TlfArbejde":"70 10 20 30",)"
                                            R"("TlfMobil":null,"Email":null})",
                                            R"("TelefonHjem":"98 00 00 00")") +
                             "," + contactElement(99999, R"({"TlfHjem":"11 22 33 44"})") + "]");
        // The configuration is read, completed and saved before a test starts, so its row exists
        // when the import stores the date and a later read finds the address.
        konfig = kontakt::HentKonfig(school.database(), read, 1);
        konfig.Webadresse = "fjordby.skoleintra.dk";
        konfig.InstKode = "280101";
        kontakt::GemKonfig(school.database(), write, konfig);
    }
    // A null column comes back as an empty string; where the difference matters, the test asks for
    // isNull() itself. The column name is put into the SQL text because a name cannot be a bound
    // parameter.
    QString person(int id, const char *column)
    {
        return school
            .scalar(QStringLiteral("SELECT %1 FROM TPERSON WHERE ID = %2")
                        .arg(QLatin1String(column))
                        .arg(id))
            .toString();
    }
    QVariant lastImport()
    {
        return school.scalar(
            "SELECT SENEST_IMPORTERET FROM UNIC_IMPORT_KONTAKTOPL_CONFIG WHERE SKOLE_ID = 1");
    }

    // Declared before the transactions, so it is destroyed after them: they refer to its database.
    tests::TestDatabase school{local::SchemaKind::School, true};
    db::Transaction read{school.database(), db::Transaction::readParams};
    db::Transaction write{school.database()};
    std::unique_ptr<memtable::MemTable> tablePtr;
    memtable::MemTable &table() { return *tablePtr; }
    kontakt::Konfig konfig;
    // A fixed date, so the stored import date does not depend on the clock.
    const QDate today{2027, 1, 12};
};

TEST_F(ContactImportTest, ValidValuesAreWrittenAndTheNextWizardStartsFromToday)
{
    const auto result = kontakt::IndlaesKontaktoplysninger(school.database(), write, table(),
                                                           konfig, today, [] { return true; });
    EXPECT_FALSE(result.Annulleret);
    // contactElement gives all three elements the same Cprnr, so this is the number from the
    // element with id 99999. Persons are found by id: 82002 is updated below although its element
    // carries the number of 82001.
    EXPECT_EQ(result.IkkeFundet, QStringList{"1403134038"}); // the unknown id 99999
    EXPECT_EQ(person(82001, "TLF_HJEM"), "98 55 66 77");
    EXPECT_EQ(person(82001, "TLF_MOBIL"), "21 12 34 56");
    EXPECT_EQ(person(82001, "EMAIL"), "");
    EXPECT_TRUE(school.scalar("SELECT EMAIL FROM TPERSON WHERE ID = 82001").isNull());
    EXPECT_EQ(person(82002, "TLF_ARB"), "70 10 20 30");
    EXPECT_EQ(person(82002, "TLF_HJEM"), "98 00 00 00");
    EXPECT_EQ(lastImport().toDate(), today);
    // Reads the date back from the database and not from the struct that the import was given.
    const kontakt::Konfig again = kontakt::HentKonfig(school.database(), read, 1);
    EXPECT_EQ(again.SenestImporteret, today);
    EXPECT_EQ(again.Webadresse, "fjordby.skoleintra.dk");
}

TEST_F(ContactImportTest, UnchosenRowsAreLeftAlone)
{
    kontakt::SaetValgtForAlle(table(), 0);
    EXPECT_EQ(kontakt::AntalMarkerede(table()), 0);
    kontakt::SaetValgtForAlle(table(), 1);
    EXPECT_EQ(kontakt::AntalMarkerede(table()), 3);
    // Record numbers start at 0, so this unticks Emma, the first element of the reply. The change
    // must stand between edit() and post().
    table().setRecNo(0);
    table().edit();
    table().setFieldValue("CHECKED", 0);
    table().post();
    // The text counts ticked rows, 3 - 1 = 2, including the one whose id is not in the database.
    EXPECT_EQ(kontakt::OpsummeringTekst(kontakt::AntalMarkerede(table())),
              "Ved at klikke på Udfør vil kontaktoplysninger for 2 personer blive indlæst.");
    kontakt::IndlaesKontaktoplysninger(school.database(), write, table(), konfig, today,
                                       [] { return true; });
    EXPECT_EQ(person(82001, "TLF_HJEM"), "98 12 34 56");
    EXPECT_EQ(person(82002, "TLF_ARB"), "70 10 20 30");
}

TEST_F(ContactImportTest, CancellingOrAFailureLeavesThePersonsAndTheDateUnchanged)
{
    int steps = 0;
    // The callback answers true the first time and false the second, so the import has begun when
    // it is stopped. Anything written by then must be rolled back, and the transaction ended.
    const auto cancelled = kontakt::IndlaesKontaktoplysninger(
        school.database(), write, table(), konfig, today, [&] { return ++steps < 2; });
    EXPECT_TRUE(cancelled.Annulleret);
    EXPECT_EQ(person(82001, "TLF_HJEM"), "98 12 34 56");
    EXPECT_EQ(person(82001, "EMAIL"), "mor@example.dk");
    EXPECT_TRUE(lastImport().isNull());
    EXPECT_FALSE(write.active());

    // The second person's work phone cannot be stored: the first's update goes with it.
    read.commit();
    // The constraint refuses exactly the number proposed for 82002. It allows null, which the
    // persons already stored may have, so adding it succeeds. The read transaction is committed
    // first because an open one could hold the table against the change.
    school.exec("ALTER TABLE TPERSON ADD CONSTRAINT CK_TEST_TLF_ARB CHECK (TLF_ARB IS NULL OR "
                "TLF_ARB <> '70 10 20 30')");
    EXPECT_ANY_THROW(kontakt::IndlaesKontaktoplysninger(school.database(), write, table(), konfig,
                                                        today, [] { return true; }));
    EXPECT_FALSE(write.active());
    EXPECT_EQ(person(82001, "TLF_HJEM"), "98 12 34 56");
    EXPECT_TRUE(lastImport().isNull());
    // The caller's own struct must stay without a date as well, not only the stored row.
    EXPECT_FALSE(konfig.SenestImporteret.isValid());
}

} // namespace
