/*
 * Checks the text that the list formats build: each builder takes one row or a few plain values
 * and returns one line, with no window or file involved. The catalogue layouts share a sample
 * pupil from listPupil(), which a test can alter column by column, while the PISA and SU tests
 * bring their own input. The layout tests compare whole lines, so a moved or dropped field shows
 * up.
 */
#include "exports/export_selection.h"
#include "exports/list_formats.h"
#include "exports/su_export.h"
#include "exports/tests/export_files.h"

#include <gtest/gtest.h>
#include <QDate>

namespace {

// One pupil as the catalogue's selection holds it; Changes replaces or adds columns.
ExportSelection listPupil(const QList<QPair<QString, QVariant>> &Changes = {})
{
    // Some values are chosen as edge cases. ADRESSE1 holds a semicolon, which must not reach a
    // line as a separator. FAR packs a parent into parts split by §: first name, surname and, in
    // the tenth part, the CPR number. MOR has only the separators, a parent without data.
    QList<QPair<QString, QVariant>> columns = {
        {"CPRNR", "1203184006"},
        {"KLASSEBETEGNELSE", "3.b"},
        {"KLASSETRIN", 3},
        {"EFTERNAVN", "Ålund"},
        {"FORNAVN", "Søren"},
        {"ADRESSE1", "Vej 1; st."},
        {"ADRESSE2", "Baghuset"},
        {"POSTNR", 8210},
        {"BYNAVN", "Aarhus V"},
        {"TLF_HJEM", "86 10 20 30"},
        {"SKOLEKODE", "751001"},
        {"SKOLENAVN", "Skovbakkeskolen"},
        {"FOEDSELSDATO", QDate(2018, 3, 12)},
        {"PERSONKOMKOD", 751},
        {"KON", 2},
        {"SKOLE_BELIGKOMKODE", 751},
        {"SKOLEDISTRIKT", 1},
        {"SKOLEEJERFORHOLDBETEGNELSE", "Kommunal"},
        {"KOMKOD_SEP_5", 751},
        {"ALDER", 8},
        {"FAR", "Ib§Ålund§§§§§§§§1010804001§§§§§§§§"},
        {"MOR", "§§§§§§§§§§§§§§§§§"},
    };
    return exporttests::rowWith(columns, Changes);
}

} // namespace

