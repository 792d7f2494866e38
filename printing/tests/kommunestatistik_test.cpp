/*
 * Tests pupil statistics from the table of counts up to the recorded print. The first test fills
 * an in-memory table directly. The fixture tests sign in as a school or an administration, queue
 * the dialog answers, run a printout and read back the rows and variables kept by the last
 * recording engine. Sign-in and answers must be in place before the print call, because the
 * printout uses them while it runs. The last test opens each designer and compares the stored
 * template with the names the designer was offered.
 */
#include "core/printdata/mem_data.h"
#include "printing/engine/template.h"
#include "printing/library/fordeling_skoler.h"
#include "printing/library/kommunestatistik.h"
#include "printing/library/udskrift_tiltag.h"
#include "printing/tests/havbjerg_fixture.h"

#include <gtest/gtest.h>

using namespace printing;

namespace {

TEST(Elevfordeling, AResultRowMakesItsSchoolsRowAndFillsItsLevel)
{
    TMemData t;
    t.SetFields(ElevfordelingKolonner());
    // Two columns besides the counts, then six counts for each of eleven levels: 68 in all.
    EXPECT_EQ(t.Fields().size(), 2 + 6 * 11);

    const struct
    {
        QString kode;
        // countType picks the column within the level: 1 is ANTAL_ELEVER, 2 ANTAL_SPEC_ELEVER, 3
        // ANTAL_SPEC_ENKELTINTEGREREDE_ELEVER, 5 ANTAL_MODT_KLASSE_ELEVER and 6 ANTAL_PPR. Two
        // rows with the same school, level and type add up, so 2 and 1 special pupils become 3.
        int trin, countType;
        QVariant antal;
    } rows[] = {
        {"751011", 3, 1, 20},         // makes the school's row
        {"751011", 3, 2, 2},          // special pupils
        {"751011", 3, 2, 1},          // a second part's row adds
        {"751011", 4, 3, 5},          // another level of a known school
        {"751011", 3, 6, 2},          // PPR
        {"751011", 3, 4, QVariant()}, // an empty count is 0
        {"751012", 0, 5, 1},          // a second school
    };
    for (const auto &r : rows)
        AddElevfordeling(t, r.kode, "Skole " + r.kode, r.trin, r.countType, r.antal);
    // Seven result rows give two table rows, one per school code. The cells below are read by row
    // index, so the count has to be right first.
    ASSERT_EQ(t.RecordCount(), 2);

    const struct
    {
        int row;
        const char *column;
        // A new row starts its counts at 0, except that ANTAL_ELEVER stays empty for levels other
        // than the one that made the row. Level 4 shows this: it later receives 5 in another
        // column, yet its ANTAL_ELEVER remains empty.
        QVariant value; // invalid: empty
    } cells[] = {
        {0, "3_ANTAL_ELEVER", 20},
        {0, "3_ANTAL_SPEC_ELEVER", 3},
        {0, "3_ANTAL_SPEC_ENKELTINTEGREREDE_ELEVER", 0},
        {0, "3_ANTAL_2SPROGEDE_ELEVER", 0},
        {0, "3_ANTAL_MODT_KLASSE_ELEVER", 0},
        {0, "3_ANTAL_PPR", 2},
        {0, "4_ANTAL_ELEVER", QVariant()}, // not the level that made the row
        {0, "4_ANTAL_SPEC_ENKELTINTEGREREDE_ELEVER", 5},
        {0, "10_ANTAL_PPR", 0},
        {0, "0_ANTAL_ELEVER", QVariant()},
        {1, "SKOLENAVN", "Skole 751012"},
        {1, "0_ANTAL_ELEVER", 0},
        {1, "0_ANTAL_MODT_KLASSE_ELEVER", 1},
        {1, "3_ANTAL_ELEVER", QVariant()},
        {1, "5_ANTAL_PPR", 0},
    };
    for (const auto &c : cells) {
        const QVariant v = t.Value(c.row, c.column);
        // Presence is compared apart from the value, since an empty cell and a cell holding 0 are
        // different results here.
        EXPECT_EQ(v.isValid() && !v.isNull(), c.value.isValid()) << c.row << " " << c.column;
        if (c.value.isValid()) {
            EXPECT_EQ(v.toString(), c.value.toString()) << c.row << " " << c.column;
        }
    }
}

// Signed in at Havbjerg's administration; Aarhus's main school Fjordskolen (11) has two
// departments.
class KommunestatistikTest : public printtest::HavbjergFixture
{
protected:
    void SetUp() override
    {
        HavbjergFixture::SetUp();
        // Replaces the signed-in school after the base has set school year and work date. Tests
        // that need another user call signInAt again.
        signInAt(480, 480900, "Havbjerg Kommune, Skoleafdelingen", 480, true);
    }
    void TearDown() override
    {
        // The chooser is installed through a free function, and one test's chooser captures that
        // test's local list by reference. Clearing it keeps a later test from calling it when the
        // list is gone.
        SetVaelgKommuner({});
        HavbjergFixture::TearDown();
    }

