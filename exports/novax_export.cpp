/*
 * Exports pupils as lines of text that a stored procedure has already laid out. The target file is
 * settled with the user first, then the rows are read, written to the file and logged with their
 * CPR numbers. A refusal or an empty result ends the run before anything is written.
 */
#include "exports/novax_export.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_repository.h"
#include "core/user/bruger.h"
#include "exports/export_util.h"
#include "shell/dialog_service.h"
#include "shell/forms/base_form.h"
#include "shell/save_dialog.h"

#include <QStringList>

bool ExportNovaxSkole(const QString &FileName)
{
    QString file = FileName;
    if (file.isEmpty()) {
        shell::SaveDialogRequest request;
        request.defaultExt = QStringLiteral("txt");
        request.fileName = QStringLiteral("Novaxelev.txt");
        request.overwritePrompt = true;
        const auto choice = SaveDialogs().askSaveFileName(request);
        // Cancelling the dialog ends the export before the database is touched.
        if (!choice)
            return false;
        file = choice->fileName;
    } else if (!Dialogs().askYesNo(QStringLiteral("Vil du eksportere til Novax Skole?"),
                                   QStringLiteral("Eksporter?"))) {
        return false;
    }
    TDM &dm = DM();
    dm.pFIBTransactionRead.startIfNeeded();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM "
                               "SP_EKSTRAKT_NOVAX_SKOLE_12(:KOMMUNE_ID, :WORKDATE)"));
    // Without a current school the municipality id sent is 0, which avoids reading through a null
    // pointer.
    q.setParam(QStringLiteral("KOMMUNE_ID"), Bruger().Skole ? Bruger().Skole->KommuneId : 0);
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.execQuery();
    // Tested before the file is written, so an empty result leaves an existing file as it was and
    // adds no export log entry.
    if (q.eof()) {
        Dialogs().information(QStringLiteral("Ingen data til eksport"));
        return false;
    }
    QStringList lines, cprs;
    // Each row gives one line, but blank CPR values are skipped: three rows with A, blank and B
    // write three lines and log "A, B".
    for (; !q.eof(); q.next()) {
        lines << q.fieldByName(QStringLiteral("OUTLINE")).asString();
        const QString cpr = q.fieldByName(QStringLiteral("CPRNUMRE_TIL_LOGNING")).asString();
        if (!cpr.isEmpty())
            cprs << cpr;
    }
    q.close();
    WriteExportFile(lines, file);
    // Comes after the write, so an exception thrown there leaves no entry for an export that
    // failed.
    LogExportParagraf19(QStringLiteral("Novax forvaltning Eksport"),
                        cprs.join(QStringLiteral(", ")));
    Dialogs().information(QStringLiteral("Eksport udført"));
    return true;
}

void RunNovaxSkole()
{
    // The usage row is written before the user is asked for a file, so a cancelled export is
    // counted too. The result is dropped, since ExportNovaxSkole shows its own messages.
    shell::showErrorsOf([] {
        WriteStatsLog(QStringLiteral("Novax Skole"), Bruger().GetAktuelSkoleKode());
        ExportNovaxSkole(QString());
    });
}
