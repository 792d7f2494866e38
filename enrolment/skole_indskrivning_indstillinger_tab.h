#pragma once

#include "shell/forms/base_frame.h"

#include <QHash>
#include <QList>

class AUnitOfWork;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class TDataObject;
class TDataObjectDataSource;
class TIndskrivningIndstillinger;

namespace db {
class Database;
}
namespace grid {
class GridView;
}
namespace Skole {
class TSkole;
}

// "Indstillinger" of the enrolment overview: per administered school whether it takes part, its
// district and the wishes it offers, and the municipality's web enrolment settings. Every change
// is written at once (after a grid row is posted, when a web control is left), so the tab never
// holds pending edits; a user outside the administration sees everything read-only.
class TfrSkoleIndskrivningIndstillinger : public TZopBaseFrame
{
    Q_OBJECT

public:
    TfrSkoleIndskrivningIndstillinger(QWidget *Owner, db::Database &Database,
                                      AUnitOfWork &UnitOfWork,
                                      TIndskrivningIndstillinger &Indstillinger, int KommuneId,
                                      bool MaaRedigere);
    ~TfrSkoleIndskrivningIndstillinger() override;

    bool SavesWhenLeft() const override { return true; }

    // tsIndstillingerShow: the schools are given to the grid on the first showing only.
    void Show();
    // KommuneIndstillingerControlExit: the controls into the settings object, then the commit.
    void KommuneIndstillingerControlExit();
    // After a grid row is posted: the changed schools are written.
    void SkoleRowPosted();
    // The links of the web form; only http and https addresses are opened.
    void OpenLink(const QString &Name);
    QString LinkAddress(const QString &Name) const;
    // The set-up dialogs of the buttons "SFOer...", "Terminer...", "Børnehaver...",
    // "Tekster..." and "Spørgsmål...".
    void VisSFOer();
    void VisTerminer();
    void VisBornehaver();
    void VisTekster();
    void VisSpoergsmaal();

    grid::GridView *grdSkoleIndstillinger = nullptr;
    QDateTimeEdit *deWebFra = nullptr;
    QDateTimeEdit *deWebTil = nullptr;
    QHash<QString, QCheckBox *> Flags; // by the settings property
    QGroupBox *gbWeb = nullptr;
    QHash<QString, QLabel *> Links;        // by objectName
    QHash<QString, QPushButton *> Knapper; // by objectName
    bool ReadOnly() const { return !maaRedigere; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void fillFromSettings();

    db::Database *database;
    AUnitOfWork *unitOfWork;
    TIndskrivningIndstillinger *indstillinger;
    int kommuneId;
    bool maaRedigere;
    bool shown = false;
    bool filling = false;
    QList<Skole::TSkole *> skoler;
    QList<TDataObject *> objekter;
    TDataObjectDataSource *source = nullptr;
};
