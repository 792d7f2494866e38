/*
 * Checks the path of feedback records from request address to table rows, together with the rules
 * for class names, school years, user texts, row choice and the stored password. The reply tests
 * contact no server: status, error text and body go straight into LaesTilbagemeldinger, which
 * fills a MemTable that is then read by field name. Their JSON comes from feedbackReply, which
 * varies one valid record so that a case differs from it in a single member. Case tables print
 * their input on failure. The two tests that use settings create a TempSettings first, and their
 * statements depend on order, since later checks rely on what earlier lines stored or removed.
 */
#include "core/memtable/memtable.h"
#include "exports/feedback/feedback_rules.h"
#include "exports/feedback/kodeord_beskyttelse.h"
#include "exports/feedback/tilbagemelding.h"
#include "exports/web/maker_services.h"
#include "tests/support/temp_settings.h"

#include <gtest/gtest.h>
#include <QUrlQuery>
#include <stdexcept>

namespace {

// One record as the service sends it, with a member replaced or removed.
QByteArray feedbackReply(const QString &change = {}, const QString &remove = {})
{
    // Each entry must stay one complete "name":value pair, because the name is later found by
    // splitting at the quotation marks.
    QStringList members = {R"("Skolekode":280)",
                           R"("Skolenavn":"Fjordby Skole")",
                           R"("Klasse":"7B")",
                           R"("Klassetrin":7)",
                           R"("Fradato":"2027-01-04")",
                           R"("Tildato":null)",
                           R"("Cprnr":"1403134038")",
                           R"("PersonId":2001)",
                           R"("SkoleId":1)",
                           R"("Valid":true)",
                           R"("SkoletypeBetegnelse":"Folkeskole")"};
    for (QString &m : members) {
        // Section 1 between quotes is the member name: "Klasse":"7B" gives Klasse. A change is
        // matched by that name, so one that names no member in the list has no effect.
        const QString name = m.section(u'"', 1, 1);
        if (!change.isEmpty() && change.section(u'"', 1, 1) == name)
            m = change;
    }
    if (!remove.isEmpty())
        members.removeIf([&](const QString &m) { return m.section(u'"', 1, 1) == remove; });
    // The record is wrapped in an array because the reader accepts only a list, even for a single
    // record.
    return ("[{" + members.join(u',') + "}]").toUtf8();
}

// Valid is read from the table and not from the JSON, so it reflects the reader's verdict on the
// whole record. The count is tested again in the return because EXPECT_EQ does not stop the
// function, and row 0 must not be read from an empty table.
bool firstRowValid(const QByteArray &body)
{
    memtable::MemTable t(true);
    LaesTilbagemeldinger(200, {}, body, t);
    EXPECT_EQ(t.recordCount(), 1) << body.toStdString();
    return t.recordCount() == 1 && t.value(0, t.fieldIndex("Valid")).toBool();
}

TEST(MakerServices, EveryValueOfTheFeedbackPathIsPercentEncoded)
{
    // The reserved characters would otherwise split or end a value: a raw & starts a new parameter
    // and # ends the query. Letters outside ASCII are encoded as UTF-8 bytes, so æ becomes %C3%A6.
    // A typed %41 has its percent sign encoded to %2541, or the peer would read it as A.
    const struct
    {
        QString brugernavn, kodeord;
        QString encodedUser, encodedPassword;
    } cases[] = {
        {"fjordby", "a&b#c", "fjordby", "a%26b%23c"},
        {"skole æble", "pæn kode", "skole%20%C3%A6ble", "p%C3%A6n%20kode"},
        {"a=b", "x+y/z?", "a%3Db", "x%2By%2Fz%3F"},
        {"", "%41", "", "%2541"},
    };
    for (const auto &c : cases) {
        TUVData_Ovrelo_WStoDS request;
        request.FraDato = QDate(2026, 8, 1);
        request.TilDato = QDate(2027, 7, 31);
        request.Brugernavn = c.brugernavn;
        request.Kodeord = c.kodeord;
        request.Behandlingstype = TUVData_Ovrelo_WStoDS::Behandlede;
        request.Handling = 1;
        const QString path = request.Sti(280101);
        EXPECT_EQ(path, "/REST/280101/Tilbagemelding/?brugernavn=" + c.encodedUser +
                            "&kodeord=" + c.encodedPassword +
                            "&fradato=2026-08-01&tildato=2027-07-31&behandlingstype=1&handling=1")
            << c.kodeord.toStdString();
        // The peer reads back exactly what was typed.
        const QUrlQuery query(path.section(u'?', 1));
        // FullyDecoded is needed for the comparison, since the default decoding of QUrlQuery can
        // leave some sequences, such as %25, in encoded form.
        EXPECT_EQ(query.queryItemValue("brugernavn", QUrl::FullyDecoded), c.brugernavn);
        EXPECT_EQ(query.queryItemValue("kodeord", QUrl::FullyDecoded), c.kodeord);
    }
}

TEST(MakerServices, PathsRefuseValuesThatDoNotFit)
{
    using maker::Call;
    EXPECT_EQ(maker::BuildPath(Call::UnicKontaktoplysninger, {280, "2026-12-01"}),
              "/REST/280/UnicKontaktoplysningerImport?dato=2026-12-01");
    // The values must match the call in number and type: a missing date, a fractional school code
    // and a surplus third value are each refused by an exception, not dropped or rounded.
    EXPECT_THROW(maker::BuildPath(Call::UnicKontaktoplysninger, {280}), std::invalid_argument);
    EXPECT_THROW(maker::BuildPath(Call::UnicKontaktoplysninger, {280.5, "2026-12-01"}),
                 std::invalid_argument);
    EXPECT_THROW(maker::BuildPath(Call::UnicKontaktoplysninger, {280, "x", 1}),
                 std::invalid_argument);
    // A school code typed as text could carry a path of its own.
    EXPECT_THROW(maker::BuildPath(Call::UnicKontaktoplysninger, {"280/../x", "2026-12-01"}),
                 std::invalid_argument);
    // Comparing addresses shows that CallOf returns the entry of the table itself and not a copy.
    // It also fails if two entries share the same call, since the lookup can return only one of
    // them.
    for (const maker::ServiceCall &c : maker::Calls())
        EXPECT_EQ(&maker::CallOf(c.call), &c);
}

TEST(FeedbackRules, TrackOfTheClassName)
{
    // The track is the letter after the number, with its case kept and dots or spaces skipped, so
    // "10.x" gives x. Letters before the number do not count, as "Æ3C" shows. Without a track
    // letter the result is A, also for an empty name.
    const struct
    {
        QString klasse, spor;
    } cases[] = {{"7B", "B"}, {"9", "A"}, {"10.x", "x"}, {"", "A"}, {"Æ3C", "C"}, {"  4 d", "d"}};
    for (const auto &c : cases)
        EXPECT_EQ(SporAfKlasse(c.klasse), c.spor) << c.klasse.toStdString();
}

TEST(FeedbackRules, SchoolYearOfTheRecordAndTheDefaultPeriod)
{
    // A school year is named by the calendar year it starts in and turns on 1 August. 15 July 2010
    // therefore still belongs to 2009, and 4 January 2027 to 2026.
    const struct
    {
        QDate fradato;
        int skoleaar;
    } cases[] = {{QDate(2010, 7, 15), 2009},
                 {QDate(2010, 8, 1), 2010},
                 {QDate(2027, 1, 4), 2026},
                 {QDate(2026, 12, 31), 2026}};
    for (const auto &c : cases)
        EXPECT_EQ(SkoleaarAfFradato(c.fradato), c.skoleaar) << c.fradato.toString().toStdString();
    EXPECT_EQ(StandardFraDato(2026), QDate(2026, 8, 1));
    EXPECT_EQ(StandardTilDato(2026), QDate(2027, 7, 31));
}

TEST(FeedbackRules, TextsOfTheSummaryAndTheFailures)
{
    EXPECT_EQ(OpsummeringTekst(3, "Tilbagemeldinger"),
              "Ved at klikke på Udfør vil 3 poster blive indlæst fra Tilbagemeldinger til Zop.");
    // Every number, the first included, is preceded by a carriage return.
    EXPECT_EQ(IkkeIndlaesteTekst({"1403134038", "0808134098"}),
              "Følgende elever kunne ikke indlæses: \r1403134038\r0808134098");
    tests::TempSettings settings;
    // The default name must be checked before the setting is written. The second call then shows
    // that the name is looked up anew each time and not kept from the first.
    EXPECT_EQ(TilbagemeldingTjenesteNavn(), "Tilbagemeldinger");
    settings.registry()->setValue("Tilbagemelding/Navn", "Elevflytninger");
    EXPECT_EQ(TilbagemeldingTjenesteNavn(), "Elevflytninger");
}

TEST(FeedbackReply, RepliesThatAreNoListLoadNothing)
{
    // Status 0 stands for a service that was not reached. The error text appears in parentheses
    // only when there is one, as 401 and 500 show. One element that is not an object refuses the
    // whole list, even when the others are objects.
    const struct
    {
        int status;
        QString errorText;
        QByteArray body;
        QString message;
    } cases[] = {
        {200, "", "",
         "Tilbagemeldingerne kunne ikke hentes. Tjenestens svar er ikke en liste "
         "(status 200)."},
        {200, "", "<html><body>Fejl</body></html>",
         "Tilbagemeldingerne kunne ikke hentes. Tjenestens svar er ikke en liste (status 200)."},
        {200, "", R"({"Klasse":"7B"})",
         "Tilbagemeldingerne kunne ikke hentes. Tjenestens svar er ikke en liste (status 200)."},
        {200, "", R"([{"Klasse":"7B"}, 3])",
         "Tilbagemeldingerne kunne ikke hentes. Svaret indeholder andet end tilbagemeldinger."},
        {401, "Unauthorized", "Forkert kodeord",
         "Tilbagemeldingerne kunne ikke hentes. Tjenesten svarede med status 401 (Unauthorized)."},
        // A record list behind an error status is not taken either.
        {500, "", feedbackReply(),
         "Tilbagemeldingerne kunne ikke hentes. Tjenesten svarede med status 500."},
        {0, "Connection refused", "",
         "Tilbagemeldingerne kunne ikke hentes. Tjenesten kunne ikke nås: Connection refused."},
    };
    for (const auto &c : cases) {
        memtable::MemTable t(true);
        // A row is loaded first so that the final count of 0 proves that the failing call emptied
        // the table, and not merely that it added nothing.
        LaesTilbagemeldinger(200, {}, feedbackReply(), t);
        ASSERT_EQ(t.recordCount(), 1);
        try {
            LaesTilbagemeldinger(c.status, c.errorText, c.body, t);
            ADD_FAILURE() << "no error for " << c.body.toStdString();
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message) << c.body.toStdString();
        }
        EXPECT_EQ(t.recordCount(), 0) << c.body.toStdString();
    }
}

