#pragma once

#include "core/printdata/mem_data.h"
#include "shell/forms/base_form.h"

#include <QDate>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QTableWidget;
class QWidget;
namespace shell {
class DateEdit;
}

namespace printing {

// The pupil categories of the measures printout, one bit each.
enum ElevkategoriBit : quint8 {
    EgneElevPaaEgneSkoler = 1,      // item value 0
    EgneElevPaaFremmedeSkoler = 2,  // item value 1: no school type or list
    FremmedeEleverPaaEgneSkoler = 4 // item value 2
};

// The flags of the chosen item (-1: none); none when the category group is hidden.
quint8 ElevkategoriFlag(bool Visible, int ItemValue);

// The school-type item's list of school type ids and its code.
struct SkoletypeValg
{
    QString liste;
    quint8 kode = 0;
};
SkoletypeValg SkoletypeFor(int ItemValue);

// What the OK button checks, in its order.
struct NuanceringInput
{
    bool kategorierVist = false;
    quint8 flag = 0;
    QDate fra, til;
    bool skolerVist = false; // the school panel
    int valgteSkoler = 0;
};
// The first failing check's message, or empty when the dialog may close.
QString NuanceringFejl(const NuanceringInput &Input);

} // namespace printing

// "Vælg udskriftindhold": the period of the measures printout and, for an administration, the
// pupil categories, the school type and the schools.
class TfrmVaelgSpecTypeNuancering : public TBaseForm
{
    Q_OBJECT

public:
    enum : int { MinWidth = 376, MaxWidth = 852, MinHeight = 145 };

    explicit TfrmVaelgSpecTypeNuancering(QWidget *Owner = nullptr);

    QDate FraDato() const;
    QDate TilDato() const;
    void SetFraDato(const QDate &Dato);
    void SetTilDato(const QDate &Dato);
    int KommuneKode = 0;
    // Given by the caller when the school choice is offered; receives the ticked schools' ids.
    QStringList *SkoleIds = nullptr;
    quint8 SkoletypeKode = 0;

    void SetElevkategorierVisible(bool Visible);
    bool ElevkategorierVisible() const;
    void SetVisSkoler(bool Visible);
    quint8 ElevkategoriFlag() const;

    void rgElevKategorierPropertiesChange();
    void rgSkoletypePropertiesChange();
    void btnVaelgSkolerClick();
    void btnVaelgAlleClick();
    void btnVaelgIngenClick();
    void btnOKClick();

    shell::DateEdit *edtFra;
    shell::DateEdit *edtTil;
    QGroupBox *rgElevKategorier;
    QGroupBox *rgSkoletype;
    QPushButton *btnVisSkoler;
    QWidget *pnlSkoleGrid;
    QTableWidget *grdSkoler;
    TMemData memDataSkoler;

private:
    int kategoriValue() const;
    void applySkoletype();
    void closeSkoleListe();
    void resizeAtLeast(int w, int h);

    QButtonGroup *kategorier;
    QButtonGroup *skoletyper;
    QString skoletypeListe;
};
