/*
 * Builds the lines of photo export files for pupils and staff, in a semicolon layout or a quoted
 * comma layout. Execute picks one of four variants; a variant proposes a file name, logs the
 * export where that is its task, and then appends one line per sorted row. Address and phone
 * protection is looked up row by row while the lines are built. The lines go into the caller's
 * list, and nothing here writes the file itself.
 */
#include "exports/photo_export.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/log/log_format.h"
#include "core/log/log_repository.h"
#include "core/user/bruger.h"
#include "exports/export_selection.h"

#include <memory>

namespace EksportFelter {
// These lists name fields for the log. The columns of a file are set by the order of calls in the
// export methods, so editing a list does not change the output.
const char *const Fotograf =
    "KLASSEBETEGNELSE,FORNAVN,EFTERNAVN,ADRESSE1,ADRESSE2,POSTNR,BYNAVN,TLFNRBESK,TLF_HJEM";
const char *const FotoElever = "PID,FORNAVN,EFTERNAVN,ADRESSE1,Adresse2,POSTNR,BYNAVN";
const char *const FotoElever3 =
    "PID,KLASSEBETEGNELSE,EFTERNAVN,FORNAVN,FOEDSELSDATO,MOREFTERNAVN,"
    "MORFORNAVN,FAREFTERNAVN,FARFORNAVN,ADRESSE1,POSTNR,BYNAVN,TLF_HJEM";
const char *const FotoPersonale = "PID,CPRNR,ADRESSE1,ADRESSE2,POSTNR,BYNAVN,TLF_HJEM,INITIALER";
} // namespace EksportFelter

namespace {

const QString fotoSemicolon = QStringLiteral(";");

// A null number becomes an empty field instead of 0, so a missing PID cannot pass for a real one.
QString fotoInteger(const ExportRow &Row, const char *Name)
{
    return Row.isNull(Name) ? QString() : QString::number(Row.value(Name).toLongLong());
}

void fotoField(QStringList &Lines, const QString &Value)
{
    TEksportUtil::AppendField(Lines, Value, true, fotoSemicolon, false);
}

// Quoted fields end where their reader expects: a quote inside is doubled, breaks are blanks.
void fotoQuoted(QStringList &Lines, const QString &Value)
{
    // The comma is made part of the value and the separator passed is empty, so the last quoted
    // field of a line carries a comma too: Hansen goes in as "Hansen", with the comma after the
    // closing quote.
    TEksportUtil::AppendField(
        Lines,
        TEksportUtil::Quote(TEksportUtil::CleanValue(Value, QString()), QLatin1Char('"')) +
            QLatin1Char(','),
        false, QString(), false);
}

} // namespace

TFotoEksport::TFotoEksport(const ExportSelection &DataSet, QStringList &Lines)
    : dataSet(DataSet)
    , lines(Lines)
{
    // The default logger captures nothing and reads the current user when it is called, not when
    // the object is built.
    Log = [](const QString &FieldList, const QString &CprList) {
        auto record = CreateParagraf19Log(Bruger().GetAktuelSkoleKode().toInt(),
                                          QStringLiteral("Fotoeksport"));
        // Without a record there is nothing to fill in, and the export goes on unlogged.
        if (!record)
            return;
        record->SetAccessKind(2);
        // The comma has to match the one DataSetCprList joins with.
        record->AddPersonsDelimited(CprList, u',');
        // Upper case evens out the lists above, where "Adresse2" becomes "ADRESSE2". The record is
        // moved away on the next line, so all its fields must be set by now.
        record->AddField(QStringLiteral("exportedvalues"), FieldList.toUpper());
        TLogRepository().SendParagraf19Log(std::move(record));
    };
}

TFotoEksport::~TFotoEksport() = default;

void TFotoEksport::Execute(int Variant)
{
    // Numbers outside 1 to 4 leave lines, file name and log untouched. The default branch below
    // therefore means 4.
    if (Variant < 1 || Variant > 4)
        return;
    // Taken from the first row and needed before any variant runs, because startFile builds the
    // name from it. With no rows the code is empty.
    skolekode =
        dataSet.isEmpty() ? QString() : dataSet.value(0, QStringLiteral("SKOLEKODE")).toString();
    switch (Variant) {
    case 1:
        ExportVariant1();
        break;
    case 2:
        ExportVariant2();
        break;
    case 3:
        ExportVariant3();
        break;
    default:
        ExportVariant4();
        break;
    }
}

