/*
 * Turns the state of the pupil search window into the parameters and SQL text of a search
 * procedure, and turns control values into saved text and back. SearchParameters lists names and
 * values in the procedure's order, and SearchSelectText takes its placeholders from that same
 * list, so the text and the bound values stay in step. A null variant stands for a criterion that
 * is not set. SearchCloseQueryMessage checks the same criteria before a search, and the school
 * type functions pack two numbers into one item value and unpack them as text. No widget or
 * database is touched here, so the rules depend on their arguments alone.
 */
#include "pupils/pupil_search_rules.h"

#include "pupils/pupil_rules.h"
#include "util/phone_format.h"

// The leading "::" selects the free function from pupil_rules.h. Without it the name would find
// this member again and the call would recurse without end.
QString TString::WildcardsToSql(const QString &Pattern)
{
    return ::WildcardsToSql(Pattern);
}

// An invalid date becomes an empty text, which the restore in the window skips. The format must
// stay the one DateFrom parses.
QString TPersistControlSettings::DateText(const QDate &Date)
{
    return Date.isValid() ? Date.toString(u"yyyy-MM-dd") : QString();
}

// Tags 3, 7 and 12 become "3,7,12"; an empty list becomes an empty text.
QString TPersistControlSettings::TagListText(const QList<int> &TickedTags)
{
    QStringList parts;
    for (int tag : TickedTags)
        parts << QString::number(tag);
    return parts.join(u',');
}

// With Count 3, "2" gives 2, while "3", "-1" and "abc" give -1. A saved "-1" therefore looks the
// same as a text that does not fit, and a caller that needs the difference must look at the text
// itself.
int TPersistControlSettings::ComboBoxFrom(const QString &Text, int Count)
{
    bool ok = false;
    const int index = Text.trimmed().toInt(&ok);
    return ok && index >= 0 && index < Count ? index : -1;
}

// A text in another format gives an invalid date, which the caller has to test before using it.
QDate TPersistControlSettings::DateFrom(const QString &Text)
{
    return QDate::fromString(Text.trimmed(), u"yyyy-MM-dd");
}

// The result is built by walking Available, so it takes that list's order and leaves out tags no
// longer listed: "9,x,3" with 3, 5, 9 available gives 3, 9.
QList<int> TPersistControlSettings::TagListFrom(const QString &Text, const QList<int> &Available)
{
    QList<int> saved;
    for (const QString &part : Text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int tag = part.trimmed().toInt(&ok);
        // A part that is not a number is dropped by itself and does not spoil the rest of the
        // list.
        if (ok)
            saved << tag;
    }
    QList<int> tags;
    for (int tag : Available)
        if (saved.contains(tag))
            tags << tag;
    return tags;
}

// Text that is not a number, or is negative, gives 0, which means nothing ticked.
int TPersistControlSettings::BitMaskFrom(const QString &Text, int ItemCount)
{
    bool ok = false;
    const int mask = Text.trimmed().toInt(&ok);
    if (!ok || mask < 0)
        return 0;
    // Keeps the lowest ItemCount bits: "13" over 3 items is 13 & 7 = 5. From 31 items on the shift
    // would overflow an int, and a non-negative int has no bits above those 31, so the mask is
    // taken whole.
    return ItemCount >= 31 ? mask : mask & ((1 << ItemCount) - 1);
}

namespace {

// Empty text must become null, since null is how an unused box is passed. Blanks are not trimmed
// here, so a text of blanks counts as a pattern.
QVariant searchPattern(const QString &Text)
{
    return Text.isEmpty() ? QVariant() : QVariant(TString::WildcardsToSql(Text));
}

// An unticked box gives null and not 0: it sets no criterion instead of asking for the opposite.
QVariant searchFlag(bool On)
{
    return On ? QVariant(1) : QVariant();
}

QVariant searchDate(const QDate &Date)
{
    return Date.isValid() ? QVariant(Date) : QVariant();
}

// For texts passed on as typed, with no wildcard translation, such as grades, the road code and
// the district list.
QVariant searchText(const QString &Text)
{
    return Text.isEmpty() ? QVariant() : QVariant(Text);
}

QVariant searchTagList(const QList<int> &Tags)
{
    return Tags.isEmpty() ? QVariant() : QVariant(TPersistControlSettings::TagListText(Tags));
}

// Takes the text by value because remove changes it in place; the caller's criteria keep their
// dashes.
QString withoutDashes(QString Text)
{
    return Text.remove(u'-');
}

} // namespace

