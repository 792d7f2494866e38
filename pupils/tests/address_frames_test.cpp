#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/address_frames.h"
#include "pupils/period_dialogs.h"
#include "shell/date_edit.h"
#include "shell/grid/grid_view.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>

namespace {

using tests::workDate;

TFOpretBetalHistorik &periodDialog(QDialog &d)
{
    return static_cast<TFOpretBetalHistorik &>(d);
}

// The grid's rows top to bottom as shown, with "bold" for a row drawn bold.
QStringList shownRows(grid::GridView &grid, const QStringList &fields)
{
    QStringList rows;
    const QAbstractItemModel *model = grid.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (const QString &field : fields)
            cells << model->index(row, grid.columnOfField(field)).data().toString();
        const QVariant font = model->index(row, 0).data(Qt::FontRole);
        cells << (font.isValid() && font.value<QFont>().bold() ? "bold" : "");
        rows << cells.join('|');
    }
    return rows;
}

class AddressFramesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        Bruger().Arbejdsdato = workDate;
        Bruger().Skoleaar = 2026;
    }
    void TearDown() override
    {
        Bruger().Arbejdsdato = QDate::currentDate();
        Bruger().Skoleaar = 0;
    }
    QString periods(int pupil)
    {
        return school
            .scalar(QStringLiteral(
                        "SELECT LIST(BETALINGS_KOMMUNE_ID || ':' || FRA_DATO || ':' || "
                        "COALESCE(CAST(TIL_DATO AS VARCHAR(10)), 'null'), ' ') FROM (SELECT * FROM "
                        "BETALINGS_KOMMUNER WHERE ELEV_ID = %1 ORDER BY FRA_DATO)")
                        .arg(pupil))
            .toString();
    }

    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    tests::ScriptedModals modals;
};

} // namespace

TEST_F(AddressFramesTest, TheAddressHistoryShowsTheCurrentAddressBold)
{
    TfrAdresse frame;
    frame.LoadPerson(2001);
    EXPECT_EQ(shownRows(*frame.cxgAdresse, {"FRA_DATO", "TIL_DATO", "NAVN", "DISTRIKT", "ADRESSE_1",
                                            "POSTNR", "BYNAVN"}),
              (QStringList{"01.07.2026||Fjordby Kommune|1|Fjordvej 12|8830|Fjordby|bold",
                           "01.03.2024|30.06.2026|Søby Kommune|2|Søbyvej 20|8832|Fjordby Øst|"}));
    EXPECT_EQ(frame.cxgAdresse->currentSourceRow(), 0);
    frame.LoadPerson(2002);
    EXPECT_EQ(frame.cxgAdresse->model()->rowCount(), 0);
}

TEST_F(AddressFramesTest, PayingMunicipalitiesRegisterAndTheMunicipalityFrameMadeOnce)
{
    TfrBetalingsKommuner frame;
    EXPECT_EQ(frame.frKommune, nullptr);
    frame.LoadPerson(2001);
    EXPECT_EQ(
        shownRows(*frame.cxgBetalingsKommuner, {"KOMMUNE_NAVN", "FRA_DATO", "TIL_DATO"}),
        (QStringList{"Fjordby Kommune|01.08.2026||bold", "Søby Kommune|01.08.2025|31.07.2026|"}));
    EXPECT_EQ(
        shownRows(*frame.cxgKommunaleForhold, {"KOMMUNE_NAVN", "FRA_DATO", "TIL_DATO"}),
        (QStringList{"Fjordby Kommune|01.07.2026||bold", "Søby Kommune|14.03.2013|30.06.2026|"}));
    EXPECT_TRUE(frame.btnRediger->isEnabled());
    EXPECT_TRUE(frame.btnFjern->isEnabled());
    TfrKommune *kommune = frame.frKommune;
    ASSERT_NE(kommune, nullptr);
    EXPECT_EQ(kommune->SkoleAar, 2026);
    EXPECT_EQ(kommune->edBopaelskommune->text(), "801 Fjordby Kommune");
    EXPECT_EQ(kommune->edSept5Kommune->text(), "802 Søby Kommune");
    EXPECT_EQ(kommune->edSept5KomIftSkoleaar->text(), "Fjordby Kommune");

    frame.LoadPerson(2002);
    EXPECT_EQ(frame.frKommune, kommune);
    EXPECT_EQ(frame.cxgBetalingsKommuner->model()->rowCount(), 0);
    EXPECT_EQ(frame.cxgKommunaleForhold->model()->rowCount(), 0);
    EXPECT_FALSE(frame.btnRediger->isEnabled());
    EXPECT_FALSE(frame.btnFjern->isEnabled());
    EXPECT_TRUE(frame.btnOpret->isEnabled());
    EXPECT_EQ(kommune->PersonId, 2002);
    EXPECT_EQ(kommune->edSept5Kommune->text(), "");
    EXPECT_EQ(kommune->edSept5KomIftSkoleaar->text(), "");
}

