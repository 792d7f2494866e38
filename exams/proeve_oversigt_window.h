/*
 * Declares the exam window, where a list of exams drives three tabs of details. Moving the focus
 * in the list starts a short delay before the tabs load, so the list can briefly be ahead of them.
 * Exam data and the censor and teacher rows each have their own pending state with a save and
 * discard pair, and both matter before the focus moves on. Datasets reach the grids through models
 * that the window owns. The country layout must be applied before the window is shown.
 */
#pragma once

#include "core/db/dataset.h"
#include "shell/forms/base_form.h"

#include <memory>
#include <QStringList>

// Forward declarations are enough for types used only through pointers; db::DataSet is held by
// value and therefore needs its full header.
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class TControlHints;

namespace db {
class DataSetModel;
}
namespace grid {
class GridView;
}
namespace shell {
class DateEdit;
}

// "Oversigt over prøver": the exams of the current school year with their exam data, censors
// and teachers, and enrolments.
class TfrmProeveOversigt : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmProeveOversigt(QWidget *Owner);
    // Must be defined where DataSetModel and TControlHints are complete types, because the
    // unique_ptr members delete them there.
    ~TfrmProeveOversigt() override;

    // The opening: lookups, the exam list of the school year, the term list, "Prøvedata".
    void OpenData();
    // The country layout and the web-reporting box, applied once before the window is shown.
    void ApplyCountryLayout();
    // Keeps the rows whose "Fag" equals the subject.
    void FilterOnFag(const QString &Fag);
    // The result tells whether the exam was found, so a caller can react when the id is not in the
    // list.
    bool LocateProve(int ProveId);
    // What the 300 ms timer does after the focused exam changed.
    void LoadTabs();
    // The pending-changes question before the focus, the tab or the window moves on; false when
    // the move must not happen.
    bool CheckPendingChanges();
    // Reads the exam from the list, which may differ from the one the tabs show while the load
    // timer is still running.
    int CurrentProveId() const;

    void actNewExecute();
    void actDeleteExecute();
    void actSaveChangesExecute();
    void actDiscardChangesExecute();
    void actVaelgProvetypeExecute();
    void actTilfojTilforordnetExecute();
    void actFjernTilforordnetExecute();
    void actSaveChangesTilforordnetExecute();
    void actDiscardChangesTilforordnetExecute();
    void actTilmeldeleverExecute();
    void actTilmeldFraCprExecute();
    void actAfmeldeleverExecute();
    void actTekstOpgivelserExecute();
    void actExamResultsExecute();
    void SetGruppeprove(int Value);
    // Ctrl+V: pupils enrol in the current exam; exams are copied.
    void PasteFromClipboard();
    void CopyProver();
    void TilmeldFraClipboard();
    void CopyTilmeldingerToClipboard();

    // The print menu's entries.
    void PrintProeveoversigt(int Mode);
    void PrintKarakterlister();
    void PrintMoedelister();
    void PrintDeltagerEtiketter();
    void PrintTekstopgivelser();
    void PrintEnkelttilmeldte();
    void PrintGLProevekarakterlister();
    void MasseAendring();
    // The grades of the current enrolment's pupil, the enrolled pupils as the list.
    void VisElevKarakterer();

    // Starts false and is public, so the code that opened the window can read it after the window
    // has closed.
    bool Resultat = false;
    QStringList Terminer;

    // Declared before the models further down. Members are destroyed in reverse order, so the
    // models go before the datasets; keep this order.
    db::DataSet dsProver;
    db::DataSet dsProveData;
    db::DataSet dsTilforordnet;
    db::DataSet dsTilmeldinger;
    db::DataSet qryPB;
    db::DataSet dsTyper;

    // The grids start as null, unlike the widget pointers after them, which have no defined value
    // until they are assigned.
    grid::GridView *cxgProver = nullptr;
    grid::GridView *cxgTilforordnet = nullptr;
    grid::GridView *cxgTilmeldinger = nullptr;
    QTabWidget *pcProve;
    QWidget *tsProvedata;
    QWidget *tsCensor;
    QWidget *tsTilmeldinger;
    QLabel *lblLegendT;
    QLabel *lblLegendC;
    QLabel *lblLegendG;
    QLabel *lblLegendK;
    QLabel *lblFlereDage;
    QCheckBox *cbAabenWebindberetning;
    QPushButton *btnUdskrifter;
    QPushButton *btnProevekarakterer;
    QPushButton *btnOpretProeve;
    QPushButton *btnTekstopgivelser;
    QMenu *pmUdskrifter;
    QMenu *pmProver;
    QMenu *pmTilmeldinger;

    QLineEdit *edKlassetrin;
    QLineEdit *edFag;
    QLineEdit *edProve;
    QPushButton *btnVaelgProvetype;
    QLineEdit *edBetegnelse;
    shell::DateEdit *deDato1;
    QLineEdit *edStart1;
    QLineEdit *edSlut1;
    shell::DateEdit *deDato2;
    QLineEdit *edStart2;
    QLineEdit *edSlut2;
    QComboBox *cbProvetermin;
    QLineEdit *edProvelokale;
    QLineEdit *edForberedelseslokale;
    QPushButton *btnGem;
    QPushButton *btnFortryd;

    QComboBox *cbType;
    QComboBox *cbSkole;
    QComboBox *cbLaerer;
    QLineEdit *edTFornavn;
    QLineEdit *edTEfternavn;
    QLineEdit *edTAdresse;
    QLineEdit *edTPostnr;
    QLineEdit *edTBy;
    QLineEdit *edTTelefon;
    QLineEdit *edTMobil;
    QLineEdit *edTEmail;
    QPushButton *btnTilfoj;
    QPushButton *btnFjern;
    QPushButton *btnGemTilforordnet;
    QPushButton *btnFortrydTilforordnet;

    QPushButton *btnTilmeldFraCpr;
    QPushButton *btnTilmeldElever;
    QPushButton *btnAfmeldElever;

    QAction *actNew;
    QAction *actDelete;
    QAction *actSaveChanges;
    QAction *actDiscardChanges;
    QAction *actTilfojTilforordnet;
    QAction *actFjernTilforordnet;
    QAction *actSaveChangesTilforordnet;
    QAction *actDiscardChangesTilforordnet;
    QAction *actTilmeldelever;
    QAction *actTilmeldFraCpr;
    QAction *actAfmeldelever;
    QAction *actTekstOpgivelser;
    QAction *actExamResults;
    QAction *miMasseaendring;
    QAction *miProevekarakterlister;
    QAction *miMoedelister;
    QAction *miKarakterlister;
    QAction *miCensorbreve;
    QAction *miEnkelttilmeldte;
    QAction *miIndberetning;
    QAction *miCensorLaererUdskrifter;
    QAction *miTilmeldingKarakterer;
    QTimer *tmrLoad;

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    // Returning true stops the event from reaching the watched widget; events not handled here
    // should go on to the base class.
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    // Qt can deliver this more than once, for example when a minimised window is restored, so
    // one-time setup does not belong here unguarded.
    void showEvent(QShowEvent *Event) override;
    // In a Qt dialog accept() and reject() both end in done(), which makes this the common point
    // for every such way of closing.
    void done(int Result) override;

