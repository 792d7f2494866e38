/*
 * Holds the pupil window's rules for tabs, quick search, sorting, counting and display texts as
 * functions of their arguments. The tab functions all rest on the ElevTabs table: a stored setting
 * becomes bits, the bits become a list of ticks, and ElevTabVisible combines a tick with the tab's
 * condition. For a quick search the typed input goes two ways, into parameters for the query and
 * into a description for the user. Apart from constant tables built on first use, the only state
 * kept is in the two counters, which grow with each Add.
 */
#include "pupils/pupil_rules.h"

#include "core/net/rest_factory.h"
#include "util/cpr_number.h"

#include <QRegularExpression>
#include <stdexcept>

// The rows must stand in page index order: ElevTabVisible uses the page index as position in this
// table, and TabChoiceFromBits builds its ticks in row order for lookup by page index. The number
// in each row is the tab's bit in the stored setting, so changing one would give saved choices
// another meaning. Bit -1 marks a tab that has no stored choice.
const std::vector<TElevTab> &ElevTabs()
{
    using C = TElevTabCondition;
    static const std::vector<TElevTab> tabs = {
        {pgFamilie, "tbsFamily", "Familie", "Familie", 4, C::Always},
        {pgBefordring, "tbsTransport", "Befordring/Mælk", "Befordring/Mælk", 5, C::Denmark},
        {pgBillede, "tbsPhoto", "Billede", "Billlede", 6, C::Denmark},
        {pgHoldProever, "tbsExaminations", "Hold && Prøver", "Hold && Prøver", 7,
         C::NotAdministration},
        {pgHistorik, "tbsHistory", "Historik", "Historik", 8, C::Always},
        {pgStamkort, "tbsPersonData", "Stamkort", "Stamkort", 0, C::Always},
        {pgSFO, "tbsSFO", "SFO", "SFO", 1, C::Denmark},
        {pgInformation, "tbsInformation", "Information", "Information", 10, C::Always},
        {pgLaege, "tbsLaege", "Læge", "Læge", 2, C::Denmark},
        {pgCPR, "tbsCPR", "CPR", "CPR/TPR", 3, C::Always},
        {pgGrupper, "tbsGrupper", "Grupper", "Grupper", 9, C::NotAdministration},
        {pgNotat, "tbsNotat", "Notat", "Notat", 11, C::Always},
        {pgTelefonnumre, "tbsTelefonnumre", "Telefonnumre", "Telefonnumre", 12, C::Always},
        {pgAbonnement, "tbsAbonnement", "Abonnement", "Abonnement", -1, C::EconomyLink},
        {pgBetalingskommuner, "tbsBetalingskommuner", "Betalingskommuner", "Betalingskommuner", 13,
         C::Denmark},
        {pgFritvalgsfelter, "tbsFritvalgsfelter", "Fritvalgsfelter", "Fritvalgsfelter", 14,
         C::Always},
        {pgTiltag, "tbsTiltag", "Tiltag", "Tiltag", 15, C::Denmark},
        {pgAdresse, "tbsAdresse", "Adresser", "Adresse", 16, C::Denmark},
        {pgHaendelser, "tbsHaendelser", "Hændelser", "Hændelser", 17, C::Always},
        {pgAULA, "tsAULA", "AULA", "AULA", 18, C::DenmarkNotAdministration},
    };
    return tabs;
}

// Display order only; the ticks themselves stay in page index order. A page added to ElevTabs
// needs a place here too.
const QList<int> &ElevTabChooserOrder()
{
    static const QList<int> order = {
        pgAdresse,  pgAbonnement,  pgAULA,       pgBetalingskommuner, pgBefordring,
        pgBillede,  pgCPR,         pgFamilie,    pgFritvalgsfelter,   pgGrupper,
        pgHistorik, pgHoldProever, pgHaendelser, pgInformation,       pgLaege,
        pgNotat,    pgSFO,         pgStamkort,   pgTelefonnumre,      pgTiltag,
    };
    return order;
}

