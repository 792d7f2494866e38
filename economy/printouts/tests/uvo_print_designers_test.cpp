/*
 * Checks what the template designer receives when a design command of the economy runs: the title,
 * and the sample variables and fields with their types. The answers to the dialogs are scripted
 * first, then the command runs, and the scripted designer copies the request it is handed. For the
 * menu commands the expected names come from calling the sample declarations directly on a
 * separate recording engine, so a name added to a head or record kind needs no change here. The
 * order of the names counts as well, since whole lists are compared.
 */
#include "economy/core/okonomi_system.h"
#include "economy/core/tests/economy_fixture.h"
#include "economy/printouts/tests/printout_fixture.h"
#include "economy/printouts/uvo_print_designers.h"
#include "economy/printouts/uvo_print_sets.h"
#include "economy/printouts/uvo_udskrift_commands.h"
#include "printing/engine/recording_engine.h"
#include "printing/print_dialogs.h"
#include "tests/support/recording_engines.h"

#include <gmock/gmock.h>
#include <QDate>
#include <QHash>

namespace {

class UvoPrintDesignersTest : public printoutstest::PrintoutFixture
{
protected:
    void TearDown() override
    {
        // The commands are registered by code outside the fixture, so they would outlive the test.
        // Each code is overwritten with an empty handler before the base fixture closes the
        // economy.
        for (const TUvoUdskriftCommand &c : UvoUdskriftCommands())
            RegisterUvoCommand(c.Code, {});
        PrintoutFixture::TearDown();
    }

    // What the designer was given. The title and both lists stay empty if the command never
    // reaches the designer, and the comparisons then fail.
    struct Opened
    {
        QString title;
        QStringList variables, fields; // "Name [type]"
    };

    // Runs the menu command and answers the template choice and the designer.
    Opened open(int code)
    {
        // Filled by reference from the designer's handler, so the result is complete only once
        // RunUvoCommand has returned.
        Opened opened;
        printDialogs.chooseTemplate();
        printDialogs.answerDesigner([&](printing::DesignRequest &request) {
            opened.title = request.title;
            // Splits the names by kind and keeps the order of declaration within each list. The
            // type is written in hexadecimal: a number of type 0x8000000 gives "AntalSider
            // [8000000]".
            for (const report::DefinedName &n : request.names)
                (n.kind == report::DefinedName::Kind::Variable ? opened.variables : opened.fields)
                    << n.name + QStringLiteral(" [%1]").arg(n.type, 0, 16);
        });
        RunUvoCommand(code, nullptr);
        return opened;
    }

