/*
 * Holds the settings window's rules as free functions that keep no state and touch no widget or
 * database. One column list feeds both the select and the filter of the update, so the statements
 * cannot drift apart. The refusal functions return a Danish text that is empty when the row may be
 * posted, while the functions that compute or parse an amount throw instead. Dates, ids and
 * amounts arrive as variants straight from a data set, so null is an ordinary input here.
 */
#include "economy/core/indstillinger_rules.h"

#include <QRegularExpression>
#include <stdexcept>

QStringList IndstillingerColumns()
{
    // The text is split on single blanks, so each piece of the literal except the last must end
    // with one blank. A missing blank would glue two column names together, and a double one would
    // give an empty name in the select.
    return QStringLiteral(
               "ID REGNSKABS_ID BETALINGSBETING_ID SAMLEDEBITOR_KONTO_ID VIS_MOMS "
               "KMD_DATALEVERANDOR KMD_SYSTEMART KORTART DELETED CREATED LASTUPDATE "
               "UDSPECIFICER_RABAT FI_KREDITOR_IDENT PATH_EKSPORT KMD_DEBITOR_BRUGER "
               "KMD_BETALINGSART KMD_BRUGER_NR KMD_UDSKRIVER_SELV RATENR INDB_IMPORTMAPPE "
               "INDB_FIKONTO_ID INDB_KLADDE INDB_FIMODKONTO_ID INDB_SNITFLADE RYKKER_KONTO_ID "
               "CVRNR EANNR PBS_NUMMER PBS_DEB_GRUPPE_NR PBS_REGNR PBS_KONTONR PBS_DEB_KUNDE_NR "
               "PBS_DEB_AFTALE_NR PBS_TOTAL PBS_BRUGER AARSOPG_KONTO_ID PBS_DATALEVERANDOR "
               "KREDITOR_VIS_ALTID_MOMS KREDITOR_KLADDE_ID KREDITOR_BRUGER SAMLEKREDITOR_KONTO_ID "
               "ABTYPE_DEFAULT_NAVN KREDITOR_POSTKLADDE_KONTO_ID BUDGET_BRUGER KMD_DEBITOR_TR22 "
               "POSTKLADDE_DATOIMPORTFORMAT POSTKLADDE_BRUGBILAGSNR SYSTEM_KONTO_ID "
               "DEB_PERIODE_I_DAGE_U_POSTERING KREDITOR_EKSPORTSTI_UDBETALING "
               "KREDITOR_KONTOID_TIL_UDBETALING KREDITOR_BRUG_AUTOGEN_AF_KREDNR PBSGEBYR_KONTO_ID "
               "PBSGEBYR_BELOEB PBSGEBYR_TEKST PBSGEBYR_AKTIV KREDITOR_EDI_SENDERID "
               "KREDITOR_EDI_MODTAGERID KREDITOR_EDI_AFTALENR ANTALDAGE_INDEN_OBSMARK_PAA_RYK "
               "KREDITOR_KONTONR ANTAL_SKOLEUGER_PAA_AAR ANTAL_TERMINER_PAA_AAR "
               "LOMMEPENGE_SAMLEKONTO_ID LOMMEPENGE_UDKONTO_ID LOMMEPENGE_INDKONTO_ID "
               "LOMMEPENGE_UDKONTO_BANK_ID LOMMEPENGE_INDKONTO_BANK_ID PERIOD_UDLIGN_KONTO_ID "
               "PERIOD_SKOLEPENGE_KONTO_ID PERIOD_TILSKUD_KONTO_ID PERIOD_SKOLEPENGE_ABON_ID "
               "OCR_FAKTURA_BRUG_PARTNERNR STANDARD_BUDGET_ID KREDITOR_UDB_SNITFLADE "
               "LOEN_OMRAADE_NR LOEN_SAMLEKONTO_ID LOEN_KLADDE_ID LOEN_PBS_NEMKONTO_AFTALE "
               "LOEN_REGNR LOEN_KONTONR LOEN_PATH LOEN_FERIEAFTALE LOEN_BOGF_STATUS_MOD_KONTO_ID "
               "LOEN_BOGF_DRIFT_MOD_KONTO_ID LOEN_FERIEPENGE_UDB_SENR P_NR PROLOEN_KLADDE_ID "
               "PROLOEN_SAMLEKONTO_ID PROLOEN_STATUS_MOD_KONTO_ID PROLOEN_DRIFT_MOD_KONTO_ID "
               "RET_FORFDATO_VED_SEND_BETKLADDE")
        .split(u' ');
}

