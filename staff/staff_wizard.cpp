/*
 * Walks the user through creating a staff member on four pages (name and CPR number, address,
 * contact details, roles) and stores person, staff row and ticked roles in one write transaction.
 * A typed CPR number is first checked against the school's staff and, when free, looked up among
 * the known persons, whose data fills the pages and leads to suggested initials. These checks read
 * through the read transaction and leave their results in CprIBrug and InitialerAccepteret.
 * ActionList1Update turns those flags into enabled or disabled navigation, so it has to run after
 * every change to them. The last page's forward step calls Opret, which writes everything and
 * closes the dialog.
 */
#include "staff/staff_wizard.h"

#include "core/cpr/cpr_service.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/log/log_repository.h"
#include "core/memtable/memtable.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "pupils/pupil_rules.h"
#include "shell/busy_cursor.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "staff/staff_rules.h"
#include "util/cpr_number.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A maxLength of 0 keeps Qt's default length; passing it on to setMaxLength would let nothing be
// typed. The fields with an input mask use it, since the mask already sets their length.
QLineEdit *guideLineEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

// Adds a page at the end of the tab widget and points form at the new page's layout. The page's
// index follows from the order of these calls, and the Guide constants are compared with that
// index, so the calls must keep their order.
QWidget *guidePage(QTabWidget *pages, const char *name, const QString &heading, QFormLayout *&form)
{
    auto *page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(heading, page);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    title->setFont(bold);
    layout->addWidget(title);
    form = new QFormLayout;
    layout->addLayout(form);
    layout->addStretch();
    pages->addTab(page, heading);
    return page;
}

// The label starts hidden; the check that owns it shows and hides it.
QLabel *guideRedLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setStyleSheet(QStringLiteral("color: red;"));
    label->hide();
    return label;
}

// Single-shot, so calling start() again while it runs begins the wait anew. With 200 ms and keys
// typed 100 ms apart, the timeout comes once, 200 ms after the last key.
QTimer *guideTimer(QObject *parent, const char *name, int ms)
{
    auto *t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    t->setSingleShot(true);
    t->setInterval(ms);
    return t;
}

} // namespace

// The order of the steps matters: the role table gets its fields and is opened before the model
// wraps it, the model must exist before buildWindow hands it to the grid, and ActionList1Update
// reads widgets that buildWindow creates.
TfrmOpretLaererGuide::TfrmOpretLaererGuide(QWidget *Owner, int SkoleId)
    : TBaseForm(Owner)
    , skoleId(SkoleId)
    , dxRoller(std::make_unique<memtable::MemTable>())
{
    setObjectName(QStringLiteral("frmOpretLaererGuide"));
    setWindowTitle(QStringLiteral("Opret personale"));
    RememberLayout = false;
    dxRoller->setObjectName(QStringLiteral("dxRoller"));
    dxRoller->addField(QStringLiteral("VALGT"), memtable::FieldType::Integer);
    dxRoller->addField(QStringLiteral("Betegnelse"), memtable::FieldType::String, 60);
    dxRoller->addField(QStringLiteral("ID"), memtable::FieldType::Integer);
    dxRoller->addField(QStringLiteral("WS10"), memtable::FieldType::Boolean);
    dxRoller->open();
    rollerModel = std::make_unique<memtable::MemTableModel>(dxRoller.get());
    buildWindow();
    LoadRoller();
    ActionList1Update();
}

// Defined here, where the table and model types are complete, as a unique_ptr needs in order to
// delete what it owns.
TfrmOpretLaererGuide::~TfrmOpretLaererGuide() = default;

