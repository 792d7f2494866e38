/*
 * Merges a small letter with records and checks the outcome by reading the resulting package's XML
 * back. The first tests call the merge functions on packages in memory; the later ones go through
 * TBrevflet on files, where SetDokument has to choose the letter before Flet can merge it. Two
 * helpers split a part into the text a reader sees and the codes of its fields, so each can be
 * checked apart. The engine tests share a temporary folder, a fixed clock and recorded shell
 * actions, which make file names predictable and the opening of the result observable.
 */
#include "printing/letters/brevflet.h"
#include "printing/letters/docx_merge.h"
#include "printing/letters/tests/test_letter.h"
#include "tests/support/recorded_shell_actions.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_reader.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace letters;
using letters::testing::letterPackage;

namespace {

// A failed open ends just this helper, since ASSERT_TRUE returns from the function it stands in;
// the calling test goes on. The file is closed when f goes out of scope, so the bytes are on disk
// before the caller reads them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Record values belong to these names by position, so each record below has seven values in this
// order. The letter has no cprnr field, yet the column is needed: its value goes into the PRINT
// code of each letter.
const QStringList header = {"cprnr",    "fornavn", "efternavn", "adresse1",
                            "adresse2", "postnr",  "skolenavn"};

// The texts of a part's w:t elements, one text per paragraph.
QStringList paragraphTexts(const XmlNode &node)
{
    // Elements that are not paragraphs are searched in turn, so a paragraph in a table cell gives
    // its own entry, in document order. An empty paragraph gives an empty text and is not skipped.
    QStringList texts;
    for (const XmlNode &c : node.children) {
        if (c.is("w:p")) {
            // The stack below starts empty for each paragraph, so a field's begin and separate
            // marks must stand in the same paragraph for its code to be left out.
            QString text;
            // Texts inside a field's code (a nested field's result there) are not shown.
            std::vector<bool> inCode;
            // One entry per open field, true while its code is being read. With a MERGEFIELD
            // inside an IF's code the stack goes [true], [true, true], then [true, false] at the
            // inner separate mark: the inner result is still hidden because the IF's entry is
            // true. After the inner end and the IF's own separate mark it is [false], and the IF's
            // result counts as shown.
            std::function<void(const XmlNode &)> walk = [&](const XmlNode &n) {
                for (const XmlNode &k : n.children) {
                    // The order of the tests matters: separate and end marks touch the stack only
                    // when it has an entry, as back() and pop_back() on an empty vector are
                    // undefined. A break with a type, such as a page break, fails the line break
                    // test and ends in the last branch, where it adds no text.
                    const QString type = k.attribute("w:fldCharType");
                    if (k.is("w:fldChar") && type == "begin")
                        inCode.push_back(true);
                    else if (k.is("w:fldChar") && type == "separate" && !inCode.empty())
                        inCode.back() = false;
                    else if (k.is("w:fldChar") && type == "end" && !inCode.empty())
                        inCode.pop_back();
                    else if (k.is("w:t") &&
                             std::find(inCode.begin(), inCode.end(), true) == inCode.end())
                        text += k.allText();
                    else if (k.is("w:br") && k.attribute("w:type").isEmpty())
                        text += '\n';
                    else if (k.kind == XmlNode::Kind::Element && !k.is("w:instrText"))
                        walk(k);
                }
            };
            walk(c);
            texts << text;
        } else if (c.kind == XmlNode::Kind::Element) {
            texts += paragraphTexts(c);
        }
    }
    return texts;
}

// Gathers the field codes in document order with a bar after each w:instrText, nested fields
// included, so a test can see where one element's code ends.
QString instructions(const XmlNode &node)
{
    QString all;
    for (const XmlNode &c : node.children)
        all += c.is("w:instrText") ? c.allText() + '|' : instructions(c);
    return all;
}

} // namespace

TEST(DocxMerge, FieldsOfTheLetterInDocumentOrder)
{
    // The list takes in postnr, which stands inside the IF field, and skolenavn, whose value the
    // merge puts into the header.
    EXPECT_EQ(ReadMergeFields(letterPackage()),
              (QStringList{"fornavn", "efternavn", "adresse1", "adresse2", "postnr", "skolenavn"}));
    // Codes come back raw, with their switches and surrounding spaces, where the call above gives
    // just the name efternavn for the same field.
    const QStringList codes = ReadFieldCodes(letterPackage());
    EXPECT_TRUE(codes.contains(" MERGEFIELD efternavn \\* Upper "))
        << codes.join('|').toStdString();
    EXPECT_TRUE(std::any_of(codes.begin(), codes.end(),
                            [](const QString &c) { return c.startsWith(" IF "); }));
}

