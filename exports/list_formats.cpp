/*
 * Turns pupil rows into the text lines of several list layouts and hands them to the export
 * catalogue. A line function makes one line from one row; a producer logs its field list, picks a
 * file name, walks the selection and appends the lines to Run.Lines for the common write step. The
 * PISA producer leaves this path: it runs its own statement, writes its own file and tells the
 * user the outcome itself. The BOSS producer takes finished lines from a database procedure. Run
 * must arrive with LogExport set, and with Database set for the producers that query.
 */
#include "exports/list_formats.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/user/bruger.h"
#include "exports/codepage.h"
#include "exports/export_selection.h"
#include "exports/export_util.h"
#include "exports/library_exports.h"
#include "printing/variables/print_values.h"
#include "shell/dialog_service.h"

#include <QDir>
#include <QSaveFile>

namespace EksportFelter {
// These lists are the texts sent to the log and do not steer the line functions: a column added to
// a layout has to be added here by hand too.
const char *const Approach = "KLASSEBETEGNELSE,FORNAVN,EFTERNAVN,ADRESSE1,ADRESSE2,POSTNR,BYNAVN";
const char *const Xinfo =
    "FORNAVN,EFTERNAVN,SKOLEKODE,KLASSEBETEGNELSE,FOEDSELSDATO,CPRNR,TLFNRBESK";
const char *const JogMan = "FØDSELSDAG,KØN,FORNAVN,EFTERNAVN,KLASSEBETEGNELSE";
const char *const Pisa = "KØN,MODERSMÅL,NAVN,CPRNR,KLASSEBETEGNELSE,LAND,KLASSETRIN";
// This list also becomes the heading of the file, so its 23 names must stay in the order in which
// SkoleIntraLine adds its 23 fields. A comma inside a name would split it into two columns.
const char *const SkoleIntra =
    "CPR-nr,Efternavn,Fornavn,Adresse1,Adresse2,PostnrBynavn,Tlf_hjem,Klassebetegnelse,Skolekode,"
    "FarCprnr,FarEfternavn,FarFornavn,MorCprnr,MorEfternavn,MorFornavn,Klassetrin,Skoledistrikt,"
    "Klassebetegnelse,Skolenavn,SkoleEjerforhold,Personkomkode,Komkod_sep_5,Alder";
// Split into the heading as well, so the 11 names must match the 11 fields of SundskolenettetLine
// in number and order.
const char *const Sundskolenettet = "Bruger-Id,Kommune,Kommune-Id,Skole,Skole-Id,Køn,CPR Nr.,Navn,"
                                    "Skolestart,Fødselsdato,Klassebetegnelse";
const char *const Boss = "CPRNR,FORNAVN,EFTERNAVN,ADRESSE1,ADRESSE2,POSTNR,BYNAVN,FRA_DATO,"
                         "TLF_HJEM,TLF_MOBIL,EMAIL";
} // namespace EksportFelter

namespace {

// The field lists hold letters beyond Latin-1's ASCII half: they are UTF-8 in the source.
QString listFields(const char *Fields)
{
    return QString::fromUtf8(Fields);
}

class LineBuilder
{
public:
    LineBuilder &field(const QString &Value)
    {
        TEksportUtil::AppendField(line, Value, true, QStringLiteral(";"), false);
        return *this;
    }
    QString text() const { return line.value(0); }

private:
    QStringList line{QString()};
};

// A null gives an empty field, not the 0 that toLongLong would make of it. The number is written
// without grouping, so 8000 is "8000".
QString listInteger(const ExportRow &Row, const char *Name)
{
    return Row.isNull(Name) ? QString() : QString::number(Row.value(Name).toLongLong());
}

// Dates in the layouts read the same on every machine.
QString listDate(const ExportRow &Row, const char *Name)
{
    const QVariant v = Row.value(Name);
    if (Row.isNull(Name))
        return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return ExportShortDate(v.toDate());
    return v.toString();
}

// Scans from the end past anything that is not a digit, so "010203-1234" gives "4" and a text
// without digits gives an empty string.
QString lastDigitOf(const QString &CprNr)
{
    for (qsizetype i = CprNr.size() - 1; i >= 0; --i)
        if (CprNr[i].isDigit())
            return CprNr.mid(i, 1);
    return {};
}

} // namespace

