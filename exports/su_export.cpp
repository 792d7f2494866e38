/*
 * Builds the SU export. ExportSU checks the run's ids, logs the export and lets TSUEksport write
 * Windows-1252 records into a memory buffer, which it then decodes into the run's lines. Execute
 * runs one statement for the pupils, and BuildRecord adds two parent lookups for each row.
 * SURecord lays out the text from plain values and needs no database.
 */
#include "exports/su_export.h"

#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/user/bruger.h"
#include "exports/codepage.h"
#include "exports/library_exports.h"

#include <QBuffer>

namespace EksportFelter {
// Field names handed to LogExport; the records themselves get no heading line.
const char *const SU = "PID,SKOLEKODE,FRA_DATO,TIL_DATO,CPRNR";
}

// With a six-character school code a record is 87 characters: 6 + 5 + 6 + 6 + 1 + 10 + 2 + 10 + 10
// + 31. The code goes in unpadded, so its length decides where the later columns start.
QString SURecord(const QString &Skolekode, const QDate &FraDato, const QDate &TilDato,
                 const QString &CprNr, const QString &MorCpr, const QString &FarCpr)
{
    // An open membership lasts to the end of the school year it began in; a January start
    // ends the same summer, not eighteen months later.
    const QDate slut = TilDato.isValid() ? TilDato : QDate(SchoolYearOf(FraDato) + 1, 7, 31);
    // The last argument makes leftJustified cut longer values, so the columns behind keep their
    // place.
    const auto fixed = [](const QString &v, int Width) {
        return v.leftJustified(Width, QLatin1Char(' '), true);
    };
    return Skolekode + QStringLiteral("00001") + FraDato.toString(QStringLiteral("ddMMyy")) +
           slut.toString(QStringLiteral("ddMMyy")) + QStringLiteral("N") + fixed(CprNr, 10) +
           QStringLiteral("KN") + fixed(MorCpr, 10) + fixed(FarCpr, 10) +
           QString(31, QLatin1Char(' '));
}

QString SUSql(int IdCount)
{
    // The server takes at most 1500 values in one IN list.
    QStringList groups;
    // 2500 ids give three groups, :ID0 to :ID999, :ID1000 to :ID1999 and :ID2000 to :ID2499,
    // joined by OR.
    for (int first = 0; first < IdCount; first += 1000) {
        QStringList params;
        for (int i = first; i < qMin(IdCount, first + 1000); ++i)
            params.append(QStringLiteral(":ID%1").arg(i));
        groups.append(QStringLiteral("P.ID IN (") + params.join(QLatin1Char(',')) +
                      QLatin1Char(')'));
    }
    // Without ids the condition would be empty and the SQL invalid, so 1 = 0 selects nothing
    // instead. The OR groups need their outer parentheses because AND binds tighter.
    return QStringLiteral(
               "SELECT P.ID, S.SKOLEKODE, ETH.FRA_DATO, ETH.TIL_DATO, P.CPRNR FROM TPERSON P "
               "INNER JOIN TELEVTILHOLD ETH ON ETH.ELEVID = P.ID AND ETH.FRA_DATO <= :WORKDATE "
               "AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE) "
               "INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND H.STAMKLASSE = 1 "
               "INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
               "INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID WHERE ") +
           (groups.isEmpty()
                ? QStringLiteral("1 = 0")
                : QLatin1Char('(') + groups.join(QStringLiteral(" OR ")) + QLatin1Char(')')) +
           QStringLiteral(" AND P.CPRNR LIKE '__________' ORDER BY P.ID");
}

TSUEksport::TSUEksport(db::Database &Database, const QDate &WorkDate)
    : database(Database)
    , workDate(WorkDate)
{}

void TSUEksport::Execute(const QStringList &PersonIds, QIODevice &Output)
{
    // Parsing comes first, so a bad id raises before anything reaches Output. The same parsed list
    // sizes the statement and fills its parameters.
    const QList<int> ids = ParsePersonIds(PersonIds.join(QLatin1Char(',')));
    db::Query q(&database, database.defaultTransaction(), SUSql(int(ids.size())));
    q.setParam(QStringLiteral("WORKDATE"), workDate);
    for (int i = 0; i < ids.size(); ++i)
        q.setParam(QStringLiteral("ID%1").arg(i), ids[i]);
    for (q.execQuery(); !q.eof(); q.next()) {
        QString line;
        BuildRecord(q, line);
        Output.write(EncodeWindows1252(line) + "\r\n");
    }
}

void TSUEksport::BuildRecord(const db::Query &Query, QString &Line)
{
    const int id = Query.fieldByName(QStringLiteral("ID")).asInteger();
    QString mor, far;
    GetParentCpr(id, 1, mor);
    GetParentCpr(id, 2, far);
    // A null end becomes an invalid date, which SURecord replaces with 31 July.
    const db::Value til = Query.fieldByName(QStringLiteral("TIL_DATO"));
    Line = SURecord(Query.fieldByName(QStringLiteral("SKOLEKODE")).asString(),
                    Query.fieldByName(QStringLiteral("FRA_DATO")).asDate(),
                    til.isNull() ? QDate() : til.asDate(),
                    Query.fieldByName(QStringLiteral("CPRNR")).asString(), mor, far);
}

void TSUEksport::GetParentCpr(int PersonId, int Sex, QString &CprNr)
{
    db::Query q(&database, database.defaultTransaction(),
                QStringLiteral("SELECT REL_CPRNR FROM SP_FIND_RELATIONS(:PERSON_ID, NULL, NULL, "
                               "NULL) WHERE REL_KON = :KON AND SAMBOENDE = 1 AND REL_FORALDRE = 1 "
                               "AND REL_CPRNR LIKE '__________'"));
    q.setParam(QStringLiteral("PERSON_ID"), PersonId);
    q.setParam(QStringLiteral("KON"), Sex);
    q.execQuery();
    // The first matching row wins; ten zeros fill the field when there is none.
    CprNr = q.eof() ? QStringLiteral("0000000000")
                    : q.fieldByName(QStringLiteral("REL_CPRNR")).asString();
}

void ExportSU(TEksportRun &Run)
{
    const QStringList ids = Run.PersonIds.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The result is unused: the call raises on a bad id before the export is logged.
    ParsePersonIds(Run.PersonIds);
    Run.LogExport(QString::fromLatin1(EksportFelter::SU));
    TSUEksport eksport(*Run.Database, Bruger().Arbejdsdato);
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    eksport.Execute(ids, stream);
    stream.close();
    const QString text = DecodeWindows1252(bytes);
    // The final CR LF would otherwise leave an empty last line.
    Run.Lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    Run.FileName = QStringLiteral("SUEksport.txt");
}
