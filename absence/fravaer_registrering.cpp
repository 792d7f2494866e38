/*
 * Holds the rules and SQL behind registering absence by lesson, by day and by month. In each of
 * the three namespaces Aendret tells whether a cell differs from what was saved, OpdaterParams
 * turns it into a procedure's inputs, KoerProcedure runs the procedure row by row, and Anvend
 * takes the result back into the cell. Nothing here commits, so the caller must commit between
 * KoerProcedure and Anvend. TAarsagsOpslag translates between key codes, display letters and
 * reason ids. The state kept between calls outside the objects is the date override behind Idag.
 */
#include "absence/fravaer_registrering.h"

#include "core/db/database.h"
#include "core/db/query.h"

#include <QLocale>

namespace absence {

QString AarsagerSql(bool UdvidetFravaer, bool Ordered)
{
    QString sql = UdvidetFravaer
                      ? QStringLiteral("SELECT * FROM TFRAVARSARSAG WHERE NIVEAU IN (0, 1)")
                      : QStringLiteral("SELECT * FROM TFRAVARSARSAG WHERE NIVEAU = 0");
    if (Ordered)
        sql += QStringLiteral(" ORDER BY ID");
    return sql;
}

QList<TFravaersAarsag> LaesAarsager(db::Database &Database, db::Transaction &Transaction,
                                    bool UdvidetFravaer, bool Ordered)
{
    db::Query q(Database, Transaction, AarsagerSql(UdvidetFravaer, Ordered));
    // The transaction must be running before the query executes; it is left open for the caller to
    // end.
    Transaction.startIfNeeded();
    q.execQuery();
    QList<TFravaersAarsag> out;
    for (; !q.eof(); q.next()) {
        TFravaersAarsag a;
        a.Id = q.fieldByName("ID").asInteger();
        a.Navn = q.fieldByName("NAVN").asString();
        a.ShortcutKey = q.fieldByName("SHORTCUTKEY").asInteger();
        a.DispKey = q.fieldByName("DISPKEY").asString();
        a.Niveau = q.fieldByName("NIVEAU").asInteger();
        out.append(a);
    }
    return out;
}

QString DisplayValue(int ShortcutKey)
{
    // A QChar holds one 16-bit code unit, so codes outside 1 to 0xFFFF give an empty text. Code
    // 117 gives "U", and so does 85.
    if (ShortcutKey <= 0 || ShortcutKey > 0xFFFF)
        return {};
    return QString(QChar(ShortcutKey)).toUpper();
}

QList<int> RegistreringsTaster(int ShortcutKey)
{
    // Upper and lower case ASCII letters lie 32 apart: 85 (U) gives 85 and 117, and 117 gives 117
    // and 85. The code itself comes first in the list.
    const int other = ShortcutKey < 97 ? ShortcutKey + 32 : ShortcutKey - 32;
    QList<int> out;
    for (int code : {ShortcutKey, other})
        if (code >= 64 && code <= 127 && !out.contains(code))
            out.append(code);
    return out;
}

void TAarsagsOpslag::Clear()
{
    aarsager.clear();
    opslag.clear();
    taster.clear();
}

// Extends three lists together. A reason without a usable key still gets its entry, with an empty
// display value, so that it can be found by id.
void TAarsagsOpslag::Add(const TFravaersAarsag &Aarsag)
{
    aarsager.append(Aarsag);
    opslag.append({Aarsag.ShortcutKey, Aarsag.Id, DisplayValue(Aarsag.ShortcutKey)});
    for (int key : RegistreringsTaster(Aarsag.ShortcutKey))
        taster.append(key);
}

void TAarsagsOpslag::Fill(const QList<TFravaersAarsag> &Aarsager)
{
    // Cleared first, so that filling again replaces the reasons instead of doubling them.
    Clear();
    for (const TFravaersAarsag &a : Aarsager)
        Add(a);
}

bool TAarsagsOpslag::ErRegistreringsTast(int KeyCode) const
{
    return taster.contains(KeyCode);
}

// Both cases of a letter give the same upper case value, which can be passed on to AarsagIdAf to
// find the reason.
QString TAarsagsOpslag::DisplayValueAfTast(int KeyCode) const
{
    return ErRegistreringsTast(KeyCode) ? QString(QChar(KeyCode)).toUpper() : QString();
}

int TAarsagsOpslag::AarsagIdAf(const QString &Display) const
{
    for (const TOpslag &o : opslag)
        if (!Display.isEmpty() && o.DisplayValue == Display)
            return o.AarsagId;
    return 0;
}

QString TAarsagsOpslag::DisplayValueAf(int AarsagId) const
{
    for (const TOpslag &o : opslag)
        if (o.AarsagId == AarsagId)
            return o.DisplayValue;
    return {};
}

// Index must lie within the list, as at() does not accept any other.
QString TAarsagsOpslag::Linje(int Index) const
{
    const TFravaersAarsag &a = aarsager.at(Index);
    return DisplayValue(a.ShortcutKey) + QStringLiteral(": ") + a.Navn;
}

QString KlasserSql()
{
    // The inner join on FRAVAER_INDSTILLING leaves out a level that has no setting for the school,
    // as well as one whose FRAVAER_TYPE differs from the parameter.
    return QStringLiteral(
        "SELECT H.ID, H.BETEGNELSE, H.KLASSETRIN FROM THOLD H "
        "INNER JOIN TSKOLEAR S ON S.ID = H.SKOLEARID "
        "INNER JOIN FRAVAER_INDSTILLING FI ON FI.SKOLE_ID = S.SKOLEID AND FI.TRIN = H.KLASSETRIN "
        "WHERE S.SKOLEID = :SKOLE_ID AND S.SKOLEAR = :SKOLEAR AND H.STAMKLASSE = 1 "
        "AND COALESCE(H.STANDARDKLASSE, 0) = 0 AND FI.FRAVAER_TYPE = :FRAVAER_TYPE "
        "ORDER BY H.KLASSETRIN, H.KLASSESPOR");
}

QString MedlemmerSql()
{
    // Two periods overlap when each starts no later than the other ends. An open membership, with
    // TIL_DATO null, passes the second test for any STARTDATE. A pupil with two memberships in the
    // period comes out twice.
    return QStringLiteral(
        "SELECT P.ID, P.FORNAVN, P.EFTERNAVN, E.ELEVNUMMER, E.FRA_DATO, E.TIL_DATO "
        "FROM TELEVTILHOLD E INNER JOIN TPERSON P ON P.ID = E.ELEVID "
        "WHERE E.HOLDID = :HOLDID AND E.FRA_DATO <= :ENDDATE "
        "AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :STARTDATE) "
        "ORDER BY E.ELEVNUMMER, P.FORNAVN, P.EFTERNAVN");
}

namespace {
// Created on first use as a null date, which means that no override is set. The one instance is
// shared by the whole process.
QDate &fastIdag()
{
    static QDate dato;
    return dato;
}
} // namespace

QDate Idag()
{
    return fastIdag().isValid() ? fastIdag() : QDate::currentDate();
}

void SaetIdag(const QDate &Dato)
{
    fastIdag() = Dato;
}

QString KonfliktBesked()
{
    // The lines are separated by \r alone, which matters to code that splits or compares the text.
    return QStringLiteral(
        "En anden bruger(web) har ændret de fraværsregistreringer, som du forsøger at gemme.\r"
        "Du bør nu gøre følgende:\r"
        "1. Luk vinduet og åbn det igen for at genopfriske fraværsregistreringer.\r"
        "2. Kontroller de før indtastede registreringer og ret dem evt. hvis de er forkerte.\r"
        "3. Gem ændringer.");
}

// Returns the first entry with the name. A missing name gives an invalid QVariant, just as an
// entry stored as null does, so the result does not tell the two apart.
QVariant ParamValue(const TParamRow &Row, const QString &Name)
{
    for (const auto &p : Row)
        if (p.first == Name)
            return p.second;
    return {};
}

// The result has one entry per row in the same order, including an empty one where the procedure
// returned nothing, so callers can match results to cells by index.
QList<std::optional<QVariantMap>> KoerProcedure(db::Database &Database,
                                                db::Transaction &Transaction,
                                                const QString &Procedure,
                                                const QList<TParamRow> &Rows)
{
    QList<std::optional<QVariantMap>> out;
    if (Rows.isEmpty())
        return out;
    // The placeholders are taken from the first row alone, and their order is the procedure's
    // argument order. All rows must therefore hold the same names; a first row of GAMMEL_ID and
    // GAMMEL_DATO gives "(:GAMMEL_ID, :GAMMEL_DATO)".
    QStringList names;
    for (const auto &p : Rows.first())
        names.append(QLatin1Char(':') + p.first);
    db::Query q(
        Database, Transaction,
        QStringLiteral("SELECT * FROM %1(%2)").arg(Procedure, names.join(QStringLiteral(", "))));
    Transaction.startIfNeeded();
    for (const TParamRow &row : Rows) {
        // The same query object serves each row, so the previous result is closed before new
        // parameters are set.
        q.close();
        for (const auto &p : row)
            q.setParam(p.first, p.second);
        q.execQuery();
        if (q.eof()) {
            out.append(std::nullopt);
            continue;
        }
        QVariantMap result;
        for (int i = 0; i < q.fieldCount(); ++i)
            result.insert(q.fieldName(i), q.field(i).variant());
        out.append(result);
    }
    q.close();
    return out;
}

// A call without a result row is no conflict, and neither is a row whose STATUS is missing or
// null, since toInt then gives 0.
bool ErKonflikt(const std::optional<QVariantMap> &Result)
{
    return Result && Result->value(QStringLiteral("STATUS")).toInt() != 0;
}

namespace {

// In the cell records 0 means no registration or no reason, which the procedures receive as null.
QVariant nullIfZero(int v)
{
    return v == 0 ? QVariant() : QVariant(v);
}

QVariant nullIfEmpty(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

const char *const registreringsMaaneder[] = {"Januar",    "Februar", "Marts",    "April",
                                             "Maj",       "Juni",    "Juli",     "August",
                                             "September", "Oktober", "November", "December"};

} // namespace

namespace lektion {

bool TFieldInfo::Aendret() const
{
    return FagKode != GemtFagKode || Aarsag != GemtAarsag || Notat != GemtNotat;
}

// The range is on the reason's id, not on its key code.
bool TagerNotat(int AarsagId)
{
    return AarsagId >= 1 && AarsagId <= 6;
}

// The slash is written even when the display value is empty: "S" and "DAN" give "S/DAN", an empty
// value gives "/DAN".
QString CelleTekst(const QString &Display, const QString &KortBetegnelse)
{
    return Display + QLatin1Char('/') + KortBetegnelse;
}

// GAMMEL_ parameters describe the cell as last saved and NY_ parameters as it is now; pupil, date
// and lesson number are the same in both. A new registration has id null on both sides. A cleared
// cell sends a null reason and an empty string as note, while an empty note on a cell with a
// reason goes as null.
TParamRow OpdaterParams(const TFieldInfo &Felt, int ElevId, const QDate &Dato, int HoldId)
{
    const QVariant id = nullIfZero(Felt.RegistreringsId);
    const bool cleared = Felt.Aarsag == 0;
    return {
        {"GAMMEL_ID", id},
        {"GAMMEL_ELEVID", ElevId},
        {"GAMMEL_DATO", Dato},
        {"GAMMEL_AARSAGID", Felt.GemtAarsag},
        {"GAMMEL_LEKTIONSNR", Felt.LektionsNr},
        {"GAMMEL_FAGKODE", Felt.GemtFagKode},
        {"NY_ID", id},
        {"NY_ELEVID", ElevId},
        {"NY_DATO", Dato},
        {"NY_AARSAGID", nullIfZero(Felt.Aarsag)},
        {"NY_LEKTIONSNR", Felt.LektionsNr},
        {"NY_FAGKODE", Felt.FagKode},
        {"NY_HOLDID", HoldId},
        {"NY_NOTAT", cleared ? QVariant(QString()) : nullIfEmpty(Felt.Notat)},
    };
}

// On a conflict, or without a result row, the old registration id is kept, although the current
// values still become the saved ones.
void Anvend(TFieldInfo &Felt, const std::optional<QVariantMap> &Result)
{
    if (Result && !ErKonflikt(Result))
        Felt.RegistreringsId = Result->value(QStringLiteral("ID")).toInt();
    // Done before the saved values are copied, so that the cleared note is also the saved one and
    // Aendret returns false afterwards.
    if (Felt.Aarsag == 0)
        Felt.Notat.clear();
    Felt.GemtAarsag = Felt.Aarsag;
    Felt.GemtFagKode = Felt.FagKode;
    Felt.GemtNotat = Felt.Notat;
}

// Dato must be valid: dayOfWeek runs from 1 for Monday to 7 for Sunday, and the table index is one
// less.
QString Titel(const QDate &Dato)
{
    static const char *const dage[] = {"mandag", "tirsdag", "onsdag", "torsdag",
                                       "fredag", "lørdag",  "søndag"};
    return QStringLiteral("Fraværsregistrering for %1 d. %2")
        .arg(QString::fromUtf8(dage[Dato.dayOfWeek() - 1]), Dato.toString(u"dd-MM-yyyy"));
}

bool IDetteSkoleaar(const QDate &Dato, int SchoolYear)
{
    // Both ends are included: for SchoolYear 2026 the dates from 01-08-2026 to 31-07-2027 pass.
    return Dato.isValid() && Dato >= QDate(SchoolYear, 8, 1) &&
           Dato <= QDate(SchoolYear + 1, 7, 31);
}

} // namespace lektion

namespace dag {

bool TFieldInfo::Aendret() const
{
    return Aarsag != GemtAarsag || Notat != GemtNotat;
}

// Unlike the lesson version there is a single NOTAT parameter, and a cleared cell sends it as
// null, not as an empty string.
TParamRow OpdaterParams(const TFieldInfo &Felt, int ElevId, const QDate &Dato)
{
    const QVariant id = Felt.RegistreringsId > 0 ? QVariant(Felt.RegistreringsId) : QVariant();
    return {
        {"GAMMEL_ID", id},
        {"GAMMEL_ELEVID", ElevId},
        {"GAMMEL_DATO", Dato},
        {"GAMMEL_AARSAGID", Felt.GemtAarsag},
        {"NY_ID", id},
        {"NY_ELEVID", ElevId},
        {"NY_DATO", Dato},
        {"NY_AARSAGID", nullIfZero(Felt.Aarsag)},
        {"NOTAT", Felt.Aarsag == 0 ? QVariant() : nullIfEmpty(Felt.Notat)},
    };
}

void Anvend(TFieldInfo &Felt, const std::optional<QVariantMap> &Result)
{
    // Without a row the id becomes 0, so the next save sends it as null, like a registration that
    // does not exist yet. STATUS is not looked at here.
    Felt.RegistreringsId = Result ? Result->value(QStringLiteral("ID")).toInt() : 0;
    if (Felt.Aarsag == 0)
        Felt.Notat.clear();
    Felt.GemtAarsag = Felt.Aarsag;
    Felt.GemtNotat = Felt.Notat;
}

// A start date in any other month gives 1. For November 2026 a membership from 09-11-2026 gives 9,
// and one from 15-08-2026 gives 1.
int StartDay(const QDate &FraDato, const QDate &MonthStart)
{
    return FraDato.isValid() && FraDato > MonthStart && FraDato.year() == MonthStart.year() &&
                   FraDato.month() == MonthStart.month()
               ? FraDato.day()
               : 1;
}

int EndDay(const QDate &TilDato, const QDate &MonthStart)
{
    const QDate last = MonthStart.addMonths(1).addDays(-1);
    // For November 2026 an end on 20-11 gives 20 and one on 30-11 gives 30. An end before the
    // month gives 0, which is below every day, while an open or later end gives 100, which is
    // above every day.
    return TilDato.isValid() && TilDato <= last ? (TilDato < MonthStart ? 0 : TilDato.day()) : 100;
}

QDate SlutDato(const QDate &Today, int SchoolYear)
{
    const QDate end(SchoolYear + 1, 7, 31);
    return end < Today ? end : Today;
}

// FRA_DATO and TIL_DATO only choose which memberships take part. The registrations counted run
// from the membership's own start, so the totals reach back before the month shown. The end is the
// earlier of the membership's end and SLUT_DATO, and an open membership uses SLUT_DATO.
QString TotalerSql()
{
    return QStringLiteral(
        "SELECT F.ELEVID, A.DISPKEY, COUNT(*) AS ANTAL "
        "FROM TELEVTILHOLD E "
        "INNER JOIN TFRAVAR_DAG F ON F.ELEVID = E.ELEVID AND F.DATO >= E.FRA_DATO "
        "AND F.DATO <= IIF(E.TIL_DATO IS NULL OR E.TIL_DATO > CAST(:SLUT_DATO AS DATE), "
        "CAST(:SLUT_DATO AS DATE), E.TIL_DATO) "
        "INNER JOIN TFRAVARSARSAG A ON A.ID = F.AARSAGID "
        "WHERE E.HOLDID = :HOLD_ID AND E.FRA_DATO <= :TIL_DATO "
        "AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :FRA_DATO) "
        "GROUP BY F.ELEVID, A.DISPKEY");
}

// Antal may be negative, which is how Skift takes a day away. A key not seen before starts from 0,
// because the map's operator[] inserts a default value.
void TTotaler::Tilfoej(const QString &Tast, int Antal)
{
    PerTast[Tast] += Antal;
    if (Tast != QLatin1String("F"))
        Total += Antal;
}

// Days after Today are ignored, as the totals query also stops at its end date. Changing a past
// day from S to F takes 1 from S and from Total and adds 1 to F, while Total gets nothing back.
void TTotaler::Skift(const QString &Gammel, const QString &Ny, const QDate &Dato,
                     const QDate &Today)
{
    if (Dato > Today || Gammel == Ny)
        return;
    if (!Gammel.isEmpty())
        Tilfoej(Gammel, -1);
    if (!Ny.isEmpty())
        Tilfoej(Ny, 1);
}

// A month outside 1 to 12 gives an empty text, which protects the table lookup.
QString MaanedsNavn(int Maaned)
{
    return Maaned >= 1 && Maaned <= 12 ? QString::fromUtf8(registreringsMaaneder[Maaned - 1])
                                       : QString();
}

QString Titel(int Maaned, int Aar, const QString &KlasseTekst)
{
    return QStringLiteral("Fraværsregistrering for %1 %2, %3")
        .arg(MaanedsNavn(Maaned).toLower())
        .arg(Aar)
        .arg(KlasseTekst);
}

// August is the first month of the school year and July the last, so these two tests keep stepping
// within one school year.
bool KanGaaTilbage(int Maaned)
{
    return Maaned != 8;
}

bool KanGaaFrem(int Maaned)
{
    return Maaned != 7;
}

QDate NaesteMaaned(const QDate &MonthStart, int Step)
{
    // Set to the first of the month before adding, so the result is also a first: 31-01-2027 with
    // step 1 gives 01-02-2027, and a negative step goes back.
    return QDate(MonthStart.year(), MonthStart.month(), 1).addMonths(Step);
}

} // namespace dag

namespace maaned {

// A null or non-numeric value reads as 0, so an empty cell is unchanged when nothing was saved.
bool Aendret(const TFieldInfo &Felt, const QVariant &VisteDage)
{
    return VisteDage.toInt() != Felt.GemtDage;
}

// The old side sends the registration id as it is, also when 0, while the new side sends null for
// 0. The old reason is LaestAarsag, the one last read from a stored row. With 0 days the new
// reason is null, whatever AarsagId says.
TParamRow OpdaterParams(const TFieldInfo &Felt, int ElevId, int VisteDage, int AarsagId)
{
    return {
        {"AGAMMEL_ID", Felt.RegistreringsId},
        {"AGAMMEL_ELEVID", ElevId},
        {"AGAMMEL_ANTALDAGE", Felt.GemtDage},
        {"AGAMMEL_AARSAGID", Felt.LaestAarsag},
        {"AGAMMEL_AAR", Felt.Aar},
        {"AGAMMEL_MAANED", Felt.Maaned},
        {"ANY_ID", Felt.RegistreringsId > 0 ? QVariant(Felt.RegistreringsId) : QVariant()},
        {"ANY_ELEVID", ElevId},
        {"ANY_ANTALDAGE", VisteDage},
        {"ANY_AARSAGID", VisteDage > 0 ? QVariant(AarsagId) : QVariant()},
        {"ANY_AAR", Felt.Aar},
        {"ANY_MAANED", Felt.Maaned},
    };
}

void Anvend(TFieldInfo &Felt, const std::optional<QVariantMap> &Result, int VisteDage)
{
    // Only the day count is taken as saved; the registration id and the reason read earlier stay,
    // so a later save still compares with those.
    if (!Result || ErKonflikt(Result)) {
        Felt.GemtDage = VisteDage;
        return;
    }
    Felt.RegistreringsId = Result->value(QStringLiteral("ID")).toInt();
    Felt.GemtDage = Result->value(QStringLiteral("ANTALDAGE")).toInt();
    // The stored row is now the one the next save compares with.
    const int aarsag = Result->value(QStringLiteral("AARSAGID")).toInt();
    // An id of 0 means that no row is stored, so the reason is reset along with it.
    Felt.LaestAarsag = Felt.RegistreringsId > 0 ? aarsag : 0;
    Felt.GemtAarsag = Felt.LaestAarsag;
}

QString FeltNavn(int Maaned, int AarsagId)
{
    return QString::asprintf("M%d_%d", Maaned, AarsagId);
}

QString ObjektNavn(int Maaned, int AarsagId)
{
    return QString::asprintf("OBJECTHOLDER%d_%d", Maaned, AarsagId);
}

// An empty cell is accepted. "31" and " 4 " pass, while "32", "-1" and "2,5" do not.
bool GyldigeDage(const QString &Tekst)
{
    bool ok = false;
    const int n = Tekst.trimmed().toInt(&ok);
    return Tekst.trimmed().isEmpty() || (ok && n >= 0 && n <= 31);
}

// From January on, the work date's own month is the end month: 10-10-2026 opens January 2027 and
// 10-03-2027 opens March 2027.
QDate StartSlutMaaned(const QDate &WorkDate)
{
    if (WorkDate.month() >= 8)
        return QDate(WorkDate.year() + 1, 1, 1);
    return QDate(WorkDate.year(), WorkDate.month(), 1);
}

// The end month counts as one of the six, hence five back: January 2027 gives August 2026, and
// July 2027 gives February 2027.
QDate FoersteMaaned(const QDate &EndMonth)
{
    return QDate(EndMonth.year(), EndMonth.month(), 1).addMonths(-5);
}

// January is the earliest end month, since its six months begin in August. One step further back
// would bring in July of the previous school year.
bool KanGaaTilbage(const QDate &EndMonth)
{
    return EndMonth.month() != 1;
}

bool KanGaaFrem(const QDate &EndMonth)
{
    return EndMonth.month() != 7;
}

// Each month is written with its own year, as the range may cross New Year.
QString Interval(const QDate &EndMonth)
{
    const QDate first = FoersteMaaned(EndMonth);
    return QStringLiteral("Fra %1 %2 til %3 %4")
        .arg(dag::MaanedsNavn(first.month()).toLower())
        .arg(first.year())
        .arg(dag::MaanedsNavn(EndMonth.month()).toLower())
        .arg(EndMonth.year());
}

} // namespace maaned

} // namespace absence
