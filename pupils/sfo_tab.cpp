/*
 * Shows one pupil's row of TSFOOPLYSNINGER and carries the user's changes into dsSFO, which holds
 * them as cached updates until they are saved. LoadPerson has to come first: it fills the module
 * list and opens the row. From then on widget signals travel through setField and editRow into the
 * dataset, while showRow goes the other way and redraws the widgets from it. The flags showing and
 * Loading keep the two directions from feeding each other. Saving writes through trWrite, commits
 * and reads the row again; cancelling drops the cached changes and redraws.
 */
#include "pupils/sfo_tab.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/pupil_tabs_rules.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QString sfoTidFormat = QStringLiteral("hh:mm");

// Takes one or two hour digits, so "7:30" is read and later shown as "07:30". Empty text gives an
// invalid QTime, which callers must tell apart from a mistyped time.
QTime parseSfoTid(const QString &Text)
{
    return QTime::fromString(Text.trimmed(), QStringLiteral("H:mm"));
}

} // namespace

// Both datasets read through the shared read transaction, but only dsSFO gets trWrite, as the
// module list is never written. dsSFO keeps a pointer to trWrite, so trWrite must stay declared
// before it in the class.
TfrSFO::TfrSFO(QWidget *Owner)
    : TZopBaseFrame(Owner)
    , trWrite(&DM().pFIBDatabase, db::Transaction::writeParams)
    , dsSFO(&DM().pFIBDatabase, &DM().pFIBTransactionRead, &trWrite, this)
    , dsluSFOModules(&DM().pFIBDatabase, &DM().pFIBTransactionRead, nullptr, this)
{
    setObjectName(QStringLiteral("frSFO"));
    dsSFO.setObjectName(QStringLiteral("dsSFO"));
    dsSFO.setCachedUpdates(true);
    // The test on SFO.SKOLE_ID also drops rows whose module finds no match in the joins, since a
    // null never equals the school. Such a pupil reads as having no row here.
    dsSFO.setSelectSQL(QStringLiteral(
        "SELECT SO.* FROM TSFOOPLYSNINGER SO LEFT OUTER JOIN TSFOMODUL SM ON SM.ID = SO.MODULID "
        "LEFT OUTER JOIN TSFO SFO ON SFO.ID = SM.SFOID WHERE (ELEVID = :ELEVID) AND "
        "(SFO.SKOLE_ID = :SKOLEID)"));
    // The procedure's arguments are positional, so this order is part of the contract with
    // SP_TSFOOPLYSNINGER_IU: pupil, module, the time fields in the order of SfoTidsfelter, then
    // dates, free place and hours. One procedure serves both insert and update.
    QStringList params{QStringLiteral(":ELEVID"), QStringLiteral(":MODULID")};
    for (const QString &felt : SfoTidsfelter())
        params << QLatin1Char(':') + felt;
    params << QStringLiteral(":FRA_DATO") << QStringLiteral(":TIL_DATO")
           << QStringLiteral(":FRIPLADS") << QStringLiteral(":TIMETAL");
    const QString iu = QStringLiteral("EXECUTE PROCEDURE SP_TSFOOPLYSNINGER_IU (") +
                       params.join(QStringLiteral(", ")) + QLatin1Char(')');
    dsSFO.setInsertSQL(iu);
    dsSFO.setUpdateSQL(iu);
    dsSFO.setDeleteSQL(QStringLiteral("DELETE FROM TSFOOPLYSNINGER WHERE ELEVID = :ELEVID"));
    dsluSFOModules.setObjectName(QStringLiteral("dsluSFOModules"));
    dsluSFOModules.setSelectSQL(QStringLiteral(
        "SELECT SFO.BESKRIVELSE AS \"SFO\", SM.BESKRIVELSE AS \"MODUL\", SM.ID AS MODULID FROM "
        "TSFO SFO INNER JOIN TSFOMODUL SM ON (SM.SFOID = SFO.ID) WHERE SFO.SKOLE_ID = :SKOLEID "
        "ORDER BY 1, 2"));

    cbModul = new QComboBox(this);
    cbModul->setObjectName(QStringLiteral("cbModul"));
    // The signal activated comes only from a choice by the user, so filling the box or setting its
    // index in code does not end up in ModulChanged.
    connect(cbModul, &QComboBox::activated, this, [this] {
        shell::showErrorsOf([this] { ModulChanged(cbModul->currentData().toInt()); });
    });

    auto *tider = new QGroupBox(QStringLiteral("SFO-tider"), this);
    auto *grid = new QGridLayout(tider);
    const QStringList dage{QStringLiteral("Mandag"), QStringLiteral("Tirsdag"),
                           QStringLiteral("Onsdag"), QStringLiteral("Torsdag"),
                           QStringLiteral("Fredag")};
    for (int d = 0; d < 5; ++d)
        grid->addWidget(new QLabel(dage[d], tider), 0, 1 + d);
    grid->addWidget(new QLabel(QStringLiteral("Morgen"), tider), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Eftermiddag"), tider), 2, 0);
    // Accepts nothing or 0:00 to 23:59, so "24:00" is refused. Empty must stay allowed, because
    // that is how a time is cleared.
    const auto *tidValidator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^$|^([01]?\\d|2[0-3]):[0-5]\\d$")), this);
    for (int i = 0; i < 20; ++i) {
        auto *ed = new QLineEdit(tider);
        ed->setObjectName(QStringLiteral("ed") + SfoTidsfelter()[i]);
        ed->setPlaceholderText(QStringLiteral("tt:mm"));
        ed->setValidator(tidValidator);
        ed->setMaximumWidth(60);
        edTider[i] = ed;
        connect(ed, &QLineEdit::editingFinished, this,
                [this, i] { shell::showErrorsOf([this, i] { timeEdited(i); }); });
    }
    // Each day owns four consecutive fields: morning from and to, then afternoon from and to.
    // Wednesday afternoon has d = 2 and p = 1, which gives 2 * 4 + 1 * 2 = 10 for the start and 11
    // for the end. SfoTidsfelter must keep that order.
    for (int d = 0; d < 5; ++d)
        for (int p = 0; p < 2; ++p) {
            auto *pair = new QHBoxLayout;
            pair->addWidget(edTider[d * 4 + p * 2]);
            pair->addWidget(new QLabel(QStringLiteral("-"), tider));
            pair->addWidget(edTider[d * 4 + p * 2 + 1]);
            grid->addLayout(pair, 1 + p, 1 + d);
        }

    auto *afregning = new QGroupBox(QStringLiteral("SFO afregning"), this);
    edTimetal = new QLineEdit(afregning);
    edTimetal->setObjectName(QStringLiteral("edTimetal"));
    edTimetal->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^$|^\\d{1,3}([,.]\\d{1,2})?$")), edTimetal));
    connect(edTimetal, &QLineEdit::textEdited, this, [this](const QString &Text) {
        shell::showErrorsOf([this, Text] {
            QString t = Text;
            t.replace(u',', u'.');
            setField(QStringLiteral("TIMETAL"), t.isEmpty() ? QVariant() : QVariant(t.toDouble()));
        });
    });
    deFraDato = new shell::DateEdit(afregning);
    deFraDato->setObjectName(QStringLiteral("deFraDato"));
    deTilDato = new shell::DateEdit(afregning);
    deTilDato->setObjectName(QStringLiteral("deTilDato"));
    connect(deFraDato, &QDateEdit::dateChanged, this, [this] {
        shell::showErrorsOf([this] { setField(QStringLiteral("FRA_DATO"), deFraDato->value()); });
    });
    connect(deTilDato, &QDateEdit::dateChanged, this, [this] {
        shell::showErrorsOf([this] { setField(QStringLiteral("TIL_DATO"), deTilDato->value()); });
    });
    cbFriplads = new QCheckBox(QStringLiteral("Fri plads"), afregning);
    cbFriplads->setObjectName(QStringLiteral("cbFriplads"));
    // Unlike textEdited, toggled also fires when code sets the box, which is why showRow blocks
    // its signals.
    connect(cbFriplads, &QCheckBox::toggled, this, [this](bool On) {
        shell::showErrorsOf([this, On] { setField(QStringLiteral("FRIPLADS"), On ? 1 : 0); });
    });
    btnBeregn = new QPushButton(QStringLiteral("&Beregn"), afregning);
    btnBeregn->setObjectName(QStringLiteral("btnBeregn"));
    connect(btnBeregn, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnBeregnClick(); }); });
    auto *form = new QFormLayout(afregning);
    auto *timetal = new QHBoxLayout;
    timetal->addWidget(edTimetal);
    timetal->addWidget(btnBeregn);
    form->addRow(QStringLiteral("Ugentligt timetal"), timetal);
    form->addRow(QStringLiteral("Periode, fra"), deFraDato);
    form->addRow(QStringLiteral("Periode, til"), deTilDato);
    form->addRow(QString(), cbFriplads);

    btnNulstil = new QPushButton(QStringLiteral("&Nulstil"), this);
    btnNulstil->setObjectName(QStringLiteral("btnNulstil"));
    btnNulstil->setProperty("danger", true);
    btnNulstil->setEnabled(false);
    connect(btnNulstil, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnNulstilClick(); }); });
    actSFOSave = new QAction(QStringLiteral("&Gem"), this);
    actSFOSave->setObjectName(QStringLiteral("actSFOSave"));
    actSFOCancel = new QAction(QStringLiteral("&Fortryd"), this);
    actSFOCancel->setObjectName(QStringLiteral("actSFOCancel"));
    connect(actSFOSave, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actSFOSaveExecute(); }); });
    connect(actSFOCancel, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actSFOCancelExecute(); }); });
    btnGem = ButtonForAction(actSFOSave, this, "btnGem");
    btnFortryd = ButtonForAction(actSFOCancel, this, "btnFortryd");

    auto *layout = new QVBoxLayout(this);
    auto *modul = new QHBoxLayout;
    modul->addWidget(new QLabel(QStringLiteral("Følgende moduler kan vælges:"), this));
    modul->addWidget(cbModul, 1);
    layout->addLayout(modul);
    layout->addWidget(tider);
    layout->addWidget(afregning);
    layout->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNulstil);
    buttons->addStretch();
    buttons->addWidget(btnGem);
    buttons->addWidget(btnFortryd);
    layout->addLayout(buttons);
    connect(&dsSFO, &db::DataSet::stateChanged, this, [this] { updateButtons(); });
    updateButtons();
}

