/*
 * Checks how search criteria become SQL and which persons that SQL finds. The builder tests
 * compare the text of the conditions and need no database, while the person tests run the
 * statements of TZopSearch on a test database. A criterion goes in through AddCriteria as a field
 * name, a value and an operator number, and comes out as SQL through GetWhere or GetSql. The
 * person search also reads the global Bruger(), so work date, school year and school are set
 * before a search and cleared after the test. The WORKDATE parameter must be set before a
 * statement from GetSql runs.
 */
#include "core/db/query.h"
#include "core/search/db_search.h"
#include "core/search/zop_search.h"
#include "core/user/bruger.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QMap>
#include <QSet>

namespace {

// A search over two declared fields, as the builder's own tests need.
struct SmallSearch : TDBSearch
{
    SmallSearch()
    {
        SearchableFields.Add("Navn", "P1.FORNAVN", dbs::KindText);
        // Two columns under one name: a criterion on it holds when either column matches.
        SearchableFields.Add("Adresse", "P1.ADRESSE1, P1.ADRESSE2", dbs::KindText);
        SearchableFields.Add("Født", "P1.FOEDDTO", dbs::KindDate);
        SearchableFields.Add("Køn", "P1.KON", dbs::KindInteger);
        // The value goes into the SQL without quotes, so it has to be a number, as the refused
        // values further down show.
        SearchableFields.Add("Kode", "P1.KOMKOD", dbs::KindUnquoted);
    }
};

// Builds a search with one criterion and returns its condition. The cases below show the
// operators: 0 is equal, 1 not equal, 2 less than, 4 less than or equal, 7 empty and 8 NULL. With
// a wildcard in the text, 0 and 1 turn into LIKE and NOT LIKE.
QString whereOf(const char *field, const QVariant &value, quint8 op, bool caseSensitive = false)
{
    SmallSearch s;
    // Set before the SQL is made. When it is false, the column is wrapped in UPPER and the text is
    // written in capitals, so Jens* becomes 'JENS%'.
    s.CaseSensitive = caseSensitive;
    s.AddCriteria(QString::fromUtf8(field), value, op);
    return s.Fields.GetWhere();
}

TEST(SearchBuilder, CriteriaAsSql)
{
    // In a text, * becomes % and ? becomes _, while a typed % or _ gets a backslash so that it
    // stands for itself: 100%_* gives '100\%\_%'. A lone backslash before another letter is
    // doubled, so a\b* and a\\b* give the same pattern. A quote is doubled as well. Other
    // operators than 0 and 1 take the star as a plain character.
    const struct
    {
        const char *field;
        // A QVariant, because the same field can be given a text, a number, a date or nothing.
        // Dates are written month first: 4 March 2013 becomes '03-04-2013'.
        QVariant value;
        quint8 op;
        bool caseSensitive;
        // The inner brackets hold one criterion, the outer ones all criteria of a field. A field
        // with two columns gets one more pair around its OR.
        const char *sql;
    } cases[] = {
        {"Navn", "Jens*", 0, false, "((UPPER(P1.FORNAVN) LIKE 'JENS%' ESCAPE '\\') )"},
        {"Navn", "Jens*", 1, true, "((P1.FORNAVN NOT LIKE 'Jens%' ESCAPE '\\') )"},
        {"Navn", "J?ns", 0, true, "((P1.FORNAVN LIKE 'J_ns' ESCAPE '\\') )"},
        {"Navn", "Je\\*ns", 0, true, "((P1.FORNAVN = 'Je\\*ns') )"},
        {"Navn", "O'Brien", 0, true, "((P1.FORNAVN = 'O''Brien') )"},
        {"Navn", "O'B*", 0, true, "((P1.FORNAVN LIKE 'O''B%' ESCAPE '\\') )"},
        {"Navn", "100%_*", 0, true, "((P1.FORNAVN LIKE '100\\%\\_%' ESCAPE '\\') )"},
        {"Navn", "a\\\\b*", 0, true, "((P1.FORNAVN LIKE 'a\\\\b%' ESCAPE '\\') )"},
        {"Navn", "a\\\\*", 0, true, "((P1.FORNAVN LIKE 'a\\\\%' ESCAPE '\\') )"},
        {"Navn", "a\\b*", 0, true, "((P1.FORNAVN LIKE 'a\\\\b%' ESCAPE '\\') )"},
        {"Navn", "Jens*", 2, true, "((P1.FORNAVN < 'Jens*') )"},
        {"Navn", "x", 8, true, "((P1.FORNAVN IS NULL ) )"},
        {"Navn", "x", 7, true, "((P1.FORNAVN = '') )"},
        {"Adresse", "Vej 1", 0, true, "(((P1.ADRESSE1 = 'Vej 1') OR (P1.ADRESSE2 = 'Vej 1')) )"},
        {"Født", QDate(2013, 3, 4), 4, false, "((P1.FOEDDTO <= '03-04-2013') )"},
        // No date is NULL, whichever way "no date" is said.
        {"Født", 0, 0, false, "((P1.FOEDDTO IS NULL ) )"},
        {"Født", "", 0, false, "((P1.FOEDDTO IS NULL ) )"},
        {"Født", QDate(), 5, false, "((P1.FOEDDTO IS NULL ) )"},
        {"Født", QDate(2013, 3, 4), 7, false, "((P1.FOEDDTO IS NULL ) )"},
        {"Født", 0, 1, false, "((P1.FOEDDTO IS NOT NULL ) )"},
        {"Køn", 1, 7, false, "((P1.KON IS NULL ) )"},
        {"Køn", "2", 0, false, "((P1.KON = 2) )"},
        {"Køn", QVariant(), 8, false, "((P1.KON IS NULL ) )"},
        {"Kode", "851", 1, false, "((P1.KOMKOD <> 851) )"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(whereOf(c.field, c.value, c.op, c.caseSensitive), QString::fromUtf8(c.sql))
            << c.value.toString().toStdString();
}

// Numbers and unquoted codes stand bare in the SQL, so a text that is more than a number would
// change the condition itself. Such a value, or a text that is no date, must raise ESearchError
// rather than reach the statement.
TEST(SearchBuilder, ValuesThatAreNoNumberOrDateAreRefused)
{
    const struct
    {
        const char *field;
        QVariant value;
    } cases[] = {
        {"Køn", "1 OR 1=1"}, {"Køn", "1)"},     {"Kode", "851) OR (1=1"},
        {"Kode", "DK"},      {"Født", "i går"},
    };
    for (const auto &c : cases)
        EXPECT_THROW(whereOf(c.field, c.value, 0), ESearchError)
            << c.value.toString().toStdString();
}

TEST(SearchBuilder, FieldsAndCriteriaCombine)
{
    SmallSearch s;
    // No criteria give an empty text, not an empty pair of brackets.
    EXPECT_EQ(s.Fields.GetWhere(), "");
    s.AddCriteria("navn", "Anne", 0); // the name is found in any case
    s.AddCriteria("NAVN", "Bo", 0);
    s.AddCriteria("Køn", 1, 0);
    // Three criteria but two fields: "navn" and "NAVN" land on the same one.
    EXPECT_EQ(s.Fields.Count(), 2);
    // By default the criteria of one field are joined with OR, and the fields with AND.
    EXPECT_EQ(s.Fields.GetWhere(), "((UPPER(P1.FORNAVN) = 'ANNE') OR (UPPER(P1.FORNAVN) = 'BO') ) "
                                   "AND ((P1.KON = 1) )");
    // In both places 1 means AND and 0 means OR. The field's mode joins its own criteria, the
    // search's mode joins the fields, so the two words swap here.
    s.Fields.GetItem(0).CombineMode = 1;
    s.CombineMode = 0;
    EXPECT_EQ(s.Fields.GetWhere(), "((UPPER(P1.FORNAVN) = 'ANNE') AND (UPPER(P1.FORNAVN) = 'BO') ) "
                                   "OR ((P1.KON = 1) )");

    SmallSearch copy;
    copy.Assign(s);
    // Emptying the source shows that the copy has criteria of its own and does not share the
    // source's list.
    s.Fields.Clear();
    EXPECT_EQ(copy.Fields.GetWhere().left(25), "((UPPER(P1.FORNAVN) = 'AN");
}

TEST(SearchBuilder, MisuseRaisesItsTexts)
{
    SmallSearch s;
    try {
        s.AddField("Skonummer", 0);
        // Reached only when no exception came, so a missing one fails the test too.
        FAIL();
    } catch (const ESearchError &e) {
        EXPECT_STREQ(e.what(), "Field undeclared: Skonummer");
    }
    // Built directly, which goes past the check in AddField. The undeclared name is then refused
    // when the first criterion is added.
    TDBSField orphan(&s.Fields, "Skonummer", 0);
    try {
        orphan.Criteria.Add(1, 0, {});
        FAIL();
    } catch (const ESearchError &e) {
        EXPECT_STREQ(e.what(), "Invalid field : Skonummer");
    }
    try {
        // The list has no field at index 3, and the message must carry the index asked for.
        s.Fields.GetItem(3);
        FAIL();
    } catch (const ESearchError &e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
}

TEST(SearchBuilder, SplittingTexts)
{
    QStringList pieces;
    SplitTextAtChar("a§§b", &pieces, u'§');
    // Pieces are added to what the list already holds, and an empty text counts as one empty
    // piece. Together the two calls give "a", "", "b" and "".
    SplitTextAtChar("", &pieces, u'§');
    EXPECT_EQ(pieces, (QStringList{"a", "", "b", ""}));
    // Without a list to fill, the call must simply return.
    SplitTextAtChar("x", nullptr, u'§');
    // A space parts the pieces as a comma does, and a comma followed by a space leaves no empty
    // piece. Double quotes keep a piece with spaces whole.
    EXPECT_EQ(SplitCommaText("P1.A, P1.B,P1.C \"X || ' ' || Y\""),
              (QStringList{"P1.A", "P1.B", "P1.C", "X || ' ' || Y"}));
}

TEST(SearchIds, PersonsByIdsGoInGroupsOfWholeNumbers)
{
    QStringList ids;
    // With 3000 ids the third group starts at 2901, so a group holds 1450: 1 to 1450, 1451 to
    // 2900, and the last 100.
    for (int i = 1; i <= 3000; ++i)
        ids << QString::number(i);
    TZopSearch search;
    const QString sql = search.GetPersonsByIdsSql(ids);
    EXPECT_EQ(sql.count("P.ID IN ("), 3);
    EXPECT_TRUE(sql.contains("P.ID IN (2901,"));
    // An empty list still needs a valid condition, and -1 is an id that matches nobody here.
    EXPECT_TRUE(search.GetPersonsByIdsSql({}).contains("( P.ID = -1 ) AND"));
    // One bad id among good ones refuses the whole list.
    EXPECT_THROW(search.GetPersonsByIdsSql({"1", "2) OR (1=1"}), std::invalid_argument);
}

// Pupils of school 1 (and one of school 3) in classes of the school year 2026 at 1 December
// 2026; the names and remarks hold what users type into a search.
class PersonSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The search takes its date, school year and school from this global object, so these
        // values must agree with the rows below.
        Bruger().Arbejdsdato = QDate(2026, 12, 1);
        Bruger().Skoleaar = 2026;
        Bruger().AktuelSkoleId = 1;
        Bruger().Skole = std::make_unique<TSkole>(1);
        // Schools come before their years, and years before their classes, so that each row refers
        // to one already there. STAMKLASSE is 1 for a class and 0 for the team "Tysk".
        for (const char *sql : {
                 "INSERT INTO TKOMMUNE (ID, NAVN) VALUES (801, 'Fjordby Kommune')",
                 "INSERT INTO TSKOLETYPE (ID, BETEGNELSE) VALUES (1, 'Folkeskole')",
                 "INSERT INTO TSKOLEEJERFOHOLD (ID, BETEGNELSE) VALUES (1, 'Kommunal')",
                 "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, "
                 "EJERFORHOLD) VALUES (1, 280101, 'Fjordby Skole', 1, 801, 1)",
                 "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, "
                 "EJERFORHOLD) VALUES (3, 290201, 'Søby Skole', 1, 801, 1)",
                 "INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR) VALUES (10, 1, 2026)",
                 "INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR) VALUES (11, 1, 2025)",
                 "INSERT INTO TSKOLEAR (ID, SKOLEID, SKOLEAR) VALUES (30, 3, 2026)",
                 "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES (102, 10, "
                 "'3.A', 1)",
                 "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES (103, 10, "
                 "'7.B', 1)",
                 "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES (104, 10, "
                 "'Tysk', 0)",
                 "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES (110, 11, "
                 "'6.B', 1)",
                 "INSERT INTO THOLD (ID, SKOLEARID, BETEGNELSE, STAMKLASSE) VALUES (301, 30, "
                 "'7.A', 1)",
             })
            base.exec(QString::fromUtf8(sql));
        // id, first name, last name, remark, class, extra column, its value
        pupil(1, "Anne", "O'Brien", "100% fremmøde", 103);
        // His remark has 100 without the percent sign, so a typed "100%*" that treated the sign as
        // a wildcard would find him too.
        pupil(2, "Anders", "Andersen", "100 procent", 103);
        pupil(3, "Ditte", "Back\\slash", "", 102);
        pupil(4, "Bente", "Or", "a_b", 102);
        // Matches a_b only when the underscore works as a wildcard, which tells it apart from the
        // pupil above.
        pupil(5, "Carl", "Select", "axb", 103);
        pupil(10, "Søren", "Ærø", "", 102);
        // The four Annes from here on must stay out of a plain search: one with status 90, one at
        // another school, one whose class belongs to last year, and one without a class.
        pupil(6, "Anne", "Død", "", 103, "STATUS", "90");
        pupil(7, "Anne", "Andenskole", "", 301);
        pupil(8, "Anne", "Sidste år", "", 110);
        base.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN) VALUES (9, 'Anne', 'Udenfor')");
        // Team memberships get the ids 50 and 51, because pupil() uses the person's id for the
        // class membership.
        base.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO) VALUES (50, 1, 104, "
                  "'2026-08-01')");
        base.exec("INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO) VALUES (51, 5, 104, "
                  "'2026-08-01')");
        // mothers: Anne's has custody, Anders' has no custody value
        base.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, KON) VALUES (20, 'Mona', "
                  "'O''Brien', 1)");
        base.exec("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, KON) VALUES (21, 'Maria', "
                  "'Andersen', 1)");
        base.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, FORALDRE, "
                  "FORALDRE_LISTER, FORAELDREMYNDIGHED) VALUES (1, 1, 20, 1, 1, 1)");
        base.exec("INSERT INTO TPERSONRELATION (ID, HOVEDPERSONID, AFLEDTPERSONID, FORALDRE, "
                  "FORALDRE_LISTER) VALUES (2, 2, 21, 1, 1)");
    }
    // Bruger() outlives the test, so its values would otherwise leak into the next one.
    void TearDown() override { Bruger().Clear(); }

    // Adds a person and one class membership, both under the same id. The column and value are put
    // into the SQL text itself, so they must be given together, as a column name and an SQL
    // literal.
    void pupil(int id, const char *first, const char *last, const char *remark, int klass,
               const char *column = nullptr, const char *value = nullptr)
    {
        db::Transaction tr(base.database());
        db::Query q(base.database(), tr,
                    QStringLiteral("INSERT INTO TPERSON (ID, FORNAVN, EFTERNAVN, KOMMENTAR, "
                                   "ADRESSE1, TLF_MOBIL%1) VALUES (:ID, :F, :E, :K, :A, :T%2)")
                        .arg(column ? QString(", ") + column : QString(),
                             value ? QString(", ") + value : QString()));
        q.setParam("ID", id);
        q.setParam("F", QString::fromUtf8(first));
        q.setParam("E", QString::fromUtf8(last));
        q.setParam("K", QString::fromUtf8(remark));
        // Address and phone follow from the id, so a search can pick out one pupil: id 5 gets
        // 20000005, the only number ending in 5.
        q.setParam("A", QStringLiteral("Vej %1").arg(id));
        q.setParam("T", QStringLiteral("2000000%1").arg(id));
        q.execQuery();
        db::Query m(base.database(), tr,
                    "INSERT INTO TELEVTILHOLD (ID, ELEVID, HOLDID, FRA_DATO, TIL_DATO) VALUES "
                    "(:ID, :E, :H, :FRA, :TIL)");
        m.setParam("ID", id);
        m.setParam("E", id);
        m.setParam("H", klass);
        m.setParam("FRA", klass == 110 ? QDate(2025, 8, 1) : QDate(2026, 8, 1));
        // Last year's class ends on 31 July 2026, before the work date; the others have no end
        // date.
        m.setParam("TIL", klass == 110 ? QVariant(QDate(2026, 7, 31)) : QVariant());
        m.execQuery();
        // The searches read in transactions of their own, so both rows have to be committed first.
        tr.commit();
    }

    // The last names the statement finds, each once.
    QSet<QString> found(TZopSearch &search)
    {
        db::Transaction tr(base.database(), db::Transaction::readParams);
        db::Query q(base.database(), tr, search.GetSql());
        // The same day as the work date in Bruger().
        q.setParam("WORKDATE", QDate(2026, 12, 1));
        // A set, because the order of the rows does not matter to these tests.
        QSet<QString> names;
        for (q.execQuery(); !q.eof(); q.next())
            names << q.fieldByName("EFTERNAVN").asString();
        return names;
    }

    tests::TestDatabase base;
};

