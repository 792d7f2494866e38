/*
 * Collects the rules behind the preference windows as functions without widgets: tables of
 * notification bits, weekdays and phone formats, the texts of settings, and the checks on a
 * transport criterion. The checks return the message to show, or an empty string when the input is
 * valid, so callers only test for emptiness. The tables of categories and weekdays are built once,
 * on first use, and handed out by reference.
 */
#include "shell/preferences/preferences_rules.h"

#include "shell/validator.h"
#include "util/text.h"

#include <QLocale>
#include <QRandomGenerator>

namespace {

using util::crlf;

} // namespace

const QList<TNotifyKategori> &NotifyKategorier()
{
    static const QList<TNotifyKategori> kategorier = [] {
        QList<TNotifyKategori> list;
        // Without a third argument the second text equals the first; only the two "1-7 dage"
        // entries have one of their own.
        const auto add = [&list](int bit, const char *dag, const char *sum = nullptr) {
            const QString dagTekst = QString::fromUtf8(dag);
            list.append({bit, dagTekst, sum ? QString::fromUtf8(sum) : dagTekst});
        };
        add(1, "Navneforandring");
        add(2, "Adresseændring");
        add(8, "Adressebeskyttelse");
        add(16, "Ændring af Statsborgerskab");
        add(32, "Ændring af kommune");
        // Where Qt treats an ampersand as a shortcut marker, the doubled one is shown as a single
        // character.
        add(64, "Fødselsdag && CPR-nummer");
        add(128, "Ændring af skoledistikt");
        add(256, "Dødsfald");
        add(512, "Udrejst af landet");
        add(1024, "Forsvundne personer");
        add(2048, "Ændring i bopælsstatus");
        add(4096, "1-7 dage før fødselsdag", "Periodens fødselsdage");
        add(8192, "1-7 dage før skoleflyt", "Periodens skoleflyttere");
        add(32768, "Forældre fraflyttet");
        return list;
    }();
    return kategorier;
}

// Combines the bits of the table, which gives 49147. The values 4 and 16384 have no entry and are
// therefore not part of it.
int AlleNotifyKategoriBits()
{
    int bits = 0;
    for (const TNotifyKategori &k : NotifyKategorier())
        bits |= k.Bit;
    return bits;
}

int TilladteNotifyBits(bool Greenland)
{
    return Greenland ? NotifySkoleflytBit : AlleNotifyKategoriBits();
}

// Drops every bit that is not allowed, whatever was ticked: outside Greenland 7 is stored as 3,
// because 4 belongs to no category.
int NotifyBitsToStore(int Ticked, bool Greenland)
{
    return Ticked & TilladteNotifyBits(Greenland);
}

const QList<TNotifyUgedag> &NotifyUgedage()
{
    static const QList<TNotifyUgedag> dage = {
        {1, QStringLiteral("Mandag")},  {2, QStringLiteral("Tirsdag")},
        {4, QStringLiteral("Onsdag")},  {8, QStringLiteral("Torsdag")},
        {16, QStringLiteral("Fredag")},
    };
    return dage;
}

bool IsShownNotifyDate(const QDate &Date)
{
    // 30 December 1899 is day zero of OLE Automation dates, so a stored 0 counts as no date; the
    // first date shown is the day after.
    return Date.isValid() && Date > QDate(1899, 12, 30);
}

// Both lists must begin with "Ingen valgt", since TelefonFormatIndex falls back to index 0.
QStringList TelefonFormater(bool Greenland)
{
    if (Greenland)
        return {QStringLiteral("Ingen valgt"), QStringLiteral("xxx xxx"),
                QStringLiteral("xx xx xx"), QStringLiteral("xxxxxx")};
    return {QStringLiteral("Ingen valgt"), QStringLiteral("xxxx xxxx"),
            QStringLiteral("xx xx xx xx"), QStringLiteral("xxxxxxxx")};
}

int TelefonFormatIndex(const QStringList &Formats, const QString &Format)
{
    // Only a whole entry matches: "xx xx xx xx" gives 2 in the ordinary list but 0 in the
    // Greenland one, where it does not occur.
    const qsizetype index = Format.isEmpty() ? -1 : Formats.indexOf(Format);
    return index < 0 ? 0 : int(index);
}

// Forvaltning is tested first and decides when both flags are set; with neither, a
// default-constructed value is returned.
TSyncBoks SyncBoksFor(bool Forvaltning, bool HarEgenDatabase)
{
    if (Forvaltning)
        return {true,
                QStringLiteral("Tillad privatskoler der benytter Zop at overføre data ved "
                               "relevante handlinger."),
                QStringLiteral("OFFENTLIG_SYNC_PRIVAT")};
    if (HarEgenDatabase)
        return {true,
                QStringLiteral("Tillad overførsel af data til skoleforvaltninger der benytter Zop "
                               "ved relevante handlinger."),
                QStringLiteral("PRIVAT_SYNC_OFFENTLIG")};
    return {};
}

QString SyncLogTekst(const QString &Caption, bool Checked)
{
    return QStringLiteral("\"%1\" skiftet til %2").arg(Caption).arg(Checked ? 1 : 0);
}

