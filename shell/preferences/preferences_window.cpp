/*
 * Shows the school's settings on tabs and stores them when the user presses OK. The constructor
 * builds the widgets, Load then decides which tabs apply to the school and country and fills them,
 * and the OK handler validates, saves step by step and closes the window. Some commands do not
 * wait for OK: the photographer code, the school type and the transport criteria are committed
 * when used. District edits are posted to the data module's write transaction, which Cancel rolls
 * back, while the criteria have a transaction of their own. Tab visibility set during loading also
 * steers what is saved.
 */
#include "shell/preferences/preferences_window.h"

#include "classes/subjects_window.h"
#include "classes/taxonomy_windows.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "pupils/fritvalgsfelter_frames.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/forms/seasons.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/preferences/befordrings_kriterie_dialog.h"
#include "shell/preferences/preferences_rules.h"
#include "shell/preferences/preferences_store.h"
#include "shell/validator.h"
#include "shell/widget_names.h"
#include "util/phone_format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The school's grade settings as the grade facade holds them; a window opened without a facade
// (outside a run) reads and writes the same settings.
TKarakterSkoleIndstillinger &gradeSettings()
{
    // The static object lives as long as the program, so without a facade a second window still
    // finds what the first one set.
    static TKarakterSkoleIndstillinger standalone;
    return TKarakter::Instance() ? TKarakter::Instance()->Data().SkoleIndstillinger() : standalone;
}

// The tabs in their order.
enum Tab {
    // The enumerators are used as tab indexes, so their order must match the addTab calls in the
    // constructor. tabFritvalgsfelter, for instance, is 7 because seven tabs are added before it.
    // A new tab has to go into both places at the same position.
    tabSkoleoplysninger,
    tabKommunikation,
    tabUdskrivning,
    tabProgram,
    tabForvaltning,
    tabServicerapport,
    tabKarakterer,
    tabFritvalgsfelter,
    tabFotograf,
    tabBefordring,
};

// The caption of the photographer button doubles as its state: btnFotografClick compares it with
// captionNulstil to choose between deleting and issuing a code. Setting the button to any other
// text would make it issue a new code.
const QString captionNulstil = QStringLiteral("Nulstil");
const QString captionUdsted = QStringLiteral("Udsted adgangskode");

// Prefers the Message of a database exception and falls back to what(), read as UTF-8, for
// everything else.
QString errorText(const std::exception &e)
{
    const auto *dbError = dynamic_cast<const EDBException *>(&e);
    return dbError ? dbError->Message : QString::fromUtf8(e.what());
}

using shell::named;

QLineEdit *readOnly(QLineEdit *edit)
{
    edit->setReadOnly(true);
    return edit;
}

// A data set model whose one field the user edits in the grid; each edit is posted at once in
// the data set's update transaction, which the window commits or rolls back.
class EditableFieldModel : public db::DataSetModel
{
public:
    EditableFieldModel(db::DataSet *dataSet, QString field, QObject *parent)
        : db::DataSetModel(dataSet, parent)
        , editable(std::move(field))
    {}

    // Adds the editable flag for the one permitted column and leaves the base flags of the others
    // as they are. Without it a view would not open an editor on the cell.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = db::DataSetModel::flags(index);
        if (index.isValid() && isEditableColumn(index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Writes one cell through the data set: move to the row, edit, set, post. The result is true
    // only when a value was really posted; an edit of another column, another role or an unchanged
    // text returns false and touches nothing.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid() || !isEditableColumn(index.column()))
            return false;
        db::DataSet *ds = dataSet();
        // Compared as text, so opening and closing an editor without a change neither posts a
        // record nor starts work in the update transaction.
        if (ds->value(index.row(), fieldIndexOfColumn(index.column())).toString() ==
            value.toString())
            return false;
        try {
            // The data set edits its current record, so it must first be moved to the row the user
            // edited, which need not be the current one.
            ds->setRecNo(index.row());
            ds->edit();
            ds->setFieldValue(editable, value.toString());
            ds->post();
        } catch (const std::exception &e) {
            // A failed post can leave the record in edit state. Cancelling brings the data set
            // back to browsing, so that the next edit and PostGrids do not meet a half-finished
            // record.
            if (ds->state() != db::DataSet::State::Browse)
                ds->cancel();
            Dialogs().error(errorText(e));
            return false;
        }
        return true;
    }

private:
    // Maps the column to its field before comparing, since grid columns and fields need not be in
    // the same order. The comparison ignores case, and a model without a data set has no editable
    // column.
    bool isEditableColumn(int column) const
    {
        return dataSet() && dataSet()
                                    ->fieldName(fieldIndexOfColumn(column))
                                    .compare(editable, Qt::CaseInsensitive) == 0;
    }

    QString editable;
};

QRadioButton *radio(const QString &caption, const char *name, QWidget *parent)
{
    return named(new QRadioButton(caption, parent), name);
}

QCheckBox *check(const QString &caption, const char *name, QWidget *parent)
{
    return named(new QCheckBox(caption, parent), name);
}

} // namespace

// Builds the widgets without reading the school's settings; Load has to follow before the window
// is shown. The tabs are added in the order of the Tab enumeration, and those that do not apply
// are hidden later rather than left out, which keeps the indexes fixed.
TFormPreferences::TFormPreferences(QWidget *Owner)
    : TBaseForm(Owner)
    , pcIndstillinger(named(new QTabWidget(this), "pcIndstillinger"))
    , btnOK(named(new QPushButton(QStringLiteral("OK"), this), "btnOK"))
    , btnAnnuller(named(new QPushButton(QStringLiteral("Annuller"), this), "btnAnnuller"))
{
    setObjectName(QStringLiteral("FormPreferences"));
    setWindowTitle(QStringLiteral("Indstillinger"));

    pcIndstillinger->addTab(buildSkoleoplysninger(), QStringLiteral("Skoleoplysninger"));
    pcIndstillinger->addTab(buildKommunikation(), QStringLiteral("Kommunikation"));
    pcIndstillinger->addTab(named(new QWidget(this), "tsUdskrivning"),
                            QStringLiteral("Udskrivning"));
    pcIndstillinger->addTab(buildProgram(), QStringLiteral("Program"));
    pcIndstillinger->addTab(buildForvaltning(), QStringLiteral("Forvaltning"));
    pcIndstillinger->addTab(buildServicerapport(), QStringLiteral("Servicerapport"));
    pcIndstillinger->addTab(buildKarakterer(), QStringLiteral("Karakterer"));
    auto *tsFritvalgsfelter = named(new QWidget(this), "tsFritvalgsfelter");
    // The page gets an empty layout now, and the frame is put into it when the tab is first
    // opened.
    new QVBoxLayout(tsFritvalgsfelter);
    pcIndstillinger->addTab(tsFritvalgsfelter, QStringLiteral("Fritvalgsfelter"));
    connect(pcIndstillinger, &QTabWidget::currentChanged, this, [this, tsFritvalgsfelter](int i) {
        // Builds the frame once, at the first visit. If its constructor throws, frFritvalgsfelter
        // stays null and the next visit tries again. btnOKClick uses the same pointer to see
        // whether there is anything to save here.
        if (i != tabFritvalgsfelter || frFritvalgsfelter)
            return;
        shell::showErrorsOf([this, tsFritvalgsfelter] {
            frFritvalgsfelter = new TfrFritvalgsfelterIndstillinger(tsFritvalgsfelter);
            tsFritvalgsfelter->layout()->addWidget(frFritvalgsfelter);
        });
    });
    pcIndstillinger->addTab(buildFotograf(), QStringLiteral("Fotograf"));
    pcIndstillinger->addTab(buildBefordring(), QStringLiteral("Befordring"));

    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TFormPreferences::btnOKClick);
    connect(btnAnnuller, &QPushButton::clicked, this, &TFormPreferences::btnAnnullerClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcIndstillinger, 1);
    layout->addLayout(buttons);
    resize(760, 680);
}

TFormPreferences::~TFormPreferences() = default;

// --- Building the tabs ------------------------------------------------------------------------