QString ApproachLine(const ExportRow &Row)
{
    return LineBuilder()
        .field(Row.text("KLASSEBETEGNELSE"))
        .field(Row.text("FORNAVN"))
        .field(Row.text("EFTERNAVN"))
        .field(Row.text("ADRESSE1"))
        .field(Row.text("ADRESSE2"))
        .field(listInteger(Row, "POSTNR"))
        .field(Row.text("BYNAVN"))
        .text();
}

// Gives 11 fields whatever the protection: a protected phone or address leaves its fields empty,
// so the later columns keep their places. The name goes out joined in the first field and again
// split in the last two.
QString XinfoLine(const ExportRow &Row, bool AddressProtected, bool PhoneProtected)
{
    LineBuilder line;
    line.field(Row.text("FORNAVN") + QLatin1Char(' ') + Row.text("EFTERNAVN"))
        .field(Row.text("SKOLEKODE"))
        .field(Row.text("KLASSEBETEGNELSE"))
        .field(listDate(Row, "FOEDSELSDATO"))
        .field(Row.text("CPRNR"))
        .field(PhoneProtected ? QString() : Row.text("TLF_HJEM"));
    if (AddressProtected) {
        line.field({}).field({}).field({});
    } else {
        QString address = Row.text("ADRESSE1");
        if (!Row.isNull("ADRESSE2"))
            address += QStringLiteral(", ") + Row.text("ADRESSE2");
        line.field(address).field(listInteger(Row, "POSTNR")).field(Row.text("BYNAVN"));
    }
    return line.field(Row.text("FORNAVN")).field(Row.text("EFTERNAVN")).text();
}

QString JogManKoen(const QString &CprNr)
{
    const QString digit = lastDigitOf(CprNr);
    if (digit.isEmpty())
        return {};
    return digit.toInt() % 2 == 1 ? QStringLiteral("D") : QStringLiteral("p");
}

QString JogManLine(const ExportRow &Row)
{
    // The sex comes from the CPR number here, not from the KON field that SundskolenettetLine
    // reads.
    return LineBuilder()
        .field(TEksportUtil::FormatBirthDate(Row))
        .field(JogManKoen(Row.text("CPRNR")))
        .field(Row.text("FORNAVN"))
        .field(Row.text("EFTERNAVN"))
        .field(Row.text("KLASSEBETEGNELSE"))
        .text();
}

QString SkoleIntraHeading()
{
    // The commas become semicolons and one more is added at the end, since the pupil lines also
    // close their last field with a separator.
    return listFields(EksportFelter::SkoleIntra).split(QLatin1Char(',')).join(QLatin1Char(';')) +
           QLatin1Char(';');
}

QString SkoleIntraLine(const ExportRow &Row)
{
    const QString postBy =
        (listInteger(Row, "POSTNR") + QLatin1Char(' ') + Row.text("BYNAVN")).trimmed();
    return LineBuilder()
        .field(Row.text("CPRNR"))
        .field(Row.text("EFTERNAVN"))
        .field(Row.text("FORNAVN"))
        .field(Row.text("ADRESSE1"))
        .field(Row.text("ADRESSE2"))
        .field(postBy)
        .field(Row.text("TLF_HJEM"))
        .field(Row.text("KLASSEBETEGNELSE"))
        .field(Row.text("SKOLEKODE"))
        .field(ParentText(Row, QStringLiteral("FAR"), QStringLiteral("CPRNR")))
        .field(ParentText(Row, QStringLiteral("FAR"), QStringLiteral("EFTERNAVN")))
        .field(ParentText(Row, QStringLiteral("FAR"), QStringLiteral("FORNAVN")))
        .field(ParentText(Row, QStringLiteral("MOR"), QStringLiteral("CPRNR")))
        .field(ParentText(Row, QStringLiteral("MOR"), QStringLiteral("EFTERNAVN")))
        .field(ParentText(Row, QStringLiteral("MOR"), QStringLiteral("FORNAVN")))
        .field(Row.text("KLASSETRIN"))
        .field(Row.text("SKOLEDISTRIKT"))
        .field(Row.text("KLASSEBETEGNELSE"))
        .field(Row.text("SKOLENAVN"))
        .field(Row.text("SKOLEEJERFORHOLDBETEGNELSE"))
        .field(Row.text("PERSONKOMKOD"))
        .field(Row.text("KOMKOD_SEP_5"))
        .field(listInteger(Row, "ALDER"))
        .text();
}

