/*
 * Checks the journal rules as plain functions, without a window or a database. Most tests walk a
 * table of inputs and expected results and name the failing case in the message. Small helpers
 * build the input: kr makes amounts with two decimals and journal makes voucher lines with known
 * dates. The last test fills an in-memory line table through KladdeFyldLinjetabel and reads it
 * back as text with tableRows, so the handover to the posting engine can be compared row by row.
 */
#include "economy/core/kladde_rules.h"

#include "core/memtable/memtable.h"
#include "economy/core/bogforing.h"

#include <gtest/gtest.h>

// A namespace of their own: the test programs build in unity batches.
namespace kladderulestest {

namespace {

db::Decimal kr(const char *text)
{
    // The parsed value is dereferenced without a check, so the text must be a valid number with a
    // dot as decimal sign. Rescaling gives the expected amounts a common scale of two decimals.
    return db::Decimal::fromString(QString::fromLatin1(text))->rescaled(2);
}

// A key is a letter and a number: K for an account, P for a partner. Case and surrounding blanks
// do not matter, and text in another form gives 0 for both ids.
TEST(KladdeRules, TheKeyOfASideNamesAnAccountOrAPartner)
{
    const struct
    {
        const char *key;
        int konto, partner;
    } cases[] = {
        {"K91006", 91006, 0}, {"P88131", 0, 88131},  {" k12 ", 12, 0}, {"p7", 0, 7},
        {"", 0, 0},           {"K", 0, 0},           {"X12", 0, 0},    {"K12a", 0, 0},
        {"12", 0, 0},         {"K1234567890", 0, 0},
    };
    for (const auto &c : cases) {
        // "K1234567890" would fit in a 32-bit int and is still refused, so a long number is turned
        // away before overflow becomes a question.
        const KladdeNoegle n = KladdeParseNoegle(QString::fromLatin1(c.key));
        EXPECT_EQ(n.KontoId, c.konto) << c.key;
        EXPECT_EQ(n.PartnerId, c.partner) << c.key;
    }
    // Mind the two meanings of K. As the type of a side it stands for a creditor and gives a key
    // starting with P, while a key starting with K names an account. Types D and K lead to
    // partners, F and B to accounts.
    EXPECT_EQ(KladdeNoegleFor("D", 88131), "P88131");
    EXPECT_EQ(KladdeNoegleFor("K", 87320), "P87320");
    EXPECT_EQ(KladdeNoegleFor("F", 91006), "K91006");
    EXPECT_EQ(KladdeNoegleFor("B", 91006), "K91006");
}

// The rule is not symmetric: a finance side accepts bank entries, but a bank side does not accept
// finance entries.
TEST(KladdeRules, ThePickerOfAFinanceSideAlsoShowsBankAndCashAccounts)
{
    // For side F just the entries of type D and K are left out, and an entry without a type is
    // shown. The other sides show their own type and refuse the differing ones tried here.
    const struct
    {
        const char *side, *entry;
        bool shown;
    } cases[] = {
        {"F", "F", true},  {"F", "B", true},  {"F", "P", true},  {"F", "-", true},
        {"F", "", true},   {"F", "D", false}, {"F", "K", false}, {"B", "B", true},
        {"B", "F", false}, {"P", "P", true},  {"P", "B", false}, {"D", "D", true},
        {"D", "K", false}, {"K", "K", true},  {"K", "F", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KladdeVaelgerViser(c.side, c.entry), c.shown) << c.side << " " << c.entry;
}

// Lines: voucher number (0 none), Konto type, Mod konto type, amount.
QList<KladdeBilagsLinje>
journal(std::initializer_list<std::tuple<int, const char *, const char *, const char *>> rows)
{
    QList<KladdeBilagsLinje> lines;
    // Each line gets the next day, starting on 1 December 2026. The date in a result therefore
    // tells which line it was copied from.
    int day = 1;
    for (const auto &[nr, type, modType, belob] : rows) {
        KladdeBilagsLinje l;
        // A 0 in the row leaves the optional number empty, which is not the same as voucher number
        // 0.
        if (nr)
            l.Bilagsnr = nr;
        l.Dato = QDate(2026, 12, day++);
        l.Type = QString::fromLatin1(type);
        l.ModType = QString::fromLatin1(modType);
        l.Belob = kr(belob);
        lines << l;
    }
    return lines;
}

// A new line continues the voucher above it while that one is unfinished, and otherwise asks for a
// new number. The date comes from the line that was used as the model.
TEST(KladdeRules, TheVoucherNumberOfANewLine)
{
    // Konto adds and Mod konto subtracts, so this voucher sums to 100 - 100 = 0.
    const auto balanced = journal({{7, "B", "", "100"}, {7, "", "F", "100"}});
    const auto halfTyped = journal({{7, "B", "", "100"}, {7, "", "F", "60"}});
    const auto bothSides = journal({{7, "B", "F", "100"}});
    const auto trailingBlank = journal({{7, "B", "", "100"}, {0, "", "", "0"}});
    // The position is where the new line goes, so the line above it has index position - 1. At
    // position 0 there is none, and both number and date stay empty even though lines follow.
    const struct
    {
        const char *name;
        QList<KladdeBilagsLinje> lines;
        int position;
        std::optional<int> bilagsnr; // empty: drawn from the series
        QDate dato;                  // empty: today
    } cases[] = {
        {"empty journal", {}, 0, std::nullopt, {}},
        {"after a voucher that sums to 0", balanced, 2, std::nullopt, QDate(2026, 12, 2)},
        {"after one that does not", halfTyped, 2, 7, QDate(2026, 12, 2)},
        {"after a line with both sides", bothSides, 1, std::nullopt, QDate(2026, 12, 1)},
        {"inserted in the middle of a balanced voucher", balanced, 1, 7, QDate(2026, 12, 1)},
        {"inserted before the first line", balanced, 0, std::nullopt, {}},
        {"after a line without a number", trailingBlank, 2, 7, QDate(2026, 12, 1)},
    };
    for (const auto &c : cases) {
        // Position 1 in the balanced voucher has number 7 on both sides, so 7 is kept although the
        // sum is 0. With the trailing blank line the search goes on upwards to the first line,
        // which explains the date 1 December instead of 2 December.
        const KladdeNytBilag nyt = KladdeNytBilagsnr(c.lines, c.position);
        EXPECT_EQ(nyt.Bilagsnr, c.bilagsnr) << c.name;
        EXPECT_EQ(nyt.Dato, c.dato) << c.name;
    }
    // The remainder of the half-typed voucher: 100 on Konto less 60 on Mod konto leaves 40.
    EXPECT_EQ(KladdeBilagetsRest(halfTyped, 7), kr("40"));
    EXPECT_EQ(KladdeBilagetsRest(journal({{7, "", "", "5"}}), 7), kr("0"))
        << "a line without either type adds and subtracts";
}

// The column names are those of the line grid, and each side is copied through its combined
// account and partner key.
TEST(KladdeRules, TheColumnsThatAreCopiedFromAbove)
{
    for (const char *f : {"DATO", "BILAGSNR", "MOD_KONTOTYPE_TILHOER", "MOD_KONTO_PARTNER_ID",
                          "TEKST", "BELOB", "KONTOTYPE_TILHOER", "KONTO_PARTNER_ID"})
        EXPECT_TRUE(KladdeKanKopieres(f)) << f;
    // The id is among the refused columns because it has to stay unique to its line, and the bank
    // mark because it records what happened to one particular line.
    for (const char *f : {"MOMSTYPE_ID", "FORFALDSDATO", "MOD_KONTO_NAVN", "SENDT_TIL_BANK", "ID"})
        EXPECT_FALSE(KladdeKanKopieres(f)) << f;
}

// Two separate rules: a line counts as balancing when both sides have a type and a key and the
// amount reaches one krone, and a line is due when its date is exactly today.
TEST(KladdeRules, TheLinesThatHideAsBalancingAndThoseDueToday)
{
    // Every refused case differs from the first line in a single value, so a failure points to one
    // condition. The amount of -1 shows that its size counts and not its sign.
    const struct
    {
        KladdeMarkeringsLinje line;
        bool marked;
    } cases[] = {
        {{"B", "K91006", "F", "K91002", kr("100")}, true},
        {{"B", "K91006", "F", "K91002", kr("-1")}, true},
        {{"B", "K91006", "F", "K91002", kr("0.99")}, false}, // not a whole krone
        {{"B", "K91006", "F", "K91002", kr("0")}, false},
        {{"B", "K91006", "F", "", kr("100")}, false},
        {{"", "K91006", "F", "K91002", kr("100")}, false},
        {{"B", "", "F", "K91002", kr("100")}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KladdeMarkeres(c.line), c.marked) << c.line.Belob.toString().toStdString();
    const QDate today(2026, 12, 18);
    EXPECT_TRUE(KladdeForfaldenIDag(today, today));
    // Yesterday's due date does not count, so overdue lines are not included. An invalid date,
    // meaning no due date, is refused as well.
    EXPECT_FALSE(KladdeForfaldenIDag(today.addDays(-1), today));
    EXPECT_FALSE(KladdeForfaldenIDag(QDate(), today));
}

// The result holds the extra lines alone, not those already chosen, so a caller can tell the user
// what else will disappear.
TEST(KladdeRules, ADeleteTakesAlongTheLinesOfTheSameVoucher)
{
    const QList<KladdeSletLinje> lines = {{1, 0}, {2, 500}, {3, 500}, {4, 600}, {5, 600}, {6, 0}};
    const struct
    {
        QList<int> deleted, along;
    } cases[] = {
        {{2}, {3}},       {{2, 3}, {}},
        {{2, 4}, {3, 5}}, {{1}, {}}, // no voucher of its own: only itself
        {{6, 1}, {}},
    };
    // Deleting 2 and 4 touches vouchers 500 and 600 and brings 3 and 5 along. Deleting 2 and 3
    // covers voucher 500 completely, so nothing is added.
    for (const auto &c : cases)
        EXPECT_EQ(KladdeSletMedtager(lines, c.deleted), c.along);
}

// Both Danish and English notation are accepted as long as the text has one clear reading, and an
// ambiguous one is refused instead of guessed.
TEST(KladdeRules, TypedAmounts)
{
    // When both signs occur, the last one is the decimal sign: "1.234,56" and "1,234.56" are the
    // same amount. A lone dot before three digits groups thousands, so "1.234" is 1234.00, whereas
    // the comma in "1,234" is refused. Groups must have three digits, which rules out "1.23.4". An
    // empty text is a valid zero.
    const struct
    {
        const char *text;
        const char *amount; // null: refused
    } cases[] = {
        {"1234", "1234.00"},
        {"1234,5", "1234.50"},
        {"1234.56", "1234.56"},
        {"1.234,56", "1234.56"},
        {"1,234.56", "1234.56"},
        {"1.234.567", "1234567.00"},
        {"1.234", "1234.00"},
        {"-75,25", "-75.25"},
        {"+3", "3.00"},
        {",5", "0.50"},
        {"", "0.00"},
        {" 12,00 ", "12.00"},
        {"12,345", nullptr},
        {"1,234,567", "1234567.00"},
        {"1,234", nullptr}, // a lone comma before three digits is a third decimal
        {"12,3456", nullptr},
        {"1.23.4", nullptr},
        {"12,34,5", nullptr},
        {"1.2345,00", nullptr},
        {"12.5.0", nullptr},
        {"abc", nullptr},
        {"1 234", nullptr},
        {"--5", nullptr},
        {"1e3", nullptr},
    };
    for (const auto &c : cases) {
        QString fejl;
        const std::optional<db::Decimal> b = KladdeParseBelob(QString::fromLatin1(c.text), &fejl);
        if (c.amount) {
            // An ASSERT, since the next line dereferences the optional.
            ASSERT_TRUE(b.has_value()) << c.text;
            // Comparing the text also checks the scale: "+3" has to come back as "3.00" and not as
            // "3".
            EXPECT_EQ(b->toString(), c.amount) << c.text;
            // The error text stays empty on success, so a caller may use it to tell the outcomes
            // apart.
            EXPECT_TRUE(fejl.isEmpty()) << c.text;
        } else {
            EXPECT_FALSE(b.has_value()) << c.text;
            EXPECT_TRUE(fejl.contains("er ikke et beløb")) << c.text;
        }
    }
}

// Both ends of the period belong to it. A line without a date is not marked, so an empty field
// does not show up as a wrong one.
TEST(KladdeRules, ADateOutsideThePostingPeriodIsMarked)
{
    const QDate from(2026, 12, 1), to(2026, 12, 31);
    EXPECT_FALSE(KladdeDatoUdenforAar(QDate(2026, 12, 1), from, to));
    EXPECT_FALSE(KladdeDatoUdenforAar(QDate(2026, 12, 31), from, to));
    EXPECT_TRUE(KladdeDatoUdenforAar(QDate(2026, 11, 30), from, to));
    EXPECT_TRUE(KladdeDatoUdenforAar(QDate(2027, 1, 1), from, to));
    EXPECT_FALSE(KladdeDatoUdenforAar(QDate(), from, to));
}

// Each case states the expected result for a full journal state, so a change to one condition
// shows every command it affects.
TEST(KladdeRules, TheStateOfEveryCommand)
{
    // An ordinary, active, editable journal with lines, one selected.
    const KladdeTilstand base{.KladdeValgt = true,
                              .LinjerAabne = true,
                              .Inaktiv = false,
                              .DisableRedigering = false,
                              .SlettetVisning = false,
                              .Kladdetype = 0,
                              .RaekkerValgt = true,
                              .LinjerFindes = true,
                              .SendtTilBank = false,
                              .MarkeretBogforing = true};
    using H = KladdeHandling;
    // The first value is enabled and the second visible, so off keeps a command in view but greyed
    // out, while hidden removes it.
    const H on{true, true}, off{false, true}, hidden{false, false};
    struct Case
    {
        const char *name;
        KladdeTilstand state;
        // BogforAlle, BogforValgte, Opret, Slet, Gem, ImporterCSV, ImporterIndbetaling,
        // DanBetalingsfil, VisSlettede, AktiverKladde; the grid takes edits
        H alle, valgte, opret, slet, gem, csv, indbetaling, betalingsfil, visSlettede, aktiver;
        bool redigerbar;
    };
    // Works on a copy of base, so a case names just what differs from the ordinary journal and the
    // cases cannot influence each other.
    auto with = [&](auto change) {
        KladdeTilstand s = base;
        change(s);
        return s;
    };
    // Inactive and locked journals differ in one command: a locked one can still be posted as a
    // whole, an inactive one cannot. Both offer AktiverKladde. In the deleted view the editing and
    // posting commands are off, but VisSlettede stays on so the user can get back.
    const Case cases[] = {
        {"editable", base, on, on, on, on, on, on, hidden, hidden, on, hidden, true},
        {"no lines", with([](auto &s) { s.LinjerFindes = false; }), off, off, on, off, on, on,
         hidden, hidden, on, hidden, true},
        {"nothing selected", with([](auto &s) { s.RaekkerValgt = false; }), on, off, on, on, on, on,
         hidden, hidden, on, hidden, true},
        {"posting of marked lines off", with([](auto &s) { s.MarkeretBogforing = false; }), on,
         hidden, on, on, on, on, hidden, hidden, on, hidden, true},
        {"inactive", with([](auto &s) { s.Inaktiv = true; }), off, off, off, off, off, off, hidden,
         hidden, off, on, false},
        {"lines may not be edited", with([](auto &s) { s.DisableRedigering = true; }), on, off, off,
         off, off, off, hidden, hidden, off, on, false},
        {"deleted view", with([](auto &s) { s.SlettetVisning = true; }), off, off, off, off, off,
         off, hidden, hidden, on, hidden, false},
        {"incoming payments", with([](auto &s) { s.Kladdetype = 1; }), on, on, on, on, on, on, on,
         hidden, on, hidden, true},
        {"incoming payments, deleted view", with([](auto &s) {
             // In the deleted view the payment import disappears altogether, even for the journal
             // type that otherwise has it.
             s.Kladdetype = 1;
             s.SlettetVisning = true;
         }),
         off, off, off, off, off, off, hidden, hidden, on, hidden, false},
        {"incoming payments, locked", with([](auto &s) {
             // Locking, by contrast, leaves the import visible and just disables it. The type
             // decides what is shown, the lock what can be used.
             s.Kladdetype = 1;
             s.DisableRedigering = true;
         }),
         on, off, off, off, off, off, off, hidden, off, on, false},
        {"creditor payments", with([](auto &s) { s.Kladdetype = 2; }), on, on, on, on, on, on,
         hidden, on, on, hidden, true},
        {"creditor payments sent to the bank", with([](auto &s) {
             // Sent lines block posting of selected rows and nothing else. The next case has the
             // same flag on an ordinary journal, where it has no effect.
             s.Kladdetype = 2;
             s.SendtTilBank = true;
         }),
         on, off, on, on, on, on, hidden, on, on, hidden, true},
        {"another journal's lines went to the bank", with([](auto &s) { s.SendtTilBank = true; }),
         on, on, on, on, on, on, hidden, hidden, on, hidden, true},
        {"creditor payments, deleted view", with([](auto &s) {
             // The bank file command is hidden here too, although the type is the one that
             // normally shows it.
             s.Kladdetype = 2;
             s.SlettetVisning = true;
         }),
         off, off, off, off, off, off, hidden, hidden, on, hidden, false},
        {"lines not loaded", with([](auto &s) { s.LinjerAabne = false; }), off, on, off, off, on,
         on, hidden, hidden, on, hidden, false},
        {"no journal", KladdeTilstand{}, off, hidden, off, off, off, off, hidden, hidden, off,
         hidden, false},
    };
    // Several commands share one expected column in the table, so the checks below also fix which
    // commands must follow each other.
    for (const Case &c : cases) {
        const KladdeHandlinger h = KladdeHandlingerFor(c.state);
        EXPECT_EQ(h.BogforAlle, c.alle) << c.name;
        // A simulation is allowed exactly when the whole journal could be posted.
        EXPECT_EQ(h.SimulerBogforing, c.alle) << c.name;
        EXPECT_EQ(h.BogforValgte, c.valgte) << c.name;
        EXPECT_EQ(h.Opret, c.opret) << c.name;
        EXPECT_EQ(h.Slet, c.slet) << c.name;
        // SletAlle follows Opret and not Slet. In a journal without lines it is therefore enabled
        // while Slet is off.
        EXPECT_EQ(h.SletAlle, c.opret) << c.name;
        EXPECT_EQ(h.Gem, c.gem) << c.name;
        EXPECT_EQ(h.KopierLinie, c.gem) << c.name;
        EXPECT_EQ(h.SlaaOCR, c.gem) << c.name;
        EXPECT_EQ(h.ImporterCSV, c.csv) << c.name;
        EXPECT_EQ(h.Proloen, c.csv) << c.name;
        EXPECT_EQ(h.ImporterIndbetaling, c.indbetaling) << c.name;
        EXPECT_EQ(h.DanBetalingsfil, c.betalingsfil) << c.name;
        // The column depends on the journal type alone, so it also stays in the deleted view,
        // where the bank file command is hidden.
        EXPECT_EQ(h.SendtTilBankKolonne, c.state.Kladdetype == 2) << c.name;
        EXPECT_EQ(h.VisSlettede, c.visSlettede) << c.name;
        EXPECT_EQ(h.VisForfaldsdato, c.visSlettede) << c.name;
        EXPECT_EQ(h.VisKontodetaljer, c.visSlettede) << c.name;
        EXPECT_EQ(h.SkjulBalancerende, c.visSlettede) << c.name;
        // The lower grids have a single flag, so it is compared with the enabled half of the pair.
        EXPECT_EQ(h.NedreGitre, c.visSlettede.Enabled) << c.name;
        EXPECT_EQ(h.AktiverKladde, c.aktiver) << c.name;
        EXPECT_EQ(h.Redigerbar, c.redigerbar) << c.name;
    }
}

// The line table as the engine reads it: "id konto/partner > modkonto/modpartner types lbnr".
QStringList tableRows(memtable::MemTable &t)
{
    QStringList rows;
    // Moves the table's own cursor and leaves it at the end, so a caller that reads fields
    // afterwards has to call first() again.
    for (t.first(); !t.eof(); t.next()) {
        // An empty id becomes 0 through toInt(), so a 0 in the text stands for a missing account
        // or partner and does not tell NULL from 0.
        const auto v = [&](const char *f) { return t.fieldValue(QString::fromLatin1(f)); };
        // The engine's account side comes first, then its counter side. The two type letters
        // follow in the same order, and a side without a type leaves no gap: "B" alone can belong
        // to either, which the ids then settle.
        rows << QStringLiteral("%1 %2/%3 > %4/%5 %6%7 %8")
                    .arg(v("ID").toInt())
                    .arg(v("KONTO_ID").toInt())
                    .arg(v("PARTNER_ID").toInt())
                    .arg(v("MOD_KONTO_ID").toInt())
                    .arg(v("MOD_PARTNER_ID").toInt())
                    .arg(v("KONTOTYPE").toString(), v("MOD_KONTOTYPE").toString(),
                         v("LBNR").isNull() ? QStringLiteral("-") : v("LBNR").toString());
    }
    return rows;
}

// The window and the engine name the sides the opposite way round: Mod konto goes into KONTO_ID
// and Konto into MOD_KONTO_ID. The cases pin down that swap, the passing on of partners and the
// choice of rows.
TEST(KladdeRules, ThePostingLinesTakeTheSidesTheirPartnersAndTheChosenRowsInGridOrder)
{
    // Konto (the engine's counter side), Mod konto (its account side).
    const auto line = [](int id, const char *type, const char *noegle, const char *modType,
                         const char *modNoegle, bool valgt = false) {
        // Date, amount and voucher number are the same in every case, because the cases are about
        // sides and selection.
        KladdePosteringsLinje l;
        l.Id = id;
        l.Dato = QDate(2026, 3, 1);
        l.Type = QString::fromLatin1(type);
        l.Noegle = QString::fromLatin1(noegle);
        l.ModType = QString::fromLatin1(modType);
        l.ModNoegle = QString::fromLatin1(modNoegle);
        l.Belob = kr("100");
        l.Bilagsnr = 7;
        l.Valgt = valgt;
        return l;
    };
    // In the debtor case Konto is P88131 and Mod konto K91003. The row gets account 91003 with
    // partner 88131 borrowed from the other side, and the counter side keeps partner 88131 without
    // an account. When both sides have partners, neither is overwritten.
    const struct
    {
        const char *what;
        QList<KladdePosteringsLinje> lines;
        bool all;
        QStringList rows;
        QString ids;
    } cases[] = {
        {"Mod konto is the account side, Konto the counter side",
         {line(1, "B", "K91006", "F", "K91003")},
         true,
         {"1 91003/0 > 91006/0 FB 7"},
         "1"},
        {"a debtor on Konto gives the finance Mod konto its partner",
         {line(2, "D", "P88131", "F", "K91003")},
         true,
         {"2 91003/88131 > 0/88131 FD 7"},
         "2"},
        {"a creditor on Mod konto gives the finance Konto its partner",
         {line(3, "F", "K90013", "K", "P87321")},
         true,
         {"3 0/87321 > 90013/87321 KF 7"},
         "3"},
        {"two partners keep their own, one side alone stays alone",
         {line(4, "D", "P88131", "K", "P87321"), line(5, "B", "K91006", "", ""),
          line(6, "", "", "D", "P88131")},
         true,
         {"4 0/87321 > 0/88131 KD 7", "5 0/0 > 91006/0 B 7", "6 0/88131 > 0/0 D 7"},
         "4,5,6"},
        {"selected rows only, in the order given (the grid's)",
         {line(9, "B", "K91006", "F", "K91003", true), line(8, "B", "K91006", "F", "K91003"),
          line(7, "B", "K91006", "F", "K91002", true)},
         false,
         {"9 91003/0 > 91006/0 FB 7", "7 91002/0 > 91006/0 FB 7"},
         "9,7"},
        {"nothing selected", {line(1, "B", "K91006", "F", "K91003")}, false, {}, ""},
    };
    for (const auto &c : cases) {
        memtable::MemTable table(true);
        BogforingAddLineFields(table, true, 250);
        table.open();
        table.append();
        // This row must vanish in every case, also when nothing is selected and no new row takes
        // its place.
        table.setFieldValue(QStringLiteral("ID"), 99); // an earlier build's row goes
        table.post();
        // The function returns the ids it took, joined by commas in row order, and an empty string
        // when there were none.
        EXPECT_EQ(KladdeFyldLinjetabel(c.lines, c.all, table), c.ids) << c.what;
        EXPECT_EQ(tableRows(table), c.rows) << c.what;
    }

    // The rest of a line as the engine takes it.
    KladdePosteringsLinje l = line(1, "B", "K91006", "F", "K91002");
    // The line starts out with plain values, and the fields the cases above do not look at are
    // then changed one at a time.
    l.Tekst = QStringLiteral("Kontingent");
    l.MomstypeId = 91100;
    l.Belob = kr("-99.95");
    // Without a voucher number LBNR has to be NULL and not 0, which would look like a real number.
    l.Bilagsnr.reset();
    l.Forfaldsdato = QDate(2026, 4, 1);
    memtable::MemTable table(true);
    BogforingAddLineFields(table, true, 250);
    table.open();
    KladdeFyldLinjetabel({l}, true, table);
    // Puts the cursor on the single row, since the checks below read from the current record.
    table.first();
    EXPECT_EQ(table.fieldValue(QStringLiteral("TEKST")).toString(), "Kontingent");
    EXPECT_EQ(table.fieldValue(QStringLiteral("MOMSTYPE_ID")).toInt(), 91100);
    // Rescaled before comparing, so the check does not depend on the scale the table column uses.
    // The negative sign must survive the change of sides.
    EXPECT_EQ(table.fieldValue(QStringLiteral("BELOB")).value<db::Decimal>().rescaled(2),
              kr("-99.95"));
    EXPECT_EQ(table.fieldValue(QStringLiteral("DATO")).toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(table.fieldValue(QStringLiteral("FORFALDSDATO")).toDate(), QDate(2026, 4, 1));
    EXPECT_TRUE(table.fieldValue(QStringLiteral("LBNR")).isNull()) << "no voucher number";
    // A NULL also turns into an empty string here, so this check accepts either form.
    EXPECT_EQ(table.fieldValue(QStringLiteral("BILAGSNR")).toString(), "");

    // The partner number is passed in both calls but used only when the partner id is not 0:
    // "6300" with partner 87321 becomes "6300/P 40002", while "6010" stays as it is.
    EXPECT_EQ(KladdePosteringKonto("6010", 0, "40002"), "6010");
    EXPECT_EQ(KladdePosteringKonto("6300", 87321, "40002"), "6300/P 40002");
}

} // namespace

} // namespace kladderulestest