QWidget *TFormPreferences::buildSkoleoplysninger()
{
    auto *page = named(new QWidget(this), "tsSkoleoplysninger");
    edSkolekode = readOnly(named(new QLineEdit(page), "edSkolekode"));
    edSkolenavn = readOnly(named(new QLineEdit(page), "edSkolenavn"));
    edAdresse = named(new QLineEdit(page), "edAdresse");
    edAdresse->setMaxLength(100);
    edPostnr = named(new QLineEdit(page), "edPostnr");
    // Accepts zero to four digits. Zero must be allowed, because a line edit with a validator
    // reports editingFinished only for acceptable text, and an emptied postcode has to clear the
    // town too.
    edPostnr->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edPostnr));
    edPostnr->setMaximumWidth(70);
    edBynavn = readOnly(named(new QLineEdit(page), "edBynavn"));
    edTlfnr = named(new QLineEdit(page), "edTlfnr");
    edFaxnr = named(new QLineEdit(page), "edFaxnr");
    edNavnLeder = named(new QLineEdit(page), "edNavnLeder");
    edNavnLeder->setMaxLength(100);
    edNavnSekretaer = named(new QLineEdit(page), "edNavnSekretaer");
    edNavnSekretaer->setMaxLength(100);
    edEmail = named(new QLineEdit(page), "edEmail");
    edEmail->setMaxLength(100);
    btnSkiftSkoletype = named(new QPushButton(page), "btnSkiftSkoletype");
    // Hidden until LoadSkoleoplysninger has found out whether this school may switch type.
    btnSkiftSkoletype->setVisible(false);
    // The town is read-only and follows the postcode: an unknown or empty postcode gives an empty
    // town.
    connect(edPostnr, &QLineEdit::editingFinished, this,
            [this] { edBynavn->setText(LookupBynavn(edPostnr->text())); });
    connect(btnSkiftSkoletype, &QPushButton::clicked, this,
            &TFormPreferences::btnSkiftSkoletypeClick);

    auto *postnr = new QHBoxLayout;
    postnr->addWidget(edPostnr);
    postnr->addWidget(edBynavn, 1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Skolekode"), edSkolekode);
    form->addRow(QStringLiteral("Skolenavn"), edSkolenavn);
    form->addRow(QStringLiteral("Adresse"), edAdresse);
    form->addRow(QStringLiteral("Postnr./by"), postnr);
    form->addRow(QStringLiteral("Tlf.nr."), edTlfnr);
    form->addRow(QStringLiteral("Faxnr."), edFaxnr);
    form->addRow(QStringLiteral("Navn, skoleleder"), edNavnLeder);
    form->addRow(QStringLiteral("Navn, sekretær"), edNavnSekretaer);
    form->addRow(QStringLiteral("Email"), edEmail);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(btnSkiftSkoletype, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

QWidget *TFormPreferences::buildKommunikation()
{
    auto *page = named(new QWidget(this), "tsKommunikation");
    edAuthServer = readOnly(named(new QLineEdit(page), "edAuthServer"));
    gbSynkronisering =
        named(new QGroupBox(QStringLiteral("Synkronisering"), page), "gbSynkronisering");
    cbTilladSynkronisering =
        check(QStringLiteral("Tillad synkronisering"), "cbTilladSynkronisering", gbSynkronisering);
    // Records that the user touched the box, which together with a changed value decides whether
    // SaveSyncAndPlovi writes a log entry. The clicked signal does not fire for setChecked, and
    // the loading flag shuts out anything that happens during Load.
    connect(cbTilladSynkronisering, &QCheckBox::clicked, this, [this] {
        if (!loading)
            syncClicked = true;
    });
    (new QVBoxLayout(gbSynkronisering))->addWidget(cbTilladSynkronisering);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Login server"), edAuthServer);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(gbSynkronisering);
    layout->addStretch();
    return page;
}

QWidget *TFormPreferences::buildProgram()
{
    auto *page = named(new QWidget(this), "tsProgram");
    gbPlovi = named(new QGroupBox(QStringLiteral("Integration PLOVI"), page), "gbPlovi");
    cbPloviPersonale = check(QStringLiteral("Overfør ikke personale fra PLOVI til klasser"),
                             "cbPloviPersonale", gbPlovi);
    cbPloviGrundkalender = check(QStringLiteral("Modtag ikke grundkalender fra PLOVI"),
                                 "cbPloviGrundkalender", gbPlovi);
    auto *ploviLayout = new QVBoxLayout(gbPlovi);
    ploviLayout->addWidget(cbPloviPersonale);
    ploviLayout->addWidget(cbPloviGrundkalender);

    cbSkjulOpdateringsbillede =
        check(QStringLiteral("Denne enhed bliver opdateret af en ekstern systemadministrator"),
              "cbSkjulOpdateringsbillede", page);
    cbTilladUniLogin =
        check(QStringLiteral("Tillad overførsel af data til UNI-Login"), "cbTilladUniLogin", page);
    cbElevTotaler = check(QStringLiteral("Vis ældste/yngste antal"), "cbElevTotaler", page);
    gbSoskende = named(new QGroupBox(QStringLiteral("Søskende pr. husstand"), page), "gbSoskende");
    cbYngsteFoerst =
        check(QStringLiteral("Vis yngste først i Søskendenr."), "cbYngsteFoerst", gbSoskende);
    (new QVBoxLayout(gbSoskende))->addWidget(cbYngsteFoerst);
    cbJuletema =
        check(QStringLiteral("Juletema i december (kræver genstart af Zop)"), "cbJuletema", page);
    // Takes effect at the click and not at OK, so btnOKClick has no step for it. Since clicked is
    // used instead of toggled, setting the box in LoadProgram does not write the value back.
    connect(cbJuletema, &QCheckBox::clicked, this,
            [](bool checked) { TSeasons::SetUseXmasSkin(checked); });
    cbTelefonFormat = named(new QComboBox(page), "cbTelefonFormat");

    auto *format = new QFormLayout;
    format->addRow(QStringLiteral("Telefonnummer format"), cbTelefonFormat);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(gbPlovi);
    layout->addWidget(cbSkjulOpdateringsbillede);
    layout->addWidget(cbTilladUniLogin);
    layout->addWidget(cbElevTotaler);
    layout->addWidget(gbSoskende);
    layout->addWidget(cbJuletema);
    layout->addLayout(format);
    layout->addStretch();
    return page;
}

QWidget *TFormPreferences::buildForvaltning()
{
    auto *page = named(new QWidget(this), "tsForvaltning");
    deObsFra = named(new shell::DateEdit(page), "deObsFra");
    deObsTil = named(new shell::DateEdit(page), "deObsTil");
    cxgSkoledistrikter = named(new grid::GridView(page), "cxgSkoledistrikter");
    btnKlassetaksonomi =
        named(new QPushButton(QStringLiteral("Klassetaksonomi"), page), "btnKlassetaksonomi");
    // Reads KommuneId from the current school without a test. The button sits on the
    // administration tab, which SetTabVisibility shows only when there is a school.
    connect(btnKlassetaksonomi, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] {
            ShowKlasseTaksonomi(this, Bruger().Skole->KommuneId, DM().GetConnectedDatabase());
        });
    });

    auto *obs = new QFormLayout;
    obs->addRow(QStringLiteral("Fra fødselsdato"), deObsFra);
    obs->addRow(QStringLiteral("Til fødselsdato"), deObsTil);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(obs);
    layout->addWidget(new QLabel(QStringLiteral("Skoledistrikter"), page));
    layout->addWidget(cxgSkoledistrikter, 1);
    layout->addWidget(btnKlassetaksonomi, 0, Qt::AlignLeft);
    return page;
}

