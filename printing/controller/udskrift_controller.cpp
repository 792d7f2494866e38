/*
 * Runs one printout from template choice to preview, and in the derived controller the design of
 * its template. The constructor builds everything the run needs and puts Templates on a starting
 * row; from then on that current row is the shared state, which the chooser receives and from
 * which the file name, the stored choice and the edits are taken. Template contents travel from
 * the row to a file in TempFolder for the engine, and after a save in the designer from the file
 * back to the row. Changes to rows go through ApplyTemplates() or DeleteTemplate(), which check
 * the right and commit.
 */
#include "printing/controller/udskrift_controller.h"

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/controller/print_run_folder.h"
#include "printing/controller/template_store.h"
#include "printing/controller/udskrift_sortering.h"
#include "printing/engine/engine.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace {

// toStdString() gives UTF-8, so whoever shows what() has to decode it as UTF-8 to keep the Danish
// letters.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// QSaveFile puts the contents under the final name only at commit(), so a failed write leaves no
// half file there. GetTemplateFileName() relies on this, as it takes a file that exists to be
// complete.
void writeFile(const QString &fileName, const QByteArray &contents)
{
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(contents) != contents.size() || !out.commit())
        fail(QStringLiteral("Filen \"%1\" kan ikke skrives: %2").arg(fileName, out.errorString()));
}

QByteArray readFile(const QString &fileName)
{
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Filen \"%1\" kan ikke læses: %2").arg(fileName, in.errorString()));
    return in.readAll();
}

} // namespace

TUdskriftController::TUdskriftController(QWidget *parentHandle, int udskriftId)
    : ParentHandle(parentHandle)
    , UdskriftId(udskriftId)
{
    ProjectType = 2;
    try {
        TempFolder = printing::CreatePrintRunFolder(UdskriftId);
        Job = report::makeEngine();
        Job->LlJobOpen();
        Job->LlPreviewSetTempPath(TempFolder);

        // The hold has to live as long as SharedDb is used, since the pointer refers to the
        // database of that hold.
        SharedDb = &sharedHold.emplace(DM()).db;
        Sortering = std::make_unique<TUdskriftSortering>(UdskriftId);
        Templates.setDatabase(SharedDb);
        Templates.setTransaction(&DM().trZOPSharedRead);
        Templates.setUpdateTransaction(&DM().trZOPSharedWrite);
        printing::SetUpTemplates(Templates, UdskriftId, printing::CurrentTemplateFilter());
        Templates.open();

        // The left join keeps the printout's row when the user has no stored template, so an empty
        // result means that the printout itself does not exist.
        db::Query q(SharedDb, &DM().trZOPSharedRead,
                    "SELECT U.NAVN, U.UDSKRIFT_TYPE, U.DEFAULT_SKABELON_ID, UBI.SKABELON_ID "
                    "FROM UDSKRIFT U LEFT JOIN UDSKRIFT_BRUGERINDSTILLING UBI "
                    "ON UBI.UDSKRIFT_ID = U.ID AND UBI.BRUGER_ID = :BRUGER_ID "
                    "WHERE U.ID = :ID");
        q.setParam("BRUGER_ID", Bruger().BrugerId);
        q.setParam("ID", UdskriftId);
        q.execQuery();
        if (q.eof())
            fail(QStringLiteral("Udskrift ikke fundet (%1).").arg(UdskriftId));
        ProjectType =
            q.fieldByName("UDSKRIFT_TYPE").asString().toUpper() == QLatin1String("LABEL") ? 1 : 2;
        Navn = q.fieldByName("NAVN").asString();
        const db::Value user = q.fieldByName("SKABELON_ID");
        const db::Value standard = q.fieldByName("DEFAULT_SKABELON_ID");
        userSkabelonId = user.isNull() ? 0 : user.asInteger();

        // The second locate() runs only when the first found nothing, so a hit on the user's
        // template is not moved away again. A stored template can be missing from the filtered
        // rows: with 7 stored but filtered out and 3 as the default, the cursor lands on 3.
        if (!(!user.isNull() && Templates.locate(QStringLiteral("ID"), user.asInteger())) &&
            !(!standard.isNull() && Templates.locate(QStringLiteral("ID"), standard.asInteger())))
            Templates.first();
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so what was acquired
        // so far is given back here.
        release();
        throw;
    }
}

