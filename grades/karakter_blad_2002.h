#pragma once

#include "grades/karakter_blad.h"

// The grade sheet of the 2002 layout: class levels 7 to 10, each with its default subjects and
// disciplines.
namespace UKarakter2002 {

using UKarakter::TKarakterBlad;
using UKarakter::TKarakterCelle;

class TDisciplinListe2002 : public UKarakter::TDisciplinListe
{
};

// A subject with the default disciplines of its code on a class level.
class TFag2002 : public UKarakter::TFag
{
public:
    TFag2002(const QString &navn, int kode, int klassetrin);
};

class TFagListe2002 : public UKarakter::TFagListe
{
};

class TKarakterKlasse2002 : public UKarakter::TKarakterKlasse
{
public:
    explicit TKarakterKlasse2002(int klassetrin);
};

class TKarakterKlasseListe2002 : public UKarakter::TKarakterKlasseListe
{
protected:
    std::unique_ptr<UKarakter::TKarakterKlasse> NyKlasse(int klassetrin) const override;
};

class TKarakterBlad2002 : public UKarakter::TKarakterBlad
{
public:
    explicit TKarakterBlad2002(const QString &noegle);

protected:
    std::unique_ptr<UKarakter::TKarakterKlasseListe> NyKlasseListe() const override;
};

class TKarakterBladCollection2002 : public UKarakter::TKarakterBladCollection
{
public:
    ~TKarakterBladCollection2002() override;

protected:
    std::unique_ptr<UKarakter::TKarakterBlad> NytBlad(const QString &noegle) const override;
};

// The module's objects of a run: made at start-up, released at shut-down (the cache with its
// sheets, then the blank cell, then the idle thread, which runs once with no keys).
class TKarakterBladProgram
{
public:
    TKarakterBladProgram();
    ~TKarakterBladProgram();
    TKarakterBladProgram(const TKarakterBladProgram &) = delete;
    TKarakterBladProgram &operator=(const TKarakterBladProgram &) = delete;

    std::unique_ptr<TKarakterCelle> TomCelle;
    std::unique_ptr<TKarakterBladCollection2002> Blade;
    std::unique_ptr<UKarakter::TPreCreateKarakterBladCollection> Traad;
};

} // namespace UKarakter2002
