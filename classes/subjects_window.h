#pragma once

#include "shell/forms/base_form.h"

#include <functional>
#include <memory>

namespace db {
class DataSet;
class Transaction;
} // namespace db
namespace grid {
class GridView;
}
class QAction;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TFagDisciplinService;
class TListeModel;

// "Tilføj fag" / "Tilføj disciplin": the name, short name and English name of a new row. OK runs
// the callback of the mode and closes only when it succeeded.
class TfrmTilfojFagDisciplin : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmTilfojFagDisciplin(QWidget *Owner);

    // The callbacks tell whether the row was added; a refusal has been shown by then.
    std::function<bool()> TilfojFag;
    std::function<bool()> TilfojDisciplin;

    int VisTilfojFag();
    int VisTilfojDisciplin();

    QString Betegnelse() const;
    QString KortBetegnelse() const;
    QString BetegnelseEngelsk() const;

    void OKClick();

    QLineEdit *edBetegnelse, *edKortBetegnelse, *edBetegnelseEngelsk;
    QPushButton *btnOK, *btnAnnuller;

private:
    void UpdateOK();

    bool disciplin = false;
};

// "Rediger fag" (and its disciplines for a private school with its own database): the standard
// subjects and disciplines read-only beside the school's own, which are added, edited and deleted
// (made inactive). Every post and delete is committed at once, in a transaction of its own, so
// that the preferences window that opens it keeps its own pending edits.
class TfrmRedigerFag : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmRedigerFag(QWidget *Owner);
    ~TfrmRedigerFag() override;

    db::DataSet &Fag() { return *dsFag; }
    db::DataSet &Discipliner() { return *dsDiscipliner; }

    // Whether the row of the list may be edited: only rows that a school created.
    bool EditFagEnabled(int Row) const;
    bool EditDisciplinEnabled(int Row) const;

    // An edit of one cell, posted as the grid posts it; false when it was refused.
    bool RetFag(int Row, const QString &Field, const QVariant &Value);
    bool RetDisciplin(int Row, const QString &Field, const QVariant &Value);

    void TilfojFagClick();
    void TilfojDisciplinClick();
    void SletFagClick();
    void SletDisciplinClick();
    void TilfojClick(); // "&Tilføj..." on the visible tab

    QTabWidget *pcFag;
    QWidget *tsFag, *tsDiscipliner;
    grid::GridView *cxgFag, *cxgDiscipliner;
    QAction *actTilfojFag, *actSletFag, *actTilfojDisciplin, *actSletDisciplin;
    QPushButton *btnTilfoj, *btnLuk;

private:
    bool PostFag();
    bool PostDisciplin();
    bool TilfojFagFra(const TfrmTilfojFagDisciplin &Dialog);
    bool TilfojDisciplinFra(const TfrmTilfojFagDisciplin &Dialog);
    void UpdateActions();

    int skoleId;
    int skoleaar;
    std::unique_ptr<db::Transaction> trRead;
    std::unique_ptr<db::Transaction> trWrite;
    std::unique_ptr<db::DataSet> dsFag;
    std::unique_ptr<db::DataSet> dsDiscipliner;
    std::unique_ptr<TFagDisciplinService> service;
    TListeModel *mFag;
    TListeModel *mDiscipliner;
};

// Opens the subject editor for the current school modally.
void ShowRedigerFag(QWidget *Owner);
