/*
 * Shows the CPR fields of the current row in a data set owned by the host, and writes ticked or
 * cleared boxes back to it. SetPersonDataSet connects the data set's signals to ShowRow, so the
 * widgets follow the row without calls from the host. The showing flag separates the two
 * directions: while ShowRow fills the boxes, their toggled signals do not reach store.
 * btnGennemtvingCPRClick posts an update request for the person to a web service and turns a
 * refusal into an exception.
 */
#include "pupils/cpr_frame.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dm/dm.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "pupils/pupil_rules.h"
#include "shell/dialog_service.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *readOnly(QWidget *Parent, const char *Name)
{
    auto *edit = new QLineEdit(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->setReadOnly(true);
    return edit;
}

QCheckBox *box(QWidget *Parent, const QString &Caption, const char *Name)
{
    auto *check = new QCheckBox(Caption, Parent);
    check->setObjectName(QLatin1String(Name));
    return check;
}

// The municipality's code and name, as the data module's look-up has them.
QString kommuneNavn(const QVariant &Id)
{
    if (db::isNullVariant(Id))
        return {};
    db::DataSet &kommuner = DM().dsluKommuner;
    if (!kommuner.active())
        kommuner.open();
    const int id = kommuner.fieldIndex(QStringLiteral("ID"));
    const int navn = kommuner.fieldIndex(QStringLiteral("NAVN"));
    for (int row = 0; row < kommuner.recordCount(); ++row) {
        // The id doubles as the code shown, so an id of 101 with the name København gives "101
        // København".
        if (kommuner.value(row, id).toInt() == Id.toInt())
            return QStringLiteral("%1 %2")
                .arg(Id.toInt())
                .arg(kommuner.value(row, navn).toString());
    }
    // An id that the look-up does not know is shown as the bare number rather than as an empty
    // field.
    return Id.toString();
}

} // namespace

TCPRFrme::TCPRFrme(QWidget *Owner)
    : QWidget(Owner)
{
    setObjectName(QStringLiteral("CPRFrme"));
    cbCPR_AUTOUPDATE = box(this, QStringLiteral("Opdater fra CPR"), "cbCPR_AUTOUPDATE");
    edLAST_UPDATE = readOnly(this, "edLAST_UPDATE");
    edKOMKOD = readOnly(this, "edKOMKOD");
    edNVNADRBESKHAENSTART = readOnly(this, "edNVNADRBESKHAENSTART");
    cbNVNADRBESK_LISTER =
        box(this, QStringLiteral("- men må medtages på lister"), "cbNVNADRBESK_LISTER");
    cbTLFNRBESK = box(this, QStringLiteral("Hemmeligt telefonnummer"), "cbTLFNRBESK");
    cbTLFNRBESK_LISTER =
        box(this, QStringLiteral("- men må medtages på lister"), "cbTLFNRBESK_LISTER");
    edTILFLYTDTO = readOnly(this, "edTILFLYTDTO");
    btnGennemtvingCPR = new QPushButton(QStringLiteral("Gennemtving CPR-opdatering"), this);
    btnGennemtvingCPR->setObjectName(QStringLiteral("btnGennemtvingCPR"));
    btnGennemtvingCPR->setEnabled(false);

    auto *form = new QFormLayout(this);
    form->addRow(cbCPR_AUTOUPDATE);
    form->addRow(new QLabel(QStringLiteral("Ajourføringsdato"), this), edLAST_UPDATE);
    form->addRow(new QLabel(QStringLiteral("Bopælskommune"), this), edKOMKOD);
    form->addRow(new QLabel(QStringLiteral("Adressebeskyttelse fra"), this), edNVNADRBESKHAENSTART);
    form->addRow(QString(), cbNVNADRBESK_LISTER);
    form->addRow(cbTLFNRBESK);
    form->addRow(QString(), cbTLFNRBESK_LISTER);
    form->addRow(new QLabel(QStringLiteral("Seneste adr.-ændring"), this), edTILFLYTDTO);
    form->addRow(btnGennemtvingCPR);

    // Binds a box to its column. The inner lambda keeps the bare pointer to the field name, so the
    // name must be a string literal or something else that outlives the frame.
    const auto storeOnClick = [this](QCheckBox *check, const char *field) {
        connect(check, &QCheckBox::toggled, this, [this, field](bool On) {
            if (!showing)
                shell::showErrorsOf([this, field, On] { store(QLatin1String(field), On); });
        });
    };
    storeOnClick(cbCPR_AUTOUPDATE, "CPR_AUTOUPDATE");
    storeOnClick(cbNVNADRBESK_LISTER, "NVNADRBESK_LISTER");
    storeOnClick(cbTLFNRBESK, "TLFNRBESK");
    storeOnClick(cbTLFNRBESK_LISTER, "TLFNRBESK_LISTER");
    connect(cbCPR_AUTOUPDATE, &QCheckBox::toggled, btnGennemtvingCPR, &QPushButton::setEnabled);
    connect(btnGennemtvingCPR, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnGennemtvingCPRClick(); }); });
}

TCPRFrme::~TCPRFrme() = default;

