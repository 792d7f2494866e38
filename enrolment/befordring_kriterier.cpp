/*
 * Turns transport criteria into SQL conditions with bound parameters, and keeps the criteria in an
 * INI-like file. Loading decodes and parses the file, checks each criterion and sets unsound ones
 * aside with a notice; without a file the built-in UVM set is used. For a selection, each ticked
 * criterion becomes one condition, these are joined by OR, and the route, zone and code filter is
 * added by AND. Typed values reach the SQL only as parameters, whose names must be unique within
 * the statement. Limits are held as text until a condition is built, and the same two parsers
 * serve both the check and the building.
 */
#include "enrolment/befordring_kriterier.h"

#include <cmath>
#include <optional>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <stdexcept>

namespace {

constexpr int befordringMaxTrin = 99;
constexpr double befordringMaxKm = 10000.0;
constexpr int befordringMaxTekst = 200;

// Blank text, text that is no whole number and values outside -99 to 99 all give no value. Callers
// that must tell a blank limit from a bad one have to look at the text first.
std::optional<int> befordringTrin(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < -befordringMaxTrin || value > befordringMaxTrin)
        return std::nullopt;
    return value;
}

std::optional<double> befordringKm(const QString &text)
{
    bool ok = false;
    const double value = NormaliserAfstand(text).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > befordringMaxKm)
        return std::nullopt;
    return value;
}

// Adds one distance limit that either ticked leg may meet. With both legs ticked, "K0_MIN" and
// ">=" give "(EO.BEFORDRING_HS_KM >= :K0_MIN OR EO.BEFORDRING_SI_KM >= :K0_MIN)". Both legs refer
// to the same name, so the value is appended once.
void befordringEtBen(TBetingelse &out, const TKriterie &k, const QString &op, double km,
                     const QString &name)
{
    QStringList legs;
    if (k.HjemSkole)
        legs << QStringLiteral("EO.BEFORDRING_HS_KM %1 :%2").arg(op, name);
    if (k.SkoleInstitution)
        legs << QStringLiteral("EO.BEFORDRING_SI_KM %1 :%2").arg(op, name);
    // Without a ticked leg the limit has no column to apply to; leaving before the append keeps a
    // parameter without a place in the SQL from being bound.
    if (legs.isEmpty())
        return;
    out.Sql += (out.Sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + u'(' +
               legs.join(QStringLiteral(" OR ")) + u')';
    out.Params.append({name, km});
}

// The piece is joined as it stands, so a caller whose piece contains OR must bring its own
// parentheses.
void befordringAnd(TBetingelse &out, const QString &sql)
{
    out.Sql += (out.Sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + sql;
}

// Both legs' columns against one list of values.
void befordringListe(TBetingelse &out, const QString &hs, const QString &si,
                     const QList<QVariant> &values, const QString &prefix)
{
    // No values means no restriction; an "IN ()" without items would not be valid SQL.
    if (values.isEmpty())
        return;
    QStringList names;
    // Each value gets a numbered name that both columns share: prefix "RUTE" with 12 and 14 gives
    // "IN (:RUTE0, :RUTE1)" for either leg, with two parameters in all.
    for (int i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names << u':' + name;
        out.Params.append({name, values[i]});
    }
    const QString in = QStringLiteral(" IN (") + names.join(QStringLiteral(", ")) + u')';
    befordringAnd(out, u'(' + hs + in + QStringLiteral(" OR ") + si + in + u')');
}

bool befordringBool(const QString &text)
{
    // Anything but these three spellings is false, and so is the empty text of a missing key.
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("-1");
}

QString befordringDecode(const QByteArray &data)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    // One invalid byte sequence makes the whole text be read again as Latin-1, which has a
    // character for every byte and so cannot fail.
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    return text;
}

QString &befordringMappe()
{
    static QString folder;
    return folder;
}

} // namespace

