#pragma once

#include <QString>
#include <QStringList>

namespace bench {

// The login the private server's benchmark databases are made and opened with.
QStringList privateServerParams();

// A database on the private server at path with one table of rows wide rows of ten columns of
// mixed types: the rows a grid fetches, for measuring the road they travel.
void createWideRowsDatabase(const QString &path, const QString &table, int rows);

} // namespace bench
