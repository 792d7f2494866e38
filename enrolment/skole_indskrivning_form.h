#pragma once

#include "enrolment/skole_indskrivning_regler.h"
#include "shell/forms/base_form.h"

#include <functional>
#include <memory>
#include <QDate>
#include <QHash>
#include <QPointer>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QWidget;
class TIndskrivningIndstillinger;
class TfrSkoleIndskrivningIndstillinger;
class TUnitOfWork;

namespace db {
class Database;
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}
namespace shell {
class DateEdit;
}

// "Etablering": the municipality's children of a birth interval with their enrolment of the work
// date's school year, the commands that open, accept, reset, remove and establish them, and the
// reception classes of the own schools now and after the enrolment.
class TfrmSkoleIndskrivning : public TBaseForm
{
    Q_OBJECT

public:
    TfrmSkoleIndskrivning(QWidget *Owner, const QDate &WorkDate, int KommuneId,
                          db::Database &Database);
    ~TfrmSkoleIndskrivning() override;

    static std::unique_ptr<TfrmSkoleIndskrivning> CreateForMunicipality(QWidget *Owner,
                                                                        const QDate &WorkDate,
                                                                        int KommuneId,
                                                                        db::Database &Database);

    // What FormShow does: the prognosis, the saved interval and the list, then the counters.
    void Open();
    void LoadIndskrivninger();
    void LoadPrognose(const QDate &WorkDate);
    void UpdateSammentaelling();
    // "Vis": the typed interval; a wrong one is refused with a message and nothing is loaded.
    void Vis();

    bool OpretManglendeIndskrivninger();
    void SetStartetForSelected(bool Startet);
    void MarkSelectedAsClientType();
    void AccepterOnske1();
    void FjernAccepteret();
    void NulstilIndskrivning();
    void FjernFraListe();
    void OverfoerKommentar();
    void EtablerValgte();
    // "Nyt Skoleønske" (the focused child) and "Tilføj Barn" (none): the enrolment wizard.
    void VisIndskrivningsguide(const QString &Cpr);
    // "Accepter på anden skole": the chosen own school accepts the selected children.
    void AccepterAndenSkole();
    void VisPersonViaElevvindue();
    // The list or the labels of the selected enrolments, created first where missing.
    void UdskrivIndskrivninger(bool Etiketter);
    // The mail merge with the chosen children; nothing without a choice.
    void Brevflet();
    // The letter window for the selected children, or for their custodians.
    void UdskrivBrev(bool TilForaeldre);
    // Support: the children taken off the list for the school year, and putting one back.
    struct TEkskluderet
    {
        int PersonId;
        QString Caption;
    };
    QList<TEkskluderet> Ekskluderede() const;
    void FjernEksklusion(int PersonId);
    // The typed number of reception classes of a prognosis row; a wrong one keeps the old value.
    bool SetAntalKlasser(int PrognoseRow, const QString &Text);

    db::DataSet &Indskrivninger() { return *dsIndskrivning; }
    db::DataSet &Prognose() { return *dsPrognose; }
    const TSammentaelling &Taelling() const { return taelling; }
    TIndskrivningKommandoer Kommandoer() const;
    void UpdateActions();
    int SkoleAar() const { return skoleAar; }

    QTabWidget *pcMain = nullptr;
    TfrSkoleIndskrivningIndstillinger *tsIndstillinger = nullptr;
    shell::DateEdit *deFra = nullptr;
    shell::DateEdit *deTil = nullptr;
    QPushButton *btnVis = nullptr;
    grid::GridView *cxgIndskrivning = nullptr;
    grid::GridView *grdSkoler = nullptr;
    QWidget *pnlSkolleGridMedLabel = nullptr;
    QCheckBox *chkVisPrognose = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusPanel2 = nullptr;
    QHash<QString, QLabel *> Taellere; // by the counter's caption
    QHash<QString, QAction *> Actions; // by objectName

private:
    struct Valgt
    {
        QVariant Id;
        QVariant PersonId;
        QString Navn;
    };
    QList<Valgt> valgte() const;
    QVariant felt(int Row, const QString &Field) const;
    bool locatePerson(const QVariant &PersonId);
    void refreshPersons(const QList<QVariant> &PersonIds);
    void refreshPrognose(const QList<QVariant> &SkoleIds);
    // Runs the writes of one command in one transaction: on an error nothing stays, the message
    // names the child being written and the list is read again.
    bool skriv(const std::function<void(QString &Barn)> &Writes);
    // Runs the statement once per selected enrolment (:AID, and :AKOMMUNEID where it has one) in
    // one transaction, remembering the schools of the fields given; refreshes the rows after.
    bool kaldForValgte(const QString &Sql, const QStringList &SkoleFelter, QList<QVariant> &Skoler);
    void editAndPost(const QVariant &PersonId, const std::function<void(db::DataSet &)> &Change);
    void readUserSettings();
    void saveUserSettings();
    QAction *action(const QString &Name, const QString &Caption,
                    const std::function<void()> &Handler);
    QWidget *buildListTab();

    QDate workDate;
    int kommuneId;
    int skoleAar;
    db::Database *database;
    std::unique_ptr<TUnitOfWork> unitOfWork;
    TIndskrivningIndstillinger *indstillinger = nullptr;
    std::unique_ptr<db::DataSet> dsIndskrivning;
    std::unique_ptr<db::DataSet> dsPrognose;
    std::unique_ptr<db::DataSetModel> indskrivningModel;
    std::unique_ptr<db::DataSetModel> prognoseModel;
    TSammentaelling taelling;
    int prognoseHoejde = 153;
    QPointer<QObject> statusBarBefore; // the target of the common messages before this window
};

// "&Etablering..." of the main window: the municipality of the current school at the work date.
void ShowSkoleIndskrivning(QWidget *Owner);
