/*
 * Declares a Qt form that presents one election over several tabs, together with two free
 * functions, one to show it and one for its printout designers. The form owns a service, four data
 * sets and three models, and its private helpers build the pages and react to tab changes, typing
 * and candidate selection. Unsaved work is tracked by separate flags for the form, the settings
 * and the memo, so a change to saving or cancelling has to consider all three.
 */
#pragma once

#include "enrolment/election/election_rules.h"
#include "shell/forms/base_form.h"

#include <memory>
#include <QStringList>

class QAction;
class QCheckBox;
class QChartView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TSkoleBestValgService;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}
namespace shell {
class DateEdit;
}

// "Skolebestyrelsesvalg": the current school's election of the current school year: the voters,
// the candidates with picture and presentation, the web vote's settings and the result. Voters
// added, removed or marked are written at once; the candidates' and the settings' edits wait for
// "Gem".
class TfrmSkolebestyrelsesvalg : public TBaseForm
{
    Q_OBJECT

public:
    // Values run from 0 for tabVejledning to 4 for tabResultat and convert to int without a cast,
    // as previousTab relies on. A tab inserted in the middle shifts the number of those after it.
    enum Tab {
        tabVejledning,
        tabStemmeberettiget,
        tabKandidatListe,
        tabIndstillinger,
        tabResultat
    };

    explicit TfrmSkolebestyrelsesvalg(QWidget *Owner);
    // Must be defined where TSkoleBestValgService, DataSet and DataSetModel are complete types,
    // because the unique_ptr members cannot delete a type that is only forward declared.
    ~TfrmSkolebestyrelsesvalg() override;

    void LoadElection(bool Force);
    // False when the save was refused or failed; the edits stay pending then.
    bool SaveElection();
    void CancelElection();
    void AddByCpr();
    void RemovePersons();
    void SetVoted(bool Voted);
    void ChooseBillede();
    void DeleteBillede();
    void ShowResultat();
    void HentStemmeberettigede();
    void PrintVoters(int UdskriftId);
    void PrintValgkort();
    void PrintEtiketter();
    void PrintKandidater(int UdskriftId);
    void PrintResultat();

    bool Changed() const;
    // The chart's hint over a candidate's column, as the pointer shows it.
    QString DiagramHintAt(int Index) const;

    // These pointers have no initialiser, so they are indeterminate until the constructor has
    // assigned them.
    QTabWidget *pcValg;
    QTabWidget *pcResultat;
    grid::GridView *cxgStemmeberettigede;
    grid::GridView *cxgKandidater;
    grid::GridView *cxgResultat;
    QChartView *chartResultat;
    QLabel *lblStemtIalt;
    QLabel *lblViaWeb;
    QLabel *lblIkkeStemt;
    QLabel *imgBillede;
    QLabel *lblKandidatNavn;
    QLabel *lblKandidatAdresse;
    QLabel *lblKandidatBy;
    QLabel *lblKandidatBoern;
    QPlainTextEdit *mmoValgProgram;
    QSpinBox *seAntalStemmer;
    shell::DateEdit *deWebFra;
    shell::DateEdit *deWebTil;
    QCheckBox *cbVisKandidatliste;
    QCheckBox *cbAlleStemmer;
    QPlainTextEdit *mmoVelkomst;
    QPlainTextEdit *mmoAfslutning;
    QPushButton *btnGemIndstillinger;
    QPushButton *btnAnnullerIndstillinger;
    QWidget *pnlBund;
    QPushButton *btnHentStemmeberettigede;
    QLineEdit *edtCprnr;
    QPushButton *btnTilfoej;

    // The form keeps ownership: the reference is valid only while the form lives and the pointer
    // is set, as there is no null check.
    db::DataSet &Stemmeberettigede() { return *dsStemmeberettigede; }
    db::DataSet &Kandidater() { return *dsKandidater; }
    db::DataSet &Indstillinger() { return *dsIndstillinger; }

protected:
    void done(int result) override;

private:
    QWidget *buildVejledning();
    QWidget *buildStemmeberettiget();
    QWidget *buildKandidatListe();
    QWidget *buildIndstillinger();
    QWidget *buildResultat();
    // The handler must take no arguments and return void. SetVoted(bool) and PrintVoters(int) do
    // not fit and need a wrapper or their own connection.
    QAction *addAction(QWidget *target, const QString &name, const QString &text,
                       void (TfrmSkolebestyrelsesvalg::*handler)());
    void tabChanged(int index);
    bool askToSave();
    void openIndstillinger();
    void showIndstillinger();
    void settingsEdited();
    void flushIndstillinger();
    void flushValgProgram();
    void kandidatChanged();
    void showBillede();
    void setBillede(const QVariant &bytes);
    void cprTextChanged();
    void reloadAfterError();
    // Returns the ids by value, so the list survives changes to the grid's rows.
    QList<int> selectedIds(const grid::GridView &grid) const;
    election::Liste currentListe() const;
    int antalKandidater();
    void logCandidates(const QString &message, const db::DataSet &data, quint8 kind);

    // Members are destroyed in reverse order: the models first, then the data sets, and the
    // service last. Keep that order when adding members.
    std::unique_ptr<TSkoleBestValgService> service;
    std::unique_ptr<db::DataSet> dsStemmeberettigede;
    std::unique_ptr<db::DataSet> dsKandidater;
    std::unique_ptr<db::DataSet> dsIndstillinger;
    std::unique_ptr<db::DataSet> dsResultat;
    std::unique_ptr<db::DataSetModel> mStemmeberettigede;
    std::unique_ptr<db::DataSetModel> mKandidater;
    std::unique_ptr<db::DataSetModel> mResultat;
    QStringList diagramNavne;
    QList<int> diagramStemmer;
    int previousTab = tabVejledning;
    // Row 0 is a valid row, so -1 stands for none.
    int memoRow = -1;
    bool changed = false;
    // Already true when the constructor's body starts, before any widget there can emit a signal.
    bool loading = true;
    bool settingsDirty = false;
    bool memoDirty = false;
    bool stemmeberettigedeLoaded = false;
    bool kandidaterLoaded = false;
};

void ShowSkolebestyrelsesvalg(QWidget *Owner);
// The designers of the election's printouts: 117, 118, 119, 120, 127 and 148.
void DesignSkolebestyrelsesvalg(QWidget *Owner, int UdskriftId);
