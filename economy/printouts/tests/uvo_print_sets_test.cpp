/*
 * Checks which report fields and variables each kind of printout defines, in what order, with what
 * types and with what formatted values. A test builds a one-row data set from a SELECT list,
 * passes it with a kind number to one of the Define functions, and compares what a recording
 * engine noted as text lines. Sample definitions, made without a row, go the same way. Two things
 * outside the row also steer the result: the settings in the Config of OkonomiSystem(), and the
 * running statement balance, which moves on with each statement row. Tests therefore set these
 * before they ask for definitions.
 */
#include "economy/core/tests/economy_fixture.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/indbetaling_opslag_db.h"
#include "economy/customers/ocr.h"
#include "economy/printouts/tests/printout_fixture.h"
#include "economy/printouts/uvo_print_sets.h"
#include "economy/printouts/uvo_udskrift_unit.h"
#include "printing/engine/recording_engine.h"

#include <gmock/gmock.h>
#include <QDate>

using testing::ElementsAreArray;

namespace {

// Record kinds and head kinds are separate number spaces that overlap: 7 is in both lists, 5 is
// only a record kind and 4 only a head kind. The first test walks both lists, so a kind that is
// not entered here does not get its sample and printed names compared.
const QList<int> kRecordKinds = {1,  2,  3,  5,  6,  7,  8,  9,  10, 11,
                                 12, 13, 17, 18, 19, 20, 21, 22, 24, 25};
// Head kinds go through the variable functions, record kinds through the field functions. The
// first test uses 5, which is missing here, to show that an unknown head kind defines nothing.
const QList<int> kHeadKinds = {1, 2, 3, 4, 7, 8, 9, 16, 19, 23};

// Holds the settings, the data sets and the helpers shared by the tests. The helpers turn an
// engine's definitions into plain strings, so a test can compare a whole set, one value or just
// the names.
class UvoPrintSetsTest : public printoutstest::PrintoutFixture
{
protected:
    // Gives each test the same known settings. The expected texts further down repeat these
    // values, so a change here must be carried into them, for instance "5000 Odense C" as
    // Firma.Adresse2.
    void SetUp() override
    {
        // The base set-up goes first so that the settings below are written last and are the ones
        // in force when the test body starts.
        PrintoutFixture::SetUp();
        TUvoConfig &config = OkonomiSystem()->Config();
        // The address lines are given without the postal line, which the settings put in after the
        // first one: Skolevej 1, then 5000 Odense C, then Postboks 7.
        config.SetSender(QStringLiteral("Vindrop Friskole"),
                         {QStringLiteral("Skolevej 1"), QStringLiteral("Postboks 7")},
                         QStringLiteral("5000"), QStringLiteral("Odense C"));
        config.CVRNR = QStringLiteral("87654321");
        config.FI_KREDITOR_IDENT = QStringLiteral("12345678");
        // Shorter than its printed text form on purpose. As a number it stays 4957870, as text it
        // is filled with zeros to eight digits, 04957870. The group number below is filled to
        // four, 0001.
        config.PBS_NUMMER = QStringLiteral("4957870");
        config.PBS_DEB_GRUPPE_NR = QStringLiteral("1");
        config.KMD_SYSTEMART = 123;
        // The running balance lives outside the fixture and the data sets, so without this reset a
        // statement row in one test could start from what an earlier test left behind.
        ResetStatementRunningBalance();
    }

