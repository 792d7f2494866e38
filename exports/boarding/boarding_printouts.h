#pragma once

#include "printing/base/udskrift.h"

#include <memory>
#include <QDate>
#include <QStringList>

namespace db {
class Database;
class Query;
class Transaction;
} // namespace db

// Printout 6: the stored course weeks of a school year with the number of whole weeks. It holds
// no persons, so it writes no print record.
class TUdskriftKursuskalender : public TUdskrift
{
public:
    explicit TUdskriftKursuskalender(QWidget *ParentHandle);
    ~TUdskriftKursuskalender() override;

    int SkoleId = 0;
    int Skoleaar = 0;
    // Where the weeks are read; the data module's school database and read transaction when
    // unset. The calendar window passes its own, so that the weeks it stored print too.
    db::Database *Database = nullptr;
    db::Transaction *Transaction = nullptr;

    void DefineData() override;
    void OpenData() override;
    void CloseData() override;
    bool NextVariables() override;
    bool NextRecord() override;
    int GetUdskriftId() override { return 6; }

private:
    std::unique_ptr<db::Query> data;
    int afkortet = 0;
    int antalHele = 0;
    QDate minDato;
    QDate maxDato;
};

// Printout 5: the pupils of the current school year as the free boarding schools report them.
class TUdskriftElevlisteFrieKostskoler : public TUdskrift
{
public:
    explicit TUdskriftElevlisteFrieKostskoler(QWidget *ParentHandle);
    ~TUdskriftElevlisteFrieKostskoler() override;

    void DefineData() override;
    void OpenData() override;
    void CloseData() override;
    bool NextVariables() override;
    bool NextRecord() override;
    void AfterPrint() override;
    int GetUdskriftId() override { return 5; }

private:
    std::unique_ptr<db::Query> data;
    QStringList printed; // CPR numbers, for the print record
    int afkortet = 0;
    int antalHele = 0;
    QDate minDato;
    QDate maxDato;
};

// Printout 58: the state pupil support of one quarter, the highest weekly support first.
class TEfterskoleSUElevStotteUdskrift : public TUdskrift
{
public:
    // For the designer.
    explicit TEfterskoleSUElevStotteUdskrift(QWidget *ParentHandle);
    ~TEfterskoleSUElevStotteUdskrift() override;
    static std::unique_ptr<TEfterskoleSUElevStotteUdskrift>
    CreateForQuarter(QWidget *ParentHandle, db::Database &Database, int Quarter, int SchoolYear);

    void DefineData() override;
    void OpenData() override;
    void CloseData() override;
    bool NextVariables() override;
    bool NextRecord() override;
    void AfterPrint() override;
    int GetUdskriftId() override { return 58; }

    static QString Sql();

private:
    db::Database *database = nullptr;
    int quarter = 0;
    int schoolYear = 0;
    std::unique_ptr<db::Query> data;
    QStringList printed;
};
