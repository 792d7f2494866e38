/*
 * Lets the user add one line to a pupil's class history and writes it when OK is pressed. School
 * and from date come first: they give the school id and school year for which the class list is
 * loaded, once the class box is entered or the classes have been edited. The chosen class decides
 * whether a level of the pupil's own can be picked. ElevId must be set before OK, which validates
 * the input, writes the line and its level in the dialog's own transaction, commits and closes.
 */
#include "pupils/opret_elev_historik.h"

#include "classes/class_window.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "pupils/history_rules.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/forms/base_frame.h"
#include "shell/school_picker.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

// The dialog has a transaction of its own on the shared connection, used by actOkExecute alone, so
// the commit there covers the new history line and nothing that other windows have posted.
TOpretElevHistorik::TOpretElevHistorik(QWidget *Owner)
    : TBaseForm(Owner)
    , write(std::make_unique<db::Transaction>(DM().pFIBDatabase))
{
    setObjectName(QStringLiteral("OpretElevHistorik"));
    setWindowTitle(QStringLiteral("Opret elev historik"));
    RememberLayout = false;

    pMain = new QWidget(this);
    pMain->setObjectName(QStringLiteral("pMain"));
    auto *grid = new QGridLayout(pMain);
    grid->addWidget(new QLabel(QStringLiteral("Skole"), pMain), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Fra og til dato"), pMain), 1, 0);
    deFraDato = new shell::DateEdit(pMain);
    deFraDato->setObjectName(QStringLiteral("deFraDato"));
    deTilDato = new shell::DateEdit(pMain);
    deTilDato->setObjectName(QStringLiteral("deTilDato"));
    grid->addWidget(deFraDato, 1, 1);
    grid->addWidget(deTilDato, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Skoleår"), pMain), 2, 0);
    lblSkoleaar = new QLabel(pMain);
    lblSkoleaar->setObjectName(QStringLiteral("lblSkoleaar"));
    grid->addWidget(lblSkoleaar, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Klasse"), pMain), 3, 0);
    cbKlasse = new QComboBox(pMain);
    cbKlasse->setObjectName(QStringLiteral("cbKlasse"));
    grid->addWidget(cbKlasse, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Personligt klassetrin"), pMain), 4, 0);
    cbPersonligtTrin = new QComboBox(pMain);
    cbPersonligtTrin->setObjectName(QStringLiteral("cbPersonligtTrin"));
    // The blank entry at index 0 stands for no level chosen and moves every level up by one: level
    // 0 is at index 1 and level 10 at index 11. cbPersonligtTrinEnter and actOkExecute rely on
    // this offset.
    cbPersonligtTrin->addItem(QString());
    for (int trin = 0; trin <= 10; ++trin)
        cbPersonligtTrin->addItem(QString::number(trin));
    cbPersonligtTrin->setEnabled(false);
    grid->addWidget(cbPersonligtTrin, 4, 1, 1, 2);

    actOk = new QAction(QStringLiteral("Ok"), this);
    actOk->setObjectName(QStringLiteral("actOk"));
    actRedigerKlasser = new QAction(QStringLiteral("Rediger klasser..."), this);
    actRedigerKlasser->setObjectName(QStringLiteral("actRedigerKlasser"));
    btnOk = ButtonForAction(actOk, this, "btnOk");
    btnRedigerKlasser = ButtonForAction(actRedigerKlasser, this, "btnRedigerKlasser");
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnRedigerKlasser);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(pMain);
    outer->addLayout(buttons);

    connect(actOk, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actOkExecute(); }); });
    connect(actRedigerKlasser, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actRedigerKlasserExecute(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(deFraDato, &QDateEdit::dateChanged, this, [this] { deFraDatoChange(); });
    connect(deFraDato, &QDateEdit::editingFinished, this, [this] { deFraDatoExit(); });
    connect(deTilDato, &QDateEdit::dateChanged, this, [this] { UpdateActions(); });
    // The activated signal comes from the user's choice, not from setCurrentIndex, so code that
    // changes the selection itself has to call applyPersonligtTrin and UpdateActions afterwards,
    // as dependencyRule and loadKlasser do.
    connect(cbKlasse, QOverload<int>::of(&QComboBox::activated), this,
            [this] { cbKlasseCloseUp(); });
    cbKlasse->installEventFilter(this);
    cbPersonligtTrin->installEventFilter(this);
    deFraDato->installEventFilter(this);
    deFraDato->setValue({});
    deTilDato->setValue({});
    UpdateActions();
}

// Defaulted here and not in the header, where db::Transaction is only declared: unique_ptr needs
// the complete type to delete it.
TOpretElevHistorik::~TOpretElevHistorik() = default;

void TOpretElevHistorik::showEvent(QShowEvent *Event)
{
    TBaseForm::showEvent(Event);
    // A window can get more than one show event; the school picker is made at the first and kept.
    if (!SkoleVaelger)
        FormShow();
}

void TOpretElevHistorik::FormShow()
{
    SkoleVaelger = new TRvSkoleVaelger(pMain, false);
    SkoleVaelger->setObjectName(QStringLiteral("SkoleVaelger"));
    static_cast<QGridLayout *>(pMain->layout())->addWidget(SkoleVaelger, 0, 1, 1, 2);
    SkoleVaelger->SetDatabase(&DM().pFIBDatabase);
    SkoleVaelger->SetTransaction(DM().pFIBDatabase.defaultTransaction());
    SkoleVaelger->installEventFilter(this);
    SkoleVaelger->show();
    SkoleVaelger->SetActive(true);
    SkoleVaelger->setFocus();
}

// Stands in for enter and exit handlers. A filter sees an event before the watched widget does, so
// the class list is already filled when a mouse press opens the popup. Focus arriving by keyboard
// takes the same path, and the events still go on to the base class and the widget.
bool TOpretElevHistorik::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == SkoleVaelger && Event->type() == QEvent::FocusOut)
        SkoleVaelgerExit();
    else if (Watched == cbKlasse &&
             (Event->type() == QEvent::FocusIn || Event->type() == QEvent::MouseButtonPress))
        shell::showErrorsOf([this] { cbKlasseEnter(); });
    else if (Watched == cbPersonligtTrin &&
             (Event->type() == QEvent::FocusIn || Event->type() == QEvent::MouseButtonPress))
        cbPersonligtTrinEnter();
    else if (Watched == deFraDato &&
             (Event->type() == QEvent::FocusIn || Event->type() == QEvent::KeyRelease))
        deFraDatoChange();
    return TBaseForm::eventFilter(Watched, Event);
}

