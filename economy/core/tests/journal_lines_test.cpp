/*
 * Writes journal lines through the line procedure and checks what the database then shows,
 * refuses, counts back or merges. The fixture has two ways in: school.exec prepares the ground,
 * while write(), run(), draw() and countBack() work inside one client transaction, which linesOf()
 * and clientScalar() read from as well. A test therefore sees its own uncommitted writes, and
 * TearDown rolls back what is still open. Where a test rolls back on the way, it first commits the
 * state the later steps start from. The formatting test stands outside the fixture and compares
 * the database's function with the client's.
 */
#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_functions.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QStringList>
#include <QVariant>

// Journal lines, the shared partner list and the count-back of voucher numbers as the database
// holds them, tried as the client login.
namespace economytest {

namespace {

// One side of a line, named either by an id or by a key text such as "K87104" or "P86111". The
// helpers konto(), partner() and key() fill one of the three; the ids left out stay 0 and the key
// stays null, which write() passes on as they are.
struct KladdeSide
{
    QVariant kontoId = 0, partnerId = 0, key;
};

// What write() sends, with defaults so that a case names just what matters to it. A side left out
// counts as empty and is accepted. Id 0 writes a new line; a given id is inserted if it is free
// and updated if it exists, as 99501 shows by being written twice.
struct KladdeLinje
{
    int id = 0;
    int kladde = 87201;
    int bilagsnr = 1;
    KladdeSide konto;    // the "Konto" side: the MOD_ columns
    KladdeSide modKonto; // the "Mod konto" side
    const char *belob = "100.00";
    // Goes into the refusal texts: 3 gives "Kladdelinje 3", while 0 gives "Den nye kladdelinje".
    int linjenr = 1;
};

// The first two are journals (TUVOFI_POSTKLADDE), the last two number series
// (TUVOSYS_SERIENUMMER). The ids look alike, so mind which of them a helper takes.
constexpr int Diverse = 87201, Indbetalinger = 87200, Bilag = 87004, BilagImport = 87009;

class JournalLinesTest : public EconomyTest
{
protected:
    void SetUp() override
    {
        // The series is set to 900 before the client's transaction starts, so the first draw from
        // Bilag in a test gives 901.
        EconomyTest::SetUp();
        // Above the demo's posted voucher numbers.
        school.exec("UPDATE TUVOSYS_SERIENUMMER SET NUMMER = 900 WHERE ID = 87004");
        open();
        client.start();
    }
    void TearDown() override
    {
        // A test may end with its transaction already committed or rolled back, hence the check.
        // The rollback comes before the base class takes the fixture down.
        if (client.active())
            client.rollback();
        EconomyTest::TearDown();
    }

    // Writes the line through the line procedure in the client's transaction; the error's text,
    // or empty.
    QString write(const KladdeLinje &l)
    {
        db::Query q(dm.pFIBDatabase, client,
                    QStringLiteral(
                        "EXECUTE PROCEDURE SP_UVOPOSTKLADDELINJE_IU (:ID, :POSTKLADDE_ID, :DATO, "
                        ":BILAGSNR, :KONTO_ID, :PARTNER_ID, :KONTO_PARTNER_ID, :TEKST, :BELOB, "
                        ":MOD_KONTO_ID, :MOD_PARTNER_ID, :MOD_KONTO_PARTNER_ID, :MOMSTYPE_ID, "
                        ":DELETED, :REGNSKABS_ID, :CHECKBOX_DUMMY, :FORFALDSDATO, :BEMAERKNING, "
                        ":REFERENCE, :PBS_STATUS_KODE, :BILAGS_LINJENR)"));
        q.setParam("ID", l.id);
        q.setParam("POSTKLADDE_ID", l.kladde);
        q.setParam("DATO", QDate(2026, 12, 10));
        q.setParam("BILAGSNR", l.bilagsnr);
        // The sides cross over here: the plain parameters take modKonto and the MOD_ ones take
        // konto. A line with konto = partner(88131) thus ends up with MOD_PARTNER_ID = 88131.
        // Swapping them back would turn the expected rows around.
        q.setParam("KONTO_ID", l.modKonto.kontoId);
        q.setParam("PARTNER_ID", l.modKonto.partnerId);
        q.setParam("KONTO_PARTNER_ID", l.modKonto.key);
        q.setParam("TEKST", QStringLiteral("Prøve"));
        // Sent as text, so that an amount such as 125.50 does not pass through a binary
        // floating-point number on its way.
        q.setParam("BELOB", QString::fromLatin1(l.belob));
        q.setParam("MOD_KONTO_ID", l.konto.kontoId);
        q.setParam("MOD_PARTNER_ID", l.konto.partnerId);
        q.setParam("MOD_KONTO_PARTNER_ID", l.konto.key);
        q.setParam("MOMSTYPE_ID", 0);
        q.setParam("DELETED", 0);
        q.setParam("REGNSKABS_ID", 1);
        q.setParam("CHECKBOX_DUMMY", QVariant());
        q.setParam("FORFALDSDATO", QVariant());
        q.setParam("BEMAERKNING", QVariant());
        q.setParam("REFERENCE", QVariant());
        q.setParam("PBS_STATUS_KODE", QVariant());
        q.setParam("BILAGS_LINJENR", l.linjenr);
        // Only a database error becomes a return value; another kind of exception fails the test.
        // The transaction stays open after a refusal, so a caller can go on writing and counting
        // in it.
        try {
            q.execQuery();
        } catch (const EDBException &e) {
            return e.Message;
        }
        return {};
    }

