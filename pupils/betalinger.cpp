/*
 * Prints and designs the payment list from up to one part per category. The window holds a tick
 * box per category, with period and residence choices for those that have them, and Valg turns
 * these into a TBetalingValg. btnUdskrivClick checks the ticked categories, starts one print job
 * with sample data and then lets printKategori query and print each ticked category into that same
 * job. Texts, periods and category codes come from the Betaling functions of the rules, while
 * defineVariables is shared by printing and design.
 */
#include "pupils/betalinger.h"

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/library/skole_udskrift.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int BetalingslisteId = 82;

// Gives report dates as year, month and day without separators, so 5 September 2024 becomes
// 20240905. An invalid date becomes an empty string.
QString betalingDateValue(const QDate &Date)
{
    return Date.isValid() ? Date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// The choices of the design and the job's start: the 5 September basis and the last 30 days.
TBetalingValg sampleValg()
{
    // Til is set first because Fra is counted back from it: with 31-03-2025 as today, Fra becomes
    // 01-03-2025.
    TBetalingValg valg;
    valg.Til = QDate::currentDate();
    valg.Fra = valg.Til.addDays(-30);
    return valg;
}

} // namespace

TfBetalinger::TfBetalinger(QWidget *Owner)
    : TBaseForm(Owner)
    , btnUdskriv(new QPushButton(QStringLiteral("Udskriv.."), this))
    , btnAnnuller(new QPushButton(QStringLiteral("Annullér"), this))
{
    setObjectName(QStringLiteral("fBetalinger"));
    setWindowTitle(QStringLiteral("Betalingsoversigten"));
    RememberLayout = false;
    const TSkole *skole = Bruger().Skole.get();
    // Without a current school the name stays empty, and defineVariables then sends 0 as the
    // municipality code.
    kommune = skole ? skole->KommuneNavn : QString();
    skoleaar = Bruger().Skoleaar;

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Vælg en eller flere af nedenstående "
                                            "udskriftsmuligheder og klik \"udskriv\" knappen i "
                                            "bunden af dette billede."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    // Categories are numbered from 1 but stored from index 0, so every access subtracts one. For a
    // category without a period, cbPeriode, deFra, deTil and cbBopael remain null; code that
    // touches them has to ask BetalingHarPeriode first.
    for (int nummer = 1; nummer <= BetalingKategorier; ++nummer) {
        Kategori &k = Kategorier[size_t(nummer - 1)];
        auto *panel = new QGroupBox(this);
        panel->setObjectName(QStringLiteral("pnlKategori%1").arg(nummer));
        auto *pv = new QVBoxLayout(panel);
        k.cbKategori = new QCheckBox(panel);
        k.cbKategori->setObjectName(QStringLiteral("cbKategori%1").arg(nummer));
        pv->addWidget(k.cbKategori);
        // nummer is captured by value, since the loop variable is gone by the time the signal
        // arrives.
        connect(k.cbKategori, &QCheckBox::toggled, this,
                [this, nummer] { kategoriChanged(nummer); });
        if (BetalingHarPeriode(nummer)) {
            auto *row = new QHBoxLayout;
            k.cbPeriode = new QCheckBox(QStringLiteral("Angiv evt. skolegangsperiode:"), panel);
            k.cbPeriode->setObjectName(QStringLiteral("cbPeriode%1").arg(nummer));
            k.deFra = new shell::DateEdit(panel);
            k.deFra->setObjectName(QStringLiteral("deFra%1").arg(nummer));
            k.deTil = new shell::DateEdit(panel);
            k.deTil->setObjectName(QStringLiteral("deTil%1").arg(nummer));
            // The dates start out empty so that periodeClicked can tell an unused field from one
            // the user has filled.
            k.deFra->setValue(QDate());
            k.deTil->setValue(QDate());
            row->addWidget(k.cbPeriode);
            row->addWidget(k.deFra);
            row->addWidget(new QLabel(QStringLiteral("--"), panel));
            row->addWidget(k.deTil);
            row->addStretch();
            pv->addLayout(row);
            k.cbBopael = new QCheckBox(QStringLiteral("Listen skal tage udgangspunkt i elevernes "
                                                      "aktuelle bopælskommune"),
                                       panel);
            k.cbBopael->setObjectName(QStringLiteral("cbBopael%1").arg(nummer));
            pv->addWidget(k.cbBopael);
            // clicked comes only from the user, not from setChecked. Code that ticks cbPeriode
            // itself must also call periodeClicked, or the date fields keep their old state.
            connect(k.cbPeriode, &QCheckBox::clicked, this,
                    [this, nummer] { periodeClicked(nummer); });
        }
        layout->addWidget(panel);
    }
    btnUdskriv->setObjectName(QStringLiteral("btnUdskriv"));
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    // Annullér is the default button, so Enter doesn't start a printout unless btnUdskriv has the
    // focus.
    btnAnnuller->setDefault(true);
    connect(btnUdskriv, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnUdskrivClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnUdskriv);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    // Runs last because it sets texts and states on the widgets created above. The design entry
    // never shows the window, yet still gets a fully set up object.
    FormShow();
}

