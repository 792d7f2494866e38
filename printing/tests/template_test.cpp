/*
 * Checks the template format from both sides: reading it, with defaults, derived sizes and error
 * messages, and generating a default template from the names a printout defines. Generated
 * templates are parsed again before anything is checked, so the generator is held to what the
 * parser accepts. Some tests go on to lay out a sample page and compare its text, and the last one
 * takes its template from the format's own description.
 */
#include "printing/engine/default_template.h"
#include "printing/engine/page_builder.h"
#include "printing/engine/result_codes.h"
#include "printing/engine/template.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace report;

// One template covers many rules, and the checks after it look mainly at values the JSON leaves
// out or gives in another form, such as sizes, pitches and inherited fonts.
TEST(Template, ReadsPagesLabelsBandsTablesAndVariables)
{
    // The raw string needs its own delimiter, because the expression Empty(Modtager.Adresse1) is
    // followed by a quote and would end a plain raw string there.
    const Template t = Template::parse(R"json({
      "type": "label",
      "page": {"size": "A5", "orientation": "landscape", "margins": {"left": 10, "top": 8}},
      "font": {"family": "DejaVu Serif", "size": 11},
      "labels": {"rows": 4, "columns": 2, "width": 90, "height": 30, "columnPitch": 95},
      "header": {"height": 10, "objects": [{"type": "text", "value": "Skole.Navn", "font": {"bold": true}}]},
      "objects": [
        {"type": "text", "name": "Adresse", "x": 5, "y": 5, "value": "[Modtager.Navn/Firma]",
         "visible": "not Empty(Modtager.Adresse1)", "align": "right"},
        {"type": "picture", "x": 60, "width": 25, "height": 25, "value": "Modtager.Billede"}
      ],
      "sums": {"@Antal": "1", "@Side": {"value": "Modtager.Beløb", "perPage": true}},
      "userVariables": {"UDSKRIFTSTYPE": "'ETIKET'"}
    })json");
    EXPECT_EQ(t.projectType, LabelProject);
    // Landscape swaps the sides of the A5 sheet, which is 148 by 210 mm upright.
    EXPECT_DOUBLE_EQ(t.pageWidth, 210);
    EXPECT_DOUBLE_EQ(t.pageHeight, 148);
    EXPECT_DOUBLE_EQ(t.marginLeft, 10);
    // The margins give only left and top, so the right one keeps its default of 15.
    EXPECT_DOUBLE_EQ(t.marginRight, 15);
    // Four rows times two columns.
    EXPECT_EQ(t.labelsPerPage(), 8);
    EXPECT_DOUBLE_EQ(t.labels.columnPitch, 95);
    // No row pitch is given, so it falls back to the label height of 30, while the column pitch of
    // 95 is taken as written.
    EXPECT_DOUBLE_EQ(t.labels.rowPitch, 30);
    ASSERT_EQ(t.header.objects.size(), 1);
    // The header text sets only bold; its family and size come from the font of the template.
    EXPECT_TRUE(t.header.objects[0].font.bold);
    EXPECT_EQ(t.header.objects[0].font.family, "DejaVu Serif");
    EXPECT_DOUBLE_EQ(t.header.objects[0].font.size, 11);
    // An object without a size fills the rest of its label.
    EXPECT_DOUBLE_EQ(t.objects[0].width, 85);
    // The label is 90 by 30 and the text starts at 5, 5, which leaves 90 - 5 = 85 across and 30 -
    // 5 = 25 down.
    EXPECT_DOUBLE_EQ(t.objects[0].height, 25);
    EXPECT_EQ(t.objects[0].align, HAlign::Right);
    // Objects are found by name without regard to case: the template calls this one "Adresse".
    EXPECT_TRUE(t.findObject("adresse"));
    // Sums keep the order of the JSON, so index 1 is "@Side", the one written as an object to
    // carry perPage.
    EXPECT_TRUE(t.sums[1].perPage);
    // The name is written without "@" in the JSON and gets it on reading.
    EXPECT_EQ(t.userVariables[0].name, "@UDSKRIFTSTYPE");
    // Names are gathered from the header, values, visibility conditions and sums, in that order of
    // appearance. The literals "1" and 'ETIKET' add none, and the sums and user variables don't
    // list themselves.
    EXPECT_EQ(t.names(), (QStringList{"Skole.Navn", "Modtager.Navn/Firma", "Modtager.Adresse1",
                                      "Modtager.Billede", "Modtager.Beløb"}));
}

