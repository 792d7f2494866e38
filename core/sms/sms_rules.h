#pragma once

#include "core/db/decimal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Database;
class Transaction;
} // namespace db

// One receiver of the SMS window.
struct TSmsModtager
{
    int Id = 0;
    QString Navn;     // CONCATENATION: first name and last name
    QString TlfMobil; // may be empty
};

// The price of one message part when the database names none.
db::Decimal DefaultSmsPris();
// SMS_PRIS of HENT_SMS_PRIS, or DefaultSmsPris() when it returns no row.
db::Decimal HentSmsPris(db::Database &database, db::Transaction &transaction);

// The persons of the comma-separated id list, those with a mobile number first. The list is
// read as integers (std::invalid_argument otherwise).
std::vector<TSmsModtager> HentSmsModtagere(db::Database &database, db::Transaction &transaction,
                                           const QString &personIds);

// The distinct mobile numbers in receiver order; empty numbers and "0" get no SMS.
QStringList CollectSmsNumbers(const std::vector<TSmsModtager> &modtagere);

// Every started 160 characters is a part, so 160 characters make two parts.
int SmsParts(int textLength);
// numbers x parts x price; 0 for an empty text. Scale 2 (kroner and øre).
db::Decimal SmsPrice(int numberCount, const QString &text, const db::Decimal &pricePerPart);

// {"Tekst": text, "Telefonnumre": [numbers]}
QByteArray BuildSmsJson(const QString &text, const QStringList &numbers);
// The REST path of the SMS service for the school.
QString SmsPath(int schoolCode);
// Posts the message for the current school; raises on any failure (error status included).
void PostSms(const QString &text, const QStringList &numbers);