// Builds the group of one report and hands back its boxes and both mark buttons through the
// reference parameters. The boxes carry their bit along, so that SetKategoriBits and KategoriBits
// can translate between ticks and the stored number. The layout must stay a QVBoxLayout, as
// buildServicerapport casts it to one.
QGroupBox *TFormPreferences::buildKategoriGruppe(const QString &Caption, bool Summary,
                                                 QList<KategoriBoks> &Boxes, QPushButton *&MarkAll,
                                                 QPushButton *&ClearAll)
{
    const char *prefix = Summary ? "cbSum" : "cbDag";
    auto *group = new QGroupBox(Caption, this);
    group->setObjectName(Summary ? QStringLiteral("gbSummering") : QStringLiteral("gbDaglig"));
    auto *grid = new QGridLayout;
    int row = 0;
    for (const TNotifyKategori &k : NotifyKategorier()) {
        auto *box = new QCheckBox(Summary ? k.SumTekst : k.DagTekst, group);
        // The bit makes the name unique within the report: the box for bit 8192 is "cbDag8192" in
        // the daily group and "cbSum8192" in the summary group.
        box->setObjectName(QString::fromLatin1(prefix) + QString::number(k.Bit));
        Boxes.append({k.Bit, box});
        grid->addWidget(box, row, 0);
        ++row;
    }
    MarkAll = new QPushButton(QStringLiteral("Markér alle kategorier"), group);
    MarkAll->setObjectName(Summary ? QStringLiteral("btnSumMarkerAlle")
                                   : QStringLiteral("btnDagMarkerAlle"));
    ClearAll = new QPushButton(QStringLiteral("Fjerne alle markeringer"), group);
    ClearAll->setObjectName(Summary ? QStringLiteral("btnSumFjernAlle")
                                    : QStringLiteral("btnDagFjernAlle"));
    // Boxes refers to a list that is a member of the window, so the reference held by the click
    // handlers stays valid after this method returns.
    const auto setAll = [&Boxes](bool on) {
        for (const KategoriBoks &b : Boxes) {
            // Disabled boxes keep their state, so marking everything cannot tick a category that
            // is not offered.
            if (b.Boks->isEnabled())
                b.Boks->setChecked(on);
        }
    };
    connect(MarkAll, &QPushButton::clicked, this, [setAll] { setAll(true); });
    connect(ClearAll, &QPushButton::clicked, this, [setAll] { setAll(false); });
    auto *marks = new QHBoxLayout;
    marks->addWidget(MarkAll);
    marks->addWidget(ClearAll);
    marks->addStretch();
    auto *layout = new QVBoxLayout(group);
    layout->addLayout(grid);
    layout->addLayout(marks);
    return group;
}

QWidget *TFormPreferences::buildServicerapport()
{
    auto *page = named(new QWidget(this), "tsServicerapport");
    QGroupBox *dag = buildKategoriGruppe(QStringLiteral("Daglig rapport"), false, dagKategorier,
                                         btnDagMarkerAlle, btnDagFjernAlle);
    QGroupBox *sum = buildKategoriGruppe(QStringLiteral("Summeret rapport"), true, sumKategorier,
                                         btnSumMarkerAlle, btnSumFjernAlle);

    auto *dage = new QHBoxLayout;
    for (const TNotifyUgedag &d : NotifyUgedage()) {
        auto *box = new QCheckBox(d.Tekst, dag);
        box->setObjectName(QStringLiteral("cb") + d.Tekst);
        // The weekdays use the same bit-and-box pairs as the categories and are read and set by
        // the same two helpers.
        ugedage.append({d.Bit, box});
        dage->addWidget(box);
    }
    dage->addStretch();
    // Puts the weekdays at the top of the daily group, above the category grid that
    // buildKategoriGruppe laid out.
    static_cast<QVBoxLayout *>(dag->layout())->insertLayout(0, dage);

    // Each radio pair has a container of its own, so the pairs do not exclude each other.
    const auto pair = [](QGroupBox *group, int position, QRadioButton *&a, const QString &aText,
                         const char *aName, QRadioButton *&b, const QString &bText,
                         const char *bName) {
        auto *box = new QWidget(group);
        a = radio(aText, aName, box);
        b = radio(bText, bName, box);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(a);
        row->addWidget(b);
        row->addStretch();
        // Position 0 places the pair at the top of the group; a negative position appends it below
        // what is already there.
        static_cast<QVBoxLayout *>(group->layout())->insertWidget(position, box);
    };
    pair(dag, -1, rbDagPrElev, QStringLiteral("Inddelt pr. elev"), "rbDagPrElev", rbDagPrKategori,
         QStringLiteral("Inddelt pr. kategori"), "rbDagPrKategori");
    pair(sum, 0, rbUgentlig, QStringLiteral("Ugentlig"), "rbUgentlig", rbMaanedlig,
         QStringLiteral("Månedlig"), "rbMaanedlig");
    pair(sum, -1, rbSumPrElev, QStringLiteral("Inddelt pr. elev"), "rbSumPrElev", rbSumPrKategori,
         QStringLiteral("Inddelt pr. kategori"), "rbSumPrKategori");
    // Both reports are sorted alike.
    connect(rbDagPrElev, &QRadioButton::toggled, rbSumPrElev, [this](bool on) {
        if (on)
            rbSumPrElev->setChecked(true);
    });
    connect(rbDagPrKategori, &QRadioButton::toggled, rbSumPrKategori, [this](bool on) {
        if (on)
            rbSumPrKategori->setChecked(true);
    });
    connect(rbSumPrElev, &QRadioButton::toggled, rbDagPrElev, [this](bool on) {
        if (on)
            rbDagPrElev->setChecked(true);
    });
    connect(rbSumPrKategori, &QRadioButton::toggled, rbDagPrKategori, [this](bool on) {
        if (on)
            rbDagPrKategori->setChecked(true);
    });

    pnlFoedselsdato = named(new QWidget(page), "pnlFoedselsdato");
    deFoedtFra = named(new shell::DateEdit(pnlFoedselsdato), "deFoedtFra");
    deFoedtTil = named(new shell::DateEdit(pnlFoedselsdato), "deFoedtTil");
    auto *dates = new QFormLayout(pnlFoedselsdato);
    dates->addRow(QStringLiteral("Født fra"), deFoedtFra);
    dates->addRow(QStringLiteral("Født til"), deFoedtTil);

    auto *reports = new QHBoxLayout;
    reports->addWidget(dag);
    reports->addWidget(sum);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(reports);
    layout->addWidget(pnlFoedselsdato);
    layout->addStretch();
    return page;
}