// A write transaction left open is rolled back here, so closing the tab never commits anything.
TfrSFO::~TfrSFO()
{
    if (trWrite.active())
        trWrite.rollback();
}

// Gives an invalid QVariant when there is no row, so callers can convert without asking first: the
// module becomes 0, a date invalid and isNull() true.
QVariant TfrSFO::current(const QString &Field) const
{
    if (!dsSFO.active() || dsSFO.isEmpty())
        return {};
    return dsSFO.fieldByName(Field).variant();
}

void TfrSFO::LoadPerson(int PersonId_, int SkoleId_, bool Hovedskole)
{
    Loading = true;
    // Resets Loading on every way out, also when a query throws; otherwise ModulChanged would
    // ignore the user from then on.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{Loading};
    // The module list depends only on the school, so it is kept between pupils of the same school
    // unless Hovedskole is set. The comparison needs the old SkoleId and must come before the
    // assignment below.
    if (!dsluSFOModules.active() || Hovedskole || SkoleId != SkoleId_) {
        dsluSFOModules.close();
        dsluSFOModules.setParam(QStringLiteral("SKOLEID"), SkoleId_);
        dsluSFOModules.open();
        const QSignalBlocker block(cbModul);
        cbModul->clear();
        // The blank entry at index 0 stands for no module and carries 0, the same value that a
        // missing MODULID converts to.
        cbModul->addItem(QString(), 0);
        const int sfo = dsluSFOModules.fieldIndex(QStringLiteral("SFO"));
        const int modul = dsluSFOModules.fieldIndex(QStringLiteral("MODUL"));
        const int id = dsluSFOModules.fieldIndex(QStringLiteral("MODULID"));
        for (int r = 0; r < dsluSFOModules.recordCount(); ++r)
            cbModul->addItem(dsluSFOModules.value(r, sfo).toString() + QStringLiteral(": ") +
                                 dsluSFOModules.value(r, modul).toString(),
                             dsluSFOModules.value(r, id));
    }
    PersonId = PersonId_;
    SkoleId = SkoleId_;
    if (trWrite.active())
        trWrite.rollback();
    openSFO();
}

