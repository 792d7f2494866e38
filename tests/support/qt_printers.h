/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, which is why they sit in
 * the global namespace next to Qt's own classes.
 */
#pragma once

// Readable test failures: GoogleTest prints Qt's values as text instead of bytes.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Text and hex side by side, so bytes that look alike or do not print can still be told apart:
// "A\n" ends in hex 410a.
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << "QByteArray(\"" << b.toStdString() << "\", hex " << b.toHex().toStdString() << ')';
}

inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "[\"" << l.join("\", \"").toStdString() << "\"]";
}

inline void PrintTo(const QDate &d, std::ostream *os)
{
    *os << d.toString(Qt::ISODate).toStdString();
}

// Milliseconds are kept so that two times within the same second do not print alike.
inline void PrintTo(const QDateTime &d, std::ostream *os)
{
    *os << d.toString(Qt::ISODateWithMs).toStdString();
}

inline void PrintTo(const QVariant &v, std::ostream *os)
{
    *os << "QVariant(" << v.typeName() << ", " << v.toString().toStdString() << ')';
}