TUdskriftController::~TUdskriftController()
{
    // A destructor is noexcept by default; an exception leaving it would end the program.
    try {
        release();
    } catch (...) {
        // Nothing can be reported from here; what was not released is the data module's to mend.
    }
}

// Also called from a constructor that failed halfway, hence the checks on Job and TempFolder. The
// data set closes before the hold on its database goes, and the job closes before the folder that
// holds its template and preview files is deleted.
void TUdskriftController::release()
{
    Sortering.reset();
    Templates.close();
    sharedHold.reset();
    if (Job) {
        Job->LlJobClose();
        Job.reset();
    }
    if (!TempFolder.isEmpty())
        DeleteFolder(TempFolder);
}

// Gives 0 when there is no current row, which ChooseTemplate() takes as "nothing to remember".
int TUdskriftController::currentTemplateId() const
{
    if (!Templates.active() || Templates.isEmpty() || Templates.recNo() < 0)
        return 0;
    return Templates.fieldByName(QStringLiteral("ID")).asInteger();
}

printing::TemplateChooserRequest TUdskriftController::CreateChooser()
{
    printing::TemplateChooserRequest request;
    request.designMode = false;
    return request;
}

// With no sort criteria and fewer than two templates there is nothing to choose, so the dialog is
// skipped and the current row is taken: a single template 12 gives SkabelonId 12. Design mode
// shows the chooser even then, and leaves SkabelonId, the sort order and the remembered template
// as they were.
bool TUdskriftController::ChooseTemplate()
{
    printing::TemplateChooserRequest request = CreateChooser();
    const bool design = request.designMode;
    if (!design && Sortering->Count() == 0 && Templates.recordCount() < 2) {
        SkabelonId = currentTemplateId();
        return true;
    }

    // Read before the dialog, which gets the data set itself and hands the choice back as its
    // current row.
    const int remembered = currentTemplateId();
    request.templates = &Templates;
    request.udskriftId = UdskriftId;
    request.projectType = ProjectType;
    request.sortering = Sortering.get();
    request.showSiblingFilter = ShowSiblingFilter;
    request.showIncludeProtected = ShowIncludeProtected;
    request.title = QStringLiteral("Vælg skabelon: ") + Navn;
    request.parent = ParentHandle.data();
    request.controller = this;
    if (!PrintDialogs().chooseTemplate(request))
        return false;

    if (!design) {
        SiblingFilter = quint8(request.siblingFilter);
        IncludeProtected = request.includeProtected;
        Sortering->SaveUserOrder();
        const int chosen = currentTemplateId();
        // Storing only a changed choice means that a user who stays on the printout's default gets
        // no row, and so follows a later change of that default.
        if (chosen != remembered && chosen != 0)
            printing::StoreUserTemplate(UdskriftId, Bruger().BrugerId, chosen);
        SkabelonId = chosen;
    }
    return true;
}

// Any type other than 1 counts as "lst", in line with the constructor, which sets 1 for "LABEL"
// and 2 for the rest.
QString TUdskriftController::ProjectFileExt(int projectType)
{
    return projectType == 1 ? QStringLiteral("lbl") : QStringLiteral("lst");
}

QString TUdskriftController::SketchFileName(const QString &fileName, int projectType)
{
    return report::sketchFileName(fileName, projectType);
}

