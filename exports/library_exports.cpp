/*
 * Builds pupil export files in several layouts: tagged, semicolon, tab, quoted comma and fixed
 * positions. ExportIntegra1, ExportAleph and ExportDantek fill Run.Lines and Run.FileName from the
 * selection and leave the writing to their caller. ExportIntegra2, 5 and 8 and ExportDDElibra
 * write the file themselves, set Run.WroteItself and, on success, Run.CloseCatalogue. The numbered
 * Integra exports that write use the run only for person ids and read the data again through
 * IntegraSql; the others format the values already in Run.Selection.
 */
#include "exports/library_exports.h"

#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/user/bruger.h"
#include "exports/export_selection.h"
#include "shell/dialog_service.h"
#include "util/cpr_number.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <stdexcept>

namespace EksportFelter {
// These lists are what the exports hand to Run.LogExport. The line builders name their columns
// themselves, so editing a list changes the logged text and not the file.
const char *const Integra1 =
    "CPRNR,KLASSEBETEGNELSE,EFTERNAVN,FORNAVN,Adresse1,Adresse2,Postnr,Bynavn,TLFNRBESK,TLF_HJEM,"
    "SKOLEKODE,EMAIL";
const char *const Integra2 = "CPRNR,KLASSEBETEGNELSE,EFTERNAVN,FORNAVN,CONVN,ADRESSE1,ADRESSE2,"
                             "BYNAVN,POSTNR,TLFNR,AFGANGSDATO,EMAIL";
const char *const Integra5 = "CPRNR,KLASSETRIN,KLASSESPOR,EFTERNAVN,FORNAVN,CONVN,ADRESSE1,"
                             "ADRESSE2,BYNAVN,POSTNR,TLFNR,AFGANGSDATO,EMAIL";
const char *const Integra8 = "CPRNR,KLASSETRIN,KLASSESPOR,EFTERNAVN,FORNAVN,CONVN,ADRESSE1,"
                             "ADRESSE2,BYNAVN,POSTNR,TLFNR,AFGANGSDATO,SKOLENAVN,EMAIL";
const char *const DDElibra = "CPRNR,FORNAVN,EFTERNAVN,CONVN,ADRESSE1,ADRESSE2,POSTNR,PERSONKOMKOD, "
                             "SKOLEKODE,KLASSEBETEGNELSE,FOEDSELSDATO";
const char *const Aleph =
    "CPRNR,FORNAVN,EFTERNAVN,ADERSSE1,POSTNR,BYNAVN,TLF_HJEM,KLASSEBETEGNELSE,SKOLEKODE";
const char *const Dantek = "CPRNR,FORNAVN,EFTERNAVN,FOEDSELSDATO,ADRESSE1,ADRESSE2,BYNAVN,POSTNR,"
                           "KOMMUNENAVN,PERSONKOMKOD,TLF_HJEM,EMAIL,KLASSEBETEGNELSE";
} // namespace EksportFelter

namespace {

const QString semicolon = QStringLiteral(";");

// Accepts a date, a timestamp (its time is dropped) or ISO text such as "2024-05-17". Anything
// else, null included, gives an invalid date, so callers test for null or validity.
QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString(), Qt::ISODate);
}

// Null must be caught first, because converting it to a number would put "0" in the file where the
// field should be empty.
QString integerText(const ExportRow &Row, const QString &Name)
{
    return Row.isNull(Name) ? QString() : QString::number(Row.value(Name).toLongLong());
}

// Accepts a folder with or without a closing slash of either kind: "C:/Ud" and "C:/Ud/" both lead
// to "C:/Ud/EADATA.DAT".
QString inFolder(const QString &Folder, const QString &Name)
{
    QString path = Folder;
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path + Name;
}