// Reads the row afresh and makes it the new starting point: IndlaestModulId keeps the module as
// stored, or 0 without a row, for ModulChanged to compare with. Reset is offered only when a
// module is stored.
void TfrSFO::openSFO()
{
    dsSFO.close();
    dsSFO.setParam(QStringLiteral("ELEVID"), PersonId);
    dsSFO.setParam(QStringLiteral("SKOLEID"), SkoleId);
    dsSFO.open();
    IndlaestModulId = current(QStringLiteral("MODULID")).toInt();
    btnNulstil->setEnabled(IndlaestModulId > 0);
    SetPendingEdits(false);
    showRow();
}

// Redraws all the widgets from the dataset. Both the flag and the blocked signals are there so
// that filling them does not count as an edit by the user.
void TfrSFO::showRow()
{
    showing = true;
    const QSignalBlocker b1(cbModul), b2(deFraDato), b3(deTilDato), b4(cbFriplads);
    // A module that is not in the list gives -1, which falls back to the blank entry.
    const int index = cbModul->findData(current(QStringLiteral("MODULID")).toInt());
    cbModul->setCurrentIndex(index < 0 ? 0 : index);
    for (int i = 0; i < 20; ++i) {
        const QVariant tid = current(SfoTidsfelter()[i]);
        edTider[i]->setText(tid.isNull() ? QString() : tid.toTime().toString(sfoTidFormat));
    }
    // Two decimals with trailing zeros cut: 12.5 becomes "12.50" and then "12.5", while 10 becomes
    // "10.00" and then "10". The zero before the point survives because the pattern is tied to the
    // end.
    const QVariant timetal = current(QStringLiteral("TIMETAL"));
    edTimetal->setText(
        timetal.isNull()
            ? QString()
            : QString::number(timetal.toDouble(), 'f', 2).remove(QRegularExpression("\\.?0+$")));
    deFraDato->setValue(current(QStringLiteral("FRA_DATO")).toDate());
    deTilDato->setValue(current(QStringLiteral("TIL_DATO")).toDate());
    cbFriplads->setChecked(current(QStringLiteral("FRIPLADS")).toInt() == 1);
    showing = false;
    updateButtons();
}