// The name carries the template's id, so templates of one run do not overwrite each other: id 12
// with project type 2 gives "skabelon12.lst". A file already there is kept, so StartPrint() and
// FinishPrint() work on the same path.
QString TUdskriftController::GetTemplateFileName()
{
    const int id = currentTemplateId();
    const QString fileName = TempFolder + QStringLiteral("skabelon") + QString::number(id) +
                             QLatin1Char('.') + ProjectFileExt(ProjectType);
    const bool hasRow = Templates.active() && !Templates.isEmpty() && Templates.recNo() >= 0;
    // A printout without any template prints on an empty file, which the engine lays out with
    // the default template made from the printout's names.
    if (!QFileInfo::exists(fileName))
        writeFile(fileName, hasRow ? Templates.fieldByName(QStringLiteral("SKABELON_FIL")).asBytes()
                                   : QByteArray());
    const QString sketch = SketchFileName(fileName, ProjectType);
    if (hasRow && !QFileInfo::exists(sketch)) {
        // A template without a stored sketch gets no file, rather than an empty one.
        const db::Value contents = Templates.fieldByName(QStringLiteral("SKETCH_FIL"));
        if (!contents.isNull())
            writeFile(sketch, contents.asBytes());
    }
    return fileName;
}

bool TUdskriftController::StartPrint(bool showOptions)
{
    const QString fileName = GetTemplateFileName();
    const int started =
        Job->LlPrintWithBoxStart(ProjectType, fileName, 0x800, 2, ParentHandle.data(),
                                 QStringLiteral("Udskrift af ") + Navn);
    if (started != 0)
        fail(QStringLiteral("Kunne ikke starte udskrift (%1)").arg(started));
    // -1 means that no destination is stored; 2 is then used, the value for which FinishPrint()
    // shows the preview.
    Destination = Bruger().GetUdskriftDestination();
    if (Destination == -1)
        Destination = 2;
    Job->LlPrintSetOption(13, Destination);
    int result = 0;
    if (showOptions) {
        result =
            Job->LlPrintOptionsDialog(ParentHandle.data(), QStringLiteral("Opsætning af ") + Navn);
        // -99 is the user's cancel and becomes the return value false; other nonzero results
        // raise.
        if (result != 0 && result != -99)
            fail(QStringLiteral("Error (%1)").arg(result));
    }
    // Read back from the job because the options dialog may have changed it; FinishPrint() stores
    // this value for the user.
    Destination = Job->LlPrintGetOption(13);
    return result != -99;
}

void TUdskriftController::FinishPrint()
{
    Bruger().SetUdskriftDestination(Destination);
    if (Destination == 2) {
        const QString fileName = GetTemplateFileName();
        Job->LlPreviewDisplay(fileName, TempFolder, ParentHandle.data());
        // Deleted after the display call, which needs these files.
        Job->LlPreviewDeleteFiles(fileName, TempFolder);
    }
}

// RDB$DATABASE has exactly one row, so the select draws exactly one id. Generators stand outside
// transactions: an append that is cancelled leaves a gap in the ids, and no id is handed out
// twice.
void TUdskriftController::AppendTemplate()
{
    db::Query q(SharedDb, &DM().trZOPSharedRead,
                "SELECT NEXT VALUE FOR GEN_SKABELON_ID AS ID FROM RDB$DATABASE");
    q.execQuery();
    const int id = q.fieldByName("ID").asInteger();
    Templates.append();
    Templates.setFieldValue(QStringLiteral("ID"), id);
    Templates.setFieldValue(QStringLiteral("UDSKRIFT_ID"), UdskriftId);
}

// Without a pending edit or insert there is nothing to post, so calling it then is harmless to the
// row.
void TUdskriftController::ApplyTemplates()
{
    if (Templates.state() != db::DataSet::State::Edit &&
        Templates.state() != db::DataSet::State::Insert)
        return;
    const db::Value owner = Templates.fieldByName(QStringLiteral("EJER_TYPE_ID"));
    if (!owner.isNull() && !printing::MayEditTemplate(owner.asInteger())) {
        // Cancelled before raising, so that the refused change does not stay pending and get
        // posted by a later call.
        Templates.cancel();
        fail(QStringLiteral("Du har ikke adgang til at redigere denne skabelon"));
    }
    db::TransactionGuard guard(DM().trZOPSharedWrite);
    Templates.post();
    // The row is read back in the write transaction, so that none is left open after the commit.
    Templates.refreshRecord();
    guard.commit();
}