std::vector<ExportRow> TFotoEksport::rowsInOrder(bool ByName) const
{
    // Staff are sorted by surname, then first name; pupils follow the sort fields for the current
    // administration.
    return dataSet.sortedBy(ByName ? QStringLiteral("EFTERNAVN;FORNAVN")
                                   : TEksportUtil::GetSortFields(administration, true));
}

TAddressProtection TFotoEksport::protectionOf(const ExportRow &Row) const
{
    // With no Protection function set, every row gets a default-constructed result. With the one
    // from DatabaseProtection, each row costs a lookup.
    return Protection ? Protection(Row.text(QStringLiteral("CPRNR"))) : TAddressProtection();
}

void TFotoEksport::log(const char *FieldList) const
{
    // Logs the CPR numbers of the whole selection in one call. An empty Log function turns logging
    // off.
    if (Log)
        Log(QString::fromLatin1(FieldList), DataSetCprList(dataSet));
}

void TFotoEksport::startFile(const QString &Prefix)
{
    // The name is proposed even when the run fails.
    fileName = TEksportUtil::MakeFileName(Prefix, skolekode);
}

void TFotoEksport::addQuotedHeading()
{
    // The empty entry starts a new line before its fields are added, since the helpers receive the
    // list without a row index.
    lines.append(QString());
    fotoQuoted(lines, Skole.Skolekode);
    // The code appears twice: code 101 and name Byskolen give "101" and then "101 Byskolen". Skole
    // and Tidspunkt must be filled in before the run.
    fotoQuoted(lines, Skole.Skolekode + QLatin1Char(' ') + Skole.Navn);
    fotoQuoted(lines, Skole.Telefon);
    // In Qt formats MM is the month and mm the minutes, so the case of these letters matters.
    fotoQuoted(lines, Tidspunkt.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")));
}

// One layout serves pupils and staff. Staff also selects sorting by name, Short drops the birth
// date, and WithInitials adds a last field.
void TFotoEksport::addSemicolonLines(bool Staff, bool Short, bool WithInitials)
{
    for (const ExportRow &row : rowsInOrder(Staff)) {
        const TAddressProtection p = protectionOf(row);
        lines.append(QString());
        fotoField(lines, fotoInteger(row, "PID"));
        // Staff have no class, but the field is still written empty so that the names keep their
        // column.
        fotoField(lines, Staff ? QString() : row.text("KLASSEBETEGNELSE"));
        fotoField(lines, row.text("FORNAVN"));
        fotoField(lines, row.text("EFTERNAVN"));
        // The short layout has no town: two address fields where the others have three.
        TEksportUtil::AppendAddress(lines, row, p.Protected, Short ? 2 : 3, true, !Short);
        // A protected phone number leaves an empty field, so later columns do not shift.
        fotoField(lines, p.PhoneProtected ? QString() : row.text("TLF_HJEM"));
        if (!Short)
            fotoField(lines, TEksportUtil::FormatBirthDate(row));
        if (WithInitials)
            fotoField(lines, row.text("INITIALER"));
    }
}

void TFotoEksport::ExportVariant1()
{
    startFile(QStringLiteral("elever_"));
    log(EksportFelter::FotoElever);
    addSemicolonLines(false, false, false);
}

void TFotoEksport::ExportVariant2()
{
    startFile(QStringLiteral("skolefoto_"));
    log(EksportFelter::FotoElever);
    addSemicolonLines(false, true, false);
}

void TFotoEksport::ExportVariant3()
{
    startFile(QStringLiteral("Fotofil_"));
    log(EksportFelter::FotoElever3);
    addQuotedHeading();
    for (const ExportRow &row : rowsInOrder(false)) {
        const TAddressProtection p = protectionOf(row);
        lines.append(QString());
        fotoQuoted(lines, fotoInteger(row, "PID"));
        fotoQuoted(lines, row.text("KLASSEBETEGNELSE"));
        fotoQuoted(lines, row.text("EFTERNAVN"));
        fotoQuoted(lines, row.text("FORNAVN"));
        fotoQuoted(lines, TEksportUtil::FormatBirthDate(row));
        fotoQuoted(lines, ParentText(row, QStringLiteral("MOR"), QStringLiteral("EFTERNAVN")));
        fotoQuoted(lines, ParentText(row, QStringLiteral("MOR"), QStringLiteral("FORNAVN")));
        fotoQuoted(lines, ParentText(row, QStringLiteral("FAR"), QStringLiteral("EFTERNAVN")));
        fotoQuoted(lines, ParentText(row, QStringLiteral("FAR"), QStringLiteral("FORNAVN")));
        TEksportUtil::AppendQuotedAddress(lines, row, p.Protected, 3, true, true);
        fotoQuoted(lines, p.PhoneProtected ? QString() : row.text("TLF_HJEM"));
    }
}

void TFotoEksport::ExportVariant4()
{
    // Pupils have no separate fourth layout; 4 gives the same name prefix, log entry and lines as
    // 1.
    ExportVariant1();
}

void TFotoEksportPersonale::ExportVariant1()
{
    // Variants 1 and 4 for staff differ in this flag alone, which decides whether initials end
    // each line.
    Initialer = true;
    startFile(QStringLiteral("lærer_"));
    log(EksportFelter::FotoPersonale);
    addSemicolonLines(true, false, Initialer);
}

void TFotoEksportPersonale::ExportVariant2()
{
    startFile(QStringLiteral("skolefoto_lærer"));
    log(EksportFelter::FotoPersonale);
    addSemicolonLines(true, true, false);
}

void TFotoEksportPersonale::ExportVariant4()
{
    Initialer = false;
    startFile(QStringLiteral("lærer_"));
    log(EksportFelter::FotoPersonale);
    addSemicolonLines(true, false, Initialer);
}

void TFotoEksportPersonale::ExportVariant3()
{
    // The staff window has logged these rows already.
    startFile(QStringLiteral("Fotofil_lærer"));
    addQuotedHeading();
    for (const ExportRow &row : rowsInOrder(true)) {
        const TAddressProtection p = protectionOf(row);
        lines.append(QString());
        fotoQuoted(lines, fotoInteger(row, "PID"));
        fotoQuoted(lines, QString());
        fotoQuoted(lines, row.text("EFTERNAVN"));
        fotoQuoted(lines, row.text("FORNAVN"));
        // Five blanks stand in for the birth date and the four parent names of the pupil layout (1
        // + 4), so address and phone land in the same columns. A field added there needs a blank
        // here.
        TEksportUtil::AppendEmptyFields(lines, 5, true);
        TEksportUtil::AppendQuotedAddress(lines, row, p.Protected, 3, true, true);
        fotoQuoted(lines, p.PhoneProtected ? QString() : row.text("TLF_HJEM"));
    }
}

QString DataSetCprList(const ExportSelection &DataSet)
{
    // A selection without the column gives an empty list, and log still calls the logger with it.
    if (!DataSet.hasField(QStringLiteral("CPRNR")))
        return {};
    return DataSet.columnTexts(QStringLiteral("CPRNR")).join(QLatin1Char(','));
}

std::function<TAddressProtection(const QString &CprNr)> DatabaseProtection(db::Database &Database)
{
    // The query is created once and held by shared_ptr, because std::function needs a copyable
    // callable. Copies of the function share that query and keep it alive; the database must
    // outlive them.
    std::shared_ptr<db::Query> query =
        TEksportUtil::CreateQuery(Database, TEksportUtil::AddressProtectionSql());
    return [query](const QString &CprNr) {
        // The time is read at each call, so protection is judged at the moment a row is exported.
        return TEksportUtil::GetAddressProtection(*query, CprNr, QDateTime::currentDateTime());
    };
}

TFotoSkole AktuelFotoSkole()
{
    TFotoSkole skole;
    skole.Skolekode = Bruger().GetAktuelSkoleKode();
    // Without a current school, name and phone stay empty while the code is still set.
    if (const TSkole *s = Bruger().Skole.get()) {
        skole.Navn = s->Skolenavn;
        skole.Telefon = s->Tlfnr;
    }
    return skole;
}
