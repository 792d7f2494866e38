#pragma once

#include "exports/export_util.h"

#include <functional>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

class ExportRow;
class ExportSelection;
namespace db {
class Database;
}

// One run of a format of the export catalogue: what the catalogue hands its producer and what the
// producer hands back.
struct TEksportRun
{
    const ExportSelection *Selection = nullptr;
    QStringList Lines; // for the common write step
    QString FileName;  // set by the producer
    QString PersonIds; // comma text of person ids, from the opener
    QString Folder;    // the chosen folder
    bool IsAdministration = false;
    db::Database *Database = nullptr;
    // Sends the format's §19 record with its field list.
    std::function<void(const QString &FieldList)> LogExport;
    // The protection of one CPR number; the catalogue asks the school database.
    std::function<TAddressProtection(const QString &CprNr)> Protection;
    // The producer wrote its own file (or ended the run): the common write step does not run.
    bool WroteItself = false;
    bool CloseCatalogue = false;
    // The producer failed and has told the user: nothing was exported.
    bool Failed = false;
};

// The §19 field lists, as the receivers' agreements name them.
namespace EksportFelter {
extern const char *const Integra1;
extern const char *const Integra2;
extern const char *const Integra5;
extern const char *const Integra8;
extern const char *const DDElibra;
extern const char *const Aleph;
extern const char *const Dantek;
} // namespace EksportFelter

// Lines of one row in each layout.
QString Integra1Line(const ExportRow &Row, const TAddressProtection &Protection);
QString Integra2Line(const ExportRow &Row);
// WithSchoolName: the Integra 8 layout.
QString Integra5Line(const ExportRow &Row, bool WithSchoolName);
QString DDElibraRecord(const ExportRow &Row, const QDate &WorkDate);
QString AlephLine(const ExportRow &Row);
// The 23 quoted fields of the Dantek BiblioMatik layout from its 13 values, in the order of the
// Dantek field list.
QString DantekLine(const QStringList &Values);

// The person ids of the comma text as numbers; a part that is not a whole number raises
// std::invalid_argument with a Danish message.
QList<int> ParsePersonIds(const QString &CommaText);
// The condition "Field IN (...)" on the ids (in groups the server takes); "1 = 0" for none.
QString PersonIdCondition(const QString &Field, const QList<int> &PersonIds);
// The municipalities' names by id.
QHash<int, QString> KommuneNavne(db::Database &Database);
// Integra 2, 5 and 8 read their rows at the user's work date; Integra 5 and 8 in the user's
// current school year.
QString IntegraSql(int Version, const QList<int> &PersonIds);

// The files of the producers that write themselves; errors raise and leave no file.
void ExportIntegra2File(const QString &FileName, db::Database &Database, const QString &PersonIds);
void ExportIntegra5File(const QString &FileName, db::Database &Database, const QString &PersonIds);
void ExportIntegra8File(const QString &FileName, db::Database &Database, const QString &PersonIds);
// False when the file could not be written (the user was told).
bool ExportDDElibraFile(const QString &Folder, const ExportSelection &DataSet,
                        const QDate &WorkDate);

// The catalogue's producers.
void ExportIntegra1(TEksportRun &Run);
void ExportIntegra2(TEksportRun &Run);
void ExportIntegra5(TEksportRun &Run); // "Integra v. 5" and "Integra v. 6"
void ExportIntegra8(TEksportRun &Run);
void ExportDDElibra(TEksportRun &Run);
void ExportAleph(TEksportRun &Run);
void ExportDantek(TEksportRun &Run);