TEST_F(PersonSearchTest, TypedTextsFindWhatTheySayAndNothingElse)
{
    // The expected names show both directions: special characters must match themselves, and words
    // such as Or and Select must work as names. "100%" has no wildcard and is compared whole, so
    // it finds nobody, while "100%*" finds the remark that goes on after the sign. "Back\*" has an
    // escaped star and finds nobody either. The last case, with operator 1, gives everyone but
    // Andersen.
    const struct
    {
        const char *field;
        const char *value;
        quint8 op;
        QSet<QString> expected;
    } cases[] = {
        {"Fornavn", "Anne", 0, {"O'Brien"}},
        {"Fornavn", "anne", 0, {"O'Brien"}},
        {"Fornavn", "an*", 0, {"O'Brien", "Andersen"}},
        {"Efternavn", "O'Brien", 0, {"O'Brien"}},
        {"Efternavn", "o'b*", 0, {"O'Brien"}},
        {"Efternavn", "' OR '1'='1", 0, {}},
        {"Efternavn", "x' OR 'a'='a*", 0, {}},
        {"Efternavn", "Or", 0, {"Or"}},
        {"Efternavn", "Select", 0, {"Select"}},
        {"Efternavn", "Back\\slash", 0, {"Back\\slash"}},
        {"Efternavn", "Back\\sl*", 0, {"Back\\slash"}},
        {"Efternavn", "Back\\*", 0, {}},
        {"Bemærkning", "100%", 0, {}},
        {"Bemærkning", "100%*", 0, {"O'Brien"}},
        {"Bemærkning", "a_b", 0, {"Or"}},
        {"Bemærkning", "a_*", 0, {"Or"}},
        {"Bemærkning", "a?b", 0, {"Or", "Select"}},
        {"Bemærkning", "*%*", 0, {"O'Brien"}},
        {"Adresse", "vej 3", 0, {"Back\\slash"}},
        {"Telefonnummer", "*5", 0, {"Select"}},
        {"Fornavn", "søren", 0, {QString::fromUtf8("Ærø")}},
        {"Efternavn", "ÆR*", 0, {QString::fromUtf8("Ærø")}},
        {"Efternavn",
         "Andersen",
         1,
         {"O'Brien", "Back\\slash", "Or", "Select", QString::fromUtf8("Ærø")}},
    };
    for (const auto &c : cases) {
        // A new search for each case, since criteria add up.
        TZopSearch search;
        search.AddCriteria(QString::fromUtf8(c.field), QString::fromUtf8(c.value), c.op);
        EXPECT_EQ(found(search), c.expected) << c.field << " " << c.value;
    }
}