// Replaces the data set followed; null is allowed and empties the fields. The old one is
// disconnected first, as its signals would otherwise go on calling ShowRow. The closing ShowRow is
// needed because a data set that is already open sends no signal here.
void TCPRFrme::SetPersonDataSet(db::DataSet *DataSet)
{
    if (dataSet)
        disconnect(dataSet, nullptr, this, nullptr);
    dataSet = DataSet;
    if (dataSet) {
        for (auto signal : {&db::DataSet::opened, &db::DataSet::closed})
            connect(dataSet, signal, this, &TCPRFrme::ShowRow);
        connect(dataSet, &db::DataSet::currentChanged, this, &TCPRFrme::ShowRow);
        connect(dataSet, &db::DataSet::rowChanged, this, &TCPRFrme::ShowRow);
    }
    ShowRow();
}

void TCPRFrme::ShowRow()
{
    showing = true;
    struct Done
    {
        // The destructor clears the flag on an exception too. If it stayed set, later clicks on
        // the boxes would change the screen but not the row.
        bool &flag;
        ~Done() { flag = false; }
    } done{showing};
    // Without a current row each value below is an invalid QVariant, which clears the boxes and
    // empties the edits.
    const bool row = dataSet && dataSet->active() && !dataSet->isEmpty() && dataSet->recNo() >= 0;
    const auto value = [&](const char *field) {
        return row ? dataSet->fieldByName(QLatin1String(field)).variant() : QVariant();
    };
    const auto check = [&](QCheckBox *check, const char *field) {
        check->setChecked(value(field).toInt() == 1);
    };
    check(cbCPR_AUTOUPDATE, "CPR_AUTOUPDATE");
    check(cbNVNADRBESK_LISTER, "NVNADRBESK_LISTER");
    check(cbTLFNRBESK, "TLFNRBESK");
    check(cbTLFNRBESK_LISTER, "TLFNRBESK_LISTER");
    edLAST_UPDATE->setText(db::DataSetModel::displayText(value("LAST_UPDATE")));
    edKOMKOD->setText(kommuneNavn(value("KOMKOD")));
    edNVNADRBESKHAENSTART->setText(db::DataSetModel::displayText(value("NVNADRBESKHAENSTART")));
    edTILFLYTDTO->setText(db::DataSetModel::displayText(value("TILFLYTDTO")));
    // Set directly as well, since toggled is not emitted when the box already had the row's value.
    btnGennemtvingCPR->setEnabled(cbCPR_AUTOUPDATE->isChecked());
}

// Writes a box as 1 or 0 to the current row. With postAtOnce the row is edited, posted and
// committed in the data set's update transaction, if it has one. Otherwise the value is left in
// the edited row for the host to post, and edit is called just from Browse so that an edit or
// insert already begun continues.
void TCPRFrme::store(const QString &Field, bool On)
{
    if (!dataSet || !dataSet->active() || dataSet->isEmpty())
        return;
    if (!postAtOnce) {
        if (dataSet->state() == db::DataSet::State::Browse)
            dataSet->edit();
        dataSet->setFieldValue(Field, On ? 1 : 0);
        return;
    }
    db::Transaction *tr = dataSet->updateTransaction();
    if (tr)
        tr->startIfNeeded();
    dataSet->edit();
    dataSet->setFieldValue(Field, On ? 1 : 0);
    dataSet->post();
    if (tr && tr->active())
        tr->commit();
}

void TCPRFrme::SetHemmeligtTlfEnabled(bool Enabled)
{
    cbTLFNRBESK->setEnabled(Enabled);
}

void TCPRFrme::SetHemmeligtTlfListerEnabled(bool Enabled)
{
    cbTLFNRBESK_LISTER->setEnabled(Enabled);
}

// Sends the request and accepts answers from 200 to 299. With status 401 and the phrase
// "Unauthorized" the exception reads "Unauthorized(401)". Without a current row nothing is sent.
void TCPRFrme::btnGennemtvingCPRClick()
{
    if (!dataSet || !dataSet->active() || dataSet->isEmpty())
        return;
    const QString cpr = dataSet->fieldByName(QStringLiteral("CPRNR")).asString();
    // The user's school is used when it has a code above 0, otherwise the current school code as a
    // number.
    const int skolekode = Bruger().Skole && Bruger().Skole->Skolekode > 0
                              ? Bruger().Skole->Skolekode
                              : Bruger().GetAktuelSkoleKode().toInt();
    btnGennemtvingCPR->setEnabled(false);
    struct Enable
    {
        // Restores the button on normal return and on an exception, before the caller sees the
        // error. It follows the box, so it stays disabled if automatic updating is off.
        TCPRFrme *frame;
        ~Enable() { frame->btnGennemtvingCPR->setEnabled(frame->cbCPR_AUTOUPDATE->isChecked()); }
    } enable{this};
    auto client = CreateRestClient();
    client->Post(RestUrl(TprUpdatePath(skolekode, cpr)));
    const int status = client->GetStatusCode();
    // The client lets 401 and 407 through as answers; a refused update is no update.
    if (status < 200 || status > 299)
        throw BrenvikWebserviceException(
            QStringLiteral("%1(%2)").arg(client->GetReasonPhrase()).arg(status));
}
