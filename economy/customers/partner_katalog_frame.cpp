/*
 * Shows the customers of one catalogue in a grid, with tabs for master data, Nets and debtor
 * terms, and lets the user change them. Connect must come before work on the list: it hands over
 * the definition and the transaction that the four datasets share. Focusing a row posts the
 * previous one, fills the widgets through showRow and reopens notes and discounts through
 * LoadDetails. Edits in the widgets go through fieldEdited to the row and set modified. While
 * loading is set, the signal handlers ignore changes made by the code itself.
 */
#include "economy/customers/partner_katalog_frame.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/indstillinger_rules.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/flet_kunder.h"
#include "economy/customers/partner_modul.h"
#include "economy/customers/partner_rules.h"
#include "economy/customers/partner_window.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/mail/send_email_window.h"
#include "shell/sms/send_sms_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <stdexcept>

namespace {

QString stripTrailingSemicolon(QString Sql)
{
    // Trims once and then cuts the semicolons at the end: ";;" loses both, while in "; ;" the
    // blank stops the loop after the first cut.
    Sql = Sql.trimmed();
    while (Sql.endsWith(u';'))
        Sql.chop(1);
    return Sql;
}

// Some captions hold Danish letters, such as "Kør abonnement", so Caption is read as UTF-8. Name
// is plain ASCII and becomes the object name.
QAction *menuItem(QMenu *Menu, const char *Name, const char *Caption)
{
    QAction *item = Menu->addAction(QString::fromUtf8(Caption));
    item->setObjectName(QLatin1String(Name));
    return item;
}

// The discounts of the focused customer: a value typed or chosen in the grid goes to the frame,
// which checks it; a refusal is shown and leaves the row as it was.
class TRabatModel : public db::DataSetModel
{
public:
    using Handler = std::function<void(int Row, const QString &Field, const QVariant &Value)>;
    TRabatModel(db::DataSet *DataSet, Handler OnEdited)
        : db::DataSetModel(DataSet)
        , onEdited(std::move(OnEdited))
    {}
    // Hands the edit to the handler and writes nothing to the dataset itself. When the handler
    // throws, done is never set, so the view is told that the edit was not taken.
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override
    {
        if (Role != Qt::EditRole || !Index.isValid() || !dataSet() ||
            Index.row() >= dataSet()->recordCount())
            return false;
        // The column is turned into a field name, as the handler tells the edits apart by name and
        // not by position.
        const QString field = dataSet()->fieldName(fieldIndexOfColumn(Index.column()));
        bool done = false;
        dialogs::showErrorsOf([&] {
            onEdited(Index.row(), field, Value);
            done = true;
        });
        return done;
    }

private:
    // Row is the row in the dataset, not the row as sorted in the grid.
    Handler onEdited;
};

// The editor of an amount cell: the amount as typed, without thousands separators; a text left
// as it was writes nothing.
class TBelobCelle : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A plain line edit can also be left empty, which a number box could not; empty means that
    // there is no alternative amount.
    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(Parent);
        edit->setObjectName(QStringLiteral("belobCelleEditor"));
        edit->setAlignment(Qt::AlignRight);
        return edit;
    }
    // The text shown at the start is kept on the editor itself, so setModelData can tell an
    // untouched cell from a changed one and the delegate needs no state.
    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override
    {
        const QString text = db::DataSetModel::displayText(Index.data(Qt::EditRole));
        Editor->setProperty("zopFoer", text);
        static_cast<QLineEdit *>(Editor)->setText(text);
    }
    void setModelData(QWidget *Editor, QAbstractItemModel *Model,
                      const QModelIndex &Index) const override
    {
        const QString text = static_cast<QLineEdit *>(Editor)->text();
        // Writing an untouched cell would put the row in edit state and mark the frame as
        // modified, though the user changed nothing.
        if (text != Editor->property("zopFoer").toString())
            Model->setData(Index, text, Qt::EditRole);
    }
};

} // namespace

