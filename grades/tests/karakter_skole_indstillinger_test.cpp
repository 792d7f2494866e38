/*
 * Checks the school's grade settings, which are stored as texts under key names and read as whole
 * numbers. The getters and setters are static and take no school, so the fixture puts school 7 in
 * the global user object. store() and stored() reach the same table with plain SQL, which lets a
 * test plant a bad text or look at what a setter wrote.
 */
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "grades/karakter_skole_indstillinger.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

using K = TKarakterSkoleIndstillinger;

class KarakterSkoleIndstillingerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        school.attach(dm.pFIBDatabase);
        // The global school is set aside and put back in TearDown, so that school 7 does not leak
        // into other tests.
        saved = std::move(Bruger().Skole);
        Bruger().Skole = std::make_unique<TSkole>(7);
    }
    void TearDown() override { Bruger().Skole = std::move(saved); }

    void store(const QString &key, const QString &value)
    {
        // Both texts go into one arg() call, so a percent sign in the key is not taken as a place
        // marker for the value.
        school.exec(QStringLiteral("INSERT INTO TSCHOOLSETTINGS (SCHOOLID, KEYNAME, KEYVALUE) "
                                   "VALUES (7, '%1', '%2')")
                        .arg(key, value));
    }
    QVariant stored(const QString &key)
    {
        return school.scalar(QStringLiteral("SELECT KEYVALUE FROM TSCHOOLSETTINGS WHERE "
                                            "SCHOOLID = 7 AND KEYNAME = '%1'")
                                 .arg(key));
    }

    tests::TestDatabase school;
    TDM dm;
    std::unique_ptr<TSkole> saved;
};

TEST_F(KarakterSkoleIndstillingerTest, AnEmptyStoreReadsTheDefaults)
{
    // These two have defaults other than 0, so they are kept out of the table below.
    EXPECT_EQ(K::GetKarakterSpAntal(), 3);
    EXPECT_EQ(K::GetKarakterArbAktivt(), 1);
    // Pairing the getter with its key lets a failure name the setting.
    const struct
    {
        const char *key;
        int (*get)();
    } zeros[] = {
        {"KARAKTER_SP1_AKTIV", K::GetKarakterSp1Aktiv},
        {"KARAKTER_SP2_AKTIV", K::GetKarakterSp2Aktiv},
        {"KARAKTER_SPS_AKTIV", K::GetKarakterSpsAktiv},
        {"KARAKTER_TP1_AKTIV", K::GetKarakterTp1Aktiv},
        {"KARAKTER_TP2_AKTIV", K::GetKarakterTp2Aktiv},
        {"FRAVAR_PA_KARAKTERBLAD", K::GetFravaerPaKarakterblad},
        {"ALLE_UDTALELSER_PA_KARAKTERBLAD", K::GetAlleUdtalelserPaKarakterblad},
        {"SENESTE_UDTALELSE_PA_KARAKTERBLAD", K::GetSenesteUdtalelsePaKarakterblad},
        {"INGEN_UDTALELSER_PA_KARAKTERBLAD", K::GetIngenUdtalelserPaKarakterblad},
        {"TILLAD_WEB_UDG_KARAKTERBLAD_STDPKT_PROT", K::GetTilladWebUdgKarakterbladStdpktProt},
    };
    for (const auto &z : zeros)
        EXPECT_EQ(z.get(), 0) << z.key;
}

TEST_F(KarakterSkoleIndstillingerTest, StoredTextsReadAsNumbersAndBadTextsAsTheDefault)
{
    // A word and an empty text are not numbers, so the getters fall back to 3 and 1 and not to 0.
    store("KARAKTER_SP_ANTAL", "tre");
    store("KARAKTER_ARB_AKTIVT", "");
    store("KARAKTER_TP2_AKTIV", "1");
    EXPECT_EQ(K::GetKarakterSpAntal(), 3);
    EXPECT_EQ(K::GetKarakterArbAktivt(), 1);
    EXPECT_EQ(K::GetKarakterTp2Aktiv(), 1);

    // 0 is a real value here. Reading it back as 0 shows that it is not mistaken for a missing
    // setting, whose default is 1.
    K::SetKarakterArbAktivt(0);
    K::SetKarakterSpAntal(2);
    EXPECT_EQ(stored("KARAKTER_ARB_AKTIVT"), "0");
    EXPECT_EQ(stored("KARAKTER_SP_ANTAL"), "2");
    EXPECT_EQ(K::GetKarakterArbAktivt(), 0);
}

TEST_F(KarakterSkoleIndstillingerTest, ACountOtherThanTwoOrThreeIsRefusedAndTheOldValueStays)
{
    // 2 differs from the default 3, so the last check can tell a kept value from a lost one.
    K::SetKarakterSpAntal(2);
    for (const int count : {1, 4, 0, -3}) {
        try {
            K::SetKarakterSpAntal(count);
            // This line is reached when nothing was thrown. The loop then goes on with the next
            // count.
            ADD_FAILURE() << count;
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Værdien \"%1\" er ikke gyldig for antal "
                                     "standpunktskarakterer.")
                          .arg(count));
        }
    }
    EXPECT_EQ(K::GetKarakterSpAntal(), 2);
}

} // namespace
