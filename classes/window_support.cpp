/*
 * Answers the country question and turns the shared teacher lookup into a table of names by id.
 * LoadTeacherNames points that lookup at another school, which changes what later calls of
 * TeacherNames return too.
 */
#include "classes/window_support.h"

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"

bool IsGreenland()
{
    return CountrySettings().IsGreenland();
}

QHash<int, QString> TeacherNames()
{
    // Stays empty while the lookup is closed. If an id occurs twice, the later row replaces the
    // earlier one.
    QHash<int, QString> names;
    db::DataSet &lu = DM().dsluLaerer;
    if (!lu.active())
        return names;
    const int id = lu.fieldIndex(QStringLiteral("ID"));
    const int navn = lu.fieldIndex(QStringLiteral("LAERER"));
    for (int r = 0; r < lu.recordCount(); ++r)
        names.insert(lu.value(r, id).toInt(), lu.value(r, navn).toString().trimmed());
    return names;
}

QHash<int, QString> LoadTeacherNames(int SkoleId)
{
    DM().dsluLaerer.close();
    DM().dsluLaerer.setParam(QStringLiteral("SKOLEID"), SkoleId);
    DM().dsluLaerer.open();
    return TeacherNames();
}
