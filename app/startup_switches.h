#pragma once

#include <QString>
#include <QStringList>

// The program's command-line switches. A switch is recognised in any case with a leading "-" or
// "/"; "-keepalive" and "-logfilename" take the argument after them.
struct TStartupSwitches
{
    QStringList Arguments; // the program's arguments, the program itself excluded
    bool Local = false;    // "local" or "envTEST"
    bool NoLiveLabel = false;
    bool Debug = false;
    bool LocalWebApi = false;
    bool LocalZopApi = false;
    bool GammelFravaer = false;
    bool GammelGroenlandFravar = false;
    bool FastMM = false;
    bool ShowKeepAlive = false;
    QString LogFileName; // after the last "-logfilename"; empty when none

    static TStartupSwitches FromArguments(const QStringList &arguments);
    bool Has(const QString &name) const;
};

// What "-keepalive N" gives: the interval in milliseconds, or an empty value with the flag set
// when N is not a number (the caller shows the hint and keeps the default).
struct TKeepAliveInterval
{
    int Milliseconds = 180000;
    bool NotANumber = false;
};
TKeepAliveInterval KeepAliveIntervalFrom(const QStringList &arguments);

// "KeepAliveIntervalet skal være at tal..." as the program shows it.
QString KeepAliveHintText();
