#pragma once

#include "shell/forms/base_form.h"

#include <memory>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TKarakterData;
namespace db {
class Database;
class DataSet;
} // namespace db
namespace shell {
class DateEdit;
}

// "Masseændring": sets the chosen certificate markings of the selected pupils, all in one
// transaction. The enable boxes on the left choose the columns; the controls on the right give
// their values.
class TfrmElevMasseaendring : public TBaseForm
{
    Q_OBJECT

public:
    TfrmElevMasseaendring(QWidget *Owner, const QStringList &PupilIds, db::Database &Database);
    ~TfrmElevMasseaendring() override;

    struct TMarkering
    {
        QString Kolonne;
        QCheckBox *Aktiv = nullptr;
        QCheckBox *Vaerdi = nullptr; // null for the text column
        QLineEdit *Tekst = nullptr;  // the text column's value
        QWidget *Side = nullptr;
    };

    void ValidateEnabled();
    void btnOKClick();
    void FormShow();
    // By column name; null when there is no such marking.
    const TMarkering *Markering(const QString &Kolonne) const;

    QTabWidget *pcMarkeringer;
    QLabel *lblForklaring;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;
    QList<TMarkering> Markeringer;

    void setVisible(bool visible) override;

private:
    QStringList pupilIds;
    std::unique_ptr<TKarakterData> karakterData;
    std::unique_ptr<db::DataSet> dsBemaerkning;
    bool shown = false;
};

// "SFO Tildeling": an SFO module and a period for the selected pupils, or the removal of their SFO
// places; the pupil window applies the choice.
class TfrmSFOMassetildeling : public TBaseForm
{
    Q_OBJECT

public:
    TfrmSFOMassetildeling(QWidget *Owner, db::Database &Database, int SkoleId);
    ~TfrmSFOMassetildeling() override;

    int ModulId() const;
    QDate FraDato() const;
    QDate TilDato() const; // null when empty
    bool Fjern = false;

    void FormShow();
    void SFOChosen();
    void btnOKClick();
    void btnFjernClick();

    QComboBox *cbSFO;
    QComboBox *cbModul;
    shell::DateEdit *deFra;
    shell::DateEdit *deTil;
    QPushButton *btnOK;
    QPushButton *btnFjern;
    QPushButton *btnAnnuller;

    void setVisible(bool visible) override;

private:
    db::Database &database;
    int skoleId;
    bool shown = false;
};

// "Fritvalgsfelt": one free-choice field of the school or its administration and the text the
// selected pupils get in it.
class TfrmFritvalgMassetildel : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmFritvalgMassetildel(QWidget *Owner);
    ~TfrmFritvalgMassetildel() override;

    void SetSkoleId(int Value) { skoleId = Value; }
    void SetKommuneId(int Value) { kommuneId = Value; }
    int FeltId = 0;
    QString FeltTekst;

    void FormShow();
    void btnOKClick();

    QComboBox *cbFelt;
    QLineEdit *edTekst;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

    void setVisible(bool visible) override;

private:
    void updateOK();
    int skoleId = 0;
    int kommuneId = 0;
    bool shown = false;
};
