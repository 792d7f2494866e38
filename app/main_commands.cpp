/*
 * Builds the texts, addresses and SQL behind the main window's commands as free functions. The
 * address functions pick a host from TEndpoint and add a path; where both matter, the country is
 * tested before the kind of school. A remote-support link takes two calls: the customer name is
 * encoded and cut first, then placed unchanged in the address. The Demografix export builds its
 * SELECT from one column list, opens the query and uses the same rows for the file and for the CPR
 * numbers it returns.
 */
#include "app/main_commands.h"

#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/log/log_repository.h"
#include "core/net/endpoints.h"

#include <QUrl>

QString VersionNewsUrl(const THelpContext &context)
{
    const char *path = context.Greenland ? "/download/zop/greenland/zop_verinfo.asp"
                       : context.Privat  ? "/download/zop/privat/zop_verinfo.asp"
                                         : "/download/zop/skole/zop_verinfo.asp";
    return TEndpoint::UpdateSite() + QLatin1String(path);
}

QString GuidesUrl(const THelpContext &context)
{
    if (context.Greenland)
        return TEndpoint::HelpCentreGl() + QStringLiteral("/Home?gu.topicID%5B%5D=166");
    // An administration gets this page even when it is also marked private; the last address is
    // for private schools that are no administration.
    if (context.Forvaltning || !context.Privat)
        return TEndpoint::UpdateSite() +
               QStringLiteral("/download/zop/redir/vejledninger-zop-elevadministration.asp");
    return TEndpoint::UpdateSite() + QStringLiteral("/download/zop/redir/frie-grundskoler.asp");
}

QString SupportUrl(bool greenland)
{
    return greenland ? TEndpoint::WebSiteGl() + QStringLiteral("/elevadministration")
                     : TEndpoint::UpdateSite() + QStringLiteral("/redir/zop_support.asp");
}

QString SupportCaption()
{
    return QStringLiteral("Support på ") + TEndpoint::MakerWebAddress() + QStringLiteral("...");
}

QString SupportMailto(bool greenland)
{
    const QString address = greenland ? TEndpoint::SupportEmailGl() : TEndpoint::HotlineEmailDk();
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
           QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Hjælp til Vindrop Zop")));
}

QString RemoteSupportCustomerName(const QString &schoolName, const QString &municipalityName)
{
    const QString name = schoolName + QStringLiteral(", ") + municipalityName;
    // Each character with its encoded form, so that the cut can keep escapes whole.
    QStringList pieces;
    for (const QChar c : name) {
        switch (c.unicode()) {
        case u' ':
        case u'&':
        case u'#':
        case u'%':
        case u'+':
        case u'?':
        case u'=':
            // The character's code as two hex digits in upper case: a space (0x20) becomes %20 and
            // a plus sign (0x2B) becomes %2B.
            pieces << QStringLiteral("%%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
            break;
        default:
            pieces << QString(c);
        }
    }
    QString encoded = pieces.join(QString());
    if (encoded.size() < 32)
        return encoded;
    QString cut;
    for (const QString &piece : pieces) {
        // Whole pieces only: with 30 characters in the cut, a following %20 would make 33, so the
        // cut stays at 30 instead of ending in half an escape.
        if (cut.size() + piece.size() > 31)
            break;
        cut += piece;
    }
    return cut;
}

QString RemoteSupportUrl(const QString &customerName)
{
    // The name goes in as it stands, so it must have been through RemoteSupportCustomerName;
    // encoding it once more would turn %20 into %2520.
    return TEndpoint::RemoteSupportPage() + QStringLiteral("?CustomerName=") + customerName +
           QStringLiteral("&Question=Hjælpeforespørgsel%20fra%20Zop");
}

QString PictureExportPath(int skolekode)
{
    return QStringLiteral("/REST/%1/PersonBilledeEksport").arg(skolekode);
}

const QStringList &DemografixColumns()
{
    static const QStringList columns = {
        "SKOLEAAR",         "KOMMUNEKODE",  "SKOLEKOMMUNEKODE",
        "SEP5_KOMMUNEKODE", "SKOLEKODE",    "SKOLEDISTRIKT",
        "KLASSETRIN",       "KLASSESPOR",   "KLASSEBETEGNELSE",
        "ELEVKLASSETRIN",   "FOEDSELSDATO", "CPRNR",
        "ADRESSE1",         "ADRESSE2",     "POSTNR",
        "KLASSETYPE",       "KOEN",         "NAESTE_SKOLEAR_SKOLEKODE"};
    return columns;
}

QString DemografixSelectSql()
{
    return QStringLiteral("SELECT ") + DemografixColumns().join(QStringLiteral(", ")) +
           QStringLiteral(" FROM SP_SKOLEVALG_KOMMENDESKOLEAR_EX(:KOMMUNEID, :WORKDATE)");
}

QString ExportDemografix(db::Database &database, db::Transaction &transaction, int kommuneId,
                         const QDate &workDate, const QString &fileName)
{
    db::DataSet rows(&database, &transaction);
    rows.setSelectSQL(DemografixSelectSql());
    rows.setParam(QStringLiteral("KOMMUNEID"), kommuneId);
    rows.setParam(QStringLiteral("WORKDATE"), workDate);
    rows.open();
    // The file comes first: if writing it raises, the next line is skipped and the caller gets no
    // CPR numbers to log for an export that did not happen.
    ExportDataSetToTextFile(fileName, rows, u';', true, QChar(u'\0'), true);
    return JoinDatasetColumn(QStringLiteral("CPRNR"), rows, u',');
}