QWidget *TFormPreferences::buildKarakterer()
{
    auto *page = named(new QWidget(this), "tsKarakterer");
    cbAntalStandpunkter = named(new QComboBox(page), "cbAntalStandpunkter");
    cbAntalStandpunkter->addItems({QStringLiteral("2"), QStringLiteral("3")});
    // Connected after the items are added, because the first item changes the current index from
    // -1 to 0. The slot would then run at once and use cbSp2, which is created further down.
    connect(cbAntalStandpunkter, &QComboBox::currentIndexChanged, this,
            &TFormPreferences::UpdateStandpunktBoxes);
    cbArbejdsindsats = check(QStringLiteral("Vis arbejdsindsats"), "cbArbejdsindsats", page);

    auto *web = named(new QGroupBox(QStringLiteral("Aktivering af webkarakterer"), page),
                      "gbWebkarakterer");
    cbSp1 = check(QStringLiteral("1. standpunktskarakter"), "cbSp1", web);
    cbSp2 = check(QStringLiteral("2. standpunktskarakter"), "cbSp2", web);
    cbSps = check(QStringLiteral("Sidste standpunktskarakter"), "cbSps", web);
    cbTp1 = check(QStringLiteral("Terminsprøvekarakter 1"), "cbTp1", web);
    cbTp2 = check(QStringLiteral("Terminsprøvekarakter 2"), "cbTp2", web);
    auto *webLayout = new QVBoxLayout(web);
    for (QCheckBox *b : {cbSp1, cbSp2, cbSps, cbTp1, cbTp2})
        webLayout->addWidget(b);
    cbFravaerKarakterblad =
        check(QStringLiteral("Vis fraværsprocent på karakterblad (kun ved dagsfravær)"),
              "cbFravaerKarakterblad", page);

    auto *blad = named(new QGroupBox(QStringLiteral("Karakterblad"), page), "gbKarakterblad");
    // These buttons and the ones of the web group have different parents, so each set of three
    // excludes only within itself.
    rbSenesteUdtalelse = radio(QStringLiteral("Vis seneste udtalelse"), "rbSenesteUdtalelse", blad);
    rbIngenUdtalelser = radio(QStringLiteral("Vis ingen udtalelser"), "rbIngenUdtalelser", blad);
    rbAlleUdtalelser = radio(QStringLiteral("Vis alle udtalelser"), "rbAlleUdtalelser", blad);
    auto *bladLayout = new QVBoxLayout(blad);
    for (QRadioButton *r : {rbSenesteUdtalelse, rbIngenUdtalelser, rbAlleUdtalelser})
        bladLayout->addWidget(r);

    // The web release group repeats the statement choice for reference; it changes nothing.
    auto *udgivelse = named(new QGroupBox(QStringLiteral("Webudgivelse"), page), "gbWebUdgivelse");
    // Unlike the disabled radio buttons below it, this box is a setting of its own that
    // SaveKarakterer stores.
    cbWebUdgivelse =
        check(QStringLiteral("Webudgivelse tilladt - karakterblad og standpunktsudtalelse"),
              "cbWebUdgivelse", udgivelse);
    rbWebSeneste = radio(QStringLiteral("Vis seneste udtalelse"), "rbWebSeneste", udgivelse);
    rbWebIngen = radio(QStringLiteral("Vis ingen udtalelser"), "rbWebIngen", udgivelse);
    rbWebAlle = radio(QStringLiteral("Vis alle udtalelser"), "rbWebAlle", udgivelse);
    auto *udgivelseLayout = new QVBoxLayout(udgivelse);
    udgivelseLayout->addWidget(cbWebUdgivelse);
    for (QRadioButton *r : {rbWebSeneste, rbWebIngen, rbWebAlle}) {
        r->setEnabled(false);
        udgivelseLayout->addWidget(r);
    }
    // Copies a choice one way, from the editable button to its disabled twin. Disabling blocks the
    // user but not setChecked. Switching off needs no copy, since the newly chosen twin pushes the
    // old one out.
    const auto mirror = [](QRadioButton *from, QRadioButton *to) {
        QObject::connect(from, &QRadioButton::toggled, to, [to](bool on) {
            if (on)
                to->setChecked(true);
        });
    };
    mirror(rbSenesteUdtalelse, rbWebSeneste);
    mirror(rbIngenUdtalelser, rbWebIngen);
    mirror(rbAlleUdtalelser, rbWebAlle);

    // The grade mask window needs the grade module of the run.
    btnKaraktermaske =
        named(new QPushButton(QStringLiteral("Ret karaktermaske..."), page), "btnKaraktermaske");
    // The enabled state is fixed when the window is built; the handler asks for the instance again
    // before using it.
    btnKaraktermaske->setEnabled(TKarakter::Instance() != nullptr);
    connect(btnKaraktermaske, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] {
            const TSkole *skole = Bruger().Skole.get();
            if (TKarakter *karakter = TKarakter::Instance())
                karakter->ShowKarakterMask(this, Bruger().GetAktuelSkoleId(),
                                           skole && skole->IsPrivateSchool() &&
                                               skole->HarEgenDatabase());
        });
    });
    btnRetFag = named(new QPushButton(QStringLiteral("Ret fag..."), page), "btnRetFag");
    connect(btnRetFag, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { ShowRedigerFag(this); }); });

    auto *antal = new QFormLayout;
    antal->addRow(QStringLiteral("Antal standpunktskarakterer der skal vises"),
                  cbAntalStandpunkter);
    auto *groups = new QHBoxLayout;
    groups->addWidget(web);
    groups->addWidget(blad);
    auto *editors = new QHBoxLayout;
    editors->addWidget(btnKaraktermaske);
    editors->addWidget(btnRetFag);
    editors->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(antal);
    layout->addWidget(cbArbejdsindsats);
    layout->addLayout(groups);
    layout->addWidget(udgivelse);
    layout->addWidget(cbFravaerKarakterblad);
    layout->addLayout(editors);
    layout->addStretch();
    return page;
}

QWidget *TFormPreferences::buildFotograf()
{
    auto *page = named(new QWidget(this), "tsFotograf");
    edFotografKode = readOnly(named(new QLineEdit(page), "edFotografKode"));
    btnFotograf = named(new QPushButton(captionUdsted, page), "btnFotograf");
    connect(btnFotograf, &QPushButton::clicked, this, &TFormPreferences::btnFotografClick);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Adgangskode til skolefotograf"), edFotografKode);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(btnFotograf, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

QWidget *TFormPreferences::buildBefordring()
{
    auto *page = named(new QWidget(this), "tsBefordring");
    cxgBefordring = named(new grid::GridView(page), "cxgBefordring");
    // The cells are not edited in place. Changes go through the dialog, which a double click opens
    // just as the edit button does.
    cxgBefordring->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnOpret = named(new QPushButton(QStringLiteral("&Opret"), page), "btnOpret");
    btnRediger = named(new QPushButton(QStringLiteral("&Rediger"), page), "btnRediger");
    btnFjern = named(new QPushButton(QStringLiteral("&Fjern"), page), "btnFjern");
    btnUvm = named(new QPushButton(QStringLiteral("&Tilføj UVM kriterier "), page), "btnUvm");
    connect(btnOpret, &QPushButton::clicked, this, &TFormPreferences::btnOpretClick);
    connect(btnRediger, &QPushButton::clicked, this, &TFormPreferences::btnRedigerClick);
    connect(btnFjern, &QPushButton::clicked, this, &TFormPreferences::btnFjernClick);
    connect(btnUvm, &QPushButton::clicked, this, &TFormPreferences::btnUvmClick);
    connect(cxgBefordring, &QAbstractItemView::doubleClicked, this,
            &TFormPreferences::btnRedigerClick);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnOpret, btnRediger, btnFjern, btnUvm})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(cxgBefordring, 1);
    layout->addLayout(buttons);
    return page;
}

// --- Loading -----------------------------------------------------------------------------------

void TFormPreferences::Load()
{
    // Marks the time in which the code, not the user, sets the widgets. The local object resets
    // the flag in its destructor, so it is also cleared when a loader throws.
    loading = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{loading};
    // The country and the school code must be known first: tab visibility, phone formats, report
    // categories and the photographer code all depend on them. Without a school the code is 0.
    greenland = CountrySettings().IsGreenland();
    skolekode = Bruger().Skole ? Bruger().Skole->Skolekode : 0;
    // Has to run before the loaders, because the tests below use the tab flags to skip data that
    // does not apply. isTabVisible gives the tab's own flag and therefore works before the window
    // is on the screen.
    SetTabVisibility();
    LoadSkoleoplysninger();
    LoadKommunikation();
    LoadProgram();
    if (pcIndstillinger->isTabVisible(tabForvaltning))
        LoadForvaltning();
    if (pcIndstillinger->isTabVisible(tabServicerapport))
        LoadServicerapport();
    LoadKarakterer();
    if (pcIndstillinger->isTabVisible(tabFotograf))
        LoadFotograf();
    if (pcIndstillinger->isTabVisible(tabBefordring))
        LoadBefordring();
    // Opens on the first tab whatever was current before.
    pcIndstillinger->setCurrentIndex(tabSkoleoplysninger);
}

// Decides from the school and the country which tabs exist for the user. A Danish administration
// gets the administration tab but no transport tab; in Greenland the grade, photographer and
// transport tabs go away. A missing school counts as neither an administration nor a main school,
// so its report tab stays visible. btnOKClick reads two of these flags again to decide what to
// store.
void TFormPreferences::SetTabVisibility()
{
    const TSkole *skole = Bruger().Skole.get();
    const bool forvaltning = skole && skole->Forvaltning;
    pcIndstillinger->setTabVisible(tabForvaltning, forvaltning);
    pcIndstillinger->setTabVisible(tabServicerapport, !(skole && skole->Hovedskole));
    pcIndstillinger->setTabVisible(tabKarakterer, !greenland);
    pcIndstillinger->setTabVisible(tabFotograf, !greenland);
    pcIndstillinger->setTabVisible(tabBefordring, !forvaltning && !greenland);
}

// Code and name come from the logged-in user's current school, the rest from the database row. The
// phone numbers are formatted for display here and stripped again before btnOKClick stores them.
void TFormPreferences::LoadSkoleoplysninger()
{
    TBruger &bruger = Bruger();
    edSkolekode->setText(bruger.GetAktuelSkoleKode());
    edSkolenavn->setText(bruger.GetAktuelSkoleNavn());
    const TSkoleStamdata d = LoadSkoleStamdata(bruger.GetAktuelSkoleId());
    edAdresse->setText(d.Adresse1);
    edPostnr->setText(d.Postnr);
    edBynavn->setText(d.Bynavn);
    edTlfnr->setText(TFormatTelefonnummer::FormatNumber(d.Tlfnr));
    edFaxnr->setText(TFormatTelefonnummer::FormatNumber(d.Faxnr));
    edNavnLeder->setText(d.NavnLeder);
    edNavnSekretaer->setText(d.NavnSekretar);
    edEmail->setText(d.Email);

    const TSkole *skole = bruger.Skole.get();
    // False when there is no school, and the short-circuit in the next call then keeps skole from
    // being dereferenced.
    const bool privatMedEgenDatabase =
        skole && skole->IsPrivateSchool() && skole->HarEgenDatabase();
    const TSkoletypeSkift skift =
        SkoletypeSkiftFor(privatMedEgenDatabase, privatMedEgenDatabase && skole->IsNotPdbDatabase(),
                          skole && skole->IsBoardingSchool());
    btnSkiftSkoletype->setVisible(skift.Visible);
    btnSkiftSkoletype->setText(skift.Caption);
    // Kept for btnSkiftSkoletypeClick, so the type that is stored always belongs to the caption
    // shown here.
    nySkoletypeId = skift.NewSkoletypeId;
}

