/*
 * Drives the mail merge window against a test database and checks what the user sees, what is
 * written to disk and what is logged. Each test opens the window through the fixture, acts on its
 * widgets, and reads the result from the grid, from the file last handed to the recorded shell
 * actions, or from the log records. Dialogs are scripted, so expected errors and file choices are
 * set up before the click that triggers them. One test also converts the merged document to PDF,
 * where LibreOffice is installed, to check the pages.
 */
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/letters/brevflet_form.h"
#include "printing/letters/docx_merge.h"
#include "printing/letters/tests/test_letter.h"
#include "shell/grid/grid_view.h"
#include "tests/support/log_test_service.h"
#include "tests/support/recorded_shell_actions.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_save_dialogs.h"
#include "tests/support/test_database.h"
#include "tests/support/zip_reader.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

using letters::XmlNode;

namespace {

// The start of the error text; the expectation adds a carriage return and the names of the fields
// that are not offered.
const QString notOffered = "Det valgte dokument indeholder felter som ikke kan bruges til "
                           "brevfletning fra Vindrop Zop: ";

// The mail merge window on the demo school's 3.A: Oliver Hansen (2002, mother Mette 1001 and
// father Lars 1002), Alexander Mortensen (2006, father Jens 1006) and a pupil of the test's own
// without relations (5101).
class BrevfletFormTest : public tests::LogServiceTest
{
protected:
    void SetUp() override
    {
        tests::LogServiceTest::SetUp();
        school.attach(dm.pFIBDatabase);
        dm.pFIBDatabase.setDefaultTransaction(&dm.pFIBTransactionRead);
        // The working date is fixed so that the tests do not depend on the day they run.
        Bruger().Arbejdsdato = QDate(2026, 12, 1);
        // Ida's address holds a semicolon, the separator of the merge's data lines, so it has to
        // be quoted on its way through the merge.
        school.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, CPRNR, FOEDDTO, ADRESSE1, "
                    "POSTNR) VALUES (5101, 'Ida', 'Brevflet', '0101164000', '2016-01-01', "
                    "'Havnegade 7; 2. th', 8830)");
        letter = dir.file("Brev.docx");
        writeLetter(letter, letters::testing::letterPackage());
    }
    void TearDown() override
    {
        // The working date is reached through Bruger() and not through the fixture, so it is put
        // back to today for whatever runs next.
        Bruger().Arbejdsdato = QDate::currentDate();
        tests::LogServiceTest::TearDown();
    }

