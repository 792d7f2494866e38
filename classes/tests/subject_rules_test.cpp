/*
 * Checks the rules for subjects, disciplines and offer categories against the demo database. The
 * service first judges a row, answering with an empty text or the reason for refusal, and then
 * picks the id for a new row. The remaining tests cover the questions asked before a deletion, the
 * class counts they are built from, and what a deletion does to the classes.
 */
#include "classes/subject_rules.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

// The rules on the demo database: standard subjects (Dansk, Historie "hi", Hjemkundskab "hj"
// ended in 2014), the demo school's own "Filosofi" (1000, "fil"), standard disciplines with
// "Stavning" (13) and "Orden" (2009) inactive, and the offer category "Modtagetilbud" (1300)
// used by one class in 2025 and two in 2026.
class SubjectRulesTest : public ::testing::Test
{
protected:
    // The members are constructed before SetUp runs, so the service's constructor must not need an
    // attached database.
    void SetUp() override { school.attach(database); }

    tests::TestDatabase school{local::SchemaKind::School, true};
    // Members are built in the order they are declared, so database and transaction have to stand
    // before the service that is given them.
    db::Database database;
    db::Transaction transaction{database};
    TFagDisciplinService service{database, transaction};
};

// The first failing rule gives the answer. With both texts empty only the name is reported, and
// the short name is checked for being empty before either is compared with other rows.
TEST_F(SubjectRulesTest, ASubjectIsCheckedInOrderBeforeItIsPosted)
{
    const struct
    {
        // An empty id stands for a new row. A row with an id is not compared with itself, so
        // subject 1000 may keep its code "fil".
        QVariant id;
        QString navn;
        QString kort;
        int skole;
        QString expected;
    } cases[] = {
        {{}, "", "", 1, "Betegnelse må ikke være tom"},
        {{}, "Astronomi", "", 1, "Kort betegnelse må ikke være tom"},
        {{}, "DANSK", "zz", 1, "Betegnelsen \"DANSK\" er allerede i brug"},
        {{}, "filosofi", "zz", 1, "Betegnelsen \"filosofi\" er allerede i brug"},
        {{}, "Filosofi", "fil", 3, ""}, // another school's own subject and code
        {1000, "Filosofi og etik", "fil", 1, ""},
        {{}, "Astronomi", "HI", 1, "Fagkoden \"HI\" er allerede i brug"},
        {{}, "Astronomi", "fil", 1, "Fagkoden \"fil\" er allerede i brug"},
        {{}, "Astronomi", "hj", 1, ""}, // Hjemkundskab is no longer valid
        {{}, "Astronomi", "as", 1, ""},
    };
    // The last argument is the school year. Hjemkundskab ended in 2014, so its code is free again
    // in 2026, while "HI" still collides with "hi" because case is ignored.
    for (const auto &c : cases)
        EXPECT_EQ(service.KontrollerFag({c.id, c.navn, c.kort}, c.skole, 2026), c.expected)
            << c.navn.toStdString() << " " << c.kort.toStdString();
}

TEST_F(SubjectRulesTest, ADisciplineNeedsANameNoActiveDisciplineHas)
{
    const struct
    {
        QVariant id;
        QString navn;
        QString expected;
    } cases[] = {
        {{}, "", "Betegnelse må ikke være tom"},
        {{}, "LÆSNING", "Betegnelsen \"LÆSNING\" er allerede i brug"},
        {11, "Læsning", ""},
        {{}, "Stavning", ""}, // inactive
        {{}, "Diktat", ""},
    };
    // Case is ignored for Danish letters too: LÆSNING meets Læsning. Row 11 may keep its own name,
    // and the name of an inactive discipline is free.
    for (const auto &c : cases)
        EXPECT_EQ(service.KontrollerDisciplin({c.id, c.navn}), c.expected) << c.navn.toStdString();
}

TEST_F(SubjectRulesTest, ANewRowTakesASameNamedIdOrTheRaisedGeneratorAndNeverAStandardId)
{
    // Before the raise the generator still hands out standard ids.
    EXPECT_EQ(service.NytFagId("Astronomi", 1).Afvisning,
              "Betegnelsen \"Astronomi\" kan ikke bruges til nye fag.");
    // Has to come before new ids are asked for. Until then the same call for "Astronomi" is
    // refused.
    service.HaevGeneratorer();
    service.HaevGeneratorer(); // a second raise leaves a generator past 1000 alone
    const struct
    {
        QString navn;
        int skole;
        int id; // 0: a fresh id of at least 1000
        QString afvisning;
    } fag[] = {
        {"Historie", 1, 11, "Betegnelsen \"Historie\" kan ikke bruges til nye fag."},
        {"filosofi", 1, 1000, ""},
        {"Filosofi", 3, 0, ""}, // another school's subject is not taken over
        {"Astronomi", 1, 0, ""},
    };
    // A refused name still returns the id it met, as with 11 for Historie. Filosofi gives its own
    // school the existing id 1000, whatever the case of the letters.
    for (const auto &c : fag) {
        const TIdValg valg = service.NytFagId(c.navn, c.skole);
        EXPECT_EQ(valg.Afvisning, c.afvisning) << c.navn.toStdString();
        // A fresh id depends on where the generator stands, so just its lower bound can be
        // checked.
        if (c.id)
            EXPECT_EQ(valg.Id, c.id) << c.navn.toStdString();
        else
            EXPECT_GE(valg.Id, FoersteBrugerId) << c.navn.toStdString();
    }
    const struct
    {
        QString navn;
        int id;
        QString afvisning;
    } discipliner[] = {
        {"stavning", 13, "Betegnelsen \"stavning\" kan ikke bruges til nye discipliner."},
        {"Orden", 2009, ""}, // an inactive discipline's id is taken again
        {"Diktat", 0, ""},
    };
    // Stavning and Orden are both inactive, but 13 lies below the first user id and is refused,
    // while 2009 lies above it and is used again.
    for (const auto &c : discipliner) {
        const TIdValg valg = service.NytDisciplinId(c.navn);
        EXPECT_EQ(valg.Afvisning, c.afvisning) << c.navn.toStdString();
        if (c.id)
            EXPECT_EQ(valg.Id, c.id) << c.navn.toStdString();
        else
            EXPECT_GE(valg.Id, FoersteBrugerId) << c.navn.toStdString();
    }
}

