/*
 * Runs the wizard that puts a child on the school's waiting list, from the CPR number to the saved
 * entry. The pages sit in a stack whose index is the Side value, and GaaTil moves between them
 * after checking the page being left. Leaving the CPR edit looks the child up and fills the edits,
 * and the outcome is kept in personId, tilstand, startDato and klassetrin, while added relations
 * wait in relationer. The database rows of the sign-up are written only on "Udfør", in one
 * transaction, and the CPR subscriptions follow after the commit. ShowVentelisteOpskriv shows the
 * order a caller must keep: level and year, Reset, FormShow, then the modal run.
 */
#include "enrolment/venteliste_opskriv_form.h"

#include "core/cpr/cpr_service.h"
#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "enrolment/venteliste_regler.h"
#include "pupils/pupil_rules.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/validator.h"
#include "util/cpr_number.h"
#include "util/phone_format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// The columns of TPERSON and TVENTELISTE that the wizard writes.
constexpr int opskrivNavnLaengde = 100;
constexpr int opskrivEmailLaengde = 255;
// Measured on the number after opskrivTelefon has taken the formatting off, so the spaces of the
// shown form do not count.
constexpr int opskrivTelefonLaengde = 30;
// Checked by checkElevData on the note as typed; blanks at the ends count there, although gemPlads
// trims them before saving.
constexpr int opskrivNotatLaengde = 200;

const QString opskrivFejlCaption = QStringLiteral("ZOP Venteliste");
// Shown twice in the flow: when the CPR number is looked up, and again on "Udfør" if the child has
// come onto the list in the meantime.
const QString opskrivPaaListenTekst = QStringLiteral("Personen findes allerede på venteliste");

// Heading and instruction of one page. The texts hold Danish letters, so visSide reads them with
// fromUtf8; fromLatin1 would garble them.
struct TOpskrivSideTekst
{
    const char *overskrift;
    const char *instruktion;
};
// Indexed directly by Side, without a range check. The rows must stay in the order in which the
// constructor adds the pages to pcSider, or a page gets its neighbour's heading.
const TOpskrivSideTekst opskrivSideTekster[] = {
    {"Venteliste Guide trin 1 af 4", "Indtast Elev oplysninger og tryk på \"Næste\""},
    {"Venteliste Guide trin 2 af 4", "Indtast Ventelistedato, Skoleår og Klassetrin"},
    {"Venteliste Guide trin 2.1 af 4", "Fremtidig historik"},
    {"Venteliste Guide trin 3 af 4",
     "Indtast relations oplysninger og tryk på \"gem Relation\" herefter tryk på \"Næste\""},
    {"Venteliste Guide trin 4 af 4", "Hvis oplysningerne er korrekte - tryk på \"Udfør\""},
};

// A maxLength of 0 leaves the limit of QLineEdit itself in place. The column lengths are then held
// by opskrivCheckPerson, which reports a text that is too long instead of cutting it.
QLineEdit *opskrivEdit(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// The rows both pages have, named by the prefix ("edt" + prefix + "Fornavn"): "Cprnr" (with the
// filter of its keys), the names, the address lines and "Postnr" with its town. The phones are
// added by opskrivTelefonRows.
TfrmVentelisteOpskriv::PersonEdits opskrivPersonRows(QWidget *side, QFormLayout *form,
                                                     const QString &prefix, QObject *keyFilter,
                                                     QLineEdit *&cpr, QLabel *&by)
{
    // A null caption makes the edit without a form row of its own; "Postnr" needs that, as it
    // shares its row with the town. With the prefix "Rel", the name "Fornavn" becomes the object
    // name edtRelFornavn.
    auto edit = [&](const char *name, const char *caption, int maxLength = 0) {
        QLineEdit *e = opskrivEdit(side, "", maxLength);
        e->setObjectName(QStringLiteral("edt") + prefix + QString::fromLatin1(name));
        if (caption)
            form->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    // Value-initialised, so Email and the phone edits are null until the caller sets them. Such a
    // struct must not be passed to opskrivCheckPerson, which reads them all.
    TfrmVentelisteOpskriv::PersonEdits e{};
    // Six digits, a hyphen and four digits make 11 characters. Without the hyphen 11 digits fit as
    // well, which is why edtCprnrExit counts them.
    cpr = edit("Cprnr", "Cprnr", 11);
    cpr->setPlaceholderText(QStringLiteral("999999-9999"));
    cpr->installEventFilter(keyFilter);
    e.Fornavn = edit("Fornavn", "Fornavn");
    e.Efternavn = edit("Efternavn", "Efternavn");
    e.Adresse = edit("Adresse", "Adresse");
    e.Stednavn = edit("Stednavn", "Sted navn");
    e.Postnr = edit("Postnr", nullptr, 4);
    // Together with the maximum of four characters this lets through 0 to 9999 only. The validator
    // is owned by its edit.
    e.Postnr->setValidator(new QIntValidator(0, 9999, e.Postnr));
    by = new QLabel(side);
    by->setObjectName(QStringLiteral("lbl") + prefix + QStringLiteral("PostBy"));
    auto *post = new QHBoxLayout;
    post->addWidget(e.Postnr);
    post->addWidget(by, 1);
    form->addRow(QStringLiteral("Postnr"), post);
    return e;
}

// Kept apart from opskrivPersonRows because the rows come in another order on the two pages: the
// relation page has "Køn" between the address and the phones, the child's page has it after them.
// The object name and caption of the work phone differ too, so both are passed in.
void opskrivTelefonRows(QWidget *side, QFormLayout *form, const QString &prefix,
                        TfrmVentelisteOpskriv::PersonEdits &e, const char *arbejde,
                        const QString &arbejdeCaption)
{
    auto edit = [&](const QString &name, const QString &caption) {
        QLineEdit *ed = opskrivEdit(side, "");
        ed->setObjectName(QStringLiteral("edt") + prefix + name);
        form->addRow(caption, ed);
        return ed;
    };
    e.TlfHjem = edit(QStringLiteral("TlfHjem"), QStringLiteral("Tlf Hjem"));
    e.TlfMobil = edit(QStringLiteral("TlfMobil"), QStringLiteral("Tlf Mobil"));
    e.TlfArb = edit(QString::fromLatin1(arbejde), arbejdeCaption);
    // The caption is kept with the edits so that opskrivCheckPerson can name the work phone in its
    // length error just as the page does.
    e.TlfArbNavn = arbejdeCaption;
}

// Blank text becomes a null QVariant, so the column is set to NULL rather than to an empty string.
// It is used for the relations and the note; gemElev writes the child's own texts as trimmed
// strings, empty ones included.
QVariant opskrivTekstEllerNull(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The reverse of the FormatNumber call in opskrivFyldPerson: the edits show a formatted number,
// while the length check and the database get the bare one.
QString opskrivTelefon(const QString &text)
{
    return TFormatTelefonnummer::StripFormatting(text.trimmed());
}

// toInt gives 0 for an empty text, so a missing postcode is passed on as 0 and not as NULL.
int opskrivPostnr(const QString &text)
{
    return text.trimmed().toInt();
}

// The value keeps its type in EditRole, so a date stays a date for the grid and sletFremtidige can
// read the mark and the class id back with toInt.
QStandardItem *opskrivCelle(const QVariant &value)
{
    auto *item = new QStandardItem;
    item->setData(value, Qt::EditRole);
    item->setEditable(false);
    return item;
}

using TOpskrivPersonEdits = TfrmVentelisteOpskriv::PersonEdits;

// The names, address, e-mail and phones of the person row the query stands on.
void opskrivFyldPerson(const TOpskrivPersonEdits &e, const db::Query &q)
{
    // All edits are filled with setText, which emits textChanged but not textEdited. The town and
    // the CPR colour therefore follow a loaded person, while relationRedigeret stays as it was.
    auto text = [&](const char *f) { return q.fieldByName(QString::fromLatin1(f)).asString(); };
    e.Fornavn->setText(text("FORNAVN"));
    e.Efternavn->setText(text("EFTERNAVN"));
    e.Adresse->setText(text("ADRESSE1"));
    e.Stednavn->setText(text("ADRESSE2"));
    // NULL is tested first, so that a person without a postcode gives an empty edit.
    e.Postnr->setText(q.fieldByName(QStringLiteral("POSTNR")).isNull() ? QString()
                                                                       : text("POSTNR"));
    e.Email->setText(text("EMAIL"));
    e.TlfHjem->setText(TFormatTelefonnummer::FormatNumber(text("TLF_HJEM")));
    e.TlfMobil->setText(TFormatTelefonnummer::FormatNumber(text("TLF_MOBIL")));
    e.TlfArb->setText(TFormatTelefonnummer::FormatNumber(text("TLF_ARB")));
}

// The e-mail check, the phone checks, the CPR error given and the texts too long for their
// columns, in this order; false after showing them in one box.
bool opskrivCheckPerson(const TOpskrivPersonEdits &e, const QString &ReferenceEmail,
                        const QString &CprFejl, const QList<TVentelisteFelt> &Ekstra)
{
    // The reference address must be set before CheckEmail runs, as it is what the validator is
    // given to compare the typed address with.
    TValidator validator;
    validator.SetOriginalEmail(ReferenceEmail);
    QString emailFejl, telefonFejl;
    validator.CheckEmail(e.Email->text(), emailFejl);
    validator.CheckTelefonNumre({e.TlfHjem->text(), e.TlfMobil->text(), e.TlfArb->text()},
                                telefonFejl);
    // Caption, text as it will be saved, and greatest length. The texts are trimmed or stripped
    // first, so a name of 100 letters with a blank after it is not measured as 101.
    QList<TVentelisteFelt> felter = {
        {QStringLiteral("Fornavn"), e.Fornavn->text().trimmed(), opskrivNavnLaengde},
        {QStringLiteral("Efternavn"), e.Efternavn->text().trimmed(), opskrivNavnLaengde},
        {QStringLiteral("Adresse"), e.Adresse->text().trimmed(), opskrivNavnLaengde},
        {QStringLiteral("Sted navn"), e.Stednavn->text().trimmed(), opskrivNavnLaengde},
        {QStringLiteral("Email"), e.Email->text().trimmed(), opskrivEmailLaengde},
        {QStringLiteral("Tlf Hjem"), opskrivTelefon(e.TlfHjem->text()), opskrivTelefonLaengde},
        {QStringLiteral("Tlf Mobil"), opskrivTelefon(e.TlfMobil->text()), opskrivTelefonLaengde},
        {e.TlfArbNavn, opskrivTelefon(e.TlfArb->text()), opskrivTelefonLaengde},
    };
    felter += Ekstra;
    QStringList fejl;
    // Each check yields an empty string when it has nothing to report, so what is left is one line
    // for each kind of error, and the user sees them together instead of one at a time.
    for (const QString &f : {emailFejl, telefonFejl, CprFejl, VentelisteLaengdeFejl(felter)})
        if (!f.isEmpty())
            fejl << f;
    if (fejl.isEmpty())
        return true;
    Dialogs().error(fejl.join(QStringLiteral("\r\n")));
    return false;
}

// School code for the CPR lookup log: that of the user's school object when there is one,
// otherwise the code kept on the user.
QString opskrivSkolekode()
{
    return Bruger().Skole ? QString::number(Bruger().Skole->Skolekode) : Bruger().AktuelSkoleKode;
}

} // namespace

// The two models are made in the initialiser list because buildFremtidigSide and buildRelationSide
// set headers on them and hand them to their grids while the constructor body runs. As children of
// the form they are deleted with it.
TfrmVentelisteOpskriv::TfrmVentelisteOpskriv(QWidget *Owner)
    : TBaseForm(Owner)
    , mFremtidig(new QStandardItemModel(this))
    , mRelationer(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("frmVentelisteOpskriv"));
    setWindowTitle(QStringLiteral("Optag på venteliste"));
    lblOverskrift = new QLabel(this);
    lblOverskrift->setObjectName(QStringLiteral("lblOverskrift"));
    QFont bold = lblOverskrift->font();
    bold.setBold(true);
    lblOverskrift->setFont(bold);
    lblInstruktion = new QLabel(this);
    lblInstruktion->setObjectName(QStringLiteral("lblInstruktion"));

    // Must exist before the build methods are called, since each page is created with pcSider as
    // its parent.
    pcSider = new QStackedWidget(this);
    pcSider->setObjectName(QStringLiteral("pcSider"));
    // The order of these five calls gives the pages their index. It has to match both Side and
    // opskrivSideTekster, because visSide uses the same number for all three.
    pcSider->addWidget(buildElevSide());
    pcSider->addWidget(buildSkoleaarSide());
    pcSider->addWidget(buildFremtidigSide());
    pcSider->addWidget(buildRelationSide());
    pcSider->addWidget(buildUdfoerSide());

    btnForrige = new QPushButton(QStringLiteral("<- &Forrige"), this);
    btnForrige->setObjectName(QStringLiteral("btnForrige"));
    btnNaeste = new QPushButton(QStringLiteral("&Næste ->"), this);
    btnNaeste->setObjectName(QStringLiteral("btnNaeste"));
    btnUdfoer = new QPushButton(QStringLiteral("Udfør"), this);
    btnUdfoer->setObjectName(QStringLiteral("btnUdfoer"));
    connect(btnForrige, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { Forrige(); }); });
    connect(btnNaeste, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { Naeste(); }); });
    connect(btnUdfoer, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { actUdfoerExecute(); }); });
    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    knapper->addWidget(btnForrige);
    knapper->addWidget(btnNaeste);
    knapper->addWidget(btnUdfoer);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblOverskrift);
    layout->addWidget(lblInstruktion);
    layout->addWidget(pcSider, 1);
    layout->addLayout(knapper);
    resize(640, 680);
    // Comes last because visSide writes to the labels and shows or hides the three buttons, which
    // must all have been created.
    visSide(sideElevData);
}

