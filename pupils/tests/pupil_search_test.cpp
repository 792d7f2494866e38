/*
 * Runs the pupil search's SQL on a demo school database and compares the pupil ids it returns with
 * those expected. A test fills a TSoegeKriterier, SearchParameters turns it into named values,
 * SearchSelectText gives the statement, and search() binds, opens and collects. The tests start
 * from at(), which fixes the working date, and then change what they examine. Results are compared
 * as whole sets, so a pupil too many fails a test just as one too few does.
 */
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "pupils/pupil_search_rules.h"
#include "tests/support/test_database.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// The demo Søgeby Kommune: administration 1900; Søgeby Skole 1901 (Anna 1901 in 3.A, Bo 1902 in
// 7.B, Dennis 1904 on a waiting list, Eva 1905 left in June) with its department 1903 (Frej
// 1906); Søgeby Friskole 1902 (Cecilie 1903).
class PupilSearchProcedureTest : public ::testing::Test
{
protected:
    // Each call opens a transaction and a dataset of its own, so calls share no state but the
    // database. The ids come back as a set: row order does not matter to the comparison, and a
    // repeated row would not show.
    std::set<int> search(const TSoegeKriterier &K, bool Hovedskole = false,
                         const QList<TSoegeParameter> &Saerlige = {})
    {
        // The dataset holds the address of this transaction, so the transaction is declared first
        // and destroyed last.
        db::Transaction read(school.database(), db::Transaction::readParams);
        db::DataSet ds(&school.database(), &read);
        ds.setSelectSQL(SearchSelectText(Hovedskole));
        for (const TSoegeParameter &p : SearchParameters(K))
            ds.setParam(p.Navn, p.Vaerdi);
        for (const TSoegeParameter &p : Saerlige)
            ds.setParam(p.Navn, p.Vaerdi);
        ds.open();
        std::set<int> ids;
        const int id = ds.fieldIndex(QStringLiteral("ID"));
        // The STATUS column has to be in the result as well. This must be an EXPECT: the ASSERT
        // macros return without a value and do not compile in a function that returns one.
        EXPECT_GE(ds.fieldIndex(QStringLiteral("STATUS")), 0);
        for (int row = 0; row < ds.recordCount(); ++row)
            ids.insert(ds.value(row, id).toInt());
        return ids;
    }
    // The date is fixed at 1 December 2026 so that the outcome does not change with the day of the
    // run; pupils count as present or gone as of that date.
    static TSoegeKriterier at(int SkoleId)
    {
        TSoegeKriterier k;
        k.Arbejdsdato = QDate(2026, 12, 1);
        k.SkoleId = SkoleId;
        return k;
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
};

// One row of the table below. Set changes a baseline that the loop has prepared, so it names just
// the fields under test; Expected is the complete result and not a sample of it.
struct SearchCase
{
    const char *Name;
    std::function<void(TSoegeKriterier &)> Set;
    std::set<int> Expected;
};

} // namespace

