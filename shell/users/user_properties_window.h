#pragma once

#include "core/dm/dm.h"
#include "core/users/user_service.h"
#include "shell/forms/base_form.h"

#include <optional>
#include <QString>
#include <QTableWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// A school grid of the properties window: rows of school code and name, dragged to and dropped
// from the other grid only.
class TSchoolGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit TSchoolGrid(QWidget *parent);
    static QString mimeType() { return QStringLiteral("application/x-zop-skolekoder"); }
    void setCodes(const QStringList &codes);
    QStringList selectedCodes() const;
    QStringList codes() const;
    // What a drop on this grid does: the codes of a drag from the other grid are handed on;
    // false for anything else.
    bool dropSchools(const QMimeData *data);

signals:
    // Codes dropped on this grid from the grid named `from`.
    void schoolsDropped(const QString &from, const QStringList &codes);

protected:
    QMimeData *mimeData(const QList<QTableWidgetItem *> &items) const override;
    QStringList mimeTypes() const override { return {mimeType()}; }
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool fromOtherGrid(const QMimeData *data) const;
};

// Creates or edits one user of the client: name, level, active flag, password and schools.
class TfrmBrugerEgenskaber : public TBaseForm
{
    Q_OBJECT
public:
    ~TfrmBrugerEgenskaber() override;

    // False when the window must not be shown (a teacher's web user that exists already).
    bool Prepared() const { return prepared; }
    void OfferCodeLetter(const QString &Password);

    // The handlers, public so that tests drive them as the widgets do.
    bool ValidateUserName();
    void PasswordEntered();
    void btnForeslaaClick();
    void btnSkiftClick();
    void LevelChanged(int index);
    void ActiveToggled(bool checked);
    void SchoolsDropped(const QString &from, const QStringList &codes);
    void btnOkClick();
    bool Save();

    int UserId() const { return data.Id; }

protected:
    TfrmBrugerEgenskaber(QWidget *Owner, bool Creating, bool Teacher, int UserId, int TeacherId,
                         const QString &Initialer);

private:
    std::optional<TSharedDbHold> sharedHold; // while the window is open

    void buildWidgets();
    void prepareCreate();
    void prepareEdit();
    void refreshSchools();
    void setLevelIndex(int level);
    bool modified() const;
    QString fullTeacherName() const;

    bool creating, teacher, prepared = true, loading = false, created = false;
    int teacherId;
    QString initialer;
    TBrugerData data, stored;
    QString storedName;
    QString pendingPassword;
    bool passwordSet = false;

    QTabWidget *pcMain;
    QLineEdit *edBrugernavn, *edAdgangskode;
    QLabel *lblAdgangskode, *lblTraekOgSlip;
    QComboBox *cbBrugerniveau;
    QCheckBox *cbAktiv;
    QPushButton *btnSkiftAdgangskode, *btnForeslaaAdgangskode, *btnOk, *btnAnnuller;
    TSchoolGrid *grdBrugersSkoler, *grdTilgaengeligeSkoler;
};

class TfrmOpretNyBruger : public TfrmBrugerEgenskaber
{
public:
    explicit TfrmOpretNyBruger(QWidget *Owner);
};

class TfrmOpretNyLaerer : public TfrmBrugerEgenskaber
{
public:
    TfrmOpretNyLaerer(QWidget *Owner, int TeacherId, const QString &Initialer);
};

class TfrmRedigerBruger : public TfrmBrugerEgenskaber
{
public:
    TfrmRedigerBruger(QWidget *Owner, int UserId);
};

class TfrmRedigerLaerer : public TfrmBrugerEgenskaber
{
public:
    TfrmRedigerLaerer(QWidget *Owner, int UserId);
};
