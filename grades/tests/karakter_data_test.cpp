/*
 * Checks grade handling from the generated SQL text up to the committed table rows. The first
 * tests call plain functions and need no database, while the fixture tests each get a school
 * database, a data module and a TKarakter. A typical fixture test opens a DataSet through data(),
 * locates a row, edits and posts it, commits, and then reads the tables with value(). Posting
 * leaves a change in the grade write transaction, so a commit or rollback decides whether it is
 * stored. The fixture also replaces the global user state for the length of a test and puts it
 * back afterwards.
 */
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "grades/karakter_sql.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

// The arguments of an EXECUTE PROCEDURE text, trimmed.
QStringList arguments(const QString &sql)
{
    // Takes the text between the first "(" and the last ")" and splits it at each comma, so "P(:A,
    // :B)" gives ":A" and ":B". An argument that itself held a comma, such as a nested call, would
    // be counted as two and shift the positions checked below.
    const int open = sql.indexOf('(');
    QStringList args = sql.mid(open + 1, sql.lastIndexOf(')') - open - 1).split(',');
    for (QString &a : args)
        a = a.trimmed();
    return args;
}

// The arguments of the procedure are matched by position, so a value inserted or left out moves
// all later ones into the wrong parameter. The test therefore pins the number of arguments and
// some fixed positions for each form.
TEST(KarakterSql, TheThreeFormsOfStoringAGradeRow)
{
    const struct
    {
        TKarakterGemForm form;
        int count;
        QString teamFlag;
        // Compared just for the forms with more than 12 arguments, so the empty text of the
        // Enkeltfag case is not an expected argument.
        QString projectFlag;
        bool sickExam;
    } cases[] = {
        {TKarakterGemForm::Elev, 28, "0", "0", true},
        {TKarakterGemForm::Hold, 27, "1", ":OBL_9_KAR_AFGANGSBEVIS", false},
        {TKarakterGemForm::Enkeltfag, 12, "0", "", false},
    };
    for (const auto &c : cases) {
        const QStringList args = arguments(KarakterGemSql(c.form));
        // Adds the number of the form to a failure message, because the three cases share the same
        // checks.
        SCOPED_TRACE(int(c.form));
        // This must be an ASSERT: the checks below index the list, and a shorter one would be read
        // past its end.
        ASSERT_EQ(args.size(), c.count);
        EXPECT_EQ(args.first(), ":PERSON_ID");
        EXPECT_EQ(args[10], ":KARAKTER_MASK_ID");
        EXPECT_EQ(args[11], c.teamFlag);
        // The short form has 12 arguments, with 11 as its last index, so positions 12, 21 and 26
        // exist in the two long forms alone.
        if (c.count > 12) {
            EXPECT_EQ(args[12], c.projectFlag);
            EXPECT_EQ(args[21], ":FAG_TEKST");
            EXPECT_EQ(args[26], ":DISCIPLIN_ID");
        }
        EXPECT_EQ(args.contains(":SYGEPROEVE"), c.sickExam);
    }
}

TEST(KarakterSql, ArgumentRules)
{
    // Zero stands for "no team" and has to reach the procedure as NULL. The averages test below
    // relies on the same rule when it passes team 0.
    EXPECT_TRUE(KarakterHoldParam(0).isNull());
    EXPECT_EQ(KarakterHoldParam(2011), QVariant(2011));

    // SORTORDER is added as the last sort key when the caller gives an ordering, which keeps rows
    // with equal names in a fixed order. Without an ordering the statement stays as it is, since
    // ", SORTORDER" alone would not be valid SQL.
    const QString select = "SELECT * FROM SP_KARAKTER_HOLDLISTE(:HOLD_ID, :WORKDATE)";
    const struct
    {
        QString orderBy;
        QString expected;
    } orderings[] = {
        {"", select},
        {" ORDER BY EFTERNAVN", select + " ORDER BY EFTERNAVN, SORTORDER"},
        {" ORDER BY EFTERNAVN, FORNAVN", select + " ORDER BY EFTERNAVN, FORNAVN, SORTORDER"},
    };
    for (const auto &o : orderings)
        EXPECT_EQ(KarakterHoldlisteSql(o.orderBy), o.expected) << o.orderBy.toStdString();
    // An ordering becomes part of the statement text and can't be bound as a parameter. Text with
    // a second statement, a subquery, another clause or a comment sign must therefore end in an
    // exception before any SQL is built from it.
    for (const QString bad :
         {" ORDER BY 1; DELETE FROM TKARAKTER", " ORDER BY EFTERNAVN, (SELECT 1)", " WHERE 1 = 1",
          " ORDER BY EFTERNAVN --"})
        EXPECT_THROW(KarakterHoldlisteSql(bad), std::invalid_argument) << bad.toStdString();
    // A sort direction and several columns are allowed, and the text comes back unchanged, without
    // the SORTORDER that KarakterHoldlisteSql appends.
    EXPECT_EQ(KarakterCheckedOrderBy(" ORDER BY EFTERNAVN DESC, FORNAVN"),
              " ORDER BY EFTERNAVN DESC, FORNAVN");

    // An empty list gives an empty clause, because "IN ()" is not valid SQL. Otherwise each
    // element must be a number once its spaces are trimmed: " 12 " becomes 12, while "1) OR (1=1"
    // is refused with an exception.
    EXPECT_EQ(KarakterIdListClause("HOLD_ID", {}), "");
    EXPECT_EQ(KarakterIdListClause("HOLD_ID", {"2011", " 12 "}), "(HOLD_ID IN (2011,12))");
    EXPECT_THROW(KarakterIdListClause("HOLD_ID", {"1", "1) OR (1=1"}), std::invalid_argument);
}

// The school year carries the number of the calendar year in which it starts, and it changes on 1
// August. So 31 July 2009 still belongs to 2008 and 1 August 2009 to 2009, while New Year changes
// nothing: 31 December 2026 and 1 January 2027 are both 2026. The subject check tries 51 together
// with its two neighbours.
TEST(Karakter, SchoolYearOfADateAndTheGradeSheetSubject)
{
    const struct
    {
        QDate date;
        int year;
    } years[] = {
        {{2009, 7, 31}, 2008},
        {{2009, 8, 1}, 2009},
        {{2027, 1, 1}, 2026},
        {{2026, 12, 31}, 2026},
    };
    for (const auto &y : years)
        EXPECT_EQ(TKarakter::SkoleAarOfDate(y.date), y.year) << y.date.toString().toStdString();
    EXPECT_TRUE(TKarakter::IsKarakterbladFag(51));
    EXPECT_FALSE(TKarakter::IsKarakterbladFag(50));
    EXPECT_FALSE(TKarakter::IsKarakterbladFag(52));
}