TEST(DocxMerge, PackagesThatAreNoLetterSayWhy)
{
    // The package without a document is made by copying the other parts into a new one.
    DocxPackage noDocument = letterPackage();
    DocxPackage rebuilt;
    for (const QString &name : noDocument.partNames())
        if (name != "word/document.xml")
            rebuilt.setPart(name, noDocument.part(name));
    DocxPackage broken = letterPackage();
    // The w:p is still open when the body is closed, which makes the XML invalid on its first
    // line.
    broken.setPart("word/document.xml", "<w:document><w:body><w:p></w:body>");
    const struct
    {
        QByteArray bytes;
        // Compared as a part of the message, so the open bracket in the last reason lets the text
        // go on after the line number.
        QString reason;
    } cases[] = {
        {"Kære forælder", "filen er ikke en ZIP-pakke"},
        {rebuilt.toBytes(), "word/document.xml mangler"},
        {broken.toBytes(), "word/document.xml: indholdet er ikke gyldig XML (linje 1"},
    };
    // Both calls stand in the try block, so a case passes whichever of the two throws. If neither
    // does, ADD_FAILURE reports the case by its expected reason.
    for (const auto &c : cases) {
        try {
            ReadMergeFields(DocxPackage::fromBytes(c.bytes));
            ADD_FAILURE() << c.reason.toStdString();
        } catch (const DocxError &e) {
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(c.reason)) << e.what();
        }
    }
}

