#pragma once

#include <memory>
#include <QSettings>

namespace tests {

// Empties the client's settings (both scopes) when made and when it ends, so that a test starts
// and leaves them empty. It refuses, failing the test, when the settings are not kept in a
// temporary folder (the test program's main points them there), so that it never wipes a real
// user's settings.
class TempSettings
{
public:
    TempSettings();
    ~TempSettings();
    TempSettings(const TempSettings &) = delete;
    TempSettings &operator=(const TempSettings &) = delete;

    std::unique_ptr<QSettings> registry(QSettings::Scope scope = QSettings::UserScope) const;

private:
    void clear();
};

} // namespace tests
