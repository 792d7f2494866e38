/*
 * Presents a data set of periods as a table model that marks the current row, tidies the hours
 * column and gives headers their hints. A view asks data() cell by cell: the font role goes
 * through DaekkerArbejdsdato, the hours field is reformatted for display, and the rest falls
 * through to the base model. Rows are matched by field name at the time of asking.
 */
#include "pupils/period_model.h"

#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/period_rules.h"
#include "shell/grid/display_format.h"

#include <QAction>
#include <QFont>

// The work date is read once, here; a later change reaches the model only through SetArbejdsdato.
TPeriodeModel::TPeriodeModel(db::DataSet *DataSet, QString FraField, QString TilField,
                             QObject *Parent)
    : db::DataSetModel(DataSet, Parent)
    , fra(std::move(FraField))
    , til(std::move(TilField))
    , arbejdsdato(Bruger().Arbejdsdato)
{}

bool TPeriodeModel::DaekkerArbejdsdato(int Row) const
{
    const db::DataSet *ds = dataSet();
    if (!ds || Row < 0 || Row >= ds->recordCount())
        return false;
    // A flag field replaces the dates entirely: if the data set lacks that field, no row is
    // current.
    if (!aktuel.isEmpty()) {
        const int aktuelIndex = ds->fieldIndex(aktuel);
        return aktuelIndex >= 0 && ds->value(Row, aktuelIndex).toInt() == 1;
    }
    const int fraIndex = ds->fieldIndex(fra);
    const int tilIndex = ds->fieldIndex(til);
    if (fraIndex < 0 || tilIndex < 0)
        return false;
    return PeriodeDaekkerDato(ds->value(Row, fraIndex).toDate(), ds->value(Row, tilIndex).toDate(),
                              arbejdsdato);
}

QVariant TPeriodeModel::data(const QModelIndex &Index, int Role) const
{
    if (Role == Qt::FontRole && Index.isValid() && DaekkerArbejdsdato(Index.row())) {
        QFont font;
        font.setBold(DM().Styles.value(QStringLiteral("cxsBoldFont")).Bold);
        return font;
    }
    if (Role == Qt::DisplayRole && Index.isValid() && !timer.isEmpty() && dataSet()) {
        const int field = fieldIndexOfColumn(Index.column());
        if (field >= 0 && field == dataSet()->fieldIndex(timer)) {
            // The edit role gives the bare number to test; 0 or an empty value is shown as an
            // empty text.
            const QVariant value = db::DataSetModel::data(Index, Qt::EditRole);
            return value.toDouble() > 0 ? grid::formatValue(value, QStringLiteral("0.00"))
                                        : QVariant(QString());
        }
    }
    return db::DataSetModel::data(Index, Role);
}

QVariant TPeriodeModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Role == Qt::ToolTipRole && Orientation == Qt::Horizontal && dataSet()) {
        const int field = fieldIndexOfColumn(Section);
        // The test for a negative index keeps a column without a field from matching a hint whose
        // field is missing too.
        for (auto it = hints.cbegin(); it != hints.cend(); ++it)
            if (field >= 0 && field == dataSet()->fieldIndex(it.key()))
                return it.value();
    }
    return db::DataSetModel::headerData(Section, Orientation, Role);
}
