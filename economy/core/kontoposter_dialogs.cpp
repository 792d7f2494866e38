/*
 * Lets the user pick an account or a partner from a look-up window and fill in the dates, account
 * range, budgets and options for a printout. Each picker chains a data set on the economy's read
 * transaction, a model, a grid and a look-up, and Vaelg starts that transaction before the look-up
 * runs. The print-parameter dialog extends the date dialog, creates its account picker at the
 * first click and checks dates and accounts on OK. Execute copies the choices to the caller's
 * parameters after the modal run, while the dialog's widgets still exist.
 */
#include "economy/core/kontoposter_dialogs.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "economy/core/kontoposter_rules.h"
#include "economy/core/okonomi_system.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/lookup.h"
#include "shell/modal_runner.h"

#include <exception>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// SALDO and BUDGET are read beside the chart's own columns; a blocked account shows "Ja".
const QString ksKontoSql =
    QStringLiteral("SELECT K.ID, K.KONTONR, K.BESKRIVELSE, K.KONTOTYPE, "
                   "(SELECT SUM(P.BELOB) FROM TUVOFI_POSTERING P WHERE P.KONTO_ID = K.ID "
                   "AND P.REGNSKABS_ID = K.REGNSKABS_ID AND P.DELETED = 0) AS SALDO, KK.BUDGET, "
                   "CAST(IIF(K.SPAERRET = 1, 'Ja', '') AS VARCHAR(3)) AS SPAERRET "
                   "FROM SP_UVOKONTO_S(:REGNSKABS_ID) K LEFT JOIN TUVOFI_KONTO KK ON KK.ID = K.ID "
                   "ORDER BY K.KONTONR");
// cNR is the partner number as a number, 0 when it is not one.
const QString ksPartnerSql = QStringLiteral(
    "SELECT S.PARTNER_ID, S.FORNAVN, S.EFTERNAVN, S.PARTNERNR, S.KUNDETYPE, "
    "CAST(S.PARTNERNR_INT AS INTEGER) AS CNR FROM SP_UVO_PARTNER_SAMLET(:REGNSKABS_ID) S "
    "WHERE S.PARTNER_ID IS NOT NULL AND S.PARTNERNR_INT <= 2147483647 "
    "ORDER BY S.FORNAVN, S.EFTERNAVN");

// The grid is created without a parent widget, so the returned pointer is its sole owner. The
// model is borrowed: it must stay alive until the grid is destroyed or given another source model.
std::unique_ptr<grid::GridView> ksLookupGrid(const char *Name, db::DataSetModel *Model,
                                             const QList<grid::Column> &Columns,
                                             const QString &KeyField)
{
    auto g = std::make_unique<grid::GridView>();
    g->setObjectName(QLatin1String(Name));
    g->setSourceModel(Model);
    g->setColumns(Columns);
    g->setKeyField(KeyField);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setIncrementalSearch(true);
    g->hide();
    return g;
}

} // namespace

// Prepares the query without opening it. Each object keeps a raw pointer to the one made before
// it, so the order is data set, model, grid, look-up.
TKontospecKontoVaelger::TKontospecKontoVaelger()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    dsKonti = std::make_unique<db::DataSet>(&system.Database(), &system.ReadTransaction());
    dsKonti->setObjectName(QStringLiteral("dsKonti"));
    dsKonti->setSelectSQL(ksKontoSql);
    dsKonti->setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    model = std::make_unique<db::DataSetModel>(dsKonti.get());
    grid = ksLookupGrid(
        "cxgVaelgKonto", model.get(),
        {{QStringLiteral("KONTONR"), QStringLiteral("kontonr")},
         {QStringLiteral("BESKRIVELSE"), QStringLiteral("Beskrivelse")},
         {QStringLiteral("KONTOTYPE"), QStringLiteral("Type")},
         {QStringLiteral("SALDO"), QStringLiteral("Saldo"), QStringLiteral(",0.00;-,0.00")},
         {QStringLiteral("SPAERRET"), QStringLiteral("Spærret")}},
        QStringLiteral("KONTONR"));
    // The key is KONTONR, not the row's ID, so GetSelectedId gives an account number that can go
    // straight into an account edit.
    lookup = std::make_unique<TvndLookup>();
    lookup->GridView = grid.get();
    lookup->Caption = QStringLiteral("Vælg konto");
    lookup->KeyField = QStringLiteral("KONTONR");
}

TKontospecKontoVaelger::~TKontospecKontoVaelger()
{
    // Detaches the grid while the model still exists. The members are then destroyed in reverse
    // order of declaration: look-up, grid, model, data set.
    grid->setSourceModel(nullptr);
}

