/*
 * Shows the teams of the user's current school with their given and finished marks, and opens the
 * grades of a chosen team. Ticks are edited directly in dsHold and written in the write
 * transaction of the grade data, which is committed once the row is back in browse state.
 * SavePending() does the same for an edit still open, and runs before the grades are shown and
 * when the window closes.
 */
#include "grades/karakter_hold_kontrol.h"

#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/wait_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows a check mark for the value 1 and nothing for other values, null included.
grid::Column kontrolAfgivet(const QString &field, const QString &caption, bool visible)
{
    grid::Column c(field, caption, {}, visible, 40);
    c.displayText = [](const QVariant &v) {
        return v.toInt() == 1 ? QStringLiteral("✔") : QString();
    };
    return c;
}

grid::Column kontrolFaerdig(const QString &field, const QString &caption, bool visible)
{
    grid::Column c(field, caption, {}, visible, 80);
    c.checkBox = true;
    return c;
}

} // namespace

TfrmKarakterHoldKontrol::TfrmKarakterHoldKontrol(QWidget *Owner, TKarakter &Karakter)
    : TBaseForm(Owner)
    , karakter(Karakter)
{
    setObjectName(QStringLiteral("frmKarakterHoldKontrol"));
    setWindowTitle(QStringLiteral("Karakteroversigt"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    model = new db::DataSetModel(&dsHold, this);
    cxgHold = new grid::GridView(this);
    cxgHold->setObjectName(QStringLiteral("cxgHold"));
    cxgHold->setSourceModel(model);
    cxgHold->setKeyField(QStringLiteral("HOLD_ID"));
    // Both SP2 columns are shown only when the school's setting is 3. They are hidden rather than
    // left out, so the column list is the same for every school.
    const bool sp2 = TKarakterSkoleIndstillinger::GetKarakterSpAntal() == 3;
    cxgHold->setColumns({
        grid::Column(QStringLiteral("HOLD_ID"), {}, {}, false),
        grid::Column(QStringLiteral("BETEGNELSE"), QStringLiteral("Hold"), {}, true, 160),
        grid::Column(QStringLiteral("FAG_BESKRIVELSE"), QStringLiteral("Fag"), {}, true, 140),
        grid::Column(QStringLiteral("LARER_NAVN"), QStringLiteral("Lærer"), {}, true, 160),
        kontrolAfgivet(QStringLiteral("SP1_AFGIVET"), QStringLiteral("SP1"), true),
        kontrolFaerdig(QStringLiteral("SP1_FAERDIG"), QStringLiteral("SP1 Færdig"), true),
        kontrolAfgivet(QStringLiteral("SP2_AFGIVET"), QStringLiteral("SP2"), sp2),
        kontrolFaerdig(QStringLiteral("SP2_FAERDIG"), QStringLiteral("SP2 Færdig"), sp2),
        kontrolAfgivet(QStringLiteral("SPS_AFGIVET"), QStringLiteral("SPS"), true),
        kontrolFaerdig(QStringLiteral("SPS_FAERDIG"), QStringLiteral("SPS Færdig"), true),
    });
    // A tick is posted by the grid at once; it is stored for good straight after.
    connect(&dsHold, &db::DataSet::rowChanged, this, [this] {
        // A row still being edited is left alone, and without an active transaction there is
        // nothing to commit.
        if (dsHold.state() == db::DataSet::State::Browse &&
            karakter.Data().WriteTransaction().active())
            shell::showErrorsOf([this] { karakter.Data().WriteTransaction().commit(); });
    });
    connect(cxgHold, &QAbstractItemView::doubleClicked, this, [this] { VisKarakterer(); });

    btnVisKarakterer = new QPushButton(QStringLiteral("Vis karakterer"), this);
    btnVisKarakterer->setObjectName(QStringLiteral("btnVisKarakterer"));
    btnLuk = new QPushButton(QStringLiteral("Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    connect(btnVisKarakterer, &QPushButton::clicked, this, [this] { VisKarakterer(); });
    // Closing with reject does not discard ticks, because done() saves them whatever the result.
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnVisKarakterer);
    buttons->addStretch();
    buttons->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxgHold, 1);
    layout->addLayout(buttons);
    resize(900, 560);

    ShowWait(this, {}, Qt::WaitCursor);
    try {
        // The wait window is hidden on both ways out. An error is passed on, so the constructor
        // fails and no window without data is left behind.
        karakter.Data().OpenHoldlisteKontrol(dsHold, Bruger().AktuelSkoleId, Bruger().Arbejdsdato);
    } catch (...) {
        HideWait();
        throw;
    }
    HideWait();
}

// Reads by row number and leaves the current record where it is, so it can be called while a team
// is selected.
QStringList TfrmKarakterHoldKontrol::HoldIds() const
{
    QStringList ids;
    const int column = dsHold.fieldIndex(QStringLiteral("HOLD_ID"));
    for (int row = 0; row < dsHold.recordCount(); ++row)
        ids << dsHold.value(row, column).toString();
    return ids;
}

// The post comes first so that an open edit is part of what is committed. The transaction is
// started if needed, which lets the commit run even when nothing was pending.
void TfrmKarakterHoldKontrol::SavePending()
{
    if (dsHold.state() == db::DataSet::State::Edit)
        dsHold.post();
    db::Transaction &write = karakter.Data().WriteTransaction();
    write.startIfNeeded();
    write.commit();
}

// Pending ticks are saved first, so the grades window opens on stored data; this happens even when
// no row is selected and nothing is opened.
void TfrmKarakterHoldKontrol::VisKarakterer()
{
    shell::showErrorsOf([this] {
        SavePending();
        const int row = cxgHold->currentSourceRow();
        if (row < 0)
            return;
        dsHold.setRecNo(row);
        const int holdId = dsHold.fieldByName(QStringLiteral("HOLD_ID")).asInteger();
        if (karakter.ShowKaraktererForHold(this, holdId, HoldIds()) == QDialog::Accepted) {
            // The row is made current again before the refresh, which then rereads that one record
            // instead of the whole list. After a cancelled grades window the row is left as it
            // was.
            dsHold.setRecNo(row);
            dsHold.refreshRecord();
        }
    });
}

void TfrmKarakterHoldKontrol::done(int result)
{
    shell::showErrorsOf([this] { SavePending(); });
    TBaseForm::done(result);
}
