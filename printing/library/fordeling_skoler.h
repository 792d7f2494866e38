#pragma once

// The distributions of the municipality's pupils over its schools and districts. Each entry takes
// the window it belongs to (none: the main window).

#include <QStringList>

class QWidget;

// Printout 44: the pupils of each school per district of their address, as many district columns
// a page as the template's "@AntalKolonner" + 1, the last column the school's total.
void PrintEleverPrDistrikt(QWidget *ParentHandle);
void DesignEleverPrDistrikt(QWidget *ParentHandle);

// Printouts 43 (private schools), 45 (per teacher), 46 (own schools) and 87 (own schools, chosen
// mother tongues): pupils by class level per school.
void PrintFordeling(QWidget *ParentHandle, int UdskriftId);
void DesignFordeling(QWidget *ParentHandle, int UdskriftId);
void PrintEleverIPrivatskole(QWidget *ParentHandle);
void PrintEleverPrLaerer(QWidget *ParentHandle);
void PrintEleverIEgneSkoler(QWidget *ParentHandle);
void PrintEleverIEgneSkolerModersmaal(QWidget *ParentHandle);
void DesignEleverIPrivatskole(QWidget *ParentHandle);
void DesignEleverPrLaerer(QWidget *ParentHandle);
void DesignEleverIEgneSkoler(QWidget *ParentHandle);
void DesignEleverIEgneSkolerModersmaal(QWidget *ParentHandle);

// Printout 115: the tracks and pupils per class level of the chosen own schools (school codes).
void PrintEleverIEgneSkolerDetaljeret(QWidget *ParentHandle, const QStringList &SkoleKoder);
void DesignEleverIEgneSkolerDetaljeret(QWidget *ParentHandle);

// Printout 42: the municipality's pupils per school they attend.
void PrintFordelingAlleElever(QWidget *ParentHandle);
void DesignFordelingAlleElever(QWidget *ParentHandle);

// Printout 57: the children of the chosen years of birth per district; its template must declare
// itself a pupil statistic.
void PrintAargangeFordeltPaaDistrikt(QWidget *ParentHandle);
void DesignAargangeFordeltPaaDistrikt(QWidget *ParentHandle);