// Builds the widgets and connects them, but opens no dataset, as there is neither a database nor a
// transaction until Connect. The calculated fields are added before the grid that names them, and
// the menu is built after the grid it belongs to.
TfrPartnerKatalog::TfrPartnerKatalog(QWidget *Owner)
    : TBaseFrameUvo(Owner)
    , dsList(std::make_unique<db::DataSet>())
    , dsNotes(std::make_unique<db::DataSet>())
    , dsRabat(std::make_unique<db::DataSet>())
    , dsRabattyper(std::make_unique<db::DataSet>())
{
    setObjectName(QStringLiteral("frPartnerKatalog"));
    dsList->setObjectName(QStringLiteral("dsPartner"));
    // The customer number is text in the table. This field gives the grid a number to sort by, so
    // that 9 comes before 10.
    dsList->addCalculatedField(QStringLiteral("cPARTNERNR"), [](const auto &r) {
        return PartnerNrAsInteger(r.fieldByName(QStringLiteral("PARTNERNR")).asString());
    });
    dsList->addCalculatedField(QStringLiteral("calcPBSSTATUS"), [](const auto &r) {
        return CalcPBSStatus(r.fieldByName(QStringLiteral("PBS_STATUS")).asString(),
                             !r.fieldByName(QStringLiteral("PBS_ID")).isNull());
    });
    // A customer has a registration when PBS_ID has a value. A null end date is passed on as an
    // invalid QDateTime.
    dsList->addCalculatedField(QStringLiteral("calcPBSAKTIV_JANEJ"), [](const auto &r) {
        const db::Value afmeldt = r.fieldByName(QStringLiteral("AFMELDT_DATO"));
        const bool aktiv = CalcPBSAktiv(!r.fieldByName(QStringLiteral("PBS_ID")).isNull(),
                                        afmeldt.isNull() ? QDateTime() : afmeldt.asDateTime(),
                                        QDateTime::currentDateTime());
        return aktiv ? QStringLiteral("J") : QStringLiteral("N");
    });
    // A null last posting is passed on as an invalid QDate. The system is asked for at each
    // calculation and not when the frame is built; without one the period is 0 days.
    dsList->addCalculatedField(QStringLiteral("calcAKTIV_JANEJ"), [](const auto &r) {
        const db::Value sidste = r.fieldByName(QStringLiteral("SIDSTE_POSTERING"));
        const TVindropOkonomiSystem *system = OkonomiSystem();
        return CalcDebitorAktiv(r.fieldByName(QStringLiteral("SALDO")).asDecimal(2),
                                sidste.isNull() ? QDate() : sidste.asDate(), QDate::currentDate(),
                                system ? system->Config().DEB_PERIODE_I_DAGE_U_POSTERING : 0);
    });

    cbVisKunAktive = new QCheckBox(QStringLiteral("Vis kun aktive"), this);
    cbVisKunAktive->setObjectName(QStringLiteral("cbVisKunAktive"));
    cbVisKunAktive->setChecked(true);

    listModel = std::make_unique<db::DataSetModel>(dsList.get());
    cxgPartner = new grid::GridView(this);
    cxgPartner->setObjectName(QStringLiteral("cxgPartner"));
    cxgPartner->setSourceModel(listModel.get());
    // INAKTIV starts hidden; reloadList shows it when the inactive customers are listed too.
    cxgPartner->setColumns(
        {{QStringLiteral("cPARTNERNR"), QStringLiteral("Kundenr")},
         {QStringLiteral("CPR"), QStringLiteral("CPR")},
         {QStringLiteral("FORNAVN"), QStringLiteral("Fornavn")},
         {QStringLiteral("EFTERNAVN"), QStringLiteral("Efternavn")},
         {QStringLiteral("SALDO"), QStringLiteral("Saldo"), QStringLiteral("#,##0.00")},
         {QStringLiteral("EKS_TLFNR"), QStringLiteral("Tlfnr.")},
         {QStringLiteral("calcPBSAKTIV_JANEJ"), QStringLiteral("Nets aktiv")},
         {QStringLiteral("PBS_TILMELDT"), QStringLiteral("Nets")},
         {QStringLiteral("ADRESSE1"), QStringLiteral("Adresse1")},
         {QStringLiteral("ADRESSE2"), QStringLiteral("Adresse2")},
         {QStringLiteral("POSTNR"), QStringLiteral("Postnr")},
         {QStringLiteral("calcAKTIV_JANEJ"), QStringLiteral("Debitor aktiv")},
         {QStringLiteral("KUNDEGRUPPE"), QStringLiteral("Kundegruppe")},
         {QStringLiteral("INAKTIV"), QStringLiteral("Inaktiv"), QString(), false}});
    cxgPartner->setKeyField(QStringLiteral("PARTNER_ID"));
    cxgPartner->setMultiSelect(true);
    // The grid is for reading and marking. Changes are made in the tabs, where fieldEdited sees
    // them.
    cxgPartner->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Makes a line edit and, when a field is given, binds it both ways: showRow fills it from
    // boundEdits, and typing goes to fieldEdited. textEdited fires for the user's typing alone, so
    // the setText in showRow does not write back to the row. An emptied edit is stored as null,
    // not as an empty text.
    const auto edit = [this](const char *Name, QWidget *Parent, const QString &Field) {
        auto *e = new QLineEdit(Parent);
        e->setObjectName(QLatin1String(Name));
        if (!Field.isEmpty()) {
            boundEdits.append({e, Field});
            connect(e, &QLineEdit::textEdited, this, [this, Field](const QString &Text) {
                dialogs::showErrorsOf([this, Field, Text] {
                    fieldEdited(Field, Text.isEmpty() ? QVariant() : QVariant(Text));
                });
            });
        }
        return e;
    };

    pcDetail = new QTabWidget(this);
    pcDetail->setObjectName(QStringLiteral("pcDetail"));
    tsStamdata = new QWidget;
    tsStamdata->setObjectName(QStringLiteral("tsStamdata"));
    // No field is given, so this edit is outside boundEdits and showRow fills it by name. The
    // number is changed through SkiftKundenrExecute instead.
    edPARTNERNR = edit("edPARTNERNR", tsStamdata, QString());
    edPARTNERNR->setReadOnly(true);
    edCPR = edit("edCPR", tsStamdata, QStringLiteral("CPR"));
    lblCPR = new QLabel(QStringLiteral("CPR"), tsStamdata);
    edFORNAVN = edit("edFORNAVN", tsStamdata, QStringLiteral("FORNAVN"));
    edEFTERNAVN = edit("edEFTERNAVN", tsStamdata, QStringLiteral("EFTERNAVN"));
    edADRESSE1 = edit("edADRESSE1", tsStamdata, QStringLiteral("ADRESSE1"));
    edADRESSE2 = edit("edADRESSE2", tsStamdata, QStringLiteral("ADRESSE2"));
    edPOSTNR = edit("edPOSTNR", tsStamdata, QString());
    // The postal code is stored as a number and has its own handler. "8000" stores 8000 and shows
    // the town at once. A text that is no number stores null, and the town is then looked up under
    // 0.
    connect(edPOSTNR, &QLineEdit::textEdited, this, [this](const QString &Text) {
        dialogs::showErrorsOf([this, Text] {
            bool ok = false;
            const int postnr = Text.trimmed().toInt(&ok);
            fieldEdited(QStringLiteral("POSTNR"), ok ? QVariant(postnr) : QVariant());
            lblBynavn->setText(towns.value(postnr));
        });
    });
    lblBynavn = new QLabel(tsStamdata);
    lblBynavn->setObjectName(QStringLiteral("lblBynavn"));
    auto *stam = new QFormLayout;
    stam->addRow(QStringLiteral("Kundenr"), edPARTNERNR);
    stam->addRow(lblCPR, edCPR);
    stam->addRow(QStringLiteral("Fornavn"), edFORNAVN);
    stam->addRow(QStringLiteral("Efternavn"), edEFTERNAVN);
    stam->addRow(QStringLiteral("Adresse1"), edADRESSE1);
    stam->addRow(QStringLiteral("Adresse2"), edADRESSE2);
    auto *postRow = new QHBoxLayout;
    postRow->addWidget(edPOSTNR);
    postRow->addWidget(lblBynavn, 1);
    stam->addRow(QStringLiteral("Postnr."), postRow);
    auto *noter = new QGroupBox(QStringLiteral("Noter"), tsStamdata);
    noter->setObjectName(QStringLiteral("gbNoter"));
    memNote = new QPlainTextEdit(noter);
    memNote->setObjectName(QStringLiteral("memNote"));
    lblNoteOprettet = new QLabel(noter);
    lblNoteOprettet->setObjectName(QStringLiteral("lblNoteOprettet"));
    btnNoteOpret = new QPushButton(QStringLiteral("Opret"), noter);
    btnNoteOpret->setObjectName(QStringLiteral("btnNoteOpret"));
    btnNoteNyeste = new QPushButton(QStringLiteral("Nyeste"), noter);
    btnNoteNyeste->setObjectName(QStringLiteral("btnNoteNyeste"));
    btnNoteTidligere = new QPushButton(QStringLiteral("Tidligere"), noter);
    btnNoteTidligere->setObjectName(QStringLiteral("btnNoteTidligere"));
    auto *noteButtons = new QHBoxLayout;
    noteButtons->addWidget(lblNoteOprettet, 1);
    noteButtons->addWidget(btnNoteOpret);
    noteButtons->addWidget(btnNoteNyeste);
    noteButtons->addWidget(btnNoteTidligere);
    auto *noteLayout = new QVBoxLayout(noter);
    noteLayout->addWidget(memNote, 1);
    noteLayout->addLayout(noteButtons);
    auto *stamLayout = new QHBoxLayout(tsStamdata);
    stamLayout->addLayout(stam);
    stamLayout->addWidget(noter, 1);
    pcDetail->addTab(tsStamdata, QStringLiteral("Stamdata"));

    tsNets = new QWidget;
    tsNets->setObjectName(QStringLiteral("tsNets"));
    lblPBSStatus = new QLabel(tsNets);
    lblPBSStatus->setObjectName(QStringLiteral("lblPBSStatus"));
    cbTILMELD_PBS = new QCheckBox(
        QString::fromUtf8("Tilmeld Nets (regnr og kontonr skal være udfyldt)"), tsNets);
    cbTILMELD_PBS->setObjectName(QStringLiteral("cbTILMELD_PBS"));
    // clicked comes from the user alone; toggled would also fire when updateNetsControls sets the
    // box.
    connect(cbTILMELD_PBS, &QCheckBox::clicked, this, [this](bool On) {
        dialogs::showErrorsOf(
            [this, On] { fieldEdited(QStringLiteral("TILMELD_PBS"), On ? 1 : 0); });
    });
    edREGNR = edit("edREGNR", tsNets, QStringLiteral("REGNR"));
    edREGNR->setMaxLength(4);
    edKONTONR = edit("edKONTONR", tsNets, QStringLiteral("KONTONR"));
    edKONTONR->setMaxLength(10);
    // Runs when the user leaves the field or presses Enter. setText does not emit textEdited, so
    // the normalised number must be handed to fieldEdited here, or the row would keep the text as
    // typed.
    connect(edKONTONR, &QLineEdit::editingFinished, this, [this] {
        dialogs::showErrorsOf([this] {
            const QString normal = NormalizeKontonr(edKONTONR->text());
            if (normal != edKONTONR->text()) {
                edKONTONR->setText(normal);
                fieldEdited(QStringLiteral("KONTONR"), normal);
            }
        });
    });
    edGL_KUNDENR = edit("edGL_KUNDENR", tsNets, QStringLiteral("GL_KUNDENR"));
    edGL_KUNDENR->setMaxLength(15);
    // The agreement number and the two dates are for reading only and have no bound field; showRow
    // fills them.
    edPBS_AFTALENR = edit("edPBS_AFTALENR", tsNets, QString());
    edPBS_AFTALENR->setReadOnly(true);
    edTILMELDT_DATO = edit("edTILMELDT_DATO", tsNets, QString());
    edTILMELDT_DATO->setReadOnly(true);
    edAFMELDT_DATO = edit("edAFMELDT_DATO", tsNets, QString());
    edAFMELDT_DATO->setReadOnly(true);
    btnOphaevSpaerring = new QPushButton(QString::fromUtf8("Ophæv spærring"), tsNets);
    btnOphaevSpaerring->setObjectName(QStringLiteral("btnOphaevSpaerring"));
    auto *nets = new QFormLayout(tsNets);
    nets->addRow(QStringLiteral("Status"), lblPBSStatus);
    nets->addRow(cbTILMELD_PBS);
    nets->addRow(QStringLiteral("Regnr."), edREGNR);
    nets->addRow(QStringLiteral("Kontonr"), edKONTONR);
    nets->addRow(QStringLiteral("Gl. Kundenr"), edGL_KUNDENR);
    nets->addRow(QStringLiteral("Aftalenr."), edPBS_AFTALENR);
    nets->addRow(QStringLiteral("Tilmeldt dato"), edTILMELDT_DATO);
    nets->addRow(QStringLiteral("Afmeldt dato"), edAFMELDT_DATO);
    nets->addRow(btnOphaevSpaerring);
    pcDetail->addTab(tsNets, QStringLiteral("Nets"));

    tsDebitor = new QWidget;
    tsDebitor->setObjectName(QStringLiteral("tsDebitor"));
    cbBetalingsbet = new QComboBox(tsDebitor);
    cbBetalingsbet->setObjectName(QStringLiteral("cbBetalingsbet"));
    cbKundegruppe = new QComboBox(tsDebitor);
    cbKundegruppe->setObjectName(QStringLiteral("cbKundegruppe"));
    // activated comes only from a choice by the user, so filling the boxes in openLookups and
    // selecting in showRow write nothing. The blank first item carries a null, which clears the
    // field.
    const auto comboEdited = [this](QComboBox *Box, const QString &Field) {
        connect(Box, &QComboBox::activated, this, [this, Box, Field](int) {
            dialogs::showErrorsOf([this, Box, Field] { fieldEdited(Field, Box->currentData()); });
        });
    };
    comboEdited(cbBetalingsbet, QStringLiteral("BETALINGSBETINGELSE_ID"));
    comboEdited(cbKundegruppe, QStringLiteral("PARTNER_GRP_ID"));
    edKRED_EANNR = edit("edKRED_EANNR", tsDebitor, QStringLiteral("KRED_EANNR"));
    edKRED_EANNR->setMaxLength(13);
    edREKVISITIONSNR = edit("edREKVISITIONSNR", tsDebitor, QStringLiteral("REKVISITIONSNR"));
    edREKVISITIONSNR->setMaxLength(25);
    pnlTlf = new QGroupBox(tsDebitor);
    pnlTlf->setObjectName(QStringLiteral("pnlTlf"));
    edEKS_TLFNR = edit("edEKS_TLFNR", pnlTlf, QStringLiteral("EKS_TLFNR"));
    auto *tlf = new QFormLayout(pnlTlf);
    tlf->addRow(QStringLiteral("Tlfnr"), edEKS_TLFNR);
    pnlRabat = new QGroupBox(QStringLiteral("Rabat"), tsDebitor);
    pnlRabat->setObjectName(QStringLiteral("pnlRabat"));
    auto *rabatText = new QLabel(
        QString::fromUtf8("Rabattypen skal også være tildelt en vare for at få virkning. Et "
                          "udfyldt alternativt rabatbeløb bruges uanset rabattypen. Et "
                          "alternativt rabatbeløb på 0 kr. betyder, at rabattypens beløb eller "
                          "procent bruges."),
        pnlRabat);
    rabatText->setWordWrap(true);
    dsRabat->setObjectName(QStringLiteral("dsRabat"));
    // KEYFIELD joins the type and the grading, for example 12_3. dsRabattyper builds its key in
    // the same form, so the grid can find the text to show for a row.
    dsRabat->setSelectSQL(QStringLiteral(
        "SELECT PR.ID, PR.RABATTYPE_ID, PR.PARTNER_ID, PR.GRADUERING, PR.ALT_RABATBELOB, "
        "PR.DELETED, PR.REGNSKABS_ID, CAST(PR.RABATTYPE_ID || '_' || PR.GRADUERING AS "
        "VARCHAR(30)) AS KEYFIELD FROM TUVOPA_PARTNER_RABAT PR WHERE PR.PARTNER_ID = :PARTNER_ID "
        "AND PR.REGNSKABS_ID = :REGNSKABS_ID AND PR.DELETED = 0 ORDER BY PR.ID"));
    dsRabat->setInsertSQL(QStringLiteral(
        "INSERT INTO TUVOPA_PARTNER_RABAT (ID, RABATTYPE_ID, PARTNER_ID, GRADUERING, "
        "ALT_RABATBELOB, DELETED, REGNSKABS_ID) VALUES (:ID, :RABATTYPE_ID, :PARTNER_ID, "
        ":GRADUERING, :ALT_RABATBELOB, 0, :REGNSKABS_ID)"));
    // KEYFIELD is worked out by the select, so neither the insert nor the update names it; they
    // store its two parts.
    dsRabat->setUpdateSQL(QStringLiteral(
        "UPDATE TUVOPA_PARTNER_RABAT SET RABATTYPE_ID = :RABATTYPE_ID, GRADUERING = :GRADUERING, "
        "ALT_RABATBELOB = :ALT_RABATBELOB WHERE ID = :OLD_ID AND REGNSKABS_ID = "
        ":OLD_REGNSKABS_ID"));
    // Deleting only sets the DELETED mark, which the select above leaves out. The row itself stays
    // in the table.
    dsRabat->setDeleteSQL(QStringLiteral("UPDATE TUVOPA_PARTNER_RABAT SET DELETED = 1 WHERE ID = "
                                         ":OLD_ID AND REGNSKABS_ID = :OLD_REGNSKABS_ID"));
    dsRabat->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOPA_PARTNER_RABAT_ID"));
    dsRabattyper->setObjectName(QStringLiteral("dsRabattyper"));
    // Gives one line for each value of an active discount type, as the type alone does not tell
    // the grading. Null values are left out: a key joined with null would itself be null.
    dsRabattyper->setSelectSQL(QStringLiteral(
        "SELECT CAST(RT.ID || '_' || RTD.VAERDI AS VARCHAR(30)) AS KEYFIELD, RT.NAVN || ' - (' || "
        "RTD.VAERDI || ') ' || COALESCE(RTD.BETEGNELSE, '') AS VISNING, RTD.RABAT_BELOB, "
        "RTD.RABAT_PROCENT FROM TUVO_RABATTYPE RT INNER JOIN TUVO_RABATTYPE_DEF RTD ON "
        "RTD.RABATTYPE_ID = RT.ID AND RTD.DELETED = 0 WHERE RT.AKTIV = 1 AND RT.DELETED = 0 AND "
        "RT.REGNSKABS_ID = :REGNSKABS_ID AND RTD.VAERDI IS NOT NULL ORDER BY RT.NAVN, RTD.VAERDI"));
    // The frame decides what an edited cell means, because choosing a type changes three fields of
    // the row and not just the one shown.
    rabatModel = std::make_unique<TRabatModel>(
        dsRabat.get(), [this](int Row, const QString &Field, const QVariant &Value) {
            RabatEdited(Row, Field, Value);
        });
    cxgRabat = new grid::GridView(pnlRabat);
    cxgRabat->setObjectName(QStringLiteral("cxgRabat"));
    cxgRabat->setSourceModel(rabatModel.get());
    grid::Column rabattype(QStringLiteral("KEYFIELD"), QStringLiteral("Rabattype"), {}, true, 260);
    // The choices are read from dsRabattyper when the grid asks for them. The types are opened
    // later, by openDiscountTypes; until then the list is empty.
    rabattype.lookup = [this] {
        QList<std::pair<QVariant, QString>> items;
        if (!dsRabattyper->active())
            return items;
        const int key = dsRabattyper->fieldIndex(QStringLiteral("KEYFIELD"));
        const int shown = dsRabattyper->fieldIndex(QStringLiteral("VISNING"));
        for (int r = 0; r < dsRabattyper->recordCount(); ++r)
            items.append({dsRabattyper->value(r, key), dsRabattyper->value(r, shown).toString()});
        return items;
    };
    grid::Column altBelob(QStringLiteral("ALT_RABATBELOB"), QString::fromUtf8("Alt. rabatbeløb"),
                          QStringLiteral("#,##0.00"));
    altBelob.editable = true;
    altBelob.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The delegate is made with the given parent, which owns and deletes it.
    altBelob.editor = [](QObject *Parent) { return new TBelobCelle(Parent); };
    cxgRabat->setColumns({rabattype, altBelob});
    cxgRabat->setKeyField(QStringLiteral("ID"));
    btnNyRabat = new QPushButton(QStringLiteral("Ny"), pnlRabat);
    btnNyRabat->setObjectName(QStringLiteral("btnNyRabat"));
    btnSletRabat = new QPushButton(QStringLiteral("Slet"), pnlRabat);
    btnSletRabat->setObjectName(QStringLiteral("btnSletRabat"));
    auto *rabatKnapper = new QHBoxLayout;
    rabatKnapper->addWidget(btnNyRabat);
    rabatKnapper->addWidget(btnSletRabat);
    rabatKnapper->addStretch(1);
    auto *rabatLayout = new QVBoxLayout(pnlRabat);
    rabatLayout->addWidget(rabatText);
    rabatLayout->addWidget(cxgRabat, 1);
    rabatLayout->addLayout(rabatKnapper);
    auto *deb = new QFormLayout;
    deb->addRow(QStringLiteral("Betalingsbet."), cbBetalingsbet);
    deb->addRow(QStringLiteral("Kundegruppe"), cbKundegruppe);
    deb->addRow(QStringLiteral("EAN-nr"), edKRED_EANNR);
    deb->addRow(QStringLiteral("Rekvisitionsnr"), edREKVISITIONSNR);
    auto *debLayout = new QHBoxLayout(tsDebitor);
    auto *debLeft = new QVBoxLayout;
    debLeft->addLayout(deb);
    debLeft->addWidget(pnlTlf);
    debLeft->addStretch(1);
    debLayout->addLayout(debLeft);
    debLayout->addWidget(pnlRabat, 1);
    pcDetail->addTab(tsDebitor, QStringLiteral("Debitor"));

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(cbVisKunAktive);
    outer->addWidget(cxgPartner, 1);
    outer->addWidget(pcDetail);

    buildMenu();

    // Wraps a member function for use as a slot. An exception must not leave a slot and pass
    // through Qt's event loop, so it ends in showErrorsOf.
    const auto handler = [this](void (TfrPartnerKatalog::*member)()) {
        return [this, member] { dialogs::showErrorsOf([this, member] { (this->*member)(); }); };
    };
    connect(btnNoteOpret, &QPushButton::clicked, this,
            handler(&TfrPartnerKatalog::btnNoteOpretClick));
    connect(btnNoteNyeste, &QPushButton::clicked, this,
            handler(&TfrPartnerKatalog::btnNoteNyesteClick));
    connect(btnNoteTidligere, &QPushButton::clicked, this,
            handler(&TfrPartnerKatalog::btnNoteTidligereClick));
    connect(btnOphaevSpaerring, &QPushButton::clicked, this,
            handler(&TfrPartnerKatalog::btnOphaevSpaerringClick));
    connect(btnNyRabat, &QPushButton::clicked, this, handler(&TfrPartnerKatalog::NyRabat));
    connect(btnSletRabat, &QPushButton::clicked, this, handler(&TfrPartnerKatalog::SletRabat));
    // Another discount row focused: the pending one is posted first, as a new row without a type
    // would otherwise stay open under the focus.
    connect(cxgRabat, &grid::GridView::currentSourceRowChanged, this, [this](int Row) {
        // The row that is already current needs nothing done. This also keeps a row just appended
        // by NyRabat from being ended by its own focusing.
        if (loading || !dsRabat->active() || Row == dsRabat->recNo())
            return;
        dialogs::showErrorsOf([this, Row] {
            endDiscountEdit();
            // Ending the edit may drop a new row and so shorten the list, which is why the target
            // row is tested only after it.
            if (Row >= 0 && Row < dsRabat->recordCount())
                dsRabat->setRecNo(Row);
            updateDiscountButtons();
        });
    });
    connect(cbVisKunAktive, &QCheckBox::clicked, this, handler(&TfrPartnerKatalog::Reload));
    connect(memNote, &QPlainTextEdit::textChanged, this, [this] {
        // QPlainTextEdit has no signal for typing alone: textChanged also fires on setPlainText.
        // The methods that fill the note therefore set loading first. With no note there is no
        // record to write to.
        if (loading || !memNote->isEnabled() || !dsNotes->active() || dsNotes->isEmpty())
            return;
        dialogs::showErrorsOf([this] {
            // A note already being changed takes values as it is, so edit is called only from
            // Browse.
            if (dsNotes->state() == db::DataSet::State::Browse)
                dsNotes->edit();
            dsNotes->setFieldValue(QStringLiteral("TEKST"), memNote->toPlainText());
            SetModified(true);
        });
    });
    connect(cxgPartner, &grid::GridView::currentSourceRowChanged, this, [this](int Row) {
        if (loading)
            return;
        dialogs::showErrorsOf([this, Row] { focusRow(Row); });
    });
    // Enter in a customer's field ends the entry; it makes no note nor lifts a block.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

// The models are members and are destroyed before the grids, which are child widgets that QWidget
// deletes later. Both grids must let go of their model here, or they would hold pointers to
// destroyed ones.
TfrPartnerKatalog::~TfrPartnerKatalog()
{
    cxgPartner->setSourceModel(nullptr);
    cxgRabat->setSourceModel(nullptr);
}

// Builds the grid's context menu and connects its commands to the Execute methods. Which commands
// are open is settled by UpdateCommands each time the menu is about to show.
void TfrPartnerKatalog::buildMenu()
{
    pmPartner = new QMenu(this);
    pmPartner->setObjectName(QStringLiteral("pmPartner"));
    QMenu *vis = pmPartner->addMenu(QStringLiteral("Vis"));
    vis->setObjectName(QStringLiteral("miVis"));
    QAction *alle = menuItem(vis, "miVisAlle", "&Alle");
    alle->setCheckable(true);
    alle->setChecked(true);
    menuItem(vis, "miVisAktive", "A&ktive");
    menuItem(vis, "miVisInaktive", "&Inaktive");
    pmPartner->addSeparator();
    miSendEmail = menuItem(pmPartner, "miSendEmail", "Send email");
    miSendSMS = menuItem(pmPartner, "miSendSMS", "Send SMS");
    pmPartner->addSeparator();
    miKontokort = menuItem(pmPartner, "miKontokort", "Kontokort");
    miKoerAbonnement = menuItem(pmPartner, "miKoerAbonnement", "Kør abonnement");
    miKoerGlAbon = menuItem(pmPartner, "miKoerGlAbon", "Kør Gl abon (Test)");
    miKoerGlAbon->setVisible(false);
    miSkiftKundenr = menuItem(pmPartner, "miSkiftKundenr", "Skift kundenr.");
    miFletKunder = menuItem(pmPartner, "miFletKunder", "Flet kunder");
    miAbonnementsoversigt = menuItem(pmPartner, "miAbonnementsoversigt", "Abonnementsoversigt");
    pmPartner->addSeparator();
    QMenu *udskriv = pmPartner->addMenu(QStringLiteral("Udskriv"));
    udskriv->setObjectName(QStringLiteral("miUdskriv"));
    miUdskrivKontoudtog = menuItem(udskriv, "miUdskrivKontoudtog", "Kontoudtog");
    miUdskrivAbonnementsoversigt =
        menuItem(udskriv, "miUdskrivAbonnementsoversigt", "Abonnementsoversigt");
    miUdskrivDepositum = menuItem(udskriv, "miUdskrivDepositum", "Depositum kontoudtog");
    QMenu *eksporter = pmPartner->addMenu(QStringLiteral("Eksporter"));
    eksporter->setObjectName(QStringLiteral("miEksporter"));
    miEksporterAlle = menuItem(eksporter, "miEksporterAlle", "Alle");
    miEksporterValgte = menuItem(eksporter, "miEksporterValgte", "Valgte");
    eksporter->addSeparator();
    miEksporterCsv =
        menuItem(eksporter, "miEksporterCsv", "Eksporter abonnementsoversigt til CSV(Excell)");
    // The action list's operations; no menu shows them.
    actTilmeldNets = new QAction(QStringLiteral("Tilmeld Nets"), this);
    actTilmeldNets->setObjectName(QStringLiteral("actTilmeldNets"));
    actHentSaldi = new QAction(QStringLiteral("Hent saldi"), this);
    actHentSaldi->setObjectName(QStringLiteral("actHentSaldi"));

    // Handles errors as the constructor's slots do, for commands that take arguments. Command is
    // copied into the slot, so it lives on after this method returns.
    const auto run = [this](QAction *Item, std::function<void()> Command) {
        connect(Item, &QAction::triggered, this,
                [Command] { dialogs::showErrorsOf([Command] { Command(); }); });
    };
    run(miSendEmail, [this] { SendEmailExecute(); });
    run(miSendSMS, [this] { SendSmsExecute(); });
    run(miSkiftKundenr, [this] { SkiftKundenrExecute(); });
    run(miFletKunder, [this] { FletKunderExecute(); });
    run(miEksporterAlle, [this] { ExportExecute(false); });
    run(miEksporterValgte, [this] { ExportExecute(true); });
    run(actTilmeldNets, [this] {
        const QString ids = SelectedPartnerIds();
        // MarkForNetsRegistration would accept an empty list and mark nobody without a word, so
        // the user is told here.
        if (ids.isEmpty()) {
            Dialogs().information(QStringLiteral("Du skal først vælge en eller flere kunder"),
                                  QString());
            return;
        }
        MarkForNetsRegistration(ids);
    });
    run(actHentSaldi, [this] { FetchBalances(); });

    // The grid asks for its menu through a signal. The position is in the viewport's coordinates
    // and so is mapped from the viewport to the screen.
    cxgPartner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxgPartner, &QWidget::customContextMenuRequested, this, [this](const QPoint &At) {
        UpdateCommands();
        pmPartner->popup(cxgPartner->viewport()->mapToGlobal(At));
    });
    connect(pmPartner, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    // Run once now as well, so that the commands start closed while no list is open.
    UpdateCommands();
}

void TfrPartnerKatalog::UpdateCommands()
{
    const bool open = dsList->active() && !dsList->isEmpty();
    const bool selection = open && !cxgPartner->selectedSourceRows().isEmpty();
    // The account card, subscription runs and overview and the printouts come with their own
    // windows.
    for (QAction *item :
         {miKontokort, miKoerAbonnement, miKoerGlAbon, miAbonnementsoversigt, miUdskrivKontoudtog,
          miUdskrivAbonnementsoversigt, miUdskrivDepositum, miEksporterCsv})
        item->setEnabled(false);
    // An open list is enough here; that two customers are marked is tested by FletKunderExecute,
    // which can tell the user how many there are.
    miFletKunder->setEnabled(open);
    miSkiftKundenr->setEnabled(open);
    // Only the payers' outside ids are person ids; the books' own debtors and creditors carry
    // row ids of their own lists.
    miSendEmail->setEnabled(selection && personCatalog());
    miSendSMS->setEnabled(selection && personCatalog());
    miEksporterAlle->setEnabled(open);
    miEksporterValgte->setEnabled(selection);
}

// Gives the transaction set by Connect. A call before that ends in an exception instead of using a
// null pointer.
db::Transaction &TfrPartnerKatalog::tr() const
{
    if (!transaction)
        throw std::runtime_error("Transaction not assigned");
    return *transaction;
}

// Tells whether the definition marks the catalogue as the economy's own table. Only then does
// AppendCustomer do anything, and only then does DeleteCurrent delete the outside row too. Before
// Connect the answer is false.
bool TfrPartnerKatalog::economyOwned() const
{
    return definition && definition->EconomyTable;
}

// E-mail and SMS take the grid's ID column for person ids, so they depend on this key.
bool TfrPartnerKatalog::personCatalog() const
{
    return catalogKey == QStringLiteral("ZOPBETALER");
}

// Ties the frame to a catalogue and a transaction and loads the list. Both are kept as pointers,
// so they must live as long as the frame uses them. The datasets are closed first, since their
// database and transaction are replaced. loading stays set until the list is in place, so that no
// handler reacts to a half-filled frame.
void TfrPartnerKatalog::Connect(TKundeKatalog &Definition, db::Transaction &Transaction)
{
    loading = true;
    definition = &Definition;
    transaction = &Transaction;
    // A key that is already set wins over the definition's own, also when Connect is called a
    // second time.
    if (catalogKey.isEmpty())
        catalogKey = Definition.SystemId;
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    for (db::DataSet *ds : {dsList.get(), dsNotes.get(), dsRabat.get(), dsRabattyper.get()}) {
        ds->close();
        ds->setDatabase(&system.Database());
        ds->setTransaction(&Transaction);
        ds->setUpdateTransaction(&Transaction);
    }
    // The boxes need their choices before a row is shown; otherwise showRow finds no item to
    // select and falls back to the blank one.
    openLookups();
    try {
        Reload();
    } catch (...) {
        // Without this a failed load would leave loading set, and fieldEdited would ignore every
        // later edit.
        loading = false;
        throw;
    }
    modified = true;
    applyDefinitionFlags();
    pcDetail->setCurrentWidget(tsStamdata);
    loading = false;
    // This must come after loading is cleared, as LoadDetails does nothing while it is set. An
    // empty list has no details to load, so the widgets are only blanked.
    if (!dsList->isEmpty())
        focusRow(0);
    else
        showRow();
    modified = false;
}

void TfrPartnerKatalog::openLookups()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const int books = system.Config().RegnskabsId;
    // Fills a box anew from a query that takes the set of books as its parameter. The first item
    // is blank and carries a null, so that having no value can be both shown and chosen. The other
    // items carry the ID that showRow looks for.
    const auto fill = [&](QComboBox *Box, const QString &Sql,
                          const std::function<QString(const db::Query &)> &Text) {
        Box->clear();
        Box->addItem(QString(), QVariant());
        db::Query q(system.Database(), tr(), Sql);
        q.setParam(QStringLiteral("REGNSKABS_ID"), books);
        for (q.execQuery(); !q.eof(); q.next())
            Box->addItem(Text(q), q.fieldByName(QStringLiteral("ID")).variant());
    };
    tr().startIfNeeded();
    fill(cbBetalingsbet,
         QStringLiteral("SELECT ID, KODE, TEKST, ANTALDAGE FROM TUVOPA_BETALINGSBETING WHERE "
                        "DELETED = 0 AND REGNSKABS_ID = :REGNSKABS_ID ORDER BY KODE"),
         [](const db::Query &q) {
             return QStringLiteral("%1 - %2 (%3)")
                 .arg(q.fieldByName(QStringLiteral("KODE")).asString(),
                      q.fieldByName(QStringLiteral("TEKST")).asString(),
                      q.fieldByName(QStringLiteral("ANTALDAGE")).asString());
         });
    fill(cbKundegruppe,
         QStringLiteral("SELECT ID, TEKST FROM TUVOPA_PARTNER_GRP WHERE DELETED = 0 AND "
                        "REGNSKABS_ID = :REGNSKABS_ID ORDER BY PARTNER_GRP_NR"),
         [](const db::Query &q) { return q.fieldByName(QStringLiteral("TEKST")).asString(); });

    towns.clear();
    TPartnerModul *modul = system.PartnerModul();
    // The postal codes come from the module's first look-up definition. Without a module, without
    // look-ups, or when that definition has neither a statement nor a table name, towns stays
    // empty and no town is shown.
    if (modul && modul->Lookups().Count() > 0) {
        const TDataDefinition &postal = modul->Lookups().Item(0);
        if (!postal.SelectSQL.isEmpty() || !postal.TableName.isEmpty()) {
            db::Query q(system.Database(), tr(), postal.PostalCodeListSQL());
            for (q.execQuery(); !q.eof(); q.next())
                towns.insert(q.fieldByName(QStringLiteral("POSTNR")).asInteger(),
                             q.fieldByName(QStringLiteral("BYNAVN")).asString());
        }
    }
}