    // Runs in the client's transaction, unlike school.exec, so the change is seen by the readers
    // below at once and disappears with a rollback.
    void run(const QString &sql)
    {
        db::Query q(dm.pFIBDatabase, client, sql);
        q.execQuery();
    }

    // A value seen from the client's transaction.
    QVariant clientScalar(const QString &sql)
    {
        db::Query q(dm.pFIBDatabase, client, sql);
        q.execQuery();
        // No row gives an invalid QVariant, which toInt() turns into 0. A check that expects 0 can
        // therefore not tell a missing row from a zero.
        return q.eof() ? QVariant() : q.field(0).variant();
    }

    // The lines of the journal as "BILAGSNR Konto-key Type / Mod-konto-key Type KONTOTYPE BELOB",
    // one per line in order.
    QStringList linesOf(int kladde, int slettede = 0, int regnskab = 1)
    {
        // The MOD_ columns are selected first so that the "Konto" side is printed first, matching
        // the order of KladdeLinje. The arguments go in as books, journal and deleted flag, not in
        // the order of this method's parameters.
        db::Query q(dm.pFIBDatabase, client,
                    QStringLiteral("SELECT BILAGSNR, MOD_KONTO_PARTNER_ID, MOD_KONTOTYPE_TILHOER, "
                                   "KONTO_PARTNER_ID, KONTOTYPE_TILHOER, KONTOTYPE, BELOB, "
                                   "MARKED FROM SP_UVOPOSTKLADDELINJE_S(%1, %2, %3)")
                        .arg(regnskab)
                        .arg(kladde)
                        .arg(slettede));
        QStringList rows;
        for (q.execQuery(); !q.eof(); q.next()) {
            QStringList cells;
            // The bound must follow the number of columns selected above, MARKED being the eighth.
            // NULL is printed as "-" so that it differs from an empty text.
            for (int i = 0; i < 8; ++i)
                cells << (q.field(i).isNull() ? QStringLiteral("-") : q.field(i).asString());
            rows << cells.join(u' ');
        }
        return rows;
    }

    int nummer(int serie)
    {
        // Read in the client's transaction, so a draw or a count-back shows before it is
        // committed.
        return clientScalar(QStringLiteral("SELECT NUMMER FROM TUVOSYS_SERIENUMMER WHERE ID = %1")
                                .arg(serie))
            .toInt();
    }

    int draw(int serie)
    {
        QString number;
        // The draw joins the client's transaction and is undone with it. The number must come back
        // bare: a formatted text such as "I501" would make toInt() return 0, and the import series
        // test expects 501.
        OkonomiSystem()->Config().NextSeriesNumber(serie, "BILAG", number, Diverse, false, &client,
                                                   1);
        return number.toInt();
    }

    bool countBack(int serie, int value)
    {
        // The number goes in as bare text, also for a series with a format such as "I%d"; the
        // result tells whether the number went back.
        return OkonomiSystem()->Config().CountBackSerialNumber(serie, "BILAG", &client,
                                                               QString::number(value));
    }