TfBetalinger::~TfBetalinger() = default;

// Fills in the category texts and brings the dependent widgets in line with the tick boxes. It can
// be called again without harm to entered dates, since only empty fields are filled.
void TfBetalinger::FormShow()
{
    for (int nummer = 1; nummer <= BetalingKategorier; ++nummer) {
        Kategorier[size_t(nummer - 1)].cbKategori->setText(
            BetalingKategoriTekst(nummer, kommune, skoleaar));
        if (BetalingHarPeriode(nummer)) {
            kategoriChanged(nummer);
            periodeClicked(nummer);
        }
    }
}

// Switches the category's own choices on or off with its tick box. The ticks and dates are kept,
// so they return when the category is ticked again.
void TfBetalinger::kategoriChanged(int Nummer)
{
    const Kategori &k = Kategorier[size_t(Nummer - 1)];
    if (!BetalingHarPeriode(Nummer))
        return;
    const bool on = k.cbKategori->isChecked();
    k.cbPeriode->setEnabled(on);
    k.cbBopael->setEnabled(on);
    // Must follow the setEnabled calls, because periodeClicked reads whether cbPeriode is enabled.
    periodeClicked(Nummer);
}

// Has no check of its own for categories without a period, whose pointers are null, so callers
// must make it. The dates are open for editing only when the period is ticked and the category is
// on.
void TfBetalinger::periodeClicked(int Nummer)
{
    const Kategori &k = Kategorier[size_t(Nummer - 1)];
    const bool on = k.cbPeriode->isChecked();
    for (shell::DateEdit *edit : {k.deFra, k.deTil}) {
        edit->setEnabled(on && k.cbPeriode->isEnabled());
        // Today is put in only where nothing stands yet; a date entered earlier survives unticking
        // and ticking again.
        if (on && edit->isEmpty())
            edit->setValue(QDate::currentDate());
    }
}

// Translates the widgets into the form used by the rules and the query. Without a ticked period
// both dates stay invalid, which the rules read as the whole school year. cbKategori isn't
// consulted, so callers decide whether the category counts at all.
TBetalingValg TfBetalinger::Valg(int Nummer) const
{
    TBetalingValg valg;
    if (!BetalingHarPeriode(Nummer))
        return valg;
    const Kategori &k = Kategorier[size_t(Nummer - 1)];
    if (k.cbPeriode->isChecked()) {
        valg.Fra = k.deFra->value();
        valg.Til = k.deTil->value();
    }
    // The box asks for the current residence, so the 5 September basis is its opposite: ticked
    // gives false.
    valg.Sept5 = !k.cbBopael->isChecked();
    return valg;
}