// Hides what the books or the catalogue do not use. The hidden edits are still filled by showRow.
// It reads definition, so it can run only after Connect has set that.
void TfrPartnerKatalog::applyDefinitionFlags()
{
    const bool nets = RequireOkonomiSystem().Config().PBS_BRUGER;
    pcDetail->setTabVisible(pcDetail->indexOf(tsNets), nets);
    cxgPartner->setFieldShown(QStringLiteral("PBS_TILMELDT"), nets);
    pnlRabat->setVisible(definition->ShowDiscount);
    pnlTlf->setVisible(definition->ShowPhone);
    cxgPartner->setFieldShown(QStringLiteral("CPR"), definition->ShowCpr);
    edCPR->setVisible(definition->ShowCpr);
    lblCPR->setVisible(definition->ShowCpr);
}

// Reads the list anew and then shows the focused customer with its details. When loading is
// already set, as in Connect, showing the row is left to the caller.
void TfrPartnerKatalog::Reload()
{
    if (!definition)
        return;
    // The earlier value is put back, not plain false, so that a nested call does not end the
    // caller's own loading.
    const bool wasLoading = loading;
    {
        loading = true;
        // The guard puts the flag back also when reloadList throws.
        const auto restore = qScopeGuard([this, wasLoading] { loading = wasLoading; });
        reloadList();
    }
    // The list's focus moved while loading: the detail tabs follow it.
    if (!wasLoading) {
        showRow();
        LoadDetails();
    }
}

