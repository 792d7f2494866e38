#pragma once

#include "core/db/database.h"
#include "grades/gl_elevkarakter_rules.h"
#include "shell/forms/base_form.h"

#include <array>
#include <QAbstractTableModel>

class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace grid {
class GridView;
}

// The rows of one level's subject grid: "Fag", the five grade columns, the three testimonial
// columns and the hidden MODIFIED_VECTOR, DISCIPLIN_ID, EDITABLE_VECTOR and the value ids.
class GLKarakterArkModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GLKarakterArkModel(QObject *parent = nullptr);

    static const QStringList &Felter();

    void setRaekker(const QList<GLDisciplinRaekke> &raekker);
    const QList<GLDisciplinRaekke> &raekker() const { return rows; }
    int raekkeAfDisciplin(int disciplinId) const; // -1 when the grid holds none
    // The value lists of the grade columns; none: the columns offer no values.
    void setVaerdiLister(const QList<GLVaerdi> *standard, const QList<GLVaerdi> *proeve);
    const QList<GLVaerdi> &vaerdiListe(int bit) const;
    // Loading: the stored text and value id of a kind, not marked as changed.
    void indlaes(int row, int bit, const QString &tekst, const QVariant &vaerdiId);
    // The testimonial of the row as the dialog returned it; always marked.
    void setVidnesbyrd(int row, int bit, const QString &tekst);
    // Empties every grade and testimonial cell and zeroes every MODIFIED_VECTOR.
    void ryd();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A grade or testimonial of a row was changed by the user.
    void aendret();

private:
    QList<GLDisciplinRaekke> rows;
    const QList<GLVaerdi> *standardListe = nullptr;
    const QList<GLVaerdi> *proeveListe = nullptr;
};

// The Greenland grade sheet of a pupil over the class levels 1 to 10 with the certificate
// remarks; it steps through the list of pupils it was opened with.
class TfrmGL_Elevkaraktere : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmGL_Elevkaraktere(QWidget *Owner = nullptr);

    // Loads what does not depend on the pupil; false (an error shown) when the testimonial
    // discipline is missing.
    bool LoadVidnesbyrdDisciplin();
    void LoadVaerdiSaet();
    void LoadDiscipliner();
    // Loads the pupil; false (an error shown) when there is no such pupil.
    bool LoadElev(int PersonId);
    bool Save();
    // Asks when something is unsaved; false when the user wanted to save and the save failed.
    bool AskSaveChanges();
    void ClearKarakterer();
    void UpdateNavigation();
    void StepElev(int Step);

    void reject() override; // the close box and Esc
    // The class level of the active tab; 0 on the certificate-remarks tab ("Vidnesbyrd...").
    int AktivtTrin() const;

    int PersonId = 0;
    int KarakterAendringer = 0;
    int OplysningAendringer = 0;
    // Remarks, participation, supplementary and certificate remarks changed since the last load
    // or save.
    bool BemaerkningAendringer = false;
    bool Indlaeser = false;
    int VidnesbyrdDisciplinId = 0;
    QList<GLVaerdi> Vaerdier;
    QList<GLVaerdi> ProeveVaerdier;

    struct TrinSide
    {
        QWidget *side = nullptr;
        grid::GridView *grid = nullptr;
        GLKarakterArkModel *model = nullptr;
        QLineEdit *edPlanlagte = nullptr;
        QLineEdit *edGennemfoerte = nullptr;
        QDoubleSpinBox *seDeltagelse = nullptr;
        QPlainTextEdit *mmoAnmaerkninger = nullptr;
        QGroupBox *gbSupplerende = nullptr;
        QPlainTextEdit *mmoSupplerende = nullptr;
    };
    std::array<TrinSide, 11> Trin; // by class level; 0 unused

    QTabWidget *pcKlassetrin;
    QWidget *tsBemaerkninger;
    QPlainTextEdit *mmoBemaerkninger;
    QGroupBox *gbTrin1[3];
    QHash<QString, QPlainTextEdit *> mmoTrin1; // by grade kind
    QPushButton *btnForrige;
    QPushButton *btnNaeste;
    QPushButton *btnUdskriv;
    QPushButton *btnGem;
    QPushButton *btnAnnuller;
    QMenu *pmUdskriv;
    QAction *actStandpunktsprotokol;
    QAction *actVidnesbyrd;

private:
    QWidget *BuildTrin1();
    QWidget *BuildTrin(int Klassetrin);
    QGroupBox *BuildOplysninger(int Klassetrin, QWidget *Parent);
    void EditVidnesbyrd(int Klassetrin, int SourceRow, const QString &Field);
    void LoadKarakterer();
    void LoadKlasseInfo();
    void LoadBladOplysninger();
    void LoadVidnesbyrdPrKlasse();
    void LoadBemaerkninger();
    db::Transaction trSkriv;
};

// The window on the pupils of the list (ids separated by commas or line breaks), opened on
// PersonId; "Ingen elever at vise!" for an empty list.
void ShowGLElevkaraktereForListe(const QString &ListText, int PersonId, QWidget *Owner);
// The window on one pupil, with no list to step through.
void ShowGLElevkaraktere(int PersonId, QWidget *Owner);

// The pupils the window steps through, kept across openings, and the position in it.
QStringList &GLElevListe();
int &GLElevIndex();
