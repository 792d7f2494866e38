/*
 * Saves the municipality's quality figures, as a stored procedure delivers them, to a CSV file the
 * user names. RunKvalitetsrapport supplies the data module's connection, and Execute asks for the
 * file before it queries, so a cancel costs no query. Sql, Header and Line have to agree on the
 * same six fields in the same order. The file is written only when all lines are collected.
 */
#include "exports/quality_report.h"

#include "core/db/database.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "exports/export_util.h"
#include "shell/dialog_service.h"
#include "shell/save_dialog.h"
#include "shell/wait_window.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>

TKvalitetsrapport::TKvalitetsrapport(db::Database &Database, db::Transaction &ReadTransaction)
    : database(Database)
    , transaction(ReadTransaction)
{}

QString TKvalitetsrapport::Sql()
{
    return QStringLiteral("SELECT SKOLE, ID, DESCR, DESCR_KORT, NUMBER, ANTAL_KARAKTER FROM "
                          "SP_KVALITETSRAPPORT2(:KOMMUNEID, :SKOLEAR)");
}

QString TKvalitetsrapport::Header()
{
    return QStringLiteral("SKOLE;§;TEKST;TXT;TAL;ANTAL_KARAKTER");
}

QString TKvalitetsrapport::Line(const QString &Skole, int Id, const QString &Descr,
                                const QString &DescrKort, const QVariant &Number, int AntalKarakter,
                                QChar DecimalPoint)
{
    // Stays empty for a null Number, but both separators around it are still written, so the later
    // column keeps its place.
    QString number;
    if (!db::isNullVariant(Number)) {
        // Fixed-point rounding, so that 0.125 is 0,13 and not the double's 0,12.
        number = db::Value(Number).asDecimal(2).rescaled(2).toString();
        // The decimal's text has a point: 12.5 becomes 12.50 and, with a comma as DecimalPoint,
        // 12,50.
        number.replace(QLatin1Char('.'), DecimalPoint);
    }
    const QString sep = QStringLiteral(";");
    return Skole + sep + QString::number(Id) + sep + Descr + sep + DescrKort + sep + number + sep +
           QString::number(AntalKarakter);
}

bool TKvalitetsrapport::Execute()
{
    const TWaitScope wait(nullptr);

    TBruger &bruger = Bruger();
    // Without a school the name is empty, the suggested file is Kvalitetsrapport_.csv and the
    // query below gets municipality 0.
    const QString municipality = bruger.Skole ? bruger.Skole->KommuneNavn : QString();
    shell::SaveDialogRequest request;
    request.filter = QStringLiteral("Semikolonsepareret (*.csv)|*.csv");
    request.filterIndex = 1;
    request.fileName =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
            .filePath(QStringLiteral("Kvalitetsrapport_") + municipality + QStringLiteral(".csv"));
    const auto choice = SaveDialogs().askSaveFileName(request);
    if (!choice)
        return false;

    db::Query query(&database, &transaction, Sql());
    query.setParam(QStringLiteral("KOMMUNEID"), bruger.Skole ? bruger.Skole->KommuneId : 0);
    query.setParam(QStringLiteral("SKOLEAR"), bruger.Skoleaar);
    query.execQuery();
    // Taken once from the application's default locale, so every row of the file uses the same
    // sign.
    const QChar point = QLocale().decimalPoint().at(0);
    QStringList lines{Header()};
    for (; !query.eof(); query.next())
        lines.append(Line(query.fieldByName(QStringLiteral("SKOLE")).asString(),
                          query.fieldByName(QStringLiteral("ID")).asInteger(),
                          query.fieldByName(QStringLiteral("DESCR")).asString(),
                          query.fieldByName(QStringLiteral("DESCR_KORT")).asString(),
                          query.fieldByName(QStringLiteral("NUMBER")).variant(),
                          query.fieldByName(QStringLiteral("ANTAL_KARAKTER")).asInteger(), point));
    // The rows are held in lines by now, so the query can end before the file is written.
    query.close();
    WriteExportFile(lines, choice->fileName);
    // The message below waits for the user, and the wait scope ends only when the method returns,
    // so the window is hidden explicitly first.
    HideWait();
    Dialogs().showMessage(QStringLiteral("Filen er dannet og gemt på ") + choice->fileName +
                              QStringLiteral("\r\n\r\nDu kan åbne filen med et regneark- eller "
                                             "tekstbehandlingsprogram."),
                          QStringLiteral("Kvalitetsrapport"), shell::MessageKind::Information);
    return true;
}

void RunKvalitetsrapport()
{
    // The connection is fetched inside the guarded call, so an error raised while getting it is
    // shown as well.
    shell::showErrorsOf([] {
        TDM &dm = DM();
        TKvalitetsrapport(dm.GetConnectedDatabase(), dm.pFIBTransactionRead).Execute();
    });
}
