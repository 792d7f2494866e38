/*
 * Makes the decisions behind editing and deleting a class, purely from the arguments: no database
 * access and no stored state. Checks return a text that is empty when nothing is wrong, in some
 * cases with the field to go to. For a changed class, one function builds the questions and
 * another turns the answered ones into update flags, going by each question's kind and not its
 * text. Most of the type rules share a helper for which an absent type matches nothing.
 */
#include "classes/class_rules.h"
#include "util/text.h"

namespace {

using util::crlf;

// A school year is named by the calendar year in which it starts, with August as its first month:
// 31 July 2014 gives 2013, 1 August 2014 gives 2014.
int schoolYearOf(const QDate &date)
{
    return date.month() >= 8 ? date.year() : date.year() - 1;
}

bool isOneOf(std::optional<int> value, std::initializer_list<int> values)
{
    // An absent value is in no list, so a caller that negates the result gets true for it.
    if (!value)
        return false;
    for (const int v : values)
        if (*value == v)
            return true;
    return false;
}

} // namespace

QDate ElevtalReferenceDato(int Skoleaar, const QDate &Arbejdsdato)
{
    // With a work date of 10 March 2014 the work year is 2013. Skoleaar 2012 then gives 31 July
    // 2013, 2014 gives 1 August 2014, and 2013 gives the work date itself.
    const int arbejdsaar = schoolYearOf(Arbejdsdato);
    if (Skoleaar < arbejdsaar)
        return QDate(Skoleaar + 1, 7, 31);
    if (Skoleaar > arbejdsaar)
        return QDate(Skoleaar, 8, 1);
    return Arbejdsdato;
}

bool KlassetypeHarTrinOgSpor(std::optional<int> KlasseTypeId)
{
    // True for an absent type as well, which is why ValiderKlasseFelter tests for a missing type
    // before calling this.
    return !isOneOf(KlasseTypeId, {8, 98, 99});
}

bool KlassetypeErSpecialklasse(std::optional<int> KlasseTypeId)
{
    return isOneOf(KlasseTypeId, {3, 7});
}

bool KlassetypeErBeskyttet(std::optional<int> KlasseTypeId)
{
    return isOneOf(KlasseTypeId, {30, 31, 32});
}

QString KlassetypeAfvisning(int KlasseTypeId, const TKlassetypeSkole &Skole)
{
    const QString andenType = QStringLiteral("Vælg en anden klassetype.");
    // Types 2 and 5 are tested before the exit for administrations, so they are refused there too.
    if (KlasseTypeId == 2)
        return QStringLiteral("Du kan ikke længere anvende klassetype §20.1, da lovgrundlaget "
                              "betegner denne som en normalklasse efter kommunalreformens "
                              "gennemførelse. ") +
               andenType;
    if (KlasseTypeId == 5)
        return QStringLiteral("Du kan ikke længere danne modtageklasser.") + crlf +
               QStringLiteral("Opret et et hold med fagbetegnelsen MDT (Modtage) og tilmeld dine "
                              "modtageelever til dette fra deres respektive stamklasser.") +
               andenType;
    if (Skole.Forvaltning)
        return QString();
    // Comes before the school-type test, so a school without this right is refused types 3 and 7
    // even when its SkoletypeId is 126.
    if (!Skole.MaaOpretteNormalOgSpecial && isOneOf(KlasseTypeId, {1, 4, 3, 7}))
        return QStringLiteral("Skolen må ikke oprette Normal eller Specialklasser.") + andenType;
    // Past this point only SkoletypeId 126 restricts the choice: such a school may take 3, 7 and
    // 98, while 99, for example, is refused. Other schools may take any type that got this far.
    if (isOneOf(KlasseTypeId, {3, 7, 98}) || Skole.SkoletypeId != 126)
        return QString();
    return QStringLiteral("Specialskoler for børn samt Dagbehandlingstilbud og behandlingshjem må "
                          "kun oprette klasser af typerne Specialklasse eller Andre.") +
           andenType;
}