// Bruger() is global and outlives a test, so SetUp keeps its school, working date and user id and
// TearDown restores them. Without that, later tests in the same process would run with the values
// set here.
class KarakterDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database is attached before TKarakter is created on it at the end of SetUp.
        school.attach(dm.pFIBDatabase);
        // The school is held by a unique_ptr, so the old one is moved out and kept in the fixture.
        // Assigning the new school directly would destroy it.
        saved = std::move(Bruger().Skole);
        Bruger().Skole = std::make_unique<TSkole>(1);
        savedDate = Bruger().Arbejdsdato;
        // This date lies in school year 2026, the year most of the grade rows below are opened
        // for.
        Bruger().Arbejdsdato = QDate(2026, 12, 1);
        savedUser = Bruger().BrugerId;
        // The test of the certificate offsets looks up its settings under this user id.
        Bruger().BrugerId = 7;
        karakter = std::make_unique<TKarakter>(dm.pFIBDatabase);
    }
    void TearDown() override
    {
        // Released first, while the data module and the database it was built on still exist and
        // before the global state changes back.
        karakter.reset();
        Bruger().Skole = std::move(saved);
        Bruger().Arbejdsdato = savedDate;
        Bruger().BrugerId = savedUser;
    }

    TKarakterData &data() { return karakter->Data(); }
    QVariant value(const QString &sql) { return school.scalar(sql); }
    // Commits the write transaction of the grade data. It is not dm.pFIBTransactionWrite, which
    // the rollback test commits by itself.
    void commit() { data().WriteTransaction().commit(); }

    // Members are destroyed in reverse order of declaration. The database comes first here so that
    // it outlives the data module, and both outlive TKarakter.
    tests::TestDatabase school{local::SchemaKind::School, true};
    TDM dm;
    std::unique_ptr<TKarakter> karakter;
    std::unique_ptr<TSkole> saved;
    QDate savedDate;
    int savedUser = -1;
};

// Follows one edit of a pupil's row through the whole way: open, locate, edit, post, commit, and
// then a look at the table itself rather than at the DataSet.
TEST_F(KarakterDataTest, APupilRowStoresItsGradesAndTheSickExam)
{
    db::DataSet ds;
    data().OpenKarakterPerson(ds, 2204, 9, 1, 2026);
    ASSERT_TRUE(ds.locate("KARAKTER_MASK_ID", 2026452));
    // Compares the variant and not the text, because an empty string and NULL mean different
    // things here: the grade is missing, but the cell is open for input.
    EXPECT_EQ(ds.fieldByName("SP1_KARAKTER").variant(), QVariant(QString("")));
    ds.edit();
    ds.setFieldValue("SP1_KARAKTER", "7");
    ds.setFieldValue("SPS_ARBEJDSINDSATS", "2");
    ds.setFieldValue("PRV_KARAKTER", "10");
    ds.setFieldValue("SYGEPROEVE", 1);
    ds.post();
    commit();

    const QString row = "FROM TKARAKTER WHERE PERSON_ID = 2204 AND KARAKTER_MASK_ID = 2026452";
    EXPECT_EQ(value("SELECT SP1_KARAKTER " + row), "7");
    // A grade that was open but left alone is stored as an empty text, not as NULL.
    EXPECT_EQ(value("SELECT SP2_KARAKTER " + row), "");
    EXPECT_EQ(value("SELECT SPS_ARBEJDSINDSATS " + row), "2");
    EXPECT_EQ(value("SELECT PRV_KARAKTER " + row), "10");
    EXPECT_EQ(value("SELECT SYGEPROEVE " + row), 1);
    // The test sets no team, yet the stored row must carry the one that belongs to this pupil and
    // mask.
    EXPECT_EQ(value("SELECT HOLD_ID " + row), 2011);

    // A kind the mask closes comes as NULL, an open cell as an empty text.
    ASSERT_TRUE(ds.locate("KARAKTER_MASK_ID", 2026459));
    EXPECT_TRUE(ds.fieldByName("PRV_KARAKTER").isNull());
    EXPECT_EQ(ds.fieldByName("SPS_KARAKTER").asString(), "");
}

