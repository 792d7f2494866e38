/*
 * Lets the user pick one of their schools in a modal dialog and moves the session over to it.
 * RunSchoolChooser drives it: LoadSchools fills the list, the dialog runs, and the chosen SKOLEID
 * is read back through CurrentValue. The database connection is then switched if needed, the
 * school loaded into Bruger() and its school year set. The dialog itself changes nothing in the
 * session. RegisterSchoolCode and RegisterSchoolName are independent helpers that shorten a
 * school's code and name.
 */
#include "app/school_chooser.h"

#include "app/main_form.h"
#include "app/startup_glue.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/relay/vindrop_connect.h"
#include "core/user/bruger.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Gives the model its column count, its header labels and the order in which LoadSchools appends
// the cells, so the three always agree. Each name must also be in the SELECT there, since the
// values are fetched by name.
const QStringList fields = {"SKOLEID",         "SKOLEKODE",       "SKOLENAVN",   "FORVALTNING",
                            "OPDATERING_KODE", "OPDATERING_HINT", "KOMMUNENAVN", "SKOLE_ART"};

} // namespace

TfrmVaelgSkole::TfrmVaelgSkole(QWidget *owner)
    : TBaseForm(owner)
{
    // Centred on the screen each time, not where it was left.
    RememberLayout = false;
    setObjectName(QStringLiteral("frmVaelgSkole"));
    setWindowTitle(QStringLiteral("Vælg Skole"));
    resize(520, 457);
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    auto *page = new QWidget(pages);
    page->setObjectName(QStringLiteral("tsKommunaleSkoler"));
    auto *pageLayout = new QVBoxLayout(page);
    memOffentlig = new QStandardItemModel(0, int(fields.size()), this);
    memOffentlig->setHorizontalHeaderLabels(fields);
    cxgSkoler = new grid::GridView(page);
    cxgSkoler->setObjectName(QStringLiteral("cxgSkoler"));
    cxgSkoler->setSourceModel(memOffentlig);
    // Only four of the eight fields are displayed. The others stay in the model, where SKOLEID
    // serves as the key and OPDATERING_HINT feeds the status text.
    cxgSkoler->setColumns({{"SKOLEKODE", "Skolekode", {}, true, 70},
                           {"SKOLENAVN", "Skolenavn", {}, true, 187},
                           {"KOMMUNENAVN", "Kommunenavn", {}, true, 126},
                           {"SKOLE_ART", "Art", {}, true, 80}});
    cxgSkoler->setKeyField(QStringLiteral("SKOLEID"));
    cxgSkoler->setAutoColumnWidth(true);
    pageLayout->addWidget(cxgSkoler);
    pages->addTab(page, QStringLiteral("Skoler"));
    layout->addWidget(pages);
    auto *row = new QHBoxLayout;
    row->addStretch();
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    row->addWidget(btnAnnuller);
    row->addWidget(btnOK);
    layout->addLayout(row);
    statusText = new QLabel(this);
    statusText->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(statusText);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cxgSkoler, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    // Must follow setSourceModel, because a Qt item view has no selection model until it has a
    // model.
    if (cxgSkoler->selectionModel())
        connect(cxgSkoler->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TfrmVaelgSkole::focusedRecordChanged);
    // Must come after all widgets are built: findChildren sees only those that exist now, and a
    // child added later would handle Enter and Escape itself.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

void TfrmVaelgSkole::LoadSchools()
{
    TDM &dm = DM();
    db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionRead,
                "SELECT SKOLEID, SKOLEKODE, SKOLENAVN, FORVALTNING, OPDATERING_KODE, "
                "OPDATERING_HINT, KOMMUNENAVN, SKOLE_ART FROM SP_ZOPSKOLER_HENT(:SKOLE_ID_LISTE) "
                "ORDER BY KOMMUNEID, SKOLENAVN");
    // The ids go in as one comma-separated string, for example "12,15", not as one parameter per
    // school.
    q.setParam("SKOLE_ID_LISTE", Bruger().SkoleIds.join(u','));
    // Removes the rows only; clear() would also drop the header labels set in the constructor.
    memOffentlig->removeRows(0, memOffentlig->rowCount());
    for (q.execQuery(); !q.eof(); q.next()) {
        QList<QStandardItem *> items;
        for (const QString &f : fields) {
            auto *item = new QStandardItem;
            const auto &field = q.fieldByName(f);
            // Stays invalid for a database NULL, so that CurrentValue(...).isNull() can tell a
            // missing value from 0 or an empty text.
            QVariant v;
            if (!field.isNull())
                v = f == QLatin1String("SKOLEID") || f == QLatin1String("SKOLEKODE") ||
                            f == QLatin1String("FORVALTNING")
                        ? QVariant(field.asInteger())
                        : QVariant(field.asString());
            item->setData(v, Qt::EditRole);
            items << item;
        }
        memOffentlig->appendRow(items);
    }
    // Starts on the user's current school when it is in the list, otherwise on the first row, if
    // there is one.
    if (cxgSkoler->locateId(Bruger().GetAktuelSkoleId())) {
        // The current school's row, with its name focused.
        const QModelIndex name = cxgSkoler->model()->index(
            cxgSkoler->currentIndex().row(), cxgSkoler->columnOfField(QStringLiteral("SKOLENAVN")));
        cxgSkoler->selectionModel()->setCurrentIndex(name, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
        cxgSkoler->setFocus();
    } else if (memOffentlig->rowCount() > 0) {
        cxgSkoler->setCurrentSourceRow(0);
    }
    // currentChanged fires only when the current index changes, so the status text is also set
    // here, which covers an empty list.
    focusedRecordChanged();
}

QVariant TfrmVaelgSkole::CurrentValue(const QString &field) const
{
    const int row = cxgSkoler->currentSourceRow();
    // Without a current row the result is a null QVariant, which RunSchoolChooser treats as no
    // choice.
    return row < 0 ? QVariant() : cxgSkoler->value(row, field);
}

void TfrmVaelgSkole::focusedRecordChanged()
{
    statusText->setText(CurrentValue(QStringLiteral("OPDATERING_HINT")).toString());
}

bool TfrmVaelgSkole::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter confirms whichever child has the focus, even btnAnnuller. Returning true keeps
            // the key from that child, so it is not handled twice.
            btnOK->click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            btnAnnuller->click();
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

// Sets SkoleaarId to the row for the work date's school year at the current school, so the school
// must already have been switched. It first looks for an existing row with the read transaction
// and turns to the stored procedure only when there is none.
void TfrmVaelgSkole::SetSchoolYearOfWorkDate()
{
    TBruger &bruger = Bruger();
    TDM &dm = DM();
    const int year = SchoolYearOf(bruger.Arbejdsdato);
    {
        db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionRead,
                    "SELECT ID FROM TSKOLEAR WHERE SKOLEID = :SKOLEID AND SKOLEAR = :SKOLEAR");
        q.setParam("SKOLEID", bruger.GetAktuelSkoleId());
        q.setParam("SKOLEAR", year);
        q.execQuery();
        if (!q.eof()) {
            bruger.SkoleaarId = q.fieldByName("ID").asInteger();
            return;
        }
    }
    // The procedure runs in the write transaction and is committed below, so that anything it
    // stores is kept.
    db::TransactionGuard guard(dm.pFIBTransactionWrite);
    db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionWrite,
                "SELECT ID FROM SP_HENT_SKOLEAR(:SKOLEAR, :SKOLEID)");
    q.setParam("SKOLEAR", year);
    q.setParam("SKOLEID", bruger.GetAktuelSkoleId());
    q.execQuery();
    bruger.SkoleaarId = q.fieldByName("ID").asInteger();
    // The id has been copied out by now; the query is closed before the transaction it runs in is
    // committed.
    q.close();
    guard.commit();
}

