/*
 * Prints and designs letters and labels for pupils or their custodians. OpenData checks the ids,
 * selects the pupils, applies the sibling filter, leaves one row for each recipient in Modtagere
 * and records whom the print reaches. NextVariables then passes one row at a time to the report
 * engine through SetVariables, and CloseData drops the rows. DefineData uses the same SetVariables
 * with row -1, so designer and print define the same names. The row counter is valid only after
 * OpenData has reset it.
 */
#include "printing/letters/udskrift_post.h"

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_repository.h"
#include "core/pictures/billede_service.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/controller/udskrift_sortering.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/letters/recipients.h"

#include <QDate>
#include <stdexcept>

namespace {

// The result columns of the pupil query, built once. Rows are later looked up by these names, so a
// column that SetVariables reads has to be listed here; where an entry has an alias, the alias is
// the field's name. TILKNYTNING is missing on purpose, because PupilSelect adds it only for a
// group.
const QStringList &selectedColumns()
{
    static const QStringList columns = {"PID",
                                        "CPRNR",
                                        "FORNAVN",
                                        "EFTERNAVN",
                                        "ADRESSE1",
                                        "ADRESSE2",
                                        "POSTNR",
                                        "BYNAVN",
                                        "ELEVNUMMER",
                                        "FOEDSELSDATO",
                                        "SKOLEDISTRIKT",
                                        "SKOLEKOD",
                                        "KLASSEBETEGNELSE",
                                        "KLASSETYPE",
                                        "KLASSETRIN",
                                        "KLASSESPOR",
                                        "MODTAGELSESKLASSE",
                                        "BEFORDRING_HS_KM",
                                        "BEFORDRING_HS_RUTENR",
                                        "BEFORDRING_HS_ZONER",
                                        "BEFORDRING_HS_KODE",
                                        "BEFORDRING_SI_KM",
                                        "BEFORDRING_SI_RUTENR",
                                        "BEFORDRING_SI_ZONER",
                                        "BEFORDRING_SI_KODE",
                                        "BEFORDRING_FARLIGSKOLEVEJ",
                                        "UNI_LOGIN",
                                        "UNI_LOGIN_IS_FIXED",
                                        "KALDENAVN",
                                        "NVNADRBESKHAENSTART",
                                        "NVNADRBESK_LISTER",
                                        "STATUS",
                                        "MORCPRNR",
                                        "MORFORNAVN",
                                        "MOREFTERNAVN",
                                        "MORADRESSE1",
                                        "MORADRESSE2",
                                        "MORPOSTNR",
                                        "MORPOSTBY",
                                        "MORSTATUS",
                                        "MORPOSTMODTAGER",
                                        "0 AS MORTLFNRBESK",
                                        "FARCPRNR",
                                        "FARFORNAVN",
                                        "FAREFTERNAVN",
                                        "FARADRESSE1",
                                        "FARADRESSE2",
                                        "FARPOSTNR",
                                        "FARPOSTBY",
                                        "FARSTATUS",
                                        "FARPOSTMODTAGER",
                                        "0 AS FARTLFNRBESK",
                                        "TLFBESK AS TLFNRBESK",
                                        "TLFNRBESK_LISTER",
                                        "LAERERAKTIV",
                                        "LARERSLETTET",
                                        "LAERERFORNAVN",
                                        "LAEREREFTERNAVN",
                                        "LAERERMAIL",
                                        "UNIC_HASH",
                                        "ELEVKLASSETRIN"};
    return columns;
}

QString nullText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Null and text that is no number both give an empty string, so an unknown distance is not printed
// as 0. Fifteen significant digits hide the binary rounding of a double: 2.5 gives "2.5" and 7
// gives "7", without trailing zeros.
QString numberText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : QString();
}

// Null converts to 0 and so counts as "False". A caller that wants an empty value for a missing
// row has to handle that itself, as SetVariables does.
QString booleanText(const QVariant &v)
{
    return v.toInt() != 0 ? QStringLiteral("True") : QStringLiteral("False");
}

