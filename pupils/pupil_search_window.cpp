/*
 * Shows the criteria of a pupil search on four tabs and turns them into a query. The constructor
 * builds the widgets; the first show lays them out for the country and the kind of user, fills the
 * lists from the database and may restore saved criteria. Kriterier copies the widgets into one
 * plain struct, which the rules in pupil_search_rules check on "&Ok" and turn into parameters in
 * BuildSearchQuery. The chosen school, the ticked own schools and the transport codes are mirrored
 * in fields, and Kriterier reads those fields, so handlers that change the widgets must keep them
 * in step.
 */
#include "pupils/pupil_search_window.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/net/country_settings.h"
#include "core/persons/fritvalgsfelt_service.h"
#include "core/user/bruger.h"
#include "pupils/period_dialogs.h"
#include "shell/check_combo_box.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/school_picker.h"
#include "util/cpr_number.h"

#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

using shell::CheckComboBox;
using shell::DateEdit;

namespace {

// Runs a query on the shared read transaction and calls Row once for each record. The query ends
// with this call, so Row must copy out what it needs and not keep the reference.
void eachSearchListRow(const QString &Sql, const QList<QPair<QString, QVariant>> &Params,
                       const std::function<void(db::Query &)> &Row)
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead, Sql);
    for (const auto &p : Params)
        q.setParam(p.first, p.second);
    for (q.execQuery(); !q.eof(); q.next())
        Row(q);
}

// The edit value of a check combo box whose items stand for bits by their place.
int searchPositionMask(const CheckComboBox *Box)
{
    // Ticks at places 0 and 2 give 1 + 4 = 5, whatever tags the items have. The limit of 31 keeps
    // the shift inside a positive int.
    int mask = 0;
    for (int i = 0; i < Box->count() && i < 31; ++i)
        if (Box->isChecked(i))
            mask |= 1 << i;
    return mask;
}

// The reverse of searchPositionMask. It sets each item either way, so items whose bit is 0 are
// unticked.
void setSearchPositionMask(CheckComboBox *Box, int Mask)
{
    for (int i = 0; i < Box->count() && i < 31; ++i)
        Box->setChecked(i, (Mask >> i) & 1);
}

// The tags on offer, in list order, against which a saved tag list is filtered.
QList<int> searchItemTags(const CheckComboBox *Box)
{
    QList<int> tags;
    for (int i = 0; i < Box->count(); ++i)
        tags << Box->itemTag(i);
    return tags;
}

// Replaces the ticks: an item whose tag is not in Tags is unticked.
void setSearchTags(CheckComboBox *Box, const QList<int> &Tags)
{
    for (int i = 0; i < Box->count(); ++i)
        Box->setChecked(i, Tags.contains(Box->itemTag(i)));
}

// An empty Pattern leaves the box open to free text. The validator is a child of the edit and is
// deleted with it.
QLineEdit *searchEdit(QWidget *Parent, const char *Name, const QString &Pattern = {})
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    if (!Pattern.isEmpty())
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(Pattern), e));
    return e;
}

// Captions hold Danish letters and are decoded as UTF-8; the object names are plain ASCII.
QCheckBox *searchCheck(QWidget *Parent, const char *Name, const char *Caption)
{
    auto *c = new QCheckBox(QString::fromUtf8(Caption), Parent);
    c->setObjectName(QString::fromLatin1(Name));
    return c;
}

QComboBox *searchCombo(QWidget *Parent, const char *Name, const QStringList &Items = {})
{
    auto *c = new QComboBox(Parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->addItems(Items);
    return c;
}

CheckComboBox *searchCheckCombo(QWidget *Parent, const char *Name)
{
    auto *c = new CheckComboBox(Parent);
    c->setObjectName(QString::fromLatin1(Name));
    return c;
}

// Starts without a date, because a valid date would count as a criterion the user never gave.
DateEdit *searchDate(QWidget *Parent, const char *Name)
{
    auto *d = new DateEdit(Parent);
    d->setObjectName(QString::fromLatin1(Name));
    d->setValue({});
    return d;
}

// Ticking one of the two unticks the other.
void excludeEachOther(QCheckBox *A, QCheckBox *B)
{
    // Unticking makes the other box emit toggled(false), which its handler ignores, so the two do
    // not call each other in a loop. Both may be unticked at once.
    QObject::connect(A, &QCheckBox::toggled, B, [B](bool On) {
        if (On)
            B->setChecked(false);
    });
    QObject::connect(B, &QCheckBox::toggled, A, [A](bool On) {
        if (On)
            A->setChecked(false);
    });
}

// Text of up to 4 digits, the school-district list "2,4,10", the road code.
const char *const postnrMask = "^\\d{0,4}$";
// Accepts an empty text, numbers of one to three digits with commas between them, and one comma at
// the end, so "2,4," passes. A leading comma, two commas in a row or "1234" do not.
const char *const distriktMask = "^(\\d{1,3}(,\\d{1,3})*,?)?$";
const char *const vejkodeMask = "^\\d{0,4}$";

} // namespace

