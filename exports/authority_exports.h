#pragma once

#include "shell/forms/base_form.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace shell {
class DateEdit;
}

// The receivers of the municipality's authority deliveries, one dialog each.
enum class TAuthorityKind { UVData, DSISund, DSITand, DSITK2, TMSund, TMTand };

// What sets one delivery apart from the others.
struct TAuthorityExportMember
{
    TAuthorityKind Kind = TAuthorityKind::UVData;
    QString ClassName; // "TFEksport_UVData"
    QString Caption;
    QString MenuItem; // the main window's item, also the usage record's title
    QString Sql;
    QString TextColumn = QStringLiteral("OUTLINE"); // or ORESULT
    QString LogTitle;                               // of the §19 record
    bool DateEnabled = true; // false: the date and "Totaludtræk" are fixed at "everything"
    // "Totaludtræk" ticked sends everything whatever the date says; otherwise only the date
    // counts (ticking puts 1 January 1900 into it).
    bool TotalOverridesDate = true;
    bool HasAges = false; // the two spin edits
    QString AgeFromParam, AgeToParam;
    int FromDefault = 0, FromMin = 0, FromMax = 0;
    int ToDefault = 0, ToMin = 0, ToMax = 0;
    bool ValidatesAges = false;     // a "from" age above the "to" age is refused
    bool ResetsAgesOnTotal = false; // ticking "Totaludtræk" also sets the ages to their defaults
    bool Confirms = false;          // "Data er blevet eksporteret."
    bool ClosesOnError = false;     // a database error closes the dialog
};

const TAuthorityExportMember &AuthorityExportMember(TAuthorityKind Kind);
const QList<TAuthorityKind> &AuthorityKinds();

// What the user gave the dialog.
struct TAuthorityExportInput
{
    QString Komkod; // the current school's municipality, as text
    QDate WorkDate; // the user's work date
    QDate Date;     // the date edit; null when empty
    bool Totaludtraek = false;
    int AlderFra = 0;
    int AlderTil = 0;
};

// The statement's parameters in order, or the Danish reason the export is refused.
struct TAuthorityExportCall
{
    QString Error;
    QList<QPair<QString, QVariant>> Params;
};

// 1 January 1900 stands for "everything".
QDate AuthorityEverythingDate();
QDate AuthorityLastUpdate(const TAuthorityExportMember &Member, const TAuthorityExportInput &Input);
TAuthorityExportCall AuthorityExportCall(const TAuthorityExportMember &Member,
                                         const TAuthorityExportInput &Input);

// The common dialog of the authority deliveries: a file, the last-update date, "Totaludtræk" and,
// for the DSI members, an age interval.
class TFEksportBase : public TBaseForm
{
    Q_OBJECT

public:
    TFEksportBase(QWidget *Owner, TAuthorityKind Kind);

    const TAuthorityExportMember &Member() const { return member; }
    TAuthorityExportInput Input() const;

    QLabel *lblFil;
    QLineEdit *cxButtonEdit1;
    QLabel *lblDato;
    shell::DateEdit *cxDateEdit1;
    QCheckBox *cbxTotaludtraek;
    QLabel *lblAlder = nullptr;
    QSpinBox *sedtAlderFra = nullptr;
    QSpinBox *sedtAlderTil = nullptr;
    QPushButton *btnEksporter;
    QPushButton *btnAnnuller;

    void cxButtonEdit1PropertiesButtonClick();
    void cbxTotaludtraekClick();
    void cxDateEdit1PropertiesValidate();
    void btnEksporterClick();
    void FormClose();

protected:
    // Writes the file; true when it is in place. Refusals and errors have been shown.
    bool Eksporter();

private:
    // Raises on a database or file error; the file of that name is then left as it was.
    void WriteLines(const TAuthorityExportCall &Call, const QString &FileName);
    void setDateQuietly(const QDate &Date);

    const TAuthorityExportMember &member;
    bool settingDate = false;
};

class TFEksport_UVData : public TFEksportBase
{
    Q_OBJECT

public:
    explicit TFEksport_UVData(QWidget *Owner = nullptr)
        : TFEksportBase(Owner, TAuthorityKind::UVData)
    {}
};

class TFEksport_DSI_Sund : public TFEksportBase
{
    Q_OBJECT

public:
    explicit TFEksport_DSI_Sund(QWidget *Owner = nullptr)
        : TFEksportBase(Owner, TAuthorityKind::DSISund)
    {}
};

class TFEksport_DSI_Tand : public TFEksportBase
{
    Q_OBJECT

public:
    explicit TFEksport_DSI_Tand(QWidget *Owner = nullptr)
        : TFEksportBase(Owner, TAuthorityKind::DSITand)
    {}
};

class TFEksport_DSI_TK2 : public TFEksportBase
{
    Q_OBJECT

public:
    explicit TFEksport_DSI_TK2(QWidget *Owner = nullptr)
        : TFEksportBase(Owner, TAuthorityKind::DSITK2)
    {}
};

class TFEksport_TM_Sund : public TFEksportBase
{
    Q_OBJECT

public:
    explicit TFEksport_TM_Sund(QWidget *Owner = nullptr)
        : TFEksportBase(Owner, TAuthorityKind::TMSund)
    {}
};

class TFEksport_TM_Tand : public TFEksportBase
{
    Q_OBJECT

public:
    explicit TFEksport_TM_Tand(QWidget *Owner = nullptr)
        : TFEksportBase(Owner, TAuthorityKind::TMTand)
    {}
};

// The main window's "Eksport" items: the usage record with the item's title, then the member's
// dialog, modal, with no owner. Errors reach the user in an error box.
void ShowAuthorityExport(TAuthorityKind Kind);
