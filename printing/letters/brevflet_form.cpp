/*
 * Shows the window where persons are ticked and merged into a Word document. ShowBrevflet hands
 * over the person ids, and the first show loads field names, rows and the user's stored choices.
 * The "Flet til" buttons decide whether the rows are the persons themselves or their relations,
 * and a switch loads both names and rows again. OK compares the document's fields with Feltnavne,
 * turns the ticked rows of dsPersonerMem into data lines and gives them to FletteMotor.
 * FletteMotor.Dokument, not the text in the edit, tells whether there is a document to merge.
 */
#include "printing/letters/brevflet_form.h"

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/log/log_repository.h"
#include "core/user/bruger.h"
#include "printing/letters/brevflet_rules.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"
#include "shell/modal_runner.h"
#include "shell/save_dialog.h"

#include <QApplication>
#include <QBrush>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString caption = QStringLiteral("Vindrop Zop");
// The numbers hold red in the lowest byte: 9803995 is 0x9598DB, which gives red DB, green 98 and
// blue 95.
const QColor red = QColor(0xDB, 0x98, 0x95);   // 9803995 as the toolkit's BGR value
const QColor green = QColor(0xAF, 0xDC, 0x94); // 9755823

// Ends in WHERE, so a condition must be appended before use. CHECKED is 1, so rows arrive ticked.
// ID and PERSON_ID are the same person here, unlike in relationSql.
const QString personSql = QStringLiteral(
    "SELECT   1 AS CHECKED, P.ID, P.ID AS PERSON_ID, P.CPRNR, P.FORNAVN, P.EFTERNAVN, "
    "P.ADRESSE1, COALESCE(P.ADRESSE2, '') AS ADRESSE2, P.POSTNR, PB.BYNAVN, (    select count(*) "
    "FROM BREVFLET_RELATION(p.id, '', 0, 0)  ) as AntalRelationer, P.FOEDDTO AS FOEDDATO FROM "
    "TPERSON P LEFT JOIN TPOSTBY PB ON PB.POSTNR = P.POSTNR WHERE ");
// ID is the pupil (BARN_ID) and PERSON_ID the relation, so a pupil with two relations gives two
// rows with the same ID. The count is -1, which PersonModel takes as "no count" and shows without
// red or green. The column names must match those of personSql, since both fill the same grid.
const QString relationSql = QStringLiteral(
    "SELECT 1 AS CHECKED, BARN_ID AS ID, PERSON_ID, CPRNR, FORNAVN, EFTERNAVN, ADRESSE1, "
    "COALESCE(ADRESSE2, '') AS ADRESSE2, POSTNR, BYNAVN, -1 as AntalRelationer, FOEDDATO  FROM "
    "BREVFLET_RELATION(:ELEV_IDS, :EXCLUDE_PERSON_ID_LISTE, :KUN_1_VED_SAMBOENDE, "
    ":KUN_1_VED_SAMBOENDE_KON, :WORKDATE) ");
// The ids go in as a parameter, a batch at a time (a text parameter holds at most 32765
// characters, and no id may be cut).
const QString personLinesSql = QStringLiteral(
    "EXECUTE BLOCK (PERSON_IDS VARCHAR(32765) = :PERSON_IDS, WORKDATE DATE = :WORKDATE) "
    "RETURNS (OUTLINE VARCHAR(16000)) AS DECLARE ID INTEGER; BEGIN "
    "FOR SELECT OUTLINE FROM EKSTRAKT_GENERIC(null, null, null, null, 1, 0, null) INTO :OUTLINE "
    "DO SUSPEND; "
    "FOR SELECT CAST(ELEMENT AS INTEGER) FROM SP_UTIL_COMMA_TEXT(:PERSON_IDS, ',', '\"') "
    "WHERE ELEMENT <> '' ORDER BY NR INTO :ID DO "
    "FOR SELECT OUTLINE FROM EKSTRAKT_GENERIC_HENT_OUTLINE(:ID, :WORKDATE, 1) INTO :OUTLINE DO "
    "SUSPEND; END");

// Qt keeps override cursors on a stack, so each set needs its restore. The destructor gives it on
// a throw as well, for instance when the merge fails.
class HourGlass
{
public:
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
};