// Validity depends on the kind of grade, not just on the sign. "P" is refused as an exam grade
// though it passes as a standpoint grade, and "7" is refused as an effort grade because that scale
// runs from 1 to 4. The message names both the sign and the kind, since it is the text the caller
// gets.
TEST_F(KarakterDataTest, ARefusedGradeReachesTheCallerAndStoresNothing)
{
    const struct
    {
        const char *field;
        QString value;
        QString message;
    } cases[] = {
        {"SP1_KARAKTER", "13", "Karakteren \"13\" er ikke gyldig som 1. standpunktskarakter."},
        {"PRV_KARAKTER", "P", "Karakteren \"P\" er ikke gyldig som prøvekarakter."},
        {"SP1_ARBEJDSINDSATS", "7", "Karakteren \"7\" er ikke gyldig som arbejdsindsats."},
        {"SPS_KARAKTER", "100",
         "Karakteren \"100\" er ikke gyldig som sidste standpunktskarakter."},
    };
    for (const auto &c : cases) {
        // Each case opens a new DataSet, so a row left in edit mode by a refused post can't affect
        // the next case.
        db::DataSet ds;
        data().OpenKarakterPerson(ds, 2204, 9, 1, 2026);
        ASSERT_TRUE(ds.locate("KARAKTER_MASK_ID", 2026453));
        ds.edit();
        ds.setFieldValue(c.field, c.value);
        try {
            ds.post();
            // Reached when post() accepts the grade. Without this line a missing exception would
            // let the case pass unnoticed.
            ADD_FAILURE() << c.field;
        } catch (const EDBException &e) {
            EXPECT_EQ(e.Message, c.message);
        }
        // Ends the write transaction after the refused post, so that each case starts afresh and
        // nothing is left for the later commit to store.
        data().WriteTransaction().rollback();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM TKARAKTER WHERE KARAKTER_MASK_ID = 2026453"), 0);

    // The signs of the legends pass: standpoint P and D, exam F, U and S.
    db::DataSet ds;
    data().OpenKarakterPerson(ds, 2204, 9, 1, 2026);
    ASSERT_TRUE(ds.locate("KARAKTER_MASK_ID", 2026453));
    ds.edit();
    // Entered in lower case on purpose: the stored result "DS" shows that the sign is turned into
    // upper case on the way to the table.
    ds.setFieldValue("SP1_KARAKTER", "d");
    ds.setFieldValue("PRV_KARAKTER", "S");
    ds.post();
    commit();
    EXPECT_EQ(value("SELECT SP1_KARAKTER || PRV_KARAKTER FROM TKARAKTER WHERE "
                    "KARAKTER_MASK_ID = 2026453"),
              "DS");
}

// The flags have other names in the DataSet than in the table, for example OSO_10_KAR_ONSKES
// against OBL_OPG_10_KAR_ONSKES. They also go to TKARAKTER_BEMERKNING while the grade goes to
// TKARAKTER, so one post has to write to two tables.
TEST_F(KarakterDataTest, ATeamRowStoresTheNineProjectFlags)
{
    const char *const flags[] = {
        "OBL_9_KAR_AFGANGSBEVIS", "OBL_9_UDTALELSE_VEDLAGT", "FRI_9_KAR_ONSKES",
        "FRI_9_UDTALELSE_ONSKES", "FRI_9_KAR_AFGANGSBEVIS",  "FRI_9_UDTALELSE_VEDLAGT",
        "OSO_10_KAR_ONSKES",      "OSO_10_KAR_AFGANGSBEVIS", "OSO_10_UDTALELSE_VEDLAGT",
    };
    db::DataSet ds;
    data().OpenKarakterHold(ds, 2021, QDate(2026, 12, 1));
    ASSERT_TRUE(ds.locate("PERSON_ID", 2204));
    EXPECT_EQ(ds.fieldByName("KARAKTER_MASK_ID").asInteger(), 2026460);
    EXPECT_EQ(ds.fieldByName("CPRNR").asString(), "2209114006");
    ds.edit();
    ds.setFieldValue("SP1_KARAKTER", "12");
    for (const char *flag : flags)
        ds.setFieldValue(flag, 1);
    ds.post();
    commit();

    EXPECT_EQ(value("SELECT SP1_KARAKTER FROM TKARAKTER WHERE PERSON_ID = 2204 AND "
                    "KARAKTER_MASK_ID = 2026460"),
              "12");
    // The sum is 9 only when all nine columns hold 1. A column left NULL would make the whole sum
    // NULL, so a lost flag can't hide.
    EXPECT_EQ(value("SELECT OBL_OPG_9_KAR_AFGANGSBEVIS + OBL_OPG_9_UDTALELSE_VEDLAGT + "
                    "FRI_OPG_9_KAR_ONSKES + FRI_OPG_9_UDTALELSE_ONSKES + "
                    "FRI_OPG_9_KAR_AFGANGSBEVIS + FRI_OPG_9_UDTALELSE_VEDLAGT + "
                    "OBL_OPG_10_KAR_ONSKES + OBL_OPG_10_KAR_AFGANGSBEVIS + "
                    "OBL_OPG_10_UDTALELSE_VEDLAGT FROM TKARAKTER_BEMERKNING WHERE PERSON_ID = "
                    "2204"),
              9);
    // Opens the team again to check the way back, where the table columns must appear under the
    // field names used for editing.
    data().OpenKarakterHold(ds, 2021, QDate(2026, 12, 1));
    ASSERT_TRUE(ds.locate("PERSON_ID", 2204));
    for (const char *flag : flags)
        EXPECT_EQ(ds.fieldByName(flag).asInteger(), 1) << flag;
}

TEST_F(KarakterDataTest, ASingleSubjectRowGoesThroughTheShortForm)
{
    db::DataSet ds;
    data().OpenKarakterPersonEnkeltfag(ds, 2207);
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("ENKELTFAG").asInteger(), 1);
    // The short form has no argument for the sick exam, so the DataSet must not offer a field
    // whose value could not be stored.
    EXPECT_EQ(ds.fieldIndex("SYGEPROEVE"), -1);
    ds.edit();
    ds.setFieldValue("SPS_KARAKTER", "10");
    ds.post();
    commit();
    // The standpoint grade "02" was there before the edit and must survive it; just the part after
    // the slash is new.
    EXPECT_EQ(value("SELECT SP1_KARAKTER || '/' || SPS_KARAKTER FROM TKARAKTER WHERE "
                    "PERSON_ID = 2207 AND ENKELTFAG = 1"),
              "02/10");
    // Still a single row, so the post changed the existing grade row and did not add a second one.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TKARAKTER WHERE PERSON_ID = 2207"), 1);

    db::Query q;
    // Creating the subject adds two rows, from 1 to 3, and removing it with the same arguments
    // brings the count back to 1. The DataSet is opened again each time because it still holds the
    // earlier result.
    data().CreateEnkeltfag(q, 2207, 2002, 1, 2026, 9, 1);
    commit();
    data().OpenKarakterPersonEnkeltfag(ds, 2207);
    EXPECT_EQ(ds.recordCount(), 3);
    data().RemoveEnkeltfag(q, 2207, 2002, 1, 2026, 9, 1);
    commit();
    data().OpenKarakterPersonEnkeltfag(ds, 2207);
    EXPECT_EQ(ds.recordCount(), 1);
}

