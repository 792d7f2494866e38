/*
 * Gives the absence registration windows a common base form and common ways of filling their class
 * and reason boxes, and opens the window that fits a class. A derived window supplies AskSave;
 * both done and AskSaveShowingErrors run it and learn from a flag whether it came through.
 * SaveCells writes changed cells in the form's own transaction trWrite, while the boxes are read
 * through the shared read transaction. FillKlasseBox and KeepKlasse share one rule: the position
 * in the TKlasse vector is the row in the box.
 */
#include "absence/fravaer_vinduer.h"

#include "absence/dags_fravaer.h"
#include "absence/lektions_fravaer.h"
#include "absence/maaneds_fravaer.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>

namespace absence {

TFravaerRegistreringForm::TFravaerRegistreringForm(QWidget *Owner, const QString &Name)
    : TBaseForm(Owner)
    , trWrite(std::make_unique<db::Transaction>(&DM().pFIBDatabase))
{
    setObjectName(Name);
}

TFravaerRegistreringForm::~TFravaerRegistreringForm()
{
    // A transaction still active here holds writes that were not committed; they are dropped with
    // the window.
    if (trWrite->active())
        trWrite->rollback();
}

void TFravaerRegistreringForm::done(int result)
{
    bool ok = true;
    // An exception from AskSave skips the second assignment, so ok stays false and the base done,
    // which would close the dialog, is not reached.
    shell::showErrorsOf([&] {
        ok = false;
        AskSave();
        ok = true;
    });
    if (ok)
        TBaseForm::done(result);
}

bool TFravaerRegistreringForm::AskSaveShowingErrors()
{
    bool settled = false;
    shell::showErrorsOf([&] {
        AskSave();
        settled = true;
    });
    return settled;
}

void TFravaerRegistreringForm::NoDefaultButtons()
{
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

void TFravaerRegistreringForm::KeepKlasse(QComboBox &Box, const std::vector<TKlasse> &Klasser,
                                          int KlasseId)
{
    for (std::size_t i = 0; i < Klasser.size(); ++i)
        if (Klasser[i].Id == KlasseId) {
            // Without the blocker, moving the box back would fire its change signal and look like
            // a new choice of class.
            const QSignalBlocker block(Box);
            Box.setCurrentIndex(int(i));
        }
}

QList<std::optional<QVariantMap>>
TFravaerRegistreringForm::SaveCells(const QString &Procedure, const QList<TParamRow> &Rows,
                                    const std::function<void(db::Transaction &)> &Extra)
{
    // Rows may be empty while Extra still has something to write; with neither, no transaction is
    // started and the result is empty.
    if (Rows.isEmpty() && !Extra)
        return {};
    db::TransactionGuard guard(*trWrite);
    QList<std::optional<QVariantMap>> results =
        KoerProcedure(DM().pFIBDatabase, *trWrite, Procedure, Rows);
    // Extra runs after the rows in the same transaction, so it sees what they wrote, and an
    // exception from it leaves before the commit.
    if (Extra)
        Extra(*trWrite);
    guard.commit();
    return results;
}

QMenu *TFravaerRegistreringForm::GridMenu(grid::GridView &Grid)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmFravaer"));
    Grid.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&Grid, &QWidget::customContextMenuRequested, menu,
            [&Grid, menu](QPoint p) { menu->popup(Grid.viewport()->mapToGlobal(p)); });
    return menu;
}

TFravaerRegistreringForm::TMaanedsSkift
TFravaerRegistreringForm::MonthStepper(const QString &TekstName, const QString &Aktuel)
{
    TMaanedsSkift s;
    s.Group = new QGroupBox(QStringLiteral("Visningsdato"), this);
    s.Tekst = new QLabel(s.Group);
    s.Tekst->setObjectName(TekstName);
    s.Tekst->setAlignment(Qt::AlignCenter);
    s.Forrige = new QPushButton(QStringLiteral("<<"), s.Group);
    s.Forrige->setObjectName(QStringLiteral("btnForrige"));
    s.Forrige->setToolTip(QStringLiteral("CTRL + VENSTREPIL"));
    s.Naeste = new QPushButton(QStringLiteral(">>"), s.Group);
    s.Naeste->setObjectName(QStringLiteral("btnNaeste"));
    s.Naeste->setToolTip(QStringLiteral("CTRL + HØJREPIL"));
    s.Aktuel = new QPushButton(Aktuel, s.Group);
    s.Aktuel->setObjectName(QStringLiteral("btnAktuel"));
    auto *layout = new QHBoxLayout(s.Group);
    layout->addWidget(s.Forrige);
    layout->addWidget(s.Tekst, 1);
    layout->addWidget(s.Naeste);
    layout->addWidget(s.Aktuel);
    return s;
}