// Chooses the sync box that fits the school and remembers its setting key and its value at
// opening. SaveSyncAndPlovi compares against that value to tell a real change from a mere click.
void TFormPreferences::LoadKommunikation()
{
    edAuthServer->setText(CountrySettings().GetAuthServerName());
    const TSkole *skole = Bruger().Skole.get();
    const TSyncBoks sync =
        SyncBoksFor(skole && skole->Forvaltning, skole && skole->HarEgenDatabase());
    gbSynkronisering->setVisible(sync.Visible);
    syncKey = sync.SettingKey;
    syncClicked = false;
    syncAtShow = false;
    // A hidden box leaves syncAtShow false and reads no setting.
    if (sync.Visible) {
        cbTilladSynkronisering->setText(sync.Caption);
        syncAtShow = IsSettingOn(DM().GetSchoolSetting(syncKey));
    }
    cbTilladSynkronisering->setChecked(syncAtShow);
}

// Gathers values from several places: school settings, user settings, global data and the school
// object itself. btnOKClick and SaveSyncAndPlovi write them back to the same places, so a key or a
// source changed here must be changed there as well.
void TFormPreferences::LoadProgram()
{
    TDM &dm = DM();
    const TSkole *skole = Bruger().Skole.get();
    const bool forvaltning = skole && skole->Forvaltning;
    cbPloviPersonale->setVisible(!forvaltning);
    cbPloviGrundkalender->setVisible(!forvaltning);
    gbPlovi->setVisible(!forvaltning);
    // An administration does not see these two boxes, and SaveSyncAndPlovi skips their keys under
    // the same condition, so their unloaded state is not stored.
    if (!forvaltning) {
        cbPloviPersonale->setEnabled(true);
        cbPloviPersonale->setChecked(IsSettingOn(
            dm.GetSchoolSetting(QStringLiteral("BRUD_IKKE_PLOVI_PERSONALE_OVERFORSEL"))));
        // The database setting only decides whether the box can be used. Its tick is loaded either
        // way, so a disabled box still shows the stored value and saves it unchanged.
        cbPloviGrundkalender->setEnabled(ReadVisPlovi2Grundkalender());
        cbPloviGrundkalender->setChecked(
            IsSettingOn(dm.GetSchoolSetting(QStringLiteral("BRUG_IKKE_PLOVI"))));
    }
    cbSkjulOpdateringsbillede->setChecked(GlobalData().GetSkjulOpdateringsbillede());
    cbTilladUniLogin->setChecked(skole && skole->TilladOverfoerTilUniC == 1);
    cbElevTotaler->setChecked(IsSettingOn(dm.GetUserSetting(QStringLiteral("ElevTotaler"))));
    cbYngsteFoerst->setChecked(
        IsSettingOn(dm.GetUserSetting(QStringLiteral("SoskendePrHustandVisYngsteFoerst"))));
    gbSoskende->setVisible(skole && skole->IsPrivateSchool() && skole->HarEgenDatabase());
    cbJuletema->setChecked(TSeasons::GetUseXmasSkin());
    const QStringList formats = TelefonFormater(greenland);
    // Cleared first so that loading again does not list the formats twice.
    cbTelefonFormat->clear();
    cbTelefonFormat->addItems(formats);
    // A school without a format, or with one that is not in this country's list, falls back to
    // index 0, "Ingen valgt".
    cbTelefonFormat->setCurrentIndex(
        TelefonFormatIndex(formats, skole ? skole->TelefonFormat : QString()));
}

// Fills the observation dates and opens the district grid. Runs only when the administration tab
// is visible, which guarantees the school whose KommuneId is used below.
void TFormPreferences::LoadForvaltning()
{
    deObsFra->setValue(GlobalData().GetObsFraFoedDato());
    deObsTil->setValue(GlobalData().GetObsTilFoedDato());
    btnKlassetaksonomi->setVisible(Bruger().HasRight(0x8000));

    TDM &dm = DM();
    // Reads in the shared read transaction and writes in the shared write transaction. Posted
    // district edits therefore wait there until a commit in the OK run, or until reject rolls them
    // back.
    dsSkoledistrikter = std::make_unique<db::DataSet>(
        &dm.GetConnectedDatabase(), &dm.pFIBTransactionRead, &dm.pFIBTransactionWrite);
    // Lists the municipality's private schools (type 121) that are not marked as deleted. The ID
    // in the order keeps schools with the same name in a fixed sequence.
    dsSkoledistrikter->setSelectSQL(
        "SELECT ID, SKOLEKODE, SKOLENAVN, DISTRIKT FROM TSKOLE WHERE ADMIN_KOMMUNE = :KOMMUNEID "
        "AND SKOLETYPEID = 121 AND DELETED = 0 ORDER BY SKOLENAVN, ID");
    dsSkoledistrikter->setUpdateSQL("UPDATE TSKOLE SET DISTRIKT = :DISTRIKT WHERE ID = :OLD_ID");
    dsSkoledistrikter->setRefreshSQL(
        "SELECT ID, SKOLEKODE, SKOLENAVN, DISTRIKT FROM TSKOLE WHERE ID = :OLD_ID");
    dsSkoledistrikter->setParam("KOMMUNEID", Bruger().Skole->KommuneId);
    dsSkoledistrikter->open();
    // Only DISTRIKT can be edited, which matches the update statement: it sets that column alone,
    // so an edit elsewhere could not be stored.
    mSkoledistrikter =
        new EditableFieldModel(dsSkoledistrikter.get(), QStringLiteral("DISTRIKT"), this);
    cxgSkoledistrikter->setSourceModel(mSkoledistrikter);
    cxgSkoledistrikter->setColumns(
        {{QStringLiteral("ID"), QStringLiteral("ID"), {}, false},
         {QStringLiteral("SKOLEKODE"), QStringLiteral("Skolekode")},
         {QStringLiteral("SKOLENAVN"), QStringLiteral("Skolenavn"), {}, true, 240},
         {QStringLiteral("DISTRIKT"), QStringLiteral("Skoledistrikt"), {}, true, 160}});
    cxgSkoledistrikter->setKeyField(QStringLiteral("ID"));
}

void TFormPreferences::LoadServicerapport()
{
    const std::optional<TNotifySettings> row = LoadNotifySettings(Bruger().GetAktuelSkoleId());
    // A school without a row gets the defaults of TNotifySettings: nothing ticked, weekly summary,
    // divided per pupil. The row itself is first created when the settings are saved.
    const TNotifySettings s = row.value_or(TNotifySettings());
    // The daily and the summary report have separate category numbers, while the choice per pupil
    // or per category is stored once. Ticking the daily button below is enough, because the
    // connections from buildServicerapport tick the matching summary button.
    SetKategoriBits(dagKategorier, s.NotifyTypeDay);
    SetKategoriBits(sumKategorier, s.NotifyTypeSummary);
    SetKategoriBits(ugedage, s.NotifyDay);
    (s.NotifySummary == 2 ? rbMaanedlig : rbUgentlig)->setChecked(true);
    (s.NotifyBy == 2 ? rbDagPrKategori : rbDagPrElev)->setChecked(true);
    const bool forvaltning = Bruger().Skole && Bruger().Skole->Forvaltning;
    pnlFoedselsdato->setVisible(forvaltning);
    // A stored date up to 30 December 1899 stands for no date and is shown as an empty field.
    deFoedtFra->setValue(IsShownNotifyDate(s.FoedtFra) ? s.FoedtFra : QDate());
    deFoedtTil->setValue(IsShownNotifyDate(s.FoedtTil) ? s.FoedtTil : QDate());
    if (greenland)
        ApplyGreenlandKategorier();
}

