#pragma once

#include <chrono>
#include <mutex>
#include <QHash>
#include <QString>

namespace local {

// The back-off of wrong passwords at one name: after a failure the name is closed for a while, in
// which every attempt at it is refused at once, unchecked and uncounted. No thread waits, so a
// guesser holds none of the server's workers and another user's sign-in is answered at once.
class BackOff
{
public:
    // Whether attempts at the name are refused now.
    bool closed(const QString &name);
    // Closes the name for that many milliseconds (none: 0) from now.
    void close(const QString &name, int delayMs);
    void open(const QString &name);

private:
    std::mutex mutex;
    QHash<QString, std::chrono::steady_clock::time_point> until;
};

} // namespace local
