#include "staff/staff_rules.h"

#include "pupils/pupil_rules.h"
#include "util/phone_format.h"

QString RolesText(const QList<TPersonaleRolle> &Roller)
{
    QStringList held;
    for (const TPersonaleRolle &rolle : Roller)
        if (rolle.Valgt)
            held << QString(rolle.Betegnelse).remove(u'*');
    return held.join(QStringLiteral(", "));
}

const QStringList &GreenlandStaffTitles()
{
    static const QStringList titles{
        QStringLiteral("Fritidsleder"),
        QStringLiteral("Fritidsinspektør"),
        QStringLiteral("Forskolelærer"),
        QStringLiteral("Forvaltningschef"),
        QStringLiteral("Ledende fritidsleder"),
        QStringLiteral("Ledende skoleinspektør"),
        QStringLiteral("Lærer"),
        QStringLiteral("Overlærer"),
        QStringLiteral("Skoledirektør"),
        QStringLiteral("Skoleinspektør"),
        QStringLiteral("Skoleleder"),
        QStringLiteral("Timelærer"),
        QStringLiteral("Viceskoleinspektør"),
    };
    return titles;
}

QStringList StaffTextSuggestions(const QStringList &FromDatabase, bool Greenland)
{
    QStringList suggestions = FromDatabase;
    if (Greenland)
        for (const QString &title : GreenlandStaffTitles())
            if (!suggestions.contains(title))
                suggestions << title;
    return suggestions;
}

QString JoinSaveMessages(const QString &First, const QString &Second)
{
    return StamkortErrorMessage(First, Second).trimmed().isEmpty()
               ? QString()
               : StamkortErrorMessage(First, Second);
}

QVariant PhoneColumnValue(const QString &EditorText)
{
    if (EditorText.isEmpty())
        return QVariant();
    return TFormatTelefonnummer::StripFormatting(EditorText);
}

bool StaffAddressHidden(const QVariant &ProtectionStart, const QDateTime &Now)
{
    return AddressHidden(ProtectionStart, Now, false);
}

bool StaffRowShown(const QVariant &Aktiv, bool VisInaktive)
{
    return VisInaktive || (!Aktiv.isNull() && Aktiv.toInt() == 1);
}

QVariant WebAktivValue(const QVariant &WebbrugerId)
{
    return WebbrugerId.isNull() || !WebbrugerId.isValid() ? QVariant() : QVariant(0);
}

QString AktivTekst(const QVariant &Aktiv)
{
    return !Aktiv.isNull() && Aktiv.isValid() && Aktiv.toInt() == 0 ? QStringLiteral("inaktiv")
                                                                    : QString();
}

QString InitialerFindesMessage()
{
    return QStringLiteral("Der findes en anden lærer med de samme initialer!");
}

QString RenameQuestion()
{
    return QStringLiteral(
        "Denne lærer, hvis initialer du er ved at ændre, har webadgang til Zop.\rLæreren "
        "benytter sine initialer som brugernavn når læreren logger ind i webinterfacet til "
        "Zop.\rHvis du ændrer initialerne skal du sørge for at gøre læreren opmærksom på det "
        "nye brugernavn.\r\rØnsker du at ændre læreren initialer?");
}

QString InitialerIkkeAendretMessage()
{
    return QStringLiteral("Initialerne blev ikke ændret - brug \"Esc\"-knappen for at annullere "
                          "ændringen for feltet.");
}

QString BrugernavnKonfliktMessage()
{
    return QStringLiteral("Initialerne kunne ikke ændres.\r\rDer er muligvis en konflikt mellem "
                          "brugernavne - gå i \"System | Brugere..\" for at løse konflikten.");
}

QString CprFindesMessage(const QString &Cpr)
{
    return QStringLiteral("Læreren med CPRNR \"%1\" findes allerede på skolen.").arg(Cpr);
}