// The same three grades are read as an average, as single grades, and by school or by
// municipality. The results must agree, so a change in one of the procedures shows up against the
// others.
TEST_F(KarakterDataTest, AveragesTakeTeamZeroAsEveryTeamAndSortedOnesGiveSingleGrades)
{
    db::DataSet ds;
    data().OpenGennemsnitForHold(ds, 2026, 1, 9, 0, 0, 0);
    EXPECT_TRUE(ds.param("HOLD_ID").isNull());
    ASSERT_TRUE(ds.locate("FAG_ID;DISCIPLIN_ID", {2001, 2001}));
    // 10, 7 and 4; the privatist sign of mathematics counts for nothing.
    EXPECT_EQ(ds.fieldByName("KARAKTER_SP").asString(), "7.0");
    EXPECT_EQ(ds.fieldByName("ANTAL_SP").asInteger(), 3);
    EXPECT_EQ(ds.fieldByName("ANTAL_FSA").asInteger(), 1);
    // The row exists although no grade counts in it: a subject with nothing but signs is listed
    // with a count of 0 and is not left out.
    ASSERT_TRUE(ds.locate("FAG_ID;DISCIPLIN_ID", {2002, 2004}));
    EXPECT_EQ(ds.fieldByName("ANTAL_SP").asInteger(), 0);

    data().OpenGennemsnitForHold(ds, 2026, 1, 9, 2, 2011, 0); // girls of the Danish team
    ASSERT_TRUE(ds.locate("FAG_ID;DISCIPLIN_ID", {2001, 2001}));
    EXPECT_EQ(ds.fieldByName("KARAKTER_SP").asString(), "7.0");
    EXPECT_EQ(ds.fieldByName("ANTAL_SP").asInteger(), 1);

    // The last argument is now 1, which suppresses an average built on too few grades. The three
    // standpoint grades still give 7.0, but the single exam grade gives NULL.
    data().OpenGennemsnitForHold(ds, 2026, 1, 9, 0, 0, 1);
    ASSERT_TRUE(ds.locate("FAG_ID;DISCIPLIN_ID", {2001, 2001}));
    EXPECT_EQ(ds.fieldByName("KARAKTER_SP").asString(), "7.0");
    EXPECT_TRUE(ds.fieldByName("KARAKTER_FSA").isNull()); // one exam grade is too few

    // Holds the DataSet by reference, so each call reads whatever result was opened last. The
    // grades are sorted as texts, which puts "10.0" before "4.0".
    const auto singleGrades = [&ds] {
        QStringList grades;
        for (ds.first(); !ds.eof(); ds.next())
            if (ds.fieldByName("FAG_ID").asInteger() == 2001 &&
                ds.fieldByName("DISCIPLIN_ID").asInteger() == 2001)
                grades << ds.fieldByName("KARAKTER").asString();
        grades.sort();
        return grades;
    };
    data().OpenGennemsnitSorteret(ds, 2026, 1, 9, 0, 0);
    EXPECT_EQ(singleGrades(), QStringList({"10.0", "4.0", "7.0"}));
    // Municipality 751 gives the same grades as school 1 did above, while 802 further down gives
    // no rows at all.
    data().OpenGennemsnitKommuneSorteret(ds, 2026, 751, 9, 0, 0);
    EXPECT_EQ(singleGrades(), QStringList({"10.0", "4.0", "7.0"}));
    data().OpenGennemsnitKommune(ds, 2026, 751, 9, 0, 0);
    ASSERT_TRUE(ds.locate("FAG_ID;DISCIPLIN_ID", {2001, 2001}));
    EXPECT_EQ(ds.fieldByName("ANTAL_SP").asInteger(), 3);
    data().OpenGennemsnitKommune(ds, 2026, 802, 9, 0, 0);
    EXPECT_TRUE(ds.isEmpty());
}

TEST_F(KarakterDataTest, ListsAndProtocolsShowAMissingGradeAsTwoBars)
{
    db::DataSet ds;
    // An empty ordering must leave the statement without ORDER BY, and the number of rows must be
    // the same with and without one.
    data().OpenHoldliste(ds, 2011, QString());
    EXPECT_FALSE(ds.selectSQL().contains("ORDER BY"));
    EXPECT_EQ(ds.recordCount(), 9);
    data().OpenHoldliste(ds, 2011, " ORDER BY EFTERNAVN");
    EXPECT_TRUE(ds.selectSQL().endsWith(" ORDER BY EFTERNAVN, SORTORDER"));
    ASSERT_EQ(ds.recordCount(), 9);
    ds.first();
    EXPECT_EQ(ds.fieldByName("EFTERNAVN").asString(), "Frost");
    EXPECT_EQ(ds.fieldByName("DISCIPLIN_TEKST").asString(), "Skriftlig");
    EXPECT_EQ(ds.fieldByName("SP1_KARAKTER").asString(), "10");
    EXPECT_EQ(ds.fieldByName("PRV_KARAKTER").asString(), "||");
    EXPECT_EQ(ds.fieldByName("KLASSEBETEGNELSE").asString(), "9.A");
    // The surname alone can't order the rows of one pupil. The added SORTORDER does, and puts the
    // written discipline before the oral one.
    ds.next();
    EXPECT_EQ(ds.fieldByName("DISCIPLIN_TEKST").asString(), "Mundtlig");

    data().OpenKarakterProtokol(ds, 2203, false, 1);
    ASSERT_TRUE(ds.locate("FAG_TEKST;DISCIPLIN_TEKST", {"Dansk", "Skriftlig"}));
    EXPECT_EQ(ds.fieldByName("SPS_8KLASSE").asString(), "10");
    EXPECT_EQ(ds.fieldByName("SP1_9KLASSE").asString(), "10");
    EXPECT_EQ(ds.fieldByName("SP2_9KLASSE").asString(), "||");
    EXPECT_EQ(ds.fieldByName("FSA_9KLASSE").asString(), "||");
    EXPECT_EQ(ds.fieldByName("FS10_10KLASSE").asString(), "||");
    EXPECT_EQ(ds.fieldByName("SPS_8_GNS").asString(), "8.5");

    data().OpenStandpunktsprotokol(ds, 2205, 9, 1, 2026);
    ASSERT_TRUE(ds.locate("FAG_TEKST;DISCIPLIN_TEKST", {"Matematik", "Færdighedsregning"}));
    // A sign is printed as it stands. The two bars are used where there is no grade, as for the
    // effort grade of the same row.
    EXPECT_EQ(ds.fieldByName("SP1_KARAKTER").asString(), "P");
    EXPECT_EQ(ds.fieldByName("SP1_ARBEJDSINDSATS").asString(), "||");

    // This list has one row for each of the three pupils, with the disciplines side by side in
    // numbered columns. OpenKarakterProve gives six rows for the same exam, one per pupil and
    // discipline.
    data().OpenProveliste(ds, 2001, " ORDER BY EFTERNAVN");
    ASSERT_EQ(ds.recordCount(), 3);
    ds.last();
    EXPECT_EQ(ds.fieldByName("EFTERNAVN").asString(), "Lassen");
    EXPECT_EQ(ds.fieldByName("PRV_KARAKTER_DISCIPLIN_1").asString(), "02");
    EXPECT_EQ(ds.fieldByName("DISCIPLIN_TEKST_1").asString(), "Skriftlig");
}