// The baseline is {1901, 1902, 1903, 1906}. Dennis (1904) joins it when the waiting list is
// included, and Eva (1905) is found by the cases for pupils who have left or have no schooling.
// Where a case expects the baseline itself, as "with schooling" does, it shows that the criterion
// loses nobody.
TEST_F(PupilSearchProcedureTest, EachCriterionKeepsItsPupilsAtTheAdministration)
{
    // Texts match without regard to case, with * for a run of characters and ? for one: "a*" finds
    // Anna and "B?rg" finds Bo. A name and a phone must belong to the same parent: "Mona*" as the
    // mother's name gives 1901 and "5050*" as the father's phone gives 1902, but both as the
    // mother's give nobody. The quote in the last case has to stay part of the surname, which no
    // pupil has.
    const SearchCase cases[] = {
        {"no criteria", [](auto &) {}, {1901, 1902, 1903, 1906}},
        {"waiting list", [](auto &k) { k.Venteliste = true; }, {1901, 1902, 1903, 1904, 1906}},
        {"first name", [](auto &k) { k.Fornavn = "a*"; }, {1901}},
        {"last name", [](auto &k) { k.Efternavn = "B?rg"; }, {1902}},
        {"cpr", [](auto &k) { k.Cpr = "040315-1009"; }, {1901}},
        {"cpr pattern", [](auto &k) { k.Cpr = "0706*"; }, {1902}},
        {"born from", [](auto &k) { k.FoedtFra = QDate(2015, 1, 1); }, {1901, 1903, 1906}},
        {"born to", [](auto &k) { k.FoedtTil = QDate(2014, 12, 31); }, {1902}},
        {"girls", [](auto &k) { k.Kvinde = true; }, {1901, 1903}},
        {"boys", [](auto &k) { k.Mand = true; }, {1902, 1906}},
        {"address", [](auto &k) { k.Adresse = "*VEJ*"; }, {1901, 1903}},
        {"postcode", [](auto &k) { k.Postnummer = "19*"; }, {1901, 1903}},
        {"town", [](auto &k) { k.Bynavn = "søge*"; }, {1901, 1903}},
        {"phone", [](auto &k) { k.Tlf = "2222*"; }, {1902}},
        {"municipality", [](auto &k) { k.KommuneId = 190; }, {1901, 1903, 1906}},
        {"unknown municipality", [](auto &k) { k.UkendtKommune = true; }, {1902}},
        {"any paying municipality", [](auto &k) { k.BetalingsKommuneAlle = true; }, {1901, 1902}},
        {"paying municipality", [](auto &k) { k.BetalingsKommuneId = 751; }, {1902}},
        {"school districts", [](auto &k) { k.Skoledistrikt = "2,10"; }, {1901, 1903}},
        {"road code", [](auto &k) { k.Vejkode = "345"; }, {1902}},
        {"secret address", [](auto &k) { k.HemmeligAdresse = true; }, {1901}},
        {"secret phone", [](auto &k) { k.HemmeligTlf = true; }, {1902}},
        {"remark", [](auto &k) { k.Kommentar = "*nødder*"; }, {1903}},
        {"photo yes", [](auto &k) { k.FototilladelseIndex = 1; }, {1901}},
        {"photo no", [](auto &k) { k.FototilladelseIndex = 2; }, {1902}},
        {"free of christianity", [](auto &k) { k.FritagetKristendom = true; }, {1903}},
        {"level from", [](auto &k) { k.KlassetrinFra = "4"; }, {1902, 1903}},
        {"level to", [](auto &k) { k.KlassetrinTil = "3"; }, {1901, 1906}},
        {"class", [](auto &k) { k.KlasseId = 1902; }, {1902}},
        {"events", [](auto &k) { k.HaendelseSum = 1 + 8; }, {1902}},
        {"referral reason", [](auto &k) { k.HenvisningsAarsagId = 2; }, {1902}},
        {"citizenship", [](auto &k) { k.Statsborgerskab = {1990}; }, {1902}},
        {"country of birth",
         [](auto &k) {
             // One matching entry is enough: a pupil has one country of birth, yet Anna is found
             // by a list of two.
             k.Foedeland = {208, 5};
         },
         {1901}},
        {"mother tongue", [](auto &k) { k.Modersmaal = {1991}; }, {1902}},
        {"mother tongue not danish", [](auto &k) { k.ModersmaalForskellig = true; }, {1902}},
        {"citizenship not danish", [](auto &k) { k.StatsborgerskabIkkeDansk = true; }, {1902}},
        {"born outside denmark", [](auto &k) { k.FoedelandIkkeDanmark = true; }, {1902}},
        {"own schools", [](auto &k) { k.EgneSkoler = true, k.EgneSkolerListe = ",1902,"; }, {1903}},
        {"school", [](auto &k) { k.ValgtSkoleId = 1903; }, {1906}},
        {"school type", [](auto &k) { k.SkoletypeVaerdi = SkoletypeItemValue(5, 1); }, {1903}},
        {"left in a period",
         [](auto &k) { k.ForladtFra = QDate(2026, 6, 1), k.ForladtTil = QDate(2026, 7, 31); },
         {1905}},
        {"mother's name", [](auto &k) { k.MorNavn = "Mona*"; }, {1901}},
        {"father's name", [](auto &k) { k.FarNavn = "per berg"; }, {1902}},
        {"mother's phone", [](auto &k) { k.MorTelefon = "4040*"; }, {1901}},
        {"father's phone", [](auto &k) { k.FarTelefon = "5050*"; }, {1902}},
        {"mother's cpr", [](auto &k) { k.MorCpr = "010180-1004"; }, {1901}},
        {"father's cpr", [](auto &k) { k.FarCpr = "0202*"; }, {1902}},
        {"mother's e-mail", [](auto &k) { k.MorEmail = "mona@*"; }, {1901}},
        {"father's e-mail", [](auto &k) { k.FarEmail = "*@EXAMPLE.DK"; }, {1902}},
        {"mother's name and the father's phone",
         [](auto &k) { k.MorNavn = "Mona*", k.MorTelefon = "5050*"; },
         {}},
        {"one parent at home", [](auto &k) { k.SamboendeIndex = 2; }, {1901}},
        {"no parent at home", [](auto &k) { k.SamboendeIndex = 1; }, {1902, 1903, 1906}},
        {"transport permit", [](auto &k) { k.Transporttilladelse = true; }, {1902}},
        {"route", [](auto &k) { k.Rute = "7"; }, {1902}},
        {"zone", [](auto &k) { k.Zone = "3*"; }, {1902}},
        {"transport codes",
         [](auto &k) { k.BefordringskoderTaget = true, k.BefordringskoderListe = "1,2"; },
         {1902}},
        {"bus card from", [](auto &k) { k.BuskortFra = QDate(2026, 8, 1); }, {1902}},
        {"bus card to", [](auto &k) { k.BuskortTil = QDate(2026, 7, 1); }, {}},
        {"sfo module",
         [](auto &k) {
             k.SfoModuler = {1700, 1701};
         },
         {1903}},
        {"free-choice value",
         [](auto &k) { k.FritvalgsfeltId = 28000, k.FritvalgsfeltVaerdi = "ja*"; },
         {1901}},
        {"free-choice field without a value",
         [](auto &k) { k.FritvalgsfeltId = 28000; },
         {1901, 1902, 1903, 1906}},
        {"another field's value",
         [](auto &k) { k.FritvalgsfeltId = 28001, k.FritvalgsfeltVaerdi = "ja*"; },
         {1902}},
        {"with schooling", [](auto &k) { k.MedSkolegang = true; }, {1901, 1902, 1903, 1906}},
        {"without schooling", [](auto &k) { k.UdenSkolegang = true; }, {1905}},
        {"with future schooling", [](auto &k) { k.MedFremtidig = true; }, {1901}},
        {"without future schooling", [](auto &k) { k.UdenFremtidig = true; }, {1902, 1903, 1906}},
        {"reception class measure", [](auto &k) { k.TiltagMaske = 2 + 8; }, {1901}},
        {"measure that has ended", [](auto &k) { k.TiltagMaske = 4; }, {}},
        {"fully year-divided classes", [](auto &k) { k.KlassetypeMaske = 1; }, {1901, 1902, 1906}},
        {"classes not year-divided", [](auto &k) { k.KlassetypeMaske = 4; }, {1903}},
        {"own pupils at foreign schools", [](auto &k) { k.FremmedeSkoler = true; }, {28000}},
        {"foreign pupils at own schools",
         [](auto &k) { k.FremmedeEleverEgneSkoler = true; },
         {1902}},
        {"transport criterion", [](auto &k) { k.Befordringskriterie = true; }, {1902}},
        {"exam grade s", [](auto &k) { k.ProevekarakterIndex = 1; }, {1902}},
        {"exam grade u", [](auto &k) { k.ProevekarakterIndex = 3; }, {}},
        {"repeater", [](auto &k) { k.Omgaenger = true; }, {1902}},
        {"quote in a text", [](auto &k) { k.Efternavn = "x' OR '1'='1"; }, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new baseline for each case keeps the criteria of one row out of the next.
        TSoegeKriterier k = at(1900);
        c.Set(k);
        EXPECT_EQ(search(k), c.Expected);
    }
}

TEST_F(PupilSearchProcedureTest, ScopeIsTheSchoolItsDepartmentsOrTheMunicipality)
{
    EXPECT_EQ(search(at(1902)), (std::set<int>{1903}));
    EXPECT_EQ(search(at(1901)), (std::set<int>{1901, 1902}));
    // The main school's statement adds the department's pupil Frej (1906) to the two of the school
    // itself.
    EXPECT_EQ(search(at(1901), true), (std::set<int>{1901, 1902, 1906}));
    TSoegeKriterier k = at(1902);
    // The flag lifts the limit to one school: from 1902 the search now finds the same four pupils
    // as from the administration 1900.
    k.HeleKommunen = true;
    EXPECT_EQ(search(k), (std::set<int>{1901, 1902, 1903, 1906}));
    // Starting over drops HeleKommunen, so Frej can be found here through the department alone.
    // That shows the criteria apply to a department's pupils too.
    k = at(1901);
    k.Fornavn = "Frej";
    EXPECT_EQ(search(k, true), (std::set<int>{1906}));
}

// The window leaves these null; the procedure still filters on them for other callers.
TEST_F(PupilSearchProcedureTest, PupilTypeAndParentalCustodyFilterToo)
{
    // The two pupil types split the baseline of four into {1901, 1902, 1906} and {1903}. Custody
    // does not split it: the mother's filter gives 1901 for 1 and nobody for 0, so the other three
    // pupils match neither value.
    const struct
    {
        const char *name;
        QVariant value;
        std::set<int> expected;
    } cases[] = {
        {"AELEVTYPE", 1, {1901, 1902, 1906}}, {"AELEVTYPE", 2, {1903}},
        {"AMOR_FORMYNDIGHED", 1, {1901}},     {"AMOR_FORMYNDIGHED", 0, {}},
        {"AFAR_FORMYNDIGHED", 0, {1902}},     {"AFAR_FORMYNDIGHED", 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value.toString().toStdString());
        EXPECT_EQ(search(at(1900), false, {{QString::fromLatin1(c.name), c.value}}), c.expected);
    }
}
