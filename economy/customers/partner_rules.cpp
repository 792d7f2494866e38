/*
 * Builds the SQL for listing and saving customers, derives display states from the listed columns,
 * and finds, numbers and inserts partners. The text and date rules are pure functions. The
 * database functions run in the caller's transaction, start it when needed and issue no commit
 * themselves, so the caller decides whether their work stays. They also need the economy system
 * object for the database. FindPartnerOfExternal tells whether an outside row has a partner,
 * NextFreePartnerNr supplies a number, and InsertPartner stores the pair.
 */
#include "economy/customers/partner_rules.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "economy/core/data_definition.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"

#include <stdexcept>

namespace {

// Blanks around the text are ignored and a minus sign is accepted; empty text, other characters or
// a number beyond 64 bits give false. Value is written only on success, so the caller's initial
// value survives a failure.
bool wholeNumber(const QString &Text, qint64 *Value = nullptr)
{
    bool ok = false;
    const qint64 v = Text.trimmed().toLongLong(&ok);
    if (ok && Value)
        *Value = v;
    return ok && !Text.trimmed().isEmpty();
}

// The outside row, its partner, the registration, the latest posting and the balance; the
// catalogue's view takes the place of <TABLENAME>.
const char *const listTemplate =
    "SELECT P_EKS.ID, P_EKS.CPR, P_EKS.FORNAVN, P_EKS.EFTERNAVN, P_EKS.ADRESSE1, P_EKS.ADRESSE2, "
    "P_EKS.POSTNR, P_EKS.TLFNR AS EKS_TLFNR, "
    "P.ID AS PARTNER_ID, P.REGNSKABS_ID, P.SYSTEM_ID, P.SYSTEM_EKSTERN_ID, P.PARTNERNR, "
    "P.KUNDETYPE, P.BETALINGSBETINGELSE_ID, P.PARTNER_GRP_ID, P.RYKKES_IKKE_INDTIL, "
    "P.GL_KUNDENR, P.PBS_DEB_GRP_NR AS PBS_DEBITOR_GRP_NR, P.PBS_AFTALENR AS PBS_AFTALE_NR, "
    "COALESCE(P.TILMELD_PBS, 0) AS TILMELD_PBS, P.REGNR, P.KONTONR, P.PBS_STATUS, P.TLFNR, "
    "P.KRED_EANNR, P.KRED_CVRNR, P.KRED_KONTAKTPERSON, P.REKVISITIONSNR, P.INAKTIV, P.DELETED, "
    "G.TEKST AS KUNDEGRUPPE, "
    "CASE WHEN PBS.ID IS NULL THEN '' ELSE 'Tilmeldt' END AS PBS_TILMELDT, PBS.ID AS PBS_ID, "
    "PBS.TILMELDT_DATO, PBS.AFMELDT_DATO, PBS.EKSTERNT_KUNDENR AS PBS_AFTALENR, "
    "(SELECT MAX(PO.DATO) FROM TUVOFI_POSTERING PO WHERE PO.PARTNER_ID = P.ID "
    "AND PO.DELETED = 0 AND PO.REGNSKABS_ID = :REGNSKABS_ID) AS SIDSTE_POSTERING, "
    "(SELECT COALESCE(SUM(PO.BELOB), 0) FROM TUVOFI_POSTERING PO WHERE PO.PARTNER_ID = P.ID "
    "AND PO.DELETED = 0 AND PO.REGNSKABS_ID = :REGNSKABS_ID "
    "AND PO.KONTO_ID = :DEBITOR_SAMLEKONTO) AS SALDO "
    "FROM <TABLENAME> P_EKS "
    "LEFT JOIN TUVOPA_PARTNER P ON P.SYSTEM_EKSTERN_ID = P_EKS.ID AND P.SYSTEM_ID = :SYSTEM_ID "
    "AND P.REGNSKABS_ID = :REGNSKABS_ID AND P.DELETED = 0 "
    "LEFT JOIN TUVOPA_PBSTILMELDTE PBS ON PBS.PARTNER_ID = P.ID AND PBS.DELETED = 0 "
    "AND PBS.REGNSKABS_ID = :REGNSKABS_ID "
    "LEFT JOIN TUVOPA_PARTNER_GRP G ON G.ID = P.PARTNER_GRP_ID";

} // namespace

// " 0042 " gives 42, while "A12" gives a null QVariant, so callers test isNull and not for 0.
// NextFreePartnerNr uses this to get the unpadded form of a number.
QVariant PartnerNrAsInteger(const QString &PartnerNr)
{
    qint64 v = 0;
    return wholeNumber(PartnerNr, &v) ? QVariant(v) : QVariant();
}

