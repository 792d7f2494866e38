#pragma once

// The pupil window's "Historik" tab: the pupil's base-class lines of all school years, entered,
// edited and removed, moved to another base class, given a level of the pupil's own, and brought
// in from KMD.

#include "shell/forms/base_frame.h"

#include <memory>
#include <QDate>

class QAction;
class QMenu;
class QPushButton;
class TFPupils;
class TPeriodeModel;
class TZopAuditLogFormat;

namespace db {
class Transaction;
}
namespace grid {
class GridView;
}

class TfrHistorik : public TfrBaseFrame
{
    Q_OBJECT

    // The tab's own: a refused line rolls back nothing of another tab's.
    std::unique_ptr<db::Transaction> write;
    std::unique_ptr<db::DataSet> historik;

public:
    explicit TfrHistorik(QWidget *Owner = nullptr);
    ~TfrHistorik() override;

    static QString SelectSQL();

    TFPupils *PupilWindow = nullptr;
    db::DataSet &dsHistorik;

    void LoadPerson(int ElevId) override;
    void actOpretExecute() override;
    void actRedigerExecute() override;
    void actFjernExecute() override;

    // The menu's items for the selected line, as each opening of pmHistorik fills them.
    void pmHistorikPopup();
    void StamklasseClick(int HoldId);
    void PersonligtKlassetrinClick(int Trin);
    void miImportKMDClick();
    void miRedigerKlasserClick();

    grid::GridView *cxgHistorik;
    QPushButton *btnOpret;
    QPushButton *btnRediger;
    QPushButton *btnFjern;
    QMenu *pmHistorik;
    QMenu *miPersonligtKlassetrin;
    QMenu *miStamklasse;
    QAction *miKMDSeparator;
    QAction *miImportKMD;

private:
    // The actions' work; their errors reach the user in an error box.
    void opretLinje();
    void redigerLinje();
    void fjernLinje();
    void reloadPupils();
    bool locateFirstSelected();
    bool egenDatabase() const;
    std::unique_ptr<TZopAuditLogFormat> createAudit(const QString &ShortMessage,
                                                    const QString &FullMessage) const;
    void sendAudit(std::unique_ptr<TZopAuditLogFormat> Record);

    std::unique_ptr<TPeriodeModel> model;
};

// Dates of the history's audit records: the date as text, an empty date as the zero date.
QString HistorikLogDato(const QDate &Dato);