quint32 ElevPageControlBits(const QString &Setting)
{
    bool ok = false;
    const quint32 bits = Setting.trimmed().toUInt(&ok);
    // A setting that is empty, not a number, negative or too large for 32 bits fails the
    // conversion and gets the default. So does 0, which would otherwise leave nearly every tab
    // unticked.
    return ok && bits != 0 ? bits : DefaultElevPageControl;
}

QList<bool> TabChoiceFromBits(quint32 Bits, const TElevTabContext &Context)
{
    QList<bool> ticked;
    for (const TElevTab &tab : ElevTabs()) {
        // A tab without a bit counts as ticked, and the test on Bit comes first because shifting
        // by -1 is undefined. Bits 17 (1 + 16) ticks Stamkort (bit 0), Familie (bit 4) and
        // Abonnement (no bit).
        bool on = tab.Bit < 0 || (Bits & (1u << tab.Bit)) != 0;
        if (tab.PageIndex == pgHoldProever && Context.Forvaltning)
            on = false;
        ticked << on;
    }
    return ticked;
}

quint32 BitsFromTabChoice(const QList<bool> &Ticked)
{
    quint32 bits = 0;
    for (const TElevTab &tab : ElevTabs()) {
        // value() gives false beyond the end of the list, so a short list reads as unticked. Ticks
        // for Stamkort and Familie give 1 + 16 = 17; a tick for Abonnement adds nothing.
        if (tab.Bit >= 0 && Ticked.value(tab.PageIndex))
            bits |= 1u << tab.Bit;
    }
    return bits;
}

// Repeats page by page what the Condition column of ElevTabs says, so a changed condition must be
// changed in both places. An index it does not know is visible here, whereas ElevTabVisible
// refuses it.
bool ChooserItemVisible(int PageIndex, const TElevTabContext &Context)
{
    switch (PageIndex) {
    case pgBillede:
    case pgSFO:
    case pgTiltag:
    case pgBefordring:
        return !Context.Greenland;
    // Greenland has no doctor, addresses or paying municipalities of its own.
    case pgLaege:
    case pgAdresse:
    case pgBetalingskommuner:
        return !Context.Greenland;
    case pgAbonnement:
        return Context.OekonomiAktiv;
    case pgHoldProever:
    case pgGrupper:
        return !Context.Forvaltning;
    case pgAULA:
        return !Context.Greenland && !Context.Forvaltning;
    default:
        return true;
    }
}

bool ElevTabVisible(int PageIndex, const QList<bool> &Ticked, const TElevTabContext &Context)
{
    // The range test must come before the table is indexed below. A page missing from Ticked
    // counts as unticked.
    if (PageIndex < 0 || PageIndex >= int(ElevTabs().size()) || !Ticked.value(PageIndex))
        return false;
    switch (ElevTabs()[size_t(PageIndex)].Condition) {
    case TElevTabCondition::Always:
        return true;
    case TElevTabCondition::Denmark:
        return !Context.Greenland;
    case TElevTabCondition::NotAdministration:
        return !Context.Forvaltning;
    case TElevTabCondition::EconomyLink:
        return Context.OekonomiAktiv;
    case TElevTabCondition::DenmarkNotAdministration:
        return !Context.Greenland && !Context.Forvaltning;
    }
    return false;
}

QString WildcardsToSql(const QString &Text)
{
    QString sql = Text;
    sql.replace(u'*', u'%');
    sql.replace(u'?', u'_');
    return sql;
}

TQuickSearchParams QuickSearchParams(const TQuickSearchInput &Input)
{
    // A blank field becomes a null parameter instead of an empty pattern. Nothing is added around
    // the text: "an*" becomes "AN%", but "an" stays "AN" without a wildcard.
    auto pattern = [](const QString &text) {
        const QString t = text.trimmed();
        return t.isEmpty() ? QVariant() : QVariant(WildcardsToSql(t).toUpper());
    };
    TQuickSearchParams p;
    p.Fornavn = pattern(Input.Fornavn);
    p.Efternavn = pattern(Input.Efternavn);
    QString cpr = Input.Cpr;
    // The dash goes before the pattern is made, so "010203-*" becomes "010203%".
    cpr.remove(u'-');
    p.Cprnr = pattern(cpr);
    bool ok = false;
    const int trin = Input.Klassetrin.trimmed().toInt(&ok);
    p.Klassetrin = ok ? QVariant(trin) : QVariant();
    return p;
}

