/*
 * Writes exports whose lines come ready-made from a database procedure. A menu function records
 * the usage and builds the export object; its Execute hands caption and proposed name to the
 * shared Run, which asks for a file and calls back into the virtual WriteFile. That in turn gives
 * the class's SQL to WriteProcedureLines, which collects the lines, writes them and logs the CPR
 * numbers where the export has them.
 */
#include "exports/file_export.h"

#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_repository.h"
#include "core/user/bruger.h"
#include "exports/export_util.h"
#include "shell/dialog_service.h"
#include "shell/forms/base_form.h"
#include "shell/save_dialog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

namespace {

// The hourglass while the export writes, given back however the writing ends.
class BusyCursor
{
public:
    // Without a QGuiApplication, as in a console run, there is no cursor to set. The answer is
    // kept so that the destructor undoes exactly what was done here.
    BusyCursor()
        : gui(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (gui)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (gui)
            QGuiApplication::restoreOverrideCursor();
    }
    // Override cursors form a stack, so a copy would restore once more than was set.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool gui;
};

} // namespace

TFilEksport::TFilEksport(db::Database &Database)
    : database(Database)
{}

TFilEksport::~TFilEksport() = default;

QString TFilEksport::Filter()
{
    return QStringLiteral("CSV file (*.csv)|*.csv");
}

QString TFilEksport::SchoolCode()
{
    TBruger &bruger = Bruger();
    if (bruger.Skole)
        return QString::number(bruger.Skole->Skolekode);
    return bruger.GetAktuelSkoleKode();
}

bool TFilEksport::Run(const QString &Caption, const QString &FileName, const QString &Filter)
{
    shell::SaveDialogRequest request;
    request.filter = Filter;
    request.fileName = FileName;
    request.overwritePrompt = true;
    // An empty choice means the user cancelled; Run then returns before any query or file work.
    const auto choice = SaveDialogs().askSaveFileName(request);
    if (!choice)
        return false;
    {
        // The inner block ends before the message is shown, so the hourglass is gone while the box
        // waits. If WriteFile throws, unwinding restores the cursor and the success message is
        // skipped.
        BusyCursor busy;
        WriteFile(choice->fileName);
    }
    Dialogs().showMessage(QStringLiteral("Eksporten er gennemført. Filen er placeret på: ") +
                              choice->fileName,
                          Caption, shell::MessageKind::Information);
    return true;
}

void TFilEksport::WriteProcedureLines(const QString &Sql, const QString &FileName,
                                      const QString &LogMessage)
{
    // A blank name is refused before the procedure runs.
    if (FileName.trimmed().isEmpty())
        throw std::runtime_error("Der er ikke angivet et filnavn.");
    auto query = TDBHelper::CreateQuery(Sql, *database.defaultTransaction());
    query->setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    query->setParam(QStringLiteral("DATO"), Bruger().Arbejdsdato);
    query->execQuery();
    QStringList lines;
    QStringList cprs;
    for (; !query->eof(); query->next()) {
        lines.append(query->fieldByName(QStringLiteral("OUTLINE")).asString());
        // The CPR column is read only when there is something to log, since an SQL text without a
        // log message need not select it.
        if (!LogMessage.isEmpty())
            cprs.append(query->fieldByName(QStringLiteral("CPRNUMRE_TIL_LOGNING")).asString());
    }
    query->close();
    // Writing comes before logging, so an export whose writing throws leaves no §19 record.
    WriteExportFile(lines, FileName);
    if (!LogMessage.isEmpty())
        LogExportParagraf19(LogMessage, cprs.join(QStringLiteral(", ")));
}

QString TFronterEksport::Sql()
{
    return QStringLiteral("SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM "
                          "EKSTRAKT_FRONTER_SKOLE_V2(:SKOLE_ID, :DATO)");
}

bool TFronterEksport::Execute()
{
    return Run(QStringLiteral("Fronter"), QStringLiteral("Fronter.csv"), Filter());
}

void TFronterEksport::WriteFile(const QString &FileName)
{
    WriteProcedureLines(Sql(), FileName, QStringLiteral("Fronter Eksport"));
}

QString TSkemaAEksport::Sql()
{
    return QStringLiteral("SELECT OUTLINE, CPRNUMRE_TIL_LOGNING  FROM "
                          "PRIVAT_SKEMA_A_EKSPORT(:SKOLE_ID, :DATO)");
}

bool TSkemaAEksport::Execute()
{
    return Run(QStringLiteral("Skema A"),
               QStringLiteral("SkemaA_") + SchoolCode() + QStringLiteral(".csv"), Filter());
}

void TSkemaAEksport::WriteFile(const QString &FileName)
{
    WriteProcedureLines(Sql(), FileName, QStringLiteral("Skema A Eksport"));
}

QString T5SeptListeEksport::Sql()
{
    return QStringLiteral("SELECT OUTLINE FROM EFTERSKOLE_SKEMA_A_EKSPORT(:SKOLE_ID, :DATO)");
}

bool T5SeptListeEksport::Execute()
{
    return Run(QStringLiteral("5 Sept. liste"),
               QStringLiteral("5SeptListe_") + SchoolCode() + QStringLiteral(".csv"), Filter());
}

void T5SeptListeEksport::WriteFile(const QString &FileName)
{
    // The empty log message must go with an SQL text that selects OUTLINE alone; a text here would
    // make the loop ask for a column that is not selected.
    WriteProcedureLines(Sql(), FileName, QString());
}

namespace {

// Export needs a constructor taking the database and an Execute method.
template <class Export> void runExport(const QString &Title)
{
    shell::showErrorsOf([&] {
        // The usage is recorded first, so it counts an export the user then cancels. An error here
        // also stops the export, as both run inside the same error handler.
        WriteStatsLog(Title, Bruger().GetAktuelSkoleKode());
        Export eksport(DM().GetConnectedDatabase());
        // The result is dropped, so cancelling ends quietly.
        eksport.Execute();
    });
}

} // namespace

void RunFronterEksport()
{
    runExport<TFronterEksport>(QStringLiteral("Fronter"));
}

void RunSkemaAEksport()
{
    runExport<TSkemaAEksport>(QStringLiteral("Skema A"));
}

void Run5SeptListeEksport()
{
    runExport<T5SeptListeEksport>(QStringLiteral("5 Sept. Liste"));
}
