/*
 * Runs the window in which the user limits a printout to a period and, where the caller shows
 * those parts, to a pupil category, a school type and ticked schools. The rules sit in three free
 * functions that take plain values, and the window feeds them with the state of its controls. A
 * click on a category or type enables or disables the school part, the list button runs the query,
 * and OK collects the ticked ids and checks everything before closing. The grid and memDataSkoler
 * share row numbers, so they are emptied and filled together. KommuneKode and SkoleIds have to be
 * set before the list is fetched and OK is pressed.
 */
#include "printing/library/vaelg_udskriftindhold.h"

#include "core/db/dataset.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "printing/library/fordeling_dialogs.h"
#include "shell/date_edit.h"

#include <algorithm>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace printing {

// Shifts a single bit by the item value, so items 0, 1 and 2 give 1, 2 and 4. The range check
// comes first because the button group reports -1 when nothing is chosen, and a shift by a
// negative count is undefined.
quint8 ElevkategoriFlag(bool visible, int itemValue)
{
    if (!visible || itemValue < 0 || itemValue > 2)
        return 0;
    return quint8(1u << itemValue);
}

// The list is text that goes straight into the IN clause of the school query. The default branch
// serves item 0 and also -1, so without a chosen type the result is still a usable list with code
// 1.
SkoletypeValg SkoletypeFor(int itemValue)
{
    switch (itemValue) {
    case 1:
        return {QStringLiteral("126"), 2};
    case 2:
        return {QStringLiteral("129"), 3};
    default:
        return {QStringLiteral("121,125"), 1};
    }
}

QString NuanceringFejl(const NuanceringInput &in)
{
    // A flag of 0 also comes from a hidden category group, so it counts as an error only when the
    // group is shown.
    if (in.kategorierVist && in.flag == 0)
        return QStringLiteral("Der skal vælges mindst én elevkategori.");
    // An open end of the period is allowed: the dates are compared only when both are valid. Equal
    // dates pass, so a period of one day can be chosen.
    if (in.fra.isValid() && in.til.isValid() && in.til < in.fra)
        return QStringLiteral("\"Fra dato\" må ikke være større end \"til dato\".");
    // Flag 2 waives the school choice. A flag of 0 from a hidden category group does not, so a
    // shown school panel then needs at least one ticked school.
    if (in.skolerVist && !(in.flag & EgneElevPaaFremmedeSkoler) && in.valgteSkoler == 0)
        return QStringLiteral("Ingen skoler er valgt.");
    return {};
}

} // namespace printing

using namespace printing;

namespace {

// Builds a box of radio buttons whose ids in the group are their positions in items.
// ElevkategoriFlag and SkoletypeFor interpret those ids, so reordering the texts changes what a
// choice means. The box owns the group and the buttons.
QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &title,
                      const QStringList &items, QButtonGroup *&group)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    group = new QButtonGroup(box);
    auto *layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        radio->setObjectName(QLatin1String(name) + QString::number(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    return box;
}

} // namespace

