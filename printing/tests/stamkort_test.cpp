/*
 * Checks the printing of pupil cards and school lists at three levels: the paging loop on made-up
 * rows, the small rules for school years, statuses and milk columns, and whole prints of the demo
 * school. The paging test and the MasterCardTest prints run on a recording engine, which keeps
 * table switches, rows and pages as events that the helpers filter and compare. A whole print may
 * first alter the demo data; then it sets up the dialog answers and engine settings, calls the
 * print and reads back the last recording and the record of persons printed. Answers and settings
 * must be in place before the print starts. The last test prints a real PDF instead and reads its
 * text with pdftotext.
 */
#include "core/db/db_helper.h"
#include "core/printdata/mem_data.h"
#include "printing/engine/recording_engine.h"
#include "printing/letters/tests/letter_print_fixture.h"
#include "printing/library/dagslister.h"
#include "printing/library/stamkort.h"
#include "shell/date_edit.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/temp_dir.h"

#include <QDialog>
#include <QFile>
#include <QProcess>
#include <stdexcept>

using namespace printing;

namespace {

// Rows named by their table's letter and number: "A1", "A2", ...
class NamedRows : public TDetailRows
{
public:
    // Numbering starts at 1, so a count of 2 for "A" gives A1 and A2. A count of 0 leaves the list
    // empty, and Eof() is true from the start.
    NamedRows(const QString &letter, int count)
    {
        for (int i = 1; i <= count; ++i)
            names << letter + QString::number(i);
    }
    bool Eof() const override { return at >= names.size(); }
    void SetFields(report::Engine &LL) override
    {
        // Reads the current row without a check of its own, so it may be called only while Eof()
        // is false.
        LL.LlDefineFieldExt("Nr", names[at], report::TypeText);
    }
    void Next() override { ++at; }

private:
    QStringList names;
    qsizetype at = 0;
};

// The rows of a card run on the recording engine, page by page ("A1 A2|A3").
class CardPages
{
public:
    explicit CardPages(int rowsPerPage)
    {
        // The engine shares this recording, so the page size set here governs the run, and what is
        // printed can be read back through rec. A size of 0 sets no limit: the case with ten rows
        // expects them all on one page.
        rec->settings.rowsPerPage = rowsPerPage;
        engine = std::make_unique<report::RecordingEngine>(rec);
        engine->LlJobOpen();
        // The print is started on a project file by path, so an empty one is created first.
        QFile f(dir.file("t.lst"));
        f.open(QIODevice::WriteOnly);
        f.close();
        engine->LlPrintWithBoxStart(report::ListProject, dir.file("t.lst"), 0, 2, nullptr, "t");
        engine->LlDefineFieldExt("Nr", "", report::TypeText);
    }
    report::Engine &LL() { return *engine; }
    QString pages() const
    {
        // The separator goes in front of each row but the first. Page 0 means no row has been seen
        // yet, which relies on real pages counting from 1. Rows A1 and A2 on page 1 and A3 on page
        // 2 give "A1 A2|A3"; a page without rows leaves no mark.
        QStringList out;
        int page = 0;
        for (const auto &r : rec->rows()) {
            if (page != 0)
                out << (r.page != page ? "|" : " ");
            page = r.page;
            out << r.value("Nr");
        }
        return out.join("");
    }
    // Declared before the engine that uses it. Members are destroyed in reverse order, so the
    // engine goes first, while the directory with its project file and the recording still exist.
    std::shared_ptr<report::Recording> rec = std::make_shared<report::Recording>();

private:
    tests::TempDir dir;
    std::unique_ptr<report::RecordingEngine> engine;
};

TEST(PrintKortSider, EachTableGoesOnOverThePagesItNeedsBeforeTheNextStarts)
{
    // Each case gives the rows a page holds, the number of rows in tables A to E, and the expected
    // pages. In the first case A1 to A3 fill page 1; A4 is refused there and opens page 2, where
    // A5 and B1 still fit.
    const struct
    {
        int perPage;
        QList<int> rows;
        QString pages;
    } cases[] = {
        // The refused contact opens the next page, and the history follows it there.
        {3, {5, 1, 0, 0, 0}, "A1 A2 A3|A4 A5 B1"},
        // Addresses and measures go on alone once the tables before them are done.
        {2, {1, 1, 3, 0, 3}, "A1 B1|C1 C2|C3 E1|E2 E3"},
        {0, {2, 2, 2, 2, 2}, "A1 A2 B1 B2 C1 C2 D1 D2 E1 E2"},
        // A page of one row still moves on: a row is always taken on an empty page.
        {1, {2, 0, 1, 0, 0}, "A1|A2|C1"},
        {3, {0, 0, 0, 0, 0}, ""},
    };
    for (const auto &c : cases) {
        CardPages card(c.perPage);
        // Owns the rows while the table list holds plain pointers to them, so it must live until
        // PrintKortSider returns. The unique_ptr keeps each object at its address when the vector
        // grows.
        std::vector<std::unique_ptr<NamedRows>> rows;
        QList<TKortTabel> tables;
        const QString letters = "ABCDE";
        // Tables with no rows are added too, because the check on the enable lines expects all
        // five, :TA to :TE, to be switched on.
        for (int i = 0; i < 5; ++i) {
            rows.push_back(std::make_unique<NamedRows>(letters.mid(i, 1), c.rows[i]));
            tables.append({":T" + letters.mid(i, 1), rows.back().get()});
        }
        // The result is 0 for the card without rows as well: having nothing to list is no error.
        EXPECT_EQ(PrintKortSider(card.LL(), tables), 0);
        EXPECT_EQ(card.pages(), c.pages) << c.perPage;
        // A card with no rows at all still prints its page of variables.
        EXPECT_FALSE(card.rec->lines("print ->").isEmpty());
        // On each page every table is on for the variables, then only the one printing.
        const QStringList lines = card.rec->lines("enable");
        // Five lines switch the tables on for the variables. The sixth, ":TB off", is the first
        // step towards leaving :TA alone for its rows, and it comes even when table A is empty.
        ASSERT_GE(lines.size(), 6);
        EXPECT_EQ(lines.mid(0, 6),
                  (QStringList{"enable :TA on", "enable :TB on", "enable :TC on", "enable :TD on",
                               "enable :TE on", "enable :TB off"}));
    }
}

TEST(DagslisterRules, SchoolYearsStatusesAndMilkColumns)
{
    // A school year is named by the calendar year it starts in, and it starts on 1 August: 31 July
    // 2024 still belongs to 2023, the day after to 2024, and 1 January 2024 to 2023.
    const struct
    {
        QDate date;
        int year;
    } years[] = {{QDate(2024, 7, 31), 2023},
                 {QDate(2024, 8, 1), 2024},
                 {QDate(2024, 1, 1), 2023},
                 {QDate(2024, 12, 31), 2024},
                 {QDate(2000, 8, 1), 2000}};
    for (const auto &c : years)
        EXPECT_EQ(SchoolYearOf(c.date), c.year) << c.date.toString().toStdString();

    // Only a status of 1 is passive, with blanks around it ignored. A null status and an unknown
    // value such as 2 both count as active.
    const struct
    {
        QVariant status;
        QString text;
    } statuses[] = {
        {"1", "Passiv"}, {"0", "Aktiv"}, {QVariant(), "Aktiv"}, {" 1", "Passiv"}, {"2", "Aktiv"}};
    for (const auto &c : statuses)
        EXPECT_EQ(VentelisteStatus(c.status), c.text) << c.status.toString().toStdString();

    // Built from Type25 down to Type01, so the result is right only if MaelkKolonner sorts before
    // it cuts the list at 24. The two-digit padding makes alphabetical order the same as numerical
    // order. Duplicates are folded, as the Sødmælk case below shows.
    QStringList many;
    for (int i = 25; i >= 1; --i)
        many << QString("Type%1").arg(i, 2, 10, QChar('0'));
    const QStringList columns = MaelkKolonner(many);
    ASSERT_EQ(columns.size(), 24);
    EXPECT_EQ(columns.first(), "Type01");
    EXPECT_EQ(columns.last(), "Type24");
    EXPECT_EQ(MaelkKolonner({"Sødmælk", "Kakaomælk", "Sødmælk"}),
              (QStringList{"Kakaomælk", "Sødmælk"}));

    // Counts are kept per class id and milk type together, so the same milk in classes 103 and
    // 9700 does not add up. A pair that was never added reads as 0.
    TMaelkTaelling counts;
    counts.Tilfoej(103, "Sødmælk", 1);
    counts.Tilfoej(9700, "Sødmælk", 2);
    EXPECT_EQ(counts.Antal(103, "Sødmælk"), 1);
    EXPECT_EQ(counts.Antal(9700, "Sødmælk"), 2);
    EXPECT_EQ(counts.Antal(103, "Minimælk"), 0);
}

// The demo school at Fjordby Skole in school year 2026/27, on 1 October 2026.
class MasterCardTest : public letters::testing::LetterPrintFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the school year and working date set here are the
        // ones that stand. Id 102 is the SKOLEARID that the tests use in their own SQL.
        LetterPrintFixture::SetUp();
        Bruger().SkoleaarId = 102;
        Bruger().Skoleaar = 2026;
        Bruger().Arbejdsdato = QDate(2026, 10, 1);
    }
    // A printout with one template and nothing to sort shows no chooser.
    void run(const std::function<void()> &print, bool chooser = true)
    {
        // The answers are set up before print() is called, since the dialogs come up while it is
        // running.
        if (chooser)
            printDialogs.chooseTemplate();
        printDialogs.answerOptions(2);
        print();
    }
    // Each row of the last run with the table object switched on when it printed.
    QList<QPair<QString, report::RecordedEvent>> tableRows()
    {
        // Replays the events in order: enable lines keep the set of tables now switched on, and
        // each row line is paired with that set as it stands. The order of events is therefore
        // what ties a row to its table.
        QList<QPair<QString, report::RecordedEvent>> out;
        QStringList on;
        for (const report::RecordedEvent &e : engines.last().events) {
            if (e.line.startsWith("enable ")) {
                const QString name = e.line.section(' ', 1, 1);
                // Taken out first in both cases, so a table switched on twice is still listed
                // once, and "off" needs no branch of its own.
                on.removeAll(name);
                if (e.line.endsWith(" on"))
                    on << name;
            }
            if (e.line.startsWith("row ")) {
                // A row belongs to a table only if exactly one is on. With none on, value(0) gives
                // an empty name instead of reading outside the list, and the test goes on to
                // report the failure.
                EXPECT_EQ(on.size(), 1) << e.line.toStdString();
                out.append({on.value(0), e});
            }
        }
        return out;
    }
    QStringList printed(const QString &name)
    {
        // Gives one entry per print event, so a card that runs over several pages repeats its
        // values. Tests that count cards remove the duplicates first.
        QStringList out;
        for (const report::RecordedEvent &e : engines.last().events)
            if (e.line.startsWith("print ->"))
                out << e.value(name);
        return out;
    }
    QStringList rowValues(const QString &name)
    {
        QStringList out;
        for (const report::RecordedEvent &e : engines.last().rows())
            out << e.value(name);
        return out;
    }
    QString errorOf(const std::function<void()> &f)
    {
        // An empty result means that nothing was thrown. The message is read as UTF-8 because it
        // holds Danish letters.
        try {
            f();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    void choosePeriod(const QDate &fra, const QDate &til)
    {
        // Must be called before the print that opens the dialog. The dates are captured by value,
        // as the handler runs after this method has returned.
        modals.expect("frmVaelgPeriode", [=](QDialog &d) {
            d.findChild<shell::DateEdit *>("deFra")->setValue(fra);
            d.findChild<shell::DateEdit *>("deTil")->setValue(til);
            d.close();
        });
    }

    // Settings are changed before run(), and last() is read after it, so the helpers above see the
    // latest print and not the earlier ones of the same test.
    tests::RecordingEngines engines;
    tests::ScriptedModals modals;
    tests::TempDir dir;
};

TEST_F(MasterCardTest, ContactsThatFillAPageGoOnBeforeTheHistoryAndTheRestFollows)
{
    // Emma: four contacts, two classes, two addresses, one team, two measures.
    school.exec("UPDATE TPERSONRELATION SET PAA_STAMKORT = 1 WHERE HOVEDPERSONID = 2001");
    // Adds persons 9701 and 9702. QString::arg replaces each %1 in the text, so a relation gets
    // the same id as the person it points to.
    for (int i = 1; i <= 2; ++i) {
        school.exec(QString("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (%1, 'Kontakt%2', "
                            "'Hansen')")
                        .arg(9700 + i)
                        .arg(i));
        school.exec(QString("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, "
                            "RELATIONSTYPE, PAA_STAMKORT) VALUES (%1, 2001, %1, 'Kontaktperson', "
                            "1)")
                        .arg(9700 + i));
    }
    // One who left the country is no contact.
    school.exec("UPDATE TPERSON SET STATUS = 90 WHERE ID = 9702");
    // Replaces the contact ruled out above. With Kontakt1 and Kontakt3 counted and Kontakt2 left
    // out, two contacts from the demo data make up the four expected below.
    school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (9703, 'Kontakt3', 'Hansen')");
    school.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, RELATIONSTYPE, "
                "PAA_STAMKORT) VALUES (9703, 2001, 9703, 'Kontaktperson', 1)");
    engines.settings().rowsPerPage = 3;
    run([] { PrintStamkort(nullptr, {"2001"}); });

    const auto rows = tableRows();
    const QStringList order = {":ForaeldreTabel", ":HistorikTabel", ":AdresseHistorikTabel",
                               ":HoldtilmeldingerTabel", ":TiltagTabel"};
    QHash<QString, QList<int>> pages;
    // Starts at the first table's index. A table missing from the order list has index -1 and so
    // fails the check in the loop, as does one that comes back after a later table has begun.
    qsizetype last = 0;
    for (const auto &[table, row] : rows) {
        // A table starts only once the tables before it are done.
        EXPECT_GE(order.indexOf(table), last) << table.toStdString();
        last = order.indexOf(table);
        pages[table] << row.page;
    }
    // Four contacts on pages of three: the one refused opens page 2, the history follows it.
    EXPECT_EQ(pages[":ForaeldreTabel"], (QList<int>{1, 1, 1, 2}));
    ASSERT_FALSE(pages[":HistorikTabel"].isEmpty());
    EXPECT_EQ(pages[":HistorikTabel"].first(), 2);
    QStringList contacts;
    // Contacts are the first table printed, so the first four rows are theirs.
    for (int i = 0; i < 4; ++i)
        contacts << rows[i].second.value("Kontaktperson.Fornavn");
    EXPECT_FALSE(contacts.contains("Kontakt2"));
    EXPECT_TRUE(contacts.contains("Kontakt3"));
    // The expected row counts come from the database itself, so they follow the demo data if that
    // changes.
    const auto count = [&](const QString &sql) { return school.scalar(sql).toInt(); };
    EXPECT_EQ(pages[":AdresseHistorikTabel"].size(),
              count("SELECT COUNT(*) FROM ADRESSE WHERE PERSON_ID = 2001"));
    // A team here is a THOLD row with STAMKLASSE 0 in school year 102; the pupil's own class and
    // teams of other years are left out.
    EXPECT_EQ(pages[":HoldtilmeldingerTabel"].size(),
              count("SELECT COUNT(*) FROM TELEVTILHOLD E INNER JOIN THOLD H ON H.ID = E.HOLDID "
                    "AND H.STAMKLASSE = 0 AND H.SKOLEARID = 102 WHERE E.ELEVID = 2001"));
    // The measures go on over the last pages by themselves.
    const QList<int> measures = pages[":TiltagTabel"];
    EXPECT_EQ(measures.size(),
              count("SELECT COUNT(*) FROM TILTAG_OG_BEREGNET_TILTAG WHERE ELEV_ID = 2001"));
    // Needed before first() and last(), which must not be called on an empty list. Two measures
    // are also the fewest that can spread over two pages.
    ASSERT_GE(measures.size(), 2);
    EXPECT_EQ(rows.last().second.page, measures.last());
    EXPECT_GT(measures.last(), measures.first());
    for (const auto &[table, row] : rows)
        if (row.page == measures.last()) {
            EXPECT_EQ(table, ":TiltagTabel");
        }
    EXPECT_EQ(printed("Elev.Fornavn").first(), "Emma");
}

