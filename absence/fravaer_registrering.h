#pragma once

// What the lesson, day and month registration windows share, without widgets: the reasons and
// their keys, the cell records with saved and current values, the parameter rows of the write
// procedures, the conflict message, the day window's totals and the month window's range.

#include <optional>
#include <QDate>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace db {
class Database;
class Transaction;
} // namespace db

namespace absence {

struct TFravaersAarsag
{
    int Id = 0;
    QString Navn;
    int ShortcutKey = 0;
    QString DispKey;
    int Niveau = 0;
};

// The reasons offered: NIVEAU 0, or 0 and 1 with extended absence; by ID where Ordered.
QString AarsagerSql(bool UdvidetFravaer, bool Ordered);
QList<TFravaersAarsag> LaesAarsager(db::Database &Database, db::Transaction &Transaction,
                                    bool UdvidetFravaer, bool Ordered);

// The key letter of a character code in upper case.
QString DisplayValue(int ShortcutKey);
// The key codes that register a reason: the code and the same letter's other case, each only
// within 64 to 127.
QList<int> RegistreringsTaster(int ShortcutKey);

// The reasons as the windows look them up: by key code, by display value, by id.
class TAarsagsOpslag
{
public:
    struct TOpslag
    {
        int Shortcut = 0;
        int AarsagId = 0;
        QString DisplayValue;
    };

    void Clear();
    void Add(const TFravaersAarsag &Aarsag);
    void Fill(const QList<TFravaersAarsag> &Aarsager);
    const QList<TFravaersAarsag> &Aarsager() const { return aarsager; }
    const QList<TOpslag> &Opslag() const { return opslag; }

    bool ErRegistreringsTast(int KeyCode) const;
    // The display value a registration key stands for; empty when it is none.
    QString DisplayValueAfTast(int KeyCode) const;
    // 0 when no reason has the display value.
    int AarsagIdAf(const QString &DisplayValue) const;
    // Empty for a reason not offered.
    QString DisplayValueAf(int AarsagId) const;
    // "U: Ulovligt fravær", in reason order.
    QString Linje(int Index) const;

private:
    QList<TFravaersAarsag> aarsager;
    QList<TOpslag> opslag;
    QList<int> taster;
};

// The base classes of the school year (parameters SKOLE_ID, SKOLEAR) whose level registers absence
// by the kind FRAVAER_TYPE: ID, BETEGNELSE, KLASSETRIN, by level and track.
QString KlasserSql();
// The memberships of the class HOLDID that overlap STARTDATE to ENDDATE, with the pupil's ID,
// names, ELEVNUMMER, FRA_DATO and TIL_DATO, by number and names.
QString MedlemmerSql();
// The questions before unsaved changes are dropped, and their caption.
inline const char *const BekraeftCaption = "Bekræft";

// Today as the totals count it: the system date, unless a test has set another (a null date
// restores the system's).
QDate Idag();
void SaetIdag(const QDate &Dato);

// The five lines shown once after a save in which someone else had changed a cell.
QString KonfliktBesked();

// One procedure call's inputs, in the procedure's order.
using TParamRow = QList<QPair<QString, QVariant>>;
QVariant ParamValue(const TParamRow &Row, const QString &Name);

// Runs the procedure once per row in Transaction (which it starts when needed) and returns each
// call's result row (empty when it returned none). Commits nothing; database errors propagate.
QList<std::optional<QVariantMap>> KoerProcedure(db::Database &Database,
                                                db::Transaction &Transaction,
                                                const QString &Procedure,
                                                const QList<TParamRow> &Rows);
// A result row's STATUS other than 0.
bool ErKonflikt(const std::optional<QVariantMap> &Result);

namespace lektion {

// One pupil's lesson.
struct TFieldInfo
{
    int LektionsNr = 0;
    QString FagKode;
    int Aarsag = 0;
    int GemtAarsag = 0;
    QString GemtFagKode;
    int RegistreringsId = 0;
    QString GemtNotat;
    QString Notat;

