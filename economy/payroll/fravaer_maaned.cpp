/*
 * Holds one month of staff absence in memory, lets single days be changed there and sends the
 * changed days back through a stored procedure. The causes have to be loaded before a key can be
 * matched or a letter shown, while loading a month replaces all persons and so drops edits that
 * were not saved. Each day carries its edited values beside the stored ones, and the difference
 * between them decides what a save sends. Reads and writes share the transaction handed in by the
 * caller, and a save ends it by commit or rollback.
 */
#include "economy/payroll/fravaer_maaned.h"

#include "core/db/database.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "core/db/value.h"

#include <QHash>
#include <QVariant>

namespace {

// Units of 1/10000 from a stored decimal, and back as parameter text.
qint64 unitsOf(const db::Value &value)
{
    // NULL and a stored 0 both come out as 0, so the difference is lost here. Save settles it for
    // hours by sending 0 back as NULL.
    if (value.isNull())
        return 0;
    return value.asDecimal(4).rescaled(4).wholeUnits();
}

// Sent as text: the database reads it as the exact decimal.
QVariant paramOf(qint64 units)
{
    // The scale of 4 undoes the factor 10000: 75000 units stand for 7.5.
    return db::Decimal(units, 4).toString();
}

} // namespace

// Both references are kept, so the database and the transaction must outlive this object. Until
// Load has run, year and month are 0 and DateOf gives no valid date.
TLoenFravaerMaaned::TLoenFravaerMaaned(db::Database &Database, db::Transaction &Write,
                                       int RegnskabsId)
    : database(Database)
    , write(Write)
    , regnskab(RegnskabsId)
{}

