#pragma once

#include <QString>
#include <QVariant>

namespace db {
class DataSet;
}

namespace printing {

// Which templates the current school sees: those common to all schools, its municipality
// administration's and its own, of its country variant or of both.
struct TemplateFilter
{
    int skolekode = 0;
    QVariant forvaltningSkolekode; // null when the school has no administration school
    int licensId = 1;              // 1 Denmark, 2 Greenland
};

TemplateFilter CurrentTemplateFilter();

// Sets the data set up over the templates of a printout that the filter lets through, with the
// statements that write a changed row back; it is not opened.
void SetUpTemplates(db::DataSet &templates, int udskriftId, const TemplateFilter &filter);

// Remembers the user's template of a printout in the shared database; rolls back and raises on
// failure.
void StoreUserTemplate(int udskriftId, int brugerId, int skabelonId);

// A support user signed in with in-house access, or works in the test environment.
bool IsSupportUser();
// Templates of owner type 1 (common to all schools) are for support users only. The database
// holds to the same rule.
bool MayEditTemplate(int ejerTypeId);

} // namespace printing
