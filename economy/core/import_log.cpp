/*
 * Stores an imported file's bytes with the import's type name and log text through a stored
 * procedure. The whole file is read before the database is touched, so an unreadable file stops
 * the call before any statement runs.
 */
#include "economy/core/import_log.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"

#include <QFile>
#include <stdexcept>

void UvoWriteImportLog(db::Transaction &Transaction, const QString &TypeNavn,
                       const QString &FileName, const QString &Log)
{
    QFile file(FileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A failed open and a read that breaks off partway both end here, so partial bytes are not
    // logged. An empty file passes with zero bytes.
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Filen \"%1\" kan ikke læses: %2")
                                     .arg(FileName, file.errorString())
                                     .toStdString());
    db::Database *database = Transaction.database();
    if (!database)
        throw std::runtime_error("Transaction not assigned to database");
    db::Query query(*database, Transaction,
                    QStringLiteral("EXECUTE PROCEDURE SP_TUVOSYS_IMPORTLOG_I(:IMPORTTYPE_NAVN, "
                                   ":IMPORTDATA, :IMPORTLOG, :REGNSKABS_ID)"));
    query.setParam(QStringLiteral("IMPORTTYPE_NAVN"), TypeNavn);
    query.setParam(QStringLiteral("IMPORTDATA"), bytes);
    query.setParam(QStringLiteral("IMPORTLOG"), Log);
    query.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    query.execQuery();
}