// Closes the list, sets its statements and parameters for the catalogue and filter, opens it, asks
// for missing customer numbers and focuses the first row. It expects loading to be set, because it
// moves the current row several times along the way.
void TfrPartnerKatalog::reloadList()
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    dsList->close();
    // The creditors' own catalogue lists its creditors; every other catalogue its debtors.
    dsList->setSelectSQL(CatalogListSQL(*definition, partnerFilter, cbVisKunAktive->isChecked(),
                                        definition->Kind == TKundeKatalog::Kreditor ? u'K' : u'D'));
    dsList->setRefreshSQL(CatalogRefreshSQL(*definition));
    dsList->setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    dsList->setParam(QStringLiteral("SYSTEM_ID"), catalogKey);
    dsList->setParam(QStringLiteral("DEBITOR_SAMLEKONTO"), system.Config().SAMLEDEBITOR_KONTO_ID);
    dsList->setInsertSQL(definition->InsertSQL);
    // Without an update statement in the definition the default one is used, and the person fields
    // are locked further down.
    const bool ownUpdate = !definition->UpdateSQL.isEmpty();
    dsList->setUpdateSQL(ownUpdate ? definition->UpdateSQL : DefaultPartnerUpdateSQL());
    // Where the catalogue has no delete statement this one stands in. 1=2 matches no row, so
    // nothing is deleted from a table.
    dsList->setDeleteSQL(definition->DeleteSQL.isEmpty()
                             ? QStringLiteral("DELETE FROM TDUMMY WHERE 1=2")
                             : stripTrailingSemicolon(definition->DeleteSQL));
    // The key field falls back to ID when the definition names a generator but no key.
    if (!definition->GeneratorOptions().GeneratorName.isEmpty())
        dsList->setGenerator(definition->GeneratorOptions().KeyFields.isEmpty()
                                 ? QStringLiteral("ID")
                                 : definition->GeneratorOptions().KeyFields,
                             definition->GeneratorOptions().GeneratorName);
    // The outside system owns its persons: without statements of its own only the economy's
    // fields can change here.
    for (QLineEdit *e : {edCPR, edFORNAVN, edEFTERNAVN, edADRESSE1, edADRESSE2, edPOSTNR})
        e->setReadOnly(!ownUpdate);
    tr().startIfNeeded();
    dsList->open();
    cxgPartner->setFieldShown(QStringLiteral("INAKTIV"), !cbVisKunAktive->isChecked());
    // This walks through all rows and leaves the last one current, so it has to run before the
    // sorting and focusing below.
    assignMissingNumbers();
    // commitRetaining commits everything pending in the transaction, not just the numbers given
    // above, and lets the transaction go on for the open datasets.
    if (modified)
        tr().commitRetaining();
    cxgPartner->sortByField(QStringLiteral("cPARTNERNR"));
    // The row to focus is the first one as sorted in the grid, not the first one read, so the
    // view's order is asked for after the sort.
    if (!dsList->isEmpty()) {
        const QList<int> rows = cxgPartner->sourceRowsInViewOrder();
        dsList->setRecNo(rows.isEmpty() ? 0 : rows.first());
        cxgPartner->setCurrentSourceRow(dsList->recNo());
    }
}