// Rebuilds the list from scratch, so pointers handed out by CauseById before the call must not be
// used after it.
void TLoenFravaerMaaned::LoadCauses()
{
    causes.clear();
    // This entry has no shortcut of its own. TypeKey leaves it out by asking for an id above 0.
    causes << TFravaerAarsag{0, 0, false, QStringLiteral("<Slet>"), QStringLiteral("<Slet>")};
    write.startIfNeeded();
    db::Query q(database, write,
                QStringLiteral("SELECT ID, NAVN, FARVE, SHORTCUTKEY, DISPKEY, REGISTRERE_PAA_TIMER "
                               "FROM TUVOLO_FRAVAER_AARSAG WHERE DELETED = 0 AND REGNSKABS_ID = "
                               ":REGNSKABS_ID AND ID <> 7 ORDER BY SHORTCUTKEY"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
    for (q.execQuery(); !q.eof(); q.next()) {
        TFravaerAarsag a;
        a.Id = q.fieldByName(QStringLiteral("ID")).asInteger();
        a.Shortcut = q.fieldByName(QStringLiteral("SHORTCUTKEY")).asInteger();
        a.PaaTimer = q.fieldByName(QStringLiteral("REGISTRERE_PAA_TIMER")).asInteger() == 1;
        // The shortcut is stored as a character code: 102 is "f" and is shown as "F".
        a.Visning = QString(QChar(a.Shortcut)).toUpper();
        a.Navn =
            a.Visning + QStringLiteral(": ") + q.fieldByName(QStringLiteral("NAVN")).asString();
        causes << a;
    }
}

// The pointer leads into the list of causes and is null for an unknown id. Id 0 finds the "<Slet>"
// entry, so callers that want a real cause test for 0 first.
const TFravaerAarsag *TLoenFravaerMaaned::CauseById(int Id) const
{
    for (const TFravaerAarsag &a : causes)
        if (a.Id == Id)
            return &a;
    return nullptr;
}

// Without the test for 0 an empty day would show the text "<Slet>" in its cell.
QString TLoenFravaerMaaned::Letter(const TFieldInfo &Day) const
{
    const TFravaerAarsag *a = Day.Aarsag > 0 ? CauseById(Day.Aarsag) : nullptr;
    return a ? a->Visning : QString();
}

// The key is first turned into a stored shortcut, then into the first cause in the list with that
// shortcut. Only the cause of the day changes; its hours and days stay as they were.
bool TLoenFravaerMaaned::TypeKey(TFieldInfo &Day, int Key) const
{
    QList<int> shortcuts;
    for (const TFravaerAarsag &a : causes)
        if (a.Id > 0)
            shortcuts << a.Shortcut;
    const std::optional<int> shortcut = FravaerShortcutOfKey(Key, shortcuts);
    if (!shortcut)
        return false;
    for (const TFravaerAarsag &a : causes)
        if (a.Id > 0 && a.Shortcut == *shortcut) {
            Day.Aarsag = a.Id;
            return true;
        }
    return false;
}

// Works in two passes: every person first gets a blank entry for each day of the month, then the
// stored rows are laid over them. Year and Month must name a real month.
void TLoenFravaerMaaned::Load(int Year, int Month)
{
    year = Year;
    month = Month;
    persons.clear();
    const int days = QDate(year, month, 1).daysInMonth();
    write.startIfNeeded();
    // Maps a person's id to the index in persons, so that absence rows can come in any order.
    // DISTINCT in the query keeps a person with several TUVOLO_PERSONALE rows to one entry.
    QHash<int, int> rowOf;
    {
        // Only the current set of books' staff.
        db::Query q(database, write,
                    QStringLiteral("SELECT DISTINCT P.CPRNR, P.FORNAVN, P.EFTERNAVN, P.ID FROM "
                                   "TPERSON P INNER JOIN TUVOLO_PERSONALE LP ON LP.PERSON_ID = "
                                   "P.ID AND LP.DELETED = 0 AND LP.REGNSKABS_ID = :REGNSKABS_ID "
                                   "ORDER BY P.CPRNR, P.ID"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        for (q.execQuery(); !q.eof(); q.next()) {
            TFravaerPerson p;
            p.Id = q.fieldByName(QStringLiteral("ID")).asInteger();
            p.Fornavn = q.fieldByName(QStringLiteral("FORNAVN")).asString();
            p.Efternavn = q.fieldByName(QStringLiteral("EFTERNAVN")).asString();
            p.Cprnr = q.fieldByName(QStringLiteral("CPRNR")).asString();
            for (int d = 1; d <= days; ++d) {
                TFieldInfo f;
                f.Dag = d;
                p.Dage << f;
            }
            // Taken before the person is appended, so the size is the index the person is about to
            // get.
            rowOf.insert(p.Id, int(persons.size()));
            persons << p;
        }
    }
    // The inner join leaves out absence whose cause is deleted, and cause 7 is not read at all, so
    // such rows never show up as days that can be edited.
    db::Query q(database, write,
                QStringLiteral("SELECT F.ID, F.PERSON_ID, F.AARSAG_ID, F.TIMER, F.ANTAL_DAGE, "
                               "F.DATO FROM TUVOLO_FRAVAER F INNER JOIN TUVOLO_FRAVAER_AARSAG FA "
                               "ON FA.ID = F.AARSAG_ID AND FA.DELETED = 0 WHERE F.DELETED = 0 AND "
                               "F.REGNSKABS_ID = :REGNSKABS_ID AND F.AARSAG_ID <> 7 AND F.DATO >= "
                               ":FRADATO AND F.DATO <= :TILDATO"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
    q.setParam(QStringLiteral("FRADATO"), QDate(year, month, 1));
    q.setParam(QStringLiteral("TILDATO"), QDate(year, month, days));
    for (q.execQuery(); !q.eof(); q.next()) {
        // Absence of someone who is not among the persons read above is passed over.
        const auto row = rowOf.constFind(q.fieldByName(QStringLiteral("PERSON_ID")).asInteger());
        if (row == rowOf.constEnd())
            continue;
        TFieldInfo &f =
            persons[*row].Dage[q.fieldByName(QStringLiteral("DATO")).asDate().day() - 1];
        f.Id = q.fieldByName(QStringLiteral("ID")).asInteger();
        // Edited and stored value start out equal, which is what makes Changed() false for a day
        // just loaded.
        f.Aarsag = f.GemtAarsag = q.fieldByName(QStringLiteral("AARSAG_ID")).asInteger();
        f.Timer = f.GemtTimer = unitsOf(q.fieldByName(QStringLiteral("TIMER")));
        // Loaded too, so that a changed cause or hours do not overwrite a stored half day.
        f.AntalDage = f.GemtAntalDage = unitsOf(q.fieldByName(QStringLiteral("ANTAL_DAGE")));
    }
}

bool TLoenFravaerMaaned::Changed() const
{
    for (const TFravaerPerson &p : persons)
        for (const TFieldInfo &f : p.Dage)
            if (f.Changed())
                return true;
    return false;
}

// Sends the days one by one and commits once at the end. The ids and stored values in memory are
// brought up to date along the way, so the same days are not sent again by the next save.
int TLoenFravaerMaaned::Save()
{
    write.startIfNeeded();
    int written = 0;
    try {
        for (TFravaerPerson &p : persons)
            for (TFieldInfo &f : p.Dage) {
                if (!f.Changed())
                    continue;
                // A day typed and cleared again has nothing to send.
                if (f.Id == 0 && f.Aarsag == 0) {
                    // Hours may differ even without a cause: a cause typed, 5 hours entered and
                    // the day cleared leaves Timer at 50000 against a stored 0. Evening out the
                    // values makes Changed() false again.
                    f.GemtAarsag = 0;
                    f.GemtTimer = f.Timer;
                    f.GemtAntalDage = f.AntalDage;
                    continue;
                }
                db::Query q(database, write,
                            QStringLiteral(
                                "SELECT ID, PERSON_ID, DATO, AARSAG_ID, STATUS, TIMER, ANTAL_DAGE "
                                "FROM SP_UVOLO_FRAVAER_OPDATER_DAG(:GAMMEL_ID, "
                                ":GAMMEL_PERSON_ID, :GAMMEL_DATO, :GAMMEL_AARSAG_ID, :NY_ID, "
                                ":NY_PERSON_ID, :NY_DATO, :NY_AARSAG_ID, :NY_TIMER, "
                                ":NY_ANTAL_DAGE, :REGNSKABS_ID)"));
                // A day without a stored row has id 0 and sends NULL as both old and new id.
                // Person and date are the same in the old and new set, since an edit never moves a
                // day.
                const QVariant id = f.Id > 0 ? QVariant(f.Id) : QVariant();
                const QDate dato = DateOf(f.Dag);
                q.setParam(QStringLiteral("GAMMEL_ID"), id);
                q.setParam(QStringLiteral("GAMMEL_PERSON_ID"), p.Id);
                q.setParam(QStringLiteral("GAMMEL_DATO"), dato);
                q.setParam(QStringLiteral("GAMMEL_AARSAG_ID"), f.GemtAarsag);
                q.setParam(QStringLiteral("NY_ID"), id);
                q.setParam(QStringLiteral("NY_PERSON_ID"), p.Id);
                q.setParam(QStringLiteral("NY_DATO"), dato);
                const bool clear = f.Aarsag == 0;
                // No hours are stored as none, not as 0 hours.
                q.setParam(QStringLiteral("NY_AARSAG_ID"), clear ? QVariant() : QVariant(f.Aarsag));
                q.setParam(QStringLiteral("NY_TIMER"),
                           clear || f.Timer == 0 ? QVariant() : paramOf(f.Timer));
                q.setParam(QStringLiteral("NY_ANTAL_DAGE"),
                           clear ? QVariant() : paramOf(f.AntalDage));
                q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
                q.execQuery();
                // The id is needed for the next save, which would otherwise send the day as one
                // without a stored row. No row returned means no id.
                f.Id = q.eof() ? 0 : q.fieldByName(QStringLiteral("ID")).asInteger();
                if (!q.eof() && !clear)
                    f.AntalDage = unitsOf(q.fieldByName(QStringLiteral("ANTAL_DAGE")));
                q.close();
                f.GemtAarsag = f.Aarsag;
                f.GemtTimer = f.Timer;
                f.GemtAntalDage = f.AntalDage;
                ++written;
            }
        // Also reached when no day was changed, so the transaction is ended either way and the
        // caller has to start it again.
        write.commit();
    } catch (...) {
        // The commit itself may have failed and ended the transaction, hence the test before the
        // rollback.
        if (write.active())
            write.rollback();
        throw;
    }
    return written;
}
