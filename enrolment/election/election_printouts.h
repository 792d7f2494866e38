#pragma once

#include "printing/base/udskrift.h"
#include "printing/letters/udskrift_post.h"

#include <memory>
#include <QDate>
#include <QStringList>

class TSkole;

namespace db {
class Query;
}

// The voters' list: 117 the review list ("Gennemsynsliste"), 118 the voter list ("Valgliste").
class TSkoleBestyrelsesValgListeUdskrift : public TUdskrift
{
public:
    TSkoleBestyrelsesValgListeUdskrift(QWidget *ParentHandle, int UdskriftId);
    ~TSkoleBestyrelsesValgListeUdskrift() override;

    void DefineData() override;
    void OpenData() override;
    void CloseData() override;
    bool NextVariables() override;
    bool NextRecord() override;
    void AfterPrint() override;
    int GetUdskriftId() override { return udskriftId; }

    static QString Sql();

private:
    int udskriftId;
    std::unique_ptr<db::Query> data;
    QStringList printed;
};

// The candidates: 119 the candidate list ("Kandidatliste"), 127 the ballot ("Stemmeseddel"). A
// candidate's picture goes to a file of its own in the print run's private folder, which goes
// with the run.
class TSkoleBestyrelsesValgKandidatListeUdskrift : public TUdskrift
{
public:
    TSkoleBestyrelsesValgKandidatListeUdskrift(QWidget *ParentHandle, int UdskriftId);
    ~TSkoleBestyrelsesValgKandidatListeUdskrift() override;

    void DefineData() override;
    void OpenData() override;
    void CloseData() override;
    bool NextVariables() override;
    bool NextRecord() override;
    void AfterPrint() override;
    int GetUdskriftId() override { return udskriftId; }

    static QString Sql();
    // The picture files written by the running print.
    const QStringList &BilledFiler() const { return billedFiler; }

private:
    QString billedeFil(const QByteArray &bytes);

    int udskriftId;
    std::unique_ptr<db::Query> data;
    QStringList printed;
    QStringList billedFiler;
};

// Printout 120: one polling card per voter.
class TSkoleBestyrelsesValgKortUdskrift : public TUdskrift
{
public:
    explicit TSkoleBestyrelsesValgKortUdskrift(QWidget *ParentHandle);
    ~TSkoleBestyrelsesValgKortUdskrift() override;

    void DefineData() override;
    void OpenData() override;
    void CloseData() override;
    bool NextVariables() override;
    void AfterPrint() override;
    int GetUdskriftId() override { return 120; }

private:
    std::unique_ptr<db::Query> data;
    QStringList printed;
};

// Address labels to chosen voters themselves.
class TUdskriftEtiketSkolebestyrelsesvalg : public TUdskriftEtiket
{
public:
    TUdskriftEtiketSkolebestyrelsesvalg(QWidget *ParentHandle, const QStringList &PersonIds);
    std::unique_ptr<TUdskriftController> CreateController() override;
};

// Printout 148: the turnout and the votes per candidate, through the engine's data tables.
class TUdskriftSkolebestyrelsesValgResultat : public TUdskrift
{
public:
    TUdskriftSkolebestyrelsesValgResultat(QWidget *ParentHandle, const TSkole &School,
                                          const QDate &WorkDate, int SchoolYear,
                                          const QString &SchoolYearText);
    ~TUdskriftSkolebestyrelsesValgResultat() override;

    void DefineData() override;
    void OpenData() override;
    void CloseData() override;
    bool NextVariables() override;
    int GetUdskriftId() override { return 148; }
    void Print() override;

private:
    void defineVariables(bool sample);
    void printKandidater();

    int skoleId;
    QString skoleNavn, kommune, adresse, bynavn, tlf, fax, email;
    int postnr;
    QDate workDate;
    int schoolYear;
    QString schoolYearText;
    int stemtIalt = 0, ikkeStemt = 0, viaWeb = 0;
    std::unique_ptr<db::Query> data;
    QStringList printed;
};