bool TFravaerRegistreringForm::StepKey(const TMaanedsSkift &Skift, int Key,
                                       Qt::KeyboardModifiers Modifiers)
{
    // Other modifiers are not looked at, so Ctrl+Shift+Left steps as well.
    if (!Modifiers.testFlag(Qt::ControlModifier) || (Key != Qt::Key_Left && Key != Qt::Key_Right))
        return false;
    QPushButton *button = Key == Qt::Key_Left ? Skift.Forrige : Skift.Naeste;
    // At a disabled button the month stays, yet the key still counts as taken.
    if (button->isEnabled())
        button->click();
    return true;
}

QAction *TFravaerRegistreringForm::MenuAction(const QString &Text, const QString &Name,
                                              std::function<void()> Handler)
{
    auto *action = new QAction(Text, this);
    action->setObjectName(Name);
    connect(action, &QAction::triggered, this,
            [Handler = std::move(Handler)] { shell::showErrorsOf(Handler); });
    return action;
}

std::vector<TKlasse> FillKlasseBox(QComboBox &Box, int FravaerType, int SelectedId)
{
    const QSignalBlocker blocker(Box);
    std::vector<TKlasse> klasser;
    Box.clear();
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead, KlasserSql());
    DM().pFIBTransactionRead.startIfNeeded();
    q.setParam("SKOLE_ID", Bruger().AktuelSkoleId);
    q.setParam("SKOLEAR", Bruger().Skoleaar);
    q.setParam("FRAVAER_TYPE", FravaerType);
    q.execQuery();
    // Row 0 is the fallback when SelectedId is not among the classes. With the ids 7, 9 and 12 and
    // SelectedId 9, the size is 2 once 9 has been added, so selected becomes 1.
    int selected = 0;
    for (; !q.eof(); q.next()) {
        klasser.push_back(
            {q.fieldByName("ID").asInteger(), q.fieldByName("KLASSETRIN").asInteger()});
        Box.addItem(q.fieldByName("BETEGNELSE").asString());
        if (klasser.back().Id == SelectedId)
            selected = int(klasser.size()) - 1;
    }
    Box.setCurrentIndex(klasser.empty() ? -1 : selected);
    return klasser;
}

void FillAarsagBox(QListWidget &Box, TAarsagsOpslag &Opslag, bool Ordered)
{
    // Opslag is filled first because the list lines are built from it by index. The reason's id is
    // kept in UserRole, so a line leads to its reason without its text.
    Opslag.Fill(
        LaesAarsager(DM().pFIBDatabase, DM().pFIBTransactionRead, UdvidetFravaer(), Ordered));
    Box.clear();
    for (int i = 0; i < Opslag.Aarsager().size(); ++i) {
        auto *item = new QListWidgetItem(Opslag.Linje(i), &Box);
        item->setData(Qt::UserRole, Opslag.Aarsager().at(i).Id);
    }
}

bool UdvidetFravaer()
{
    const TSkole *skole = Bruger().Skole.get();
    return skole && skole->UdvidetFravaer == 1;
}

} // namespace absence

void ShowFravaerRegistrering(int KlasseId, const QString &Caption, QWidget *Owner)
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT KLASSETRIN FROM THOLD WHERE ID = :ID"));
    DM().pFIBTransactionRead.startIfNeeded();
    q.setParam("ID", KlasseId);
    q.execQuery();
    const int trin = q.eof() ? -1 : q.fieldByName("KLASSETRIN").asInteger();
    q.close();
    const TSkole *skole = Bruger().Skole.get();
    // A class that was not found is looked up with level -1, and without a school the kind is 1.
    // Kinds other than 0 and 2 open the day window.
    const int kind = skole ? skole->FravaerIndstillinger.GetFravaerType(trin) : 1;
    if (kind == 0)
        ShowLektionsFravaer(KlasseId, Owner);
    else if (kind == 2)
        ShowMaanedsFravaer(KlasseId, Owner);
    else
        ShowDagsFravaer(KlasseId, Caption, Owner);
}
