#include "core/dataobjects/data_object.h"
#include "core/dataobjects/data_object_source.h"
#include "core/dataobjects/skole_objects.h"
#include "core/dataobjects/unit_of_work.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/grid/grid_view.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>

namespace {

// An enrolment wish: a child row of a term (foreign key TERMIN_ID).
class TWish : public TDataObject
{
public:
    QString ClassName() const override { return "TWish"; }
    const TTypeInfo &TypeInfo() const override
    {
        static const TTypeInfo info = {{"Termin", {}, {}, [](TDataObject &o) -> TDataObject * {
                                            return static_cast<TWish &>(o).termin;
                                        }}};
        return info;
    }
    QString GetGeneratorName() const override { return "GEN_TINDSKRIVNINGSONSKE_ID"; }
    void Insert() override
    {
        ++inserts;
        db::Query q(Database, &UpdateTransaction(),
                    "INSERT INTO TINDSKRIVNINGSONSKE (ID, TERMIN_ID) VALUES (:ID, :T)");
        q.setParam("ID", GetId());
        q.setParam("T", termin ? termin->GetId() : terminId);
        q.execQuery();
    }
    void Update() override {}
    void Delete() override { DeleteById("TINDSKRIVNINGSONSKE", GetId()); }
    void LoadById(int) override {}
    void LoadFromQuery(db::Query &) override {}

    void SetTermin(TSkoleTermin *t, const QVariant &id = {})
    {
        termin = t;
        terminId = id;
        MarkDirty();
    }
    TSkoleTermin *termin = nullptr;
    QVariant terminId;
    int inserts = 0;
};

// Municipalities 801 (own) and 802; school 1 is a main school with department 2, school 3 lies
// in 802 and has no enrolment settings. School 1 has an old and two current terms and one SFO.
class DataObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Bruger().Arbejdsdato = QDate(2026, 12, 1);
        for (const char *sql : {
                 "INSERT INTO TKOMMUNE (ID, NAVN) VALUES (801, 'Fjordby Kommune')",
                 "INSERT INTO TKOMMUNE (ID, NAVN) VALUES (802, 'Søby Kommune')",
                 "INSERT INTO TSKOLETYPE (ID, BETEGNELSE) VALUES (1, 'Folkeskole')",
                 "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, "
                 "HOVEDSKOLE) VALUES (1, 280101, 'Fjordby Skole', 1, 801, 1)",
                 "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID, "
                 "HOVEDSKOLE_ID) VALUES (2, 280102, 'Afdeling Øst', 1, 801, 1)",
                 "INSERT INTO TSKOLE (ID, SKOLEKODE, SKOLENAVN, SKOLETYPEID, KOMMUNEID) VALUES "
                 "(3, 290201, 'Søby Skole', 1, 802)",
                 "INSERT INTO INDSKRIVNING_SKOLE_INDSTIL (SKOLE_ID, INAKTIV, AFDELINGSOENSKER, "
                 "SFOOENSKER) VALUES (1, 0, 1, 1)",
                 "INSERT INTO INDSKRIVNING_TERMINER (ID, SKOLE_ID, SKOLEAR, STARTDATO) VALUES "
                 "(101, 1, 2024, '2024-08-12')",
                 "INSERT INTO INDSKRIVNING_TERMINER (ID, SKOLE_ID, SKOLEAR, STARTDATO) VALUES "
                 "(102, 1, 2026, '2026-08-10')",
                 "INSERT INTO INDSKRIVNING_TERMINER (ID, SKOLE_ID, SKOLEAR, STARTDATO) VALUES "
                 "(103, 1, 2027, '2027-08-09')",
                 "SET GENERATOR GEN_INDSKRIVNING_TERMINER_ID TO 200",
                 "INSERT INTO TFRITIDSORDNING (ID, NAVN) VALUES (101, 'SFO: Fjordby')",
                 "INSERT INTO TFRITIDSORDNINGTILSKOLE (ID, FRITIDSORDNING_ID, SKOLE_ID) VALUES "
                 "(1, 101, 1)",
             })
            school.exec(QString::fromUtf8(sql));
        school.attach(dm.pFIBDatabase);
    }
    void TearDown() override { Bruger().Clear(); }

    int count(const QString &sql) { return school.scalar(sql).toInt(); }

    TSkoleTermin *newTerm(int year, const QDate &start)
    {
        auto *t = TDataObject::CreateNew<TSkoleTermin>(dm.pFIBDatabase, uow());
        t->SetSkoleaar(year);
        t->SetSkole_Id(1);
        t->SetStartDato(start);
        return t;
    }
    TUnitOfWork &uow() { return *unit; }

    tests::TestDatabase school;
    TDM dm;
    std::unique_ptr<TUnitOfWork> unit = std::make_unique<TUnitOfWork>(dm.pFIBDatabase);
};