// Creates the pages first, then the buttons and actions, then the timers, and connects signals
// only when the widgets their handlers use exist.
void TfrmOpretLaererGuide::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    pcGuide = new QTabWidget(this);
    pcGuide->setObjectName(QStringLiteral("pcGuide"));
    // Without visible tabs the page changes only through the forward and back actions, which apply
    // the checks.
    pcGuide->tabBar()->hide();
    outer->addWidget(pcGuide, 1);

    QFormLayout *form = nullptr;
    // Captures form by reference, so a row lands on the page most recently made by guidePage.
    // Calling it for a page before that page's guidePage call would put the row on the previous
    // page.
    const auto addEdit = [&form](QWidget *page, const char *name, const QString &caption,
                                 int maxLength) {
        QLineEdit *edit = guideLineEdit(page, name, maxLength);
        form->addRow(caption, edit);
        return edit;
    };
    tsNavnCpr = guidePage(pcGuide, "tsNavnCpr", QStringLiteral("Navn og CPR"), form);
    edCPR = guideLineEdit(tsNavnCpr, "edCPR", 0);
    // The mask lets only digits in and supplies the hyphen itself; cprDigits takes the hyphen out
    // again before the number is compared or stored.
    edCPR->setInputMask(QStringLiteral("999999-9999;_"));
    form->addRow(QStringLiteral("CPR-nr."), edCPR);
    cbOpdaterFraCpr = new QCheckBox(QStringLiteral("Opdater fra CPR"), tsNavnCpr);
    cbOpdaterFraCpr->setObjectName(QStringLiteral("cbOpdaterFraCpr"));
    cbOpdaterFraCpr->setChecked(true);
    form->addRow(QString(), cbOpdaterFraCpr);
    lblCprIBrug =
        guideRedLabel(tsNavnCpr, "lblCprIBrug",
                      QStringLiteral("Der er allerede oprettet en person med  CPRnummeret."));
    form->addRow(lblCprIBrug);
    edFornavn = addEdit(tsNavnCpr, "edFornavn", QStringLiteral("Fornavn(e)"), 50);
    edEfternavn = addEdit(tsNavnCpr, "edEfternavn", QStringLiteral("Efternavn"), 50);
    cbInitialer = new QComboBox(tsNavnCpr);
    cbInitialer->setObjectName(QStringLiteral("cbInitialer"));
    // Must come before the lineEdit() call below, since a combo box that is not editable has no
    // line edit.
    cbInitialer->setEditable(true);
    // Keeps Enter from adding typed initials to the list, which holds only the suggestions.
    cbInitialer->setInsertPolicy(QComboBox::NoInsert);
    cbInitialer->lineEdit()->setMaxLength(10);
    form->addRow(QStringLiteral("Initialer"), cbInitialer);
    lblInitialerIBrug =
        guideRedLabel(tsNavnCpr, "lblInitialerIBrug", QStringLiteral("Initialerne er i brug"));
    form->addRow(lblInitialerIBrug);
    auto *note = new QLabel(
        QStringLiteral("Du kan navigere med ALT + højre/venstre pil,  for at gå frem og tilbage"),
        tsNavnCpr);
    note->setObjectName(QStringLiteral("lblNavigation"));
    note->setWordWrap(true);
    form->addRow(note);

    tsAdresse = guidePage(pcGuide, "tsAdresse", QStringLiteral("Adresse"), form);
    edConvn = addEdit(tsAdresse, "edConvn", QStringLiteral("c/o"), 50);
    edAdresse = addEdit(tsAdresse, "edAdresse", QStringLiteral("Adresse"), 50);
    edAdresse2 = addEdit(tsAdresse, "edAdresse2", QStringLiteral("Adresse2"), 50);
    auto *postRow = new QHBoxLayout;
    edPostnr = guideLineEdit(tsAdresse, "edPostnr", 0);
    edPostnr->setInputMask(QStringLiteral("9999;_"));
    edBy = guideLineEdit(tsAdresse, "edBy", 0);
    edBy->setReadOnly(true);
    edBy->setEnabled(false);
    postRow->addWidget(edPostnr);
    postRow->addWidget(edBy, 1);
    form->addRow(QStringLiteral("Postnr/by"), postRow);

    tsKontakt = guidePage(pcGuide, "tsKontakt", QStringLiteral("Kontaktinformation"), form);
    edTlfHjem = addEdit(tsKontakt, "edTlfHjem", QStringLiteral("Telefon hjem"), 50);
    edTlfMobil = addEdit(tsKontakt, "edTlfMobil", QStringLiteral("Telefon mobil"), 50);
    edEmail = addEdit(tsKontakt, "edEmail", QStringLiteral("Email-privat"), 50);
    edEmailArb = addEdit(tsKontakt, "edEmailArb", QStringLiteral("Email-arbejde"), 50);
    cbHemmeligt = new QCheckBox(QStringLiteral("Hemmeligt telefonnummer"), tsKontakt);
    cbHemmeligt->setObjectName(QStringLiteral("cbHemmeligt"));
    form->addRow(QString(), cbHemmeligt);

    tsRoller = guidePage(pcGuide, "tsRoller", QStringLiteral("Roller"), form);
    cxgRoller = new grid::GridView(tsRoller);
    cxgRoller->setObjectName(QStringLiteral("cxgRoller"));
    // The grid works on a plain pointer; the form owns the model.
    cxgRoller->setSourceModel(rollerModel.get());
    cxgRoller->setKeyField(QStringLiteral("ID"));
    grid::Column valgt(QStringLiteral("VALGT"), QStringLiteral("Valgt"));
    valgt.checkBox = true;
    cxgRoller->setColumns({valgt, {QStringLiteral("Betegnelse"), QStringLiteral("Betegnelse")}});
    cxgRoller->setAutoColumnWidth(true);
    cxgRoller->setMinimumHeight(180);
    form->addRow(cxgRoller);
    auto *stil = new QLabel(
        QStringLiteral(
            "Roller med *, bliver overført til STIL. Det er muligt at have flere roller"),
        tsRoller);
    stil->setObjectName(QStringLiteral("lblSTIL"));
    stil->setWordWrap(true);
    form->addRow(stil);

    auto *buttons = new QHBoxLayout;
    btnTilbage = new QPushButton(QStringLiteral("&Tilbage"), this);
    btnTilbage->setObjectName(QStringLiteral("btnTilbage"));
    btnTilbage->setToolTip(QStringLiteral("ALT+Venstrepil"));
    btnFrem = new QPushButton(QStringLiteral("&Frem"), this);
    btnFrem->setObjectName(QStringLiteral("btnFrem"));
    btnFrem->setToolTip(QStringLiteral("ALT+Højrepil"));
    buttons->addStretch();
    buttons->addWidget(btnTilbage);
    buttons->addWidget(btnFrem);
    outer->addLayout(buttons);
    resize(460, 420);

    actFrem = new QAction(QStringLiteral("&Frem"), this);
    actFrem->setObjectName(QStringLiteral("actFrem"));
    actTilbage = new QAction(QStringLiteral("&Tilbage"), this);
    actTilbage->setObjectName(QStringLiteral("actTilbage"));
    // Button clicks and the Alt+arrow keys both go through the actions, and a disabled QAction
    // ignores trigger(), so one enabled state governs mouse and keyboard.
    connect(actFrem, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actFremExecute(); }); });
    connect(actTilbage, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actTilbageExecute(); }); });
    connect(btnFrem, &QPushButton::clicked, actFrem, &QAction::trigger);
    connect(btnTilbage, &QPushButton::clicked, actTilbage, &QAction::trigger);
    // Connected only after the pages are added: the first addTab already emits currentChanged, and
    // pcGuideChange must not run before the buttons and actions exist.
    connect(pcGuide, &QTabWidget::currentChanged, this,
            [this] { shell::showErrorsOf([this] { pcGuideChange(); }); });

    // The two short timers wait for a pause in typing so that not every key runs a query; the long
    // one gives the register time to answer.
    tiTjekInitialer = guideTimer(this, "tiTjekInitialer", 200);
    tiPostnr = guideTimer(this, "tiPostnr", 200);
    tiCprDirekte = guideTimer(this, "tiCprDirekte", 2000);
    connect(tiTjekInitialer, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { tiTjekInitialerTimer(); }); });
    connect(tiPostnr, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { tiPostnrTimer(); }); });
    connect(tiCprDirekte, &QTimer::timeout, this,
            [this] { shell::showErrorsOf([this] { tiCprDirekteTimer(); }); });

    // textChanged fires on each change of the text, so the colour always follows the content. The
    // valid colour is taken from the form's own palette, because the field's palette may hold the
    // invalid colour from the previous change.
    connect(edCPR, &QLineEdit::textChanged, this, [this](const QString &text) {
        QPalette palette = edCPR->palette();
        palette.setColor(QPalette::Base, CprTextValid(text) ? this->palette().color(QPalette::Base)
                                                            : InvalidCprColour());
        edCPR->setPalette(palette);
        ActionList1Update();
    });
    // Leaving the field runs the same handler as typing. For an unchanged number CheckCprInUse
    // then answers from its remembered result instead of a new query.
    connect(edCPR, &QLineEdit::textEdited, this,
            [this] { shell::showErrorsOf([this] { edCPRChanged(); }); });
    connect(edCPR, &QLineEdit::editingFinished, this,
            [this] { shell::showErrorsOf([this] { edCPRChanged(); }); });
    connect(cbOpdaterFraCpr, &QCheckBox::toggled, this, [this] { ActionList1Update(); });
    // FindPerson fills the names with setText, which does not emit editingFinished, so its callers
    // ask for the suggestions themselves.
    for (QLineEdit *name : {edFornavn, edEfternavn})
        connect(name, &QLineEdit::editingFinished, this,
                [this] { shell::showErrorsOf([this] { SuggestInitialer(); }); });
    connect(cbInitialer->lineEdit(), &QLineEdit::textEdited, tiTjekInitialer,
            qOverload<>(&QTimer::start));
    // Picking a suggestion from the list does not emit textEdited, so leaving the box starts the
    // check for that case.
    connect(cbInitialer->lineEdit(), &QLineEdit::editingFinished, tiTjekInitialer,
            qOverload<>(&QTimer::start));
    // Only typing starts this lookup. When FindPerson sets the postal code, it fills in the town
    // from its own query.
    connect(edPostnr, &QLineEdit::textEdited, tiPostnr, qOverload<>(&QTimer::start));
}