TfrmVentelisteOpskriv::~TfrmVentelisteOpskriv() = default;

// Builds the first page, with the child's data. opskrivPersonRows is given an empty prefix here,
// so the edits are named edtFornavn and so on, and this form is the key filter of the CPR edit.
QWidget *TfrmVentelisteOpskriv::buildElevSide()
{
    auto *side = new QWidget(pcSider);
    side->setObjectName(QStringLiteral("tsElevData"));
    auto *layout = new QVBoxLayout(side);
    auto *titel = new QLabel(QStringLiteral("Elev data"), side);
    layout->addWidget(titel);
    auto *form = new QFormLayout;
    const PersonEdits elev = opskrivPersonRows(side, form, QString(), this, edtCprnr, lblPostBy);
    edtFornavn = elev.Fornavn;
    edtEfternavn = elev.Efternavn;
    edtAdresse = elev.Adresse;
    edtStednavn = elev.Stednavn;
    edtPostnr = elev.Postnr;
    // Only a carrier for the three pointers that opskrivTelefonRows returns. They are copied to
    // the members at once, and elevEdits later gathers the members into a new struct.
    PersonEdits telefoner{};
    opskrivTelefonRows(side, form, QString(), telefoner, "TlfArbejde",
                       QStringLiteral("Tlf Arbejde"));
    edtTlfHjem = telefoner.TlfHjem;
    edtTlfMobil = telefoner.TlfMobil;
    edtTlfArbejde = telefoner.TlfArb;
    cbKoen = new QComboBox(side);
    cbKoen->setObjectName(QStringLiteral("cbKoen"));
    // The item data are the codes of TPERSON.KON and of SexFromCpr: 2 for a boy, 1 for a girl.
    // Code selects through findData, so the order of the items can change without harm, but the
    // codes cannot.
    cbKoen->addItem(QStringLiteral("Dreng"), 2);
    cbKoen->addItem(QStringLiteral("Pige"), 1);
    // Nothing is chosen at first. gemElev writes NULL for the sex as long as the index is -1,
    // rather than guessing the first item.
    cbKoen->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Køn"), cbKoen);
    edtEmail = opskrivEdit(side, "edtEmail");
    // Lets eventFilter see the focus arriving, which is when the address in the edit is remembered
    // as referenceEmail.
    edtEmail->installEventFilter(this);
    form->addRow(QStringLiteral("Email"), edtEmail);
    cbOpretCprAbonnement = new QCheckBox(QStringLiteral("Opret CPR-abonnement"), side);
    cbOpretCprAbonnement->setObjectName(QStringLiteral("cbOpretCprAbonnement"));
    form->addRow(QString(), cbOpretCprAbonnement);
    mmNotat = new QPlainTextEdit(side);
    mmNotat->setObjectName(QStringLiteral("mmNotat"));
    mmNotat->setMaximumHeight(60);
    form->addRow(QStringLiteral("Notat"), mmNotat);
    layout->addLayout(form);
    lblBeskyttelse = new QLabel(QStringLiteral("Der er navn og adresse beskyttelse på eleven.\n"
                                               "Du skal selv indtaste navn og adresse."),
                                side);
    lblBeskyttelse->setObjectName(QStringLiteral("lblBeskyttelse"));
    lblBeskyttelse->setStyleSheet(QStringLiteral("color: red"));
    lblBeskyttelse->hide();
    layout->addWidget(lblBeskyttelse);
    layout->addStretch();
    connect(edtCprnr, &QLineEdit::textChanged, this, [this] { markerCpr(edtCprnr); });
    // editingFinished comes on Enter and again when the focus leaves, so one number can trigger
    // this more than once; edtCprnrExit drops the repeats by comparing with sidstSlaaetOp.
    connect(edtCprnr, &QLineEdit::editingFinished, this,
            [this] { dialogs::showErrorsOf([this] { edtCprnrExit(); }); });
    connect(edtPostnr, &QLineEdit::textChanged, this, [this] { visPostBy(edtPostnr, lblPostBy); });
    return side;
}

// Builds the page with the creation date, the school year and the level. Their first values come
// later, from SetSkoleaar and FormShow, or from LoadLastEntry for a child that was on the list
// before.
QWidget *TfrmVentelisteOpskriv::buildSkoleaarSide()
{
    auto *side = new QWidget(pcSider);
    side->setObjectName(QStringLiteral("tsSkoleaar"));
    auto *layout = new QVBoxLayout(side);
    auto *form = new QFormLayout;
    deOprettet = new shell::DateEdit(side);
    deOprettet->setObjectName(QStringLiteral("deOprettet"));
    form->addRow(QStringLiteral("Oprettet"), deOprettet);
    seSkoleaar = new QSpinBox(side);
    seSkoleaar->setObjectName(QStringLiteral("seSkoleaar"));
    // A value outside the range is clamped by setValue, so code that sets a year must read it back
    // before deriving anything from it, as SetSkoleaar does.
    seSkoleaar->setRange(2007, 2100);
    lblSkoleaar = new QLabel(side);
    lblSkoleaar->setObjectName(QStringLiteral("lblSkoleaar"));
    auto *aar = new QHBoxLayout;
    aar->addWidget(seSkoleaar);
    aar->addWidget(lblSkoleaar, 1);
    form->addRow(QStringLiteral("Skoleår"), aar);
    seKlassetrin = new QSpinBox(side);
    seKlassetrin->setObjectName(QStringLiteral("seKlassetrin"));
    seKlassetrin->setRange(0, 10);
    form->addRow(QStringLiteral("Klassetrin"), seKlassetrin);
    layout->addLayout(form);
    lblVaeretPaaListen = new QLabel(
        QStringLiteral("Eleven har været på ventelisten før. Hvis du ønsker at reetablere eleven "
                       "som den var opskrevet senest eleven var på ventelisten, skal du blot "
                       "klikke gennem guiden her, uden at ændre oplysninger undervejs."),
        side);
    lblVaeretPaaListen->setObjectName(QStringLiteral("lblVaeretPaaListen"));
    lblVaeretPaaListen->setWordWrap(true);
    // Shown by edtCprnrExit only when the child has a deleted entry at this school and none that
    // counts as being on the list.
    lblVaeretPaaListen->hide();
    layout->addWidget(lblVaeretPaaListen);
    layout->addStretch();
    connect(seSkoleaar, &QSpinBox::valueChanged, this, [this](int v) { seSkoleaarChange(v); });
    // The level counts once the spin edit is left; a page button leaves it too.
    connect(seKlassetrin, &QSpinBox::editingFinished, this,
            [this] { klassetrin = seKlassetrin->value(); });
    // The member follows every change as well, so klassetrin is up to date for the summary and the
    // save even if the focus never leaves the spin edit.
    connect(seKlassetrin, &QSpinBox::valueChanged, this, [this](int v) { klassetrin = v; });
    return side;
}