QString IndstillingerSelectSQL()
{
    QStringList select;
    for (const QString &c : IndstillingerColumns()) {
        if (c == QLatin1String("EANNR"))
            select << QStringLiteral("CAST('' AS VARCHAR(13)) AS EANNR");
        else if (c == QLatin1String("KREDITOR_BRUG_AUTOGEN_AF_KREDNR"))
            select << QStringLiteral("COALESCE(KREDITOR_BRUG_AUTOGEN_AF_KREDNR, 0) + 1 AS "
                                     "KREDITOR_BRUG_AUTOGEN_AF_KREDNR");
        else
            select << c;
    }
    return QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM TUVOSYS_INDSTILLINGER WHERE REGNSKABS_ID = :REGNSKABS_ID AND "
                          "DELETED = 0");
}

// Names are compared in upper case, and those outside the column list are passed over. For example
// "cvrnr" and "ID" give SET CVRNR = :CVRNR, since ID is in the list of columns that are not
// written.
QString IndstillingerUpdateSQL(const QStringList &Columns)
{
    static const QStringList never = {
        QStringLiteral("ID"),
        QStringLiteral("UDSPECIFICER_RABAT"),
        QStringLiteral("EANNR"),
        QStringLiteral("ABTYPE_DEFAULT_NAVN"),
        QStringLiteral("POSTKLADDE_DATOIMPORTFORMAT"),
        QStringLiteral("SYSTEM_KONTO_ID"),
        QStringLiteral("CREATED"),
    };
    const QStringList known = IndstillingerColumns();
    QStringList sets;
    for (const QString &c : Columns) {
        const QString name = c.toUpper();
        if (never.contains(name) || !known.contains(name) ||
            sets.contains(name + QStringLiteral(" = :") + name))
            continue;
        // Reverses the + 1 of the select: a shown 2 is stored as 1 and a shown 1 as 0. The two
        // expressions must be changed together.
        if (name == QLatin1String("KREDITOR_BRUG_AUTOGEN_AF_KREDNR"))
            sets << QStringLiteral("KREDITOR_BRUG_AUTOGEN_AF_KREDNR = "
                                   ":KREDITOR_BRUG_AUTOGEN_AF_KREDNR - 1");
        else
            sets << name + QStringLiteral(" = :") + name;
    }
    if (sets.isEmpty())
        return {};
    return QStringLiteral("UPDATE TUVOSYS_INDSTILLINGER SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE ID = :OLD_ID");
}

// The texts are more than captions: the window joins parent and child into page keys such as
// "Finans/Moms", and "Nets/Nets Gebyr" one level further down. A text changed here must be changed
// in the window's keys too, or its page is not found.
QList<TIndstillingerNode> IndstillingerTree(bool Kostskole)
{
    auto node = [](const char *text, QList<TIndstillingerNode> children = {}) {
        return TIndstillingerNode{QString::fromUtf8(text), children};
    };
    QList<TIndstillingerNode> finans = {node("Aktuelt regnskabsår"), node("Kladder")};
    if (Kostskole)
        finans << node("Periodisering skolepenge");
    finans << node("Moms") << node("Bank") << node("Rykkere")
           << node("Nets", {node("Nets"), node("Nets Gebyr")});
    QList<TIndstillingerNode> tilskud = {node("Tilskudstyper")};
    if (Kostskole)
        tilskud << node("Elevstøtte");
    return {
        node("Generelt", {node("Mapper"), node("Stamoplysninger"), node("Nummerserie"),
                          node("Dato tabeller"), node("Om")}),
        node("Finans", finans),
        node("Rabat", {node("Rabattyper")}),
        node("Tilskud", tilskud),
        node("Debitor", {node("Debitor"), node("Debitor Gruppe"), node("Betalingsbetingelser")}),
        node("Eksternt lønsystem", {node("Oplys. til eksternt lønsystem")}),
        node("Kreditor", {node("Kreditor"), node("Bank")}),
        node("Abonnement", {node("Terminer")}),
        node("Depositum", {node("Depositum")}),
        node("Lommepenge", {node("Lommepenge"), node("Lommepengetyper")}),
        node("Løn", {node("Lønkoder")}),
    };
}

