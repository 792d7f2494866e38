#pragma once

#include "core/search/db_search.h"

#include <QDateTime>
#include <QStringList>

class TMemData;
namespace db {
class DataSet;
}

// The pupil search of the school database: the declared pupil fields, the statement that finds
// the pupils enrolled in a main class at the work date, and two statements giving the same wide
// row for given persons and for the class lists of given teams.
class TZopSearch : public TDBSearch
{
public:
    TZopSearch();

    QDateTime WorkDate;
    bool IncludeParents = true;

    void SetIncludeParents(bool Value);
    void Assign(const TDBSearch &Other) override;
    // The caller sets the parameter WORKDATE.
    QString GetSql() override;
    // Each id must be a whole number (std::invalid_argument otherwise).
    QString GetPersonsByIdsSql(const QStringList &PersonIds) const;
    // HoldIds: a comma list of whole numbers (std::invalid_argument otherwise).
    QString GetKlasselisteSql(const QString &HoldIds) const;
    // Source (the pupil print data set) is closed, given the statement by person ids, opened at
    // the work date, copied into MemData and closed again.
    void SearchToMemData(const QStringList &PersonIds, db::DataSet &Source,
                         TMemData &MemData) const;
};

// The wide pupil rows over TPERSON <P> that satisfy Where: PrintForm takes the newest class
// membership at :WORKDATE, the packed persons from HENT_FORAELDER_TIL_LISTE and the school
// district only for pupils of the municipality KommuneId. OrderBy (" ORDER BY " and column names
// of the row) sorts them; rows alike in it come as the rows' other columns order them.
QString WidePupilSelect(const QString &P, bool PrintForm, int KommuneId, const QString &Where,
                        const QString &OrderBy = {});
// The same rows by one DISTINCT with a subselect per row for each person, teacher and note
// column, as the rows were read before: what the tests compare WidePupilSelect with.
QString WidePupilSelectPerRow(const QString &P, bool PrintForm, int KommuneId,
                              const QString &Where);