// Builds and connects the widgets but runs no query of its own; lists that depend on the database
// stay empty until FormShow. The signals are connected last, when all the widgets they refer to
// exist.
TFForvaltningsSoegning::TFForvaltningsSoegning(QWidget *Owner)
    : TBaseForm(Owner)
    , henvisningsAarsager(std::make_unique<THenvisningsAarsagListe>())
{
    setObjectName(QStringLiteral("FForvaltningsSoegning"));
    setWindowTitle(QStringLiteral("Søg"));
    auto *main = new QVBoxLayout(this);
    pcSoegning = new QTabWidget(this);
    pcSoegning->setObjectName(QStringLiteral("pcSoegning"));
    main->addWidget(pcSoegning);

    // Page "Elev".
    tsElev = new QWidget(pcSoegning);
    tsElev->setObjectName(QStringLiteral("tsElev"));
    auto *elev = new QGridLayout(tsElev);
    auto *gbPerson = new QGroupBox(tsElev);
    auto *person = new QFormLayout(gbPerson);
    edCPR = searchEdit(gbPerson, "edCPR");
    edCPR->setToolTip(QStringLiteral("DDMMYY-XXXX eller DDMMYYXXXX"));
    edCPR->setAutoFillBackground(true);
    person->addRow(QStringLiteral("&CPR-nr."), edCPR);
    edFornavn = searchEdit(gbPerson, "edFornavn");
    person->addRow(QStringLiteral("&Fornavn"), edFornavn);
    edEfternavn = searchEdit(gbPerson, "edEfternavn");
    person->addRow(QStringLiteral("&Efternavn"), edEfternavn);
    deFoedtFra = searchDate(gbPerson, "deFoedtFra");
    deFoedtTil = searchDate(gbPerson, "deFoedtTil");
    auto *foedt = new QHBoxLayout;
    foedt->addWidget(deFoedtFra);
    foedt->addWidget(new QLabel(QStringLiteral("til"), gbPerson));
    foedt->addWidget(deFoedtTil);
    auto *lblFoedt = new QLabel(QStringLiteral("Fødse&lsdato"), gbPerson);
    lblFoedt->setBuddy(deFoedtFra);
    person->addRow(lblFoedt, foedt);
    cbMand = searchCheck(gbPerson, "cbMand", "Mand");
    cbKvinde = searchCheck(gbPerson, "cbKvinde", "Kvinde");
    auto *kon = new QHBoxLayout;
    kon->addWidget(cbMand);
    kon->addWidget(cbKvinde);
    person->addRow(QStringLiteral("Køn"), kon);
    edAdresse = searchEdit(gbPerson, "edAdresse");
    person->addRow(QStringLiteral("&Adresse"), edAdresse);
    // The mask lets through digits alone, so although the value is later treated as a pattern, no
    // "*" or "?" can be typed here.
    edPostnr = searchEdit(gbPerson, "edPostnr", QString::fromLatin1(postnrMask));
    person->addRow(QStringLiteral("&PostNummer"), edPostnr);
    edBynavn = searchEdit(gbPerson, "edBynavn");
    person->addRow(QStringLiteral("&Bynavn"), edBynavn);
    edTlf = searchEdit(gbPerson, "edTlf");
    person->addRow(QStringLiteral("Tlf."), edTlf);
    cbKommune = searchCombo(gbPerson, "cbKommune");
    person->addRow(QStringLiteral("Kommune"), cbKommune);
    cbUkendtKommune = searchCheck(gbPerson, "cbUkendtKommune", "Ukendt kommune");
    person->addRow(QString(), cbUkendtKommune);
    cbBetalingsKommune = searchCombo(gbPerson, "cbBetalingsKommune");
    person->addRow(QStringLiteral("Betalings- kommune"), cbBetalingsKommune);
    edSkoledistrikt = searchEdit(gbPerson, "edSkoledistrikt", QString::fromLatin1(distriktMask));
    lblSkoledistrikt = new QLabel(
        QStringLiteral("Skole&distrikt - et eller flere separeret af komma-  2,4,10"), gbPerson);
    lblSkoledistrikt->setBuddy(edSkoledistrikt);
    person->addRow(lblSkoledistrikt, edSkoledistrikt);
    edVejkode = searchEdit(gbPerson, "edVejkode", QString::fromLatin1(vejkodeMask));
    person->addRow(QStringLiteral("Ve&jkode"), edVejkode);
    cbHemmeligAdresse = searchCheck(gbPerson, "cbHemmeligAdresse", "Hemmelig adresse");
    cbHemmeligTlf = searchCheck(gbPerson, "cbHemmeligTlf", "Hemmelig telefonnummer");
    person->addRow(QString(), cbHemmeligAdresse);
    person->addRow(QString(), cbHemmeligTlf);
    elev->addWidget(gbPerson, 0, 0, 2, 1);

    gbDiverse = new QGroupBox(tsElev);
    gbDiverse->setObjectName(QStringLiteral("gbDiverse"));
    auto *diverse = new QFormLayout(gbDiverse);
    edBemaerkning = searchEdit(gbDiverse, "edBemaerkning");
    diverse->addRow(QStringLiteral("Bemærkning"), edBemaerkning);
    // SearchParameters goes by the index of these items, not by their text. A new or moved item
    // changes what 1 and 2 mean there.
    cbFototilladelse = searchCombo(gbDiverse, "cbFototilladelse",
                                   {QString(), QStringLiteral("Ja"), QStringLiteral("Nej")});
    diverse->addRow(QStringLiteral("Fototilladelse"), cbFototilladelse);
    cbFritvalgsfelt = searchCombo(gbDiverse, "cbFritvalgsfelt");
    diverse->addRow(QStringLiteral("Frit&valgsfelt"), cbFritvalgsfelt);
    edFritvalgsfeltVaerdi = searchEdit(gbDiverse, "edFritvalgsfeltVaerdi");
    // Opened by the handler of cbFritvalgsfelt once a real field is chosen, since a value without
    // a field is not searched.
    edFritvalgsfeltVaerdi->setEnabled(false);
    diverse->addRow(QStringLiteral("Værdi for fritvalgsfelt"), edFritvalgsfeltVaerdi);
    // The index picks the upper-case letter in SearchParameters, so the order must match its
    // table.
    cbProevekarakter =
        searchCombo(gbDiverse, "cbProevekarakter",
                    {QString(), QStringLiteral("s"), QStringLiteral("f"), QStringLiteral("u")});
    diverse->addRow(QStringLiteral("Prøvekarakter(s,f,u)"), cbProevekarakter);
    cbFritagetKristendom =
        searchCheck(gbDiverse, "cbFritagetKristendom", "Fritaget fra Kristendom undervisning");
    diverse->addRow(QString(), cbFritagetKristendom);
    elev->addWidget(gbDiverse, 0, 1);

    gbKlasse = new QGroupBox(tsElev);
    gbKlasse->setObjectName(QStringLiteral("gbKlasse"));
    auto *klasse = new QFormLayout(gbKlasse);
    // The blank item comes first, so grade 0 is at index 1. Kriterier reads the text instead of
    // the index, which keeps "0" apart from no choice.
    QStringList trin{QString()};
    for (int t = 0; t <= 13; ++t)
        trin << QString::number(t);
    cbKlassetrinFra = searchCombo(gbKlasse, "cbKlassetrinFra", trin);
    cbKlassetrinTil = searchCombo(gbKlasse, "cbKlassetrinTil", trin);
    auto *trinRow = new QHBoxLayout;
    trinRow->addWidget(cbKlassetrinFra);
    trinRow->addWidget(new QLabel(QStringLiteral("til"), gbKlasse));
    trinRow->addWidget(cbKlassetrinTil);
    auto *lblKlassetrin = new QLabel(QStringLiteral("&Klassetrin"), gbKlasse);
    lblKlassetrin->setBuddy(cbKlassetrinFra);
    klasse->addRow(lblKlassetrin, trinRow);
    cbKlasse = searchCombo(gbKlasse, "cbKlasse");
    klasse->addRow(QStringLiteral("K&lasse"), cbKlasse);
    ccTiltag = searchCheckCombo(gbKlasse, "ccTiltag");
    const char *const tiltag[] = {"Dansk som 2. Sprog", "Modtageklasse", "Specialundervisning",
                                  "Handleplan"};
    // The tags 1, 2, 4 and 8 equal the bits of the places, but the mask is read from the places:
    // the second item alone gives 2. Reordering the items would change what is searched.
    for (int i = 0; i < 4; ++i)
        ccTiltag->addCheckItem(QString::fromUtf8(tiltag[i]), 1 << i);
    ccTiltag->setToolTip(QStringLiteral("Medtag elevens behov for specialundervisning i "
                                        "søgningen.\r\nDer kan vælges flere kategorier.\r\n"
                                        "Indtastning er ikke obligatorisk."));
    klasse->addRow(QStringLiteral("Tilta&g"), ccTiltag);
    ccKlassetype = searchCheckCombo(gbKlasse, "ccKlassetype");
    klasse->addRow(QStringLiteral("Klassetype"), ccKlassetype);
    ccHaendelser = searchCheckCombo(gbKlasse, "ccHaendelser");
    // These tags skip 2, so tag and place differ. The search adds up the tags, while the saved
    // setting holds the places: the third item counts 8 in the search but is saved as 1 << 2 = 4.
    ccHaendelser->addCheckItem(QStringLiteral("Sprogscreening"), 1);
    ccHaendelser->addCheckItem(QStringLiteral("Videre uddannelse"), 4);
    ccHaendelser->addCheckItem(QStringLiteral("Andet"), 8);
    klasse->addRow(QStringLiteral("Hændelser"), ccHaendelser);
    cbHenvisningsaarsag = searchCombo(gbKlasse, "cbHenvisningsaarsag");
    klasse->addRow(QStringLiteral("Henvisningsårsag"), cbHenvisningsaarsag);
    cbOmgaenger =
        searchCheck(gbKlasse, "cbOmgaenger", "Omgænger (kun for fuldt årgangsdelt klasser)");
    klasse->addRow(QString(), cbOmgaenger);
    elev->addWidget(gbKlasse, 1, 1);

    pnlNationalitet = new QGroupBox(tsElev);
    pnlNationalitet->setObjectName(QStringLiteral("pnlNationalitet"));
    auto *nation = new QFormLayout(pnlNationalitet);
    ccStatsborgerskab = searchCheckCombo(pnlNationalitet, "ccStatsborgerskab");
    nation->addRow(QStringLiteral("Statsborgerskab"), ccStatsborgerskab);
    ccFoedeland = searchCheckCombo(pnlNationalitet, "ccFoedeland");
    nation->addRow(QStringLiteral("Fødeland"), ccFoedeland);
    ccModersmaal = searchCheckCombo(pnlNationalitet, "ccModersmaal");
    nation->addRow(QStringLiteral("Modersmål"), ccModersmaal);
    ccHjemmetsSprog = searchCheckCombo(pnlNationalitet, "ccHjemmetsSprog");
    nation->addRow(QStringLiteral("Hjemmets sprog"), ccHjemmetsSprog);
    cbModersmaalForskellig =
        searchCheck(pnlNationalitet, "cbModersmaalForskellig", "Modersmål forskellig fra dansk");
    cbStatsborgerskabForskellig = searchCheck(pnlNationalitet, "cbStatsborgerskabForskellig",
                                              "Statsborgerskab forskellig fra dansk");
    cbFoedelandForskellig =
        searchCheck(pnlNationalitet, "cbFoedelandForskellig", "Fødeland forskellig fra Danmark");
    nation->addRow(QString(), cbModersmaalForskellig);
    nation->addRow(QString(), cbStatsborgerskabForskellig);
    nation->addRow(QString(), cbFoedelandForskellig);
    elev->addWidget(pnlNationalitet, 2, 0, 1, 2);
    cbVenteliste = searchCheck(tsElev, "cbVenteliste", "Medtag børn på venteliste i søgning");
    elev->addWidget(cbVenteliste, 3, 0, 1, 2);
    pcSoegning->addTab(tsElev, QStringLiteral("Elev"));

    // Page "Skole".
    tsSkole = new QWidget(pcSoegning);
    tsSkole->setObjectName(QStringLiteral("tsSkole"));
    auto *skole = new QVBoxLayout(tsSkole);
    gbSkolegang = new QGroupBox(tsSkole);
    gbSkolegang->setObjectName(QStringLiteral("gbSkolegang"));
    auto *skolegang = new QFormLayout(gbSkolegang);
    cbEgneSkoler = searchCheck(gbSkolegang, "cbEgneSkoler", "Elever på egne skoler");
    skolegang->addRow(cbEgneSkoler);
    cbMedSkolegang = searchCheck(gbSkolegang, "cbMedSkolegang", "&Med skolegang");
    cbUdenSkolegang = searchCheck(gbSkolegang, "cbUdenSkolegang", "&Uden skolegang");
    cbMedFremtidig = searchCheck(gbSkolegang, "cbMedFremtidig", "Med fremtidig skolegang");
    cbUdenFremtidig = searchCheck(gbSkolegang, "cbUdenFremtidig", "Uden fremtidig skolegang");
    skolegang->addRow(cbMedSkolegang, cbUdenSkolegang);
    skolegang->addRow(cbMedFremtidig, cbUdenFremtidig);
    edSkole = new TRvSkoleVaelger(gbSkolegang, false);
    edSkole->setObjectName(QStringLiteral("edSkole"));
    edSkole->SetDatabase(&DM().pFIBDatabase);
    edSkole->SetTransaction(&DM().pFIBTransactionRead);
    edSkole->SetBrugKunEgneSkoletyper(true);
    edSkole->SetVisForvaltninger(false);
    skolegang->addRow(QStringLiteral("Skole"), edSkole);
    cbSkoletype = searchCombo(gbSkolegang, "cbSkoletype");
    skolegang->addRow(QStringLiteral("Skoletype"), cbSkoletype);
    cbFremmedeSkoler =
        searchCheck(gbSkolegang, "cbFremmedeSkoler", "Egne elever på fremmede skoler");
    cbFremmedeElever =
        searchCheck(gbSkolegang, "cbFremmedeElever", "Fremmede elever på  egne skoler");
    skolegang->addRow(cbFremmedeSkoler);
    skolegang->addRow(cbFremmedeElever);
    skole->addWidget(gbSkolegang);
    ccSfoModul = searchCheckCombo(tsSkole, "ccSfoModul");
    auto *sfo = new QFormLayout;
    sfo->addRow(QStringLiteral("SFO modul"), ccSfoModul);
    skole->addLayout(sfo);

    pnlEgneSkoler = new QGroupBox(tsSkole);
    pnlEgneSkoler->setObjectName(QStringLiteral("pnlEgneSkoler"));
    auto *egne = new QVBoxLayout(pnlEgneSkoler);
    cxgEgneSkoler = new QTableWidget(0, 2, pnlEgneSkoler);
    cxgEgneSkoler->setObjectName(QStringLiteral("cxgEgneSkoler"));
    cxgEgneSkoler->setHorizontalHeaderLabels({QStringLiteral("Navn"), QStringLiteral("Valgt")});
    cxgEgneSkoler->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    cxgEgneSkoler->verticalHeader()->hide();
    // The filter reports when the grid loses the focus; eventFilter then rebuilds the list of
    // ticked schools.
    cxgEgneSkoler->installEventFilter(this);
    egne->addWidget(cxgEgneSkoler);
    auto *egneKnapper = new QHBoxLayout;
    btnVaelgAlle = new QPushButton(QStringLiteral("Vælg alle"), pnlEgneSkoler);
    btnVaelgAlle->setObjectName(QStringLiteral("btnVaelgAlle"));
    btnVaelgIngen = new QPushButton(QStringLiteral("Vælg ingen"), pnlEgneSkoler);
    btnVaelgIngen->setObjectName(QStringLiteral("btnVaelgIngen"));
    for (QPushButton *b : {btnVaelgAlle, btnVaelgIngen}) {
        // In a dialog, Enter in a field can press an auto-default button. These two must react to
        // a deliberate click, so that Enter does not change the ticks.
        b->setAutoDefault(false);
        egneKnapper->addWidget(b);
    }
    egneKnapper->addStretch();
    egne->addLayout(egneKnapper);
    // Hidden until cbEgneSkoler is ticked; cbEgneSkolerClick fills the grid before showing it.
    pnlEgneSkoler->hide();
    skole->addWidget(pnlEgneSkoler);

    gbForladt = new QGroupBox(QStringLiteral("Elever der har forladt skolen"), tsSkole);
    gbForladt->setObjectName(QStringLiteral("gbForladt"));
    auto *forladt = new QFormLayout(gbForladt);
    deForladtFra = searchDate(gbForladt, "deForladtFra");
    deForladtTil = searchDate(gbForladt, "deForladtTil");
    forladt->addRow(QStringLiteral("Fra dato"), deForladtFra);
    forladt->addRow(QStringLiteral("Til dato"), deForladtTil);
    skole->addWidget(gbForladt);
    skole->addStretch();
    pcSoegning->addTab(tsSkole, QStringLiteral("Skole"));

    // Page "Forældre".
    tsForaeldre = new QWidget(pcSoegning);
    tsForaeldre->setObjectName(QStringLiteral("tsForaeldre"));
    auto *foraeldre = new QFormLayout(tsForaeldre);
    edMorNavn = searchEdit(tsForaeldre, "edMorNavn");
    edMorTelefon = searchEdit(tsForaeldre, "edMorTelefon");
    edMorCpr = searchEdit(tsForaeldre, "edMorCpr");
    edMorEmail = searchEdit(tsForaeldre, "edMorEmail");
    edFarNavn = searchEdit(tsForaeldre, "edFarNavn");
    edFarTelefon = searchEdit(tsForaeldre, "edFarTelefon");
    edFarCpr = searchEdit(tsForaeldre, "edFarCpr");
    edFarEmail = searchEdit(tsForaeldre, "edFarEmail");
    foraeldre->addRow(QStringLiteral("Mor navn"), edMorNavn);
    foraeldre->addRow(QStringLiteral("Mor telefon"), edMorTelefon);
    foraeldre->addRow(QStringLiteral("Mor CPR-nr."), edMorCpr);
    foraeldre->addRow(QStringLiteral("Mor email"), edMorEmail);
    foraeldre->addRow(QStringLiteral("Far navn"), edFarNavn);
    foraeldre->addRow(QStringLiteral("Far telefon"), edFarTelefon);
    foraeldre->addRow(QStringLiteral("Far CPR-nr."), edFarCpr);
    foraeldre->addRow(QStringLiteral("Far email"), edFarEmail);
    cbSamboende =
        searchCombo(tsForaeldre, "cbSamboende",
                    {QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    foraeldre->addRow(QStringLiteral("Antal samboende forældre"), cbSamboende);
    pcSoegning->addTab(tsForaeldre, QStringLiteral("Forældre"));

    // Page "Befordring".
    tsBefordring = new QWidget(pcSoegning);
    tsBefordring->setObjectName(QStringLiteral("tsBefordring"));
    auto *befordring = new QFormLayout(tsBefordring);
    edZone = searchEdit(tsBefordring, "edZone");
    edRute = searchEdit(tsBefordring, "edRute");
    edRute->setToolTip(QStringLiteral("Enkeltværdi eller kommasepareret..."));
    befordring->addRow(QStringLiteral("&Zone"), edZone);
    befordring->addRow(QStringLiteral("&Rute"), edRute);
    cbBefordringskriterie =
        searchCheck(tsBefordring, "cbBefordringskriterie", "Anvend befordringskriterie");
    befordring->addRow(QString(), cbBefordringskriterie);
    cxgBefordringskoder = new QListWidget(tsBefordring);
    cxgBefordringskoder->setObjectName(QStringLiteral("cxgBefordringskoder"));
    // Several codes can be chosen; the selection itself is the criterion, read in
    // cxgBefordringskoderExit.
    cxgBefordringskoder->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxgBefordringskoder->installEventFilter(this);
    befordring->addRow(QStringLiteral("Befordringskode"), cxgBefordringskoder);
    deBuskortFra = searchDate(tsBefordring, "deBuskortFra");
    deBuskortTil = searchDate(tsBefordring, "deBuskortTil");
    auto *buskort = new QHBoxLayout;
    buskort->addWidget(deBuskortFra);
    buskort->addWidget(new QLabel(QStringLiteral("til"), tsBefordring));
    buskort->addWidget(deBuskortTil);
    befordring->addRow(QStringLiteral("Buskort tildelt"), buskort);
    cbTransporttilladelse =
        searchCheck(tsBefordring, "cbTransporttilladelse", "Med transporttilladelse");
    befordring->addRow(QString(), cbTransporttilladelse);
    pcSoegning->addTab(tsBefordring, QStringLiteral("Befordring"));

    auto *bottom = new QHBoxLayout;
    btnSoegIHeleKommunen = new QPushButton(QStringLiteral("Søg i hele kommunen"), this);
    btnSoegIHeleKommunen->setObjectName(QStringLiteral("btnSoegIHeleKommunen"));
    btnSoegIHeleKommunen->setAutoDefault(false);
    cbGemSoegekriterier = searchCheck(this, "cbGemSoegekriterier", "Gem søgekriterier");
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // Enter presses this button, except while the school picker has the focus, when eventFilter
    // takes the default away.
    btnOk->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("&Annullér"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    btnAnnuller->setAutoDefault(false);
    bottom->addWidget(btnSoegIHeleKommunen);
    bottom->addWidget(cbGemSoegekriterier);
    bottom->addStretch();
    bottom->addWidget(btnOk);
    bottom->addWidget(btnAnnuller);
    main->addLayout(bottom);

    // The parameters behind these pairs hold one value each, so both boxes of a pair cannot apply
    // together.
    excludeEachOther(cbMand, cbKvinde);
    excludeEachOther(cbMedSkolegang, cbUdenSkolegang);
    excludeEachOther(cbMedFremtidig, cbUdenFremtidig);
    // The clicked signal comes from the user and not from setChecked, so code that ticks the box
    // must call the handler itself, as RestoreCriteria does. The handler runs a query, hence the
    // wrapper for errors.
    connect(cbEgneSkoler, &QCheckBox::clicked, this,
            [this] { shell::showErrorsOf([this] { cbEgneSkolerClick(); }); });
    // Both boxes clear the chosen school, though SchoolCheckClicked disables the picker for
    // cbFremmedeSkoler and not for cbFremmedeElever.
    for (QCheckBox *c : {cbFremmedeSkoler, cbFremmedeElever})
        connect(c, &QCheckBox::clicked, this, [this] { SchoolCheckClicked(); });
    connect(btnVaelgAlle, &QPushButton::clicked, this, [this] { btnVaelgAlleClick(); });
    connect(btnVaelgIngen, &QPushButton::clicked, this, [this] { btnVaelgIngenClick(); });
    // A tick counts at once, so that "&Ok" sees it even when the grid keeps the focus.
    connect(cxgEgneSkoler, &QTableWidget::itemChanged, this, [this] { RebuildEgneSkolerListe(); });
    // Keeps the code list current on every change of selection, so "&Ok" does not depend on the
    // list losing the focus first.
    connect(cxgBefordringskoder, &QListWidget::itemSelectionChanged, this,
            [this] { cxgBefordringskoderExit(); });
    // Index 0 is the blank item and -1 occurs while the list is being cleared; both disable the
    // value box.
    connect(cbFritvalgsfelt, &QComboBox::currentIndexChanged, this,
            [this](int Index) { edFritvalgsfeltVaerdi->setEnabled(Index > 0); });
    connect(edCPR, &QLineEdit::textChanged, this, [this] { UpdateCprColour(); });
    // Kriterier reads skoleId and not the picker, so this handler is what makes a picked school
    // count.
    connect(edSkole, &TRvSkoleVaelger::OnSkoleChange, this,
            [this] { skoleId = edSkole->ValgtSkoleId(); });
    // The picker and its drop-down list take the focus separately, so both need the filter. The
    // list may be null.
    edSkole->installEventFilter(this);
    if (QListWidget *list = edSkole->SkoleListe())
        list->installEventFilter(this);
    connect(btnSoegIHeleKommunen, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnSoegIHeleKommunenClick(); }); });
    // Checking and saving happen in btnOkClick, which alone decides whether the window closes as
    // accepted.
    connect(btnOk, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOkClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

TFForvaltningsSoegning::~TFForvaltningsSoegning() = default;

// The setup runs on the first show alone; showing the window again keeps what was typed. The flag
// is set before FormShow, so a show event arriving during the setup cannot start it twice.
void TFForvaltningsSoegning::showEvent(QShowEvent *Event)
{
    if (!shownOnce) {
        shownOnce = true;
        FormShow();
    }
    TBaseForm::showEvent(Event);
}

// Only observes: the event goes on to the base class whatever was done with it here.
bool TFForvaltningsSoegning::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::FocusOut) {
        if (Watched == cxgEgneSkoler)
            cxgEgneSkolerExit();
        else if (Watched == cxgBefordringskoder)
            cxgBefordringskoderExit();
    }
    // Enter picks a school in the type-ahead instead of closing the window.
    if (Watched == edSkole || Watched == edSkole->SkoleListe()) {
        // The default is taken off on entering and put back on leaving. When the focus moves from
        // the edit to its list, the two events follow each other and the state ends up right for
        // the widget that has the focus.
        if (Event->type() == QEvent::FocusIn)
            btnOk->setDefault(false);
        else if (Event->type() == QEvent::FocusOut)
            btnOk->setDefault(true);
    }
    return TBaseForm::eventFilter(Watched, Event);
}