// The school year follows from the from date alone; the callers treat zero or less as no usable
// year.
int TOpretElevHistorik::skoleAar() const
{
    return HistorikSkoleAar(deFraDato->value());
}

// Entry i of the combo is klasser[i], so both must be filled in the same order. The result is null
// when nothing is selected, and it points into klasser, so it must not be kept across a
// loadKlasser, which empties the vector.
const THold *TOpretElevHistorik::ValgtKlasse() const
{
    const int index = cbKlasse->currentIndex();
    return index >= 0 && index < int(klasser.size()) ? &klasser[size_t(index)] : nullptr;
}

void TOpretElevHistorik::SkoleVaelgerExit()
{
    // A blank picker text counts as no school, whatever the picker had chosen before.
    SkoleId = SkoleVaelger && !SkoleVaelger->text().trimmed().isEmpty()
                  ? SkoleVaelger->ValgtSkoleId()
                  : 0;
    dependencyRule();
}

// Runs on each change and key release in the date field, so it only refreshes the label and the
// actions. Dropping the class waits for deFraDatoExit; otherwise a half-typed date could clear the
// selection.
void TOpretElevHistorik::deFraDatoChange()
{
    const int aar = skoleAar();
    lblSkoleaar->setText(aar > 0 ? QString::number(aar) : QString());
    UpdateActions();
}

void TOpretElevHistorik::deFraDatoExit()
{
    deFraDatoChange();
    dependencyRule();
}

// Run when school or from date has been left. It hands the school and year the list was loaded
// for, and those entered now, to the rule that decides whether the selected class must go. The old
// entries stay in the combo until it is entered again. The level comes after the class because it
// depends on the selection.
void TOpretElevHistorik::dependencyRule()
{
    if (cbKlasse->currentIndex() >= 0 &&
        HistorikKlasseSkalRyddes(loadedSkoleId, loadedSkoleAar, SkoleId, skoleAar()))
        cbKlasse->setCurrentIndex(-1);
    applyPersonligtTrin();
    UpdateActions();
}

