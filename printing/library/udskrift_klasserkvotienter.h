#pragma once

#include "printing/base/udskrift.h"

#include <array>
#include <memory>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace db {
class Query;
}

namespace printing {

// One class as the class-quotient procedures deliver it.
struct KlassekvotientKlasse
{
    QVariant klassetrin;
    bool specialklasse = false;
    bool ikkeAargangsDelt = false;
    QVariant elevantal; // null counts 0
};

// The counters of one school's line.
struct Klassekvotienter
{
    std::array<int, 11> elever{};
    std::array<int, 11> klasser{};
    int specialElever = 0;
    int specialKlasser = 0;
    int ikkeAargangsDelteElever = 0;
    int ikkeAargangsDelteKlasser = 0;
};

// Counts a class: a special class as special only, else an undivided class as undivided, else on
// its level; a level outside 0 to 10 has no counter and is counted nowhere.
void CountKlasse(Klassekvotienter &Counts, const KlassekvotientKlasse &Klasse);

// The fields of a line in their order: "Trin00.Elever", "Trin00.Klasser" .. "Trin10.Klasser",
// "Special.*", "IkkeÅrgangsDelte.*", each count as decimal text.
QList<std::pair<QString, QString>> KlassekvotientFelter(const Klassekvotienter &Counts);

} // namespace printing

// Printout 60: the classes and pupils of each level 0 to 10, of special classes and of classes not
// divided by year group, one table line per school: the school's own, or for a municipality
// administration those of the chosen schools.
class TUdskriftKlasserkvotienter : public TUdskrift
{
public:
    explicit TUdskriftKlasserkvotienter(QWidget *ParentHandle);
    ~TUdskriftKlasserkvotienter() override;

    // The chosen school codes; used only for an administration.
    void SetSkoler(const QStringList &Skoler) { this->Skoler = Skoler; }

    void DefineData() override;
    void OpenData() override;
    void CloseData() override;
    bool NextVariables() override;
    bool NextRecord() override;
    int GetUdskriftId() override { return 60; }

private:
    void defineSchoolVariables();

    QStringList Skoler;
    std::unique_ptr<db::Query> data;
};