QString SundskolenettetHeading()
{
    LineBuilder line;
    for (const QString &name : listFields(EksportFelter::Sundskolenettet).split(QLatin1Char(',')))
        line.field(name);
    return line.text();
}

QString SkolestartTekst(int Skoleaar, const QVariant &Klassetrin)
{
    if (Klassetrin.isNull() || !Klassetrin.isValid() || Klassetrin.toString().trimmed().isEmpty())
        return {};
    // A grade that is not a whole number, such as "3A", gives an empty text instead of a wrong
    // year.
    bool ok = false;
    const int trin = Klassetrin.toString().trimmed().toInt(&ok);
    if (!ok)
        return {};
    // With school year 2024, grade 3 gives "2021 (3)" and grade 0 gives "2024 (0)".
    return QStringLiteral("%1 (%2)").arg(Skoleaar - trin).arg(trin);
}

QString SundskolenettetLine(const ExportRow &Row, const QHash<int, QString> &Kommuner, int Skoleaar)
{
    const int kon = Row.value("KON").toInt();
    const QString kommune = Row.isNull("SKOLE_BELIGKOMKODE")
                                ? QString()
                                : Kommuner.value(Row.value("SKOLE_BELIGKOMKODE").toInt());
    // The first column, Bruger-Id, is left empty but must be there, or the values would slide one
    // column to the left under the heading.
    return LineBuilder()
        .field(QString())
        .field(kommune)
        .field(listInteger(Row, "SKOLE_BELIGKOMKODE"))
        .field(Row.text("SKOLENAVN"))
        .field(Row.text("SKOLEKODE"))
        .field(kon == 1   ? QStringLiteral("K")
               : kon == 2 ? QStringLiteral("M")
                          : QString())
        .field(FormatCprForPrint(Row.text("CPRNR")))
        .field(Row.text("FORNAVN") + QLatin1Char(' ') + Row.text("EFTERNAVN"))
        .field(SkolestartTekst(Skoleaar,
                               Row.isNull("KLASSETRIN") ? QVariant() : Row.value("KLASSETRIN")))
        .field(listDate(Row, "FOEDSELSDATO"))
        .field(Row.text("KLASSEBETEGNELSE"))
        .text();
}

QString PisaLine(const TPisaRow &Row)
{
    const auto clean = [](const QString &v) {
        return TEksportUtil::CleanValue(v, QStringLiteral(";"));
    };
    // The tenth digit; a shorter number gives its last digit, none an empty sex.
    const QString digit = Row.CprNr.size() >= 10 && Row.CprNr[9].isDigit() ? Row.CprNr.mid(9, 1)
                                                                           : lastDigitOf(Row.CprNr);
    const QString koen = digit.isEmpty()          ? QString()
                         : digit.toInt() % 2 == 1 ? QStringLiteral("Dreng")
                                                  : QStringLiteral("Pige");
    // A missing code counts as no other mother tongue. Without the null test toInt would give 0,
    // which differs from 182, and the pupil would be marked 1.
    const bool andetModersmaal = !Row.ModersmaalKode.isNull() && Row.ModersmaalKode.isValid() &&
                                 Row.ModersmaalKode.toInt() != 182;
    const int skoletype = Row.SkoletypeId == 123 || Row.SkoletypeId == 124 ? 2 : 1;
    // The first call fills %1 to %4 together; the later calls take the lowest markers still left,
    // so the school type lands in %5, the mother tongue in %6, and country and grade in %7 and %8.
    // Changing the order of the calls moves the columns.
    return QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8")
        .arg(clean(Row.Navn), clean(Row.CprNr), koen, clean(Row.Betegnelse))
        .arg(skoletype)
        .arg(andetModersmaal ? 1 : 0)
        .arg(clean(Row.Land), Row.Klassetrin.isNull() ? QString() : Row.Klassetrin.toString());
}