TEST_F(KarakterDataTest, CountingGradesOfTeams)
{
    db::Query q;
    // With no teams the answer is 0 and the query gets no statement at all, which the empty sql()
    // shows.
    EXPECT_EQ(data().CountKarakterer(q, {}), 0);
    EXPECT_TRUE(q.sql().isEmpty());
    EXPECT_FALSE(karakter->HasKarakterer({}));
    EXPECT_EQ(data().CountKarakterer(q, {"2011", "2012"}), 4);
    // The query stays open on its result after the count, so the caller can still read the field.
    EXPECT_EQ(q.fieldByName("ANTAL").asInteger(), 4);
    EXPECT_TRUE(karakter->HasKarakterer({"2011"}));
    EXPECT_FALSE(karakter->HasKarakterer({"2021"}));
    EXPECT_THROW(karakter->HasKarakterer({"2011 OR 1=1"}), std::invalid_argument);
}

// A scale with BRUGEROPRETTET 0 is built in. Editing or deleting one raises no error, but the
// table stays as it was, so the outcome can be seen only by reading the rows after the commit.
// Scale 5 shows that the same steps do work on a scale of the user's own.
TEST_F(KarakterDataTest, BuiltInScalesAreNeverChanged)
{
    db::DataSet ds;
    data().OpenKarakterSkalaer(ds);
    ds.first();
    EXPECT_EQ(ds.fieldByName("BRUGEROPRETTET").asInteger(), 0);
    ASSERT_TRUE(ds.locate("ID", 4));
    ds.edit();
    ds.setFieldValue("SKALA", "12|10");
    ds.post();
    ASSERT_TRUE(ds.locate("ID", 3));
    ds.deleteRecord();
    ASSERT_TRUE(ds.locate("ID", 5));
    ds.edit();
    ds.setFieldValue("SKALA", "A|B");
    ds.post();
    ds.append();
    // BRUGEROPRETTET is not set here, yet the stored row must have 1; otherwise the new scale
    // would count as built in and could not be changed later.
    ds.setFieldValue("NAVN", "Ny");
    ds.setFieldValue("SKALA", "X|Y");
    ds.post();
    commit();
    EXPECT_EQ(value("SELECT SKALA FROM TKARAKTER_SKALA WHERE ID = 4"), "12|10|7|4|02|00|-3");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TKARAKTER_SKALA WHERE ID = 3"), 1);
    EXPECT_EQ(value("SELECT SKALA FROM TKARAKTER_SKALA WHERE ID = 5"), "A|B");
    EXPECT_EQ(value("SELECT BRUGEROPRETTET FROM TKARAKTER_SKALA WHERE NAVN = 'Ny'"), 1);

    QString standpunkt, arbejdsindsats, prove;
    data().GetKarakterSkala(2026, 9, standpunkt, arbejdsindsats, prove);
    EXPECT_EQ(standpunkt, "12|10|7|4|02|00|-3");
    EXPECT_EQ(arbejdsindsats, "1|2|3|4");
    data().GetKarakterSkala(2005, 9, standpunkt, arbejdsindsats, prove);
    EXPECT_EQ(prove, "13|11|10|9|8|7|6|5|03|00");
    // No scale is found for 1999, and all three outputs must be emptied. They still hold the texts
    // of the 2005 call, which would otherwise be taken for the scales of 1999.
    data().GetKarakterSkala(1999, 9, standpunkt, arbejdsindsats, prove);
    EXPECT_EQ(standpunkt + arbejdsindsats + prove, "");
}

TEST_F(KarakterDataTest, TheClassLevelOfAPupil)
{
    const struct
    {
        int person;
        QDate date;
        int klassetrin;
        int skoleaar;
    } cases[] = {
        {2203, {2026, 12, 1}, 9, 2026},
        {2203, {2026, 3, 1}, 8, 2025},
        {2203, {2020, 1, 1}, 9, 2026}, // no class then: the latest grade row
        {1001, {2026, 12, 1}, 0, 0},   // neither class nor grades
    };
    for (const auto &c : cases) {
        // Starts at -1, a value no case expects, so the last case proves that 0 is really written
        // and not just left over.
        int skoleaar = -1;
        EXPECT_EQ(data().GetElevKlassetrin(c.person, c.date, skoleaar), c.klassetrin)
            << c.person << " " << c.date.toString().toStdString();
        EXPECT_EQ(skoleaar, c.skoleaar);
    }
}

TEST_F(KarakterDataTest, RemarksOfAPupilWithoutARowAreStored)
{
    db::DataSet ds;
    data().OpenBemaerkninger(ds, 2204);
    // There must be one record to edit even for a pupil with no stored remarks, since the test
    // goes through edit() and not append().
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("TYSK7").asInteger(), 0);
    ds.edit();
    ds.setFieldValue("KARAKTERBLAD", "Nanna er god til at samarbejde.");
    ds.setFieldValue("TYSK7", 1);
    ds.post();
    commit();
    EXPECT_EQ(value("SELECT KARAKTERBLAD FROM TKARAKTER_BEMERKNING WHERE PERSON_ID = 2204"),
              "Nanna er god til at samarbejde.");
    EXPECT_EQ(value("SELECT TYSK7 FROM TKARAKTER_BEMERKNING WHERE PERSON_ID = 2204"), 1);
}

