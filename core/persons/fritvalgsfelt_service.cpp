/*
 * Fills in the SQL, generator and parameters of a data set handed in by the caller, so that its
 * rows can be listed and edited through the data set itself. The Open methods share one path:
 * prepare, then one of the two statement setters, then the parameters, then open(). The value
 * methods use a common select and differ in the condition put into it, by school or by
 * municipality; the field methods also differ in how an insert finds its school.
 */
#include "core/persons/fritvalgsfelt_service.h"

#include "core/db/dataset.h"

namespace {

// The left join keeps a field the person has no value in: FV.ID, VARDI and CPRNR are then null,
// while FRITVALGSFELT_ID comes from FF and still names the field. The person test must stay in the
// join; in the WHERE it would drop those rows.
const QString valueSelect = QStringLiteral(
    "SELECT FV.ID, FF.ID AS FRITVALGSFELT_ID, FV.VARDI, FF.FELTNAVN, FF.FELT_NR_FOR_SKOLEN, "
    "P.CPRNR, S.SKOLEKODE FROM FRITVALGSFELT FF LEFT JOIN TSKOLE S ON S.ID = FF.SKOLE_ID "
    "LEFT JOIN FRITVALGSFELT_VARDI FV ON FV.FRITVALGSFELT_ID = FF.ID AND FV.PERSON_ID = "
    ":PERSON_ID LEFT JOIN TPERSON P ON P.ID = FV.PERSON_ID WHERE %1 "
    "ORDER BY FF.FELT_NR_FOR_SKOLEN ASC");
// %1 is the parameter's name. Compared with "=", the subquery may give one row at most; with none
// it is null and matches no field.
const QString kommuneSkole = QStringLiteral(
    "(SELECT ID FROM TSKOLE WHERE KOMMUNEID = :%1 AND FORVALTNING = 1 AND DELETED = 0)");

} // namespace

TFritvalgsfeltService::TFritvalgsfeltService(db::Database *Database)
    : database(Database)
{}

void TFritvalgsfeltService::prepare(db::DataSet &DataSet) const
{
    if (!DataSet.database())
        DataSet.setDatabase(database);
    DataSet.close();
}

void TFritvalgsfeltService::setValueStatements(db::DataSet &DataSet, const QString &Select) const
{
    DataSet.setSelectSQL(Select);
    // One statement serves insert and update, because a field listed without a value has no
    // FRITVALGSFELT_VARDI row yet. MATCHING finds an existing row by person and field, not by ID,
    // so a second save changes the value rather than adding a row.
    const QString modify = QStringLiteral(
        "UPDATE OR INSERT INTO FRITVALGSFELT_VARDI (ID, FRITVALGSFELT_ID, PERSON_ID, VARDI) "
        "VALUES (:ID, :FRITVALGSFELT_ID, :PERSON_ID, :VARDI) MATCHING (PERSON_ID, "
        "FRITVALGSFELT_ID)");
    DataSet.setInsertSQL(modify);
    DataSet.setUpdateSQL(modify);
    DataSet.setDeleteSQL(QStringLiteral("DELETE FROM FRITVALGSFELT_VARDI WHERE ID = :ID"));
    DataSet.setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_FRITVALGSFELT_VARDI_ID"));
}

void TFritvalgsfeltService::setFieldStatements(db::DataSet &DataSet, const QString &Select,
                                               const QString &Insert) const
{
    DataSet.setSelectSQL(Select);
    DataSet.setInsertSQL(Insert);
    // Only the name of a field can change.
    DataSet.setUpdateSQL(
        QStringLiteral("UPDATE FRITVALGSFELT SET FELTNAVN = :FELTNAVN WHERE ID = :ID"));
    DataSet.setDeleteSQL(QStringLiteral("EXECUTE PROCEDURE DELETE_FRITVALGSFELT(:ID)"));
    DataSet.setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_FRITVALGSFELT_ID"));
}

void TFritvalgsfeltService::OpenKommuneVaerdier(db::DataSet &DataSet, int KommuneId,
                                                int PersonId) const
{
    prepare(DataSet);
    // The inner arg() names the parameter, the outer one puts the finished subquery into the WHERE
    // of valueSelect.
    setValueStatements(DataSet, valueSelect.arg(QStringLiteral("FF.SKOLE_ID = ") +
                                                kommuneSkole.arg(QStringLiteral("KOMMUNE_ID"))));
    DataSet.setParam(QStringLiteral("KOMMUNE_ID"), KommuneId);
    DataSet.setParam(QStringLiteral("PERSON_ID"), PersonId);
    DataSet.open();
}

void TFritvalgsfeltService::OpenSkoleVaerdier(db::DataSet &DataSet, int SkoleId, int PersonId) const
{
    prepare(DataSet);
    setValueStatements(DataSet, valueSelect.arg(QStringLiteral("FF.SKOLE_ID = :SKOLE_ID")));
    DataSet.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    DataSet.setParam(QStringLiteral("PERSON_ID"), PersonId);
    DataSet.open();
}

void TFritvalgsfeltService::OpenKommuneFelter(db::DataSet &DataSet, int KommuneId) const
{
    prepare(DataSet);
    // The same subquery goes into the select and the insert, so a new field lands at the school
    // whose fields are listed. The parameter name must match the setParam below letter for letter.
    const QString skole = kommuneSkole.arg(QStringLiteral("KOMMMUNE_ID"));
    setFieldStatements(
        DataSet,
        QStringLiteral("SELECT FF.ID, FF.SKOLE_ID, FF.FELTNAVN, FF.FELT_NR_FOR_SKOLEN FROM "
                       "FRITVALGSFELT FF WHERE FF.SKOLE_ID = %1 ORDER BY FELT_NR_FOR_SKOLEN ASC")
            .arg(skole),
        QStringLiteral("INSERT INTO FRITVALGSFELT (ID, SKOLE_ID, FELTNAVN, FELT_NR_FOR_SKOLEN) "
                       "VALUES (:ID, %1, :FELTNAVN, :FELT_NR_FOR_SKOLEN)")
            .arg(skole));
    DataSet.setParam(QStringLiteral("KOMMMUNE_ID"), KommuneId);
    DataSet.open();
}

void TFritvalgsfeltService::OpenSkoleFelter(db::DataSet &DataSet, int SkoleId) const
{
    prepare(DataSet);
    setFieldStatements(
        DataSet,
        QStringLiteral("SELECT ID, SKOLE_ID, FELTNAVN, FELT_NR_FOR_SKOLEN FROM FRITVALGSFELT FF "
                       "WHERE FF.SKOLE_ID = :SKOLE_ID ORDER BY FELT_NR_FOR_SKOLEN ASC"),
        QStringLiteral("INSERT INTO FRITVALGSFELT (ID, SKOLE_ID, FELTNAVN, FELT_NR_FOR_SKOLEN) "
                       "VALUES (:ID, :SKOLE_ID, :FELTNAVN, :FELT_NR_FOR_SKOLEN)"));
    DataSet.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    DataSet.open();
}
