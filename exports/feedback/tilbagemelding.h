#pragma once

// The feedback records of a period, fetched from the maker's REST service with the school's login
// at the feedback service, and read into the wizard's memory table.

#include <QByteArray>
#include <QDate>
#include <QString>

namespace memtable {
class MemTable;
}

// The fields of dsTilbagemelding, made on the (closed) table; Fornavn and Efternavn may be
// missing from a record.
void OpretTilbagemeldingFelter(memtable::MemTable &Table);

// The reply into the table (given its fields by OpretTilbagemeldingFelter when it has none). A
// reply that is no list of records raises std::runtime_error with a Danish text and leaves the
// table empty. A record whose members are missing, of the wrong type or too long for their field
// is loaded with Valid false (what could be read is shown). Every row gets CHECKED 0 and
// SLET_FREMTIDIG_HISTORIK 1.
void LaesTilbagemeldinger(int Status, const QString &ErrorText, const QByteArray &Body,
                          memtable::MemTable &Table);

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
