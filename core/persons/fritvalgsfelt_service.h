#pragma once

#include <QString>

namespace db {
class DataSet;
class Database;
} // namespace db

// Configures the data sets of free-choice fields: the fields a school, or the administration
// school of a municipality, defines (FRITVALGSFELT) and each person's value in them
// (FRITVALGSFELT_VARDI). Each operation gives the data set the service's database when it has
// none, closes it, sets its statements and generator, sets the parameters and opens it.
class TFritvalgsfeltService
{
public:
    explicit TFritvalgsfeltService(db::Database *Database);

    // The person's values of the municipality's fields: one row per field, with the value when
    // there is one.
    void OpenKommuneVaerdier(db::DataSet &DataSet, int KommuneId, int PersonId) const;
    void OpenSkoleVaerdier(db::DataSet &DataSet, int SkoleId, int PersonId) const;
    // The field definitions of the municipality's administration school or of one school.
    void OpenKommuneFelter(db::DataSet &DataSet, int KommuneId) const;
    void OpenSkoleFelter(db::DataSet &DataSet, int SkoleId) const;

private:
    void prepare(db::DataSet &DataSet) const;
    void setValueStatements(db::DataSet &DataSet, const QString &Select) const;
    void setFieldStatements(db::DataSet &DataSet, const QString &Select,
                            const QString &Insert) const;

    db::Database *database;
};