TEST(DocxMerge, EachRecordGetsItsPageItsValuesAndItsHeader)
{
    // The first record has an empty second address line; the second has characters that XML must
    // escape and a line break inside a value.
    const QList<QStringList> records = {
        {"0206174021", "Oliver", "Hansen", "Havnegade 7; 2. th", "", "8830", "Fjordby Skole"},
        {"1212164077", "Alex & <Co>", "O'Brien \"P\"", "Engvej 9", "c/o Ole\r\nBaghuset", "8832",
         "Skovbakken"},
    };
    const DocxPackage merged = MergeDocument(letterPackage(), header, records, QString("Brev"));
    const auto zip = tests::readZip(merged.toBytes());
    ASSERT_TRUE(zip.count("word/document.xml"));
    const XmlNode document = ParseXml(zip.at("word/document.xml"));
    const XmlNode *body = document.child("w:body");
    ASSERT_TRUE(body);
    // Four paragraphs for the first record, which lacks the address line, and five for the second.
    // The Upper switch turns O'Brien into O'BRIEN, and the CRLF in the address becomes a w:br,
    // which the helper shows as \n. No postcode appears, since the IF field keeps its old result.
    const QStringList texts = paragraphTexts(*body);
    // The empty second address line of the first record is left out; the IF field and the date
    // stand as they were.
    EXPECT_EQ(texts, (QStringList{"Oliver HANSEN", "Havnegade 7; 2. th", "Lokal",
                                  "Dato: 1. december", "Alex & <Co> O'BRIEN \"P\"", "Engvej 9",
                                  "c/o Ole\nBaghuset", "Lokal", "Dato: 1. december"}));

    // The raw XML is needed from here on, because parsed texts no longer show run formats or
    // escaping.
    const QString xml = QString::fromUtf8(zip.at("word/document.xml"));
    // The field's own format: bold first name, italic last name.
    EXPECT_TRUE(xml.contains("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Oliver"));
    EXPECT_TRUE(xml.contains("<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">HANSEN"));
    EXPECT_TRUE(xml.contains("Alex &amp; &lt;Co&gt;"));
    EXPECT_FALSE(xml.contains("MERGEFIELD fornavn"));
    EXPECT_TRUE(xml.contains("MERGEFIELD postnr")); // inside the IF field, which stays
    const QString codes = instructions(document);
    // The bar in front lets the very first code be matched from bar to bar like the others.
    const QString listed = "|" + codes;
    EXPECT_EQ(
        listed.count("| PRINT %%d2m*DOKSTART|d2m*CPR:\"0206174021\"|d2m*OVERSKRIFT:\"Brev\" |"), 1)
        << codes.toStdString();
    EXPECT_EQ(codes.count("d2m*CPR:\"1212164077\""), 1);
    EXPECT_TRUE(codes.startsWith(" PRINT"));
    // The PRINT code with the number has to come before the letter's own text.
    EXPECT_LT(xml.indexOf("0206174021"), xml.indexOf("Oliver"));

    // Two sections: the first closes the first record and names its header, the second the copy.
    EXPECT_EQ(xml.count("<w:sectPr>"), 2);
    EXPECT_TRUE(xml.contains("r:id=\"rId2\""));
    EXPECT_TRUE(xml.contains("r:id=\"rId2_zop2\""));
    // The header shows skolenavn, so one header part cannot serve both records. The copy needs its
    // own part, a relationship id that its section refers to and an entry in the content types;
    // without any one of them the header cannot be resolved.
    ASSERT_TRUE(zip.count("word/header1_zop2.xml"));
    EXPECT_EQ(paragraphTexts(ParseXml(zip.at("word/header1.xml"))),
              QStringList{"Brev fra Fjordby Skole"});
    EXPECT_EQ(paragraphTexts(ParseXml(zip.at("word/header1_zop2.xml"))),
              QStringList{"Brev fra Skovbakken"});
    EXPECT_TRUE(
        QString::fromUtf8(zip.at("word/_rels/document.xml.rels")).contains("Id=\"rId2_zop2\""));
    EXPECT_TRUE(QString::fromUtf8(zip.at("[Content_Types].xml"))
                    .contains("PartName=\"/word/header1_zop2.xml\""));
    // The setting would tie the finished letters to a data source as a main document for merging.
    EXPECT_FALSE(QString::fromUtf8(zip.at("word/settings.xml")).contains("mailMerge"));
}

TEST(DocxMerge, EmptyFieldsInACellKeepTheCellsParagraph)
{
    // A table cell must contain at least one paragraph. The empty address line, which is dropped
    // in the running text, therefore has to stay when it is the cell's only paragraph. The field
    // is a w:fldSimple here, the short form without begin and end marks.
    const QString body = "<w:tbl><w:tr><w:tc><w:p><w:fldSimple w:instr=\"MERGEFIELD adresse2\">"
                         "<w:r><w:t>x</w:t></w:r></w:fldSimple></w:p></w:tc></w:tr></w:tbl>"
                         "<w:p><w:r><w:t>Slut</w:t></w:r></w:p>";
    const DocxPackage merged =
        MergeDocument(letterPackage(body), header, {{"1", "", "", "", "", "", ""}});
    const XmlNode document = ParseXml(merged.part("word/document.xml"));
    const QString xml = QString::fromUtf8(merged.part("word/document.xml"));
    EXPECT_TRUE(xml.contains("<w:tc><w:p>")) << xml.toStdString();
    EXPECT_EQ(paragraphTexts(*document.child("w:body")), (QStringList{"", "Slut"}));
}

class BrevfletEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder for the results is only named here, not created.
        document = dir.file("Brev.docx");
        writeFile(document, letterPackage().toBytes());
        engine.Mappe = dir.file("brevflet");
        engine.Nu = [] { return QDateTime(QDate(2026, 12, 17), QTime(10, 30, 15)); };
    }
    // From 1970 to the start of 17 December 2026 is 1797465600 seconds; 10:30:15 adds 37815, which
    // gives 1797503415. The number holds no shift for a time zone.
    QString dataFile() const { return dir.file("brevflet/brevflet1797503415.csv"); }

    // Declared first and so destroyed last, after the engine that works with paths in it.
    tests::TempDir dir;
    tests::RecordedShellActions shell;
    TBrevflet engine;
    QString document;
};

