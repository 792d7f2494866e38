#pragma once

// The feedback records of a period, fetched from the maker's REST service with the school's login
// at the feedback service, and read into the wizard's memory table.

#include "exports/feedback/tilbagemelding_svar.h"

#include <QDate>
#include <QString>

class TUVData_Ovrelo_WStoDS
{
public:
    enum : quint8 { Behandlede = 1, Ubehandlede = 2 };

    QDate FraDato;
    QDate TilDato;
    QString Brugernavn;
    QString Kodeord;
    quint8 Behandlingstype = Ubehandlede;
    quint8 Handling = 0; // 1: the service marks the fetched records processed

    // The request's path for the school, every value percent-encoded.
    QString Sti(int Skolekode) const;
    // GET on the REST host for the current school, the reply read as LaesTilbagemeldinger does.
    void HentTilbagemeldinger(memtable::MemTable &MemData) const;
};