// Runs FormShow once for each change from hidden to visible. The state is read before the base
// call, since isVisible() could already be true after it.
void TfrmOpretLaererGuide::setVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    TBaseForm::setVisible(visible);
    if (showing)
        shell::showErrorsOf([this] { FormShow(); });
}

void TfrmOpretLaererGuide::FormShow()
{
    lblInitialerIBrug->hide();
    pcGuide->setCurrentIndex(GuideNavnCpr);
    dxRoller->first();
    // Comes after the page is set, because a page change runs pcGuideChange, which would move the
    // focus to the first name.
    edCPR->setFocus();
    ActionList1Update();
}

// Fills the role table with every role unticked. Roles with WS10 = 1 get a star, so "Vikar" is
// shown as "Vikar*", which is the mark that the note below the grid explains.
void TfrmOpretLaererGuide::LoadRoller()
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT PG.ID, CASE WHEN (PG.WS10 = 1) THEN PG.BETEGNELSE || '*' "
                               "ELSE PG.BETEGNELSE END AS BETEGNELSE, PG.WS10 FROM "
                               "PERSONALE_GRUPPE PG ORDER BY BETEGNELSE, WS10"));
    // Emptying first lets the method be called again without doubling the roles.
    dxRoller->emptyTable();
    for (q.execQuery(); !q.eof(); q.next()) {
        dxRoller->append();
        dxRoller->setFieldValue(QStringLiteral("VALGT"), 0);
        dxRoller->setFieldValue(QStringLiteral("Betegnelse"),
                                q.fieldByName(QStringLiteral("BETEGNELSE")).asString());
        dxRoller->setFieldValue(QStringLiteral("ID"),
                                q.fieldByName(QStringLiteral("ID")).asInteger());
        dxRoller->setFieldValue(QStringLiteral("WS10"),
                                q.fieldByName(QStringLiteral("WS10")).asInteger() == 1);
        dxRoller->post();
    }
    dxRoller->first();
}