TEST_F(AddressFramesTest, ANewPeriodNeedsAMunicipalityOtherThan999AndMayStayOpen)
{
    TfrBetalingsKommuner frame;
    frame.LoadPerson(2002);
    modals.expect("FOpretBetalHistorik", [](QDialog &d) {
        TFOpretBetalHistorik &p = periodDialog(d);
        EXPECT_EQ(d.windowTitle(), "Opret Betalingskommune");
        EXPECT_EQ(p.cbValg->findData(999), -1);
        EXPECT_EQ(p.GetFraDato(), workDate);
        EXPECT_TRUE(p.cbIkkeAfsluttet->isChecked());
        tests::clickButton(d, "btnOK");
        EXPECT_TRUE(d.isVisible());
        p.SetKommuneId(999); // not in the list: the choice stays
        EXPECT_EQ(p.GetKommuneId(), 0);
        p.SetKommuneId(802);
        EXPECT_EQ(p.cbValg->currentText(), "Søby Kommune");
        tests::clickButton(d, "btnOK");
    });
    dialogs.expectError("Der skal vælges en kommune");
    frame.actOpret->trigger();
    EXPECT_EQ(periods(2002), "802:2026-12-01:null");
    EXPECT_GT(school.scalar("SELECT MAX(ID) FROM BETALINGS_KOMMUNER").toInt(), 1100);
    EXPECT_TRUE(frame.btnRediger->isEnabled());
    EXPECT_EQ(frame.cxgBetalingsKommuner->model()->rowCount(), 1);
}

TEST_F(AddressFramesTest, EditingAnOpenPeriodAsksForAnEndOrTheTick)
{
    TfrBetalingsKommuner frame;
    frame.LoadPerson(2001);
    ASSERT_EQ(frame.dsHistorikBetalingskommuner.fieldByName("ID").asInteger(), 1002);
    modals.expect("FOpretBetalHistorik", [](QDialog &d) {
        TFOpretBetalHistorik &p = periodDialog(d);
        EXPECT_EQ(d.windowTitle(), "Rediger Betalingskommune");
        EXPECT_FALSE(p.cbIkkeAfsluttet->isChecked());
        EXPECT_TRUE(p.deTilDato->isEmpty());
        EXPECT_EQ(p.cbValg->currentText(), "Fjordby Kommune");
        tests::clickButton(d, "btnOK");
        EXPECT_TRUE(d.isVisible());
        // No latest date: an end years ahead is kept.
        p.deTilDato->setValue(QDate(2030, 7, 31));
        Q_EMIT p.deTilDato->editingFinished();
        tests::clickButton(d, "btnOK");
    });
    dialogs.expectError("Til dato skal enten vælges eller markeres som Ikke afsluttet");
    frame.actRediger->trigger();
    EXPECT_EQ(periods(2001), "802:2025-08-01:2026-07-31 801:2026-08-01:2030-07-31");

    dialogs.expectQuestion("Vil du slette historiklinjen?", shell::Answer::Yes);
    frame.actFjern->trigger();
    EXPECT_EQ(periods(2001), "802:2025-08-01:2026-07-31");
    EXPECT_EQ(frame.cxgBetalingsKommuner->model()->rowCount(), 1);
}
