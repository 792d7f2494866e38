/*
 * Runs the wizard that enrols a pupil in a class or unenrols one, as modus says, with all its
 * pages in one tab widget where the steps that don't apply are hidden. The pages fill Info: a CPR
 * number is looked up into it, fields are read into it when Næste is pressed, and btnUdfoerClick
 * writes the transfer from it. Later pages are shown and hidden by a tag that FormShow sets, so it
 * must run before a number is handled. The database change is committed first; CPR subscriptions
 * and the message to the other school follow and cannot undo it.
 */
#include "pupils/transfer_wizard.h"

#include "core/cpr/cpr_service.h"
#include "core/db/database.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/memtable/memtable.h"
#include "core/net/country_settings.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "economy/customers/stop_abonnementer.h"
#include "economy/customers/uvo_integration.h"
#include "pupils/pupil_rules.h"
#include "pupils/transfer_rules.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/messages/besked_system.h"
#include "shell/school_picker.h"
#include "util/cpr_number.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Page tags: 0 is a page not yet sorted, 1 one that visSenereSider shows and hides with the CPR
// number, 2 the Indskriv page, which must stay open for typing. FormShow turns 0 into 1 for the
// pages visible at that point.
const char *const pageTagProperty = "zopTag";

TSkoleArt transferAktuelSkole()
{
    return HentSkoleArt(Bruger().Skole ? Bruger().Skole->Id : Bruger().AktuelSkoleId);
}

bool transferAktuelPrivat()
{
    return Bruger().Skole && Bruger().Skole->IsPrivateSchool();
}

bool transferEgenDatabase()
{
    return Bruger().Skole && Bruger().Skole->HarEgenDatabase();
}

void transferReadOnly(QWidget *w, bool readOnly)
{
    // Line edits and spin boxes can still be read and copied from when read-only; a widget of
    // another kind, such as the combo box cbKoen, has no such state and is disabled.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setReadOnly(readOnly);
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        spin->setReadOnly(readOnly);
    else
        w->setEnabled(!readOnly);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, readOnly ? QColor(Qt::lightGray) : QColor(Qt::white));
    w->setPalette(p);
}

} // namespace

// Drops only what a lookup filled in. Cprnr, Dato, KlasseId and TilSkoleId are kept, because the
// class and date belong to the enrolment and not to the person typed. PersonId is cleared too, so
// this must not run when unenrolling, where visUdmeld and btnUdfoerClick work from the PersonId
// already there.
void TOverfoerInfo::ClearOpslag()
{
    PersonId = 0;
    Fornavn.clear();
    Efternavn.clear();
    Foedselsdato = {};
    Kon = 0;
    Skolenavn.clear();
    Skolekode.clear();
    Klassebetegnelse.clear();
    FraSkoleId = 0;
    NyPerson = false;
}

TOverfoerElev::TOverfoerElev(QWidget *Owner, int Mode)
    : TBaseForm(Owner)
    , mtHold(std::make_unique<memtable::MemTable>())
    , modus(Mode)
{
    setObjectName(QStringLiteral("OverfoerElev"));
    setWindowTitle(QStringLiteral("Overfør elev"));
    RememberLayout = false;
    resize(601, 311);
    // Info.Dato is the first day of the new situation. When unenrolling it lies one day past the
    // last school day: a work date of 12 March gives 13 March here, and visUdmeld shows 12 March
    // again.
    Info.Dato = modus == Indskriv ? Bruger().Arbejdsdato : Bruger().Arbejdsdato.addDays(1);

    mtHold->addField(QStringLiteral("HOLD_ID"), memtable::FieldType::Integer);
    mtHold->addField(QStringLiteral("BETEGNELSE"), memtable::FieldType::String, 100);
    mtHold->addField(QStringLiteral("FAG_LANG_BETEGN"), memtable::FieldType::String, 100);
    mtHold->addField(QStringLiteral("LAERER_NAVN"), memtable::FieldType::String, 201);
    mtHold->addField(QStringLiteral("VALGT"), memtable::FieldType::Integer);
    mtHold->open();
    // Made before buildTilmeldHold, which hands the model to the grid.
    holdModel = std::make_unique<memtable::MemTableModel>(mtHold.get());

    auto *outer = new QVBoxLayout(this);
    cxPCOverfoer = new QTabWidget(this);
    cxPCOverfoer->setObjectName(QStringLiteral("cxPCOverfoer"));
    outer->addWidget(cxPCOverfoer);
    // The pages are built in both modes, and the order of these calls is the order goTo walks:
    // Indskriv, Tilmeld til hold, Udmeld, Abonnementer, Beskeder.
    buildIndskriv();
    buildTilmeldHold();
    buildUdmeld();
    tsAbonnementer = addPage("tsAbonnementer", QStringLiteral("Abonnementer"), 0);
    buildBeskeder();

    // No subscription runs before the subscriptions come to the economy side, so the page lists
    // nothing and stays hidden.
    setPageVisible(tsAbonnementer, false);
    // Pages hidden here keep tag 0, as FormShow retags only visible ones, so visSenereSider cannot
    // bring back the page of the other mode.
    if (modus == Indskriv) {
        setPageVisible(tsUdmeld, false);
        cxPCOverfoer->setCurrentWidget(tsIndskriv);
    } else {
        setPageVisible(tsIndskriv, false);
        setPageVisible(tsTilmeldHold, false);
        cxPCOverfoer->setCurrentWidget(tsUdmeld);
    }
}

// Defined here, where MemTable and MemTableModel are complete types, which a std::unique_ptr needs
// to delete them.
TOverfoerElev::~TOverfoerElev() = default;

QWidget *TOverfoerElev::addPage(const char *Name, const QString &Caption, int Tag)
{
    auto *page = new QWidget(cxPCOverfoer);
    page->setObjectName(QString::fromLatin1(Name));
    page->setProperty(pageTagProperty, Tag);
    cxPCOverfoer->addTab(page, Caption);
    return page;
}

QPushButton *TOverfoerElev::addButton(QWidget *Page, const char *Name, const QString &Text)
{
    auto *b = new QPushButton(Text, Page);
    b->setObjectName(QString::fromLatin1(Name));
    return b;
}