TKlasseFejl ValiderKlasseFelter(const TKlasseInput &Klasse, bool Forvaltning, bool Groenland)
{
    // The first failing check decides the message and the field, so the order here is the order in
    // which a user is led through the fields. Administrations and Greenland skip straight to the
    // name.
    if (!Forvaltning && !Groenland) {
        if (!Klasse.KlasseTypeId)
            return {QStringLiteral("Du skal vælge en klassetype"), TKlasseFelt::Type};
        if (KlassetypeHarTrinOgSpor(Klasse.KlasseTypeId)) {
            // Tests presence only: level 0 is a valid level and passes.
            if (!Klasse.Klassetrin)
                return {QStringLiteral("Klassetrin mangler."), TKlasseFelt::Trin};
            if (Klasse.Klassespor.isEmpty())
                return {QStringLiteral("Klassespor mangler."), TKlasseFelt::Spor};
            // Upper-casing first lets lower-case letters through: "b" passes, while "Æ" or "1" is
            // refused. The class's own text is left as typed.
            for (const QChar c : Klasse.Klassespor.toUpper()) {
                if (c < u'A' || c > u'Z')
                    return {QStringLiteral("Klassespor indeholde ugyldige tegn. Må kun indeholde "
                                           "tegn fra A til Z."),
                            TKlasseFelt::Spor};
            }
        }
    }
    if (Klasse.Betegnelse.isEmpty())
        return {QStringLiteral("Betegnelse mangler."), TKlasseFelt::Betegnelse};
    return {};
}

TKlasseFelt FeltForValideringsresultat(int Result)
{
    // Results other than 1, 2 and 3 name no field, so Ingen does not by itself mean that the check
    // passed.
    switch (Result) {
    case 1:
    case 3:
        return TKlasseFelt::Betegnelse;
    case 2:
        return TKlasseFelt::Trin;
    default:
        return TKlasseFelt::Ingen;
    }
}

QString ForeslaaetBetegnelse(std::optional<int> Klassetrin, const QString &Klassespor)
{
    // A missing level adds nothing, so track "A" alone gives "A"; with both missing the proposal
    // is empty.
    return (Klassetrin ? QString::number(*Klassetrin) : QString()) + Klassespor;
}

std::optional<double> NormaliseretSpecialTimer(std::optional<double> Timer)
{
    // Turns 0 into an absent value so that both ways of saying "no hours" end up the same; an
    // absent value stays absent.
    if (Timer && *Timer == 0)
        return std::nullopt;
    return Timer;
}

std::optional<int> KlasseTypeKode(int KlasseTypeId)
{
    // Types other than 3 and 7 have no code, so callers must test the result before using it.
    if (KlasseTypeId == 3)
        return 52;
    if (KlasseTypeId == 7)
        return 53;
    return std::nullopt;
}

QList<TKlasseSpoergsmaal> KlasseaendringSpoergsmaal(const TKlasseaendring &A)
{
    QList<TKlasseSpoergsmaal> result;
    // Compares optionals: going from no type to a type is a change, while two absent types are
    // equal.
    const bool typeAendret = A.NyType != A.GammelType;
    const QString fortsaet = QStringLiteral("Ønsker du at fortsætte?");
    // At most one of these three questions is asked. The referral question needs an unchanged
    // type, so a change from 3 to 99 asks none of them, even if the subtype changed too.
    if (typeAendret && A.NyType == 1) {
        result.append({TKlasseSpoergsmaalKind::NormalKlasse,
                       QStringLiteral("Du er ved at ændre klassen til en \"Normal - fuldt "
                                      "årgangsdelt\"-klasse.") +
                           crlf + crlf +
                           QStringLiteral("- Det personlige klassetrin vil blive tilpasset "
                                          "klassens klassetrin for alle klassens elever") +
                           crlf +
                           QStringLiteral("- Elevtypen vil blive nulstillet for alle "
                                          "klassens elever") +
                           crlf +
                           QStringLiteral("- Henvisningsårsag vil blive nulstillet for "
                                          "alle klassens elever") +
                           crlf + crlf + fortsaet});
    } else if (typeAendret && isOneOf(A.NyType, {3, 4, 7})) {
        QString text = QStringLiteral("Du er ved at ændre klassen til en ");
        if (A.NyType == 4)
            text += QStringLiteral("\"Normalklasse - ikke årgangsdelte\".") + crlf + crlf;
        else
            text += QStringLiteral("specialklasse.") + crlf + crlf +
                    QStringLiteral("- Der vil blive etableret specialundervisningstiltag på alle "
                                   "elever i klassen") +
                    crlf + crlf;
        text += QStringLiteral("- Det personlige klassetrin vil blive tilpasset klassens "
                               "klassetrin for elever uden trin.") +
                crlf + crlf + fortsaet;
        result.append({TKlasseSpoergsmaalKind::AndenKlassetype, text});
    } else if (!typeAendret && A.NySubtype != A.GammelSubtype) {
        result.append({TKlasseSpoergsmaalKind::Henvisning,
                       QStringLiteral("Du er ved at ændre henvisningsårsagen for specialklassen.") +
                           crlf + crlf +
                           QStringLiteral("- Henvisningsårsag vil blive tilpasset klassens "
                                          "henvisningsårsag for alle klassens elever") +
                           crlf + crlf + fortsaet});
    }
    // Independent of the branches above, so it can come as a second question: type 1 to 3 with
    // hours 0 to 12 asks AndenKlassetype, then SpecialTimer. Lowering the hours to 0 asks nothing.
    if (A.NyeTimer != A.GamleTimer && A.NyeTimer > 0)
        result.append({TKlasseSpoergsmaalKind::SpecialTimer,
                       QStringLiteral("Du er ved at ændre antal af special-timer for "
                                      "specialklassen.") +
                           crlf + crlf +
                           QStringLiteral("- Antallet af special-timer vil blive tilpasset "
                                          "klassens special-timer for alle klassens elever") +
                           crlf + crlf + fortsaet});
    return result;
}