QString PisaSql(const QList<int> &PersonIds)
{
    // A pupil needs a class with STAMKLASSE 1 and a membership that covers the work date, both
    // ends included; an empty end date counts as still running. The country is a left join, so a
    // pupil without one stays in the list. ExportPisa does not read KLASSESPOR, EFTERNAVN and
    // FORNAVN, but a DISTINCT select can sort only by what it selects. With no ids the condition
    // is "1 = 0" and no rows come.
    return QStringLiteral(
               "SELECT DISTINCT P.FORNAVN || ' ' || P.EFTERNAVN AS NAVN, H.BETEGNELSE, P.CPRNR, "
               "H.KLASSETRIN, S.SKOLETYPEID, P.MODERSMAAL_KODE, L.NAVN AS LAND, H.KLASSESPOR, "
               "P.EFTERNAVN, P.FORNAVN FROM TPERSON P "
               "INNER JOIN TELEVTILHOLD ETH ON ETH.ELEVID = P.ID AND ETH.FRA_DATO <= :WORKDATE "
               "AND (ETH.TIL_DATO IS NULL OR ETH.TIL_DATO >= :WORKDATE) "
               "INNER JOIN THOLD H ON H.ID = ETH.HOLDID AND H.STAMKLASSE = 1 "
               "INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
               "INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID "
               "LEFT JOIN TLANDE L ON L.ID = P.OPRINDELSESLAND_KODE WHERE ") +
           PersonIdCondition(QStringLiteral("P.ID"), PersonIds) +
           QStringLiteral(" ORDER BY H.KLASSETRIN, H.KLASSESPOR, P.EFTERNAVN, P.FORNAVN");
}

QString PisaFileName(const QDate &Day)
{
    return QStringLiteral("pisa_") + ExportShortDate(Day) + QStringLiteral(".csv");
}

void ExportApproach(TEksportRun &Run)
{
    Run.LogExport(listFields(EksportFelter::Approach));
    Run.FileName = QStringLiteral("elever.csv");
    for (const ExportRow &row :
         Run.Selection->sortedBy(TEksportUtil::GetSortFields(Run.IsAdministration, true)))
        Run.Lines.append(ApproachLine(row));
}

void ExportXinfo(TEksportRun &Run)
{
    Run.LogExport(listFields(EksportFelter::Xinfo));
    Run.FileName = QStringLiteral("elever.csv");
    for (const ExportRow &row : Run.Selection->inOrder()) {
        // Calling an unset Protection would throw, so the row then gets the values of a default
        // TAddressProtection.
        const TAddressProtection p =
            Run.Protection ? Run.Protection(row.text("CPRNR")) : TAddressProtection();
        Run.Lines.append(XinfoLine(row, p.Protected, p.PhoneProtected));
    }
}

void ExportJogMan(TEksportRun &Run)
{
    Run.LogExport(listFields(EksportFelter::JogMan));
    // The school code is that of the first row in the selection's own order, before the sorting
    // below. An empty selection gives "jogman_.csv"; the test keeps at(0) from being asked for a
    // missing row.
    Run.FileName = QStringLiteral("jogman_") +
                   (Run.Selection->isEmpty() ? QString() : Run.Selection->at(0).text("SKOLEKODE")) +
                   QStringLiteral(".csv");
    for (const ExportRow &row :
         Run.Selection->sortedBy(TEksportUtil::GetSortFields(Run.IsAdministration, true)))
        Run.Lines.append(JogManLine(row));
}

void ExportSkoleIntra(TEksportRun &Run)
{
    Run.LogExport(listFields(EksportFelter::SkoleIntra));
    Run.FileName = QStringLiteral("skoleintra.csv");
    Run.Lines.append(SkoleIntraHeading());
    for (const ExportRow &row : Run.Selection->inOrder())
        Run.Lines.append(SkoleIntraLine(row));
}