TEST_F(PersonSearchTest, NoCriteriaFindsTheSchoolsPupilsOfTheYearAlsoForAnAdministration)
{
    const QSet<QString> all = {"O'Brien", "Andersen", "Back\\slash",
                               "Or",      "Select",   QString::fromUtf8("Ærø")};
    TZopSearch search;
    EXPECT_EQ(found(search), all);
    // Set before the next search is built. Without criteria the result stays with the own school,
    // even for an administration.
    Bruger().Skole->Forvaltning = true;
    TZopSearch administration;
    EXPECT_EQ(found(administration), all);
    // An administration's conditions reach every school.
    administration.AddCriteria("Status", QVariant(), 8);
    // The criterion asks for an empty status, so the pupil of school 3 joins in. The one with
    // status 90 stays out, and so does the one from last year.
    EXPECT_EQ(found(administration), all + QSet<QString>{"Andenskole"});
}

TEST_F(PersonSearchTest, ClassesTeamsAndCustody)
{
    TZopSearch classes;
    // The two classes are alternatives, while the first name is a further demand. Only class 103
    // has names starting with A that qualify.
    classes.AddCriteria("Klasse", 102, 0);
    classes.AddCriteria("Klasse", 103, 0);
    classes.AddCriteria("Fornavn", "A*", 0);
    EXPECT_EQ(found(classes), (QSet<QString>{"O'Brien", "Andersen"}));
    EXPECT_TRUE(classes.GetSql().contains("STAMKLASSE.STAMKLASSE > 0 AND ((STAMKLASSE.ID = 102)"));

    TZopSearch teams;
    teams.AddCriteria("Hold", 104, 0);
    teams.AddCriteria("Hold", 999, 0);
    // Both teams are tested against the same joined table as alternatives, so the team 999, which
    // does not exist, takes nobody away.
    EXPECT_EQ(teams.GetSql().count("(STAMKLASSE1.ID = "), 2);
    EXPECT_EQ(found(teams), (QSet<QString>{"O'Brien", "Select"}));

    TZopSearch noCustody;
    // Asking for 0 also has to find a mother whose custody column was never filled, as for
    // Andersen.
    noCustody.AddCriteria(QString::fromUtf8("Forældremyndighed-Mor"), 0, 0);
    EXPECT_EQ(found(noCustody), (QSet<QString>{"Andersen"}));

    TZopSearch mother;
    // The pattern runs across first and last name with a space between them: "mona o'b*" fits Mona
    // O'Brien.
    mother.AddCriteria("Mors navn", "mona o'b*", 0);
    EXPECT_EQ(found(mother), (QSet<QString>{"O'Brien"}));
}