TEST_F(KarakterDataTest, ARollbackOfTheGradesKeepsAnotherWindowsPostedRow)
{
    // Another window has posted a change in the data module's write transaction.
    db::Query other(&dm.pFIBDatabase, &dm.pFIBTransactionWrite,
                    "UPDATE TPERSON SET KALDENAVN = 'Bibi' WHERE ID = 2201");
    other.execQuery();

    db::DataSet ds;
    data().OpenKarakterPerson(ds, 2204, 9, 1, 2026);
    ASSERT_TRUE(ds.locate("KARAKTER_MASK_ID", 2026452));
    ds.edit();
    ds.setFieldValue("SP1_KARAKTER", "4");
    ds.post();
    data().WriteTransaction().rollback(); // "No" at the grade window's close question

    // The rollback must leave the other transaction open, with its change still pending. Were the
    // two windows to share one transaction, "No" in the grade window would also discard the
    // changed name.
    EXPECT_TRUE(dm.pFIBTransactionWrite.active());
    dm.pFIBTransactionWrite.commit();
    EXPECT_EQ(value("SELECT KALDENAVN FROM TPERSON WHERE ID = 2201"), "Bibi");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TKARAKTER WHERE KARAKTER_MASK_ID = 2026452"), 0);
}

// Opening a certificate also writes its fields to the archive, so a read query changes data and
// needs a commit. The test follows one certificate from there through listing, marking and a
// failed attempt to its deletion.
TEST_F(KarakterDataTest, CertificatesAreArchivedOnlyWhenTheProcedureSucceeds)
{
    db::Query q;
    data().OpenAfgangsbevisPerson(q, 2203, 1, QVariant(), 1, true, "Skovbakkevej 12",
                                  "Birgitte Holm", QDate(2026, 12, 1), QDate(2027, 6, 30),
                                  QDate(2027, 6, 20), false);
    QStringList values;
    for (; !q.eof(); q.next())
        values << q.fieldByName("VARDI").asString();
    EXPECT_EQ(values, QStringList({"Lukas Frost", "1502114049", "Skovbakkeskolen", "10", "",
                                   "Birgitte Holm", "20.06.2027"}));
    // The result is read to its end and closed before the commit, as the query runs in the
    // transaction that is about to end.
    q.close();
    commit();
    // The demo school's archive holds other pupils' certificates; these counts are Lukas's.
    const QString felter = "SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV_FELT WHERE "
                           "AFGANGSBEVIS_ARKIV_ID IN (SELECT ID FROM TAFGANGSBEVIS_ARKIV WHERE "
                           "PERSON_ID = 2203)";
    const QString beviser = "SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV WHERE PERSON_ID = 2203";
    // Counts the fields of all pupils before anything is deleted, for the comparison at the end of
    // the test.
    const QVariant alleFelter = value("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV_FELT");
    EXPECT_EQ(value(felter), 7);

    db::DataSet archive;
    data().OpenAfgangsbevisArkiveringListe(archive, 1, 2026);
    ASSERT_TRUE(archive.locate("PERSON_ID", 2203));
    const QString id = archive.fieldByName("AFGANGSBEVIS_ID").asString();
    data().OpenTidligereAfgangsbeviser(archive, 2203);
    ASSERT_EQ(archive.recordCount(), 1);
    EXPECT_EQ(archive.fieldByName("SKOLE").asString(), "751001 Skovbakkeskolen");
    data().OpenArkiveretAfgangsbevis(q, id.toInt());
    EXPECT_EQ(q.fieldByName("VARDI").asString(), "Lukas Frost");
    q.close();

    data().MarkArkiveringsklar({id});
    commit();
    EXPECT_EQ(value("SELECT ARKIVERINGSKLAR FROM TAFGANGSBEVIS_ARKIV WHERE PERSON_ID = 2203"), 1);

    // Type 999 makes the procedure fail. The method must pass the exception on and also end the
    // write transaction itself, since the test does not roll back here. The count of 1 shows that
    // the earlier certificate is untouched.
    EXPECT_THROW(data().OpenAfgangsbevisPerson(q, 2203, 999, QVariant(), 1, true, "", "",
                                               QDate(2026, 12, 1), QDate(), QDate(), false),
                 EDBException);
    EXPECT_FALSE(data().WriteTransaction().active());
    EXPECT_EQ(value(beviser), 1);

    data().DeleteArkiverede({id});
    commit();
    EXPECT_EQ(value(beviser), 0);
    EXPECT_EQ(value(felter), 0);
    // The other pupils' stored fields stay.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TAFGANGSBEVIS_ARKIV_FELT").toInt(),
              alleFelter.toInt() - 7);
}

TEST_F(KarakterDataTest, CertificateOffsetsAreSignedTextsOfTheUser)
{
    TKarakterBrugerIndstillinger &u = data().BrugerIndstillinger();
    // A setting that has not been stored yet reads as 0.
    EXPECT_EQ(u.GetAfgangsbevisOffsetX(), 0);
    u.SetAfgangsbevisOffsetX(-3);
    u.SetAfgangsbevisOffsetY(12);
    EXPECT_EQ(value("SELECT KEYVALUE FROM TUSERSETTINGS WHERE USERID = 7 AND KEYNAME = "
                    "'AFGANGSBEVIS_OFFSETX'"),
              "-3");
    EXPECT_EQ(u.GetAfgangsbevisOffsetX(), -3);
    EXPECT_EQ(u.GetAfgangsbevisOffsetY(), 12);
    // Writes the raw text past the typed setter. "2,5" is not a whole number, so the getter falls
    // back to 0 and gives neither 2 nor an error.
    u.WriteValue("AFGANGSBEVIS_OFFSETY", "2,5");
    EXPECT_EQ(u.GetAfgangsbevisOffsetY(), 0);
}

} // namespace

