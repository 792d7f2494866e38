/*
 * Edits one pay code inside a transaction the caller owns. Open fills the lists and builds the
 * row's SQL, and LoadLoenkode then reads the row or appends a new one. Edits in the widgets raise
 * flags, postEdits copies the widgets to the row and posts it uncommitted, and Save validates the
 * number and commits. Closing goes through done, which saves, asks or rolls back. Four flags steer
 * this: loading mutes the change handlers, dirty means the widgets are ahead of the row, touched
 * means edited since the load, and posted means posted but not committed.
 */
#include "economy/payroll/loenkoder_window.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_functions.h"
#include "economy/core/uvo_std_dialogs.h"
#include "economy/payroll/loenkode_tags.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"
#include "shell/widget_names.h"

#include <limits>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using shell::named;

// Ties a column to the check box that shows it through a member pointer, so the constructor,
// toWidgets and postEdits can all walk one table.
struct FlagBox
{
    const char *field;
    QCheckBox *TfrmLoenOpretLoenKode::*box;
};

// Each of these columns holds 1 for checked and 0 for unchecked. A column added here must also go
// into the column list in Open, because the insert and update statements are built from that list.
const FlagBox flags[] = {
    {"ADVARE_VED_MNGL_KONTO_ID", &TfrmLoenOpretLoenKode::chkAdvare},
    {"VIS_IKKE_PAA_LOENSEDDEL", &TfrmLoenOpretLoenKode::chkVisIkke},
    {"PENSIONS_GIVENDE", &TfrmLoenOpretLoenKode::chkPensionsGivende},
    {"FERIE_BERETTIGET_LOEN", &TfrmLoenOpretLoenKode::chkFerieBerettiget},
    {"MEDTAG_VED_ANTAL_TIMER", &TfrmLoenOpretLoenKode::chkMedtagTimer},
    {"REGULERES", &TfrmLoenOpretLoenKode::chkReguleres},
    {"MED_I_ULEMPE_TILLAEG_BEREGNING", &TfrmLoenOpretLoenKode::chkUlempe},
};

// The same idea for combo boxes whose item data is an integer id and whose first row is blank.
struct LookupBox
{
    const char *field;
    QComboBox *TfrmLoenOpretLoenKode::*box;
};

// Two combo boxes are kept out of this table: cbGruppe has no blank row and is written by
// groupChosen, and cbAfrundTil stores a text instead of an id.
const LookupBox lookups[] = {
    {"OVERENSKOMST_ID", &TfrmLoenOpretLoenKode::cbOverenskomst},
    {"ANSAET_TYPE_ID", &TfrmLoenOpretLoenKode::cbAnsaettelse},
    {"ENHEDS_TYPE_ID", &TfrmLoenOpretLoenKode::cbEnhedsType},
    {"BELOEBS_ENHED_ID", &TfrmLoenOpretLoenKode::cbBeloebsEnhed},
    {"UDSKRIFT_KODE_ID", &TfrmLoenOpretLoenKode::cbUdskriftKode},
    {"KONTO_TYPE_ID", &TfrmLoenOpretLoenKode::cbKontotype},
    {"KONTO_ID", &TfrmLoenOpretLoenKode::cbKontoBagud},
    {"KONTO_FORUD_ID", &TfrmLoenOpretLoenKode::cbKontoForud},
};

// The SQL must give the id as its first column and the text as its second. The blank row goes in
// first with null data, so index 0 means nothing chosen, which select and chosen rely on.
void fillBox(QComboBox *Box, db::Database &Database, db::Transaction &Tr, const QString &Sql)
{
    Box->clear();
    Box->addItem(QString(), QVariant());
    db::Query q(Database, Tr, Sql);
    // Only some of the lists belong to one set of books, so the parameter is bound only when the
    // statement names it.
    if (Sql.contains(QLatin1String(":REGNSKABS_ID")))
        q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.execQuery();
    for (; !q.eof(); q.next())
        Box->addItem(q.field(1).asString(), q.field(0).asInteger());
}

// A null id selects the blank row. So does an id that is not in the list: findData gives -1, which
// is raised to 0.
void select(QComboBox *Box, const QVariant &Id)
{
    Box->setCurrentIndex(Id.isNull() ? 0 : std::max(0, Box->findData(Id.toInt())));
}

// Gives null for the blank row at index 0 and also for -1, the index of an empty box, so that null
// and not 0 goes into the column.
QVariant chosen(const QComboBox *Box)
{
    return Box->currentIndex() <= 0 ? QVariant() : Box->currentData();
}

} // namespace