// The person rows with their colours by the number of relations who receive post.
class PersonModel : public memtable::MemTableModel
{
public:
    using MemTableModel::MemTableModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The column is looked up by name at each call, since the table's fields are built again
        // with each load. Without the column, or with an invalid index, the base class answers
        // alone.
        const int antal = table() ? table()->fieldIndex(QStringLiteral("ANTALRELATIONER")) : -1;
        if (!index.isValid() || antal < 0)
            return MemTableModel::data(index, role);
        // Read through the base class with the edit role, so the blank text given below for -1
        // does not disturb the colour choice.
        const QVariant count = MemTableModel::data(this->index(index.row(), antal), Qt::EditRole);
        if (role == Qt::BackgroundRole) {
            if (count.toInt() == 0)
                return QBrush(red);
            if (count.toInt() > 0)
                return QBrush(green);
            // Reached for negative counts, the -1 of relation rows. They take the grid's ordinary
            // background from the styles, or no brush when that style is not defined.
            const auto style = DM().Styles.constFind(QStringLiteral("cxsGridBackground"));
            return style != DM().Styles.constEnd() ? QVariant(QBrush(style->Color)) : QVariant();
        }
        // The -1 is a marker and not a number for the user, so the cell is left blank.
        if (role == Qt::DisplayRole && index.column() == antal && count.toInt() == -1)
            return QString();
        return MemTableModel::data(index, role);
    }
};

QStringList outlinesOf(db::Query &query)
{
    QStringList outlines;
    query.execQuery();
    for (; !query.eof(); query.next())
        outlines << query.fieldByName(QStringLiteral("OUTLINE")).asString();
    // Closed after reading, because callers run the same query again with new parameters for the
    // next batch.
    query.close();
    return outlines;
}

// The colour goes into the style sheet as text: red becomes "#db9895". The legend uses the same
// constants as the rows, so the two cannot drift apart.
QLabel *legendLabel(const QString &text, const QColor &colour)
{
    auto *label = new QLabel(text);
    // A style sheet, since the standard look restyles palettes.
    label->setStyleSheet(QStringLiteral("background-color: %1; padding: 2px;").arg(colour.name()));
    return label;
}

} // namespace