// Shows the fields as typed, with the user's own wildcards: first name "an*" and grade 5 give
// "Søgning: fornavn ligmed an* og elev(er) på 5. trin".
QString QuickSearchDescription(const TQuickSearchInput &Input)
{
    QStringList parts;
    if (!Input.Fornavn.trimmed().isEmpty())
        parts << QStringLiteral("fornavn ligmed ") + Input.Fornavn.trimmed();
    if (!Input.Efternavn.trimmed().isEmpty())
        parts << QStringLiteral("efternavn ligmed ") + Input.Efternavn.trimmed();
    if (!Input.Cpr.trimmed().isEmpty())
        parts << QStringLiteral("CPR ligmed ") + Input.Cpr.trimmed();
    if (!Input.Klassetrin.trimmed().isEmpty())
        parts << QStringLiteral("elev(er) på %1. trin").arg(Input.Klassetrin.trimmed());
    return parts.isEmpty() ? QString()
                           : QStringLiteral("Søgning: ") + parts.join(QStringLiteral(" og "));
}

QString QuickSearchCriteria(const TQuickSearchParams &Params)
{
    auto pair = [](const char *name, const QVariant &value) {
        // Both values go into one arg() call, so a "%" inside a search pattern cannot be taken for
        // a place marker. A null parameter shows as "".
        return QStringLiteral("%1=\"%2\"").arg(QLatin1String(name), value.toString());
    };
    return QStringList{pair("Fornavn", Params.Fornavn), pair("Efternavn", Params.Efternavn),
                       pair("Cprnr", Params.Cprnr), pair("Trin", Params.Klassetrin)}
        .join(QStringLiteral(", "));
}

bool IsValidSearchKlassetrin(const QString &Text)
{
    // Empty is accepted and means no grade is searched for. The text is not trimmed, so " 5" is
    // refused, as is "05".
    static const QRegularExpression trin(QStringLiteral("^(|0|1|2|3|4|5|6|7|8|9|10|11)$"));
    return trin.match(Text).hasMatch();
}

void TPupilTotals::Add(const QVariant &Kon)
{
    // Counted before the sex is looked at, so Samlet can exceed Piger plus Drenge when the sex is
    // null or neither 1 nor 2.
    ++Samlet;
    if (Kon.isNull())
        return;
    const int kon = Kon.toInt();
    if (kon == 1)
        ++Piger;
    else if (kon == 2)
        ++Drenge;
}

void TYoungestOldest::Add(int Antal, int Status)
{
    // Status is a set of bits, not a choice: Antal 4 with Status 3 adds 4 to both sums, and Status
    // 0 adds to neither.
    if (Status & 1)
        Yngste += Antal;
    if (Status & 2)
        Aeldste += Antal;
}

// Skoleaar is used only by 12 to 15, where it completes the date: 2014 gives "05-09-2014". An
// empty result means the category has no hint.
QString CategoryHint(int Param1, const QString &KommuneNavn, int Skoleaar)
{
    switch (Param1) {
    case 10:
        return QStringLiteral("Elever som ikke bor med deres biologiske forældre");
    case 11:
        return QStringLiteral("Elever med ugyldig kommunekode");
    case 12:
        return QStringLiteral("Elever bosat uden for %1 pr. 05-09-%2")
            .arg(KommuneNavn)
            .arg(Skoleaar);
    case 13:
        return QStringLiteral("Elever med skolegang i en anden kommunes folkeskole, bosat i %1 pr. "
                              "05-09-%2")
            .arg(KommuneNavn)
            .arg(Skoleaar);
    case 14:
        return QStringLiteral("Elever med skolegang i en en privat børneskole, bosat i %1 pr. "
                              "05-09-%2")
            .arg(KommuneNavn)
            .arg(Skoleaar);
    case 15:
        return QStringLiteral("Elever med skolegang i en efterskole, bosat i %1 pr. 05-09-%2")
            .arg(KommuneNavn)
            .arg(Skoleaar);
    case 16:
        return QStringLiteral("Elever med betalingskommune sat til %1").arg(KommuneNavn);
    case 17:
        return QStringLiteral("Elever med bopæl i %1 og med angivelse af betalingskommune")
            .arg(KommuneNavn);
    default:
        return QString();
    }
}