// Builds widgets and connections only. The datasets do not exist until Open has run, so Open must
// be called before the window is shown.
TfrmLoenOpretLoenKode::TfrmLoenOpretLoenKode(QWidget *Owner, db::Transaction &Transaction,
                                             int LoenKodeId)
    : TBaseFormUvo(Owner)
    , callerTr(Transaction)
    , loenKodeId(LoenKodeId)
{
    setObjectName(QStringLiteral("frmLoenOpretLoenKode"));
    setWindowTitle(LoenKodeId != 0 ? QStringLiteral("Redigere lønkode")
                                   : QStringLiteral("Opret lønkode"));
    SetDesignFormStyle(TFormStyle::StayOnTop);

    cbGruppe = named(new QComboBox(this), "cbGruppe");
    mmInterval = named(new QPlainTextEdit(this), "mmInterval");
    mmInterval->setReadOnly(true);
    mmInterval->setMaximumHeight(48);
    seLoenkode = named(new QSpinBox(this), "seLoenkode");
    edNavn = named(new QLineEdit(this), "edNavn");
    edNavn->setMaxLength(50);
    cbOverenskomst = named(new QComboBox(this), "cbOverenskomst");
    cbAnsaettelse = named(new QComboBox(this), "cbAnsaettelse");
    cbEnhedsType = named(new QComboBox(this), "cbEnhedsType");
    cbBeloebsEnhed = named(new QComboBox(this), "cbBeloebsEnhed");
    cbUdskriftKode = named(new QComboBox(this), "cbUdskriftKode");
    cbAfrundTil = named(new QComboBox(this), "cbAfrundTil");
    edSats = named(new QLineEdit(this), "edSats");
    btnBeregnBase =
        named(new QPushButton(QStringLiteral("Beregn base beløb"), this), "btnBeregnBase");
    // The captions are narrow literals with Danish letters, so they are decoded as UTF-8
    // explicitly.
    const auto check = [this](const char *caption, const char *name) {
        return named(new QCheckBox(QString::fromUtf8(caption), this), name);
    };
    chkAdvare = check("Advare ved manglende kontonummer", "chkAdvare");
    chkVisIkke = check("Vis ikke på lønseddel", "chkVisIkke");
    chkPensionsGivende = check("Pensions givende", "chkPensionsGivende");
    chkFerieBerettiget = check("Ferieberettiget", "chkFerieBerettiget");
    chkMedtagTimer = check("Medtag ved antal timer", "chkMedtagTimer");
    chkReguleres = check("Skal lønreguleres", "chkReguleres");
    chkUlempe = check("Er med i ulempe tillægs beregning", "chkUlempe");
    cbKontotype = named(new QComboBox(this), "cbKontotype");
    cbKontoBagud = named(new QComboBox(this), "cbKontoBagud");
    cbKontoForud = named(new QComboBox(this), "cbKontoForud");
    btnKontonumre =
        named(new QPushButton(QStringLiteral("Kontonumre på ansættype"), this), "btnKontonumre");
    btnTags = named(new QPushButton(QStringLiteral("Tags"), this), "btnTags");
    lblUdspecificeret = named(new QLabel(QStringLiteral("Der er udspecificeret kontonumre."), this),
                              "lblUdspecificeret");
    btnGem = named(new QPushButton(QStringLiteral("Gem"), this), "btnGem");
    btnGemOgOpretNy =
        named(new QPushButton(QStringLiteral("Gem og Opret ny"), this), "btnGemOgOpretNy");
    btnAnnuller = named(new QPushButton(QStringLiteral("Annuller"), this), "btnAnnuller");

    auto *form = new QFormLayout;
    auto *gruppe = new QHBoxLayout;
    gruppe->addWidget(cbGruppe, 1);
    gruppe->addWidget(mmInterval, 1);
    form->addRow(QStringLiteral("Lønkode gruppe"), gruppe);
    form->addRow(QStringLiteral("Lønkode"), seLoenkode);
    form->addRow(QStringLiteral("Navn"), edNavn);
    form->addRow(QStringLiteral("Overenskomst"), cbOverenskomst);
    form->addRow(QStringLiteral("Ansættelse"), cbAnsaettelse);
    form->addRow(QStringLiteral("Enheds type"), cbEnhedsType);
    form->addRow(QStringLiteral("Beløbs enhed"), cbBeloebsEnhed);
    auto *sats = new QHBoxLayout;
    sats->addWidget(edSats, 1);
    sats->addWidget(btnBeregnBase);
    form->addRow(QStringLiteral("Sats"), sats);
    form->addRow(QStringLiteral("Udskrift kode"), cbUdskriftKode);
    form->addRow(QStringLiteral("Afrund til"), cbAfrundTil);
    form->addRow(QStringLiteral("Kontotype"), cbKontotype);
    form->addRow(QStringLiteral("Konto bagud"), cbKontoBagud);
    form->addRow(QStringLiteral("Konto forud"), cbKontoForud);
    auto *checks = new QGridLayout;
    int i = 0;
    for (QCheckBox *c : {chkAdvare, chkVisIkke, chkPensionsGivende, chkFerieBerettiget,
                         chkMedtagTimer, chkReguleres, chkUlempe}) {
        // Fills two columns row by row: the seventh box has i = 6 and lands in row 3, column 0.
        checks->addWidget(c, i / 2, i % 2);
        ++i;
    }
    auto *side = new QHBoxLayout;
    side->addWidget(btnKontonumre);
    side->addWidget(btnTags);
    side->addWidget(lblUdspecificeret, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGem);
    buttons->addWidget(btnGemOgOpretNy);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(checks);
    layout->addLayout(side);
    layout->addLayout(buttons);

    // These fixed lists are filled before the signals are connected, so filling them cannot mark
    // the editor as changed. The first row is blank, as in fillBox.
    cbUdskriftKode->addItem(QString(), QVariant());
    cbUdskriftKode->addItem(QStringLiteral("Understreg"), 1);
    cbUdskriftKode->addItem(QStringLiteral("Understreg + Fed"), 2);
    cbUdskriftKode->addItem(QStringLiteral("Fed"), 3);
    cbUdskriftKode->addItem(QStringLiteral("Kursiv"), 4);
    cbAfrundTil->addItem(QString(), QString());
    cbAfrundTil->addItem(QStringLiteral("HELE10"), QStringLiteral("HELE10"));
    cbAfrundTil->addItem(QStringLiteral("HELEKR"), QStringLiteral("HELEKR"));

    connect(cbGruppe, &QComboBox::currentIndexChanged, this, [this] { groupChosen(); });
    // A change of account type posts the row and can therefore fail in the database, so it runs
    // inside showErrorsOf, unlike the handlers that only set flags.
    connect(cbKontotype, &QComboBox::currentIndexChanged, this,
            [this] { shell::showErrorsOf([this] { kontotypeChanged(); }); });
    for (QComboBox *b : {cbOverenskomst, cbAnsaettelse, cbEnhedsType, cbBeloebsEnhed,
                         cbUdskriftKode, cbAfrundTil, cbKontoBagud, cbKontoForud})
        connect(b, &QComboBox::currentIndexChanged, this, [this] { markDirty(); });
    for (const FlagBox &f : flags)
        connect(this->*f.box, &QCheckBox::toggled, this, [this] { markDirty(); });
    // valueChanged also fires when code sets the number, so every such place must have loading
    // set. The textEdited signal of the line edits fires only when the user types.
    connect(seLoenkode, &QSpinBox::valueChanged, this, [this] { markDirty(); });
    connect(edNavn, &QLineEdit::textEdited, this, [this] { markDirty(); });
    connect(edSats, &QLineEdit::textEdited, this, [this] { markDirty(); });
    const auto beregn = [this] {
        shell::showErrorsOf([this] {
            TfrmBeregnReguleretSats dlg(this);
            if (shell::runModal(dlg) == QDialog::Accepted) {
                edSats->setText(dlg.edBaseBeloeb->Value()->toString());
                // setText does not emit textEdited, so the new rate has to be marked as a change
                // here.
                markDirty();
            }
        });
    };
    connect(btnBeregnBase, &QPushButton::clicked, this, beregn);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), this), &QShortcut::activated,
            this, beregn);
    connect(btnKontonumre, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] {
            ShowLoenkodeKontonr(this, loenKodeId);
            // The accounts dialog is modal and writes in a transaction of its own, so the label is
            // read again once it has returned.
            checkUdspecificeret();
        });
    });
    connect(btnTags, &QPushButton::clicked, this, [this] {
        shell::showErrorsOf([this] {
            // Tags hang on the update id and not on the pay code's own id, so the update id of the
            // current row is what is passed on.
            ShowLoenkodeTags(this, dsLoenkode->isEmpty()
                                       ? 0
                                       : dsLoenkode->fieldByName("OPDATERINGS_ID").asInteger());
        });
    });
    connect(btnGem, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnGemClick(); }); });
    connect(btnGemOgOpretNy, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnGemOgOpretNyClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnAnnullerClick(); }); });
}

