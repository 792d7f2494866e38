/*
 * Exports the current school's pupils, with address and base class on the working date, to a CSV
 * file and records the export with their CPR numbers. Execute runs the query, turns each row into
 * a line through DantekLine, and only then asks where to save. The data set and the lines are
 * members, and a local guard empties them on the way out.
 */
#include "exports/school_export.h"

#include "core/db/dataset.h"
#include "core/log/log_repository.h"
#include "core/user/bruger.h"
#include "exports/export_selection.h"
#include "exports/export_util.h"
#include "exports/library_exports.h"
#include "shell/save_dialog.h"

#include <QCoreApplication>
#include <QGuiApplication>

QString TEksportSkole::Sql()
{
    // Both ends of the enrolment period are inclusive, and an open end date counts as still
    // enrolled. The inner joins leave out a pupil whose postcode or municipality has no matching
    // row. DISTINCT merges equal rows, but a pupil in two differently named base classes gets two.
    return QStringLiteral(
        "SELECT DISTINCT P.CPRNR, P.FORNAVN, P.EFTERNAVN, P.FOEDDTO, P.ADRESSE1, P.ADRESSE2, "
        "PB.BYNAVN, P.POSTNR, K.NAVN AS KOMMUNENAVN, P.KOMKOD, P.TLF_HJEM AS TLFNR, P.EMAIL, "
        "H.BETEGNELSE AS KLASSEBETEGNELSE "
        "FROM TSKOLE S "
        "INNER JOIN TSKOLEAR SA ON SA.SKOLEID = S.ID "
        "INNER JOIN THOLD H ON H.SKOLEARID = SA.ID "
        "INNER JOIN TELEVTILHOLD ETH ON ETH.HOLDID = H.ID "
        "INNER JOIN TPERSON P ON P.ID = ETH.ELEVID "
        "INNER JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR "
        "INNER JOIN TKOMMUNE K ON K.ID = P.KOMKOD "
        "WHERE H.STAMKLASSE = 1 AND ETH.FRA_DATO <= :WORKDATE "
        "AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE) AND S.SKOLEKODE = :SKOLEKODE");
}

TEksportSkole::TEksportSkole(db::Database &Database)
    : database(Database)
{}

TEksportSkole::~TEksportSkole() = default;

bool TEksportSkole::Execute()
{
    // Override cursors need a QGuiApplication, so they are skipped under a plain QCoreApplication.
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    if (!data)
        data = std::make_unique<db::DataSet>(&database, database.defaultTransaction());
    // Runs on success, cancel, failed write and exception alike. It is declared before rows, so
    // rows is destroyed before the data set closes. Override cursors stack, so the one set above
    // is restored exactly once.
    struct Cleanup
    {
        TEksportSkole &self;
        bool gui;
        ~Cleanup()
        {
            self.lines.clear();
            self.data->close();
            self.data->setSelectSQL(QString());
            if (gui)
                QGuiApplication::restoreOverrideCursor();
        }
    } cleanup{*this, gui};

    data->close();
    data->setSelectSQL(Sql());
    data->setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    data->setParam(QStringLiteral("SKOLEKODE"), Bruger().GetAktuelSkoleKode().toInt());
    data->open();
    const ExportSelection rows = ExportSelection::FromDataSet(*data);
    lines.clear();
    QStringList cprs;
    for (const ExportRow &row : rows.inOrder()) {
        // The order of this list fixes the columns, and a missing birth date gives an empty field.
        lines.append(DantekLine(
            {row.text("CPRNR"), row.text("FORNAVN"), row.text("EFTERNAVN"),
             row.isNull("FOEDDTO") ? QString() : ExportShortDate(row.value("FOEDDTO").toDate()),
             row.text("ADRESSE1"), row.text("ADRESSE2"), row.text("BYNAVN"), row.text("POSTNR"),
             row.text("KOMMUNENAVN"), row.text("KOMKOD"), row.text("TLFNR"), row.text("EMAIL"),
             row.text("KLASSEBETEGNELSE")}));
        cprs.append(row.text("CPRNR"));
    }

    shell::SaveDialogRequest request;
    request.filter = QStringLiteral("(*.csv)|*.csv");
    request.fileName = QStringLiteral("DantekBibliomatik_") +
                       ExportShortDate(QDate::currentDate()) + QStringLiteral(".csv");
    request.defaultExt = QStringLiteral("csv");
    const auto choice = SaveDialogs().askSaveFileName(request);
    if (!choice)
        return false;
    // A cancel or a failed write returns before the log call, so only a written file is recorded.
    if (!TEksportUtil::WriteLinesToFile(lines, choice->fileName))
        return false;
    LogExportParagraf19(QStringLiteral("DantekBibliomatik Eksport"),
                        cprs.join(QStringLiteral(", ")));
    return true;
}
