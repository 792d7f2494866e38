/*
 * Turns the command line into a record of switches and a keep-alive interval. FromArguments stores
 * the list before it asks for a switch, because Has searches that stored list.
 */
#include "app/startup_switches.h"

#include <algorithm>
#include <climits>

TStartupSwitches TStartupSwitches::FromArguments(const QStringList &arguments)
{
    TStartupSwitches s;
    s.Arguments = arguments;
    s.Local = s.Has(QStringLiteral("local")) || s.Has(QStringLiteral("envTEST"));
    s.NoLiveLabel = s.Has(QStringLiteral("nolivelabel"));
    s.Debug = s.Has(QStringLiteral("debug"));
    s.LocalWebApi = s.Has(QStringLiteral("localwebapi"));
    s.LocalZopApi = s.Has(QStringLiteral("localzopapi"));
    s.GammelFravaer = s.Has(QStringLiteral("gammelfravaer"));
    s.GammelGroenlandFravar = s.Has(QStringLiteral("gammelgroenlandfravar"));
    s.FastMM = s.Has(QStringLiteral("fastmm"));
    s.ShowKeepAlive = s.Has(QStringLiteral("ShowKeepAlive"));
    // The search goes on after a match, so the last pair wins, and a final "-logfilename" with
    // nothing after it is ignored.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i].compare(QLatin1String("-logfilename"), Qt::CaseInsensitive) == 0)
            s.LogFileName = arguments[i + 1];
    return s;
}

bool TStartupSwitches::Has(const QString &name) const
{
    for (const QString &a : Arguments)
        if ((a.startsWith(u'-') || a.startsWith(u'/')) &&
            a.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TKeepAliveInterval KeepAliveIntervalFrom(const QStringList &arguments)
{
    TKeepAliveInterval result;
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i].compare(QLatin1String("-keepalive"), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int seconds = arguments[i + 1].trimmed().toInt(&ok);
        // 10 seconds are raised to 30000 ms and 45 give 45000. The cap of INT_MAX / 1000 seconds
        // keeps the product within an int.
        if (!ok)
            result.NotANumber = true;
        else
            result.Milliseconds = seconds >= 30 ? std::min(seconds, INT_MAX / 1000) * 1000 : 30000;
        // The first "-keepalive" that has an argument after it decides, even when that argument is
        // not a number.
        break;
    }
    return result;
}

QString KeepAliveHintText()
{
    return QStringLiteral("KeepAliveIntervalet skal være at tal(sekunder) \r\nEks. -KeepAlive 180 "
                          "\r\nBrug paramteren \"-ShowKeepAlive\" for at vise hvornår der laves "
                          "keepalive");
}
