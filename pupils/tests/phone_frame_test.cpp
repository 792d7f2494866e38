/*
 * Drives the phone number frame against a test database and checks both what the grid shows and
 * what reaches TPERSON. The fixture attaches the database and sets date, year and school; a test
 * then loads a person, edits through the grid model or clicks boxes and buttons, and reads the
 * stored column back past the frame. Two ways of writing are told apart: ordinary numbers wait for
 * btnGem or FrameExit, while a home number of the household and the secrecy flags are written at
 * once. Questions and errors go to ScriptedDialogs, so an expectation has to be registered before
 * the action that raises it.
 */
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "pupils/phone_frame.h"
#include "shell/validator.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>

namespace {

// Used for both the Yes and the No answer; the space before the line break is part of the text.
const QString householdQuestion =
    "Et hjem telefonnummer er ændret. \r\nSkal Telefon hjem ændres for alle på samme adresse?";

class PhoneFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the data module's connection at the test database before a test loads a person.
        school.attach(dm.pFIBDatabase);
        frame.SetWorkDate(QDate(2026, 12, 1));
        frame.SetSkoleAar(2026);
        frame.SetSkoleId(1);
    }

    QAbstractItemModel &model() { return *frame.cxgTelefonnumre->model(); }
    // The grid row of the person's number of this type; -1 when there is none.
    int rowOf(const QString &name, const QString &type)
    {
        // A name alone fits three rows, one for each number type, so column 2 (name) and column 3
        // (type) must both match.
        for (int row = 0; row < model().rowCount(); ++row)
            if (model().index(row, 2).data().toString() == name &&
                model().index(row, 3).data().toString() == type)
                return row;
        return -1;
    }
    // The ASSERT leaves only this helper: with no such row the test is marked as failed, nothing
    // is typed and the caller runs on.
    void typeNumber(const QString &name, const QString &type, const QString &number)
    {
        const int row = rowOf(name, type);
        ASSERT_GE(row, 0) << name.toStdString() << " " << type.toStdString();
        model().setData(model().index(row, 4), number, Qt::EditRole);
    }
    // Reads the stored value, not the grid's, so an edit that is still pending does not show here.
    // The column name is pasted into the SQL because a column cannot be a query parameter.
    QVariant column(int id, const QString &name)
    {
        return school.scalar(
            QStringLiteral("SELECT %1 FROM TPERSON WHERE ID = %2").arg(name).arg(id));
    }

    // Members are destroyed from the bottom up: the frame goes first and the database outlives the
    // data module attached to it.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    tests::ScriptedDialogs dialogs;
    TfrTelefon frame{nullptr};
};

} // namespace