// The engine is given dates as eight digits: 10 March 2014 becomes 20140310. A null or invalid
// date becomes empty.
QString dateText(const QVariant &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

} // namespace

// Enough for designing, where no pupils are needed. The longer constructors build on this one and
// add the ids and the group.
TUdskriftPost::TUdskriftPost(QWidget *parentHandle, bool tilForaeldre)
    : TUdskrift(parentHandle, 1)
    , TilForaeldre(tilForaeldre)
{}

TUdskriftPost::TUdskriftPost(QWidget *parentHandle, const QStringList &personIds, bool tilForaeldre)
    : TUdskriftPost(parentHandle, tilForaeldre)
{
    PersonIds = personIds;
}

TUdskriftPost::TUdskriftPost(QWidget *parentHandle, const QStringList &personIds, bool tilForaeldre,
                             int gruppeId)
    : TUdskriftPost(parentHandle, personIds, tilForaeldre)
{
    // Any value but 0 turns on the group join in PupilSelect and the extra parameter in OpenData.
    GruppeId = gruppeId;
}

TUdskriftPost::~TUdskriftPost() = default;

std::unique_ptr<TUdskriftController> TUdskriftPost::CreateController()
{
    // The base class makes the controller, and only the sibling choice is adjusted here. Without a
    // current school the filter is offered.
    auto controller = TUdskrift::CreateController();
    // An administration prints for its schools, where siblings are no concern of its own.
    controller->ShowSiblingFilter = !(Bruger().Skole && Bruger().Skole->Forvaltning);
    return controller;
}

void TUdskriftPost::DefineData()
{
    TUdskrift::DefineData();
    Job->LlSetOption(10, 1);
    // Row -1 stands for the sample, so the names are known to the engine before any pupil has been
    // loaded.
    SetVariables(-1);
}

// The group adds three things that belong together: the column, the join with its condition, and
// the parameter GRUPPEID, which OpenData sets under the same test. The order clause is appended as
// it is and has to bring its own leading space.
QString TUdskriftPost::PupilSelect(const QString &OrderBy) const
{
    QString sql = QStringLiteral("SELECT ") + selectedColumns().join(QStringLiteral(", "));
    if (GruppeId != 0)
        sql += QStringLiteral(", GPR.TILKNYTNING");
    // The procedure takes the whole id list as one comma-separated text parameter. With a group,
    // the inner join also drops pupils on the list who have no relation to that group.
    sql += QStringLiteral(" FROM SP_SEARCH_SPECIAL(:ELEVLISTE, :AWORKDATE) P");
    if (GruppeId != 0)
        sql += QStringLiteral(" INNER JOIN TGRUPPEPERSONRELATION GPR ON GPR.PERSONID = P.PID "
                              "WHERE GPR.GRUPPEID = :GRUPPEID");
    return sql + OrderBy;
}