// True for an administration and also for a school once the whole municipality is searched. It is
// worked out on each call, so a change of heleKommunen shows in the widgets after ApplyLayout has
// run again.
bool TFForvaltningsSoegning::IsAdministrationView() const
{
    return Bruger().Skole->Forvaltning || heleKommunen;
}

// The order matters. RestoreCriteria skips hidden controls, so the layout comes first, and it
// checks saved indexes and tags against the lists, so these must be filled. Criteria are restored
// for an administration alone, the same condition under which btnOkClick saves them.
void TFForvaltningsSoegning::FormShow()
{
    ApplyLayout();
    FillLists();
    if (!IsAdministrationView())
        FillSchoolViewLists();
    edSkole->SetActive(true);
    if (Bruger().Skole->Forvaltning)
        RestoreCriteria();
}

// Sets visibility from the current state in both directions, so it can run again after
// heleKommunen changes. It hides fields without clearing them, and Kriterier reads a field whether
// it is shown or not.
void TFForvaltningsSoegning::ApplyLayout()
{
    const bool groenland = CountrySettings().IsGreenland();
    const bool admin = IsAdministrationView();
    TSkole &aktuel = *Bruger().Skole;

    // One box serves both countries. SearchParameters sends its tick to a different parameter in
    // Greenland, so the caption has to follow.
    cbModersmaalForskellig->setText(groenland
                                        ? QStringLiteral("Hjemmets sprog forskellig fra grønlandsk")
                                        : QStringLiteral("Modersmål forskellig fra dansk"));
    // The label of a form row is a widget of its own and has to be hidden along with the field. It
    // is looked up in the layout set on the field's parent widget, and only when that is a form
    // layout.
    auto showRow = [](QWidget *Field, bool Visible) {
        Field->setVisible(Visible);
        if (auto *form = qobject_cast<QFormLayout *>(Field->parentWidget()->layout()))
            if (QWidget *label = form->labelForField(Field))
                label->setVisible(Visible);
    };
    showRow(ccHjemmetsSprog, groenland);
    showRow(edSkoledistrikt, !groenland);
    showRow(cbBetalingsKommune, !groenland);
    showRow(ccFoedeland, !groenland);
    cbFoedelandForskellig->setVisible(!groenland);
    showRow(cbSkoletype, !groenland);

    // The school group belongs to the administration view. The transport and parents tabs, the
    // period of leaving, the class and the note belong to the view of a single school.
    gbSkolegang->setVisible(admin);
    pcSoegning->setTabVisible(pcSoegning->indexOf(tsBefordring), !admin);
    pcSoegning->setTabVisible(pcSoegning->indexOf(tsForaeldre), !admin);
    gbForladt->setVisible(!admin);
    showRow(cbKlasse, !admin);
    showRow(edBemaerkning, !admin);
    showRow(cbFototilladelse, !admin);
    // Two conditions here: the school view and Denmark. SearchParameters also sends no SFO modules
    // in Greenland.
    showRow(ccSfoModul, !admin && !groenland);
    showRow(cbProevekarakter, !admin && !groenland);

    cbVenteliste->setVisible(aktuel.IsPrivateSchool());
    cbGemSoegekriterier->setVisible(aktuel.Forvaltning);
    // Left to the implementer: an administration always gets the administration view.
    btnSoegIHeleKommunen->setVisible(aktuel.Forvaltning && !admin && !groenland);

    // Runs after a switch of view as well: the page that was open may have just been hidden, so
    // the window goes back to the first one.
    pcSoegning->setCurrentIndex(0);
    edCPR->setFocus();
    if (heleKommunen)
        setWindowTitle(QStringLiteral("Søg i hele kommunen"));
    UpdateCprColour();
}