TEST_F(PhoneFrameTest, LoadShowsEveryRelatedPersonWithRelationLetterAndStyle)
{
    frame.LoadPerson(2001);
    // Emma, her mother, her father and her brother Oliver through the shared parents.
    const struct
    {
        QString name;
        QString letter;
        bool home; // lives with the pupil
    } persons[] = {
        {"Emma Hansen", "", false},
        {"Mette Hansen", "M", true},
        {"Lars Hansen", "F", true},
        {"Oliver Hansen", "B", true},
    };
    // Four persons with three number types give 12 rows, also where a person has no number of a
    // type.
    EXPECT_EQ(model().rowCount(), 3 * int(std::size(persons)));
    for (const auto &p : persons)
        for (const QString type : {"Hjem", "Mobil", "Arbejde"}) {
            const int row = rowOf(p.name, type);
            ASSERT_GE(row, 0) << p.name.toStdString();
            EXPECT_EQ(model().index(row, 1).data().toString(), p.letter) << p.name.toStdString();
            // The icon in column 0 marks who lives with the pupil; Emma's own rows have none, as
            // she is the pupil.
            EXPECT_EQ(model().index(row, 0).data(Qt::DecorationRole).isValid(), p.home);
        }
    EXPECT_EQ(model().index(rowOf("Mette Hansen", "Mobil"), 4).data().toString(), "21 12 34 56");
    EXPECT_EQ(frame.gbHjemTelefon->title(), "Hjem: Emma Hansen 98 12 34 56");
    EXPECT_EQ(frame.HomePhone, "98 12 34 56");
    EXPECT_FALSE(frame.pmiOpret->isVisible());
    EXPECT_FALSE(frame.pmiFjern->isVisible());
    // A name's rows merge into one cell for the person.
    EXPECT_EQ(frame.cxgTelefonnumre->rowSpan(rowOf("Mette Hansen", "Hjem"), 2), 3);

    // William's stepfather is a parent who lives elsewhere and is no actual parent; his mother's
    // numbers are secret.
    frame.LoadPerson(2009);
    // The colours are taken from the loaded styles, so a changed style does not break the test.
    const QColor disguised = dm.Styles.value("cxsDisguiseGridText").TextColor;
    const QColor hidden = dm.Styles.value("cxsHidden").TextColor;
    EXPECT_EQ(model().index(rowOf("Bo Kjær", "Mobil"), 4).data(Qt::ForegroundRole).value<QColor>(),
              disguised);
    EXPECT_EQ(model().index(rowOf("Bo Kjær", "Mobil"), 1).data().toString(), "");
    EXPECT_EQ(
        model().index(rowOf("Anne Andersen", "Hjem"), 2).data(Qt::ForegroundRole).value<QColor>(),
        hidden);
    EXPECT_FALSE(
        model().index(rowOf("William Andersen", "Hjem"), 4).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(frame.cbTLFNRBESK->isChecked());
    // Hiding the number on lists can be chosen only while the number itself is secret, so the box
    // is disabled here.
    EXPECT_FALSE(frame.cbTLFNRBESK_LISTER->isEnabled());
}

TEST_F(PhoneFrameTest, AnInvalidNumberBlocksSavingAndKeepsTheEdit)
{
    frame.LoadPerson(2009);
    typeNumber("William Andersen", "Mobil", "12-12-12-12");
    dialogs.expectError("-----------TELEFON FEJL-----------\r\nMobil, 12-12-12-12\r\n\r\n" +
                        TValidator::TelefonRegler());
    frame.btnGem->click();
    EXPECT_TRUE(column(2009, "TLF_MOBIL").isNull());
    EXPECT_EQ(model().index(rowOf("William Andersen", "Mobil"), 4).data(Qt::EditRole).toString(),
              "12-12-12-12");
    // Leaving runs the same check as saving: the frame refuses to be left and still writes
    // nothing.
    EXPECT_FALSE(frame.FrameExit());
    EXPECT_TRUE(column(2009, "TLF_MOBIL").isNull());
}

TEST_F(PhoneFrameTest, SavingWritesEveryRowWithoutAQuestionAndKeepsOthersFlags)
{
    frame.LoadPerson(2009);
    typeNumber("Anne Andersen", "Arbejde", "86 11 11 11");
    typeNumber("William Andersen", "Mobil", "30 30 30 30");
    frame.btnGem->click();
    // Neither number is of type "Hjem", so the household question must not come up.
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
    EXPECT_EQ(column(1801, "TLF_ARB").toString(), "86 11 11 11");
    EXPECT_EQ(column(2009, "TLF_MOBIL").toString(), "30 30 30 30");
    // The check boxes show William's flags, which are off. Writing Anne's row must not copy them
    // onto her: both of hers stay 1.
    EXPECT_EQ(column(1801, "TLFNRBESK").toInt(), 1);
    EXPECT_EQ(column(1801, "TLFNRBESK_LISTER").toInt(), 1);
    EXPECT_EQ(column(1802, "TLF_HJEM").toString(), "98 50 50 50");
    EXPECT_FALSE(frame.HasChanges());

    // Leaving the tab saves the same way; a cleared number is stored as none.
    typeNumber("William Andersen", "Mobil", "");
    EXPECT_TRUE(frame.FrameExit());
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
    // The emptied cell ends up as null in the database, not as an empty string.
    EXPECT_TRUE(column(2009, "TLF_MOBIL").isNull());
}

TEST_F(PhoneFrameTest, OnlyAHomeNumberOfTheHouseholdAsksToUpdateTheAddress)
{
    frame.LoadPerson(2009);
    // The stepfather lives elsewhere: no question, the edit waits for "&Gem".
    typeNumber("Bo Kjær", "Hjem", "98 51 51 51");
    EXPECT_TRUE(dialogs.questionTexts().isEmpty());
    EXPECT_EQ(column(1802, "TLF_HJEM").toString(), "98 50 50 50");

    // Scripted before the number is typed, because the question comes up while setData is still
    // running.
    dialogs.expectQuestion(householdQuestion, shell::Answer::Yes);
    typeNumber("Anne Andersen", "Hjem", "98 41 41 41");
    EXPECT_EQ(dialogs.questionTexts().size(), 1);
    // Only Anne's row was typed, yet the pupil at the same address gets the number as well.
    for (const int id : {2009, 1801})
        EXPECT_EQ(column(id, "TLF_HJEM").toString(), "98 41 41 41") << id;
    EXPECT_EQ(model().index(rowOf("William Andersen", "Hjem"), 4).data().toString(), "98 41 41 41");
    // The household update did not throw away the stepfather's pending edit.
    EXPECT_EQ(model().index(rowOf("Bo Kjær", "Hjem"), 4).data().toString(), "98 51 51 51");
    EXPECT_EQ(column(1802, "TLF_HJEM").toString(), "98 50 50 50");

    // "No" saves everything as it stands.
    dialogs.expectQuestion(householdQuestion, shell::Answer::No);
    typeNumber("William Andersen", "Hjem", "98 42 42 42");
    // After "No" William alone gets 98 42, Anne keeps 98 41, and Bo's edit from the start of the
    // test, pending until now, is stored as 98 51.
    EXPECT_EQ(column(2009, "TLF_HJEM").toString(), "98 42 42 42");
    EXPECT_EQ(column(1801, "TLF_HJEM").toString(), "98 41 41 41");
    EXPECT_EQ(column(1802, "TLF_HJEM").toString(), "98 51 51 51");
}

TEST_F(PhoneFrameTest, TheSecretFlagsAreWrittenAtOnceAndUndone)
{
    frame.LoadPerson(2005); // Ida: a secret number, not on lists
    EXPECT_TRUE(frame.cbTLFNRBESK->isChecked());
    EXPECT_TRUE(frame.cbTLFNRBESK_LISTER->isEnabled());
    // There is nothing to undo until a flag has been changed.
    EXPECT_FALSE(frame.btnFortryd->isEnabled());

    frame.cbTLFNRBESK_LISTER->click();
    EXPECT_EQ(column(2005, "TLFNRBESK_LISTER").toInt(), 1);
    EXPECT_TRUE(frame.btnFortryd->isEnabled());

    // Switching secrecy off takes the list flag with it: both columns go to 0 and the second box
    // is disabled, while the number itself is untouched.
    frame.cbTLFNRBESK->click();
    EXPECT_FALSE(frame.cbTLFNRBESK_LISTER->isChecked());
    EXPECT_FALSE(frame.cbTLFNRBESK_LISTER->isEnabled());
    EXPECT_EQ(column(2005, "TLFNRBESK").toInt(), 0);
    EXPECT_EQ(column(2005, "TLFNRBESK_LISTER").toInt(), 0);
    EXPECT_EQ(column(2005, "TLF_HJEM").toString(), "98 00 00 01");

    // Undo returns to the flags as loaded, 1 and 0, and not one step back, which would have been 1
    // and 1.
    frame.btnFortryd->click();
    EXPECT_TRUE(frame.cbTLFNRBESK->isChecked());
    EXPECT_FALSE(frame.cbTLFNRBESK_LISTER->isChecked());
    EXPECT_EQ(column(2005, "TLFNRBESK").toInt(), 1);
    EXPECT_EQ(column(2005, "TLFNRBESK_LISTER").toInt(), 0);
}
