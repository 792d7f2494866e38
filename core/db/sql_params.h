#pragma once

#include <QString>
#include <QStringList>

namespace db {

// A statement with its ":NAME" parameters replaced by "?" markers, and the name of each marker in
// order (a name may stand more than once). Quoted texts, quoted names and comments are left alone,
// and so is the body of an EXECUTE BLOCK, whose ":name" are its own variables.
struct ParsedSql
{
    QString sql;
    QStringList markerNames; // upper case
};

ParsedSql parseNamedParams(const QString &sql);

} // namespace db