namespace {

TEST_F(KarakterDataTest, AnExamsRowsCarryItsDisciplineAndStoreTheExamGrade)
{
    db::DataSet ds;
    data().OpenKarakterProve(ds, 2001, QDate(2026, 12, 1));
    ASSERT_EQ(ds.recordCount(), 6); // three pupils, the two written disciplines of Danish
    ASSERT_TRUE(ds.locate("PERSON_ID;KARAKTER_MASK_ID", {2205, 2026451}));
    EXPECT_EQ(ds.fieldByName("PRV_KARAKTER").asString(), "02");
    EXPECT_EQ(ds.fieldByName("SYGEPROEVE").asInteger(), 1);
    // The standpoint grade is NULL in this view although the table has one. Posting the row must
    // not write that NULL back, which the first part of "4/4/0" below confirms.
    EXPECT_TRUE(ds.fieldByName("SP1_KARAKTER").isNull());
    ds.edit();
    ds.setFieldValue("PRV_KARAKTER", "4");
    ds.setFieldValue("SYGEPROEVE", 0);
    ds.post();
    commit();
    // The standpoint grade the exam window did not show is kept.
    EXPECT_EQ(value("SELECT SP1_KARAKTER || '/' || PRV_KARAKTER || '/' || SYGEPROEVE FROM "
                    "TKARAKTER WHERE PERSON_ID = 2205 AND KARAKTER_MASK_ID = 2026451"),
              "4/4/0");

    db::DataSet header, discipliner;
    // One call fills two DataSets: the head of the exam, and its disciplines as separate rows.
    data().OpenProveInfo(header, discipliner, 2001);
    EXPECT_EQ(header.fieldByName("FAG_TEKST").asString(), "Dansk");
    EXPECT_EQ(header.fieldByName("PROVELOKALER").asString(), "Aulaen");
    ASSERT_EQ(discipliner.recordCount(), 2);
    EXPECT_EQ(discipliner.fieldByName("DISCIPLIN_TEKST").asString(), "Skriftlig");
}

TEST_F(KarakterDataTest, StatementsSpecialCertificateAndTeamCompletion)
{
    db::DataSet ds;
    data().OpenUdtalelser(ds, 2203, 2026, 1, 9);
    ASSERT_TRUE(ds.locate("FAG_ID", 2001));
    EXPECT_EQ(ds.fieldByName("SPS_UDTALELSE").asString(),
              "Lukas har en sikker skriftlig fremstilling.");
    ASSERT_TRUE(ds.locate("FAG_ID", 2003));
    ds.edit();
    ds.setFieldValue("SP1_UDTALELSE", "God udtale.");
    ds.post();
    commit();
    EXPECT_EQ(value("SELECT SP1_UDTALELSE FROM TKARAKTER_UDTALELSE WHERE PERSON_ID = 2203 AND "
                    "FAG_ID = 2003 AND SKOLEAR = 2026 AND KLASSETRIN = 9"),
              "God udtale.");
    data().OpenUdtalelserAfgangsbevisBilag(ds, 2203);
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("FAG_TEKST").asString(), "Dansk");

    data().OpenKarakterSpecial(ds, 2203, 2026);
    ASSERT_TRUE(ds.locate("FAG_ID", 2001));
    // NULL and 0 are kept apart: KLASSE8 has no value for this subject, while KLASSE9 is a box
    // that is not ticked and can be edited.
    EXPECT_TRUE(ds.fieldByName("KLASSE8").isNull());
    EXPECT_EQ(ds.fieldByName("KLASSE9").asInteger(), 0);
    ds.edit();
    ds.setFieldValue("KLASSE9", 1);
    ds.post();
    commit();
    EXPECT_EQ(value("SELECT KLASSE9 FROM TKARAKTER_SPECIAL WHERE PERSON_ID = 2203 AND FAG_ID = "
                    "2001"),
              1);

    data().OpenHoldlisteKontrol(ds, 1, QDate(2026, 12, 1));
    ASSERT_TRUE(ds.locate("HOLD_ID", 2011));
    EXPECT_EQ(ds.fieldByName("LARER_NAVN").asString(), "Anne Holm");
    // Whether the grades are given and whether the team is marked as finished are separate facts.
    // This team is marked as finished for SP1 although grades are still missing.
    EXPECT_EQ(ds.fieldByName("SP1_AFGIVET").asInteger(), 0); // two disciplines lack SP1
    EXPECT_EQ(ds.fieldByName("SP1_FAERDIG").asInteger(), 1);
    ds.edit();
    ds.setFieldValue("SPS_FAERDIG", 1);
    ds.post();
    EXPECT_EQ(ds.fieldByName("SPS_FAERDIG").asInteger(), 1); // refreshed in the write transaction
    commit();
    EXPECT_EQ(value("SELECT SPS_FAERDIG FROM KARAKTER_FAERDIG_HOLD WHERE HOLD_ID = 2011"), 1);
}

TEST_F(KarakterDataTest, ScalesMasksAndSubjects)
{
    db::DataSet ds;
    data().OpenElevSkalaer(ds, 2203);
    ASSERT_EQ(ds.recordCount(), 2);
    ds.first();
    EXPECT_EQ(ds.fieldByName("SKOLEAR").asInteger(), 2025);
    EXPECT_EQ(ds.fieldByName("PROVE").asString(), "12|10|7|4|02|00|-3");
    EXPECT_EQ(ds.fieldByName("ARBEJDSINDSATS_SKALA_NAVN").asString(), "Arbejdsindsats");

    data().OpenKarakterMask(ds, 1, 2026, 8, 1);
    EXPECT_TRUE(ds.locate("ID", 2026420));  // the school's own German
    EXPECT_FALSE(ds.locate("ID", 2026421)); // no discipline
    // The same year and level seen from school 3: a mask that belongs to school 1 must not appear
    // there.
    data().OpenKarakterMask(ds, 3, 2026, 8, 1);
    EXPECT_FALSE(ds.locate("ID", 2026420));

    db::Query q;
    data().CopyKarakterMask(q, 2026, 2027, 9, 9, 0);
    commit();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TKARAKTER_MASK WHERE SKOLEAR = 2027 AND KLASSETRIN = 9"),
              11);

    data().OpenFag(ds, 1, 2026);
    EXPECT_TRUE(ds.locate("FAGKODE", "TY"));
    EXPECT_FALSE(ds.locate("FAGKODE", "HJ")); // ended in 2014
    data().OpenDiscipliner(ds);
    EXPECT_FALSE(ds.locate("BETEGNELSE", "Orden"));
    data().Open07Discipliner(ds);
    EXPECT_EQ(ds.fieldByName("FAG_ID").asInteger(), 2001);

    data().OpenKlasserMedKarakterMask(q, 1, 2026);
    QStringList classes;
    for (; !q.eof(); q.next())
        classes << q.fieldByName("BETEGNELSE").asString();
    // 10.a is the export files' class of the demo.
    EXPECT_EQ(classes, QStringList({"7.B", "8.A", "9.A", "10.A", "10.a"}));

    data().OpenKarakterSkalaMask(ds, 2007, 9);
    ASSERT_EQ(ds.recordCount(), 1);
    // Scale 4 is the seven-step scale "12|10|7|4|02|00|-3" that the scale test reads.
    EXPECT_EQ(ds.fieldByName("KARAKTER_SKALA_STANDPUNKT").asInteger(), 4);
}