// Fills the lists both views use, and some that depend on the view. Each list is cleared before it
// is filled, so a repeated call does not double the items.
void TFForvaltningsSoegning::FillLists()
{
    TSkole &aktuel = *Bruger().Skole;
    const bool admin = IsAdministrationView();

    cbKommune->clear();
    cbBetalingsKommune->clear();
    // Must stay the first item: Kriterier takes index 0 as all municipalities and reads no id from
    // it.
    cbBetalingsKommune->addItem(QStringLiteral("*"));
    eachSearchListRow(QStringLiteral("SELECT ID, NAVN FROM TKOMMUNE WHERE AKTIV = 1 ORDER BY NAVN"),
                      {}, [this](db::Query &q) {
                          const int id = q.fieldByName(QStringLiteral("ID")).asInteger();
                          const QString navn = q.fieldByName(QStringLiteral("NAVN")).asString();
                          cbKommune->addItem(navn, id);
                          // Id 999 can be chosen as home municipality but is not offered as the
                          // paying one.
                          if (id != 999)
                              cbBetalingsKommune->addItem(navn, id);
                      });
    // A combo box selects its first item when it is filled. Without this reset the first
    // municipality, and "*" for the paying one, would become criteria the user never chose.
    cbKommune->setCurrentIndex(-1);
    cbBetalingsKommune->setCurrentIndex(-1);

    cbFritvalgsfelt->clear();
    // The blank item at index 0 stands for no field; Kriterier and the value box both test for an
    // index above 0.
    cbFritvalgsfelt->addItem(QString(), -1);
    TFritvalgsfeltService felter(&DM().pFIBDatabase);
    // Adds to the same combo box on each call, so the fields of the municipality come first and
    // those of the school follow. The column indexes are looked up once per data set.
    auto addFelter = [this](db::DataSet &ds) {
        const int id = ds.fieldIndex(QStringLiteral("ID"));
        const int navn = ds.fieldIndex(QStringLiteral("FELTNAVN"));
        for (int row = 0; row < ds.recordCount(); ++row)
            cbFritvalgsfelt->addItem(ds.value(row, navn).toString(), ds.value(row, id).toInt());
    };
    // The administering municipality goes before the school's own when it is set. For 9999 no
    // municipal fields are read. FillEgneSkoler picks its municipality in the same way.
    const int kommune = aktuel.AdminKommune ? aktuel.AdminKommune : aktuel.KommuneId;
    if (kommune != 9999) {
        db::DataSet ds(&DM().pFIBDatabase, &DM().pFIBTransactionRead);
        felter.OpenKommuneFelter(ds, kommune);
        addFelter(ds);
    }
    // The fields of a single school have a place in that school's own view alone.
    if (!admin) {
        db::DataSet ds(&DM().pFIBDatabase, &DM().pFIBTransactionRead);
        felter.OpenSkoleFelter(ds, Bruger().GetAktuelSkoleId());
        addFelter(ds);
    }

    cbSkoletype->clear();
    cbSkoletype->addItem(QString(), -1);
    // Only the administration view shows the school types; a school's tree has no such nodes.
    if (admin && dsCategories && dsCategories->active()) {
        const int p1 = dsCategories->fieldIndex(QStringLiteral("PARAM1"));
        const int p2 = dsCategories->fieldIndex(QStringLiteral("PARAM2"));
        const int p3 = dsCategories->fieldIndex(QStringLiteral("PARAM3"));
        const int caption = dsCategories->fieldIndex(QStringLiteral("CAPTION"));
        for (int row = 0; row < dsCategories->recordCount(); ++row) {
            const int ejer = dsCategories->value(row, p2).toInt();
            // Of the tree's nodes, those with PARAM1 3 and an ownership other than 0 become school
            // types.
            if (dsCategories->value(row, p1).toInt() != 3 || ejer == 0)
                continue;
            // Type and ownership are packed into the item's data: ownership 2 with type 3 gives
            // 194. A data set without PARAM3 has index -1 there and gives type 0.
            cbSkoletype->addItem(
                SkoletypeItemCaption(ejer, dsCategories->value(row, caption).toString()),
                SkoletypeItemValue(ejer, p3 >= 0 ? dsCategories->value(row, p3).toInt() : 0));
        }
    }

    ccKlassetype->clear();
    // The tags are ids, but Kriterier builds the mask from the places: the first row is bit 0, the
    // second bit 1. The sorting by SOEG_BIT and the set of ids therefore decide what each bit
    // means, and a row missing in the middle moves the later ones down.
    eachSearchListRow(QStringLiteral("SELECT ID, BETEGNELSE FROM TKLASSETYPE WHERE ID IN "
                                     "(1, 3, 4, 6, 7) ORDER BY SOEG_BIT, ID"),
                      {}, [this](db::Query &q) {
                          ccKlassetype->addCheckItem(
                              q.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
                              q.fieldByName(QStringLiteral("ID")).asInteger());
                      });

    // A new list replaces the old one, so filling again does not add the same reasons twice.
    henvisningsAarsager = std::make_unique<THenvisningsAarsagListe>();
    eachSearchListRow(QStringLiteral("SELECT ID, ELEVBETEGNELSE FROM TKLASSESUBTYPE "
                                     "ORDER BY ELEVBETEGNELSE"),
                      {}, [this](db::Query &q) {
                          henvisningsAarsager->Add(
                              q.fieldByName(QStringLiteral("ID")).asInteger(),
                              q.fieldByName(QStringLiteral("ELEVBETEGNELSE")).asString());
                      });
    cbHenvisningsaarsag->clear();
    // The item at index 0 means no reason; Kriterier reads an id from index 1 on.
    cbHenvisningsaarsag->addItem(QStringLiteral("   "), -1);
    for (int i = 0; i < henvisningsAarsager->Count(); ++i)
        cbHenvisningsaarsag->addItem(henvisningsAarsager->Items(i).Tekst,
                                     henvisningsAarsager->Items(i).Id);
    cbHenvisningsaarsag->setCurrentIndex(0);

    for (CheckComboBox *c : {ccStatsborgerskab, ccFoedeland, ccModersmaal, ccHjemmetsSprog})
        c->clear();
    // One query fills both country lists, and the next one both language lists; the tag is the id
    // that goes into the search.
    eachSearchListRow(QStringLiteral("SELECT ID, NAVN FROM TLANDE ORDER BY NAVN"), {},
                      [this](db::Query &q) {
                          const QString navn = q.fieldByName(QStringLiteral("NAVN")).asString();
                          const int id = q.fieldByName(QStringLiteral("ID")).asInteger();
                          ccStatsborgerskab->addCheckItem(navn, id);
                          ccFoedeland->addCheckItem(navn, id);
                      });
    eachSearchListRow(QStringLiteral("SELECT ID, NAVN FROM TSPROG ORDER BY NAVN"), {},
                      [this](db::Query &q) {
                          const QString navn = q.fieldByName(QStringLiteral("NAVN")).asString();
                          const int id = q.fieldByName(QStringLiteral("ID")).asInteger();
                          ccModersmaal->addCheckItem(navn, id);
                          ccHjemmetsSprog->addCheckItem(navn, id);
                      });
    // A check list shows its ticks, not a current item.
    for (CheckComboBox *c : findChildren<CheckComboBox *>())
        c->setCurrentIndex(-1);
}

