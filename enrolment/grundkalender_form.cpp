/*
 * Shows one school year's calendar of the current school in a modal window. The constructor loads
 * the school's calendars into a memory table, cuts it down to the row of the work date's school
 * year, binds the calendar panel to that table and adds a default row when none is there. The
 * selected agreement decides the program-wide day-type set, which must be in place before the
 * panel is rebuilt. OK saves the calendar first and the agreement second, so a refused save leaves
 * the stored agreement as it was.
 */
#include "enrolment/grundkalender_form.h"

#include "core/db/db_helper.h"
#include "core/dm/dm.h"
#include "core/memtable/memtable.h"
#include "core/net/country_settings.h"
#include "core/user/bruger.h"
#include "core/calendar/field_kalender.h"
#include "enrolment/grundkalender_rules.h"
#include "core/calendar/grundkalender_service.h"
#include "enrolment/vq3100_kalender.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const AgreementSetting = "GRUNDKALENDER_OVERENSKOMST";

// Gives a null string when there is no data module or the read throws. The constructor passes the
// result through AgreementItem, which turns anything unknown into "2008".
QString readAgreement()
{
    try {
        if (TDM::Instance())
            return TDM::Instance()->GetSchoolSetting(QString::fromLatin1(AgreementSetting));
    } catch (const std::exception &) {
        // Without the setting the default agreement applies.
    }
    return QString();
}

} // namespace