void TOverfoerElev::buildIndskriv()
{
    tsIndskriv = addPage("tsIndskriv", QStringLiteral("Indskriv"), 2);
    auto *layout = new QVBoxLayout(tsIndskriv);
    auto *form = new QFormLayout;
    cxMECPR = new QLineEdit(tsIndskriv);
    cxMECPR->setObjectName(QStringLiteral("cxMECPR"));
    cxMECPR->setMaxLength(11);
    cxMECPR->installEventFilter(this);
    form->addRow(QStringLiteral("CPR"), cxMECPR);
    lblCprStatus = new QLabel(tsIndskriv);
    lblCprStatus->setObjectName(QStringLiteral("lblCprStatus"));
    form->addRow(QString(), lblCprStatus);
    edFornavn = new QLineEdit(tsIndskriv);
    edFornavn->setObjectName(QStringLiteral("edFornavn"));
    form->addRow(QStringLiteral("Fornavn(e)"), edFornavn);
    edEfternavn = new QLineEdit(tsIndskriv);
    edEfternavn->setObjectName(QStringLiteral("edEfternavn"));
    form->addRow(QStringLiteral("Efternavn"), edEfternavn);
    deFoedt = new shell::DateEdit(tsIndskriv);
    deFoedt->setObjectName(QStringLiteral("deFoedt"));
    form->addRow(QStringLiteral("Født"), deFoedt);
    cbKoen = new QComboBox(tsIndskriv);
    cbKoen->setObjectName(QStringLiteral("cbKoen"));
    cbKoen->addItems({QStringLiteral("Pige"), QStringLiteral("Dreng")});
    form->addRow(QStringLiteral("Køn"), cbKoen);
    deStartdato = new shell::DateEdit(tsIndskriv);
    deStartdato->setObjectName(QStringLiteral("deStartdato"));
    form->addRow(QStringLiteral("Startdato"), deStartdato);
    lblUdmeldesFra = new QLabel(tsIndskriv);
    lblUdmeldesFra->setObjectName(QStringLiteral("lblUdmeldesFra"));
    lblUdmeldesFra->setWordWrap(true);
    QFont bold = lblUdmeldesFra->font();
    bold.setBold(true);
    lblUdmeldesFra->setFont(bold);
    form->addRow(QStringLiteral("Udmeldes fra"), lblUdmeldesFra);
    layout->addLayout(form);

    gbFiktivtCpr = new QGroupBox(QStringLiteral("Dan fiktivt CPR"), tsIndskriv);
    gbFiktivtCpr->setObjectName(QStringLiteral("gbFiktivtCpr"));
    auto *fiktiv = new QHBoxLayout(gbFiktivtCpr);
    fiktiv->addWidget(new QLabel(QStringLiteral("Fødselsdato"), gbFiktivtCpr));
    deFiktivFoedselsdato = new shell::DateEdit(gbFiktivtCpr);
    deFiktivFoedselsdato->setObjectName(QStringLiteral("deFiktivFoedselsdato"));
    // Emptied, and with neither radio button preset, so btnDanFiktivtClick can demand a real
    // choice of both.
    deFiktivFoedselsdato->setValue({});
    fiktiv->addWidget(deFiktivFoedselsdato);
    auto *koen = new QGroupBox(QStringLiteral("Køn"), gbFiktivtCpr);
    auto *koenLayout = new QHBoxLayout(koen);
    rbFiktivPige = new QRadioButton(QStringLiteral("Pige"), koen);
    rbFiktivPige->setObjectName(QStringLiteral("rbFiktivPige"));
    rbFiktivDreng = new QRadioButton(QStringLiteral("Dreng"), koen);
    rbFiktivDreng->setObjectName(QStringLiteral("rbFiktivDreng"));
    koenLayout->addWidget(rbFiktivPige);
    koenLayout->addWidget(rbFiktivDreng);
    fiktiv->addWidget(koen);
    btnDanFiktivt = addButton(gbFiktivtCpr, "btnDanFiktivt", QStringLiteral("Dan fiktivt CPRnr"));
    fiktiv->addWidget(btnDanFiktivt);
    layout->addWidget(gbFiktivtCpr);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnNaesteIndskriv = addButton(tsIndskriv, "btnNaesteIndskriv", QStringLiteral("Næste >"));
    btnNaesteIndskriv->setDefault(true);
    auto *annuller = addButton(tsIndskriv, "btnAnnullerIndskriv", QStringLiteral("Annuller"));
    buttons->addWidget(btnNaesteIndskriv);
    buttons->addWidget(annuller);
    layout->addLayout(buttons);

    // Each change of the text runs the check, whether typed, pasted or set by btnDanFiktivtClick;
    // there is no separate search button.
    connect(cxMECPR, &QLineEdit::textChanged, this,
            [this] { shell::showErrorsOf([this] { cxMECPRPropertiesChange(); }); });
    connect(btnDanFiktivt, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnDanFiktivtClick(); }); });
    connect(btnNaesteIndskriv, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { cxButtonClickNext(); }); });
    connect(annuller, &QPushButton::clicked, this, &QDialog::reject);
}

void TOverfoerElev::buildTilmeldHold()
{
    tsTilmeldHold = addPage("tsTilmeldHold", QStringLiteral("Tilmeld til hold"), 0);
    auto *layout = new QVBoxLayout(tsTilmeldHold);
    cxgHold = new grid::GridView(tsTilmeldHold);
    cxgHold->setObjectName(QStringLiteral("cxgHold"));
    // The grid sits on mtHold through holdModel, so the ticks in VALGT are what btnUdfoerClick
    // reads back from mtHold.
    cxgHold->setSourceModel(holdModel.get());
    cxgHold->setKeyField(QStringLiteral("HOLD_ID"));
    grid::Column valgt(QStringLiteral("VALGT"), QStringLiteral("Valgt"));
    valgt.checkBox = true;
    cxgHold->setColumns({{QStringLiteral("BETEGNELSE"), QStringLiteral("Betegnelse")},
                         {QStringLiteral("FAG_LANG_BETEGN"), QStringLiteral("Fag")},
                         {QStringLiteral("LAERER_NAVN"), QStringLiteral("Lærer")},
                         valgt});
    layout->addWidget(cxgHold, 1);
    auto *buttons = new QHBoxLayout;
    auto *forrige = addButton(tsTilmeldHold, "btnForrigeHold", QStringLiteral("Forrige"));
    auto *naeste = addButton(tsTilmeldHold, "btnNaesteHold", QStringLiteral("Næste"));
    auto *annuller = addButton(tsTilmeldHold, "btnAnnullerHold", QStringLiteral("Annuller"));
    buttons->addStretch(1);
    buttons->addWidget(forrige);
    buttons->addWidget(naeste);
    buttons->addWidget(annuller);
    layout->addLayout(buttons);
    connect(forrige, &QPushButton::clicked, this, [this] { cxButtonClickPrevious(); });
    connect(naeste, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { cxButtonClickNext(); }); });
    connect(annuller, &QPushButton::clicked, this, &QDialog::reject);
}

