#pragma once

#include "shell/forms/base_form.h"

#include <QList>
#include <QString>

class QRadioButton;
namespace db {
class Database;
}

// The ORDER BY of the pupils of a renumbering: Gruppering 1 girls first, 2 boys first;
// Sortering 0 last name, 1 first name, 2 birth date first; each column DESC when Faldende.
QString RenummereringOrderBy(int Sortering, bool Faldende, int Gruppering);

// "Renummerering": gives the current pupils of the classes in ClassIds new pupil numbers by the
// chosen order, within each class, continuing over the classes, or across them all. The choices
// of order are remembered with the user's settings.
class TFormRenummerering : public TBaseForm
{
    Q_OBJECT

public:
    TFormRenummerering(QWidget *Owner, db::Database &Database);
    ~TFormRenummerering() override;

    // Filled by the caller, in the order of its selection.
    QList<int> ClassIds;

    // Reads the order groups and remembers them in the user object.
    QString BuildOrderBy();
    void RenumberPerClass(const QString &OrderBy, bool RestartPerClass);
    void RenumberAcrossClasses(const QString &OrderBy);
    void btnOKClick();

    QRadioButton *rbSortering[3];
    QRadioButton *rbRaekkefoelge[2];
    QRadioButton *rbGruppering[3];
    QRadioButton *rbNulstilning[3];

private:
    db::Database &database;
};