private:
    void buildProveGrid(QWidget *Parent);
    QWidget *buildProvedataTab();
    QWidget *buildCensorTab();
    QWidget *buildTilmeldingerTab();
    void buildMenus();
    void updateActions();
    void openProveList(int LocateId);
    void refreshProveRow();
    void loadProveData();
    void showProveData();
    void showPB(const QVariant &PbId);
    void setProveField(const QString &Field, const QVariant &Value);
    // The default of -1 asks for no particular row; pass an id to return to a row after reloading.
    void loadTilforordnet(int LocateId = -1);
    void showTilforordnet();
    void setTilforordnetField(const QString &Field, const QVariant &Value);
    void typeChanged();
    void loadTilmeldinger();
    void tilmeldingEdited();
    // Separate from tilforordnetPending, since the two sets of changes are saved and discarded by
    // different actions.
    bool proveDataPending() const;
    bool tilforordnetPending() const;
    bool checkEmailBeforeLeaving();
    void focusedProveChanged();
    // QTabWidget reports a change after it has happened, so refusing a move means setting the old
    // index again, which emits the signal once more.
    void tabChanged(int Index);
    // The ids are returned as text, ready to be joined into an id list.
    QStringList selectedProveIds() const;
    bool requireSelection();
    QString currentFag() const;

    // Owned here, while the grids and other widgets are plain pointers.
    std::unique_ptr<db::DataSetModel> mdProver;
    std::unique_ptr<db::DataSetModel> mdTilforordnet;
    std::unique_ptr<db::DataSetModel> mdTilmeldinger;
    std::unique_ptr<TControlHints> hints;
    // The ids start at -1, meaning nothing loaded or shown yet. Each is kept apart from the
    // focused exam's id, so that a tab's contents can be compared with the focus.
    int lastProveDataId = -1;
    int lastTilmeldingerId = -1;
    int shownProveId = -1;
    // Index 0 is the first tab, which is the one QTabWidget selects when it is first filled.
    int lastTab = 0;
    bool nyProve = false;
    // Filling editors from code can raise the same signals as typing: QLineEdit::setText emits
    // textChanged. A change handler must be able to tell the two apart, or showing a record would
    // count as an edit.
    bool loading = false;
    bool idCaptionMode = false;
    bool tabSwitching = false;
};