// The masked text keeps its hyphen and drops unfilled places: with only 123 typed the field reads
// "123-", and this returns "123". A complete number has ten digits.
QString TfrmOpretLaererGuide::cprDigits() const
{
    return TPersonNummerHelper::DigitsOnly(edCPR->text());
}

// The one place where navigation is enabled or disabled. The buttons are not bound to the actions,
// so their state is copied by hand.
void TfrmOpretLaererGuide::ActionList1Update()
{
    const int side = pcGuide->currentIndex();
    actTilbage->setEnabled(side > GuideNavnCpr);
    actFrem->setEnabled(
        GuideFremEnabled(InitialerAccepteret, CprIBrug, cbOpdaterFraCpr->isChecked(), cprDigits()));
    btnTilbage->setEnabled(actTilbage->isEnabled());
    btnFrem->setEnabled(actFrem->isEnabled());
}

// The order matters: CheckCprInUse sets CprIBrug, and only a number that is not yet on this
// school's staff is looked up and allowed to fill the fields.
void TfrmOpretLaererGuide::edCPRChanged()
{
    CheckCprInUse();
    if (!CprIBrug)
        LookupPerson();
    ActionList1Update();
}

// Looks for a staff member of this school with the typed number. The last number asked for and its
// answer are remembered, so the query runs only when ten digits differ from that number.
void TfrmOpretLaererGuide::CheckCprInUse()
{
    const QString digits = cprDigits();
    if (digits.size() == 10 && digits != cprKontrolleret) {
        db::Query q(
            DM().pFIBDatabase, DM().pFIBTransactionRead,
            QStringLiteral("SELECT FIRST 1 1 FROM LARER WHERE CPRNR = :CPRNR AND SKOLE_ID = "
                           ":SKOLE_ID"));
        q.setParam(QStringLiteral("CPRNR"), digits);
        q.setParam(QStringLiteral("SKOLE_ID"), skoleId);
        q.execQuery();
        cprKontrolleret = digits;
        cprKontrolleretIBrug = !q.eof();
    }
    // The remembered answer counts only while the field still holds that number. Deleting one
    // digit leaves nine, which clears the flag and hides the label; typing the digit again
    // restores both without a query.
    CprIBrug = digits.size() == 10 && digits == cprKontrolleret && cprKontrolleretIBrug;
    lblCprIBrug->setVisible(CprIBrug);
}