// A stored status wins even when a registration exists; the registration decides only when the
// status is empty.
QString CalcPBSStatus(const QString &PbsStatus, bool HasRegistration)
{
    if (!PbsStatus.isEmpty())
        return PbsStatus;
    return HasRegistration ? QStringLiteral("Tilmeldt") : QStringLiteral("Ikke tilmeldt");
}

// No valid deregistration date means the registration is open-ended. The deregistration moment
// itself still counts as active; only a later Now ends it.
bool CalcPBSAktiv(bool HasRegistration, const QDateTime &AfmeldtDato, const QDateTime &Now)
{
    return HasRegistration && (!AfmeldtDato.isValid() || Now <= AfmeldtDato);
}

// Gives "J" for active and "N" for inactive. A balance with whole units, positive or negative,
// decides at once; only without one does the latest posting matter, and a customer who has no
// posting is inactive.
QString CalcDebitorAktiv(const db::Decimal &Saldo, const QDate &SidstePostering, const QDate &Today,
                         int PeriodDays)
{
    if (Saldo.wholeUnits() != 0)
        return QStringLiteral("J");
    if (!SidstePostering.isValid())
        return QStringLiteral("N");
    // A period of 0 or less falls back to 365 days. The limit day itself is still active: with 30
    // days, a posting 30 days old gives "J" and one 31 days old gives "N".
    const int days = PeriodDays > 0 ? PeriodDays : 365;
    return SidstePostering < Today.addDays(-days) ? QStringLiteral("N") : QStringLiteral("J");
}

// Pads to ten digits: "1234567" becomes "0001234567". Text that is not a whole number comes back
// unchanged, and more than ten significant digits are kept, never cut.
QString NormalizeKontonr(const QString &Kontonr)
{
    qint64 v = 0;
    if (!wholeNumber(Kontonr, &v))
        return Kontonr;
    // The sign is taken off before padding and put back in front, so -12 becomes "-0000000012" and
    // the zeros do not land before the minus.
    const QString digits = QString::number(v < 0 ? -v : v).rightJustified(10, u'0');
    return v < 0 ? QStringLiteral("-") + digits : digits;
}

// Needs both account fields filled, blanks not counting, on top of the conditions under which the
// account may still be edited.
bool NetsTilmeldEnabled(const QString &Regnr, const QString &Kontonr, bool HasRegistration,
                        const QString &PbsStatus)
{
    return !Regnr.trimmed().isEmpty() && !Kontonr.trimmed().isEmpty() &&
           NetsAccountEditable(HasRegistration, PbsStatus);
}

// Together with CanLiftNetsBlock this splits the unregistered customers in two: an empty status
// leaves the account editable, any other status counts as a block to lift. With a registration
// both are false. The status is not trimmed, so one of blanks only counts as present.
bool NetsAccountEditable(bool HasRegistration, const QString &PbsStatus)
{
    return !HasRegistration && PbsStatus.isEmpty();
}

bool CanLiftNetsBlock(bool HasRegistration, const QString &PbsStatus)
{
    return !HasRegistration && !PbsStatus.isEmpty();
}

QString PartnerCaption(const QString &PartnerNr, const QString &Fornavn, const QString &Efternavn)
{
    return PartnerNr + u' ' + Fornavn + u' ' + Efternavn;
}

// Every kind other than 1 gets the debtor caption.
QString CustomerWindowCaption(int Kind)
{
    return Kind == 1 ? QStringLiteral("Kreditor") : QStringLiteral("Debitor");
}

// Splits at the first underscore: "12_7" gives 12 and 7. Without an underscore there is no key at
// all, but a part that is not an integer becomes 0, so "_7" gives 0 and 7, and "3_4_5" gives 3 and
// 0.
std::optional<TRabatNoegle> SplitRabatKey(const QString &Key)
{
    const qsizetype at = Key.indexOf(u'_');
    if (at < 0)
        return std::nullopt;
    const auto whole = [](const QString &Text) {
        bool ok = false;
        const int value = Text.toInt(&ok);
        return ok ? value : 0;
    };
    return TRabatNoegle{whole(Key.left(at)), whole(Key.mid(at + 1))};
}

// The result still holds the parameters REGNSKABS_ID, SYSTEM_ID and DEBITOR_SAMLEKONTO, which must
// be bound before opening. Every Kundetype except 'K' lists debtors.
QString CatalogListSQL(const TDataDefinition &Definition, const QString &PartnerFilter,
                       bool OnlyActive, QChar Kundetype)
{
    QString sql = Definition.WithTableName(QLatin1String(listTemplate));
    // The partner is left-joined, so an outside row without one has a null KUNDETYPE. This
    // condition therefore drops such rows, and it also supplies the WHERE that the following AND
    // parts need.
    sql += Kundetype == u'K' ? QStringLiteral("\nWHERE (P.KUNDETYPE = 'K')")
                             : QStringLiteral("\nWHERE (P.KUNDETYPE = 'D')");
    if (!PartnerFilter.trimmed().isEmpty())
        sql += QStringLiteral("\nAND ") +
               UvoBuildInClause(QStringLiteral("P.ID"), PartnerFilter, 1000);
    // A null INAKTIV does not equal 0, so such a partner is left out as well.
    if (OnlyActive)
        sql += QStringLiteral("\nAND P.INAKTIV = 0");
    // Added with no separator, so a filter that is not empty must bring its own leading blank and
    // connecting word.
    sql += Definition.EconomyFilter();
    return sql;
}