TfrmLoenOpretLoenKode::~TfrmLoenOpretLoenKode() = default;

// Example: for an interval of 500 to 599 the spin edit starts at 499 with a special text, and 499
// is returned as 0. Without a special text the minimum is an ordinary number and is returned as it
// is.
int TfrmLoenOpretLoenKode::Loenkode() const
{
    // A new code's spin edit starts one below the interval, shown as 0: no number yet.
    if (!seLoenkode->specialValueText().isEmpty() && seLoenkode->value() == seLoenkode->minimum())
        return 0;
    return seLoenkode->value();
}

// The counterpart of Loenkode: 0 goes to the minimum, which stands for no number while the special
// text is set. QSpinBox clamps a value outside its range, so the range must be right before this
// is called.
void TfrmLoenOpretLoenKode::setNummer(int Nummer)
{
    seLoenkode->setValue(Nummer == 0 ? seLoenkode->minimum() : Nummer);
}

// Lists and row are all read in the caller's transaction. loading stays on until the end, so that
// filling the boxes does not count as an edit.
void TfrmLoenOpretLoenKode::Open()
{
    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    loading = true;
    // The test environment is the maintenance mode. It decides which interval of a group applies,
    // how a new code gets its update id, and which codes Save holds to the interval.
    vedligehold = s.Config().IsTestEnvironment();
    db::Database &database = s.Database();
    callerTr.startIfNeeded();
    fillBox(cbEnhedsType, database, callerTr,
            QStringLiteral("SELECT S.ID, S.NAVN FROM TUVOLO_ENHEDS_TYPE S WHERE S.DELETED = 0"));
    // The account types have no deleted mark: only operating (1) and balance (2) are offered.
    fillBox(cbKontotype, database, callerTr,
            QStringLiteral("SELECT KT.ID, KT.NAVN FROM TUVOFI_KONTOTYPE KT WHERE KT.ID IN (1, 2)"));
    fillBox(cbBeloebsEnhed, database, callerTr,
            QStringLiteral("SELECT ID, NAVN FROM TUVOLO_BELOEBS_ENHED"));
    fillBox(cbAnsaettelse, database, callerTr,
            QStringLiteral("SELECT ID, NAVN FROM TUVOLO_ANSAET_TYPE ORDER BY NAVN"));
    fillBox(cbOverenskomst, database, callerTr,
            QStringLiteral("SELECT ID, NAVN FROM TUVOLO_OVERENSKOMST WHERE REGNSKABS_ID = "
                           ":REGNSKABS_ID AND DELETED = 0"));
    // The accounts are read once for both account types. refreshAccounts filters them in memory,
    // so changing the type needs no new query. Deleted and blocked accounts are never offered.
    dsKonti = std::make_unique<db::DataSet>(&database, &callerTr, &callerTr);
    dsKonti->setSelectSQL(QStringLiteral(
        "SELECT K.ID, K.KONTONR, K.BESKRIVELSE1 AS BESKRIVELSE, K.KONTOTYPE_ID FROM TUVOFI_KONTO "
        "K WHERE K.DELETED = 0 AND K.REGNSKABS_ID = :REGNSKABS_ID AND K.KONTOTYPE_ID IN (1, 2) "
        "AND COALESCE(K.SPAERRET, 0) = 0 ORDER BY K.KONTONR"));
    dsKonti->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    dsKonti->open();

    // grupper runs parallel to cbGruppe: the row index of the box is the index into the vector.
    // Both are cleared and filled together, and the box has no blank row that would shift them.
    cbGruppe->clear();
    grupper.clear();
    // Groups stored under REGNSKABS_ID 0 are offered in every set of books, next to the books' own
    // groups.
    db::Query q(database, callerTr,
                QStringLiteral("SELECT ID, NAVN, LOENKODE_FRA, LOENKODE_TIL, LOENKODE_FRA_PULJE, "
                               "LOENKODE_TIL_PULJE FROM TUVOLO_LOENKODE_GRUPPE WHERE "
                               "REGNSKABS_ID IN (0, :REGNSKABS_ID) AND DELETED = 0 ORDER BY SORTERING"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
    q.execQuery();
    for (; !q.eof(); q.next()) {
        cbGruppe->addItem(q.field(1).asString(), q.field(0).asInteger());
        // The four numbers are matched by position, so their order must follow the members of the
        // interval struct: from, to, pool from, pool to.
        grupper.push_back({q.field(2).asInteger(), q.field(3).asInteger(), q.field(4).asInteger(),
                           q.field(5).asInteger()});
    }
    cbGruppe->setCurrentIndex(cbGruppe->count() > 0 ? 0 : -1);

    // Reads and writes both use the caller's transaction, so a posted row can still be rolled back
    // until Save commits. ANT_UDF_KONTONUMRE counts the live employment types that have an arrears
    // or advance account of their own for this code.
    dsLoenkode = std::make_unique<db::DataSet>(&database, &callerTr, &callerTr);
    dsLoenkode->setSelectSQL(QStringLiteral(
        "SELECT LK.*, G.NAVN AS LOENKODEGRUPPE_NAVN, G.SORTERING, (SELECT COUNT(*) FROM "
        "TUVOLO_ANSAET_TYPE ANT WHERE ANT.DELETED = 0 AND EXISTS (SELECT 1 FROM "
        "TUVOLO_LOENKODE_KONTONR LKK WHERE LKK.ANSAET_TYPE_ID = ANT.ID AND LKK.LOENKODE_ID = "
        "LK.ID AND LKK.DELETED = 0 AND (COALESCE(LKK.FORUD_KONTO_ID, 0) > 0 OR "
        "COALESCE(LKK.BAGUD_KONTO_ID, 0) > 0))) AS ANT_UDF_KONTONUMRE FROM TUVOLO_LOENKODER LK "
        "LEFT JOIN TUVOLO_LOENKODE_GRUPPE G ON G.ID = LK.GRUPPE_ID WHERE LK.REGNSKABS_ID = "
        ":REGNSKABS_ID AND LK.ID = :ID AND LK.DELETED = 0"));
    // Only real columns of TUVOLO_LOENKODER belong here. The joined group name, the sort order and
    // the account count are selected for reading but must not reach the insert or update.
    QStringList columns;
    for (const char *c : {"LOENKODE",
                          "NAVN",
                          "GRUPPE_ID",
                          "OVERENSKOMST_ID",
                          "ANSAET_TYPE_ID",
                          "ENHEDS_TYPE_ID",
                          "BELOEBS_ENHED_ID",
                          "SATS",
                          "KONTO_TYPE_ID",
                          "KONTO_ID",
                          "KONTO_FORUD_ID",
                          "UDSKRIFT_KODE_ID",
                          "AFRUND_TIL",
                          "ADVARE_VED_MNGL_KONTO_ID",
                          "VIS_IKKE_PAA_LOENSEDDEL",
                          "PENSIONS_GIVENDE",
                          "FERIE_BERETTIGET_LOEN",
                          "MEDTAG_VED_ANTAL_TIMER",
                          "REGULERES",
                          "MED_I_ULEMPE_TILLAEG_BEREGNING",
                          "OPDATERINGS_ID",
                          "OPRETTET_AF_VINDROP",
                          "TAG"})
        columns << QString::fromLatin1(c);
    // NAVN, for example, becomes "NAVN = :NAVN" in the update and ":NAVN" in the insert. Both
    // lists follow the order of columns, which keeps the insert's names and values in step.
    QStringList sets, values;
    for (const QString &c : columns) {
        sets << c + QStringLiteral(" = :") + c;
        values << u':' + c;
    }
    // The columns the editor does not show are written back as read.
    dsLoenkode->setInsertSQL(
        QStringLiteral("INSERT INTO TUVOLO_LOENKODER (ID, REGNSKABS_ID, %1) VALUES (:ID, "
                       ":REGNSKABS_ID, %2)")
            .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    dsLoenkode->setUpdateSQL(QStringLiteral("UPDATE TUVOLO_LOENKODER SET %1 WHERE ID = :ID")
                                 .arg(sets.join(QStringLiteral(", "))));
    dsLoenkode->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOLO_LOENKODER_ID"));
    dsLoenkode->setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());

    LoadLoenkode();
    posted = false;
    loading = false;
    dirty = false;
}

// Also used to start the next code after a save: with loenKodeId 0 the select finds no row, and a
// new one is appended. Nothing is posted here, so a new row exists only in the dataset until the
// user changes something.
void TfrmLoenOpretLoenKode::LoadLoenkode()
{
    // The old value is restored at the end instead of setting false, because Open calls this with
    // loading already on and still needs it afterwards. applyInterval and refreshAccounts do the
    // same.
    const bool wasLoading = loading;
    loading = true;
    dsLoenkode->close();
    dsLoenkode->setParam(QStringLiteral("ID"), loenKodeId);
    dsLoenkode->open();
    if (!dsLoenkode->isEmpty()) {
        const QVariant gruppe = dsLoenkode->fieldByName("GRUPPE_ID").variant();
        if (!gruppe.isNull() && cbGruppe->findData(gruppe.toInt()) >= 0)
            cbGruppe->setCurrentIndex(cbGruppe->findData(gruppe.toInt()));
    }
    // True for a new row and for an update id below 1, which covers the negative ids handed out
    // further down.
    const bool skolens =
        dsLoenkode->isEmpty() || dsLoenkode->fieldByName("OPDATERINGS_ID").asInteger() < 1;
    if (skolens) {
        applyInterval(cbGruppe->currentIndex());
        if (dsLoenkode->isEmpty()) {
            dsLoenkode->append();
            dsLoenkode->setFieldValue(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
            dsLoenkode->setFieldValue(QStringLiteral("GRUPPE_ID"), cbGruppe->currentData());
            if (vedligehold) {
                // RDB$DATABASE has exactly one row, so the select draws exactly one number from
                // the generator.
                db::Query q(RequireOkonomiSystem().Database(), callerTr,
                            QStringLiteral("SELECT GEN_ID(GEN_TUVOLO_LOENKODER_OPDT_ID, 1) FROM "
                                           "RDB$DATABASE"));
                q.execQuery();
                dsLoenkode->setFieldValue(QStringLiteral("OPDATERINGS_ID"), q.field(0).asInteger());
                dsLoenkode->setFieldValue(QStringLiteral("OPRETTET_AF_VINDROP"), 1);
            } else {
                // A school's code gets an update id of its own, so that its tags are its own.
                db::Query q(RequireOkonomiSystem().Database(), callerTr,
                            QStringLiteral("SELECT NEXT VALUE FOR GEN_TUVOLO_LOENKODER_ID FROM "
                                           "RDB$DATABASE"));
                // The id is drawn now and not at the post, because the update id is derived from
                // it. Generators stand outside transactions, so a cancelled editor leaves a gap in
                // the ids.
                q.execQuery();
                const int id = q.field(0).asInteger();
                dsLoenkode->setFieldValue(QStringLiteral("ID"), id);
                // Example: id 812 gets update id -812. The negative sign keeps it apart from the
                // positive ids of the maintenance generator, and the next load recognises it as
                // below 1.
                dsLoenkode->setFieldValue(QStringLiteral("OPDATERINGS_ID"), -id);
                dsLoenkode->setFieldValue(QStringLiteral("OPRETTET_AF_VINDROP"), 0);
            }
            for (const FlagBox &f : flags)
                dsLoenkode->setFieldValue(QString::fromLatin1(f.field), 0);
        }
    }
    toWidgets();
    lblUdspecificeret->setVisible(dsLoenkode->fieldByName("ANT_UDF_KONTONUMRE").asInteger() > 0);
    // Cleared after the widgets are filled: an appended row that is not touched must not be posted
    // by postEdits.
    dirty = touched = false;
    loading = wasLoading;
    // Comes last because it depends on the interval, the row's number and the chosen account type,
    // which are all settled only now.
    refreshEnabled();
}

// Copies the row to the widgets. It must run with loading on, since nearly every widget set here
// signals a change.
void TfrmLoenOpretLoenKode::toWidgets()
{
    const auto v = [this](const char *f) { return dsLoenkode->fieldByName(f).variant(); };
    const int nummer = v("LOENKODE").toInt();
    // Without the higher maximum, QSpinBox would clamp the number and show a different code from
    // the stored one.
    if (nummer > seLoenkode->maximum())
        seLoenkode->setMaximum(nummer); // a maker's code beyond the pool, shown read-only
    setNummer(nummer);
    edNavn->setText(v("NAVN").toString());
    const QVariant sats = v("SATS");
    edSats->setText(sats.isNull() ? QString() : dsLoenkode->fieldByName("SATS").asString());
    for (const LookupBox &l : lookups)
        select(this->*l.box, v(l.field));
    cbAfrundTil->setCurrentIndex(std::max(0, cbAfrundTil->findData(v("AFRUND_TIL").toString())));
    for (const FlagBox &f : flags)
        (this->*f.box)->setChecked(v(f.field).toInt() == 1);
    refreshAccounts();
}

// Sets both flags: dirty is cleared as soon as the widgets are copied to the row, while touched
// stays until the next load.
void TfrmLoenOpretLoenKode::markDirty()
{
    if (!loading)
        dirty = touched = true;
}

// Works in two steps: if dirty, the widgets are copied to the row; then a row in Edit state, or a
// touched new row, is posted. The post stays uncommitted. Database errors pass through to the
// caller, and postRefused picks out the duplicate number.
void TfrmLoenOpretLoenKode::postEdits()
{
    if (!dsLoenkode || !dsLoenkode->active())
        return;
    if (dirty) {
        // groupChosen and kontotypeChanged set only dirty, so touched is caught up here. It
        // outlasts dirty, so a new row still in Insert state after a failed post can be posted by
        // a later call.
        touched = true;
        if (dsLoenkode->state() == db::DataSet::State::Browse)
            dsLoenkode->edit();
        dsLoenkode->setFieldValue(QStringLiteral("LOENKODE"), Loenkode());
        dsLoenkode->setFieldValue(QStringLiteral("NAVN"), edNavn->text());
        // Accepts a decimal comma: "123,5" is read as 123.5 and stored as 123.50. Text that does
        // not parse stores null.
        const auto sats = db::Decimal::fromString(edSats->text().trimmed().replace(u',', u'.'));
        dsLoenkode->setFieldValue(QStringLiteral("SATS"),
                                  sats ? QVariant::fromValue(sats->rescaled(2)) : QVariant());
        for (const LookupBox &l : lookups)
            dsLoenkode->setFieldValue(QString::fromLatin1(l.field), chosen(this->*l.box));
        dsLoenkode->setFieldValue(QStringLiteral("AFRUND_TIL"), cbAfrundTil->currentData());
        for (const FlagBox &f : flags)
            dsLoenkode->setFieldValue(QString::fromLatin1(f.field),
                                      (this->*f.box)->isChecked() ? 1 : 0);
        dirty = false;
    }
    // A new code nobody has touched is not a change to save or ask about.
    if (dsLoenkode->state() == db::DataSet::State::Edit ||
        (dsLoenkode->state() == db::DataSet::State::Insert && touched)) {
        dsLoenkode->post();
        posted = true;
    }
}

// Sets the interval of the chosen group and fits the spin edit to it. An index outside grupper,
// such as -1 for no group, gives an empty interval.
void TfrmLoenOpretLoenKode::applyInterval(int GruppeIndex)
{
    interval = GruppeIndex >= 0 && GruppeIndex < int(grupper.size())
                   ? LoenkodeGruppeInterval(grupper[size_t(GruppeIndex)], vedligehold)
                   : TLoenkodeInterval{};
    const bool wasLoading = loading;
    loading = true;
    // Must be read before the special text and the range change: Loenkode uses both to recognise
    // "no number", and setRange may clamp the value.
    const int value = Loenkode();
    // The spin edit takes only numbers of the interval. A new code without a number shows 0 one
    // below it; a code outside the interval (a maker's code seen by a school) is read-only and
    // keeps its number in view. A number the new interval does not hold is dropped to 0.
    const int nummer = dsLoenkode && dsLoenkode->active() && !dsLoenkode->isEmpty()
                           ? dsLoenkode->fieldByName("LOENKODE").asInteger()
                           : 0;
    if (!LoenkodeRedigerbar(nummer, interval)) {
        seLoenkode->setSpecialValueText(QString());
        // The widest range, so that the stored number is not clamped.
        seLoenkode->setRange(0, std::numeric_limits<int>::max());
    } else if (nummer == 0) {
        seLoenkode->setSpecialValueText(QStringLiteral("0"));
        seLoenkode->setRange(interval.Fra - 1, interval.Til);
    } else {
        seLoenkode->setSpecialValueText(QString());
        seLoenkode->setRange(interval.Fra, interval.Til);
    }
    // Example with a new code and the interval 500 to 599: 520 is kept, while 300 becomes 0, which
    // setNummer puts at 499 and the spin edit shows as "0". With a number already in the row, the
    // value is passed on and the range has the last word.
    setNummer(value >= interval.Fra && value <= interval.Til ? value : (nummer == 0 ? 0 : value));
    loading = wasLoading;
}

// Writes the group straight to the row, since postEdits does not copy cbGruppe. While loading,
// only the interval and the enabled state follow the box.
void TfrmLoenOpretLoenKode::groupChosen()
{
    applyInterval(cbGruppe->currentIndex());
    if (!loading && dsLoenkode && dsLoenkode->active() && !dsLoenkode->isEmpty()) {
        if (dsLoenkode->state() == db::DataSet::State::Browse)
            dsLoenkode->edit();
        dsLoenkode->setFieldValue(QStringLiteral("GRUPPE_ID"), cbGruppe->currentData());
        // applyInterval changes the number with loading on, so markDirty did not see it. Setting
        // dirty here makes postEdits copy the new number as well.
        dirty = true;
    }
    refreshEnabled();
}

// Editability is judged by the number stored in the row and the current interval. Group, account
// type and accounts are not in the list below, so they can be changed even on a code that is
// otherwise read-only.
void TfrmLoenOpretLoenKode::refreshEnabled()
{
    mmInterval->setPlainText(LoenkodeIntervalTekst(interval));
    const int nummer = dsLoenkode && dsLoenkode->active() && !dsLoenkode->isEmpty()
                           ? dsLoenkode->fieldByName("LOENKODE").asInteger()
                           : 0;
    const bool redigerbar = LoenkodeRedigerbar(nummer, interval);
    for (QWidget *w : std::initializer_list<QWidget *>{
             seLoenkode, edNavn, cbOverenskomst, cbAnsaettelse, cbEnhedsType, chkAdvare, chkVisIkke,
             cbUdskriftKode, cbAfrundTil, chkPensionsGivende, chkMedtagTimer, chkReguleres, btnTags,
             cbBeloebsEnhed, edSats, btnBeregnBase, chkFerieBerettiget})
        w->setEnabled(redigerbar);
    // The tags of a code not yet saved would outlive a cancelled editor.
    btnTags->setEnabled(redigerbar && loenKodeId != 0);
    // A blank account type gives null, which converts to 0, and then neither the accounts nor the
    // account dialog can be reached.
    const bool medType = chosen(cbKontotype).toInt() > 0;
    cbKontoBagud->setEnabled(medType);
    cbKontoForud->setEnabled(medType);
    btnKontonumre->setEnabled(medType);
}

// Rebuilds both account lists for the chosen account type; with no type, all accounts are listed.
// The choices are taken before clear() and selected again afterwards, and one that the new type
// does not hold falls back to blank.
void TfrmLoenOpretLoenKode::refreshAccounts()
{
    const int type = chosen(cbKontotype).toInt();
    const QVariant bagud = chosen(cbKontoBagud), forud = chosen(cbKontoForud);
    const bool wasLoading = loading;
    loading = true;
    for (QComboBox *box : {cbKontoBagud, cbKontoForud}) {
        box->clear();
        box->addItem(QString(), QVariant());
        for (int row = 0; row < dsKonti->recordCount(); ++row) {
            const auto at = [&](const char *f) {
                return dsKonti->value(row, dsKonti->fieldIndex(QString::fromLatin1(f)));
            };
            if (type > 0 && at("KONTOTYPE_ID").toInt() != type)
                continue;
            box->addItem(at("KONTONR").toString() + u' ' + at("BESKRIVELSE").toString(),
                         at("ID").toInt());
        }
    }
    select(cbKontoBagud, bagud);
    select(cbKontoForud, forud);
    loading = wasLoading;
}

// Posts at once, so from here on the editor has an uncommitted change to save or roll back. dirty
// is set by hand because refreshAccounts works with loading on; an account that dropped out of the
// list is thus written as null.
void TfrmLoenOpretLoenKode::kontotypeChanged()
{
    if (loading)
        return;
    dirty = true;
    refreshAccounts();
    if (postOrRefuse())
        refreshEnabled();
}

// Reads in the shared read transaction, not the caller's, because the accounts are written by
// another dialog in its own transaction. A database error is replaced by a message naming the
// check that failed.
void TfrmLoenOpretLoenKode::checkUdspecificeret()
{
    TVindropOkonomiSystem &s = RequireOkonomiSystem();
    bool any = false;
    try {
        s.ReadTransaction().startIfNeeded();
        db::Query q(s.Database(), s.ReadTransaction(),
                    QStringLiteral(
                        "SELECT LKK.ID FROM TUVOLO_ANSAET_TYPE ANT INNER JOIN "
                        "TUVOLO_LOENKODE_KONTONR LKK ON LKK.ANSAET_TYPE_ID = ANT.ID AND "
                        "LKK.LOENKODE_ID = :LOENKODE_ID AND LKK.DELETED = 0 WHERE ANT.DELETED = 0 "
                        "AND ((COALESCE(LKK.FORUD_KONTO_ID, 0) > 0) OR "
                        "(COALESCE(LKK.BAGUD_KONTO_ID, 0) > 0))"));
        q.setParam(QStringLiteral("LOENKODE_ID"), loenKodeId);
        q.execQuery();
        any = !q.eof();
    } catch (const EDBException &) {
        throw std::runtime_error("Sql fejl ved tjek af kontonumre.");
    }
    lblUdspecificeret->setVisible(any);
}

// Returns true only when the database rejects the number as a duplicate; every other database
// error is thrown on. The row is then not posted, so the caller must either report the duplicate
// or cancel the row.
bool TfrmLoenOpretLoenKode::postRefused()
{
    try {
        postEdits();
        return false;
    } catch (const EDBException &e) {
        // The database keeps the numbers of the live codes of a set of books apart.
        if (!e.isUniqueViolation())
            throw;
        return true;
    }
}

bool TfrmLoenOpretLoenKode::postOrRefuse()
{
    if (!postRefused())
        return true;
    Dialogs().error(QStringLiteral("Lønkode eksistere iforvejen!"),
                    QStringLiteral("Fejl i indtastning"));
    return false;
}

// Posts first, then checks the number, and commits only if all is well. When the check fails, a
// posted row stays uncommitted and posted stays true, so the next attempt to close deals with it
// again.
bool TfrmLoenOpretLoenKode::Save()
{
    const bool refused = postRefused();
    // A refused post never reached the database, so the number is taken from the spin edit instead
    // of the row.
    const int nummer = refused || dsLoenkode->isEmpty()
                           ? Loenkode()
                           : dsLoenkode->fieldByName("LOENKODE").asInteger();
    bool findes = refused;
    if (nummer > 0 && !refused) {
        TVindropOkonomiSystem &s = RequireOkonomiSystem();
        try {
            s.ReadTransaction().startIfNeeded();
            QString sql = QStringLiteral(
                "SELECT LK.ID FROM TUVOLO_LOENKODER LK WHERE LK.LOENKODE = :LOENKODE AND "
                "LK.DELETED = 0 AND LK.REGNSKABS_ID = :REGNSKABS_ID");
            // An existing code must not find itself. A new code needs no such condition: its row
            // is uncommitted, and Firebird does not show it to another transaction, provided the
            // caller's transaction is not the read transaction.
            if (loenKodeId != 0)
                sql += QStringLiteral(" AND LK.ID <> :LOENKODE_ID");
            db::Query q(s.Database(), s.ReadTransaction(), sql);
            q.setParam(QStringLiteral("LOENKODE"), nummer);
            q.setParam(QStringLiteral("REGNSKABS_ID"), UvoRegnskabsId());
            if (loenKodeId != 0)
                q.setParam(QStringLiteral("LOENKODE_ID"), loenKodeId);
            q.execQuery();
            findes = !q.eof();
        } catch (const EDBException &) {
            throw std::runtime_error("Sql fejl ved tjek af unik lønkode.");
        }
    }
    // The current mode's own code must lie in the group's open interval.
    const bool egen =
        !dsLoenkode->isEmpty() &&
        (dsLoenkode->fieldByName("OPRETTET_AF_VINDROP").asInteger() == 1) == vedligehold;
    const bool aaben = interval.Fra > 0 && interval.Til > 0;
    const QString fejl =
        ValidateLoenkode(nummer, egen && aaben ? std::optional(interval) : std::nullopt, findes);
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl, QStringLiteral("Fejl i indtastning"));
        return false;
    }
    // The retaining commit keeps the transaction going, so the editor can go on to a new code and
    // the caller can keep using it.
    callerTr.commitRetaining();
    posted = false;
    return true;
}

// Does not save here: close() leads to done, which sees saved and calls Save without asking. If
// that fails, done clears saved again.
void TfrmLoenOpretLoenKode::btnGemClick()
{
    saved = true;
    close();
}

void TfrmLoenOpretLoenKode::btnGemOgOpretNyClick()
{
    // Id 0 makes LoadLoenkode append a new row. cbGruppe is not moved by an empty row, so the next
    // code starts in the same group.
    if (Save())
        loenKodeId = 0;
    LoadLoenkode();
}

// Pending edits are posted, or cancelled if refused, before the rollback. That leaves nothing
// dirty and the row out of edit state, so done finds no change and closes without a question.
void TfrmLoenOpretLoenKode::btnAnnullerClick()
{
    if (postRefused())
        dsLoenkode->cancel();
    // Undoes everything uncommitted in the caller's transaction, not just this row. It is started
    // again at once because the caller goes on using it.
    callerTr.rollback();
    callerTr.start();
    posted = false;
    close();
}

// The single way out, whether by button or by closing the window. Pending edits are posted first,
// so that posted or refused tells whether there is a change. An unchanged or untouched new code
// closes without a question.
void TfrmLoenOpretLoenKode::done(int result)
{
    // Once closing is decided, a repeated call goes straight to the base class and does not post
    // or ask again.
    if (closing) {
        TBaseFormUvo::done(result);
        return;
    }
    bool canClose = true;
    shell::showErrorsOf([&] {
        try {
            const bool refused = postRefused();
            if (posted || refused) {
                if (saved || Dialogs().confirm(QStringLiteral("Der er ændringer vil du gemme?"),
                                               QStringLiteral("Bekræft"))) {
                    canClose = Save();
                } else {
                    if (dsLoenkode->state() != db::DataSet::State::Browse)
                        dsLoenkode->cancel();
                    callerTr.rollback();
                    callerTr.start();
                    posted = false;
                }
            }
        } catch (...) {
            // An error keeps the window open with the input intact; it is rethrown so that
            // showErrorsOf can report it.
            canClose = false;
            throw;
        }
    });
    if (!canClose) {
        // Forget the Gem click, so that a later close by other means asks again and Saved() does
        // not report a save that failed.
        saved = false;
        return;
    }
    closing = true;
    BringOwnerToFront(parent());
    TBaseFormUvo::done(result);
}

// Returns the number of the code when the editor was left through Gem, otherwise 0. The
// transaction may be committed or rolled back in here, so the caller should have no unrelated work
// pending in it.
int EditLoenKode(QWidget *Owner, db::Transaction &Transaction, int LoenKodeId)
{
    // Must match the window title set in the constructor, since an open editor is looked up by
    // class name and caption. If one is found, no second editor opens and 0 is returned.
    const QString caption =
        LoenKodeId != 0 ? QStringLiteral("Redigere lønkode") : QStringLiteral("Opret lønkode");
    if (UvoActivateWindow(QStringLiteral("TfrmLoenOpretLoenKode"), caption))
        return 0;
    TfrmLoenOpretLoenKode w(Owner, Transaction, LoenKodeId);
    w.Open();
    shell::runModal(w);
    return w.Saved() ? w.Loenkode() : 0;
}