// Returns the full list whatever the criteria hold, because the values are arguments by position.
// A parameter that is unset or does not apply to the country stays in its place as null; leaving
// it out would shift the ones after it.
QList<TSoegeParameter> SearchParameters(const TSoegeKriterier &K)
{
    const bool denmark = !K.Groenland;
    // One date alone leaves both period parameters null. SearchCloseQueryMessage stops such a
    // half-filled period before the search.
    const bool periode = K.ForladtFra.isValid() && K.ForladtTil.isValid();
    // Field and value go together: a chosen field with an empty value sends neither.
    const bool fritvalg = K.FritvalgsfeltId > 0 && !K.FritvalgsfeltVaerdi.isEmpty();
    // Text in both cases, since "%" has to fit the same parameter as an id. The choice of all wins
    // over an id, and with neither the value stays null.
    QVariant betaling;
    if (K.BetalingsKommuneAlle)
        betaling = QStringLiteral("%");
    else if (K.BetalingsKommuneId >= 0)
        betaling = QString::number(K.BetalingsKommuneId);
    // Index 1 is yes and 2 is no; the blank item 0 and no current item (-1) both leave null, which
    // differs from false.
    QVariant foto;
    if (K.FototilladelseIndex == 1)
        foto = true;
    else if (K.FototilladelseIndex == 2)
        foto = false;
    // Index 0 is the blank item, so the letter sits one place lower: index 2 gives karakterer[1],
    // "F".
    static const char *const karakterer[] = {"S", "F", "U"};
    const QVariant karakter =
        K.ProevekarakterIndex >= 1 && K.ProevekarakterIndex <= 3
            ? QVariant(QString::fromLatin1(karakterer[K.ProevekarakterIndex - 1]))
            : QVariant();
    // The items are "", "0", "1", "2", so index 1 means the number 0, a real criterion and not the
    // same as the blank item's null.
    const QVariant samboende = K.SamboendeIndex >= 1 && K.SamboendeIndex <= 3
                                   ? QVariant(K.SamboendeIndex - 1)
                                   : QVariant();
    // Gives 1 for with, 0 for without and null for neither. If both were set, with would win; the
    // window unticks one when the other is ticked.
    auto tristate = [](bool Med, bool Uden) {
        return Med ? QVariant(1) : Uden ? QVariant(0) : QVariant();
    };

    // AELEVTYPE and the two FORMYNDIGHED entries carry null in every search but hold their places.
    // ModersmaalForskellig feeds one of two parameters by country: AMODERSMAL_FORSKELLIG_FRA_DANSK
    // in Denmark, AHJEM_SPROG_FORSKELLIG_FRA_GL in Greenland.
    return {
        {QStringLiteral("AWORKDATE"), K.Arbejdsdato},
        {QStringLiteral("ASKOLEID"), K.SkoleId},
        {QStringLiteral("ASKOLER"),
         K.ValgtSkoleId >= 1 ? QVariant(QString::number(K.ValgtSkoleId)) : QVariant()},
        {QStringLiteral("ASKOLETYPER"),
         K.SkoletypeVaerdi > 0 ? QVariant(SkoletypeParamText(K.SkoletypeVaerdi)) : QVariant()},
        {QStringLiteral("AMEDSKOLEGANG"), tristate(K.MedSkolegang, K.UdenSkolegang)},
        {QStringLiteral("AMEDFREMTIDIGSKOLEGANG"), tristate(K.MedFremtidig, K.UdenFremtidig)},
        {QStringLiteral("AKLASSETRINFRA"), searchText(K.KlassetrinFra)},
        {QStringLiteral("AKLASSETRINTIL"), searchText(K.KlassetrinTil)},
        {QStringLiteral("ACPRNR"), searchPattern(withoutDashes(K.Cpr).trimmed())},
        {QStringLiteral("AFORNAVN"), searchPattern(K.Fornavn)},
        {QStringLiteral("AEFTERNAVN"), searchPattern(K.Efternavn)},
        {QStringLiteral("AFOEDDTOFRA"), searchDate(K.FoedtFra)},
        {QStringLiteral("AFOEDDTOTIL"), searchDate(K.FoedtTil)},
        {QStringLiteral("AADRESSE"), searchPattern(K.Adresse)},
        {QStringLiteral("APOSTNUMMER"), searchPattern(K.Postnummer)},
        {QStringLiteral("APOSTBY"), searchPattern(K.Bynavn)},
        {QStringLiteral("AMODERSMAAL_LISTE"), denmark ? searchTagList(K.Modersmaal) : QVariant()},
        {QStringLiteral("AFOEDELAND_LISTE"), searchTagList(K.Foedeland)},
        {QStringLiteral("ASTATSBORGERSKAB_LISTE"), searchTagList(K.Statsborgerskab)},
        {QStringLiteral("AKON"), K.Mand     ? QVariant(2)
                                 : K.Kvinde ? QVariant(1)
                                            : QVariant()},
        {QStringLiteral("ATLFNR"), searchPattern(TFormatTelefonnummer::StripFormatting(K.Tlf))},
        {QStringLiteral("AELEVTYPE"), QVariant()},
        {QStringLiteral("AKOMKOD"), K.KommuneId >= 0 ? QVariant(K.KommuneId) : QVariant()},
        {QStringLiteral("AUKENDTKOMKOD"), searchFlag(K.UkendtKommune)},
        {QStringLiteral("ABETALINGSKOMKOD"), betaling},
        {QStringLiteral("AFRITVALGSFELT"), fritvalg ? QVariant(K.FritvalgsfeltId) : QVariant()},
        {QStringLiteral("AFRITVALGSFELT_VARDI"),
         fritvalg ? searchPattern(K.FritvalgsfeltVaerdi) : QVariant()},
        {QStringLiteral("AKLASSE_ID"), K.KlasseId >= 0 ? QVariant(K.KlasseId) : QVariant()},
        {QStringLiteral("AMOR_NAVN"), searchPattern(K.MorNavn)},
        {QStringLiteral("AMOR_FORMYNDIGHED"), QVariant()},
        {QStringLiteral("AFAR_NAVN"), searchPattern(K.FarNavn)},
        {QStringLiteral("AFAR_FORMYNDIGHED"), QVariant()},
        {QStringLiteral("AKOMMENTAR"), searchPattern(K.Kommentar)},
        {QStringLiteral("ABUSKORT_TILDELT_FRA"), searchDate(K.BuskortFra)},
        {QStringLiteral("ABUSKORT_TILDELT_TIL"), searchDate(K.BuskortTil)},
        {QStringLiteral("AFOTOTILLADELSE"), foto},
        {QStringLiteral("ATILTAG_TYPE"), K.TiltagMaske != 0 ? QVariant(K.TiltagMaske) : QVariant()},
        {QStringLiteral("AFREMMEDESKOLER"), searchFlag(K.FremmedeSkoler)},
        {QStringLiteral("AHEMMELIG_ADRESSE"), searchFlag(K.HemmeligAdresse)},
        {QStringLiteral("AHEMMELIG_TLF"), searchFlag(K.HemmeligTlf)},
        {QStringLiteral("AMODERSMAL_FORSKELLIG_FRA_DANSK"),
         searchFlag(denmark && K.ModersmaalForskellig)},
        {QStringLiteral("AKLASSE_TYPE"),
         K.KlassetypeMaske != 0 ? QVariant(K.KlassetypeMaske) : QVariant()},
        {QStringLiteral("AHJEMMETS_SPROG_LISTE"),
         K.Groenland ? searchTagList(K.HjemmetsSprog) : QVariant()},
        {QStringLiteral("AHJEM_SPROG_FORSKELLIG_FRA_GL"),
         searchFlag(K.Groenland && K.ModersmaalForskellig)},
        {QStringLiteral("ABEFORDRING_KRITERIE"), searchFlag(K.Befordringskriterie)},
        {QStringLiteral("ARUTE"), searchPattern(K.Rute)},
        {QStringLiteral("AZONE"), searchPattern(K.Zone)},
        {QStringLiteral("ABEFORDRINGSKODER_LISTE"),
         K.BefordringskoderTaget ? QVariant(K.BefordringskoderListe) : QVariant()},
        {QStringLiteral("AHAENDELSE_TYPE"),
         K.HaendelseSum != 0 ? QVariant(K.HaendelseSum) : QVariant()},
        {QStringLiteral("AEGNESKOLER_LISTE"),
         K.EgneSkoler ? QVariant(K.EgneSkolerListe) : QVariant()},
        {QStringLiteral("AMEDTAG_BOERN_PAA_VENTELISTE"), searchFlag(K.Venteliste)},
        {QStringLiteral("AVEJKODE"), searchText(K.Vejkode)},
        {QStringLiteral("AHENVISNINGS_AARSAG_ID"),
         K.HenvisningsAarsagId >= 0 ? QVariant(K.HenvisningsAarsagId) : QVariant()},
        {QStringLiteral("ASOEG_I_HELE_KOMMUNE"), searchFlag(K.HeleKommunen)},
        {QStringLiteral("ASKOLEDISTRIKT_LISTE"), searchText(K.Skoledistrikt)},
        {QStringLiteral("AFRITAGET_FOR_KRISTENDOM"), searchFlag(K.FritagetKristendom)},
        {QStringLiteral("AMOR_TELEFON"), searchPattern(K.MorTelefon)},
        {QStringLiteral("AFAR_TELEFON"), searchPattern(K.FarTelefon)},
        {QStringLiteral("ABOR_SAMMEN_MED_X_ANT_FORAELDRE"), samboende},
        {QStringLiteral("ASFOMODUL_LISTE"), denmark ? searchTagList(K.SfoModuler) : QVariant()},
        {QStringLiteral("AFREMMEDE_ELEVER_EGNE_SKOLER"), searchFlag(K.FremmedeEleverEgneSkoler)},
        {QStringLiteral("AFORLADT_SKOLEN_PERIODE_FRA"),
         periode ? QVariant(K.ForladtFra) : QVariant()},
        {QStringLiteral("AFORLADT_SKOLEN_PERIODE_TIL"),
         periode ? QVariant(K.ForladtTil) : QVariant()},
        {QStringLiteral("ATRANS_TILLADELSE"), searchFlag(K.Transporttilladelse)},
        {QStringLiteral("ASTATSBORGERSKAB_NOT_DANSK"), searchFlag(K.StatsborgerskabIkkeDansk)},
        {QStringLiteral("AFOEDELAND_NOT_DANMARK"), searchFlag(K.FoedelandIkkeDanmark)},
        {QStringLiteral("AMOR_CPRNR"), searchPattern(withoutDashes(K.MorCpr))},
        {QStringLiteral("AFAR_CPRNR"), searchPattern(withoutDashes(K.FarCpr))},
        {QStringLiteral("APROEVEKARAKTER_SFU"), karakter},
        {QStringLiteral("AMOR_EMAIL"), searchPattern(K.MorEmail)},
        {QStringLiteral("AFAR_EMAIL"), searchPattern(K.FarEmail)},
        {QStringLiteral("ER_OMGAENGER"), searchFlag(K.Omgaenger)},
    };
}