TEST_F(PersonSearchTest, NameCriteriaGoIntoThePersonJoinWhateverTheCombineWord)
{
    TZopSearch search;
    // With OR between the fields, either name is enough, so the search must find Bente as well as
    // Select.
    search.CombineMode = 0;
    search.AddCriteria("Fornavn", "Bente", 0);
    search.AddCriteria("Efternavn", "Select", 0);
    const QString sql = search.GetSql();
    const qsizetype join = sql.indexOf("INNER JOIN TPERSON P1");
    const qsizetype names = sql.indexOf("UPPER(P1.FORNAVN)");
    // The positions prove where the condition stands: after the join of the person and before the
    // join of the class. A text that was not found gives -1 and fails one of the checks.
    EXPECT_GT(names, join);
    EXPECT_LT(names, sql.indexOf("INNER JOIN THOLD STAMKLASSE"));
    EXPECT_FALSE(sql.contains("WHERE ((")); // no condition left for the WHERE part
    EXPECT_EQ(found(search), (QSet<QString>{"Or", "Select"}));
}

TEST_F(PersonSearchTest, BadValuesAndUnknownFieldsRaise)
{
    TZopSearch search;
    try {
        search.AddCriteria("Skonummer", "1", 0);
        FAIL();
    } catch (const ESearchError &e) {
        EXPECT_STREQ(e.what(), "Field undeclared: Skonummer");
    }
    // AddCriteria takes the text without complaint; the refusal comes when the SQL is made.
    search.AddCriteria("Klasse", "102) OR (1=1", 0);
    EXPECT_THROW(search.GetSql(), ESearchError);
    EXPECT_THROW(search.GetPersonsByIdsSql({"1", "2 OR 1=1"}), std::invalid_argument);
    // The class list takes its ids as one comma-separated text, and each of them has to be a
    // number.
    EXPECT_THROW(search.GetKlasselisteSql("102,'x'"), std::invalid_argument);
}