// An hourglass for the length of a scope, also when an error leaves it.
class WaitCursor
{
public:
    WaitCursor()
    {
        // Override cursors need a GUI application, so nothing happens under a plain
        // QCoreApplication. The destructor makes the same test, which keeps each set paired with
        // one restore.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
};

// Common path of versions 2, 5 and 8: parse the ids, query, format, write. An empty id list skips
// the query but still writes a file, without lines. Errors from the ids, the database or the
// writing reach the caller.
void exportIntegraFile(int Version, const QString &FileName, db::Database &Database,
                       const QString &PersonIds)
{
    WaitCursor wait;
    const QList<int> ids = ParsePersonIds(PersonIds);
    QStringList lines;
    if (!ids.isEmpty()) {
        db::DataSet rows(&Database, Database.defaultTransaction());
        rows.setSelectSQL(IntegraSql(Version, ids));
        rows.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        // The statement for version 2 has no :SKOLEARID, so the parameter is set only for the
        // versions whose text contains it.
        if (Version != 2)
            rows.setParam(QStringLiteral("SKOLEARID"), Bruger().SkoleaarId);
        rows.open();
        const ExportSelection selection = ExportSelection::FromDataSet(rows);
        rows.close();
        // Versions 5 and 8 leave out persons whose CPR number is not valid; version 2 writes every
        // row.
        for (const ExportRow &row : selection.inOrder()) {
            if (Version == 2)
                lines.append(Integra2Line(row));
            else if (TPersonNummerHelper::IsValid(row.text("CPRNR").trimmed()))
                lines.append(Integra5Line(row, Version == 8));
        }
    }
    WriteExportFile(lines, FileName);
}

void exportIntegra(int Version, TEksportRun &Run)
{
    const char *fields = Version == 2   ? EksportFelter::Integra2
                         : Version == 8 ? EksportFelter::Integra8
                                        : EksportFelter::Integra5;
    // Nothing is read or written for ids that are not numbers.
    QString ids = Run.PersonIds;
    // Ids given with the run take precedence; the PID column of the selection is used only when
    // that text is blank.
    if (ids.trimmed().isEmpty())
        ids = Run.Selection->columnTexts(QStringLiteral("PID")).join(QLatin1Char(','));
    // The result is dropped on purpose: the call is here for its exception, which must come before
    // the export is logged. The ids are parsed again when the file is made.
    ParsePersonIds(ids);
    Run.LogExport(QString::fromLatin1(fields));
    Run.FileName = inFolder(Run.Folder, QStringLiteral("EADATA.DAT"));
    exportIntegraFile(Version, Run.FileName, *Run.Database, ids);
    // The lines are already on disk and Run.Lines was never filled, so the flag tells the caller
    // that the file has been dealt with.
    Run.WroteItself = true;
    Run.CloseCatalogue = true;
}

} // namespace

// Makes one line of tagged fields, starting with the CPR number. Values are cut to the width of
// their tag, and a missing second address or e-mail leaves out the whole tag instead of writing it
// empty.
QString Integra1Line(const ExportRow &Row, const TAddressProtection &Protection)
{
    QStringList line;
    auto tag = [&](const char *Tag, const QString &Value) {
        TEksportUtil::AppendField(line, QString::fromLatin1(Tag) + Value, false, QString(), true);
    };
    TEksportUtil::AddLine(line, QStringLiteral("&000") + Row.text("CPRNR"), false, QString(), true);
    tag("&101", Row.text("KLASSEBETEGNELSE"));
    // The limit of 40 covers surname, comma and first name together, so a long surname shortens or
    // removes the first name.
    tag("&201", (Row.text("EFTERNAVN") + QLatin1Char(',') + Row.text("FORNAVN")).left(40));
    // Address protection removes street, second address, postal code and town as a group. The
    // phone has a protection of its own, tested separately, so either can be hidden without the
    // other.
    if (!Protection.Protected) {
        tag("&203", Row.text("ADRESSE1").left(40));
        if (!Row.isNull("ADRESSE2"))
            tag("&206", Row.text("ADRESSE2").left(12));
        tag("&205", integerText(Row, "POSTNR"));
        tag("&206", Row.text("BYNAVN").left(20));
    }
    if (!Protection.PhoneProtected)
        tag("&207", Row.text("TLF_HJEM").left(15));
    tag("&208", Row.text("SKOLEKODE").left(3));
    if (!Row.isNull("EMAIL"))
        tag("&&M01", Row.text("EMAIL"));
    return line.first();
}