std::optional<int> TKontospecKontoVaelger::Vaelg(QWidget *Parent)
{
    // The data set is bound to this transaction, so it has to be running before the look-up reads
    // the accounts.
    RequireOkonomiSystem().ReadTransaction().startIfNeeded();
    // A cancelled look-up and a key of 0 or below give the same empty answer, so an account
    // numbered 0 cannot be picked.
    if (!lookup->Execute(Parent) || lookup->GetSelectedId() <= 0)
        return std::nullopt;
    return lookup->GetSelectedId();
}

TKontospecPartnerVaelger::TKontospecPartnerVaelger()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    dsPartnere = std::make_unique<db::DataSet>(&system.Database(), &system.ReadTransaction());
    dsPartnere->setObjectName(QStringLiteral("dsPartnere"));
    dsPartnere->setSelectSQL(ksPartnerSql);
    dsPartnere->setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    model = std::make_unique<db::DataSetModel>(dsPartnere.get());
    grid = ksLookupGrid("cxgVaelgPartner", model.get(),
                        {{QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
                         {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
                         {QStringLiteral("PARTNERNR"), QStringLiteral("Partnernr.")},
                         {QStringLiteral("KUNDETYPE"), QStringLiteral("Type")}},
                        QStringLiteral("CNR"));
    // CNR is the key although no column shows it; the user sees PARTNERNR as text instead.
    lookup = std::make_unique<TvndLookup>();
    lookup->GridView = grid.get();
    lookup->Caption = QStringLiteral("Vælg partner");
    lookup->KeyField = QStringLiteral("CNR");
}

TKontospecPartnerVaelger::~TKontospecPartnerVaelger()
{
    grid->setSourceModel(nullptr);
}

// Tries the numeric key first and falls back to the text of the selected row. A partner with CNR
// 1042 gives "1042"; one with the partner number "A17" has CNR 0 and gives "A17".
std::optional<QString> TKontospecPartnerVaelger::Vaelg(QWidget *Parent)
{
    RequireOkonomiSystem().ReadTransaction().startIfNeeded();
    // Exactly one row must be selected, since the result holds a single partner number.
    if (!lookup->Execute(Parent) || lookup->GetSelectedCount() != 1)
        return std::nullopt;
    if (lookup->GetSelectedId() > 0)
        return QString::number(lookup->GetSelectedId());
    // A partner number that is no number is still the partner's number.
    const QList<int> rows = grid->selectedSourceRows();
    // The rows are positions in the source model, so they index dsPartnere directly whatever order
    // the grid shows them in.
    if (rows.isEmpty())
        return std::nullopt;
    const QString nr =
        dsPartnere->value(rows.first(), dsPartnere->fieldIndex("PARTNERNR")).toString();
    // A partner without any number counts as no choice.
    return nr.isEmpty() ? std::nullopt : std::optional<QString>(nr);
}

// --- the date dialog

TfrmVaelgDatoDlg::TfrmVaelgDatoDlg(QWidget *Owner)
    : TfrmStdDlg(Owner)
{
    // The edits get pnlContent as parent but no layout here; the derived dialog places them in its
    // own form.
    setObjectName(QStringLiteral("frmVaelgDatoDlg"));
    edFraDato = new shell::DateEdit(pnlContent);
    edFraDato->setObjectName(QStringLiteral("edFraDato"));
    edTilDato = new shell::DateEdit(pnlContent);
    edTilDato->setObjectName(QStringLiteral("edTilDato"));
    for (shell::DateEdit *e : {edFraDato, edTilDato})
        connect(e, &QDateEdit::editingFinished, this, &TfrmVaelgDatoDlg::GemDatoer);
}

// Reads both edits whichever of them was left, so the stored pair always comes from the same
// moment.
void TfrmVaelgDatoDlg::GemDatoer()
{
    datoer.FraDato = edFraDato->value();
    datoer.TilDato = edTilDato->value();
}

QString TfrmVaelgDatoDlg::DatoFejl() const
{
    // Uses the edits rather than the stored dates, so a date that has not been stored yet is
    // checked too.
    return KontospecDatoFejl(edFraDato->value(), edTilDato->value());
}

// --- the print-parameter dialog

TfrmVaelgKontospecUdskriftParamsDlg::TfrmVaelgKontospecUdskriftParamsDlg(
    QWidget *Owner, TVaelgKontospecUdskriftParams &Params)
    : TfrmVaelgDatoDlg(Owner)
    , params(Params)
{
    // Replaces the object name that the base constructor set.
    setObjectName(QStringLiteral("frmVaelgKontospecUdskriftParamsDlg"));
    setWindowTitle(Params.Caption.isEmpty() ? QStringLiteral("Udskriv kontospecifikation")
                                            : Params.Caption);
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    // The budgets are read further down in this constructor, on this transaction, so it has to run
    // first.
    system.ReadTransaction().startIfNeeded();

    gbKontonumre = new QGroupBox(QStringLiteral("Vælg kontonumre"), pnlContent);
    gbKontonumre->setObjectName(QStringLiteral("gbKontonumre"));
    // Makes an account edit and its "..." button. The button is handed back through the reference,
    // and the click handler captures the edit's pointer by value because the local variable is
    // gone when the click comes.
    auto kontoEdit = [this](const char *Name, const char *Button, QToolButton *&Btn) {
        auto *edit = new QLineEdit(gbKontonumre);
        edit->setObjectName(QLatin1String(Name));
        Btn = new QToolButton(gbKontonumre);
        Btn->setObjectName(QLatin1String(Button));
        Btn->setText(QStringLiteral("..."));
        connect(Btn, &QToolButton::clicked, this, [this, edit] { VaelgKonto(edit); });
        return edit;
    };
    edFraKonto = kontoEdit("edFraKonto", "btnFraKonto", btnFraKonto);
    edTilKonto = kontoEdit("edTilKonto", "btnTilKonto", btnTilKonto);
    auto row = [this](QWidget *Edit, QWidget *Button) {
        auto *box = new QHBoxLayout;
        box->addWidget(Edit, 1);
        if (Button)
            box->addWidget(Button);
        return box;
    };
    // Adding the date edits to this form moves them from pnlContent into the group box, since a
    // layout gives its widgets the parent it is installed on.
    auto *konti = new QFormLayout(gbKontonumre);
    konti->addRow(QStringLiteral("Fra dato"), edFraDato);
    konti->addRow(QStringLiteral("Til dato"), edTilDato);
    konti->addRow(QStringLiteral("Fra konto"), row(edFraKonto, btnFraKonto));
    konti->addRow(QStringLiteral("Til konto"), row(edTilKonto, btnTilKonto));

    gbBudget = new QGroupBox(QStringLiteral("Vælg budget"), pnlContent);
    gbBudget->setObjectName(QStringLiteral("gbBudget"));
    auto *budget = new QFormLayout(gbBudget);
    // The data set is a member and stays open, because UdfyldParams looks the chosen names up in
    // it to find their IDs.
    dsBudgetter = std::make_unique<db::DataSet>(&system.Database(), &system.ReadTransaction());
    dsBudgetter->setSelectSQL(QStringLiteral(
        "SELECT B.ID, B.NAVN FROM TUVOBU_BUDGET_NY B WHERE B.REGNSKABS_ID = :REGNSKABS_ID "
        "AND B.DELETED = 0 ORDER BY B.NAVN, B.ID"));
    dsBudgetter->setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    dsBudgetter->open();
    // The leading empty name stands for no budget. A combo box selects its first item when it is
    // filled, so each box starts without a budget.
    QStringList navne{QString()};
    for (int r = 0; r < dsBudgetter->recordCount(); ++r)
        navne << dsBudgetter->value(r, dsBudgetter->fieldIndex("NAVN")).toString();
    // The first box has no number and the others count from 2: index 1 becomes "cbBudget2" with
    // the label "Budget 2".
    for (int i = 0; i < 5; ++i) {
        cbBudget[i] = new QComboBox(gbBudget);
        cbBudget[i]->setObjectName(i == 0 ? QStringLiteral("cbBudget")
                                          : QStringLiteral("cbBudget%1").arg(i + 1));
        cbBudget[i]->addItems(navne);
        budget->addRow(i == 0 ? QStringLiteral("Budget") : QStringLiteral("Budget %1").arg(i + 1),
                       cbBudget[i]);
    }
    seAlternativKontoplan = new QSpinBox(gbBudget);
    seAlternativKontoplan->setObjectName(QStringLiteral("seAlternativKontoplan"));
    seAlternativKontoplan->setRange(0, 999999);
    budget->addRow(QStringLiteral("Alternativ kontoplan"), seAlternativKontoplan);

    gbVisUdlignede = new QGroupBox(QStringLiteral("Vis udlignede"), pnlContent);
    gbVisUdlignede->setObjectName(QStringLiteral("gbVisUdlignede"));
    cbVisUdlignede = new QCheckBox(QStringLiteral("Vis udlignede"), gbVisUdlignede);
    cbVisUdlignede->setObjectName(QStringLiteral("cbVisUdlignede"));
    // Starts checked whatever Params.VisUdlignede holds. UdfyldParams copies the box even when its
    // section is hidden, so a caller that hides it gets true back.
    cbVisUdlignede->setChecked(true);
    (new QVBoxLayout(gbVisUdlignede))->addWidget(cbVisUdlignede);

    auto *layout = new QVBoxLayout(pnlContent);
    layout->addWidget(gbKontonumre);
    layout->addWidget(gbBudget);
    layout->addWidget(gbVisUdlignede);
    layout->addStretch();
    // Hidden sections take no room in the layout, so this has to come before adjustSize for the
    // dialog to fit what is shown.
    gbBudget->setVisible(Params.VisBudgetValg);
    gbVisUdlignede->setVisible(Params.VisUdlignedeValg);

    // Leaving one end copies it to the other only when that one is blank: "1000" and "" become
    // 1000 to 1000, while an end already filled in stays. setText does not emit editingFinished,
    // so the two handlers do not set each other off.
    connect(edFraKonto, &QLineEdit::editingFinished, this, [this] {
        edTilKonto->setText(KontospecUdfyldTomt(edFraKonto->text(), edTilKonto->text()));
    });
    connect(edTilKonto, &QLineEdit::editingFinished, this, [this] {
        edFraKonto->setText(KontospecUdfyldTomt(edTilKonto->text(), edFraKonto->text()));
    });
    adjustSize();
}

// Defined here because the header only forward-declares db::DataSet, and the unique_ptr needs the
// complete type to delete it.
TfrmVaelgKontospecUdskriftParamsDlg::~TfrmVaelgKontospecUdskriftParamsDlg() = default;

void TfrmVaelgKontospecUdskriftParamsDlg::VaelgKonto(QLineEdit *Edit)
{
    std::optional<int> nr;
    // This runs inside a click handler, and an exception must not pass through Qt's signal
    // delivery, so a failure becomes a message and the edit keeps its text.
    try {
        // The picker is kept for further clicks on either button. If its constructor throws, the
        // pointer stays empty and the next click tries again.
        if (!kontoVaelger)
            kontoVaelger = std::make_unique<TKontospecKontoVaelger>();
        nr = kontoVaelger->Vaelg(this);
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromStdString(e.what()));
        return;
    }
    if (nr) {
        Edit->setText(QString::number(*nr));
        // setText alone does not signal a finished edit, so it is emitted by hand to fill a blank
        // other end, just as typing would.
        Q_EMIT Edit->editingFinished();
    }
}