TfrmVaelgSpecTypeNuancering::TfrmVaelgSpecTypeNuancering(QWidget *Owner)
    : TBaseForm(Owner)
    , edtFra(new shell::DateEdit(this))
    , edtTil(new shell::DateEdit(this))
{
    setObjectName(QStringLiteral("frmVaelgSpecTypeNuancering"));
    setWindowTitle(QStringLiteral("Vælg udskriftindhold"));
    edtFra->setObjectName(QStringLiteral("edtFra"));
    edtTil->setObjectName(QStringLiteral("edtTil"));

    auto *periode = new QGroupBox(QStringLiteral("Periode"), this);
    auto *periodeLayout = new QFormLayout(periode);
    periodeLayout->addRow(QStringLiteral("Fra:"), edtFra);
    periodeLayout->addRow(QStringLiteral("Til:"), edtTil);

    rgElevKategorier = radioGroup(this, "rgElevKategorier", QStringLiteral("Elevkategorier"),
                                  {QStringLiteral("Egne elever på egne skoler"),
                                   QStringLiteral("Egne elever på fremmede skoler (skoletype kan "
                                                  "ikke vælges)"),
                                   QStringLiteral("Fremmede elever på egne skoler")},
                                  kategorier);
    rgSkoletype =
        radioGroup(this, "rgSkoletype", QStringLiteral("Skoletype"),
                   {QStringLiteral("Folke og ungdomsskoler"), QStringLiteral("Specialskoler"),
                    QStringLiteral("Daghjem og behandlingstilbud")},
                   skoletyper);
    // The first type is chosen from the start, so checkedId gives 0 here. The category group gets
    // no such default, so once it is shown its flag stays 0 until the user picks an item.
    skoletyper->button(0)->setChecked(true);
    // The optional parts start hidden, and the caller turns them on with SetElevkategorierVisible
    // and SetVisSkoler.
    rgElevKategorier->hide();
    rgSkoletype->hide();
    rgSkoletype->setEnabled(false);

    btnVisSkoler = NavngivetKnap(this, "btnVisSkoler", QStringLiteral("Vis skoler"));
    btnVisSkoler->hide();
    btnVisSkoler->setEnabled(false);
    QPushButton *alle = NavngivetKnap(this, "btnVaelgAlle", QStringLiteral("Vælg alle"));
    QPushButton *ingen = NavngivetKnap(this, "btnVaelgIngen", QStringLiteral("Vælg ingen"));
    QPushButton *ok = NavngivetKnap(this, "btnOK", QStringLiteral("&OK"));
    ok->setDefault(true);
    QPushButton *cancel = NavngivetKnap(this, "btnAnnuller", QStringLiteral("&Annuller"));

    pnlSkoleGrid = new QWidget(this);
    pnlSkoleGrid->setObjectName(QStringLiteral("pnlSkoleGrid"));
    auto *skoler = new QGroupBox(QStringLiteral("Vælg skoler"), pnlSkoleGrid);
    grdSkoler = new QTableWidget(0, 3, skoler);
    grdSkoler->setObjectName(QStringLiteral("grdSkoler"));
    grdSkoler->setHorizontalHeaderLabels(
        {QStringLiteral("Skolenavn"), QStringLiteral("Skolekode"), QStringLiteral("Valgt")});
    grdSkoler->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdSkoler->verticalHeader()->hide();
    auto *skolerLayout = new QVBoxLayout(skoler);
    skolerLayout->addWidget(grdSkoler);
    auto *skoleKnapper = new QHBoxLayout;
    skoleKnapper->addWidget(alle);
    skoleKnapper->addWidget(ingen);
    skoleKnapper->addStretch();
    skolerLayout->addLayout(skoleKnapper);
    auto *panelLayout = new QVBoxLayout(pnlSkoleGrid);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(skoler);
    pnlSkoleGrid->setMinimumWidth(300);
    pnlSkoleGrid->hide();

    // idClicked reports clicks by the user and not setChecked from code, so the handlers do not
    // run for the default type set above.
    connect(kategorier, &QButtonGroup::idClicked, this,
            [this] { rgElevKategorierPropertiesChange(); });
    connect(skoletyper, &QButtonGroup::idClicked, this, [this] {
        // Choosing another type is the entering of the group: the list shown is for the old one.
        closeSkoleListe();
        rgSkoletypePropertiesChange();
    });
    connect(btnVisSkoler, &QPushButton::clicked, this, [this] { btnVaelgSkolerClick(); });
    connect(alle, &QPushButton::clicked, this, [this] { btnVaelgAlleClick(); });
    connect(ingen, &QPushButton::clicked, this, [this] { btnVaelgIngenClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *venstre = new QVBoxLayout;
    venstre->addWidget(periode);
    venstre->addWidget(rgElevKategorier);
    venstre->addWidget(rgSkoletype);
    venstre->addWidget(btnVisSkoler);
    venstre->addStretch();
    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    knapper->addWidget(ok);
    knapper->addWidget(cancel);
    venstre->addLayout(knapper);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(venstre);
    layout->addWidget(pnlSkoleGrid, 1);

    // The same limit caps the width computed in btnVaelgSkolerClick.
    setMaximumWidth(MaxWidth);
    resizeAtLeast(MinWidth, MinHeight);
}

// The form's own sizes, but never so small that the groups shown are squeezed.
void TfrmVaelgSpecTypeNuancering::resizeAtLeast(int w, int h)
{
    // Showing or hiding a group leaves the layout's cached sizes out of date. Activating it first
    // makes the minimum below count the groups that are shown now.
    layout()->activate();
    const QSize least = layout()->totalMinimumSize();
    setMinimumSize(std::max(int(MinWidth), least.width()),
                   std::max(int(MinHeight), least.height()));
    resize(std::max(w, minimumWidth()), std::max(h, minimumHeight()));
}

QDate TfrmVaelgSpecTypeNuancering::FraDato() const
{
    return edtFra->value();
}

QDate TfrmVaelgSpecTypeNuancering::TilDato() const
{
    return edtTil->value();
}

void TfrmVaelgSpecTypeNuancering::SetFraDato(const QDate &dato)
{
    edtFra->setValue(dato);
}

void TfrmVaelgSpecTypeNuancering::SetTilDato(const QDate &dato)
{
    edtTil->setValue(dato);
}

void TfrmVaelgSpecTypeNuancering::SetElevkategorierVisible(bool visible)
{
    // isHidden tells whether the group itself was hidden, while isVisible would also be false as
    // long as the window is not open. Returning when nothing changes keeps a repeated call from
    // adding the height of the group twice.
    if (visible == !rgElevKategorier->isHidden())
        return;
    rgElevKategorier->setVisible(visible);
    if (visible)
        resizeAtLeast(width(), height() + rgElevKategorier->sizeHint().height() + 6);
}

bool TfrmVaelgSpecTypeNuancering::ElevkategorierVisible() const
{
    return !rgElevKategorier->isHidden();
}

void TfrmVaelgSpecTypeNuancering::SetVisSkoler(bool visible)
{
    pnlSkoleGrid->setVisible(visible);
    rgSkoletype->setVisible(visible);
    btnVisSkoler->setVisible(visible);
    if (visible) {
        // The constructor disabled the type group and the list button, so this call is what opens
        // them before any category has been clicked. With no category chosen the value is -1,
        // which counts as enabled.
        rgElevKategorierPropertiesChange();
        resizeAtLeast(width(), height());
    } else {
        resizeAtLeast(MinWidth, MinHeight);
    }
}

int TfrmVaelgSpecTypeNuancering::kategoriValue() const
{
    return kategorier->checkedId();
}

quint8 TfrmVaelgSpecTypeNuancering::ElevkategoriFlag() const
{
    return printing::ElevkategoriFlag(ElevkategorierVisible(), kategoriValue());
}

void TfrmVaelgSpecTypeNuancering::rgElevKategorierPropertiesChange()
{
    // Only item 1, own pupils at other schools, shuts off the school part. The ticks stay in the
    // disabled grid and count again if the user returns to another category.
    const bool enabled = kategoriValue() != 1;
    rgSkoletype->setEnabled(enabled);
    btnVisSkoler->setEnabled(enabled);
    grdSkoler->setEnabled(enabled);
}

void TfrmVaelgSpecTypeNuancering::rgSkoletypePropertiesChange()
{
    const bool enabled = kategoriValue() != 1;
    btnVisSkoler->setEnabled(enabled);
    if (enabled)
        applySkoletype();
}

// Copies the list and code of the chosen type into the window. It runs on a click on a type and
// when the list is fetched, so SkoletypeKode is 0 until one of these has happened.
void TfrmVaelgSpecTypeNuancering::applySkoletype()
{
    const SkoletypeValg valg = SkoletypeFor(skoletyper->checkedId());
    skoletypeListe = valg.liste;
    SkoletypeKode = valg.kode;
}

// Empties the records and the rows together, because btnOKClick uses a grid row number to look up
// the id in memDataSkoler.
void TfrmVaelgSpecTypeNuancering::closeSkoleListe()
{
    memDataSkoler.Clear();
    grdSkoler->setRowCount(0);
}

void TfrmVaelgSpecTypeNuancering::btnVaelgSkolerClick()
{
    closeSkoleListe();
    // Widens the window to make room for the grid, within 376 and 852. A panel of 300 in a window
    // of 400 gives 680, while 500 in 700 gives 1180 and is cut to 852.
    resizeAtLeast(std::clamp(pnlSkoleGrid->width() + width() - 20, int(MinWidth), int(MaxWidth)),
                  height());
    applySkoletype();
    // The list holds only ids from SkoletypeFor, never text from outside.
    TDM &dm = DM();
    db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    // One parameter cannot stand for a whole IN list, so the type ids are joined into the text
    // while the municipality code is bound as a parameter.
    ds.setSelectSQL(
        QStringLiteral("SELECT S.ID, S.SKOLEKODE, S.SKOLENAVN, 0 AS VALGT FROM TSKOLE S "
                       " WHERE S.ADMIN_KOMMUNE = :AKOMMUNE_KODE AND SKOLETYPEID IN (") +
        skoletypeListe +
        QStringLiteral(") AND \nS.DELETED = 0 AND S.EJERFORHOLD IN (2,6)  ORDER BY "
                       "S.SKOLENAVN"));
    ds.setParam(QStringLiteral("AKOMMUNE_KODE"), KommuneKode);
    ds.open();
    memDataSkoler.CopyFrom(ds);
    for (int r = 0; r < memDataSkoler.RecordCount(); ++r) {
        // Grid row r shows record r. This holds because closeSkoleListe emptied the grid first and
        // the loop inserts in record order, so the table must not be sorted on its own.
        grdSkoler->insertRow(r);
        auto *navn = new QTableWidgetItem(memDataSkoler.Text(r, QStringLiteral("SKOLENAVN")));
        navn->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *kode = new QTableWidgetItem(memDataSkoler.Text(r, QStringLiteral("SKOLEKODE")));
        kode->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *valgt = new QTableWidgetItem;
        // The cell can be ticked but, lacking the editable flag, not typed in.
        valgt->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        valgt->setCheckState(Qt::Unchecked);
        grdSkoler->setItem(r, 0, navn);
        grdSkoler->setItem(r, 1, kode);
        grdSkoler->setItem(r, 2, valgt);
    }
}

void TfrmVaelgSpecTypeNuancering::btnVaelgAlleClick()
{
    // Column 2 has an item in every row, since btnVaelgSkolerClick sets all three cells, so item
    // needs no null check.
    for (int r = 0; r < grdSkoler->rowCount(); ++r)
        grdSkoler->item(r, 2)->setCheckState(Qt::Checked);
    if (grdSkoler->rowCount() > 0)
        grdSkoler->setCurrentCell(0, 0);
}

void TfrmVaelgSpecTypeNuancering::btnVaelgIngenClick()
{
    for (int r = 0; r < grdSkoler->rowCount(); ++r)
        grdSkoler->item(r, 2)->setCheckState(Qt::Unchecked);
    if (grdSkoler->rowCount() > 0)
        grdSkoler->setCurrentCell(0, 0);
}

void TfrmVaelgSpecTypeNuancering::btnOKClick()
{
    const quint8 flag = ElevkategoriFlag();
    int valgte = 0;
    // With flag 2 the caller's list is left as it is and valgte stays 0, which NuanceringFejl
    // accepts for that category.
    if (!(flag & EgneElevPaaFremmedeSkoler) && SkoleIds) {
        // Clearing first keeps ids from doubling when OK is pressed again after an error. With
        // rows 0 and 2 of three ticked, the list ends with two ids and valgte is 2.
        SkoleIds->clear();
        for (int r = 0; r < grdSkoler->rowCount(); ++r)
            if (grdSkoler->item(r, 2)->checkState() == Qt::Checked)
                *SkoleIds << memDataSkoler.Text(r, QStringLiteral("ID"));
        valgte = int(SkoleIds->size());
    }
    const QString fejl = NuanceringFejl(
        {ElevkategorierVisible(), flag, FraDato(), TilDato(), !pnlSkoleGrid->isHidden(), valgte});
    // A failed check leaves the window open with the choices intact, and accept is reached only
    // when the message is empty.
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl);
        return;
    }
    accept();
}