QString Integra2Line(const ExportRow &Row)
{
    // The list starts with one empty text for AppendField to build on; first() at the end relies
    // on that element being there.
    QStringList line{QString()};
    auto field = [&](const QString &Value) {
        TEksportUtil::AppendField(line, Value, true, semicolon, false);
    };
    field(Row.text("CPRNR"));
    field(Row.text("BETEGNELSE"));
    field(Row.text("EFTERNAVN"));
    field(Row.text("FORNAVN"));
    field(Row.text("CONVN"));
    // Both address parts share one field: "Skolevej 1" and "2. th" become "Skolevej 1,2. th".
    // Without a second part no comma is added.
    QString address = Row.text("ADRESSE1");
    if (!Row.text("ADRESSE2").isEmpty())
        address += QLatin1Char(',') + Row.text("ADRESSE2");
    field(address);
    field(Row.text("BYNAVN"));
    field(integerText(Row, "POSTNR"));
    field(Row.text("TLFNR"));
    field(Row.isNull("AFGANGSDATO") ? QString()
                                    : dateOf(Row.value("AFGANGSDATO")).toString(Qt::ISODate));
    field(Row.text("EMAIL"));
    return line.first();
}

QString Integra5Line(const ExportRow &Row, bool WithSchoolName)
{
    QStringList line{QString()};
    // The order matters: the value is cleaned with regard to the separator, then trimmed, then
    // cut, so that outer blanks do not use up the permitted width.
    auto field = [&](const QString &Value, int Max) {
        TEksportUtil::AppendField(line,
                                  TEksportUtil::CleanValue(Value, semicolon).trimmed().left(Max),
                                  true, semicolon, false);
    };
    // The class is the step in two digits followed by the track: 3 and "B" give "03B", and 10 and
    // "A" give "10A". A null step leaves the track alone.
    QString klasse = Row.text("KLASSESPOR");
    if (!Row.isNull("KLASSETRIN"))
        klasse.prepend(
            QStringLiteral("%1").arg(Row.value("KLASSETRIN").toInt(), 2, 10, QLatin1Char('0')));
    field(Row.text("CPRNR"), 255);
    field(klasse, 10);
    field(Row.text("EFTERNAVN"), 40);
    field(Row.text("FORNAVN"), 50);
    field(Row.text("CONVN"), 40);
    field(Row.text("ADRESSE1"), 40);
    field(Row.text("ADRESSE2"), 34);
    field(integerText(Row, "POSTNR"), 4);
    field(Row.text("TLFNR"), 15);
    field(Row.isNull("AFGANGSDATO") ? QString()
                                    : dateOf(Row.value("AFGANGSDATO")).toString(Qt::ISODate),
          10);
    // The school name stands between the leaving date and the e-mail, so version 8 has one field
    // more than version 5 and its e-mail comes one place later.
    if (WithSchoolName)
        field(Row.text("SKOLENAVN"), 255);
    field(Row.text("EMAIL"), 255);
    return line.first();
}

// Each call names a start position, counted from 1, and a width. Every field starts where the one
// before it ends (11 + 34 = 45), up to position 225. Changing one width therefore means moving all
// the starts after it.
QString DDElibraRecord(const ExportRow &Row, const QDate &WorkDate)
{
    QString record;
    // The number without its hyphen: with it, the ten positions would lose the last digit.
    PlaceFixedField(TPersonNummerHelper::DigitsOnly(Row.text("CPRNR")), record, 1, 10);
    PlaceFixedField(Row.text("FORNAVN") + QLatin1Char(' ') + Row.text("EFTERNAVN"), record, 11, 34);
    const QDate start = dateOf(Row.value("NVNADRBESKHAENSTART"));
    // The address is shown when no valid protection date exists or when it lies after the working
    // date. Protection that starts on the working date itself already hides it.
    const bool visible = Row.isNull("NVNADRBESKHAENSTART") || !start.isValid() || start > WorkDate;
    if (visible) {
        PlaceFixedField(Row.text("CONVN"), record, 45, 34);
        PlaceFixedField(Row.text("ADRESSE1"), record, 79, 36);
        PlaceFixedField(Row.text("ADRESSE2"), record, 115, 34);
        PlaceFixedField(
            (integerText(Row, "POSTNR") + QLatin1Char(' ') + Row.text("BYNAVN")).trimmed(), record,
            149, 25);
    } else {
        // One blank stretch replaces the four fields of the other branch: 34 + 36 + 34 + 25 = 129,
        // so the next field still starts at 174.
        PlaceFixedField(QString(), record, 45, 129);
    }
    PlaceFixedField(QString(), record, 174, 2);
    PlaceFixedField(QString(), record, 176, 8);
    PlaceFixedField(QStringLiteral("0"), record, 184, 1);
    PlaceFixedField(integerText(Row, "PERSONKOMKOD"), record, 185, 3);
    PlaceFixedField(QString(), record, 188, 1);
    PlaceFixedField(QString(), record, 189, 1);
    PlaceFixedField(Row.text("SKOLEKODE"), record, 190, 6);
    PlaceFixedField(Row.text("KLASSEBETEGNELSE"), record, 196, 20);
    PlaceFixedField(QString(), record, 216, 2);
    PlaceFixedField(Row.isNull("FOEDSELSDATO")
                        ? QString()
                        : dateOf(Row.value("FOEDSELSDATO")).toString(QStringLiteral("yyyyMMdd")),
                    record, 218, 8);
    return record;
}

