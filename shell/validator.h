#pragma once

#include <QString>

// The phone numbers of a person that TValidator::CheckTelefonNumre tests, in its order.
struct TCensorTelefonNumre
{
    QString Censor1;
    QString Censor2;
};

struct TTelefonNumre
{
    QString Hjem;
    QString Mobil;
    QString Arbejde;
    QString Skole;
    QString Fax;
    QString Laege;
    TCensorTelefonNumre Censor;
};

// The shared input checks with their Danish messages. The Check operations return true when they
// found an error and then write the text the caller shows into Fejltekst. Never raises.
class TValidator
{
public:
    // An address equal to this one is never reported, so an old stored address can be kept.
    void SetOriginalEmail(const QString &Email) { OriginalEmail = Email; }
    bool CheckEmail(const QString &Email, QString &Fejltekst) const;

    void ClearTelefonNumre() { TelefonNumre = {}; }
    TTelefonNumre TelefonNumre;
    bool CheckTelefonNumre(const TTelefonNumre &Numre, QString &Fejltekst) const;

    static bool CheckCprNr(const QString &Cpr, QString &Fejltekst);

    static bool IsValidDecimal(const QString &Text);
    static bool IsValidEmail(const QString &Email);
    static bool IsValidTelefonnummer(const QString &Text);
    static bool IsUdfyldt(const QString &Text);
    // A case-sensitive search in which \w is a letter, a digit or the underscore.
    static bool MatchesRegEx(const QString &Text, const QString &Expression);
    static void PrependFejl(QString &Fejltekst, const QString &Message);

    // The rule texts that follow the failing lines.
    static QString TelefonRegler();
    static QString EmailRegler();

private:
    QString OriginalEmail;
};