void TOverfoerElev::buildUdmeld()
{
    tsUdmeld = addPage("tsUdmeld", QStringLiteral("Udmeld"), 0);
    auto *layout = new QVBoxLayout(tsUdmeld);
    auto *form = new QFormLayout;
    // The pupil is fixed when unenrolling, so these fields only show what visUdmeld puts in them.
    const auto grey = [this](const char *name) {
        auto *edit = new QLineEdit(tsUdmeld);
        edit->setObjectName(QString::fromLatin1(name));
        transferReadOnly(edit, true);
        return edit;
    };
    edUdmeldCpr = grey("edUdmeldCpr");
    form->addRow(QStringLiteral("CPR"), edUdmeldCpr);
    edUdmeldFornavn = grey("edUdmeldFornavn");
    form->addRow(QStringLiteral("Fornavn(e)"), edUdmeldFornavn);
    edUdmeldEfternavn = grey("edUdmeldEfternavn");
    form->addRow(QStringLiteral("Efternavn"), edUdmeldEfternavn);
    deUdmelddato = new shell::DateEdit(tsUdmeld);
    deUdmelddato->setObjectName(QStringLiteral("deUdmelddato"));
    form->addRow(QStringLiteral("Udmelddato"), deUdmelddato);
    rbUdmeld = new QRadioButton(QStringLiteral("Udmeld"), tsUdmeld);
    rbUdmeld->setObjectName(QStringLiteral("rbUdmeld"));
    rbUdmeld->setToolTip(QStringLiteral("Ingen skole at udmelde til"));
    rbUdmeldTilSkole = new QRadioButton(QStringLiteral("Udmeld til skole"), tsUdmeld);
    rbUdmeldTilSkole->setObjectName(QStringLiteral("rbUdmeldTilSkole"));
    rbUdmeldTilSkole->setToolTip(QStringLiteral("Skolen der udmeldes til skal vælges"));
    rbUdmeldTilSkole->setChecked(true);
    form->addRow(rbUdmeld);
    form->addRow(rbUdmeldTilSkole);
    edTilSkole = new TRvSkoleVaelger(tsUdmeld, false);
    edTilSkole->setObjectName(QStringLiteral("edTilSkole"));
    edTilSkole->SetDatabase(&DM().pFIBDatabase);
    edTilSkole->SetTransaction(DM().pFIBDatabase.defaultTransaction());
    edTilSkole->SetBrugKunEgneSkoletyper(true);
    edTilSkole->SetVisForvaltninger(false);
    form->addRow(edTilSkole);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnNaesteUdmeld = addButton(tsUdmeld, "btnNaesteUdmeld", QStringLiteral("Næste >"));
    btnNaesteUdmeld->setDefault(true);
    auto *annuller = addButton(tsUdmeld, "btnAnnullerUdmeld", QStringLiteral("Annuller"));
    buttons->addWidget(btnNaesteUdmeld);
    buttons->addWidget(annuller);
    layout->addLayout(buttons);
    connect(btnNaesteUdmeld, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { cxButtonClickNext(); }); });
    connect(annuller, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after setChecked(true), so the picker starts in its own default state and follows
    // the radio button from then on.
    connect(rbUdmeldTilSkole, &QRadioButton::toggled, edTilSkole, &QWidget::setEnabled);
    connect(edTilSkole, &TRvSkoleVaelger::OnSkoleChange, this, [this] {
        if (edTilSkole->ValgtSkoleId() > 0)
            tilSkoleValgtEngang = true;
    });
    if (auto *list = edTilSkole->SkoleListe())
        list->installEventFilter(this);
}

void TOverfoerElev::buildBeskeder()
{
    tsBeskeder = addPage("tsBeskeder", QStringLiteral("Beskeder"), 0);
    auto *layout = new QVBoxLayout(tsBeskeder);
    lblBesked = new QLabel(tsBeskeder);
    lblBesked->setObjectName(QStringLiteral("lblBesked"));
    lblBesked->setWordWrap(true);
    // A wrapped label in a layout gets the height of one line; the longest text has five.
    lblBesked->setMinimumHeight(lblBesked->fontMetrics().lineSpacing() * 6);
    lblBesked->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(lblBesked);
    mmBesked = new QPlainTextEdit(tsBeskeder);
    mmBesked->setObjectName(QStringLiteral("mmBesked"));
    layout->addWidget(mmBesked, 1);
    auto *buttons = new QHBoxLayout;
    auto *forrige = addButton(tsBeskeder, "btnForrigeBeskeder", QStringLiteral("< Forrige"));
    btnUdfoer = addButton(tsBeskeder, "btnUdfoer", QStringLiteral("Udfør"));
    btnUdfoer->setDefault(true);
    auto *annuller = addButton(tsBeskeder, "btnAnnullerBeskeder", QStringLiteral("Annuller"));
    buttons->addStretch(1);
    buttons->addWidget(forrige);
    buttons->addWidget(btnUdfoer);
    buttons->addWidget(annuller);
    layout->addLayout(buttons);
    connect(forrige, &QPushButton::clicked, this, [this] { cxButtonClickPrevious(); });
    connect(btnUdfoer, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnUdfoerClick(); }); });
    connect(annuller, &QPushButton::clicked, this, &QDialog::reject);
}

void TOverfoerElev::showEvent(QShowEvent *Event)
{
    TBaseForm::showEvent(Event);
    // Qt sends a show event each time the dialog is shown again, so vist limits the setup to the
    // first.
    if (!vist)
        shell::showErrorsOf([this] { FormShow(); });
}

void TOverfoerElev::FormShow()
{
    if (vist)
        return;
    vist = true;
    // Must come before cxMECPRPropertiesChange below: that call hides the pages tagged 1 while the
    // number is empty, and without the retagging the later steps would be open from the start.
    for (int i = 0; i < cxPCOverfoer->count(); ++i) {
        QWidget *page = cxPCOverfoer->widget(i);
        if (pageVisible(page) && page->property(pageTagProperty).toInt() == 0)
            page->setProperty(pageTagProperty, 1);
    }
    if (modus == Indskriv) {
        cxMECPRPropertiesChange();
        bool vis = !CountrySettings().IsGreenland();
        if (vis) {
            db::Query q(&DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(),
                        QStringLiteral("SELECT KEYVALUE FROM TDATABASESETTINGS WHERE KEYNAME = "
                                       "'VIS_FIKTIVT_CPRNR_GENERERING'"));
            q.execQuery();
            // No settings row means the group is shown; with a row only the value 1 shows it. In
            // Greenland it is hidden without asking the database.
            vis = q.eof() || q.fieldByName(QStringLiteral("KEYVALUE")).asString().trimmed() ==
                                 QLatin1String("1");
            q.close();
        }
        gbFiktivtCpr->setVisible(vis);
    } else {
        edTilSkole->SetActive(true);
        visUdmeld();
    }
}

