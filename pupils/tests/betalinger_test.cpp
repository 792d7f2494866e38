#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/engine/recording_engine.h"
#include "pupils/betalinger.h"
#include "pupils/betalinger_rules.h"
#include "shell/date_edit.h"
#include "tests/support/recording_engines.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_print_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QHash>
#include <QPushButton>

namespace {

TBetalingValg valg(const char *Fra, const char *Til, bool Sept5)
{
    TBetalingValg v;
    v.Fra = Fra ? QDate::fromString(QString::fromLatin1(Fra), Qt::ISODate) : QDate();
    v.Til = Til ? QDate::fromString(QString::fromLatin1(Til), Qt::ISODate) : QDate();
    v.Sept5 = Sept5;
    return v;
}

TEST(BetalingerRules, EachCategoryIsDescribedByItsPeriodAndBasis)
{
    const struct
    {
        int nummer;
        TBetalingValg valg;
        const char *text;
    } cases[] = {
        {1, valg(nullptr, nullptr, true), "Elever bosat uden for Rønnebæk pr. 05-09-2026"},
        {1, valg(nullptr, nullptr, false), "Elever bosat uden for Rønnebæk"},
        {1, valg("2026-08-01", "2026-12-31", true),
         "Elever bosat uden for Rønnebæk pr. 05-09-2026, med skolegang i en folkeskole i Rønnebæk "
         "fra 01-08-2026 til 31-12-2026"},
        {2, valg(nullptr, nullptr, true),
         "Elever med skolegang i en anden kommunes folkeskole, bosat i Rønnebæk pr. 05-09-2026"},
        {3, valg("2026-08-01", "2026-12-31", false),
         "Elever med skolegang i en en privat børneskole fra 01-08-2026 til 31-12-2026"},
        {4, valg("2026-08-01", "2026-12-31", true),
         "Elever med skolegang i en eftereskole fra 01-08-2026 til 31-12-2026, bosat i Rønnebæk "
         "pr. 05-09-2026"},
        {5, valg(nullptr, nullptr, true), "Elever med betalingskommune sat til Rønnebæk"},
        {6, valg(nullptr, nullptr, true),
         "Elever med bopæl i Rønnebæk og med angivelse af betalingskommune"},
        {0, valg(nullptr, nullptr, true), "Default"},
        {7, valg(nullptr, nullptr, true), "Default"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BetalingKategoriBeskrivelse(c.nummer, "Rønnebæk Kommune", 2026, c.valg), c.text)
            << c.nummer;
}

TEST(BetalingerRules, CategoriesNumbersNamesPeriodsAndEnds)
{
    const struct
    {
        const char *navn, *printed;
    } names[] = {
        {"Rønnebæk Kommune", "Rønnebæk"},         {"Tranemose", "Tranemose"},
        {"Kommune Nord", "Kommune Nord"}, // " Kommune" with its blank only cuts
        {"Vester Kommune Syd Kommune", "Vester"}, {"", ""},
    };
    for (const auto &n : names)
        EXPECT_EQ(BetalingKommuneNavn(n.navn), n.printed) << n.navn;

    const int kategorier[] = {1, 2, 4, 8, 16, 32};
    for (int nummer = 1; nummer <= BetalingKategorier; ++nummer)
        EXPECT_EQ(BetalingAKategori(nummer), kategorier[nummer - 1]);
    EXPECT_EQ(BetalingAKategori(0), 0);

    EXPECT_EQ(BetalingPeriodeTekst(valg("2026-09-01", "2026-09-30", true), 2026),
              "01-09-2026 - 30-09-2026");
    EXPECT_EQ(BetalingPeriodeTekst(valg(nullptr, nullptr, true), 2026), "01-08-2026 - 31-07-2027");
    EXPECT_EQ(BetalingTilDato(QDate(), 2026), QDate(2027, 7, 31));
    EXPECT_EQ(BetalingTilDato(QDate(2027, 6, 26), 2026), QDate(2027, 6, 26));

    EXPECT_EQ(BetalingPeriodeFejl(2, valg("2026-10-01", "2026-09-01", true)),
              "Skolegangsperioden i kategori 2 er ikke gyldig: fra-datoen skal ligge før "
              "til-datoen.");
    EXPECT_EQ(BetalingPeriodeFejl(1, valg("2026-10-01", nullptr, true)),
              "Angiv en til-dato for skolegangsperioden i kategori 1.");
    EXPECT_EQ(BetalingPeriodeFejl(1, valg("2026-10-01", "2026-10-01", true)), "");
    EXPECT_EQ(BetalingPeriodeFejl(1, valg(nullptr, nullptr, true)), "");
    EXPECT_EQ(BetalingKategoriTekst(6, "Rønnebæk Kommune", 2026),
              "Elever fra Rønnebæk Kommune hvor en anden kommune  er angivet som "
              "betalingskommune");
}

// The payment list of Rønnebæk Kommune on the demo rows.
class BetalingerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        shared.attach(dm.dbZOPShared);
        dm.AcquireSharedDb();
        TBruger &bruger = Bruger();
        bruger.AktuelSkoleId = 30300;
        bruger.Skole->Id = 30300;
        bruger.Skole->KommuneId = 30300;
        bruger.Skole->KommuneNavn = QStringLiteral("Rønnebæk Kommune");
        bruger.SkoleaarId = 30300;
        bruger.Skoleaar = 2026;
        bruger.Arbejdsdato = tests::workDate;
    }
    void TearDown() override
    {
        dm.ReleaseSharedDb();
        Bruger().Clear();
    }

