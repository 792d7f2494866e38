/*
 * Reads schema version numbers from two places and formats them with the code's own as three lines
 * of text. The database's number comes from a one-row query, the expected one from the update
 * script embedded as a Qt resource, which is loaded into a temporary holder and scanned from its
 * end. Nothing is cached, so each call reads its source again.
 */
#include "economy/core/uvo_version_info.h"

#include "core/db/database.h"
#include "core/db/query.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

void TDMUvo_DBUpdater::LoadUpdateScript()
{
    QFile file(QStringLiteral(":/SQLUpdates"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Opdateringsscriptet SQLUpdates findes ikke i programmet");
    const QString text = QString::fromUtf8(file.readAll());
    // The pair \r\n stands first in the pattern so that it counts as one break; tried singly, it
    // would add an empty line.
    strhVersionsOpdateringer = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

TUvoVersionInfo::TUvoVersionInfo(db::Database *Database)
    : database(Database)
{}

int TUvoVersionInfo::DatabaseVersion() const
{
    if (!database || !database->defaultTransaction())
        throw std::runtime_error("Database not assigned");
    database->defaultTransaction()->startIfNeeded();
    db::Query q(*database, *database->defaultTransaction(),
                QStringLiteral("SELECT DBV.DATABASEVERSION FROM TUVOSYS_DBVERSION DBV"));
    q.execQuery();
    return q.eof() ? -1 : q.field(0).asInteger();
}

int TUvoVersionInfo::ExpectedDatabaseVersion() const
{
    TDMUvo_DBUpdater updater;
    updater.LoadUpdateScript();
    return ExpectedVersionOf(updater.strhVersionsOpdateringer);
}

int TUvoVersionInfo::ExpectedVersionOf(const QStringList &Lines)
{
    for (qsizetype i = Lines.size() - 1; i >= 0; --i) {
        const QString &line = Lines.at(i);
        if (!line.contains(QStringLiteral("//")))
            continue;
        QString digits;
        // Digits are joined from the whole line, also from before the slashes: "// 12" gives 12,
        // but "3 // 12" gives 312.
        for (const QChar c : line)
            if (c >= u'0' && c <= u'9')
                digits += c;
        if (digits.isEmpty())
            continue;
        // A step line carries no other digits; a longer run would not fit and counts as none.
        bool ok = false;
        const int version = digits.toInt(&ok);
        return ok ? version : 0;
    }
    return 0;
}

QStringList TUvoVersionInfo::VersionLines() const
{
    return {QStringLiteral("Kodeversion: %1").arg(CodeVersion()),
            QStringLiteral("Aktuel databaseversion: %1").arg(DatabaseVersion()),
            QStringLiteral("Forventet databaseversion: %1").arg(ExpectedDatabaseVersion())};
}