    // A one-row data set of the columns ("CAST(1 AS INTEGER) AS ID, ...").
    db::DataSet &row(const QString &columns)
    {
        // RDB$DATABASE is Firebird's system table with exactly one row, so selecting constants
        // from it gives exactly one record without any test table. The CASTs in the callers
        // matter, because the column's type and scale decide how a value is printed.
        auto rows = std::make_unique<db::DataSet>(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
        rows->setSelectSQL(QStringLiteral("SELECT ") + columns +
                           QStringLiteral(" FROM RDB$DATABASE"));
        rows->open();
        // The fixture keeps the data set until the test object goes, so the returned reference can
        // be used through the whole test. The vector holds pointers, so when it grows the data
        // sets themselves do not move and earlier references stay valid.
        dataSets.push_back(std::move(rows));
        return *dataSets.back();
    }

    // What the definer defined on a fresh recording engine, as "Name = value [type]".
    static QStringList defined(const std::function<void(report::Engine &)> &define,
                               const QString &what)
    {
        // A new engine for each call keeps the definitions of one kind out of the next one's list.
        report::RecordingEngine engine;
        // The job is opened before the definer runs, so the definitions have a job to belong to.
        engine.LlJobOpen();
        define(engine);
        QStringList out;
        // The word and the blank after it select one sort of definition and are then cut off:
        // "field Tekst = x [text]" becomes "Tekst = x [text]". Without the cut, names() and
        // value() would see the sort as part of the name.
        for (const QString &line : engine.recording()->lines(what + u' '))
            out << line.mid(what.size() + 1);
        return out;
    }
    // Runs the real row through the record kind. For kind 8 this has a side effect: each call
    // moves the running balance on, so a statement row must be asked for once and its result kept.
    QStringList fields(int kind, const db::DataSet &data)
    {
        return defined([&](report::Engine &LL) { DefineRecordFields(LL, kind, data); },
                       QStringLiteral("field"));
    }
    // Takes no row, since samples are what the template designer shows when there is no data.
    QStringList sampleFields(int kind)
    {
        return defined([&](report::Engine &LL) { DefineSampleFields(LL, kind); },
                       QStringLiteral("field"));
    }
    // The kind is a head kind here, and the result holds variables only. A field defined by
    // mistake would not show up in this list but would be missing from the expected one.
    QStringList variables(int kind, const db::DataSet &data)
    {
        return defined([&](report::Engine &LL) { DefineHeadVariables(LL, kind, data); },
                       QStringLiteral("variable"));
    }
    QStringList sampleVariables(int kind)
    {
        return defined([&](report::Engine &LL) { DefineSampleVariables(LL, kind); },
                       QStringLiteral("variable"));
    }
    // "Name [type]" of each definition: what the template may refer to.
    static QStringList names(const QStringList &definitions)
    {
        // The name ends at the first " = " and the type starts at the last bracket, so a bracket
        // inside the value does no harm: "Antal = 2,00 [number]" becomes "Antal [number]".
        QStringList out;
        for (const QString &d : definitions)
            out << d.section(QStringLiteral(" = "), 0, 0) + u' ' + d.mid(d.lastIndexOf(u'['));
        return out;
    }
    static QString value(const QStringList &definitions, const QString &name)
    {
        // The " = " is part of the match so that BudgetRest does not find BudgetRestPct. The value
        // then runs up to the last " [", which drops the type but keeps such a bracket within the
        // value. An empty value gives an empty string.
        for (const QString &d : definitions)
            if (d.startsWith(name + QStringLiteral(" = ")))
                return d.mid(name.size() + 3).section(QStringLiteral(" ["), 0, -2);
        // A text of its own rather than an empty string, so that a name nobody defined is not
        // taken for one defined with an empty value.
        return QStringLiteral("(not defined)");
    }

    // One table row for expectCases: a kind, the SELECT list for its data row and the full list of
    // definitions wanted. The texts are UTF-8, because both names and values hold Danish letters.
    struct SetCase
    {
        const char *what;
        int kind;
        const char *columns;
        std::vector<const char *> expected;
    };
    // Each case's row through the record kind's fields, or the head kind's variables.
    void expectCases(const std::vector<SetCase> &cases, bool heads)
    {
        // The complete lists are compared, so a case fails on a missing, extra, renamed or
        // reordered definition as well as on a wrong value or type. The case's description is
        // printed with the failure, as several cases may share a kind.
        for (const SetCase &c : cases) {
            QStringList expected;
            for (const char *e : c.expected)
                expected << QString::fromUtf8(e);
            const db::DataSet &data = row(QString::fromUtf8(c.columns));
            EXPECT_EQ(heads ? variables(c.kind, data) : fields(c.kind, data), expected) << c.what;
        }
    }

    // Owns what row() hands out as references; clearing it in the middle of a test would leave
    // those references dangling.
    std::vector<std::unique_ptr<db::DataSet>> dataSets;
};

TEST_F(UvoPrintSetsTest, TheSampleAndThePrintedNamesOfEveryKindAreTheSameListAndNothingIsMissing)
{
    // A row without any of the columns a set names: every field is still defined, none fails.
    db::DataSet &bare = row("1 AS NOTHING");
    // The sample list is what a template is designed against and the other is what it gets when
    // printing. Names, types and order must agree, while the values may differ and are cut away by
    // names().
    for (int kind : kRecordKinds) {
        const QStringList samples = sampleFields(kind);
        // Two empty lists would compare equal, so a kind that the functions do not know would pass
        // the next check without this one.
        EXPECT_FALSE(samples.isEmpty()) << kind;
        EXPECT_EQ(names(samples), names(fields(kind, bare))) << "record kind " << kind;
    }
    for (int kind : kHeadKinds) {
        const QStringList samples = sampleVariables(kind);
        EXPECT_FALSE(samples.isEmpty()) << kind;
        EXPECT_EQ(names(samples), names(variables(kind, bare))) << "head kind " << kind;
    }
    // An absent column does not have one common default: this budget sum becomes 0, whereas the
    // balance on the next line becomes empty. A column that is present but NULL is a different
    // case, shown in the trial balance test, where BudgetAarSum3 is empty.
    EXPECT_EQ(value(fields(18, bare), "BudgetAarSum3"), "0");
    EXPECT_EQ(value(fields(18, bare), "Saldo"), "");
    // Numbers outside the two lists define nothing and raise no error: 4 is not a record kind and
    // 5 is not a head kind.
    EXPECT_TRUE(sampleFields(4).isEmpty());
    EXPECT_TRUE(sampleVariables(5).isEmpty());
    // Samples: dates are today, kind 2 names itself.
    EXPECT_EQ(value(sampleFields(7), "Forfaldsdato"), LLDateText(QDate::currentDate()));
    // In kind 2 the names are only numbered places, so each sample shows its own name with "c_" in
    // front, which lets a designer see which place is which.
    EXPECT_EQ(value(sampleFields(2), "Felt_017"), "c_Felt_017");
    EXPECT_EQ(value(sampleVariables(2), "Var_015"), "c_Var_015");
}

// Covers the record kinds except 2, 8 and 18, which have tests of their own further down because
// they number their fields, carry a balance or calculate a budget.
TEST_F(UvoPrintSetsTest, RecordKindsGiveTheirColumnsInOrderWithTheirTypes)
{
    // Decimals follow the column's scale: 5 as an integer prints "5", NUMERIC(18,2) gives "750,50"
    // and NUMERIC(18,4) gives "12,5000". NULL leaves the value empty but keeps the name and type.
    // In journal lines an account number goes before a customer number: with MOD_KONTONR NULL,
    // KONTO takes 1001 from MOD_PARTNERNR, and with 3000 present it takes 3000. MOD_KONTO chooses
    // in the same way between KONTONR and PARTNERNR.
    const std::vector<SetCase> cases = {
        {"invoice line",
         1,
         "'V10' AS VARENR, 'Skolepenge' AS TEXT_X, 'Skolepenge' AS TEKST, CAST(2 AS NUMERIC(18,2)) "
         "AS ANTAL, CAST(750.5 AS NUMERIC(18,2)) AS STKPRIS, CAST(1501 AS NUMERIC(18,2)) AS TOTAL, "
         "CAST(NULL AS NUMERIC(18,2)) AS MOMSBELOB",
         {"Nummer = V10 [text]", "Tekst = Skolepenge [text]", "Antal = 2,00 [number]",
          "Enhedspris = 750,50 [number]", "LinjeTotal = 1501,00 [number]",
          "MomsLinjeTotal =  [number]"}},
        {"journal line on a counter customer",
         3,
         "DATE '2024-03-01' AS DATO, 'Husleje' AS TEKST, '17' AS BILAGSNR_TXT, "
         "CAST(-12.5 AS NUMERIC(18,2)) AS BELOB, CAST(NULL AS INTEGER) AS MOD_KONTONR, "
         "'1001' AS MOD_PARTNERNR, 2000 AS KONTONR, '1002' AS PARTNERNR, 'I25' AS KODE",
         {"DATO = 20240301 [date]", "TEKST = Husleje [text]", "BILAGSNR = 17 [text]",
          "BELØB = -12,50 [number]", "KONTO = 1001 [text]", "MOD_KONTO = 2000 [text]",
          "MOMS = I25 [text]"}},
        {"journal line on a customer",
         3,
         "CAST(NULL AS DATE) AS DATO, 'x' AS TEKST, '18' AS BILAGSNR_TXT, 5 AS BELOB, "
         "3000 AS MOD_KONTONR, '1001' AS MOD_PARTNERNR, CAST(NULL AS INTEGER) AS KONTONR, "
         "'1002' AS PARTNERNR, CAST(NULL AS VARCHAR(5)) AS KODE",
         {"DATO =  [date]", "TEKST = x [text]", "BILAGSNR = 18 [text]", "BELØB = 5 [number]",
          "KONTO = 3000 [text]", "MOD_KONTO = 1002 [text]", "MOMS =  [text]"}},
        {"account posting",
         5,
         "DATE '2024-02-29' AS DATO, 1000 AS KONTONR, 'Kasse' AS BESKRIVELSE, "
         "CAST(12.5 AS NUMERIC(18,2)) AS BELOB, 'Indbetaling' AS TEKST, '17' AS BILAGSNR, "
         "'1001' AS PARTNERNR, CAST(100 AS NUMERIC(18,2)) AS SALDO, 4 AS BOGF_GRP, "
         "CAST(87.5 AS NUMERIC(18,2)) AS STARTSALDO, 'N' AS AARSOPGOERELSE, 'Status' AS "
         "KONTOTYPE_NAVN, CAST(0 AS NUMERIC(18,2)) AS BUDGET_KONTO_AAR_SUM",
         {"Dato = 20240229 [date]", "Kontonr = 1000 [text]", "kontonavn = Kasse [text]",
          "Beløb = 12,50 [number]", "Tekst = Indbetaling [text]", "Bilagsnr = 17 [text]",
          "Partnernr = 1001 [text]", "Saldo = 100,00 [number]", "Journalnr = 4 [number]",
          "StartSaldo = 87,50 [number]", "Årsopgørelse = N [text]", "Kontotypenavn = Status [text]",
          "BudgetAarSumPrKonto = 0,00 [number]"}},
        {"chart of accounts",
         6,
         "1000 AS KONTONR, 'Kasse' AS BESKRIVELSE, 'Status' AS KONTOTYPE, 'F' AS "
         "KONTOTYPE_TILHOER, 1000 AS FRA_KONTONR, 1999 AS TIL_KONTONR",
         {"Kontonr = 1000 [text]", "kontonavn = Kasse [text]", "Kontotype = Status [text]",
          "Tilhører = F [text]", "KontoFra = 1000 [text]", "KontoTil = 1999 [text]",
          "BogfType =  [text]"}},
        {"reminder line",
         7,
         "'Skolepenge marts' AS TEKST, '41' AS BILAGSNR, DATE '2024-03-15' AS FORFALDSDATO, "
         "DATE '2024-03-01' AS DATO, CAST(1500 AS NUMERIC(18,2)) AS BELOB",
         {"Tekst = Skolepenge marts [text]", "Bilagsnr = 41 [text]",
          "Forfaldsdato = 20240315 [date]", "Posteringsdato = 20240301 [date]",
          "Beløb = 1500,00 [number]"}},
        {"debtor sums",
         9,
         "CAST(300 AS NUMERIC(18,2)) AS BELOB, CAST(100 AS NUMERIC(18,2)) AS INDEVAERENDE, "
         "CAST(150 AS NUMERIC(18,2)) AS SIDSTE, CAST(50 AS NUMERIC(18,2)) AS AELDRE, '1001' AS "
         "PARTNERNR, 'Anna' AS FORNAVN, 'Berg' AS EFTERNAVN, 3 AS PARTNER_GRP_NR, 'Forældre' AS "
         "PARTNER_GRP_TEKST",
         {"Sum = 300,00 [number]", "Indeværende = 100,00 [number]", "Sidste = 150,00 [number]",
          "Ældre = 50,00 [number]", "Kundenr = 1001 [text]", "Fornavn = Anna [text]",
          "Efternavn = Berg [text]", "Kundegruppenr = 3 [number]",
          "Kundegruppenavn = Forældre [text]"}},
        {"journal reconciliation",
         10,
         "1000 AS KONTONR, 'Kasse' AS KONTONAVN, CAST(10 AS NUMERIC(18,2)) AS NUVSALDO, "
         "CAST(5 AS NUMERIC(18,2)) AS BEVAEGELSE, CAST(15 AS NUMERIC(18,2)) AS NYSALDO",
         {"Kontonr = 1000 [text]", "Kontonavn = Kasse [text]", "Nuv saldo = 10,00 [number]",
          "Bevægelse = 5,00 [number]", "Ny saldo = 15,00 [number]"}},
        {"posted journal",
         11,
         "DATE '2024-01-31' AS DATO, CAST(-75 AS NUMERIC(18,2)) AS BELOB, '3' AS BILAGSNR, "
         "'5800/P 1001' AS CKONTONR, 'Anna Berg' AS CKONTONAVN",
         {"Dato = 20240131 [date]", "Beløb = -75,00 [number]", "Bilagsnr = 3 [text]",
          "Kontonr = 5800/P 1001 [text]", "Kontonavn = Anna Berg [text]"}},
        {"subscription overview",
         12,
         "'1001' AS BETALERNR, 'Anna Berg' AS BETALER, '0101801234' AS BETALER_CPR, 'J' AS PBS, "
         "'0101101234' AS ELEVCPR, 'Bo Berg' AS ELEVNAVN, '5.a' AS ELEVENS_KLASSE, "
         "DATE '2024-08-01' AS STARTDATO, CAST(NULL AS DATE) AS SLUTDATO, 'Skolepenge' AS "
         "VAREBETEGNELSE, CAST(1500 AS NUMERIC(18,2)) AS RATEPRIS, 10 AS ANTAL_RATER",
         {"Partner.nr = 1001 [text]", "Partner.Fornavn = Anna Berg [text]",
          "Partner.Efternavn =  [text]", "Partner.CPR = 0101801234 [text]",
          "Partner.PBS = J [text]", "Relation.CPR = 0101101234 [text]",
          "Relation.Fornavn = Bo Berg [text]", "Relation.Efternavn =  [text]",
          "Relation.Klasse = 5.a [text]", "Abonnement.Startdato = 20240801 [date]",
          "Abonnement.Slutdato =  [date]", "Abonnement.Abonnementslinje = Skolepenge [text]",
          "Abonnement.Ratepris = 1500,00 [number]", "Abonnement.AntalTerminer = 10 [text]"}},
        {"deposits: the children are the deposit print's own",
         13,
         "6100 AS KONTONR, 'Depositum' AS KONTONAVN, 1001 AS KUNDENR, 'Anna Berg' AS KUNDENAVN, "
         "CAST(2000 AS NUMERIC(18,2)) AS IALT_BELOEB",
         {"Depositum.Kontonr = 6100 [number]", "Depositum.Kontonavn = Depositum [text]",
          "Depositum.Kundenr = 1001 [number]", "Depositum.Kundenavn = Anna Berg [text]",
          "Depositum.IaltBeloeb = 2000,00 [number]", "Depositum.Boern =  [text]",
          "Depositum.Barn1 =  [text]", "Depositum.Barn2 =  [text]", "Depositum.Barn3 =  [text]",
          "Depositum.Barn4 =  [text]", "Depositum.Barn5 =  [text]", "Depositum.Barn6 =  [text]",
          "Depositum.Barn7 =  [text]"}},
        {"Nets registration, cancelled",
         17,
         "1 AS AFMELD_PBS, 'Afmeldt' AS TIL_AFMELDT, '00012' AS EKSTERNT_KUNDENR, '1001' AS "
         "INTERNT_KUNDENR, '1001 Anna' AS LUKUNDENRNAVN, '0101801234' AS LUPARTNERCPRNR, "
         "'Anna Berg' AS LUPARTNERNAVN, DATE '2023-08-01' AS TILMELDT_DATO, DATE '2024-01-31' AS "
         "AFMELDT_DATO, 'Nets' AS AFMELDT_TEKST",
         {"PBSTilmeldt.Afmeldt = ja [text]", "PBSTilmeldt.Handling = Afmeldt [text]",
          "PBSTilmeldt.PBSAftalenr = 00012 [text]", "PBSTilmeldt.PBSKundenr = 1001 [text]",
          "PBSTilmeldt.PBSNytKundenr = 1001 Anna [text]", "PBSTilmeldt.CprNr = 0101801234 [text]",
          "PBSTilmeldt.Navn = Anna Berg [text]", "PBSTilmeldt.TilmeldtDato = 20230801 [date]",
          "PBSTilmeldt.AfmeldtDato = 20240131 [date]", "PBSTilmeldt.AfmeldtAf = Nets [text]"}},
        {"payslip line",
         19,
         "'0100' AS LOENKODE, 'Månedsløn' AS LOENKODE_NAVN, CAST(31250.75 AS NUMERIC(18,2)) AS "
         "BELOEB, 'Løn' AS BESKRIVELSE, '37 t' AS UDREGNING, CAST(NULL AS VARCHAR(10)) AS "
         "FEJL_TEKST, 0 AS VIS_IKKE_PAA_LOENSEDDEL, 2 AS UDSKRIFT_KODE_ID",
         {"LønkodeNr = 0100 [text]", "LønkodeNavn = Månedsløn [text]", "Beløb = 31250,75 [number]",
          "Beskrivelse = Løn [text]", "Udregning = 37 t [text]", "Fejltekst =  [text]",
          "VisIkkePaaLoenseddel = 0 [number]", "UdskriftKodeId = 2 [number]"}},
        {"pay code",
         20,
         "'0100' AS LOENKODE_NR, 'Månedsløn' AS LOENKODE_NAVN, 'Ja' AS PENSIONS_GIVENDE, '' AS "
         "FERIE_BERETTIGET_LOEN, CAST(12.5 AS NUMERIC(18,4)) AS SATS, '7000' AS KONTO_NAVN, "
         "'7001' AS FORUD_KONTO_NAVN, 'Drift' AS KONTOTYPE_NAVN, 'OK24' AS OVERENSKOMST_NAVN, "
         "'Lærer' AS ANSAETTELSE_NAVN, 1 AS ENHEDER, 'Timer' AS ENHEDS_TYPE_NAVN, 'Ja' AS "
         "MEDTAG_VED_ANTAL_TIMER, 'Kr.' AS BELOEBS_ENHEDS_TYPE_NAVN, '' AS REGULERES, 'Ja' AS "
         "OPRETTET_AF_VINDROP",
         {"LønkodeNr = 0100 [text]", "LønkodeNavn = Månedsløn [text]",
          "Pensionsgivende = Ja [text]", "Ferieberettigetløn =  [text]", "Sats = 12,5000 [text]",
          "KontoBagud = 7000 [text]", "KontoForud = 7001 [text]", "KontoTypeNavn = Drift [text]",
          "Overenskomst = OK24 [text]", "Ansættelse = Lærer [text]", "Enheder = 1 [text]",
          "Enhedstype = Timer [text]", "MedtagVedTimeSammenTæl = Ja [text]",
          "BeløbEnhedsTypeNavn = Kr. [text]", "Reguleres =  [text]",
          "OprettetAfVindrop = Ja [text]"}},
        {"pay-code totals",
         21,
         "'0100' AS TOTAL_LOENKODE, 'Månedsløn' AS TOTAL_NAVN, CAST(62501.5 AS NUMERIC(18,2)) AS "
         "TOTAL_BELOEB",
         {"LønkodeNr = 0100 [text]", "LønkodeNavn = Månedsløn [text]",
          "TotalBeløb = 62501,50 [number]"}},
        {"eIndkomst totals",
         22,
         "'0013' AS EINDKOMST_RECORDTYPE, CAST(9 AS NUMERIC(18,2)) AS BELOEB",
         {"EIndkomstKode = 0013 [text]", "Beløb = 9,00 [number]"}},
        {"Nets salary payment",
         24,
         "'Anna Berg' AS NAVN, CAST(20000 AS NUMERIC(18,2)) AS NETTOLOEN, CAST(3000 AS "
         "NUMERIC(18,2)) AS PENSION, CAST(8000 AS NUMERIC(18,2)) AS SKAT, CAST(2500 AS "
         "NUMERIC(18,2)) AS AMBIDRAG, CAST(94.65 AS NUMERIC(18,2)) AS ATP, CAST(0 AS "
         "NUMERIC(18,2)) AS GRUPPELIV, CAST(NULL AS NUMERIC(18,2)) AS FERIEPENGENETTO",
         {"Navn = Anna Berg [text]", "NettoLoen = 20000,00 [number]", "Pension = 3000,00 [number]",
          "Skat = 8000,00 [number]", "AMbidrag = 2500,00 [number]", "ATP = 94,65 [number]",
          "Gruppeliv = 0,00 [number]", "FeriepengeNetto =  [number]"}},
        {"new reminder",
         25,
         "'0101801234' AS CPR, 'Anna' AS FORNAVN, 'Berg' AS EFTERNAVN, '1001' AS PARTNERNR, "
         "CAST(1550 AS NUMERIC(18,2)) AS SKYLDIGT_BELOB, DATE '2024-02-01' AS "
         "ALDSTE_FORFALDSDATO, 43 AS ANTAL_OVERSKREDNE_DAGE, CAST(100 AS NUMERIC(18,2)) AS "
         "RYKKER_GEBYR, 'Ja' AS SIDSTE_RYKKER_TIDL_SENT, '1. rykker' AS "
         "SENESTE_RYKKERBESKRIVELSE, CAST(NULL AS DATE) AS RYKKER_SENDT",
         {"Cprnr = 0101801234 [text]", "Fornavn = Anna [text]", "Efternavn = Berg [text]",
          "Kundenr = 1001 [text]", "SkyldigtBeløb = 1550,00 [number]",
          "ÆldsteForfaldsdato = 20240201 [date]", "AntalOverskredneDage = 43 [number]",
          "RykkerGebyr = 100,00 [number]", "SidsteRykkerSendtJaNej = Ja [text]",
          "SenesteRykkerBeskrivelse = 1. rykker [text]", "SidsteRykkerSendtDato =  [date]"}},
    };
    // False sends the cases through the record fields; head kinds have different variables under
    // the same numbers.
    expectCases(cases, false);
}

TEST_F(UvoPrintSetsTest, TheSimpleListGivesEveryFieldOfTheRowInItsOrderTheLastOneToo)
{
    // Kind 2 takes columns by position and not by name, so any select list will do. All values
    // arrive as text, which is why the date reads 01-03-2024 here and not 20240301 as in a date
    // field.
    const QStringList felter =
        fields(2, row("'a' AS A, CAST(2.5 AS NUMERIC(18,2)) AS B, DATE '2024-03-01' AS C"));
    // There are always 30 places, whatever the row holds: three columns fill Felt_001 to Felt_003
    // and the rest stay empty. Column C, the last of the row, is the one that a loop ending too
    // early would lose.
    ASSERT_EQ(felter.size(), 30);
    EXPECT_EQ(felter.mid(0, 4),
              (QStringList{"Felt_001 = a [text]", "Felt_002 = 2,50 [text]",
                           "Felt_003 = 01-03-2024 [text]", "Felt_004 =  [text]"}));
    EXPECT_EQ(felter.last(), "Felt_030 =  [text]");

    // The head of the same kind works alike with 15 places, so two columns leave Var_003 onwards
    // empty.
    const QStringList vars = variables(2, row("'Bogført' AS A, 3 AS B"));
    ASSERT_EQ(vars.size(), 15);
    EXPECT_EQ(vars.mid(0, 3),
              (QStringList{"Var_001 = Bogført [text]", "Var_002 = 3 [text]", "Var_003 =  [text]"}));
}

TEST_F(UvoPrintSetsTest, AStatementsBalanceRunsFromItsOpeningBalanceAndStartsAgainPerCustomer)
{
    // Feeds the amounts one by one, each through its own data set and its own engine. Whatever is
    // carried from one row to the next can therefore only come from the running balance kept
    // behind DefineRecordFields.
    const auto saldi = [&](const char *amounts) {
        QStringList out;
        for (const QString &amount : QString::fromLatin1(amounts).split(u' ')) {
            const QStringList f =
                fields(8, row(QStringLiteral("DATE '2024-03-01' AS DATO, '7' AS BILAGSNR, 'x' AS "
                                             "TEKST, CAST(%1 AS NUMERIC(18,2)) AS BELOB")
                                  .arg(amount)));
            // Both values are read from the one stored list. Calling fields() again for the
            // balance would add the amount a second time.
            out << value(f, "Postering.Beløb") + " -> " + value(f, "Postering.Saldo");
        }
        return out;
    };
    // The decimal is given as whole units and a scale, so 10000 with scale 2 is an opening balance
    // of 100,00.
    ResetStatementRunningBalance(db::Decimal(10000, 2));
    // 100,00 + 50,00 = 150,00, then - 20,50 = 129,50, and a zero amount leaves it there. The
    // balance printed on a row includes that row's own amount.
    EXPECT_EQ(saldi("50 -20.5 0"),
              (QStringList{"50,00 -> 150,00", "-20,50 -> 129,50", "0,00 -> 129,50"}));
    // The next customer's statement does not go on from the first one's balance.
    ResetStatementRunningBalance(db::Decimal(0, 2));
    // Starting from zero, 10,00 gives 10,00. If the balance had gone on from 129,50 it would read
    // 139,50.
    EXPECT_EQ(saldi("10"), QStringList{"10,00 -> 10,00"});
    // A row without any of the statement columns still gives the five names with their types, the
    // balance among them.
    EXPECT_EQ(
        names(fields(8, row("1 AS X"))),
        (QStringList{"Postering.Dato [date]", "Postering.Bilagsnr [text]", "Postering.Tekst [text]",
                     "Postering.Beløb [number]", "Postering.Saldo [number]"}));
}

TEST_F(UvoPrintSetsTest, ANetsRegistrationIsCancelledOnlyWhenMarkedOne)
{
    // The value must be exactly 1. With 2 in the list, a test for "not zero" would fail here, and
    // NULL counts as not cancelled. The first pair is spelled out so that the compiler can work
    // out the type of the others.
    for (const auto &[column, expected] :
         {std::pair{"1", "ja"}, {"0", "nej"}, {"2", "nej"}, {"CAST(NULL AS INTEGER)", "nej"}})
        EXPECT_EQ(value(fields(17, row(QStringLiteral("%1 AS AFMELD_PBS").arg(column))),
                        "PBSTilmeldt.Afmeldt"),
                  expected)
            << column;
}

TEST_F(UvoPrintSetsTest, TheRemainingBudgetOfATrialBalanceRow)
{
    // BudgetRestPct is the part of the budget that remains: (|budget| - |balance|) / |budget|,
    // as a whole number; not budget / balance.
    const struct
    {
        const char *budget, *saldo;
        const char *rest, *pct;
    } cases[] = {
        {"0", "250", "0", "0"},
        {"1000", "250", "750,00", "75"},
        {"1000", "0", "1000,00", "100"},
        {"-1000", "-1200", "-200,00", "-20"},
        {"300", "100.5", "199,50", "66"},
        {"800", "4", "796,00", "100"}, // 99,5 to the even neighbour
    };
    // With 1000 and 250 the rest is 750,00 and the percentage 750 / 1000 = 75. Signs are dropped
    // first, so -1000 and -1200 give 1000 - 1200 = -200,00 and -20: an overspent budget is
    // negative. A budget of zero gives 0 for both, which avoids dividing by it. Halves go to the
    // even neighbour: 199,50 of 300 is 66,5 and becomes 66, while 99,5 becomes 100.
    for (const auto &c : cases) {
        const QStringList f =
            fields(18, row(QStringLiteral("CAST(%1 AS NUMERIC(18,2)) AS BUDGET, CAST(%2 AS "
                                          "NUMERIC(18,2)) AS SALDO")
                               .arg(QLatin1String(c.budget), QLatin1String(c.saldo))));
        EXPECT_EQ(value(f, "BudgetRest"), c.rest) << c.budget << " " << c.saldo;
        EXPECT_EQ(value(f, "BudgetRestPct"), c.pct) << c.budget << " " << c.saldo;
    }
    // The two decimals have different scales, 1000 with none and 250,00 with two. They must be
    // brought to the same scale before they are subtracted; taking the raw units 1000 and 25000
    // would give a quite different figure.
    EXPECT_EQ(UvoBudgetRestPct(db::Decimal(1000, 0), db::Decimal(25000, 2)), 75);
}

TEST_F(UvoPrintSetsTest, TrialBalanceRowsCarryOnlyTheBudgetsChosenAndZeroForTheOthers)
{
    // The row names just two of the budget sum columns. BUDGET_KONTO_PERIODE_SUM has a value and
    // BUDGET_KONTO_AAR_SUM3 is NULL, so the expected list shows a filled, an empty and an absent
    // column side by side.
    const QStringList f = fields(
        18, row("1000 AS KONTONR, 'Kasse' AS BESKRIVELSE, 'Status' AS KONTOTYPE, 'F' AS "
                "KONTOTYPE_TILHOER, CAST(NULL AS INTEGER) AS FRA_KONTONR, CAST(NULL AS INTEGER) "
                "AS TIL_KONTONR, CAST(250 AS NUMERIC(18,2)) AS SALDO, 'Ingen' AS MOMSTYPE_NAVN, "
                "'N' AS SPAERRET_JN, CAST(1000 AS NUMERIC(18,2)) AS BUDGET, CAST(400 AS "
                "NUMERIC(18,2)) AS AAR_TILDATO, CAST(-5 AS NUMERIC(18,2)) AS SIDSTE_AAR_SALDO, "
                "CAST(333.33 AS NUMERIC(18,2)) AS BUDGET_KONTO_PERIODE_SUM, CAST(NULL AS "
                "NUMERIC(18,2)) AS BUDGET_KONTO_AAR_SUM3"));
    // The 333,33 of the one period column appears in both BudgetPeriodeSum and BudgetÅrSum. The
    // sums whose columns are absent are 0, the NULL one is empty. BudgetRest and its percentage
    // are not columns but come from BUDGET and SALDO: 1000 - 250 = 750,00, which is 75.
    EXPECT_EQ(f, (QStringList{"Kontonr = 1000 [text]",
                              "kontonavn = Kasse [text]",
                              "Kontotype = Status [text]",
                              "Tilhører = F [text]",
                              "KontoFra =  [text]",
                              "KontoTil =  [text]",
                              "Saldo = 250,00 [number]",
                              "Moms = Ingen [text]",
                              "Spærret = N [text]",
                              "Budget = 1000,00 [number]",
                              "Aartildato = 400,00 [number]",
                              "SidsteAarSaldo = -5,00 [number]",
                              "BudgetRest = 750,00 [number]",
                              "BudgetRestPct = 75 [number]",
                              "BudgetPeriodeSum = 333,33 [number]",
                              "BudgetÅrSum = 333,33 [number]",
                              "BudgetPeriodeSum2 = 0 [number]",
                              "BudgetAarSum3 =  [number]",
                              "BudgetAarSum4 = 0 [number]",
                              "BudgetAarSum5 = 0 [number]",
                              "BogfType =  [text]"}));
}

TEST_F(UvoPrintSetsTest, TextsReachTheTemplateAsTheyAre)
{
    // Doubled single quotes are SQL's way to write one quote, so the stored text holds 'ekstra' in
    // single quotes. The two ASCII_CHAR calls add a carriage return and a line feed, to show that
    // quotes, the section sign and line breaks are neither escaped nor removed.
    const QStringList f =
        fields(1, row("'§ 12 \"tilskud\" ''ekstra''' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                      "'linje 2' AS TEKST"));
    EXPECT_EQ(value(f, "Tekst"), "§ 12 \"tilskud\" 'ekstra'\r\nlinje 2");
    // The settings are not held to Latin-1.
    OkonomiSystem()->Config().SetSender(QStringLiteral("Łódź € Skole"), {}, {}, {});
    // Head kind 4 takes the sender from the settings and not from a row, so even its sample shows
    // the name just set.
    EXPECT_EQ(value(sampleVariables(4), "Kreditor.Navn"), "Łódź € Skole");
}

// ---- Head kinds --------------------------------------------------------------------------------

constexpr const char *kInvoiceHead =
    "4711 AS ID, '2024017' AS NUMMER, DATE '2024-03-01' AS FAKTURADATO, DATE '2024-03-15' AS "
    "FORFALDSDATO, CAST(NULL AS DATE) AS BOGFORINGSDATO, 'F' AS BILAGSTYPE, 'R-9' AS "
    "REKVISITIONSNR, CAST(NULL AS VARCHAR(10)) AS KREDITOR_FAKTURANR, '0101801234' AS "
    "PARTNER_CPRNR, '1001' AS PARTNERNR, 'Anna' AS PARTNER_FORNAVN, 'Berg' AS PARTNER_EFTERNAVN, "
    "'Skolegade 2' AS PARTNER_ADRESSE1, 'Baghuset' AS PARTNER_ADRESSE2, 5000 AS PARTNER_POSTNR, "
    "CAST(1500 AS NUMERIC(18,4)) AS TOTALBELOB";

// Compares the complete invoice head with Nets switched on, which is the case where the civil
// registration number and the Nets numbers are filled in.
TEST_F(UvoPrintSetsTest, AnInvoiceHeadOfASchoolWithNets)
{
    // While this object lives, postal codes can be turned into towns. Without it Partner.Adresse3
    // would be just "5000", as the test of the postal line shows.
    TPostalCatalogueHold postal;
    OkonomiSystem()->Config().PBS_BRUGER = true;
    const QStringList v = variables(1, row(kInvoiceHead));
    TOcrOpslagDb opslag;
    // The payment line is built on the voucher's ID, 4711, and not on the printed number 2024017.
    // It is computed here instead of written out, so this test checks which line is chosen and not
    // how one is formed.
    const QString ocr = TOcr::CreateLineForVoucher(opslag, "71", 4711);
    // Hoved.Bogført is not a column: the NULL posting date makes it False. The total has four
    // decimals in the row but reaches the template twice, as whole øre, 150000, and as kroner with
    // two decimals, 1500,00.
    EXPECT_EQ(v, (QStringList{"Hoved.Bilagsnummer = 2024017 [text]",
                              "Hoved.Dato = 20240301 [date]",
                              "Hoved.Forfaldsdato = 20240315 [date]",
                              "Hoved.Bilagstype = F [text]",
                              "Hoved.Rekvisitionsnr = R-9 [text]",
                              "Hoved.Bogført = False [boolean]",
                              "Hoved.Kreditor.Fakturanr =  [text]",
                              "Hoved.CVRnr = 87654321 [text]",
                              "Partner.Cprnr = 0101801234 [text]",
                              "PBSNummer = 4957870 [number]",
                              "PBSDebGrpNr = 1 [number]",
                              "PBSNummerTxt = 04957870 [text]",
                              "PBSDebGrpNrTxt = 0001 [text]",
                              "Partner.Nummer = 1001 [text]",
                              "Partner.Navn = Anna Berg [text]",
                              "Partner.Adresse1 = Skolegade 2 [text]",
                              "Partner.Adresse2 = Baghuset [text]",
                              "Partner.Adresse3 = 5000 Odense C [text]",
                              "Partner.Adresse4 =  [text]",
                              "Partner.Adresse5 =  [text]",
                              "Bund.TotalBeløb.Øre = 150000 [number]",
                              "Bund.TotalBeløb.Kroner = 1500,00 [number]",
                              "Bund.OCR.Linje = " + ocr + " [text]",
                              "Bund.FI-Kreditornummer = 12345678 [text]",
                              "Firma.Navn = Vindrop Friskole [text]",
                              "Firma.Adresse1 = Skolevej 1 [text]",
                              "Firma.Adresse2 = 5000 Odense C [text]",
                              "Firma.Adresse3 = Postboks 7 [text]",
                              "Firma.Adresse4 =  [text]"}));
    // The comparison above would also hold if both payment lines were empty, so this makes sure
    // that there was one to compare.
    EXPECT_FALSE(ocr.isEmpty());
}

TEST_F(UvoPrintSetsTest, WithoutNetsTheNetsNumbersAreZeroAndEmpty)
{
    OkonomiSystem()->Config().PBS_BRUGER = false;
    // The row carries a civil registration number both as PARTNER_CPRNR and as CPR, so an empty
    // Partner.Cprnr is due to the setting and not to missing data. Number variables become 0 and
    // text variables become empty.
    for (int kind : {1, 7}) {
        const QStringList v = variables(kind, row(QString::fromLatin1(kInvoiceHead) +
                                                  ", '0202801234' AS CPR, 'Anna' AS "
                                                  "FORNAVN, 'Berg' AS EFTERNAVN"));
        for (const auto &[name, expected] : {std::pair{"Partner.Cprnr", ""},
                                             {"PBSNummer", "0"},
                                             {"PBSDebGrpNr", "0"},
                                             {"PBSNummerTxt", ""},
                                             {"PBSDebGrpNrTxt", ""}})
            EXPECT_EQ(value(v, name), expected) << kind << " " << name;
    }
    // The statement's Nets numbers do not ask for the flag.
    EXPECT_EQ(variables(16, row("1 AS X")),
              (QStringList{"PBSNummer = 4957870 [number]", "PBSDebGrpNr = 1 [number]",
                           "PBSNummerTxt = 04957870 [text]", "PBSDebGrpNrTxt = 0001 [text]"}));
    // Kind 16 reads nothing from the row, only the settings, so sample and print agree in their
    // values too and not just in their names.
    EXPECT_EQ(sampleVariables(16), variables(16, row("1 AS X")));
}

// The rule under test: a second address line that is NULL or empty gives up its place, and the
// postal line moves up from Adresse3 to Adresse2, so no gap appears in the middle of the address.
TEST_F(UvoPrintSetsTest, TheAddressRuleAndThePostalLine)
{
    const struct
    {
        const char *what;
        const char *adresse2, *postnr;
        bool catalogue;
        const char *second, *third;
        const char *town; // of the statement head
    } cases[] = {
        {"second line", "'Baghuset'", "5000", true, "Baghuset", "5000 Odense C", "Odense C"},
        {"no second line", "CAST(NULL AS VARCHAR(10))", "1000", true, "1000 København K", "",
         "København K"},
        {"empty second line", "''", "1000", true, "1000 København K", "", "København K"},
        {"code the catalogue lacks", "CAST(NULL AS VARCHAR(10))", "9999", true, "9999", "", ""},
        {"catalogue not open", "'Baghuset'", "5000", false, "Baghuset", "5000", ""},
        {"no postal code", "CAST(NULL AS VARCHAR(10))", "CAST(NULL AS INTEGER)", true, "", "", ""},
    };
    for (const auto &c : cases) {
        // The hold is made anew for each case and let go at the end of the round. Declared outside
        // the loop, it would still be in force in the case that needs the catalogue closed.
        std::optional<TPostalCatalogueHold> postal;
        if (c.catalogue)
            postal.emplace();
        // The same two values are put under two pairs of column names, because the invoice head
        // reads them with PARTNER_ in front and kinds 7 and 19 without.
        const QString address = QStringLiteral("%1 AS ADRESSE2, %2 AS POSTNR")
                                    .arg(QLatin1String(c.adresse2), QLatin1String(c.postnr));
        const QString invoice = QStringLiteral("%1 AS PARTNER_ADRESSE2, %2 AS PARTNER_POSTNR")
                                    .arg(QLatin1String(c.adresse2), QLatin1String(c.postnr));
        for (const auto &[kind, prefix, columns] : {std::tuple{1, "Partner.", invoice},
                                                    {7, "Partner.", address},
                                                    {19, "NavnAdr.", address}}) {
            // Where the catalogue has no town for the code, or is not open, the bare code stands
            // as the postal line: 9999 moves up to Adresse2, while the 5000 below Baghuset stays
            // in Adresse3. Without a code both lines can be empty.
            const QStringList v = variables(kind, row(columns));
            EXPECT_EQ(value(v, QString::fromLatin1(prefix) + "Adresse2"), c.second)
                << c.what << " " << kind;
            EXPECT_EQ(value(v, QString::fromLatin1(prefix) + "Adresse3"), c.third)
                << c.what << " " << kind;
        }
        // The statement head has no joined postal line but gives the code and the town as separate
        // variables, so only the town is checked, and it is empty whenever the catalogue cannot
        // supply it.
        const QStringList statement = variables(8, row(address));
        EXPECT_EQ(value(statement, "Partner.By"), QString::fromUtf8(c.town)) << c.what;
    }
}

TEST_F(UvoPrintSetsTest, ThePaymentLineOfEachHeadKindIsTOcrs)
{
    TUvoConfig &config = OkonomiSystem()->Config();
    TOcrOpslagDb opslag;
    const QString head = QString::fromLatin1(kInvoiceHead);
    // Defines the head again on each call, so a changed setting takes effect at the next use. The
    // settings changed below stay changed, and each step builds on the ones before it.
    const auto line = [&](int kind) { return value(variables(kind, row(head)), "Bund.OCR.Linje"); };
    // With the options off, the invoice goes by voucher and the two others by customer number.
    // Kinds 7 and 8 differ only in the last argument, "05" against "04", so swapping them would be
    // noticed.
    EXPECT_EQ(line(1), TOcr::CreateLineForVoucher(opslag, "71", 4711));
    EXPECT_EQ(line(7), TOcr::CreateLineForCustomerNo(opslag, "71", "1001", "05"));
    EXPECT_EQ(line(8), TOcr::CreateLineForCustomerNo(opslag, "71", "1001", "04"));

    // The option moves the invoice over to the customer number with "04", which is the same call
    // as for the statement. From here on the invoice and statement lines are equal until the next
    // option is set.
    config.OCR_FAKTURA_BRUG_PARTNERNR = true;
    EXPECT_EQ(line(1), TOcr::CreateLineForCustomerNo(opslag, "71", "1001", "04"));

    // The KMD debtor option: the voucher's own line on invoices, the customer's on statements.
    config.KMD_DEBITOR_BRUGER = true;
    // The previous option is still on, so this also shows that the KMD option goes before it on
    // invoices. Kinds 7 and 8 keep the lines they had.
    EXPECT_EQ(line(1), UvoOcrLineForBilag(4711));
    EXPECT_EQ(line(7), TOcr::CreateLineForCustomerNo(opslag, "71", "1001", "05"));
    EXPECT_EQ(line(8), TOcr::CreateLineForCustomerNo(opslag, "71", "1001", "04"));
    // Proves that the invoice has really left the customer's line, which it shared with the
    // statement one step earlier.
    EXPECT_NE(line(1), line(8));

    // A row without the customer number or voucher id has no line, and no failure.
    for (int kind : {1, 7, 8})
        EXPECT_EQ(value(variables(kind, row("1 AS X")), "Bund.OCR.Linje"), "") << kind;

    // Books without an FI creditor number print their invoices without a payment line; a
    // creditor number of the wrong form is a settings error the user is told.
    config.FI_KREDITOR_IDENT.clear();
    // The empty creditor number is tried with the KMD option on and off, since the invoice line is
    // built in different ways. The loop ends with the option off, and the last check below runs in
    // that state.
    for (bool kmd : {true, false}) {
        config.KMD_DEBITOR_BRUGER = kmd;
        for (int kind : {1, 7, 8})
            EXPECT_EQ(line(kind), "") << kind << " " << kmd;
    }
    config.FI_KREDITOR_IDENT = QStringLiteral("123");
    // Unlike the empty number, one of the wrong form stops the definition with an error, and its
    // text is compared because the user gets to read it.
    EXPECT_EQ(economytest::messageOf([&] { line(7); }),
              "Fejl ved OCR generering, Forkert angivet Kreditornummer under indstillinger");
}

TEST_F(UvoPrintSetsTest, AmountsAreWholeØreAndPostedInvoicesSaySo)
{
    const struct
    {
        const char *total;
        const char *ore, *kroner;
    } cases[] = {
        {"CAST(1500 AS NUMERIC(18,4))", "150000", "1500,00"},
        {"CAST(-0.125 AS NUMERIC(18,4))", "-13", "-0,13"},
        {"CAST(12345678901.99 AS NUMERIC(18,2))", "1234567890199", "12345678901,99"},
        {"CAST(0.1 AS DOUBLE PRECISION)", "10", "0,10"},
        {"CAST(NULL AS NUMERIC(18,2))", "", ""},
    };
    // Rounding to whole øre goes away from zero at a half: -0,125 is -12,5 øre and becomes -13,
    // where the even rule of the budget percentage would give -12. The amount in kroner is rounded
    // alike, to -0,13. The large total gives 1234567890199 øre, more than 32 bits can hold, and
    // NULL stays empty instead of turning into 0.
    for (const auto &c : cases) {
        const QStringList v =
            variables(1, row(QStringLiteral("%1 AS TOTALBELOB, DATE '2024-01-02' AS BOGFORINGSDATO")
                                 .arg(QLatin1String(c.total))));
        EXPECT_EQ(value(v, "Bund.TotalBeløb.Øre"), c.ore) << c.total;
        EXPECT_EQ(value(v, "Bund.TotalBeløb.Kroner"), c.kroner) << c.total;
        // The counterpart of the full invoice test: there the posting date is NULL and the answer
        // False, here any date makes it True.
        EXPECT_EQ(value(v, "Hoved.Bogført"), "True");
        // Kind 7 takes its total from a column called SUM. The name is a reserved word in SQL and
        // must stand in double quotes to be used as a column name.
        const QStringList r =
            variables(7, row(QStringLiteral("%1 AS \"SUM\"").arg(QLatin1String(c.total))));
        EXPECT_EQ(value(r, "Bund.TotalBeløb.Øre"), c.ore) << c.total;
    }
}

TEST_F(UvoPrintSetsTest, TheOtherHeadKinds)
{
    TPostalCatalogueHold postal;
    // Variables without a column in the row come out empty but are still defined; in kind 9 the
    // print itself fills them later. The flags of the payroll run keep the row's own form, 1, 0 or
    // empty for NULL, unlike the invoice's Hoved.Bogført with True and False.
    const std::vector<SetCase> cases = {
        {"journal head",
         3,
         "'Kassekladde' AS TEKST, 'K' AS KLADDETYPE",
         {"Kladdenavn = Kassekladde [text]", "Kladdetype = K [text]", "Saldo =  [number]",
          "Budget =  [number]", "RestBudget =  [number]", "OpfyldtIProcent =  [text]"}},
        {"sender",
         4,
         "1 AS X",
         {"Kreditor.Navn = Vindrop Friskole [text]", "Kreditor.Adresse1 = Skolevej 1 [text]",
          "Kreditor.Adresse2 = 5000 Odense C [text]", "Kreditor.Adresse3 = Postboks 7 [text]",
          "Kreditor.Adresse4 =  [text]"}},
        {"statement head",
         8,
         "'0101801234' AS CPR, '1001' AS PARTNERNR, 'Anna Berg' AS FULDENAVN, 'Skolegade 2' AS "
         "ADRESSE1, CAST(NULL AS VARCHAR(10)) AS ADRESSE2, 7000 AS POSTNR",
         {"Partner.CPR = 0101801234 [text]", "Partner.Nummer = 1001 [text]",
          "Partner.Navn = Anna Berg [text]", "Partner.Adresse1 = Skolegade 2 [text]",
          "Partner.Adresse2 =  [text]", "Partner.Postnr = 7000 [text]",
          "Partner.By = Fredericia [text]", "*", "Bund.FI-Kreditornummer = 12345678 [text]"}},
        {"debtor sums: the print defines them",
         9,
         "1 AS X",
         {"Dato =  [date]", "Samletsum =  [number]", "Søgetype =  [text]"}},
        {"payroll run head",
         23,
         "DATE '2024-03-01' AS LOENPERIODE_FRA_DAG, DATE '2024-03-31' AS LOENPERIODE_TIL_DAG, "
         "'Marts' AS BESKRIVELSE, '88' AS BOGF_BILAGSNR, 1 AS BOGFOERT, 1 AS LAAST, 0 AS SENDT, "
         "0 AS SIMULERET, CAST(NULL AS INTEGER) AS EINDKOMST",
         {"PeriodeFraDag = 20240301 [date]", "PeriodeTilDag = 20240331 [date]",
          "LønkørselNavn = Marts [text]", "LønkørselBilagsnr = 88 [text]",
          "LønkørselBogført = 1 [boolean]", "LønkørselLåst = 1 [boolean]",
          "LønkørselSendt = 0 [boolean]", "LønkørselSimuleret = 0 [boolean]",
          "LønkørselEIndkomst =  [boolean]"}},
    };
    // Does not use expectCases, because a "*" in the expected list has to be replaced by what was
    // really defined in that place.
    for (const SetCase &c : cases) {
        QStringList expected;
        const QStringList got = variables(c.kind, row(QString::fromUtf8(c.columns)));
        // The size of the list so far is the index of the entry being added, so the "*" of the
        // statement head, after seven entries, takes got[7]. value() gives an empty string when
        // got is too short, so the case then fails in the comparison and not by reading past the
        // end.
        for (const char *e : c.expected)
            // "*": the payment line, checked on its own
            expected << (QString::fromLatin1(e) == "*" ? got.value(int(expected.size()))
                                                       : QString::fromUtf8(e));
        EXPECT_EQ(got, expected) << c.what;
    }
}

TEST_F(UvoPrintSetsTest, APayslipHead)
{
    TPostalCatalogueHold postal;
    const QStringList v = variables(
        19, row("DATE '2024-03-01' AS LOEN_PERIODE_FRA_DAG, DATE '2024-03-31' AS "
                "LOEN_PERIODE_TIL_DAG, DATE '2024-03-27' AS KOERSELSDATO, 'Lærer' AS "
                "ANSAET_TYPE_NAVN, CAST(37 AS NUMERIC(18,2)) AS BESKAEF_GRAD, DATE '2024-03-29' AS "
                "DISP_DAG, '1234 5678901' AS DISP_KONTO, CAST(NULL AS DATE) AS "
                "NAESTE_LOENTRIN_DATO, CAST(30000 AS NUMERIC(18,2)) AS FERIE_BERETTIGET_LOEN, "
                "CAST(9000 AS NUMERIC(18,2)) AS SKAT, CAST(-4.5 AS NUMERIC(18,2)) AS "
                "ATD_FERIE_BERETTIGET_LOEN, CAST(2.08 AS NUMERIC(18,2)) AS "
                "FERIE_DAGE_TILBAGE_FORR_AAR, '0101801234' AS CPRNR, 'Anna' AS FORNAVN, 'Berg' AS "
                "EFTERNAVN, 'Skolegade 2' AS ADRESSE1, CAST(NULL AS VARCHAR(5)) AS ADRESSE2, "
                "2000 AS POSTNR"));
    // The three parts are the 11 variables of the run, the 26 amounts and the 7 of the name and
    // address, at 0 to 10, 11 to 36 and 37 to 43. The check stops the test on a mismatch, because
    // the lines below read by fixed index.
    ASSERT_EQ(v.size(), 11 + 26 + 7);
    // SkoleNavnOgAdr joins the sender's lines and the CVR number with hyphens. An empty line is
    // not skipped, hence the two hyphens after Postboks 7.
    EXPECT_EQ(v.mid(0, 11),
              (QStringList{"PeriodeFraDag = 20240301 [date]", "PeriodeTilDag = 20240331 [date]",
                           "Køerselsdato = 20240327 [date]", "Ansættelse = Lærer [text]",
                           "Beskæftigelsesgrad = 37,00 [number]", "DispDato = 20240329 [date]",
                           "DispKonto = 1234 5678901 [text]", "NæsteløntrinDato =  [date]",
                           "SkoleNavnOgAdr = Vindrop Friskole-Skolevej 1-5000 Odense "
                           "C-Postboks 7--87654321 [text]",
                           "CvrNr = 87654321 [text]", "PersonligTekst =  [text]"}));
    // Spot checks on the 26 amounts, by position so that the order counts too. The row names only
    // four of their columns; others, such as AM-Bidrag at 20, show that an absent column leaves a
    // defined but empty number.
    EXPECT_EQ(v[11], "Periode.Ferieberettigede løn = 30000,00 [number]");
    EXPECT_EQ(v[12], "Periode.Skat = 9000,00 [number]");
    EXPECT_EQ(v[20], "Periode.AM-Bidrag =  [number]");
    EXPECT_EQ(v[21], "ÅTD.ÅTDFerieberettigede løn = -4,50 [number]");
    EXPECT_EQ(v[24], "ÅTD.ÅTDAM-Bidrag AIndkomst =  [number]");
    EXPECT_EQ(v[32], "Ferie.FerieDageTilbageForrigeÅr = 2,08 [number]");
    EXPECT_EQ(v[36], "Ferie.OpsparetFerie fri dage =  [number]");
    // ADRESSE2 is NULL, so the postal line has moved up here as well. NavnAdr.Navn is put together
    // from the first name and the surname.
    EXPECT_EQ(v.mid(37),
              (QStringList{"NavnAdr.CprNr = 0101801234 [text]", "NavnAdr.Fornavn = Anna [text]",
                           "NavnAdr.Efternavn = Berg [text]", "NavnAdr.Navn = Anna Berg [text]",
                           "NavnAdr.Adresse1 = Skolegade 2 [text]",
                           "NavnAdr.Adresse2 = 2000 Frederiksberg [text]",
                           "NavnAdr.Adresse3 =  [text]"}));
    // In the designer the settings' values are real too.
    EXPECT_EQ(value(sampleVariables(19), "SkoleNavnOgAdr"),
              "Vindrop Friskole-Skolevej 1-5000 Odense C-Postboks 7--87654321");
    // The voucher values in this sample are made up, but those that come from the settings are the
    // school's own, so a designer sees the true sender on the page.
    EXPECT_EQ(value(sampleVariables(1), "Hoved.CVRnr"), "87654321");
    EXPECT_EQ(value(sampleVariables(4), "Kreditor.Adresse2"), "5000 Odense C");
}

TEST_F(UvoPrintSetsTest, TheSenderBlockOfTheSettings)
{
    // A separate settings object, so nothing from SetUp plays a part and the shared settings are
    // left alone.
    TUvoConfig config;
    const auto lines = [&] {
        QStringList out;
        for (int n = 0; n <= 6; ++n)
            out << config.SenderLine(n);
        return out;
    };
    config.SetSender("Skolen", {"Vej 1", "Postboks 2", "Att. kontoret"}, "8000", "Aarhus C");
    EXPECT_EQ(lines(), (QStringList{"", "Skolen", "Vej 1", "8000 Aarhus C", "Postboks 2",
                                    "Att. kontoret", ""}));
    config.SetSender("Skolen", {}, "0", "Aarhus C");
    EXPECT_EQ(config.SenderLine(3), "Aarhus C");
    config.SetSender("Skolen", {"Vej 1"}, "8000", "");
    EXPECT_EQ(config.SenderLine(3), "8000");
    EXPECT_EQ(config.SenderLine(4), "");
}

} // namespace
