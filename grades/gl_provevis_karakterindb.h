#pragma once

#include "grades/gl_elevkarakter_rules.h"
#include "shell/forms/base_form.h"

#include <QAbstractTableModel>

class QPushButton;

namespace grid {
class GridView;
}

// One pupil enrolled on the exam, as the exam-wise grade entry shows it.
struct GLProeveElev
{
    QString cpr; // marked "!Ingen stamklasse " when the pupil has no main class
    QDate foedDato;
    QString fornavn;
    QString efternavn;
    QString karakter;
    QVariant vaerdiId; // NULL when none
    QString elevId;
    bool modified = false;
    QString klassetrin; // empty when the pupil has no main class on the work date
};

// The enrolled pupils with their exam grade; only the grade of a pupil with a main class can be
// given.
class GLProeveKarakterModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GLProeveKarakterModel(const QList<GLVaerdi> *vaerdier, QObject *parent = nullptr);

    static const QStringList &Felter();
    void setElever(const QList<GLProeveElev> &elever);
    const QList<GLProeveElev> &elever() const { return rows; }
    // The stored grade of a pupil, not marked as changed.
    void indlaes(int row, const QVariant &vaerdiId, const QString &vaerdi);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    const QList<GLVaerdi> *vaerdier;
    QList<GLProeveElev> rows;
};

// The exam grades of the pupils enrolled on one exam, stored when the window closes.
class TfrmGL_ProvevisKarakterindb : public TBaseForm
{
    Q_OBJECT

public:
    TfrmGL_ProvevisKarakterindb(QWidget *Owner, int ExamId);

    void LoadElever();
    void LoadProveInfo();
    void LoadVaerdiSaet();
    void LoadKarakterer();
    bool Save();

    int ProveId;
    int FagId = -1;
    int DisciplinId = 0;
    QList<GLVaerdi> Vaerdier;
    GLProeveKarakterModel *model;
    grid::GridView *cxgKarakterer;
    QPushButton *btnGemOgLuk;
};

// Loads the exam and, when grades can be given, shows the window modally and stores its changes
// however it was closed.
void ShowGLProvevisKarakterindb(int ExamId, QWidget *Owner);
