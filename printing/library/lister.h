#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The lists of the school printout library. Every entry takes the window it belongs to (none:
// the main window) and the chosen ids; it lets the user choose a template, prints, and writes the
// §19 record of the persons it printed. Failures leave the entry as exceptions; ids that are no
// whole numbers print nothing.

// Printout 47: the pupils of each class, a page sequence per class. Only ListType "KLASSELISTE"
// (in any case) prints. SkoleId is the school of the classes; 0 takes each class's own.
void PrintKlasselister(QWidget *ParentHandle, const QString &ListType, const QStringList &HoldIds,
                       quint8 ListMode = 0, quint8 IncludeSecretPhones = 0, quint8 SkipChooser = 0,
                       int SkoleId = 0);

// Printout 49: the chosen pupils under the header of HoldId (none for -1). The pupil window
// passes (0, 0, 1, -1).
void PrintPersonliste(QWidget *ParentHandle, const QString &PupilIds, quint8 ListMode,
                      quint8 IncludeSecretPhones, quint8 ApplyRestrictions, int HoldId);

// Printout 48: each team's header and its pupils at the work date.
void PrintHoldliste(const QStringList &HoldIds, QWidget *ParentHandle);

// Printout 40: each group's members, with their children and own class; with PersonIds only those
// members.
void PrintGruppeliste(const QStringList &GruppeIds, QWidget *ParentHandle,
                      const QStringList *PersonIds = nullptr);

// Printout 50: the administration's list of chosen pupils ("KLASSELISTE", "OBSLISTE" or
// "PERSONLISTE"); a class list starts a new table for each class level of each school.
void PrintForvaltningsklasseliste(QWidget *ParentHandle, const QString &PupilIds,
                                  const QString &ListType);
