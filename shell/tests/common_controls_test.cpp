/*
 * Checks the shared controls: the school picker, the keyboard hints, the lookup dialog and the
 * helper that reads selected rows from a grid. Picker and lookup run on a test database, the
 * helper on a plain Qt model. Focus and keys need a shown, active window, so those tests show
 * their form and activate it first. Modal dialogs block their caller, so the answers to them are
 * scripted before the call that opens them.
 */
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "shell/control_hints.h"
#include "shell/grid/grid_view.h"
#include "shell/grid_helper.h"
#include "shell/lookup.h"
#include "shell/school_picker.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/scripted_modals.h"
#include "tests/support/test_database.h"

#include "school_rows.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

using tests::clickButton;

namespace {

class SchoolRowsTest : public ::testing::Test
{
protected:
    void SetUp() override { shelltests::addSchools(base); }

    tests::TestDatabase base;
    // Declared after base, so the transaction ends before its database goes away.
    db::Transaction read{base.database(), db::Transaction::readParams};
};

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void ctrlClickRow(grid::GridView *grid, int viewRow)
{
    // visualRect is given in the coordinates of the viewport, which is also the widget that
    // receives the mouse. Ctrl adds the row to the selection, where a plain click would replace
    // it.
    const QRect r = grid->visualRect(grid->gridModel()->index(viewRow, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
}

} // namespace

TEST_F(SchoolRowsTest, SchoolPickerListsByCodeOrByName)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    TRvSkoleVaelger picker(&form, false);
    picker.setObjectName("edSkole");
    layout->addWidget(&picker);
    picker.SetDatabase(&base.database());
    picker.SetTransaction(&read);
    // Switched on after the database and the transaction are set, since the schools are read
    // through them.
    picker.SetActive(true);
    form.show();
    // Without an active window setFocus would not give the picker the focus.
    QApplication::setActiveWindow(&form);
    picker.setFocus();

    // Digits are matched against the start of the school code, other text against the name.
    picker.setText("1010");
    EXPECT_EQ(itemTexts(picker.SkoleListe()),
              QStringList({"101001 - Nordby Skole - Nordby", "101002 - Skovvejens skole - Nordby",
                           "101003 - Nordby Efterskole - Nordby",
                           "101005 - Nordby Skole, afdeling Vest - Nordby"}));
    picker.setText("sko");
    EXPECT_EQ(picker.SkoleListe()->count(), 5); // any case; not the administration or deleted
    picker.setText("-1");
    EXPECT_EQ(picker.SkoleListe()->count(), 0); // "-1" counts as a name

    // Down moves into the list, Enter takes the school.
    picker.setText("2020");
    QTest::keyClick(&picker, Qt::Key_Down);
    EXPECT_TRUE(picker.SkoleListe()->isVisible());
    // The spy is made after the typing, so it counts only what the choice itself sends.
    QSignalSpy changed(&picker, &TRvSkoleVaelger::OnSkoleChange);
    // The key goes to the list, not the picker, because Down has moved the user there.
    QTest::keyClick(picker.SkoleListe(), Qt::Key_Return);
    EXPECT_EQ(picker.ValgtSkoleId(), 4);
    EXPECT_EQ(picker.ValgtSkoleKode(), 202001);
    EXPECT_EQ(picker.ValgtSkoleNavn(), "Sydby SKOLE");
    EXPECT_EQ(picker.text(), "202001 - Sydby SKOLE - Sydby");
    EXPECT_FALSE(picker.SkoleListe()->isVisible());
    EXPECT_EQ(changed.count(), 1);

    // An id the filters leave out clears the choice and still tells.
    picker.SetValgtSkoleId(5);
    EXPECT_EQ(picker.ValgtSkoleId(), 0);
    EXPECT_TRUE(picker.text().isEmpty());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(SchoolRowsTest, SchoolPickerFiltersReloadAndTheListHeight)
{
    QWidget form;
    TRvSkoleVaelger mainOnly(&form, true);
    mainOnly.SetDatabase(&base.database());
    mainOnly.SetTransaction(&read);
    mainOnly.SetActive(true);
    QStringList ids;
    for (const auto &s : mainOnly.Skoler())
        ids << QString::number(s.ID);
    EXPECT_EQ(ids, QStringList({"1", "2", "3", "4"}));

    // Each filter takes effect at once, without switching the picker off and on: own types leave
    // three schools, the administration makes four, and all types again make five.
    mainOnly.SetBrugKunEgneSkoletyper(true);
    EXPECT_EQ(mainOnly.Skoler().size(), 3);
    mainOnly.SetVisForvaltninger(true);
    EXPECT_EQ(mainOnly.Skoler().size(), 4);
    EXPECT_EQ(mainOnly.Skoler().last().SKOLE, "101900-Nordby Kommune Nordby");
    mainOnly.SetBrugKunEgneSkoletyper(false);
    EXPECT_EQ(mainOnly.Skoler().size(), 5);

    // arg() fills both places with the same number, so the codes run from 3030100 to 3030111. The
    // text 3030 then finds all twelve and 303011 only the last two.
    for (int i = 0; i < 12; ++i)
        base.exec(QStringLiteral("INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, KOMMUNEID, "
                                 "SKOLETYPEID, FORVALTNING, DELETED) VALUES (%1, '3030%1', "
                                 "'Ekstra %1', 2, 1, 0, 0)")
                      .arg(100 + i));
    // Ending the read transaction and switching the picker off and on makes it read the schools
    // again, new rows included.
    read.commit();
    mainOnly.SetActive(false);
    mainOnly.SetActive(true);
    form.show();
    QApplication::setActiveWindow(&form);
    mainOnly.setFocus();
    for (const int wanted : {12, 2}) {
        mainOnly.setText(wanted == 12 ? "3030" : "303011");
        QListWidget *list = mainOnly.SkoleListe();
        ASSERT_EQ(list->count(), wanted);
        const int h = list->sizeHintForRow(0);
        // The list shows at most ten rows plus half a row. With rows of 20 pixels, twelve matches
        // give 210 and two give 50.
        EXPECT_EQ(list->height(), std::min(wanted, 10) * h + h / 2);
    }
}

TEST(TControlHints, KeysGoToTheFirst34FocusableControls)
{
    QWidget form;
    form.setObjectName("frmTest");
    auto *layout = new QVBoxLayout(&form);
    auto *box = new QGroupBox("Boks", &form);
    box->setObjectName("gbBoks");
    auto *boxLayout = new QVBoxLayout(box);
    layout->addWidget(box);
    auto *label = new QLabel("Navn", box);
    label->setObjectName("lblNavn");
    boxLayout->addWidget(label);
    // Placed before the other edits, so it holds index 0 among the hints and edits[0] belongs to
    // Hints()[1].
    auto *disabled = new QLineEdit(box);
    disabled->setObjectName("edLaast");
    disabled->setEnabled(false);
    boxLayout->addWidget(disabled);
    QList<QLineEdit *> edits;
    for (int i = 1; i <= 36; ++i) {
        auto *e = new QLineEdit(box);
        e->setObjectName(QStringLiteral("ed%1").arg(i));
        boxLayout->addWidget(e);
        edits << e;
    }
    form.show();
    QApplication::setActiveWindow(&form);

    TControlHints hints(&form);
    QStringList hinted;
    for (const THint *h : hints.Hints())
        hinted << h->Control()->objectName();
    EXPECT_EQ(hinted.size(), 37); // the edits, disabled one included; no label or group box
    EXPECT_FALSE(hinted.contains("lblNavn"));
    EXPECT_FALSE(hinted.contains("gbBoks"));

    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    EXPECT_FALSE(hints.KeyDown(Qt::Key_Shift, Qt::ShiftModifier)); // Ctrl is not held
    EXPECT_TRUE(hints.KeyDown(Qt::Key_Shift, both));
    QStringList keys;
    for (const THint *h : hints.Hints())
        keys << h->Key();
    EXPECT_EQ(keys.first(), ""); // the disabled edit
    // The 34 keys are dealt out in order, one to each enabled edit. The disabled one uses up none,
    // and the last two edits get nothing.
    EXPECT_EQ(keys.mid(1, 34).join(""), TControlHints::KeyOrder());
    EXPECT_EQ(keys.mid(35), QStringList({"", ""}));
    EXPECT_TRUE(hints.Hints()[1]->isVisible());
    // A hint is a child of the form, so the edit's corner is mapped from the edit to the form
    // before comparing.
    EXPECT_EQ(hints.Hints()[1]->pos(), edits[0]->mapTo(&form, QPoint(0, 0)));

    // A key that belongs to a hint moves the focus to its edit and hides the hints.
    EXPECT_TRUE(hints.KeyDown(Qt::Key_F, both)); // the fifth key: no E
    EXPECT_TRUE(edits[4]->hasFocus());
    EXPECT_FALSE(hints.Hints()[1]->isVisible());

    hints.KeyDown(Qt::Key_Control, both);
    // Letting go of one of the two keys is enough to hide the hints, even with Shift still down.
    hints.KeyUp(Qt::Key_Control, Qt::ShiftModifier);
    for (const THint *h : hints.Hints())
        EXPECT_FALSE(h->isVisible());

    tests::ScriptedDialogs dialogs;
    // The error has to be expected before the constructor runs, as the message is shown from
    // there.
    dialogs.expectError("Error ParentForm cannot be nil!");
    TControlHints none(nullptr);
    EXPECT_TRUE(none.Hints().isEmpty());
}

namespace {

class LookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base.exec(
            "CREATE TABLE TLOOKTEST (ID INTEGER NOT NULL, NAVN VARCHAR(30), KODE VARCHAR(5))");
        base.exec("INSERT INTO TLOOKTEST VALUES (10, 'Anna', 'A')");
        base.exec("INSERT INTO TLOOKTEST VALUES (20, 'Bo', 'B')");
        base.exec("INSERT INTO TLOOKTEST VALUES (30, 'Carl', 'C')");
        ds.setObjectName("dsLookTest");
        ds.setSelectSQL("SELECT ID, NAVN, KODE FROM TLOOKTEST ORDER BY ID");
        view = new grid::GridView(&home);
        view->setObjectName("cxgLookTest");
        homeLayout->addWidget(view);
        view->setSourceModel(&model);
        view->setColumns({{"ID", "", "", false}, {"NAVN", "Navn"}});
        view->setKeyField("ID");
        view->setMultiSelect(true);
        lookup.GridView = view;
        lookup.KeyField = "ID";
        lookup.Caption = "Vælg elev";
    }

    // The order matters on destruction: lookup goes first, then home with the grid inside it, then
    // the model, the data set, the transaction and the database, each before what it uses.
    tests::TestDatabase base;
    db::Transaction read{base.database(), db::Transaction::readParams};
    db::DataSet ds{&base.database(), &read};
    db::DataSetModel model{&ds};
    QWidget home;
    QVBoxLayout *homeLayout = new QVBoxLayout(&home);
    grid::GridView *view = nullptr;
    TvndLookup lookup;
};

} // namespace