TEST_F(MasterCardTest, EveryPupilGetsACardAndTheRecordNamesThemAll)
{
    // Two rows to a page make it likely that a card needs several pages, so the names below are
    // reduced to one per card before they are counted.
    engines.settings().rowsPerPage = 2;
    run([] { PrintStamkort(nullptr, {"2001", "2003", "2005"}); });
    QStringList cards = printed("Elev.Fornavn");
    cards.removeDuplicates();
    EXPECT_EQ(cards.size(), 3);
    EXPECT_TRUE(cards.contains("Freja"));
    // Three cards printed in one call leave a single record that names all three pupils, not one
    // record per card.
    const auto found = records("Udskrift af stamkort");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]), (QStringList{"1403134038", "2209134058", "3007134060"}));
    // A card begins on a page of its own.
    int lastPage = 0;
    QString lastPupil;
    // The page is compared only when the pupil changes; further pages of the same card pass
    // unchecked. Since lastPage starts at 0, the first card passes on page 1.
    for (const report::RecordedEvent &e : engines.last().events)
        if (e.line.startsWith("print ->")) {
            if (e.value("Elev.Fornavn") != lastPupil) {
                EXPECT_GT(e.page, lastPage);
            }
            lastPupil = e.value("Elev.Fornavn");
            lastPage = e.page;
        }

    // One bad id refuses the whole call, even though 2001 before it is valid. The record count
    // below stays at 1, so the refused print leaves no record.
    EXPECT_EQ(errorOf([] {
                  PrintStamkort(nullptr, {"2001", "2003) OR (1=1"});
              }),
              "Listen indeholder et ugyldigt id: \"2003) OR (1=1\". Et id skal være et heltal.");
    EXPECT_EQ(records("Udskrift af stamkort").size(), 1);
}

