#pragma once

class QWidget;

// Printout 121: the waiting list of a school year by class level, active and passive children
// by sex. The waiting-list window sets the year and its two hide boxes; the design menu sets none.
class TVenteListeOversigtUdskrift
{
public:
    explicit TVenteListeOversigtUdskrift(QWidget *ParentHandle, int UdskriftId = 121);

    int Skoleaar = 0;
    bool SkjulOptaget = false;
    bool SkjulSenereStartaar = false;

    void Print();
    void Design();

private:
    QWidget *parent;
    int udskriftId;
};