int RunSchoolChooser(TMainForm *mainForm)
{
    TfrmVaelgSkole chooser(mainForm);
    chooser.LoadSchools();
    const int result = shell::runModal(chooser);
    // OK can also be pressed with an empty list, so an accepted dialog still needs a SKOLEID.
    if (result != QDialog::Accepted || chooser.CurrentValue("SKOLEID").isNull())
        return QDialog::Rejected;
    TDM &dm = DM();
    TBruger &bruger = Bruger();
    const int id = chooser.CurrentValue("SKOLEID").toInt();
    const startup::TFirstConnection &first = startup::FirstConnection();
    TVindropConnect *connection = dm.SchoolConnection.get();
    // Reconnects only when the host or the database differs from the first connection. The old
    // connection is closed before its settings are replaced, and the tunnel is started before the
    // database is opened again. Without a SchoolConnection this step is skipped.
    if (connection && (connection->ClientProxyHost != first.ClientProxyHost ||
                       connection->Database != first.Database)) {
        dm.pFIBDatabase.disconnect();
        connection->Database = first.Database;
        connection->DatabaseParams = first.DatabaseParams;
        connection->ClientProxyHost = first.ClientProxyHost;
        connection->StartTunnel();
        dm.GetConnectedDatabase();
    }
    // TSkole::SetId, keeping whether the row was found.
    bruger.Skole->Id = id;
    if (!bruger.Skole->Load())
        return QDialog::Rejected;
    mainForm->SetCaption(QString());
    // Follows Load, because the year's row is looked up for the new school; the log entry below is
    // likewise written with the new id.
    TfrmVaelgSkole::SetSchoolYearOfWorkDate();
    dm.AddSharedLog(4, QString::number(bruger.GetAktuelSkoleId()),
                    connection ? connection->UnitId : 0);
    return QDialog::Accepted;
}

QString RegisterSchoolCode(const QString &code)
{
    if (code.size() <= 6)
        return code;
    // Codes of up to six characters were returned whole above. Of longer ones, "10123456" starts
    // with 10 and gives the last six, "123456", while "20123456" gives the last seven, "0123456".
    return code.startsWith(QLatin1String("10")) ? code.right(6) : code.right(7);
}

QString RegisterSchoolName(const QString &name)
{
    // Finds the marker anywhere in the name and in any letter case, but only its first occurrence
    // is removed.
    const qsizetype at = name.indexOf(QLatin1String("ZOP_PRIVAT: "), 0, Qt::CaseInsensitive);
    if (at < 0)
        return name;
    QString result = name;
    // 12 is the length of the marker with its colon and space, so "ZOP_PRIVAT: Skolen" becomes
    // "Skolen". The two must change together.
    return result.remove(at, 12);
}