// Builds the page of the child's later base class memberships. sideVises skips the page while
// mFremtidig has no rows, so most of its content only matters for a child already known in
// TPERSON.
QWidget *TfrmVentelisteOpskriv::buildFremtidigSide()
{
    auto *side = new QWidget(pcSider);
    side->setObjectName(QStringLiteral("tsFremtidig"));
    auto *layout = new QVBoxLayout(side);
    lblFremtidig = new QLabel(QStringLiteral("Eleven er allerede indmeldt som listet "
                                             "nedenfor.\nSæt flueben ud for de indmeldelser du "
                                             "vil slette."),
                              side);
    lblFremtidig->setObjectName(QStringLiteral("lblFremtidig"));
    layout->addWidget(lblFremtidig);
    // The column order is a contract: LoadFutureMemberships appends its cells in this order, and
    // sletFremtidige takes the mark from the first column and the class id from the last. A new
    // column must go between them.
    mFremtidig->setHorizontalHeaderLabels({QStringLiteral("FJERNFREMTIDIG"),
                                           QStringLiteral("KLASSE"), QStringLiteral("FRADATO"),
                                           QStringLiteral("TILDATO"), QStringLiteral("KOMMUNE"),
                                           QStringLiteral("SKOLE"), QStringLiteral("HOLDID")});
    cxgFremtidig = new grid::GridView(side);
    cxgFremtidig->setObjectName(QStringLiteral("cxgFremtidig"));
    cxgFremtidig->setSourceModel(mFremtidig);
    grid::Column fjern(QStringLiteral("FJERNFREMTIDIG"), QStringLiteral("Slet"));
    fjern.checkBox = true;
    // HOLDID is in the model but not among the grid's columns: the user need not see it, while the
    // deletion does need it.
    cxgFremtidig->setColumns({fjern,
                              {QStringLiteral("KLASSE"), QStringLiteral("Klasse")},
                              {QStringLiteral("FRADATO"), QStringLiteral("FraDato")},
                              {QStringLiteral("TILDATO"), QStringLiteral("TilDato")},
                              {QStringLiteral("KOMMUNE"), QStringLiteral("Kommune")},
                              {QStringLiteral("SKOLE"), QStringLiteral("Skole")}});
    layout->addWidget(cxgFremtidig);
    return side;
}

// Builds the page where relations are typed one at a time and collected in a list. The edits hold
// a single entry; "Gem relation" moves it to relationer and empties them for the next.
QWidget *TfrmVentelisteOpskriv::buildRelationSide()
{
    auto *side = new QWidget(pcSider);
    side->setObjectName(QStringLiteral("tsRelation"));
    auto *layout = new QVBoxLayout(side);
    layout->addWidget(new QLabel(QStringLiteral("Relation"), side));
    auto *form = new QFormLayout;
    // The town label needs no member, as only the lambda on edtRelPostnr uses it. The pointer is
    // captured by value, and the label lives as long as the page that owns it.
    QLabel *relPostBy = nullptr;
    PersonEdits rel =
        opskrivPersonRows(side, form, QStringLiteral("Rel"), this, edtRelCprnr, relPostBy);
    edtRelFornavn = rel.Fornavn;
    edtRelEfternavn = rel.Efternavn;
    edtRelAdresse = rel.Adresse;
    edtRelStednavn = rel.Stednavn;
    edtRelPostnr = rel.Postnr;
    cbRelKoen = new QComboBox(side);
    cbRelKoen->setObjectName(QStringLiteral("cbRelKoen"));
    cbRelKoen->addItem(QStringLiteral("Mand"), 2);
    cbRelKoen->addItem(QStringLiteral("Kvinde"), 1);
    // Index 1 is "Kvinde", the same start value that ryddRelationEntry restores through
    // findData(1). Change both together.
    cbRelKoen->setCurrentIndex(1);
    form->addRow(QStringLiteral("Køn"), cbRelKoen);
    opskrivTelefonRows(side, form, QStringLiteral("Rel"), rel, "TlfArb",
                       QStringLiteral("Tlf Arb."));
    edtRelTlfHjem = rel.TlfHjem;
    edtRelTlfMobil = rel.TlfMobil;
    edtRelTlfArb = rel.TlfArb;
    edtRelEmail = opskrivEdit(side, "edtRelEmail");
    form->addRow(QStringLiteral("Email"), edtRelEmail);
    cbRelation = new QComboBox(side);
    cbRelation->setObjectName(QStringLiteral("cbRelation"));
    cbRelation->addItem(QStringLiteral("Andet"), int(RelationAndet));
    cbRelation->addItem(QStringLiteral("Mor"), int(RelationMor));
    cbRelation->addItem(QStringLiteral("Far"), int(RelationFar));
    form->addRow(QStringLiteral("Relation"), cbRelation);
    layout->addLayout(form);
    btnTilfojRelation = new QPushButton(QStringLiteral("Gem relation"), side);
    btnTilfojRelation->setObjectName(QStringLiteral("btnTilfojRelation"));
    btnFjernRelation = new QPushButton(QStringLiteral("Fjern relation"), side);
    btnFjernRelation->setObjectName(QStringLiteral("btnFjernRelation"));
    auto *knapper = new QHBoxLayout;
    knapper->addWidget(btnTilfojRelation);
    knapper->addWidget(btnFjernRelation);
    knapper->addStretch();
    layout->addLayout(knapper);
    layout->addWidget(new QLabel(QStringLiteral("Relationer"), side));
    // The cells that visRelationer appends follow this order, with the letter of the relation
    // first.
    mRelationer->setHorizontalHeaderLabels({QStringLiteral("RELATIONBOGSTAV"),
                                            QStringLiteral("CPRNR"), QStringLiteral("FORNAVN"),
                                            QStringLiteral("EFTERNAVN"), QStringLiteral("ADRESSE1"),
                                            QStringLiteral("ADRESSE2"), QStringLiteral("POSTNR")});
    cxgRelationer = new grid::GridView(side);
    cxgRelationer->setObjectName(QStringLiteral("cxgRelationer"));
    cxgRelationer->setSourceModel(mRelationer);
    cxgRelationer->setColumns(
        {{QStringLiteral("RELATIONBOGSTAV"), QStringLiteral(" "), {}, true, 30},
         {QStringLiteral("CPRNR"), QStringLiteral("CPR-nr.")},
         {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
         {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
         {QStringLiteral("ADRESSE1"), QStringLiteral("Adresse")},
         {QStringLiteral("ADRESSE2"), QStringLiteral("Stednavn")},
         {QStringLiteral("POSTNR"), QStringLiteral("Postnummer")}});
    // The grid only mirrors relationer. An edit made in a cell would not reach the list and would
    // vanish at the next visRelationer.
    cxgRelationer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(cxgRelationer, 1);

    // textEdited fires for the user's typing and not for setText or clear, so filling the edits
    // from a lookup or emptying them does not count as an unsaved change.
    for (QLineEdit *e : {edtRelCprnr, edtRelFornavn, edtRelEfternavn, edtRelAdresse, edtRelStednavn,
                         edtRelPostnr, edtRelTlfHjem, edtRelTlfMobil, edtRelTlfArb, edtRelEmail})
        connect(e, &QLineEdit::textEdited, this, [this] { relationRedigeret = true; });
    // activated, unlike currentIndexChanged, comes only from the user's own choice, so a sex set
    // from the CPR number does not mark the entry as changed.
    for (QComboBox *c : {cbRelKoen, cbRelation})
        connect(c, &QComboBox::activated, this, [this] { relationRedigeret = true; });
    // This one does react to changes made by code too, so the sex follows the relation however the
    // relation was set.
    connect(cbRelation, &QComboBox::currentIndexChanged, this, [this] { cbRelationChange(); });
    connect(edtRelCprnr, &QLineEdit::textChanged, this, [this] { markerCpr(edtRelCprnr); });
    connect(edtRelCprnr, &QLineEdit::editingFinished, this,
            [this] { dialogs::showErrorsOf([this] { edtRelCprnrExit(); }); });
    connect(edtRelPostnr, &QLineEdit::textChanged, this,
            [this, relPostBy] { visPostBy(edtRelPostnr, relPostBy); });
    connect(btnTilfojRelation, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { btnTilfojRelationClick(); }); });
    connect(btnFjernRelation, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { btnFjernRelationClick(); }); });
    return side;
}