TEST_F(MasterCardTest, TheWaitingListCardOfNoIdsPrintsTheWholeListOfTheYear)
{
    // An empty id list means the whole waiting list of 2027, here three children. For
    // PrintStamkort the ids are always given.
    run([] { PrintVentelisteStamkort(nullptr, 2027, {}); }, false);
    QStringList cards = printed("ElevStamdata.Fornavn");
    cards.removeDuplicates();
    EXPECT_EQ(cards.size(), 3);
    for (const char *name : {"Bertram", "Asger", "Ellen"})
        EXPECT_TRUE(cards.contains(name)) << name;
    for (const report::RecordedEvent &e : engines.last().events)
        if (e.line.startsWith("print ->") && e.value("ElevStamdata.Fornavn") == "Ellen") {
            EXPECT_EQ(e.value("Venteliste.Status"), "Passiv");
            EXPECT_EQ(e.value("Venteliste.Startdato"), "20270801");
        }
    const auto rows = tableRows();
    // Rows are split by table: those of :KommentarTabel are notes, and whatever else was printed
    // is taken as a contact. Lone is expected twice, because contacts are not merged over the run.
    QStringList notes, contacts;
    for (const auto &[table, row] : rows)
        (table == ":KommentarTabel" ? notes : contacts)
            << (table == ":KommentarTabel" ? row.value("Kommentar")
                                           : row.value("Kontaktperson.Fornavn"));
    EXPECT_EQ(notes, QStringList{"Ønsker samme klasse som broderen"});
    EXPECT_EQ(contacts, (QStringList{"Lone", "Lone"}));
    const auto found = records("Udskrift af venteliste stamkort");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]).size(), 3);

    // Chosen children only; an id that is no number prints nothing.
    run([] { PrintVentelisteStamkort(nullptr, 2027, {"5513"}); }, false);
    cards = printed("ElevStamdata.Fornavn");
    cards.removeDuplicates();
    EXPECT_EQ(cards, QStringList{"Ellen"});
    // This is one entry holding two ids, not two entries, and each entry must be a whole number by
    // itself.
    EXPECT_FALSE(errorOf([] { PrintVentelisteStamkort(nullptr, 2027, {"5513,5511"}); }).isEmpty());
}

