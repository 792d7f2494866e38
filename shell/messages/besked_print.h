#pragma once

#include <functional>
#include <QString>
#include <QStringList>

class QWidget;

// The printout of messages (printout 81); its variables are the message set of the shared print
// variables.
constexpr int BeskedUdskriftId = 81;
constexpr int BeskedVariabelsaet = 29;

// Prints the messages with these ids, each on its own page, through the print controller of
// printout 81; SkoleTekst names the sender and the recipient by their codes.
void PrintBeskeder(QWidget *Parent, const QStringList &Ids,
                   const std::function<QString(int Skolekode)> &SkoleTekst);
