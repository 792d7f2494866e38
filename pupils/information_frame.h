#pragma once

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "pupils/person_frames_rules.h"
#include "shell/forms/base_frame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The "Information" tab: pupil number, citizenship, country of birth, languages, municipality of
// residence, the 5 September municipality, the organisation of a pupil placed by the state,
// boarding pupil and UNI-Login. The waiting list hosts it too.
class TfrInformation : public TfrBaseFrame
{
    Q_OBJECT

public:
    explicit TfrInformation(QWidget *Owner);
    ~TfrInformation() override;

    void LoadPerson(int PersonId) override;
    // "&Gem": false when the row was not saved (a missing referral reason).
    bool actGemExecute();
    void actAnnullerExecute();

    bool SavePendingEdits() override { return actGemExecute(); }
    void DiscardPendingEdits() override { actAnnullerExecute(); }

    bool Changed = false;
    int Sep5AtLoad = 0;
    int Sep5AtEdit = 0;
    // The waiting list hides the pupil number at a private school.
    bool HostedByWaitingList = false;

    // Before the data sets that post in it: it must outlive them.
    db::Transaction trWrite;
    db::DataSet dsInformation;
    db::DataSet dsOrganisation;

    QWidget *pnlElevnummer;
    QLineEdit *edElevnummer;
    QComboBox *cbLandekod;
    QComboBox *cbOprindelsesland;
    QComboBox *cbModersmaal;
    QLabel *lblHjemmetsSprog;
    QComboBox *cbHjemmetsSprog;
    QComboBox *cbKomkod;
    QComboBox *cbKomkodSep5;
    QLineEdit *edSept5KomIftSkoleaar;
    QComboBox *cbOrganisation;
    QLabel *lblOrganisationTekst;
    QLineEdit *edOrganisationTekst;
    QCheckBox *cbKostelev;
    QLineEdit *edUniLogin;
    QAction *actGem;
    QAction *actAnnuller;
    QPushButton *btnGem;
    QPushButton *btnFortryd;

private:
    void fillLookups();
    void showRow();
    void arrange();
    void fieldChanged(const QString &Field, const QVariant &Value);
    void setChanged(bool On);
    QVariant current(const char *Field) const;

    bool showing = false;
};
