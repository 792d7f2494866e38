/*
 * Edits the list of grade scales in a grid where only the rows made by users can be changed or
 * deleted. The model turns a stored scale into its display form, checks typed text and turns it
 * back before the post, and shows a refusal from the database as a message. The window adds and
 * deletes rows directly in the data set, and its commands follow the current row. The opening
 * function passes a scale id in and gets the chosen one back after OK.
 */
#include "grades/karakter_skala_window.h"

#include "core/db/db_error.h"
#include "core/dm/dm.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_mask_rules.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QBrush>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

QColor KarakterGitterBaggrund()
{
    // Falls back to a fixed grey when there is no data module, when the style is not defined or
    // when its colour is invalid.
    if (const TDM *dm = TDM::Instance()) {
        const auto style = dm->Styles.constFind(QStringLiteral("cxsGridBackground"));
        if (style != dm->Styles.constEnd() && style->Color.isValid())
            return style->Color;
    }
    return QColor(192, 192, 192);
}

// Empty for a column without a field, so that a comparison with a field name simply fails.
QString TKarakterSkalaModel::fieldOf(const QModelIndex &index) const
{
    const int field = fieldIndexOfColumn(index.column());
    return field >= 0 && dataSet() ? dataSet()->fieldName(field) : QString();
}

// Only the value 1 makes a row the user's own. Null reads as 0, so such a row counts as built-in
// and is closed to edits.
bool TKarakterSkalaModel::brugeroprettet(int row) const
{
    const db::DataSet *ds = dataSet();
    return ds && ds->value(row, ds->fieldIndex(QStringLiteral("BRUGEROPRETTET"))).toInt() == 1;
}

QVariant TKarakterSkalaModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::BackgroundRole && !brugeroprettet(index.row()))
        return QBrush(KarakterGitterBaggrund());
    const QVariant v = db::DataSetModel::data(index, role);
    // The edit role gets the same form as the display, so the editor opens with the text the user
    // sees and setData has one notation to check.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && fieldOf(index) == "SKALA")
        return KarakterSkalaVisning(v.toString());
    return v;
}

// Returns false for a rejected value after showing why. Database errors are caught here, while
// other exceptions go on to the caller.
bool TKarakterSkalaModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !brugeroprettet(index.row()))
        return false;
    QVariant taken = value;
    if (fieldOf(index) == "SKALA") {
        QString skala;
        const QString fejl = KarakterSkalaKontrol(value.toString(), skala);
        if (!fejl.isEmpty()) {
            Dialogs().error(fejl);
            return false;
        }
        // The comparison uses the stored form that the check put into skala. Leaving the editor
        // without a real change thus counts as accepted and posts nothing.
        if (skala == dataSet()->value(index.row(), fieldIndexOfColumn(index.column())).toString())
            return true;
        taken = skala;
    }
    try {
        return db::DataSetModel::setData(index, taken, role);
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
        return false;
    }
}

Qt::ItemFlags TKarakterSkalaModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = db::DataSetModel::flags(index);
    // Keeps the editor from opening on a built-in row; setData makes the same test for calls that
    // do not come through an editor.
    if (index.isValid() && !brugeroprettet(index.row()))
        f &= ~Qt::ItemIsEditable;
    return f;
}