void TfrmVaelgKontospecUdskriftParamsDlg::accept()
{
    // The amount criteria stay empty, which the validation accepts, so only dates and accounts can
    // fail here.
    TKontospecKriterier k;
    k.FraDato = edFraDato->value();
    k.TilDato = edTilDato->value();
    k.FraKonto = edFraKonto->text();
    k.TilKonto = edTilKonto->text();
    const TKontospecFejl fejl = ValiderKontospec(k);
    if (!fejl.Ok()) {
        Dialogs().error(fejl.Tekst, QStringLiteral("Fejl"));
        // The message holds all the failures, while the focus goes to the field of the first. With
        // no amounts given, the last branch can only mean the from account.
        QWidget *felt = fejl.Felt == TKontospecFelt::FraDato    ? static_cast<QWidget *>(edFraDato)
                        : fejl.Felt == TKontospecFelt::TilKonto ? edTilKonto
                                                                : edFraKonto;
        felt->setFocus();
        // Returning without calling the base keeps the dialog open for correction.
        return;
    }
    TfrmVaelgDatoDlg::accept();
}

void TfrmVaelgKontospecUdskriftParamsDlg::UdfyldParams()
{
    // Closing the dialog need not have finished an edit, so the dates are read afresh before they
    // are copied.
    GemDatoer();
    params.Datoer = datoer;
    params.Konti = {edFraKonto->text(), edTilKonto->text()};
    params.VisUdlignede = cbVisUdlignede->isChecked();
    params.AlternativKontoplanId = seAlternativKontoplan->value();
    for (int i = 0; i < 5; ++i) {
        // Clears what the caller had in this slot first, so an empty box leaves ID 0 and no name.
        // ID and name share the index of their box, and gaps between chosen budgets are kept.
        params.BudgetId[i] = 0;
        params.BudgetNavn[i].clear();
        const QString navn = cbBudget[i]->currentText();
        if (navn.isEmpty())
            continue;
        const int navnFelt = dsBudgetter->fieldIndex("NAVN");
        for (int r = 0; r < dsBudgetter->recordCount(); ++r)
            if (dsBudgetter->value(r, navnFelt).toString() == navn) {
                params.BudgetId[i] = dsBudgetter->value(r, dsBudgetter->fieldIndex("ID")).toInt();
                params.BudgetNavn[i] = navn;
                break;
            }
    }
}

// After a cancel the parameters hold texts that accept has not checked, so callers should go by
// the result before using them.
int TfrmVaelgKontospecUdskriftParamsDlg::Execute(QWidget *Owner,
                                                 TVaelgKontospecUdskriftParams &Params)
{
    TfrmVaelgKontospecUdskriftParamsDlg dlg(Owner, Params);
    const int result = shell::runModal(dlg);
    dlg.UdfyldParams();
    return result == QDialog::Accepted ? 1 : 0;
}