TEST_F(LookupTest, ReturnsTheSelectedIdsInSelectionOrderAndGivesTheGridBack)
{
    tests::ScriptedModals modals;
    // Execute does not return until the dialog closes, so the clicks are handed over beforehand
    // and run inside it.
    modals.expect("frmLookup", [this](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Vælg elev");
        EXPECT_EQ(d.size(), QSize(580, 440));
        // The dialog borrows the very grid of the form instead of showing a copy.
        EXPECT_EQ(view->window(), &d);
        // Row 2 is clicked before row 0, so the ids come out as 30 and 10, not in grid order.
        ctrlClickRow(view, 2);
        ctrlClickRow(view, 0);
        clickButton(d, "btnOk");
    });
    ASSERT_TRUE(lookup.Execute());
    EXPECT_TRUE(ds.active()); // opened for the run
    EXPECT_EQ(lookup.GetSelectedCount(), 2);
    // With several rows chosen there is no single id, and the answer is 0.
    EXPECT_EQ(lookup.GetSelectedId(), 0);
    EXPECT_EQ(lookup.GetSelectedIds(0), 30);
    EXPECT_EQ(lookup.GetSelectedIds(1), 10);
    // Caught by hand because the text of the error is checked too.
    try {
        lookup.GetSelectedIds(2);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range &e) {
        EXPECT_STREQ(e.what(), "Index out of bounds");
    }
    EXPECT_EQ(view->parentWidget(), &home);
    // The grid must return to its old place in the layout, not just to its old parent.
    EXPECT_EQ(homeLayout->indexOf(view), 0);

    modals.expect("frmLookup", [this](QDialog &d) {
        view->clearSelectedRows();
        const QModelIndex bo = view->gridModel()->index(1, 1);
        view->setCurrentIndex(bo);
        // A double click takes the row and closes the dialog as OK would. The selection of the
        // first run is cleared above so that only Bo counts.
        Q_EMIT view->doubleClicked(bo);
    });
    ASSERT_TRUE(lookup.Execute());
    EXPECT_EQ(lookup.GetSelectedCount(), 1);
    EXPECT_EQ(lookup.GetSelectedId(), 20);

    modals.expect("frmLookup", [](QDialog &d) { clickButton(d, "btnAnnuller"); });
    EXPECT_FALSE(lookup.Execute());
    // Cancelling gives the grid back as well.
    EXPECT_EQ(view->parentWidget(), &home);
}