// Uses the same template as CatalogListSQL, so a refreshed row has the same columns, and needs ID
// bound besides the template's parameters. Customer type, partner filter and INAKTIV are not
// tested here, so a row that has just been made inactive can still be refreshed.
QString CatalogRefreshSQL(const TDataDefinition &Definition)
{
    // By the outside id, which a new row has before its partner exists; a row whose partner is
    // gone is no longer listed.
    return Definition.WithTableName(QLatin1String(listTemplate)) +
           QStringLiteral(" WHERE P_EKS.ID = :ID AND P.ID IS NOT NULL");
}

// The procedure takes its arguments by position, so their order must follow its declaration. The
// parameter names are those of the list's columns, aliases such as PBS_AFTALE_NR included; in that
// list ID is the outside id, and the partner's own id is PARTNER_ID.
QString DefaultPartnerUpdateSQL()
{
    return QStringLiteral(
        "EXECUTE PROCEDURE SP_TUVOPA_PARTNER_IUD(:REGNSKABS_ID, :ID, :SYSTEM_ID, :KUNDETYPE, "
        ":BETALINGSBETINGELSE_ID, :DELETED, :PARTNERNR, :PARTNER_GRP_ID, :GL_KUNDENR, "
        ":PBS_DEBITOR_GRP_NR, :PBS_AFTALE_NR, :TILMELD_PBS, :REGNR, :KONTONR, :KRED_CVRNR, "
        ":KRED_KONTAKTPERSON, :KRED_EANNR, :TLFNR, :PBS_STATUS, :REKVISITIONSNR, :INAKTIV)");
}