// Lists that need a school and its school year. FormShow calls this for the view of a single
// school alone; elsewhere these lists stay empty.
void TFForvaltningsSoegning::FillSchoolViewLists()
{
    const int skole = Bruger().GetAktuelSkoleId();
    cbKlasse->clear();
    // Offers the undeleted base classes of the user's current school year, so the choices change
    // with the year.
    eachSearchListRow(QStringLiteral("SELECT ID, BETEGNELSE FROM THOLD WHERE SKOLEARID = "
                                     ":SKOLEARID AND STAMKLASSE = 1 AND DELETED = 0 "
                                     "ORDER BY BETEGNELSE"),
                      {{QStringLiteral("SKOLEARID"), Bruger().SkoleaarId}}, [this](db::Query &q) {
                          cbKlasse->addItem(q.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
                                            q.fieldByName(QStringLiteral("ID")).asInteger());
                      });
    // There is no blank item, and Kriterier takes any index from 0 up. Left on the first class,
    // the search would be limited to it unnoticed.
    cbKlasse->setCurrentIndex(-1);

    cxgBefordringskoder->clear();
    // Codes valid in the current school year: begun by then and either open-ended or not yet over.
    // SKOLEAAR stands twice in the text but is set once by name.
    eachSearchListRow(
        QStringLiteral("SELECT ID, KODE FROM TBEFORDRINGSKODER WHERE FRA_SKOLEAAR <= :SKOLEAAR "
                       "AND (TIL_SKOLEAAR IS NULL OR TIL_SKOLEAAR >= :SKOLEAAR) ORDER BY ID"),
        {{QStringLiteral("SKOLEAAR"), Bruger().Skoleaar}}, [this](db::Query &q) {
            auto *item = new QListWidgetItem(q.fieldByName(QStringLiteral("ID")).asString() +
                                             QStringLiteral(" - ") +
                                             q.fieldByName(QStringLiteral("KODE")).asString());
            // The text "id - code" is for display; cxgBefordringskoderExit reads the id from here.
            item->setData(Qt::UserRole, q.fieldByName(QStringLiteral("ID")).asInteger());
            cxgBefordringskoder->addItem(item);
        });

    ccSfoModul->clear();
    // Modules belong to a school through their SFO. The caption joins both descriptions with "-",
    // which tells modules of the same name in different SFOs apart.
    eachSearchListRow(QStringLiteral("SELECT M.ID, S.BESKRIVELSE AS SFO, M.BESKRIVELSE FROM "
                                     "TSFOMODUL M INNER JOIN TSFO S ON S.ID = M.SFOID WHERE "
                                     "S.SKOLE_ID = :SKOLEID ORDER BY M.BESKRIVELSE, M.ID"),
                      {{QStringLiteral("SKOLEID"), skole}}, [this](db::Query &q) {
                          ccSfoModul->addCheckItem(
                              q.fieldByName(QStringLiteral("SFO")).asString() +
                                  QStringLiteral("-") +
                                  q.fieldByName(QStringLiteral("BESKRIVELSE")).asString(),
                              q.fieldByName(QStringLiteral("ID")).asInteger());
                      });
    ccSfoModul->setCurrentIndex(-1);

    bool kriterier = false;
    // Asks whether the school has at least one criterion: the callback ignores the row and notes
    // that it came. With none, the box is disabled.
    eachSearchListRow(QStringLiteral("SELECT FIRST 1 ID FROM BEFORDRINGS_KRITERIE WHERE "
                                     "SKOLE_ID = :SKOLEID"),
                      {{QStringLiteral("SKOLEID"), skole}},
                      [&kriterier](db::Query &) { kriterier = true; });
    cbBefordringskriterie->setEnabled(kriterier);
}