TEST(FeedbackReply, RecordsThatCannotBeReadAreMarkedInvalid)
{
    // A missing member differs from a null one: Tildato may be null but not absent, while Fradato
    // may be neither. Numbers may come as text if they are whole and fit the field, so "2001"
    // passes while 20.5 and 1e12 fail. Dates must exist in the calendar, which rules out
    // 2027-02-30. A Skolenavn of 50 characters is the longest that passes.
    const struct
    {
        QString change, remove;
        bool valid;
    } cases[] = {
        {{}, {}, true},
        {R"("Valid":"1")", {}, true},
        {R"("Valid":"true")", {}, true},
        {R"("Valid":"True")", {}, true},
        {R"("Valid":1)", {}, true},
        {R"("Valid":"ja")", {}, false},
        {R"("Valid":false)", {}, false},
        {R"("Valid":null)", {}, false},
        {{}, "Valid", false},
        {{}, "PersonId", false},
        {{}, "Tildato", false},
        {R"("PersonId":"2001")", {}, true},
        {R"("PersonId":"Emma")", {}, false},
        {R"("PersonId":20.5)", {}, false},
        {R"("PersonId":1e12)", {}, false},
        {R"("Klassetrin":[7])", {}, false},
        {R"("Klassetrin":null)", {}, true},
        {R"("Klasse":7)", {}, false},
        {R"("Klasse":null)", {}, true},
        {R"("Fradato":"2027-01-04T00:00:00")", {}, true},
        {R"("Fradato":"04-01-2027")", {}, false},
        {R"("Fradato":"2027-02-30")", {}, false},
        {R"("Fradato":null)", {}, false},
        {R"("Tildato":"2027-07-31")", {}, true},
        {R"("Tildato":"31/7 2027")", {}, false},
        {QStringLiteral(R"("Skolenavn":"%1")").arg(QString(51, u'x')), {}, false},
        {QStringLiteral(R"("Skolenavn":"%1")").arg(QString(50, u'x')), {}, true},
        {QStringLiteral(R"("Cprnr":"%1")").arg(QString(21, u'1')), {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(firstRowValid(feedbackReply(c.change, c.remove)), c.valid)
            << c.change.toStdString() << c.remove.toStdString();
}

TEST(FeedbackReply, RowsCarryTheTypedFieldsAndTheChoiceColumns)
{
    memtable::MemTable t(true);
    LaesTilbagemeldinger(
        200, {}, feedbackReply(QStringLiteral(R"("Skolenavn":"%1")").arg(QString(80, u'y'))), t);
    ASSERT_EQ(t.recordCount(), 1);
    const auto v = [&](const char *f) { return t.value(0, t.fieldIndex(f)); };
    EXPECT_EQ(v("Fradato").toDate(), QDate(2027, 1, 4));
    // A null date becomes an invalid variant, so an open end can be told from a real date.
    EXPECT_FALSE(v("Tildato").isValid());
    EXPECT_EQ(v("PersonId").toInt(), 2001);
    EXPECT_EQ(v("Klassetrin").toInt(), 7);
    // Too long a text is cut to its field and the row is not chosen for import.
    EXPECT_EQ(v("Skolenavn").toString(), QString(50, u'y'));
    EXPECT_FALSE(v("Valid").toBool());
    EXPECT_EQ(v("CHECKED").toInt(), 0);
    EXPECT_EQ(v("SLET_FREMTIDIG_HISTORIK").toInt(), 1);
    // Names missing from the reply are left empty.
    EXPECT_FALSE(v("Fornavn").isValid());
}

TEST(FeedbackRules, OnlyValidRowsCanBeChosen)
{
    memtable::MemTable t(true);
    // The outer brackets are cut off each one-record list so that three records can be joined into
    // a single array. Row 1 is the invalid one.
    const auto record = [](const QString &change) {
        return feedbackReply(change).mid(1).chopped(1);
    };
    const QByteArray body = "[" + record({}) + "," + record(R"("Valid":false)") + "," +
                            record(R"("PersonId":2002)") + "]";
    LaesTilbagemeldinger(200, {}, body, t);
    ASSERT_EQ(t.recordCount(), 3);
    // An empty row list means all rows. The returned count leaves out invalid row 1, so rows 0 and
    // 2 give 2.
    EXPECT_EQ(SaetValgtIRaekker(t, {}, 1), 2);
    EXPECT_EQ(AntalValgte(t), 2);
    EXPECT_EQ(t.value(1, t.fieldIndex("CHECKED")).toInt(), 0);
    // The chosen invalid row stays out, the chosen valid row is set back.
    EXPECT_EQ(SaetValgtIRaekker(t, {1, 2}, 0), 1);
    EXPECT_EQ(AntalValgte(t), 1);
    // Choosing only the invalid row changes nothing: the count stays at 1, which is row 0.
    EXPECT_EQ(SaetValgtIRaekker(t, {1}, 1), 0);
    EXPECT_EQ(AntalValgte(t), 1);
}

TEST(FeedbackPassword, StoredEncipheredAndOpenedOnlyWithTheUsersKey)
{
    tests::TempSettings settings;
    // An empty password stays empty and gets no "v1:" prefix.
    EXPECT_EQ(BeskytKodeord(""), "");
    const QString stored = BeskytKodeord("a&b#c æøå");
    EXPECT_FALSE(stored.contains("a&b"));
    EXPECT_NE(stored, BeskytKodeord("a&b#c æøå")); // a fresh nonce each time
    EXPECT_EQ(AabnKodeord(stored), "a&b#c æøå");
    // The key lies in the user's settings, not beside the value.
    EXPECT_FALSE(settings.registry()->value("Ovrelo/Noegle").toString().isEmpty());

    // One byte of the enciphered text changed (the text form's padding bits would change none).
    QByteArray bytes = QByteArray::fromBase64(stored.mid(3).toLatin1());
    bytes[14] = char(bytes[14] ^ 0x01);
    const QString tampered = "v1:" + QString::fromLatin1(bytes.toBase64());
    // Altered, unprefixed, empty, undecodable and shortened values all give an empty string and no
    // exception, so a caller sees them the same way as no password.
    for (const QString &bad :
         {tampered, QString("a&b#c"), QString("v1:"), QString("v1:%%%"), stored.left(20)})
        EXPECT_EQ(AabnKodeord(bad), "") << bad.toStdString();
    // Another user's key does not open it.
    settings.registry()->remove("Ovrelo/Noegle");
    EXPECT_EQ(AabnKodeord(stored), "");
}

} // namespace
