/*
 * Checks the rules behind certificate printing without any window, database or connection: each
 * test hands literal input to a function and compares the result with a literal. The subjects
 * follow the job's data: the request paths, the JSON of a queued task, the names and tables taken
 * from a certificate object, and the reading of replies by status and body. The expected strings
 * are compared whole, so a changed space, parameter order or message text fails a test.
 */
#include "core/json/json_value.h"
#include "exams/proevebevis_json.h"
#include "exams/proevebevis_service.h"
#include "exams/proevebevis_windows.h"
#include "exams/task_queue.h"
#include "exams/tekstopgivelse_service.h"
#include "printing/engine/value.h"

#include <gtest/gtest.h>

namespace {

// Parses the text and hands the object over to the caller under its derived type. The text must
// hold a JSON object: a failed EXPECT is only recorded and does not leave the function, and the
// static_cast relies on it.
std::unique_ptr<TpzJSONobject> parseObject(const char *text)
{
    auto json = TpzJSON::Parse(QByteArray(text));
    EXPECT_TRUE(json && json->SelfType() == jsObject) << text;
    return std::unique_ptr<TpzJSONobject>(static_cast<TpzJSONobject *>(json.release()));
}

TEST(ProeveBevisPaths, FollowTheServicesLayoutWithEveryValueEncoded)
{
    using namespace proevebevis;
    // The two dates differ so that swapping the neighbouring arguments would show up in the path.
    const QDate underskrift(2016, 6, 24), udskrevet(2016, 7, 31);
    const struct
    {
        // The signer's name shows the encoding: Ø becomes its two UTF-8 bytes %C3%98, a space %20,
        // and the & becomes %26 so that it does not begin a new parameter. The commas between the
        // pupil ids stay as they are.
        QString actual, expected;
    } cases[] = {
        {MetadataPath(2015), "/api/ProeveBevisMetadata/?skoleAar=2015"},
        {BevisDataPath("Proevebevis9", {"2203", "2204"}, 751001, 2015, "Ib Ørum & Co", udskrevet,
                       underskrift, "da-DK", "False", "true"),
         "/api/Proevebevis9/?elevIdList=2203,2204&skoleKode=751001&skoleAar=2015"
         "&underskriversNavn=Ib%20%C3%98rum%20%26%20Co&udskrevetDato=2016-07-31"
         "&underskriftDato=2016-06-24&locale=da-DK&arkiver=False&design=true"},
        // A controller name or locale from the service cannot leave its segment or value.
        {BevisDataPath("../x?y=1", {}, 1, 2015, "", udskrevet, underskrift, "da&arkiver=True",
                       "True", "True"),
         "/api/..%2Fx%3Fy%3D1/?elevIdList=&skoleKode=1&skoleAar=2015&underskriversNavn="
         "&udskrevetDato=2016-07-31&underskriftDato=2016-06-24&locale=da%26arkiver%3DTrue"
         "&arkiver=True&design=True"},
        {ArkivPath(751001, 2015), "/api/ProeveBevisArkiv/Skole/751001/SkoleAar/2015/"},
        {ArkiveringsklarPath("ab-12"), "/api/ProeveBevisArkivering/ab-12/?arkiveringsklar=true"},
        {ArkiveringPath("a/b?c"), "/api/ProeveBevisArkivering/a%2Fb%3Fc/"},
        {ArkiverPath("ab 12", 77), "/api/ProeveBevisArkivering/ab%2012/?skabelonId=77"},
        {TekstOpgivelseUdskriftPath(751001, {"12", "34"}, {"medCensorOpl", "udenCensorOpl"}),
         "/TekstOpgivelseUdskrift?skoleKode=751001&ids=12&ids=34&udskriftOptions=medCensorOpl"
         "&udskriftOptions=udenCensorOpl"},
        {TekstOpgivelseUdskriftPath(751001, {"12"}, {}),
         "/TekstOpgivelseUdskrift?skoleKode=751001&ids=12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(ProevebevisTaskJson, KeepsTheLayoutAndEscapesWhatTheServiceNamed)
{
    // The space before the closing brace belongs to the expected layout, because the text is
    // compared and not the parsed JSON.
    EXPECT_EQ(ProevebevisTaskJson(2026, "1502114049", "Proevebevis9"),
              R"({"SkoleAar": 2026, "CprNr": "1502114049", "BevisNavn": "Proevebevis9" })");
    EXPECT_EQ(ProevebevisTaskJson(2015, "", "Prøvebevis"),
              R"({"SkoleAar": 2015, "CprNr": "", "BevisNavn": "Prøvebevis" })");
    // A quote or backslash in the certificate name stays inside its string.
    const QString hostile = ProevebevisTaskJson(2026, "1", R"(x", "CprNr": "2\)");
    // Parsing the result again proves the escaping: an unescaped quote would end the name early
    // and let its tail act as a second CprNr.
    const auto json = TpzJSON::Parse(hostile.toUtf8());
    ASSERT_TRUE(json && json->SelfType() == jsObject) << hostile.toStdString();
    const auto *o = static_cast<TpzJSONobject *>(json.get());
    EXPECT_EQ(o->GetCount(), 3);
    EXPECT_EQ(o->FieldByName(u"BevisNavn")->GetValue().toString(), R"(x", "CprNr": "2\)");
    EXPECT_EQ(o->FieldByName(u"CprNr")->GetValue().toString(), "1");
}

TEST(ProeveBevisNavne, ScalarsBecomeTypedNamesAndListsTables)
{
    // 2016-05-04 at noon, a day wherever the tests run.
    const auto bevis =
        parseObject(R"({"A": "tekst", "B": 7, "D": true, "E": "\/Date(1462356000000)\/",
        "Snit": 7.25, "Neg": -3, "F": false, "N": null, "O": {"x": 1},
        "T": [{"F": "f1", "G": 2}], "U": []})");
    // Each entry is flattened to name=value and its type in hex, so that one list comparison
    // covers names, values, types and order.
    QStringList names;
    for (const TProeveBevisNavn &n : ProeveBevisNavne("C", *bevis))
        names << QStringLiteral("%1=%2 %3").arg(n.Navn, n.Indhold).arg(n.Type, 0, 16);
    // N, O, T and U give no entry, being null, an object and two lists. Booleans turn into 1 or 0,
    // and 1462356000000 milliseconds, 10:00 UTC on 4 May 2016, into 20160504.
    const QStringList expected = {
        QStringLiteral("C.A=tekst %1").arg(report::TypeText, 0, 16),
        QStringLiteral("C.B=7 %1").arg(report::TypeNumber, 0, 16),
        QStringLiteral("C.D=1 %1").arg(report::TypeBoolean, 0, 16),
        QStringLiteral("C.E=20160504 %1").arg(report::TypeDate, 0, 16),
        QStringLiteral("C.Snit=7.25 %1").arg(report::TypeNumber, 0, 16),
        QStringLiteral("C.Neg=-3 %1").arg(report::TypeNumber, 0, 16),
        QStringLiteral("C.F=0 %1").arg(report::TypeBoolean, 0, 16),
    };
    EXPECT_EQ(names, expected);
    // An empty list still counts as a table, hence U.
    EXPECT_EQ(ProeveBevisTabeller(*bevis), QStringList({"T", "U"}));
    EXPECT_EQ(ProeveBevisRelation("C", "T"), "C2T");
}

TEST(ProeveBevisListe, RepliesOfTheWrongKindAreErrorsWithTheStatus)
{
    // Three outcomes are kept apart: a list, which may be empty; no list and no error, for an
    // empty or unparsable body with status 200; and an exception for a failing status or JSON of
    // the wrong kind.
    const struct
    {
        int status;
        QByteArray body;
        const char *error; // empty: read
        int count;         // -1: no list
    } cases[] = {
        {200, R"([{"ArkiveringId": "a"}, {}])", "", 2},
        {200, "", "", -1},
        {200, "ikke json", "", -1},
        {204, "[]", "", 0},
        {200, R"({"Navn": "x"})", "Prøvebevistjenesten svarede ikke med en liste (status 200).",
         -1},
        {200, "[1, 2]",
         "Prøvebevistjenestens liste indeholder andet end objekter (element 1, status 200).", -1},
        {500, "[]", "Prøvebevistjenesten svarede med status 500", -1},
        {401, "", "Prøvebevistjenesten svarede med status 401", -1},
        {0, "", "Prøvebevistjenesten kunne ikke kaldes: ingen forbindelse", -1},
    };
    for (const auto &c : cases) {
        try {
            const auto list = ReadProeveBevisListe(c.status, c.body);
            // Reached only when nothing was thrown, so a row that expects an error fails here.
            EXPECT_STREQ(c.error, "") << c.body.constData();
            EXPECT_EQ(list ? list->GetCount() : -1, c.count) << c.body.constData();
        } catch (const EProeveBevisError &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.error)) << c.body.constData();
        }
    }
    const auto list = ReadProeveBevisListe(200, R"([{"ArkiveringId": "a"}, {}, {"ArkiveringId": 3},
        {"ArkiveringId": "b"}])");
    // The object without an id and the one whose id is a number are passed over, and the order of
    // the others is kept.
    EXPECT_EQ(ProeveBevisArkiveringIds(list.get()), QStringList({"a", "b"}));
}