TEST_F(DataObjectsTest, ACommitWritesChildrenAfterTheirParentsInOneTransaction)
{
    TSkoleTermin *term = newTerm(2027, QDate(2028, 1, 10));
    auto *wish = TDataObject::CreateNew<TWish>(dm.pFIBDatabase, uow());
    wish->SetTermin(term); // registered after its parent: the first pass meets it first
    EXPECT_TRUE(uow().HasChanges());
    uow().Commit();
    EXPECT_EQ(wish->inserts, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TINDSKRIVNINGSONSKE WHERE TERMIN_ID = %1")
                        .arg(term->GetId().toInt())),
              1);
    EXPECT_EQ(term->State, dos::Clean);
    EXPECT_EQ(wish->State, dos::Clean);
    EXPECT_FALSE(uow().HasChanges());
    EXPECT_EQ(uow().Find("TSkoleTermin", term->GetId()), term);

    QVariant start = QStringLiteral("unchanged");
    wish->GetAttribute("Termin.StartDato", start);
    EXPECT_EQ(start, QVariant(QDate(2028, 1, 10)));
    wish->SetAttribute("Termin.StartDato", QDate(2028, 2, 1));
    EXPECT_EQ(term->State, dos::Dirty);
    wish->SetTermin(nullptr);
    start = QStringLiteral("unchanged");
    wish->GetAttribute("Termin.StartDato", start); // no object on the path
    EXPECT_EQ(start, QVariant(QStringLiteral("unchanged")));
    wish->SetAttribute("Termin.StartDato", QDate(2028, 3, 1));
}

TEST_F(DataObjectsTest, AFailedCommitLosesNothingAndARetryWritesEverything)
{
    TSkoleTermin *term = newTerm(2027, QDate(2028, 1, 10));
    auto *sfo = TDataObject::FindOrLoad<SFO::TSFO>(dm.pFIBDatabase, uow(), 101);
    sfo->SetNavn("SFO Fjordby Nord");
    auto *old = TDataObject::FindOrLoad<TSkoleTermin>(dm.pFIBDatabase, uow(), 101);
    old->MarkDeleted();
    auto *wish = TDataObject::CreateNew<TWish>(dm.pFIBDatabase, uow());
    wish->SetTermin(nullptr, 9999); // no such term: fails in every pass

    EXPECT_THROW(uow().Commit(), EDBException);
    EXPECT_TRUE(dm.pFibErrorHandler.ForeignKey);
    EXPECT_TRUE(dm.pFibErrorHandler.UniqueViolation);
    EXPECT_FALSE(dm.pFIBTransactionWrite.active());
    // Nothing reached the database, and every object still waits to be written.
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_TERMINER"), 3);
    EXPECT_EQ(school.scalar("SELECT NAVN FROM TFRITIDSORDNING WHERE ID = 101").toString(),
              "SFO: Fjordby");
    EXPECT_EQ(term->State, dos::New);
    EXPECT_EQ(sfo->State, dos::Dirty);
    EXPECT_EQ(old->State, dos::Deleted);
    EXPECT_EQ(uow().Find("TSkoleTermin", 101), old);

    wish->SetTermin(term);
    uow().Commit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_TERMINER WHERE ID = 101"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_TERMINER WHERE STARTDATO = '2028-01-10'"),
              1);
    EXPECT_EQ(school.scalar("SELECT NAVN FROM TFRITIDSORDNING WHERE ID = 101").toString(),
              "SFO Fjordby Nord");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNINGSONSKE"), 1);
    EXPECT_EQ(uow().Find("TSkoleTermin", 101), nullptr);
    EXPECT_FALSE(uow().Objects().contains(old));
    EXPECT_FALSE(uow().HasChanges());
}

