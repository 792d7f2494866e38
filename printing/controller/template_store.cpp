/*
 * Decides which print templates a school sees, how their rows are read and written, and who may
 * change them. CurrentTemplateFilter() gathers the codes from the current user, school and country
 * settings, and SetUpTemplates() binds them as parameters, so the filter is a snapshot that a
 * later change of school does not alter. The user's remembered template is written in a shared
 * write transaction of its own call, apart from the data set.
 */
#include "printing/controller/template_store.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/relay/vindrop_connect.h"
#include "core/user/bruger.h"

namespace printing {

namespace {

// Shared by the select and the refresh statement, so a row read back has the same columns as when
// it was loaded. The trailing blank lets the WHERE clause be appended directly.
const char *const kTemplateColumns =
    "SELECT S.ID, S.EJER_TYPE_ID, S.UDSKRIFT_ID, S.SKOLEKODE, S.NAVN, S.SKABELON_FIL, "
    "S.SKETCH_FIL, S.WEB, SE.EJER_TYPE "
    "FROM SKABELON S INNER JOIN SKABELON_EJER_TYPE SE ON SE.ID = S.EJER_TYPE_ID ";

} // namespace

TemplateFilter CurrentTemplateFilter()
{
    TemplateFilter filter;
    filter.skolekode = Bruger().GetAktuelSkoleKode().toInt();
    if (Bruger().Skole)
        Bruger().Skole->GetForvaltningSkolekode(filter.forvaltningSkolekode);
    filter.licensId = CountrySettings().IsGreenland() ? 2 : 1;
    return filter;
}

// A null FORVALTNING_SKOLEKODE matches no row, because "=" is not true for null in SQL: with
// school 123 and no administration, codes null and 123 pass and 456 does not. LICENS_ID is
// filtered on but is not among the columns written here.
void SetUpTemplates(db::DataSet &templates, int udskriftId, const TemplateFilter &filter)
{
    templates.setSelectSQL(QString::fromLatin1(kTemplateColumns) +
                           QStringLiteral("WHERE S.UDSKRIFT_ID = :UDSKRIFT_ID "
                                          "AND (S.SKOLEKODE IS NULL OR S.SKOLEKODE = :SKOLEKODE "
                                          "OR S.SKOLEKODE = :FORVALTNING_SKOLEKODE) "
                                          "AND (S.LICENS_ID IS NULL OR S.LICENS_ID = :LICENS_ID)"));
    templates.setRefreshSQL(QString::fromLatin1(kTemplateColumns) +
                            QStringLiteral("WHERE S.ID = :ID"));
    templates.setInsertSQL(QStringLiteral(
        "INSERT INTO SKABELON (ID, EJER_TYPE_ID, UDSKRIFT_ID, SKOLEKODE, NAVN, SKABELON_FIL, "
        "SKETCH_FIL, WEB) VALUES (:ID, :EJER_TYPE_ID, :UDSKRIFT_ID, :SKOLEKODE, :NAVN, "
        ":SKABELON_FIL, :SKETCH_FIL, :WEB)"));
    templates.setUpdateSQL(QStringLiteral(
        "UPDATE SKABELON SET EJER_TYPE_ID = :EJER_TYPE_ID, UDSKRIFT_ID = :UDSKRIFT_ID, "
        "SKOLEKODE = :SKOLEKODE, NAVN = :NAVN, SKABELON_FIL = :SKABELON_FIL, "
        "SKETCH_FIL = :SKETCH_FIL, WEB = :WEB WHERE ID = :OLD_ID"));
    templates.setDeleteSQL(QStringLiteral("DELETE FROM SKABELON WHERE ID = :OLD_ID"));
    templates.setParam("UDSKRIFT_ID", udskriftId);
    templates.setParam("SKOLEKODE", filter.skolekode);
    templates.setParam("FORVALTNING_SKOLEKODE", filter.forvaltningSkolekode);
    templates.setParam("LICENS_ID", filter.licensId);
}

void StoreUserTemplate(int udskriftId, int brugerId, int skabelonId)
{
    db::Transaction &tr = DM().trZOPSharedWrite;
    db::TransactionGuard guard(tr);
    // MATCHING makes printout and user the key: choosing template 12 and later 15 leaves one row
    // that holds 15.
    db::Query q(&DM().dbZOPShared, &tr,
                "UPDATE OR INSERT INTO UDSKRIFT_BRUGERINDSTILLING (UDSKRIFT_ID, BRUGER_ID, "
                "SKABELON_ID) VALUES (:UDSKRIFT_ID, :BRUGER_ID, :SKABELON_ID) "
                "MATCHING (UDSKRIFT_ID, BRUGER_ID)");
    q.setParam("UDSKRIFT_ID", udskriftId);
    q.setParam("BRUGER_ID", brugerId);
    q.setParam("SKABELON_ID", skabelonId);
    q.execQuery();
    guard.commit();
}

bool IsSupportUser()
{
    const TDM &dm = DM();
    return (dm.SchoolConnection && dm.SchoolConnection->Access != 0) || dm.IsTestEnvironment;
}

bool MayEditTemplate(int ejerTypeId)
{
    return ejerTypeId != 1 || IsSupportUser();
}

} // namespace printing
