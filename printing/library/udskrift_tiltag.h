#pragma once

#include "printing/base/udskrift.h"

#include <memory>
#include <QDate>
#include <QStringList>

namespace db {
class Query;
}

// Printout 4, the detailed measures: per pupil a Person line, then a Skole line per main class,
// a Tiltag line per measure of the type and a Kommune line per municipality of the period.
class TUdskriftTiltag : public TUdskrift
{
public:
    explicit TUdskriftTiltag(QWidget *ParentHandle);
    ~TUdskriftTiltag() override;

    QDate FraDato;
    QDate TilDato;
    // 1 Danish as a second language, 2 reception class, 3 special education; 0 every type.
    quint8 TiltagType = 0;
    quint8 Elevkategorier = 0;
    QString SkoleIds;
    quint8 SkoleType = 0;
    QStringList CprNumre;

    // Restricts the printout to these persons; anything but whole numbers raises the id-list
    // message.
    void SetPersonIds(const QString &CommaText);

    void DefineData() override;
    void AfterPrint() override;
    bool NextRecord() override;
    bool NextVariables() override { return false; }
    void OpenData() override;
    void CloseData() override;
    int GetUdskriftId() override { return 4; }
    void Print() override;

private:
    void setPersonLine();
    void printPending();

    QString personIds;
    std::unique_ptr<db::Query> persons, schools, measures, municipalities;
};

// The designer of printout 4.
void DesignTiltagDetaljeret(QWidget *ParentHandle);
