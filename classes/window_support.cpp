#include "classes/window_support.h"

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "shell/grid/grid_view.h"

#include <QAction>

std::optional<int> IntOf(const QVariant &Value)
{
    if (!Value.isValid() || Value.isNull())
        return std::nullopt;
    bool ok = false;
    const int i = Value.toInt(&ok);
    return ok ? std::optional<int>(i) : std::nullopt;
}

std::unique_ptr<db::DataSet> NewSchoolDataSet(const QString &Name)
{
    auto ds = std::make_unique<db::DataSet>(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                                            &DM().pFIBTransactionWrite);
    ds->setObjectName(Name);
    return ds;
}

bool IsGreenland()
{
    return CountrySettings().IsGreenland();
}

bool IsEditing(const db::DataSet &DataSet)
{
    return DataSet.state() == db::DataSet::State::Edit ||
           DataSet.state() == db::DataSet::State::Insert;
}

QHash<int, QString> TeacherNames()
{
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

TGridToggles MakeGridToggles(QObject *Owner, grid::GridView *Grid, const QString &AutoBreddeName,
                             const QString &GrupperingName)
{
    auto *autoBredde = new QAction(QStringLiteral("Automatisk bredde"), Owner);
    autoBredde->setObjectName(AutoBreddeName);
    autoBredde->setCheckable(true);
    autoBredde->setChecked(Grid->autoColumnWidth());
    QObject::connect(autoBredde, &QAction::toggled, Grid, &grid::GridView::setAutoColumnWidth);
    auto *gruppering = new QAction(QStringLiteral("Vis grupperingspanel"), Owner);
    gruppering->setObjectName(GrupperingName);
    gruppering->setCheckable(true);
    gruppering->setChecked(Grid->groupByBoxVisible());
    QObject::connect(gruppering, &QAction::toggled, Grid, &grid::GridView::setGroupByBoxVisible);
    return {autoBredde, gruppering};
}
