#pragma once

// The "Familie" tab: the persons related to a pupil (parents, custodians, siblings and other
// relations), the contact data of the focused one, the groups that person belongs to and, at
// private schools, whether the person pays for the pupil. The pupil window, the siblings per
// household and the waiting list host it.

#include "shell/forms/base_frame.h"

#include <functional>
#include <memory>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TFPupils;

namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}

class TfrFamilie : public TZopBaseFrame
{
    Q_OBJECT

    std::unique_ptr<db::Transaction> write; // before the data sets that write in it
    std::unique_ptr<db::DataSet> relationer, relationGrupper, grupper;

public:
    explicit TfrFamilie(QWidget *Owner = nullptr);
    ~TfrFamilie() override;

    static QString SelectSQL();

    int ElevId = 0;
    QString Klassebetegnelse;
    // The hosting pupil window, when it is one; persons are then shown in it.
    TFPupils *PupilWindow = nullptr;
    // After every add, edit or remove of a relation.
    std::function<void(TfrFamilie &Sender)> OnChanged;

    void LoadPerson(int ElevId, const QString &Klassebetegnelse);
    void SetGrupperTabVisible(bool Visible);

    db::Transaction &trWrite;
    db::DataSet &dsRelationer;
    db::DataSet &dsRelationGrupper;
    db::DataSet &dsluGrupper;

    void actTilfoejExecute();
    void actRedigerExecute();
    void actFjernExecute();
    void actVisIElevvindueExecute();
    void actVisKontokortExecute();
    void actKoerAbonnementExecute();
    void actGruppeTilfoejExecute();
    void actGruppeFjernExecute();
    void actGruppeRedigerExecute();

    grid::GridView *cxgRelationer;
    QTabWidget *pcFamilie;
    QWidget *tsPersonData;
    QWidget *tsGrupper;
    QLineEdit *edFornavn;
    QLineEdit *edEfternavn;
    QLineEdit *edAdresse1;
    QLineEdit *edAdresse2;
    QLineEdit *edPostnr;
    QLineEdit *edBynavn;
    QLineEdit *edTlfHjem;
    QLineEdit *edTlfMobil;
    QLineEdit *edTlfArb;
    QLineEdit *edEmail;
    QPlainTextEdit *mKommentar;
    QLabel *lblDebitornr;
    QLineEdit *edDebitornr;
    QAction *actTilfoej;
    QAction *actRediger;
    QAction *actFjern;
    QAction *actVisIElevvindue;
    QAction *actVisKontokort;
    QAction *actKoerAbonnement;
    QAction *sepBetaler;
    QAction *actGruppeTilfoej;
    QAction *actGruppeFjern;
    QAction *actGruppeRediger;
    QPushButton *btnRediger;
    QPushButton *btnTilfoej;
    QPushButton *btnFjern;
    grid::GridView *cxgGrupper;
    QPushButton *btnGruppeTilfoej;
    QPushButton *btnGruppeFjern;
    QMenu *pmRelationer;
    QMenu *pmGrupper;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    int relationChanges = 0; // how often a relation was shown, so reload shows it once
    void reload(const QVariant &FocusId);
    void relationChanged();
    void showRelation();
    void openGroups();
    void setSecret(QLineEdit *Box, bool Secret, const QString &Hint);
    void changed();
    int currentRelId() const;

    std::unique_ptr<db::DataSetModel> relationerModel;
    std::unique_ptr<db::DataSetModel> grupperModel;
    std::unique_ptr<db::DataSetModel> luGrupperModel;
    grid::GridView *cxgluGrupper;
};