TEST_F(DataObjectsTest, AnObjectThatRefusesToBeWrittenFailsTheCommit)
{
    auto *sfo = TDataObject::FindOrLoad<SFO::TSFO>(dm.pFIBDatabase, uow(), 101);
    sfo->MarkDeleted();
    try {
        uow().Commit();
        FAIL();
    } catch (const EDataObjectError &e) {
        EXPECT_STREQ(e.what(), "SFOer kan ikke slettes");
    }
    EXPECT_EQ(sfo->State, dos::Deleted);
    EXPECT_TRUE(dm.pFibErrorHandler.ForeignKey);
}

TEST_F(DataObjectsTest, IdentityMapStatesAndGeneratorValues)
{
    auto *a = TDataObject::FindOrLoad<TSkoleTermin>(dm.pFIBDatabase, uow(), 102);
    EXPECT_EQ(TDataObject::FindOrLoad<TSkoleTermin>(dm.pFIBDatabase, uow(), 102), a);
    EXPECT_EQ(uow().Find("TSkoleTermin", QStringLiteral("102")), a);
    EXPECT_EQ(TUnitOfWork::MapKey("TSkoleTermin", 102), "TSkoleTermin102");
    EXPECT_EQ(a->State, dos::Clean);
    a->SetStartDato(QDate(2026, 8, 10)); // unchanged
    EXPECT_EQ(a->State, dos::Clean);
    try {
        a->SetStartDato(QDate(2026, 7, 31));
        FAIL();
    } catch (const EDataObjectError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QString::fromUtf8("Datoen skal ligge i skoleåret 2026"));
    }
    EXPECT_THROW(a->SetId(5), EDataObjectError);
    EXPECT_THROW(TDataObject::FindOrLoad<TSkoleTermin>(dm.pFIBDatabase, uow(), 555), ENotFound);
    EXPECT_THROW(uow().RegisterDirty(nullptr), ENullPointer);

    auto *blank = TDataObject::CreateNew<TSkoleTermin>(dm.pFIBDatabase, uow());
    const int before = school
                           .scalar("SELECT GEN_ID(GEN_INDSKRIVNING_TERMINER_ID, 0) FROM "
                                   "RDB$DATABASE")
                           .toInt();
    EXPECT_FALSE(blank->GetId().isValid());
    blank->SetSkoleaar(2027);
    EXPECT_EQ(blank->State, dos::New);
    const QVariant id = blank->GetId();
    EXPECT_EQ(id.toInt(), before + 1);
    EXPECT_EQ(blank->GetId(), id);
    blank->MarkDeleted(); // a new object deleted: its delete matches no row
    EXPECT_EQ(blank->State, dos::Deleted);
    uow().Commit();
}

