#pragma once

// The day-absence statistics of chosen schools for a period: a line per school (124) or per class
// of each school (125), with the pupils, their pupil days from the school's base calendar and the
// absence days per key S, L, U, Y and B with their percentages of the pupil days.

#include "printing/base/udskrift.h"

#include <memory>
#include <QDate>
#include <QStringList>
#include <vector>

class TFieldKalender;
namespace db {
class Query;
}
namespace memtable {
class MemTable;
}

// The sums of one line.
struct TDagStatistikSum
{
    int S = 0, L = 0, U = 0, Y = 0, B = 0;
    int Elevdage = 0;
    int Elever = 0;
    int Total() const { return S + L + U + Y + B; }
};

class TUdskriftFravaerDagStatistik : public TUdskrift
{
public:
    explicit TUdskriftFravaerDagStatistik(QWidget *ParentHandle);
    ~TUdskriftFravaerDagStatistik() override;

    // The chosen schools as comma text; every id must be a whole number.
    void SetSkoleIds(const QString &CommaText);
    QDate FraDato, TilDato;

    void DefineData() override;
    bool NextVariables() override;
    void OpenData() override;
    void CloseData() override;

protected:
    struct TSkoleRaekke
    {
        int Id = 0;
        QString Skolekode, Skolenavn, UdvidetFravaer;
    };
    void DefineFields();
    void DefineVariablesOfRun();
    // The fields of one line; the class's name and level only in the class printout.
    void SetFelter(const TSkoleRaekke &Skole, const QString &Niveau, const TDagStatistikSum &Sum,
                   const QString &Klasse, const QString &Trin);
    // Runs the procedure for the current school; the first row fetches the base calendar.
    std::unique_ptr<db::Query> OpenElever(const TSkoleRaekke &Skole);
    // Adds one pupil row to the sum, counting the pupil days when there is a calendar.
    void AddElev(const db::Query &Row, TDagStatistikSum &Sum);
    void FetchCalendar(const QString &Skolekode);
    void FreeCalendar();

    QStringList SkoleIds;
    std::vector<TSkoleRaekke> Skoler;
    int RecordCounter = 0;
    int FindesUdvidetFravaer = 1;

private:
    std::unique_ptr<memtable::MemTable> calendarData;
    std::unique_ptr<TFieldKalender> kalender;
};

class TUdskriftFravaerDagSkoleStatistik : public TUdskriftFravaerDagStatistik
{
public:
    using TUdskriftFravaerDagStatistik::TUdskriftFravaerDagStatistik;
    bool NextRecord() override;
    int GetUdskriftId() override { return 124; }
};

class TUdskriftFravaerDagKlasseStatistik : public TUdskriftFravaerDagStatistik
{
public:
    using TUdskriftFravaerDagStatistik::TUdskriftFravaerDagStatistik;
    void DefineData() override;
    bool NextRecord() override;
    int GetUdskriftId() override { return 125; }
};