QList<TKriterie> UvmKriterier()
{
    // Both legs are set, so the distance on either one is enough. The last criterion has empty
    // limits and leaves only the dangerous-road condition; Valgt keeps its default, true.
    const auto uvm = [](const char *text, const char *fra, const char *til, const char *min,
                        bool farlig) {
        TKriterie k;
        k.Beskrivelse = QString::fromUtf8(text);
        k.FraTrin = QString::fromLatin1(fra);
        k.TilTrin = QString::fromLatin1(til);
        k.AfstandMin = QString::fromLatin1(min);
        k.HjemSkole = true;
        k.SkoleInstitution = true;
        k.FarligSkolevej = farlig;
        return k;
    };
    return {uvm("UVM: 0-3. klasse, over 2,5 km.", "0", "3", "2.5", false),
            uvm("UVM: 4-6. klasse, over 6 km.", "4", "6", "6", false),
            uvm("UVM: 7-9. klasse, over 7 km.", "7", "9", "7", false),
            uvm("UVM: 10. klasse, over 9 km.", "10", "10", "9", false),
            uvm("UVM: Alle klasser, alle km., farlig skolevej", "", "", "", true)};
}

QString NormaliserAfstand(const QString &Text)
{
    QString t = Text.trimmed();
    t.replace(u',', u'.');
    return t;
}

QString KontrollerKriterie(const TKriterie &k)
{
    const auto named = [&](const QString &what, const QString &value) {
        return QStringLiteral("Kriteriet \"%1\": %2 \"%3\" er ikke et gyldigt tal.")
            .arg(k.Beskrivelse, what, value);
    };
    // The blank test comes first because a blank limit is allowed, yet parses to no value just
    // like a bad one. The optional is tested for holding a value, so level 0 is accepted.
    if (!k.FraTrin.trimmed().isEmpty() && !befordringTrin(k.FraTrin))
        return named(QStringLiteral("Klassetrin fra"), k.FraTrin);
    if (!k.TilTrin.trimmed().isEmpty() && !befordringTrin(k.TilTrin))
        return named(QStringLiteral("Klassetrin til"), k.TilTrin);
    if (!k.AfstandMin.trimmed().isEmpty() && !befordringKm(k.AfstandMin))
        return named(QStringLiteral("Afstand min."), k.AfstandMin);
    if (!k.AfstandMax.trimmed().isEmpty() && !befordringKm(k.AfstandMax))
        return named(QStringLiteral("Afstand max."), k.AfstandMax);
    if (k.Beskrivelse.size() > befordringMaxTekst)
        return QStringLiteral("Kriteriets beskrivelse er for lang.");
    return {};
}

// The first UVM criterion with prefix "K0_" gives ELEVKLASSETRIN >= :K0_FRATRIN AND ELEVKLASSETRIN
// <= :K0_TILTRIN and the two-leg distance test, bound to 0, 3 and 2.5. A limit that does not parse
// is left out without a message, so KontrollerKriterie has to be asked beforehand if the user is
// to be told.
TBetingelse BuildCondition(const TKriterie &k, const QString &Prefix)
{
    TBetingelse out;
    if (const auto fra = befordringTrin(k.FraTrin)) {
        befordringAnd(out, QStringLiteral("EH.ELEVKLASSETRIN >= :%1FRATRIN").arg(Prefix));
        out.Params.append({Prefix + QStringLiteral("FRATRIN"), *fra});
    }
    if (const auto til = befordringTrin(k.TilTrin)) {
        befordringAnd(out, QStringLiteral("EH.ELEVKLASSETRIN <= :%1TILTRIN").arg(Prefix));
        out.Params.append({Prefix + QStringLiteral("TILTRIN"), *til});
    }
    if (const auto min = befordringKm(k.AfstandMin))
        befordringEtBen(out, k, QStringLiteral(">="), *min, Prefix + QStringLiteral("MIN"));
    if (const auto max = befordringKm(k.AfstandMax))
        befordringEtBen(out, k, QStringLiteral("<="), *max, Prefix + QStringLiteral("MAX"));
    if (k.FarligSkolevej)
        befordringAnd(out, QStringLiteral("EO.BEFORDRING_FARLIGSKOLEVEJ = 1"));
    return out;
}

QStringList SplitListe(const QString &Text)
{
    QStringList items;
    for (QString part : Text.split(u',')) {
        // Quotes go before the trimming, so that blanks inside them go too. The text 12," 12 ",,14
        // ends as 12 and 14, as repeats are removed afterwards.
        part.remove(u'"');
        part = part.trimmed();
        if (!part.isEmpty())
            items << part;
    }
    items.removeDuplicates();
    return items;
}