// Asks for a customer number for each listed row that has none. The user may cancel for one
// customer and still be asked for the next; a row left without a number is asked for again at the
// next reload.
void TfrPartnerKatalog::assignMissingNumbers()
{
    for (int row = 0; row < dsList->recordCount(); ++row) {
        dsList->setRecNo(row);
        if (!dsList->fieldByName(QStringLiteral("PARTNERNR")).asString().trimmed().isEmpty())
            continue;
        const QVariant entered = TfrmUvoTastKundenrDlg::Execute(this, tr());
        if (!entered.isValid() || entered.isNull())
            continue;
        int number = entered.toInt();
        // An entry of 0 or less, or one that is no number, takes the next number instead.
        if (number <= 0)
            number = NextCustomerNumber(tr());
        dsList->edit();
        dsList->setFieldValue(QStringLiteral("PARTNERNR"), QString::number(number));
        dsList->setFieldValue(QStringLiteral("SYSTEM_ID"), catalogKey);
        dsList->post();
        SetModified(true);
    }
}

// Makes a row of the dataset the current customer. The row being left is posted first, so when the
// post is refused the exception comes before the dataset moves and the changes are still in its
// row.
void TfrPartnerKatalog::focusRow(int Row)
{
    if (Row < 0 || Row >= dsList->recordCount())
        return;
    if (Row != dsList->recNo()) {
        postList();
        dsList->setRecNo(Row);
    }
    // When the grid's own signal led here, the grid already stands on the row. When code called,
    // the grid has to follow, with loading set so that its signal does not start this again.
    if (cxgPartner->currentSourceRow() != Row) {
        const bool wasLoading = loading;
        loading = true;
        cxgPartner->setCurrentSourceRow(Row);
        loading = wasLoading;
    }
    showRow();
    LoadDetails();
}

// Gives the text of a field in the focused row. A closed or empty list gives an empty text, and so
// does a field that the catalogue's statement does not select, so callers need no tests of their
// own.
QString TfrPartnerKatalog::text(const QString &Field) const
{
    if (!dsList->active() || dsList->isEmpty() || dsList->fieldIndex(Field) < 0)
        return {};
    return dsList->fieldByName(Field).asString();
}

bool TfrPartnerKatalog::hasRegistration() const
{
    return dsList->active() && !dsList->isEmpty() &&
           !dsList->fieldByName(QStringLiteral("PBS_ID")).isNull();
}

// Copies the focused row to the widgets, or blanks them when there is no row. updateNetsControls
// reads the account from the edits and not from the row, so it must come after they are filled.
void TfrPartnerKatalog::showRow()
{
    const bool wasLoading = loading;
    loading = true;
    for (const auto &[e, field] : std::as_const(boundEdits))
        e->setText(text(field));
    edPARTNERNR->setText(text(QStringLiteral("PARTNERNR")));
    edPOSTNR->setText(text(QStringLiteral("POSTNR")));
    lblBynavn->setText(towns.value(text(QStringLiteral("POSTNR")).toInt()));
    edPBS_AFTALENR->setText(text(QStringLiteral("PBS_AFTALENR")));
    edTILMELDT_DATO->setText(text(QStringLiteral("TILMELDT_DATO")));
    edAFMELDT_DATO->setText(text(QStringLiteral("AFMELDT_DATO")));
    lblPBSStatus->setText(text(QStringLiteral("calcPBSSTATUS")));
    // A value that has no item in the box shows as the blank item, while the row keeps its value
    // until the user chooses another.
    const auto selectData = [](QComboBox *Box, const QString &Value) {
        const int index = Value.isEmpty() ? 0 : Box->findData(Value.toInt());
        Box->setCurrentIndex(index < 0 ? 0 : index);
    };
    selectData(cbBetalingsbet, text(QStringLiteral("BETALINGSBETINGELSE_ID")));
    selectData(cbKundegruppe, text(QStringLiteral("PARTNER_GRP_ID")));
    loading = wasLoading;
    updateNetsControls();
    updateDiscountButtons();
}

// Opens and closes the Nets widgets from the account in the edits, the registration and its
// status. It runs for each row shown and after each change of REGNR or KONTONR, so the box for
// registration can open or close while the user types.
void TfrPartnerKatalog::updateNetsControls()
{
    const bool row = dsList->active() && !dsList->isEmpty();
    const QString status = text(QStringLiteral("PBS_STATUS"));
    const bool registered = hasRegistration();
    const bool tilmeldOk =
        row && NetsTilmeldEnabled(edREGNR->text(), edKONTONR->text(), registered, status);
    cbTILMELD_PBS->setEnabled(tilmeldOk);
    const bool accountOk = row && NetsAccountEditable(registered, status);
    edREGNR->setReadOnly(!accountOk);
    edKONTONR->setReadOnly(!accountOk);
    btnOphaevSpaerring->setEnabled(row && CanLiftNetsBlock(registered, status));
    const bool tilmeld = row && dsList->fieldByName(QStringLiteral("TILMELD_PBS")).asInteger() == 1;
    // This writes to the row, so merely showing such a customer can put it in edit state and mark
    // the frame as modified.
    if (row && !tilmeldOk && tilmeld) {
        // A customer that cannot be registered is never left marked for registration.
        ensureEdit();
        dsList->setFieldValue(QStringLiteral("TILMELD_PBS"), 0);
        SetModified(true);
    }
    const bool wasLoading = loading;
    loading = true;
    // The mark is read from the row again, as it may have been cleared just above.
    cbTILMELD_PBS->setChecked(row &&
                              dsList->fieldByName(QStringLiteral("TILMELD_PBS")).asInteger() == 1);
    loading = wasLoading;
}

// A new row must stay in Insert, and a row under change needs nothing, so edit is called only from
// Browse.
void TfrPartnerKatalog::ensureEdit()
{
    if (dsList->state() == db::DataSet::State::Browse)
        dsList->edit();
}

// Carries an edit from a widget to the focused row. The change stays pending in the dataset until
// postList, which runs among other places when another row is focused. While loading is set the
// call is ignored, because the widgets are then being filled from the row.
void TfrPartnerKatalog::fieldEdited(const QString &Field, const QVariant &Value)
{
    if (loading || !dsList->active() || dsList->isEmpty())
        return;
    ensureEdit();
    dsList->setFieldValue(Field, Value);
    SetModified(true);
    // Whether the customer can be registered depends on these two texts, so the box is judged
    // again after each keystroke in them.
    if (Field == QStringLiteral("REGNR") || Field == QStringLiteral("KONTONR"))
        updateNetsControls();
}

