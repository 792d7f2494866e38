#pragma once

#include "core/memtable/memtable.h"

#include <optional>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

namespace db {
class DataSet;
}

// The kinds of items the list windows hand to each other on the clipboard.
enum TClipboardItemType : int {
    citUkendt = 0,
    citElev = 1,
    citLaerer = 2,
    citHold = 3,
    citProve = 4,
    citKlasse = 5,
    citGruppe = 6,
};

// A small list of integers for the printouts.
class TIntegerList
{
public:
    int Add(int value);
    void Clear() { values.clear(); }
    int IndexOf(int value) const { return int(values.indexOf(value)); }
    int Count() const { return int(values.size()); }
    int operator[](int index) const { return values.at(index); }

private:
    QList<int> values;
};

// The program's second data module: the clipboard format through which the list windows hand
// record ids to each other, the timed message in the status bar of the list window that is
// showing, and small helpers on CPR texts, id lists and memory tables. Its grid halves (the grid
// export, the field values and ids of a grid's rows) are in shell/grid/grid_data.h.
class TDMCommon : public QObject
{
    Q_OBJECT

public:
    explicit TDMCommon(QObject *parent = nullptr);
    ~TDMCommon() override;

    // The one instance the program runs with; tests make their own.
    static TDMCommon *Instance() { return current; }

    // On Windows Qt maps this type to the registered clipboard format "CF_ZOP".
    static const QString ClipboardMimeType;
    // The filter of the grid export's save dialog; the index chooses the format (1 to 4).
    static const QString ExportFilter;

    // The status bar of the list window that is showing, or none; a window sets it when shown
    // and clears it when it closes. Any object with a status bar's showMessage(QString) and
    // clearMessage() slots will do, so that this module needs no widgets.
    QPointer<QObject> StatusBar;
    QTimer tiStatusbar; // clears the message; disabled until a message asks for it

    // A positive timeout clears the text after that many milliseconds, 0 after the last timeout
    // given, -1 keeps it until the next message.
    void ShowStatusBarMessage(const QString &text, int timeoutMs);
    void tiStatusbarTimer();

    // The clipboard in the program's own format; reads of anything else give empty results.
    static void WriteDataClipboard(const QString &text);
    static QString ReadDataClipboard();
    // The clipboard text of items of that type with those ids.
    static QString ClipboardText(int itemType, const QStringList &ids);
    // The ids onto the clipboard as items of that type, and "<n> <items> kopieret til
    // udklipsholder" in the status bar.
    void CopyIdsToClipboard(int itemType, const QStringList &ids);
    static int GetClipboardItemType();
    static QString GetClipboardItemTypeName(); // the plural word; empty for citUkendt
    static int GetClipboardItemCount();
    // The ids joined by ","; false (and commaText unchanged) when the clipboard holds none.
    // Ids that are not whole numbers raise std::invalid_argument with IdListError.
    static bool GetClipboardIdsText(QString &commaText);
    static std::optional<QStringList> GetClipboardIdList();
    // The items' ids as they stand, unchecked, for a reader that skips what is no whole number.
    static QStringList GetClipboardEntries();

    // "ddmmyy-ssss" for a text longer than 6 characters; otherwise, or when the dash is there
    // already, unchanged.
    static QString FormatCprNr(const QString &cprNr);
    // Raises std::runtime_error "Fejl i CPRnr" for a text that is not 10 characters without "-".
    static bool CprIsMale(const QString &cprNr);

    // Comma texts of at most groupSize ids each (-1: 1450); a list that fits is returned as given.
    // Every entry must be a whole number (blanks around it allowed), else std::invalid_argument.
    static QStringList SplitIdsIntoGroups(const QString &commaText, int groupSize = -1);
    // Mode 0: the ids one per entry; modes 1 and 2: comma texts of about 7,500 characters; mode 2
    // also turns fieldClause into "<field> IN (..)" conditions joined by " OR ". An empty
    // commaText takes the ids from list. Ids are checked as in SplitIdsIntoGroups, since the
    // texts go into SQL.
    static void SplitIdList(QString commaText, int mode, QStringList &list, QString &fieldClause);
    static QString IdListError(const QString &entry);

    // Memory tables and data sets.
    // Unless appendOnly, target gets source's fields, typed by the values they hold; then every
    // row of source is appended. Target ends on its first row.
    static void CopyDataSetToMemData(db::DataSet &source, memtable::MemTable &target,
                                     bool appendOnly);
    static void AddMemDataField(memtable::MemTable &memData, const QString &name,
                                memtable::FieldType dataType, int size);
    static void GetCheckedIds(memtable::MemTable &dataSet, const QString &checkFieldName,
                              const QString &keyFieldName, QString &commaText);
    static void CopyRecordsByIds(const QString &ids, memtable::MemTable &source,
                                 memtable::MemTable &target);
    static void CopyAllRecords(memtable::MemTable &source, memtable::MemTable &target)
    {
        CopyRecordsByIds(QStringLiteral("-1"), source, target);
    }
    static void SetFieldValueForIds(memtable::MemTable &dataSet, const QString &fieldName,
                                    const QVariant &value, const QString &keyFieldName,
                                    const QString &ids);
    static int VarToIntDefZero(const QVariant &value);

private:
    static TDMCommon *current;
};

// A message in the status bar of the list window that is showing while the scope lasts, such as
// "Forbereder udskrift" while a printout collects its pupils.
class TStatusBarMessageScope
{
public:
    explicit TStatusBarMessageScope(const QString &Text);
    ~TStatusBarMessageScope();
    TStatusBarMessageScope(const TStatusBarMessageScope &) = delete;
    TStatusBarMessageScope &operator=(const TStatusBarMessageScope &) = delete;

private:
    TDMCommon *common;
};

// The common data module; raises std::logic_error when it is not created.
TDMCommon &DMCommon();