TEST_F(PersonSearchTest, PersonsByIdsAndClassListGiveTheWideRow)
{
    TZopSearch search;
    db::Transaction tr(base.database(), db::Transaction::readParams);
    // Ids go past the limits of the ordinary search: 9 has no class and 8 belongs to last year,
    // yet both must come out.
    db::Query byIds(base.database(), tr, search.GetPersonsByIdsSql({"1", "9", "8"}));
    byIds.setParam("WORKDATE", QDate(2026, 12, 1));
    QSet<QString> names;
    for (byIds.execQuery(); !byIds.eof(); byIds.next()) {
        names << byIds.fieldByName("EFTERNAVN").asString();
        if (byIds.fieldByName("PID").asInteger() == 1) {
            EXPECT_EQ(byIds.fieldByName("KLASSEBETEGNELSE").asString(), "7.B");
            // The column packs several values into one text with § between them; 17 marks mean 18
            // places, whether or not they are filled.
            EXPECT_EQ(byIds.fieldByName("MOR").asString().count(QChar(0xA7)), 17);
        }
    }
    // Anne's team membership gives no second row; the person without a class is there once.
    EXPECT_EQ(names, (QSet<QString>{"O'Brien", "Udenfor", QString::fromUtf8("Sidste år")}));

    // Team 104 is not a class, but its members are listed all the same. No WORKDATE is set for
    // this statement.
    db::Query list(base.database(), tr, search.GetKlasselisteSql("104"));
    QSet<QString> members;
    for (list.execQuery(); !list.eof(); list.next())
        members << list.fieldByName("EFTERNAVN").asString();
    EXPECT_EQ(members, (QSet<QString>{"O'Brien", "Select"}));
}

