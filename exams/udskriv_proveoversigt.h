#pragma once

#include "core/db/dataset.h"
#include "shell/forms/base_form.h"

#include <QStringList>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace shell {
class DateEdit;
}

// The dialog through which the exam overview prints its list (kind 0) or the letters and labels
// to censors (kind 1): of the exams selected there, or of the current school year's exams that
// pass a filter of subjects, exam types and a first date.
class TFUdskrivProveoversigt : public TBaseForm
{
    Q_OBJECT

public:
    // Raises "Ukendt printtype (%d)" for another kind.
    TFUdskrivProveoversigt(QWidget *Owner, int PrintType, const QStringList &ProveIds);

    // The statement of the selected path: the selected exams in the order of the user's exam
    // grid. Ids that are no whole numbers raise.
    static QString SelectedSql(const QStringList &ProveIds, const QString &GridSortOrder);
    // The statement of the filter path over the ticked ids (none ticked: no condition).
    static QString FilterSql(const QStringList &ProvetypeIds, const QStringList &FagIds,
                             bool MedDato);

    QRadioButton *rbValgte;
    QRadioButton *rbFilter;
    QWidget *pnlFilter;
    QListWidget *clbFag;
    QListWidget *clbProvetyper;
    QCheckBox *cbEfterDato;
    shell::DateEdit *deDato;
    QPushButton *btnUdskriv;
    QPushButton *btnLuk;

private:
    void loadLists();
    void udskriv();
    void run();

    int printType;
    QStringList proveIds;
    db::DataSet qryProver;
    db::DataSet dsCensorer;
    db::DataSet dsLaerere;
};

void ShowUdskrivProveoversigt(QWidget *Owner, int PrintType, const QStringList &ProveIds);
