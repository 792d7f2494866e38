#pragma once

#include "core/db/dataset.h"
#include "core/printdata/mem_data.h"

#include <functional>
#include <memory>
#include <QDate>
#include <QHash>
#include <QString>

class TDM;
class TCPRService;
namespace db {
class Query;
class Transaction;
} // namespace db

// What the print restrictions ask about persons; the data module answers from the database.
struct TPrintRestrictionLookups
{
    // The sibling status of a pupil (bit 0 youngest, bit 1 oldest).
    std::function<int(int pupilId)> SiblingStatus;
    // True when the address may be shown; since is invalid when there is no protection.
    std::function<bool(const QString &cprNr, QDate &since, bool &onLists)> AddressProtection;
};

// Filters and masks a table of pupil print data in place: sibling rule, deceased pupils and
// parents, protected addresses and secret numbers (blanked, or marked "* "), call names and
// inactive teachers. today is the day the protections are compared with.
void ApplyPrintRestrictions(TMemData &Data, bool IgnoreAddressProtection,
                            bool IgnorePhoneProtection, bool ShowProtectedMarked,
                            bool BlankDeceasedParents, quint8 SiblingMode,
                            const TPrintRestrictionLookups &Lookups,
                            const QDate &Today = QDate::currentDate());

// The parts of a text packed with '§': exactly Expected of them, or empty.
QStringList UnpackPackedPerson(const QString &Text, int Expected);
// The fields the packed persons FAR, MOR (19 parts), KONT1, KONT2 (18) and LARER1 (5) unpack to.
QStringList PackedPersonFieldNames();

// "Alias *" when an alias name is given, else "Alias".
void GetAliasCaption(const QString &FornavnAlias, const QString &EfternavnAlias, QString &Caption);

// The pupil print data of the data module and its small questions about persons: the wide print
// row per pupil, the print restrictions, address and name protection, siblings, class levels and
// class headers, and the §19 log of a search.
class TPupilPrintData
{
public:
    explicit TPupilPrintData(TDM &dm);
    ~TPupilPrintData();

    // The pupil data set; its calculated fields unpack the packed persons.
    db::DataSet IBDElever;

    // Raises std::invalid_argument for an id that is not a whole number. OrderBy, when given, is
    // an ORDER BY of the row's columns; it goes inside the statement (see WidePupilSelect).
    void BuildPupilPrintSql(const QString &PupilIds, QString &Sql,
                            const QString &OrderBy = {}) const;
    // The same select for Count pupils bound as :PUPIL1, :PUPIL2, ...: as many markers as Count
    // rounded up to PupilIdBatch, the rest bound null, so that a printout's selects of its
    // classes share one text and are prepared once.
    static constexpr int PupilIdBatch = 50;
    QString BoundPupilPrintSql(int Count, const QString &OrderBy = {}) const;
    static QString PupilIdParam(int Index) { return QStringLiteral("PUPIL%1").arg(Index + 1); }
    // Sets the print select for the ids, opens the data set at the work date, copies it and
    // closes it again.
    std::unique_ptr<TMemData> LoadPupilPrintData(const QString &PupilIds);

    void ApplyPrintRestrictions(TMemData &Data, bool IgnoreAddressProtection,
                                bool IgnorePhoneProtection, bool ShowProtectedMarked,
                                bool BlankDeceasedParents, quint8 SiblingMode);

    int GetSiblingStatus(int PupilId);
    bool GetAddressProtection(const QString &CprNr, QDate &Since, bool &OnLists);
    bool IsNameProtectedOn(int PersonId, const QDate &Date);
    bool ShowNameAlias(int PersonId, const QString &FornavnAlias, const QString &EfternavnAlias);
    void GetCohabitingSiblingsText(int PupilId, QString &Text);
    std::unique_ptr<TMemData> CreateHoldHeaderData(int HoldId);
    int GetPupilClassLevel(int PupilId, int SkoleaarId);
    // The §19 record of a search's result; then the shared user log is kept at six months.
    void LogParagraf19Search(const QString &Message, const db::DataSet &DataSet);

    // A CPR service on the school database for the current school and user.
    std::unique_ptr<TCPRService> CreateCprService();
    // Dates are variants; an empty one means no date.
    void CprSubscribe(const QString &CprNr, const QVariant &FromDate, const QVariant &ToDate);
    // In the caller's transaction, not committed.
    void CprSubscribeInTransaction(const QString &CprNr, const QVariant &FromDate,
                                   db::Transaction &Transaction, const QVariant &ToDate);
    void CprControlSubscription(int PupilId);
    void CprRemoveParentSubscriptions(int PupilPersonId, const QDate &WorkDate);

private:
    struct TAddressProtection
    {
        QDate Since;
        bool OnLists = false;
    };
    // The protections of the persons of the CPR numbers that have a person, by a statement
    // prepared once and run for each batch of numbers.
    QHash<QString, TAddressProtection> AddressProtectionsOf(const QStringList &CprNumre);

    TDM &dm;
    std::unique_ptr<db::Query> protectionQuery;
};

// The print data of the program's data module.
TPupilPrintData &PupilPrintData();
