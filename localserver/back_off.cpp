#include "localserver/back_off.h"

namespace local {

namespace {

QString key(const QString &name)
{
    // Names are compared without letter case, as the sign-in compares them.
    return name.trimmed().toUpper();
}

} // namespace

bool BackOff::closed(const QString &name)
{
    std::lock_guard lock(mutex);
    const auto it = until.constFind(key(name));
    if (it == until.constEnd())
        return false;
    if (std::chrono::steady_clock::now() < *it)
        return true;
    until.erase(it);
    return false;
}

void BackOff::close(const QString &name, int delayMs)
{
    if (delayMs <= 0)
        return;
    std::lock_guard lock(mutex);
    // Forget names whose time is out, so that many guessed names do not pile up.
    if (until.size() > 10000) {
        const auto now = std::chrono::steady_clock::now();
        for (auto it = until.begin(); it != until.end();)
            it = *it <= now ? until.erase(it) : std::next(it);
    }
    until.insert(key(name), std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs));
}

void BackOff::open(const QString &name)
{
    std::lock_guard lock(mutex);
    until.remove(key(name));
}

} // namespace local
