/*
 * Lets the user pick, clear and save one secondary class for a pupil in the current school year.
 * LoadSecondaryClass reads the pupil's row into a cached dataset; ChooseSecondaryClass and BoxKey
 * change that cache and enable the two buttons through setChanged. The table is untouched until
 * btnGemClick applies the cache in trWrite, while btnFortrydClick drops it and reads the row
 * again. LoadSecondaryClass has to come first, since the other steps work on the dataset it opens
 * and the PersonId it stores.
 */
#include "pupils/aula_tab.h"

#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/lookup.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrAula::TfrAula(QWidget *Owner)
    : TZopBaseFrame(Owner)
    , trWrite(&DM().pFIBDatabase, db::Transaction::writeParams)
    , dsElevSekundarklasse(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &trWrite, this)
    , dsluSekundaerklasse(&DM().pFIBDatabase, &DM().pFIBTransactionRead, nullptr, this)
{
    setObjectName(QStringLiteral("frAula"));
    dsElevSekundarklasse.setObjectName(QStringLiteral("dsElevSekundarklasse"));
    // Edits stay in memory until applyUpdates, so a choice or a deletion can still be dropped by
    // cancelUpdates.
    dsElevSekundarklasse.setCachedUpdates(true);
    dsElevSekundarklasse.setSelectSQL(QStringLiteral(
        "SELECT ES.HOLDID, ES.PERSONID, ES.SKOLEARID, H.BETEGNELSE FROM ELEV_SEKUNDAERKLASSE ES "
        "INNER JOIN THOLD H ON H.ID = ES.HOLDID WHERE ES.SKOLEARID = :SKOLEARID AND ES.PERSONID = "
        ":PERSONID"));
    // One statement serves both new and changed rows: MATCHING on pupil and year makes a second
    // class replace the first. If the row holds HOLDID 11 and 12 is chosen, that row ends up with
    // 12 and no second one arises.
    const QString iu = QStringLiteral(
        "UPDATE OR INSERT INTO ELEV_SEKUNDAERKLASSE (PERSONID, HOLDID, SKOLEARID) VALUES "
        "(:PERSONID, :HOLDID, :SKOLEARID) MATCHING (PERSONID, SKOLEARID)");
    dsElevSekundarklasse.setInsertSQL(iu);
    dsElevSekundarklasse.setUpdateSQL(iu);
    // Pupil and year identify the row here too, so the deletion doesn't depend on HOLDID.
    dsElevSekundarklasse.setDeleteSQL(
        QStringLiteral("DELETE FROM ELEV_SEKUNDAERKLASSE ES WHERE ES.PERSONID = :PERSONID AND "
                       "ES.SKOLEARID = :SKOLEARID"));
    dsluSekundaerklasse.setObjectName(QStringLiteral("dsluSekundaerklasse"));
    // The LEFT JOIN keeps classes without a class type in the list; an inner join would hide them.
    dsluSekundaerklasse.setSelectSQL(QStringLiteral(
        "SELECT H.ID, H.BETEGNELSE, H.KLASSETRIN, KT.BETEGNELSE AS KLASSETYPE FROM THOLD H LEFT "
        "JOIN TKLASSETYPE KT ON KT.ID = H.KLASSETYPEID WHERE H.SKOLEARID = :SKOLEARID AND "
        "H.STAMKLASSE = 1 AND H.STANDARDKLASSE = 0 ORDER BY H.KLASSETRIN, H.BETEGNELSE"));
    luModel = std::make_unique<db::DataSetModel>(&dsluSekundaerklasse);

    edSekundaerKlasse = new QLineEdit(this);
    edSekundaerKlasse->setObjectName(QStringLiteral("edSekundaerKlasse"));
    // Typing can't alter the text; key presses go through eventFilter to BoxKey instead.
    edSekundaerKlasse->setReadOnly(true);
    edSekundaerKlasse->installEventFilter(this);
    btnVaelg = new QToolButton(this);
    btnVaelg->setObjectName(QStringLiteral("btnVaelg"));
    btnVaelg->setText(QStringLiteral("..."));
    connect(btnVaelg, &QToolButton::clicked, this,
            [this] { shell::showErrorsOf([this] { ChooseSecondaryClass(); }); });
    gvluSekundaerklasse = new grid::GridView(this);
    gvluSekundaerklasse->setObjectName(QStringLiteral("gvluSekundaerklasse"));
    gvluSekundaerklasse->setSourceModel(luModel.get());
    gvluSekundaerklasse->setColumns(
        {grid::Column(QStringLiteral("BETEGNELSE"), QStringLiteral("Betegnelse")),
         grid::Column(QStringLiteral("KLASSETRIN"), QStringLiteral("Klassetrin")),
         grid::Column(QStringLiteral("KLASSETYPE"), QStringLiteral("Klassetype"))});
    gvluSekundaerklasse->setKeyField(QStringLiteral("ID"));
    gvluSekundaerklasse->hide();
    tbxLookup1 = new TvndLookup(this);
    tbxLookup1->setObjectName(QStringLiteral("tbxLookup1"));
    tbxLookup1->GridView = gvluSekundaerklasse;
    tbxLookup1->KeyField = QStringLiteral("ID");
    tbxLookup1->Caption = QStringLiteral("Sekundær klasse");
    btnGem = new QPushButton(QStringLiteral("&Gem"), this);
    btnGem->setObjectName(QStringLiteral("btnGem"));
    btnFortryd = new QPushButton(QStringLiteral("&Fortryd"), this);
    btnFortryd->setObjectName(QStringLiteral("btnFortryd"));
    connect(btnGem, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnGemClick(); }); });
    connect(btnFortryd, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnFortrydClick(); }); });

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Sekundær klasse:"), this));
    row->addWidget(edSekundaerKlasse, 1);
    row->addWidget(btnVaelg);
    layout->addLayout(row);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGem);
    buttons->addWidget(btnFortryd);
    layout->addLayout(buttons);
    // Has to wait until both buttons exist, because setChanged dereferences them.
    setChanged(false);
}

