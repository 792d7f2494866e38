#pragma once

#include <functional>
#include <QString>
#include <QStringList>

class QWidget;

namespace db {
class DataSet;
}
namespace report {
class Engine;
}

// The printout of messages (printout 81) and its print variables, the message set (29) of the
// shared print variables: Besked.UdskrevetAfSkole, Besked.Afsender, Besked.Afsendelsesdato,
// Besked.Modtager, Besked.Emne and Besked.Indhold (rich text), after Arbejdsdato.
constexpr int BeskedUdskriftId = 81;

// The set's names with sample contents, for the designer and the define step of a print.
void DefineBeskedVariables(report::Engine &LL);
// The set's names from the current row of a data set with FRA_SKOLEKODE, luAFSENDER, SENDDATO,
// luMODTAGER, EMNE and INDHOLD.
void SetBeskedVariables(report::Engine &LL, const db::DataSet &DataSet);

// Prints the messages with these ids, each on its own page, through the print controller of
// printout 81; SkoleTekst names the sender and the recipient by their codes.
void PrintBeskeder(QWidget *Parent, const QStringList &Ids,
                   const std::function<QString(int Skolekode)> &SkoleTekst);