    static KladdeSide konto(int id) { return {id, 0, {}}; }
    static KladdeSide partner(int id) { return {0, id, {}}; }
    static KladdeSide key(const char *text) { return {0, 0, QString::fromLatin1(text)}; }

    db::Transaction client{&dm.pFIBDatabase};
};

} // namespace

TEST_F(JournalLinesTest, ALineWrittenWithIdsOrKeysReadsBackWithItsKeys)
{
    ASSERT_EQ(write({.id = 0,
                     .bilagsnr = 7,
                     .konto = partner(86111),
                     .modKonto = konto(87104),
                     .belob = "125.50"}),
              "");
    // Id 99501 is not in use yet, so this inserts under the given id. The second key has spaces
    // around it and a small k, and reads back as "K87101": keys are trimmed and put in capitals.
    ASSERT_EQ(write({.id = 99501,
                     .bilagsnr = 7,
                     .konto = key("K91006"),
                     .modKonto = key(" k87101 "),
                     .belob = "-125.50",
                     .linjenr = 2}),
              "");
    EXPECT_EQ(linesOf(Diverse),
              QStringList({"7 P86111 D K87104 F S 125.50 0", "7 K91006 B K87101 F D -125.50 0"}));

    // The grid's update by id with the keys only; an empty key empties the side.
    ASSERT_EQ(write({.id = 99501,
                     .bilagsnr = 7,
                     .konto = key("P88131"),
                     .modKonto = key(""),
                     .belob = "-125.50",
                     .linjenr = 2}),
              "");
    // The three single dashes are NULLs: the key, the register type and KONTOTYPE of the emptied
    // side. The fourth dash is the sign of the amount. The "Konto" side went from account 91006 to
    // partner 88131 by its key alone, with both ids sent as 0.
    EXPECT_EQ(linesOf(Diverse).value(1), "7 P88131 D - - - -125.50 0");
    // Looks at the columns themselves: the emptied side must hold NULL and not the 0 that write()
    // sent for its ids, and both time stamps must be set.
    EXPECT_EQ(clientScalar("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE ID = 99501 AND "
                           "MOD_PARTNER_ID = 88131 AND MOD_KONTO_ID IS NULL AND KONTO_ID IS NULL "
                           "AND CREATED IS NOT NULL AND LASTUPDATE IS NOT NULL")
                  .toInt(),
              1);

    // A "Mod konto" account blocked after the line was written keeps its key but loses its kind.
    school.exec("UPDATE TUVOFI_KONTO SET SPAERRET = 1 WHERE ID = 87104");
    // KONTOTYPE goes from S to "-" while the register type F stays. The client reads this in the
    // transaction it already had open, so the change made through school.exec is visible there
    // without a restart.
    EXPECT_EQ(linesOf(Diverse).value(0), "7 P86111 D K87104 F - 125.50 0");

    EXPECT_TRUE(linesOf(Diverse, 1).isEmpty()) << "the deleted view shows deleted lines only";
    EXPECT_TRUE(linesOf(Diverse, 0, 2).isEmpty()) << "nor another set of books'";
    // The line is only marked, not removed, so it moves from the ordinary view to the deleted one
    // with its contents intact.
    run("UPDATE TUVOFI_POSTKLADDELINJE SET DELETED = 1 WHERE ID = 99501");
    EXPECT_EQ(linesOf(Diverse).size(), 1);
    EXPECT_EQ(linesOf(Diverse, 1), QStringList({"7 P88131 D - - - -125.50 0"}));
}

TEST_F(JournalLinesTest, AKeyOrIdThatNamesNothingUsableIsRefusedAndNothingIsWritten)
{
    // Makes the P88132 case below a deleted customer; without it the key would be accepted.
    school.exec("UPDATE TUVOPA_PARTNER SET DELETED = 1 WHERE ID = 88132");
    // Each case has one faulty part, so that the message can be tied to it. The texts show that an
    // account given by id is still reported by its key (87105 as K87105), that a key is put in
    // capitals before it is quoted (K12a as "K12A"), and that K0 is well formed but names nothing,
    // which gives a message of its own. The line numbers vary to prove that the right one is
    // quoted.
    const struct
    {
        KladdeLinje line;
        const char *message;
    } cases[] = {
        {{.konto = key("K87105"), .modKonto = konto(87104), .linjenr = 3},
         "Kladdelinje 3, Konto: kontoen K87105 findes ikke i regnskabet, er slettet eller "
         "spærret."}, // deleted
        {{.konto = konto(87104), .modKonto = key("K87102"), .linjenr = 3},
         "Kladdelinje 3, Mod konto: kontoen K87102 findes ikke i regnskabet, er slettet eller "
         "spærret."}, // blocked
        {{.konto = key("K91009"), .linjenr = 4},
         "Kladdelinje 4, Konto: kontoen K91009 findes ikke i regnskabet, er slettet eller "
         "spærret."}, // another set of books'
        {{.konto = key("K87103"), .linjenr = 4},
         "Kladdelinje 4, Konto: kontoen K87103 findes ikke i regnskabet, er slettet eller "
         "spærret."}, // a sum account
        {{.konto = konto(87105), .linjenr = 4},
         "Kladdelinje 4, Konto: kontoen K87105 findes ikke i regnskabet, er slettet eller "
         "spærret."}, // by id alike
        {{.konto = key("P88132"), .linjenr = 5},
         "Kladdelinje 5, Konto: kunden P88132 findes ikke i regnskabet eller er slettet."},
        {{.modKonto = partner(99999), .linjenr = 5},
         "Kladdelinje 5, Mod konto: kunden P99999 findes ikke i regnskabet eller er slettet."},
        {{.konto = key("X12"), .linjenr = 6},
         "Kladdelinje 6, Konto: \"X12\" er ikke en konto (K og et nummer) eller en kunde (P og et "
         "nummer)."},
        {{.modKonto = key("K12a"), .linjenr = 6},
         "Kladdelinje 6, Mod konto: \"K12A\" er ikke en konto (K og et nummer) eller en kunde (P "
         "og et nummer)."},
        {{.konto = key("P"), .linjenr = 0},
         "Den nye kladdelinje, Konto: \"P\" er ikke en konto (K og et nummer) eller en kunde (P og "
         "et nummer)."},
        {{.modKonto = key("K0"), .linjenr = 0},
         "Den nye kladdelinje, Mod konto: \"K0\" findes ikke."},
        {{.kladde = 87202, .konto = konto(87104)},
         "Kladdelinje 1: kladden findes ikke i regnskabet."}, // another set of books' journal
        {{.id = 96205, .konto = konto(87104)},
         "Kladdelinje 1: linjen hører til et andet regnskab."},
    };
    // A line in the journal of another set of books. The last case tries to take it over by
    // writing its id into journal 87201.
    school.exec("INSERT INTO TUVOFI_POSTKLADDELINJE (ID, POSTKLADDE_ID, REGNSKABS_ID, DELETED) "
                "VALUES (96205, 87202, 2, 0)");
    const auto lines = [this] {
        return clientScalar("SELECT COUNT(*) FROM TUVOFI_POSTKLADDELINJE WHERE REGNSKABS_ID = 1")
            .toInt();
    };
    // The demo has lines of its own, so the count is compared with this starting point and not
    // with 0.
    const int demoLines = lines();
    for (const auto &c : cases) {
        EXPECT_EQ(write(c.line), QString::fromUtf8(c.message)) << c.message;
        // Checked after each case, so that a line slipping through is reported with the case that
        // let it in.
        EXPECT_EQ(lines(), demoLines) << c.message;
    }
    // The count above covers set of books 1 only; this shows that the foreign line was not moved
    // out of its own journal either.
    EXPECT_EQ(
        clientScalar("SELECT POSTKLADDE_ID FROM TUVOFI_POSTKLADDELINJE WHERE ID = 96205").toInt(),
        87202);
}

TEST_F(JournalLinesTest, ANumberIsCountedBackOnlyWhileNothingCarriesIt)
{
    // A voucher of two lines: the last line moves to the number of the line before it, which
    // still carries it, so the number stays used.
    const int first = draw(Bilag);
    // SetUp left the series at 900, and the draw adds one.
    ASSERT_EQ(first, 901);
    ASSERT_EQ(write({.id = 99601, .bilagsnr = first, .konto = konto(87104)}), "");
    ASSERT_EQ(write({.id = 99602, .bilagsnr = first, .konto = konto(87101), .linjenr = 2}), "");
    // Both lines carry 901, so the answer is no and the series stays at 901.
    EXPECT_FALSE(countBack(Bilag, first));
    EXPECT_EQ(nummer(Bilag), first);

    // A last voucher of one line: moved to the number before it, its own number goes back, and
    // the next draw hands it out once more, to nothing else.
    const int second = draw(Bilag);
    ASSERT_EQ(write({.id = 99603, .bilagsnr = second, .konto = konto(87104), .linjenr = 3}), "");
    ASSERT_EQ(write({.id = 99603, .bilagsnr = first, .konto = konto(87104), .linjenr = 3}), "");
    EXPECT_TRUE(countBack(Bilag, second));
    EXPECT_EQ(nummer(Bilag), first);
    EXPECT_EQ(draw(Bilag), second);

    // A line of another journal on the same series (the journals without a series of their own
    // draw the first visible "BILAG" series) carries it.
    ASSERT_EQ(
        write({.id = 99604, .kladde = Indbetalinger, .bilagsnr = second, .konto = konto(87104)}),
        "");
    // The line with 902 is in Indbetalinger, not in Diverse; the check goes by series and not by
    // journal.
    EXPECT_FALSE(countBack(Bilag, second));
    EXPECT_EQ(nummer(Bilag), second);

    // Only the number last drawn goes back at all.
    run("UPDATE TUVOFI_POSTKLADDELINJE SET DELETED = 1 WHERE ID = 99604");
    // 901 is refused because the series stands at 902. The deleted line no longer holds 902, so
    // that number goes back in the next step.
    EXPECT_FALSE(countBack(Bilag, first));
    EXPECT_TRUE(countBack(Bilag, second));
    EXPECT_EQ(nummer(Bilag), first);
}

TEST_F(JournalLinesTest, APostedNumberIsNeverCountedBackAndOtherSeriesDoNotCount)
{
    // Ends the transaction from SetUp before the journal is given another series, so that the
    // draws below run in one started after the change.
    client.commit();
    // The import series "I%d" stands at 500; the journal of payments draws from it.
    school.exec("UPDATE TUVOFI_POSTKLADDE SET NUMMERSERIE_ID = 87009 WHERE ID = 87200");
    client.start();
    EXPECT_EQ(draw(BilagImport), 501);
    EXPECT_EQ(draw(Bilag), 901);
    // The draws are committed so that they outlast the rollbacks below: the series stand at 901
    // and 501 whenever a case begins.
    client.commit();

    // The same bare number on a journal of the other series does not hold the number back.
    client.start();
    ASSERT_EQ(write({.id = 99701, .kladde = Indbetalinger, .bilagsnr = 901, .konto = konto(87104)}),
              "");
    EXPECT_TRUE(countBack(Bilag, 901));
    EXPECT_EQ(nummer(Bilag), 900);
    // Takes back both the line and the count-back, leaving the series at 901 for the cases.
    client.rollback();

    // Postings of the number, bare or in the series' format, do; postings of another set of
    // books do not.
    const struct
    {
        int serie, number;
        const char *bilagsnr;
        int regnskab;
        // "I5010" begins with "I501" but is another voucher, so it must not hold 501 back: the
        // whole number is compared, not its beginning.
        bool countedBack;
    } cases[] = {
        {Bilag, 901, "901", 1, false},       {BilagImport, 501, "I501", 1, false},
        {BilagImport, 501, "501", 1, false}, {BilagImport, 501, "I5010", 1, true},
        {Bilag, 901, "901", 2, true},
    };
    // Set of books 2 is needed for the last case. UPDATE OR INSERT works whether or not the row is
    // there already.
    school.exec("UPDATE OR INSERT INTO TUVOFI_REGNSKAB (ID, NAVN, DELETED) VALUES (2, 'Andet', 0) "
                "MATCHING (ID)");
    int posting = 99800;
    for (const auto &c : cases) {
        // Removes the posting of the case before; otherwise its number would still count in this
        // one. The ids run from 99801, as posting is raised before use.
        school.exec("DELETE FROM TUVOFI_POSTERING WHERE ID >= 99800");
        school.exec(
            QStringLiteral("INSERT INTO TUVOFI_POSTERING (ID, REGNSKABS_ID, KONTO_ID, BELOB, "
                           "BILAGSNR, DATO, DELETED) VALUES (%1, %2, %3, 0, '%4', "
                           "'2026-12-10', 0)")
                .arg(++posting)
                .arg(c.regnskab)
                .arg(c.regnskab == 1 ? 87104 : 91009)
                .arg(QLatin1String(c.bilagsnr)));
        client.start();
        EXPECT_EQ(countBack(c.serie, c.number), c.countedBack) << c.bilagsnr;
        // Counted back means one lower, so 901 becomes 900 and 501 becomes 500; otherwise the
        // series stands still. The rollback that follows restores it for the next case.
        EXPECT_EQ(nummer(c.serie), c.countedBack ? c.number - 1 : c.number) << c.bilagsnr;
        client.rollback();
    }
}

TEST_F(JournalLinesTest, TheAccountPickerListsTheOpenAccountsOfTheKindsAskedFor)
{
    const auto ids = [&](int status, int drift) {
        // The ids are gathered into one text in the order of KONTONR, not of id, which is why
        // 90013 stands between 87101 and 91002.
        return clientScalar(QStringLiteral("SELECT LIST(ID, ' ') FROM (SELECT ID FROM "
                                           "SP_UVO_LUKONTO_S(1, %1, %2) ORDER BY KONTONR)")
                                .arg(status)
                                .arg(drift))
            .toString();
    };
    // Not the blocked 87102, the deleted 87105, the sum and heading accounts, nor another set
    // of books' 91009. 87161 to 87163 are the periodisation's accounts, 90014 the year-end one.
    EXPECT_EQ(ids(1, 1), "87101 90013 91002 91003 87161 87162 87104 87163 91005 91006 91007 90010 "
                         "90011 90012 90014");
    // The two kinds split the full list: nine status accounts here and six operating accounts
    // below, together the fifteen above without overlap.
    EXPECT_EQ(ids(1, 0), "87104 87163 91005 91006 91007 90010 90011 90012 90014");
    EXPECT_EQ(ids(0, 1), "87101 90013 91002 91003 87161 87162");
}

TEST(UvoSerienrTekst, TheDatabaseFormatsANumberAsTheClientDoes)
{
    tests::TestDatabase school{local::SchemaKind::School, false};
    // Covers width, precision, left alignment, a doubled percent sign, a lone one and no format at
    // all. A new entry must not contain "%1" or "%2" followed by a non-digit: QString::arg would
    // take it for a place of its own and spoil the statement.
    const char *const formats[] = {"%d", "I%d", "F%.6d", "%5d",  "%-5d|", "B%%%d-%x",
                                   "%",  "A%",  "%03d",  "%.2d", ""};
    // No text is written down as expected; the test proves agreement over 44 pairs, not that
    // either result is right. 1234567 is longer than the widths and precisions above, so it must
    // come out uncut.
    for (const char *f : formats)
        for (const int n : {0, 7, 501, 1234567})
            EXPECT_EQ(school
                          .scalar(QStringLiteral("SELECT UVO_SERIENR_TEKST('%1', %2) FROM "
                                                 "RDB$DATABASE")
                                      .arg(QLatin1String(f))
                                      .arg(n))
                          .toString(),
                      UvoFormatSeriesNumber(QLatin1String(f), n))
                << f << " " << n;
}

TEST_F(JournalLinesTest, ThePartnerListHasEveryCatalogueWithItsColumns)
{
    // A partner of the KREDITOR system with a number that is not numeric. Its row below has an
    // empty name, PARTNERNR_INT 0 and the debtor flag set although KUNDETYPE is K.
    school.exec("INSERT INTO TUVOPA_PARTNER (ID, REGNSKABS_ID, SYSTEM_ID, SYSTEM_EKSTERN_ID, "
                "PARTNERNR, KUNDETYPE, DELETED) VALUES (99901, 1, 'KREDITOR', 1, 'A-7', 'K', 0)");
    // A creditor of the books' own creditor table is a creditor whatever its partner says.
    school.exec("UPDATE TUVOPA_PARTNER SET KUNDETYPE = 'D' WHERE ID = 87322");
    client.commit();
    client.start();
    // Without the pocket-money pupils' customers, whose numbers carry the school year; Emma
    // Hansen stands for the pupils' catalogue.
    db::Query q(dm.pFIBDatabase, client,
                "SELECT PARTNER_ID, SYSTEM_ID, EKSTERNT_ID, FULDENAVN, FORNAVN, EFTERNAVN, "
                "ADRESSE1, ADRESSE2, POSTNR, PARTNERNR, PARTNERNR_INT, KREDITOR, DEBITOR, "
                "KUNDETYPE, CPR, REGNR, KONTONR, PBS_AFTALENR, PBS_DEB_GRP_NR, TILMELD_PBS FROM "
                "SP_UVO_PARTNER_SAMLET(1) WHERE PARTNER_ID NOT BETWEEN 74801 AND 74899 "
                "ORDER BY PARTNER_ID");
    QStringList rows;
    for (q.execQuery(); !q.eof(); q.next()) {
        QStringList cells;
        // Must match the twenty columns selected above.
        for (int i = 0; i < 20; ++i)
            cells << (q.field(i).isNull() ? QStringLiteral("-") : q.field(i).asString());
        rows << cells.join(u'|');
    }
    // "-" is NULL and nothing between two bars is an empty text, as in the name of 86113. Account
    // numbers such as 0001234567 keep their leading zeros. 87322 still reads 1|0|K although its
    // partner row now says D.
    EXPECT_EQ(
        rows,
        QStringList({
            "86111|ZOPBETALER|86011|Lene Kjær|Lene|Kjær|Fyrvej 3|-|8830|86011|86011|0|1|D|"
            "0505851048|1234|0001234567|-|-|0",
            "86112|ZOPBETALER|86012|Jens Kjær|Jens|Kjær|Fyrvej 3|-|8830|86012|86012|0|1|D|"
            "0606831005|-|-|-|-|0",
            "86113|DEBITOR|86013||-|-|-|-|-|86900|86900|0|1|D|-|-|-|-|-|0",
            "86161|ZOPBETALER|3161|Karen Kost|Karen|Kost|Egåvej 4|-|8210|86161|86161|0|1|D|-|-|"
            "-|-|-|0",
            "86162|ZOPBETALER|3162|Bo Kost|Bo|Kost|Søbyvej 31|-|8832|86162|86162|0|1|D|-|-|-|"
            "-|-|0",
            "86163|ZOPBETALER|3163|Tove Tidligere|Tove|Tidligere|Friskolevej 7|-|8210|86163|"
            "86163|0|1|D|-|-|-|-|-|0",
            "87320|KREDITOR|87310|Fyrby Papirhandel|Fyrby Papirhandel|-|Havnegade 4|-|4800|"
            "40001|40001|1|0|K|-|1234|0004567890|-|-|0",
            "87321|KREDITOR|87311|Skoleforsyningen A/S|Skoleforsyningen A/S|-|Industrivej "
            "12|Postboks 7|4800|40002|40002|1|0|K|-|-|-|-|-|0",
            "87322|KREDITOR|87312|Fyrby Vandværk|Fyrby Vandværk|-|Vandværksvej 1|-|4800|"
            "40003|40003|1|0|K|-|-|-|-|-|0",
            "88131|DEBITOR|88031|Havnens Købmand|Havnens|Købmand|Havnegade 1|-|8830|20011|"
            "20011|0|1|D|-|-|-|-|-|0",
            "88132|DEBITOR|88032|Fyrby Idrætsforening|Fyrby|Idrætsforening|Stadionvej 4|-|"
            "8830|20012|20012|0|1|D|-|-|-|-|-|0",
            "88161|ZOPELEVER|2001|Emma Hansen|Emma|Hansen|Fjordvej 12|-|8830|30001|30001|0|0|"
            "E|1403134038|-|-|-|-|0",
            "99901|KREDITOR|1||-|-|-|-|-|A-7|0|1|0|K|-|-|-|-|-|0",
        }));
}

TEST_F(JournalLinesTest, AMergeMovesTheLiveLinesOfTheCustomerOnEitherSide)
{
    ASSERT_EQ(write({.id = 99951, .konto = partner(88132), .modKonto = konto(87104)}), "");
    ASSERT_EQ(write({.id = 99952, .konto = konto(87104), .modKonto = partner(88132)}), "");
    ASSERT_EQ(write({.id = 99953, .konto = partner(88132), .modKonto = konto(87104)}), "");
    // The third line is deleted before the merge, so that it can show which lines the merge leaves
    // alone.
    run("UPDATE TUVOFI_POSTKLADDELINJE SET DELETED = 1 WHERE ID = 99953");
    run("EXECUTE PROCEDURE SP_MERGE_PARTNERE(88132, 88131, 1)");
    // Printed as id, colon, "Konto" partner, slash, "Mod konto" partner, with 0 for NULL. The live
    // lines now name 88131, the deleted one still 88132.
    EXPECT_EQ(clientScalar("SELECT LIST(ID || ':' || COALESCE(MOD_PARTNER_ID, 0) || '/' || "
                           "COALESCE(PARTNER_ID, 0), ' ') FROM (SELECT * FROM "
                           "TUVOFI_POSTKLADDELINJE WHERE ID > 99950 ORDER BY ID)")
                  .toString(),
              "99951:88131/0 99952:0/88131 99953:88132/0");
    EXPECT_EQ(clientScalar("SELECT DELETED FROM TUVOPA_PARTNER WHERE ID = 88132").toInt(), 1);
    // The surviving customer gets a note with the old number, 20012, which is how the merge can be
    // traced afterwards.
    EXPECT_EQ(clientScalar("SELECT COUNT(*) FROM TUVOPA_PARTNER_NOTE WHERE PARTNER_ID = 88131 AND "
                           "TEKST STARTING WITH 'Flettet med partnernr. 20012'")
                  .toInt(),
              1);

    // The merge keeps its refusals: a customer registered with Nets never goes.
    EXPECT_NE(messageOf([&] { run("EXECUTE PROCEDURE SP_MERGE_PARTNERE(86111, 88131, 1)"); }),
              "(no error)");
    // An error alone is not enough: the refused merge must also have left the customer undeleted.
    EXPECT_EQ(clientScalar("SELECT DELETED FROM TUVOPA_PARTNER WHERE ID = 86111").toInt(), 0);
}

TEST_F(JournalLinesTest, TheCreditorPaymentJournalIsSentToTheBankWhenALiveLineWas)
{
    client.commit();
    school.exec("UPDATE TUVOSYS_INDSTILLINGER SET KREDITOR_KLADDE_ID = 87201 WHERE ID = 87000");
    // Opened again after the setting has changed, so that the answers below concern journal 87201.
    open();
    EXPECT_FALSE(UvoIsPaymentJournalSentToBank()) << "the demo";

    client.start();
    // Of the three lines, 99971 is live in the right journal but not sent, 99972 is sent from
    // another journal, and 99973 is sent but then deleted. None of them meets all the conditions.
    ASSERT_EQ(write({.id = 99971, .konto = konto(87104)}), "");
    ASSERT_EQ(write({.id = 99972, .kladde = Indbetalinger, .konto = konto(87104)}), "");
    ASSERT_EQ(write({.id = 99973, .konto = konto(87104)}), "");
    run("UPDATE TUVOFI_POSTKLADDELINJE SET SENDT_TIL_BANK = '2026-12-10' WHERE "
        "ID IN (99972, 99973)");
    run("UPDATE TUVOFI_POSTKLADDELINJE SET DELETED = 1 WHERE ID = 99973");
    // UvoIsPaymentJournalSentToBank() is given no transaction, so the lines are committed before
    // it is asked.
    client.commit();
    EXPECT_FALSE(UvoIsPaymentJournalSentToBank())
        << "another journal's line and a deleted line do not count";

    school.exec("UPDATE TUVOFI_POSTKLADDELINJE SET SENDT_TIL_BANK = '2026-12-11' WHERE ID = 99971");
    EXPECT_TRUE(UvoIsPaymentJournalSentToBank());

    OkonomiSystem()->Database().disconnect();
    // A lost connection raises an error instead of answering false, so a caller cannot mistake it
    // for a journal not yet sent.
    EXPECT_EQ(messageOf([] { UvoIsPaymentJournalSentToBank(); }),
              "Fejl ved hent af sendt_til_bank");
}

} // namespace economytest