QString SearchSelectText(bool Hovedskole)
{
    QStringList names;
    // Default criteria are enough, because the names and their order do not depend on the values.
    for (const TSoegeParameter &p : SearchParameters(TSoegeKriterier()))
        names << QStringLiteral(":") + p.Navn;
    return QStringLiteral("SELECT SP.*, 0 AS STATUS FROM %1(%2) SP")
        .arg(Hovedskole ? QStringLiteral("SEARCH_HOVEDSKOLE") : QStringLiteral("SEARCH"),
             names.join(QStringLiteral(", ")));
}

// Returns the message of the first check that fails, so the order below decides what the user sees
// when several things are wrong.
QString SearchCloseQueryMessage(const TSoegeKriterier &K)
{
    const QString cpr = withoutDashes(K.Cpr).trimmed();
    // Measured after dashes and outer blanks are gone: empty, 10 characters, or 2 to 9 characters
    // holding a "*". "010203*" passes with 7, "010203" does not, and neither does a lone "*".
    const bool cprOk = cpr.isEmpty() || cpr.size() == 10 ||
                       (cpr.size() >= 2 && cpr.size() <= 9 && cpr.contains(u'*'));
    if (!cprOk)
        return QStringLiteral(
            "CPR-nr. er ikke udfyldt korrekt\rSkal være på 10 cifre eller afsluttes med en *");
    // Relies on EgneSkolerListeOf giving an empty text, not a lone comma, when no school is
    // ticked.
    if (K.EgneSkoler && K.EgneSkolerListe.isEmpty())
        return QStringLiteral(
            "Elever på egne skoler er valgt - men ingen skoler er valgt.\r\nVælg mindst en "
            "skole eller fjern hakket fra Elever på egne skoler.");
    const bool fra = K.ForladtFra.isValid();
    const bool til = K.ForladtTil.isValid();
    // Equal dates are refused too.
    if (fra && til && K.ForladtTil <= K.ForladtFra)
        return QStringLiteral("Fra dato skal være før til datoen.");
    // True when exactly one of the two dates is set; with neither, no period is searched.
    if (fra != til)
        return QStringLiteral("Fra og til datoer skal vælges ved søgning af elever der har forladt "
                              "skolen i perioden.");
    return {};
}