// Reads the own schools of the municipality anew, with none of them ticked.
void TFForvaltningsSoegning::FillEgneSkoler()
{
    // Each setItem would emit itemChanged and so start RebuildEgneSkolerListe while the row still
    // lacks its second cell, which EgneSkoler reads without a null check. The signals stay off
    // until the function ends.
    const QSignalBlocker block(cxgEgneSkoler);
    cxgEgneSkoler->setRowCount(0);
    TSkole &aktuel = *Bruger().Skole;
    const int kommune = aktuel.AdminKommune ? aktuel.AdminKommune : aktuel.KommuneId;
    // Takes the undeleted schools that are not administrations and whose type is listed in
    // TEGNESKOLER. COALESCE makes a null FORVALTNING count as 0; otherwise the comparison would be
    // null and the school would be lost.
    eachSearchListRow(
        QStringLiteral("SELECT S.ID, S.SKOLENAVN, S.SKOLEKODE FROM TSKOLE S WHERE "
                       "S.ADMIN_KOMMUNE = :KOMMUNE AND S.DELETED = 0 AND "
                       "COALESCE(S.FORVALTNING, 0) <> 1 AND EXISTS (SELECT 1 FROM TEGNESKOLER E "
                       "WHERE E.ID = S.SKOLETYPEID) ORDER BY S.SKOLENAVN, S.SKOLEKODE"),
        {{QStringLiteral("KOMMUNE"), kommune}}, [this](db::Query &q) {
            const int row = cxgEgneSkoler->rowCount();
            cxgEgneSkoler->insertRow(row);
            auto *navn = new QTableWidgetItem(
                q.fieldByName(QStringLiteral("SKOLENAVN")).asString() + QStringLiteral("[") +
                q.fieldByName(QStringLiteral("SKOLEKODE")).asString() + QStringLiteral("]"));
            navn->setFlags(navn->flags() & ~Qt::ItemIsEditable);
            // The school's id travels with the name cell; EgneSkoler reads it back from there.
            navn->setData(Qt::UserRole, q.fieldByName(QStringLiteral("ID")).asInteger());
            auto *valgt = new QTableWidgetItem;
            // The cell can be ticked but neither edited nor selected. It needs an explicit check
            // state below, since an item without one shows no box.
            valgt->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            valgt->setCheckState(Qt::Unchecked);
            cxgEgneSkoler->setItem(row, 0, navn);
            cxgEgneSkoler->setItem(row, 1, valgt);
        });
    // Called directly because the signals are blocked. With no tick set, it empties the list left
    // from an earlier filling.
    RebuildEgneSkolerListe();
}

// Reads the grid itself, so the ticks there are the source and egneSkolerListe is derived from
// them. It needs both cells in every row.
QList<TFForvaltningsSoegning::TEgenSkole> TFForvaltningsSoegning::EgneSkoler() const
{
    QList<TEgenSkole> skoler;
    for (int row = 0; row < cxgEgneSkoler->rowCount(); ++row)
        skoler << TEgenSkole{cxgEgneSkoler->item(row, 0)->text(),
                             cxgEgneSkoler->item(row, 1)->checkState() == Qt::Checked,
                             cxgEgneSkoler->item(row, 0)->data(Qt::UserRole).toInt()};
    return skoler;
}

// Gives ",1,4," for ticks at schools 1 and 4, and an empty text for none, which
// SearchCloseQueryMessage turns into a message while cbEgneSkoler is ticked.
void TFForvaltningsSoegning::RebuildEgneSkolerListe()
{
    QList<int> ids;
    for (const TEgenSkole &s : EgneSkoler())
        if (s.Valgt)
            ids << s.Id;
    egneSkolerListe = EgneSkolerListeOf(ids);
}

