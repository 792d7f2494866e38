/*
 * A window that sends one text message to a list of persons and shows its price while the user
 * writes. ShowSendSMS sets PersonIds and calls Load, which reads the unit price and the receivers
 * into the model. The numbers in numre are derived from the model's rows by CollectNumbers, and
 * the price from numre and the text by UpdatePrice, so they must be refreshed in that order when
 * rows disappear. Sending posts the text to numre, and the window closes as accepted only if that
 * throws nothing.
 */
#include "shell/sms/send_sms_window.h"

#include "core/db/database.h"
#include "core/dm/dm.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QBrush>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

QString priceText(const db::Decimal &price)
{
    // Two decimals with a decimal comma: 12.5 becomes "12,50 kr.".
    return price.rescaled(2).toString().replace(u'.', u',') + QStringLiteral(" kr.");
}

} // namespace

TSmsModtagerModel::TSmsModtagerModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void TSmsModtagerModel::setRows(std::vector<TSmsModtager> rows)
{
    beginResetModel();
    modtagere = std::move(rows);
    endResetModel();
}

void TSmsModtagerModel::removeIds(const QList<int> &ids)
{
    // Runs from the last row to the first, so an erased row does not shift those still to be
    // checked. Each row is announced by itself, since the ids need not be neighbours.
    for (int row = int(modtagere.size()) - 1; row >= 0; --row) {
        if (!ids.contains(modtagere[size_t(row)].Id))
            continue;
        beginRemoveRows({}, row, row);
        modtagere.erase(modtagere.begin() + row);
        endRemoveRows();
    }
}

int TSmsModtagerModel::rowCount(const QModelIndex &parent) const
{
    // A table has no rows below its cells, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(modtagere.size());
}

int TSmsModtagerModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TSmsModtagerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TSmsModtager &m = modtagere[size_t(index.row())];
    // Answered before the column is looked at, so the whole row is coloured when the number is
    // missing.
    if (role == Qt::BackgroundRole)
        return m.TlfMobil.isEmpty() ? QVariant(QBrush(MissingValueColour())) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case 0:
        return m.Id;
    case 1:
        return m.Navn;
    default:
        return m.TlfMobil;
    }
}

QVariant TSmsModtagerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // These are the field names that the window passes to setColumns and setKeyField; the captions
    // the user reads are given there. The order must match the columns in data().
    static const char *const names[] = {"ID", "CONCATENATION", "TLF_MOBIL"};
    return section >= 0 && section < 3 ? QString::fromLatin1(names[section]) : QVariant();
}

TfrmSendSMS::TfrmSendSMS(QWidget *Owner, db::Database &Database, db::Transaction &Transaction)
    : TBaseForm(Owner)
    , database(Database)
    , transaction(Transaction)
    , prisPrDel(DefaultSmsPris())
    , pris(0, 2)
    , model(new TSmsModtagerModel(this))
    , cxgModtagere(new grid::GridView(this))
    , memBesked(new QPlainTextEdit(this))
    , edPris(new QLineEdit(this))
    , btnSendSms(new QPushButton(QStringLiteral("Send sms"), this))
    , btnAnnuller(new QPushButton(QStringLiteral("Annuller"), this))
    , actFjern(new QAction(QStringLiteral("Fjern"), this))
{
    setObjectName(QStringLiteral("frmSendSMS"));
    setWindowTitle(QStringLiteral("Send SMS"));

    cxgModtagere->setObjectName(QStringLiteral("cxgModtagere"));
    cxgModtagere->setSourceModel(model);
    cxgModtagere->setColumns(
        {{QStringLiteral("CONCATENATION"), QStringLiteral("Navn"), {}, true, 220},
         {QStringLiteral("TLF_MOBIL"), QStringLiteral("Mobil"), {}, true, 120},
         {QStringLiteral("ID"), QStringLiteral("ID"), {}, false}});
    cxgModtagere->setKeyField(QStringLiteral("ID"));
    cxgModtagere->setMultiSelect(true);
    cxgModtagere->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy Qt builds the context menu from the actions added to the widget, so
    // actFjern needs no menu of its own.
    cxgModtagere->setContextMenuPolicy(Qt::ActionsContextMenu);
    actFjern->setObjectName(QStringLiteral("actFjern"));
    cxgModtagere->addAction(actFjern);
    connect(actFjern, &QAction::triggered, this, &TfrmSendSMS::actFjernExecute);

    auto *shpMangler = new QLabel(this);
    shpMangler->setObjectName(QStringLiteral("shpManglerMobil"));
    shpMangler->setFixedSize(14, 14);
    // Without it the label would not paint its Window colour. The colour is the one the model uses
    // for rows without a number, so legend and grid agree.
    shpMangler->setAutoFillBackground(true);
    QPalette palette = shpMangler->palette();
    palette.setColor(QPalette::Window, MissingValueColour());
    shpMangler->setPalette(palette);
    auto *legend = new QHBoxLayout;
    legend->addWidget(shpMangler);
    legend->addWidget(new QLabel(QStringLiteral("Mangler mobilnr"), this));
    legend->addStretch();

    memBesked->setObjectName(QStringLiteral("memBesked"));
    connect(memBesked, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = memBesked->toPlainText();
        // A pasted text of 1000 characters is cut to 800. The nested call made by setPlainText
        // then updates the price for the cut text, so this outer call can stop. The cursor is
        // moved because setPlainText puts it at the start.
        if (text.size() > MaxLength) {
            memBesked->setPlainText(text.left(MaxLength));
            memBesked->moveCursor(QTextCursor::End);
            return; // setPlainText comes back here
        }
        UpdatePrice();
    });
    edPris->setObjectName(QStringLiteral("edPris"));
    edPris->setReadOnly(true);
    edPris->setAlignment(Qt::AlignRight);
    edPris->setText(priceText(pris));
    auto *prisLayout = new QHBoxLayout;
    prisLayout->addWidget(new QLabel(QStringLiteral("Pris: "), this));
    prisLayout->addWidget(edPris);
    prisLayout->addStretch();

    btnSendSms->setObjectName(QStringLiteral("btnSendSms"));
    // Enabled by UpdatePrice as soon as there is a text.
    btnSendSms->setEnabled(false);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    connect(btnSendSms, &QPushButton::clicked, this, &TfrmSendSMS::actSendSmsExecute);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSendSms);
    buttons->addWidget(btnAnnuller);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxgModtagere, 1);
    layout->addLayout(legend);
    layout->addWidget(memBesked, 1);
    layout->addLayout(prisLayout);
    layout->addLayout(buttons);
    resize(480, 520);
}