TEST_F(MasterCardTest, TheSiblingsListGivesAPupilWithoutSiblingsOneLine)
{
    run([] { PrintSoeskendeliste(nullptr, {"2001", "5502", "5511"}); });
    QStringList lines;
    // Each line reads pupil>sibling/class. "Bertram>Asger/" has a sibling without a class, while
    // "Sara>/" is the one line of a pupil with no sibling. They are sorted because the print order
    // is not what is tested.
    for (const report::RecordedEvent &r : engines.last().rows())
        lines << r.value("Person.Fornavn") + ">" + r.value("Familie.Fornavn") + "/" +
                     r.value("Familie.Klassebetegnelse");
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"Bertram>Asger/", "Emma>Oliver/3.A", "Sara>/"}));
    const auto found = records("Udskrift af søskendeliste");
    ASSERT_EQ(found.size(), 1);
    // Three pupils were asked for but five persons are recorded: the siblings Asger and Oliver
    // count as well, since their data is on the list.
    QStringList expected = {"1403134038", "0206174021", "1109164158", "0303214119", "0303214127"};
    expected.sort();
    EXPECT_EQ(persons(found[0]), expected);
}

TEST_F(MasterCardTest, TheMilkListOfAClassWithoutMilkHasNoSummary)
{
    run([] { PrintMaelkKlasseliste(nullptr, {"102", "103"}); });
    EXPECT_EQ(printed("Sidehoved.Holdbetegnelse"), (QStringList{"3.A", "7.B"}));
    QStringList treA, summary;
    // Rows with Liste "1" belong to the summary and the others to pupils. Class 3.A is printed
    // first, so its pupils are the ones on page 1.
    for (const report::RecordedEvent &r : engines.last().rows()) {
        if (r.value("Liste") == "1")
            summary << r.value("Summering.Mælk") + "=" + r.value("Summering.Antal");
        else if (r.page == 1)
            treA << r.value("Elev.Mælk");
    }
    // Without this check the empty join below would also pass if no pupil had been printed.
    // Together they show that the pupils of 3.A are listed, each with a blank milk field.
    EXPECT_FALSE(treA.isEmpty());
    EXPECT_EQ(treA.join(""), "");
    EXPECT_EQ(summary, (QStringList{"Kakaomælk=1", "Minimælk=1", "Sødmælk=1"}));
    ASSERT_EQ(records("Udskrift af mælkeliste").size(), 1);
}

