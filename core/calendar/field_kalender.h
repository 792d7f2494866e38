#pragma once

#include <functional>
#include <QDate>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

namespace memtable {
class MemTable;
}

// The day types of a base calendar: one digit per day of a school year, from 1 August.
enum TDagType : quint8 {
    dtNormal = 0,
    dtSkemafri = 1,
    dtElevfri = 2,
    dtLaererdag = 3,
    dtFerie = 4,
    dtWeekend = 5,
    dtSoegnehelligdag = 6,
};

// A base calendar's day mask bound to a text field of the current row of a memory table: reads
// and writes the digit of a date and counts days of given kinds. Writing puts the row into edit
// mode and leaves posting to the owner of the table.
class TFieldKalender : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaskLength = 366;

    explicit TFieldKalender(QObject *owner = nullptr);
    ~TFieldKalender() override;

    QDate StartDate;
    // Kept for the owner; the operations here ignore it.
    bool ReadOnly = false;
    bool IsReadOnly() const { return ReadOnly; }

    void SetDataSet(memtable::MemTable *table);
    memtable::MemTable *DataSet() const;
    void SetDataField(const QString &name);
    QString DataField() const { return field; }

    // Fires after every change of the bound row (another row, a reload, a post).
    std::function<void(TFieldKalender &)> OnChangeRecord;

    // The day's index: the difference from StartDate in days (time of day counting), plus 1,
    // rounded half to even; 0 outside 1..366.
    int IndexOf(const QDateTime &date) const;
    int IndexOf(const QDate &date) const { return IndexOf(QDateTime(date, QTime(0, 0))); }

    quint8 GetDayType(const QDateTime &date);
    quint8 GetDayType(const QDate &date) { return GetDayType(QDateTime(date, QTime(0, 0))); }
    void SetDayType(quint8 dayType, const QDateTime &date);
    void SetDayType(quint8 dayType, const QDate &date)
    {
        SetDayType(dayType, QDateTime(date, QTime(0, 0)));
    }
    void Clear();
    void Changed();

    QString Mask() const { return mask; }
    bool Bound() const;

    int CountSkemadage(const QDate &from, const QDate &to);
    int CountSkemafriDage(const QDate &from, const QDate &to);
    int CountElevdage(const QDate &from, const QDate &to);
    int CountSkoledage(const QDate &from, const QDate &to);
    int CountElevfriDage(const QDate &from, const QDate &to);
    int CountLaererdage(const QDate &from, const QDate &to);
    int CountFeriedage(const QDate &from, const QDate &to);
    int CountWeekenddage(const QDate &from, const QDate &to);
    int CountSoegnehelligdage(const QDate &from, const QDate &to);

    // The captions of the day types under the default agreement.
    static QString DayTypeText(int dayType);

private:
    int countOf(const QDate &from, const QDate &to, quint16 typeBits);
    bool ensureLength(int index);
    void dataChanged();
    void connectTable();

    QPointer<memtable::MemTable> table;
    QString field;
    QString mask;
    bool writing = false;
    QList<QMetaObject::Connection> connections;
};
