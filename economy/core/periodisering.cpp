/*
 * Charges school fees month by month and books them in the caller's transaction, which is left
 * uncommitted. Initialiser loads customer numbers, earlier counts and which months have ended;
 * KoerPeriodisering then takes the months in school-year order. For a month it reads the
 * subscriptions, leaves out those already recorded, builds a basis row for each charge, records it
 * and finally posts the month's rows. Meanwhile aktuel points at the month in progress, and the
 * calendar object holds the chosen school year.
 */
#include "economy/core/periodisering.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "economy/core/bogfoer_wrapper.h"
#include "economy/core/kalender.h"
#include "economy/core/uvo_config.h"

#include <stdexcept>

namespace {

// August comes first because the month rows keep this order and KoerPeriodisering stops at the
// first month that has not ended.
const struct
{
    int nr;
    const char *navn;
} maanedRaekke[] = {{8, "August"},    {9, "September"}, {10, "Oktober"}, {11, "November"},
                    {12, "December"}, {1, "Januar"},    {2, "Februar"},  {3, "Marts"},
                    {4, "April"},     {5, "Maj"},       {6, "Juni"},     {7, "Juli"}};

QString kortDato(const QDate &d)
{
    return d.toString(QStringLiteral("dd-MM-yyyy"));
}

// Both ends are included, and an invalid bound leaves that side open, so with neither bound set
// every date passes.
bool inden(const QDate &d, const QDate &fra, const QDate &til)
{
    return (!fra.isValid() || d >= fra) && (!til.isValid() || d <= til);
}

} // namespace

QDate MaanedSlutDato(int Skoleaar, int MaanedNr)
{
    if (MaanedNr < 1 || MaanedNr > 12)
        return {};
    const int year = MaanedNr >= 8 ? Skoleaar : Skoleaar + 1;
    // Going to the first of the next month and one day back handles month lengths and leap years:
    // school year 2023 and month 2 give 1 February 2024, then 1 March, then 29 February.
    return QDate(year, MaanedNr, 1).addMonths(1).addDays(-1);
}

// A month ending 31-08-2023, with bounds 01-10-2023 to 31-07-2024 and Today 15-11-2023, lies
// before the lower bound, so 31-10-2023 is tried and taken. With a lower bound of 05-11-2023 that
// fails too and the result is 30-11-2023, which is not itself held against the bounds.
QDate PeriodiseringsDato(const QDate &MaanedSlut, const QDate &PosteringsDato,
                         const QDate &SlutRegnskabsaar, const QDate &Today)
{
    if (inden(MaanedSlut, PosteringsDato, SlutRegnskabsaar))
        return MaanedSlut;
    const QDate first(Today.year(), Today.month(), 1);
    const QDate forrige = first.addDays(-1);
    if (inden(forrige, PosteringsDato, SlutRegnskabsaar))
        return forrige;
    return first.addMonths(1).addDays(-1);
}

int UgerForAbonnement(const TKalender &Kalender, const QDate &Start, const QDate &Slut,
                      const QDate &AbonStart, const QDate &AbonSlut, int UgerIMaaned)
{
    // A late start is counted to the row's own end, or to the month's end when it has none. This
    // relies on the row's dates lying within the month, as a later end is not cut off here.
    if (AbonStart.isValid() && AbonStart > Start)
        return Kalender.AntalUger(AbonStart, AbonSlut.isValid() ? AbonSlut : Slut);
    if (!AbonSlut.isValid() || AbonSlut >= Slut)
        return UgerIMaaned;
    return Kalender.AntalUger(AbonStart.isValid() ? AbonStart : Start, AbonSlut);
}

db::Decimal UgerGangePris(int Uger, const db::Decimal &UgePris)
{
    // The product keeps the price's own scale until the end, so rounding happens once: 3 weeks at
    // 333.335 make 1000.005 and then 1000.01, where rounding the price first would give 1000.02.
    return db::Decimal(UgePris.units * Uger, UgePris.scale).rescaled(2);
}

