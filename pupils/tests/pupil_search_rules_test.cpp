/*
 * Checks how the choices of the search dialog, held in a TSoegeKriterier, become the 72 named
 * parameters of the search procedure, and how the dialog refuses input it cannot search with.
 * SearchParameters turns the criteria into an ordered list, SearchSelectText writes the call with
 * one placeholder for each of them, and null stands for a criterion that was not chosen. The
 * smaller tests cover the pieces this rests on: the school list and school type encodings, the
 * wildcard translation, and the texts in which control values are saved and read back.
 */
#include "pupils/pupil_search_rules.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Finds a parameter by name. An unknown name is reported as a failure here, because the null
// returned afterwards would otherwise satisfy a check for null.
QVariant searchParam(const QList<TSoegeParameter> &Params, const QString &Name)
{
    for (const TSoegeParameter &p : Params)
        if (p.Navn == Name)
            return p.Vaerdi;
    ADD_FAILURE() << "no parameter " << Name.toStdString();
    return {};
}

// One row of the criteria table: Set changes a fresh set of criteria, and Parameter names the
// entry that must then hold Expected.
struct SearchParamCase
{
    const char *Parameter;
    std::function<void(TSoegeKriterier &)> Set;
    // A null QVariant means the parameter must stay null despite what Set did.
    QVariant Expected;
};

} // namespace