TEST_F(MasterCardTest, TheMilkOverviewCountsClassesApartAndShowsTwentyFourTypes)
{
    // A second "7.B" of the year with two pupils drinking whole milk.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES "
                "(9700, 102, '7.B', 1, 7)");
    // Pupils 9701 and 9702 go into class 9700, which shares its name with class 103 but must get a
    // row and a count of its own.
    for (int i = 1; i <= 2; ++i) {
        school.exec(QString("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (%1, 'Elev', "
                            "'%1')")
                        .arg(9700 + i));
        school.exec(QString("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO) VALUES (%1, "
                            "%1, 9700, '2026-08-01')")
                        .arg(9700 + i));
        school.exec(QString("INSERT INTO TELEVOPLYSNINGER (ELEVID, MAELKEINFO) VALUES (%1, "
                            "'Sødmælk')")
                        .arg(9700 + i));
    }
    // The print replaces the ids in this list with the names of the classes, so it has to be a
    // variable captured by reference, and it is filled again before the next print.
    QStringList ids = {"103", "9700"};
    run([&] { PrintMaelkOversigt(nullptr, ids); }, false);
    EXPECT_EQ(ids, (QStringList{"7.B", "7.B"}));
    // Columns run alphabetically over the types found, so Sødmælk comes third, after Kakaomælk and
    // Minimælk. Its count is therefore read from Antal3.
    EXPECT_EQ(printed("Kolonner.Col3"), QStringList{"Sødmælk"});
    QStringList whole;
    for (const report::RecordedEvent &r : engines.last().rows())
        whole << r.value("Klasse.Betegnelse") + "=" + r.value("Kolonner.Antal3");
    EXPECT_EQ(whole, (QStringList{"7.B=1", "7.B=2"}));

    // 25 kinds of milk in one class: the first 24 alphabetically.
    school.exec("INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE, KLASSETRIN) VALUES "
                "(9800, 102, '9.M', 1, 9)");
    // Types are handed out backwards: pupil 9801 gets Type25 and pupil 9825 gets Type01. Taking
    // the first 24 in pupil order would thus keep Type25 and lose Type01.
    for (int i = 1; i <= 25; ++i) {
        const int id = 9800 + i;
        school.exec(
            QString("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (%1, 'M', '%1')").arg(id));
        school.exec(QString("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO) VALUES (%1, "
                            "%1, 9800, '2026-08-01')")
                        .arg(id));
        school.exec(QString("INSERT INTO TELEVOPLYSNINGER (ELEVID, MAELKEINFO) VALUES (%1, "
                            "'Type%2')")
                        .arg(id)
                        .arg(26 - i, 2, 10, QChar('0')));
    }
    ids = {"9800"};
    run([&] { PrintMaelkOversigt(nullptr, ids); }, false);
    EXPECT_EQ(printed("Kolonner.Col1"), QStringList{"Type01"});
    EXPECT_EQ(printed("Kolonner.Col24"), QStringList{"Type24"});
    // Must hold before the row is indexed below. Each type has one pupil, so the last column
    // counts 1.
    ASSERT_EQ(engines.last().rows().size(), 1);
    EXPECT_EQ(engines.last().rows()[0].value("Kolonner.Antal24"), "1");
    EXPECT_TRUE(engines.last().lines("print").join("").indexOf("Type25") < 0);
}

