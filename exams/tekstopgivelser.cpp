/*
 * Keeps the text-requirement lines of one exam in memory and writes them through stored
 * procedures. Load fills the list with clean lines, the setters mark what is edited, and removed
 * lines are set aside instead of destroyed. Saving the list has two phases: all database work up
 * to the commit, then the update of the lines in memory. Two helpers convert page counts to and
 * from the text of the page field.
 */
#include "exams/tekstopgivelser.h"

#include "core/db/query.h"

#include <cmath>
#include <QVariant>

QString FormatNormalsider(double Pages, QChar DecimalPoint)
{
    // Rounding comes before the zero test, so 0.004 also gives an empty text.
    const double rounded = std::round(Pages * 100) / 100;
    if (rounded == 0)
        return {};
    QString text = QString::number(rounded, 'f', 2);
    // Two decimals are always written, so the loop stops at the point at the latest: 12.5 goes
    // from "12.50" to "12.5", and 100 from "100.00" to "100.", which then loses its point but
    // keeps its own zeros.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', DecimalPoint);
}

std::optional<double> ParseNormalsider(const QString &Text)
{
    QString t = Text.trimmed();
    // Blank text means 0 pages, not an error, matching the empty text FormatNormalsider gives for
    // 0.
    if (t.isEmpty())
        return 0.0;
    // Thousands separators are not supported: "1.234,5" becomes "1.234.5" and is refused.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v >= 1e6)
        return std::nullopt;
    return v;
}

TTekstopgivelse::TTekstopgivelse(db::Database *Database)
    : Database(Database)
{}

void TTekstopgivelse::SetId(int Value)
{
    if (id != Value) {
        id = Value;
        dirty = true;
    }
}

void TTekstopgivelse::SetProveId(int Value)
{
    if (proveId != Value) {
        proveId = Value;
        dirty = true;
    }
}

void TTekstopgivelse::SetLinieType(quint8 Value)
{
    if (linieType != Value) {
        linieType = Value;
        dirty = true;
    }
    // Runs even when the type did not change. Clearing pages that were not 0 marks the line dirty
    // as well.
    if (linieType != 8)
        SetNormalSider(0);
}

void TTekstopgivelse::SetNormalSider(double Value)
{
    if (normalSider != Value) {
        normalSider = Value;
        dirty = true;
    }
}

void TTekstopgivelse::SetTekst(const QString &Value)
{
    if (tekst != Value) {
        tekst = Value;
        dirty = true;
    }
}

void TTekstopgivelse::SetSortOrder(int Value)
{
    if (sortOrder != Value) {
        sortOrder = Value;
        dirty = true;
    }
}

namespace {

const QString uidSql = QStringLiteral(
    "SELECT ID FROM SP_TEKSTOPGIV_UID(:ID, :PROVEID, :LINIETYPE, :NORMALSIDER, :TEKST, "
    ":SORTORDER)");

QVariant nullInt()
{
    return QVariant(QMetaType::fromType<int>());
}

} // namespace

// Takes the new id and clears the dirty flag at once, before the caller commits.
// TTekstopgivelseListe::Save calls Store instead, so that it can wait for the commit.
void TTekstopgivelse::Save(db::Transaction &Transaction)
{
    id = Store(Transaction, sortOrder);
    dirty = false;
}

int TTekstopgivelse::Store(db::Transaction &Transaction, int AtSortOrder) const
{
    db::Query q(Database, &Transaction, uidSql);
    // An id of 0 marks a line not stored yet and is sent as a typed null, which makes the
    // procedure insert.
    q.setParam(QStringLiteral("ID"), id > 0 ? QVariant(id) : nullInt());
    q.setParam(QStringLiteral("PROVEID"), proveId > 0 ? QVariant(proveId) : nullInt());
    q.setParam(QStringLiteral("LINIETYPE"), int(linieType));
    // Pages as whole hundredths, so the stored NUMERIC(9,2) gets what was shown.
    q.setParam(QStringLiteral("NORMALSIDER"), linieType == 8
                                                  ? QVariant(std::round(normalSider * 100) / 100)
                                                  : QVariant(QMetaType::fromType<double>()));
    q.setParam(QStringLiteral("TEKST"), tekst);
    q.setParam(QStringLiteral("SORTORDER"), AtSortOrder);
    q.execQuery();
    // When no row comes back the current id is returned, which is still 0 for a new line.
    const int stored = q.eof() ? id : q.fieldByName(QStringLiteral("ID")).asInteger();
    q.close();
    return stored;
}

void TTekstopgivelse::Delete(db::Transaction &Transaction)
{
    // Uses the same statement as Store; nulls in everything but the id are what ask for a
    // deletion. The id is sent unchecked, so call this only for a line with an id above 0, as the
    // list does.
    db::Query q(Database, &Transaction, uidSql);
    q.setParam(QStringLiteral("ID"), id);
    q.setParam(QStringLiteral("PROVEID"), nullInt());
    q.setParam(QStringLiteral("LINIETYPE"), nullInt());
    q.setParam(QStringLiteral("NORMALSIDER"), QVariant(QMetaType::fromType<double>()));
    q.setParam(QStringLiteral("TEKST"), QVariant(QMetaType::fromType<QString>()));
    q.setParam(QStringLiteral("SORTORDER"), nullInt());
    q.execQuery();
    q.close();
}

TTekstopgivelseListe::TTekstopgivelseListe(db::Database *Database, int ProveId)
    : database(Database)
    , proveId(ProveId)
{}