    // A failed ASSERT returns from this helper only, and the calling test carries on. The same
    // holds for setChecked, and both return void because ASSERT needs that.
    static void writeLetter(const QString &path, const letters::DocxPackage &package)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(package.toBytes());
    }
    std::unique_ptr<TfrmBrevflet> open(const QStringList &ids = {"2002", "2006", "5101"})
    {
        auto w = std::make_unique<TfrmBrevflet>();
        // The persons and the output folder are set before show(), so the window has them when it
        // appears, and the merge writes inside the test's own directory.
        w->PersonIds = ids;
        w->FletteMotor.Mappe = dir.file("brevflet");
        w->show();
        return w;
    }
    static QStringList column(TfrmBrevflet &w, const QString &field)
    {
        QStringList values;
        // Walks the rows as displayed, so the result also shows the sort order and leaves out rows
        // the view does not hold.
        for (int row : w.grdPersoner->sourceRowsInViewOrder())
            values << w.grdPersoner->value(row, field).toString();
        return values;
    }
    static void setChecked(TfrmBrevflet &w, const QString &personId, bool on)
    {
        grid::GridModel *m = w.grdPersoner->gridModel();
        const int checked = w.grdPersoner->columnOfField("CHECKED");
        // The loop counts view rows while value() takes a source row, hence the mapping. All rows
        // of the person are changed, which matters where a custodian is listed for several pupils.
        // An id that is not in the grid changes nothing and raises no failure.
        for (int r = 0; r < m->rowCount(); ++r)
            if (w.grdPersoner->value(m->mapToSource(m->index(r, 0)).row(), "PERSON_ID")
                    .toString() == personId)
                ASSERT_TRUE(m->setData(m->index(r, checked), on ? Qt::Checked : Qt::Unchecked,
                                       Qt::CheckStateRole));
    }
    // The texts of the merged document's paragraphs, fields' codes left out.
    QString mergedText() const
    {
        // Gives an empty text when nothing was opened or the file cannot be read. A test that a
        // name is absent therefore needs a companion check that some other name is present.
        if (shell.calls().empty())
            return {};
        QFile f(shell.calls().back().target);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const auto zip = tests::readZip(f.readAll());
        // A std::function, because the lambda calls itself. Text runs are joined without
        // separators, so a name split over several runs can still be found, and each paragraph
        // ends in a line break.
        std::function<QString(const XmlNode &)> text = [&](const XmlNode &n) {
            QString all;
            for (const XmlNode &c : n.children) {
                if (c.is("w:t"))
                    all += c.allText();
                else if (c.is("w:p"))
                    all += text(c) + '\n';
                else if (c.kind == XmlNode::Kind::Element && !c.is("w:instrText"))
                    all += text(c);
            }
            return all;
        };
        return text(letters::ParseXml(zip.at("word/document.xml")));
    }
    QList<QJsonObject> records(const QString &type) const
    {
        return p19Records([&](const QJsonObject &o) { return o["_zop_type"].toString() == type; });
    }

    // school is declared before dm because members are destroyed in reverse order: dm, whose
    // database is attached to school, goes first.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedSaveDialogs saveDialogs;
    tests::RecordedShellActions shell;
    QString letter;
};

} // namespace