void TOpretElevHistorik::applyPersonligtTrin()
{
    const THold *klasse = ValgtKlasse();
    cbPersonligtTrin->setEnabled(klasse && klasse->HarPersonligtTrin);
    // A disabled box goes back to the blank entry, so a level picked for an earlier class is not
    // carried along to one without personal levels.
    if (!cbPersonligtTrin->isEnabled())
        cbPersonligtTrin->setCurrentIndex(0);
}

// Fills the combo and klasser for the current school and year. Without both it returns and leaves
// the old list standing; with the same pair as last time it returns too, so moving in and out of
// the box costs no query and keeps the selection. Force skips that second check.
void TOpretElevHistorik::loadKlasser(bool Force)
{
    const int aar = skoleAar();
    if (SkoleId <= 0 || aar <= 0)
        return;
    if (!Force && loadedSkoleId == SkoleId && loadedSkoleAar == aar)
        return;
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral(
                    "SELECT H.ID, H.BETEGNELSE, H.KLASSETRIN, KT.HAR_PERSONLIGT_TRIN FROM TSKOLEAR "
                    "SA INNER JOIN THOLD H ON H.SKOLEARID = SA.ID INNER JOIN TKLASSETYPE KT ON "
                    "KT.ID = H.KLASSETYPEID WHERE H.SKOLEID = :SKOLE_ID AND H.SKOLEAR = :SKOLEAR "
                    "AND H.STAMKLASSE = 1 AND H.STANDARDKLASSE = 0 ORDER BY H.KLASSETRIN, "
                    "H.KLASSESPOR"));
    DM().pFIBTransactionRead.startIfNeeded();
    q.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    q.setParam(QStringLiteral("SKOLEAR"), aar);
    q.execQuery();
    klasser.clear();
    cbKlasse->clear();
    for (; !q.eof(); q.next()) {
        THold hold;
        hold.Id = q.fieldByName(QStringLiteral("ID")).asInteger();
        const auto trin = q.fieldByName(QStringLiteral("KLASSETRIN"));
        // A missing level becomes -1 because 0 is a real level.
        hold.Klassetrin = trin.isNull() ? -1 : trin.asInteger();
        hold.HarPersonligtTrin =
            q.fieldByName(QStringLiteral("HAR_PERSONLIGT_TRIN")).asInteger() == 1;
        klasser.push_back(hold);
        cbKlasse->addItem(q.fieldByName(QStringLiteral("BETEGNELSE")).asString());
    }
    q.close();
    // A combo selects its first entry by itself when filled from empty; without this the first
    // class would look chosen by the user.
    cbKlasse->setCurrentIndex(-1);
    loadedSkoleId = SkoleId;
    loadedSkoleAar = aar;
    cbPersonligtTrin->setCurrentIndex(0);
    applyPersonligtTrin();
    UpdateActions();
}

void TOpretElevHistorik::cbKlasseEnter()
{
    loadKlasser(false);
}

void TOpretElevHistorik::cbKlasseCloseUp()
{
    applyPersonligtTrin();
    UpdateActions();
}

void TOpretElevHistorik::cbPersonligtTrinEnter()
{
    const THold *klasse = ValgtKlasse();
    // Suggests the class's own level when none is picked: Klassetrin 7 gives index 8, the entry
    // "7". A level already picked is left alone, and so is the box when the class has no level.
    if (cbPersonligtTrin->currentIndex() <= 0 && klasse && klasse->Klassetrin >= 0)
        cbPersonligtTrin->setCurrentIndex(klasse->Klassetrin + 1);
}

void TOpretElevHistorik::UpdateActions()
{
    // OK needs only a selected class here; the dates and the level are checked in actOkExecute,
    // where the user gets a message.
    actOk->setEnabled(!cbKlasse->currentText().isEmpty() && cbKlasse->isEnabled());
    actRedigerKlasser->setEnabled(SkoleId > 0 && !deFraDato->isEmpty());
}