// Does nothing without a current row. The right is checked before the transaction guard is set up,
// so a refusal leaves no write work behind.
void TUdskriftController::DeleteTemplate()
{
    if (!Templates.active() || Templates.isEmpty() || Templates.recNo() < 0)
        return;
    const db::Value owner = Templates.fieldByName(QStringLiteral("EJER_TYPE_ID"));
    if (!owner.isNull() && !printing::MayEditTemplate(owner.asInteger()))
        fail(QStringLiteral("Du har ikke adgang til at slette denne skabelon"));
    db::TransactionGuard guard(DM().trZOPSharedWrite);
    Templates.deleteRecord();
    guard.commit();
}

TDesignUdskriftController::TDesignUdskriftController(QWidget *parentHandle, int udskriftId)
    : TUdskriftController(parentHandle, udskriftId)
{
    // Saves are stored from this notification and not when the designer returns; Design() learns
    // of them through Saved.
    Job->setSaveNotification([this](const QString &fileName) { storeSavedTemplate(fileName); });
}

printing::TemplateChooserRequest TDesignUdskriftController::CreateChooser()
{
    printing::TemplateChooserRequest request = TUdskriftController::CreateChooser();
    request.designMode = true;
    return request;
}

void TDesignUdskriftController::Design()
{
    // Cleared first, so that a save from an earlier call does not cause a sketch in this one.
    Saved = false;
    for (const int action : {524, 519, 515})
        Job->LlDesignerProhibitAction(action);
    if (!Templates.active() || Templates.recNo() < 0)
        fail(QStringLiteral("Der er ingen skabelon at designe."));
    const QString fileName = GetTemplateFileName();
    Job->LlDefineLayout(ParentHandle.data(),
                        QStringLiteral("Design skabelon: ") +
                            Templates.fieldByName(QStringLiteral("NAVN")).asString(),
                        ProjectType, fileName);
    // The sketch is made once, from the file as it stands when LlDefineLayout() returns, however
    // many saves there were.
    if (Saved) {
        storeSketch(fileName);
        Saved = false;
    }
}

// edit() is called only from Browse, so a row still being inserted stays an insert. Saved is set
// last: a failed read or post does not count as a save.
void TDesignUdskriftController::storeSavedTemplate(const QString &fileName)
{
    if (Templates.state() == db::DataSet::State::Browse)
        Templates.edit();
    Templates.setFieldValue(QStringLiteral("SKABELON_FIL"), readFile(fileName));
    ApplyTemplates();
    Saved = true;
}

// The engine writes the sketch to a file, which is then read from the name SketchFileName()
// derives from the template's own.
void TDesignUdskriftController::storeSketch(const QString &fileName)
{
    const int code = Job->LlCreateSketch(ProjectType, fileName);
    if (code != 0)
        fail(QStringLiteral("Cannot create sketch file (%1)").arg(code));
    if (Templates.state() == db::DataSet::State::Browse)
        Templates.edit();
    Templates.setFieldValue(QStringLiteral("SKETCH_FIL"),
                            readFile(SketchFileName(fileName, ProjectType)));
    ApplyTemplates();
}

// A plain text search, so a name also counts inside a literal or a comment of the template.
// "AskString$" does not occur in "AskStringChoice$", because of the "$", and both have to be
// listed. The message names the whole list, not just the function found.
bool TDesignUdskriftController::CheckWebTemplate(const QString &templateText, QString &msg)
{
    static const QString forbidden = QStringLiteral("AskString$,AskStringChoice$,LoadFile$");
    for (const QString &name : forbidden.split(QLatin1Char(','))) {
        if (templateText.contains(name, Qt::CaseInsensitive)) {
            msg = QStringLiteral("Der er brugt en funktion i skabelonen som ikke kan bruges på "
                                 "Web. Funktioner der ikke kan bruges på web er: ") +
                  forbidden;
            return false;
        }
    }
    msg.clear();
    return true;
}