TEST_F(DataObjectsTest, SchoolsTermsAndSFOs)
{
    TSkolePopulator populator(dm.pFIBDatabase, uow());
    const QList<Skole::TSkole *> schools = populator.LoadByIds({"1", "3"}, 801);
    ASSERT_EQ(schools.size(), 2);
    Skole::TSkole *own = schools[0]->Id == 1 ? schools[0] : schools[1];
    Skole::TSkole *other = schools[0]->Id == 1 ? schools[1] : schools[0];
    EXPECT_EQ(own->GetNavn(), "Fjordby Skole");
    EXPECT_EQ(other->GetNavn(), QString::fromUtf8("Søby Skole, Søby Kommune"));
    EXPECT_TRUE(populator.LoadByIds({}, 801).isEmpty());
    EXPECT_THROW(populator.LoadByIds({"1) OR (1=1"}, 801), std::invalid_argument);

    EXPECT_TRUE(own->AfdelingsoenskerAktiv());
    ASSERT_EQ(own->GetAfdelinger().size(), 1);
    EXPECT_EQ(own->AfdelingerNavne(), QString::fromUtf8("Afdeling Øst"));
    EXPECT_TRUE(other->GetAfdelinger().isEmpty());
    EXPECT_FALSE(other->AfdelingsoenskerAktiv());

    QVariant names;
    own->GetAttribute("SkoleTerminer.AlleNavne", names);
    EXPECT_EQ(names.toString(),
              ShortDateText(QDate(2026, 8, 10)) + "\n" + ShortDateText(QDate(2027, 8, 9)));
    EXPECT_EQ(own->GetSkoleTerminer()->GetSortedNewestFirst().first()->StartDato(),
              QDate(2027, 8, 9));
    EXPECT_NE(own->GetSkoleTerminer()->FindByStartDato(QDate(2026, 8, 10)), nullptr);
    EXPECT_EQ(own->GetSFOer()->AlleNavne(), "SFO Fjordby");
    EXPECT_THROW(own->GetAttribute("Elevtal", names), EAttributeNotFound);

    // Without a settings row the school is active with every wish off; saving makes the row.
    EXPECT_TRUE(other->Aktiv());
    EXPECT_FALSE(other->SFOoenskerAktiv());
    other->SetAttribute("SFOoenskerAktiv", true);
    other->SetAttribute("Distrikt", "Nord");
    EXPECT_EQ(other->State, dos::Dirty);
    uow().Commit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_SKOLE_INDSTIL WHERE SKOLE_ID = 3 AND "
                    "SFOOENSKER = 1 AND INAKTIV = 0"),
              1);
    EXPECT_EQ(school.scalar("SELECT DISTRIKT FROM TSKOLE WHERE ID = 3").toString(), "Nord");
}

TEST_F(DataObjectsTest, TheGridSourceShowsAndEditsAttributes)
{
    QList<TDataObject *> terms;
    for (TSkoleTermin *t : TDataObject::FindOrLoad<Skole::TSkole>(dm.pFIBDatabase, uow(), 1)
                               ->GetSkoleTerminer()
                               ->GetList())
        terms << t;
    grid::GridView view;
    TDataObjectDataSource source(&view);
    QAbstractItemModelTester tester(&source);
    source.SetColumns({"StartDato", "Skoleaar", ""});
    EXPECT_EQ(source.rowCount(), 0);
    source.SetList(&terms);
    ASSERT_EQ(source.rowCount(), 2);
    EXPECT_EQ(source.data(source.index(0, 0)).toString(), ShortDateText(QDate(2026, 8, 10)));
    EXPECT_EQ(source.data(source.index(0, 2)).toString(), "");
    EXPECT_FALSE(source.flags(source.index(0, 2)).testFlag(Qt::ItemIsEditable));

    EXPECT_FALSE(source.setData(source.index(0, 2), 5));
    EXPECT_EQ(terms[0]->State, dos::Clean);
    EXPECT_TRUE(source.setData(source.index(0, 0), QDate(2026, 9, 1)));
    EXPECT_EQ(static_cast<TSkoleTermin *>(terms[0])->StartDato(), QDate(2026, 9, 1));
    EXPECT_EQ(terms[0]->State, dos::Dirty);

    auto *blank = TDataObject::CreateNew<TSkoleTermin>(dm.pFIBDatabase, uow());
    QList<TDataObject *> one{blank};
    source.SetList(&one);
    EXPECT_EQ(source.data(source.index(0, 0)).toString(), ""); // no date yet
    source.SetList(nullptr);
    EXPECT_EQ(source.rowCount(), 0);
    EXPECT_EQ(source.GetFocusedObject(), nullptr);
}

} // namespace