// Opens the row for editing once; further calls change nothing while it is in Edit or Insert. A
// pupil without a row gets a new one, with the pupil's id and module 0 set at once because the
// write procedure takes both.
void TfrSFO::editRow()
{
    if (dsSFO.state() == db::DataSet::State::Edit || dsSFO.state() == db::DataSet::State::Insert)
        return;
    if (dsSFO.isEmpty()) {
        dsSFO.append();
        dsSFO.setFieldValue(QStringLiteral("ELEVID"), PersonId);
        dsSFO.setFieldValue(QStringLiteral("MODULID"), 0);
    } else {
        dsSFO.edit();
    }
    SetPendingEdits(true);
}

void TfrSFO::setField(const QString &Field, const QVariant &Value)
{
    if (showing || !dsSFO.active())
        return;
    editRow();
    dsSFO.setFieldValue(Field, Value);
    updateButtons();
}

// Leaving a box also ends its editing, so an unchanged time must return early; otherwise tabbing
// through the boxes would mark the row as edited. An invalid time throws before the dataset is
// touched.
void TfrSFO::timeEdited(int Index)
{
    const QString text = edTider[Index]->text().trimmed();
    const QTime tid = parseSfoTid(text);
    if (!text.isEmpty() && !tid.isValid())
        throw std::runtime_error("Ugyldigt klokkeslæt: " + text.toStdString());
    const QVariant old = current(SfoTidsfelter()[Index]);
    if (old.isNull() ? text.isEmpty() : old.toTime() == tid)
        return;
    setField(SfoTidsfelter()[Index], text.isEmpty() ? QVariant() : QVariant(tid));
}