TEST(TekstOpgivelseSvar, OnlyAPdfOfASuccessfulCallIsOpened)
{
    using U = TTekstOpgivelseSvar::Udfald;
    // With status 200 the body decides between a PDF, nothing to show and an error. With 404 even
    // a body that begins like a PDF is an error.
    const struct
    {
        int status;
        QByteArray body;
        U udfald;
    } cases[] = {
        {200, "%PDF-1.4\n...", U::Pdf}, {200, "", U::Ingen}, {200, "<html>", U::Fejl},
        {404, "%PDF-1.4", U::Fejl},     {500, "", U::Fejl},  {0, "", U::Fejl},
    };
    for (const auto &c : cases) {
        const TTekstOpgivelseSvar svar = ReadTekstOpgivelseSvar(c.status, c.body);
        EXPECT_EQ(svar.udfald, c.udfald) << c.status << " " << c.body.constData();
        // The error text is filled exactly when the outcome is Fejl.
        EXPECT_EQ(svar.fejl.isEmpty(), c.udfald != U::Fejl);
    }
    EXPECT_EQ(ReadTekstOpgivelseSvar(503, "").fejl,
              "Tekstopgivelserne kunne ikke hentes: tjenesten svarede med status 503.");
}

TEST(ProevebevisUdskrevetDato, IsTheLastOfJulyAfterTheSchoolYearsStart)
{
    // A school year goes by the year it starts in, so 2015 gives 31 July 2016, and 1999 crosses
    // into 2000.
    const struct
    {
        int skoleAar;
        QDate expected;
    } cases[] = {
        {2015, QDate(2016, 7, 31)}, {2026, QDate(2027, 7, 31)}, {1999, QDate(2000, 7, 31)}};
    for (const auto &c : cases)
        EXPECT_EQ(ProevebevisUdskrevetDato(c.skoleAar), c.expected) << c.skoleAar;
}

} // namespace