TfrmKarakterSkalaRediger::TfrmKarakterSkalaRediger(QWidget *Owner, TKarakter &Karakter, int SkalaId)
    : TBaseForm(Owner)
    , karakter(Karakter)
{
    setObjectName(QStringLiteral("frmKarakterSkalaRediger"));
    setWindowTitle(QStringLiteral("Karakterskalaer"));

    karakter.Data().OpenKarakterSkalaer(dsSkalaer);
    model = new TKarakterSkalaModel(&dsSkalaer, this);
    cxgSkalaer = new grid::GridView(this);
    cxgSkalaer->setObjectName(QStringLiteral("cxgSkalaer"));
    cxgSkalaer->setSourceModel(model);
    grid::Column navn(QStringLiteral("NAVN"), QStringLiteral("Navn"), {}, true, 180);
    navn.editable = true;
    grid::Column skala(QStringLiteral("SKALA"), QStringLiteral("Skala"), {}, true, 260);
    skala.editable = true;
    cxgSkalaer->setColumns({navn, skala, grid::Column(QStringLiteral("ID"), {}, {}, false),
                            grid::Column(QStringLiteral("BRUGEROPRETTET"), {}, {}, false)});
    cxgSkalaer->setKeyField(QStringLiteral("ID"));

    actTilfoejSkala = new QAction(QStringLiteral("Tilføj skala"), this);
    actTilfoejSkala->setObjectName(QStringLiteral("actTilfoejSkala"));
    actSletSkala = new QAction(QStringLiteral("Slet skala"), this);
    actSletSkala->setObjectName(QStringLiteral("actSletSkala"));
    // Both commands may throw, and the wrapper shows the error here instead of letting it escape
    // into Qt's event handling.
    connect(actTilfoejSkala, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actTilfoejSkalaExecute(); }); });
    connect(actSletSkala, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actSletSkalaExecute(); }); });
    cxgSkalaer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgSkalaer, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        UpdateActions();
        QMenu menu(this);
        menu.addAction(actTilfoejSkala);
        menu.addAction(actSletSkala);
        menu.exec(cxgSkalaer->viewport()->mapToGlobal(at));
    });
    connect(&dsSkalaer, &db::DataSet::currentChanged, this, [this] { UpdateActions(); });

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // An open edit is posted before the window accepts. If the post throws, accept is skipped
        // and the window stays open with the message shown.
        shell::showErrorsOf([this] {
            if (dsSkalaer.state() == db::DataSet::State::Edit ||
                dsSkalaer.state() == db::DataSet::State::Insert)
                dsSkalaer.post();
            accept();
        });
    });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxgSkalaer, 1);
    layout->addLayout(buttons);
    resize(520, 360);

    // An id that is not in the list, such as 0 for no choice, puts the window on the first scale.
    if (!dsSkalaer.locate(QStringLiteral("ID"), SkalaId))
        dsSkalaer.first();
    UpdateActions();
}

int TfrmKarakterSkalaRediger::SelectedId() const
{
    return dsSkalaer.isEmpty() ? 0 : dsSkalaer.fieldByName(QStringLiteral("ID")).asInteger();
}

// Must run whenever the current row or its origin may have changed, since deleting is offered only
// on a row the user made.
void TfrmKarakterSkalaRediger::UpdateActions()
{
    actSletSkala->setEnabled(!dsSkalaer.isEmpty() &&
                             dsSkalaer.fieldByName(QStringLiteral("BRUGEROPRETTET")).asInteger() ==
                                 1);
}

void TfrmKarakterSkalaRediger::actTilfoejSkalaExecute()
{
    // Stored at once, so that the typed name and scale are plain updates of a row that exists.
    const int id = karakter.Data().NewKarakterSkalaId();
    dsSkalaer.append();
    try {
        dsSkalaer.setFieldValue(QStringLiteral("ID"), id);
        dsSkalaer.setFieldValue(QStringLiteral("BRUGEROPRETTET"), 1);
        dsSkalaer.post();
    } catch (...) {
        // Takes the new row out of the list again when its values or the post are refused.
        dsSkalaer.cancel();
        throw;
    }
    // The view works with its own model's indexes, so the new row's index is mapped from the
    // source before its name cell is opened for typing.
    const QModelIndex navn = cxgSkalaer->gridModel()->mapFromSource(
        model->index(dsSkalaer.recNo(), cxgSkalaer->columnOfField(QStringLiteral("NAVN"))));
    cxgSkalaer->setCurrentIndex(navn);
    cxgSkalaer->edit(navn);
    UpdateActions();
}

void TfrmKarakterSkalaRediger::actSletSkalaExecute()
{
    // Tests the row itself and not the action's state, because the method is public and can be
    // called without the menu.
    if (dsSkalaer.isEmpty() ||
        dsSkalaer.fieldByName(QStringLiteral("BRUGEROPRETTET")).asInteger() != 1)
        return;
    try {
        dsSkalaer.deleteRecord();
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
    }
    UpdateActions();
}

// SkalaId is both the scale to start on and the answer. It keeps its value unless the window is
// accepted, and becomes 0 when OK is pressed on an empty list.
int ShowKarakterSkalaRediger(QWidget *Owner, TKarakter &Karakter, int &SkalaId)
{
    TfrmKarakterSkalaRediger window(Owner, Karakter, SkalaId);
    const int result = shell::runModal(window);
    if (result == QDialog::Accepted)
        SkalaId = window.SelectedId();
    return result;
}
