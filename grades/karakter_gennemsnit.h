#pragma once

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "shell/forms/base_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class TKarakter;

namespace grid {
class GridView;
}

// What the averages and distribution windows share: one tab per school year, the pupil category,
// a 9th-grade and a 10th-grade panel, and for the school windows the department list of a main
// school and the class choice. A change of any of them reloads (or, in the municipality windows,
// resets) the view.
class TKarakterStatistikVindue : public TBaseForm
{
    Q_OBJECT

public:
    TKarakterStatistikVindue(QWidget *Owner, TKarakter &Karakter, bool Skole, const QString &Titel);

    QTabBar *tcSkoleaar;
    QComboBox *cbNuancering;
    QComboBox *cbKlasse = nullptr;         // school windows
    grid::GridView *cxgAfdeling = nullptr; // school windows of a main school
    db::DataSet dsAfdeling;
    QWidget *pnl9;
    QWidget *pnl10;
    QLabel *lbl9;
    QLabel *lbl10;
    grid::GridView *cxg9;
    grid::GridView *cxg10;
    QPushButton *btnBeregn9 = nullptr; // municipality windows
    QPushButton *btnBeregn10 = nullptr;
    QWidget *pnlTom9 = nullptr;
    QWidget *pnlTom10 = nullptr;
    QPushButton *btnLuk;

    // The school year of the active tab; 0 when there is no tab.
    int Skoleaar() const;
    int Nuancering() const;
    int SkoleId() const { return skoleId; }
    // The chosen class (0: the whole grade) and its text.
    int KlasseId() const;
    QString KlasseTekst() const;

protected:
    // Fills the view for the school, year, class and category chosen.
    virtual void Reload() = 0;
    // Municipality windows: computes the grade's grid (9 or 10).
    virtual void Beregn(int klassetrin) { Q_UNUSED(klassetrin); }
    // Shows the panels after the window is built and the first reload is due.
    void Start();
    // The municipality windows' reset: grids hidden, the "Beregn" buttons and frames shown.
    virtual void ResetView();
    // Municipality windows: the grade's grid in place of its button and frame.
    void ShowComputed(int klassetrin);
    void FillKlasser();
    // The class level of a team, 0 when it is missing.
    int KlassetrinOf(int holdId) const;
    QWidget *Panel(QLabel *&title, grid::GridView *&grid, QPushButton **beregn, QWidget **tom,
                   const QString &objectSuffix);

    TKarakter &karakter;
    bool skole;
    int skoleId = 0;
    bool loading = false;

private:
    void TabChanged();
};

// The averages windows: the 3-pupil box (stored under KARAKTER_GNS_MIN_3_ELEVER when the window
// closes), the two grids over the procedure's rows and the printout.
class TKarakterGennemsnitVindue : public TKarakterStatistikVindue
{
    Q_OBJECT

public:
    TKarakterGennemsnitVindue(QWidget *Owner, TKarakter &Karakter, bool Skole);

    QCheckBox *cbMin3Elever;
    QPushButton *btnUdskriv;
    db::DataSet ds9;
    db::DataSet ds10;

    // Prints the grids computed (a closed one prints no rows).
    void Udskriv();
    void done(int result) override;

protected:
    int Min3Elever() const;
    // The school and the class the printout names.
    virtual int UdskriftSkoleId() const = 0;
    virtual int UdskriftHoldId() const = 0;
    // The stored state of the box: the school's setting, or the user's own.
    virtual QString ReadMin3() = 0;
    virtual void WriteMin3(const QString &value) = 0;
    // Called from the derived constructor, when the virtual members answer.
    void Setup();

private:
    db::DataSetModel *model9;
    db::DataSetModel *model10;
};

// "Karaktergennemsnit" of the school (or a department), optionally of one class.
class TfrmKarakterGennemsnit : public TKarakterGennemsnitVindue
{
    Q_OBJECT

public:
    TfrmKarakterGennemsnit(QWidget *Owner, TKarakter &Karakter);

protected:
    void Reload() override;
    int UdskriftSkoleId() const override { return skoleId; }
    int UdskriftHoldId() const override { return KlasseId(); }
    QString ReadMin3() override;
    void WriteMin3(const QString &value) override;
};

// "Karaktergennemsnit" of every school of the current school's municipality.
class TfrmKarakterGennemsnitKommune : public TKarakterGennemsnitVindue
{
    Q_OBJECT

public:
    TfrmKarakterGennemsnitKommune(QWidget *Owner, TKarakter &Karakter);

protected:
    void Reload() override { ResetView(); }
    void Beregn(int klassetrin) override;
    void ResetView() override;
    int UdskriftSkoleId() const override;
    int UdskriftHoldId() const override { return 0; }
    QString ReadMin3() override;
    void WriteMin3(const QString &value) override;
};

// The setting of the 3-pupil box; "1" unless it reads "0".
inline const QString KarakterGnsMin3Elever = QStringLiteral("KARAKTER_GNS_MIN_3_ELEVER");

// Opens the municipality's averages.
void ShowKarakterGennemsnitKommune(QWidget *Owner, TKarakter &Karakter);