// "1234567" becomes "0001234567", while a number of 12 digits loses its surrounding blanks and
// nothing else. A text such as "12-34" does not match and comes back untouched, blanks included.
QString NetsKontonr(const QString &Text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*[0-9]+\\s*$"));
    if (!digits.match(Text).hasMatch())
        return Text;
    const QString t = Text.trimmed();
    return t.size() >= 10 ? t : t.rightJustified(10, u'0');
}

db::Decimal TerminsBelob(const db::Decimal &UgeTilskud, int SkoleUger, const QVariant &Terminer)
{
    if (SkoleUger < 1)
        throw std::runtime_error(
            "Det er fejl i Zop kalenderen, ved hente af antal uger i skoleåret.");
    // ok starts as false, so a null number of terms is refused in the same way as a text that is
    // not a number.
    bool ok = false;
    const qint64 t = Terminer.isNull() ? 0 : Terminer.toLongLong(&ok);
    if (!ok || t <= 0)
        throw std::runtime_error("Du skal først angive antal terminer på 1 år");
    const qint64 ore = UgeTilskud.rescaled(2).wholeUnits() * SkoleUger;
    // Half away from zero, as amounts are rounded elsewhere in the economy.
    const qint64 q = ore / t, r = ore % t;
    // The division truncates towards zero, and the remainder decides whether to step one øre away
    // from it. With 500.00 a week, 40 weeks and 12 terms, 2000000 / 12 gives 166666 with remainder
    // 8; 16 >= 12 adds one, so the amount is 1666.67.
    const qint64 rounded = q + ((2 * (r < 0 ? -r : r) >= t) ? (ore < 0 ? -1 : 1) : 0);
    return db::Decimal(rounded, 2);
}

namespace {
// A decimal counts as filled in before its text is looked at; zero is a value here, unlike in
// zeroOrEmpty.
bool emptyId(const QVariant &v)
{
    if (db::isDecimalVariant(v))
        return false;
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}
bool zeroOrEmpty(const QVariant &v)
{
    if (emptyId(v))
        return true;
    if (db::isDecimalVariant(v))
        return v.value<db::Decimal>().wholeUnits() == 0;
    return v.toDouble() == 0.0;
}
} // namespace

// Both faults are reported together, which is why the first text ends with a blank.
QString TilskudstypeFejl(const QString &Navn, const QVariant &KontoId)
{
    QString text;
    if (Navn.trimmed().isEmpty())
        text += QStringLiteral("Der skal angives et navn til tilskudstypen. ");
    if (emptyId(KontoId))
        text += QStringLiteral("Konto skal vælges.");
    return text;
}

// A rate of 0 passes, as only an empty one is refused. The account may be missing when
// BogforIkkeMoms is 1; null or another number there still requires it.
QString MomstypeFejl(const QVariant &MomsSats, const QVariant &KontoId,
                     const QVariant &BogforIkkeMoms)
{
    if (emptyId(MomsSats))
        return QStringLiteral("Sats skal udfyldes");
    if (emptyId(KontoId) && !(BogforIkkeMoms.isValid() && BogforIkkeMoms.toInt() == 1))
        return QStringLiteral("Konto skal vælges");
    return {};
}

QString RabatDefinitionFejl(const QVariant &RabatBelob, const QVariant &RabatProcent)
{
    if (zeroOrEmpty(RabatBelob) && zeroOrEmpty(RabatProcent))
        return QStringLiteral("Der skal angives enten beløb eller procent");
    return {};
}

