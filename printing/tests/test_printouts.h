/*
 * Supplies made-up pupils and three small printouts for the printing tests. The class list and the
 * post printout fill in their data through callbacks, defining values on Job and reporting whether
 * more follows, and they count those calls in a Calls object owned by the test. The economy list
 * instead runs its own print loop inside PrintData. Names defined up front with sample values are
 * the same ones that are redefined with real data later.
 */
#pragma once

#include "printing/base/print_loop.h"
#include "printing/base/standard_udskrift.h"
#include "printing/base/udskrift.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"

#include <functional>
#include <QDate>
#include <QList>
#include <QStringList>

namespace printtest {

// Printout ids of the test printouts; each test adds their UDSKRIFT rows.
enum : int { KlasselisteId = 900, EtiketterId = 901, BrevId = 902, OekonomiId = 903 };

// The last three members may be left out: the class list's sample pupil stops at the date, and the
// address then stays empty.
struct Elev
{
    QString fornavn;
    QString efternavn;
    QDate foedt;
    QString adresse;
    QString postnr;
    QString by;
};

// Gives the same pupils for the same count. First names repeat after twelve, while surname,
// address and postcode follow the index: number 13 is Anna Elev013, born 13 January 2014, at
// Skolevej 13, 8012 Århus. Days stop at 28 so that each month has them, and the three padded
// digits keep surnames in number order up to 999.
inline QList<Elev> elever(int count)
{
    static const QStringList fornavne = {"Anna", "Bo",   "Cecilie", "Dennis", "Emma",  "Frederik",
                                         "Gry",  "Hans", "Ida",     "Jens",   "Karen", "Lars"};
    QList<Elev> out;
    for (int i = 0; i < count; ++i)
        out.push_back({fornavne[i % fornavne.size()],
                       QStringLiteral("Elev%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                       QDate(2014, 1 + i % 12, 1 + i % 28),
                       QStringLiteral("Skolevej %1").arg(i + 1), QStringLiteral("%1").arg(8000 + i),
                       QStringLiteral("Århus")});
    return out;
}

// What a test printout did, for the test to check.
struct Calls
{
    int defineData = 0;
    int openData = 0;
    int closeData = 0;
    int nextVariables = 0;
    int afterPrint = 0;
    std::function<void()> onOpenData; // runs in OpenData, e.g. to throw
};

// A class list: the class, the school and the date as variables, a table line per pupil.
class TTestKlasseliste : public TUdskrift
{
public:
    // The parameters have the members' names and hide them, so in the constructor body "rows"
    // would be the argument that has already been moved from.
    TTestKlasseliste(QList<Elev> rows, Calls &calls)
        : TUdskrift(nullptr, 2)
        , rows(std::move(rows))
        , calls(calls)
    {
        Title = QStringLiteral("Klasseliste");
    }

    int GetUdskriftId() override { return KlasselisteId; }

    // Defines each name once with a sample pupil, using the same helpers as the real run, so names
    // and types can't drift apart between the two.
    void DefineData() override
    {
        TUdskrift::DefineData();
        ++calls.defineData;
        setVariables(QStringLiteral("3A"));
        setFields({QStringLiteral("Anna"), QStringLiteral("Andersen"), QDate(2014, 5, 1)}, 1);
    }

    // The call is counted before the callback runs, so a test whose callback throws still sees it
    // in openData. An empty callback is skipped, because calling an empty std::function throws.
    void OpenData() override
    {
        ++calls.openData;
        if (calls.onOpenData)
            calls.onOpenData();
        next = 0;
    }

    // There is one set of variables for the whole list, so the answer is that no more follow.
    bool NextVariables() override
    {
        ++calls.nextVariables;
        setVariables(QStringLiteral("3A"));
        return false;
    }

    // Defines the next pupil's fields and then returns true. At the end it returns false and
    // leaves the fields as they were; with no pupils that happens on the first call.
    bool NextRecord() override
    {
        if (next >= rows.size())
            return false;
        setFields(rows[next], next + 1);
        ++next;
        return true;
    }

    void AfterPrint() override { ++calls.afterPrint; }
    void CloseData() override { ++calls.closeData; }

private:
    void setVariables(const QString &klasse)
    {
        Job->LlDefineVariableExt(QStringLiteral("Sidehoved.Klasse"), klasse, report::TypeText);
        Job->LlDefineVariableExt(QStringLiteral("Skole.Navn"), QStringLiteral("Vindrop Skole"),
                                 report::TypeText);
        Job->LlDefineVariableExt(QStringLiteral("Arbejdsdato"), QStringLiteral("20240305"),
                                 report::TypeDate);
    }

    void setFields(const Elev &e, int nummer)
    {
        Job->LlDefineFieldExt(QStringLiteral("Elev.Nummer"), QString::number(nummer),
                              report::TypeNumber);
        Job->LlDefineFieldExt(QStringLiteral("Elev.Fornavn"), e.fornavn, report::TypeText);
        Job->LlDefineFieldExt(QStringLiteral("Elev.Efternavn"), e.efternavn, report::TypeText);
        // Dates go in as text in the form yyyyMMdd, the same form as the fixed Arbejdsdato above.
        Job->LlDefineFieldExt(QStringLiteral("Elev.Fødselsdato"),
                              e.foedt.toString(QStringLiteral("yyyyMMdd")), report::TypeDate);
    }

    QList<Elev> rows;
    // A reference to the test's own object, which must outlive the printout.
    Calls &calls;
    int next = 0;
};

// Labels or letters, one item per recipient: the recipient's name and address, and for letters
// the letter's text.
class TTestPost : public TUdskrift
{
public:
    TTestPost(bool brev, QList<Elev> modtagere, Calls &calls)
        : TUdskrift(nullptr, 1)
        , brev(brev)
        , modtagere(std::move(modtagere))
        , calls(calls)
    {
        Title = brev ? QStringLiteral("Breve") : QStringLiteral("Etiketter");
    }

    // One class stands in for two printouts; the id follows the same flag as the title.
    int GetUdskriftId() override { return brev ? BrevId : EtiketterId; }

    void DefineData() override
    {
        TUdskrift::DefineData();
        ++calls.defineData;
        setVariables({QStringLiteral("Anna"), QStringLiteral("Andersen"), QDate(2014, 5, 1),
                      QStringLiteral("Skolevej 1"), QStringLiteral("8000"),
                      QStringLiteral("Århus")});
    }

    // Only labels ask where on the sheet to start; a letter goes straight on.
    void OpenData() override
    {
        ++calls.openData;
        if (!brev)
            Job->LlPrintSelectOffsetEx(ParentHandle.data());
        next = 0;
    }

    // Defines the current recipient and then tells whether another one follows it. Three
    // recipients thus give true, true, false. With none, a blank recipient is defined and the
    // answer is false at once.
    bool NextVariables() override
    {
        ++calls.nextVariables;
        setVariables(next < modtagere.size() ? modtagere[next] : Elev());
        ++next;
        return next < modtagere.size();
    }

    void CloseData() override { ++calls.closeData; }

    // Rich text that reads "Kære forældre" and a line about a party with one word in bold. The
    // letters æ are written as the hex escape e6, so the string itself stays plain ASCII.
    static QString letterText()
    {
        return QStringLiteral("{\\rtf1\\ansi K\\'e6re for\\'e6ldre\\par Skolen holder "
                              "{\\b sommerfest} fredag.\\par}");
    }

private:
    void setVariables(const Elev &e)
    {
        Job->LlDefineVariableExt(QStringLiteral("Modtager.Fornavn"), e.fornavn, report::TypeText);
        Job->LlDefineVariableExt(QStringLiteral("Modtager.Efternavn"), e.efternavn,
                                 report::TypeText);
        Job->LlDefineVariableExt(QStringLiteral("Modtager.Adresse1"), e.adresse, report::TypeText);
        Job->LlDefineVariableExt(QStringLiteral("Modtager.Postnr"), e.postnr, report::TypeText);
        Job->LlDefineVariableExt(QStringLiteral("Modtager.Postdistrikt"), e.by, report::TypeText);
        // Labels must not get this variable: a rich text variable is what makes defaultLayoutFor
        // pick the letter for a label project.
        if (brev)
            Job->LlDefineVariableExt(QStringLiteral("Brevtekst"), letterText(), report::TypeRtf);
    }

    bool brev;
    QList<Elev> modtagere;
    Calls &calls;
    int next = 0;
};

// An economy list: one page of postings with their amounts.
class TTestOekonomiliste : public TStandardUdskrift
{
public:
    explicit TTestOekonomiliste(QStringList posteringer)
        : TStandardUdskrift(nullptr, OekonomiId)
        , posteringer(std::move(posteringer))
    {}

    // Set by a test after construction. PrintData then passes -22 to CheckLLResult before it has
    // printed anything.
    bool failInPrintData = false;

    void DefineVariables() override
    {
        DefineVariable(QStringLiteral("Regnskab.Navn"), QStringLiteral("Skolens regnskab"),
                       report::TypeText);
        DefineVariable(QStringLiteral("Regnskab.Dato"), DateText(QDate(2024, 12, 31)),
                       report::TypeDate);
    }

    void DefineFields() override
    {
        DefineField(QStringLiteral("Postering.Tekst"), QStringLiteral("Husleje"), report::TypeText);
        DefineField(QStringLiteral("Postering.Beløb"), QStringLiteral("1250.50"),
                    report::TypeNumber);
    }

    // Variables are printed once, then the fields are redefined before each PrintRecord, so that
    // each line shows its own posting. The closing call comes after the last record, and also when
    // there are no postings.
    void PrintData() override
    {
        if (failInPrintData)
            CheckLLResult(-22);
        printing::PrintVariables(*Job);
        for (const QString &p : posteringer) {
            DefineField(QStringLiteral("Postering.Tekst"), p, report::TypeText);
            DefineField(QStringLiteral("Postering.Beløb"), QStringLiteral("100"),
                        report::TypeNumber);
            printing::PrintRecord(*Job);
        }
        printing::PrintFieldsEnd(*Job);
    }

private:
    QStringList posteringer;
};

} // namespace printtest
