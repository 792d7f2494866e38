#pragma once

#include <functional>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Transaction;
} // namespace db

// The program's own clipboard as the question lists it: the item type (1 persons, 2 teachers,
// 3 teams, 4 exams) and the ids.
struct ClipboardItems
{
    int itemType = 0;
    QStringList ids;
};

// Where the question's "Vis" finds the items and their names.
struct ClipboardListSource
{
    db::Database *database = nullptr;
    db::Transaction *transaction = nullptr; // the read transaction
    std::function<ClipboardItems()> readClipboard;
    bool greenland = false; // exam kinds are named as in Greenland
};

// The source that ClipboardDialogYesNo uses when none is given; while none is set, the one of
// the data modules TDM and TDMCommon.
void SetClipboardListSource(const ClipboardListSource &source);

// Asks Text under Caption with "&Ja", "&Nej" and "&Vis" (which lists the items on the clipboard).
// 6 when "&Ja" closed the window, 7 otherwise.
int ClipboardDialogYesNo(const QString &Text, const QString &Caption);
int ClipboardDialogYesNo(const QString &Text, const QString &Caption,
                         const ClipboardListSource &source);

// One line per item of that type with those ids, read from the school database.
QStringList ClipboardItemTexts(db::Database &database, db::Transaction &transaction, int itemType,
                               const QStringList &ids, bool greenland);