bool TOverfoerElev::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == cxMECPR && Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        const QString text = key->text();
        // Lets through digits, the hyphen, keys without text such as the arrows, and control
        // characters such as Backspace. The letter a is swallowed with a message. Text pasted with
        // the mouse does not come this way; cxMECPRPropertiesChange takes the digits out of it.
        const bool allowed = text.isEmpty() || text == QLatin1String("-") ||
                             (text.size() == 1 && (text[0].isDigit() || !text[0].isPrint()));
        if (!allowed) {
            Dialogs().information(QStringLiteral("CPRNr må ikke indeholde bogstaver!"));
            return true;
        }
    } else if (Watched == edTilSkole->SkoleListe()) {
        // While the list has the focus, Enter picks from it rather than pressing "Næste >".
        if (Event->type() == QEvent::FocusIn)
            btnNaesteUdmeld->setDefault(false);
        else if (Event->type() == QEvent::FocusOut)
            btnNaesteUdmeld->setDefault(true);
    }
    return TBaseForm::eventFilter(Watched, Event);
}

bool TOverfoerElev::pageVisible(QWidget *Page) const
{
    // Asks the tab, not the widget: QWidget::isVisible would also be false for a page that is
    // merely not the current one.
    return cxPCOverfoer->isTabVisible(cxPCOverfoer->indexOf(Page));
}

void TOverfoerElev::setPageVisible(QWidget *Page, bool Visible)
{
    cxPCOverfoer->setTabVisible(cxPCOverfoer->indexOf(Page), Visible);
}

// Runs on each edit and once from FormShow. A number that is not valid empties the person and
// closes the way forward; a valid one is looked up, asked for at the CPR service when a school
// with its own database doesn't know it, and then opens the later pages.
void TOverfoerElev::cxMECPRPropertiesChange()
{
    const QString digits = TPersonNummerHelper::DigitsOnly(cxMECPR->text());
    const bool valid = TPersonNummerHelper::IsValid(digits);
    QPalette p = cxMECPR->palette();
    p.setColor(QPalette::Base, valid ? palette().color(QPalette::Base) : InvalidCprColour());
    cxMECPR->setPalette(p);
    // Ten digits that fail are a wrong check digit; fewer are a number not yet typed.
    const QString why = !valid && digits.size() == 10
                            ? QStringLiteral("CPR-nummeret er ikke gyldigt (kontrolciffer).")
                            : QString();
    cxMECPR->setToolTip(why);
    lblCprStatus->setText(why);
    if (!valid) {
        // Cleared as soon as the number stops being valid, so the person found for the previous
        // number cannot be carried on under a new one.
        Info.ClearOpslag();
        visPerson();
        btnNaesteIndskriv->setEnabled(false);
        visSenereSider(false);
        return;
    }
    const QString skolekode =
        Bruger().Skole ? QString::number(Bruger().Skole->Skolekode) : Bruger().AktuelSkoleKode;
    // The log lines gather in this object until Save further down, which is reached after the
    // service call and also when that call failed.
    TLogCprDirekte log(DM().pFIBDatabase, skolekode, digits);
    log.AddLine(QStringLiteral("Indskrivning"));
    log.AddLine(QStringLiteral("Tjekker om person er i TPerson"));
    opslag(digits);
    if (transferEgenDatabase()) {
        // Kept only for schools with their own database; venteListeCheck does nothing while it is
        // empty.
        ventelisteCpr = digits;
        log.AddLine(QStringLiteral("Klar til kald af CprDirekte"));
        // A person already in TPERSON is used as stored and the service is not called.
        if (Info.NyPerson) {
            log.AddLine(QStringLiteral("Kalder CprDirekte"));
            try {
                PupilPrintData().CreateCprService()->CallCprDirekte(digits);
                // If the call has stored the person, this lookup finds the row and NyPerson turns
                // false, which makes the fields read-only. Otherwise the person stays new and the
                // user types the name.
                opslag(digits);
            } catch (const std::exception &e) {
                // A failed call is only logged: the first lookup's result still stands and the
                // enrolment can go on by hand.
                log.AddLine(QStringLiteral("Fejl ved kald af CprDirekte:"));
                log.AddLine(QString::fromUtf8(e.what()));
            }
        }
    }
    log.Save();
    visPerson();
    sendParagraf19(digits);
    btnNaesteIndskriv->setEnabled(true);
    visSenereSider(true);
}

void TOverfoerElev::opslag(const QString &Cpr)
{
    // The left joins keep the person's row even without a class. The date and STAMKLASSE tests
    // therefore sit in the join and not in WHERE, where they would drop such a person and make a
    // known pupil look new. With base classes from August 2022 and August 2023 both open, FIRST 1
    // with the descending order takes the one from 2023.
    db::Query q(&DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(),
                QStringLiteral(
                    "SELECT FIRST 1 P.ID, P.FORNAVN, P.EFTERNAVN, P.FOEDDTO, P.KON, H.BETEGNELSE, "
                    "S.ID AS SKOLEID, S.SKOLENAVN, S.SKOLEKODE FROM TPERSON P "
                    "LEFT JOIN TELEVTILHOLD E ON E.ELEVID = P.ID AND E.FRA_DATO <= :WORKDATE "
                    "AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :WORKDATE) AND EXISTS (SELECT 1 "
                    "FROM THOLD K WHERE K.ID = E.HOLDID AND K.STAMKLASSE = 1) "
                    "LEFT JOIN THOLD H ON H.ID = E.HOLDID "
                    "LEFT JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID "
                    "LEFT JOIN TSKOLE S ON S.ID = SA.SKOLEID "
                    "WHERE P.CPRNR = :CPRNR ORDER BY E.FRA_DATO DESC"));
    q.setParam(QStringLiteral("CPRNR"), Cpr);
    q.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    q.execQuery();
    Info.ClearOpslag();
    if (q.eof()) {
        Info.NyPerson = true;
        // The last digit of a CPR number is odd for males: 7 gives 7 % 2 = 1 and Kon 2, the entry
        // Dreng; 4 gives Kon 1, Pige.
        Info.Kon = (Cpr.right(1).toInt() % 2 == 1) ? 2 : 1;
        Info.Foedselsdato = TPersonNummerHelper::BirthDate(Cpr, false);
    } else {
        Info.PersonId = q.fieldByName(QStringLiteral("ID")).asInteger();
        Info.Fornavn = q.fieldByName(QStringLiteral("FORNAVN")).asString();
        Info.Efternavn = q.fieldByName(QStringLiteral("EFTERNAVN")).asString();
        Info.Foedselsdato = q.fieldByName(QStringLiteral("FOEDDTO")).asDate();
        Info.Kon = q.fieldByName(QStringLiteral("KON")).asInteger();
        Info.Klassebetegnelse = q.fieldByName(QStringLiteral("BETEGNELSE")).asString();
        Info.FraSkoleId = q.fieldByName(QStringLiteral("SKOLEID")).asInteger();
        Info.Skolenavn = q.fieldByName(QStringLiteral("SKOLENAVN")).asString();
        Info.Skolekode = q.fieldByName(QStringLiteral("SKOLEKODE")).isNull()
                             ? QString()
                             : q.fieldByName(QStringLiteral("SKOLEKODE")).asString();
    }
    Info.Cprnr = Cpr;
    q.close();
}