TEST(PersonSearchDemo, TheDemoSchoolsPupilsAreFound)
{
    tests::TestDatabase demo(local::SchemaKind::School, true);
    Bruger().Arbejdsdato = QDate(2026, 12, 1);
    Bruger().Skoleaar = 2026;
    Bruger().AktuelSkoleId = 1;
    Bruger().Skole = std::make_unique<TSkole>(1);
    // Returns first names in a sorted list, so the order of the rows does not matter. Unlike a
    // set, the list keeps duplicates, and a pupil who came out twice would spoil the count of 20.
    const auto names = [&demo](TZopSearch &search) {
        db::Transaction tr(demo.database(), db::Transaction::readParams);
        db::Query q(demo.database(), tr, search.GetSql());
        q.setParam("WORKDATE", QDate(2026, 12, 1));
        QStringList found;
        for (q.execQuery(); !q.eof(); q.next())
            found << q.fieldByName("FORNAVN").asString();
        found.sort();
        return found;
    };
    TZopSearch all;
    // Eighteen pupils and the three of the export files; Karl Mortensen is deceased.
    EXPECT_EQ(names(all).size(), 20);
    TZopSearch obrien;
    obrien.AddCriteria("Efternavn", "o'brien", 0);
    EXPECT_EQ(names(obrien), QStringList{"Freja"});
    TZopSearch guardian;
    guardian.AddCriteria(QString::fromUtf8("Har værge"), 1, 0);
    EXPECT_EQ(names(guardian), QStringList{"Maja"});
    TZopSearch christianity;
    christianity.AddCriteria("Fritaget fra kristendom", 1, 0);
    EXPECT_EQ(names(christianity), QStringList{"William"});
    TZopSearch photo;
    photo.AddCriteria("Fototilladelse", 1, 0);
    EXPECT_EQ(names(photo), (QStringList{"Emma", "Freja"}));

    // The wide row takes the doctor the person points at, which other pupils may share.
    TZopSearch byIds;
    db::Transaction tr(demo.database(), db::Transaction::readParams);
    db::Query doctor(demo.database(), tr, byIds.GetPersonsByIdsSql({"2001", "2003", "2004"}));
    doctor.setParam("WORKDATE", QDate(2026, 12, 1));
    // Keyed by person, and a person without a doctor gives " / ". A missing row would give an
    // empty text instead, so the two can be told apart.
    QMap<int, QString> doctors;
    for (doctor.execQuery(); !doctor.eof(); doctor.next())
        doctors[doctor.fieldByName("PID").asInteger()] =
            doctor.fieldByName("LAEGE_BETEGNELSE").asString() + " / " +
            doctor.fieldByName("LAEGE_POSTBY").asString();
    EXPECT_EQ(doctors.value(2001), QString::fromUtf8("Lægehuset Fjordby / Fjordby"));
    EXPECT_EQ(doctors.value(2003), QString::fromUtf8("Læge Hansen / Fjordby"));
    EXPECT_EQ(doctors.value(2004), " / ");
    // There is no fixture here, so the test clears the global object itself.
    Bruger().Clear();
}