// Leaves the school-move category as the one choice in both reports. It must run after
// SetKategoriBits, since it also removes ticks that came from the stored number. NotifyBitsToStore
// applies the same restriction again when saving.
void TFormPreferences::ApplyGreenlandKategorier()
{
    for (const QList<KategoriBoks> *boxes : {&dagKategorier, &sumKategorier}) {
        for (const KategoriBoks &b : *boxes) {
            if (b.Bit == NotifySkoleflytBit)
                continue;
            b.Boks->setChecked(false);
            b.Boks->setEnabled(false);
        }
    }
    // With a single category left there is nothing to mark in bulk.
    for (QPushButton *b : {btnDagMarkerAlle, btnDagFjernAlle, btnSumMarkerAlle, btnSumFjernAlle})
        b->setEnabled(false);
}

// Does nothing more when the grade tab is hidden, and btnOKClick then skips SaveKarakterer too, so
// the empty boxes are not written over the settings.
void TFormPreferences::LoadKarakterer()
{
    TKarakterSkoleIndstillinger &K = gradeSettings();
    if (!pcIndstillinger->isTabVisible(tabKarakterer))
        return;
    // A stored 2 selects the first entry; every other value, such as 3 or nothing stored, selects
    // the second.
    cbAntalStandpunkter->setCurrentIndex(K.GetKarakterSpAntal() == 2 ? 0 : 1);
    cbArbejdsindsats->setChecked(K.GetKarakterArbAktivt() == 1);
    cbSp1->setChecked(K.GetKarakterSp1Aktiv() == 1);
    cbSp2->setChecked(K.GetKarakterSp2Aktiv() == 1);
    cbSps->setChecked(K.GetKarakterSpsAktiv() == 1);
    cbTp1->setChecked(K.GetKarakterTp1Aktiv() == 1);
    cbTp2->setChecked(K.GetKarakterTp2Aktiv() == 1);
    cbFravaerKarakterblad->setChecked(K.GetFravaerPaKarakterblad() == 1);
    // Nothing stored yet shows every statement.
    if (K.GetSenesteUdtalelsePaKarakterblad() == 1)
        rbSenesteUdtalelse->setChecked(true);
    else if (K.GetIngenUdtalelserPaKarakterblad() == 1)
        rbIngenUdtalelser->setChecked(true);
    else
        rbAlleUdtalelser->setChecked(true);
    cbWebUdgivelse->setChecked(K.GetTilladWebUdgKarakterbladStdpktProt() == 1);
    const TSkole *skole = Bruger().Skole.get();
    btnRetFag->setText(skole && skole->IsPrivateSchool() && skole->HarEgenDatabase()
                           ? QStringLiteral("Ret fag og discipliner...")
                           : QStringLiteral("Ret fag..."));
    // Called directly because the combo box signals only a change of index. It already stands at 0
    // after being filled, so a stored 2 would raise no signal and leave cbSp2 enabled.
    UpdateStandpunktBoxes();
}

// The box for the second grade is usable only when three grades are shown. Disabling it keeps its
// tick, which SaveKarakterer still stores.
void TFormPreferences::UpdateStandpunktBoxes()
{
    cbSp2->setEnabled(cbAntalStandpunkter->currentText() == QStringLiteral("3"));
}

// An empty code means that none has been issued, and the caption chosen here tells
// btnFotografClick what the next click has to do.
void TFormPreferences::LoadFotograf()
{
    const QString code = ReadFotografAdgangskode(skolekode);
    edFotografKode->setText(code);
    btnFotograf->setText(code.isEmpty() ? captionUdsted : captionNulstil);
}

void TFormPreferences::LoadBefordring()
{
    TDM &dm = DM();
    db::Database &database = dm.GetConnectedDatabase();
    // The criteria are stored at once, in a transaction of their own, so that they never commit
    // what the rest of the window has pending.
    trBefordring = std::make_unique<db::Transaction>(&database, db::Transaction::writeParams);
    // Created after the transaction because it keeps a pointer to it. Reading goes through the
    // shared read transaction, so the commands below reopen the set after a commit to show the new
    // state.
    dsBefordring =
        std::make_unique<db::DataSet>(&database, &dm.pFIBTransactionRead, trBefordring.get());
    dsBefordring->setSelectSQL(
        "SELECT ID, TEKST, KLASSE_FRA, KLASSE_TIL, MIN_AFSTAND, FARLIG_SKOLEVEJ, SKOLE_ID "
        "FROM BEFORDRINGS_KRITERIE WHERE SKOLE_ID = :SKOLE_ID ORDER BY KLASSE_FRA, KLASSE_TIL, "
        "ID");
    dsBefordring->setInsertSQL(
        "INSERT INTO BEFORDRINGS_KRITERIE (ID, TEKST, KLASSE_FRA, KLASSE_TIL, MIN_AFSTAND, "
        "FARLIG_SKOLEVEJ, SKOLE_ID) VALUES (:ID, :TEKST, :KLASSE_FRA, :KLASSE_TIL, :MIN_AFSTAND, "
        ":FARLIG_SKOLEVEJ, :SKOLE_ID)");
    // SKOLE_ID is not updated, so editing a criterion cannot move it to another school.
    dsBefordring->setUpdateSQL(
        "UPDATE BEFORDRINGS_KRITERIE SET TEKST = :TEKST, KLASSE_FRA = :KLASSE_FRA, KLASSE_TIL = "
        ":KLASSE_TIL, MIN_AFSTAND = :MIN_AFSTAND, FARLIG_SKOLEVEJ = :FARLIG_SKOLEVEJ WHERE ID = "
        ":OLD_ID");
    dsBefordring->setDeleteSQL("DELETE FROM BEFORDRINGS_KRITERIE WHERE ID = :OLD_ID");
    // Gives the grid a readable "Ja" or "Nej" in place of the stored number; 1 is yes and anything
    // else is no. The editor still works with FARLIG_SKOLEVEJ itself.
    dsBefordring->addCalculatedField(
        QStringLiteral("FARLIG_TEKST"), [](const db::DataSet::Record &r) -> QVariant {
            return r.fieldByName("FARLIG_SKOLEVEJ").asInteger() == 1 ? QStringLiteral("Ja")
                                                                     : QStringLiteral("Nej");
        });
    dsBefordring->setParam("SKOLE_ID", Bruger().GetAktuelSkoleId());
    dsBefordring->open();
    mBefordring = new db::DataSetModel(dsBefordring.get(), this);
    cxgBefordring->setSourceModel(mBefordring);
    cxgBefordring->setColumns(
        {{QStringLiteral("TEKST"), QStringLiteral("Tekst"), {}, true, 220},
         {QStringLiteral("KLASSE_FRA"), QStringLiteral("Klasse fra"), {}, true, 70},
         {QStringLiteral("KLASSE_TIL"), QStringLiteral("Klasse til"), {}, true, 70},
         {QStringLiteral("MIN_AFSTAND"), QStringLiteral("Min. afstand"), QStringLiteral("0.00"),
          true, 90},
         {QStringLiteral("FARLIG_TEKST"), QStringLiteral("Farlig skolevej"), {}, true, 100},
         {QStringLiteral("ID"), QStringLiteral("ID"), {}, false}});
    cxgBefordring->setKeyField(QStringLiteral("ID"));
    btnUvm->setVisible(!greenland);
}

// Adds up the bits of the ticked boxes. With Monday (1) and Friday (16) ticked, the result is 1 |
// 16 = 17; with none ticked it is 0. Disabled boxes count as well if they are ticked.
int TFormPreferences::KategoriBits(const QList<KategoriBoks> &Boxes)
{
    int bits = 0;
    for (const KategoriBoks &b : Boxes) {
        if (b.Boks->isChecked())
            bits |= b.Bit;
    }
    return bits;
}

// The reverse of KategoriBits: 17 ticks Monday and Friday, while Tuesday gives 17 & 2 = 0 and is
// unticked. Bits without a box are ignored here and are therefore lost at the next save.
void TFormPreferences::SetKategoriBits(const QList<KategoriBoks> &Boxes, int Bits)
{
    for (const KategoriBoks &b : Boxes)
        b.Boks->setChecked((Bits & b.Bit) == b.Bit);
}

// --- OK and Cancel -----------------------------------------------------------------------------

