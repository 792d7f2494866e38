/*
 * Prints a table of pupil and class counts by grade, one line per school. OpenData runs one of two
 * database procedures, NextRecord gathers the rows of one school into a Klassekvotienter through
 * CountKlasse, and KlassekvotientFelter turns the counts into named fields. DefineData sends
 * sample counts through that same function, so sample and print have identical field names. The
 * query lives from OpenData to CloseData.
 */
#include "printing/library/udskrift_klasserkvotienter.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"

namespace printing {

// Puts a class in at most one group, tested in order: special class, class across year groups,
// then grade. A class with both flags therefore counts as special only, and the grade is ignored
// for the first two groups.
void CountKlasse(Klassekvotienter &counts, const KlassekvotientKlasse &klasse)
{
    // A missing pupil count adds no pupils, but the class itself is still counted.
    const int elever =
        klasse.elevantal.isNull() || !klasse.elevantal.isValid() ? 0 : klasse.elevantal.toInt();
    if (klasse.specialklasse) {
        counts.specialElever += elever;
        ++counts.specialKlasser;
        return;
    }
    if (klasse.ikkeAargangsDelt) {
        counts.ikkeAargangsDelteElever += elever;
        ++counts.ikkeAargangsDelteKlasser;
        return;
    }
    // A class with neither flag and no grade belongs to no column and is left out.
    if (klasse.klassetrin.isNull() || !klasse.klassetrin.isValid())
        return;
    const int trin = klasse.klassetrin.toInt();
    // Guards the array index below, since a negative grade cast to size_t would become a huge
    // number. Grade 3 with 22 pupils adds 22 to elever[3] and 1 to klasser[3].
    if (trin < 0 || trin > 10)
        return;
    counts.elever[size_t(trin)] += elever;
    ++counts.klasser[size_t(trin)];
}

// Gives 26 pairs: two for each grade from 0 to 10 and four for the other groups. Groups without
// classes are included as "0", so every call defines every field and no value from the previous
// school remains.
QList<std::pair<QString, QString>> KlassekvotientFelter(const Klassekvotienter &counts)
{
    QList<std::pair<QString, QString>> out;
    for (int trin = 0; trin <= 10; ++trin) {
        // The grade is padded to two digits, so 3 gives "Trin03." and 10 gives "Trin10.".
        const QString prefix = QStringLiteral("Trin%1.").arg(trin, 2, 10, QLatin1Char('0'));
        out.push_back(
            {prefix + QStringLiteral("Elever"), QString::number(counts.elever[size_t(trin)])});
        out.push_back(
            {prefix + QStringLiteral("Klasser"), QString::number(counts.klasser[size_t(trin)])});
    }
    out.push_back({QStringLiteral("Special.Elever"), QString::number(counts.specialElever)});
    out.push_back({QStringLiteral("Special.Klasser"), QString::number(counts.specialKlasser)});
    out.push_back({QStringLiteral("IkkeÅrgangsDelte.Elever"),
                   QString::number(counts.ikkeAargangsDelteElever)});
    out.push_back({QStringLiteral("IkkeÅrgangsDelte.Klasser"),
                   QString::number(counts.ikkeAargangsDelteKlasser)});
    return out;
}

} // namespace printing

TUdskriftKlasserkvotienter::TUdskriftKlasserkvotienter(QWidget *parentHandle)
    : TUdskrift(parentHandle, 2)
{
    Title = QStringLiteral("Klassekvotienter");
}

TUdskriftKlasserkvotienter::~TUdskriftKlasserkvotienter() = default;

// Called both when the names are defined and when printing, so the two cannot drift apart. Without
// a school the texts are empty but the names still exist.
void TUdskriftKlasserkvotienter::defineSchoolVariables()
{
    const TBruger &bruger = Bruger();
    const TSkole *skole = bruger.Skole.get();
    const auto text = [this](const QString &name, const QString &value) {
        Job->LlDefineVariableExt(name, value, report::TypeText);
    };
    text(QStringLiteral("Skole.Navn"), skole ? skole->Skolenavn : QString());
    text(QStringLiteral("Skole.Skoleår"), bruger.GetSkoleaarTekst());
    text(QStringLiteral("Skole.Adresse"), skole ? skole->Adresse1 : QString());
    text(QStringLiteral("Skole.Postnr"), skole ? QString::number(skole->Postnr) : QString());
    text(QStringLiteral("Skole.Postdistrikt"), skole ? skole->Bynavn : QString());
    text(QStringLiteral("Skole.Telefon"), skole ? skole->Tlfnr : QString());
    text(QStringLiteral("Skole.Fax"), skole ? skole->Faxnr : QString());
    text(QStringLiteral("Skole.Email"), skole ? skole->Email : QString());
}

