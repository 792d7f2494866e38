#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class DataSet;
class Transaction;
} // namespace db

// The rules and texts of the main window's own commands, apart from the window.

// What the help menu's addresses depend on.
struct THelpContext
{
    bool Greenland = false;
    bool Forvaltning = false; // A
    bool Privat = false;      // P
};

// "Versionsnyheder...": the version-news page of the country and kind of school.
QString VersionNewsUrl(const THelpContext &context);
// "Vejledninger, opdateringer m.v. ...".
QString GuidesUrl(const THelpContext &context);
// The support item: its address and its caption.
QString SupportUrl(bool greenland);
QString SupportCaption();
// "Email til Vindrop...": the hot-line address in Denmark, the support address in Greenland.
QString SupportMailto(bool greenland);

// The customer name of a remote-support session: "school, municipality" with blanks and the
// characters that would change the query ("&", "#", "%", "+", "?", "=") percent-encoded, cut to
// at most 31 characters when it has 32 or more, never inside an escape.
QString RemoteSupportCustomerName(const QString &schoolName, const QString &municipalityName);
// The remote-support redirect page with the customer name and the question.
QString RemoteSupportUrl(const QString &customerName);

// The REST path of the school's picture export.
QString PictureExportPath(int skolekode);

// The Demografix extract: the columns in the order of the file.
const QStringList &DemografixColumns();
QString DemografixSelectSql();
// Reads the municipality's pupils at the work date, writes them to the file (";"-separated, with
// a header; a value holding ";", a double quote or a line break is quoted) through a save file,
// and returns the rows' CPR numbers joined by ",". Raises with a Danish text when the file cannot
// be written; nothing is left of it then.
QString ExportDemografix(db::Database &database, db::Transaction &transaction, int kommuneId,
                         const QDate &workDate, const QString &fileName);