TEST(ListFormats, EachLayoutsLineFromOneRow)
{
    const ExportSelection s = listPupil();
    const ExportRow row = s.at(0);
    const QHash<int, QString> kommuner = {{751, "Aarhus"}};
    // Semicolons inside values become spaces, so the street comes out with two spaces before
    // "st.". With both Xinfo flags set, phone, address, post code and town are empty but keep
    // their places. SkoleIntra writes the father as number, surname, first name and the blank
    // mother as three empty fields. Sundskolenettet gives 2020 (3), year 2023 less grade 3.
    const struct
    {
        const char *name;
        QString line, expected;
    } cases[] = {
        {"Approach", ApproachLine(row), "3.b;Søren;Ålund;Vej 1  st.;Baghuset;8210;Aarhus V;"},
        {"Xinfo", XinfoLine(row, false, false),
         "Søren Ålund;751001;3.b;12-03-2018;1203184006;86 10 20 30;Vej 1  st., Baghuset;8210;"
         "Aarhus V;Søren;Ålund;"},
        {"Xinfo protected", XinfoLine(row, true, true),
         "Søren Ålund;751001;3.b;12-03-2018;1203184006;;;;;Søren;Ålund;"},
        {"JogMan", JogManLine(row), "120318;p;Søren;Ålund;3.b;"},
        {"SkoleIntra", SkoleIntraLine(row),
         "1203184006;Ålund;Søren;Vej 1  st.;Baghuset;8210 Aarhus V;86 10 20 30;3.b;751001;"
         "1010804001;Ålund;Ib;;;;3;1;3.b;Skovbakkeskolen;Kommunal;751;751;8;"},
        {"Sundskolenettet", SundskolenettetLine(row, kommuner, 2023),
         ";Aarhus;751;Skovbakkeskolen;751001;M;120318-4006;Søren Ålund;2020 (3);12-03-2018;3.b;"},
        {"SkoleIntra heading", SkoleIntraHeading(),
         "CPR-nr;Efternavn;Fornavn;Adresse1;Adresse2;PostnrBynavn;Tlf_hjem;Klassebetegnelse;"
         "Skolekode;FarCprnr;FarEfternavn;FarFornavn;MorCprnr;MorEfternavn;MorFornavn;Klassetrin;"
         "Skoledistrikt;Klassebetegnelse;Skolenavn;SkoleEjerforhold;Personkomkode;Komkod_sep_5;"
         "Alder;"},
        {"Sundskolenettet heading", SundskolenettetHeading(),
         "Bruger-Id;Kommune;Kommune-Id;Skole;Skole-Id;Køn;CPR Nr.;Navn;Skolestart;Fødselsdato;"
         "Klassebetegnelse;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.line, c.expected) << c.name;
}

TEST(ListFormats, SexLettersAndSchoolStart)
{
    // The last character decides, whatever the length: an odd digit gives D, an even one p.
    // Without a digit there the result is empty.
    const struct
    {
        QString cpr, jogman;
    } sexes[] = {
        {"1203184003", "D"}, {"1203184004", "p"}, {"12031", "D"}, {"120318-400", "p"}, {"", ""},
        {"abc", ""}};
    for (const auto &c : sexes)
        EXPECT_EQ(JogManKoen(c.cpr), c.jogman) << c.cpr.toStdString();

    // The start is the school year less the grade, 2023 - 4 = 2019. Grade 0 is a real grade and
    // gives the year itself; only a missing grade gives no text.
    EXPECT_EQ(SkolestartTekst(2023, 4), "2019 (4)");
    EXPECT_EQ(SkolestartTekst(2026, 0), "2026 (0)");
    EXPECT_EQ(SkolestartTekst(2023, QVariant()), "");
    // A pupil without a grade keeps the field empty; girls are "K".
    const ExportSelection girl = listPupil({{"KLASSETRIN", QVariant()}, {"KON", 1}});
    EXPECT_EQ(SundskolenettetLine(girl.at(0), {}, 2023).section(';', 5, 5), "K");
    EXPECT_EQ(SundskolenettetLine(girl.at(0), {}, 2023).section(';', 8, 8), "");
    // A missing birth date is an empty field.
    const ExportSelection noBirth = listPupil({{"FOEDSELSDATO", QVariant()}});
    // The sex is still written, because it comes from the CPR number and not from the birth date.
    EXPECT_TRUE(JogManLine(noBirth.at(0)).startsWith(";p;"));
}

TEST(ListFormats, PisaLines)
{
    TPisaRow base;
    base.Navn = "Emil Sørensen";
    base.CprNr = "1508084001";
    base.Betegnelse = "10.K";
    base.Land = "Danmark";
    base.SkoletypeId = 1;
    base.Klassetrin = 10;
    const auto with = [&](auto change) {
        TPisaRow r = base;
        change(r);
        return PisaLine(r);
    };
    // School types 123 and 124 are written as 2, type 1 as 1. Mother tongue 182 gives 0, as an
    // unset one does, while 6002 gives 1. The last digit of the number decides the sex, even in
    // the short 24091; without a number that field is empty.
    const struct
    {
        const char *name;
        QString line, expected;
    } cases[] = {
        {"plain", PisaLine(base), "Emil Sørensen;1508084001;Dreng;10.K;1;0;Danmark;10"},
        {"type 124", with([](TPisaRow &r) { r.SkoletypeId = 124; }),
         "Emil Sørensen;1508084001;Dreng;10.K;2;0;Danmark;10"},
        {"type 123, tongue 182", with([](TPisaRow &r) {
             r.SkoletypeId = 123;
             r.ModersmaalKode = 182;
         }),
         "Emil Sørensen;1508084001;Dreng;10.K;2;0;Danmark;10"},
        {"another tongue, a girl", with([](TPisaRow &r) {
             r.ModersmaalKode = 6002;
             r.CprNr = "2409114000";
         }),
         "Emil Sørensen;2409114000;Pige;10.K;1;1;Danmark;10"},
        {"short number, separators", with([](TPisaRow &r) {
             r.CprNr = "24091";
             r.Navn = "A;B";
             r.Land = QString();
             r.Klassetrin = QVariant();
         }),
         "A B;24091;Dreng;10.K;1;0;;"},
        {"no digit", with([](TPisaRow &r) { r.CprNr = QString(); }),
         "Emil Sørensen;;;10.K;1;0;Danmark;10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.line, c.expected) << c.name;
    EXPECT_EQ(PisaFileName(QDate(2026, 3, 4)), "pisa_04-03-2026.csv");
}

TEST(SURecord, FieldsAndTheEndOfAnOpenMembership)
{
    // An open membership ends on the first 31 July on or after its start: one from 31 July 2026
    // ends the same day, one from 1 August 2026 runs to 31 July 2027. A given end is used as it
    // is.
    const struct
    {
        const char *name;
        QDate fra, til;
        QString slut;
    } cases[] = {
        {"open from August", QDate(2021, 8, 15), QDate(), "310722"},
        {"open from January ends the same summer", QDate(2022, 1, 10), QDate(), "310722"},
        {"open from 1 August", QDate(2026, 8, 1), QDate(), "310727"},
        {"open from 31 July", QDate(2026, 7, 31), QDate(), "310726"},
        {"given end", QDate(2026, 8, 1), QDate(2027, 6, 30), "300627"},
    };
    for (const auto &c : cases) {
        const QString r =
            SURecord("341001", c.fra, c.til, "1508084001", "0108754028", "0000000000");
        // The 87 characters are 11 for school code and 00001, 12 for the two dates, 13 for N,
        // number and KN, 20 for the two parents and 31 spaces.
        EXPECT_EQ(r.size(), 6 + 81) << c.name;
        EXPECT_EQ(r.left(11), "34100100001") << c.name;
        EXPECT_EQ(r.mid(11, 6), c.fra.toString("ddMMyy")) << c.name;
        EXPECT_EQ(r.mid(17, 6), c.slut) << c.name;
        EXPECT_EQ(r.mid(23, 13), "N1508084001KN") << c.name;
    }
    const QString r =
        SURecord("341001", QDate(2021, 8, 15), {}, "1508084001", "0108754028", "0000000000");
    EXPECT_EQ(r.mid(36), "01087540280000000000" + QString(31, ' '));
}