// Fields are separated by tabs in a fixed order, surname before first name. The postal code stands
// outside the two loops because it goes through integerText, which turns null into an empty field.
QString AlephLine(const ExportRow &Row)
{
    const QString tab = QStringLiteral("\t");
    QStringList line{QString()};
    for (const char *name : {"CPRNR", "EFTERNAVN", "FORNAVN", "ADRESSE1"})
        TEksportUtil::AppendField(line, Row.text(name), true, tab, false);
    TEksportUtil::AppendField(line, integerText(Row, "POSTNR"), true, tab, false);
    for (const char *name : {"BYNAVN", "TLF_HJEM", "KLASSEBETEGNELSE", "SKOLEKODE"})
        TEksportUtil::AppendField(line, Row.text(name), true, tab, false);
    return line.first();
}

// Spreads 13 values over 23 fields. Values 0 to 10 keep their places, value 11 goes to field 13
// and value 12 to field 23; the rest are empty except field 22. The caller's order is therefore
// part of the format.
QString DantekLine(const QStringList &Values)
{
    QStringList fields = Values.mid(0, 11);
    // A short list is padded so that the later fields keep their numbers; value() likewise gives
    // an empty text for a missing e-mail or class.
    while (fields.size() < 11)
        fields.append(QString());
    fields.append(QString());        // 12
    fields.append(Values.value(11)); // 13 e-mail
    for (int i = 0; i < 8; ++i)      // 14 to 21
        fields.append(QString());
    fields.append(QStringLiteral("0")); // 22
    fields.append(Values.value(12));    // 23 class
    QStringList quoted;
    for (const QString &f : std::as_const(fields))
        quoted.append(
            TEksportUtil::Quote(TEksportUtil::CleanValue(f, QString()), QLatin1Char('"')));
    return quoted.join(QLatin1Char(','));
}

// Empty parts are skipped, so "12,,15" gives 12 and 15. A part that is only blanks, holds letters
// or exceeds an int raises std::invalid_argument, and no partial list is returned.
QList<int> ParsePersonIds(const QString &CommaText)
{
    QList<int> ids;
    for (const QString &part : CommaText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("Ugyldigt person-id: \"%1\"").arg(part.trimmed()).toStdString());
        ids.append(id);
    }
    return ids;
}

QString PersonIdCondition(const QString &Field, const QList<int> &PersonIds)
{
    QStringList values;
    for (int id : PersonIds)
        values.append(QString::number(id));
    // Without ids the condition is false for every row, so an empty selection finds nobody and no
    // empty IN list has to be built.
    return values.isEmpty() ? QStringLiteral("1 = 0") : TDBHelper::BuildInClause(Field, values);
}

// Reads the whole table once into a map, so that an export can look up a name for each row without
// a query of its own.
QHash<int, QString> KommuneNavne(db::Database &Database)
{
    QHash<int, QString> kommuner;
    db::DataSet k(&Database, Database.defaultTransaction());
    k.setSelectSQL(QStringLiteral("SELECT K.ID, K.NAVN FROM TKOMMUNE K"));
    k.open();
    for (int r = 0; r < k.recordCount(); ++r)
        kommuner.insert(k.value(r, 0).toInt(), k.value(r, 1).toString());
    k.close();
    return kommuner;
}

