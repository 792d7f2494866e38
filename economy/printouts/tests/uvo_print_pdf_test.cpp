/*
 * Prints through the real engine into PDF files and reads the text of the pages back. One test
 * uses a template of known size to check where the rows of two documents break and how their pages
 * are numbered; the other prints an economy kind with the template stored for it. The text is
 * split into pages first, and the postal codes are then picked out page by page.
 */
#include "economy/printouts/tests/printout_fixture.h"
#include "printing/engine/template.h"
#include "printing/tests/print_loop.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <QRegularExpression>

using testing::ElementsAre;

namespace {

using printoutstest::StandInId;

// Ten rows a page: 8 millimetre rows in a body of 80.
const char kTownList[] = R"json({
    "type": "list",
    "page": {"width": 150, "height": 120, "margins": 10},
    "header": {"height": 12, "objects": [
        {"type": "text", "height": 7, "value": "Overskrift", "font": {"size": 13, "bold": true}}
    ]},
    "footer": {"height": 8, "objects": [
        {"type": "text", "y": 1.5, "height": 5, "value": "'Side ' & Page()", "align": "right"}
    ]},
    "objects": [
        {"type": "table", "name": "Byer", "width": 130,
         "data": [{"height": 8, "cells": [{"width": 30, "value": "Post.Nr"},
                                          {"value": "Post.By"}]}]}
    ]
})json";

// The stand-in printout and the economy's own kinds through the real engine into PDF files.
class UvoPrintPdfTest : public printoutstest::PrintoutFixture
{
protected:
    void SetUp() override
    {
        PrintoutFixture::SetUp();
        // Enough towns for three pages of the first document.
        for (int postnr = 8000; postnr < 8023; ++postnr)
            school.exec(QStringLiteral("INSERT INTO TPOSTBY (POSTNR, BYNAVN) VALUES (%1, 'By%1')")
                            .arg(postnr));
    }

    QStringList pages(const QString &pdf) const
    {
        // A form feed separates the pages. One at the very end leaves an empty last piece, which
        // is dropped so that the size equals the page count; an empty page in the middle is kept.
        QStringList out = printtest::pdfText(pdf).split(QLatin1Char('\f'));
        if (!out.isEmpty() && out.last().trimmed().isEmpty())
            out.removeLast();
        return out;
    }

    // The postal codes on each page, joined by ",".
    static QStringList codesByPage(const QStringList &pages)
    {
        // The word boundaries keep the digits in a town name such as "By8000" from being counted
        // as a second code, since there is no boundary between the y and the 8.
        static const QRegularExpression code(QStringLiteral("\\b\\d{4}\\b"));
        QStringList out;
        for (const QString &page : pages) {
            QStringList codes;
            for (auto it = code.globalMatch(page); it.hasNext();)
                codes << it.next().captured();
            out << codes.join(',');
        }
        return out;
    }

    tests::TempDir dir;
};

TEST_F(UvoPrintPdfTest, TheRowsOfTwoDocumentsFillTheirPagesAndEachCountsItsOwn)
{
    addTemplate({StandInId, 3, Skolekode, "Byer", kTownList});
    const QString pdf = dir.file("byer.pdf");
    printDialogs.answerOptions(1, pdf);
    UvoPrint(standIn(), [&](TUvoPrintJob &job) {
        // Splits the towns at 6000: 25 rows in the first document and five in the second.
        for (const auto &[overskrift, where] : {std::pair{"Jylland", "WHERE POSTNR >= 6000"},
                                                std::pair{"Øerne", "WHERE POSTNR < 6000"}}) {
            const auto rows = towns(where);
            job.BeginDocument([&](report::Engine &LL) {
                DefineLLVariable(LL, "Overskrift", QString::fromUtf8(overskrift), LLTypeText);
            });
            job.PrintRows(*rows, townFields);
            job.EndDocument();
        }
    });

    const QStringList text = pages(pdf);
    // Stops the test on a wrong page count, which also keeps the index into expected within its
    // four entries below.
    ASSERT_EQ(text.size(), 4);
    QStringList jylland;
    for (int postnr = 8000; postnr < 8023; ++postnr)
        jylland << QString::number(postnr);
    // Prepended in reverse, so that the list begins 6000, 7000, 8000 as in the sorted rows.
    jylland.prepend("7000");
    jylland.prepend("6000");
    // The first page ends at 8007, the second at 8017 and the third at 8022. The second document
    // starts on a page of its own, although the third page has room for five more rows.
    EXPECT_THAT(codesByPage(text),
                ElementsAre(QStringList(jylland.mid(0, 10)).join(','),
                            QStringList(jylland.mid(10, 10)).join(','),
                            QStringList(jylland.mid(20)).join(','), "1000,2000,3000,4000,5000"));
    // The page number starts again with each document, so the fourth page of the file is "Side 1".
    const struct
    {
        const char *head;
        const char *side;
    } expected[] = {
        {"Jylland", "Side 1"}, {"Jylland", "Side 2"}, {"Jylland", "Side 3"}, {"Øerne", "Side 1"}};
    for (int i = 0; i < text.size(); ++i) {
        EXPECT_TRUE(text[i].contains(QString::fromUtf8(expected[i].head))) << i;
        EXPECT_TRUE(text[i].contains(expected[i].side)) << i;
    }
    EXPECT_TRUE(text[3].contains("Odense C"));
}

TEST_F(UvoPrintPdfTest, AnEconomyKindsOwnTemplateShowsTheSenderAndTheTitle)
{
    const QString pdf = dir.file("saldobalance.pdf");
    printDialogs.answerOptions(1, pdf);
    const QStringList sender = {"Vindrop Skole", "Skolevej 1", "7000 Fredericia",
                                "Tlf. 75 00 00 00", "CVR 12345678"};
    const QStringList names = {"Kreditor.Navn", "Kreditor.Adresse1", "Kreditor.Adresse2",
                               "Kreditor.Adresse3", "Kreditor.Adresse4"};
    TUvoPrintRequest request;
    // No template is added for this kind, so the one stored as its default is used.
    request.UdskriftId = 88;
    request.DefineSampleVariables = [&](report::Engine &LL) {
        for (int i = 0; i < names.size(); ++i)
            DefineLLVariable(LL, names[i], sender[i], LLTypeText);
    };
    // BeginDocument gets no head of its own, so the sample values defined above are what the page
    // shows. No rows are printed, yet the document still gives one page with its title and page
    // number.
    EXPECT_TRUE(UvoPrint(request, [](TUvoPrintJob &job) { job.BeginDocument(); }));

    const QStringList text = pages(pdf);
    ASSERT_EQ(text.size(), 1);
    for (const QString &line : sender)
        EXPECT_TRUE(text[0].contains(line)) << line.toStdString();
    EXPECT_TRUE(text[0].contains("Saldobalance"));
    EXPECT_TRUE(text[0].contains("Side 1"));
}

} // namespace
