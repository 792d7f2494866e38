#pragma once

// The contact data parents changed on the school's SkoleIntra site, as the maker's REST service
// reports it, read into the import wizard's table, and the rules the wizard shows and writes by.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace memtable {
class MemTable;
}

namespace kontakt {

// The size of the person register's columns: a value longer than its column cannot be written.
constexpr int TelefonKolonne = 30;
constexpr int EmailKolonne = 255;

// "&Næste >" may be used: a date and both the web address and the institution id.
bool KanFortsaette(const QDate &Dato, const QString &Webadresse, const QString &InstKode);

// The current value, or current + " -> " + new when they differ.
QString VisAendring(const QVariant &Nuvaerende, const QVariant &Ny);

enum class Stil { Standard, Roed, Gul, Groen };
// Red when the new value is invalid, standard when it is the current one, yellow when it is
// empty (the value is cleared), green otherwise.
Stil StilForAendring(const QVariant &Nuvaerende, const QVariant &Ny, const QVariant &Valid);

// 1 when the new value is empty or valid and fits its column, else 0.
int GyldigTelefon(const QString &Tlf);
int GyldigEmail(const QString &Email);

// The request's path for the school and the date.
QString Sti(int Skolekode, const QDate &Dato);

// The fields of dsImport, made on the (closed) table.
void OpretImportFelter(memtable::MemTable &Table);

// The reply into the table (given its fields by OpretImportFelter when it has none), one row per
// element, every row chosen. A status of 400 or more or a reply that is no JSON list raises
// std::runtime_error with a Danish text and leaves the table empty. Members missing, null or of
// the wrong type are read as empty, texts too long for their field are cut to it; a missing
// person id leaves PersonId null (the row cannot be written).
void LaesKontaktoplysninger(int Status, const QString &ErrorText, const QByteArray &Body,
                            memtable::MemTable &Table);

// The four values to write for a row: the new value where it is valid, the current one
// otherwise; an empty value is null.
struct Vaerdier
{
    QVariant Email, TlfHjem, TlfMobil, TlfArb;
};
Vaerdier VaerdierAtSkrive(const memtable::MemTable &Table, int Row);

// CHECKED := Value in every row.
void SaetValgtForAlle(memtable::MemTable &Table, int Value);
int AntalMarkerede(const memtable::MemTable &Table);

QString OpsummeringTekst(int Antal);

} // namespace kontakt