TEST_F(KarakterDataTest, PrintVariablesTeamAveragesAndCertificateLookUps)
{
    db::DataSet ds;
    data().OpenUdskriftVars(ds, 2203);
    EXPECT_EQ(ds.fieldByName("KLASSE").asString(), "9.A");
    EXPECT_EQ(ds.fieldByName("SKOLEAR8").asString(), "2025/26");
    EXPECT_EQ(ds.fieldByName("LERER8").asString(), "Camilla Krogh");
    EXPECT_EQ(ds.fieldByName("KARAKTERBLAD").asString(), "Lukas har været elevrådsformand.");
    EXPECT_EQ(ds.fieldByName("SKOLEKODE").asInteger(), 751001);

    data().OpenGennemsnitHold(ds, 2011);
    ASSERT_TRUE(ds.locate("DISCIPLIN_ID", 2001));
    EXPECT_EQ(ds.fieldByName("GNS_SP1_KARAKTER").asString(), "7.0");
    EXPECT_EQ(ds.fieldByName("GNS_PRV_KARAKTER").asString(), "2.0"); // "U" is no grade

    data().OpenHoldInfo(ds, 2012);
    EXPECT_EQ(ds.fieldByName("FAG_TEKST").asString(), "Matematik");
    EXPECT_EQ(ds.fieldByName("LERER_EFTERNAVN").asString(), "Krogh");

    data().OpenAfgangsbevisTyper(ds);
    QStringList numbers;
    for (ds.first(); !ds.eof(); ds.next())
        numbers << ds.fieldByName("BESTILLINGSNUMMER").asString();
    // The numbers are compared as texts, because "0059" would lose its zeros and "0001-181" is no
    // number at all. The order is part of the check.
    EXPECT_EQ(numbers, QStringList({"9001", "58001", "1001", "0059", "0001-181"}));
    data().OpenUdstedendeSkoler(ds);
    EXPECT_TRUE(ds.locate("SKOLENAVN", "Skovbakkeskolen"));
    EXPECT_EQ(ds.fieldByName("BYNAVN").asString(), "Aarhus V");

    db::Query q;
    data().OpenIndstillinger(q);
    EXPECT_EQ(q.fieldByName("STANDPUNKTSKARAKTERER_ANTAL").asInteger(), 3);
    EXPECT_EQ(q.fieldByName("ARBEJDSINDSATS_AKTIVT").asInteger(), 1);
    EXPECT_EQ(TKarakterData::CreateKategoriListe().size(), 9);

    // The main school and its department, each with its school year.
    db::Query departments(&dm.pFIBDatabase, &dm.pFIBTransactionRead,
                          "SELECT SKOLE_ID, SKOLEAR_ID FROM KATEGORIER_HOVEDSKOLE(1, 2026)");
    QStringList schools;
    for (departments.execQuery(); !departments.eof(); departments.next())
        schools << departments.fieldByName("SKOLE_ID").asString();
    EXPECT_EQ(schools, QStringList({"1", "2"}));
}

} // namespace

namespace {

// After category 0, which takes everybody, the categories come in pairs that split the three
// pupils between them: 2 + 1, 0 + 3, 1 + 2 and 0 + 3. A pupil counted twice or left out would
// break one of these sums.
TEST_F(KarakterDataTest, TheAveragesCountThePupilsOfEachCategory)
{
    // 9.A: Lukas and Oskar are boys, Nanna a girl with special lessons; all speak Danish and
    // none is taught Danish as a second language.
    const struct
    {
        int nuancering;
        int antal;
    } cases[] = {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {4, 3}, {5, 1}, {6, 2}, {7, 0}, {8, 3}};
    // The position in the category list is the number passed to the query. Checking the sizes
    // first keeps the name lookup in the failure message within the list.
    ASSERT_EQ(std::size(cases), size_t(TKarakterData::CreateKategoriListe().size()));
    for (const auto &c : cases) {
        db::DataSet ds;
        data().OpenGennemsnit(ds, 2026, 1, 9, c.nuancering, 0);
        const bool found = ds.locate("FAG_ID;DISCIPLIN_ID", {2001, 2001});
        // A category without pupils may give no row for the subject, and that counts as 0 here
        // just like a row with the count 0.
        EXPECT_EQ(found ? ds.fieldByName("ANTAL_SP").asInteger() : 0, c.antal)
            << TKarakterData::CreateKategoriListe()[c.nuancering].toStdString();
    }
}

// Pins the rules for splitting: quotes protect a separator inside an element, spaces around an
// element are dropped, and an empty element between two separators is kept. An empty text gives no
// elements, not a single empty one.
TEST_F(KarakterDataTest, SeparatedTextsAreSplitInOrder)
{
    const struct
    {
        QString text;
        QString separator;
        QStringList elements;
    } cases[] = {
        {"12|10|7|4|02|00|-3", "|", {"12", "10", "7", "4", "02", "00", "-3"}},
        {"1, \"Holm, Anne\" ,3", ",", {"1", "Holm, Anne", "3"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"", ",", {}},
    };
    for (const auto &c : cases) {
        // ORDER BY NR is needed because SQL promises no row order without it, and the position of
        // an element in the text matters.
        db::Query q(&dm.pFIBDatabase, &dm.pFIBTransactionRead,
                    "SELECT ELEMENT FROM SP_UTIL_COMMA_TEXT(:TEKST, :SEPARATOR) ORDER BY NR");
        q.setParam("TEKST", c.text);
        q.setParam("SEPARATOR", c.separator);
        QStringList elements;
        for (q.execQuery(); !q.eof(); q.next())
            elements << q.fieldByName("ELEMENT").asString();
        EXPECT_EQ(elements, c.elements) << c.text.toStdString();
    }
}

} // namespace