// Gives the statement with its parameters still open: :WORKDATE for all versions, :SKOLEARID for
// all but 2. Callers should have at least one id, as exportIntegraFile ensures before calling.
QString IntegraSql(int Version, const QList<int> &PersonIds)
{
    QStringList values;
    for (int id : PersonIds)
        values.append(QString::number(id));
    const bool byTrack = Version != 2;
    QString sql = QStringLiteral(
        "SELECT P.ID, P.CPRNR, P.EFTERNAVN, P.FORNAVN, P.CONVN, P.ADRESSE1, P.ADRESSE2, "
        "P.POSTNR, PB.BYNAVN, P.TLF_HJEM AS TLFNR, P.EMAIL, ");
    sql += byTrack ? QStringLiteral("H.KLASSETRIN, H.KLASSESPOR, ")
                   : QStringLiteral("H.BETEGNELSE, H.KLASSETRIN, ");
    if (Version == 8)
        sql += QStringLiteral("S.SKOLENAVN, ");
    // The inner joins keep only persons placed in a STAMKLASSE group on the working date, both end
    // dates included. An open end date counts as current, and a person without such a placement
    // gives no row.
    sql += QStringLiteral(
        "(SELECT A.DATO FROM SP_UTIL_AFGANGSFOERINGSDATO(P.ID, :WORKDATE) A) AS AFGANGSDATO "
        "FROM TPERSON P "
        "INNER JOIN TELEVTILHOLD ETH ON ETH.ELEVID = P.ID AND ETH.FRA_DATO <= :WORKDATE "
        "AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE) "
        "INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND H.STAMKLASSE = 1 ");
    if (Version == 8)
        sql += QStringLiteral("INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
                              "INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID ");
    // A left join, so a person whose postal code is not in TPOSTBY stays in the file with an empty
    // town.
    sql += QStringLiteral("LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR WHERE ");
    sql += TDBHelper::BuildInClause(QStringLiteral("P.ID"), values);
    if (byTrack)
        sql += QStringLiteral(" AND H.SKOLEARID = :SKOLEARID ORDER BY H.KLASSETRIN, H.KLASSESPOR, "
                              "P.EFTERNAVN, P.FORNAVN");
    else
        sql += QStringLiteral(" ORDER BY H.KLASSETRIN, H.BETEGNELSE, P.EFTERNAVN, P.FORNAVN");
    return sql;
}

void ExportIntegra2File(const QString &FileName, db::Database &Database, const QString &PersonIds)
{
    exportIntegraFile(2, FileName, Database, PersonIds);
}

void ExportIntegra5File(const QString &FileName, db::Database &Database, const QString &PersonIds)
{
    exportIntegraFile(5, FileName, Database, PersonIds);
}

void ExportIntegra8File(const QString &FileName, db::Database &Database, const QString &PersonIds)
{
    exportIntegraFile(8, FileName, Database, PersonIds);
}

// Returns false after telling the user that writing failed. The records are built before the try
// block, so an error while formatting them reaches the caller instead.
bool ExportDDElibraFile(const QString &Folder, const ExportSelection &DataSet,
                        const QDate &WorkDate)
{
    QStringList lines;
    for (const ExportRow &row : DataSet.inOrder())
        lines.append(DDElibraRecord(row, WorkDate));
    try {
        WriteExportFile(lines, inFolder(Folder, QStringLiteral("DDElibra.txt")));
    } catch (const std::exception &) {
        Dialogs().showMessage(
            QStringLiteral("Der opstod en fejl under eksporten, hvorfor eksportfilen kan være "
                           "fejlbehæftet.\r\nHvis problemet fortsætter, kontakt da Vindrop ApS"),
            QStringLiteral("Eksport"), shell::MessageKind::Warning);
        return false;
    }
    return true;
}