void TUdskriftKlasserkvotienter::DefineData()
{
    TUdskrift::DefineData();
    defineSchoolVariables();
    Job->LlDefineFieldExt(QStringLiteral("Skolekode"), QStringLiteral("100001"), report::TypeText);
    Job->LlDefineFieldExt(QStringLiteral("Skolenavn"), QStringLiteral("Vindrop Skolen"),
                          report::TypeText);
    // Sample counts that differ by grade, so columns can be told apart: grade 3 shows 47 pupils in
    // 2 classes.
    printing::Klassekvotienter sample;
    for (int trin = 0; trin <= 10; ++trin) {
        sample.elever[size_t(trin)] = 44 + trin;
        sample.klasser[size_t(trin)] = 2;
    }
    sample.specialElever = 9;
    sample.specialKlasser = 1;
    sample.ikkeAargangsDelteElever = 18;
    sample.ikkeAargangsDelteKlasser = 1;
    for (const auto &[name, value] : printing::KlassekvotientFelter(sample))
        Job->LlDefineFieldExt(name, value, report::TypeNumber);
}

void TUdskriftKlasserkvotienter::OpenData()
{
    TDM &dm = DM();
    const TSkole *skole = Bruger().Skole.get();
    const bool forvaltning = skole && skole->Forvaltning;
    static const char *const columns =
        "SELECT SKOLEKODE, SKOLENAVN, KLASSETRIN, SPECIALKLASSE, IKKE_AARGANGS_DELTE_KLASSE, "
        "ELEVANTAL FROM ";
    // An administration gets the chosen schools of its municipality, anyone else just the current
    // school. Both procedures deliver the same columns, so NextRecord need not know which one ran.
    // This branch is reached only with a school present, so skole can be used directly.
    if (forvaltning) {
        data = std::make_unique<db::Query>(
            &dm.pFIBDatabase, &dm.pFIBTransactionRead,
            QString::fromLatin1(columns) +
                QStringLiteral("FORV_KLASSEKVOTIENTER(:WORKDATE, :KOMKOD, :ASKOLEKODER)"));
        data->setParam("KOMKOD", skole->AdminKommune);
        data->setParam("ASKOLEKODER", Skoler.join(QLatin1Char(',')));
    } else {
        data = std::make_unique<db::Query>(
            &dm.pFIBDatabase, &dm.pFIBTransactionRead,
            QString::fromLatin1(columns) +
                QStringLiteral("SKOLE_KLASSEKVOTIENTER(:WORKDATE, :SKOLE_ID)"));
        // Without a school object the user's current school id is used.
        data->setParam("SKOLE_ID", skole ? skole->Id : Bruger().AktuelSkoleId);
    }
    data->setParam("WORKDATE", Bruger().Arbejdsdato);
    data->prepare();
    data->execQuery();
}

void TUdskriftKlasserkvotienter::CloseData()
{
    data.reset();
}

// Sends the school's details again and leaves the query alone, so the rows are still there for
// NextRecord.
bool TUdskriftKlasserkvotienter::NextVariables()
{
    defineSchoolVariables();
    return false;
}

// Makes one line from a run of rows with the same SKOLEKODE, so a school's rows must lie together;
// a code that came back later would give a second line. For rows A, A, B the first call reads two
// rows, the second one, and the third returns false.
bool TUdskriftKlasserkvotienter::NextRecord()
{
    if (!data || data->eof())
        return false;
    // Code and name are kept before the loop, because by its end the query stands on the next
    // school or past the last row.
    const QString skolekode = data->fieldByName("SKOLEKODE").asString();
    const QString skolenavn = data->fieldByName("SKOLENAVN").asString();
    printing::Klassekvotienter counts;
    while (!data->eof() && data->fieldByName("SKOLEKODE").asString() == skolekode) {
        printing::CountKlasse(
            counts, {data->fieldByName("KLASSETRIN").variant(),
                     data->fieldByName("SPECIALKLASSE").variant().toInt() != 0,
                     data->fieldByName("IKKE_AARGANGS_DELTE_KLASSE").variant().toInt() != 0,
                     data->fieldByName("ELEVANTAL").variant()});
        // Also steps past classes that CountKlasse leaves out, so a school with only such classes
        // gets a line of zeros.
        data->next();
    }
    Job->LlDefineFieldExt(QStringLiteral("Skolekode"), skolekode, report::TypeText);
    Job->LlDefineFieldExt(QStringLiteral("Skolenavn"), skolenavn, report::TypeText);
    for (const auto &[name, value] : printing::KlassekvotientFelter(counts))
        Job->LlDefineFieldExt(name, value, report::TypeNumber);
    return true;
}