void TFormPreferences::btnOKClick()
{
    // Validates first, so that wrong phone numbers or a wrong e-mail address stop the run before
    // anything is stored. The steps after that are committed one by one and not as a whole: an
    // error further down leaves the earlier ones in place and the window open, and pressing OK
    // again runs through all of them once more.
    TValidator validator;
    TTelefonNumre numre;
    numre.Skole = edTlfnr->text();
    numre.Fax = edFaxnr->text();
    QString telefonFejl, emailFejl;
    validator.CheckTelefonNumre(numre, telefonFejl);
    validator.CheckEmail(edEmail->text(), emailFejl);
    const QString fejl = JoinValidationTexts(emailFejl, telefonFejl);
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl);
        return;
    }

    TBruger &bruger = Bruger();
    // A current school is required from here on, whereas most loaders also cope without one.
    TSkole &skole = *bruger.Skole;
    TDM &dm = DM();
    try {
        TSkoleStamdata d;
        d.Adresse1 = edAdresse->text();
        d.Postnr = edPostnr->text();
        d.Bynavn = edBynavn->text();
        // The database gets the number without its display formatting; the school object below
        // gets the formatted one.
        d.Tlfnr = TFormatTelefonnummer::StripFormatting(edTlfnr->text());
        d.Faxnr = TFormatTelefonnummer::StripFormatting(edFaxnr->text());
        d.NavnLeder = edNavnLeder->text();
        d.NavnSekretar = edNavnSekretaer->text();
        d.Email = edEmail->text();
        SaveSkoleStamdata(bruger.GetAktuelSkoleId(), d,
                          LastUpdateBy(bruger.Navn, QDate::currentDate()));
        // The school object in memory is changed only after the database has accepted the row, so
        // a failed write leaves both as they were.
        skole.Adresse1 = d.Adresse1;
        // An empty postcode becomes 0 in memory, while the database column gets no number.
        skole.Postnr = d.Postnr.toInt();
        skole.Bynavn = d.Bynavn;
        skole.Tlfnr = TFormatTelefonnummer::FormatNumber(d.Tlfnr);
        skole.Faxnr = TFormatTelefonnummer::FormatNumber(d.Faxnr);
        skole.NavnLeder = d.NavnLeder;
        skole.NavnSekretar = d.NavnSekretar;
        skole.Email = d.Email;

        GlobalData().SetObsFraFoedDato(deObsFra->value());
        GlobalData().SetObsTilFoedDato(deObsTil->value());
        GlobalData().SetSkjulOpdateringsbillede(cbSkjulOpdateringsbillede->isChecked());
        bruger.SaveSettings();
        // The frame exists only if its tab was opened. ChangesCommitted is called after the
        // commit, so the frame does not take its changes as stored when the commit fails.
        if (frFritvalgsfelter) {
            db::TransactionGuard guard(dm.pFIBTransactionWrite);
            frFritvalgsfelter->SaveChanges();
            guard.commit();
            frFritvalgsfelter->ChangesCommitted();
        }

        dm.SetUserSetting(QStringLiteral("SoskendePrHustandVisYngsteFoerst"),
                          BoolSetting(cbYngsteFoerst->isChecked()));
        dm.SetUserSetting(QStringLiteral("ElevTotaler"), BoolSetting(cbElevTotaler->isChecked()));
        try {
            // A refused format ends the run here. The UNI-Login permission, the report, the sync
            // settings, the grids and the grades are then not stored until a later OK gets past
            // this point.
            skole.SetTelefonFormat(cbTelefonFormat->currentText());
        } catch (const std::runtime_error &e) {
            // The school data above stay saved; the user chooses a format and tries again.
            Dialogs().error(QString::fromUtf8(e.what()));
            return;
        }
        skole.SetTilladOverfoerTilUniC(cbTilladUniLogin->isChecked() ? 1 : 0);

        // A hidden report tab was never loaded, and saving its empty boxes would replace the
        // stored settings.
        if (pcIndstillinger->isTabVisible(tabServicerapport))
            SaveServicerapport();
        skole.SaveKlinikKode();
        SaveSyncAndPlovi();
        PostGrids();
        if (pcIndstillinger->isTabVisible(tabKarakterer))
            SaveKarakterer();
    } catch (const std::exception &e) {
        Dialogs().error(errorText(e));
        return;
    }
    // Reached only when every step has succeeded; the error paths return and leave the window
    // open.
    accept();
}

// Turns the report tab back into one settings row. LastNotify is left unset because
// SaveNotifySettings does not take it from here.
void TFormPreferences::SaveServicerapport()
{
    TNotifySettings s;
    // Filters the ticks once more, so in Greenland nothing but the school-move bit can be stored,
    // whatever the boxes say.
    s.NotifyTypeDay = NotifyBitsToStore(KategoriBits(dagKategorier), greenland);
    s.NotifyTypeSummary = NotifyBitsToStore(KategoriBits(sumKategorier), greenland);
    s.NotifyDay = KategoriBits(ugedage);
    s.NotifySummary = rbMaanedlig->isChecked() ? 2 : 1;
    // Reading the daily pair is enough, since the summary pair always follows it.
    s.NotifyBy = rbDagPrKategori->isChecked() ? 2 : 1;
    // isHidden asks whether the panel itself was hidden. isVisible would also be false whenever
    // another tab is in front, and the dates would then be dropped. For a school that is no
    // administration the dates stay null, which leaves those in an existing row untouched.
    if (!pnlFoedselsdato->isHidden()) {
        s.FoedtFra = deFoedtFra->value();
        s.FoedtTil = deFoedtTil->value();
    }
    SaveNotifySettings(Bruger().GetAktuelSkoleId(), s);
}

void TFormPreferences::SaveSyncAndPlovi()
{
    TDM &dm = DM();
    const TSkole *skole = Bruger().Skole.get();
    // The same condition as in LoadProgram, so only boxes that were loaded are written. The keys
    // must be spelled exactly as they are there.
    if (!skole->Forvaltning) {
        dm.SetSchoolSetting(QStringLiteral("BRUD_IKKE_PLOVI_PERSONALE_OVERFORSEL"),
                            BoolSetting(cbPloviPersonale->isChecked()));
        dm.SetSchoolSetting(QStringLiteral("BRUG_IKKE_PLOVI"),
                            BoolSetting(cbPloviGrundkalender->isChecked()));
    }
    // Without a key LoadKommunikation found no setting for this school, so there is nothing to
    // store or log.
    if (syncKey.isEmpty())
        return;
    const bool checked = cbTilladSynkronisering->isChecked();
    dm.SetSchoolSetting(syncKey, BoolSetting(checked));
    // Needs both a click and a different value. Ticking the box and unticking it again sets
    // syncClicked but ends at the value shown at opening, so no entry is logged.
    if (syncClicked && checked != syncAtShow) {
        const QString text = SyncLogTekst(cbTilladSynkronisering->text(), checked);
        LogRepository.SendApplicationLog(
            CreateApplicationLog(Bruger().GetAktuelSkoleKode(), text, text));
        // A second OK after a later error must not report the change again.
        syncAtShow = checked;
    }
}

void TFormPreferences::PostGrids()
{
    // The first loop has to finish before the second: it can send a last cell value through
    // setData, which posts it in the transaction that is committed afterwards.
    for (grid::GridView *view : {cxgSkoledistrikter, cxgBefordring}) {
        // Moving the current cell commits an open cell editor to the model.
        const QModelIndex current = view->currentIndex();
        view->setCurrentIndex(QModelIndex());
        view->setCurrentIndex(current);
    }
    for (db::DataSet *ds : {dsSkoledistrikter.get(), dsBefordring.get()}) {
        // A grid whose tab was not loaded has no data set.
        if (!ds)
            continue;
        // Stores a record still being edited or inserted, which the commit would otherwise leave
        // behind.
        if (ds->state() == db::DataSet::State::Edit || ds->state() == db::DataSet::State::Insert)
            ds->post();
        db::Transaction *tr = ds->updateTransaction();
        // The district set shares its transaction with the store functions, which may already have
        // ended it, so only an active one is committed.
        if (tr && tr->active())
            tr->commit();
    }
}