// Ends a pending edit or insert. In Browse it does nothing, so callers need not test the state
// first.
void TfrPartnerKatalog::postList()
{
    if (dsList->active() && dsList->state() != db::DataSet::State::Browse) {
        dsList->post();
        SetModified(true);
    }
}

// Reads the notes and discounts of the focused customer. The discount types are opened first,
// because the discount grid takes its texts from them.
void TfrPartnerKatalog::LoadDetails()
{
    if (loading)
        return;
    openDiscountTypes();
    reopenNotes();
    reopenDiscounts();
    if (accountCard && dsList->active() && !dsList->isEmpty()) {
        try {
            accountCard(dsList->fieldByName(QStringLiteral("PARTNER_ID")).asInteger(),
                        PartnerCaption());
        } catch (...) {
            // An account card that fails is let go, so that it does not disturb every later change
            // of customer. It is not called again until a new one is set.
            accountCard = nullptr;
        }
    }
}

// Shows the focused customer's newest note, which comes first because the select sorts by CREATED
// downwards. A pending note is posted before anything else, while the dataset still stands on the
// earlier customer's record.
void TfrPartnerKatalog::reopenNotes()
{
    if (dsNotes->active() && dsNotes->state() != db::DataSet::State::Browse)
        dsNotes->post();
    dsNotes->close();
    const bool row = dsList->active() && !dsList->isEmpty();
    // Without a customer the dataset is opened all the same, for partner 0, so that the lines
    // below can ask it for its rows.
    const int partner = row ? dsList->fieldByName(QStringLiteral("PARTNER_ID")).asInteger() : 0;
    dsNotes->setSelectSQL(QStringLiteral(
        "SELECT N.ID, N.PARTNER_ID, N.TEKST, N.CREATED, N.LASTUPDATE, N.REGNSKABS_ID, N.DELETED "
        "FROM TUVOPA_PARTNER_NOTE N WHERE N.PARTNER_ID = :PARTNER_ID AND N.REGNSKABS_ID = "
        ":REGNSKABS_ID AND N.DELETED = 0 ORDER BY N.CREATED DESC, N.ID DESC"));
    // One stored procedure serves inserts, updates and deletes. Its fourth argument is 1 for a
    // delete and 0 for the other two.
    const QString iud = QStringLiteral(
        "EXECUTE PROCEDURE TUVOPA_PARTNER_NOTE_IUD(:ID, :PARTNER_ID, :TEKST, %1, :REGNSKABS_ID)");
    dsNotes->setInsertSQL(iud.arg(0));
    dsNotes->setUpdateSQL(iud.arg(0));
    dsNotes->setDeleteSQL(iud.arg(1));
    dsNotes->setGenerator(QStringLiteral("ID"), QStringLiteral("GEN_TUVOPA_PARTNER_NOTE_ID"));
    dsNotes->setParam(QStringLiteral("PARTNER_ID"), partner);
    dsNotes->setParam(QStringLiteral("REGNSKABS_ID"), RequireOkonomiSystem().Config().RegnskabsId);
    tr().startIfNeeded();
    dsNotes->open();
    const bool wasLoading = loading;
    loading = true;
    memNote->setEnabled(!dsNotes->isEmpty());
    memNote->setPlainText(
        dsNotes->isEmpty() ? QString() : dsNotes->fieldByName(QStringLiteral("TEKST")).asString());
    lblNoteOprettet->setText(dsNotes->isEmpty()
                                 ? QString()
                                 : dsNotes->fieldByName(QStringLiteral("CREATED")).asString());
    loading = wasLoading;
    btnNoteOpret->setEnabled(row);
    // Row 0 is the newest note. With three notes and row 0 shown, this button is closed and the
    // one for earlier notes is open.
    btnNoteNyeste->setEnabled(memNote->isEnabled() && dsNotes->recNo() > 0);
    btnNoteTidligere->setEnabled(memNote->isEnabled() &&
                                 dsNotes->recNo() < dsNotes->recordCount() - 1);
}

// Adds an empty note and posts it right away, so a record exists before anything is typed. The
// typing then changes that record through the handler of textChanged.
void TfrPartnerKatalog::btnNoteOpretClick()
{
    if (!dsList->active() || dsList->isEmpty())
        return;
    if (dsNotes->state() != db::DataSet::State::Browse)
        dsNotes->post();
    // The new record goes in before the current one. Moving to the first record beforehand
    // therefore puts it at the top, where the select's order would place the newest note.
    dsNotes->first();
    dsNotes->insert();
    dsNotes->setFieldValue(QStringLiteral("PARTNER_ID"),
                           dsList->fieldByName(QStringLiteral("PARTNER_ID")).variant());
    dsNotes->setFieldValue(QStringLiteral("REGNSKABS_ID"),
                           RequireOkonomiSystem().Config().RegnskabsId);
    dsNotes->setFieldValue(QStringLiteral("TEKST"), QString());
    dsNotes->setFieldValue(QStringLiteral("CREATED"), QDateTime::currentDateTime());
    dsNotes->post();
    SetModified(true);
    const bool wasLoading = loading;
    loading = true;
    memNote->setEnabled(true);
    memNote->setPlainText(QString());
    lblNoteOprettet->setText(dsNotes->fieldByName(QStringLiteral("CREATED")).asString());
    loading = wasLoading;
    // The new note is row 0, so there is none newer to go to.
    btnNoteNyeste->setEnabled(false);
    btnNoteTidligere->setEnabled(dsNotes->recordCount() > 1);
}

// Goes one record up, towards the newer notes. The text being typed is posted before the record
// changes, and loading keeps the setPlainText below from being stored as an edit of the note just
// reached.
void TfrPartnerKatalog::btnNoteNyesteClick()
{
    if (dsNotes->state() != db::DataSet::State::Browse)
        dsNotes->post();
    // At row 0 the record stays where it is and its text is simply shown again.
    if (dsNotes->recNo() > 0)
        dsNotes->setRecNo(dsNotes->recNo() - 1);
    const bool wasLoading = loading;
    loading = true;
    memNote->setPlainText(dsNotes->fieldByName(QStringLiteral("TEKST")).asString());
    lblNoteOprettet->setText(dsNotes->fieldByName(QStringLiteral("CREATED")).asString());
    loading = wasLoading;
    btnNoteNyeste->setEnabled(dsNotes->recNo() > 0);
    btnNoteTidligere->setEnabled(dsNotes->recNo() < dsNotes->recordCount() - 1);
}

// Goes one record down, towards the older notes, in the same order of steps as btnNoteNyesteClick.
// With three notes the rows are 0, 1 and 2, and the button closes at row 2.
void TfrPartnerKatalog::btnNoteTidligereClick()
{
    if (dsNotes->state() != db::DataSet::State::Browse)
        dsNotes->post();
    if (dsNotes->recNo() < dsNotes->recordCount() - 1)
        dsNotes->setRecNo(dsNotes->recNo() + 1);
    const bool wasLoading = loading;
    loading = true;
    memNote->setPlainText(dsNotes->fieldByName(QStringLiteral("TEKST")).asString());
    lblNoteOprettet->setText(dsNotes->fieldByName(QStringLiteral("CREATED")).asString());
    loading = wasLoading;
    btnNoteNyeste->setEnabled(dsNotes->recNo() > 0);
    btnNoteTidligere->setEnabled(dsNotes->recNo() < dsNotes->recordCount() - 1);
}

void TfrPartnerKatalog::btnOphaevSpaerringClick()
{
    // The same rule opens the button in updateNetsControls; testing it here makes the method hold
    // to it however it is called.
    if (!CanLiftNetsBlock(hasRegistration(), text(QStringLiteral("PBS_STATUS"))))
        return;
    ensureEdit();
    // A null status takes the block away. The showRow that follows updates the status text and
    // opens the account fields as far as the rules allow.
    dsList->setFieldValue(QStringLiteral("PBS_STATUS"), QVariant());
    SetModified(true);
    showRow();
}

// The types are the same for all customers, so they are read once and stay open while the user
// moves through the list. Connect closes them, and the next LoadDetails then reads them anew.
void TfrPartnerKatalog::openDiscountTypes()
{
    if (dsRabattyper->active())
        return;
    dsRabattyper->setParam(QStringLiteral("REGNSKABS_ID"),
                           RequireOkonomiSystem().Config().RegnskabsId);
    tr().startIfNeeded();
    dsRabattyper->open();
}

// Reads the focused customer's discounts. The pending row is ended first, while the dataset still
// holds the earlier customer's rows and the post can reach the right one.
void TfrPartnerKatalog::reopenDiscounts()
{
    endDiscountEdit();
    const bool row = dsList->active() && !dsList->isEmpty();
    const db::Value partner = row ? dsList->fieldByName(QStringLiteral("PARTNER_ID")) : db::Value();
    const bool wasLoading = loading;
    // Closing and opening the dataset can move the grid's focus, which must not be taken for the
    // user choosing a discount.
    loading = true;
    const auto restore = qScopeGuard([this, wasLoading] { loading = wasLoading; });
    dsRabat->close();
    // A row without a partner asks for partner -1, so the dataset is opened in that case too and
    // the buttons can be judged.
    dsRabat->setParam(QStringLiteral("PARTNER_ID"),
                      partner.isNull() ? QVariant(-1) : QVariant(partner.asInteger()));
    dsRabat->setParam(QStringLiteral("REGNSKABS_ID"), RequireOkonomiSystem().Config().RegnskabsId);
    tr().startIfNeeded();
    dsRabat->open();
    updateDiscountButtons();
}

// Ends a pending discount in one of two ways: a new row that still has no type is dropped, and
// another is posted. A dropped row makes the list shorter, so callers must test their row numbers
// again afterwards.
void TfrPartnerKatalog::endDiscountEdit()
{
    if (!dsRabat->active() || dsRabat->state() == db::DataSet::State::Browse)
        return;
    if (dsRabat->state() == db::DataSet::State::Insert &&
        dsRabat->fieldByName(QStringLiteral("RABATTYPE_ID")).isNull()) {
        dsRabat->cancel();
        updateDiscountButtons();
        return;
    }
    dsRabat->post();
    SetModified(true);
}