// Compares the number as given, without trying its unpadded form as NextFreePartnerNr does.
// Deleted partners do not hold a number.
bool PartnerNrInUse(db::Transaction &Transaction, int RegnskabsId, const QString &PartnerNr,
                    int ExceptPartnerId)
{
    Transaction.startIfNeeded();
    db::Query q(RequireOkonomiSystem().Database(), Transaction,
                QStringLiteral("SELECT ID FROM TUVOPA_PARTNER P WHERE P.DELETED = 0 AND "
                               "P.REGNSKABS_ID = :REGNSKABS_ID AND P.PARTNERNR = :PARTNERNR"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    q.setParam(QStringLiteral("PARTNERNR"), PartnerNr);
    q.execQuery();
    for (; !q.eof(); q.next())
        if (q.fieldByName(QStringLiteral("ID")).asInteger() != ExceptPartnerId)
            return true;
    return false;
}

// Matches on the same keys as the partner join of the list. The result is 0 when the outside row
// has no undeleted partner in these accounts.
int FindPartnerOfExternal(db::Transaction &Transaction, const QString &SystemId, int ExternalId,
                          int RegnskabsId)
{
    Transaction.startIfNeeded();
    db::Query q(RequireOkonomiSystem().Database(), Transaction,
                QStringLiteral("SELECT ID FROM TUVOPA_PARTNER P WHERE P.SYSTEM_ID = :ASYSTEM_ID "
                               "AND P.SYSTEM_EKSTERN_ID = :ASYSTEM_EKSTERN_ID AND P.REGNSKABS_ID "
                               "= :AREGNSKABS_ID AND P.DELETED = 0"));
    q.setParam(QStringLiteral("ASYSTEM_ID"), SystemId);
    q.setParam(QStringLiteral("ASYSTEM_EKSTERN_ID"), ExternalId);
    q.setParam(QStringLiteral("AREGNSKABS_ID"), RegnskabsId);
    q.execQuery();
    return q.eof() ? 0 : q.fieldByName(QStringLiteral("ID")).asInteger();
}

// Checks neither the number nor whether the outside row already has a partner; the caller must
// have done both.
void InsertPartner(db::Transaction &Transaction, const QString &PartnerNr, const QString &SystemId,
                   int ExternalId, int RegnskabsId)
{
    Transaction.startIfNeeded();
    db::Query q(RequireOkonomiSystem().Database(), Transaction,
                QStringLiteral("INSERT INTO TUVOPA_PARTNER ( ID, PARTNERNR, SYSTEM_ID, "
                               "SYSTEM_EKSTERN_ID, KUNDETYPE, REGNSKABS_ID) VALUES ( NULL, "
                               ":APARTNERNR, :ASYSTEM_ID, :ASYSTEM_EKSTERN_ID, :AKUNDETYPE, "
                               ":AREGNSKABS_ID)"));
    q.setParam(QStringLiteral("APARTNERNR"), PartnerNr);
    q.setParam(QStringLiteral("ASYSTEM_ID"), SystemId);
    q.setParam(QStringLiteral("ASYSTEM_EKSTERN_ID"), ExternalId);
    // New partners are fixed as debtors, the type CatalogListSQL selects unless asked for 'K'.
    q.setParam(QStringLiteral("AKUNDETYPE"), QStringLiteral("D"));
    q.setParam(QStringLiteral("AREGNSKABS_ID"), RegnskabsId);
    q.execQuery();
}

// Tests the same conditions as the registration join of the list. A deregistration date is not
// looked at, so a registration that has ended but is not deleted still counts; CalcPBSAktiv is the
// one that weighs the date.
bool PartnerHasNetsRegistration(db::Transaction &Transaction, int PartnerId, int RegnskabsId)
{
    Transaction.startIfNeeded();
    db::Query q(RequireOkonomiSystem().Database(), Transaction,
                QStringLiteral("SELECT PBS.ID FROM TUVOPA_PBSTILMELDTE PBS WHERE PBS.DELETED = 0 "
                               "AND PBS.PARTNER_ID = :PARTNER_ID AND PBS.REGNSKABS_ID = "
                               ":REGNSKABS_ID"));
    q.setParam(QStringLiteral("PARTNER_ID"), PartnerId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    q.execQuery();
    return !q.eof();
}

QString NextFreePartnerNr(db::Transaction &Transaction, const QString &Series)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    Transaction.startIfNeeded();
    db::Query used(system.Database(), Transaction,
                   QStringLiteral("SELECT FIRST 1 P.ID FROM TUVOPA_PARTNER P WHERE P.DELETED = 0 "
                                  "AND P.REGNSKABS_ID = :REGNSKABS_ID AND P.PARTNERNR IN "
                                  "(:PARTNERNR, :HELTAL)"));
    // Ends only on a free number, so it relies on NextNumber giving another one on each pass.
    // Numbers found in use are skipped.
    for (;;) {
        QString number;
        system.Config().NextNumber(Series, 1, number, 0, true, &Transaction);
        // A number is stored formatted or as the whole number it reads as: both count as held.
        const QVariant whole = PartnerNrAsInteger(number);
        // The one query serves all passes, so the former result is closed before new parameters
        // are set.
        used.close();
        used.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        used.setParam(QStringLiteral("PARTNERNR"), number);
        // For "00042" the query looks for both "00042" and "42". A number with letters has no
        // whole form and is passed twice, since both parameters need a value.
        used.setParam(QStringLiteral("HELTAL"), whole.isNull() ? number : whole.toString());
        used.execQuery();
        if (used.eof())
            return number;
    }
}

// For callers that need an int: "00042" gives 42. A series with letters, or a value beyond the int
// range, raises an error, and by then the number has already been drawn.
int NextCustomerNumber(db::Transaction &Transaction, const QString &Series)
{
    const QString number = NextFreePartnerNr(Transaction, Series);
    bool ok = false;
    const int value = number.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("Nummerserien %1 gav ikke et heltal: %2")
                                     .arg(Series, number)
                                     .toStdString());
    return value;
}

// Sums the same postings as the SALDO column of the list, so the two agree for the same data. A
// partner without postings has balance 0.
db::Decimal PartnerBalance(db::Transaction &Transaction, int PartnerId)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    try {
        Transaction.startIfNeeded();
        db::Query q(system.Database(), Transaction,
                    QStringLiteral("SELECT COALESCE(SUM(PO.BELOB), 0) AS SUM_BELOEB FROM "
                                   "TUVOFI_POSTERING PO WHERE PO.PARTNER_ID = :PARTNER_ID AND "
                                   "PO.DELETED = 0 AND PO.REGNSKABS_ID = :REGNSKABS_ID AND "
                                   "PO.KONTO_ID = :DEBITOR_SAMLEKONTO"));
        q.setParam(QStringLiteral("PARTNER_ID"), PartnerId);
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.setParam(QStringLiteral("DEBITOR_SAMLEKONTO"), system.Config().SAMLEDEBITOR_KONTO_ID);
        q.execQuery();
        return q.eof() ? db::Decimal(0, 2)
                       : q.fieldByName(QStringLiteral("SUM_BELOEB")).asDecimal(2);
    } catch (const std::exception &e) {
        // Only failures inside the try get this heading; a missing system object is reported by
        // RequireOkonomiSystem before it.
        throw std::runtime_error("Fejl ved hent saldo \n\n" + std::string(e.what()));
    }
}