TEST_F(BrevfletFormTest, ShowsThePersonsTickedAndColouredByTheirRelations)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Brevflet");
    EXPECT_EQ(column(*w, "FORNAVN"), (QStringList{"Oliver", "Alexander", "Ida"}));
    EXPECT_EQ(column(*w, "CHECKED"), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(column(*w, "ANTALRELATIONER"), (QStringList{"2", "1", "0"}));
    grid::GridModel *m = w->grdPersoner->gridModel();
    const int fornavn = w->grdPersoner->columnOfField("FORNAVN");
    const auto colour = [&](int row) {
        return m->index(row, fornavn).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    // Oliver with two relations is green and Ida with none is red. Row 1, with a single relation,
    // is not checked for colour.
    EXPECT_EQ(colour(0), QColor(0xAF, 0xDC, 0x94));
    EXPECT_EQ(colour(2), QColor(0xDB, 0x98, 0x95));
    EXPECT_EQ(m->index(0, w->grdPersoner->columnOfField("FOEDDATO")).data().toString(),
              "02-06-2017");
    // The CPR number column is hidden but still loaded, so column() can read it in the other
    // tests.
    EXPECT_TRUE(w->grdPersoner->isColumnHidden(w->grdPersoner->columnOfField("CPRNR")));
    EXPECT_TRUE(w->edtFlettefelter->toPlainText().startsWith("cprnr\nfornavn\nefternavn\n"));
    EXPECT_FALSE(w->btnOK->isEnabled());

    w->mniVaelgIngen->trigger();
    // The menu items change only the ticks; they add no grid load to the log records counted at
    // the end.
    EXPECT_EQ(column(*w, "CHECKED"), (QStringList{"0", "0", "0"}));
    w->mniVaelgAlle->trigger();
    EXPECT_EQ(column(*w, "CHECKED"), (QStringList{"1", "1", "1"}));

    // The relation mode lists the relations who receive post, uncoloured.
    w->SetFletTil(1);
    EXPECT_EQ(column(*w, "PERSON_ID"), (QStringList{"1001", "1002", "1006"}));
    EXPECT_EQ(m->index(0, w->grdPersoner->columnOfField("ANTALRELATIONER")).data().toString(), "");
    EXPECT_TRUE(w->edtFlettefelter->toPlainText().contains("elev_fornavn"));
    w->chkSamboendeForaeldre->setChecked(true);
    w->rbFar->click();
    // Oliver's parents now share one row and the choice of the father decides whose it is, so
    // Mette disappears. Alexander's father stays, as he is the only parent there.
    EXPECT_EQ(column(*w, "PERSON_ID"), (QStringList{"1002", "1006"}));

    // One record per load of the grid; they are posted in the background, in any order.
    QStringList loads;
    // Four loads are expected: the opening, the change to relations, the tick for cohabiting
    // parents, which at first keeps the mother, and the choice of the father.
    for (const QJsonObject &r : records("Grid")) {
        EXPECT_EQ(r["short_message"].toString(), "Brevfletning");
        loads << persons(r).join(',');
    }
    loads.sort();
    EXPECT_EQ(loads,
              (QStringList{"0101164000,0206174021,1212164077", "0303824049,1205844038,1705754019",
                           "0303824049,1705754019", "1205844038,1705754019"}));
}

TEST_F(BrevfletFormTest, OkFollowsTheDocumentAndTheDoc2MailHeading)
{
    auto w = open();
    EXPECT_FALSE(w->btnOK->isEnabled());
    w->SetWordDokument(letter);
    EXPECT_TRUE(w->btnOK->isEnabled());
    // Ticking Doc2Mail makes the heading required: OK goes off although the document is still
    // valid, and comes back once the heading has text.
    w->chkIndsaetDoc2Mail->setChecked(true);
    EXPECT_TRUE(w->edtOverskrift->isEnabled());
    EXPECT_FALSE(w->btnOK->isEnabled());
    w->edtOverskrift->setText("Skolestart");
    EXPECT_TRUE(w->btnOK->isEnabled());

    // The file dialog offers Word documents and starts at the current path.
    saveDialogs.choose(dir.file("Brev.docx"), 1);
    QString filter, start;
    // The callback copies the request while the dialog is asked for, since the values are compared
    // only after the click handler has returned.
    saveDialogs.onAsk([&](const shell::SaveDialogRequest &r) {
        filter = r.filter;
        start = r.fileName;
    });
    w->edtWordDokumentPropertiesButtonClick();
    EXPECT_EQ(filter, "Word documents|*.docx;*.doc");
    EXPECT_EQ(start, letter);
}

TEST_F(BrevfletFormTest, DocumentsThatCannotBeMergedSayWhyAndKeepOkDisabled)
{
    QFile text(dir.file("tekst.docx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Kære forælder");
    text.close();
    auto w = open();
    // A good letter is loaded first, so the loop below proves that a bad document switches OK off
    // again rather than finding it still off.
    w->SetWordDokument(letter);
    ASSERT_TRUE(w->btnOK->isEnabled());
    // The first path is plain text under a .docx name, the second does not exist.
    for (const QString &path : {dir.file("tekst.docx"), dir.file("mangler.docx")}) {
        w->SetWordDokument(path);
        // The fields of the earlier letter must not survive a failed load.
        EXPECT_TRUE(w->FletteMotor.Flettefelter.isEmpty());
        EXPECT_FALSE(w->btnOK->isEnabled());
        ASSERT_FALSE(dialogs.messageTexts().isEmpty());
        EXPECT_TRUE(dialogs.messageTexts().last().contains(QDir::toNativeSeparators(path)))
            << dialogs.messageTexts().last().toStdString();
    }

    // A field the mode does not offer.
    const QString odd = dir.file("Ukendt.docx");
    // This document loads without trouble and its unknown field is reported only at OK. Since
    // click() does nothing on a disabled button, the error also shows that OK was enabled.
    writeLetter(odd,
                letters::testing::letterPackage(letters::testing::letterBody(), "Klasselærer"));
    w->SetWordDokument(odd);
    dialogs.verifyAndClear();
    dialogs.expectError(notOffered + "\rKlasselærer");
    w->btnOK->click();
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_TRUE(shell.calls().empty());
}

TEST_F(BrevfletFormTest, NoTickedRowMergesNothing)
{
    auto w = open();
    // With a document chosen, OK can be clicked, so the missing ticks are the one reason left to
    // refuse.
    w->SetWordDokument(letter);
    w->mniVaelgIngen->trigger();
    dialogs.expectError("Ingen personer valgt");
    w->btnOK->click();
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_TRUE(shell.calls().empty());
}

TEST_F(BrevfletFormTest, MergingClass3AWritesALetterPerPupilOnItsOwnPage)
{
    QStringList ids;
    {
        // The inner block ends the read transaction before the window is opened.
        db::Transaction read(school.database(), db::Transaction::readParams);
        db::Query q(school.database(), read,
                    "SELECT ELEVID FROM TELEVTILHOLD WHERE HOLDID = 102 ORDER BY ELEVNUMMER");
        for (q.execQuery(); !q.eof(); q.next())
            ids << q.field(0).asString();
    }
    // With fewer letters the checks on order and page breaks would say little.
    ASSERT_GE(ids.size(), 3);
    auto w = open(ids);
    w->SetWordDokument(letter);
    w->chkIndsaetDoc2Mail->setChecked(true);
    // The quotes would end the heading's quoted value early in the Doc2Mail text, so the merge
    // drops them and Skolestart is expected below.
    w->edtOverskrift->setText("Skole\"start\"");
    w->btnOK->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    ASSERT_EQ(shell.calls().size(), 1u);
    const QString merged = shell.calls().back().target;

    // Each pupil's letter in the grid's order, each with its CPR number in the PRINT field.
    QStringList names;
    // Names come from the grid and not from ids, because the grid's order is the one the letters
    // must follow. The letter prints surnames in capitals.
    const QStringList first = column(*w, "FORNAVN"), last = column(*w, "EFTERNAVN");
    for (qsizetype i = 0; i < first.size(); ++i)
        names << first[i] + ' ' + last[i].toUpper();
    const QString text = mergedText();
    // Each name must first occur after the one before it. A missing name gives -1, which is never
    // greater than at, so it fails too.
    qsizetype at = -1;
    for (const QString &name : names) {
        const qsizetype next = text.indexOf(name);
        EXPECT_GT(next, at) << name.toStdString() << " in " << text.toStdString();
        at = next;
    }
    QFile f(merged);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(tests::readZip(f.readAll()).at("word/document.xml"));
    // In the XML the quotes of the PRINT field's text are escaped as &quot;, so the search is made
    // in that form.
    for (const QString &cpr : column(*w, "CPRNR"))
        EXPECT_TRUE(
            xml.contains("d2m*CPR:&quot;" + cpr + "&quot;|d2m*OVERSKRIFT:&quot;Skolestart&quot;"))
            << cpr.toStdString();

    // The whole merge gives one export record, however many pupils it covers. The grid's CPR
    // numbers are sorted to match the order in which persons() is expected to give them.
    const QList<QJsonObject> exports = records("Eksport");
    ASSERT_EQ(exports.size(), 1);
    EXPECT_EQ(exports[0]["short_message"].toString(), "Brevfletning");
    QStringList cprs = column(*w, "CPRNR");
    cprs.sort();
    EXPECT_EQ(persons(exports[0]), cprs);
    EXPECT_TRUE(exports[0]["_zop_merge_fields"].toString().startsWith("cprnr,fornavn,"));

    // The word processor prints each pupil on a page of its own, under the school's header.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    // The skip comes last on purpose: everything above is checked even where LibreOffice is
    // absent.
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer, scripts/setup) is not installed";
    QProcess convert;
    // A profile inside the test's directory keeps the conversion apart from the user's own
    // LibreOffice settings and from an instance that is already running.
    convert.start(soffice, {"-env:UserInstallation=file://" + dir.file("lo-profil"), "--headless",
                            "--convert-to", "pdf", "--outdir", dir.file("pdf"), merged});
    ASSERT_TRUE(convert.waitForFinished(180000));
    const QString pdf = dir.file("pdf/" + QFileInfo(merged).completeBaseName() + ".pdf");
    ASSERT_TRUE(QFile::exists(pdf)) << convert.readAllStandardError().toStdString();
    const QString skole = school.scalar("SELECT SKOLENAVN FROM TSKOLE WHERE ID = 1").toString();
    // pdftotext counts pages from 1 and the list from 0, so page 1 must hold names[0] and none of
    // the other names.
    for (int page = 1; page <= names.size(); ++page) {
        QProcess pageText;
        pageText.start("pdftotext",
                       {"-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
        ASSERT_TRUE(pageText.waitForFinished(60000));
        const QString onPage = QString::fromUtf8(pageText.readAllStandardOutput());
        for (qsizetype other = 0; other < names.size(); ++other)
            EXPECT_EQ(onPage.contains(names[other]), other == page - 1)
                << page << ": " << onPage.toStdString();
        EXPECT_TRUE(onPage.contains("Brev fra " + skole)) << onPage.toStdString();
    }
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    // The line break in the pattern ends the number, so 3 expected pages are not satisfied by 30.
    EXPECT_TRUE(
        QString::fromUtf8(info.readAllStandardOutput())
            .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(names.size()))));
}

TEST_F(BrevfletFormTest, UntickingACustodianMergesToThePupilsOtherRelations)
{
    auto w = open();
    w->SetFletTil(1);
    w->SetWordDokument(letter);
    // Only Lars is unticked. Oliver must still be merged to his mother, and Alexander, whose row
    // was not touched, to his father.
    setChecked(*w, "1002", false);
    w->btnOK->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    const QString text = mergedText();
    EXPECT_TRUE(text.contains("Mette HANSEN")) << text.toStdString();
    EXPECT_TRUE(text.contains("Jens MORTENSEN"));
    EXPECT_FALSE(text.contains("Lars"));
    const QList<QJsonObject> exports = records("Eksport");
    ASSERT_EQ(exports.size(), 1);
    EXPECT_EQ(persons(exports[0]), (QStringList{"1205844038", "1705754019"}));
}

TEST_F(BrevfletFormTest, SettingsRememberTheDocumentAndTheDoc2MailChoice)
{
    {
        auto w = open();
        w->SetWordDokument(letter);
        w->chkIndsaetDoc2Mail->setChecked(true);
        // Closing without merging stores the settings too. The inner block destroys the window
        // before they are read.
        w->reject();
    }
    EXPECT_EQ(dm.GetUserSetting("BREVFLET_DOC2MAIL"), "1");
    EXPECT_EQ(dm.GetUserSetting("BREVFLET_DOKUMENT"), letter);
    {
        auto w = open();
        EXPECT_TRUE(w->chkIndsaetDoc2Mail->isChecked());
        EXPECT_EQ(w->edtWordDokument->text(), letter);
        EXPECT_EQ(w->FletteMotor.Dokument, letter);
        // The path goes straight into the edit, past SetWordDokument, and its file name is 101
        // characters plus the extension. Closing must leave the stored letter as it was.
        w->edtWordDokument->setText(dir.file(QString(101, 'x') + ".docx"));
        w->reject();
    }
    EXPECT_EQ(dm.GetUserSetting("BREVFLET_DOKUMENT"), letter);
    // A remembered document that has since been deleted is not offered again: the field starts
    // empty.
    QFile::remove(letter);
    auto w = open();
    EXPECT_TRUE(w->edtWordDokument->text().isEmpty());
}