TEST(SearchParameters, SeventyTwoNamesInTheProceduresOrder)
{
    const auto params = SearchParameters(TSoegeKriterier());
    // The assertion stops the test on a wrong count, because the fixed indexes below would
    // otherwise read the wrong entry or run past the end.
    ASSERT_EQ(params.size(), 72);
    EXPECT_EQ(params.first().Navn, "AWORKDATE");
    EXPECT_EQ(params[1].Navn, "ASKOLEID");
    EXPECT_EQ(params[8].Navn, "ACPRNR");
    EXPECT_EQ(params[53].Navn, "ASOEG_I_HELE_KOMMUNE");
    EXPECT_EQ(params.last().Navn, "ER_OMGAENGER");
    QStringList names;
    for (const auto &p : params)
        names << p.Navn;
    // removeDuplicates returns how many entries it removed, so 0 means that all names differ.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

// Each criterion sets its own parameter and leaves every other one null.
TEST(SearchParameters, EachCriterionFeedsOnlyItsParameter)
{
    const QDate d1(2012, 3, 4), d2(2013, 5, 6);
    // Zero is not treated alike everywhere: ValgtSkoleId 0 means no school and gives null, but
    // KommuneId 0 and HenvisningsAarsagId 0 are sent as 0. Paired ticks such as MedSkolegang and
    // UdenSkolegang give 1 and 0, and null when neither is set. List positions are translated too:
    // SamboendeIndex 1 becomes 0 and 3 becomes 2, while FototilladelseIndex 1 and 2 become true
    // and false. Text fields get * as % and ? as _, but AVEJKODE keeps its star.
    const SearchParamCase cases[] = {
        {"ASKOLER", [](auto &k) { k.ValgtSkoleId = 7; }, QString("7")},
        {"ASKOLER", [](auto &k) { k.ValgtSkoleId = 0; }, QVariant()},
        {"ASKOLETYPER", [](auto &k) { k.SkoletypeVaerdi = SkoletypeItemValue(2, 1012); },
         QString("0101202")},
        {"AMEDSKOLEGANG", [](auto &k) { k.MedSkolegang = true; }, 1},
        {"AMEDSKOLEGANG", [](auto &k) { k.UdenSkolegang = true; }, 0},
        {"AMEDFREMTIDIGSKOLEGANG", [](auto &k) { k.MedFremtidig = true; }, 1},
        {"AMEDFREMTIDIGSKOLEGANG", [](auto &k) { k.UdenFremtidig = true; }, 0},
        {"AKLASSETRINFRA", [](auto &k) { k.KlassetrinFra = "3"; }, QString("3")},
        {"AKLASSETRINTIL", [](auto &k) { k.KlassetrinTil = "9"; }, QString("9")},
        {"ACPRNR", [](auto &k) { k.Cpr = "123456-7890"; }, QString("1234567890")},
        {"ACPRNR", [](auto &k) { k.Cpr = "1234*"; }, QString("1234%")},
        {"AFORNAVN", [](auto &k) { k.Fornavn = "Em?a*"; }, QString("Em_a%")},
        {"AEFTERNAVN", [](auto &k) { k.Efternavn = "Han*"; }, QString("Han%")},
        {"AFOEDDTOFRA", [d1](auto &k) { k.FoedtFra = d1; }, d1},
        {"AFOEDDTOTIL", [d2](auto &k) { k.FoedtTil = d2; }, d2},
        {"AADRESSE", [](auto &k) { k.Adresse = "*vej*"; }, QString("%vej%")},
        {"APOSTNUMMER", [](auto &k) { k.Postnummer = "8*"; }, QString("8%")},
        {"APOSTBY", [](auto &k) { k.Bynavn = "Århus"; }, QString("Århus")},
        {"AMODERSMAAL_LISTE",
         [](auto &k) {
             // Chosen ids are joined with commas in the order given. With Groenland set the mother
             // tongue list is dropped, and the home language list, otherwise ignored, is sent when
             // it has entries.
             k.Modersmaal = {3, 9};
         },
         QString("3,9")},
        {"AMODERSMAAL_LISTE", [](auto &k) { k.Modersmaal = {3}, k.Groenland = true; }, QVariant()},
        {"AFOEDELAND_LISTE", [](auto &k) { k.Foedeland = {5}; }, QString("5")},
        {"ASTATSBORGERSKAB_LISTE",
         [](auto &k) {
             // Some criteria work only in pairs. A free-choice field needs both id and value, the
             // leaving period needs both dates, and the list of own schools counts only when
             // EgneSkoler is ticked; otherwise the parameter stays null.
             k.Statsborgerskab = {1, 2};
         },
         QString("1,2")},
        {"AKON", [](auto &k) { k.Mand = true; }, 2},
        {"AKON", [](auto &k) { k.Kvinde = true; }, 1},
        {"ATLFNR", [](auto &k) { k.Tlf = "8612*"; }, QString("8612%")},
        {"AKOMKOD", [](auto &k) { k.KommuneId = 0; }, 0},
        {"AKOMKOD", [](auto &k) { k.KommuneId = 751; }, 751},
        {"AUKENDTKOMKOD", [](auto &k) { k.UkendtKommune = true; }, 1},
        {"ABETALINGSKOMKOD", [](auto &k) { k.BetalingsKommuneAlle = true; }, QString("%")},
        {"ABETALINGSKOMKOD", [](auto &k) { k.BetalingsKommuneId = 751; }, QString("751")},
        {"AFRITVALGSFELT", [](auto &k) { k.FritvalgsfeltId = 4, k.FritvalgsfeltVaerdi = "x"; }, 4},
        {"AFRITVALGSFELT", [](auto &k) { k.FritvalgsfeltId = 4; }, QVariant()},
        {"AKLASSE_ID", [](auto &k) { k.KlasseId = 1001; }, 1001},
        {"AMOR_NAVN", [](auto &k) { k.MorNavn = "Anne*"; }, QString("Anne%")},
        {"AFAR_NAVN", [](auto &k) { k.FarNavn = "Ole"; }, QString("Ole")},
        {"AKOMMENTAR", [](auto &k) { k.Kommentar = "*syg*"; }, QString("%syg%")},
        {"ABUSKORT_TILDELT_FRA", [d1](auto &k) { k.BuskortFra = d1; }, d1},
        {"ABUSKORT_TILDELT_TIL", [d2](auto &k) { k.BuskortTil = d2; }, d2},
        {"AFOTOTILLADELSE", [](auto &k) { k.FototilladelseIndex = 1; }, true},
        {"AFOTOTILLADELSE", [](auto &k) { k.FototilladelseIndex = 2; }, false},
        {"ATILTAG_TYPE", [](auto &k) { k.TiltagMaske = 5; }, 5},
        {"AFREMMEDESKOLER", [](auto &k) { k.FremmedeSkoler = true; }, 1},
        {"AHEMMELIG_ADRESSE", [](auto &k) { k.HemmeligAdresse = true; }, 1},
        {"AHEMMELIG_TLF", [](auto &k) { k.HemmeligTlf = true; }, 1},
        {"AMODERSMAL_FORSKELLIG_FRA_DANSK", [](auto &k) { k.ModersmaalForskellig = true; }, 1},
        {"AKLASSE_TYPE", [](auto &k) { k.KlassetypeMaske = 3; }, 3},
        {"AHJEMMETS_SPROG_LISTE", [](auto &k) { k.HjemmetsSprog = {2}; }, QVariant()},
        {"AHJEMMETS_SPROG_LISTE", [](auto &k) { k.HjemmetsSprog = {2}, k.Groenland = true; },
         QString("2")},
        {"AHJEM_SPROG_FORSKELLIG_FRA_GL",
         [](auto &k) { k.ModersmaalForskellig = true, k.Groenland = true; }, 1},
        {"ABEFORDRING_KRITERIE", [](auto &k) { k.Befordringskriterie = true; }, 1},
        {"ARUTE", [](auto &k) { k.Rute = "1,2"; }, QString("1,2")},
        {"AZONE", [](auto &k) { k.Zone = "4*"; }, QString("4%")},
        {"ABEFORDRINGSKODER_LISTE",
         [](auto &k) { k.BefordringskoderTaget = true, k.BefordringskoderListe = "1,3"; },
         QString("1,3")},
        {"AHAENDELSE_TYPE", [](auto &k) { k.HaendelseSum = 5; }, 5},
        {"AEGNESKOLER_LISTE", [](auto &k) { k.EgneSkoler = true, k.EgneSkolerListe = ",1,"; },
         QString(",1,")},
        {"AEGNESKOLER_LISTE", [](auto &k) { k.EgneSkolerListe = ",1,"; }, QVariant()},
        {"AMEDTAG_BOERN_PAA_VENTELISTE", [](auto &k) { k.Venteliste = true; }, 1},
        {"AVEJKODE", [](auto &k) { k.Vejkode = "12*"; }, QString("12*")},
        {"AHENVISNINGS_AARSAG_ID", [](auto &k) { k.HenvisningsAarsagId = 0; }, 0},
        {"ASOEG_I_HELE_KOMMUNE", [](auto &k) { k.HeleKommunen = true; }, 1},
        {"ASKOLEDISTRIKT_LISTE", [](auto &k) { k.Skoledistrikt = "2,4,10"; }, QString("2,4,10")},
        {"AFRITAGET_FOR_KRISTENDOM", [](auto &k) { k.FritagetKristendom = true; }, 1},
        {"AMOR_TELEFON", [](auto &k) { k.MorTelefon = "40*"; }, QString("40%")},
        {"AFAR_TELEFON", [](auto &k) { k.FarTelefon = "50*"; }, QString("50%")},
        {"ABOR_SAMMEN_MED_X_ANT_FORAELDRE", [](auto &k) { k.SamboendeIndex = 1; }, 0},
        {"ABOR_SAMMEN_MED_X_ANT_FORAELDRE", [](auto &k) { k.SamboendeIndex = 3; }, 2},
        {"ASFOMODUL_LISTE",
         [](auto &k) {
             k.SfoModuler = {8, 9};
         },
         QString("8,9")},
        {"AFREMMEDE_ELEVER_EGNE_SKOLER", [](auto &k) { k.FremmedeEleverEgneSkoler = true; }, 1},
        {"AFORLADT_SKOLEN_PERIODE_FRA", [d1, d2](auto &k) { k.ForladtFra = d1, k.ForladtTil = d2; },
         d1},
        {"AFORLADT_SKOLEN_PERIODE_TIL", [d1, d2](auto &k) { k.ForladtFra = d1, k.ForladtTil = d2; },
         d2},
        {"AFORLADT_SKOLEN_PERIODE_FRA", [d1](auto &k) { k.ForladtFra = d1; }, QVariant()},
        {"ATRANS_TILLADELSE", [](auto &k) { k.Transporttilladelse = true; }, 1},
        {"ASTATSBORGERSKAB_NOT_DANSK", [](auto &k) { k.StatsborgerskabIkkeDansk = true; }, 1},
        {"AFOEDELAND_NOT_DANMARK", [](auto &k) { k.FoedelandIkkeDanmark = true; }, 1},
        {"AMOR_CPRNR", [](auto &k) { k.MorCpr = "010170-*"; }, QString("010170%")},
        {"AFAR_CPRNR", [](auto &k) { k.FarCpr = "0202701234"; }, QString("0202701234")},
        {"APROEVEKARAKTER_SFU", [](auto &k) { k.ProevekarakterIndex = 2; }, QString("F")},
        {"AMOR_EMAIL", [](auto &k) { k.MorEmail = "*@x.dk"; }, QString("%@x.dk")},
        {"AFAR_EMAIL", [](auto &k) { k.FarEmail = "far@*"; }, QString("far@%")},
        {"ER_OMGAENGER", [](auto &k) { k.Omgaenger = true; }, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Parameter);
        TSoegeKriterier k;
        // Work date and school are sent with every search, so they are set for each row and
        // checked separately below.
        k.Arbejdsdato = QDate(2026, 10, 1);
        k.SkoleId = 1;
        c.Set(k);
        for (const TSoegeParameter &p : SearchParameters(k)) {
            SCOPED_TRACE(p.Navn.toStdString());
            if (p.Navn == c.Parameter) {
                // Nullness is compared on its own, so a typed null matches the untyped QVariant()
                // in the table. The values are compared only when one is expected.
                EXPECT_EQ(p.Vaerdi.isNull(), c.Expected.isNull());
                if (!c.Expected.isNull()) {
                    EXPECT_EQ(p.Vaerdi, c.Expected);
                }
            } else if (p.Navn == "AWORKDATE") {
                EXPECT_EQ(p.Vaerdi, QDate(2026, 10, 1));
            } else if (p.Navn == "ASKOLEID") {
                EXPECT_EQ(p.Vaerdi, 1);
            } else if (!(c.Parameter == QString("AFORLADT_SKOLEN_PERIODE_FRA") &&
                         p.Navn == "AFORLADT_SKOLEN_PERIODE_TIL") &&
                       !(c.Parameter == QString("AFORLADT_SKOLEN_PERIODE_TIL") &&
                         p.Navn == "AFORLADT_SKOLEN_PERIODE_FRA") &&
                       !(c.Parameter == QString("AFRITVALGSFELT") &&
                         p.Navn == "AFRITVALGSFELT_VARDI")) {
                // The pairs excepted above are filled together, such as both ends of the leaving
                // period, so the partner is not checked in those rows. Any other parameter with a
                // value means that a criterion has leaked into a place where it does not belong.
                EXPECT_TRUE(p.Vaerdi.isNull()) << p.Vaerdi.toString().toStdString();
            }
        }
    }
}

TEST(SearchParameters, NothingChosenIsNullAndBlankTextsAreNoCriteria)
{
    TSoegeKriterier k;
    // An empty text and one of blanks must both give null. If they were passed on as text, the
    // search would be asked to match an empty value.
    k.Fornavn = "";
    k.Cpr = "   ";
    const auto params = SearchParameters(k);
    EXPECT_TRUE(searchParam(params, "ACPRNR").isNull());
    EXPECT_TRUE(searchParam(params, "AFORNAVN").isNull());
    EXPECT_TRUE(searchParam(params, "ABETALINGSKOMKOD").isNull());
    // An untouched choice is null, which keeps it apart from the false that means permission
    // refused.
    EXPECT_TRUE(searchParam(params, "AFOTOTILLADELSE").isNull());
}

TEST(SearchSelectText, NamesEveryParameterOverTheRightProcedure)
{
    const QString school = SearchSelectText(false);
    // The placeholders must follow the order of SearchParameters, since the procedure takes its
    // arguments by position.
    EXPECT_TRUE(school.startsWith("SELECT SP.*, 0 AS STATUS FROM SEARCH(:AWORKDATE, :ASKOLEID, "));
    EXPECT_TRUE(school.endsWith(":AFAR_EMAIL, :ER_OMGAENGER) SP"));
    // Each placeholder brings one colon and the text has no others, so the count must equal the 72
    // entries of the parameter list.
    EXPECT_EQ(school.count(':'), 72);
    // The flag changes the procedure that is called.
    EXPECT_TRUE(SearchSelectText(true).contains("FROM SEARCH_HOVEDSKOLE(:AWORKDATE"));
}

TEST(SearchCloseQuery, RefusesBadCprMissingOwnSchoolsAndBadPeriods)
{
    // Messages are compared character by character, including their line breaks: this one has a
    // lone \r, the next one \r\n.
    const QString cprMsg =
        "CPR-nr. er ikke udfyldt korrekt\rSkal være på 10 cifre eller afsluttes med en *";
    const QString egneMsg = "Elever på egne skoler er valgt - men ingen skoler er valgt.\r\nVælg "
                            "mindst en skole eller fjern hakket fra Elever på egne skoler.";
    const QString orderMsg = "Fra dato skal være før til datoen.";
    const QString bothMsg = "Fra og til datoer skal vælges ved søgning af elever der har forladt "
                            "skolen i perioden.";
    const QDate d(2026, 8, 1);
    // An empty message means the dialog may close. A CPR number passes when it is empty, has ten
    // digits with or without a dash, or has digits followed by a star; five digits without a star
    // or a star alone do not. The CPR check comes before the one for own schools, so a row with
    // both faults reports the CPR number. A leaving period needs both dates, and the first must be
    // strictly earlier, so equal dates are refused.
    const struct
    {
        const char *Name;
        std::function<void(TSoegeKriterier &)> Set;
        QString Message;
    } cases[] = {
        {"nothing", [](auto &) {}, QString()},
        {"cpr with dash", [](auto &k) { k.Cpr = "123456-7890"; }, QString()},
        {"cpr ten digits", [](auto &k) { k.Cpr = "1234567890"; }, QString()},
        {"cpr four and star", [](auto &k) { k.Cpr = "1234*"; }, QString()},
        {"cpr five digits", [](auto &k) { k.Cpr = "12345"; }, cprMsg},
        {"cpr lone star", [](auto &k) { k.Cpr = "*"; }, cprMsg},
        {"cpr eleven", [](auto &k) { k.Cpr = "12345678901"; }, cprMsg},
        {"own schools none", [](auto &k) { k.EgneSkoler = true; }, egneMsg},
        {"own schools one", [](auto &k) { k.EgneSkoler = true, k.EgneSkolerListe = ",3,"; },
         QString()},
        {"bad cpr first", [](auto &k) { k.Cpr = "*", k.EgneSkoler = true; }, cprMsg},
        {"equal dates", [d](auto &k) { k.ForladtFra = d, k.ForladtTil = d; }, orderMsg},
        {"reversed dates", [d](auto &k) { k.ForladtFra = d, k.ForladtTil = d.addDays(-1); },
         orderMsg},
        {"ordered dates", [d](auto &k) { k.ForladtFra = d, k.ForladtTil = d.addDays(1); },
         QString()},
        {"only from", [d](auto &k) { k.ForladtFra = d; }, bothMsg},
        {"only to", [d](auto &k) { k.ForladtTil = d; }, bothMsg},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Fresh criteria for each row keep one row's choices out of the next.
        TSoegeKriterier k;
        c.Set(k);
        EXPECT_EQ(SearchCloseQueryMessage(k), c.Message);
    }
}

TEST(SearchOwnSchools, ListIsCommaFramedAndEmptyWithoutTicks)
{
    // No ticks give an empty text and not a pair of commas, so the result can be tested for
    // emptiness.
    EXPECT_EQ(EgneSkolerListeOf({}), "");
    EXPECT_EQ(EgneSkolerListeOf({4}), ",4,");
    // With a comma on both sides of every id, a search for ",1," finds school 1 but not school 12.
    EXPECT_EQ(EgneSkolerListeOf({1, 12}), ",1,12,");
}

TEST(SearchSchoolTypes, ValueKeepsTypeAndOwnershipAndPrintsFiveAndTwoDigits)
{
    // The type sits above the lowest 6 bits and the ownership in them: type 3 with owner 5 gives 3
    // * 64 + 5 = 197. The text splits the value again into five digits for the type and two for
    // the owner, here 00003 and 05. Larger numbers are cut to their bits, so owner 65 becomes 1
    // and type 1025 becomes 1, which gives 64 + 1 = 65.
    const struct
    {
        int Ejer, Type, Value;
        const char *Text;
    } cases[] = {
        {2, 1012, (1012 << 6) | 2, "0101202"},
        {5, 3, (3 << 6) | 5, "0000305"},
        {1, 1023, (1023 << 6) | 1, "0102301"},
        {65, 1025, (1 << 6) | 1, "0000101"}, // kept to 10 and 6 bits
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(SkoletypeItemValue(c.Ejer, c.Type), c.Value);
        EXPECT_EQ(SkoletypeParamText(c.Value), c.Text);
    }
    EXPECT_EQ(SkoletypeItemCaption(2, "Folkeskole"), "Kommunal Folkeskole");
    EXPECT_EQ(SkoletypeItemCaption(8, "Gymnasium"), "Selvejende regionale Gymnasium");
    // Owner 0 has no word of its own, so the caption is the bare type name without a leading
    // space.
    EXPECT_EQ(SkoletypeItemCaption(0, "Andet"), "Andet");
}

TEST(TString, WildcardsBecomeSqlPatterns)
{
    // Each star becomes % and each question mark _, wherever they stand; a text without them comes
    // back unchanged.
    EXPECT_EQ(TString::WildcardsToSql("*an?e*"), "%an_e%");
    EXPECT_EQ(TString::WildcardsToSql("plain"), "plain");
    EXPECT_EQ(TString("Hans").Value(), "Hans");
}

TEST(TPersistControlSettings, SavedTextsAndTheirReadBack)
{
    // These texts are the saved form of the settings, so a change to one of them would make values
    // saved earlier read back differently.
    EXPECT_EQ(TPersistControlSettings::CheckBoxText(true), "1");
    EXPECT_EQ(TPersistControlSettings::CheckBoxText(false), "0");
    // Qt uses -1 for a combo box with nothing selected, and it is saved like any other index.
    EXPECT_EQ(TPersistControlSettings::ComboBoxText(-1), "-1");
    EXPECT_EQ(TPersistControlSettings::ComboBoxText(3), "3");
    // Dates are saved in ISO order, year first, independent of the user's locale.
    EXPECT_EQ(TPersistControlSettings::DateText(QDate(2012, 3, 4)), "2012-03-04");
    EXPECT_EQ(TPersistControlSettings::TagListText({4, 17}), "4,17");
    EXPECT_EQ(TPersistControlSettings::TagListText({}), "");
    EXPECT_EQ(TPersistControlSettings::BitMaskText(11), "11");
    EXPECT_EQ(TPersistControlSettings::MaskEditText("2,4"), "2,4");

    EXPECT_TRUE(TPersistControlSettings::CheckBoxFrom("1"));
    // Text that is not a saved tick reads as unticked and raises no error.
    EXPECT_FALSE(TPersistControlSettings::CheckBoxFrom("x"));
    // The second argument is the number of items, so with 3 items the indexes 0 to 2 are valid.
    // Index 3 and unreadable text both fall back to -1, no selection.
    EXPECT_EQ(TPersistControlSettings::ComboBoxFrom("2", 3), 2);
    EXPECT_EQ(TPersistControlSettings::ComboBoxFrom("3", 3), -1); // beyond the list
    EXPECT_EQ(TPersistControlSettings::ComboBoxFrom("x", 3), -1);
    EXPECT_EQ(TPersistControlSettings::DateFrom("2012-03-04"), QDate(2012, 3, 4));
    // The text is not in the saved format and names a day that does not exist, so the result is an
    // invalid date.
    EXPECT_FALSE(TPersistControlSettings::DateFrom("31-02-2012").isValid());
    // Tags the list no longer has, here 99, and text that is no number are dropped. The result
    // follows the order of the list, so the saved "17,4" comes back as 4, 17.
    EXPECT_EQ(TPersistControlSettings::TagListFrom("17,4,99,x", {4, 5, 17}), (QList<int>{4, 17}));
    // The saved 11 is binary 1011; its highest bit does not survive the limit given by the second
    // argument, which leaves 3. A negative number gives 0, so no item is ticked.
    EXPECT_EQ(TPersistControlSettings::BitMaskFrom("11", 3), 3);
    EXPECT_EQ(TPersistControlSettings::BitMaskFrom("-4", 3), 0);
}
