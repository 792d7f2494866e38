#pragma once

// The school's reports to STIL: the state of the newest grade-database order in the shared task
// queue, the order itself and the absence statistics, all through the maker's services.

#include <QDateTime>
#include <QString>

class TDM;

namespace indberetning {

// The word shown for a task's state; "Ukendt" for any other.
QString StatusOrd(const QString &Status);
// "Der er ikke bestilt en indberetning." when there is no task, else the order's time and state.
QString StatusTekst(bool Fundet, const QDateTime &Created, const QString &Status);
// The newest grade-database task of the school, read under a hold of the shared database.
QString HentStatus(TDM &Dm, const QString &SkoleKode);

QString FravaerSti(const QString &SkoleKode);
// The absence statistics' POST: raises with a Danish text and the status unless the service
// answers with a status of 200-299.
void SendFravaer(const QString &SkoleKode);

} // namespace indberetning

class TKarakterDatabaseService
{
public:
    static QString Sti(const QString &SkoleKode, int SkoleAar, int BrugerId);
    // Raises the web-service error of CheckResponse on a status of 400 or more.
    void Bestil(const QString &SkoleKode, int SkoleAar, int BrugerId);
};
