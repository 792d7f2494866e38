/*
 * Holds the settings of one set of books, draws and formats numbers from its series, and looks up
 * single accounts. Load fills the settings fields from two tables through the shared read
 * transaction, and RegnskabsId must be set before it because its queries filter on it. The setters
 * change a field and write it back at once in a transaction of their own. Series calls can join
 * the caller's transaction instead, and formatted numbers pass through UvoFormatSeriesNumber.
 * Accounts are read separately by TKonto, whose Loaded flag tells whether a row was found.
 */
#include "economy/core/uvo_config.h"

#include "core/db/database.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"

#include <QDir>
#include <stdexcept>

namespace {

QString withTrailingDelimiter(const QString &Folder)
{
    if (Folder.endsWith(u'/') || Folder.endsWith(u'\\'))
        return Folder;
    return Folder + QDir::separator();
}

QString missingSeriesText(const QString &Kode)
{
    return QStringLiteral("System fejl. Manglende serienr. række for :") + Kode;
}

QString settingsSelect()
{
    QStringList columns;
// The macro lists become column names here and field assignments in Load, so a name added to a
// list must be both a column of the query and a member of the class.
#define UVO_COLUMN(name) columns << QStringLiteral(#name);
    UVO_SETTINGS_INTEGERS(UVO_COLUMN)
    UVO_SETTINGS_FLAGS(UVO_COLUMN)
    UVO_SETTINGS_TEXTS(UVO_COLUMN)
#undef UVO_COLUMN
    columns.removeAll(QStringLiteral("EANNR"));
    // EANNR is taken off the list and selected as a constant under the same name, so that reading
    // it by name still works. PBSGEBYR_BELOEB is added by hand because Load reads it as a decimal,
    // apart from the lists.
    columns << QStringLiteral("PBSGEBYR_BELOEB")
            << QStringLiteral("CAST('' AS VARCHAR(1)) AS EANNR") << QStringLiteral("ID")
            << QStringLiteral("REGNSKABS_ID") << QStringLiteral("DELETED")
            << QStringLiteral("CREATED") << QStringLiteral("LASTUPDATE")
            << QStringLiteral("UDSPECIFICER_RABAT") << QStringLiteral("KREDITOR_BRUGER")
            << QStringLiteral("POSTKLADDE_BRUGBILAGSNR");
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM TUVOSYS_INDSTILLINGER WHERE REGNSKABS_ID = :REGNSKABS_ID AND "
                          "DELETED = 0");
}

// Runs Work in the caller's transaction (started when needed, never committed) or in one of its
// own that is committed after Work and rolled back when Work fails.
template <typename Work>
auto inSeriesTransaction(db::Database &Database, db::Transaction *Transaction, Work work)
{
    // No guard is used on the caller's transaction, so after a failure in Work the rollback is
    // left to the caller.
    if (Transaction) {
        Transaction->startIfNeeded();
        return work(*Transaction);
    }
    db::Transaction own(&Database);
    db::TransactionGuard guard(own);
    auto result = work(own);
    guard.commit();
    return result;
}

} // namespace

void (*TUvoConfig::ShowSettingsWindow)(QWidget *Owner) = nullptr;

TUvoConfig::TUvoConfig(db::Database *Database, db::Transaction *ReadTransaction)
    : db(Database)
    , read(ReadTransaction)
{}

db::Database &TUvoConfig::database() const
{
    if (!db)
        throw std::logic_error("Database not assigned");
    return *db;
}

db::Transaction &TUvoConfig::readTransaction() const
{
    if (!read)
        throw std::logic_error("Transaction not assigned to database");
    read->startIfNeeded();
    return *read;
}