    // key: the values of the columns, for each row, sorted.
    QStringList rows(const QStringList &columns, const QString &key = "Skole.Navn")
    {
        QStringList out;
        for (const report::RecordedEvent &row : engines.last().rows()) {
            QStringList values;
            for (const QString &c : columns)
                values << row.value(c);
            // An empty value still gets its separator, so blanks in an expected text count
            // columns: "Engskolen:   0  0  " has values only in the third and fifth of seven
            // columns.
            out << row.value(key) + ": " + values.join(" ");
        }
        // Sorting makes the comparison independent of the order in which the rows were printed.
        out.sort();
        return out;
    }
};

TEST_F(KommunestatistikTest, AnAdministrationsSummaryHasARowPerOwnSchool)
{
    // The administration itself (480) and the private school (484) are not among its own schools.
    EXPECT_EQ(GetEgneSkoleIds(480), (QStringList{"481", "482", "483"}));
    // A second language measure for Karim at Klitskolen (kept out of the demo rows: the type's
    // own tests remove it).
    school.exec("INSERT INTO TILTAG (ID, ELEV_ID, TILTAG_TYPE_ID, FRA_DATO, TIL_DATO, "
                "HENVIST_AF_PPR) VALUES (48990, 48110, 1, '2026-08-15', '2027-06-30', 0)");
    printDialogs.answerOptions(2);
    // 78 is the printout's id in UDSKRIFT, the same number the template test below looks up.
    PrintTiltagSummeret(nullptr, 78);
    // Level 1: all, single-integrated, PPR; level 2 (none at Havbjerg Skole); level 5 special.
    EXPECT_EQ(rows({"AntalElever.01", "AntalSpecEnkeltIntegreredeElever.01", "AntalEleverPPR.01",
                    "AntalElever.02", "AntalEleverPPR.02", "AntalSpecElever.05",
                    "AntalSpecEnkeltIntegreredeElever.03"}),
              (QStringList{"Engskolen:   0  0  ", "Havbjerg Skole: 5 1 1  0 2 1",
                           "Klitskolen:   0 2 0  "}));
    EXPECT_EQ(rows({"Antal2SprogedeElever.02", "AntalModtageKlasseElever.06"}),
              (QStringList{"Engskolen:  ", "Havbjerg Skole:  ", "Klitskolen: 1 1"}));
    EXPECT_EQ(rows({"AntalElever.IALT"}),
              (QStringList{"Engskolen: 2", "Havbjerg Skole: 10", "Klitskolen: 4"}));
}

TEST_F(KommunestatistikTest, AMainSchoolsSummaryHasARowPerDepartment)
{
    signInAt(11, 751011, "Fjordskolen", 751, false);
    // signInAt builds a new TSkole, so the flag must be set after it; set earlier it would
    // disappear with the old object.
    Bruger().Skole->Hovedskole = true;
    printDialogs.answerOptions(2);
    PrintTiltagSummeret(nullptr, 76);
    // Syd has no count at level 2, which leaves the trailing blank after its 1.
    EXPECT_EQ(rows({"AntalElever.01", "AntalElever.02"}),
              (QStringList{"Fjordskolen, afdeling Nord: 2 1", "Fjordskolen, afdeling Syd: 1 "}));
}

TEST_F(KommunestatistikTest, FifthSeptemberPrintsAListPerChosenMunicipalityInTheChoosersOrder)
{
    signInAt(484, 480004, "Havbjerg Friskole", 480, false);
    QStringList offered;
    // Stands in for the municipality dialog. It walks the data set it is handed, which holds one
    // row per pupil and not per municipality, and notes each code before it answers.
    SetVaelgKommuner([&](QWidget *, db::DataSet &pupils) -> std::optional<QStringList> {
        for (; !pupils.eof(); pupils.next())
            offered << pupils.fieldByName("KOMMUNE_KODE").asString();
        // The answer reverses the order in which the codes were offered, so a printout that
        // followed the data set instead of the choice would fail the checks below.
        return QStringList{"751", "480"};
    });
    printDialogs.answerOptions(2);
    Print5SeptemberElever(nullptr);

    // Without sort criteria the rows come by municipality alone; the pupil who came after
    // 5 September is not one of them.
    EXPECT_EQ(offered, (QStringList{"480", "480", "480", "751"}));
    EXPECT_EQ(printed("Kommune.Kode"), (QStringList{"751", "480"}));
    EXPECT_EQ(printed("Kommune.Navn"), (QStringList{"Aarhus", "Havbjerg"}));
    EXPECT_EQ(printed("Skole.Navn"), (QStringList{"Havbjerg Friskole", "Havbjerg Friskole"}));
    QStringList lists;
    for (const report::RecordedEvent &row : engines.last().rows())
        lists << row.value("Elev.Fornavn") + " " + row.value("Elev.Klassetrin") + " " +
                     row.value("Elev.Under13");
    // First name, level and the under-13 flag. The only pupil from 751 comes first because that
    // municipality was chosen first.
    EXPECT_EQ(lists.first(), "Asger 4 1");
    EXPECT_EQ(lists.size(), 4);
    // Each municipality's list ends its own fields, so two lists give two end lines in one run.
    EXPECT_EQ(engines.last().lines("fields end").size(), 2);
    const auto found = records("Udskrift af 5. september elever");
    ASSERT_EQ(found.size(), 1);

    // "Vælg kommuner" cancelled: nothing printed, nothing recorded.
    SetVaelgKommuner([](QWidget *, db::DataSet &) { return std::optional<QStringList>(); });
    printDialogs.answerOptions(2);
    Print5SeptemberElever(nullptr);
    EXPECT_TRUE(engines.last().rows().isEmpty());
    // The one record is that of the first run; the cancelled run must not add a second.
    EXPECT_EQ(records("Udskrift af 5. september elever").size(), 1);
}

TEST_F(KommunestatistikTest, SkemaBCountsOnFifthSeptemberWhateverTheWorkDate)
{
    signInAt(484, 480004, "Havbjerg Friskole", 480, false);
    // The dates lie after 5 September, in the following calendar year and before 5 September.
    // Skoleaar stays 2026 throughout, so the same four pupils must be counted each time.
    for (const QDate &workDate : {QDate(2026, 10, 15), QDate(2027, 6, 1), QDate(2026, 8, 20)}) {
        Bruger().Arbejdsdato = workDate;
        printDialogs.answerOptions(2);
        PrintSkemaB(nullptr);
        EXPECT_EQ(printed("Elever.Antal_4Klasse"), QStringList{"4"})
            << workDate.toString().toStdString();
        EXPECT_EQ(printed("Elever.AntalIalt"), QStringList{"4"});
        EXPECT_EQ(printed("Elever.Antal999"), QStringList{"0"});
    }

    printDialogs.answerOptions(2);
    PrintSkemaC(nullptr);
    // Rows here belong to a municipality, hence the other key. Their 3 and 1 pupils add up to the
    // 4 that Skema B counts.
    EXPECT_EQ(rows({"AntalElever.Under_13", "AntalElever.Over_13", "AntalElever.HerAfSFO"},
                   "Kommune.Kode"),
              (QStringList{"480: 3 0 0", "751: 1 0 0"}));
}

TEST_F(KommunestatistikTest, PupilCountChangesPrintTheCallersRowsWithTheListType)
{
    // The data set reads through this transaction, which is therefore committed only after the
    // last print has taken its rows from it.
    db::Transaction tr(school.database());
    db::DataSet ds(&school.database(), &tr);
    // The overview's columns: the school, then the twelve counts of pupils come and gone.
    const QString counts =
        "0 AS FRA_UDEFINERBAR, %1 AS FRA_ANDEN_KOMMUNE, 0 AS FRA_EGEN_FOLKESKOLE, "
        "0 AS FRA_PRIVAT_ELLER_EFTERSKOLE, 0 AS FRA_ANDEN_SKOLE, %2 AS FRASUM, "
        "0 AS TIL_UDEFINERBAR, 0 AS TIL_ANDEN_KOMMUNE, 0 AS TIL_EGEN_FOLKESKOLE, "
        "0 AS TIL_PRIVAT_ELLER_EFTERSKOLE, 0 AS TIL_ANDEN_SKOLE, 0 AS TILSUM";
    // RDB$DATABASE holds a single row, so each SELECT yields one line. arg fills the lowest
    // placeholder first: arg(2).arg(1) makes FRA_ANDEN_KOMMUNE 2 and FRASUM 1. The sums differ
    // from their parts, so a printout that added up by itself instead of passing on the caller's
    // FRASUM would fail.
    ds.setSelectSQL("SELECT 'Klitskolen' AS SKOLENAVN, 480002 AS SKOLEKODE, " +
                    counts.arg(2).arg(1) +
                    " FROM RDB$DATABASE UNION ALL SELECT 'Engskolen', 480003, " +
                    counts.arg(0).arg(4) + " FROM RDB$DATABASE");
    ds.open();
    const struct
    {
        QString listType;
        // The type is printed in lower case whatever the caller's spelling, and "klasse" comes out
        // as an empty text.
        QStringList printedType;
    } cases[] = {{"Skole", {"skole"}}, {"TRIN", {"trin"}}, {"klasse", {""}}};
    // The same open data set serves all three prints, and both rows are expected each time, so a
    // print cannot rely on where the previous one left the cursor.
    for (const auto &c : cases) {
        printDialogs.answerOptions(2);
        PrintElevtalAendringsoversigt(nullptr, c.listType, ds, QDate(2026, 8, 1),
                                      QDate(2026, 9, 30));
        EXPECT_EQ(printed("ListType"), c.printedType) << c.listType.toStdString();
        EXPECT_EQ(printed("IntervalStart"), QStringList{"20260801"});
        // Ident joins the school's name with its code in parentheses.
        EXPECT_EQ(rows({"FRA_ANDEN_KOMMUNE", "FRASUM"}, "Ident"),
                  (QStringList{"Engskolen (480003): 0 4", "Klitskolen (480002): 2 1"}));
    }
    tr.commit();
}

// Each shipped template is its printout's default and uses only names the printout defines.
TEST_F(KommunestatistikTest, TheShippedTemplatesUseOnlyTheNamesOfTheirPrintouts)
{
    const struct
    {
        // The id is the printout's key in UDSKRIFT and must belong to the same printout as the
        // design call beside it.
        int id;
        std::function<void()> design;
    } cases[] = {
        {4, [] { DesignTiltagDetaljeret(nullptr); }},
        {42, [] { DesignFordelingAlleElever(nullptr); }},
        {43, [] { DesignEleverIPrivatskole(nullptr); }},
        {44, [] { DesignEleverPrDistrikt(nullptr); }},
        {45, [] { DesignEleverPrLaerer(nullptr); }},
        {46, [] { DesignEleverIEgneSkoler(nullptr); }},
        {57, [] { DesignAargangeFordeltPaaDistrikt(nullptr); }},
        {62, [] { DesignElevtalAendringsdetaljer(nullptr); }},
        {63, [] { DesignElevtalAendringsoversigt(nullptr); }},
        {65, [] { Design5SeptemberElever(nullptr); }},
        {66, [] { DesignSkemaB(nullptr); }},
        {67, [] { DesignSkemaC(nullptr); }},
        {76, [] { DesignTiltagSummeret(nullptr, 76); }},
        {77, [] { DesignTiltagSummeret(nullptr, 77); }},
        {78, [] { DesignTiltagSummeret(nullptr, 78); }},
        {87, [] { DesignEleverIEgneSkolerModersmaal(nullptr); }},
        {115, [] { DesignEleverIEgneSkolerDetaljeret(nullptr); }},
    };
    for (const auto &c : cases) {
        QStringList defined;
        printDialogs.chooseTemplate();
        // The handler runs during c.design() and fills the list through the reference, so it has
        // to be queued before that call and the list read after it.
        printDialogs.answerDesigner([&defined](printing::DesignRequest &request) {
            for (const report::DefinedName &name : request.names)
                defined << name.name;
        });
        c.design();
        db::Transaction tr(shared.database());
        db::Query q(shared.database(), tr,
                    "SELECT S.SKABELON_FIL FROM UDSKRIFT U JOIN SKABELON S ON "
                    "S.ID = U.DEFAULT_SKABELON_ID WHERE U.ID = :ID AND S.EJER_TYPE_ID = 1");
        q.setParam("ID", c.id);
        q.execQuery();
        // Without a row there is no template to parse, so this stops the test. A default template
        // with another EJER_TYPE_ID also gives no row.
        ASSERT_FALSE(q.eof()) << c.id;
        const report::Template t = report::Template::parse(q.fieldByName("SKABELON_FIL").asBytes());
        EXPECT_EQ(t.projectType, 2) << c.id;
        // Names that begin with '@' are accepted without being defined by the printout.
        for (const QString &name : t.names())
            EXPECT_TRUE(name.startsWith('@') || defined.contains(name))
                << c.id << " " << name.toStdString();
        tr.commit();
    }
}

} // namespace