TEST_F(LookupTest, RaisesForALookupThatIsNotSetUp)
{
    // Returns the text of the error, or an empty string when Execute throws nothing.
    const auto message = [this] {
        try {
            lookup.Execute();
        } catch (const std::runtime_error &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    // The data set has not been opened, and with this switched off Execute may not open it.
    lookup.OpenDataset = false;
    EXPECT_EQ(message(), "dsLookTest is not acitve");
    lookup.OpenDataset = true;
    lookup.KeyField = "PERSONID";
    EXPECT_EQ(message(), "KeyField not found");
    // A plain Qt model has no data set behind it. KeyField is still wrong here, so this also shows
    // that the data set is checked before the key field.
    QStandardItemModel plain;
    view->setSourceModel(&plain);
    EXPECT_EQ(message(), "Dataset not assigned");
    lookup.GridView = nullptr;
    EXPECT_EQ(message(), "GridView not assigned");
}

TEST(TGridHelper, SelectedValuesAndIdsInSelectionOrder)
{
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({"ID", "NAVN", "KODE"});
    const QList<QList<QVariant>> rows = {
        {4, "Anna", "x1"}, {1, "Bo", QVariant()}, {9, "Carl", "x9"}};
    for (const auto &row : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : row) {
            auto *item = new QStandardItem;
            // The values go in as variants under EditRole, so the numeric ids stay numbers instead
            // of becoming text.
            item->setData(v, Qt::EditRole);
            items << item;
        }
        model.appendRow(items);
    }
    grid::GridView view;
    view.setSourceModel(&model);
    view.setKeyField("ID");
    view.setMultiSelect(true);
    // The order given here, which differs from the row order, is the one the results below must
    // follow.
    view.selectIds({"9", "1", "4"});

    EXPECT_EQ(TGridHelper::GetSelectedValues(view, "NAVN"), QStringList({"Carl", "Bo", "Anna"}));
    QStringList codes{"first"};
    TGridHelper::AddSelectedValues(view, "KODE", codes);
    // Values are added after those already in the list, and Bo, who has no KODE, is skipped.
    EXPECT_EQ(codes, QStringList({"first", "x9", "x1"}));
    QString text = "7";
    TGridHelper::GetSelectedIdsCommaText(view, text);
    // The ids are appended to the text already there, with a comma between.
    EXPECT_EQ(text, "7,9,1,4");
    QStringList ids;
    TGridHelper::AddSelectedIds(view, ids);
    EXPECT_EQ(ids, QStringList({"9", "1", "4"}));

    view.setKeyField("KODE");
    view.selectIds({"x1"});
    QStringList texts;
    TGridHelper::AddSelectedIdTexts(view, texts);
    EXPECT_EQ(texts, QStringList({"x1"}));
    // The key is now the text x1, which cannot be read as a number, so the numeric variant throws
    // where AddSelectedIdTexts accepted it.
    EXPECT_THROW(TGridHelper::AddSelectedIds(view, texts), std::runtime_error);
}
