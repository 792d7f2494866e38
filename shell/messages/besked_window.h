#pragma once

#include "core/dm/dm.h"
#include "shell/forms/base_form.h"

#include <memory>
#include <QHash>
#include <QList>
#include <QTimer>

namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}
class QAction;
class QLabel;
class QPushButton;
class QStatusBar;
class QTextEdit;
class TBeskedSystem;

// "Zop postsystem": the mailbox of the current school (and its departments) with its received and
// sent folders, reading, answering, writing, deleting and printing messages, and for support staff
// the broadcast to every school.
class TfrmBesked : public TBaseForm
{
    Q_OBJECT

public:
    // Holds the shared database from here until the window is destroyed.
    explicit TfrmBesked(QWidget *Owner);
    ~TfrmBesked() override;

    bool IsReceivedFolder() const { return received; }
    void ShowReceived();
    void ShowSent();
    // Reopens the current folder.
    void actHentNyeExecute();
    void actNyBeskedExecute() { ComposeMessage(false); }
    void actBesvarExecute() { ComposeMessage(true); }
    void actMarkerLaestExecute();
    void actMarkerUlaestExecute();
    void actSletExecute();
    void actUdskrivExecute();
    void btnSupportBroadcasterClick();
    void ComposeMessage(bool Reply);

    db::DataSet &Beskeder() { return *dsBeskeder; }
    grid::GridView &Grid() { return *cxgBeskeder; }
    QTimer &ReadTimer() { return tmrLaest; }
    // The school code and name shown for a code.
    QString SkoleTekst(int Skolekode) const;

private:
    void openFolder(bool receivedFolder);
    void showCurrentRow();
    void restartReadTimer();
    bool hasCurrentRow() const;
    void loadSchoolNames();

    bool received = true;
    TSharedDbHold sharedHold;
    QList<int> schoolCodes;
    QHash<int, QString> schoolNames;
    std::unique_ptr<TBeskedSystem> beskedSystem;
    std::unique_ptr<db::DataSet> dsBeskeder;
    std::unique_ptr<db::DataSetModel> model;
    QTimer tmrLaest;

    grid::GridView *cxgBeskeder;
    QPushButton *btnNyBesked, *btnSletBesked, *btnHentNye, *btnSupportBroadcaster;
    QPushButton *btnModtaget, *btnAfsendt;
    QLabel *lblFra, *lblFraTekst, *lblEmneTekst;
    QTextEdit *reIndhold;
    QStatusBar *StatusBar;
    QAction *actBesvar, *actNyBesked, *actMarkerUlaest, *actMarkerLaest, *actSlet, *actUdskriv;
};

// Opens the mailbox modally and frees it.
void ShowBesked(QWidget *Owner);