QString ClassCaptionText(const QString &Klasse, const QString &Laerere)
{
    return QStringLiteral("Klasse: %1    lærer(e): %2").arg(Klasse, Laerere);
}

bool ShowsClassCaption(int Param1, bool Forvaltning)
{
    return (Param1 == 5 || Param1 == 7) && !Forvaltning;
}

int ElevSortKolonneOf(const QString &FieldName)
{
    static const QStringList fields = {QStringLiteral("FORNAVN"), QStringLiteral("EFTERNAVN"),
                                       QStringLiteral("CPRNR"), QStringLiteral("KLASSETRIN"),
                                       QStringLiteral("SKOLEDISTRIKT")};
    // The result is the position in the list, from 0 for FORNAVN to 4 for SKOLEDISTRIKT, or -1 for
    // other fields; reordering the list changes the numbers callers get.
    return int(fields.indexOf(FieldName.toUpper()));
}

QString GridSortOrderOf(const QString &FirstSortedField)
{
    const QString field = FirstSortedField.toUpper();
    if (field.isEmpty())
        return QStringLiteral("FORNAVN");
    // A CPR number starts with the day of birth, so sorting on its text would put 01-12-2005
    // before 02-01-2001. The birth date gives the order by age.
    if (field == QLatin1String("CPRNR"))
        return QStringLiteral("FOEDSELSDATO");
    if (field == QLatin1String("SKOLEDISTRIKT"))
        return QStringLiteral("SKOLEKOD");
    return field;
}

QString PersonListText(const QStringList &PersonIds)
{
    QStringList ids;
    for (const QString &entry : PersonIds) {
        bool ok = false;
        // Each entry is read as a number and written anew, so the list holds nothing but integers
        // and commas: " 007" becomes "7". The first entry that is no integer, an empty one
        // included, throws, and no partial list is returned.
        const int id = entry.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("'%1' er ikke et gyldigt person-id").arg(entry).toStdString());
        ids << QString::number(id);
    }
    return ids.join(u',');
}

bool CprStatusActive(const TStamkortFlags &F)
{
    // EgenDatabase decides which flag counts; the other one is ignored.
    return F.EgenDatabase ? F.TprAboAktivt : F.CprAutoUpdate;
}

bool AddressHidden(const QVariant &ProtectionStart, const QDateTime &Now, bool AddressFocused)
{
    // While the address has focus it is shown even if protected.
    if (AddressFocused || ProtectionStart.isNull())
        return false;
    const QDate start = ProtectionStart.toDate();
    // Protection runs from midnight at the start of its first day, so a start date of today
    // already hides the address and one of tomorrow does not. A value that gives no valid date
    // hides nothing.
    return start.isValid() && QDateTime(start, QTime(0, 0)) < Now;
}

bool CprTextValid(const QString &Text)
{
    return TPersonNummerHelper::IsValid(TPersonNummerHelper::DigitsOnly(Text));
}

QColor InvalidCprColour()
{
    return QColor(255, 160, 160);
}

QString StamkortErrorMessage(const QString &EmailFejl, const QString &TelefonFejl)
{
    // Blank texts are left out, so the line break appears only between two real messages. With
    // both blank, TelefonFejl comes back as it was given.
    if (EmailFejl.trimmed().isEmpty())
        return TelefonFejl;
    if (TelefonFejl.trimmed().isEmpty())
        return EmailFejl;
    return EmailFejl + QStringLiteral("\r\n") + TelefonFejl;
}

QString TprUpdatePath(int Skolekode, const QString &CprNr)
{
    // The encoded number goes in last, since its percent escapes could be taken for place markers
    // by a later arg().
    return QStringLiteral("/REST/%1/TprUpdate/?cprnr=%2").arg(Skolekode).arg(UrlEncode(CprNr));
}