// A new discount needs a partner to belong to, and deleting needs a row as well.
void TfrPartnerKatalog::updateDiscountButtons()
{
    const bool partner = dsList->active() && !dsList->isEmpty() &&
                         !dsList->fieldByName(QStringLiteral("PARTNER_ID")).isNull();
    btnNyRabat->setEnabled(partner && dsRabat->active());
    btnSletRabat->setEnabled(partner && dsRabat->active() && !dsRabat->isEmpty());
}

// Appends a discount that stays in Insert until a type is chosen. RabatEdited posts it then; if
// the user goes elsewhere first, endDiscountEdit drops it.
void TfrPartnerKatalog::NyRabat()
{
    if (!dsRabat->active() || !dsList->active() || dsList->isEmpty() ||
        dsList->fieldByName(QStringLiteral("PARTNER_ID")).isNull())
        return;
    endDiscountEdit();
    dsRabat->append();
    dsRabat->setFieldValue(QStringLiteral("REGNSKABS_ID"),
                           RequireOkonomiSystem().Config().RegnskabsId);
    dsRabat->setFieldValue(QStringLiteral("PARTNER_ID"),
                           dsList->fieldByName(QStringLiteral("PARTNER_ID")).asInteger());
    // The grading starts at 1 and is replaced by the one in the chosen key.
    dsRabat->setFieldValue(QStringLiteral("GRADUERING"), 1);
    SetModified(true);
    updateDiscountButtons();
    const bool wasLoading = loading;
    loading = true;
    cxgRabat->setCurrentSourceRow(dsRabat->recNo());
    loading = wasLoading;
    // Opens the type's cell for the user at once. The index is made in the unsorted source model,
    // so it must be mapped to the grid's own model before the grid can edit it.
    if (cxgRabat->isVisible()) {
        const QModelIndex source =
            rabatModel->index(dsRabat->recNo(), dsRabat->fieldIndex(QStringLiteral("KEYFIELD")));
        cxgRabat->setFocus();
        cxgRabat->edit(cxgRabat->gridModel()->mapFromSource(source));
    }
}

void TfrPartnerKatalog::SletRabat()
{
    if (!dsRabat->active() || dsRabat->isEmpty())
        return;
    // The row is read before any cancel or post, as those can move the grid's focus.
    const int row = cxgRabat->currentSourceRow();
    // A new row has not been stored, so cancelling it is enough. When the grid has no current row,
    // the new one is taken to be meant.
    if (dsRabat->state() == db::DataSet::State::Insert && (row < 0 || row == dsRabat->recNo())) {
        dsRabat->cancel();
        updateDiscountButtons();
        return;
    }
    // Changes to a row that is about to be deleted are dropped and not posted. A new row pending
    // elsewhere in the list is ended in the usual way.
    if (dsRabat->state() == db::DataSet::State::Edit)
        dsRabat->cancel();
    else
        endDiscountEdit();
    if (row >= 0 && row < dsRabat->recordCount())
        dsRabat->setRecNo(row);
    dsRabat->deleteRecord();
    SetModified(true);
    updateDiscountButtons();
}

// Takes one edited cell from TRabatModel into the dataset. It knows the two columns KEYFIELD and
// ALT_RABATBELOB and ignores other fields. A row that has a type is posted at once; a new one
// without a type waits in Insert.
void TfrPartnerKatalog::RabatEdited(int Row, const QString &Field, const QVariant &Value)
{
    if (!dsRabat->active() || Row < 0 || Row >= dsRabat->recordCount())
        return;
    if (Row != dsRabat->recNo()) {
        endDiscountEdit();
        // Ending the edit may have dropped a new row, so the row number is tested a second time.
        if (Row >= dsRabat->recordCount())
            return;
        dsRabat->setRecNo(Row);
    }
    if (Field.compare(QStringLiteral("KEYFIELD"), Qt::CaseInsensitive) == 0) {
        // Only a key of the look-up reaches the row.
        const QString key = Value.toString();
        bool listed = false;
        const int keys = dsRabattyper->fieldIndex(QStringLiteral("KEYFIELD"));
        for (int r = 0; dsRabattyper->active() && r < dsRabattyper->recordCount() && !listed; ++r)
            listed = !key.isEmpty() && dsRabattyper->value(r, keys).toString() == key;
        // The key 12_3 gives type 12 and grading 3. A key that is not listed or cannot be split
        // leaves the row as it was.
        const std::optional<TRabatNoegle> split = listed ? SplitRabatKey(key) : std::nullopt;
        if (!split)
            return;
        if (dsRabat->state() == db::DataSet::State::Browse)
            dsRabat->edit();
        // KEYFIELD is set together with its two parts, so the grid can show the chosen type before
        // the row has been read again.
        dsRabat->setFieldValue(QStringLiteral("KEYFIELD"), key);
        dsRabat->setFieldValue(QStringLiteral("RABATTYPE_ID"), split->RabattypeId);
        dsRabat->setFieldValue(QStringLiteral("GRADUERING"), split->Graduering);
    } else if (Field.compare(QStringLiteral("ALT_RABATBELOB"), Qt::CaseInsensitive) == 0) {
        // Empty is no alternative amount; 0,00 is one of its own.
        QVariant amount = Value;
        // A decimal or a null is stored as it comes. Other values go through LaesBelob as text,
        // and when that gives no amount, null is stored.
        if (!db::isDecimalVariant(Value) && !db::isNullVariant(Value)) {
            const std::optional<db::Decimal> typed = LaesBelob(Value.toString());
            amount = typed ? QVariant::fromValue(*typed) : QVariant();
        }
        if (dsRabat->state() == db::DataSet::State::Browse)
            dsRabat->edit();
        dsRabat->setFieldValue(QStringLiteral("ALT_RABATBELOB"), amount);
    } else {
        return;
    }
    SetModified(true);
    // In a new row the amount may be typed before the type is chosen. The row then stays open and
    // is posted along with the type.
    if (!dsRabat->fieldByName(QStringLiteral("RABATTYPE_ID")).isNull())
        dsRabat->post();
    updateDiscountButtons();
}

// Focuses the customer with the given outside id and throws when the list does not hold it. The
// row being left is posted first. The details are loaded after the inner block, because
// LoadDetails does nothing while loading is set.
void TfrPartnerKatalog::LocatePartner(int OutsideId)
{
    {
        const bool wasLoading = loading;
        loading = true;
        const auto restore = qScopeGuard([this, wasLoading] { loading = wasLoading; });
        postList();
        if (!dsList->active() || !dsList->locate(QStringLiteral("ID"), OutsideId))
            throw std::runtime_error("Kunden blev ikke fundet");
        // Rows marked earlier are released, so that they no longer take part in commands on the
        // selection.
        cxgPartner->clearSelectedRows();
        cxgPartner->setCurrentSourceRow(dsList->recNo());
    }
    showRow();
    LoadDetails();
}

// Starts a new debtor, but only in the economy's own catalogue; in others the call does nothing.
// The row stays in Insert until something posts it, for example the focusing of another row.
void TfrPartnerKatalog::AppendCustomer()
{
    if (!economyOwned())
        return;
    postList();
    // The number is fetched before the row is appended, so a failure here leaves no half-made row
    // behind.
    const QString number = NextFreePartnerNr(tr(), QStringLiteral("MANUEL_DEBITOR"));
    dsList->append();
    dsList->setFieldValue(QStringLiteral("PARTNERNR"), number);
    dsList->setFieldValue(QStringLiteral("KUNDETYPE"), QStringLiteral("D"));
    dsList->setFieldValue(QStringLiteral("SYSTEM_ID"), catalogKey);
    dsList->setFieldValue(QStringLiteral("REGNSKABS_ID"),
                          RequireOkonomiSystem().Config().RegnskabsId);
    SetModified(true);
    // loading is not set, so the grid's signal may lead to focusRow. The row is already the
    // dataset's current one, so focusRow does not post it too early.
    cxgPartner->setCurrentSourceRow(dsList->recNo());
    showRow();
    pcDetail->setCurrentWidget(tsStamdata);
    edFORNAVN->setFocus();
}

// Deletes the focused customer after asking the user. The stored procedure decides: it answers
// with a status text and a flag, and the row in the list follows that answer. A row that was never
// posted is only cancelled. No answer, a refusal and a deletion each get their own message.
void TfrPartnerKatalog::DeleteCurrent()
{
    if (!dsList->active() || dsList->isEmpty())
        return;
    if (!Dialogs().confirm(
            QStringLiteral("Vil du slette \"%1 %2\"?")
                .arg(text(QStringLiteral("FORNAVN")), text(QStringLiteral("EFTERNAVN"))),
            QStringLiteral("Bekræft")))
        return;
    if (dsList->state() == db::DataSet::State::Insert) {
        // A row never posted has no partner and nothing in the books.
        dsList->cancel();
        showRow();
        LoadDetails();
        return;
    }
    // Pending changes are written first, because the procedure works on the tables and does not
    // see the dataset.
    postList();
    if (dsList->fieldByName(QStringLiteral("PARTNER_ID")).isNull()) {
        // A row without its partner read yet; without one it is no longer listed.
        const QVariant outside = dsList->fieldByName(QStringLiteral("ID")).variant();
        // Refreshing may remove the row and leave another customer current. The outside id is
        // therefore compared with the one noted before, so that the wrong customer is not deleted.
        dsList->refreshRecord();
        if (dsList->isEmpty() || dsList->fieldByName(QStringLiteral("ID")).variant() != outside ||
            dsList->fieldByName(QStringLiteral("PARTNER_ID")).isNull()) {
            showRow();
            LoadDetails();
            return;
        }
    }
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    tr().startIfNeeded();
    const auto run = [&](const char *Sql) {
        db::Query(system.Database(), tr(), QLatin1String(Sql)).execQuery();
    };
    // The books' own debtor loses its partner and its outside row together or not at all.
    run("SAVEPOINT ZOP_SLET_KUNDE");
    bool answered = false;
    bool deleted = false;
    QString status;
    try {
        db::Query q(system.Database(), tr(),
                    QStringLiteral("SELECT STATUS, SLETTET FROM SP_UVO_SLET_KUNDE(:PARTNER_ID, "
                                   ":REGNSKABS_ID, 1)"));
        q.setParam(QStringLiteral("PARTNER_ID"),
                   dsList->fieldByName(QStringLiteral("PARTNER_ID")).asInteger());
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.execQuery();
        // No row back means that the procedure gave no answer, which is reported apart from a
        // refusal.
        answered = !q.eof();
        if (answered) {
            status = q.fieldByName(QStringLiteral("STATUS")).asString();
            deleted = q.fieldByName(QStringLiteral("SLETTET")).asInteger() == 1;
        }
        q.close();
        // The procedure deals with the partner. The outside row is deleted here, and only where
        // the catalogue is the economy's own.
        if (deleted && economyOwned())
            dsList->deleteRecord();
    } catch (...) {
        // Undoes the procedure's work and the row's deletion together, while earlier pending work
        // in the transaction is kept.
        run("ROLLBACK TO SAVEPOINT ZOP_SLET_KUNDE");
        throw;
    }
    run("RELEASE SAVEPOINT ZOP_SLET_KUNDE");
    if (!answered) {
        Dialogs().information(QStringLiteral("Sletning af kunde gik galt!"),
                              QStringLiteral("Slet"));
        return;
    }
    // This runs after a refusal as well as after a deletion, and it commits whatever else was
    // pending in the transaction.
    tr().commitRetaining();
    if (deleted) {
        // An outside row of another system stays: reading it again drops it with its partner.
        if (!economyOwned())
            dsList->refreshRecord();
        Dialogs().information(status, QStringLiteral("Slet"));
        showRow();
        LoadDetails();
    } else {
        Dialogs().information(QStringLiteral("Kunden blev ikke slettet, \n") + status,
                              QStringLiteral("Slet"));
    }
}

