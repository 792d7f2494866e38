#pragma once

// The rows of a data set of periods for the tabs' grids: the row whose period covers the work date
// in the data module's bold style, and a button that shows and runs a frame's action.

#include "core/db/dataset_model.h"

#include <QDate>
#include <QHash>

class QWidget;

class TPeriodeModel : public db::DataSetModel
{
    Q_OBJECT

public:
    // Fields of the data set with the start and the end date.
    TPeriodeModel(db::DataSet *DataSet, QString FraField, QString TilField,
                  QObject *Parent = nullptr);

    void SetArbejdsdato(const QDate &Dato) { arbejdsdato = Dato; }
    // Rows whose flag field is 1 are the current ones, instead of those covering the work date.
    void SetAktuelFelt(const QString &Field) { aktuel = Field.toUpper(); }
    // Hours shown "0.00", and nothing for none.
    void SetTimerFelt(const QString &Field) { timer = Field.toUpper(); }
    bool DaekkerArbejdsdato(int Row) const;
    void SetHeaderHint(const QString &Field, const QString &Hint)
    {
        hints.insert(Field.toUpper(), Hint);
    }

    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation,
                        int Role = Qt::DisplayRole) const override;

private:
    QString fra;
    QString til;
    QString timer;
    QString aktuel;
    QHash<QString, QString> hints;
    QDate arbejdsdato;
};