// Builds the last page. The label is left empty here and gets its text from visSide each time the
// page is shown, so it reflects what was typed on the way.
QWidget *TfrmVentelisteOpskriv::buildUdfoerSide()
{
    auto *side = new QWidget(pcSider);
    side->setObjectName(QStringLiteral("tsUdfoer"));
    auto *layout = new QVBoxLayout(side);
    lblOpsummering = new QLabel(side);
    lblOpsummering->setObjectName(QStringLiteral("lblOpsummering"));
    lblOpsummering->setWordWrap(true);
    layout->addWidget(lblOpsummering);
    layout->addStretch();
    return side;
}

// Only stores the level. The spin edit gets it in FormShow, so this must be called before
// FormShow.
void TfrmVentelisteOpskriv::SetKlassetrin(int Klassetrin)
{
    klassetrin = Klassetrin;
}

// Sets the year, the start date that follows from it, and today as the creation date. The signal
// is blocked and the start date worked out here from the value read back: a Skoleaar of 1999 is
// clamped to 2007, and startDato then belongs to 2007. The label beside the year is left to
// FormShow.
void TfrmVentelisteOpskriv::SetSkoleaar(int Skoleaar)
{
    const QSignalBlocker block(seSkoleaar);
    seSkoleaar->setValue(Skoleaar);
    startDato = SchoolYearStartDate(seSkoleaar->value());
    deOprettet->setValue(QDate::currentDate());
}

// Clears what belongs to one sign-up: the person found, the state, the remembered CPR number, the
// future memberships and the relations. The child's edits, the note, startDato and klassetrin are
// not touched, so the values from SetKlassetrin and SetSkoleaar survive when it is called after
// them.
void TfrmVentelisteOpskriv::Reset()
{
    personId.reset();
    tilstand = TVentelisteTilstand::Ingen;
    sidstSlaaetOp.clear();
    cbOpretCprAbonnement->setChecked(true);
    // Makes the next CheckCpr with a known child read the memberships again.
    fremtidigeHentet = false;
    mFremtidig->removeRows(0, mFremtidig->rowCount());
    relationer.clear();
    visRelationer();
    ryddRelationEntry();
    // Set here because ryddRelationEntry empties the edits but leaves the flag to its callers.
    relationRedigeret = false;
    visSide(sideSkoleaar);
}

// Brings the window to its start: the postcode table open, the spin edit and the year label
// filled, and the first page in front.
void TfrmVentelisteOpskriv::FormShow()
{
    // visPostBy shows no town while this data set is closed. It belongs to the shared data module
    // and may already be open, hence the test.
    if (!DM().dsluPostnr.active())
        DM().dsluPostnr.open();
    {
        // The value goes from klassetrin to the edit here. Without the block, valueChanged would
        // send it back the other way.
        const QSignalBlocker block(seKlassetrin);
        seKlassetrin->setValue(klassetrin);
    }
    lblSkoleaar->setText(VentelisteAarTekst(seSkoleaar->value()));
    // Needed after Reset, which leaves the wizard on the school year page.
    visSide(sideElevData);
    edtCprnr->setFocus();
}

TfrmVentelisteOpskriv::Side TfrmVentelisteOpskriv::AktuelSide() const
{
    return Side(pcSider->currentIndex());
}

// The page of future memberships is the only one that can be left out; it has nothing to ask
// without rows.
bool TfrmVentelisteOpskriv::sideVises(Side Side) const
{
    return Side != sideFremtidig || mFremtidig->rowCount() > 0;
}

// Shows a page without any checks, so it is also what CheckCpr and CheckPendingRelation use to
// bring the user back. Moves that must be checked go through GaaTil.
void TfrmVentelisteOpskriv::visSide(Side Side)
{
    pcSider->setCurrentIndex(Side);
    lblOverskrift->setText(QString::fromUtf8(opskrivSideTekster[Side].overskrift));
    lblInstruktion->setText(QString::fromUtf8(opskrivSideTekster[Side].instruktion));
    // There is no way back from the first page and no next from the last, where "Udfør" takes the
    // place of "Næste" and also becomes the button that Enter presses.
    btnForrige->setVisible(Side != sideElevData);
    btnNaeste->setVisible(Side != sideUdfoer);
    btnUdfoer->setVisible(Side == sideUdfoer);
    (Side == sideUdfoer ? btnUdfoer : btnNaeste)->setDefault(true);
    if (Side == sideUdfoer) {
        const QString skole = Bruger().Skole ? Bruger().Skole->Skolenavn : QString();
        // Built from the edits and members at this moment; klassetrin is the same member that
        // gemPlads saves.
        lblOpsummering->setText(VentelisteOpsummering(edtFornavn->text().trimmed(),
                                                      edtEfternavn->text().trimmed(), klassetrin,
                                                      seSkoleaar->value(), skole));
    }
}

// The checks depend on the page being left and not on the direction, so going back from the
// relation page also asks about a relation that was not added. On false the caller must not assume
// which page is shown, as both checks can switch page themselves.
bool TfrmVentelisteOpskriv::GaaTil(Side Til)
{
    const Side fra = AktuelSide();
    if (Til == fra)
        return true;
    if (fra == sideElevData && !CheckCpr())
        return false;
    if (fra == sideRelation && !CheckPendingRelation())
        return false;
    visSide(Til);
    return true;
}

// Checks the page more strictly than GaaTil does, then moves to the next page that is shown. The
// checks must come before that page is chosen: checkElevData runs CheckCpr, which fills
// mFremtidig, and sideVises looks at its rows.
void TfrmVentelisteOpskriv::Naeste()
{
    const Side fra = AktuelSide();
    if (fra == sideElevData) {
        // A click on the button need not take the focus from the edit.
        if (TPersonNummerHelper::DigitsOnly(edtCprnr->text()) != sidstSlaaetOp)
            edtCprnrExit();
        // The step is given up with the page unchanged; the message has already been shown.
        if (!checkElevData())
            return;
    } else if (fra == sideRelation) {
        if (!checkRelationData())
            return;
        // Asks about edits made since the last relation was saved, whether or not a CPR number was
        // typed. GaaTil then tests the CPR number on its own through CheckPendingRelation.
        if (relationRedigeret &&
            Dialogs().askYesNo(QStringLiteral("Relations data er ikke gemt, vil du gemme?"),
                               QStringLiteral("Data er ændret")))
            btnTilfojRelationClick();
    }
    // From page 1 without future memberships, til starts at 2, is raised past that page and ends
    // at 3. With rows in mFremtidig it stays at 2.
    int til = fra + 1;
    while (til < sideUdfoer && !sideVises(Side(til)))
        ++til;
    // On the last page til would be one too high; min brings it back to the current page, and
    // GaaTil then does nothing.
    GaaTil(Side(std::min(til, int(sideUdfoer))));
}

// Mirrors Naeste without its field checks, so half-filled pages can be left backwards. From page 3
// without future memberships til goes from 2 to 1, and max keeps it from falling below the first
// page.
void TfrmVentelisteOpskriv::Forrige()
{
    int til = AktuelSide() - 1;
    while (til > sideElevData && !sideVises(Side(til)))
        --til;
    GaaTil(Side(std::max(til, int(sideElevData))));
}

bool TfrmVentelisteOpskriv::eventFilter(QObject *Watched, QEvent *Event)
{
    // One filter serves both CPR edits, since opskrivPersonRows installs it on each. A refused key
    // is answered with a message and swallowed by returning true, so it never reaches the edit.
    if ((Watched == edtCprnr || Watched == edtRelCprnr) && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        if (!VentelisteCprTastTilladt(key->key(), key->text())) {
            Dialogs().information(VentelisteCprBogstaver);
            return true;
        }
    } else if (Event->type() == QEvent::FocusIn) {
        // The address present when the edit is entered becomes the one that checkElevData passes
        // on as the reference. LoadPersonByCpr sets it too, because filling the edit from code
        // brings no FocusIn.
        if (Watched == edtEmail)
            referenceEmail = edtEmail->text();
    }
    return TBaseForm::eventFilter(Watched, Event);
}

// Colours the background of a CPR edit while it is typed in. It is only a hint and blocks nothing;
// the refusals come from checkElevData and from saving the relation.
void TfrmVentelisteOpskriv::markerCpr(QLineEdit *Edit)
{
    // An empty edit is not yet wrong.
    const bool valid =
        Edit->text().trimmed().isEmpty() || TPersonNummerHelper::IsValid(Edit->text());
    // Starts from the edit's own palette so that only Base changes. The normal colour is taken
    // from the form's palette, as the edit's own Base may still hold the error colour from the
    // last key.
    QPalette p = Edit->palette();
    p.setColor(QPalette::Base, valid ? palette().color(QPalette::Base) : InvalidCprColour());
    Edit->setPalette(p);
}

// Finds the town by going through the postcode table until the first match. The label is written
// in every case, so an empty, unknown or half-typed postcode clears the town shown before.
void TfrmVentelisteOpskriv::visPostBy(QLineEdit *Postnr, QLabel *By)
{
    QString by;
    db::DataSet &lu = DM().dsluPostnr;
    const QString nr = Postnr->text().trimmed();
    if (!nr.isEmpty() && lu.active()) {
        // The field indexes are looked up once, outside the loop over the table. The comparison
        // below is made on integers, so the text "0800" matches a stored 800.
        const int nrFelt = lu.fieldIndex(QStringLiteral("POSTNR"));
        const int byFelt = lu.fieldIndex(QStringLiteral("BYNAVN"));
        for (int r = 0; r < lu.recordCount(); ++r)
            if (lu.value(r, nrFelt).toInt() == nr.toInt()) {
                by = lu.value(r, byFelt).toString();
                break;
            }
    }
    By->setText(by);
}

