#pragma once

#include "core/users/user_service.h"
#include "shell/forms/base_form.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The users of the signed-in user's customer unit: create, edit, delete, and for the unit's
// administrator the contact data of the unit's own support desk.
class TfrmBrugerAdministration : public TBaseForm
{
    Q_OBJECT
public:
    explicit TfrmBrugerAdministration(QWidget *Owner);
    ~TfrmBrugerAdministration() override;

    void LoadUsers();
    // The id of the selected user, 0 when none.
    int SelectedUserId() const;
    void SelectionChanged();
    void btnOpretClick();
    void btnEgenskaberClick();
    void btnSletClick();
    void btnLukClick();

private:
    const TBrugerListeRaekke *selectedRow() const;
    void loadSupport();

    QList<TBrugerListeRaekke> rows;
    TKommunalSupport support;
    QTabWidget *pcMain;
    QTableWidget *grdBrugere;
    QPushButton *btnOpret, *btnEgenskaber, *btnSlet, *btnLuk;
    QCheckBox *cbSkjulSpaerrede;
    QLineEdit *edAfdeling, *edKontaktperson, *edTelefon, *edAltTelefon, *edEmail;
    QPlainTextEdit *mmBemaerkninger;
};

// Opens the window modally and frees it.
void ShowBrugerAdministration(QWidget *Owner);
