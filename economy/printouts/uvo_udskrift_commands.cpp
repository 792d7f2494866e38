#include "economy/printouts/uvo_udskrift_commands.h"

#include "economy/core/okonomi_system.h"

namespace {

constexpr const char *Udskrifter = "&Udskrifter";
constexpr const char *Design = "&Design";

// A printout issue that builds a printout puts its operation in its rows.
const TUvoUdskriftCommand kCommands[] = {
    {39, "&Liste over forfaldne købsfakturaer", Udskrifter, nullptr, nullptr},
    {33, "&Kontospecifikation", Udskrifter, nullptr, nullptr},
    {53, "&Posteringsbalance", Udskrifter, nullptr, nullptr},
    {37, "&Rykkerliste", Udskrifter, nullptr, nullptr},
    {50, "&Saldobalance", Udskrifter, nullptr, nullptr},
    {31, "&Samlede deposita", Udskrifter, nullptr, nullptr},
    {34, "&Budget", Design, nullptr, nullptr},
    {10, "&Faktura", Design, nullptr, nullptr},
    {47, "&Fakturaliste", Design, nullptr, nullptr},
    {55, "&Kreditor forfaldsliste", Design, nullptr, nullptr},
    {43, "&Betalingsopgørelse", Design, nullptr, nullptr},
    {44, "&Periodiseringsgrundlag", Design, nullptr, nullptr},
    {46, "&Lommepenge saldi", Design, nullptr, nullptr},
    {11, "&Bogføringsresultat", Design, nullptr, nullptr},
    {12, "&Kladder", Design, "&Kladde", nullptr},
    {26, "&Posteringsbalance", Design, "&Kladde", nullptr},
    {27, "&Afstemning", Design, "&Kladde", nullptr},
    {13, "K&ontospecifikation", Design, nullptr, nullptr},
    {14, "Ko&ntoplan", Design, nullptr, nullptr},
    {16, "&Rykker", Design, nullptr, nullptr},
    {38, "Rykker&liste", Design, nullptr, nullptr},
    {74, "Nye rykkere", Design, nullptr, nullptr},
    {24, "&Kontoudtog", Design, nullptr, nullptr},
    {25, "S&aldooversigt debitor", Design, nullptr, nullptr},
    {54, "S&aldooversigt kreditor", Design, nullptr, nullptr},
    {32, "&Samlede deposita", Design, nullptr, nullptr},
    {49, "&Nets Tilmeldte", Design, nullptr, nullptr},
    {28, "&Abonnementsoversigt", Design, "&Debitor", nullptr},
    {56, "&Abonnementsprognose", Design, "&Debitor", nullptr},
    {35, "&Saldobalance", Design, "Saldobalance", nullptr},
    {36, "Saldobalance faktiske med &prognose", Design, "Saldobalance", nullptr},
    {52, "&Saldobalance udenfor", Design, "Saldobalance", nullptr},
    {66, "&Lønseddel", Design, "&Løn", nullptr},
    {69, "&Lønkodeoversigt", Design, "&Løn", nullptr},
    {70, "&Kørte Lønkoder totaler", Design, "&Løn", nullptr},
    {71, "&Kørte lønkoder Eindkomst", Design, "&Løn", nullptr},
    {73, "&Nets løn betalinger", Design, "&Løn", nullptr},
};

} // namespace

std::span<const TUvoUdskriftCommand> UvoUdskriftCommands()
{
    return kCommands;
}

void RegisterUvoUdskriftCommands()
{
    for (const TUvoUdskriftCommand &command : kCommands)
        if (command.Operation)
            RegisterUvoCommand(command.Code, [operation = command.Operation](QWidget *Owner, int) {
                operation(Owner);
            });
}