    // Not read by the tests here. It is held so that the print jobs run on recording engines as
    // long as the fixture lives.
    tests::RecordingEngines engines;
};

// The names a head or record kind declares, as "Name [type]".
QStringList kindNames(int kind, bool head)
{
    // An engine of its own keeps these declarations apart from those of the command under test.
    report::RecordingEngine engine;
    engine.LlJobOpen();
    head ? DefineSampleVariables(engine, kind) : DefineSampleFields(engine, kind);
    QStringList out;
    const QString prefix = head ? QStringLiteral("variable ") : QStringLiteral("field ");
    for (const QString &line : engine.recording()->lines(prefix)) {
        // A recorded line such as "variable AntalSider = 2 [number]" is cut at the first " = " to
        // get the name and at the last "[" to get the type word, so a bracket in the contents does
        // no harm.
        const QString name = line.mid(prefix.size()).section(QStringLiteral(" = "), 0, 0);
        const QString word = line.mid(line.lastIndexOf(u'[') + 1).chopped(1);
        // Turns the word back into the type value, so that the text equals the one built in
        // open(). A word not listed here comes out as "[0]".
        const int type = word == "text"      ? 0x10000000
                         : word == "number"  ? 0x8000000
                         : word == "date"    ? 0x4000007
                         : word == "boolean" ? 0x2000000
                                             : 0;
        out << name + QStringLiteral(" [%1]").arg(type, 0, 16);
    }
    return out;
}

TEST_F(UvoPrintDesignersTest, EachDesignCommandOpensItsKindWithTheNamesOfItsPrintout)
{
    RegisterUvoUdskriftCommands();
    // Variables: "H<n>" stands for the names of head kind n, "Name:T|N|D" for a single variable.
    const struct
    {
        int code;
        const char *title;
        const char *variables;
        int recordKind;
    } cases[] = {
        {10, "Faktura", "H4 H1 AntalSider:N", 1},
        {11, "Bogføringsresultat", "H4 H2", 2},
        {12, "Kladde", "H4 H3", 3},
        {13, "Kontospecifikation",
         "Saldo:N Startsaldo:N Budget:N RestBudget:N OpfyldtIProcent:T Fradato:D Tildato:D "
         "Journalnr:T H4",
         5},
        {14, "Kontoplan", "H4", 6},
        {16, "Rykker", "H4 H7", 7},
        {24, "Kontoudtog", "H4 H16 Primosaldo:N Forfaldsdato:D H8", 8},
        {25, "Saldooversigt debitor", "H4 H9", 9},
        {54, "Saldooversigt kreditor", "H4 H9", 9},
        {26, "Posteringsbalance", "JournalNr:N H4", 11},
        {27, "Afstemning", "H4", 10},
        {28, "Abonnementsoversigt", "H4", 12},
        {32, "Samlede deposita", "H4", 13},
        {49, "Nets tilmeldte", "H4", 17},
        {52, "Saldobalance",
         "H4 Dato:D FraDato:D TilDato:D BudgetNavn:T Budget2Navn:T Budget3Navn:T Budget4Navn:T "
         "Budget5Navn:T",
         18},
        {66, "Lønseddel", "H4 H19 AntalSider:N", 19},
        {69, "Lønkodeoversigt", "H4", 20},
        {70, "Kørte lønkoder totaler", "H4 H23", 21},
        {71, "Kørte lønkoder eIndkomst", "H4 H23", 22},
        {73, "Nets løn betalinger", "H4 H23", 24},
        {74, "Nye rykkere", "H4", 25},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(HasUvoCommand(c.code)) << c.code;
        QStringList variables;
        // "H4 H1 AntalSider:N" expands to the names of head kind 4, then those of head kind 1,
        // then "AntalSider [8000000]". A token starting with H is taken as a head kind, so a
        // single variable whose name starts with H cannot be written in the table.
        for (const QString &token : QString::fromLatin1(c.variables).split(u' ')) {
            if (token.startsWith(u'H')) {
                variables << kindNames(token.mid(1).toInt(), true);
                continue;
            }
            const QChar type = token.back();
            // Drops the colon and the letter from the token. A letter other than N or D counts as
            // text.
            variables << token.chopped(2) + QStringLiteral(" [%1]").arg(type == u'N' ? "8000000"
                                                                        : type == u'D'
                                                                            ? "4000007"
                                                                            : "10000000");
        }
        const Opened opened = open(c.code);
        EXPECT_EQ(opened.title, QStringLiteral("Design skabelon: ") + QString::fromUtf8(c.title))
            << c.code;
        EXPECT_EQ(opened.variables, variables) << c.code;
        EXPECT_EQ(opened.fields, kindNames(c.recordKind, false)) << c.code;
    }
    EXPECT_EQ(sharedHeld(), 0);
}

TEST_F(UvoPrintDesignersTest, ASchoolWithNetsDesignsItsOwnInvoiceKindAndSeesItsSettings)
{
    RegisterUvoUdskriftCommands();
    TUvoConfig &config = OkonomiSystem()->Config();
    // Must be set before the design call: with it the invoice opens as "Faktura (Nets)", while the
    // menu table above expects plain "Faktura".
    config.PBS_BRUGER = true;
    config.PBS_NUMMER = QStringLiteral("4957870");
    config.SetSender(QStringLiteral("Vindrop Friskole"), {QStringLiteral("Skolevej 1")},
                     QStringLiteral("5000"), QStringLiteral("Odense C"));
    QList<report::DefinedName> names;
    printDialogs.chooseTemplate();
    printDialogs.answerDesigner([&](printing::DesignRequest &request) {
        EXPECT_EQ(request.title, "Design skabelon: Faktura (Nets)");
        names = request.names;
    });
    DesignInvoice(nullptr);
    QHash<QString, QString> samples;
    for (const report::DefinedName &n : names)
        samples.insert(n.name, n.contents);
    // The samples are built from the settings: postal code and town are joined on one line, and
    // the seven digits of the Nets number are filled with a leading zero to eight.
    EXPECT_EQ(samples.value("Kreditor.Navn"), "Vindrop Friskole");
    EXPECT_EQ(samples.value("Firma.Adresse2"), "5000 Odense C");
    EXPECT_EQ(samples.value("PBSNummerTxt"), "04957870");
    EXPECT_EQ(samples.value("AntalSider"), "2");
    EXPECT_EQ(samples.value("Hoved.Dato"), LLDateText(QDate::currentDate()));

    // Only "Kreditor" gives the creditor kind here; an unknown word falls back to the debtor kind.
    EXPECT_EQ(UvoPartnerSumsPrintKind("Kreditor"), 106);
    EXPECT_EQ(UvoPartnerSumsPrintKind("Debitor"), 105);
    EXPECT_EQ(UvoPartnerSumsPrintKind("noget andet"), 105);
}

TEST_F(UvoPrintDesignersTest, APayrollListWithoutAHeadDeclaresOnlyTheSender)
{
    printDialogs.chooseTemplate();
    QStringList variables;
    printDialogs.answerDesigner([&](printing::DesignRequest &request) {
        for (const report::DefinedName &n : request.names)
            if (n.kind == report::DefinedName::Kind::Variable)
                variables << n.name;
    });
    // The closing 0 means no head kind, so just the five sender names are left among the
    // variables. The handler above leaves the fields out.
    DesignPayrollList(nullptr, 135, 21, 0);
    EXPECT_EQ(variables, (QStringList{"Kreditor.Navn", "Kreditor.Adresse1", "Kreditor.Adresse2",
                                      "Kreditor.Adresse3", "Kreditor.Adresse4"}));
}

} // namespace
