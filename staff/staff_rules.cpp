/*
 * Holds the decisions behind the staff window, its roles dialog and the creation wizard: message
 * texts, column values, list filters and page steps. The functions take plain values and return
 * plain values, and their callers show the messages and store the results. Where a function can
 * have nothing to report, it returns an empty string instead of a message. The wizard functions
 * share the page numbers of TGuideSide, and the answer of GuideSkipAdresse is what the step
 * functions in both directions take as their flag.
 */
#include "staff/staff_rules.h"

#include "pupils/pupil_rules.h"
#include "util/cpr_number.h"
#include "util/phone_format.h"

QString RolesText(const QList<TPersonaleRolle> &Roller)
{
    QStringList held;
    // The designation is copied before remove, which changes the string it is called on. With
    // "Leder*" ticked, "Vikar" unticked and "Lærer" ticked the result is "Leder, Lærer"; with no
    // tick it is empty.
    for (const TPersonaleRolle &rolle : Roller)
        if (rolle.Valgt)
            held << QString(rolle.Betegnelse).remove(u'*');
    return held.join(QStringLiteral(", "));
}

const QStringList &GreenlandStaffTitles()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for the caller.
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
    // A title the school already uses keeps its place in the list. The comparison is
    // case-sensitive: with "lærer" from the database, "Lærer" is still added.
    if (Greenland)
        for (const QString &title : GreenlandStaffTitles())
            if (!suggestions.contains(title))
                suggestions << title;
    return suggestions;
}

QString JoinSaveMessages(const QString &First, const QString &Second)
{
    // A joined text of white space alone comes back as an empty string, so a caller can test for
    // emptiness to learn whether there is anything to show.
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
    // A null AKTIV counts as inactive, so such a row shows only with VisInaktive.
    return VisInaktive || (!Aktiv.isNull() && Aktiv.toInt() == 1);
}

QVariant WebAktivValue(const QVariant &WebbrugerId)
{
    // The value is 0, not 1, because the grid's lookup maps 0 to the mark; a null finds no entry
    // there and leaves the cell blank.
    return WebbrugerId.isNull() || !WebbrugerId.isValid() ? QVariant() : QVariant(0);
}

QString AktivTekst(const QVariant &Aktiv)
{
    // Null is ruled out first because toInt turns it into 0, which would label a row without a
    // value as inactive.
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

QString SletWebBrugerQuestion(int Antal)
{
    return Antal == 1 ? QStringLiteral("Vil du slette web brugeren?")
                      : QStringLiteral("Vil du slette %1 web brugere?").arg(Antal);
}

QString SletLaererQuestion()
{
    return QStringLiteral(
        "Ønsker du at slette (permanent) en eller flere medarbejdere og deres web adgang?");
}

QString LaererIBrugQuestion(const QString &Navn)
{
    return QStringLiteral("Medarbejder ") + Navn +
           QStringLiteral(" er i brug. Vil du stadig slette(permanent)?\r\nHvis du sletter, "
                          "fjernes medarbejderen fra hold, prøver, teams, m.m.\r\nI stedet for at "
                          "slette kan du gøre medarbejderen inaktiv.");
}

QString SletLaererFejlMessage(const QStringList &NavneOgFejl)
{
    if (NavneOgFejl.isEmpty())
        return QString();
    return QStringLiteral("Følgende medarbejdere blev ikke slettet:\r\n") +
           NavneOgFejl.join(QStringLiteral("\r\n"));
}

namespace {

bool staffErAlle(const QString &Navn)
{
    // The whole name is compared after upper-casing: "Alle" and "alle" match, "Alle skoler" does
    // not.
    return Navn.toUpper() == QLatin1String("ALLE");
}

} // namespace

QList<std::pair<QString, int>>
KopierPersonaleAfdelinger(const QList<std::pair<QString, int>> &Navne, int ValgtSkoleId)
{
    QList<std::pair<QString, int>> afdelinger;
    for (const auto &afdeling : Navne)
        if (!staffErAlle(afdeling.first) && afdeling.second != ValgtSkoleId)
            afdelinger.append(afdeling);
    return afdelinger;
}

bool KopierPersonaleEnabled(const QString &ValgtAfdelingNavn)
{
    return !staffErAlle(ValgtAfdelingNavn);
}

QString IkkeKopieretMessage(const QStringList &EksistererIForvejen)
{
    if (EksistererIForvejen.isEmpty())
        return QString();
    return QStringLiteral("Følgende personale blev ikke kopieret da de eksistere i forvejen på den "
                          "valgte skole:\r\n") +
           EksistererIForvejen.join(QStringLiteral("\r\n"));
}

QStringList DantekCprNumre(const QStringList &Lines)
{
    QStringList numre;
    // The first character is skipped: "x0123456789y" gives "0123456789". A line of fewer than
    // eleven characters gives a shorter or empty entry, so the result has one entry for each line.
    for (const QString &line : Lines)
        numre << line.mid(1, 10);
    return numre;
}

QString DantekFileName(const QDate &Dato)
{
    return QStringLiteral("DantekBibliomatik_Lærere_") +
           Dato.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(".csv");
}

const char *const DantekExportedFields =
    "CPRNR,FORNAVN,EFTERNAVN,FOEDDTO,ADRESSE1,ADRESSE2,BYNAVN,POSTNR,KOMNAVN,KOMKOD,TLFNR,EMAIL";

bool GuideSkipAdresse(bool OpdaterFraCpr, const QString &CprTekst)
{
    return OpdaterFraCpr && !CprTekst.trimmed().isEmpty();
}

int GuideNaesteSide(int Side, bool SkipAdresse)
{
    // With the address page skipped, page 0 leads to 2 instead of 1. Otherwise the step is one
    // page on, and the last page, 3, leads to itself.
    if (Side == GuideNavnCpr && SkipAdresse)
        return GuideKontakt;
    return qMin(Side + 1, int(GuideRoller));
}

int GuideForrigeSide(int Side, bool SkipAdresse)
{
    // Mirrors GuideNaesteSide, so that going back never opens a page that was skipped on the way
    // forward: 2 leads to 0 with the skip and to 1 without it. Page 0 leads to itself.
    if (Side == GuideKontakt && SkipAdresse)
        return GuideNavnCpr;
    return qMax(Side - 1, int(GuideNavnCpr));
}

bool GuideFremEnabled(bool InitialerAccepteret, bool CprIBrug, bool OpdaterFraCpr,
                      const QString &CprTekst)
{
    // A blank CPR number stops the wizard only when the data are to come from the register;
    // without that it may stay empty.
    return InitialerAccepteret && !CprIBrug && (!OpdaterFraCpr || !CprTekst.trimmed().isEmpty());
}

bool GuideSkalSlaaOp(const QString &Digits, const QString &SidstSlaaetOp)
{
    return Digits != SidstSlaaetOp && TPersonNummerHelper::IsValid(Digits);
}