TfrmGrundkalender::TfrmGrundkalender(QWidget *owner)
    : TBaseForm(owner)
    , service(std::make_unique<TGrundkalenderService>())
    , dataSet(std::make_unique<memtable::MemTable>())
{
    setObjectName("frmGrundkalender");
    setWindowTitle(QStringLiteral("Grundkalender"));
    resize(724, 592);

    using memtable::FieldType;
    dataSet->addField("Kalender", FieldType::String, 366);
    dataSet->addField("Skoleaar", FieldType::Integer);
    dataSet->addField("SkoleKode", FieldType::Integer);
    dataSet->addField("Startdato", FieldType::String);
    dataSet->addField("Slutdato", FieldType::String);
    dataSet->addField("IsReadOnly", FieldType::Boolean);
    dataSet->addField("Id", FieldType::Integer);

    const QDate workDate = Bruger().Arbejdsdato;
    schoolYear = SchoolYearOf(workDate);
    // A failed fetch comes back in fetch.ok and fetch.error. The message is shown at the end of
    // the constructor, when the window is fully built.
    const TGrundkalenderFetch fetch =
        service->TryLoadIntoDataSet(TGrundkalenderService::CurrentSchoolCode(), *dataSet, workDate);
    loaded = fetch.ok;
    // Rows for other school years only count as no calendar: the emptied table makes the
    // constructor create a default one further down.
    if (loaded && !locateSchoolYear())
        dataSet->emptyTable();
    if (!dataSet->active())
        dataSet->open();

    // Holds only while the panel is being built; the AgreementChanged call below replaces it with
    // the set of the selected agreement.
    grundkalender::DayTypeSet = 3;
    const bool greenland = CountrySettings().IsGreenland();

    panel = new TVQ3100Kalender(this);
    panel->setObjectName("VQ3100Kalender");
    panel->Greenland = greenland;
    panel->SetDataField("kalender");
    panel->SetDataSource(dataSet.get());
    // These limits also become Startdato and Slutdato of a default calendar, so they must be set
    // before createDefaultCalendar runs.
    panel->SetMinDate(SchoolYearStartDate(schoolYear));
    panel->SetMaxDate(SchoolYearEndDate(schoolYear));
    panel->Grid().SetDate(workDate);

    agreementLabel = new QLabel(QStringLiteral("Overenskomst:"), this);
    agreement = new QComboBox(this);
    agreement->setObjectName("cbOverenskomst");
    agreement->addItems(grundkalender::AgreementItems());
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName("btnOK");
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Annuller"), this);
    cancelButton->setObjectName("btnAnnuller");
    auto *strip = new QWidget(this);
    strip->setFixedHeight(41);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->addWidget(agreementLabel);
    stripLayout->addWidget(agreement);
    stripLayout->addStretch();
    stripLayout->addWidget(okButton);
    stripLayout->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel, 1);
    layout->addWidget(strip);
    // The combo is only hidden: its selection still chooses the day-type set and is still stored
    // on OK.
    if (greenland) {
        agreementLabel->hide();
        agreement->hide();
    }

    // The count is tested first because an empty table has no row to read IsReadOnly from. An
    // empty table stays editable, since it is about to get a default calendar.
    readOnly =
        !loaded || (dataSet->recordCount() > 0 && dataSet->fieldValue("IsReadOnly").toBool());
    panel->Grid().ReadOnly = readOnly;
    panel->ReadOnly = readOnly;
    if (readOnly)
        okButton->setText(QStringLiteral("Luk"));

    agreement->setCurrentText(grundkalender::AgreementItem(readAgreement()));
    // The signal is connected only after this, so the first refresh is called directly and happens
    // once, whatever setCurrentText did.
    AgreementChanged();
    connect(agreement, &QComboBox::currentTextChanged, this, [this] { AgreementChanged(); });
    connect(okButton, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { OkClicked(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    if (loaded && dataSet->recordCount() == 0 && !readOnly)
        createDefaultCalendar();
    if (!loaded)
        Dialogs().error(fetch.error);
}

TfrmGrundkalender::~TfrmGrundkalender() = default;

// Returns false only when there are rows but none for the school year; the table is then untouched
// and the caller empties it. An empty table is accepted as it is.
bool TfrmGrundkalender::locateSchoolYear()
{
    if (dataSet->isEmpty())
        return true;
    if (!dataSet->locate(QStringLiteral("Skoleaar"), schoolYear))
        return false;
    // One row: the window edits that year's calendar only.
    const int keep = dataSet->fieldValue("Id").toInt();
    dataSet->first();
    // With Ids 4, 7 and 9 and 7 to keep, 4 and 9 are deleted, 7 is stepped over, and the count of
    // 1 ends the loop.
    while (dataSet->recordCount() > 1) {
        if (dataSet->fieldValue("Id").toInt() == keep &&
            dataSet->fieldValue("Skoleaar").toInt() == schoolYear)
            dataSet->next();
        else
            dataSet->deleteRecord();
        if (dataSet->eof() && dataSet->recordCount() > 1)
            dataSet->first();
    }
    dataSet->first();
    return true;
}

// Needs the panel bound to the table and its date limits set. Kalender is not set by name here:
// the day types go in through the panel's field calendar, so the row has to be appended before
// they are filled.
void TfrmGrundkalender::createDefaultCalendar()
{
    dataSet->append();
    TGrundkalenderService::FillDefaultDayTypes(schoolYear, panel->FieldKalender());
    dataSet->setFieldValue("SkoleKode", TGrundkalenderService::CurrentSchoolCode());
    dataSet->setFieldValue("Skoleaar", schoolYear);
    dataSet->setFieldValue("Startdato", panel->MinDate().toString(u"yyyy-MM-dd"));
    dataSet->setFieldValue("Slutdato", panel->MaxDate().toString(u"yyyy-MM-dd"));
    dataSet->setFieldValue("IsReadOnly", false);
    dataSet->post();
    panel->FieldKalender().StartDate = panel->MinDate();
    panel->UpdateTotals();
    panel->Grid().update();
}

void TfrmGrundkalender::AgreementChanged()
{
    grundkalender::DayTypeSet = grundkalender::DayTypeSetOf(agreement->currentText());
    panel->BuildNavigation();
    panel->DateChanged();
}

void TfrmGrundkalender::OkClicked()
{
    // A row still being inserted is counted as one: with 0 posted rows and the table in Insert
    // state the sum is 1, and the calendar is saved.
    if (loaded && !readOnly &&
        dataSet->recordCount() + (dataSet->state() == memtable::MemTable::State::Insert) > 0) {
        try {
            service->SaveCalendar(*dataSet, Bruger().Arbejdsdato);
        } catch (const EGrundkalenderSaveError &e) {
            Dialogs().error(QString::fromUtf8(e.what()));
            return;
        }
    }
    // Runs for a read-only calendar too. A failure here is reported but does not keep the window
    // open, because the calendar itself has already been dealt with.
    try {
        if (TDM::Instance())
            TDM::Instance()->SetSchoolSetting(QString::fromLatin1(AgreementSetting),
                                              agreement->currentText());
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()));
    }
    accept();
}

void ShowGrundkalender(QWidget *owner)
{
    TfrmGrundkalender window(owner);
    shell::runModal(window);
}