void TUvoConfig::Load()
{
    db::Query q(database(), readTransaction(), settingsSelect());
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    q.execQuery();
    // Without a row the settings fields keep the values they had; the query for the dates further
    // down runs either way.
    if (!q.eof()) {
#define UVO_READ_INT(name) name = q.fieldByName(QStringLiteral(#name)).asInteger();
// A flag is true only for a stored 1; null, 0 and, for example, 2 all give false.
#define UVO_READ_FLAG(name)                                                                        \
    name = !q.fieldByName(QStringLiteral(#name)).isNull() &&                                       \
           q.fieldByName(QStringLiteral(#name)).asInteger() == 1;
#define UVO_READ_TEXT(name) name = q.fieldByName(QStringLiteral(#name)).asString();
        UVO_SETTINGS_INTEGERS(UVO_READ_INT)
        UVO_SETTINGS_FLAGS(UVO_READ_FLAG)
        UVO_SETTINGS_TEXTS(UVO_READ_TEXT)
#undef UVO_READ_INT
#undef UVO_READ_FLAG
#undef UVO_READ_TEXT
        PBSGEBYR_BELOEB = q.fieldByName(QStringLiteral("PBSGEBYR_BELOEB")).asDecimal(2);
        UseVoucherNumbers = true;
        // Asked of the field itself, while the query is still open on the row. The query is closed
        // before the two possible writes below, each of which uses its own transaction.
        const bool noAbTypeName = q.fieldByName(QStringLiteral("ABTYPE_DEFAULT_NAVN")).isNull();
        q.close();
        if (DEB_PERIODE_I_DAGE_U_POSTERING == 0)
            ResetDebPeriodeDage(365);
        if (noAbTypeName) {
            // Differs from every stored text, so that the default is written back.
            ABTYPE_DEFAULT_NAVN = QString();
            SetAbTypeDefaultNavn(QStringLiteral("%s"));
        }
    }
    q.close();
    q.setSQL(QStringLiteral("SELECT POSTERINGSDATO, START_REGNSKABSAAR, SLUT_REGNSKABSAAR, "
                            "FORRIGE_SLUT_REGNSKABSAAR FROM TUVOFI_REGNSKAB WHERE ID = "
                            ":REGNSKABS_ID AND DELETED = 0"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    q.execQuery();
    if (!q.eof()) {
        POSTERINGSDATO = q.fieldByName(QStringLiteral("POSTERINGSDATO")).asDate();
        START_REGNSKABSAAR = q.fieldByName(QStringLiteral("START_REGNSKABSAAR")).asDate();
        SLUT_REGNSKABSAAR = q.fieldByName(QStringLiteral("SLUT_REGNSKABSAAR")).asDate();
        FORRIGE_SLUT_REGNSKABSAAR =
            q.fieldByName(QStringLiteral("FORRIGE_SLUT_REGNSKABSAAR")).asDate();
    }
    q.close();
    if (Fagsystem == 3)
        WeeklySchoolFee = GetWeeklySchoolFee();
}

db::Decimal TUvoConfig::GetWeeklySchoolFee() const
{
    // Only database errors become a fee of 0; a missing database or transaction raises
    // logic_error, which passes this handler. A day without a price row also gives 0, from the
    // overload itself.
    try {
        return GetWeeklySchoolFee(QDate::currentDate());
    } catch (const EDBException &) {
        // A boarding school without prices still opens its economy.
    }
    return db::Decimal(0, 4);
}

db::Decimal TUvoConfig::GetWeeklySchoolFee(const QDate &Date) const
{
    // Both ends of a price period are included and a null end is open, so a row with neither date
    // covers every day. PRDATO occurs twice in the statement but is set once, by name.
    db::Query q(database(), readTransaction(),
                QStringLiteral("SELECT UGE_PRIS FROM TUVOFI_SKLPENGE_UGEPRIS SK WHERE "
                               "(SK.FRA_DATO <= :PRDATO OR SK.FRA_DATO IS NULL) AND "
                               "(SK.TIL_DATO >= :PRDATO OR SK.TIL_DATO IS NULL) AND "
                               "SK.DELETED = 0 AND SK.REGNSKABS_ID = :REGNSKABS_ID"));
    q.setParam(QStringLiteral("PRDATO"), Date);
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    q.execQuery();
    return q.eof() ? db::Decimal(0, 4) : q.field(0).asDecimal(4);
}

QString TUvoConfig::GetTemplateFolder() const
{
    return withTrailingDelimiter(TemplateFolder);
}

QString TUvoConfig::GetExportFolder() const
{
    return withTrailingDelimiter(PATH_EKSPORT);
}

QString TUvoConfig::GetPaymentImportFolder() const
{
    return withTrailingDelimiter(INDB_IMPORTMAPPE);
}

QString TUvoConfig::GetReportTemplateFolder() const
{
    // The inner call already ends in a delimiter, so the folder name can follow directly:
    // "Skabelon" becomes "Skabelon/Økonomi/" where the separator is a slash.
    return withTrailingDelimiter(GetTemplateFolder() + QStringLiteral("Økonomi"));
}

QString TUvoConfig::SenderLine(int Line) const
{
    switch (Line) {
    case 1:
        return SchoolName;
    case 2:
        return SchoolAddress;
    case 3: {
        // A school without a postal code is stored with 0.
        const QString code = SchoolPostalCode.trimmed() == QLatin1String("0")
                                 ? QString()
                                 : SchoolPostalCode.trimmed();
        const QString town = SchoolCity.trimmed();
        return code.isEmpty() || town.isEmpty() ? code + town : code + u' ' + town;
    }
    case 4:
        return SenderAddress3;
    case 5:
        return SenderAddress4;
    default:
        return {};
    }
}

void TUvoConfig::SetSender(const QString &Name, const QStringList &AddressLines,
                           const QString &PostalCode, const QString &Town)
{
    SchoolName = Name;
    SchoolAddress = AddressLines.value(0);
    SenderAddress3 = AddressLines.value(1);
    SenderAddress4 = AddressLines.value(2);
    SchoolPostalCode = PostalCode;
    SchoolCity = Town;
}

void TUvoConfig::ShowSettings(QWidget *Owner)
{
    // The pointer is null until the function that opens the window is assigned to it, and until
    // then the call does nothing.
    if (ShowSettingsWindow)
        ShowSettingsWindow(Owner);
}

// Sql must contain :REGNSKABS_ID and a parameter named as Param, because both are set here. The
// write is committed at once, apart from the shared read transaction.
void TUvoConfig::writeSetting(const QString &Sql, const char *Param, const QVariant &Value)
{
    db::Transaction tr(&database());
    db::TransactionGuard guard(tr);
    db::Query q(database(), tr, Sql);
    q.setParam(QString::fromLatin1(Param), Value);
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    q.execQuery();
    guard.commit();
}

void TUvoConfig::SetAbTypeDefaultNavn(const QString &Value)
{
    if (Value == ABTYPE_DEFAULT_NAVN)
        return;
    ABTYPE_DEFAULT_NAVN = Value;
    writeSetting(QStringLiteral("UPDATE TUVOSYS_INDSTILLINGER SET ABTYPE_DEFAULT_NAVN = "
                                ":ABTYPE_DEFAULT_NAVN WHERE REGNSKABS_ID = :REGNSKABS_ID"),
                 "ABTYPE_DEFAULT_NAVN", Value);
}

void TUvoConfig::SetKontoDatoNy(bool Value)
{
    SP_UVOKONTO_DATO_NY = Value;
    writeSetting(QStringLiteral("UPDATE TUVOSYS_INDSTILLINGER SET SP_UVOKONTO_DATO_NY = "
                                ":SP_UVOKONTO_DATO_NY WHERE REGNSKABS_ID = :REGNSKABS_ID AND "
                                "DELETED = 0"),
                 "SP_UVOKONTO_DATO_NY", Value ? 1 : 0);
}

void TUvoConfig::ResetDebPeriodeDage(int Value)
{
    DEB_PERIODE_I_DAGE_U_POSTERING = Value;
    writeSetting(QStringLiteral("UPDATE TUVOSYS_INDSTILLINGER SET DEB_PERIODE_I_DAGE_U_POSTERING "
                                "= :DEB_PERIODE WHERE REGNSKABS_ID = :REGNSKABS_ID AND "
                                "DELETED = 0"),
                 "DEB_PERIODE", 365);
}

void TUvoConfig::NextSeriesNumber(int Id, const QString &Kode, QString &Number, int Param1,
                                  bool Formatted, db::Transaction *Transaction, int Inc)
{
    // Number is assigned only when the whole call succeeds, so it keeps its old text if the series
    // is missing or the commit fails. In a caller's transaction the commit is still ahead when the
    // number is returned.
    Number = inSeriesTransaction(database(), Transaction, [&](db::Transaction &tr) {
        db::Query draw(database(), tr,
                       QStringLiteral("SELECT SN.FORMAT, SN.NAESTENR FROM "
                                      "SP_UVO_GEN_SERIENUMMER(:ID, :KODE, :INC, :REGNSKABS_ID, "
                                      ":PARAM1) SN"));
        draw.setParam(QStringLiteral("ID"), Id);
        draw.setParam(QStringLiteral("KODE"), Kode);
        draw.setParam(QStringLiteral("INC"), Inc);
        draw.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
        draw.setParam(QStringLiteral("PARAM1"), Param1);
        draw.execQuery();
        if (draw.eof())
            throw std::runtime_error(missingSeriesText(Kode).toStdString());
        const qint64 next = draw.fieldByName(QStringLiteral("NAESTENR")).asInt64();
        return Formatted ? UvoFormatSeriesNumber(
                               draw.fieldByName(QStringLiteral("FORMAT")).asString(), next)
                         : QString::number(next);
    });
}

void TUvoConfig::NextNumber(const QString &Kode, int Inc, QString &Number, int Param1,
                            bool Formatted, db::Transaction *Transaction)
{
    // Inc is the second argument here but the last one there. Both it and Param1 are ints, so a
    // swapped pair would still compile.
    NextSeriesNumber(0, Kode, Number, Param1, Formatted, Transaction, Inc);
}

void TUvoConfig::SeriesFormat(int Id, const QString &Kode, QString &Text,
                              db::Transaction *Transaction, int Number)
{
    Text = inSeriesTransaction(database(), Transaction, [&](db::Transaction &tr) {
        db::Query q(database(), tr,
                    QStringLiteral("SELECT SN.FORMAT FROM SP_UVO_SERIENUMMER(:ID, :KODE, "
                                   ":REGNSKABS_ID) SN"));
        q.setParam(QStringLiteral("ID"), Id);
        q.setParam(QStringLiteral("KODE"), Kode);
        q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
        q.execQuery();
        if (q.eof())
            throw std::runtime_error(missingSeriesText(Kode).toStdString());
        const QString format = q.field(0).asString();
        // A Number of 0 or less asks for the raw format: "F%.5d" comes back unchanged for 0, but
        // as "F00042" for 42.
        return Number <= 0 ? format : UvoFormatSeriesNumber(format, Number);
    });
}

bool TUvoConfig::CountBackSerialNumber(int Id, const QString &Kode, db::Transaction *Transaction,
                                       const QString &Value)
{
    return inSeriesTransaction(database(), Transaction, [&](db::Transaction &tr) {
        db::Query q(database(), tr,
                    QStringLiteral("SELECT SERIENR_NEDTALT FROM SP_UVO_NEDT_SERIENUMMER(:ID, "
                                   ":KODE, :VAERDI, :REGNSKABS_ID)"));
        q.setParam(QStringLiteral("ID"), Id);
        q.setParam(QStringLiteral("KODE"), Kode);
        q.setParam(QStringLiteral("VAERDI"), Value);
        q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
        q.execQuery();
        // No row gives false here; it does not raise, as it does when a number is drawn or a
        // format is read.
        return !q.eof() && q.field(0).asInteger() == 1;
    });
}

// Looks for conversions made of a percent sign, an optional minus, width and precision, and a
// letter; the accepted letters all insert Number in the same way, and other text is copied. For
// 42, "%-6.4dX" reads as left, width 6 and precision 4: "42" grows to "0042", is filled with two
// blanks on the right, and X follows.
QString UvoFormatSeriesNumber(const QString &Format, qint64 Number)
{
    QString out;
    for (int i = 0; i < Format.size(); ++i) {
        const QChar c = Format.at(i);
        if (c != u'%' || i + 1 >= Format.size()) {
            out += c;
            continue;
        }
        int j = i + 1;
        if (Format.at(j) == u'%') {
            out += u'%';
            i = j;
            continue;
        }
        bool left = false;
        if (Format.at(j) == u'-') {
            left = true;
            ++j;
        }
        int width = 0;
        while (j < Format.size() && Format.at(j).isDigit())
            width = width * 10 + Format.at(j++).digitValue();
        int precision = -1;
        if (j < Format.size() && Format.at(j) == u'.') {
            precision = 0;
            ++j;
            while (j < Format.size() && Format.at(j).isDigit())
                precision = precision * 10 + Format.at(j++).digitValue();
        }
        if (j >= Format.size() || !QStringLiteral("dusDUS").contains(Format.at(j))) {
            // Not a conversion we know: the text stays as written.
            out += c;
            continue;
        }
        QString digits = QString::number(qAbs(Number));
        // Zeros are added before the sign and blanks after it, so -42 with "%6.4d" becomes "0042",
        // then "-0042", then " -0042". Zeros come from the precision alone; a 0 in front of the
        // width is just another digit of it.
        if (precision > digits.size())
            digits = QString(precision - digits.size(), u'0') + digits;
        if (Number < 0)
            digits.prepend(u'-');
        if (digits.size() < width)
            digits = left ? digits + QString(width - digits.size(), u' ')
                          : QString(width - digits.size(), u' ') + digits;
        out += digits;
        i = j;
    }
    return out;
}

TKonto::TKonto(db::Database *Database, db::Transaction *ReadTransaction)
    : db(Database)
    , read(ReadTransaction)
{}

// The result is the position in this list, so its order must not change: Drift 0, Status 1,
// Overskrift 2, Sum 3. The comparison is exact, and an unknown or differently cased name gives 4.
int TKonto::KindOf(const QString &TypeName)
{
    static const QStringList names = {QStringLiteral("Drift"), QStringLiteral("Status"),
                                      QStringLiteral("Overskrift"), QStringLiteral("Sum")};
    const int index = names.indexOf(TypeName);
    return index < 0 ? 4 : index;
}

void TKonto::Load()
{
    // Cleared first, so a failure or a missing row leaves it false. The other fields then keep
    // what they held before, so test Loaded before using them. The inner join also drops an
    // account whose type row is missing.
    Loaded = false;
    if (!db || !read)
        throw std::logic_error("Database not assigned");
    read->startIfNeeded();
    db::Query q(*db, *read,
                QStringLiteral("SELECT K.ID, K.KONTONR, K.BESKRIVELSE1 AS BESKRIVELSE, "
                               "K.FRA_KONTONR, K.TIL_KONTONR, K.SPAERRET, K.BUDGET, KT.NAVN AS "
                               "KONTOTYPE FROM TUVOFI_KONTO K INNER JOIN TUVOFI_KONTOTYPE KT ON "
                               "KT.ID = K.KONTOTYPE_ID WHERE K.REGNSKABS_ID = :REGNSKABS_ID AND "
                               "K.ID = :KONTO_ID AND K.DELETED = 0"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.setParam(QStringLiteral("KONTO_ID"), Id);
    q.execQuery();
    if (q.eof())
        return;
    KONTONR = q.fieldByName(QStringLiteral("KONTONR")).asString();
    BESKRIVELSE = q.fieldByName(QStringLiteral("BESKRIVELSE")).asString();
    FRA_KONTONR = q.fieldByName(QStringLiteral("FRA_KONTONR")).asInteger();
    TIL_KONTONR = q.fieldByName(QStringLiteral("TIL_KONTONR")).asInteger();
    SPAERRET = q.fieldByName(QStringLiteral("SPAERRET")).asInteger() == 1;
    BUDGET = q.fieldByName(QStringLiteral("BUDGET")).asDecimal(2);
    KONTOTYPE = q.fieldByName(QStringLiteral("KONTOTYPE")).asString();
    Kind = KindOf(KONTOTYPE);
    Loaded = true;
}

// Returns null both when there is no economy system and when the account is not found; database
// errors still raise. The account holds pointers to the system's objects, so calling Load on it
// again needs the system to be alive.
std::unique_ptr<TKonto> LoadKonto(int KontoId)
{
    TVindropOkonomiSystem *system = OkonomiSystem();
    if (!system)
        return nullptr;
    auto konto = std::make_unique<TKonto>(&system->Database(), &system->ReadTransaction());
    konto->Id = KontoId;
    konto->Load();
    return konto->Loaded ? std::move(konto) : nullptr;
}
