#pragma once

#include <functional>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Database;
class Transaction;
} // namespace db

// Ids from here up belong to the rows a school creates; those below are the standard rows.
constexpr int FoersteBrugerId = 1000;

// "Betegnelsen \"Dansk\" er allerede i brug" and the other refusals, with the name in quotes.
QString BetegnelseIBrugTekst(const QString &Betegnelse);
QString FagkodeIBrugTekst(const QString &KortBetegnelse);
QString FagIdForbeholdtTekst(const QString &Betegnelse);
QString DisciplinIdForbeholdtTekst(const QString &Betegnelse);

// A subject or discipline row about to be posted; Id is null for a new row.
struct TFagRaekke
{
    QVariant Id;
    QString LangBetegnelse;
    QString KortBetegnelse;
};

struct TDisciplinRaekke
{
    QVariant Id;
    QString Betegnelse;
};

// The id a new row is given, or the refusal when the look-up gave a standard row's id.
struct TIdValg
{
    int Id = 0;
    QString Afvisning;
};

// The database work of the subject editor: the checks before a post in their order, the id of a
// new row and the generator raise. Everything runs in the transaction given, on bound values.
class TFagDisciplinService
{
public:
    TFagDisciplinService(db::Database &Database, db::Transaction &Transaction);

    // Raises GEN_TFAG and GEN_TDISCIPLIN to at least FoersteBrugerId; commits.
    void HaevGeneratorer();

    // The first check that refuses the row, or an empty text.
    QString KontrollerFag(const TFagRaekke &Raekke, int SkoleId, int Skoleaar);
    QString KontrollerDisciplin(const TDisciplinRaekke &Raekke);

    // A same-named row's id (an active one of the school or a standard subject; any discipline),
    // else the generator's next value; an id below FoersteBrugerId is refused.
    TIdValg NytFagId(const QString &LangBetegnelse, int SkoleId);
    TIdValg NytDisciplinId(const QString &Betegnelse);

private:
    bool Findes(const QString &Sql, const QList<std::pair<QString, QVariant>> &Params);
    int Heltal(const QString &Sql, const QList<std::pair<QString, QVariant>> &Params);

    db::Database &database;
    db::Transaction &transaction;
};

// The classes that use a category or offer type, counted per school year (year number).
struct TSkoleaarAntal
{
    int Skoleaar;
    int Antal;
};

enum class TTaksonomiNiveau { Klassekategori, Tilbudstype };

QList<TSkoleaarAntal> KlasserPrSkoleaar(db::Database &Database, db::Transaction &Transaction,
                                        TTaksonomiNiveau Niveau, int Id);

// The question before a category or offer type is deleted, with one "Skoleåret %d : %d" line per
// school year whose classes use it.
QString SletKlassekategoriSpoergsmaal(const QString &Betegnelse,
                                      const QList<TSkoleaarAntal> &Antal);
QString SletTilbudstypeSpoergsmaal(const QString &Betegnelse, const QList<TSkoleaarAntal> &Antal);

// While it lives, a database error leaves the data module's write transactions alone: a window
// opened from another window's pending edits writes in a transaction of its own, and its failures
// must not undo the opener's edits. A failed statement changes nothing; the window shows the error
// and puts its row back.
class TEgenTransaktionFejl
{
public:
    TEgenTransaktionFejl();
    ~TEgenTransaktionFejl();
    TEgenTransaktionFejl(const TEgenTransaktionFejl &) = delete;
    TEgenTransaktionFejl &operator=(const TEgenTransaktionFejl &) = delete;

private:
    std::function<void(const class EDBException &)> previous;
};