void TTekstopgivelseListe::Load(db::Transaction &Transaction)
{
    // Destroys the lines at once, unlike Remove, so references obtained from Line or Add are no
    // longer valid after a load.
    lines.clear();
    removed.clear();
    db::Query q(database, &Transaction,
                QStringLiteral("SELECT ID, PROVEID, NORMALSIDER, TEKST, LINIETYPE FROM "
                               "SP_TEKSTOPGIV_HENT(:PROVEID)"));
    q.setParam(QStringLiteral("PROVEID"), proveId);
    int order = 0;
    for (q.execQuery(); !q.eof(); q.next()) {
        auto line = std::make_unique<TTekstopgivelse>(database);
        line->SetId(q.fieldByName(QStringLiteral("ID")).asInteger());
        line->SetProveId(q.fieldByName(QStringLiteral("PROVEID")).asInteger());
        line->SetLinieType(quint8(q.fieldByName(QStringLiteral("LINIETYPE")).asInteger()));
        line->SetNormalSider(q.fieldByName(QStringLiteral("NORMALSIDER")).asDouble());
        line->SetTekst(q.fieldByName(QStringLiteral("TEKST")).asString());
        line->SetSortOrder(++order);
        // Has to follow the setters, which have just marked the line dirty.
        line->ClearDirty();
        lines.push_back(std::move(line));
    }
    q.close();
    GodkendtAendret = false;
}

int TTekstopgivelseListe::IndexOf(const TTekstopgivelse *Line) const
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].get() == Line)
            return int(i);
    return -1;
}

TTekstopgivelse &TTekstopgivelseListe::Add(quint8 LinieType)
{
    auto line = std::make_unique<TTekstopgivelse>(database);
    // Setting the exam id marks the new line dirty, provided that id is not 0, so an added line
    // counts in HasChanges even before it has text.
    line->SetProveId(proveId);
    line->SetLinieType(LinieType);
    lines.push_back(std::move(line));
    // The reference survives later additions and moves, because the vector holds pointers and the
    // line itself stays in place.
    return *lines.back();
}

bool TTekstopgivelseListe::MoveUp(int Index)
{
    if (Index <= 0 || Index >= Count())
        return false;
    // Only the pointers change places. Sort orders stay as they were until Save numbers the lines.
    std::swap(lines[size_t(Index)], lines[size_t(Index - 1)]);
    return true;
}

bool TTekstopgivelseListe::MoveDown(int Index)
{
    if (Index < 0 || Index >= Count() - 1)
        return false;
    std::swap(lines[size_t(Index)], lines[size_t(Index + 1)]);
    return true;
}

void TTekstopgivelseListe::Remove(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // Moved out first, so erase destroys only an empty pointer. A line with an id then waits for
    // its deletion, while one never stored has no row to delete and is just kept alive.
    std::unique_ptr<TTekstopgivelse> line = std::move(lines[size_t(Index)]);
    lines.erase(lines.begin() + Index);
    (line->Id() > 0 ? removed : dropped).push_back(std::move(line));
}

double TTekstopgivelseListe::Total() const
{
    double total = 0;
    for (const auto &l : lines)
        total += l->NormalSider();
    return total;
}

bool TTekstopgivelseListe::HasChanges() const
{
    if (GodkendtAendret)
        return true;
    for (const auto &l : lines)
        if (l->Dirty())
            return true;
    for (const auto &l : removed)
        if (l->Dirty())
            return true;
    return false;
}

void TTekstopgivelseListe::Save(db::Transaction &Transaction, bool Godkendt,
                                const std::function<void()> &Commit)
{
    // The lines are only sorted into two groups of plain pointers here; the list itself must stay
    // unchanged until the commit has succeeded.
    std::vector<TTekstopgivelse *> blank;
    std::vector<TTekstopgivelse *> kept;
    for (const auto &l : lines)
        (l->Tekst().trimmed().isEmpty() ? blank : kept).push_back(l.get());
    for (const auto &l : removed)
        l->Delete(Transaction);
    // A blank line that was never stored has no row, so there is nothing to delete.
    for (TTekstopgivelse *l : blank)
        if (l->Id() > 0)
            l->Delete(Transaction);
    std::vector<int> ids;
    // Positions count the kept lines only, so "A", blank, "B" are stored as 1 and 2 without a gap.
    // Clean lines are stored too, since a move changes their position without marking them.
    for (size_t i = 0; i < kept.size(); ++i)
        ids.push_back(kept[i]->Store(Transaction, int(i) + 1));
    db::Query q(
        database, &Transaction,
        QStringLiteral("UPDATE TPROVE SET TEKSTOPG_GODKENDT = :TEKSTOPG_GODKENDT WHERE ID = :ID"));
    q.setParam(QStringLiteral("TEKSTOPG_GODKENDT"), Godkendt ? 1 : 0);
    q.setParam(QStringLiteral("ID"), proveId);
    q.execQuery();
    q.close();
    // An exception here or earlier skips the rest. New lines then still have id 0 and removed
    // lines still wait, so a repeated save sends the same work again.
    Commit();

    for (auto &l : removed)
        dropped.push_back(std::move(l));
    removed.clear();
    for (TTekstopgivelse *l : blank) {
        // The index is looked up anew for each line because every erase shifts those after it.
        const auto at = lines.begin() + IndexOf(l);
        dropped.push_back(std::move(*at));
        lines.erase(at);
    }
    // The pointers in kept are still valid, as erasing moved only their owners. ClearDirty comes
    // last because the setters mark a line whose id or position changed.
    for (size_t i = 0; i < kept.size(); ++i) {
        kept[i]->SetId(ids[i]);
        kept[i]->SetSortOrder(int(i) + 1);
        kept[i]->ClearDirty();
    }
    GodkendtAendret = false;
}
