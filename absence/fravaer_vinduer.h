#pragma once

// The boxes the registration windows fill alike: the classes of a registration kind and the
// reasons offered.

#include "absence/fravaer_registrering.h"
#include "shell/forms/base_form.h"

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QListWidget;
class QMenu;
namespace db {
class Transaction;
}
namespace grid {
class GridView;
}

// A line of the class box.
struct TKlasse
{
    int Id = 0;
    int Klassetrin = 0;
};

namespace absence {

// What the three registration windows share: a write transaction of their own (so that "No"
// drops nothing another window posted), the save of the changed cells in it, the question
// before unsaved changes are dropped when the window closes, and the grid's print menu.
class TFravaerRegistreringForm : public TBaseForm
{
    Q_OBJECT

public:
    TFravaerRegistreringForm(QWidget *Owner, const QString &Name);
    ~TFravaerRegistreringForm() override;

    // Asks before the changes are dropped; a failed save keeps the window open.
    void done(int result) override;

protected:
    virtual void AskSave() = 0;
    // AskSave with a refused save shown: false while the changes stay.
    bool AskSaveShowingErrors();
    // Enter belongs to the grid and the note box: no button takes it as the default.
    void NoDefaultButtons();
    // Puts the class box back on the class shown, without a change.
    void KeepKlasse(QComboBox &Box, const std::vector<TKlasse> &Klasser, int KlasseId);
    // One call of the procedure per row and then Extra, committed together. Any failure rolls
    // back all of it and propagates, so the caller marks nothing as saved.
    QList<std::optional<QVariantMap>>
    SaveCells(const QString &Procedure, const QList<TParamRow> &Rows,
              const std::function<void(db::Transaction &)> &Extra = {});
    // The grid's context menu ("pmFravaer").
    QMenu *GridMenu(grid::GridView &Grid);
    // An action of the menu whose handler's errors reach the user.
    QAction *MenuAction(const QString &Text, const QString &Name, std::function<void()> Handler);

    // The group "Visningsdato" of the month windows: "<<", the month text, ">>" and the button
    // that goes to the work date's month, captioned Aktuel.
    struct TMaanedsSkift
    {
        QGroupBox *Group = nullptr;
        QLabel *Tekst = nullptr;
        QPushButton *Forrige = nullptr;
        QPushButton *Naeste = nullptr;
        QPushButton *Aktuel = nullptr;
    };
    TMaanedsSkift MonthStepper(const QString &TekstName, const QString &Aktuel);
    // Ctrl+Left and Ctrl+Right press "<<" and ">>" where they are enabled; true when taken.
    static bool StepKey(const TMaanedsSkift &Skift, int Key, Qt::KeyboardModifiers Modifiers);

    std::unique_ptr<db::Transaction> trWrite;
};

// The base classes of the current school and school year whose level registers by FravaerType;
// the line of SelectedId is chosen, else the first. Emits no change while it fills.
std::vector<TKlasse> FillKlasseBox(QComboBox &Box, int FravaerType, int SelectedId);
// The offered reasons into Opslag and the list box, one line each, in reason order.
void FillAarsagBox(QListWidget &Box, TAarsagsOpslag &Opslag, bool Ordered);
// The school's extended-absence setting.
bool UdvidetFravaer();

} // namespace absence

// "Registrer fravær..." on a class: the lesson, day or month window by the registration kind of
// the class's level at the current school.
void ShowFravaerRegistrering(int KlasseId, const QString &Caption, QWidget *Owner);
