#pragma once

// The pupil's subscriptions tab: the pupil's subscriptions with their dates and share, and the
// subsidies of the focused subscription; and the bulk commands that give or end subscriptions of
// many pupils for the enrolment and household windows.

#include "core/db/decimal.h"
#include "shell/forms/base_frame.h"

#include <memory>
#include <QHash>
#include <QString>

class QGroupBox;
class QPushButton;
class QSpinBox;
class TUvoIntegration;

namespace db {
class DataSet;
class DataSetModel;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
namespace shell {
class DateEdit;
}

class TfrAbonnement : public TZopBaseFrame
{
    Q_OBJECT

public:
    explicit TfrAbonnement(QWidget *Owner);
    ~TfrAbonnement() override;

    // The frame writes in a transaction of its own unless its host binds another.
    void SetTransactions(db::Transaction &ReadTransaction, db::Transaction &UpdateTransaction);
    void LoadPupil(int PupilId);
    // Reopens the list with the controls still.
    void Refresh();

    // Asks for types and dates and creates subscriptions for the pupils (a comma list).
    void AddSubscriptionsToPupils(const QString &PupilIds);
    // Asks for the pupils' types and an end date (or removal) and ends them.
    void EndSubscriptionsOfPupils(const QString &PupilIds);

    void btnTilfoejClick();
    void btnFjernClick();
    void btnGemClick();
    // The type dialog for the focused subsidy row (a new one when there is none).
    void VaelgTilskudsType();
    void NytTilskud();
    void SletTilskud();
    // The rules before a subsidy is saved, then the save and the commit.
    void PostTilskud();

    bool SavePendingEdits() override;
    void DiscardPendingEdits() override;

    int PupilId() const { return pupilId; }
    db::DataSet &Abonnementer() const { return *dsAbonnement; }
    db::DataSet &Tilskud() const { return *dsTilskud; }
    db::DataSet &TilskudsTyper() const { return *dsTyper; }

    grid::GridView *cxgAbonnement;
    QGroupBox *gbDato;
    shell::DateEdit *deStartDato;
    shell::DateEdit *deSlutDato;
    QSpinBox *seBetalingspct;
    QPushButton *btnTilfoej;
    QPushButton *btnFjern;
    QPushButton *btnGem;
    QGroupBox *gbTilskud;
    grid::GridView *cxgTilskud;
    QPushButton *btnTilskudNy;
    QPushButton *btnTilskudVaelg;
    QPushButton *btnTilskudSlet;

private:
    struct TType
    {
        QString Navn;
        bool ErSu = false;
        db::Decimal TerminsBeloeb;
        int Aar = 0;
    };

    void abonnementChanged();
    void showAbonnement();
    void datoEdited(shell::DateEdit *Edit);
    void pctEdited(int Value);
    void editRow();
    void postPendingTilskud();
    void loadTyper();
    void updateButtons();
    int currentAbonnementId() const;

    std::unique_ptr<db::Transaction> ownWrite;
    db::Transaction *read;
    db::Transaction *write;
    std::unique_ptr<TUvoIntegration> uvo;
    std::unique_ptr<db::DataSet> dsAbonnement;
    std::unique_ptr<db::DataSet> dsTilskud;
    std::unique_ptr<db::DataSet> dsTyper;
    std::unique_ptr<db::DataSetModel> abonnementModel;
    std::unique_ptr<db::DataSetModel> tilskudModel;
    QHash<int, TType> typer;
    int pupilId = 0;
    bool showing = false;
};