// Tries the local persons first and asks the CPR register only when the number is unknown there
// and the school is a private school. The register's answer is not awaited here; tiCprDirekteTimer
// picks it up.
void TfrmOpretLaererGuide::LookupPerson()
{
    const QString digits = cprDigits();
    if (digits.size() != 10 || !GuideSkalSlaaOp(digits, sidstSlaaetOp))
        return;
    // Noted before the search, so a number that is not found also counts as looked up.
    sidstSlaaetOp = digits;
    if (FindPerson(digits)) {
        SuggestInitialer();
        return;
    }
    // A number asked for earlier is not requested again, even if that call failed, because it
    // enters the set before the call.
    if (!Bruger().Skole || !Bruger().Skole->IsPrivateSchool() || anmodetRegister.contains(digits))
        return;
    // One request per number; the answer is looked for after the register's usual two seconds
    // while the window stays usable.
    anmodetRegister.insert(digits);
    {
        shell::BusyCursor busy;
        try {
            PupilPrintData().CreateCprService()->CallCprDirekte(digits);
        } catch (const std::exception &) {
            // The person can still be typed in by hand.
        }
    }
    // Only the latest number is waited for: a new request overwrites it and restarts the two
    // seconds. This also happens after a failed call, which costs just one more local search.
    venterPaaRegister = digits;
    tiCprDirekte->start();
}

// Searches the local persons once more for the number sent to the register. If it is still
// missing, the fields stay as they are and no further attempt is scheduled.
void TfrmOpretLaererGuide::tiCprDirekteTimer()
{
    tiCprDirekte->stop();
    const QString digits = venterPaaRegister;
    venterPaaRegister.clear();
    // The user may have changed the number during the wait; filling in the earlier person's data
    // would then mix two people.
    if (digits.isEmpty() || digits != cprDigits())
        return;
    if (FindPerson(digits))
        SuggestInitialer();
    ActionList1Update();
}

// Searches all persons, not just this school's staff, so someone known from elsewhere can be
// reused. A hit overwrites the name, address and contact fields; a miss returns false and leaves
// them untouched. The LEFT JOIN keeps a person whose postal code is missing from TPOSTBY.
bool TfrmOpretLaererGuide::FindPerson(const QString &Cpr)
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT P.ID, P.FORNAVN, P.EFTERNAVN, P.CONVN, P.ADRESSE1, "
                               "P.ADRESSE2, P.POSTNR, PB.BYNAVN, P.TLF_HJEM, P.TLF_MOBIL, P.EMAIL, "
                               "P.EMAIL_ARB, P.TLFNRBESK FROM TPERSON P LEFT JOIN TPOSTBY PB ON "
                               "PB.POSTNR = P.POSTNR WHERE P.CPRNR = :CPRNR"));
    q.setParam(QStringLiteral("CPRNR"), Cpr);
    q.execQuery();
    if (q.eof())
        return false;
    const auto text = [&q](const char *field) {
        return q.fieldByName(QLatin1String(field)).asString();
    };
    edFornavn->setText(text("FORNAVN"));
    edEfternavn->setText(text("EFTERNAVN"));
    edAdresse->setText(text("ADRESSE1"));
    edAdresse2->setText(text("ADRESSE2"));
    edPostnr->setText(text("POSTNR"));
    edConvn->setText(text("CONVN"));
    edBy->setText(text("BYNAVN"));
    edTlfHjem->setText(text("TLF_HJEM"));
    edTlfMobil->setText(text("TLF_MOBIL"));
    edEmail->setText(text("EMAIL"));
    edEmailArb->setText(text("EMAIL_ARB"));
    if (q.fieldByName(QStringLiteral("TLFNRBESK")).asInteger() == 1)
        cbHemmeligt->setChecked(true);
    return true;
}