TKlasseOpdateringer KlasseaendringOpdateringer(const TKlasseaendring &A,
                                               const QList<TKlasseSpoergsmaal> &Besvaret)
{
    TKlasseOpdateringer u;
    // Follows from the new type alone, whether or not it changed and whether or not anything was
    // asked.
    u.TrinAlle = isOneOf(A.NyType, {1, 8, 98, 99});
    // Each entry counts as a Yes, so the caller must not pass a list containing a declined
    // question. For type 1 to 3 with new hours, Elevtype, TrinUdenTrin and SpecialTimer are set
    // and TrinAlle stays false.
    for (const TKlasseSpoergsmaal &q : Besvaret) {
        switch (q.Kind) {
        case TKlasseSpoergsmaalKind::NormalKlasse:
        case TKlasseSpoergsmaalKind::Henvisning:
            u.Elevtype = true;
            break;
        case TKlasseSpoergsmaalKind::AndenKlassetype:
            u.Elevtype = true;
            u.TrinUdenTrin = true;
            break;
        case TKlasseSpoergsmaalKind::SpecialTimer:
            u.SpecialTimer = true;
            break;
        }
    }
    return u;
}

QString SletKlasseSpoergsmaal(const QString &Betegnelse, int Elevtal)
{
    // Without pupils there is no history to mention, so the shorter question is used.
    if (Elevtal == 0)
        return QStringLiteral("Vil du slette klassen [%1]?").arg(Betegnelse);
    return QStringLiteral("Vil du slette klassen [%1] med historik for %2 elever?")
        .arg(Betegnelse)
        .arg(Elevtal);
}

QString SletKlasseIgenSpoergsmaal(const QString &Betegnelse, int Elevtal)
{
    return QStringLiteral("Er du helt sikker på at du vil slette klassen [%1] med historik for %2 "
                          "elever?")
        .arg(Betegnelse)
        .arg(Elevtal);
}

QString LogBrugerPrefix(const TLogBruger &Bruger)
{
    // Returning an empty text lets callers put the prefix in front unconditionally.
    if (!Bruger.LoggetInd)
        return {};
    return QStringLiteral("brugerid: %1 fra aktuel skole %2 (skoleid: %3) - ")
        .arg(Bruger.BrugerId)
        .arg(Bruger.Skolekode)
        .arg(Bruger.SkoleId);
}

QString SletKlasseLogTekst(const TLogBruger &Bruger, const QString &Betegnelse, int KlasseId)
{
    // The arg call applies only to the last literal, so a "%1" inside the class name is logged as
    // it stands.
    return LogBrugerPrefix(Bruger) + QStringLiteral("Slettet klasse \"") + Betegnelse +
           QStringLiteral("\" (klasseid: %1)").arg(KlasseId);
}

QString OpdaterElevKlassetrinSpoergsmaal(std::optional<int> Klassetrin)
{
    return QStringLiteral("Vil du opdatere klassens elever med klassetrinet ") +
           (Klassetrin ? QString::number(*Klassetrin) : QString()) + QStringLiteral("?");
}