void TOverfoerElev::visPerson()
{
    edFornavn->setText(Info.Fornavn);
    edEfternavn->setText(Info.Efternavn);
    deFoedt->setValue(Info.Foedselsdato);
    // Kon 1 and 2 are the entries 0 and 1; a cleared Info has Kon 0, and index -1 leaves the box
    // without a choice.
    cbKoen->setCurrentIndex(Info.Kon - 1);
    QString fra = Info.Skolenavn;
    if (!Info.Skolekode.isEmpty())
        fra += QStringLiteral("  (") + Info.Skolekode + QLatin1Char(')');
    lblUdmeldesFra->setText(fra);
    // Info.Dato changes only when the page is left with Næste, so a new number puts the proposed
    // date back in the field.
    deStartdato->setValue(Info.Dato);
    // Only a new person can be edited. cxPCOverfoerPageChanging reads these fields back under the
    // same condition, so the two must be kept in step.
    for (QWidget *w : {static_cast<QWidget *>(edFornavn), static_cast<QWidget *>(edEfternavn),
                       static_cast<QWidget *>(deFoedt), static_cast<QWidget *>(cbKoen)})
        transferReadOnly(w, !Info.NyPerson);
}

void TOverfoerElev::sendParagraf19(const QString &Cpr)
{
    // Called once for each valid number, whether or not the person was found. Without a record
    // object nothing is logged, and after the move below record must not be used.
    auto record =
        CreateParagraf19LogEx(QStringLiteral("Opslag af person"),
                              QStringLiteral("Opslag af person til indskrivning i klasse \"%1\"")
                                  .arg(klassebetegnelse()));
    if (!record)
        return;
    record->AddPerson(Cpr);
    record->SetAccessKind(3);
    record->AddField(QStringLiteral("visiblevalues"),
                     QStringLiteral("CPR,Fornavn,Efternavn,Fødselsdato,Køn"));
    LogRepository.SendParagraf19Log(std::move(record));
}