TEST_F(MasterCardTest, MovementsLeaveOutAChangeOfClassOnConsecutiveDays)
{
    // At Møllebakkeskolen: Noah came from Lyngbakkeskolen to 2.M on 17 August, moved to 4.M on 7
    // September and went back on 26 September; Sara came with no earlier class and left again.
    Bruger().AktuelSkoleId = 5500;
    // The school object is replaced along with the id, so that both stand for school 5500.
    Bruger().Skole = std::make_unique<TSkole>(5500);
    // Runs one of the two prints for a period and gives sorted lines of name, class, date and
    // other school. Arrivals use the start date and the former school, departures the end date and
    // the future school. The surname filter keeps other pupils in the demo data out of the
    // comparison.
    const auto movements = [&](bool incoming, const QDate &fra, const QDate &til) {
        choosePeriod(fra, til);
        run([&] { incoming ? PrintTilgaaendeElever(nullptr) : PrintAfgaaendeElever(nullptr); });
        QStringList out;
        for (const report::RecordedEvent &r : engines.last().rows())
            if (QStringList{"Mikkelsen", "Nørgaard"}.contains(r.value("Elev.efternavn")))
                out << r.value("Elev.fornavn") + " " + r.value("Hold.betegnelse") + " " +
                           r.value(incoming ? "Historik.fra_dato" : "Historik.til_dato") + " " +
                           r.value(incoming ? "Historik.tidligere skolenavn"
                                            : "Historik.fremtidig skolenavn");
        out.sort();
        return out;
    };
    // Noah arrives once: his 4.M entry of 7 September follows 2.M without a gap and is no arrival.
    // Sara's line ends in a blank because she has no earlier school.
    EXPECT_EQ(movements(true, QDate(2026, 8, 1), QDate(2026, 12, 31)),
              (QStringList{"Noah 2.M 20260817 Lyngbakkeskolen", "Sara 2.M 20260901 "}));
    // Noah leaves from 4.M, not 2.M, and his date is 25 September, the last day there before he is
    // back at the other school on the 26th.
    EXPECT_EQ(movements(false, QDate(2026, 8, 1), QDate(2026, 12, 31)),
              (QStringList{"Noah 4.M 20260925 Lyngbakkeskolen", "Sara 2.M 20260920 "}));
    EXPECT_EQ(records("Udskrift af afgående elever").size(), 1);
    // An end before the start: an empty list.
    EXPECT_TRUE(movements(true, QDate(2026, 12, 31), QDate(2026, 8, 1)).isEmpty());
}