// A row must match each list that has items, on either leg. Routes and zones are bound as text,
// codes as integers. The prefixes RUTE, ZONE and KODE cannot meet the criteria's names, which
// begin with "K", a number and an underscore.
TBetingelse BuildFilter(const QString &Ruter, const QString &Zoner, const QList<int> &Koder)
{
    TBetingelse out;
    const auto texts = [](const QStringList &items) {
        QList<QVariant> values;
        for (const QString &s : items)
            values << s;
        return values;
    };
    befordringListe(out, QStringLiteral("EO.BEFORDRING_HS_RUTENR"),
                    QStringLiteral("EO.BEFORDRING_SI_RUTENR"), texts(SplitListe(Ruter)),
                    QStringLiteral("RUTE"));
    befordringListe(out, QStringLiteral("EO.BEFORDRING_HS_ZONER"),
                    QStringLiteral("EO.BEFORDRING_SI_ZONER"), texts(SplitListe(Zoner)),
                    QStringLiteral("ZONE"));
    QList<QVariant> koder;
    for (int id : Koder)
        koder << id;
    befordringListe(out, QStringLiteral("EO.BEFORDRING_HS_KODE"),
                    QStringLiteral("EO.BEFORDRING_SI_KODE"), koder, QStringLiteral("KODE"));
    return out;
}

TBetingelse BuildSelection(const QList<TKriterie> &Kriterier, const TBetingelse &Filter)
{
    TBetingelse criteria;
    QStringList parts;
    for (int i = 0; i < Kriterier.size(); ++i) {
        if (!Kriterier[i].Valgt)
            continue;
        // The index counts unticked criteria as well: with the first and third ticked, the
        // prefixes are K0_ and K2_, still distinct.
        const TBetingelse c = BuildCondition(Kriterier[i], QStringLiteral("K%1_").arg(i));
        // A ticked criterion without limits takes every pupil with transport data.
        parts << u'(' + (c.isEmpty() ? QStringLiteral("1 = 1") : c.Sql) + u')';
        criteria.Params += c.Params;
    }
    criteria.Sql = parts.join(QStringLiteral(" OR "));
    if (Filter.isEmpty())
        return criteria;
    // With no criterion ticked the filter alone decides, and an empty result on both sides means
    // no restriction at all.
    if (criteria.isEmpty())
        return Filter;
    TBetingelse out;
    // AND binds tighter than OR, so without these parentheses the filter would apply to the last
    // criterion only. BuildFilter's own pieces are already in parentheses and joined by AND.
    out.Sql = u'(' + criteria.Sql + QStringLiteral(") AND ") + Filter.Sql;
    out.Params = criteria.Params + Filter.Params;
    return out;
}

void SetKriterieMappe(const QString &Folder)
{
    befordringMappe() = Folder;
}

QString KriterieFilnavn()
{
    // The folder is looked up on each call, so a change through SetKriterieMappe shows in the next
    // file name.
    const QString folder =
        !befordringMappe().isEmpty()
            ? befordringMappe()
            : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/Vindrop/ZOP");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/file_befordring.ini");
}

TKriterieLaesning ParseCriteria(const QByteArray &Data)
{
    TKriterieLaesning out;
    struct Section
    {
        QString name;
        QHash<QString, QString> keys;
    };
    QList<Section> sections;
    // CR LF, LF and a lone CR (an old Mac editor's) each end a line, so that no key hides in the
    // value before it.
    QString text = befordringDecode(Data);
    // The pair is replaced before the lone CR, so that CR LF counts as one line end.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const int end = line.indexOf(u']');
            // For "[ITEM0]" the bracket is at 6 and mid(1, 5) gives "ITEM0"; without a closing
            // bracket the rest of the line is the name.
            sections.append({line.mid(1, end < 0 ? -1 : end - 1).trimmed(), {}});
            continue;
        }
        const int eq = line.indexOf(u'=');
        // Lines without "=", with nothing before it, or ahead of the first section are dropped
        // without a notice.
        if (eq <= 0 || sections.isEmpty())
            continue;
        // Only the first "=" separates, so a value may contain more of them. Keys are matched
        // without regard to case, and a repeated key keeps its last value.
        sections.last().keys.insert(line.left(eq).trimmed().toUpper(), line.mid(eq + 1).trimmed());
    }
    for (const Section &s : sections) {
        // Only the start of the name counts; the number after ITEM is not read, and other sections
        // are passed over.
        if (!s.name.startsWith(QLatin1String("ITEM"), Qt::CaseInsensitive))
            continue;
        TKriterie k;
        k.Beskrivelse = s.keys.value(QStringLiteral("BESKRIVELSE"));
        k.FraTrin = s.keys.value(QStringLiteral("FRATRIN"));
        k.TilTrin = s.keys.value(QStringLiteral("TILTRIN"));
        k.AfstandMin = NormaliserAfstand(s.keys.value(QStringLiteral("AFSTANDMIN")));
        k.AfstandMax = NormaliserAfstand(s.keys.value(QStringLiteral("AFSTANDMAX")));
        // A missing key reads as false here, whatever default TKriterie gives the member.
        k.HjemSkole = befordringBool(s.keys.value(QStringLiteral("HJEMSKOLE")));
        k.SkoleInstitution = befordringBool(s.keys.value(QStringLiteral("SKOLEINSTITUTION")));
        k.FarligSkolevej = befordringBool(s.keys.value(QStringLiteral("FARLIGSKOLEVEJ")));
        const QString fejl = KontrollerKriterie(k);
        if (!fejl.isEmpty()) {
            // The lengths are capped at 200 and 400 characters so that a damaged file cannot
            // produce an endless notice. Both texts go in with one arg call, so a "%2" inside the
            // section name is not replaced.
            out.Fejl << QStringLiteral("Kriteriet i afsnittet [%1] er udeladt. %2")
                            .arg(s.name.left(befordringMaxTekst),
                                 fejl.left(2 * befordringMaxTekst));
            continue;
        }
        out.Kriterier << k;
    }
    return out;
}