void TUdskriftPost::OpenData()
{
    // Every id is checked before the database is asked, and the first bad one ends the print with
    // an exception. The whole trimmed text has to be an integer: " 2001 " passes as 2001, while
    // "2002 OR 1=1", an empty text and a number too large for int do not.
    QStringList ids;
    for (const QString &id : PersonIds) {
        bool ok = false;
        id.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(TDMCommon::IdListError(id).toStdString());
        ids << id.trimmed();
    }

    Title = Controller->Navn;
    TDM &dm = DM();
    db::DataSet pupils(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    // Without a chosen sorting the query gets no order clause, and the rows come as the database
    // returns them.
    pupils.setSelectSQL(
        PupilSelect(Controller->Sortering ? Controller->Sortering->GetOrderBy() : QString()));
    pupils.setParam(QStringLiteral("ELEVLISTE"), ids.join(u','));
    pupils.setParam(QStringLiteral("AWORKDATE"), Bruger().Arbejdsdato);
    if (GruppeId != 0)
        pupils.setParam(QStringLiteral("GRUPPEID"), GruppeId);
    pupils.open();
    // The rows are copied so that the query can be closed at once; the filter and the recipients
    // work on the copy.
    working.CopyFrom(pupils);
    pupils.close();

    // Letters go to the address they are sent to, protected or not; the lists' rules on
    // protected addresses and secret numbers do not apply.
    PupilPrintData().ApplyPrintRestrictions(working, true, false, false, true,
                                            Controller->SiblingFilter);
    // Collected after the sibling filter, so a pupil it removed is not recorded, and before the
    // recipients are formed, while the rows are still pupils. Clearing first keeps a second print
    // with the same object from naming the people of the first.
    LoggedCprNumbers.clear();
    for (int row = 0; row < working.RecordCount(); ++row) {
        const QString cpr = working.Text(row, QStringLiteral("CPRNR")).trimmed();
        // Rows without a number are skipped, and a pupil who occurs twice is named once.
        if (!cpr.isEmpty() && !LoggedCprNumbers.contains(cpr))
            LoggedCprNumbers << cpr;
    }
    QStringList custodians;
    // The number of rows can change here: a pupil whose parents live apart becomes two recipients,
    // while parents who live together share one. The custodians addressed are returned separately
    // for the record.
    letters::BuildRecipients(working, TilForaeldre, Modtagere, &custodians);
    working.Clear();
    if (TilForaeldre)
        for (const QString &cpr : custodians)
            if (!LoggedCprNumbers.contains(cpr))
                LoggedCprNumbers << cpr;
    // Written once the recipients are known, so that it names whom the print reaches.
    if (!LoggedCprNumbers.isEmpty())
        LogPrintJobParagraf19(Controller->Navn, GetUdskriftId(),
                              QStringLiteral("Udskrift af etiketter"), LoggedCprNumbers.join(u','));
    current = 0;
}

void TUdskriftPost::CloseData()
{
    Modtagere.Clear();
    working.Clear();
    current = 0;
}

// Defines the current row and tells whether another follows. With two rows the calls return true
// and then false. With none, the first call still defines row 0, which SetVariables treats as
// empty, and returns false, so one blank label is printed.
bool TUdskriftPost::NextVariables()
{
    SetVariables(current);
    ++current;
    return current < Modtagere.RecordCount();
}

QString TUdskriftPost::pictureFile(int row)
{
    // The picture is fetched only when the pupil has a key and the chosen template uses the
    // picture, which spares a fetch for each recipient of a template without one.
    const QString key = Modtagere.Text(row, QStringLiteral("UNIC_HASH")).trimmed();
    if (key.isEmpty() || !IsUsed(QStringLiteral("Modtager.Billede")))
        return QString();
    try {
        TBilledeService service(key, true);
        return service.GetPrintFileName();
    } catch (const std::exception &) {
        // A picture that cannot be fetched leaves its place empty; the print goes on.
        return QString();
    }
}

// These are real values even in the designer, since they come from the current user's school and
// not from a pupil row. Without a school they are empty, except for the school year, which comes
// from the user. A postal code of 0 counts as unknown and is left empty.
void TUdskriftPost::setSchoolVariables()
{
    const TBruger &b = Bruger();
    const TSkole *s = b.Skole.get();
    const auto text = [this](const char *name, const QString &value) {
        Job->LlDefineVariableExt(QString::fromUtf8(name), value, report::TypeText);
    };
    text("Skole.Navn", s ? s->Skolenavn : QString());
    text("Skole.Skoleår", b.GetSkoleaarTekst());
    text("Skole.Adresse", s ? s->Adresse1 : QString());
    text("Skole.Postnr", s && s->Postnr ? QString::number(s->Postnr) : QString());
    text("Skole.Postdistrikt", s ? s->Bynavn : QString());
    text("Skole.Telefon", s ? s->Tlfnr : QString());
    text("Skole.Fax", s ? s->Faxnr : QString());
    text("Skole.Email", s ? s->Email : QString());
}

// Defines the full set of names in each of three cases: a negative row gives samples, a row past
// the end gives empty values, and any other gives the recipient's data. A new variable has to be
// defined in all three, otherwise a template could name something the engine does not know.
void TUdskriftPost::SetVariables(int row)
{
    const bool sample = row < 0;
    const bool empty = !sample && row >= Modtagere.RecordCount();
    const auto value = [&](const char *column) -> QVariant {
        if (sample || empty)
            return QVariant();
        return Modtagere.Value(row, QString::fromLatin1(column));
    };
    // Names are decoded as UTF-8 because some contain Danish letters, such as
    // Modtager.Fødselsdato. Column names are plain ASCII.
    const auto define = [this](const char *name, const QString &contents, int type) {
        Job->LlDefineVariableExt(QString::fromUtf8(name), contents, type);
    };
    // The designer shows an invented pupil with mother and father.
    const auto text = [&](const char *name, const char *column, const char *example) {
        define(name, sample ? QString::fromUtf8(example) : nullText(value(column)),
               report::TypeText);
    };
    const auto number = [&](const char *name, const char *column, const char *example) {
        define(name, sample ? QString::fromLatin1(example) : numberText(value(column)),
               report::TypeNumber);
    };
    // The empty case is handled apart, because booleanText would turn the null value into "False"
    // on a blank label.
    const auto boolean = [&](const char *name, const char *column) {
        define(name,
               sample  ? QStringLiteral("True")
               : empty ? QString()
                       : booleanText(value(column)),
               report::TypeBoolean);
    };
    // Sample and real number go through the same formatting, so the designer shows the width that
    // is printed: 0101141234 appears as 010114-1234.
    const auto cpr = [&](const char *name, const char *column, const char *example) {
        define(
            name,
            TDMCommon::FormatCprNr(sample ? QString::fromLatin1(example) : nullText(value(column))),
            report::TypeText);
    };

    cpr("Modtager.CPRnummer", "CPRNR", "0101141234");
    text("Modtager.Fornavn", "FORNAVN", "Anna");
    text("Modtager.Efternavn", "EFTERNAVN", "Andersen");
    text("Modtager.Kaldenavn", "KALDENAVN", "Anne");
    text("Modtager.Adresse1", "ADRESSE1", "Skolevej 1");
    text("Modtager.Adresse2", "ADRESSE2", "1. sal");
    text("Modtager.Postnr", "POSTNR", "8000");
    text("Modtager.Postdistrikt", "BYNAVN", "Aarhus C");
    number("Modtager.Elevnummer", "ELEVNUMMER", "1");
    define("Modtager.Billede", sample || empty ? QString() : pictureFile(row), report::TypePicture);
    // The field exists only when the query was made for a group, so it is looked for before it is
    // read; otherwise the value is empty.
    define("Modtager.GruppeTilknytning",
           sample ? QStringLiteral("Medlem")
           : !empty && Modtagere.HasField(QStringLiteral("TILKNYTNING"))
               ? nullText(value("TILKNYTNING"))
               : QString(),
           report::TypeText);
    define("Modtager.Fødselsdato",
           sample ? QStringLiteral("20140101") : dateText(value("FOEDSELSDATO")), report::TypeDate);
    text("Modtager.Skoledistrikt", "SKOLEDISTRIKT", "1");
    text("Modtager.Klassetrin", "ELEVKLASSETRIN", "3");
    text("Modtager.Klasse.Betegnelse", "KLASSEBETEGNELSE", "3.A");
    define("Modtager.Klasse.Klassetype", QString(), report::TypeText);
    number("Modtager.Klasse.Klassetrin", "KLASSETRIN", "3");
    text("Modtager.Klasse.Klassespor", "KLASSESPOR", "A");
    boolean("Modtager.Klasse.Modtageklasse", "MODTAGELSESKLASSE");

    // For a print to custodians these fields describe who is addressed. BuildRecipients puts a
    // custodian who is addressed alone in the Mor fields, also when it is the father.
    cpr("Modtager.Mor.CPRnummer", "MORCPRNR", "0101854321");
    text("Modtager.Mor.Fornavn", "MORFORNAVN", "Mette");
    text("Modtager.Mor.Efternavn", "MOREFTERNAVN", "Andersen");
    text("Modtager.Mor.Adresse1", "MORADRESSE1", "Skolevej 1");
    text("Modtager.Mor.Adresse2", "MORADRESSE2", "1. sal");
    text("Modtager.Mor.Postnr", "MORPOSTNR", "8000");
    text("Modtager.Mor.Postdistrikt", "MORPOSTBY", "Aarhus C");
    cpr("Modtager.Far.CPRnummer", "FARCPRNR", "0101834321");
    text("Modtager.Far.Fornavn", "FARFORNAVN", "Lars");
    text("Modtager.Far.Efternavn", "FAREFTERNAVN", "Andersen");
    text("Modtager.Far.Adresse1", "FARADRESSE1", "Skolevej 1");
    text("Modtager.Far.Adresse2", "FARADRESSE2", "1. sal");
    text("Modtager.Far.Postnr", "FARPOSTNR", "8000");
    text("Modtager.Far.Postdistrikt", "FARPOSTBY", "Aarhus C");

    setSchoolVariables();

    number("Befordring.HjemTilSkole.KM", "BEFORDRING_HS_KM", "2.5");
    number("Befordring.SkoleTilInstitution.KM", "BEFORDRING_SI_KM", "1.5");
    text("Befordring.HjemTilSkole.Rutenummer", "BEFORDRING_HS_RUTENR", "12");
    text("Befordring.HjemTilSkole.Zoner", "BEFORDRING_HS_ZONER", "2");
    text("Befordring.HjemTilSkole.Kode", "BEFORDRING_HS_KODE", "1");
    text("Befordring.SkoleTilInstitution.Rutenummer", "BEFORDRING_SI_RUTENR", "14");
    text("Befordring.SkoleTilInstitution.Zoner", "BEFORDRING_SI_ZONER", "1");
    text("Befordring.SkoleTilInstitution.Kode", "BEFORDRING_SI_KODE", "1");
    boolean("Befordring.FarligSkolevej", "BEFORDRING_FARLIGSKOLEVEJ");
    text("UNI.LOGIN", "UNI_LOGIN", "anna1234");
    boolean("UNI.LOGIN_IS_FIXED", "UNI_LOGIN_IS_FIXED");
}

void TUdskriftBrev::SetVariables(int row)
{
    // The letter has all the variables of a label, so both kinds of template can use the same
    // names. The text is the same for each recipient and is passed as RTF, so that the engine
    // keeps its formatting.
    TUdskriftPost::SetVariables(row);
    Job->LlDefineVariableExt(QStringLiteral("Brevtekst"), row < 0 ? SampleText() : Brevtekst,
                             report::TypeRtf);
}

void PrintEtiketter(QWidget *Parent, const QStringList &PersonIds, bool TilForaeldre)
{
    // The temporary lives until the end of the statement, so the job exists for as long as Print
    // runs. Exceptions from OpenData, such as the one for a bad id, pass on to the caller.
    TUdskriftEtiket(Parent, PersonIds, TilForaeldre).Print();
}

void DesignBreve(QWidget *Parent, bool TilForaeldre)
{
    // No ids are passed, since the designer works on the sample values alone.
    TUdskriftBrev(Parent, TilForaeldre).Design();
}

void DesignEtiketter(QWidget *Parent, bool TilForaeldre)
{
    TUdskriftEtiket(Parent, TilForaeldre).Design();
}