TEST_F(MasterCardTest, TheWaitingListComputesTheLevelAndHidesProtectedAddresses)
{
    // Child 5513 is Ellen. Her protection started before the working date of 1 October 2026, so it
    // is in force when the list is printed.
    school.exec("UPDATE TPERSON SET NVNADRBESKHAENSTART = '2024-01-01', NVNADRBESK_LISTER = 0 "
                "WHERE ID = 5513");
    run([] { PrintVenteliste(nullptr, {"5511", "5512", "5513"}, 2029, 2027); });
    EXPECT_EQ(printed("Sidehoved.Venteliste.Ventelisteskoleaar"), QStringList{"2027"});
    QStringList rows;
    for (const report::RecordedEvent &r : engines.last().rows())
        rows << r.value("Elev.Fornavn") + " " + r.value("Venteliste.Trin") + " " +
                    r.value("SøskendePåVenteliste.JaNej") + " " + r.value("Elev.Adresse1");
    rows.sort();
    // Ellen keeps her line, but it ends in a blank where the address would be. Asger and Bertram
    // are each marked "Ja" for a sibling on the list, and their addresses are shown.
    EXPECT_EQ(rows,
              (QStringList{"Asger 2 Ja Kirkevej 5", "Bertram 2 Ja Kirkevej 5", "Ellen 2 Nej "}));
    const auto found = records("Udskrift af venteliste");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(persons(found[0]).size(), 3);
}

} // namespace