// The commas at both ends put every id between two commas, so that ",1," cannot be found inside
// ",14,".
QString EgneSkolerListeOf(const QList<int> &TickedIds)
{
    if (TickedIds.isEmpty())
        return {};
    QString list = QStringLiteral(",");
    for (int id : TickedIds)
        list += QString::number(id) + u',';
    return list;
}

// Type 3 with ownership 2 gives 3 * 64 + 2 = 194. The remainders keep each part within its bits; a
// larger number would lose its upper part instead of spilling into the other.
int SkoletypeItemValue(int Ejerforhold, int Skoletype)
{
    return ((Skoletype % 1024) << 6) | (Ejerforhold % 64);
}

QString SkoletypeItemCaption(int Ejerforhold, const QString &Caption)
{
    static const char *const words[] = {"Statslig ",           "Kommunal ",
                                        "Amtskommunal ",       "Selvejende, statslig ",
                                        "Selvejende, privat ", "Selvejende, kommunal ",
                                        "Regionale ",          "Selvejende regionale "};
    // The words end in a space, so the caption follows directly. An ownership outside 1 to 8 gives
    // the caption alone.
    const QString word = Ejerforhold >= 1 && Ejerforhold <= 8
                             ? QString::fromUtf8(words[Ejerforhold - 1])
                             : QString();
    return word + Caption;
}

// Undoes SkoletypeItemValue: 194 is type 3 and ownership 2 and becomes "0000302". The precision
// pads with zeros to five and two digits.
QString SkoletypeParamText(int ItemValue)
{
    return QString::asprintf("%.5d%.2d", ItemValue / 64, ItemValue % 64);
}
