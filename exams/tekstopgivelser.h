#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QString>
#include <vector>

namespace db {
class Database;
class Transaction;
} // namespace db

// The pages as the page field shows them ("######.##"): at most two decimals with the user's
// decimal separator, nothing for 0.
QString FormatNormalsider(double Pages, QChar DecimalPoint = u',');
// A decimal number with "," or "." as separator; nothing when the text is none.
std::optional<double> ParseNormalsider(const QString &Text);

// One text-requirement line of an exam: 2 a heading, 4 a topic description, 8 a text
// requirement with its standard pages. Every setter that changes a value marks the line dirty.
class TTekstopgivelse
{
public:
    explicit TTekstopgivelse(db::Database *Database);
    virtual ~TTekstopgivelse() = default;

    db::Database *Database = nullptr;

    int Id() const { return id; }
    int ProveId() const { return proveId; }
    quint8 LinieType() const { return linieType; }
    double NormalSider() const { return normalSider; }
    const QString &Tekst() const { return tekst; }
    int SortOrder() const { return sortOrder; }
    bool Dirty() const { return dirty; }

    void SetId(int Value);
    void SetProveId(int Value);
    // Any type but 8 has no pages.
    void SetLinieType(quint8 Value);
    void SetNormalSider(double Value);
    void SetTekst(const QString &Value);
    void SetSortOrder(int Value);
    void ClearDirty() { dirty = false; }

    // SP_TEKSTOPGIV_UID: inserts a line without id, updates one with; the id comes back.
    void Save(db::Transaction &Transaction);
    // The same at that position without touching the line; the stored id.
    int Store(db::Transaction &Transaction, int AtSortOrder) const;
    // SP_TEKSTOPGIV_UID with the id alone.
    void Delete(db::Transaction &Transaction);

private:
    int id = 0;
    int proveId = 0;
    quint8 linieType = 8;
    double normalSider = 0;
    QString tekst;
    int sortOrder = 0;
    bool dirty = false;
};

// The lines of one exam as the text-requirement window edits them: the shown lines in order, the
// stored lines removed since the last save, and whether the approval was changed.
class TTekstopgivelseListe
{
public:
    TTekstopgivelseListe(db::Database *Database, int ProveId);

    // SP_TEKSTOPGIV_HENT in its order; none dirty.
    void Load(db::Transaction &Transaction);
    int Count() const { return int(lines.size()); }
    TTekstopgivelse &Line(int Index) { return *lines[size_t(Index)]; }
    const TTekstopgivelse &Line(int Index) const { return *lines[size_t(Index)]; }
    int IndexOf(const TTekstopgivelse *Line) const;

    // A new line of the type at the end.
    TTekstopgivelse &Add(quint8 LinieType);
    // One place up or down, not past the ends; no change in the sense of the save question.
    bool MoveUp(int Index);
    bool MoveDown(int Index);
    // A stored line waits in the removed lines to be deleted at the next save.
    void Remove(int Index);
    // The standard pages of the shown lines.
    double Total() const;

    bool GodkendtAendret = false;
    bool HasChanges() const;

    // Drops the lines whose text is blank, deletes the removed lines, numbers the shown lines
    // from 1 and stores each, then the exam's approval, and calls Commit. The lines take their
    // new state only after Commit, so a failure anywhere leaves them as they were.
    void Save(db::Transaction &Transaction, bool Godkendt, const std::function<void()> &Commit);

private:
    db::Database *database;
    int proveId;
    std::vector<std::unique_ptr<TTekstopgivelse>> lines;
    std::vector<std::unique_ptr<TTekstopgivelse>> removed;
    // Lines no longer shown or waiting, kept while the list lives: a panel may still hold one.
    std::vector<std::unique_ptr<TTekstopgivelse>> dropped;
};