namespace {

// The master cards printed by the real engine on the shipped template.
class MasterCardPdfTest : public letters::testing::LetterPrintFixture
{
protected:
    // Holds the PDF until the test is over. This fixture has no RecordingEngines member, so the
    // print goes to the real engine.
    tests::TempDir dir;
};

TEST_F(MasterCardPdfTest, TheCardsOfAClassReadBackWithEachPupilsContacts)
{
    // The same user and date as in MasterCardTest, set here because this fixture does not share
    // its SetUp.
    Bruger().SkoleaarId = 102;
    Bruger().Skoleaar = 2026;
    Bruger().Arbejdsdato = QDate(2026, 10, 1);
    const QString pdf = dir.file("stamkort.pdf");
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(1, pdf);
    PrintStamkort(nullptr, {"2001", "2003", "2005", "2010"});
    QProcess p;
    // pdftotext has to be installed on the machine. The "-" sends the text to standard output, and
    // -layout keeps it placed as on the page.
    p.start("pdftotext", {"-layout", pdf, "-"});
    // Also fails when the program could not be started, so the text is not searched unless
    // pdftotext has run to its end.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *card : {"Stamkort Emma Hansen", "Stamkort Freja O'Brien",
                             "Stamkort Ida Jensen", "Stamkort Clara Lund"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(card))) << card << "\n" << text.toStdString();
    // Each card's contacts follow its own heading.
    const auto after = [&](const char *card, const char *contact) {
        // A contact counts only between its card's heading and the next "Stamkort ". The search
        // for the next heading starts at at + 1, or it would find the same one again. A missing
        // heading or contact gives -1 and so false, and for the last card next is -1, which leaves
        // the end open.
        const qsizetype at = text.indexOf(QString::fromUtf8(card));
        const qsizetype next = text.indexOf("Stamkort ", at + 1);
        const qsizetype found = text.indexOf(QString::fromUtf8(contact), at);
        return at >= 0 && found > at && (next < 0 || found < next);
    };
    EXPECT_TRUE(after("Stamkort Emma Hansen", "Mette Hansen"));
    EXPECT_TRUE(after("Stamkort Emma Hansen", "Lars Hansen"));
    // Sofie's "fi" is a ligature in the PDF: her CPR number stands for her.
    EXPECT_TRUE(after("Stamkort Freja O'Brien", "250888-4020"));
    EXPECT_TRUE(after("Stamkort Freja O'Brien", "Peter O'Brien"));
    EXPECT_TRUE(after("Stamkort Ida Jensen", "Hanne Jensen"));
    EXPECT_TRUE(after("Stamkort Emma Hansen", "Fjordvej 12"));
    EXPECT_TRUE(text.contains("Skolehistorik"));
}

} // namespace