void ExportSundskolenettet(TEksportRun &Run, int Sex)
{
    const QHash<int, QString> kommuner = KommuneNavne(*Run.Database);
    Run.LogExport(listFields(EksportFelter::Sundskolenettet));
    Run.FileName = Sex == 2 ? QStringLiteral("ssn-drenge.csv") : QStringLiteral("ssn-piger.csv");
    Run.Lines.append(SundskolenettetHeading());
    // One run covers one sex: a pupil with an empty KON is left out. The codes agree with
    // SundskolenettetLine, which writes 2 as "M" and 1 as "K".
    for (const ExportRow &row : Run.Selection->inOrder())
        if (!row.isNull("KON") && row.value("KON").toInt() == Sex)
            Run.Lines.append(SundskolenettetLine(row, kommuner, Bruger().Skoleaar));
}

void ExportPisa(TEksportRun &Run)
{
    // Set before anything can fail, so that the common write step stays out also when the run ends
    // early.
    Run.WroteItself = true;
    // Parsed before the file is opened: a part that is not a whole number raises here, with
    // nothing written yet.
    const QList<int> ids = ParsePersonIds(Run.PersonIds);
    QString path = Run.Folder;
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    path += PisaFileName(QDate::currentDate());
    const QString openFailed =
        QStringLiteral("En fil med sammen navn og placering er åben. Luk filen og prøv igen.\r\n"
                       "Data kan ikke eksporteres.");
    // QSaveFile writes to a temporary file and puts it in place at commit, so a run that fails or
    // raises before that leaves an earlier file of the same name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Dialogs().error(openFailed);
        Run.Failed = true;
        return;
    }
    Run.LogExport(listFields(EksportFelter::Pisa));
    db::DataSet rows(Run.Database, Run.Database->defaultTransaction());
    rows.setSelectSQL(PisaSql(ids));
    rows.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    rows.open();
    const ExportSelection selection = ExportSelection::FromDataSet(rows);
    rows.close();
    QByteArray bytes;
    for (const ExportRow &row : selection.inOrder()) {
        TPisaRow pisa;
        pisa.Navn = row.text("NAVN");
        pisa.CprNr = row.text("CPRNR");
        pisa.Betegnelse = row.text("BETEGNELSE");
        pisa.SkoletypeId = row.value("SKOLETYPEID").toInt();
        pisa.ModersmaalKode =
            row.isNull("MODERSMAAL_KODE") ? QVariant() : row.value("MODERSMAAL_KODE");
        pisa.Land = row.text("LAND");
        pisa.Klassetrin = row.isNull("KLASSETRIN") ? QVariant() : row.value("KLASSETRIN");
        // The line ends are written out as CR LF because the file is opened without text mode,
        // which would otherwise translate them on Windows.
        bytes += EncodeWindows1252(PisaLine(pisa)) + "\r\n";
    }
    // A short write skips the commit, so a half-written list does not replace the file in the
    // folder.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        Dialogs().error(openFailed);
        Run.Failed = true;
        return;
    }
    Dialogs().information(QStringLiteral("Data er eksporteret til: ") +
                          QDir::toNativeSeparators(path));
}

void ExportBoss(TEksportRun &Run)
{
    Run.LogExport(listFields(EksportFelter::Boss));
    Run.FileName = QStringLiteral("BOSS.txt");
    db::DataSet rows(Run.Database, Run.Database->defaultTransaction());
    // The procedure builds the whole line, so the layout is decided in the database and the field
    // list logged above has to be kept in step with it by hand.
    rows.setSelectSQL(
        QStringLiteral("SELECT OUTPUT_LINIE FROM BOSS_EKSPORT(:SKOLE_ID, :DATO, :ELEV_IDS)"));
    rows.setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    rows.setParam(QStringLiteral("DATO"), Bruger().Arbejdsdato);
    rows.setParam(QStringLiteral("ELEV_IDS"), Run.PersonIds);
    rows.open();
    for (int r = 0; r < rows.recordCount(); ++r)
        Run.Lines.append(rows.value(r, 0).toString());
    rows.close();
}