// The listener is called each time true is set, also when the frame was already modified, and not
// at all for false.
void TfrPartnerKatalog::SetModified(bool Value)
{
    modified = Value;
    if (Value && onModified)
        onModified();
}

// Posts what is pending in the list, the notes and the discounts, so that the transaction holds
// all changes before a commit. A new discount without a type is dropped on the way.
void TfrPartnerKatalog::CheckBrowseModeAll()
{
    postList();
    if (dsNotes->active() && dsNotes->state() != db::DataSet::State::Browse) {
        dsNotes->post();
        SetModified(true);
    }
    endDiscountEdit();
}

QString TfrPartnerKatalog::PartnerCaption() const
{
    // Without the leading :: the name would find this method, which takes no arguments, and not
    // the free function.
    return ::PartnerCaption(text(QStringLiteral("PARTNERNR")), text(QStringLiteral("FORNAVN")),
                            text(QStringLiteral("EFTERNAVN")));
}

// Reads through the system's ReadTransaction and not through tr(), so it does not depend on
// Connect having set a transaction.
db::Decimal TfrPartnerKatalog::GetBalance(int PartnerId)
{
    return PartnerBalance(RequireOkonomiSystem().ReadTransaction(), PartnerId);
}

// Sets the registration mark on each listed customer whose partner id is in the comma-separated
// text. All ids are read before a row is touched, so a bad one throws with nothing changed. Ids
// that are not in the list are passed over, and the set takes care of duplicates.
void TfrPartnerKatalog::MarkForNetsRegistration(const QString &PartnerIds)
{
    QSet<int> ids;
    for (const QString &id : PartnerIds.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = id.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument("Ugyldigt kunde-id: " + id.toStdString());
        ids.insert(value);
    }
    postList();
    const int focused = dsList->recNo();
    // The loop moves the current row, so the frame takes no input until it is done.
    setEnabled(false);
    // Runs on an exception too: it returns to the customer the user had, opens the frame again and
    // shows the row as it now is.
    const auto restore = qScopeGuard([this, focused] {
        if (focused >= 0 && focused < dsList->recordCount())
            dsList->setRecNo(focused);
        setEnabled(true);
        showRow();
    });
    for (int row = 0; row < dsList->recordCount(); ++row) {
        dsList->setRecNo(row);
        if (!ids.contains(dsList->fieldByName(QStringLiteral("PARTNER_ID")).asInteger()))
            continue;
        dsList->edit();
        dsList->setFieldValue(QStringLiteral("TILMELD_PBS"), 1);
        dsList->post();
        SetModified(true);
    }
}

// Reads every listed row again to get new balances. A pending change is posted first, since the
// refresh would otherwise read the row without it. The guard brings the user's row back, also
// after an exception.
void TfrPartnerKatalog::FetchBalances()
{
    postList();
    const int focused = dsList->recNo();
    setEnabled(false);
    const auto restore = qScopeGuard([this, focused] {
        if (focused >= 0 && focused < dsList->recordCount())
            dsList->setRecNo(focused);
        setEnabled(true);
    });
    // The balance comes with the row: reading the row again reads it anew.
    for (int row = 0; row < dsList->recordCount(); ++row) {
        dsList->setRecNo(row);
        dsList->refreshRecord();
    }
}

// Gives the partner ids of the marked rows joined by commas, such as 12,15, the form that
// MarkForNetsRegistration and FletKunderExecute split again.
QString TfrPartnerKatalog::SelectedPartnerIds() const
{
    QString ids;
    GetGridFieldValues(*cxgPartner, QStringLiteral("PARTNER_ID"), true, ids, QStringLiteral(","));
    return ids;
}

// ID is the outside system's key and not PARTNER_ID. The callers test personCatalog first, since
// it is a person id in that catalogue alone.
QString TfrPartnerKatalog::SelectedPersonIds() const
{
    QString ids;
    GetGridFieldValues(*cxgPartner, QStringLiteral("ID"), true, ids, QStringLiteral(","));
    return ids;
}

void TfrPartnerKatalog::SkiftKundenrExecute()
{
    if (!dsList->active() || dsList->isEmpty())
        return;
    postList();
    // The number of a customer with a registration is fixed, so the dialog is not even opened.
    if (hasRegistration()) {
        Dialogs().information(QStringLiteral("Kunden er tilknyttet PBS og kan derfor ikke ændres!"),
                              QString());
        return;
    }
    const int partner = dsList->fieldByName(QStringLiteral("PARTNER_ID")).asInteger();
    if (TfrmUvoSkiftKundenrDlg::Execute(this, partner, tr())) {
        // The dialog works through the transaction and not through the dataset, so the row is read
        // again before it is shown.
        dsList->refreshRecord();
        SetModified(true);
        showRow();
    }
}

// Merges two marked customers into one. The ids come from the marked rows and not from the focused
// one, so exactly two must be marked before the dialog opens.
void TfrPartnerKatalog::FletKunderExecute()
{
    if (!dsList->active() || dsList->isEmpty())
        return;
    postList();
    const QStringList ids = SelectedPartnerIds().split(u',', Qt::SkipEmptyParts);
    if (ids.size() != 2) {
        Dialogs().information(
            QStringLiteral("Du skal vælge 2 kunder. Du har valgt %1").arg(ids.size()), QString());
        return;
    }
    bool firstOk = false;
    bool secondOk = false;
    const int first = ids.at(0).trimmed().toInt(&firstOk);
    const int second = ids.at(1).trimmed().toInt(&secondOk);
    if (!firstOk || !secondOk)
        throw std::invalid_argument("Ugyldigt kunde-id");
    int kept = 0;
    // The dialog puts the id of the partner to focus afterwards in kept. When it is cancelled,
    // list and modified mark stay as they are.
    if (!TfrmFletPartnere::Execute(this, first, kept, tr(), second))
        return;
    {
        setEnabled(false);
        const auto restore = qScopeGuard([this] { setEnabled(true); });
        // Marked after the reopening, which commits pending work: the merge waits for "Gem".
        Reload();
    }
    SetModified(true);
    // The reloaded list may lack that customer; the row focused by reloadList then stays and is
    // the one shown below.
    if (dsList->active() && dsList->locate(QStringLiteral("PARTNER_ID"), kept)) {
        cxgPartner->clearSelectedRows();
        cxgPartner->setCurrentSourceRow(dsList->recNo());
    }
    showRow();
    LoadDetails();
}

// Works in the payers' catalogue alone, where the ids belong to persons, and opens no window when
// nobody is marked. SendSmsExecute keeps the same rules.
void TfrPartnerKatalog::SendEmailExecute()
{
    if (!personCatalog())
        return;
    const QString persons = SelectedPersonIds();
    if (!persons.isEmpty())
        SendEmailToPersons(persons, this);
}

void TfrPartnerKatalog::SendSmsExecute()
{
    if (!personCatalog())
        return;
    const QString persons = SelectedPersonIds();
    if (!persons.isEmpty())
        ShowSendSMS(this, persons);
}

void TfrPartnerKatalog::ExportExecute(bool SelectedOnly)
{
    ExportGrid(SelectedOnly, *cxgPartner);
}

// Makes a frame for this one call, without an owner and without Connect. It serves as the parent
// of the number dialog, and the work runs in the transaction passed in.
void TfrPartnerKatalog::EnsureCustomer(const QString &CatalogKey, db::Transaction &Transaction,
                                       int ExternalId)
{
    TfrPartnerKatalog frame;
    frame.EnsureCustomerOf(CatalogKey, Transaction, ExternalId);
}

// Gives an outside person a customer number and a partner unless there is one already. In
// assignMissingNumbers a cancelled dialog just skips the customer; here it is an error, since the
// caller counts on the customer being there afterwards.
void TfrPartnerKatalog::EnsureCustomerOf(const QString &CatalogKey, db::Transaction &Transaction,
                                         int ExternalId)
{
    try {
        const int books = RequireOkonomiSystem().Config().RegnskabsId;
        // 0 means that no partner was found for this catalogue, outside id and set of books. With
        // any other answer there is nothing to do and the user is not asked.
        if (FindPartnerOfExternal(Transaction, CatalogKey, ExternalId, books) != 0)
            return;
        const QVariant entered = TfrmUvoTastKundenrDlg::Execute(this, Transaction);
        if (!entered.isValid() || entered.isNull())
            throw std::runtime_error("Der blev ikke angivet et kundenr.");
        // As in assignMissingNumbers, 0 or less takes the next number.
        int number = entered.toInt();
        if (number <= 0)
            number = NextCustomerNumber(Transaction);
        InsertPartner(Transaction, QString::number(number), CatalogKey, ExternalId, books);
    } catch (const std::exception &e) {
        // Standard exceptions, the cancelled dialog's included, leave with one common heading and
        // their own text below it.
        throw std::runtime_error("Fejl ved opret debitor \n\n" + std::string(e.what()));
    }
}