    // The pupils of SP_BETALINGER, by first name.
    QString pupilsOf(int kategori, int sept5, const char *fra = nullptr, const char *til = nullptr)
    {
        const auto date = [](const char *d) {
            return d ? QStringLiteral("'%1'").arg(QLatin1String(d)) : QStringLiteral("NULL");
        };
        return school
            .scalar(QStringLiteral("SELECT LIST(FORNAVN, ' ') FROM (SELECT FORNAVN FROM "
                                   "SP_BETALINGER(30300, '2026-12-01', %1, %2, %3, %4) ORDER BY "
                                   "FORNAVN)")
                        .arg(date(fra), date(til))
                        .arg(sept5)
                        .arg(kategori))
            .toString();
    }
    static void tick(QCheckBox *Box)
    {
        Box->click();
        ASSERT_TRUE(Box->isChecked());
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
    tests::TestDatabase shared{local::SchemaKind::Shared};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedPrintDialogs printDialogs;
    tests::RecordingEngines engines;
};

TEST_F(BetalingerTest, EachCategorySelectsItsPupils)
{
    const struct
    {
        int kategori, sept5;
        const char *fra, *til;
        const char *pupils;
    } cases[] = {
        {1, 0, nullptr, nullptr, "Dagmar Gorm"}, // Dagmar lived outside on 5 September
        {1, 1, nullptr, nullptr, "Gorm"},
        {2, 0, nullptr, nullptr, "Karla"},
        {4, 0, nullptr, nullptr, "Lasse"},
        {8, 0, nullptr, nullptr, "Maja"},
        {16, 0, nullptr, nullptr, "Nanna"},
        {32, 0, nullptr, nullptr, "Lasse"},
        // Hjalte left 4.A on 30 September: in school on 5 September, not in October.
        {1, 0, "2026-08-01", "2026-09-10", "Dagmar Gorm"},
        {2, 0, "2026-06-01", "2026-07-31", ""}, // before the memberships began
    };
    for (const auto &c : cases)
        EXPECT_EQ(pupilsOf(c.kategori, c.sept5, c.fra, c.til), c.pupils) << c.kategori;
}

TEST_F(BetalingerTest, NoCategoryStartsAndEndsTheJobWithoutRows)
{
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    TfBetalinger w;
    w.btnUdskriv->click();
    const report::Recording &r = engines.last();
    EXPECT_TRUE(r.rows().isEmpty());
    EXPECT_FALSE(r.lines("start").isEmpty());
    EXPECT_FALSE(r.lines("end").isEmpty());
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(' ').toStdString();
}

TEST_F(BetalingerTest, ThePrintedRowsCarryTheCategoryAndTheMunicipalities)
{
    printDialogs.chooseTemplate();
    printDialogs.answerOptions(2);
    TfBetalinger w;
    EXPECT_EQ(w.Kategorier[0].cbKategori->text(),
              "Elever med fremmed kommunekode, pr. d. 5. sep., der gik i folkeskole i Rønnebæk "
              "Kommune den d. 5. sep. 2026");
    EXPECT_FALSE(w.Kategorier[0].cbPeriode->isEnabled());
    tick(w.Kategorier[0].cbKategori);
    EXPECT_TRUE(w.Kategorier[0].cbPeriode->isEnabled());
    tick(w.Kategorier[0].cbBopael); // the current municipality of residence
    tick(w.Kategorier[2].cbKategori);
    // Category 4's period does not reach category 6: it has no period of its own.
    tick(w.Kategorier[3].cbKategori);
    tick(w.Kategorier[3].cbPeriode);
    EXPECT_TRUE(w.Kategorier[3].deFra->isEnabled());
    EXPECT_EQ(w.Kategorier[3].deFra->value(), QDate::currentDate());
    w.Kategorier[3].deFra->setValue(QDate(2027, 1, 1));
    w.Kategorier[3].deTil->setValue(QDate(2027, 1, 31));
    tick(w.Kategorier[5].cbKategori);
    w.btnUdskriv->click();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(' ').toStdString();

    const report::Recording &r = engines.last();
    QStringList types;
    for (const report::RecordedEvent &e : r.events)
        if (e.line.startsWith("print ->") && !e.value("Sidehoved.Type").isEmpty())
            types << e.value("Kategori") + ": " + e.value("Sidehoved.Type") + " | " +
                         e.value("Sidehoved.Periode") + " | " + e.value("Sidehoved.Kommune");
    types.removeDuplicates();
    EXPECT_EQ(types,
              (QStringList{
                  "1: Elever bosat uden for Rønnebæk | 01-08-2026 - 31-07-2027 | Rønnebæk",
                  "3: Elever med skolegang i en en privat børneskole, bosat i Rønnebæk pr. "
                  "05-09-2026 | 01-08-2026 - 31-07-2027 | Rønnebæk",
                  "4: Elever med skolegang i en eftereskole fra 01-01-2027 til 31-01-2027, bosat "
                  "i Rønnebæk pr. 05-09-2026 | 01-01-2027 - 31-01-2027 | Rønnebæk",
                  "6: Elever med bopæl i Rønnebæk og med angivelse af betalingskommune | "
                  "01-08-2026 - 31-07-2027 | Rønnebæk"}))
        << types.join('\n').toStdString();

    QStringList rows;
    for (const report::RecordedEvent &e : r.rows())
        rows << e.value("Elev.Fornavn") + " " + e.value("Elev.CPRnr") + " " +
                    e.value("Elev.Klasse.TilDato") + " " + e.value("Elev.Skole.Kommune") + " " +
                    e.value("Elev.Bopælskommune") + "/" + e.value("Elev.Bopælskommunekode") + " " +
                    e.value("Elev.Betalingskommune") + "/" + e.value("Elev.Betalingskommunekode");
    // Gorm in category 1; Lasse in 3 and again in 6; Maja's boarding school ends in June.
    EXPECT_EQ(rows, (QStringList{"Gorm 080815-4005 20270731 Rønnebæk Tranemose/30301 /",
                                 "Lasse 070713-4003 20270731 Rønnebæk Rønnebæk/30300 "
                                 "Tranemose/30301",
                                 "Maja 080811-4038 20270626 Rønnebæk Rønnebæk/30300 /",
                                 "Lasse 070713-4003 20270731 Rønnebæk Rønnebæk/30300 "
                                 "Tranemose/30301"}))
        << rows.join('\n').toStdString();
    EXPECT_TRUE(printDialogs.progressTexts().contains("Genererer udskrift... 100%"))
        << printDialogs.progressTexts().join('\n').toStdString();
}

TEST_F(BetalingerTest, TheDesignerGetsTheFirstCategoryAndTheSamples)
{
    QHash<QString, QString> names;
    printDialogs.chooseTemplate();
    printDialogs.answerDesigner([&names](printing::DesignRequest &request) {
        for (const report::DefinedName &name : request.names)
            names.insert(name.name, name.contents);
    });
    DesignBetalingsliste(nullptr);
    const QString fra = QDate::currentDate().addDays(-30).toString("dd-MM-yyyy");
    const QString til = QDate::currentDate().toString("dd-MM-yyyy");
    EXPECT_EQ(names.value("Sidehoved.Type"),
              "Elever bosat uden for Rønnebæk pr. 05-09-2026, med skolegang i en folkeskole i "
              "Rønnebæk fra " +
                  fra + " til " + til);
    EXPECT_EQ(names.value("Kategori"), "1");
    EXPECT_EQ(names.value("Elev.CPRnr"), "123456-7890");
    EXPECT_EQ(names.value("Elev.Klasse.TilDato"), "20270801");
    EXPECT_EQ(names.value("Elev.Betalingskommune"), "BETALINGSKOMMUNE");
    EXPECT_EQ(names.value("Elev.Betalingskommunekode"), "BETALINGSKOMKOD");
}

TEST_F(BetalingerTest, ABadPeriodOrARefusedStartPrintsNothing)
{
    TfBetalinger w;
    tick(w.Kategorier[1].cbKategori);
    tick(w.Kategorier[1].cbPeriode);
    w.Kategorier[1].deFra->setValue(QDate(2026, 10, 1));
    w.Kategorier[1].deTil->setValue(QDate(2026, 9, 1));
    dialogs.expectError("Skolegangsperioden i kategori 2 er ikke gyldig: fra-datoen skal ligge "
                        "før til-datoen.");
    w.btnUdskriv->click();
    EXPECT_TRUE(engines.recordings().isEmpty());

    w.Kategorier[1].deTil->setValue(QDate(2026, 12, 1));
    printDialogs.closeTemplateChooser();
    w.btnUdskriv->click();
    printDialogs.chooseTemplate();
    printDialogs.cancelOptions();
    w.btnUdskriv->click();
    ASSERT_EQ(engines.recordings().size(), 2);
    for (const auto &r : engines.recordings()) {
        EXPECT_TRUE(r->rows().isEmpty());
        EXPECT_TRUE(r->lines("end").isEmpty());
    }
    EXPECT_EQ(dialogs.messageTexts().size(), 1) << dialogs.messageTexts().join(' ').toStdString();
}

} // namespace