    bool Aendret() const;
};

// Only reasons 1 to 6 take a note.
bool TagerNotat(int AarsagId);
QString CelleTekst(const QString &DisplayValue, const QString &KortBetegnelse);
TParamRow OpdaterParams(const TFieldInfo &Felt, int ElevId, const QDate &Dato, int HoldId);
// After the commit: a STATUS 0 row's ID becomes the registration id; in every case the current
// values count as saved (a cleared cell loses its note).
void Anvend(TFieldInfo &Felt, const std::optional<QVariantMap> &Result);

// "Fraværsregistrering for torsdag d. 17-12-2026".
QString Titel(const QDate &Dato);
// The view date must lie in the school year starting 1 August of SchoolYear.
bool IDetteSkoleaar(const QDate &Dato, int SchoolYear);

} // namespace lektion

namespace dag {

struct TFieldInfo
{
    int Dag = 0;
    int Aarsag = 0;
    int GemtAarsag = 0;
    int RegistreringsId = 0;
    QString Notat;
    QString GemtNotat;

    bool Aendret() const;
};

TParamRow OpdaterParams(const TFieldInfo &Felt, int ElevId, const QDate &Dato);
// After the commit: saved values become current, the returned ID the registration id (0 without
// a row), whatever the status.
void Anvend(TFieldInfo &Felt, const std::optional<QVariantMap> &Result);

// The first and last day of the month on which a membership belongs to the class; 100 when it
// goes on past the month.
int StartDay(const QDate &FraDato, const QDate &MonthStart);
int EndDay(const QDate &TilDato, const QDate &MonthStart);

// Today, or the end of the school year when that comes first.
QDate SlutDato(const QDate &Today, int SchoolYear);
// Per pupil and reason key: the day registrations of each membership overlapping the month, up
// to SLUT_DATO (parameters HOLD_ID, FRA_DATO, TIL_DATO, SLUT_DATO).
QString TotalerSql();

// The running counts of one pupil: per display value, and "Total" without "F".
struct TTotaler
{
    QMap<QString, int> PerTast;
    int Total = 0;
    void Tilfoej(const QString &Tast, int Antal);
    // A day's key changes from Gammel to Ny (either empty); only days not after today count.
    void Skift(const QString &Gammel, const QString &Ny, const QDate &Dato, const QDate &Today);
};

QString Titel(int Maaned, int Aar, const QString &KlasseTekst);
QString MaanedsNavn(int Maaned);
// "<<" in August and ">>" in July are not offered.
bool KanGaaTilbage(int Maaned);
bool KanGaaFrem(int Maaned);
QDate NaesteMaaned(const QDate &MonthStart, int Step);

} // namespace dag

namespace maaned {

struct TFieldInfo
{
    int RegistreringsId = 0;
    int LaestDage = 0;
    int GemtDage = 0;
    int GemtAarsag = 0;
    int LaestAarsag = 0;
    int Maaned = 0;
    int Aar = 0;
};

// Shown days as a number: NULL counts as 0.
bool Aendret(const TFieldInfo &Felt, const QVariant &VisteDage);
TParamRow OpdaterParams(const TFieldInfo &Felt, int ElevId, int VisteDage, int AarsagId);
// After the commit: a cell applied with STATUS 0 takes the returned ID and ANTALDAGE; a
// conflicting one counts as saved with the days shown, as in the other windows.
void Anvend(TFieldInfo &Felt, const std::optional<QVariantMap> &Result, int VisteDage);

QString FeltNavn(int Maaned, int AarsagId);
QString ObjektNavn(int Maaned, int AarsagId);
// A cell takes whole numbers 0 to 31.
bool GyldigeDage(const QString &Tekst);

// The end month opened for a work date: August to December open January of the next year.
QDate StartSlutMaaned(const QDate &WorkDate);
// The first of the six months ending with EndMonth.
QDate FoersteMaaned(const QDate &EndMonth);
bool KanGaaTilbage(const QDate &EndMonth);
bool KanGaaFrem(const QDate &EndMonth);
// "Fra august 2026 til januar 2027".
QString Interval(const QDate &EndMonth);

} // namespace maaned

} // namespace absence
