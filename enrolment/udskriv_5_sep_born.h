#pragma once

#include "shell/forms/base_form.h"

#include <optional>
#include <QStringList>

class QListWidget;
namespace db {
class DataSet;
}

// "Vælg kommuner": the municipalities the 5 September pupils live in, all ticked at first, of
// which the printout prints those the user keeps.
class TfrmUdskriv_5_sep_born : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmUdskriv_5_sep_born(QWidget *Owner = nullptr);

    // Shows the window over the pupil rows (KOMMUNE_KODE, KOMMUNE_NAVN, ordered by the code);
    // the ticked codes as decimal text in list order after "Udskriv", none after any other close.
    // The rows are read from the current one to the end.
    static std::optional<QStringList> SelectMunicipalities(QWidget *Owner, db::DataSet &Pupils);

    // One entry per change of municipality code from the current row on.
    void FillFrom(db::DataSet &Pupils);
    void VaelgAlleClick();
    void VaelgIngenClick();
    void btnUdskrivClick();

    QListWidget *lbKommuner;
    QStringList Valgte;
};
