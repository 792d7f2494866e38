/*
 * Runs units of work against a school database and checks both what reaches the tables and what
 * the objects report afterwards. Objects come from CreateNew or FindOrLoad, setters and
 * MarkDeleted move their State, and Commit writes the pending ones together. A commit either
 * writes everything and leaves the objects clean, or writes nothing and leaves them pending for a
 * retry. The last test loads schools through TSkolePopulator and reads their terms, departments
 * and SFOs.
 */
#include "core/dataobjects/data_object.h"
#include "core/dataobjects/skole_objects.h"
#include "core/dataobjects/unit_of_work.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/tests/dataobjects_fixture.h"
#include "core/user/bruger.h"
#include "tests/support/test_database.h"
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>

namespace {

using tests::DataObjectsTest;
using tests::TWish;

TEST_F(DataObjectsTest, ACommitWritesChildrenAfterTheirParentsInOneTransaction)
{
    TSkoleTermin *term = newTerm(2027, QDate(2028, 1, 10));
    auto *wish = TDataObject::CreateNew<TWish>(dm.pFIBDatabase, uow());
    wish->SetTermin(term); // registered after its parent: the first pass meets it first
    EXPECT_TRUE(uow().HasChanges());
    uow().Commit();
    // The first pass tries the wish before the term has a row, so the foreign key refuses it; a
    // later pass, with the term in place, succeeds. That makes two calls of its insert.
    EXPECT_EQ(wish->inserts, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TINDSKRIVNINGSONSKE WHERE TERMIN_ID = %1")
                        .arg(term->GetId().toInt())),
              1);
    EXPECT_EQ(term->State, dos::Clean);
    EXPECT_EQ(wish->State, dos::Clean);
    EXPECT_FALSE(uow().HasChanges());
    EXPECT_EQ(uow().Find("TSkoleTermin", term->GetId()), term);

    // A marker value: GetAttribute must overwrite it when the path leads to an object, and leave
    // it alone when the path stops at a null one.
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
    // One object for each kind of write: the new term is an insert, the renamed SFO an update and
    // the old term a delete. The wish then makes the whole commit fail.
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

    // Pointing the wish at the new term removes the cause of the failure. The other three objects
    // are not touched again, so the retry must find them still pending.
    wish->SetTermin(term);
    uow().Commit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_TERMINER WHERE ID = 101"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_TERMINER WHERE STARTDATO = '2028-01-10'"),
              1);
    EXPECT_EQ(school.scalar("SELECT NAVN FROM TFRITIDSORDNING WHERE ID = 101").toString(),
              "SFO Fjordby Nord");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TINDSKRIVNINGSONSKE"), 1);
    // A deleted object stays in the map while its delete is pending, and leaves both the map and
    // the object list once the commit has succeeded.
    EXPECT_EQ(uow().Find("TSkoleTermin", 101), nullptr);
    EXPECT_FALSE(uow().Objects().contains(old));
    EXPECT_FALSE(uow().HasChanges());
}

TEST_F(DataObjectsTest, AnObjectThatRefusesToBeWrittenFailsTheCommit)
{
    auto *sfo = TDataObject::FindOrLoad<SFO::TSFO>(dm.pFIBDatabase, uow(), 101);
    sfo->MarkDeleted();
    // MarkDeleted itself goes through; the refusal comes when Commit tries to write the delete.
    // The message is compared too, hence the catch in place of EXPECT_THROW.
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
    // The key is the class name and the id joined as text, so the number 102 and the string 102
    // find the same object.
    EXPECT_EQ(uow().Find("TSkoleTermin", QStringLiteral("102")), a);
    EXPECT_EQ(TUnitOfWork::MapKey("TSkoleTermin", 102), "TSkoleTermin102");
    EXPECT_EQ(a->State, dos::Clean);
    a->SetStartDato(QDate(2026, 8, 10)); // unchanged
    EXPECT_EQ(a->State, dos::Clean);
    try {
        // A school year starts on 1 August, so 31 July 2026 still belongs to 2025 and is refused
        // for a term of 2026.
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
    // GEN_ID with step 0 reads the generator without advancing it, so the next id drawn must be
    // exactly one higher.
    const int before = school
                           .scalar("SELECT GEN_ID(GEN_INDSKRIVNING_TERMINER_ID, 0) FROM "
                                   "RDB$DATABASE")
                           .toInt();
    // A new object has no id until it is changed. After SetSkoleaar there is one, and asking twice
    // must not draw a second.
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
    // AlleNavne lists the start dates oldest first, one per line, whereas GetSortedNewestFirst
    // starts with the latest.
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
    // This row did not exist before the commit. It is stored with the one wish switched on and
    // INAKTIV 0, matching what the object reported before it was saved.
    EXPECT_EQ(count("SELECT COUNT(*) FROM INDSKRIVNING_SKOLE_INDSTIL WHERE SKOLE_ID = 3 AND "
                    "SFOOENSKER = 1 AND INAKTIV = 0"),
              1);
    EXPECT_EQ(school.scalar("SELECT DISTRIKT FROM TSKOLE WHERE ID = 3").toString(), "Nord");
}

} // namespace