// Needs both names; with one of them blank the initials stay as they are. Otherwise the contents
// of the box are replaced by the database's suggestions for this school.
void TfrmOpretLaererGuide::SuggestInitialer()
{
    const QString fornavn = edFornavn->text().trimmed();
    const QString efternavn = edEfternavn->text().trimmed();
    if (fornavn.isEmpty() || efternavn.isEmpty())
        return;
    cbInitialer->clear();
    cbInitialer->setEditText(QString());
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT INITIALER FROM FORSLAA_PERSONALE_INITIALER(:SKOLEID, "
                               ":FORNAVN, :EFTERNAVN)"));
    q.setParam(QStringLiteral("SKOLEID"), skoleId);
    q.setParam(QStringLiteral("FORNAVN"), fornavn);
    q.setParam(QStringLiteral("EFTERNAVN"), efternavn);
    for (q.execQuery(); !q.eof(); q.next())
        cbInitialer->addItem(q.fieldByName(QStringLiteral("INITIALER")).asString());
    // The first suggestion is chosen and accepted at once, since selecting it in code does not
    // start the check timer.
    if (cbInitialer->count() > 0) {
        cbInitialer->setCurrentIndex(0);
        InitialerAccepteret = true;
        lblInitialerIBrug->hide();
    }
    ActionList1Update();
}

void TfrmOpretLaererGuide::tiTjekInitialerTimer()
{
    tiTjekInitialer->stop();
    const QString initialer = cbInitialer->currentText();
    if (initialer.isEmpty()) {
        // A staff member without initials could not be saved in the staff window afterwards.
        InitialerAccepteret = false;
        lblInitialerIBrug->hide();
    } else {
        // Initials need to be free only within this school, which is why the school id goes along.
        InitialerAccepteret =
            PersonaleRepository.IsInitialerFree(DM().pFIBTransactionRead, skoleId, initialer);
        lblInitialerIBrug->setVisible(!InitialerAccepteret);
    }
    ActionList1Update();
}

// Shows the town for the typed postal code. An empty or unknown code clears it, so the town of an
// earlier code never remains beside a new one.
void TfrmOpretLaererGuide::tiPostnrTimer()
{
    tiPostnr->stop();
    const QString postnr = edPostnr->text().trimmed();
    QString by;
    if (!postnr.isEmpty()) {
        db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                    QStringLiteral("SELECT P.BYNAVN FROM TPOSTBY P WHERE P.POSTNR = :POSTNR"));
        // The code is compared as a number, so "0800" is searched for as 800.
        q.setParam(QStringLiteral("POSTNR"), postnr.toInt());
        q.execQuery();
        if (!q.eof())
            by = q.fieldByName(QStringLiteral("BYNAVN")).asString();
    }
    // For display only: Opret stores the postal code and not the town.
    edBy->setText(by);
}

// Moves one page on, or creates the staff member from the roles page.
void TfrmOpretLaererGuide::actFremExecute()
{
    // The state is worked out again here so that the step rests on the current flags and not on an
    // earlier update.
    ActionList1Update();
    if (!actFrem->isEnabled())
        return;
    const int side = pcGuide->currentIndex();
    if (side == GuideRoller) {
        Opret();
        return;
    }
    pcGuide->setCurrentIndex(
        GuideNaesteSide(side, GuideSkipAdresse(cbOpdaterFraCpr->isChecked(), cprDigits())));
}

void TfrmOpretLaererGuide::actTilbageExecute()
{
    const int side = pcGuide->currentIndex();
    if (side == GuideNavnCpr)
        return;
    // Uses the same skip rule and inputs as the forward step, so both directions agree on whether
    // the address page is part of the route.
    pcGuide->setCurrentIndex(
        GuideForrigeSide(side, GuideSkipAdresse(cbOpdaterFraCpr->isChecked(), cprDigits())));
}