TfrAula::~TfrAula()
{
    if (trWrite.active())
        trWrite.rollback();
}

void TfrAula::setChanged(bool On)
{
    btnGem->setEnabled(On);
    btnFortryd->setEnabled(On);
    SetPendingEdits(On);
}

// Closes the dataset before setting the parameters, so that open runs the query for the new pupil.
// Edits still pending for the previous pupil are not saved here; the caller has to settle them
// first.
void TfrAula::LoadSecondaryClass(int PersonId_)
{
    PersonId = PersonId_;
    if (trWrite.active())
        trWrite.rollback();
    dsElevSekundarklasse.close();
    dsElevSekundarklasse.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
    dsElevSekundarklasse.setParam(QStringLiteral("PERSONID"), PersonId);
    dsElevSekundarklasse.open();
    edSekundaerKlasse->setText(
        dsElevSekundarklasse.isEmpty()
            ? QString()
            : dsElevSekundarklasse.fieldByName(QStringLiteral("BETEGNELSE")).asString());
    setChanged(false);
}

void TfrAula::ChooseSecondaryClass()
{
    // The list is read at the first choice and stays open for later ones.
    if (!dsluSekundaerklasse.active()) {
        dsluSekundaerklasse.setParam(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
        dsluSekundaerklasse.open();
    }
    if (!tbxLookup1->Execute(this))
        return;
    const int hold = tbxLookup1->GetSelectedId();
    // locate also moves the dataset to the chosen class, which is why its BETEGNELSE can be read
    // just below. Without a valid id or a matching row, text and cache stay as they were.
    if (hold <= 0 || !dsluSekundaerklasse.locate(QStringLiteral("ID"), hold))
        return;
    const QString betegnelse =
        dsluSekundaerklasse.fieldByName(QStringLiteral("BETEGNELSE")).asString();
    edSekundaerKlasse->setText(betegnelse);
    // There is one row per pupil and year, so an existing row is edited and a new one appended
    // only to an empty set.
    if (dsElevSekundarklasse.isEmpty())
        dsElevSekundarklasse.append();
    else
        dsElevSekundarklasse.edit();
    dsElevSekundarklasse.setFieldValue(QStringLiteral("HOLDID"), hold);
    dsElevSekundarklasse.setFieldValue(QStringLiteral("PERSONID"), PersonId);
    dsElevSekundarklasse.setFieldValue(QStringLiteral("SKOLEARID"), Bruger().GetSkoleaarId());
    // Neither write statement uses BETEGNELSE; it is set so that the cached row agrees with the
    // name in the box.
    dsElevSekundarklasse.setFieldValue(QStringLiteral("BETEGNELSE"), betegnelse);
    dsElevSekundarklasse.post();
    setChanged(true);
}

void TfrAula::BoxKey(int Key)
{
    if (Key == Qt::Key_Delete || Key == Qt::Key_Backspace) {
        // With no row there is nothing to remove, and the buttons must not signal a change.
        if (!dsElevSekundarklasse.active() || dsElevSekundarklasse.isEmpty())
            return;
        edSekundaerKlasse->clear();
        dsElevSekundarklasse.deleteRecord();
        setChanged(true);
        return;
    }
    ChooseSecondaryClass();
}

// The order matters: the cache is marked as saved only after the database commit. If applyUpdates
// or commit throws, commitUpdates and setChanged are skipped and the edits remain pending. Failure
// therefore shows as an exception, not as a false result.
bool TfrAula::btnGemClick()
{
    db::TransactionGuard guard(trWrite);
    dsElevSekundarklasse.applyUpdates(trWrite);
    guard.commit();
    dsElevSekundarklasse.commitUpdates();
    setChanged(false);
    return true;
}

void TfrAula::btnFortrydClick()
{
    dsElevSekundarklasse.cancelUpdates();
    LoadSecondaryClass(PersonId);
}

bool TfrAula::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == edSekundaerKlasse && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        // These three keep their usual job of moving the focus or closing a dialog. Any other key
        // press is consumed, so the line edit itself doesn't see it.
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape) {
            shell::showErrorsOf([this, key] { BoxKey(key); });
            return true;
        }
    }
    return TZopBaseFrame::eventFilter(Watched, Event);
}