// Builds the controls, sets their first state and only then connects the signals, so the initial
// setChecked calls start no loading. Nothing is read from the database here; that waits for
// FormShow, when PersonIds has been set.
TfrmBrevflet::TfrmBrevflet(QWidget *Owner)
    : TBaseForm(Owner)
    , dsPersoner(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
{
    setObjectName(QStringLiteral("frmBrevflet"));
    setWindowTitle(QStringLiteral("Brevflet"));
    dsPersonerMem.setObjectName(QStringLiteral("dsPersonerMem"));

    auto *layout = new QVBoxLayout(this);

    auto *documentRow = new QHBoxLayout;
    documentRow->addWidget(new QLabel(QStringLiteral("Word dokument:")));
    edtWordDokument = new QLineEdit;
    edtWordDokument->setObjectName(QStringLiteral("edtWordDokument"));
    documentRow->addWidget(edtWordDokument, 1);
    btnWordDokument = new QToolButton;
    btnWordDokument->setObjectName(QStringLiteral("btnWordDokument"));
    btnWordDokument->setText(QStringLiteral("..."));
    documentRow->addWidget(btnWordDokument);
    layout->addLayout(documentRow);

    auto *options = new QHBoxLayout;
    rbgFletTil = new QGroupBox(QStringLiteral("Flet til"));
    rbgFletTil->setObjectName(QStringLiteral("rbgFletTil"));
    auto *fletTil = new QVBoxLayout(rbgFletTil);
    rbValgtePersoner = new QRadioButton(QStringLiteral("Valgte personer"));
    rbValgtePersoner->setObjectName(QStringLiteral("rbValgtePersoner"));
    rbValgtePersoner->setChecked(true);
    rbRelationer = new QRadioButton(QStringLiteral("Valgte elevers relationer der modtager post"));
    rbRelationer->setObjectName(QStringLiteral("rbRelationer"));
    fletTil->addWidget(rbValgtePersoner);
    fletTil->addWidget(rbRelationer);
    chkSamboendeForaeldre =
        new QCheckBox(QStringLiteral("Ved 2 samboende forældre, flet kun til 1"));
    chkSamboendeForaeldre->setObjectName(QStringLiteral("chkSamboendeForaeldre"));
    fletTil->addWidget(chkSamboendeForaeldre);
    auto *morFar = new QHBoxLayout;
    rbMor = new QRadioButton(QStringLiteral("Mor"));
    rbMor->setObjectName(QStringLiteral("rbMor"));
    rbMor->setChecked(true);
    rbFar = new QRadioButton(QStringLiteral("Far"));
    rbFar->setObjectName(QStringLiteral("rbFar"));
    // Radio buttons with the same parent exclude each other. All four sit in rbgFletTil, so
    // without a group of their own a choice of Mor or Far would clear the choice between persons
    // and relations.
    auto *morFarGroup = new QButtonGroup(this);
    morFarGroup->addButton(rbMor);
    morFarGroup->addButton(rbFar);
    morFar->addWidget(rbMor);
    morFar->addWidget(rbFar);
    morFar->addStretch();
    fletTil->addLayout(morFar);
    options->addWidget(rbgFletTil);

    auto *doc2mail = new QVBoxLayout;
    chkIndsaetDoc2Mail = new QCheckBox(QStringLiteral("Indsæt Doc2Mail metadata"));
    chkIndsaetDoc2Mail->setObjectName(QStringLiteral("chkIndsaetDoc2Mail"));
    doc2mail->addWidget(chkIndsaetDoc2Mail);
    auto *heading = new QHBoxLayout;
    lblOverskrift = new QLabel(QStringLiteral("Overskrift:"));
    lblOverskrift->setObjectName(QStringLiteral("lblOverskrift"));
    edtOverskrift = new QLineEdit;
    edtOverskrift->setObjectName(QStringLiteral("edtOverskrift"));
    heading->addWidget(lblOverskrift);
    heading->addWidget(edtOverskrift, 1);
    doc2mail->addLayout(heading);
    doc2mail->addStretch();
    options->addLayout(doc2mail, 1);
    layout->addLayout(options);

    grdPersoner = new grid::GridView;
    grdPersoner->setObjectName(QStringLiteral("grdPersoner"));
    grdPersoner->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid::Column checked(QStringLiteral("CHECKED"), QStringLiteral(" "));
    checked.checkBox = true;
    grdPersoner->setColumns(
        {checked,
         {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
         {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
         {QStringLiteral("ADRESSE1"), QStringLiteral("Adresse")},
         {QStringLiteral("ADRESSE2"), QStringLiteral("Adresse2")},
         {QStringLiteral("POSTNR"), QStringLiteral("Postnr")},
         {QStringLiteral("BYNAVN"), QStringLiteral("By")},
         {QStringLiteral("FOEDDATO"), QStringLiteral("Fødselsdato"), QStringLiteral("dd-MM-yyyy")},
         {QStringLiteral("CPRNR"), QStringLiteral("CPR-nr."), {}, false},
         {QStringLiteral("ANTALRELATIONER"), QStringLiteral("Antal relationer"), {}, false}});
    grdPersoner->setKeyField(QStringLiteral("ID"));
    // With this policy Qt builds the context menu from the grid's own actions, so adding the two
    // actions is all that is needed.
    grdPersoner->setContextMenuPolicy(Qt::ActionsContextMenu);
    mniVaelgAlle = new QAction(QStringLiteral("Vælg alle"), grdPersoner);
    mniVaelgAlle->setObjectName(QStringLiteral("mniVaelgAlle"));
    mniVaelgIngen = new QAction(QStringLiteral("Vælg ingen"), grdPersoner);
    mniVaelgIngen->setObjectName(QStringLiteral("mniVaelgIngen"));
    grdPersoner->addAction(mniVaelgAlle);
    grdPersoner->addAction(mniVaelgIngen);
    model = std::make_unique<PersonModel>(&dsPersonerMem);
    grdPersoner->setSourceModel(model.get());
    layout->addWidget(grdPersoner, 1);

    auto *bottom = new QHBoxLayout;
    auto *fields = new QVBoxLayout;
    fields->addWidget(new QLabel(
        QStringLiteral("Nedenstående felter kan bruges som flettefelter i Word dokument:")));
    edtFlettefelter = new QPlainTextEdit;
    edtFlettefelter->setObjectName(QStringLiteral("edtFlettefelter"));
    edtFlettefelter->setReadOnly(true);
    fields->addWidget(edtFlettefelter);
    bottom->addLayout(fields, 1);
    auto *legend = new QGroupBox(QStringLiteral("Farveforklaring"));
    legend->setObjectName(QStringLiteral("grpFarveforklaring"));
    auto *legendLayout = new QVBoxLayout(legend);
    legendLayout->addWidget(
        legendLabel(QStringLiteral("Ingen Relation(er) som modtager post"), red));
    legendLayout->addWidget(
        legendLabel(QStringLiteral("Har Relation(er) som modtager post"), green));
    legendLayout->addStretch();
    bottom->addWidget(legend);
    layout->addLayout(bottom);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"));
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);
    resize(900, 600);

    chkSamboendeForaeldre->hide();
    rbMor->hide();
    rbFar->hide();
    chkSamboendeForaeldre->setEnabled(false);
    // Brings the dependent controls in line with the first state by hand, since no signal is
    // connected yet.
    UpdateMorFar();
    chkIndsaetDoc2MailPropertiesChange();

    // Wraps a handler so that its errors are shown to the user. Qt does not support exceptions
    // that leave a slot, so a handler that reads the database or a document must be connected
    // through this.
    const auto handled = [](auto handler) { return [handler] { dialogs::showErrorsOf(handler); }; };
    connect(btnWordDokument, &QToolButton::clicked, this,
            handled([this] { edtWordDokumentPropertiesButtonClick(); }));
    connect(edtWordDokument, &QLineEdit::editingFinished, this,
            handled([this] { edtWordDokumentPropertiesEditValueChanged(); }));
    // One of the two buttons is enough: they exclude each other, so rbRelationer toggles once at
    // each switch. Connecting both would load the persons twice.
    connect(rbRelationer, &QRadioButton::toggled, this,
            handled([this] { rbgFletTilPropertiesChange(); }));
    connect(chkSamboendeForaeldre, &QCheckBox::toggled, this,
            handled([this] { chkSamboendeForaeldrePropertiesChange(); }));
    // Uses clicked and not toggled, as a change from Mor to Far toggles both buttons and would
    // load the rows twice.
    connect(rbMor, &QRadioButton::clicked, this,
            handled([this] { chkSamboendeForaeldrePropertiesChange(); }));
    connect(rbFar, &QRadioButton::clicked, this,
            handled([this] { chkSamboendeForaeldrePropertiesChange(); }));
    connect(chkIndsaetDoc2Mail, &QCheckBox::toggled, this,
            [this] { chkIndsaetDoc2MailPropertiesChange(); });
    connect(edtOverskrift, &QLineEdit::textChanged, this, [this] { UpdateOKState(); });
    connect(mniVaelgAlle, &QAction::triggered, this, [this] { mniVaelgAlleClick(); });
    connect(mniVaelgIngen, &QAction::triggered, this, [this] { mniVaelgIngenClick(); });
    connect(btnOK, &QPushButton::clicked, this, handled([this] { btnOKClick(); }));
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmBrevflet::~TfrmBrevflet()
{
    // The model is a member and is destroyed before the base class deletes the child widgets. The
    // grid must let go of it here, or it would be left with a dangling pointer.
    grdPersoner->setSourceModel(nullptr);
}

// 0 means the chosen persons, 1 their relations. The loading, the field names and the merge lines
// all branch on this number, and SetFletTil takes the same values.
int TfrmBrevflet::FletTil() const
{
    return rbRelationer->isChecked() ? 1 : 0;
}

void TfrmBrevflet::SetFletTil(int Index)
{
    (Index == 1 ? rbRelationer : rbValgtePersoner)->setChecked(true);
}

QString TfrmBrevflet::DocumentText() const
{
    return edtWordDokument->text().trimmed();
}

void TfrmBrevflet::SetWordDokument(const QString &Path)
{
    // setText does not emit editingFinished, so the handler has to be called directly below.
    edtWordDokument->setText(Path);
    lastDocument.clear(); // a chosen file is read again: it may have been mended meanwhile
    edtWordDokumentPropertiesEditValueChanged();
}

void TfrmBrevflet::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    // A window can get several show events, for instance when it is hidden and shown again.
    // Loading twice would throw away the user's ticks.
    if (shownOnce)
        return;
    // Set before FormShow runs, so neither an error in it nor a message box it opens can make it
    // start again.
    shownOnce = true;
    dialogs::showErrorsOf([this] { FormShow(); });
}

void TfrmBrevflet::FormShow()
{
    WordFundet = TBrevflet::WordInstalleret();
    if (!WordFundet)
        Dialogs().showMessage(QStringLiteral("Microsoft Word blev ikke fundet på computeren"),
                              caption, dialogs::MessageKind::Error);
    // PersonIds must be in place by now. Errors from the loading end up in showEvent, and the
    // steps after the failing one are then skipped.
    IndlaesFeltnavne();
    IndlaesPersoner();
    chkIndsaetDoc2Mail->setChecked(
        DM().GetUserSetting(QStringLiteral("BREVFLET_DOC2MAIL"), QStringLiteral("0")) == "1");
    const QString stored = DM().GetUserSetting(QStringLiteral("BREVFLET_DOKUMENT"));
    // A stored document that has since been moved or deleted is passed over quietly, so the window
    // does not open with an error about a file the user did not just choose.
    if (!stored.isEmpty() && QFileInfo(stored).isFile())
        SetWordDokument(stored);
    UpdateOKState();
}

// QDialog sends accept, reject and the close button through done, so the settings are stored on
// Annuller as well as on OK.
void TfrmBrevflet::done(int result)
{
    // The settings are kept even when storing them fails; the window closes either way.
    dialogs::showErrorsOf([this] {
        DM().SetUserSetting(QStringLiteral("BREVFLET_DOC2MAIL"), chkIndsaetDoc2Mail->isChecked()
                                                                     ? QStringLiteral("1")
                                                                     : QStringLiteral("0"));
        // A path of more than 100 characters is not stored, and the earlier setting then stays. An
        // empty edit is stored and so clears the setting.
        if (DocumentText().size() <= 100)
            DM().SetUserSetting(QStringLiteral("BREVFLET_DOKUMENT"), DocumentText());
    });
    TBaseForm::done(result);
}

void TfrmBrevflet::edtWordDokumentPropertiesButtonClick()
{
    shell::SaveDialogRequest request;
    // Old .doc files can be picked too; FletteMotor refuses them with a message that tells the
    // user to save as .docx.
    request.filter = QStringLiteral("Word documents|*.docx;*.doc");
    request.fileName = DocumentText();
    // Without a choice the edit and the document already read stay as they are.
    if (const auto choice = SaveDialogs().askOpenFileName(request))
        SetWordDokument(choice->fileName);
}

void TfrmBrevflet::edtWordDokumentPropertiesEditValueChanged()
{
    const QString path = DocumentText();
    // Leaving the edit without a change reads nothing again (nor repeats an error).
    if (path == lastDocument && !path.isEmpty())
        return;
    // Remembered before the reading, so a path that fails counts as tried and merely leaving the
    // edit again does not repeat the message. SetWordDokument clears it to force a new reading.
    lastDocument = path;
    try {
        // A throw leaves FletteMotor.Dokument at the earlier path, so the handler below sets an
        // empty one. That second call reads no file and so cannot fail in the same way.
        FletteMotor.SetDokument(path);
    } catch (const std::exception &e) {
        // Nothing of a document that cannot be read stays behind, so OK cannot merge it.
        FletteMotor.SetDokument({});
        UpdateOKState();
        Dialogs().showMessage(QString::fromStdString(e.what()), caption,
                              dialogs::MessageKind::Error);
        return;
    }
    UpdateOKState();
}

void TfrmBrevflet::rbgFletTilPropertiesChange()
{
    // Living together matters only for relations, so the box is enabled in that mode alone. This
    // must come before IndlaesPersoner, which reads the enabled state.
    chkSamboendeForaeldre->setEnabled(FletTil() == 1);
    UpdateMorFar();
    IndlaesPersoner();
    // The two modes offer different merge fields. The new names must be loaded before
    // KontrollerFelter, which compares the document with Feltnavne.
    IndlaesFeltnavne();
    if (!FletteMotor.Dokument.isEmpty())
        KontrollerFelter();
}

void TfrmBrevflet::chkSamboendeForaeldrePropertiesChange()
{
    UpdateMorFar();
    IndlaesPersoner();
}

void TfrmBrevflet::chkIndsaetDoc2MailPropertiesChange()
{
    lblOverskrift->setEnabled(chkIndsaetDoc2Mail->isChecked());
    edtOverskrift->setEnabled(chkIndsaetDoc2Mail->isChecked());
    UpdateOKState();
}

void TfrmBrevflet::UpdateMorFar()
{
    // Mor or Far is a question only when the box is both enabled and ticked. A tick that remains
    // while the box is disabled does not count.
    const bool on = chkSamboendeForaeldre->isEnabled() && chkSamboendeForaeldre->isChecked();
    rbMor->setEnabled(on);
    rbFar->setEnabled(on);
}

void TfrmBrevflet::UpdateOKState()
{
    // Dokument is filled only after a successful reading, so a mistyped path keeps OK disabled.
    // With Doc2Mail ticked a heading is required too, and one of spaces alone does not count.
    // Whatever changes one of these conditions must call this method.
    btnOK->setEnabled(
        WordFundet && !FletteMotor.Dokument.isEmpty() &&
        (!chkIndsaetDoc2Mail->isChecked() || !edtOverskrift->text().trimmed().isEmpty()));
}

void TfrmBrevflet::SetAllChecked(int Value)
{
    if (!dsPersonerMem.active())
        return;
    // The loop moves the table's current record, so it is noted here and put back at the end.
    // Records count from 0, and a negative number means there is no current one to go back to.
    const int current = dsPersonerMem.recNo();
    for (int row = 0; row < dsPersonerMem.recordCount(); ++row) {
        dsPersonerMem.setRecNo(row);
        dsPersonerMem.edit();
        dsPersonerMem.setFieldValue(QStringLiteral("CHECKED"), Value);
        dsPersonerMem.post();
    }
    if (current >= 0)
        dsPersonerMem.setRecNo(current);
}

void TfrmBrevflet::IndlaesFeltnavne()
{
    // The first outline holds the field names in either mode, and only that one is used. No
    // outline at all gives an empty list, and every field of the document then counts as missing.
    db::Query query(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                    FletTil() == 0
                        ? QStringLiteral("SELECT OUTLINE FROM EKSTRAKT_GENERIC(null, "
                                         "null, null, null, 1, 0, null)")
                        : QStringLiteral("SELECT OUTLINE FROM BREVFLET_RELATION_FELTER"));
    DM().pFIBTransactionRead.startIfNeeded();
    const QStringList outlines = outlinesOf(query);
    Feltnavne = outlines.isEmpty() ? QStringList() : letters::SplitOutline(outlines.first());
    edtFlettefelter->setPlainText(Feltnavne.join('\n'));
}

void TfrmBrevflet::IndlaesPersoner()
{
    DM().pFIBTransactionRead.startIfNeeded();
    // Relation mode leaves its tick behind when the user goes back to persons, so the enabled
    // state must be tested as well. HentRelationLinjer works out the same value.
    const bool kun1 = chkSamboendeForaeldre->isEnabled() && chkSamboendeForaeldre->isChecked();
    QStringList selects;
    if (FletTil() == 0) {
        const QString in = TDBHelper::BuildInClause(QStringLiteral("P.ID"), PersonIds);
        // An empty clause would leave personSql ending in a bare WHERE. Skipping it leads to the
        // empty grid further down.
        if (!in.isEmpty())
            selects << personSql + in;
    } else {
        // In relation mode selects holds lists of ids and not SQL. The loop below sets each list
        // as ELEV_IDS in the fixed relationSql.
        for (const QString &batch : letters::IdBatches(PersonIds))
            selects << batch;
    }
    dsPersonerMem.close();
    // Tells the first result from those added after it. If it is still true after the loop, no
    // select was run and the table has no columns yet.
    bool first = true;
    for (const QString &select : selects) {
        dsPersoner.close();
        if (FletTil() == 0) {
            dsPersoner.setSelectSQL(select);
        } else {
            dsPersoner.setSelectSQL(relationSql);
            dsPersoner.setParam(QStringLiteral("ELEV_IDS"), select);
            dsPersoner.setParam(QStringLiteral("EXCLUDE_PERSON_ID_LISTE"), QString());
            dsPersoner.setParam(QStringLiteral("KUN_1_VED_SAMBOENDE"), kun1 ? 1 : 0);
            // 1 stands for Mor and 2 for Far; HentRelationLinjer must send the same values.
            dsPersoner.setParam(QStringLiteral("KUN_1_VED_SAMBOENDE_KON"),
                                rbMor->isChecked() ? 1 : 2);
            dsPersoner.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        }
        dsPersoner.open();
        TDMCommon::CopyDataSetToMemData(dsPersoner, dsPersonerMem, !first);
        first = false;
        dsPersoner.close();
    }
    if (first) {
        // No persons: the grid still gets its columns.
        for (const char *name : {"CHECKED", "ID", "PERSON_ID", "ANTALRELATIONER", "POSTNR"})
            dsPersonerMem.addField(QLatin1String(name), memtable::FieldType::Integer);
        for (const char *name : {"CPRNR", "FORNAVN", "EFTERNAVN", "ADRESSE1", "ADRESSE2", "BYNAVN"})
            dsPersonerMem.addField(QLatin1String(name), memtable::FieldType::String);
        dsPersonerMem.addField(QStringLiteral("FOEDDATO"), memtable::FieldType::Date);
        dsPersonerMem.open();
    }
    // Comes after the loading and is repeated at each reload, as the grid may then show other
    // persons' CPR numbers.
    LogGridParagraf19(*grdPersoner, QStringLiteral("CPRNR"), LogRepository,
                      CreateParagraf19Log(QStringLiteral("Brevfletning")));
}

bool TfrmBrevflet::KontrollerFelter()
{
    // Compares with the names of the current mode, so a document accepted for persons can fail for
    // relations.
    const QStringList missing = FletteMotor.ManglendeFelter(Feltnavne);
    if (missing.isEmpty())
        return true;
    Dialogs().showMessage(QStringLiteral("Det valgte dokument indeholder felter som ikke kan "
                                         "bruges til brevfletning fra Vindrop Zop: ") +
                              '\r' + missing.join(','),
                          caption, dialogs::MessageKind::Error);
    return false;
}

void TfrmBrevflet::btnOKClick()
{
    if (FletteMotor.Dokument.isEmpty())
        return;
    // The order matters: nothing is fetched or written until the fields are found in order. The
    // window closes only on true, so with no person ticked, or on an error from the merge, it
    // stays open with the user's choices.
    if (KontrollerFelter() && UdfoerBrevflet())
        accept();
}

bool TfrmBrevflet::UdfoerBrevflet()
{
    QStringList ids;
    // Follows the order on the screen, so the persons' letters come in the order the user has
    // sorted them. For relations the list only shows whether anything is ticked;
    // HentRelationLinjer goes through the rows itself.
    for (int row : grdPersoner->sourceRowsInViewOrder())
        if (dsPersonerMem.value(row, dsPersonerMem.fieldIndex(QStringLiteral("CHECKED"))).toInt() ==
            1)
            ids << dsPersonerMem.value(row, dsPersonerMem.fieldIndex(QStringLiteral("ID")))
                       .toString();
    if (ids.isEmpty()) {
        Dialogs().showMessage(QStringLiteral("Ingen personer valgt"), caption,
                              dialogs::MessageKind::Error);
        return false;
    }
    // Made after the "Ingen personer valgt" message, so the wait cursor does not cover a dialog
    // the user must answer.
    HourGlass hourGlass;
    const QStringList lines = FletTil() == 0 ? HentPersonLinjer(ids) : HentRelationLinjer();
    // Handed over just before the merge, so FletteMotor uses the state of the controls at OK and
    // needs no updates while the user types.
    FletteMotor.IndsaetDoc2Mail = chkIndsaetDoc2Mail->isChecked();
    FletteMotor.Overskrift = edtOverskrift->text();
    FletteMotor.Flet(lines);
    return true;
}

QStringList TfrmBrevflet::HentPersonLinjer(const QStringList &Ids)
{
    DM().pFIBTransactionRead.startIfNeeded();
    db::Query qryEkstraktGeneric(&DM().pFIBDatabase, &DM().pFIBTransactionRead, personLinesSql);
    QStringList outlines;
    // One query serves all batches, with new parameters for each. If two batches return 4 and 3
    // outlines, each with its header, the second loses its first line and 6 remain: one header and
    // 5 lines of data.
    for (const QString &batch : letters::IdBatches(Ids)) {
        qryEkstraktGeneric.setParam(QStringLiteral("PERSON_IDS"), batch);
        qryEkstraktGeneric.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        QStringList found = outlinesOf(qryEkstraktGeneric);
        if (!outlines.isEmpty() && !found.isEmpty())
            found.removeFirst(); // every batch starts with the header
        outlines += found;
    }
    const QStringList lines = letters::PersonLines(outlines, Feltnavne);
    // The log record can be null, and then nothing is logged. It is made only after the lines have
    // been fetched, so a failed query logs no export.
    if (auto record = CreateParagraf19Log(QStringLiteral("Brevfletning"))) {
        record->AddField(QStringLiteral("merge_fields"), Feltnavne.join(','));
        LogPersonIdsParagraf19(Ids.join(','), 2, LogRepository, std::move(record));
    }
    return lines;
}

QStringList TfrmBrevflet::HentRelationLinjer()
{
    DM().pFIBTransactionRead.startIfNeeded();
    QList<letters::RelationRow> rows;
    QStringList tickedPersons;
    const int id = dsPersonerMem.fieldIndex(QStringLiteral("ID"));
    const int personId = dsPersonerMem.fieldIndex(QStringLiteral("PERSON_ID"));
    const int checkedField = dsPersonerMem.fieldIndex(QStringLiteral("CHECKED"));
    // Unticked rows are collected too. The database finds the relations again from the pupils'
    // ids, so RelationBatches needs to know whom to leave out as well as whom to include.
    for (int row : grdPersoner->sourceRowsInViewOrder()) {
        const bool checked = dsPersonerMem.value(row, checkedField).toInt() == 1;
        rows.append({dsPersonerMem.value(row, id).toString(),
                     dsPersonerMem.value(row, personId).toString(), checked});
        // A person related to two ticked pupils has two rows, but goes into the log once.
        if (checked && !tickedPersons.contains(rows.last().personId))
            tickedPersons << rows.last().personId;
    }

    QStringList lines;
    db::Query felter(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                     QStringLiteral(" SELECT OUTLINE FROM BREVFLET_RELATION_FELTER;"));
    // The field names must be the first line, as Flet takes the first record as its header.
    // Outlines are split and joined again to bring them into the data file's format.
    for (const QString &outline : outlinesOf(felter))
        lines << letters::JoinDataLine(letters::SplitOutline(outline));
    db::Query query(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                    QStringLiteral("SELECT OUTLINE FROM BREVFLET_RELATION_OUTLINE("
                                   ":BARN_PERSON_ID_LISTE, :EXCLUDE_PERSON_ID_LISTE, "
                                   ":KUN_1_VED_SAMBOENDE, :KUN_1_VED_SAMBOENDE_KON, :WORKDATE);"));
    // These parameters must agree with those in IndlaesPersoner. Otherwise the database could
    // choose other receivers than the ones the user saw and ticked.
    const bool kun1 = chkSamboendeForaeldre->isEnabled() && chkSamboendeForaeldre->isChecked();
    for (const letters::RelationBatch &batch : letters::RelationBatches(rows)) {
        query.setParam(QStringLiteral("BARN_PERSON_ID_LISTE"), batch.pupilIds);
        // IndlaesPersoner sends an empty list here to show all relations; this time the list
        // carries the persons the user has unticked.
        query.setParam(QStringLiteral("EXCLUDE_PERSON_ID_LISTE"), batch.excludedPersonIds);
        query.setParam(QStringLiteral("KUN_1_VED_SAMBOENDE"), kun1 ? 1 : 0);
        query.setParam(QStringLiteral("KUN_1_VED_SAMBOENDE_KON"), rbMor->isChecked() ? 1 : 2);
        query.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
        for (const QString &outline : outlinesOf(query))
            lines << letters::JoinDataLine(letters::SplitOutline(outline));
    }
    // The relations' letters are an export of their data as the persons' own are.
    if (auto record = CreateParagraf19Log(QStringLiteral("Brevfletning"))) {
        record->AddField(QStringLiteral("merge_fields"), Feltnavne.join(','));
        LogPersonIdsParagraf19(tickedPersons.join(','), 2, LogRepository, std::move(record));
    }
    return lines;
}

void ShowBrevflet(QWidget *Owner, const QStringList &PersonIds)
{
    TfrmBrevflet w(Owner);
    // Must be set before the window is shown, since FormShow loads the persons from it. The ids
    // are those of the persons themselves, also when the letters go to their relations.
    w.PersonIds = PersonIds;
    shell::runModal(w);
}