// Asks for the DELETED flag of each entry the child has at the current school and lets
// VentelisteTilstand judge them together. An unknown CPR number and a child without entries both
// give an empty list. It only reads, so it can be called again just before the save.
TVentelisteTilstand TfrmVentelisteOpskriv::FindEntryState(const QString &Cpr)
{
    // Only this school's entries count: a gone entry of another school is no place on this list.
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT V.DELETED FROM TPERSON P INNER JOIN TVENTELISTE V ON P.ID "
                               "= V.ELEV_ID WHERE P.CPRNR = :CPRNR AND V.SKOLE_ID = :SKOLE_ID"));
    q.setParam(QStringLiteral("CPRNR"), Cpr);
    q.setParam(QStringLiteral("SKOLE_ID"), Bruger().AktuelSkoleId);
    q.execQuery();
    QList<int> deleted;
    for (; !q.eof(); q.next())
        deleted << q.fieldByName(QStringLiteral("DELETED")).asInteger();
    q.close();
    return VentelisteTilstand(deleted);
}

// Looks the child up in TPERSON and fills the first page. The return value and personId agree:
// true with the id set, false with it empty. When nobody is found the edits keep what they hold.
bool TfrmVentelisteOpskriv::LoadPersonByCpr(const QString &Cpr)
{
    // Hidden before the query so that the warning of a child looked up earlier does not stay on
    // for this one.
    lblBeskyttelse->hide();
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT ID, CPRNR, FORNAVN, EFTERNAVN, ADRESSE1, ADRESSE2, POSTNR, "
                               "KOMKOD, EMAIL, FOEDDTO, TLF_HJEM, TLF_MOBIL, TLF_ARB, KON, "
                               "NVNADRBESKHAENSTART FROM TPERSON WHERE CPRNR = :CPRNR"));
    q.setParam(QStringLiteral("CPRNR"), Cpr);
    q.execQuery();
    if (q.eof()) {
        // An id left over from the former number would make gemElev update that child's row with
        // the new child's data.
        personId.reset();
        return false;
    }
    personId = q.fieldByName(QStringLiteral("ID")).asInteger();
    edtCprnr->setText(q.fieldByName(QStringLiteral("CPRNR")).asString());
    opskrivFyldPerson(elevEdits(), q);
    // setText gives the edit no focus, so the loaded address has to be recorded as the reference
    // here.
    referenceEmail = edtEmail->text();
    foedselsdato = q.fieldByName(QStringLiteral("FOEDDTO")).asDate();
    // A start date in the column is enough to show the warning; the date itself is not compared
    // with today.
    lblBeskyttelse->setVisible(!q.fieldByName(QStringLiteral("NVNADRBESKHAENSTART")).isNull());
    const int kon = q.fieldByName(QStringLiteral("KON")).asInteger();
    // The combo box has items for 1 and 2 only. Any other code would make findData return -1 and
    // clear a choice already made, so it is ignored.
    if (kon == 1 || kon == 2)
        cbKoen->setCurrentIndex(cbKoen->findData(kon));
    q.close();
    return true;
}

// The relation's counterpart of LoadPersonByCpr. The sex is not set here; edtRelCprnrExit takes it
// from the number afterwards.
bool TfrmVentelisteOpskriv::LoadRelationByCpr(const QString &Cpr)
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT ID, CPRNR, FORNAVN, EFTERNAVN, ADRESSE1, ADRESSE2, POSTNR, "
                               "EMAIL, FOEDDTO, TLF_HJEM, TLF_MOBIL, TLF_ARB, KON FROM TPERSON "
                               "WHERE CPRNR = :CPRNR"));
    q.setParam(QStringLiteral("CPRNR"), Cpr);
    q.execQuery();
    if (q.eof()) {
        // A null id tells gemRelationer to draw a new one. The typed name and address stay, so a
        // person unknown to the database can be entered by hand.
        relationId = QVariant();
        return false;
    }
    relationId = q.fieldByName(QStringLiteral("ID")).asInteger();
    opskrivFyldPerson(relationEdits(), q);
    relationReferenceEmail = edtRelEmail->text();
    q.close();
    return true;
}

// Fills the second page and the note from the child's newest entry at this school, the one with
// the highest ID, so that clicking straight through restores it. Without an entry all values stay
// as they are.
void TfrmVentelisteOpskriv::LoadLastEntry(int ElevId)
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT FIRST 1 OPTAGET_DATO, START_DATO, START_TRIN, SORTERING1 "
                               "FROM TVENTELISTE WHERE ELEV_ID = :ELEV_ID AND SKOLE_ID = "
                               ":SKOLE_ID ORDER BY ID DESC"));
    q.setParam(QStringLiteral("ELEV_ID"), ElevId);
    q.setParam(QStringLiteral("SKOLE_ID"), Bruger().AktuelSkoleId);
    q.execQuery();
    if (q.eof())
        return;
    deOprettet->setValue(q.fieldByName(QStringLiteral("OPTAGET_DATO")).asDate());
    const QDate start = q.fieldByName(QStringLiteral("START_DATO")).asDate();
    if (start.isValid()) {
        // The year follows the old start date, which keeps its day.
        const QSignalBlocker block(seSkoleaar);
        // With the signal let through, seSkoleaarChange would replace the old start date by the
        // first day of the school year. The label has to be set by hand for the same reason.
        seSkoleaar->setValue(SchoolYearOf(start));
        lblSkoleaar->setText(VentelisteAarTekst(seSkoleaar->value()));
        startDato = start;
    }
    // The member is set from the field itself, and the edit from the member with its signal
    // blocked, so the stored level is what gemPlads writes back if the user changes nothing.
    klassetrin = q.fieldByName(QStringLiteral("START_TRIN")).asInteger();
    {
        const QSignalBlocker block(seKlassetrin);
        seKlassetrin->setValue(klassetrin);
    }
    mmNotat->setPlainText(q.fieldByName(QStringLiteral("SORTERING1")).asString());
    q.close();
}

// Lists the child's base class memberships (STAMKLASSE = 1) that begin on StartDate or later, at
// any school, earliest first. A membership beginning the day before StartDate is left out, even if
// it is still running on that date.
void TfrmVentelisteOpskriv::LoadFutureMemberships(int Child, const QDate &StartDate)
{
    // The rows are replaced and not added to, so a second call cannot list a membership twice. It
    // also drops the marks the user has set.
    mFremtidig->removeRows(0, mFremtidig->rowCount());
    db::Query q(
        DM().pFIBDatabase, DM().pFIBTransactionRead,
        QStringLiteral("SELECT ETH.HOLDID, ETH.FRA_DATO, ETH.TIL_DATO, H.BETEGNELSE, S.SKOLENAVN, "
                       "K.NAVN AS KOMMUNE FROM TELEVTILHOLD ETH INNER JOIN THOLD H ON H.ID = "
                       "ETH.HOLDID INNER JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID INNER JOIN "
                       "TSKOLE S ON S.ID = SA.SKOLEID INNER JOIN TKOMMUNE K ON K.ID = "
                       "S.KOMMUNEID WHERE ETH.ELEVID = :ELEVID AND ETH.FRA_DATO >= :DATE AND "
                       "H.STAMKLASSE = 1 ORDER BY ETH.FRA_DATO"));
    q.setParam(QStringLiteral("ELEVID"), Child);
    q.setParam(QStringLiteral("DATE"), StartDate);
    q.execQuery();
    for (; !q.eof(); q.next()) {
        auto v = [&](const char *f) { return q.fieldByName(QString::fromLatin1(f)).variant(); };
        // The leading 0 is the unticked "Slet" mark: a membership is kept unless the user ticks
        // it.
        mFremtidig->appendRow({opskrivCelle(0), opskrivCelle(v("BETEGNELSE")),
                               opskrivCelle(v("FRA_DATO")), opskrivCelle(v("TIL_DATO")),
                               opskrivCelle(v("KOMMUNE")), opskrivCelle(v("SKOLENAVN")),
                               opskrivCelle(v("HOLDID"))});
    }
    q.close();
}

// Records that a person's data was looked up for the waiting list, with the CPR number, the
// purpose and the names of the values shown.
void TfrmVentelisteOpskriv::sendParagraf19(const QString &Cpr)
{
    auto record =
        CreateParagraf19LogEx(QStringLiteral("Opslag af person"),
                              QStringLiteral("Opslag af person til opskrivning på venteliste"));
    // No record means there is nothing to send, and the lookup goes on without one.
    if (!record)
        return;
    record->AddPerson(Cpr);
    record->SetAccessKind(3);
    record->AddField(QStringLiteral("visiblevalues"),
                     QStringLiteral("CPR,Fornavn,Efternavn,Adresse,Postnr,Telefon,Email,Køn"));
    // Ownership goes to the repository; record is empty afterwards and must not be used again.
    LogRepository.SendParagraf19Log(std::move(record));
}

// Fills in the register's names and address for a child without a row in TPERSON. Phones, e-mail
// and personId are left alone, so the save will insert a new person.
void TfrmVentelisteOpskriv::fyldFraRegister(const TCprDirektePerson &Person)
{
    edtFornavn->setText(Person.Fornavn);
    edtEfternavn->setText(Person.Efternavn);
    edtAdresse->setText(Person.Adresse1);
    edtStednavn->setText(Person.Adresse2);
    // The postcode is optional in the answer; without one the edit is emptied, which also clears
    // the town.
    edtPostnr->setText(Person.Postnr ? QString::number(*Person.Postnr) : QString());
}