// Writes the switches as 1 or 0 into the settings object that gradeSettings returns, the same one
// LoadKarakterer reads.
void TFormPreferences::SaveKarakterer()
{
    TKarakterSkoleIndstillinger &K = gradeSettings();
    // The entries are the texts "2" and "3", so the text itself is the number to store, not the
    // index.
    K.SetKarakterSpAntal(cbAntalStandpunkter->currentText().toInt());
    K.SetKarakterArbAktivt(cbArbejdsindsats->isChecked() ? 1 : 0);
    K.SetKarakterSp1Aktiv(cbSp1->isChecked() ? 1 : 0);
    K.SetKarakterSp2Aktiv(cbSp2->isChecked() ? 1 : 0);
    K.SetKarakterSpsAktiv(cbSps->isChecked() ? 1 : 0);
    K.SetKarakterTp1Aktiv(cbTp1->isChecked() ? 1 : 0);
    K.SetKarakterTp2Aktiv(cbTp2->isChecked() ? 1 : 0);
    K.SetFravaerPaKarakterblad(cbFravaerKarakterblad->isChecked() ? 1 : 0);
    // The radio buttons exclude each other, so at most one of the three flags becomes 1.
    // LoadKarakterer tests the first two and treats the rest as showing all statements.
    K.SetSenesteUdtalelsePaKarakterblad(rbSenesteUdtalelse->isChecked() ? 1 : 0);
    K.SetIngenUdtalelserPaKarakterblad(rbIngenUdtalelser->isChecked() ? 1 : 0);
    K.SetAlleUdtalelserPaKarakterblad(rbAlleUdtalelser->isChecked() ? 1 : 0);
    K.SetTilladWebUdgKarakterbladStdpktProt(cbWebUdgivelse->isChecked() ? 1 : 0);
}

void TFormPreferences::btnAnnullerClick()
{
    reject();
}

void TFormPreferences::reject()
{
    // Discards what is pending in the shared write transaction, such as posted district edits. It
    // does not undo what was committed on its own: a photographer code or a transport criterion
    // stays. The rollback sits here and not in the button handler, so other callers of reject get
    // it as well.
    db::Transaction &tr = DM().pFIBTransactionWrite;
    if (tr.active())
        tr.rollback();
    TBaseForm::reject();
}

// --- Commands that store at once ----------------------------------------------------------------

void TFormPreferences::btnFotografClick()
{
    try {
        // Deletes an existing code or issues a new one, depending on the caption. The field and
        // the caption change only after the database call has returned, so after an error they
        // still show the stored state.
        if (btnFotograf->text() == captionNulstil) {
            DeleteFotografAdgangskode(skolekode);
            edFotografKode->clear();
            btnFotograf->setText(captionUdsted);
        } else {
            const QString code = NewFotografAdgangskode();
            StoreFotografAdgangskode(skolekode, code);
            edFotografKode->setText(code);
            btnFotograf->setText(captionNulstil);
        }
    } catch (const std::exception &e) {
        Dialogs().error(errorText(e));
    }
}

void TFormPreferences::btnSkiftSkoletypeClick()
{
    // Asks first, because the change is committed at once and Cancel in the window does not take
    // it back.
    if (!Dialogs().askOkCancel(
            QStringLiteral("Du er ved at ændre DEMO skolens type. Vil du fortsætte?"),
            QStringLiteral("Bekræft")))
        return;
    try {
        ChangeDemoSkoletype(skolekode, nySkoletypeId);
    } catch (const std::exception &e) {
        // ChangeDemoSkoletype rethrows with a finished UTF-8 text, so what() is used here without
        // errorText.
        Dialogs().error(QString::fromUtf8(e.what()));
        return;
    }
    // The school object in memory still has the old type, hence the request to restart.
    Dialogs().warning(QStringLiteral("Zop skal genstartes før ændringer tager effekt"));
}

bool TFormPreferences::RunBefordringEditor(bool Edit)
{
    // Runs the dialog for a new or the current criterion and stores the result at once. Returns
    // false when the user cancels, before the data set has been touched. Errors are left to the
    // callers, which cancel the record, roll back and reopen the set.
    TfrmBefordringsKriterie editor(this);
    if (Edit) {
        TBefordringsKriterie k;
        k.Tekst = dsBefordring->fieldByName("TEKST").asString();
        k.KlasseFra = dsBefordring->fieldByName("KLASSE_FRA").asInteger();
        k.KlasseTil = dsBefordring->fieldByName("KLASSE_TIL").asInteger();
        k.MinAfstand = dsBefordring->fieldByName("MIN_AFSTAND").asDouble();
        k.FarligSkolevej = dsBefordring->fieldByName("FARLIG_SKOLEVEJ").asInteger();
        editor.SetKriterie(k);
    }
    if (shell::runModal(editor) != QDialog::Accepted)
        return false;
    const TBefordringsKriterie k = editor.Kriterie();
    db::DataSet &ds = *dsBefordring;
    // An edit changes the current record. A new record first needs its ID from the generator and
    // the school it belongs to, as the dialog supplies neither.
    if (Edit) {
        ds.edit();
    } else {
        ds.append();
        ds.setFieldValue(QStringLiteral("ID"),
                         DM().GetNextGeneratorValue(QStringLiteral("GEN_BEFORDRINGS_KRITERIE_ID")));
        ds.setFieldValue(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    }
    ds.setFieldValue(QStringLiteral("TEKST"), k.Tekst);
    ds.setFieldValue(QStringLiteral("KLASSE_FRA"), k.KlasseFra);
    ds.setFieldValue(QStringLiteral("KLASSE_TIL"), k.KlasseTil);
    ds.setFieldValue(QStringLiteral("MIN_AFSTAND"), k.MinAfstand);
    ds.setFieldValue(QStringLiteral("FARLIG_SKOLEVEJ"), k.FarligSkolevej);
    // Post sends the record within trBefordring and the commit makes it permanent, independent of
    // OK or Cancel in the window.
    ds.post();
    trBefordring->commit();
    return true;
}

void TFormPreferences::btnOpretClick()
{
    // The data set is missing when the transport tab is hidden and LoadBefordring has not run.
    if (!dsBefordring)
        return;
    try {
        RunBefordringEditor(false);
    } catch (const std::exception &e) {
        // The record is cancelled before the rollback, so the data set is browsing again when it
        // is reopened below.
        if (dsBefordring->state() != db::DataSet::State::Browse)
            dsBefordring->cancel();
        if (trBefordring->active())
            trBefordring->rollback();
        Dialogs().error(errorText(e), QStringLiteral("Exception ved oprettelse af kriterie"));
    }
    // Runs after success, cancel and error alike, so the grid shows what is stored.
    dsBefordring->reopen();
}

void TFormPreferences::btnRedigerClick()
{
    if (!dsBefordring || dsBefordring->isEmpty())
        return;
    // Remembered because reopening loses the position. A changed class may also move the criterion
    // in the sort order, so it is found again by ID and not by row.
    const QVariant id = dsBefordring->fieldByName("ID").variant();
    try {
        RunBefordringEditor(true);
    } catch (const std::exception &e) {
        if (dsBefordring->state() != db::DataSet::State::Browse)
            dsBefordring->cancel();
        if (trBefordring->active())
            trBefordring->rollback();
        Dialogs().error(errorText(e));
    }
    dsBefordring->reopen();
    dsBefordring->locate(QStringLiteral("ID"), id);
}

void TFormPreferences::btnFjernClick()
{
    if (!dsBefordring || dsBefordring->isEmpty())
        return;
    if (!Dialogs().confirm(QStringLiteral("Vil du fjerne criterie?"), QStringLiteral("Bekræft")))
        return;
    try {
        // Starts the transaction if it is idle, so the delete runs inside it and the commit has
        // something to end.
        trBefordring->startIfNeeded();
        dsBefordring->deleteRecord();
        trBefordring->commit();
    } catch (const std::exception &e) {
        // The commit may itself be what failed, so the state of the transaction is checked before
        // rolling back.
        if (trBefordring->active())
            trBefordring->rollback();
        Dialogs().error(errorText(e));
    }
    dsBefordring->reopen();
}

void TFormPreferences::btnUvmClick()
{
    if (!dsBefordring)
        return;
    try {
        // Passes the criteria's own transaction, which the function commits. There is no rollback
        // here because the function keeps a guard on it.
        CreateUvmBefordringKriterier(Bruger().GetAktuelSkoleId(), *trBefordring);
    } catch (const std::exception &e) {
        Dialogs().error(QStringLiteral("Oprettelse af UVM Kriterier fejlede med denne fejl:") +
                        QStringLiteral("\r\n") + errorText(e));
    }
    // The procedure writes behind the data set's back, so the new criteria appear only after
    // reopening.
    dsBefordring->reopen();
}

// Loads before showing the window, so an error while loading goes to the caller and the window
// does not appear. The result of the dialog is not passed on, as OK has stored everything by then.
void ShowPreferences(QWidget *Owner)
{
    TFormPreferences window(Owner);
    window.Load();
    shell::runModal(window);
}