// Defines the values that belong to a whole part rather than to one pupil. Nummer may be 0 before
// a category is known; the description is then the rules' default text. The same names have to be
// defined for sample, design and print, or a template would refer to something missing.
void TfBetalinger::defineVariables(report::Engine &Job, int Nummer, const TBetalingValg &Valg)
{
    const TSkole *skole = Bruger().Skole.get();
    const auto text = [&Job](const char *Name, const QString &Value) {
        // Names are decoded as UTF-8, which matters for names with letters such as æ.
        Job.LlDefineVariableExt(QString::fromUtf8(Name), Value, report::TypeText);
    };
    text("Sidehoved.Overskrift", QStringLiteral("Betalingsliste"));
    text("Sidehoved.Kommune", BetalingKommuneNavn(kommune));
    Job.LlDefineVariableExt(QStringLiteral("Sidehoved.KommuneKode"),
                            QString::number(skole ? skole->KommuneId : 0), report::TypeNumber);
    text("Sidehoved.Periode", BetalingPeriodeTekst(Valg, skoleaar));
    text("Sidehoved.Ejerskabskoder", QStringLiteral("Ejerskabskoder"));
    text("Sidehoved.Type", BetalingKategoriBeskrivelse(Nummer, kommune, skoleaar, Valg));
    text("Sidefod.Dato/tid",
         QStringLiteral("Udskrevet: ") +
             QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy hh:mm")));
    Job.LlDefineVariableExt(QStringLiteral("Kategori"), QString::number(Nummer),
                            report::TypeNumber);
    Job.LlDefineVariableExt(QStringLiteral("PeriodeFra"), betalingDateValue(Valg.Fra),
                            report::TypeDate);
    // Til is blanked when Fra is missing, so the template gets either a period with a start or
    // none at all.
    Job.LlDefineVariableExt(QStringLiteral("PeriodeTil"),
                            betalingDateValue(Valg.Fra.isValid() ? Valg.Til : QDate()),
                            report::TypeDate);
}

// Offers the pupil fields with made-up values, so the job and the designer know their names and
// types before any query has run. printKategori defines the same set from the database; a field
// added in one place has to be added in the other.
void TfBetalinger::defineSampleFields(report::Engine &Job)
{
    const struct
    {
        const char *name;
        QString sample;
        int type;
    } fields[] = {
        {"Elev.Fornavn", QStringLiteral("Anna"), report::TypeText},
        {"Elev.Efternavn", QStringLiteral("Hansen"), report::TypeText},
        {"Elev.CPRnr", QStringLiteral("123456-7890"), report::TypeText},
        {"Elev.Adresse1", QStringLiteral("ADRESSE1"), report::TypeText},
        {"Elev.Adresse2", QStringLiteral("ADRESSE2"), report::TypeText},
        {"Elev.Postnr", QStringLiteral("POSTNR"), report::TypeText},
        {"Elev.Postdistrikt", QStringLiteral("BYNAVN"), report::TypeText},
        {"Elev.Skoledistrikt", QStringLiteral("5"), report::TypeText},
        {"Elev.Klasse.Trin", QStringLiteral("8"), report::TypeText},
        {"Elev.Klasse.Betegnelse", QStringLiteral("10A"), report::TypeText},
        {"Elev.Klasse.Fradato", betalingDateValue(QDate(skoleaar, 8, 1)), report::TypeDate},
        {"Elev.Klasse.TilDato", betalingDateValue(QDate(skoleaar + 1, 8, 1)), report::TypeDate},
        {"Elev.Skole.Skolekode", QStringLiteral("skolekode"), report::TypeText},
        {"Elev.Skole.Skolenavn", QStringLiteral("SkoleNavn"), report::TypeText},
        {"Elev.Skole.Kommune", QStringLiteral("SKOLEKOMMUNE"), report::TypeText},
        {"Elev.Skole.Kommunekode", QStringLiteral("SKOLEKOMKOD"), report::TypeText},
        {"Elev.Bopælskommune", QStringLiteral("BOPAELSKOMMUNE"), report::TypeText},
        {"Elev.Bopælskommunekode", QStringLiteral("BOPAELSKOMKOD"), report::TypeText},
        {"Elev.Betalingskommune", QStringLiteral("BETALINGSKOMMUNE"), report::TypeText},
        {"Elev.Betalingskommunekode", QStringLiteral("BETALINGSKOMKOD"), report::TypeText},
    };
    for (const auto &f : fields)
        Job.LlDefineFieldExt(QString::fromUtf8(f.name), f.sample, f.type);
}

void TfBetalinger::btnUdskrivClick()
{
    // All ticked categories are checked before the print job is created, so an invalid period in
    // the last one can't leave a half-printed list. The first error ends the attempt and the
    // window stays open for correction.
    for (int nummer = 1; nummer <= BetalingKategorier; ++nummer) {
        if (!Kategorier[size_t(nummer - 1)].cbKategori->isChecked())
            continue;
        const QString fejl = BetalingPeriodeFejl(nummer, Valg(nummer));
        if (!fejl.isEmpty()) {
            Dialogs().error(fejl);
            return;
        }
    }
    printing::TSkoleUdskrift run(this, BetalingslisteId);
    report::Engine &job = run.LL();
    job.LlDefineVariableStart();
    job.LlDefineFieldStart();
    job.LlPrintResetProjectState();
    job.LlPrintResetObjectStates();
    // Category 0 and the samples merely make the names known for the template choice;
    // printKategori replaces the values before it prints.
    defineVariables(job, 0, sampleValg());
    defineSampleFields(job);
    if (!run.ChooseAndStart())
        return;
    // All parts go into the one job started above, in category order, so the user chooses template
    // and output once. The fields are ended and the job closed after the last part.
    for (int nummer = 1; nummer <= BetalingKategorier; ++nummer)
        if (Kategorier[size_t(nummer - 1)].cbKategori->isChecked())
            // Categories 5 and 6 have no choices: no period and the 5 September basis, whatever
            // was ticked before them.
            printKategori(run, nummer, Valg(nummer));
    printing::PrintFieldsEnd(job);
    run.End();
}

// Queries one category and prints its variables followed by one record per pupil. The job must
// already have been started by ChooseAndStart, and it's left open for the next category. A
// category without pupils still gets its variables printed.
void TfBetalinger::printKategori(printing::TSkoleUdskrift &Run, int Nummer,
                                 const TBetalingValg &Valg)
{
    TDM &dm = DM();
    report::Engine &job = Run.LL();
    // Both OrderBy and the dataset work in this read transaction, so it's started ahead of them.
    dm.pFIBTransactionRead.startIfNeeded();
    const QString sql =
        QStringLiteral("SELECT * FROM SP_BETALINGER(:ASKOLEID, :AWORKDATE, :ASKOLEGANG_FRA_DATO, "
                       ":ASKOLEGANG_TIL_DATO, :ASEPT_5, :AKATEGORI)");
    db::DataSet ds(&dm.pFIBDatabase, &dm.pFIBTransactionRead);
    // The sort clause comes from the run and is appended to the statement, so sql itself must not
    // end in an ORDER BY of its own.
    ds.setSelectSQL(sql + Run.OrderBy(sql, dm.pFIBDatabase, dm.pFIBTransactionRead));
    ds.setParam(QStringLiteral("ASKOLEID"), Bruger().GetAktuelSkoleId());
    ds.setParam(QStringLiteral("AWORKDATE"), Bruger().Arbejdsdato);
    // Fra alone decides whether there is a period. Without it both parameters are sent as NULL,
    // even if Til holds a date.
    const bool periode = Valg.Fra.isValid();
    ds.setParam(QStringLiteral("ASKOLEGANG_FRA_DATO"), periode ? QVariant(Valg.Fra) : QVariant());
    ds.setParam(QStringLiteral("ASKOLEGANG_TIL_DATO"), periode ? QVariant(Valg.Til) : QVariant());
    ds.setParam(QStringLiteral("ASEPT_5"), Valg.Sept5 ? 0 : 1);
    ds.setParam(QStringLiteral("AKATEGORI"), BetalingAKategori(Nummer));
    ds.open();

    // The job is reused for each category, so the state left by the previous part is reset before
    // new variables are defined.
    job.LlPrintResetProjectState();
    job.LlPrintResetObjectStates();
    defineVariables(job, Nummer, Valg);
    printing::PrintVariables(job);
    const int count = ds.recordCount();
    int position = 0;
    for (ds.first(); !ds.eof() && !ds.isEmpty(); ds.next()) {
        const auto text = [&](const char *Name, const QString &Value) {
            job.LlDefineFieldExt(QString::fromUtf8(Name), Value, report::TypeText);
        };
        const auto column = [&ds](const char *Name) {
            return ds.fieldByName(QString::fromLatin1(Name));
        };
        text("Elev.Fornavn", column("FORNAVN").asString());
        text("Elev.Efternavn", column("EFTERNAVN").asString());
        text("Elev.CPRnr", TDMCommon::FormatCprNr(column("CPRNR").asString()));
        text("Elev.Adresse1", column("ADRESSE1").asString());
        text("Elev.Adresse2", column("ADRESSE2").asString());
        text("Elev.Postnr", column("POSTNR").asString());
        text("Elev.Postdistrikt", column("BYNAVN").asString());
        text("Elev.Skoledistrikt", column("SKOLEDISTRIKT").asString());
        text("Elev.Klasse.Trin", column("KLASSETRIN").asString());
        text("Elev.Klasse.Betegnelse", column("KLASSEBETEGNELSE").asString());
        job.LlDefineFieldExt(QStringLiteral("Elev.Klasse.Fradato"),
                             betalingDateValue(column("FRA_DATO").variant().toDate()),
                             report::TypeDate);
        // An open-ended class placement has no end date; BetalingTilDato then supplies the end of
        // the school year, such as 20250731 for 2024.
        job.LlDefineFieldExt(
            QStringLiteral("Elev.Klasse.TilDato"),
            betalingDateValue(BetalingTilDato(column("TIL_DATO").variant().toDate(), skoleaar)),
            report::TypeDate);
        text("Elev.Skole.Skolekode", column("SKOLEKODE").asString());
        text("Elev.Skole.Skolenavn", column("SKOLENAVN").asString());
        text("Elev.Skole.Kommune", BetalingKommuneNavn(column("SKOLEKOMMUNE").asString()));
        text("Elev.Skole.Kommunekode", column("SKOLEKOMKOD").asString());
        text("Elev.Bopælskommune", BetalingKommuneNavn(column("BOPAELSKOMMUNE").asString()));
        text("Elev.Bopælskommunekode", column("BOPAELSKOMKOD").asString());
        // The name and the code each in its own field (the older list had them swapped).
        text("Elev.Betalingskommune", BetalingKommuneNavn(column("BETALINGSKOMMUNE").asString()));
        text("Elev.Betalingskommunekode", column("BETALINGSKOMKOD").asString());
        printing::PrintRecord(job);
        // position is raised before use, so the third of twelve records reports 3 of 12 and the
        // last one reports the full count.
        Run.Progress(QStringLiteral("Genererer udskrift..."),
                     printing::ProgressPercent(++position, count));
    }
    ds.close();
}

// Opens the template designer with sample data and without a query. Category 1 is used so that the
// description shows a real text with both date basis and period. Design runs only after a template
// has been chosen.
void TfBetalinger::DesignBetalingsliste()
{
    TDesignUdskriftController controller(printing::PrintParent(parentWidget()), BetalingslisteId);
    report::Engine &job = *controller.Job;
    job.LlDefineVariableStart();
    job.LlDefineFieldStart();
    TBetalingValg valg = sampleValg();
    defineVariables(job, 1, valg);
    defineSampleFields(job);
    if (controller.ChooseTemplate())
        controller.Design();
}

void ShowBetalinger(QWidget *Owner)
{
    TfBetalinger window(Owner);
    shell::runModal(window);
}

void DesignBetalingsliste(QWidget *Owner)
{
    // The temporary window is never shown; it's built because its constructor sets the
    // municipality and school year that the variables need. It lives until the design call
    // returns.
    TfBetalinger(Owner).DesignBetalingsliste();
}