TEST_F(BrevfletEngineTest, SetDokumentReadsTheFieldsOrSaysWhyNot)
{
    engine.SetDokument(document);
    EXPECT_EQ(engine.Dokument, document);
    EXPECT_EQ(engine.Flettefelter.size(), 6);
    // Gives the letter's fields that are not among the given names, ignoring case: FORNAVN covers
    // fornavn, and two of the six are left.
    EXPECT_EQ(engine.ManglendeFelter({"FORNAVN", "efternavn", "adresse1", "adresse2"}),
              (QStringList{"postnr", "skolenavn"}));

    writeFile(dir.file("gammel.doc"), "\xD0\xCF\x11\xE0");
    writeFile(dir.file("tekst.docx"), "Kære forælder");
    const struct
    {
        QString path, reason;
    } cases[] = {
        {dir.file("mangler.docx"), "filen findes ikke"},
        {dir.file("gammel.doc"), "ældre Word-dokument (.doc)"},
        {dir.file("tekst.docx"), "filen er ikke en ZIP-pakke"},
    };
    for (const auto &c : cases) {
        try {
            engine.SetDokument(c.path);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const std::runtime_error &e) {
            const QString message = QString::fromStdString(e.what());
            EXPECT_TRUE(message.startsWith("Dokumentet \"" + QDir::toNativeSeparators(c.path) +
                                           "\" kan ikke bruges til brevfletning: "))
                << e.what();
            EXPECT_TRUE(message.contains(c.reason)) << e.what();
        }
        // A refused document empties the field list but leaves Dokument at the last one accepted.
        // An empty path, below, is no error and clears the choice.
        EXPECT_TRUE(engine.Flettefelter.isEmpty());
        EXPECT_EQ(engine.Dokument, document);
    }
    engine.SetDokument({});
    EXPECT_TRUE(engine.Dokument.isEmpty());
}

TEST_F(BrevfletEngineTest, MergeWritesTheDataFileOpensTheResultAndRemovesTheFile)
{
    engine.SetDokument(document);
    const QByteArray original = tests::fileBytes(document);
    // The first line names the columns. The last is a single quoted empty value, fewer values than
    // there are columns.
    const QStringList lines = {"cprnr;fornavn;adresse1", "0206174021;Oliver;\"Havnegade 7; 2. th\"",
                               "\"\""};
    // Each line ends in CRLF, the last one too.
    EXPECT_EQ(TBrevflet::DataFilIndhold(lines),
              "cprnr;fornavn;adresse1\r\n0206174021;Oliver;\"Havnegade 7; 2. th\"\r\n\"\"\r\n");
    // The file starts without a byte order mark, also when a value goes beyond ASCII.
    EXPECT_FALSE(TBrevflet::DataFilIndhold({"Å"}).startsWith("\xEF\xBB\xBF"));

    const QString merged = engine.Flet(lines);
    EXPECT_EQ(merged, dir.file("brevflet/brevflet1797503415.docx"));
    EXPECT_FALSE(QFile::exists(dataFile()));
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].kind, tests::RecordedShellActions::Kind::Document);
    EXPECT_EQ(shell.calls()[0].target, merged);
    EXPECT_EQ(tests::fileBytes(document), original);
    const QStringList texts =
        paragraphTexts(*ParseXml(tests::readZip(tests::fileBytes(merged)).at("word/document.xml"))
                            .child("w:body"));
    // The lines have no efternavn column, so that field becomes empty and the space before it
    // remains.
    EXPECT_EQ(texts.first(), "Oliver ");
    EXPECT_TRUE(texts.contains("Havnegade 7; 2. th"));

    // A second merge in the same second keeps the first result and still removes its data file.
    EXPECT_EQ(engine.Flet(lines), dir.file("brevflet/brevflet1797503415_2.docx"));
    EXPECT_FALSE(QFile::exists(dataFile()));

    // A failing merge removes the data file as well.
    QFile::remove(document);
    // The letter is read from disk at each merge, so one removed after SetDokument makes Flet
    // throw.
    EXPECT_THROW(engine.Flet(lines), std::runtime_error);
    EXPECT_FALSE(QFile::exists(dataFile()));
}

TEST_F(BrevfletEngineTest, FiveThousandPersonsMergeFiveThousandLetters)
{
    engine.SetDokument(document);
    QStringList lines = {"cprnr;fornavn"};
    // Adding i to 1000000000 keeps every number at ten digits and unique.
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("%1;Elev %2").arg(1000000000 + i).arg(i);
    const QString merged = engine.Flet(lines);
    const QString xml =
        QString::fromUtf8(tests::readZip(tests::fileBytes(merged)).at("word/document.xml"));
    // One section per record, as in the merge of two above.
    EXPECT_EQ(xml.count("<w:sectPr>"), 5000);
    // The space after the first name may stand in the same text element or in one of its own;
    // either passes.
    EXPECT_TRUE(xml.contains(">Elev 0<") || xml.contains(">Elev 0 "));
    EXPECT_TRUE(xml.contains("Elev 4999"));
}
