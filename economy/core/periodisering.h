#pragma once

// The periodisation run of a boarding school: for every month of the chosen school year that has
// ended, from August on, each school-fee subscription is charged its course weeks of the month at
// the month's weekly price, less its weekly state support, as three lines under one voucher of
// the month; each subscription is recorded for the month so a later run adds only the new ones.
// Everything is written in the caller's transaction.

#include "core/db/decimal.h"

#include <functional>
#include <map>
#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

class TKalender;
class TUvoConfig;
namespace db {
class Database;
class Transaction;
} // namespace db

struct TPeriodeMaaned
{
    std::optional<int> Ikon; // 1 while the month runs, 2 when it is done
    int Progress = 0;
    int MaanedNr = 0;
    QString MaanedNavn;
    std::optional<int> AntalKorte;
    std::optional<int> AntalTilfojelser;
    int Aktiv = 0;
};

struct TBeregningsGrundlag
{
    int MaanedNr = 0;
    QString MaanedNavn;
    int SortOrder = 0;
    int partner_id = 0;
    int abonnement_id = 0;
    QString PartnerNr;
    int AntalUger = 0;
    db::Decimal SkolePenge{0, 2};
    db::Decimal Tilskud{0, 2};
    db::Decimal PrisIalt{0, 2};
};

// The last day of month M (1-12) of school year Y: August to December in Y, January to July in
// Y + 1.
QDate MaanedSlutDato(int Skoleaar, int MaanedNr);
// The posting date of a month ending on MaanedSlut: that day inside the posting bounds, else the
// last day of the month before Today's when that is inside, else the last day of Today's month.
QDate PeriodiseringsDato(const QDate &MaanedSlut, const QDate &PosteringsDato,
                         const QDate &SlutRegnskabsaar, const QDate &Today);
// The weeks charged for a subscription row whose dates the database has clamped to the month
// from Start to Slut: its own weeks when it starts after Start or ends before Slut, else the
// month's.
int UgerForAbonnement(const TKalender &Kalender, const QDate &Start, const QDate &Slut,
                      const QDate &AbonStart, const QDate &AbonSlut, int UgerIMaaned);
// Weeks × a weekly amount, rounded once to øre, half away from zero.
db::Decimal UgerGangePris(int Uger, const db::Decimal &UgePris);

class TPeriodisering
{
public:
    // Neither the settings, the database, the transaction nor the calendar is owned.
    TPeriodisering(TUvoConfig &Config, db::Database &Database, db::Transaction &Transaction,
                   TKalender &Kalender);

    // Today's date; the months that ended before it are run.
    QDate Today = QDate::currentDate();
    // Told whenever a month's status changes, so a window can repaint at once.
    std::function<void()> StatusChanged;

    // Reads the partners and the months' counts; the calendar's school year must be set.
    void Initialiser();
    int Skoleaar() const;
    void SetSkoleaar(int Skoleaar);

    // Raises the Danish message of the first missing setting, before anything is written.
    void KontrollerIndstillinger() const;
    // The run. A failure rolls the transaction back (retaining), empties the basis and raises.
    void KoerPeriodisering();
    void OpdaterAktive();
    void OpdaterAntalKoerte();
    int AntalIGrundlag() const;
    QString PosteringsTekst(const QString &Navn) const;
    QDate MaanedSlutDato(int MaanedNr) const;

    std::vector<TPeriodeMaaned> Maaneder;
    std::vector<TBeregningsGrundlag> Grundlag;
    QStringList Log;
    bool Loading = true;
    bool RunDone = false;
    bool Changed = false;

private:
    struct Abonnement
    {
        int id = 0, partnerId = 0, eksterntId = 0;
        QDate start, slut;
    };

    void PeriodiserMaaned(TPeriodeMaaned &Maaned);
    void AabnPeriodiseredePartnere(int MaanedNr);
    bool ErIkkePeriodiseret(int AbonnementId) const;
    void TilfoejGrundlag(const Abonnement &Abon, int AntalUger, const db::Decimal &UgePris);
    db::Decimal HentUgeTilskud(const Abonnement &Abon);
    void IndsaetPeriodiseret(const Abonnement &Abon, int MaanedNr);
    void BogfoerMaaned(int MaanedNr);
    std::optional<db::Decimal> UgePris(const QDate &Dato);
    void SaetStatus(TPeriodeMaaned &Maaned, int Ikon, int Progress);

    TUvoConfig &config;
    db::Database &database;
    db::Transaction &transaction;
    TKalender &kalender;
    std::map<int, QString> partnerNumre;
    std::set<int> periodiserede;
    const TPeriodeMaaned *aktuel = nullptr;
    int sortOrder = 0;
};
