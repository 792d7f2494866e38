/*
 * Checks the model that shows a list of data objects in a grid, one row for each object and one
 * column for each attribute name, and writes edits straight back into the objects.
 */
#include "core/dataobjects/skole_objects.h"
#include "core/tests/dataobjects_fixture.h"
#include "shell/grid/data_object_source.h"
#include "shell/grid/grid_view.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>

namespace {

using tests::DataObjectsTest;

TEST_F(DataObjectsTest, TheGridSourceShowsAndEditsAttributes)
{
    QList<TDataObject *> terms;
    for (TSkoleTermin *t : TDataObject::FindOrLoad<Skole::TSkole>(dm.pFIBDatabase, uow(), 1)
                               ->GetSkoleTerminer()
                               ->GetList())
        terms << t;
    grid::GridView view;
    TDataObjectDataSource source(&view);
    // The tester checks the model's consistency each time it signals a change.
    QAbstractItemModelTester tester(&source);
    // The empty name makes a column with no attribute: it shows nothing and refuses edits.
    source.SetColumns({"StartDato", "Skoleaar", ""});
    EXPECT_EQ(source.rowCount(), 0);
    source.SetList(&terms);
    ASSERT_EQ(source.rowCount(), 2);
    EXPECT_EQ(source.data(source.index(0, 0)).toString(), ShortDateText(QDate(2026, 8, 10)));
    EXPECT_EQ(source.data(source.index(0, 2)).toString(), "");
    EXPECT_FALSE(source.flags(source.index(0, 2)).testFlag(Qt::ItemIsEditable));

    EXPECT_FALSE(source.setData(source.index(0, 2), 5));
    // A refused edit must not mark the object as changed.
    EXPECT_EQ(terms[0]->State, dos::Clean);
    EXPECT_TRUE(source.setData(source.index(0, 0), QDate(2026, 9, 1)));
    EXPECT_EQ(static_cast<TSkoleTermin *>(terms[0])->StartDato(), QDate(2026, 9, 1));
    EXPECT_EQ(terms[0]->State, dos::Dirty);

    auto *blank = TDataObject::CreateNew<TSkoleTermin>(dm.pFIBDatabase, uow());
    QList<TDataObject *> one{blank};
    source.SetList(&one);
    EXPECT_EQ(source.data(source.index(0, 0)).toString(), ""); // no date yet
    // A null list is allowed and empties the grid.
    source.SetList(nullptr);
    EXPECT_EQ(source.rowCount(), 0);
    EXPECT_EQ(source.GetFocusedObject(), nullptr);
}

} // namespace