// Runs after each page change. On the roles page the forward button reads "&Opret", because its
// next click creates the staff member. The caption is set on both action and button, as the two
// are not bound together.
void TfrmOpretLaererGuide::pcGuideChange()
{
    const int side = pcGuide->currentIndex();
    const QString caption =
        side == GuideRoller ? QStringLiteral("&Opret") : QStringLiteral("&Frem");
    actFrem->setText(caption);
    btnFrem->setText(caption);
    switch (side) {
    case GuideNavnCpr:
        edFornavn->setFocus();
        break;
    case GuideAdresse:
        edAdresse->setFocus();
        break;
    case GuideKontakt:
        edTlfHjem->setFocus();
        break;
    default:
        cxgRoller->setFocus();
        break;
    }
    ActionList1Update();
}

// Finds or creates the person, adds the staff row for this school, then the ticked roles, and
// commits them together. An exception before the commit leaves NyLaererId unchanged and the dialog
// open.
void TfrmOpretLaererGuide::Opret()
{
    const QString cpr = cprDigits();
    const bool fraCpr = cbOpdaterFraCpr->isChecked();
    db::Transaction &tr = DM().pFIBTransactionWrite;
    int personId = 0;
    int laererId = 0;
    {
        db::TransactionGuard guard(tr);
        // Without a number no person is looked for: persons without CPR number are strangers.
        if (!cpr.isEmpty()) {
            db::Query q(DM().pFIBDatabase, tr,
                        QStringLiteral("SELECT ID FROM TPERSON P WHERE P.CPRNR = :CPR"));
            q.setParam(QStringLiteral("CPR"), cpr);
            q.execQuery();
            if (!q.eof())
                personId = q.fieldByName(QStringLiteral("ID")).asInteger();
        }
        if (personId == 0) {
            // Persons written with ids of their own may stand ahead of the generator.
            for (;;) {
                // Draws numbers until one is unused: if 501 and 502 are taken, the third round
                // settles on 503. Generator values in Firebird are not part of the transaction, so
                // a rollback does not give drawn numbers back.
                db::Query gen(DM().pFIBDatabase, tr,
                              QStringLiteral("SELECT GEN_ID(TPERSON_ID_GEN, 1) AS ID FROM TDUMMY"));
                gen.execQuery();
                personId = gen.fieldByName(QStringLiteral("ID")).asInteger();
                db::Query taken(DM().pFIBDatabase, tr,
                                QStringLiteral("SELECT 1 FROM TPERSON WHERE ID = :ID"));
                taken.setParam(QStringLiteral("ID"), personId);
                taken.execQuery();
                if (taken.eof())
                    break;
            }
            // With updating from CPR chosen, the name and address columns are left out of the
            // insert. The choice made here must match the block below that sets those six
            // parameters, or the statement and its parameters disagree.
            QString sql = QStringLiteral("INSERT INTO TPERSON (ID, CPRNR, CPR_AUTOUPDATE, "
                                         "TLFNRBESK, TLF_HJEM, TLF_MOBIL, EMAIL, EMAIL_ARB");
            sql += fraCpr ? QStringLiteral(") VALUES (:ID, :CPRNR, :CPR_AUTOUPDATE, :TLFNRBESK, "
                                           ":TLF_HJEM, :TLF_MOBIL, :EMAIL, :EMAIL_ARB)")
                          : QStringLiteral(", FORNAVN, EFTERNAVN, CONVN, ADRESSE1, ADRESSE2, "
                                           "POSTNR) VALUES (:ID, :CPRNR, :CPR_AUTOUPDATE, "
                                           ":TLFNRBESK, :TLF_HJEM, :TLF_MOBIL, :EMAIL, :EMAIL_ARB, "
                                           ":FORNAVN, :EFTERNAVN, :CONVN, :ADRESSE1, :ADRESSE2, "
                                           ":POSTNR)");
            db::Query ins(DM().pFIBDatabase, tr, sql);
            ins.setParam(QStringLiteral("ID"), personId);
            // A missing number is stored as NULL and not as an empty text, so such persons do not
            // share a value that a search by number could match.
            ins.setParam(QStringLiteral("CPRNR"), cpr.isEmpty() ? QVariant() : QVariant(cpr));
            ins.setParam(QStringLiteral("CPR_AUTOUPDATE"), fraCpr ? 1 : 0);
            ins.setParam(QStringLiteral("TLFNRBESK"), cbHemmeligt->isChecked() ? 1 : 0);
            ins.setParam(QStringLiteral("TLF_HJEM"), PhoneColumnValue(edTlfHjem->text()));
            ins.setParam(QStringLiteral("TLF_MOBIL"), PhoneColumnValue(edTlfMobil->text()));
            ins.setParam(QStringLiteral("EMAIL"), edEmail->text());
            ins.setParam(QStringLiteral("EMAIL_ARB"), edEmailArb->text());
            if (!fraCpr) {
                const QString postnr = edPostnr->text().trimmed();
                ins.setParam(QStringLiteral("FORNAVN"), edFornavn->text());
                ins.setParam(QStringLiteral("EFTERNAVN"), edEfternavn->text());
                ins.setParam(QStringLiteral("CONVN"), edConvn->text());
                ins.setParam(QStringLiteral("ADRESSE1"), edAdresse->text());
                ins.setParam(QStringLiteral("ADRESSE2"), edAdresse2->text());
                // An empty postal code becomes NULL; toInt() would turn it into 0.
                ins.setParam(QStringLiteral("POSTNR"),
                             postnr.isEmpty() ? QVariant() : QVariant(postnr.toInt()));
            }
            ins.execQuery();
        }
        {
            // The id is passed as NULL and read back through RETURNING, since the role rows, the
            // audit record and NyLaererId need it.
            db::Query ins(DM().pFIBDatabase, tr,
                          QStringLiteral("INSERT INTO LARERX (ID, INITIALER, PERSON_ID, SKOLE_ID, "
                                         "AKTIV) VALUES (NULL, :INITIALER, :PERSON_ID, :SKOLE_ID, "
                                         "1) RETURNING (ID)"));
            ins.setParam(QStringLiteral("INITIALER"), cbInitialer->currentText());
            ins.setParam(QStringLiteral("PERSON_ID"), personId);
            ins.setParam(QStringLiteral("SKOLE_ID"), skoleId);
            ins.execQuery();
            laererId = ins.fieldByName(QStringLiteral("ID")).asInteger();
        }
        // Reads the rows by index, which leaves the table's current record where it is. Ticking no
        // role is allowed and simply writes no rows here.
        const memtable::MemTable &roller = *dxRoller;
        for (int r = 0; r < roller.recordCount(); ++r) {
            if (roller.value(r, roller.fieldIndex("VALGT")).toInt() != 1)
                continue;
            db::Query ins(DM().pFIBDatabase, tr,
                          QStringLiteral("INSERT INTO PERSONALE_GRUPPE_TIL_LAERER "
                                         "(PERSONALE_GRUPPE_ID, LAERER_ID) VALUES "
                                         "(:PERSONALE_GRUPPE_ID, :LAERER_ID)"));
            ins.setParam(QStringLiteral("PERSONALE_GRUPPE_ID"),
                         roller.value(r, roller.fieldIndex("ID")).toInt());
            ins.setParam(QStringLiteral("LAERER_ID"), laererId);
            ins.execQuery();
        }
        guard.commit();
    }
    // Set only after the commit, so it never names a staff member that was not stored.
    NyLaererId = laererId;
    // Placed after the commit so that a subscription is requested only for a stored person. It
    // also requires that updating from CPR was chosen and that the number passes the validity
    // check.
    if (fraCpr && TPersonNummerHelper::IsValid(cpr))
        PupilPrintData().CreateCprService()->OpdaterAbonnement(true, personId, cpr, QString());
    // Nothing is logged when no record is created. The record is moved into SendAuditLog and must
    // not be used after that.
    if (auto record = CreateAuditLogEx(QStringLiteral("Opret af lærer"),
                                       QStringLiteral("Opret af lærer (id: %1) for person (id: %2)")
                                           .arg(laererId)
                                           .arg(personId))) {
        record->AddField(QStringLiteral("PersonId"), QString::number(personId));
        record->AddField(QStringLiteral("LaererID"), QString::number(laererId));
        LogRepository.SendAuditLog(std::move(record));
    }
    accept();
}

// Escape cancels without writing anything. Alt with an arrow key navigates, and those keys stop
// here even when the action is disabled, so the base form does not react to them as well.
void TfrmOpretLaererGuide::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (Event->modifiers() & Qt::AltModifier) {
        if (Event->key() == Qt::Key_Right) {
            actFrem->trigger();
            return;
        }
        if (Event->key() == Qt::Key_Left) {
            if (actTilbage->isEnabled())
                actTilbage->trigger();
            return;
        }
    }
    TBaseForm::keyPressEvent(Event);
}
