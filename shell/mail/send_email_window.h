#pragma once

#include "core/mail/mail_rules.h"
#include "shell/forms/base_form.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace grid {
class GridView;
}
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// One of the four tables of the e-mail window: the persons not yet chosen (sorted by address
// descending, then name) or the receivers of a group (sorted by name). A row without an address
// has the pink background.
class TMailPersonModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Order { ByEmailThenName, ByName };
    TMailPersonModel(Order order, QObject *parent = nullptr);

    const std::vector<TMailPerson> &rows() const { return personer; }
    void add(const TMailPerson &person);
    TMailPerson take(int row);
    QStringList emails() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    Order order;
    std::vector<TMailPerson> personer;
};

// "Vælg modtagere": the persons distributed over To, Cc and Bcc, then handed to the user's mail
// program as a mailto: address; when no mail program starts, the addresses are shown to copy.
class TfrmSendEmail : public TBaseForm
{
    Q_OBJECT

public:
    enum Group { To = 0, Cc = 1, Bcc = 2 };

    explicit TfrmSendEmail(QWidget *Owner);
    ~TfrmSendEmail() override;

    void AddPerson(const TMailPerson &person);
    TMailPersonModel &Persons() { return *persons; }
    TMailPersonModel &Receivers(Group group) { return *receivers[group]; }

    // Moves persons (rows of the persons table) with an address to the group.
    void MoveToGroup(const QList<int> &rows, Group group);
    void MoveAllToGroup(Group group);
    void MoveBack(Group group, const QList<int> &rows);
    void MoveAllBack(Group group);
    void MoveSelectedToGroup(Group group);

    void btnOpretEmailClick();
    void actKopierToExecute();

private:
    void ShowFallback(const QString &to, const QString &cc, const QString &bcc);
    QWidget *makeGroup(Group group, const QString &caption, const QString &prefix);

    TMailPersonModel *persons;
    TMailPersonModel *receivers[3];
    grid::GridView *cxgPersoner;
    grid::GridView *cxgModtagere[3];
    QWidget *pnlModtagere;
    QWidget *pnlKopier;
    QPlainTextEdit *memKopier[3];
    QPushButton *btnOpretEmail;
    QPushButton *btnAnnuller;
};

// Opens the window for the persons; pupilNames ("<relation id>=<pupil name>" lines) adds
// " (Elev: <name>)" to each relation's name. Answers 2 when there was nobody, else 0.
int ShowSendEmail(const std::vector<TMailPerson> &persons, QWidget *owner,
                  const QStringList *pupilNames = nullptr);

// The entry points of the lists: comma-separated person ids; nothing happens for an empty list.
void SendEmailToPersons(const QString &personIds, QWidget *owner);
void SendEmailToRelations(const QString &relationIds, QWidget *owner,
                          const QStringList &pupilNames);
void SendEmailToStaff(const QString &personIds, QWidget *owner);