void TOpretElevHistorik::actRedigerKlasserExecute()
{
    db::Transaction &update = DM().pFIBTransactionWrite;
    int skoleaarId = 0;
    {
        // The inner block commits and ends the guard before the classes window opens, so this
        // transaction is not held while the user works there. No row gives the id 0.
        db::TransactionGuard guard(update);
        db::Query q(DM().pFIBDatabase, update,
                    QStringLiteral("SELECT ID FROM SP_HENT_SKOLEAR(:SKOLEAAR, :SKOLE_ID)"));
        q.setParam(QStringLiteral("SKOLEAAR"), skoleAar());
        q.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
        q.execQuery();
        skoleaarId = q.eof() ? 0 : q.fieldByName(QStringLiteral("ID")).asInteger();
        q.close();
        guard.commit();
    }
    // The classes window takes the shared status bar; the caller's is registered again after.
    const QPointer<QObject> statusBar =
        TDMCommon::Instance() ? TDMCommon::Instance()->StatusBar : QPointer<QObject>();
    ShowKlasser(this, SkoleId, skoleaarId);
    if (TDMCommon::Instance())
        TDMCommon::Instance()->StatusBar = statusBar;
    // School and year are unchanged, so only a forced load shows classes edited in the window. It
    // also clears the selected class, which may have been changed or removed.
    loadKlasser(true);
}

void TOpretElevHistorik::actOkExecute()
{
    // klasse is dereferenced further down without a test. UpdateActions keeps actOk disabled while
    // no class is selected, and KlasseValgt hands the same condition to the validation.
    const THold *klasse = ValgtKlasse();
    TOpretHistorikInput input;
    input.SkoleId = SkoleId;
    input.FraDato = deFraDato->value();
    input.TilDato = deTilDato->value();
    input.KlasseValgt = klasse != nullptr;
    input.HarPersonligtTrin = klasse && klasse->HarPersonligtTrin;
    input.PersonligtTrinValgt = cbPersonligtTrin->currentIndex() > 0;
    FejlTekst = ValidateOpretHistorik(input);
    if (!FejlTekst.isEmpty()) {
        Dialogs().showMessage(FejlTekst, QStringLiteral("Der er fejl i inputdata!"),
                              shell::MessageKind::Error);
        return;
    }
    // The line and its level go in together: a refused level leaves no line without it.
    db::TransactionGuard guard(*write);
    db::Query q(DM().pFIBDatabase, *write,
                QStringLiteral("SELECT STATUS, NY_HISTORIK_ID FROM SP_HISTORIK_INDSAET(:ELEVID, "
                               ":HOLDID, :FRA_DATO, :TIL_DATO, NULL, 0)"));
    q.setParam(QStringLiteral("ELEVID"), ElevId);
    q.setParam(QStringLiteral("HOLDID"), klasse->Id);
    q.setParam(QStringLiteral("FRA_DATO"), input.FraDato);
    q.setParam(QStringLiteral("TIL_DATO"), input.TilDato);
    q.execQuery();
    // No row at all counts as a failure: -1 is not 0, so it ends in the exception below, ahead of
    // the commit. The signal connection in the constructor wraps this method in showErrorsOf.
    const int status = q.eof() ? -1 : q.fieldByName(QStringLiteral("STATUS")).asInteger();
    const int nyId = q.eof() ? 0 : q.fieldByName(QStringLiteral("NY_HISTORIK_ID")).asInteger();
    q.close();
    if (status != 0)
        throw std::runtime_error(
            QStringLiteral("Historikfejl!\r\nKode: %1").arg(status).toStdString());
    if (nyId > 0 && klasse->HarPersonligtTrin) {
        db::Query trin(DM().pFIBDatabase, *write,
                       QStringLiteral("UPDATE TELEVTILHOLD SET ELEVKLASSETRIN = :ELEVKLASSETRIN "
                                      "WHERE ID = :ID"));
        // The level is read from the text, not from the index, which is one higher.
        trin.setParam(QStringLiteral("ELEVKLASSETRIN"), cbPersonligtTrin->currentText().toInt());
        trin.setParam(QStringLiteral("ID"), nyId);
        trin.execQuery();
    }
    // The commit comes before accept, so the dialog does not report success for a line that could
    // not be committed.
    guard.commit();
    accept();
}