// The fixed cell takes 40 of 100, and the remaining 60 is split evenly between the two cells
// without a width, 30 each.
TEST(Template, CellsWithoutAWidthShareTheRestOfTheTable)
{
    const Template t = Template::parse(R"json({"type": "list", "objects": [{"type": "table",
        "width": 100, "data": [{"cells": [{"width": 40, "value": "A"}, {"value": "B"}, {"value": "C"}]}]}]})json");
    const auto &cells = t.objects[0].data[0].cells;
    EXPECT_DOUBLE_EQ(cells[1].width, 30);
    EXPECT_DOUBLE_EQ(cells[2].width, 30);
}

// Text that is not one JSON object with a known "type" gives LL_ERR_CFGBADFILE. Once the type is
// known, faults in the content give TemplateContentError, with a message that says what is wrong.
TEST(Template, ErrorsGiveTheEngineCodeAndADanishReason)
{
    // Only a part of each message is compared. The label rows test both ends of the allowed count,
    // a fraction, and a number such as 1e300 that no integer can hold.
    const struct
    {
        const char *json;
        int code;
        const char *part;
    } cases[] = {
        {"{\n  \"type\": \"list\",\n  oops\n}", LL_ERR_CFGBADFILE,
         "(linje 3, tegn 4): et objekt slutter ikke med }"},
        {"{\"type\": \"list\"} x", LL_ERR_CFGBADFILE, "der står mere efter skabelonens slutning"},
        {"[]", LL_ERR_CFGBADFILE, "den er ikke et objekt"},
        {"{\"type\": \"chart\"}", LL_ERR_CFGBADFILE, "\"type\" skal være \"list\" eller \"label\""},
        {R"({"type": "list", "objects": [{"type": "circle"}]})", TemplateContentError,
         "ukendt objekttype \"circle\""},
        {R"({"type": "list", "objects": [{"type": "text", "name": "T", "x": -1}]})",
         TemplateContentError, "objects[0] (T): \"x\" må ikke være negativ"},
        {R"({"type": "list", "objects": [{"type": "text", "value": 5}]})", TemplateContentError,
         "\"value\" skal være en tekst"},
        {R"({"type": "list", "objects": [{"type": "text", "value": "a +"}]})", TemplateContentError,
         "Fejl i udtrykket \"a +\""},
        {R"({"type": "list", "font": {"size": 0}})", TemplateContentError,
         "skriftstørrelsen skal være over 0"},
        {R"({"type": "list", "page": {"size": "B7"}})", TemplateContentError,
         "ukendt papirstørrelse \"B7\""},
        {R"({"type": "list", "page": {"margins": 120}})", TemplateContentError,
         "ingen plads inden for margenerne"},
        {R"({"type": "list", "header": {"height": 300}})", TemplateContentError,
         "fylder hele siden"},
        {R"({"type": "list", "header": {"objects": [{"type": "table", "data": [{}]}]}})",
         TemplateContentError, "tabeller hører ikke hjemme"},
        {R"({"type": "list", "objects": [{"type": "table"}]})", TemplateContentError,
         "mindst én datalinje"},
        {R"({"type": "list", "objects": [{"type": "table", "data": [{"background": "nej"}]}]})",
         TemplateContentError, "ukendt farve \"nej\""},
        {R"({"type": "list", "labels": {}})", TemplateContentError, "Kun etiketskabeloner"},
        {R"({"type": "label", "objects": [{"type": "table", "data": [{}]}]})", TemplateContentError,
         "Etiketskabeloner kan ikke have tabeller"},
        {R"({"type": "label", "labels": {"rows": 0}})", TemplateContentError,
         "helt tal fra 1 til 100"},
        {R"({"type": "label", "labels": {"rows": 1e300}})", TemplateContentError, "for stor"},
        {R"({"type": "label", "labels": {"columns": 2.5}})", TemplateContentError, "helt tal"},
        {R"({"type": "label", "labels": {"rows": 100000, "columns": 100000}})",
         TemplateContentError, "helt tal fra 1 til 100"},
    };
    for (const auto &c : cases) {
        try {
            Template::parse(c.json);
            // A failure here doesn't end the loop, so one run reports each template that was
            // wrongly accepted.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const TemplateError &e) {
            EXPECT_EQ(e.code(), c.code) << c.json;
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.part)))
                << e.message().toStdString();
        }
    }
    // A template is stored centrally and printed by every school: an expression nested past any
    // stack is refused with its place in the template.
    const QByteArray deep = R"({"type": "list", "objects": [{"type": "text", "value": ")" +
                            QByteArray(5000, '(') + "1" + QByteArray(5000, ')') + R"("}]})";
    // The value is a 1 inside 5000 pairs of parentheses. It must come back as an ordinary
    // TemplateError that names objects[0]; running out of stack would end the whole test program
    // instead.
    try {
        Template::parse(deep);
        ADD_FAILURE() << "no error for deep nesting";
    } catch (const TemplateError &e) {
        EXPECT_EQ(e.code(), TemplateContentError);
        EXPECT_TRUE(e.message().startsWith("objects[0]: Udtrykket er for dybt sammensat"))
            << e.message().toStdString();
    }
}