// A look-up by name now meets two rows, and has to answer with one of them without failing. The
// lower id, 11, is expected rather than 1500.
TEST_F(SubjectRulesTest, TwoRowsOfTheSameNameDoNotBreakTheIdLookUp)
{
    school.exec("INSERT INTO TFAG (ID, KORT_BETEGNELSE, LANG_BETEGNELSE, BRUGEROPRETTET, "
                "SKOLE_ID, AKTIV, FRA_SKOLEAAR) VALUES (1500, 'hi2', 'Historie', 1, 1, 1, 1990)");
    school.exec("INSERT INTO TDISCIPLIN (ID, BETEGNELSE, BRUGEROPRETTET) VALUES (1500, "
                "'Læsning', 1)");
    EXPECT_EQ(service.NytFagId("HISTORIE", 1).Id, 11);
    EXPECT_EQ(service.NytDisciplinId("læsning").Id, 11);
}

// Without classes the question stands alone. Otherwise a warning follows and then a line for each
// school year, with \r as the line break.
TEST(TaxonomyQuestions, OneLinePerSchoolYearWhoseClassesUseTheRow)
{
    const QList<TSkoleaarAntal> toAar{{2025, 1}, {2026, 2}};
    EXPECT_EQ(SletKlassekategoriSpoergsmaal("Modtagetilbud", {}),
              "Sikker på du vil slette tilbudskategorien Modtagetilbud? Evt. underliggende "
              "tilbudstyper vil også blive slettet.");
    EXPECT_EQ(SletKlassekategoriSpoergsmaal("Modtagetilbud", toAar),
              "Sikker på du vil slette tilbudskategorien Modtagetilbud? Evt. underliggende "
              "tilbudstyper vil også blive slettet.\r\rDer er følgende antal klasser der bruger "
              "denne tilbudskategori. Tilbudskategorien vil blive nulstillet for disse "
              "klasser.\rSkoleåret 2025 : 1\rSkoleåret 2026 : 2");
    // The name holds a %1 of its own, which must come out unchanged and not be taken for a place
    // to fill in.
    EXPECT_EQ(SletTilbudstypeSpoergsmaal("Modtagehold %1", {}),
              "Sikker på du vil slette tilbudstypen Modtagehold %1?");
    EXPECT_EQ(SletTilbudstypeSpoergsmaal("Modtagehold", {{2026, 1}}),
              "Sikker på du vil slette tilbudstypen Modtagehold?\r\rDer er følgende antal klasser "
              "der bruger denne tilbudstype. Tilbudstypen vil blive nulstillet for disse "
              "klasser.\rSkoleåret 2026 : 1");
}

TEST_F(SubjectRulesTest, ClassesAreCountedPerSchoolYearAndLoseADeletedCategory)
{
    // Turns the counts into text such as "2025:1 2026:2", so the order of the years is checked
    // along with the numbers.
    const auto counts = [&](TTaksonomiNiveau niveau, int id) {
        QStringList lines;
        for (const TSkoleaarAntal &a : KlasserPrSkoleaar(database, transaction, niveau, id))
            lines << QString::asprintf("%d:%d", a.Skoleaar, a.Antal);
        return lines.join(' ');
    };
    EXPECT_EQ(counts(TTaksonomiNiveau::Klassekategori, 1300), "2025:1 2026:2");
    // The category has two classes in 2026 but this offer type just one, since class 1302 uses
    // type 1301.
    EXPECT_EQ(counts(TTaksonomiNiveau::Tilbudstype, 1300), "2025:1 2026:1");
    // A type that no class uses gives no lines at all, not a line with 0.
    EXPECT_EQ(counts(TTaksonomiNiveau::Tilbudstype, 3), "");

    // Shows each class as id=category/type, with null written as 0. The inner query sorts the rows
    // before LIST joins them, so that the text can be compared as a whole.
    const QString classes = "SELECT LIST(ID || '=' || COALESCE(KLASSEKATEGORI_ID, 0) || '/' || "
                            "COALESCE(TILBUDSTYPE_ID, 0), ' ') FROM (SELECT * FROM THOLD WHERE "
                            "ID BETWEEN 1300 AND 1302 ORDER BY ID)";
    // These are plain DELETE statements without the service, so the database itself has to clear
    // the references. Here class 1302 loses its type but keeps its category.
    school.exec("DELETE FROM TILBUDSTYPE WHERE ID = 1301");
    EXPECT_EQ(school.scalar(classes).toString(), "1300=1300/1300 1301=1300/1300 1302=1300/0");
    // Deleting the category clears both columns in all three classes, since the offer types under
    // it go as well.
    school.exec("DELETE FROM KLASSEKATEGORI WHERE ID = 1300");
    EXPECT_EQ(school.scalar(classes).toString(), "1300=0/0 1301=0/0 1302=0/0");
    EXPECT_EQ(
        school.scalar("SELECT COUNT(*) FROM TILBUDSTYPE WHERE KLASSEKATEGORI_ID = 1300").toInt(),
        0);
}

} // namespace