bool Plovi2GrundkalenderEnabled(const std::optional<QString> &Value)
{
    // A setting that does not exist counts as on, while an existing but empty one is off.
    // IsSettingOn has no such default.
    return !Value || Value->trimmed() == QStringLiteral("1");
}

QString BoolSetting(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

bool IsSettingOn(const QString &Value)
{
    return Value.trimmed() == QStringLiteral("1");
}

QString LastUpdateBy(const QString &UserName, const QDate &Today)
{
    return UserName + u' ' + Today.toString(QStringLiteral("dd-MM-yyyy"));
}

// Offers the opposite of the present type: an Efterskole gets the change to Privat skole with 121,
// any other the change to Efterskole with 123. Unless both of the first two flags are set, nothing
// is offered.
TSkoletypeSkift SkoletypeSkiftFor(bool PrivatMedEgenDatabase, bool IsNotPdb, bool Efterskole)
{
    if (!PrivatMedEgenDatabase || !IsNotPdb)
        return {};
    if (Efterskole)
        return {true, QStringLiteral("Ændre DEMO skolens skoletype til Privat skole"), 121};
    return {true, QStringLiteral("Ændre DEMO skolens skoletype til Efterskole"), 123};
}

QString JoinValidationTexts(const QString &EmailFejl, const QString &TelefonFejl)
{
    // Two empty texts also end here and give an empty result, so no stray line break is produced.
    if (EmailFejl.isEmpty())
        return TelefonFejl;
    if (TelefonFejl.isEmpty())
        return EmailFejl;
    return EmailFejl + crlf + TelefonFejl;
}

// Builds ten digits, one from each accepted value; 27 gives "7". The six values from 4294967290 to
// 4294967295 are thrown away and drawn again, so Random may be called more than ten times and must
// sooner or later return something below the limit.
QString FotografAdgangskodeFrom(const std::function<quint32()> &Random)
{
    // The largest multiple of 10 below 2^32: values from it up would favour the digits 0 to 5.
    constexpr quint32 limit = 4294967290u;
    QString code;
    while (code.size() < 10) {
        const quint32 value = Random();
        if (value >= limit)
            continue;
        code += QChar(u'0' + char16_t(value % 10));
    }
    return code;
}

QString NewFotografAdgangskode()
{
    // system() draws from the operating system's generator, not from a sequence that could be
    // repeated from a seed.
    return FotografAdgangskodeFrom([] { return QRandomGenerator::system()->generate(); });
}

QString MissingKriterieFelter(const TBefordringsKriterieInput &Input)
{
    QStringList missing;
    // The pointers refer to Input and are used only during the call; the order of the rows is the
    // order of the names in the message.
    const std::pair<const QString *, const char *> fields[] = {
        {&Input.Tekst, "Tekst"},
        {&Input.KlasseFra, "Klasse fra"},
        {&Input.KlasseTil, "Klasse til"},
        {&Input.MinAfstand, "Min. afstand"},
    };
    for (const auto &[text, name] : fields) {
        if (text->trimmed().isEmpty())
            missing << QString::fromUtf8(name);
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("Følgende felter skal udfyldes:") + crlf + missing.join(crlf);
}

QString ValidateAfstand(const QString &Text, bool EditMode, const QString &Preset)
{
    // An untouched stored distance is accepted whatever the validator says of it, so that the
    // other fields of an old criterion can still be edited.
    if (EditMode && Text == Preset)
        return {};
    if (TValidator::IsValidDecimal(Text))
        return {};
    return Text + QStringLiteral("-er ikke en gyldig afstand.") + crlf +
           QStringLiteral("Den korrekte format er X,XX - med op til 2 tal foran kommaet.");
}

double ParseAfstand(const QString &Text)
{
    bool ok = false;
    // The Danish locale reads the comma as the decimal sign: "2,50" gives 2.5. Empty or unreadable
    // text gives 0.0, which a caller cannot tell from a real zero.
    const double value = QLocale(QLocale::Danish).toDouble(Text.trimmed(), &ok);
    return ok ? value : 0.0;
}

QString AfstandTekst(double Afstand)
{
    // QString::number writes a point in any locale, so replacing it is enough: 2.5 becomes "2,50",
    // which ParseAfstand reads back as 2.5.
    return QString::number(Afstand, 'f', 2).replace(u'.', u',');
}

QString ValidateKlasser(const TBefordringsKriterieInput &Input)
{
    QStringList wrong;
    const std::pair<const QString *, const char *> fields[] = {
        {&Input.KlasseFra, "Klasse fra"},
        {&Input.KlasseTil, "Klasse til"},
    };
    for (const auto &[text, name] : fields) {
        bool ok = false;
        const int value = text->trimmed().toInt(&ok);
        // Zero is a valid class; "-1", "3a" and an empty text are not. Both fields are tested
        // before returning, so one message can name them both.
        if (!ok || value < 0)
            wrong << QString::fromUtf8(name);
    }
    if (wrong.isEmpty())
        return {};
    return QStringLiteral("Følgende felter skal være et klassetrin (et helt tal):") + crlf +
           wrong.join(crlf);
}