namespace {

// The contents default to "x" because most tests need only the name and the type; the letter's
// text passes its own.
DefinedName var(const QString &name, int type = TypeText, const QString &contents = "x")
{
    return {DefinedName::Kind::Variable, name, contents, type};
}

DefinedName field(const QString &name, int type = TypeText)
{
    return {DefinedName::Kind::Field, name, "x", type};
}

} // namespace

// Eight fields at five columns a line make two table lines. The names must come out in a fixed
// order: text variables, then pictures, then the fields as given, and last the count.
TEST(DefaultTemplate, ListShowsEveryVariableAndFieldWithPicturesInAPlaceOfTheirOwn)
{
    const QList<DefinedName> variables = {var("Sidehoved.Klasse"), var("Skole.Navn"),
                                          var("Elev.Billede", TypePicture),
                                          var("Skole.Skoleår/SFO")};
    QList<DefinedName> fields;
    for (int i = 1; i <= 7; ++i)
        fields.push_back(
            field(QStringLiteral("Elev.Felt%1").arg(i), i == 3 ? TypeNumber : TypeText));
    fields.push_back(field("Mor.Felt1"));
    const QByteArray json = defaultTemplate(ListProject, variables, fields, "Klasseliste");
    const Template t = Template::parse(json);
    EXPECT_EQ(t.projectType, ListProject);
    QStringList expected = {"Sidehoved.Klasse", "Skole.Navn", "Skole.Skoleår/SFO", "Elev.Billede"};
    // Fields keep the order in which they were defined, across both table lines.
    for (const DefinedName &f : fields)
        expected.push_back(f.name);
    // The generated list also uses a sum of its own, which no variable or field supplies.
    expected.push_back("@Antal");
    EXPECT_EQ(t.names(), expected);
    const ObjectDef *table = t.findObject("Tabel");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->data.size(), 2); // five columns a line
    // Index 2 is Elev.Felt3, the only number among the fields, hence aligned right.
    EXPECT_EQ(table->data[0].cells[2].align, HAlign::Right);
    // The same caption twice is told apart by the whole name.
    EXPECT_EQ(table->header[1].cells[2].value.source(), "'Mor.Felt1'");
    // The second field's short caption is free, so its prefix "Elev." is dropped.
    EXPECT_EQ(table->header[0].cells[1].value.source(), "'Felt2'");
}

