#pragma once

#include <memory>
#include <QDate>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

namespace db {
class Database;
class Query;
class Transaction;
} // namespace db

// Kept apart from the grade sheet's classes and subjects of the same short names.
namespace HoldoprettelsesguideService {

struct TKlasse
{
    int Id = 0;
    int Klassetrin = 0;
    QString Betegnelse;
};

struct TFag
{
    int Id = 0;
    int Klassetrin = 0; // the class level the subject row belongs to
    QString LangBetegnelse;
};

} // namespace HoldoprettelsesguideService

// Entries of an id (decimal text) and its text, in query order.
using TNavnVaerdiListe = QList<std::pair<QString, QString>>;

// The data of the team-creation wizard: the classes and subjects of a school year, teams made
// from a class and a subject, and teams rolled forward into the next school year. The rows are
// made by the school database's procedures. Reads run on the database's default transaction,
// writes on its default update transaction, which the caller starts and ends.
class THoldoprettelsesguideService
{
public:
    THoldoprettelsesguideService(db::Database &Database, int SkoleId, int SkoleArId,
                                 const QDate &WorkDate);

    // The new team's id; "Holdoprettelse fejlede af ukendte årsager." when none came back.
    int OpretHoldFraKlasse(int KlasseId, int FagId, bool WebKarakterAktiv);
    // The new team's id; "Fremskrivning fejlede af ukendte årsager." when none came back.
    int FremskrivHold(int HoldId, const QString &NyBetegnelse);
    void SaetWebKarakterAktiv(int HoldId, bool Aktiv);

    TNavnVaerdiListe HentKlasser();
    std::vector<HoldoprettelsesguideService::TKlasse> HentKlasseListe();
    TNavnVaerdiListe HentFag();
    // KlasseIds: ids joined by commas without blanks; anything else raises std::invalid_argument.
    std::vector<HoldoprettelsesguideService::TFag> HentGroenlandFag(const QString &KlasseIds);
    // The school year's teams (ID, BETEGNELSE, FAG_ID, FRA_KLASSETRIN, TIL_KLASSETRIN, FAGTEKST,
    // STATUS), executed and on its first row.
    std::unique_ptr<db::Query> AabnFremskrivHold();

    // The name for the next school year: the first number of the name raised by one when it is
    // the team's level.
    static QString NaesteHoldBetegnelse(const QString &Betegnelse, int FraKlassetrin);

    db::Database &Database;
    int SkoleId;
    int SkoleArId;
    QDate WorkDate;

private:
    db::Transaction &readTransaction();
    db::Transaction &writeTransaction();
    std::unique_ptr<db::Query> readQuery(const QString &Sql);
    std::unique_ptr<db::Query> writeQuery(const QString &Sql);
};