// Looks the child up once per number. The state on the waiting list decides how: on the list stops
// with a message, a deleted entry is loaded for reuse, and no entry leads to TPERSON and then to
// the CPR register. Date of birth and sex are set from the number afterwards.
void TfrmVentelisteOpskriv::edtCprnrExit()
{
    const QString text = edtCprnr->text().trimmed();
    if (text.isEmpty())
        return;
    const QString digits = TPersonNummerHelper::DigitsOnly(text);
    // Only too many digits are refused here. A number that is too short goes on to the lookup, and
    // CheckCpr stops it when the page is left.
    if (digits.size() > 10) {
        Dialogs().error(QStringLiteral("OBS - fejl i Cpr nr. Husk 10 cifre!"));
        edtCprnr->setFocus();
        return;
    }
    if (digits == sidstSlaaetOp)
        return;
    // Stored before the lookup starts, so a register call that fails is not repeated each time the
    // edit is left. Typing another number makes it differ again.
    sidstSlaaetOp = digits;
    TLogCprDirekte log(DM().pFIBDatabase, opskrivSkolekode(), digits);
    log.AddLine(QStringLiteral("Venteliste"));
    tilstand = FindEntryState(digits);
    bool slaaetOp = true;
    switch (tilstand) {
    case TVentelisteTilstand::PaaListen:
        log.AddLine(QStringLiteral("Er allerede på venteliste"));
        lblVaeretPaaListen->hide();
        // No person may stay selected here, or a later save would write to a row loaded for
        // another number.
        personId.reset();
        slaaetOp = false;
        break;
    case TVentelisteTilstand::Slettet:
        log.AddLine(QStringLiteral("Findes slettede på VenteListe"));
        lblVaeretPaaListen->show();
        LoadPersonByCpr(digits);
        // The entry is looked up by person id, so it can only be read once the person has been
        // found.
        if (personId)
            LoadLastEntry(*personId);
        break;
    case TVentelisteTilstand::Ingen: {
        log.AddLine(QStringLiteral("Tjekker om elev er i Zop"));
        lblVaeretPaaListen->hide();
        bool fundet = LoadPersonByCpr(digits);
        // The register is asked last, and only about a valid number that TPERSON does not know.
        if (!fundet && TPersonNummerHelper::IsValid(digits)) {
            log.AddLine(QStringLiteral("Kalder CprDirekte"));
            try {
                const std::optional<TCprDirektePerson> svar =
                    PupilPrintData().CreateCprService()->CprDirekteOpslag(digits);
                // TPERSON is read again after the call, because a row there also gives personId,
                // phones and e-mail. The bare answer is used only when there is still no such row.
                fundet = LoadPersonByCpr(digits);
                if (!fundet && svar)
                    fyldFraRegister(*svar);
            } catch (const std::exception &e) {
                const QString fejl = QString::fromUtf8(e.what());
                log.AddLine(QStringLiteral("Fejl ved kald af CprDirekte:"));
                log.AddLine(fejl);
                // A failing register does not stop the sign-up; the user is told to type the data,
                // and the child is then saved as a new person.
                Dialogs().warning(QStringLiteral("Fejl ved kald af CprDirekte: ") + fejl +
                                      QStringLiteral("\r\nDu skal selv indtaste elevens data."),
                                  QStringLiteral("Venteliste"));
            }
        }
        if (fundet)
            log.AddLine(QStringLiteral("Cprnr findes i Zop"));
        break;
    }
    }
    // Comes after the lookup on purpose: the date from the number replaces the FOEDDTO that
    // LoadPersonByCpr may have read, and it also covers a child found nowhere.
    foedselsdato = BirthDateFromCpr(digits);
    log.Save();
    // A 0 means that no sex could be read from the number, and the choice in the combo box is left
    // as it is.
    if (const int kon = SexFromCpr(digits))
        cbKoen->setCurrentIndex(cbKoen->findData(kon));
    // The access is logged also when nobody was found, but not for a child already on the list,
    // whose data is not loaded.
    if (slaaetOp) {
        sendParagraf19(digits);
    } else {
        edtCprnr->setFocus();
        Dialogs().information(opskrivPaaListenTekst, QStringLiteral("Venteliste"));
    }
}

// More than a check: the first call with a known child also reads the future memberships that
// decide whether their page is shown. It is called on leaving the first page and again on "Udfør".
bool TfrmVentelisteOpskriv::CheckCpr()
{
    // The flag keeps the later calls from reading the rows again, which would wipe the "Slet"
    // marks the user has set by then.
    if (personId && !fremtidigeHentet) {
        LoadFutureMemberships(*personId, startDato);
        fremtidigeHentet = true;
    }
    // Only the count of digits is tested here. Whether the number is valid is left to CheckCprNr
    // in checkElevData.
    if (TPersonNummerHelper::DigitsOnly(edtCprnr->text()).size() != 10) {
        Dialogs().error(QStringLiteral("Angiv et CPR-nummer på 10 cifre."));
        // Brings the user to the edit that must be corrected, as the call can come from the last
        // page.
        visSide(sideElevData);
        return false;
    }
    return true;
}

// The checks of the first page. A missing number gets a message of its own and a wrong length
// stops next; the remaining errors are collected and shown in one box.
bool TfrmVentelisteOpskriv::checkElevData()
{
    if (edtCprnr->text().trimmed().isEmpty()) {
        Dialogs().error(QStringLiteral("Det er nødvendigt med et CPR-nr. for børn ved "
                                       "opskrivning på venteliste."),
                        QStringLiteral("CPR-nr mangler"));
        edtCprnr->setFocus();
        return false;
    }
    if (!CheckCpr())
        return false;
    QString cprFejl;
    // Only the text is used. It stays empty for an accepted number and is then left out of the
    // message.
    TValidator::CheckCprNr(TPersonNummerHelper::DigitsOnly(edtCprnr->text()), cprFejl);
    return opskrivCheckPerson(
        elevEdits(), referenceEmail, cprFejl,
        {{QStringLiteral("Notat"), mmNotat->toPlainText(), opskrivNotatLaengde}});
}

// No CPR error is passed in, because a relation may lack a number; what must hold for the entry is
// judged by VentelisteGemRelationFejl when it is added.
bool TfrmVentelisteOpskriv::checkRelationData()
{
    return opskrivCheckPerson(relationEdits(), relationReferenceEmail, QString(), {});
}

// Filled by position, so the order must follow the declaration of PersonEdits. All members are
// pointers of the same type, and the compiler would not notice two that were swapped.
TfrmVentelisteOpskriv::PersonEdits TfrmVentelisteOpskriv::elevEdits() const
{
    return {edtFornavn, edtEfternavn, edtAdresse,  edtStednavn,   edtPostnr,
            edtEmail,   edtTlfHjem,   edtTlfMobil, edtTlfArbejde, QStringLiteral("Tlf Arbejde")};
}

TfrmVentelisteOpskriv::PersonEdits TfrmVentelisteOpskriv::relationEdits() const
{
    return {
        edtRelFornavn, edtRelEfternavn, edtRelAdresse,  edtRelStednavn, edtRelPostnr,
        edtRelEmail,   edtRelTlfHjem,   edtRelTlfMobil, edtRelTlfArb,   QStringLiteral("Tlf Arb.")};
}

// Runs when the user changes the year. It replaces a start date taken over from an old entry with
// the first day of the chosen school year.
void TfrmVentelisteOpskriv::seSkoleaarChange(int Aar)
{
    startDato = SchoolYearStartDate(Aar);
    lblSkoleaar->setText(VentelisteAarTekst(Aar));
}

// Looks up a relation by CPR number, once per number. An empty edit is accepted in silence, as
// relations without a number can be typed in.
void TfrmVentelisteOpskriv::edtRelCprnrExit()
{
    const QString digits = TPersonNummerHelper::DigitsOnly(edtRelCprnr->text());
    if (digits.isEmpty() || digits == relationSidstSlaaetOp)
        return;
    // A child cannot be its own relation. Both the edit and the remembered number are cleared, so
    // the next number typed is always treated as a new one.
    if (VentelisteRelationErBarnet(digits, edtCprnr->text())) {
        Dialogs().error(VentelisteRelationBarnetsCpr);
        edtRelCprnr->clear();
        relationSidstSlaaetOp.clear();
        edtRelCprnr->setFocus();
        return;
    }
    // Remembered also when nobody is found. relationEntry compares with it to decide whether
    // relationId belongs to the number now in the edit.
    relationSidstSlaaetOp = digits;
    LoadRelationByCpr(digits);
    if (const int kon = SexFromCpr(digits))
        cbRelKoen->setCurrentIndex(cbRelKoen->findData(kon));
}

// "Mor" sets the sex to 1 and "Far" to 2; "Andet" says nothing about it and leaves the choice
// alone.
void TfrmVentelisteOpskriv::cbRelationChange()
{
    const int relation = cbRelation->currentData().toInt();
    if (relation == RelationMor)
        cbRelKoen->setCurrentIndex(cbRelKoen->findData(1));
    else if (relation == RelationFar)
        cbRelKoen->setCurrentIndex(cbRelKoen->findData(2));
}

// Gathers the edits into a value without changing anything. The number is kept as bare digits,
// while the phones keep their shown form until gemRelationer strips them.
TVentelisteRelation TfrmVentelisteOpskriv::relationEntry() const
{
    TVentelisteRelation r;
    const QString digits = TPersonNummerHelper::DigitsOnly(edtRelCprnr->text());
    // The person found belongs to the number that was looked up.
    r.Id = digits == relationSidstSlaaetOp ? relationId : QVariant();
    r.Cprnr = digits;
    r.Fornavn = edtRelFornavn->text().trimmed();
    r.Efternavn = edtRelEfternavn->text().trimmed();
    r.Adresse1 = edtRelAdresse->text().trimmed();
    r.Adresse2 = edtRelStednavn->text().trimmed();
    r.Postnr = edtRelPostnr->text().trimmed();
    r.Kon = cbRelKoen->currentData().toInt();
    // Without a number there is nothing to derive a date from, and the null date is later saved as
    // NULL.
    r.Foeddto = digits.isEmpty() ? QDate() : BirthDateFromCpr(digits);
    r.Relation = cbRelation->currentData().toInt();
    r.Email = edtRelEmail->text().trimmed();
    r.Tlf1 = edtRelTlfHjem->text().trimmed();
    r.Tlf2 = edtRelTlfMobil->text().trimmed();
    r.Tlf3 = edtRelTlfArb->text().trimmed();
    return r;
}