// "12,5" gives 12.50, and "1.234,50" is refused because thousands separators do not match. An
// empty text gives no value rather than 0, so the caller can store null.
std::optional<db::Decimal> LaesBelob(const QString &Text, bool Procent)
{
    const QString t = Text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression amount(QStringLiteral("^-?[0-9]+([.,][0-9]{1,2})?$"));
    const char *fejl = Procent ? "Procenten skal være et tal fra 0 til 100 med højst to decimaler."
                               : "Beløbet skal være et tal med højst to decimaler.";
    if (!amount.match(t).hasMatch() || t.size() > 18)
        throw std::runtime_error(fejl);
    const auto value = db::Decimal::fromString(QString(t).replace(u',', u'.'));
    if (!value)
        throw std::runtime_error(fejl);
    const db::Decimal belob = value->rescaled(2);
    // The limits are in hundredths: 100 per cent is 10000, so "100,01" gives 10001 and is refused.
    if (Procent && (belob.wholeUnits() < 0 || belob.wholeUnits() > 10000))
        throw std::runtime_error(fejl);
    return belob;
}

bool DepositumKanRedigeres(const QVariant &DepositumAktiv)
{
    return DepositumAktiv.isNull() || !DepositumAktiv.isValid() || DepositumAktiv.toInt() == 0;
}

QString UgeprisFejl(const TUgepris &Raekke, const QList<TUgepris> &Andre)
{
    if (Raekke.FraDato.isValid() && Raekke.TilDato.isValid() && Raekke.TilDato < Raekke.FraDato)
        return QStringLiteral("Til dato skal være efter Fra dato.");
    // Open ends become the outermost dates, so one comparison covers open and closed periods. Both
    // end days belong to a period: one ending 31 January overlaps one starting that day, but not
    // one starting 1 February.
    const QDate first(1, 1, 1), last(9999, 12, 31);
    const QDate fra = Raekke.FraDato.isValid() ? Raekke.FraDato : first;
    const QDate til = Raekke.TilDato.isValid() ? Raekke.TilDato : last;
    for (const TUgepris &anden : Andre) {
        // A row without an Id matches nobody here, so the caller must leave a new row out of Andre
        // itself.
        if (!Raekke.Id.isNull() && Raekke.Id.isValid() && anden.Id == Raekke.Id)
            continue;
        const QDate aFra = anden.FraDato.isValid() ? anden.FraDato : first;
        const QDate aTil = anden.TilDato.isValid() ? anden.TilDato : last;
        if (aFra <= til && fra <= aTil)
            return QStringLiteral("Perioden overlapper en anden ugepris.");
    }
    return {};
}

// With journals 3 and 7 listed, a setting of 7 gives false and a setting of 5 gives true.
bool KanEtablereKladde(const QVariant &Setting, const QList<int> &JournalIds)
{
    if (Setting.isNull() || !Setting.isValid())
        return true;
    const int s = Setting.toInt();
    return s < 1 || !JournalIds.contains(s);
}

// The ids are what the window stores in KREDITOR_UDB_SNITFLADE, so they must stay as they are even
// if the order shown changes.
QList<TBankSnitflade> BankSnitflader()
{
    return {{0, QStringLiteral("Ingen snitflade valgt.")},
            {1, QStringLiteral("Danske Bank (EDI)")},
            {2, QStringLiteral("Nordea")},
            {3, QStringLiteral("Jyske Bank")},
            {5, QStringLiteral("BEC (ERH format)")},
            {6, QStringLiteral("SDC ")},
            {4, QStringLiteral("Bankdata")}};
}

// The result is the index of a page in the window's stack. Ids 2, 3 and 4 share one page, and an
// id without a case here gets the empty one.
int BankSnitfladeSide(const QVariant &Snitflade)
{
    const int v = Snitflade.isNull() ? 0 : Snitflade.toInt();
    if (v == 1)
        return 1;
    if (v >= 2 && v <= 4)
        return 2;
    return 0;
}