// Ticking reads the grid anew, so earlier ticks are not kept. Unticking clears the ticks and the
// list before hiding the panel. Either way the single chosen school is dropped at the end.
void TFForvaltningsSoegning::cbEgneSkolerClick()
{
    if (cbEgneSkoler->isChecked()) {
        FillEgneSkoler();
        pnlEgneSkoler->show();
    } else {
        btnVaelgIngenClick();
        pnlEgneSkoler->hide();
    }
    SchoolCheckClicked();
}

// Forgets the chosen school on each click, whether a box was ticked or unticked. The picker stays
// disabled while own schools or pupils at other schools are asked for.
void TFForvaltningsSoegning::SchoolCheckClicked()
{
    if (QListWidget *list = edSkole->SkoleListe())
        list->hide();
    edSkole->setEnabled(!cbEgneSkoler->isChecked() && !cbFremmedeSkoler->isChecked());
    edSkole->SetValgtSkoleId(0);
    edSkole->clear();
    // Set here directly and not left to the picker's signal. SearchParameters sends a school from
    // id 1 up, so 0 means none.
    skoleId = 0;
}

void TFForvaltningsSoegning::btnVaelgAlleClick()
{
    {
        // With the signals on, every row would rebuild the whole list. Blocked, it is built once
        // after the loop.
        const QSignalBlocker block(cxgEgneSkoler);
        for (int row = 0; row < cxgEgneSkoler->rowCount(); ++row)
            cxgEgneSkoler->item(row, 1)->setCheckState(Qt::Checked);
    }
    RebuildEgneSkolerListe();
}

void TFForvaltningsSoegning::btnVaelgIngenClick()
{
    {
        const QSignalBlocker block(cxgEgneSkoler);
        for (int row = 0; row < cxgEgneSkoler->rowCount(); ++row)
            cxgEgneSkoler->item(row, 1)->setCheckState(Qt::Unchecked);
    }
    // With no ticks left the list is known to be empty, so the grid need not be read.
    egneSkolerListe.clear();
}

void TFForvaltningsSoegning::cxgEgneSkolerExit()
{
    RebuildEgneSkolerListe();
}

// Takes over a selection of at least one code. Ids 3 and 8 give "3,8", without the outer commas
// that the list of own schools has.
void TFForvaltningsSoegning::cxgBefordringskoderExit()
{
    QStringList ids;
    for (int row = 0; row < cxgBefordringskoder->count(); ++row)
        if (cxgBefordringskoder->item(row)->isSelected())
            ids << cxgBefordringskoder->item(row)->data(Qt::UserRole).toString();
    if (ids.isEmpty())
        return;
    // The flag makes SearchParameters pass the list; while it is false the parameter is null.
    befordringskoderTaget = true;
    befordringskoderListe = ids.join(u',');
}

// The colour is a hint and blocks nothing; whether the window may close is decided by
// SearchCloseQueryMessage. An empty box counts as valid.
void TFForvaltningsSoegning::UpdateCprColour()
{
    const QString text = edCPR->text();
    const bool ok = text.trimmed().isEmpty() || TPersonNummerHelper::IsValid(text);
    QPalette palette = edCPR->palette();
    // The normal colour comes from the window's palette, because the box's own palette may still
    // hold the warning colour from the previous text.
    palette.setColor(QPalette::Base,
                     ok ? this->palette().color(QPalette::Base) : MissingValueColour());
    edCPR->setPalette(palette);
}

// Copies the state without checking it; the rules judge the result. Combo boxes with a blank first
// item count from index 1, those without one from index 0, and a choice not made leaves the
// struct's default.
TSoegeKriterier TFForvaltningsSoegning::Kriterier() const
{
    TSoegeKriterier k;
    k.Arbejdsdato = Bruger().Arbejdsdato;
    k.SkoleId = Bruger().GetAktuelSkoleId();
    k.Groenland = CountrySettings().IsGreenland();
    k.HeleKommunen = heleKommunen;

    k.Cpr = edCPR->text();
    k.Fornavn = edFornavn->text();
    k.Efternavn = edEfternavn->text();
    k.FoedtFra = deFoedtFra->value();
    k.FoedtTil = deFoedtTil->value();
    k.Mand = cbMand->isChecked();
    k.Kvinde = cbKvinde->isChecked();
    k.Adresse = edAdresse->text();
    k.Postnummer = edPostnr->text();
    k.Bynavn = edBynavn->text();
    k.Tlf = edTlf->text();
    // No blank item here, so the first municipality is a real choice and -1 is none.
    if (cbKommune->currentIndex() >= 0)
        k.KommuneId = cbKommune->currentData().toInt();
    k.UkendtKommune = cbUkendtKommune->isChecked();
    // Index 0 is "*", higher ones carry an id, and -1 sets neither, so the parameter stays null.
    if (cbBetalingsKommune->currentIndex() == 0)
        k.BetalingsKommuneAlle = true;
    else if (cbBetalingsKommune->currentIndex() > 0)
        k.BetalingsKommuneId = cbBetalingsKommune->currentData().toInt();
    k.Skoledistrikt = edSkoledistrikt->text();
    k.Vejkode = edVejkode->text();
    k.HemmeligAdresse = cbHemmeligAdresse->isChecked();
    k.HemmeligTlf = cbHemmeligTlf->isChecked();
    k.Kommentar = edBemaerkning->text();
    k.FototilladelseIndex = cbFototilladelse->currentIndex();
    // A text left in the value box after the field was set back to blank is not taken along.
    if (cbFritvalgsfelt->currentIndex() > 0) {
        k.FritvalgsfeltId = cbFritvalgsfelt->currentData().toInt();
        k.FritvalgsfeltVaerdi = edFritvalgsfeltVaerdi->text();
    }
    k.ProevekarakterIndex = cbProevekarakter->currentIndex();
    k.FritagetKristendom = cbFritagetKristendom->isChecked();
    // The text is read and not the index: a blank item gives an empty text, which becomes null,
    // while "0" stays a grade.
    k.KlassetrinFra = cbKlassetrinFra->currentText();
    k.KlassetrinTil = cbKlassetrinTil->currentText();
    if (cbKlasse->currentIndex() >= 0)
        k.KlasseId = cbKlasse->currentData().toInt();
    // Masks by place, so the order in which the items were added is part of the meaning.
    k.TiltagMaske = searchPositionMask(ccTiltag);
    k.KlassetypeMaske = searchPositionMask(ccKlassetype);
    // Added up from the tags 1, 4 and 8. As these are separate bits, the sum equals the mask: the
    // first and third items give 9.
    for (int tag : ccHaendelser->checkedTags())
        k.HaendelseSum += tag;
    if (cbHenvisningsaarsag->currentIndex() > 0)
        k.HenvisningsAarsagId = cbHenvisningsaarsag->currentData().toInt();
    k.Omgaenger = cbOmgaenger->isChecked();
    k.Statsborgerskab = ccStatsborgerskab->checkedTags();
    k.Foedeland = ccFoedeland->checkedTags();
    k.Modersmaal = ccModersmaal->checkedTags();
    k.HjemmetsSprog = ccHjemmetsSprog->checkedTags();
    k.SfoModuler = ccSfoModul->checkedTags();
    k.ModersmaalForskellig = cbModersmaalForskellig->isChecked();
    k.StatsborgerskabIkkeDansk = cbStatsborgerskabForskellig->isChecked();
    k.FoedelandIkkeDanmark = cbFoedelandForskellig->isChecked();
    k.Venteliste = cbVenteliste->isChecked();

    k.EgneSkoler = cbEgneSkoler->isChecked();
    // Taken from the field and not from the grid; the handlers of the grid keep it current.
    k.EgneSkolerListe = egneSkolerListe;
    k.MedSkolegang = cbMedSkolegang->isChecked();
    k.UdenSkolegang = cbUdenSkolegang->isChecked();
    k.MedFremtidig = cbMedFremtidig->isChecked();
    k.UdenFremtidig = cbUdenFremtidig->isChecked();
    // The mirrored id, set by the picker's signal and reset to 0 by SchoolCheckClicked.
    k.ValgtSkoleId = skoleId;
    // Item 0 is blank, so without a choice the default -1 stays and no school type is sent.
    if (cbSkoletype->currentIndex() > 0)
        k.SkoletypeVaerdi = cbSkoletype->currentData().toInt();
    k.FremmedeSkoler = cbFremmedeSkoler->isChecked();
    k.FremmedeEleverEgneSkoler = cbFremmedeElever->isChecked();
    k.ForladtFra = deForladtFra->value();
    k.ForladtTil = deForladtTil->value();

    k.MorNavn = edMorNavn->text();
    k.MorTelefon = edMorTelefon->text();
    k.MorCpr = edMorCpr->text();
    k.MorEmail = edMorEmail->text();
    k.FarNavn = edFarNavn->text();
    k.FarTelefon = edFarTelefon->text();
    k.FarCpr = edFarCpr->text();
    k.FarEmail = edFarEmail->text();
    k.SamboendeIndex = cbSamboende->currentIndex();

    k.Zone = edZone->text();
    k.Rute = edRute->text();
    k.Befordringskriterie = cbBefordringskriterie->isChecked();
    // Flag and list go together; SearchParameters ignores the list while the flag is false.
    k.BefordringskoderTaget = befordringskoderTaget;
    k.BefordringskoderListe = befordringskoderListe;
    k.BuskortFra = deBuskortFra->value();
    k.BuskortTil = deBuskortTil->value();
    k.Transporttilladelse = cbTransporttilladelse->isChecked();
    return k;
}