// Empties the entry together with what the last lookup left behind. If relationId or
// relationSidstSlaaetOp stayed, the next relation could be tied to the former person.
// relationRedigeret is the caller's to reset.
void TfrmVentelisteOpskriv::ryddRelationEntry()
{
    for (QLineEdit *e : {edtRelCprnr, edtRelFornavn, edtRelEfternavn, edtRelAdresse, edtRelStednavn,
                         edtRelPostnr, edtRelTlfHjem, edtRelTlfMobil, edtRelTlfArb, edtRelEmail})
        e->clear();
    {
        const QSignalBlocker block(cbRelation);
        cbRelation->setCurrentIndex(0);
    }
    cbRelKoen->setCurrentIndex(cbRelKoen->findData(1));
    relationId = QVariant();
    relationSidstSlaaetOp.clear();
    relationReferenceEmail.clear();
}

// Rebuilds the whole grid model from relationer. Row n is therefore always element n, which
// btnFjernRelationClick depends on, and it must be called after each change of the list.
void TfrmVentelisteOpskriv::visRelationer()
{
    mRelationer->removeRows(0, mRelationer->rowCount());
    for (const TVentelisteRelation &r : relationer)
        mRelationer->appendRow({opskrivCelle(VentelisteRelationBogstav(r.Relation)),
                                opskrivCelle(r.Cprnr), opskrivCelle(r.Fornavn),
                                opskrivCelle(r.Efternavn), opskrivCelle(r.Adresse1),
                                opskrivCelle(r.Adresse2), opskrivCelle(r.Postnr)});
}

// Adds the entry to relationer, where it waits for "Udfør"; nothing is written to the database
// yet. False means it was refused, and the edits then keep their text for correction.
bool TfrmVentelisteOpskriv::btnTilfojRelationClick()
{
    // Run here in case the number was typed and not yet looked up, so that the entry carries the
    // id of a person already known. It returns at once if the lookup has been made.
    edtRelCprnrExit();
    const TVentelisteRelation ny = relationEntry();
    const QString fejl = VentelisteGemRelationFejl(relationer, ny, edtCprnr->text());
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl, QStringLiteral("Fejl"));
        return false;
    }
    relationer.append(ny);
    visRelationer();
    ryddRelationEntry();
    edtRelCprnr->setFocus();
    relationRedigeret = false;
    return true;
}

void TfrmVentelisteOpskriv::btnFjernRelationClick()
{
    // The row of the source model, not of the view, so it still points to the right relation when
    // the grid shows its rows in another order.
    const int row = cxgRelationer->currentSourceRow();
    // Covers an empty list and a grid without a current row. Removing affects only the wizard's
    // list and not a person already stored in TPERSON.
    if (row < 0 || row >= relationer.size()) {
        Dialogs().information(QStringLiteral("Der er ingen data at slette!"));
        return;
    }
    relationer.removeAt(row);
    visRelationer();
}

// True when the page may be left. An entry counts as pending by its CPR number, compared with
// those already in relationer.
bool TfrmVentelisteOpskriv::CheckPendingRelation()
{
    if (!VentelisteRelationIkkeTilfoejet(edtRelCprnr->text(), relationer))
        return true;
    if (Dialogs().askYesNo(QStringLiteral("Du har ikke tilføjet din relation, skal den tilføjes?"),
                           QStringLiteral("Obs."))) {
        // False is returned even when the relation was added: the user stays on the page, sees the
        // result in the grid and moves on with a new click.
        btnTilfojRelationClick();
        visSide(sideRelation);
        return false;
    }
    // The user has declined, so the entry is dropped for good and will not be asked about again.
    ryddRelationEntry();
    relationRedigeret = false;
    return true;
}

// Deletes more than the class given: all the child's memberships in the school year that HoldId
// belongs to, whatever kind of class they are in. If two ticked rows lie in the same school year,
// the first call takes both and the second finds nothing to delete.
void TfrmVentelisteOpskriv::DeleteFutureMemberships(db::Transaction &Tr, int Child, int HoldId)
{
    try {
        // The ids are collected and the query closed before the first delete, so no rows are
        // removed from under an open cursor.
        QList<int> hold;
        {
            db::Query q(DM().pFIBDatabase, Tr,
                        QStringLiteral("SELECT H.ID FROM THOLD H INNER JOIN TELEVTILHOLD EH ON "
                                       "(EH.HOLDID = H.ID) WHERE EH.ELEVID = :ELEVID AND "
                                       "SKOLEARID = (SELECT SKOLEARID FROM THOLD WHERE ID = "
                                       ":STAMKLASSEHOLDID)"));
            q.setParam(QStringLiteral("ELEVID"), Child);
            q.setParam(QStringLiteral("STAMKLASSEHOLDID"), HoldId);
            q.execQuery();
            for (; !q.eof(); q.next())
                hold << q.fieldByName(QStringLiteral("ID")).asInteger();
            q.close();
        }
        db::Query slet(DM().pFIBDatabase, Tr,
                       QStringLiteral("DELETE FROM TELEVTILHOLD WHERE ELEVID = :ELEVID AND "
                                      "HOLDID = :HOLDID"));
        for (const int id : hold) {
            slet.setParam(QStringLiteral("ELEVID"), Child);
            slet.setParam(QStringLiteral("HOLDID"), id);
            slet.execQuery();
            slet.close();
        }
    } catch (const std::exception &) {
        // Replaces the database's own message with one the user can understand. The exception also
        // keeps gemVenteliste from reaching its commit.
        throw std::runtime_error("Holdtilmeldingerne blev ikke slettet");
    }
}

// Everything is written in one transaction and committed last, so an exception in any step leaves
// nothing behind. The order matters: sletFremtidige needs to know whether the child existed
// before, and gemElev sets the personId that the last two steps write as ELEV_ID.
void TfrmVentelisteOpskriv::gemVenteliste()
{
    db::Transaction tr(DM().pFIBDatabase);
    db::TransactionGuard guard(tr);
    sletFremtidige(tr);
    const bool ny = gemElev(tr);
    gemRelationer(tr);
    gemPlads(tr, ny);
    guard.commit();
}

// Does nothing for a new child, whose personId is still empty at this point and who has no
// memberships to remove.
void TfrmVentelisteOpskriv::sletFremtidige(db::Transaction &Tr)
{
    if (personId) {
        // The model's own columns: FJERNFREMTIDIG first, HOLDID last.
        const int kolonne = 0;
        const int holdKolonne = mFremtidig->columnCount() - 1;
        for (int r = 0; r < mFremtidig->rowCount(); ++r)
            if (mFremtidig->data(mFremtidig->index(r, kolonne), Qt::EditRole).toInt() == 1)
                DeleteFutureMemberships(
                    Tr, *personId,
                    mFremtidig->data(mFremtidig->index(r, holdKolonne), Qt::EditRole).toInt());
    }
}

// Inserts or updates the child's row and returns true for an insert. personId is set from here on,
// so the answer cannot be worked out afterwards; gemPlads has to be given it.
bool TfrmVentelisteOpskriv::gemElev(db::Transaction &Tr)
{
    const QString cpr = TPersonNummerHelper::DigitsOnly(edtCprnr->text());
    // Must be read before personId gets its new value just below.
    const bool ny = !personId;
    if (ny)
        personId = DM().GetNextGeneratorValue(QStringLiteral("TPERSON_ID_GEN"));
    {
        // Both statements use the same parameter names, so one block of setParam calls serves
        // them. A column added to one must be added to the other.
        db::Query q(DM().pFIBDatabase, Tr,
                    ny ? QStringLiteral(
                             "INSERT INTO TPERSON (ID, CPRNR, FORNAVN, EFTERNAVN, ADRESSE1, "
                             "ADRESSE2, POSTNR, EMAIL, KON, TLF_HJEM, TLF_MOBIL, TLF_ARB, "
                             "CPR_AUTOUPDATE, FOEDDTO) VALUES (:ID, :CPRNR, :FORNAVN, :EFTERNAVN, "
                             ":ADRESSE1, :ADRESSE2, :POSTNR, :EMAIL, :KON, :TLF_HJEM, :TLF_MOBIL, "
                             ":TLF_ARB, :CPR_AUTOUPDATE, :FOEDDTO)")
                       : QStringLiteral(
                             "UPDATE TPERSON SET CPRNR = :CPRNR, FORNAVN = :FORNAVN, EFTERNAVN = "
                             ":EFTERNAVN, ADRESSE1 = :ADRESSE1, ADRESSE2 = :ADRESSE2, POSTNR = "
                             ":POSTNR, EMAIL = :EMAIL, KON = :KON, TLF_HJEM = :TLF_HJEM, "
                             "TLF_MOBIL = :TLF_MOBIL, TLF_ARB = :TLF_ARB, CPR_AUTOUPDATE = "
                             ":CPR_AUTOUPDATE, FOEDDTO = :FOEDDTO WHERE ID = :ID"));
        q.setParam(QStringLiteral("ID"), *personId);
        q.setParam(QStringLiteral("CPRNR"), cpr);
        q.setParam(QStringLiteral("FORNAVN"), edtFornavn->text().trimmed());
        q.setParam(QStringLiteral("EFTERNAVN"), edtEfternavn->text().trimmed());
        q.setParam(QStringLiteral("ADRESSE1"), edtAdresse->text().trimmed());
        q.setParam(QStringLiteral("ADRESSE2"), edtStednavn->text().trimmed());
        q.setParam(QStringLiteral("POSTNR"), opskrivPostnr(edtPostnr->text()));
        q.setParam(QStringLiteral("EMAIL"), edtEmail->text().trimmed());
        // An index of -1 means that no sex was chosen, and NULL is written.
        q.setParam(QStringLiteral("KON"),
                   cbKoen->currentIndex() < 0 ? QVariant() : cbKoen->currentData());
        q.setParam(QStringLiteral("TLF_HJEM"), opskrivTelefon(edtTlfHjem->text()));
        q.setParam(QStringLiteral("TLF_MOBIL"), opskrivTelefon(edtTlfMobil->text()));
        q.setParam(QStringLiteral("TLF_ARB"), opskrivTelefon(edtTlfArbejde->text()));
        q.setParam(QStringLiteral("CPR_AUTOUPDATE"), cbOpretCprAbonnement->isChecked() ? 1 : 0);
        q.setParam(QStringLiteral("FOEDDTO"),
                   foedselsdato.isValid() ? QVariant(foedselsdato) : QVariant());
        q.execQuery();
        q.close();
    }

    return ny;
}

