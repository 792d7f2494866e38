/*
 * Prints the persons whose CPR data changed within a period, with the names of the changed fields.
 * The window takes the two dates, and its print button leads to printRun, which declares samples,
 * lets the user choose a template, reads all rows into memory and then prints them one by one.
 * Each person's changes arrive as a number whose bits stand for fields; the functions in the
 * printing namespace parse it, decide whether the row is shown and turn it into text. The designer
 * entry point shares the same samples, so templates and printout know the same fields.
 */
#include "printing/library/udskriv_aendringsrapport.h"

#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "shell/date_edit.h"
#include "shell/modal_runner.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>
#include <vector>

namespace printing {

// Names the changed fields that the mask lets through, in bit order. With a mask covering them,
// 517 (512 + 4 + 1, bits 9, 2 and 0) gives "Fornavn, Adresse1, Status" and statusAendret "1". A
// bit outside the mask adds no name, and a masked-out status bit also leaves statusAendret at "0".
BitVectorTekst BitVectorToString(int bitVector, int mask)
{
    // The position in this table is the bit number, so entries must not be reordered or removed.
    static const char *const names[16] = {
        "Fornavn",     "Efternavn", "Adresse1",          "Adresse2",
        "Postnummer",  "Køn",       "Adressebesk. dato", "Statsborgerskab",
        "Statusdato",  "Status",    "Tilflyt. dato",     "Fraflyt. kommune",
        "Fødselsdato", "C/O-navn",  "Kommunekode",       "Skoledistrikt"};
    BitVectorTekst out;
    QStringList parts;
    const int common = bitVector & mask;
    for (int bit = 0; bit < 16; ++bit)
        if (common & (1 << bit))
            parts << QString::fromUtf8(names[bit]);
    out.text = parts.join(QStringLiteral(", "));
    out.statusAendret = (common & (1 << 9)) ? QStringLiteral("1") : QStringLiteral("0");
    return out;
}

// Accepts a whole decimal number with blanks around it, so " 12 " gives 12. An empty text, "12x"
// or a number too large for an int gives no value, which keeps a bad mark apart from a real 0.
std::optional<int> ParseBitVector(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A mark of 0 is shown, with an empty list of fields, whereas a mark whose bits all lie outside
// the mask is left out. Zero marks come from the administration's statement; the schools'
// statement filters out '0'.
bool AendringsrapportViserRaekke(int bitVector)
{
    return bitVector == 0 || (bitVector & AendringsrapportMaske) != 0;
}

} // namespace printing

namespace {

const int Text = report::TypeText;
const int Date = report::TypeDate;

// An invalid date becomes an empty text; 28 May 2003 becomes "20030528".
QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// Serves both the samples and the real run, so the two cannot differ in names or types. Without a
// school the texts taken from it are empty, and a postal code of 0 is left blank instead of
// printed as "0".
void defineVariables(report::Engine &job, const QDate &fra, const QDate &til)
{
    const TBruger &bruger = Bruger();
    const TSkole *skole = bruger.Skole.get();
    const QString postnr = skole && skole->Postnr ? QString::number(skole->Postnr) : QString();
    const QString by = skole ? skole->Bynavn : QString();
    job.LlDefineVariableExt(QStringLiteral("Periode.FraDato"), dateText(fra), Date);
    job.LlDefineVariableExt(QStringLiteral("Periode.TilDato"), dateText(til), Date);
    job.LlDefineVariableExt(QStringLiteral("Skole.Navn"), skole ? skole->Skolenavn : QString(),
                            Text);
    // The school year as its users know it; its id is an internal number.
    job.LlDefineVariableExt(QStringLiteral("Skole.Aar"), bruger.GetSkoleaarTekst(), Text);
    job.LlDefineVariableExt(QStringLiteral("Skole.Adresse"), skole ? skole->Adresse1 : QString(),
                            Text);
    job.LlDefineVariableExt(QStringLiteral("Skole.PostNr"), postnr, Text);
    job.LlDefineVariableExt(QStringLiteral("Skole.PostDistrikt"), by, Text);
    job.LlDefineVariableExt(QStringLiteral("Skole.PostNummerBy"), postnr + QLatin1Char(' ') + by,
                            Text);
    job.LlDefineVariableExt(QStringLiteral("Skole.Telefon"), skole ? skole->Tlfnr : QString(),
                            Text);
    job.LlDefineVariableExt(QStringLiteral("Skole.Fax"), skole ? skole->Faxnr : QString(), Text);
    job.LlDefineVariableExt(QStringLiteral("Skole.Email"), skole ? skole->Email : QString(), Text);
}

// One row of the result, kept in memory from reading to printing. For an administration, klasse
// and skolenavn come from outer joins and may have no value.
struct Person
{
    QString fornavn, efternavn, cprnr, klasse, skolenavn;
    int bitVector = 0;
    QDate opdateret;
};

// Takes the decoded texts separately from the person, so that defineSamples can pass ready-made
// ones without a bit vector.
void defineFields(report::Engine &job, const Person &p, const QString &aendrede,
                  const QString &status)
{
    job.LlDefineFieldExt(QStringLiteral("Person.Fornavn"), p.fornavn, Text);
    job.LlDefineFieldExt(QStringLiteral("Person.Efternavn"), p.efternavn, Text);
    job.LlDefineFieldExt(QStringLiteral("Person.CPRnr"), p.cprnr, Text);
    job.LlDefineFieldExt(QStringLiteral("Person.Klassebetegnelse"), p.klasse, Text);
    job.LlDefineFieldExt(QStringLiteral("Person.ÆndredeFelter"), aendrede, Text);
    job.LlDefineFieldExt(QStringLiteral("Person.Statusændring"), status, report::TypeBoolean);
    job.LlDefineFieldExt(QStringLiteral("Person.Skolenavn"), p.skolenavn, Text);
    job.LlDefineFieldExt(QStringLiteral("Person.Opdateringsdato"), dateText(p.opdateret), Date);
}

// Must run before a template is chosen, both when printing and when designing. The sample period
// ends on the working date and is as long as the one the window proposes.
void defineSamples(report::Engine &job)
{
    const QDate workDate = Bruger().Arbejdsdato;
    job.LlDefineVariableStart();
    defineVariables(job, workDate.addDays(-8), workDate);
    job.LlDefineFieldStart();
    Person sample;
    sample.fornavn = QStringLiteral("Anne");
    sample.efternavn = QStringLiteral("Jensen");
    sample.cprnr = QStringLiteral("1234567890");
    sample.klasse = QStringLiteral("3A");
    sample.skolenavn = Bruger().Skole ? Bruger().Skole->Skolenavn : QString();
    sample.opdateret = QDate(2003, 5, 28);
    defineFields(job, sample, QStringLiteral("Adresse1, Postnr, Bynavn"), QStringLiteral("-1"));
}

// The schools' query reads the current school year's classes; the administration's every person
// under 18 of its municipality, also those without a class. A change stamped on the last day is
// included whatever its time: the period ends before the day after.
const char *const kSkoleSql =
    "SELECT DISTINCT S.SKOLENAVN, H.BETEGNELSE, H.KLASSETRIN, P.UPDATE_BIT_VECTOR, P.LAST_UPDATE, "
    "P.FORNAVN, P.EFTERNAVN, P.CPRNR FROM TPERSON P INNER JOIN TELEVTILHOLD ETH ON P.ID = "
    "ETH.ELEVID AND ETH.FRA_DATO <= :WORKDATE AND ((ETH.TIL_DATO >= :WORKDATE) OR (ETH.TIL_DATO "
    "IS NULL)) INNER JOIN THOLD H ON ETH.HOLDID = H.ID INNER JOIN TSKOLEAR SA ON SA.ID = "
    "H.SKOLEARID INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID WHERE P.LAST_UPDATE >= "
    ":FROM_LAST_UPDATE AND P.LAST_UPDATE < :TO_LAST_UPDATE AND H.SKOLEARID = :AKTUELSKOLEAARID "
    "AND H.STAMKLASSE = 1 AND ((P.UPDATE_BIT_VECTOR IS NOT NULL) AND (P.UPDATE_BIT_VECTOR <> "
    "'0')) ORDER BY H.KLASSETRIN";

// The test for a main class stands in the join condition; in the WHERE clause it would drop
// persons who have no such class. Someone with two different main classes on the working date
// comes out as two rows, since DISTINCT merges identical rows only. SKOLEKODE, KLASSETRIN and
// FOEDDTO serve the sort order and are not read by printRun.
const char *const kForvaltningSql =
    "SELECT DISTINCT S.SKOLENAVN, H.BETEGNELSE, P.UPDATE_BIT_VECTOR, P.LAST_UPDATE, P.FORNAVN, "
    "P.EFTERNAVN, P.CPRNR, S.SKOLEKODE, H.KLASSETRIN, P.FOEDDTO FROM TPERSON P LEFT JOIN "
    "TELEVTILHOLD ETH ON P.ID = ETH.ELEVID AND ETH.FRA_DATO <= :WORKDATE AND ((ETH.TIL_DATO >= "
    ":WORKDATE) OR (ETH.TIL_DATO IS NULL)) AND EXISTS ( SELECT * FROM THOLD H WHERE H.ID = "
    "ETH.HOLDID AND H.STAMKLASSE = 1) LEFT JOIN THOLD H ON ETH.HOLDID = H.ID LEFT JOIN TSKOLEAR "
    "SA ON H.SKOLEARID = SA.ID LEFT JOIN TSKOLE S ON SA.SKOLEID = S.ID WHERE P.LAST_UPDATE >= "
    ":FROM_LAST_UPDATE AND P.LAST_UPDATE < :TO_LAST_UPDATE AND P.KOMKOD = :KOMKOD AND (SELECT "
    "AGE FROM SP_UTIL_AGEINYEARS(P.FOEDDTO, :WORKDATE)) < 18 AND P.UPDATE_BIT_VECTOR IS NOT "
    "NULL ORDER BY S.SKOLEKODE, H.KLASSETRIN, H.BETEGNELSE, P.FOEDDTO";

// Ties the wait cursor to a scope, so that every way out of printRun, early returns and exceptions
// included, restores the previous one. Qt stacks override cursors, so each set needs exactly one
// restore.
class CursorHold
{
public:
    CursorHold() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorHold() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Builds the window and its layout. The widgets have the window as parent, which deletes them with
// itself.
TFormUdskrivAendringsrapport::TFormUdskrivAendringsrapport(QWidget *Owner)
    : TBaseForm(Owner)
    , FromDate(new shell::DateEdit(this))
    , ToDate(new shell::DateEdit(this))
    , Button1(new QPushButton(QStringLiteral("Luk"), this))
    , Button2(new QPushButton(QStringLiteral("Vis/udskriv.."), this))
{
    setObjectName(QStringLiteral("FormUdskrivAendringsrapport"));
    setWindowTitle(QStringLiteral("Udskriv ændringsrapport"));
    FromDate->setObjectName(QStringLiteral("FromDate"));
    ToDate->setObjectName(QStringLiteral("ToDate"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    auto *intro = new QLabel(
        QStringLiteral(
            "Du kan her vise og udskrive en rapport over ændringer fra CPR i en given periode."),
        this);
    intro->setWordWrap(true);
    auto *periode = new QGroupBox(QStringLiteral("Periode"), this);
    periode->setObjectName(QStringLiteral("GroupBox1"));
    auto *form = new QFormLayout(periode);
    form->addRow(QStringLiteral("Udskriv ændringer fra"), FromDate);
    form->addRow(QStringLiteral("..til"), ToDate);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(periode);
    layout->addLayout(buttons);
    // Called last, when both date fields exist. As ShowUdskrivAendringsrapport makes a new window
    // each time, the dates start afresh at every opening.
    FormShow();
}

TFormUdskrivAendringsrapport::~TFormUdskrivAendringsrapport() = default;

// Proposes the last eight days and today. Both ends count, so on 28 May the period is 20 to 28
// May, nine calendar days.
void TFormUdskrivAendringsrapport::FormShow()
{
    FromDate->setValue(QDate::currentDate().addDays(-8));
    ToDate->setValue(QDate::currentDate());
}

void TFormUdskrivAendringsrapport::Button1Click()
{
    reject();
}

// Both dates must be valid before the run, because printRun computes its limits from them without
// checking again; on a missing date the window stays open for correction.
void TFormUdskrivAendringsrapport::Button2Click()
{
    if (!FromDate->value().isValid() || !ToDate->value().isValid()) {
        Dialogs().error(QStringLiteral("Angiv både en fra- og en til-dato."));
        return;
    }
    dialogs::showErrorsOf([this] { printRun(); });
    // printRun also returns normally when the template choice is cancelled or no changes are
    // found, and the window closes then too.
    accept();
}

// Works in a fixed order: samples, template, query, reading, printing. Errors leave it as
// exceptions, which Button2Click wraps in showErrorsOf.
void TFormUdskrivAendringsrapport::printRun()
{
    // The number is the same as in DesignAendringsrapport and must stay so, as both work on the
    // same printout.
    TUdskriftController controller(this, 79);
    CursorHold cursor;
    report::Engine &job = *controller.Job;
    defineSamples(job);
    // Giving up here ends the run before the database is asked.
    if (!controller.ChooseTemplate() || !controller.StartPrint(true))
        return;

    TDM &dm = DM();
    const TBruger &bruger = Bruger();
    const TSkole *skole = bruger.Skole.get();
    const bool forvaltning = skole && skole->Forvaltning;
    // The statement and the parameters set below are chosen by the same flag and must be changed
    // together: KOMKOD exists only in the administration's text, AKTUELSKOLEAARID only in the
    // schools'.
    db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionRead,
                QString::fromLatin1(forvaltning ? kForvaltningSql : kSkoleSql));
    // Decides which class placement counts: the one in force on the working date, not on the day
    // of the change.
    q.setParam("WORKDATE", bruger.Arbejdsdato);
    q.setParam("FROM_LAST_UPDATE", QDateTime(FromDate->value(), QTime(0, 0)));
    // For a to-date of 28 May the limit is 29 May 00:00, and the statement compares with
    // less-than, so a change at 23:59 on the 28th is in and one at midnight is out.
    q.setParam("TO_LAST_UPDATE", QDateTime(ToDate->value().addDays(1), QTime(0, 0)));
    if (forvaltning)
        q.setParam("KOMKOD", skole->KommuneId);
    else
        q.setParam("AKTUELSKOLEAARID", bruger.GetSkoleaarId());
    q.execQuery();

    // Every mark is read before anything is printed, so that a bad one prints nothing.
    std::vector<Person> persons;
    for (; !q.eof(); q.next()) {
        Person p;
        p.fornavn = q.fieldByName("FORNAVN").asString();
        p.efternavn = q.fieldByName("EFTERNAVN").asString();
        p.cprnr = q.fieldByName("CPRNR").asString();
        p.klasse = q.fieldByName("BETEGNELSE").asString();
        p.skolenavn = q.fieldByName("SKOLENAVN").asString();
        const db::Value stamp = q.fieldByName("LAST_UPDATE");
        // A missing stamp becomes an invalid date, which dateText prints as blank.
        p.opdateret = stamp.isNull() ? QDate() : stamp.variant().toDateTime().date();
        const QString mark = q.fieldByName("UPDATE_BIT_VECTOR").asString();
        const std::optional<int> v = printing::ParseBitVector(mark);
        // The message names the person and quotes the mark, so that the row can be found in the
        // data.
        if (!v)
            throw std::runtime_error(
                QStringLiteral("Ændringsmarkeringen \"%1\" for %2 %3 (CPR-nr. %4) er ikke et "
                               "heltal. Der er ikke udskrevet noget.")
                    .arg(mark.trimmed(), p.fornavn, p.efternavn, p.cprnr)
                    .toStdString());
        p.bitVector = *v;
        persons.push_back(p);
    }
    if (persons.empty()) {
        Dialogs().information(QStringLiteral("Der er ingen ændringer i den valgte periode."));
        return;
    }

    // Replaces the sample variables with the chosen period before they are printed; the records
    // follow after.
    defineVariables(job, FromDate->value(), ToDate->value());
    printing::PrintVariables(job);
    for (const Person &p : persons) {
        // Filters out rows with changes the report does not cover. The test for an empty result
        // above counts rows before this filter.
        if (!printing::AendringsrapportViserRaekke(p.bitVector))
            continue;
        const printing::BitVectorTekst changed =
            printing::BitVectorToString(p.bitVector, printing::AendringsrapportMaske);
        // A member of the window, overwritten for each person, so after the loop it holds the
        // value of the last one printed.
        StatusAendret = changed.statusAendret;
        defineFields(job, p, changed.text, StatusAendret);
        printing::PrintRecord(job);
    }
    // The table is closed before the job is ended, and the controller finishes last.
    printing::PrintFieldsEnd(job);
    job.LlPrintEnd(0);
    controller.FinishPrint();
}

// The samples are declared before the choice, as in printRun, so the designer offers the fields
// the printout will fill. Cancelling the choice opens no designer.
void DesignAendringsrapport(QWidget *parentHandle)
{
    TDesignUdskriftController controller(parentHandle, 79);
    defineSamples(*controller.Job);
    if (controller.ChooseTemplate())
        controller.Design();
}

// The window lives on the stack and is gone when the modal run returns; its result is not passed
// on.
void ShowUdskrivAendringsrapport(QWidget *Owner)
{
    TFormUdskrivAendringsrapport window(Owner);
    shell::runModal(window);
}
