#pragma once

// The feedback service's reply read into the wizard's memory table: what can be read is shown,
// what cannot be imported is marked so.

#include <QByteArray>
#include <QList>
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

// CHECKED := Value in the rows (all rows when Rows is empty) whose Valid is true; an invalid row
// is never chosen. Returns how many rows were set.
int SaetValgtIRaekker(memtable::MemTable &Table, const QList<int> &Rows, int Value);
// The rows chosen for the import: CHECKED 1 and Valid.
int AntalValgte(const memtable::MemTable &Table);