// Saves the relations through one prepared call that is closed after each row and filled again for
// the next. It needs personId, so gemElev must have run.
void TfrmVentelisteOpskriv::gemRelationer(db::Transaction &Tr)
{
    db::Query relation(
        DM().pFIBDatabase, Tr,
        QStringLiteral("EXECUTE PROCEDURE SP_GEM_RELATION_TEST(:ID, :ELEV_ID, :RELATION, "
                       ":FORNAVN, :EFTERNAVN, :CPRNR, :ADRESSE1, :ADRESSE2, :POSTNR, :EMAIL, "
                       ":TLF_HJEM, :TLF_MOBIL, :TLF_ARB, :KON, :FOEDDTO)"));
    // By reference, because the id drawn for a new person has to stay in relationer:
    // opdaterAbonnementer uses it after the commit.
    for (TVentelisteRelation &r : relationer) {
        if (!r.Id.isValid() || r.Id.isNull())
            r.Id = DM().GetNextGeneratorValue(QStringLiteral("TPERSON_ID_GEN"));
        relation.setParam(QStringLiteral("ID"), r.Id);
        relation.setParam(QStringLiteral("ELEV_ID"), *personId);
        relation.setParam(QStringLiteral("RELATION"), VentelisteRelationTilDb(r.Relation));
        relation.setParam(QStringLiteral("FORNAVN"), opskrivTekstEllerNull(r.Fornavn));
        relation.setParam(QStringLiteral("EFTERNAVN"), opskrivTekstEllerNull(r.Efternavn));
        relation.setParam(QStringLiteral("CPRNR"), opskrivTekstEllerNull(r.Cprnr));
        relation.setParam(QStringLiteral("ADRESSE1"), opskrivTekstEllerNull(r.Adresse1));
        relation.setParam(QStringLiteral("ADRESSE2"), opskrivTekstEllerNull(r.Adresse2));
        relation.setParam(QStringLiteral("POSTNR"), opskrivPostnr(r.Postnr));
        relation.setParam(QStringLiteral("EMAIL"), opskrivTekstEllerNull(r.Email));
        relation.setParam(QStringLiteral("TLF_HJEM"),
                          opskrivTekstEllerNull(opskrivTelefon(r.Tlf1)));
        relation.setParam(QStringLiteral("TLF_MOBIL"),
                          opskrivTekstEllerNull(opskrivTelefon(r.Tlf2)));
        relation.setParam(QStringLiteral("TLF_ARB"), opskrivTekstEllerNull(opskrivTelefon(r.Tlf3)));
        relation.setParam(QStringLiteral("KON"), r.Kon);
        relation.setParam(QStringLiteral("FOEDDTO"),
                          r.Foeddto.isValid() ? QVariant(r.Foeddto) : QVariant());
        relation.execQuery();
        relation.close();
    }
}

// Revives the child's newest deleted entry at this school, or inserts a new one when there is
// none. Both cases end in a single row with the dates, level and note of the wizard.
void TfrmVentelisteOpskriv::gemPlads(db::Transaction &Tr, bool Ny)
{
    QVariant gammelId;
    // A person inserted a moment ago cannot have an old entry, so the query is spared.
    if (!Ny) {
        db::Query q(DM().pFIBDatabase, Tr,
                    QStringLiteral("SELECT FIRST 1 ID FROM TVENTELISTE WHERE ELEV_ID = :ELEV_ID "
                                   "AND SKOLE_ID = :SKOLE_ID AND DELETED = 1 ORDER BY ID DESC"));
        q.setParam(QStringLiteral("ELEV_ID"), *personId);
        q.setParam(QStringLiteral("SKOLE_ID"), Bruger().AktuelSkoleId);
        q.execQuery();
        if (!q.eof())
            gammelId = q.fieldByName(QStringLiteral("ID")).asInteger();
        q.close();
    }
    // The gone entry comes back as it is, its subscription start included; only that one row.
    db::Query entry(
        DM().pFIBDatabase, Tr,
        gammelId.isValid()
            ? QStringLiteral("UPDATE TVENTELISTE SET DELETED = 0, OPTAGET_DATO = :OPTAGETDATO, "
                             "START_DATO = :STARTDATO, START_AAR = :STARTAAR, START_TRIN = "
                             ":STARTTRIN, SORTERING1 = :SORTERING1 WHERE ID = :ID")
            : QStringLiteral("INSERT INTO TVENTELISTE (ELEV_ID, OPTAGET_DATO, START_DATO, "
                             "START_AAR, START_TRIN, SORTERING1, SKOLE_ID, CPR_START_DATO) VALUES "
                             "(:ELEV_ID, :OPTAGETDATO, :STARTDATO, :STARTAAR, :STARTTRIN, "
                             ":SORTERING1, :SKOLE_ID, :CPR_START_DATO)"));
    // The two statements share five parameters, which are set further down; only those particular
    // to one of them are set here. CPR_START_DATO belongs to the insert, where it is today's date
    // or NULL if no subscription is wanted.
    if (gammelId.isValid()) {
        entry.setParam(QStringLiteral("ID"), gammelId);
    } else {
        entry.setParam(QStringLiteral("ELEV_ID"), *personId);
        entry.setParam(QStringLiteral("SKOLE_ID"), Bruger().AktuelSkoleId);
        entry.setParam(QStringLiteral("CPR_START_DATO"), cbOpretCprAbonnement->isChecked()
                                                             ? QVariant(QDate::currentDate())
                                                             : QVariant());
    }
    const QDate oprettet = deOprettet->value();
    entry.setParam(QStringLiteral("OPTAGETDATO"),
                   oprettet.isValid() ? QVariant(oprettet) : QVariant());
    entry.setParam(QStringLiteral("STARTDATO"), startDato);
    // Derived from the date saved beside it and not from the spin edit, so START_AAR and
    // START_DATO cannot disagree.
    entry.setParam(QStringLiteral("STARTAAR"), SchoolYearOf(startDato));
    entry.setParam(QStringLiteral("STARTTRIN"), klassetrin);
    entry.setParam(QStringLiteral("SORTERING1"), opskrivTekstEllerNull(mmNotat->toPlainText()));
    entry.execQuery();
    entry.close();
}

// Tells the CPR service about the relations first and then about the child. It must run after a
// successful save, as it uses the ids given there.
void TfrmVentelisteOpskriv::opdaterAbonnementer()
{
    const auto service = PupilPrintData().CreateCprService();
    for (const TVentelisteRelation &r : relationer)
        if (r.Cprnr.trimmed().size() == 10)
            service->OpdaterAbonnement(true, r.Id.toInt(), r.Cprnr, QString());
    if (cbOpretCprAbonnement->isChecked())
        PupilPrintData().CprControlSubscription(*personId);
}

// Checks once more, saves, updates the subscriptions and closes the window. Until the save has
// succeeded each failure returns with the wizard open, so the user can correct the data and try
// again.
void TfrmVentelisteOpskriv::actUdfoerExecute()
{
    if (!CheckCpr() || !CheckPendingRelation())
        return;
    // Asked again because the lookup may be some time old and another user may have added the
    // child since.
    if (FindEntryState(TPersonNummerHelper::DigitsOnly(edtCprnr->text())) ==
        TVentelisteTilstand::PaaListen) {
        Dialogs().information(opskrivPaaListenTekst, QStringLiteral("Venteliste"));
        return;
    }
    // The save writes new ids into personId and relationer before the commit. These copies allow
    // them to be taken back.
    const std::optional<int> foer = personId;
    const QList<TVentelisteRelation> relationerFoer = relationer;
    try {
        gemVenteliste();
    } catch (const std::exception &e) {
        // The rows with the new ids were never committed. If personId were kept, the next try
        // would take the child for a known one and update a row that does not exist.
        personId = foer;
        relationer = relationerFoer;
        Dialogs().error(QStringLiteral("Der opstod en fejl under opskrivningen på venteliste. "
                                       "Følgende fejl blev modtaget: ") +
                            QString::fromUtf8(e.what()),
                        opskrivFejlCaption);
        return;
    }
    // The register is told only about what was committed; a failure there leaves the child on
    // the list.
    try {
        opdaterAbonnementer();
    } catch (const std::exception &e) {
        Dialogs().error(QStringLiteral("Eleven er optaget på venteliste, men CPR-abonnementet "
                                       "kunne ikke opdateres: ") +
                            QString::fromUtf8(e.what()),
                        opskrivFejlCaption);
    }
    // Reached also when only the subscription failed: the child is on the list, and a second
    // "Udfør" would merely report that.
    accept();
}

// True only when the child was saved. Reset must follow SetSkoleaar and come before FormShow,
// which replaces the page Reset shows by the first one.
bool ShowVentelisteOpskriv(QWidget *Owner, int ClassLevel, int SchoolYear)
{
    TfrmVentelisteOpskriv w(Owner);
    w.SetKlassetrin(ClassLevel);
    w.SetSkoleaar(SchoolYear);
    w.Reset();
    w.FormShow();
    return shell::runModal(w) == QDialog::Accepted;
}