void ExportIntegra1(TEksportRun &Run)
{
    Run.LogExport(QString::fromLatin1(EksportFelter::Integra1));
    Run.FileName = QStringLiteral("EADATA.DAT");
    // The lines follow the sort order from GetSortFields, and protection is looked up for each
    // person by CPR number.
    for (const ExportRow &row :
         Run.Selection->sortedBy(TEksportUtil::GetSortFields(Run.IsAdministration, true)))
        Run.Lines.append(Integra1Line(row, Run.Protection(row.text("CPRNR"))));
}

void ExportIntegra2(TEksportRun &Run)
{
    exportIntegra(2, Run);
}

void ExportIntegra5(TEksportRun &Run)
{
    exportIntegra(5, Run);
}

void ExportIntegra8(TEksportRun &Run)
{
    exportIntegra(8, Run);
}

void ExportDDElibra(TEksportRun &Run)
{
    // Set before the question, so that after a "no" the run still counts as handled here. Nothing
    // is then logged or written, and the catalogue is not asked to close.
    Run.WroteItself = true;
    if (QFile::exists(inFolder(Run.Folder, QStringLiteral("DDElibra.txt"))) &&
        !Dialogs().askYesNo(QStringLiteral("Filen eksisterer allerede. Ønsker du at overskrive den "
                                           "eksisterende fil"),
                            QStringLiteral("Eksporter")))
        return;
    Run.LogExport(QString::fromLatin1(EksportFelter::DDElibra));
    // Created after the question, so the hourglass does not cover the time the user spends
    // answering.
    WaitCursor wait;
    Run.FileName = inFolder(Run.Folder, QStringLiteral("DDElibra.txt"));
    if (!ExportDDElibraFile(Run.Folder, *Run.Selection, Bruger().Arbejdsdato)) {
        // The user has already seen the message from ExportDDElibraFile; the flag passes the
        // failure on, and the early return leaves CloseCatalogue unset.
        Run.Failed = true;
        return;
    }
    Run.CloseCatalogue = true;
}

void ExportAleph(TEksportRun &Run)
{
    Run.LogExport(QString::fromLatin1(EksportFelter::Aleph));
    const auto rows =
        Run.Selection->sortedBy(TEksportUtil::GetSortFields(Run.IsAdministration, true));
    // The school code comes from the first row after sorting, even if later rows have another.
    // Without rows the name is "Aleph_.txt" and no heading line is added.
    Run.FileName = QStringLiteral("Aleph_") +
                   (rows.empty() ? QString() : rows.front().text("SKOLEKODE")) +
                   QStringLiteral(".txt");
    if (rows.empty())
        return;
    TEksportUtil::AddLine(Run.Lines, QStringLiteral("Headerlinie"), false, QString(), false);
    for (const ExportRow &row : rows)
        Run.Lines.append(AlephLine(row));
}

void ExportDantek(TEksportRun &Run)
{
    Run.LogExport(QString::fromLatin1(EksportFelter::Dantek));
    // Loaded once before the loop. A code that is not in the map gives an empty name, while the
    // code itself is still written in its own field.
    const QHash<int, QString> kommuner = KommuneNavne(*Run.Database);
    for (const ExportRow &row : Run.Selection->inOrder()) {
        const QString birth = row.isNull("FOEDSELSDATO")
                                  ? QString()
                                  : ExportShortDate(dateOf(row.value("FOEDSELSDATO")));
        // The order must match the positions DantekLine expects: eleven leading values, then
        // e-mail, then class.
        Run.Lines.append(DantekLine({row.text("CPRNR"), row.text("FORNAVN"), row.text("EFTERNAVN"),
                                     birth, row.text("ADRESSE1"), row.text("ADRESSE2"),
                                     row.text("BYNAVN"), integerText(row, "POSTNR"),
                                     row.isNull("PERSONKOMKOD")
                                         ? QString()
                                         : kommuner.value(row.value("PERSONKOMKOD").toInt()),
                                     integerText(row, "PERSONKOMKOD"), row.text("TLF_HJEM"),
                                     row.text("EMAIL"), row.text("KLASSEBETEGNELSE")}));
    }
    // The name carries the computer's current date, not the user's working date that the DDElibra
    // and Integra queries use.
    Run.FileName = QStringLiteral("DantekBibliomatik_") + ExportShortDate(QDate::currentDate()) +
                   QStringLiteral(".csv");
}
