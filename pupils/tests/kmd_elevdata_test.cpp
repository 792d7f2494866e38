/*
 * Feeds ready-made responses to the parser of the KMD answer, so no server is involved. The first
 * table fixes which text each kind of bad answer gives, the second test shows how a good answer
 * fills the datasets, and the last covers the accepted date forms. Model and error text come back
 * in the same object: an empty ErrorText means the answer could be used.
 */
#include "core/net/https_client.h"
#include "pupils/kmd_elevdata.h"

#include <gtest/gtest.h>

namespace {

// The defaults describe a successful call, so a case names a status or an error text just where it
// differs.
THTMLResponse kmdAnswer(const QByteArray &Body, int Status = 200, const QString &Error = {})
{
    THTMLResponse response;
    response.Body = Body;
    response.StatusCode = Status;
    response.ErrorText = Error;
    return response;
}

const QString kmdFejl = "Importen af KMD historik til Zop fejlede. Kontakt Brenvik med følgende "
                        "tekst: ";

// The pieces are joined without anything between them, so each has to carry its own comma for the
// whole to be one JSON object.
const QByteArray kmdLinje = R"({"SKOLEKODE":"290201","SKOLENAVN":"Søby Skole",)"
                            R"("Klassebetegnelse":"4.A","KlasseTrin":4,"KlasseSpor":"A",)"
                            R"("KlasseTypeId":1,"SkoleId":3,"FraDato":"2023-08-01T00:00:00",)"
                            R"("TilDato":"2024-07-31T00:00:00"})";
const QByteArray kmdKarakter = R"({"SkoleAar":2026,"FagTekst":"Dansk","StandpunktKarakter1":"4",)"
                               R"("KarakterMaskeId":2026351})";

TEST(GetKmdElevdata, ErrorTextPerAnswer)
{
    const QString cpr = "0104134009";
    // Transport errors come first: the error text wins, then the HTTP status. Next is the status
    // inside the answer, where code 1 is an unknown number and gets no general prefix. Text that
    // is not JSON, or not an object, is treated as an answer without history or grades. Faults in
    // a row name it counted from 1. An answer without any Status is accepted.
    const struct
    {
        THTMLResponse response;
        QString expected;
    } cases[] = {
        {kmdAnswer({}, 500, "Internal Server Error"), kmdFejl + "Internal Server Error"},
        {kmdAnswer({}, 0), kmdFejl + "Ingen svar fra serveren"}, // a time-out has no reason
        {kmdAnswer({}, 401), kmdFejl + "HTTP-status 401"},
        {kmdAnswer(R"({"Status":{"StatusKode":1,"StatusTekst":"Ukendt"}})"),
         "Cprnr 0104134009 kendes ikke hos Kmd"},
        {kmdAnswer(R"({"Status":{"StatusKode":7,"StatusTekst":"KMD svarer ikke"}})"),
         kmdFejl + "(Fejlkode 7) KMD svarer ikke"},
        {kmdAnswer(R"({"Status":{"StatusKode":"x"}})"), kmdFejl + "Ugyldig StatusKode 'x'"},
        {kmdAnswer("[1,2]"), kmdFejl + "Svaret indeholder hverken historik eller karakterer for "
                                       "cprnr 0104134009"},
        {kmdAnswer("ikke json"), kmdFejl + "Svaret indeholder hverken historik eller karakterer "
                                           "for cprnr 0104134009"},
        {kmdAnswer(R"({"Historik":[{"SkoleId":3,"Klassebetegnelse":"4.A"}]})"),
         kmdFejl + "Field not found (FraDato)"},
        {kmdAnswer(
             R"({"Historik":[{"SkoleId":3,"Klassebetegnelse":"4.A","FraDato":"31-07-2023"}]})"),
         kmdFejl + "Ugyldig FraDato i historik linje 1: '31-07-2023'"},
        {kmdAnswer(
             R"({"Historik":[{"SkoleId":"tre","Klassebetegnelse":"4.A","FraDato":"2023-08-01"}]})"),
         kmdFejl + "Ugyldigt SkoleId i historik linje 1: 'tre'"},
        {kmdAnswer(R"({"Karakter":[{"KarakterMaskeId":"x"}]})"),
         kmdFejl + "Ugyldigt KarakterMaskeId i karakter linje 1: 'x'"},
        {kmdAnswer("{\"Historik\":[" + kmdLinje + "]}"), ""},
        {kmdAnswer("{\"Historik\":[],\"Karakter\":[" + kmdKarakter + "]}"), ""},
    };
    for (const auto &c : cases) {
        const auto model = TElevdataService::FromResponse(cpr, c.response);
        EXPECT_EQ(model->ErrorText, c.expected) << c.response.Body.toStdString();
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(model->Loaded());
        }
    }
}

// The same history line is sent twice and both rows remain, so duplicates are not merged. The
// unknown member Andet is ignored, and rows arrive already ticked.
TEST(GetKmdElevdata, RowsAreChosenAndThePreviewsGetTheirColumns)
{
    const auto model = TElevdataService::FromResponse(
        "0104134009", kmdAnswer("{\"Status\":{\"StatusKode\":0},\"Historik\":[" + kmdLinje + "," +
                                kmdLinje + "],\"Karakter\":[" + kmdKarakter + "],\"Andet\":5}"));
    ASSERT_TRUE(model->ErrorText.isEmpty()) << model->ErrorText.toStdString();
    ASSERT_EQ(model->Historik.recordCount(), 2);
    ASSERT_EQ(model->Karakter.recordCount(), 1);
    EXPECT_TRUE(model->Historik.value(1, model->Historik.fieldIndex("CHECKED")).toBool());
    EXPECT_TRUE(model->Karakter.value(0, model->Karakter.fieldIndex("CHECKED")).toBool());
    EXPECT_EQ(model->Historik.value(0, model->Historik.fieldIndex("SKOLENAVN")).toString(),
              "Søby Skole");
    // This column is not in the answer but is added for the stored grade. The previews likewise
    // have their columns from the start, although they hold no rows yet.
    EXPECT_GE(model->Karakter.fieldIndex("ZOP_SP1_KARAKTER"), 0);
    EXPECT_GE(model->HistorikPreview.fieldIndex("STATUS_TEXT"), 0);
    EXPECT_GE(model->KarakterPreview.fieldIndex("KarakterMaskeId"), 0);
    EXPECT_TRUE(model->HistorikPreview.isEmpty());
}

// A time part is dropped. A day that does not exist, such as 30 February, gives no value instead
// of rolling over into March, and day-first dates are refused.
TEST(KmdDato, TheAnswersDateForms)
{
    EXPECT_EQ(KmdDato("2023-08-01T00:00:00"), QDate(2023, 8, 1));
    EXPECT_EQ(KmdDato("2023-08-01"), QDate(2023, 8, 1));
    EXPECT_FALSE(KmdDato("2023-02-30"));
    EXPECT_FALSE(KmdDato(""));
    EXPECT_FALSE(KmdDato("01-08-2023"));
}

} // namespace