// Fills Maaneder with its twelve rows. The window's model and aktuel refer into this vector, so
// its size has to stay fixed afterwards.
TPeriodisering::TPeriodisering(TUvoConfig &Config, db::Database &Database,
                               db::Transaction &Transaction, TKalender &Kalender)
    : config(Config)
    , database(Database)
    , transaction(Transaction)
    , kalender(Kalender)
{
    for (const auto &m : maanedRaekke) {
        TPeriodeMaaned row;
        row.MaanedNr = m.nr;
        row.MaanedNavn = QString::fromUtf8(m.navn);
        Maaneder.push_back(row);
    }
}

void TPeriodisering::Initialiser()
{
    Loading = true;
    transaction.startIfNeeded();
    db::Query q(database, transaction,
                QStringLiteral("SELECT PA.ID, PA.PARTNERNR, PA.KUNDETYPE FROM TUVOPA_PARTNER PA "
                               "WHERE PA.DELETED = 0 AND PA.REGNSKABS_ID = :REGNSKABS_ID"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    partnerNumre.clear();
    for (q.execQuery(); !q.eof(); q.next())
        partnerNumre[q.field(0).asInteger()] = q.field(1).asString();
    // Has to be cleared before the two updates: while Loading is set, OpdaterAntalKoerte returns
    // at once and MaanedSlutDato gives an invalid date, which would leave the months inactive.
    Loading = false;
    OpdaterAntalKoerte();
    OpdaterAktive();
    Changed = false;
}

int TPeriodisering::Skoleaar() const
{
    return kalender.Skoleaar;
}

void TPeriodisering::SetSkoleaar(int Skoleaar)
{
    kalender.Skoleaar = Skoleaar;
    OpdaterAntalKoerte();
    OpdaterAktive();
}

QDate TPeriodisering::MaanedSlutDato(int MaanedNr) const
{
    if (Loading)
        return {};
    return ::MaanedSlutDato(kalender.Skoleaar, MaanedNr);
}

void TPeriodisering::OpdaterAktive()
{
    for (TPeriodeMaaned &m : Maaneder) {
        const QDate slut = MaanedSlutDato(m.MaanedNr);
        // A month counts as ended from the day after its last: October is inactive with Today
        // 31-10-2023 and active with 01-11-2023.
        m.Aktiv = slut.isValid() && Today > slut ? 1 : 0;
    }
}

void TPeriodisering::OpdaterAntalKoerte()
{
    if (Loading)
        return;
    transaction.startIfNeeded();
    db::Query q(database, transaction,
                QStringLiteral("SELECT P.MAANEDNR, COUNT(*) AS ANTAL FROM TUVOFI_PERIODISERET P "
                               "WHERE P.REGNSKABS_ID = :REGNSKABS_ID AND P.SKOLEAR = :SKOLEAR "
                               "GROUP BY P.MAANEDNR"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    q.setParam(QStringLiteral("SKOLEAR"), kalender.Skoleaar);
    std::map<int, int> antal;
    for (q.execQuery(); !q.eof(); q.next())
        antal[q.field(0).asInteger()] = q.field(1).asInteger();
    for (TPeriodeMaaned &m : Maaneder) {
        const auto it = antal.find(m.MaanedNr);
        // The query returns no row for a month without records, which then gets no value rather
        // than 0.
        m.AntalKorte = it == antal.end() ? std::nullopt : std::optional<int>(it->second);
    }
}

void TPeriodisering::KontrollerIndstillinger() const
{
    const struct
    {
        int value;
        const char *navn;
    } settings[] = {
        {config.PERIOD_SKOLEPENGE_ABON_ID, "Abonnementstype for skolepenge"},
        {config.PERIOD_SKOLEPENGE_KONTO_ID, "Konto for skolepenge"},
        {config.PERIOD_TILSKUD_KONTO_ID, "Konto for tilskud"},
        {config.PERIOD_UDLIGN_KONTO_ID, "Udligningskonto"},
    };
    for (const auto &s : settings)
        if (s.value <= 0)
            throw std::runtime_error(
                QStringLiteral("Indstillingen \"%1\" under periodisering af skolepenge er ikke "
                               "sat.\nPeriodiseringen er ikke kørt.")
                    .arg(QString::fromUtf8(s.navn))
                    .toStdString());
}

void TPeriodisering::KoerPeriodisering()
{
    // Checked outside the try block, so a missing setting leaves the log, the basis and the
    // transaction as they were.
    KontrollerIndstillinger();
    Log = {QStringLiteral("Periodisering start"), QString(28, u'-'), QString()};
    for (const QString &fejl : kalender.Fejl())
        Log << fejl;
    Grundlag.clear();
    for (TPeriodeMaaned &m : Maaneder)
        m.AntalTilfojelser.reset();
    // Numbers the months in run order, August being 1, so that the basis can be sorted by school
    // year.
    sortOrder = 1;
    try {
        transaction.startIfNeeded();
        for (TPeriodeMaaned &m : Maaneder) {
            // The rows stand in school-year order, so nothing after the first month that has not
            // ended can be due. With Today 15-11-2023 in school year 2023, August to October are
            // run.
            if (m.Aktiv != 1)
                break;
            PeriodiserMaaned(m);
            ++sortOrder;
        }
    } catch (...) {
        Log << QStringLiteral("Periodisering slut");
        // One run lands whole or not at all: nothing of it stays behind a failure.
        if (transaction.active())
            transaction.rollbackRetaining();
        // The months go back to not run, as their rows are gone from the database, while the log
        // is kept up to the failure. StatusChanged is not called, so repainting is up to whoever
        // catches the exception.
        Grundlag.clear();
        for (TPeriodeMaaned &m : Maaneder) {
            m.AntalTilfojelser.reset();
            m.Ikon.reset();
            m.Progress = 0;
        }
        Changed = false;
        aktuel = nullptr;
        throw;
    }
    Log << QStringLiteral("Periodisering slut");
    aktuel = nullptr;
    // Set only when no month raised. The rows are still uncommitted here; saving or undoing them
    // is left to the owner of the transaction.
    RunDone = true;
}

void TPeriodisering::SaetStatus(TPeriodeMaaned &Maaned, int Ikon, int Progress)
{
    Maaned.Ikon = Ikon;
    Maaned.Progress = Progress;
    if (StatusChanged)
        StatusChanged();
}

// Despite the name, the set holds subscription ids, the same values that IndsaetPeriodiseret
// stores. It covers one month and is replaced for the next, so it must be loaded before
// ErIkkePeriodiseret is asked.
void TPeriodisering::AabnPeriodiseredePartnere(int MaanedNr)
{
    db::Query q(database, transaction,
                QStringLiteral("SELECT P.ABONNEMENT_ID FROM TUVOFI_PERIODISERET P WHERE "
                               "P.REGNSKABS_ID = :REGNSKABS_ID AND P.MAANEDNR = :MAANEDNR AND "
                               "P.SKOLEAR = :SKOLEAR"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    q.setParam(QStringLiteral("MAANEDNR"), MaanedNr);
    q.setParam(QStringLiteral("SKOLEAR"), kalender.Skoleaar);
    periodiserede.clear();
    for (q.execQuery(); !q.eof(); q.next())
        periodiserede.insert(q.field(0).asInteger());
}

bool TPeriodisering::ErIkkePeriodiseret(int AbonnementId) const
{
    return !periodiserede.contains(AbonnementId);
}

// When several prices cover the date, the one that started last wins; one without a start date
// comes after the dated ones, and the lower ID settles a tie. No row or a null price gives no
// value, which the caller keeps apart from a price of 0.00.
std::optional<db::Decimal> TPeriodisering::UgePris(const QDate &Dato)
{
    // Read in the run's own transaction, and a failed read raises: a failure must never pass
    // for a free week.
    db::Query q(database, transaction,
                QStringLiteral("SELECT UGE_PRIS FROM TUVOFI_SKLPENGE_UGEPRIS SK WHERE "
                               "(SK.FRA_DATO <= :PRDATO OR SK.FRA_DATO IS NULL) AND "
                               "(SK.TIL_DATO >= :PRDATO OR SK.TIL_DATO IS NULL) AND "
                               "SK.DELETED = 0 AND SK.REGNSKABS_ID = :REGNSKABS_ID "
                               "ORDER BY SK.FRA_DATO DESC NULLS LAST, SK.ID"));
    q.setParam(QStringLiteral("PRDATO"), Dato);
    q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    q.execQuery();
    if (q.eof() || q.field(0).isNull())
        return std::nullopt;
    return q.field(0).asDecimal(2);
}

// A month with unusable calendar dates or without a weekly price is logged and still finishes as
// done, with 0 additions; neither case stops the run.
void TPeriodisering::PeriodiserMaaned(TPeriodeMaaned &Maaned)
{
    aktuel = &Maaned;
    SaetStatus(Maaned, 1, 1);
    AabnPeriodiseredePartnere(Maaned.MaanedNr);
    Log << QStringLiteral("Periodisere ") + Maaned.MaanedNavn;
    const QDate start = kalender.MaanedStart(Maaned.MaanedNr);
    const QDate slut = kalender.MaanedSlut(Maaned.MaanedNr);
    Log << (start.isValid() ? QStringLiteral("   Startdato for måned: ") + kortDato(start)
                            : QStringLiteral("   Startdato for måned er blank"));
    Log << (slut.isValid() ? QStringLiteral("   Slutdato for måned: ") + kortDato(slut)
                           : QStringLiteral("   Slutdato for måned er blank"));
    if (!start.isValid() || !slut.isValid()) {
        Log << QStringLiteral("   Start eller/og slut i kalenderen står forkert ");
    } else {
        // The price on the month's first day holds for the whole month, even if another price
        // starts later in it.
        const std::optional<db::Decimal> ugePris = UgePris(start);
        if (!ugePris) {
            Log << QStringLiteral("   Ingen ugepris for måneden");
        } else {
            db::Query q(database, transaction,
                        QStringLiteral("SELECT ID, ABONNEMENTSTYPE_ID, STARTDATO, SLUTDATO, "
                                       "PARTNER_ID, FAKTOR, FOLGETEKST, SYSTEM_ID, EKSTERNT_ID "
                                       "FROM SP_UVO_ABONNEMENT_DATO(:ABONTYPE_ID, :REGNSKABS_ID, "
                                       ":STARTDATO, :SLUTDATO, 0)"));
            q.setParam(QStringLiteral("ABONTYPE_ID"), config.PERIOD_SKOLEPENGE_ABON_ID);
            q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
            q.setParam(QStringLiteral("STARTDATO"), start);
            q.setParam(QStringLiteral("SLUTDATO"), slut);
            // The rows are copied out and the query closed before the loop, which runs its own
            // queries and inserts in the same transaction.
            std::vector<Abonnement> abonnementer;
            for (q.execQuery(); !q.eof(); q.next()) {
                Abonnement a;
                a.id = q.fieldByName(QStringLiteral("ID")).asInteger();
                a.start = q.fieldByName(QStringLiteral("STARTDATO")).asDate();
                a.slut = q.fieldByName(QStringLiteral("SLUTDATO")).asDate();
                a.partnerId = q.fieldByName(QStringLiteral("PARTNER_ID")).asInteger();
                a.eksterntId = q.fieldByName(QStringLiteral("EKSTERNT_ID")).asInteger();
                abonnementer.push_back(a);
            }
            q.close();
            const int total = int(abonnementer.size());
            const int ugerIMaaned = kalender.AntalUger(start, slut);
            // With no rows the loop is not entered, so the division by total is never reached.
            // With 3 rows the progress goes 33, 67 and 100.
            for (int i = 0; i < total; ++i) {
                const Abonnement &a = abonnementer[size_t(i)];
                // Per cent done, rounded half up, in whole numbers.
                SaetStatus(Maaned, 1, ((i + 1) * 100 + total / 2) / total);
                if (!ErIkkePeriodiseret(a.eksterntId))
                    continue;
                const auto kundenr = partnerNumre.find(a.partnerId);
                const QString kunde =
                    kundenr == partnerNumre.end() ? QString::number(a.partnerId) : kundenr->second;
                // Rows skipped here or by the date test below are logged but not recorded, so the
                // next run looks at them again.
                if (a.partnerId <= 0) {
                    Log << QStringLiteral("   Abonnement %1 har ingen betaler og er sprunget over")
                               .arg(a.id);
                    continue;
                }
                if (a.start.isValid() && a.slut.isValid() && a.start > a.slut) {
                    Log << QStringLiteral("   Abonnement for kundenr %1 starter efter sin "
                                          "slutdato og er sprunget over")
                               .arg(kunde);
                    continue;
                }
                const int uger =
                    UgerForAbonnement(kalender, start, slut, a.start, a.slut, ugerIMaaned);
                // The charge and its record belong together: without the insert, a later run would
                // charge the same subscription for this month again.
                TilfoejGrundlag(a, uger, *ugePris);
                IndsaetPeriodiseret(a, Maaned.MaanedNr);
            }
            BogfoerMaaned(Maaned.MaanedNr);
            Log << QStringLiteral("   Antal potentielle elever til periodisering fundet ") +
                       QString::number(total);
            Log << QStringLiteral("   Antal allerede kørte elever ") +
                       (Maaned.AntalKorte ? QString::number(*Maaned.AntalKorte) : QString());
            Log << QStringLiteral("   Antal elever periodiseret ") +
                       QString::number(AntalIGrundlag());
        }
    }
    Maaned.AntalTilfojelser = AntalIGrundlag();
    SaetStatus(Maaned, 2, 100);
    Log << QString();
}

void TPeriodisering::TilfoejGrundlag(const Abonnement &Abon, int AntalUger,
                                     const db::Decimal &UgePris)
{
    Changed = true;
    TBeregningsGrundlag row;
    row.MaanedNr = aktuel->MaanedNr;
    row.MaanedNavn = aktuel->MaanedNavn;
    row.SortOrder = sortOrder;
    row.partner_id = Abon.partnerId;
    row.abonnement_id = Abon.eksterntId;
    row.AntalUger = AntalUger;
    row.SkolePenge = UgerGangePris(AntalUger, UgePris);
    row.Tilskud = UgerGangePris(AntalUger, HentUgeTilskud(Abon));
    // Both amounts have two decimals, so their units can be subtracted directly. 4 weeks at 500.00
    // with 120.00 in support give 200000 - 48000 = 152000 units, or 1520.00.
    row.PrisIalt = db::Decimal(row.SkolePenge.units - row.Tilskud.units, 2);
    const auto it = partnerNumre.find(Abon.partnerId);
    if (it != partnerNumre.end())
        row.PartnerNr = it->second;
    Grundlag.push_back(row);
}

// Null amounts are passed over, and when no row matches the result is 0.00, so the full fee is
// charged.
db::Decimal TPeriodisering::HentUgeTilskud(const Abonnement &Abon)
{
    db::Query q(database, transaction,
                QStringLiteral("SELECT ABONNEMENT_ID, UGETILSKUD FROM "
                               "SP_UVO_HENT_UGETILSKUD(:PARTNER_ID, :REGNSKABS_ID, :SKOLEAAR)"));
    q.setParam(QStringLiteral("PARTNER_ID"), Abon.partnerId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    q.setParam(QStringLiteral("SKOLEAAR"), kalender.Skoleaar);
    // Only the support on the school-side subscription being charged: a payer of two pupils
    // must not get both pupils' support on each.
    qint64 sum = 0;
    for (q.execQuery(); !q.eof(); q.next())
        if (q.field(0).asInteger() == Abon.eksterntId && !q.field(1).isNull())
            sum += q.field(1).asDecimal(2).units;
    return db::Decimal(sum, 2);
}

// ABONNEMENT_ID takes eksterntId, not the row's own id, because that is the value
// ErIkkePeriodiseret is asked about in later runs.
void TPeriodisering::IndsaetPeriodiseret(const Abonnement &Abon, int MaanedNr)
{
    db::Query q(database, transaction,
                QStringLiteral("INSERT INTO TUVOFI_PERIODISERET (PARTNER_ID, ABONNEMENT_ID, "
                               "MAANEDNR, SKOLEAR, REGNSKABS_ID) VALUES (:PARTNER_ID, "
                               ":ABONNEMENT_ID, :MAANEDNR, :SKOLEAR, :REGNSKABS_ID)"));
    q.setParam(QStringLiteral("PARTNER_ID"), Abon.partnerId);
    q.setParam(QStringLiteral("ABONNEMENT_ID"), Abon.eksterntId);
    q.setParam(QStringLiteral("MAANEDNR"), MaanedNr);
    q.setParam(QStringLiteral("SKOLEAR"), kalender.Skoleaar);
    q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    q.execQuery();
}

// The month number is enough to match on, since the basis is emptied for each run and a run covers
// one school year.
int TPeriodisering::AntalIGrundlag() const
{
    if (!aktuel)
        return 0;
    int count = 0;
    for (const TBeregningsGrundlag &g : Grundlag)
        if (g.MaanedNr == aktuel->MaanedNr)
            ++count;
    return count;
}

QString TPeriodisering::PosteringsTekst(const QString &Navn) const
{
    return Navn + QStringLiteral(" periodisering for ") + (aktuel ? aktuel->MaanedNavn : QString());
}

void TPeriodisering::BogfoerMaaned(int MaanedNr)
{
    // Returns before a number is drawn, so a month without new charges uses up no voucher number.
    if (AntalIGrundlag() <= 0)
        return;
    QString bilagsNr;
    config.NextNumber(QStringLiteral("PERIODISERING"), 1, bilagsNr, 0, true);
    const QDate dato = PeriodiseringsDato(MaanedSlutDato(MaanedNr), config.POSTERINGSDATO,
                                          config.SLUT_REGNSKABSAAR, Today);
    TBogfoerWrapper wrapper(transaction);
    for (const TBeregningsGrundlag &g : Grundlag) {
        if (g.MaanedNr != MaanedNr)
            continue;
        // The three lines of a basis row balance: -2000.00 in fees, 480.00 in support and 1520.00
        // as the remainder add up to 0.
        wrapper.AddLine(bilagsNr, PosteringsTekst(QStringLiteral("Skolepenge")), dato,
                        db::Decimal(-g.SkolePenge.units, 2), config.PERIOD_SKOLEPENGE_KONTO_ID,
                        g.partner_id);
        wrapper.AddLine(bilagsNr, PosteringsTekst(QStringLiteral("Tilskud")), dato, g.Tilskud,
                        config.PERIOD_TILSKUD_KONTO_ID, g.partner_id);
        wrapper.AddLine(bilagsNr, PosteringsTekst(QStringLiteral("Ialt")), dato, g.PrisIalt,
                        config.PERIOD_UDLIGN_KONTO_ID, g.partner_id);
    }
    // Posted once for the whole month. An exception here reaches KoerPeriodisering, which also
    // rolls back the records inserted for the subscriptions.
    wrapper.Post();
}
