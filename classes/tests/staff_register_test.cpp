#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

// The staff register is one: TLARER shows each LARERX row with its person's name, and writing
// TLARER writes both.
TEST(StaffRegister, TheStaffViewWritesTheStaffRowAndItsPerson)
{
    tests::TestDatabase school(local::SchemaKind::School, true);
    auto scalar = [&](const QString &sql) { return school.scalar(sql); };
    school.exec("INSERT INTO TLARER (INITIALER, FORNAVN, EFTERNAVN, SKOLEID) VALUES ('NY', 'Nina', "
                "'Yde', 1)");
    const int id = scalar("SELECT ID FROM TLARER WHERE INITIALER = 'NY'").toInt();
    const int person =
        scalar(QStringLiteral("SELECT PERSON_ID FROM LARERX WHERE ID = %1").arg(id)).toInt();
    EXPECT_EQ(scalar(QStringLiteral("SELECT FORNAVN FROM TPERSON WHERE ID = %1").arg(person)),
              "Nina");
    EXPECT_EQ(scalar(QStringLiteral("SELECT AKTIV FROM LARERX WHERE ID = %1").arg(id)).toInt(), 1);

    school.exec(
        QStringLiteral("UPDATE TLARER SET EFTERNAVN = 'Ydesen', AKTIV = 0 WHERE ID = %1").arg(id));
    EXPECT_EQ(scalar(QStringLiteral("SELECT EFTERNAVN FROM TPERSON WHERE ID = %1").arg(person)),
              "Ydesen");
    EXPECT_EQ(scalar(QStringLiteral("SELECT AKTIV FROM LARERX WHERE ID = %1").arg(id)).toInt(), 0);

    // The data module's teacher lookup sees the same staff, departments included.
    TDM dm;
    school.attach(dm.pFIBDatabase);
    dm.dsluLaerer.close();
    dm.dsluLaerer.setParam("SKOLEID", 1);
    dm.dsluLaerer.open();
    EXPECT_TRUE(dm.dsluLaerer.locate("LAERER", "Nina Ydesen (inaktiv)"));
    EXPECT_TRUE(dm.dsluLaerer.locate("INITIALER", "CK")); // a demo teacher of the classes
    dm.dsluLaerer.close();
    dm.dsluLaerer.setParam("SKOLEID", 11);
    dm.dsluLaerer.open();
    // The main school's departments' teachers.
    EXPECT_TRUE(dm.dsluLaerer.locate("INITIALER", "LN"));
    EXPECT_TRUE(dm.dsluLaerer.locate("INITIALER", "SS"));
    EXPECT_FALSE(dm.dsluLaerer.locate("INITIALER", "CK"));

    school.exec(QStringLiteral("DELETE FROM TLARER WHERE ID = %1").arg(id));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LARERX WHERE ID = %1").arg(id)).toInt(),
              0);
}

} // namespace