// The SQL comes first because the parameters belong to it; both come from the same list of names,
// so each placeholder gets a value. The main school procedure is used for a main school unless the
// whole municipality is searched. The criteria are read from the widgets at this moment, so the
// window must still exist.
void TFForvaltningsSoegning::BuildSearchQuery(db::DataSet &DataSet) const
{
    DataSet.setSelectSQL(SearchSelectText(!heleKommunen && Bruger().Skole->Hovedskole));
    for (const TSoegeParameter &p : SearchParameters(Kriterier()))
        DataSet.setParam(p.Navn, p.Vaerdi);
}

// A message leaves the window open with everything as typed. Criteria are saved once they have
// passed the check, so a refused search does not replace the saved ones.
void TFForvaltningsSoegning::btnOkClick()
{
    const QString fejl = SearchCloseQueryMessage(Kriterier());
    if (!fejl.isEmpty()) {
        Dialogs().information(fejl);
        return;
    }
    if (Bruger().Skole->Forvaltning)
        SaveCriteria();
    accept();
}

void TFForvaltningsSoegning::btnSoegIHeleKommunenClick()
{
    // Must be set before ApplyLayout, which reads it through IsAdministrationView. It also reaches
    // the search itself, as ASOEG_I_HELE_KOMMUNE and in the choice of procedure.
    heleKommunen = true;
    ApplyLayout();
}

// The one list for saving and restoring. It holds the check boxes, combo boxes, three masked texts
// and the dates of birth; CPR number, names and other free texts are left out, as are the ticks in
// the grid of own schools.
QList<QWidget *> TFForvaltningsSoegning::PersistedControls() const
{
    QList<QWidget *> controls;
    for (QCheckBox *c : findChildren<QCheckBox *>())
        if (c != cbGemSoegekriterier)
            controls << c;
    for (QComboBox *c : findChildren<QComboBox *>())
        if (c != ccSfoModul)
            controls << c;
    for (QLineEdit *e : {edPostnr, edSkoledistrikt, edVejkode})
        controls << e;
    controls << deFoedtFra << deFoedtTil;
    return controls;
}

void TFForvaltningsSoegning::SaveCriteria()
{
    // Saved even when unticked, so that the next restore finds "0" and stops. The other settings
    // then keep their earlier values.
    SaveControlSetting(cbGemSoegekriterier,
                       TPersistControlSettings::CheckBoxText(cbGemSoegekriterier->isChecked()));
    if (!cbGemSoegekriterier->isChecked())
        return;
    for (QWidget *w : PersistedControls()) {
        // Tests the control's own hidden state. A control on a tab that is merely not open is not
        // hidden in this sense and is saved.
        if (w->isHidden())
            continue;
        QString text;
        // The check lists must be tested before the combo boxes: they are combo boxes too, and
        // further down their current index would be saved instead of their ticks. Lists whose tags
        // are database ids are saved by tag, the other three by place.
        if (w == ccStatsborgerskab || w == ccFoedeland || w == ccModersmaal || w == ccHjemmetsSprog)
            text = TPersistControlSettings::TagListText(
                static_cast<CheckComboBox *>(w)->checkedTags());
        else if (w == ccTiltag || w == ccKlassetype || w == ccHaendelser)
            text = TPersistControlSettings::BitMaskText(
                searchPositionMask(static_cast<CheckComboBox *>(w)));
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            text = TPersistControlSettings::CheckBoxText(c->isChecked());
        else if (auto *c = qobject_cast<QComboBox *>(w))
            text = TPersistControlSettings::ComboBoxText(c->currentIndex());
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            text = TPersistControlSettings::MaskEditText(e->text());
        else if (auto *d = qobject_cast<DateEdit *>(w))
            text = TPersistControlSettings::DateText(d->value());
        SaveControlSetting(w, text);
    }
}

// Needs the lists filled and the layout applied. Without a saved "1" for cbGemSoegekriterier
// nothing is restored.
void TFForvaltningsSoegning::RestoreCriteria()
{
    TDM &dm = DM();
    auto saved = [&dm](const QWidget *w) { return dm.GetUserSetting(GetControlSettingKey(w)); };
    if (!TPersistControlSettings::CheckBoxFrom(saved(cbGemSoegekriterier)))
        return;
    cbGemSoegekriterier->setChecked(true);
    for (QWidget *w : PersistedControls()) {
        if (w->isHidden())
            continue;
        const QString text = saved(w);
        // Empty means nothing to restore, which also covers a tag list saved without ticks and a
        // date not given; the control keeps its initial state.
        if (text.isEmpty())
            continue;
        // A saved text that no longer fits leaves the control as it is.
        if (w == ccStatsborgerskab || w == ccFoedeland || w == ccModersmaal ||
            w == ccHjemmetsSprog) {
            auto *c = static_cast<CheckComboBox *>(w);
            // Tags of countries or languages no longer in the list are dropped, and the rest are
            // ticked.
            setSearchTags(c, TPersistControlSettings::TagListFrom(text, searchItemTags(c)));
        } else if (w == ccTiltag || w == ccKlassetype || w == ccHaendelser) {
            auto *c = static_cast<CheckComboBox *>(w);
            // Bits beyond the present number of items are cut off: a saved 13 over 3 items ticks
            // the first and the third.
            setSearchPositionMask(c, TPersistControlSettings::BitMaskFrom(text, c->count()));
        } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
            // Any other text leaves the box alone, whereas CheckBoxFrom by itself would read it as
            // unticked.
            if (text == u"1" || text == u"0")
                c->setChecked(TPersistControlSettings::CheckBoxFrom(text));
            // setChecked emits no clicked signal, so the handlers are called by hand. For
            // cbEgneSkoler this fills and shows the grid; its ticks are not saved, so the user has
            // to choose the schools again before "&Ok" is accepted.
            if (c == cbEgneSkoler && c->isChecked())
                cbEgneSkolerClick();
            else if ((c == cbFremmedeSkoler || c == cbFremmedeElever) && c->isChecked())
                SchoolCheckClicked();
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            const int index = TPersistControlSettings::ComboBoxFrom(text, c->count());
            // ComboBoxFrom gives -1 both for a saved "no choice" and for an index that does not
            // fit. The text tells them apart: "-1" clears the choice, while "7" in a list of 5
            // leaves the control as it is.
            if (index >= 0 || text.trimmed() == u"-1")
                c->setCurrentIndex(index);
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // validate may change its argument, so it gets a copy. A text that is merely on the
            // way to a valid one is refused too.
            QString t = text;
            int pos = 0;
            if (!e->validator() || e->validator()->validate(t, pos) == QValidator::Acceptable)
                e->setText(text);
        } else if (auto *d = qobject_cast<DateEdit *>(w)) {
            // A text that is no date gives an invalid one and must not overwrite the control.
            const QDate date = TPersistControlSettings::DateFrom(text);
            if (date.isValid())
                d->setValue(date);
        }
    }
}
