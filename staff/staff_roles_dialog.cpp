/*
 * Shows the staff roles as a list with tick boxes and writes each tick to the database at once.
 * FormCreate fills a memory table, the grid edits it through the model, and the table's rowChanged
 * signal leads to dxPersonaleGrupperVALGTChange, which inserts or deletes the link row. The dialog
 * never commits or rolls back: that is left to the caller, whose transaction must outlive the
 * dialog. Closing it with Escape therefore does not undo ticks already written.
 */
#include "staff/staff_roles_dialog.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/grid/memtable_model.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TLaererPersonaleGruppe::TLaererPersonaleGruppe(QWidget *Owner, int LaererId,
                                               db::Transaction &Transaction)
    : TBaseForm(Owner)
    , laererId(LaererId)
    , transaction(Transaction)
    , dxPersonaleGrupper(std::make_unique<memtable::MemTable>())
{
    setObjectName(QStringLiteral("LaererPersonaleGruppe"));
    setWindowTitle(QStringLiteral("Personale roller"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    RememberLayout = false;

    dxPersonaleGrupper->setObjectName(QStringLiteral("dxPersonaleGrupper"));
    dxPersonaleGrupper->addField(QStringLiteral("VALGT"), memtable::FieldType::Integer);
    dxPersonaleGrupper->addField(QStringLiteral("Betegnelse"), memtable::FieldType::String, 60);
    dxPersonaleGrupper->addField(QStringLiteral("ID"), memtable::FieldType::Integer);
    dxPersonaleGrupper->addField(QStringLiteral("WS10"), memtable::FieldType::Boolean);
    dxPersonaleGrupper->open();
    // The form keeps ownership of both the table and the model; the model and the grid are given
    // plain pointers to them.
    model = std::make_unique<memtable::MemTableModel>(dxPersonaleGrupper.get());

    auto *layout = new QVBoxLayout(this);
    cxgPersonaleGrupper = new grid::GridView(this);
    cxgPersonaleGrupper->setObjectName(QStringLiteral("cxgPersonaleGrupper"));
    cxgPersonaleGrupper->setSourceModel(model.get());
    cxgPersonaleGrupper->setKeyField(QStringLiteral("ID"));
    grid::Column valgt(QStringLiteral("VALGT"), QStringLiteral("Valgt"));
    valgt.checkBox = true;
    // ID and WS10 get no column, but stay in the table: ID is the grid's row key and names the
    // role when a tick is written, and Roller returns both.
    cxgPersonaleGrupper->setColumns(
        {valgt, {QStringLiteral("Betegnelse"), QStringLiteral("Betegnelse")}});
    cxgPersonaleGrupper->setAutoColumnWidth(true);
    layout->addWidget(cxgPersonaleGrupper, 1);
    gbSTIL = new QGroupBox(QStringLiteral("STIL"), this);
    gbSTIL->setObjectName(QStringLiteral("gbSTIL"));
    auto *stil = new QVBoxLayout(gbSTIL);
    lblSTIL = new QLabel(QStringLiteral("Roller med *, bliver overført til STIL. Det er muligt "
                                        "for den enkelte medarbejder, at have flere roller"),
                         gbSTIL);
    lblSTIL->setObjectName(QStringLiteral("lblSTIL"));
    lblSTIL->setWordWrap(true);
    stil->addWidget(lblSTIL);
    layout->addWidget(gbSTIL);
    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(304, 370);

    // Rows that change while FormCreate fills the table are not ticks by the user and must not be
    // written back. Errors are shown here, since an exception must not pass through Qt's signal
    // handling.
    connect(dxPersonaleGrupper.get(), &memtable::MemTable::rowChanged, this, [this](int Row) {
        if (!loading)
            shell::showErrorsOf([this, Row] { dxPersonaleGrupperVALGTChange(Row); });
    });
    // Comes last because it needs the table open with its fields in place.
    FormCreate();
}

TLaererPersonaleGruppe::~TLaererPersonaleGruppe() = default;

void TLaererPersonaleGruppe::FormCreate()
{
    loading = true;
    // Clears the flag also when the query raises, so loading cannot stay set and silence later
    // ticks.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{loading};
    // Uncommitted ticks of the same edit are seen through the caller's own transaction.
    db::Transaction &read = transaction.active() ? transaction : DM().pFIBTransactionRead;
    // An inactive caller's transaction has no pending ticks to show, so it is not started just for
    // reading; the first changed tick starts it.
    read.startIfNeeded();
    // The inner select gives 1 when the link row exists, and COALESCE turns a missing row into 0.
    // It may find at most one row, so a role must be linked only once to a staff member. A role
    // with WS10 = 1 gets an asterisk after its name, which the text in lblSTIL refers to.
    db::Query q(DM().pFIBDatabase, read,
                QStringLiteral("SELECT PG.ID, COALESCE((SELECT 1 FROM PERSONALE_GRUPPE_TIL_LAERER "
                               "tmp WHERE tmp.LAERER_ID = :LAERER_ID AND tmp.PERSONALE_GRUPPE_ID = "
                               "PG.ID), 0) AS VALGT, CASE WHEN (PG.WS10 = 1) THEN PG.BETEGNELSE "
                               "|| '*' ELSE PG.BETEGNELSE END AS BETEGNELSE, PG.WS10 FROM "
                               "PERSONALE_GRUPPE PG ORDER BY BETEGNELSE, WS10"));
    q.setParam(QStringLiteral("LAERER_ID"), laererId);
    dxPersonaleGrupper->emptyTable();
    for (q.execQuery(); !q.eof(); q.next()) {
        const int id = q.fieldByName(QStringLiteral("ID")).asInteger();
        const int valgt = q.fieldByName(QStringLiteral("VALGT")).asInteger();
        dxPersonaleGrupper->append();
        dxPersonaleGrupper->setFieldValue(QStringLiteral("ID"), id);
        dxPersonaleGrupper->setFieldValue(QStringLiteral("VALGT"), valgt);
        dxPersonaleGrupper->setFieldValue(QStringLiteral("Betegnelse"),
                                          q.fieldByName(QStringLiteral("BETEGNELSE")).asString());
        dxPersonaleGrupper->setFieldValue(QStringLiteral("WS10"),
                                          q.fieldByName(QStringLiteral("WS10")).asInteger() == 1);
        dxPersonaleGrupper->post();
        // Remembers the stored tick of each role, against which later row changes are compared.
        shownValgt.insert(id, valgt);
    }
    dxPersonaleGrupper->first();
}

void TLaererPersonaleGruppe::dxPersonaleGrupperVALGTChange(int Row)
{
    if (Row < 0 || Row >= dxPersonaleGrupper->recordCount())
        return;
    const int id = dxPersonaleGrupper->value(Row, dxPersonaleGrupper->fieldIndex("ID")).toInt();
    // Anything other than 1 counts as not ticked, an empty value included.
    const int valgt =
        dxPersonaleGrupper->value(Row, dxPersonaleGrupper->fieldIndex("VALGT")).toInt() == 1 ? 1
                                                                                             : 0;
    // The signal names a row, not the field that changed, and may come without a new tick. With 0
    // remembered, a tick gives 1 and leads to an INSERT; another signal with 1 stops here, and
    // clearing the tick leads to a DELETE.
    if (shownValgt.value(id) == valgt)
        return;
    transaction.startIfNeeded();
    db::Query q(DM().pFIBDatabase, transaction,
                valgt == 1 ? QStringLiteral("INSERT INTO PERSONALE_GRUPPE_TIL_LAERER "
                                            "(PERSONALE_GRUPPE_ID, LAERER_ID) VALUES "
                                            "(:PERSONALE_GRUPPE_ID, :LAERER_ID)")
                           : QStringLiteral("DELETE FROM PERSONALE_GRUPPE_TIL_LAERER PG WHERE "
                                            "PG.PERSONALE_GRUPPE_ID = :PERSONALE_GRUPPE_ID AND "
                                            "PG.LAERER_ID = :LAERER_ID"));
    // Both statements use the same two parameter names, so the binding serves either one.
    q.setParam(QStringLiteral("PERSONALE_GRUPPE_ID"), id);
    q.setParam(QStringLiteral("LAERER_ID"), laererId);
    q.execQuery();
    // Reached only when the statement succeeded, so a write that raised is not remembered as done.
    shownValgt.insert(id, valgt);
}

// Returns every role in table order, ticked or not, with the tick as the first value. The names
// keep the asterisk added by the query. The values are given by position, so they must follow the
// member order of TPersonaleRolle.
QList<TPersonaleRolle> TLaererPersonaleGruppe::Roller() const
{
    QList<TPersonaleRolle> roller;
    const memtable::MemTable &t = *dxPersonaleGrupper;
    for (int r = 0; r < t.recordCount(); ++r)
        roller.append({t.value(r, t.fieldIndex("VALGT")).toInt() == 1,
                       t.value(r, t.fieldIndex("Betegnelse")).toString(),
                       t.value(r, t.fieldIndex("ID")).toInt(),
                       t.value(r, t.fieldIndex("WS10")).toBool()});
    return roller;
}

void TLaererPersonaleGruppe::RolesText(QString &Text) const
{
    // The leading :: selects the free function that takes the list. Without it the name would find
    // this member, and the call would not compile.
    Text = ::RolesText(Roller());
}

void TLaererPersonaleGruppe::keyPressEvent(QKeyEvent *Event)
{
    // Handled before the base form sees the key; all other keys are passed on to it.
    if (Event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TBaseForm::keyPressEvent(Event);
}