// Every declared field with a value of its kind and with each way of saying "empty" runs on the
// demo database, whose persons have birth dates: a comparison the engine refuses at run time
// shows here, not in a user's search.
TEST(PersonSearchDemo, EveryCriterionKindRunsOnTheDemoDatabase)
{
    tests::TestDatabase demo(local::SchemaKind::School, true);
    Bruger().Arbejdsdato = QDate(2026, 12, 1);
    Bruger().Skoleaar = 2026;
    Bruger().AktuelSkoleId = 1;
    Bruger().Skole = std::make_unique<TSkole>(1);
    // Gives values to try for a kind of field. Dates and texts include their empty forms; the
    // remaining kinds get 1 and 0.
    const auto valuesOf = [](quint8 kind) -> QVariantList {
        switch (kind) {
        case dbs::KindDate:
            return {QDate(2013, 3, 14), QDate(), 0, QString()};
        case dbs::KindText:
            return {QStringLiteral("a*"), QStringLiteral("O'Brien"), QString()};
        default:
            return {1, 0};
        }
    };
    // Used only for its list of declared fields, so a field declared later is tested without a
    // change here.
    const TZopSearch declared;
    int run = 0;
    for (int i = 0; i < declared.SearchableFields.Count(); ++i) {
        const TDBSearchableField &field = declared.SearchableFields.GetItem(i);
        for (const QVariant &value : valuesOf(field.Kind)) {
            // Five operators for each value: a date field with its four values makes 20
            // statements, a text field 15 and the others 10.
            for (const quint8 op : {0, 1, 3, 7, 8}) {
                TZopSearch search;
                search.AddCriteria(field.Name, value, op);
                db::Transaction tr(demo.database(), db::Transaction::readParams);
                // Caught inside the loops, so one refused statement is reported with its field,
                // operator and value and the rest still run.
                try {
                    db::Query q(demo.database(), tr, search.GetSql());
                    q.setParam("WORKDATE", QDate(2026, 12, 1));
                    q.execQuery();
                    ++run;
                } catch (const std::exception &e) {
                    ADD_FAILURE() << field.Name.toStdString() << " " << int(op) << " "
                                  << value.toString().toStdString() << ": " << e.what();
                }
            }
        }
    }
    // Without any declared field the loops would do nothing and the test would pass; this line
    // prevents that.
    EXPECT_GT(run, 0);
    // A birth date compares as a date: Emma is born on 14 March 2013.
    TZopSearch born;
    born.AddCriteria(QString::fromUtf8("Fødselsdato"), QDate(2013, 3, 14), 0);
    db::Transaction tr(demo.database(), db::Transaction::readParams);
    db::Query q(demo.database(), tr, born.GetSql());
    q.setParam("WORKDATE", QDate(2026, 12, 1));
    QStringList found;
    for (q.execQuery(); !q.eof(); q.next())
        found << q.fieldByName("FORNAVN").asString();
    EXPECT_EQ(found, QStringList{"Emma"});
    Bruger().Clear();
}

} // namespace
