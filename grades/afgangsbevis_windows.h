#pragma once

#include "core/db/dataset.h"
#include "shell/forms/base_form.h"

#include <QStringList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QWidget;
class TKarakter;

namespace db {
class DataSetModel;
}

// "Udskriv afgangsbevis": a new certificate of a form type for the pupils, or (for exactly one
// pupil) one printed before, on the page printer chosen here.
class TfrmAfgangsbevisUdskriv : public TBaseForm
{
    Q_OBJECT

public:
    TfrmAfgangsbevisUdskriv(QWidget *Owner, const QStringList &ElevIds, TKarakter &Karakter);

    QLabel *lblPrinter;
    QPushButton *btnVaelgPrinter;
    QPushButton *btnKalibrering;
    QGroupBox *gbDatoer;
    QDateEdit *deUnderskriftsdato;
    QDateEdit *deUdskrevetDato;
    QTabWidget *pcUdskriv;
    QWidget *tsNytAfgangsbevis;
    QWidget *tsTidligereAfgangsbeviser;
    QTableView *cxgTyper;
    QTableView *cxgTidligere;
    QPushButton *btnUdskriv;
    QPushButton *btnAnnuller;
    db::DataSet dsTyper;
    db::DataSet dsTidligere;

private:
    void PageShown();
    void Udskriv();
    void UdskrivNyt();
    void UdskrivTidligere();
    void VaelgPrinter();
    void ShowPrinterName();

    TKarakter &karakter;
    QStringList elevIds;
    db::DataSetModel *typerModel;
    db::DataSetModel *tidligereModel;
    bool typerLoaded = false;
    bool tidligereLoaded = false;
};

// "Kalibrering af afgangsbevis": prints the cross and stores the user's offsets from the distances
// measured on it.
class TfrmAfgangsbevisKalibrering : public TBaseForm
{
    Q_OBJECT

public:
    TfrmAfgangsbevisKalibrering(QWidget *Owner, TKarakter &Karakter);

    QLabel *lblForklaring;
    QSpinBox *seOffsetX;
    QSpinBox *seOffsetY;
    QPushButton *btnUdskrivKalibreringsside;
    QPushButton *btnStandardvaerdi;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

private:
    void Gem();
    TKarakter &karakter;
};

// "Vælg skole": the school a municipal administration names as the issuer of a certificate.
class TfrmAfgangsbevisVaelgSkole : public TBaseForm
{
    Q_OBJECT

public:
    TfrmAfgangsbevisVaelgSkole(QWidget *Owner, TKarakter &Karakter);

    void SetSkoleId(int SkoleId);
    int GetSkoleId() const;
    QString GetSkoleNavnAdresse() const;
    QString GetSkoleleder() const;

    db::DataSet dsSkoler;
    QLabel *lblForklaring;
    QComboBox *lcbSkole;
    QPlainTextEdit *mmSkolenavn;
    QPlainTextEdit *mmSkoleleder;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

private:
    void SkoleValgt();
};
