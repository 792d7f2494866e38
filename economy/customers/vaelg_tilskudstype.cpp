/*
 * Shows the subsidy types of a school year in a read-only grid and returns the values of the
 * focused one. Opdater() has TUvoIntegration prepare the data set for the school's kind and the
 * chosen year, then opens it; the grid shows it through a DataSetModel. A row change in the grid
 * moves the data set's current record, and ValgtType() reads that record. The caller is expected
 * to ask ValgtType() after the dialog was accepted.
 */
#include "economy/customers/vaelg_tilskudstype.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "economy/customers/abonnement_rules.h"
#include "economy/customers/uvo_integration.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmVaelgTilskudsType::TfrmVaelgTilskudsType(QWidget *Owner)
    : TBaseForm(Owner)
    , uvo(std::make_unique<TUvoIntegration>(DM().pFIBDatabase))
    , dsTyper(std::make_unique<db::DataSet>())
{
    setObjectName(QStringLiteral("frmVaelgTilskudsType"));
    setWindowTitle(QString::fromUtf8("Vælg tilskudstype"));
    RememberLayout = false;
    // The shown name is computed per record from the stored name and the SU flag. The field is
    // added before the model is built on the data set and before the grid asks for the column by
    // name.
    dsTyper->addCalculatedField(QStringLiteral("CALC_TILSKUD_NAVN"), [](const auto &r) {
        return CalcTilskudNavn(r.fieldByName(QStringLiteral("TILSKUD_NAVN")).asString(),
                               r.fieldByName(QStringLiteral("ER_SU_TILSKUD")).asInteger() == 1);
    });
    model = std::make_unique<db::DataSetModel>(dsTyper.get());

    seSkoleaar = new QSpinBox(this);
    seSkoleaar->setObjectName(QStringLiteral("seSkoleaar"));
    seSkoleaar->setRange(1900, 2999);
    // A user without a school year (0 or less) starts at 2000, which lies inside the spin box's
    // range.
    seSkoleaar->setValue(Bruger().Skoleaar > 0 ? Bruger().Skoleaar : 2000);
    btnOpdater = new QPushButton(QStringLiteral("Opdater"), this);
    btnOpdater->setObjectName(QStringLiteral("btnOpdater"));
    cxgTilskudsTyper = new grid::GridView(this);
    cxgTilskudsTyper->setObjectName(QStringLiteral("cxgTilskudsTyper"));
    cxgTilskudsTyper->setSourceModel(model.get());
    cxgTilskudsTyper->setColumns(
        {{QStringLiteral("CALC_TILSKUD_NAVN"), QStringLiteral("Tilskud")},
         {QStringLiteral("ER_SU_TILSKUD"), QStringLiteral("SU")},
         {QStringLiteral("TERMINS_BELOB"), QString::fromUtf8("Beløb"), QStringLiteral("#,##0.00")},
         {QStringLiteral("AKTIV_AAR"), QString::fromUtf8("Skoleår")}});
    cxgTilskudsTyper->setKeyField(QStringLiteral("TILSKUD_ID"));
    cxgTilskudsTyper->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QString::fromUtf8("Skoleår"), this));
    top->addWidget(seSkoleaar);
    top->addWidget(btnOpdater);
    top->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(cxgTilskudsTyper, 1);
    outer->addLayout(buttons);

    connect(btnOpdater, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Opdater(); }); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps the data set on the row the user sees as focused. A row of -1 means no focus and is
    // ignored, so the record number stays where it was.
    connect(cxgTilskudsTyper, &grid::GridView::currentSourceRowChanged, this, [this](int row) {
        if (row >= 0)
            dsTyper->setRecNo(row);
    });
    resize(480, 360);
    // The grid is filled before the dialog is shown. This call is not wrapped in showErrorsOf() as
    // the button's is, so an exception from it leaves the constructor.
    Opdater();
}

// Defined here because the header only forward-declares the types held by unique_ptr, and their
// deletion needs the full types.
TfrmVaelgTilskudsType::~TfrmVaelgTilskudsType() = default;

void TfrmVaelgTilskudsType::Opdater()
{
    // A user without a school is treated as not belonging to a boarding school.
    const TSkole *skole = Bruger().Skole.get();
    uvo->OpenSubsidyTypes(*dsTyper, skole && skole->IsBoardingSchool(), seSkoleaar->value());
    dsTyper->open();
}

// When it returns false the four out parameters are left untouched, so the caller must test the
// result before using them.
bool TfrmVaelgTilskudsType::ValgtType(int &TypeId, db::Decimal &TerminsBeloeb, int &Aar,
                                      bool &ErSuTilskud) const
{
    if (!dsTyper->active() || dsTyper->isEmpty())
        return false;
    TypeId = dsTyper->fieldByName(QStringLiteral("TILSKUD_ID")).asInteger();
    const db::Value beloeb = dsTyper->fieldByName(QStringLiteral("TERMINS_BELOB"));
    // A null amount becomes zero, built with the same 2 that asDecimal() is given.
    TerminsBeloeb = beloeb.isNull() ? db::Decimal(0, 2) : beloeb.asDecimal(2);
    const db::Value aar = dsTyper->fieldByName(QStringLiteral("AKTIV_AAR"));
    // A null year comes back as 0, which lets the caller tell it from a real school year, as the
    // spin box starts at 1900.
    Aar = aar.isNull() ? 0 : aar.asInteger();
    ErSuTilskud = dsTyper->fieldByName(QStringLiteral("ER_SU_TILSKUD")).asInteger() == 1;
    return true;
}