// The same address names serve both halves of the test. What turns the label project into a letter
// is the added rich text variable, not a different project type.
TEST(DefaultTemplate, LabelsAddressTheRecipientAndLettersFlowTheirText)
{
    const QList<DefinedName> address = {var("Skole.Navn"),          var("Skole.Adresse"),
                                        var("Skole.Postnr"),        var("Skole.Postdistrikt"),
                                        var("Modtager.Fornavn"),    var("Modtager.Efternavn"),
                                        var("Modtager.Adresse1"),   var("Modtager.Adresse2"),
                                        var("Modtager.Postnr"),     var("Modtager.Postdistrikt"),
                                        var("Modtager.Mor.Fornavn")};
    EXPECT_EQ(defaultLayoutFor(LabelProject, address), DefaultLayout::Labels);
    const Template labels = Template::parse(defaultTemplate(LabelProject, address, {}));
    // The default label sheet holds 24, and a single object on each label carries the whole
    // address.
    EXPECT_EQ(labels.labelsPerPage(), 24);
    ASSERT_EQ(labels.objects.size(), 1);
    // The school's own address is left out, and so is Modtager.Mor.Fornavn, which has one more
    // level in its name than the recipient's own fields.
    EXPECT_EQ(labels.objects[0].value.names(),
              (QStringList{"Modtager.Fornavn", "Modtager.Efternavn", "Modtager.Adresse1",
                           "Modtager.Adresse2", "Modtager.Postnr", "Modtager.Postdistrikt"}));

    QList<DefinedName> letterNames = address;
    letterNames.push_back(var("Brevtekst", TypeRtf, "Dette er indholdet af brevet."));
    EXPECT_EQ(defaultLayoutFor(LabelProject, letterNames), DefaultLayout::Letter);
    const Template letter = Template::parse(defaultTemplate(LabelProject, letterNames, {}));
    // A letter is a label project with one label to the page.
    EXPECT_EQ(letter.labelsPerPage(), 1);
    const ObjectDef *body = letter.findObject("Brev");
    ASSERT_TRUE(body);
    // The flag that marks the letter's text as flowing, which the test requires on the object
    // "Brev".
    EXPECT_TRUE(body->flow);
    EXPECT_EQ(body->value.names(), QStringList{"Brevtekst"});
    EXPECT_TRUE(letter.names().contains("Skole.Adresse"));

    // A sample page shows the recipient and the letter's text.
    QHash<QString, QString> contents = {{"Modtager.Fornavn", "Anna"},
                                        {"Modtager.Efternavn", "Berg"},
                                        {"Modtager.Adresse1", "Vej 1"},
                                        {"Brevtekst", "Dette er indholdet af brevet."}};
    // The first lookup serves variables. The second is empty because the letter was generated
    // without fields.
    const Document sample = PageBuilder::sample(
        letter,
        [&](const QString &n) -> std::optional<Value> {
            // QHash gives an empty string for a name it lacks, so names such as Skole.Navn become
            // empty values here and not unknown ones.
            return Value::fromContents(contents.value(n), n == "Brevtekst" ? TypeRtf : TypeText);
        },
        {});
    ASSERT_EQ(sample.pageCount(), 1);
    EXPECT_TRUE(sample.pages[0].text().contains("Anna Berg\nVej 1\n"))
        << sample.pages[0].text().toStdString();
    EXPECT_TRUE(sample.pages[0].text().endsWith("Dette er indholdet af brevet."));
}

// With no variables and no fields the generator must still give a template that parses and fills
// one sample page, for both project types.
TEST(DefaultTemplate, WorksWithoutAnyNames)
{
    for (int type : {ListProject, LabelProject}) {
        const Template t = Template::parse(defaultTemplate(type, {}, {}));
        EXPECT_EQ(t.projectType, type);
        EXPECT_EQ(PageBuilder::sample(t, {}, {}).pageCount(), 1);
    }
}

TEST(TemplateFormat, TheExampleOfTheDescriptionPrints)
{
    // ZOP_SOURCE_DIR has to be a string literal, because it is joined to the path at compile time.
    QFile doc(QStringLiteral(ZOP_SOURCE_DIR "/printing/engine/TEMPLATE_FORMAT.md"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(doc.readAll());
    // The opening fence with its line break is 8 characters long, so start is the first character
    // of the JSON; the example ends at the next fence after it.
    const qsizetype start = text.indexOf("```json\n") + 8;
    const QString example = text.mid(start, text.indexOf("```", start) - start);
    const Template t = Template::parse(example.toUtf8());
    QHash<QString, QString> contents = {{"Sidehoved.Klasse", "3A"},
                                        {"Elev.Fornavn", "Anna"},
                                        {"Elev.Efternavn", "Berg"},
                                        {"Elev.Fødselsdato", "20100215"}};
    // Unlike the letter's lookup above, this one answers nullopt for a name it doesn't have, so
    // unknown and empty stay apart.
    const auto lookup = [&](const QString &n) -> std::optional<Value> {
        if (!contents.contains(n))
            return std::nullopt;
        // A date is handed over as year, month and day without separators: "20100215" prints as
        // 15.02.2010.
        return Value::fromContents(contents.value(n),
                                   n == "Elev.Fødselsdato" ? TypeDate : TypeText);
    };
    const Document d = PageBuilder::sample(t, lookup, lookup);
    ASSERT_EQ(d.pageCount(), 1);
    // The sample repeats the one pupil on three table lines, which is why the count at the foot
    // says 3.
    EXPECT_EQ(d.pages[0].text(), "Klasseliste 3A\nNavn\nFødt\nAnna Berg\n15.02.2010\nAnna Berg\n"
                                 "15.02.2010\nAnna Berg\n15.02.2010\nAntal elever: 3\nSide 1");
}