TfrmSendSMS::~TfrmSendSMS() = default;

void TfrmSendSMS::Load()
{
    // Replaces the default price from the constructor; it must be in place before the user types,
    // because UpdatePrice multiplies nothing itself but hands it to SmsPrice.
    prisPrDel = HentSmsPris(database, transaction);
    pris = db::Decimal(0, 2);
    edPris->setText(priceText(pris));
    model->setRows(HentSmsModtagere(database, transaction, PersonIds));
    // Reads the model's rows, so it has to come after setRows.
    CollectNumbers();
    memBesked->setFocus();
}

void TfrmSendSMS::CollectNumbers()
{
    numre = CollectSmsNumbers(model->rows());
    // Gives the grid a current row again after loading or removing; an empty model has none to
    // set.
    if (model->rowCount() > 0)
        cxgModtagere->setCurrentSourceRow(0);
}

void TfrmSendSMS::UpdatePrice()
{
    const QString text = memBesked->toPlainText();
    pris = SmsPrice(int(numre.size()), text, prisPrDel);
    edPris->setText(priceText(pris));
    btnSendSms->setEnabled(!text.isEmpty());
}

void TfrmSendSMS::actFjernExecute()
{
    QList<int> ids;
    for (const QString &id : cxgModtagere->selectedIds())
        ids.append(id.toInt());
    // The ids are gathered in full first, because removing rows changes the grid's selection. Only
    // this window's list shrinks; nothing is deleted in the database.
    model->removeIds(ids);
    CollectNumbers();
    // Counts the entries of numre, so it must follow CollectNumbers.
    UpdatePrice();
}

void TfrmSendSMS::actSendSmsExecute()
{
    const QString text = memBesked->toPlainText();
    // The method is public and can be called without the button, which is disabled for an empty
    // text.
    if (text.isEmpty())
        return;
    CollectNumbers();
    try {
        PostSms(text, numre);
    } catch (const std::exception &e) {
        // The message stays as written, so the user can try again or cancel.
        Dialogs().error(
            QStringLiteral("SMS'en blev ikke sendt: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Reached only when PostSms returned normally; this is what makes ShowSendSMS return Accepted.
    accept();
}

int ShowSendSMS(QWidget *Owner, const QString &PersonIds)
{
    TfrmSendSMS window(Owner, DM().pFIBDatabase, DM().pFIBTransactionRead);
    window.PersonIds = PersonIds;
    // Must follow the assignment of PersonIds. A database error leaves from here to the caller
    // before the window is shown.
    window.Load();
    return shell::runModal(window);
}