// A newly chosen module copies its standard times into the row. Going back to the loaded module,
// or to the blank entry, changes MODULID alone and leaves the times as they are.
void TfrSFO::ModulChanged(int ModulId)
{
    if (Loading || !dsSFO.active())
        return;
    if (ModulId == IndlaestModulId || ModulId == 0) {
        if (ModulId != current(QStringLiteral("MODULID")).toInt())
            setField(QStringLiteral("MODULID"), ModulId);
        return;
    }
    // This must come before the direct setFieldValue calls below, since setField is what puts the
    // row into edit state.
    setField(QStringLiteral("MODULID"), ModulId);
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT * FROM TSFOMODUL WHERE ID = :SFOModulId"));
    q.setParam(QStringLiteral("SFOModulId"), ModulId);
    q.execQuery();
    if (!q.eof())
        for (const QString &felt : SfoTidsfelter())
            dsSFO.setFieldValue(felt, q.fieldByName(felt).variant());
    if (current(QStringLiteral("FRA_DATO")).isNull())
        dsSFO.setFieldValue(QStringLiteral("FRA_DATO"), Bruger().Arbejdsdato);
    // The copied values went past the widgets, so they are drawn again.
    showRow();
}

// Counts from the times in the dataset, not from the text boxes; a null time goes in as an invalid
// QTime. The redraw is needed because setField does not update the hours box.
void TfrSFO::btnBeregnClick()
{
    if (!dsSFO.active())
        return;
    std::array<QTime, 20> tider;
    for (int i = 0; i < 20; ++i)
        tider[i] = current(SfoTidsfelter()[i]).toTime();
    setField(QStringLiteral("TIMETAL"), SfoTimetal(tider));
    showRow();
}

bool TfrSFO::actSFOSaveExecute()
{
    const QString fejl = SfoPeriodeFejl(current(QStringLiteral("FRA_DATO")).toDate(),
                                        current(QStringLiteral("TIL_DATO")).toDate());
    if (!fejl.isEmpty()) {
        Dialogs().error(QStringLiteral("Gem SFO fejlede:\r\n") + fejl);
        return false;
    }
    // The tab is disabled during the write, and the local struct enables it again on success as
    // well as on failure.
    setEnabled(false);
    struct Enable
    {
        QWidget *w;
        ~Enable() { w->setEnabled(true); }
    } enable{this};
    try {
        db::TransactionGuard guard(trWrite);
        dsSFO.applyUpdates(trWrite);
        guard.commit();
        // The cached changes are let go only after the database commit, so a failed write still
        // has them for another try.
        dsSFO.commitUpdates();
    } catch (const std::exception &e) {
        // The edits stay on screen, so the user can mend them and save again.
        Dialogs().error(QStringLiteral("Gem SFO fejlede:") + QString::fromUtf8(e.what()));
        return false;
    }
    openSFO();
    return true;
}

// Drops the cached changes and redraws the row as it was loaded, without asking the database
// again.
void TfrSFO::actSFOCancelExecute()
{
    if (dsSFO.active())
        dsSFO.cancelUpdates();
    if (trWrite.active())
        trWrite.rollback();
    SetPendingEdits(false);
    showRow();
}

// Takes effect at once, with no separate save: the row is written with module 0 rather than
// deleted. Changes already pending in the same row go along with it. Errors are not caught here
// but pass to the caller.
void TfrSFO::btnNulstilClick()
{
    if (!Dialogs().askYesNo(QStringLiteral("Vil du nulstille SFO?"), QStringLiteral("Bekræft")))
        return;
    Loading = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{Loading};
    editRow();
    dsSFO.setFieldValue(QStringLiteral("MODULID"), 0);
    db::TransactionGuard guard(trWrite);
    dsSFO.applyUpdates(trWrite);
    guard.commit();
    dsSFO.commitUpdates();
    openSFO();
    btnNulstil->setEnabled(false);
}

void TfrSFO::updateButtons()
{
    // Pending updates count too, because a row may have left Edit or Insert and still not be
    // written.
    const bool editing = dsSFO.state() == db::DataSet::State::Edit ||
                         dsSFO.state() == db::DataSet::State::Insert || dsSFO.updatesPending();
    actSFOSave->setEnabled(editing);
    actSFOCancel->setEnabled(editing);
}
