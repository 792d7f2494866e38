#pragma once

#include "exports/export_util.h"

#include <functional>
#include <QDateTime>
#include <QString>
#include <QStringList>

class ExportSelection;
class ExportRow;
namespace db {
class Database;
}

// The school the quoted layout's heading names.
struct TFotoSkole
{
    QString Skolekode;
    QString Navn;
    QString Telefon; // as formatted for the school
};

// The photographer export: the rows as the line layout of the photographer's export type.
// Pupils are read in class order, or by name in a municipal administration.
class TFotoEksport
{
public:
    // The rows and the lines are the caller's.
    TFotoEksport(const ExportSelection &DataSet, QStringList &Lines);
    virtual ~TFotoEksport();

    void SetAdministrationMode(bool Value) { administration = Value; }
    // Variants 1 to 4; any other value produces no lines.
    void Execute(int Variant);
    QString GetFileName() const { return fileName; }

    // The protection of one CPR number; none when not set.
    std::function<TAddressProtection(const QString &CprNr)> Protection;
    // The §19 record of a run with its field list; the default sends "Fotoeksport" for the
    // current school.
    std::function<void(const QString &FieldList, const QString &CprList)> Log;
    // The heading of the quoted layout and its moment.
    TFotoSkole Skole;
    QDateTime Tidspunkt = QDateTime::currentDateTime();

protected:
    virtual void ExportVariant1();
    virtual void ExportVariant2();
    virtual void ExportVariant3();
    virtual void ExportVariant4();

    std::vector<ExportRow> rowsInOrder(bool ByName) const;
    TAddressProtection protectionOf(const ExportRow &Row) const;
    void log(const char *FieldList) const;
    void addQuotedHeading();
    // The ";" layouts: pupils or staff (no class, by name), the short layout of variant 2.
    void addSemicolonLines(bool Staff, bool Short, bool WithInitials);
    void startFile(const QString &Prefix);

    const ExportSelection &dataSet;
    QStringList &lines;
    bool administration = false;
    QString skolekode;
    QString fileName;
};

// The staff layouts.
class TFotoEksportPersonale : public TFotoEksport
{
public:
    using TFotoEksport::TFotoEksport;

    bool Initialer = false;

protected:
    void ExportVariant1() override;
    void ExportVariant2() override;
    void ExportVariant3() override;
    void ExportVariant4() override;
};

// The CPRNR values of all rows joined by ","; empty when there is no such column.
QString DataSetCprList(const ExportSelection &DataSet);

// Protection read from the school database, one query for all the rows.
std::function<TAddressProtection(const QString &CprNr)> DatabaseProtection(db::Database &Database);

// The current school as the quoted heading names it.
TFotoSkole AktuelFotoSkole();

namespace EksportFelter {
extern const char *const Fotograf;      // the catalogue's own record of variant 1
extern const char *const FotoElever;    // pupils 1, 2 and 4
extern const char *const FotoElever3;   // pupils 3
extern const char *const FotoPersonale; // staff 1, 2 and 4
} // namespace EksportFelter