// The class the pupil is going to, by Info.KlasseId; Info.Klassebetegnelse is the class the pupil
// comes from. Empty when the id has no row.
QString TOverfoerElev::klassebetegnelse() const
{
    db::Query q(&DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(),
                QStringLiteral("SELECT BETEGNELSE FROM THOLD WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), Info.KlasseId);
    q.execQuery();
    const QString betegnelse =
        q.eof() ? QString() : q.fieldByName(QStringLiteral("BETEGNELSE")).asString();
    q.close();
    return betegnelse;
}

void TOverfoerElev::visSenereSider(bool Vis)
{
    // Order matters here: the loop shows the hold page by its tag, aabnHold then fills the list,
    // and the test below hides the page again when the list is empty. On a second valid number
    // aabnHold returns at once, but the loop has shown the page again, so the test is still
    // needed.
    for (int i = 0; i < cxPCOverfoer->count(); ++i) {
        QWidget *page = cxPCOverfoer->widget(i);
        if (page->property(pageTagProperty).toInt() == 1)
            setPageVisible(page, Vis);
    }
    if (Vis)
        aabnHold();
    if (holdAabnet && !holdHarRaekker)
        setPageVisible(tsTilmeldHold, false);
    // Shown again by the loop above only while it lists subscriptions: it never does yet.
    setPageVisible(tsAbonnementer, false);
}

void TOverfoerElev::aabnHold()
{
    // Loaded once. The query goes by class, school year and school and not by pupil, so the ticks
    // set by the user survive a change of CPR number.
    if (holdAabnet || modus != Indskriv)
        return;
    holdAabnet = true;
    // For a main school the holds come from the class's own school and school year, as long as
    // klasseSkoleId is set; -1 falls back to the user's own.
    const bool hovedskole = Bruger().Skole && Bruger().Skole->Hovedskole && klasseSkoleId != -1;
    db::Query q(&DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(),
                QStringLiteral("SELECT HOLD_ID, BETEGNELSE, FAG_LANG_BETEGN, LAERER_NAVN, VALGT "
                               "FROM HENT_RELEVANTE_HOLD_FOR_INDSKRV(:KLASSE_ID, :SKOLEAAR_ID, "
                               ":SKOLE_ID)"));
    q.setParam(QStringLiteral("KLASSE_ID"), Info.KlasseId);
    q.setParam(QStringLiteral("SKOLEAAR_ID"), hovedskole ? klasseSkoleaarId : Bruger().SkoleaarId);
    q.setParam(QStringLiteral("SKOLE_ID"), hovedskole ? klasseSkoleId : Bruger().AktuelSkoleId);
    q.execQuery();
    mtHold->emptyTable();
    for (; !q.eof(); q.next()) {
        mtHold->append();
        for (const char *f : {"HOLD_ID", "BETEGNELSE", "FAG_LANG_BETEGN", "LAERER_NAVN", "VALGT"})
            mtHold->setFieldValue(QString::fromLatin1(f),
                                  q.fieldByName(QString::fromLatin1(f)).variant());
        mtHold->post();
    }
    q.close();
    // Decides the path of cxButtonClickNext: with rows it goes to the hold page, without them
    // straight past it.
    holdHarRaekker = !mtHold->isEmpty();
}

void TOverfoerElev::btnDanFiktivtClick()
{
    const QDate foedt = deFiktivFoedselsdato->value();
    if (!foedt.isValid()) {
        Dialogs().information(QStringLiteral("Du skal vælge en fødselsdag."),
                              QStringLiteral("Fødselsdag"));
        return;
    }
    if (!rbFiktivPige->isChecked() && !rbFiktivDreng->isChecked()) {
        Dialogs().information(QStringLiteral("Du skal vælge et køn."), QStringLiteral("Køn"));
        return;
    }
    const int kon = rbFiktivPige->isChecked() ? 1 : 2;
    QString nummer;
    // A failure and an unusable answer end alike: nummer becomes empty, fails the ten-digit test
    // and gives one message.
    try {
        nummer = PupilPrintData().CreateCprService()->GetFiktivtPersonnummer(kon, foedt);
    } catch (const std::exception &) {
        nummer.clear();
    }
    static const QRegularExpression tiCifre(QStringLiteral("^\\d{10}$"));
    if (!tiCifre.match(nummer).hasMatch()) {
        Dialogs().information(QStringLiteral("Kan ikke modtage et fiktivt CPRnr."),
                              QStringLiteral("Fødselsdag"));
        return;
    }
    // A changed text runs cxMECPRPropertiesChange at once, and its lookup rewrites birth date and
    // gender through visPerson. The chosen values are therefore put in afterwards; set earlier,
    // they would be overwritten.
    cxMECPR->setText(nummer);
    deFoedt->setValue(foedt);
    cbKoen->setCurrentIndex(kon - 1);
}

// Each text must be put together just as the picker writes it, code, name and municipality with "
// - " between, because the check in cxPCOverfoerPageChanging compares whole strings.
QStringList TOverfoerElev::accepteredeSkoler() const
{
    QStringList texts;
    for (const TRvSkoleVaelger::Skole &s : edTilSkole->Skoler())
        texts << s.SKOLEKODE + QStringLiteral(" - ") + s.SKOLENAVN + QStringLiteral(" - ") +
                     s.KOMMUNE_NAVN;
    return texts;
}

// Moves the current page's fields into Info and returns false to stay on the page. Pages with
// nothing to store pass straight through.
bool TOverfoerElev::cxPCOverfoerPageChanging()
{
    QWidget *page = cxPCOverfoer->currentWidget();
    if (page == tsIndskriv) {
        Info.Dato = deStartdato->value();
        // For a known person only the date is taken; the other values stay as read from TPERSON,
        // and btnUdfoerClick writes no person row for them.
        if (Info.NyPerson) {
            Info.Cprnr = TPersonNummerHelper::DigitsOnly(cxMECPR->text());
            Info.Fornavn = edFornavn->text();
            Info.Efternavn = edEfternavn->text();
            Info.Foedselsdato = deFoedt->value();
            Info.Kon = cbKoen->currentIndex() + 1;
        }
    } else if (page == tsUdmeld) {
        if (rbUdmeldTilSkole->isChecked()) {
            const QString text = edTilSkole->text().trimmed();
            if (!accepteredeSkoler().contains(text)) {
                QString fejl =
                    QStringLiteral("Skolen der udmeldes til, skal vælges fra listen.\r\n");
                if (!text.isEmpty())
                    fejl += QStringLiteral("Skolen ") + text + QStringLiteral(" findes ikke.");
                Dialogs().information(fejl);
                edTilSkole->setFocus();
                return false;
            }
        }
        // An empty date means today's calendar date and not the work date.
        const QDate udmeld =
            deUdmelddato->value().isValid() ? deUdmelddato->value() : QDate::currentDate();
        // The limit is the end date of the work date's school year, and that day itself passes.
        if (udmeld > SchoolYearEndDate(SchoolYearOf(Bruger().Arbejdsdato))) {
            Dialogs().error(QStringLiteral("Udmelddatoen skal være i den indeværende skoleår."));
            return false;
        }
        // From the last school day to the first day after it, the reverse of visUdmeld: 12 March
        // is stored as 13 March.
        Info.Dato = udmeld.addDays(1);
        // "Udmeld" names no school, whatever was picked before.
        if (rbUdmeld->isChecked())
            Info.TilSkoleId = -1;
        else
            Info.TilSkoleId = tilSkoleValgtEngang ? edTilSkole->ValgtSkoleId() : -1;
    }
    return true;
}

void TOverfoerElev::goTo(int Step)
{
    // Hidden tabs are stepped over in both directions. When unenrolling, Udmeld is tab 2: i starts
    // at 3, the hidden Abonnementer, and ends at 4, Beskeder. With no visible tab left the wizard
    // stays where it is.
    int i = cxPCOverfoer->currentIndex() + Step;
    while (i >= 0 && i < cxPCOverfoer->count() && !cxPCOverfoer->isTabVisible(i))
        i += Step;
    if (i < 0 || i >= cxPCOverfoer->count())
        return;
    cxPCOverfoer->setCurrentIndex(i);
    // Filled on every arrival, since the user may have gone back and chosen another school in the
    // meantime.
    if (cxPCOverfoer->currentWidget() == tsBeskeder)
        visBeskeder();
    else if (cxPCOverfoer->currentWidget() == tsUdmeld)
        visUdmeld();
}

void TOverfoerElev::cxButtonClickNext()
{
    if (!cxPCOverfoerPageChanging())
        return;
    // Without holds to offer, enrolment skips goTo and picks the target itself. tsAbonnementer
    // stays hidden, so the choice falls on tsBeskeder.
    if (modus == Udmeld || holdHarRaekker) {
        goTo(1);
        return;
    }
    setPageVisible(tsTilmeldHold, false);
    cxPCOverfoer->setCurrentWidget(
        transferAktuelPrivat() && pageVisible(tsAbonnementer) ? tsAbonnementer : tsBeskeder);
    if (cxPCOverfoer->currentWidget() == tsBeskeder)
        visBeskeder();
}

void TOverfoerElev::cxButtonClickPrevious()
{
    goTo(-1);
}

void TOverfoerElev::visUdmeld()
{
    db::Query q(&DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(),
                QStringLiteral("SELECT CPRNR, FORNAVN, EFTERNAVN FROM TPERSON WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), Info.PersonId);
    q.execQuery();
    if (!q.eof()) {
        Info.Cprnr = q.fieldByName(QStringLiteral("CPRNR")).asString();
        Info.Fornavn = q.fieldByName(QStringLiteral("FORNAVN")).asString();
        Info.Efternavn = q.fieldByName(QStringLiteral("EFTERNAVN")).asString();
    }
    q.close();
    edUdmeldCpr->setText(Info.Cprnr);
    edUdmeldFornavn->setText(Info.Fornavn);
    edUdmeldEfternavn->setText(Info.Efternavn);
    deUdmelddato->setValue(Info.Dato.addDays(-1));
}

int TOverfoerElev::andenSkoleId() const
{
    // Zero or below means no other school; visBeskeder and sendSkoleBesked both test for that.
    return modus == Indskriv ? Info.FraSkoleId : Info.TilSkoleId;
}

void TOverfoerElev::visBeskeder()
{
    const TSkoleArt aktuel = transferAktuelSkole();
    const int anden = andenSkoleId();
    const TSkoleArt andenArt = HentSkoleArt(anden);
    // The same anden <= 0 that gives IngenSkole makes HentSkoleArt return an empty value, so both
    // functions must test IngenSkole before they look at andenArt.
    const TBeskedSide side = modus == Indskriv ? IndskrivBeskedSide(aktuel, andenArt, anden <= 0)
                                               : UdmeldBeskedSide(aktuel, andenArt, anden <= 0);
    lblBesked->setText(side.Tekst);
    mmBesked->setVisible(side.VisMemo);
    if (side.MemoHoejde > 0)
        mmBesked->setMinimumHeight(side.MemoHoejde);
}

// Asks the user about a waiting-list row for the same pupil. False means the user cancelled and
// the enrolment must stop; true lets it go on. VentelisteId above 0 tells btnUdfoerClick to remove
// the row, and CprStart that the waiting-list pupil needs CprControlSubscription afterwards; the
// caller tests VentelisteId first.
bool TOverfoerElev::venteListeCheck(int &VentelisteId, int &VentelisteElevId, bool &CprStart)
{
    VentelisteId = 0;
    if (ventelisteCpr.isEmpty())
        return true;
    // Of several open rows for the pupil at this school, the one with the lowest ID counts.
    db::Query q(
        &DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(),
        QStringLiteral("SELECT FIRST 1 V.ID, V.ELEV_ID, V.CPR_START_DATO, P.CPRNR, P.FORNAVN, "
                       "P.EFTERNAVN FROM TVENTELISTE V "
                       "INNER JOIN TPERSON P ON P.ID = V.ELEV_ID WHERE V.DELETED = 0 AND "
                       "V.SKOLE_ID = :SKOLE_ID AND P.CPRNR = :CPRNR ORDER BY V.ID"));
    q.setParam(QStringLiteral("SKOLE_ID"), Bruger().AktuelSkoleId);
    q.setParam(QStringLiteral("CPRNR"), ventelisteCpr);
    q.execQuery();
    if (q.eof())
        return true;
    VentelisteId = q.fieldByName(QStringLiteral("ID")).asInteger();
    VentelisteElevId = q.fieldByName(QStringLiteral("ELEV_ID")).asInteger();
    CprStart = !q.fieldByName(QStringLiteral("CPR_START_DATO")).isNull();
    const QString raekke = q.fieldByName(QStringLiteral("CPRNR")).asString() +
                           QStringLiteral(", ") +
                           q.fieldByName(QStringLiteral("FORNAVN")).asString() + u' ' +
                           q.fieldByName(QStringLiteral("EFTERNAVN")).asString();
    q.close();
    if (!Dialogs().askOkCancel(
            QStringLiteral(
                "Eleven du er ved at indskrive står allerede på ventelisten.\r\nHvis du "
                "fortsætter indskrivningen bliver eleven slettet fra ventelisten.\r\nVil "
                "du fortsætte?"),
            QStringLiteral("Advarsel"), shell::MessageKind::Warning))
        return false;
    const TSkole *skole = Bruger().Skole.get();
    // The payers are cleared in a transaction of their own: the enrolment's is still open.
    db::Transaction egen(&DM().pFIBDatabase, db::Transaction::writeParams);
    TUvoIntegration uvo(DM().pFIBDatabase, *DM().pFIBDatabase.defaultTransaction(), egen);
    // Without a school, with the economy part off or with no running subscriptions there is
    // nothing to stop: the row goes and CprStart keeps its value.
    if (!skole || !skole->OekonomiAktiv || !uvo.HasRunningSubscriptions(VentelisteElevId))
        return true;
    // The subscriptions decide; the CPR control of the waiting list is then not asked for.
    CprStart = false;
    // Both must hold: StopAbonnementer is only called after a Yes, and when it returns false the
    // row stays as after a No.
    const bool fjern =
        Dialogs().ask(QStringLiteral("Abonnementer og betalere skal fjernes for: \r\n\n") + raekke +
                          QStringLiteral(" inden sletning fra ventelisten.") +
                          QStringLiteral("\r\n\n") + QStringLiteral(" Vil du fjerne dem nu?"),
                      QString::fromUtf8("Åbne abonnementer"), shell::Buttons::YesNo,
                      shell::MessageKind::Warning) == shell::Answer::Yes &&
        StopAbonnementer(this, QString::number(VentelisteElevId), QDate::currentDate());
    if (!fjern) {
        // The enrolment goes on; the waiting-list row stays.
        VentelisteId = 0;
        return true;
    }
    uvo.ClearPayersOfPupils({QString::number(VentelisteElevId)});
    return true;
}

// Writes the whole transfer in one write transaction: for an enrolment the new person, the
// waiting-list row, the procedure call and the chosen holds, for an unenrolment the procedure call
// alone. Only after the commit come the CPR subscriptions and the message. On a cancel or an error
// status the wizard stays open, since accept is the last step.
void TOverfoerElev::btnUdfoerClick()
{
    db::Transaction &tr = DM().pFIBTransactionWrite;
    db::TransactionGuard guard(tr);
    int ventelisteId = 0;
    int ventelisteElevId = 0;
    bool cprStart = false;
    db::Query proc(&DM().pFIBDatabase, &tr);
    if (modus == Udmeld) {
        proc.setSQL(QStringLiteral("SELECT STATUS FROM OVERFOER_ELEV_TIL_STDKLASSE(:ELEVID, "
                                   ":SKOLEID, :STARTDATO, :WORKDATE, :UDMELD_FRA_HOLD)"));
        proc.setParam(QStringLiteral("ELEVID"), Info.PersonId);
        proc.setParam(QStringLiteral("SKOLEID"), Info.TilSkoleId);
        proc.setParam(QStringLiteral("STARTDATO"), Info.Dato);
        proc.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        // Three answers can go to the procedure: 1 for yes, 0 for no, and an empty value when the
        // pupil is on no hold and the question was never asked.
        QVariant udmeldFraHold;
        db::Query paaHold(&DM().pFIBDatabase, DM().pFIBDatabase.defaultTransaction(),
                          QStringLiteral("SELECT ELEV_ER_TILMELDT_HOLD FROM "
                                         "ER_ELEV_TILMELDT_HOLD(:AELEV_ID, :ASKOLEAAR_ID)"));
        paaHold.setParam(QStringLiteral("AELEV_ID"), Info.PersonId);
        paaHold.setParam(QStringLiteral("ASKOLEAAR_ID"), Bruger().SkoleaarId);
        paaHold.execQuery();
        const bool erPaaHold =
            !paaHold.eof() &&
            paaHold.fieldByName(QStringLiteral("ELEV_ER_TILMELDT_HOLD")).asInteger() == 1;
        paaHold.close();
        if (erPaaHold)
            udmeldFraHold =
                Dialogs().askYesNo(
                    QStringLiteral("Skal eleven udmeldes fra hold?\r\n\r\nOBS! Udmelder du eleven "
                                   "fra hold nu er det med tilbagevirkende kraft, da der ikke er "
                                   "historik på hold.\r\nUdmelder du ikke eleven fra hold nu, skal "
                                   "du huske at gøre det når eleven forlader skolen."),
                    QStringLiteral("Udmeld af hold"))
                    ? 1
                    : 0;
        proc.setParam(QStringLiteral("UDMELD_FRA_HOLD"), udmeldFraHold);
    } else {
        // Asked before the enrolment's first write, and only for a private school. A cancel rolls
        // back and leaves the dialog open.
        if (transferAktuelPrivat() && !venteListeCheck(ventelisteId, ventelisteElevId, cprStart)) {
            tr.rollback();
            return;
        }
        // The id is drawn first because the insert, OVERFOER_ELEV and the hold rows all need it.
        if (Info.NyPerson) {
            db::Query gen(&DM().pFIBDatabase, &tr,
                          QStringLiteral("SELECT NEXT VALUE FOR TPERSON_ID_GEN AS ID FROM TDUMMY"));
            gen.execQuery();
            Info.PersonId = gen.fieldByName(QStringLiteral("ID")).asInteger();
            gen.close();
            db::Query ins(&DM().pFIBDatabase, &tr,
                          QStringLiteral("INSERT INTO TPERSON (ID, CPRNR, FORNAVN, EFTERNAVN, "
                                         "CPR_AUTOUPDATE, KON, FOEDDTO) VALUES (:ID, :CPRNR, "
                                         ":FORNAVN, :EFTERNAVN, 1, :KON, :FOEDDTO)"));
            ins.setParam(QStringLiteral("ID"), Info.PersonId);
            ins.setParam(QStringLiteral("CPRNR"), Info.Cprnr);
            ins.setParam(QStringLiteral("FORNAVN"), Info.Fornavn);
            ins.setParam(QStringLiteral("EFTERNAVN"), Info.Efternavn);
            ins.setParam(QStringLiteral("KON"), Info.Kon);
            ins.setParam(QStringLiteral("FOEDDTO"),
                         Info.Foedselsdato.isValid() ? QVariant(Info.Foedselsdato) : QVariant());
            ins.execQuery();
        }
        // In the enrolment's own transaction: a failed enrolment keeps the pupil waiting.
        if (ventelisteId > 0) {
            db::Query slet(&DM().pFIBDatabase, &tr,
                           QStringLiteral("UPDATE TVENTELISTE SET DELETED = 1 WHERE ID = :ID"));
            slet.setParam(QStringLiteral("ID"), ventelisteId);
            slet.execQuery();
        }
        proc.setSQL(QStringLiteral("SELECT STATUS FROM OVERFOER_ELEV(:ELEVID, :HOLDID, "
                                   ":STARTDATO, :WORKDATE)"));
        proc.setParam(QStringLiteral("ELEVID"), Info.PersonId);
        proc.setParam(QStringLiteral("HOLDID"), Info.KlasseId);
        proc.setParam(QStringLiteral("STARTDATO"), Info.Dato);
        proc.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    }
    tr.startIfNeeded();
    proc.execQuery();
    const int status = proc.fieldByName(QStringLiteral("STATUS")).asInteger();
    proc.close();
    // Any status but 0 undoes what was written above, the TPERSON insert included. PersonId then
    // names no row and goes back to 0, while NyPerson stays true, so pressing Udfør again draws a
    // new id and inserts again.
    if (status != 0) {
        tr.rollback();
        if (modus == Indskriv && Info.NyPerson)
            Info.PersonId = 0;
        throw std::runtime_error((QStringLiteral("Historikfejl i overførsel af elev!\r\nKode: ") +
                                  QString::number(status))
                                     .toStdString());
    }
    // Runs in the same transaction, before the commit, so that holds and class change are stored
    // together.
    if (modus == Indskriv && pageVisible(tsTilmeldHold)) {
        const int aar = Bruger().Skoleaar;
        for (int row = 0; row < mtHold->recordCount(); ++row) {
            if (mtHold->value(row, mtHold->fieldIndex(QStringLiteral("VALGT"))).toInt() != 1)
                continue;
            // UPDATE OR INSERT on pupil and hold means a row that exists gets its dates replaced
            // instead of a duplicate. Unticked holds are skipped, not removed.
            db::Query hold(
                &DM().pFIBDatabase, &tr,
                QStringLiteral("UPDATE OR INSERT INTO TELEVTILHOLD (ELEVID, HOLDID, "
                               "FRA_DATO, TIL_DATO) VALUES (:ELEVID, :HOLDID, :FRA, :TIL) "
                               "MATCHING (ELEVID, HOLDID)"));
            hold.setParam(QStringLiteral("ELEVID"), Info.PersonId);
            hold.setParam(QStringLiteral("HOLDID"),
                          mtHold->value(row, mtHold->fieldIndex(QStringLiteral("HOLD_ID"))));
            // Holds run for the user's whole school year, whatever the start date: a pupil
            // starting on 1 November still gets the year's first day as FRA_DATO.
            hold.setParam(QStringLiteral("FRA"), SchoolYearStartDate(aar));
            hold.setParam(QStringLiteral("TIL"), SchoolYearEndDate(aar));
            hold.execQuery();
        }
    }
    guard.commit();

    // isHidden and not isVisible: it reports the flag set by visBeskeder. Text in a hidden memo is
    // dropped, and KommentarTekst then gives an empty string.
    const QString kommentar =
        KommentarTekst(mmBesked->isHidden() ? QString() : mmBesked->toPlainText());
    if (transferEgenDatabase()) {
        // After the commit, so that a new person's row is already stored when its id is passed on.
        PupilPrintData().CprControlSubscription(Info.PersonId);
        PupilPrintData().CprRemoveParentSubscriptions(Info.PersonId, Info.Dato);
        // Needs both: the row was marked deleted above, and it had a CPR_START_DATO with no
        // running subscriptions to decide instead.
        if (ventelisteId > 0 && cprStart)
            PupilPrintData().CprControlSubscription(ventelisteElevId);
    }
    // The transfer stands whatever becomes of the message.
    try {
        sendSkoleBesked(kommentar);
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()));
    }
    accept();
}

void TOverfoerElev::sendSkoleBesked(const QString &Kommentar)
{
    const int anden = andenSkoleId();
    // No message without another school to tell or without an own school to send from.
    if (anden <= 0 || !Bruger().Skole)
        return;
    const TSkole &skole = *Bruger().Skole;
    const TSkoleArt andenArt = HentSkoleArt(anden);
    QString besked;
    // The braces fill the structs by position, and nearly all the members are QString, so a
    // swapped pair would compile and put the wrong text in the notice.
    if (modus == Indskriv)
        besked = IndskrivBesked(transferAktuelSkole(), andenArt,
                                {Info.Cprnr, Info.Fornavn, Info.Efternavn, Info.Klassebetegnelse,
                                 Info.Dato, skole.Skolenavn});
    else
        besked = UdmeldBesked(andenArt, {Info.Cprnr, Info.Fornavn, Info.Efternavn, skole.Skolenavn,
                                         QString::number(skole.Skolekode), Bruger().Navn});
    // A personal comment is sent even when the rules give no notice; it then goes alone.
    if (besked.isEmpty() && Kommentar.isEmpty())
        return;
    SendBeskedFraSkole(skole, GetSkolekodeForSkoleId(anden), QStringLiteral("Elev indmeldt"),
                       besked + Kommentar);
}
