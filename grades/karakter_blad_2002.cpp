/*
 * Builds the grade sheets for class levels 7 to 10 from two constant tables, one of subjects and
 * one of disciplines that refer to a subject by its code. Building runs from the top down: NytBlad
 * makes a sheet, whose constructor calls Byg and so NyKlasseListe, each level then fills itself
 * with subjects, and each subject picks its disciplines. TKarakterBladProgram at the end owns one
 * cache, one blank cell and one thread without work.
 */
#include "grades/karakter_blad_2002.h"

namespace UKarakter2002 {

namespace {

struct StandardFag
{
    int kode;
    const char *navn;
};

// The order of the rows is the order in which a level gets its subjects. Three rows share the name
// Projektopgave, so a subject has to be told apart by its code and not by its name.
const StandardFag standardFag[] = {
    {110, "Dansk"},
    {310, "Matematik"},
    {120, "Engelsk"},
    {130, "Tysk"},
    {140, "Fransk"},
    {320, "Fysik/kemi"},
    {325, "Fysik/kemi/biologi"},
    {152, "Latin"},
    {240, "Håndarbejde"},
    {250, "Sløjd"},
    {260, "Hjemkundskab"},
    {210, "Idræt"},
    {170, "Kristendom"},
    {181, "Historie"},
    {330, "Geografi"},
    {340, "Biologi"},
    {182, "Samfundsfag"},
    {780, "Projektopgave"},
    {781, "Projektopgave"},
    {782, "Projektopgave"},
};

struct StandardDisciplin
{
    int fag;
    int kode;
    const char *navn;
    int kunKlassetrin; // 0: every level
};

const StandardDisciplin standardDiscipliner[] = {
    {110, 11001, "Retstavning", 0},
    {110, 11002, "Skriftlig", 0},
    {110, 11003, "Orden", 0},
    {110, 11004, "Mundtlig", 0},
    {110, 11005, "Læsning", 0},
    {110, 11006, "Retskrivning", 0},
    {310, 31001, "Skriftlig", 0},
    {310, 31003, "Mundtlig", 0},
    {310, 31004, "Færdighedsregning", 0},
    {310, 31005, "Problemregning", 0},
    {120, 12001, "Skriftlig", 0},
    {120, 12002, "Mundtlig", 0},
    {130, 13001, "Skriftlig", 0},
    {130, 13002, "Mundtlig", 0},
    {140, 14001, "Skriftlig", 0},
    {140, 14002, "Mundtlig", 0},
    {320, 32001, "Skriftlig", 0},
    {320, 32002, "Mundtlig", 0},
    {325, 32501, "Fysik/kemi/biologi", 0},
    {152, 15201, "Latin", 0},
    {240, 24001, "Håndarbejde", 0},
    {250, 25001, "Sløjd", 0},
    {260, 26001, "Hjemkundskab", 0},
    {210, 21001, "Idræt", 0},
    {170, 17000, "Kristendom", 0},
    {170, 17001, "Kristendom", 0},
    {170, 17002, "Kristendom", 0},
    {181, 18100, "Historie", 0},
    {181, 18101, "Mundtlig", 0},
    {181, 18102, "Skriftlig", 0},
    {330, 33001, "Geografi", 0},
    {330, 33002, "Skriftlig", 0},
    {340, 34000, "Biologi", 0},
    {340, 34001, "Skriftlig", 0},
    {340, 34002, "Mundtlig", 0},
    {182, 18200, "Samfundsfag", 0},
    {182, 18201, "Mundtlig", 0},
    {182, 18202, "Skriftlig", 0},
    {780, 78001, "Obligatorisk projektopgave 9. kl.", 9},
    {781, 78101, "Fri selvvalgt opgave 9. kl.", 9},
    {782, 78201, "Obligatorisk selvvalgt opgave 10. kl.", 10},
};

} // namespace

TFag2002::TFag2002(const QString &navn, int kode, int klassetrin)
    : TFag(navn, kode)
{
    discipliner = std::make_unique<TDisciplinListe2002>();
    for (const StandardDisciplin &d : standardDiscipliner) {
        // Code 782 on level 10 gets discipline 78201; on level 9 the subject is still made, but
        // its discipline list stays empty.
        if (d.fag == kode && (d.kunKlassetrin == 0 || d.kunKlassetrin == klassetrin))
            discipliner->Add(QString::fromUtf8(d.navn), d.kode);
    }
}

TKarakterKlasse2002::TKarakterKlasse2002(int klassetrin)
    : TKarakterKlasse(klassetrin)
{
    fag = std::make_unique<TFagListe2002>();
    for (const StandardFag &f : standardFag)
        fag->Add(std::make_unique<TFag2002>(QString::fromUtf8(f.navn), f.kode, klassetrin));
}

std::unique_ptr<UKarakter::TKarakterKlasse> TKarakterKlasseListe2002::NyKlasse(int klassetrin) const
{
    return std::make_unique<TKarakterKlasse2002>(klassetrin);
}

// Inside this constructor the virtual call made by Byg reaches the NyKlasseListe of this class. A
// class derived from it would have to call Byg again to get levels of its own.
TKarakterBlad2002::TKarakterBlad2002(const QString &noegle)
    : TKarakterBlad(noegle)
{
    // The base built the levels of a plain sheet before this kind existed.
    Byg();
}

std::unique_ptr<UKarakter::TKarakterKlasseListe> TKarakterBlad2002::NyKlasseListe() const
{
    auto liste = std::make_unique<TKarakterKlasseListe2002>();
    for (int trin = 7; trin <= 10; ++trin)
        liste->FindOrCreate(trin);
    return liste;
}

TKarakterBladCollection2002::~TKarakterBladCollection2002()
{
    Clear();
}

std::unique_ptr<UKarakter::TKarakterBlad>
TKarakterBladCollection2002::NytBlad(const QString &noegle) const
{
    return std::make_unique<TKarakterBlad2002>(noegle);
}

TKarakterBladProgram::TKarakterBladProgram()
    : TomCelle(std::make_unique<TKarakterCelle>())
    , Blade(std::make_unique<TKarakterBladCollection2002>())
    , Traad(std::make_unique<UKarakter::TPreCreateKarakterBladCollection>(QStringList(), nullptr))
{}

// Without the explicit resets the members would go in the reverse order of their declaration, the
// thread first and the blank cell last.
TKarakterBladProgram::~TKarakterBladProgram()
{
    Blade.reset();
    TomCelle.reset();
    Traad.reset();
}

} // namespace UKarakter2002
