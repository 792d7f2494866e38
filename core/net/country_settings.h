#pragma once

#include <QString>
#include <QtGlobal>

// The country variant (0 Denmark, 1 Greenland) and the test-mode flag; stores the country choice
// for the user and answers which authentication host to use.
class TCountrySettings
{
public:
    quint8 Country = 0;
    bool TestMode = false;

    void SetTestMode(bool value);
    bool HasStoredCountry() const;
    quint8 GetStoredCountry() const;
    void SetCountry(quint8 country, bool persist);
    void SetAuthServerName(quint8 country, const QString &host) const;
    QString GetAuthServerName() const;
    QString GetAuthServerNameFor(quint8 country) const;

    bool IsDenmark() const { return Country == 0; }
    bool IsGreenland() const { return Country == 1; }
};

// The one instance of the program run.
TCountrySettings &CountrySettings();