QByteArray FormatCriteria(const QList<TKriterie> &Kriterier)
{
    QString text;
    // One line per key: a line break typed into a description would start a new key.
    const auto flat = [](QString s) {
        s.replace(u'\r', u' ');
        s.replace(u'\n', u' ');
        // ParseCriteria trims values as well, so trimming here makes the saved text equal to what
        // is read back.
        return s.trimmed();
    };
    for (int i = 0; i < Kriterier.size(); ++i) {
        const TKriterie &k = Kriterier[i];
        // Sections are numbered anew by position. Valgt is not written, so each criterion that is
        // read back is ticked.
        text += QStringLiteral("[ITEM%1]\r\n").arg(i);
        text += QStringLiteral("BESKRIVELSE=%1\r\n").arg(flat(k.Beskrivelse));
        text += QStringLiteral("FRATRIN=%1\r\n").arg(flat(k.FraTrin));
        text += QStringLiteral("TILTRIN=%1\r\n").arg(flat(k.TilTrin));
        text += QStringLiteral("AFSTANDMIN=%1\r\n").arg(flat(k.AfstandMin));
        text += QStringLiteral("AFSTANDMAX=%1\r\n").arg(flat(k.AfstandMax));
        text += QStringLiteral("HJEMSKOLE=%1\r\n").arg(k.HjemSkole ? 1 : 0);
        text += QStringLiteral("SKOLEINSTITUTION=%1\r\n").arg(k.SkoleInstitution ? 1 : 0);
        text += QStringLiteral("FARLIGSKOLEVEJ=%1\r\n").arg(k.FarligSkolevej ? 1 : 0);
        text += QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

TKriterieLaesning LoadCriteria(const QString &FileName, bool AddUvm)
{
    QFile file(FileName);
    // AddUvm returns the built-in set without reading the file, even if one exists. An existing
    // but empty file gives an empty list instead, so a user who saved no criteria does not get the
    // UVM set back.
    if (AddUvm || !file.exists())
        return {UvmKriterier(), {}};
    // A file that exists but cannot be opened also falls back to the UVM set, with a notice
    // telling why.
    if (!file.open(QIODevice::ReadOnly))
        return {UvmKriterier(),
                {QStringLiteral("Kriteriefilen %1 kan ikke læses: %2")
                     .arg(FileName, file.errorString())}};
    // A file of more than a megabyte is no criteria file of ours.
    return ParseCriteria(file.read(1 << 20));
}

void SaveCriteria(const QString &FileName, const QList<TKriterie> &Kriterier)
{
    QSaveFile file(FileName);
    // The steps run in this order and stop at the first failure; only commit replaces the old
    // file. An empty list writes 0 bytes, which is no error, hence the test for a negative result.
    if (!file.open(QIODevice::WriteOnly) || file.write(FormatCriteria(Kriterier)) < 0 ||
        !file.commit())
        throw std::runtime_error(QStringLiteral("Befordringskriterierne kunne ikke gemmes i %1: %2")
                                     .arg(FileName, file.errorString())
                                     .toStdString());
}
