// Our JSON parser and generator against QJsonDocument on the same text of about 1 MB.
#include "core/json/json_value.h"

#include <benchmark/benchmark.h>
#include <QJsonDocument>

namespace {

// Every value in a record is derived from the counter i, so the text varies from record to record
// but is the same on each run. The records mix non-ASCII text, numbers, nested objects and lists.
// The text is written by our own generator, so both parsers read its output form.
QByteArray makeDocument()
{
    static const char *const names[] = {"Søren Ærø Åberg", "Åse Ørsted", "Mads Bæk", "Jens Hansen",
                                        "Sofie Kjær Nørgaard"};
    static const char *const subjects[] = {"dansk", "matematik", "engelsk", "fysik/kemi", "idræt"};
    TpzJSONlist root;
    // The loop stops on the number of records in the list, while i only supplies their values. One
    // record is added per pass, so id runs from 100000 to 102799.
    for (int i = 0; root.GetCount() < 2800; ++i) {
        auto record = std::make_unique<TpzJSONobject>();
        record->AddInteger("id", 100000 + i);
        record->AddNode("navn", TpzJSONstring::NewFrom(QString::fromUtf8(names[i % 5])));
        record->AddNode(
            "adresse",
            TpzJSONstring::NewFrom(
                QStringLiteral("Østergade %1, %2. th., 8000 Århus C").arg(i % 97).arg(i % 5)));
        // The fraction keeps these numbers from being plain integers: i = 3 gives 36.76.
        record->AddNode("beløb", std::make_unique<TpzJSONnumber>(i * 12.25 + 0.01));
        // The divisor cycles through 1 to 7, so i = 2 gives 1/3, which has no short decimal form.
        record->AddNode("andel", std::make_unique<TpzJSONnumber>(1.0 / (i % 7 + 1)));
        record->AddBoolean("aktiv", i % 3 != 0);
        record->AddNode("note", std::make_unique<TpzJSONnull>());
        auto taught = std::make_unique<TpzJSONlist>();
        // Three consecutive subjects, wrapping at the end of the table: i = 4 takes indexes 4, 0
        // and 1. With five subjects no record repeats one.
        for (int s = 0; s < 3; ++s)
            taught->AddString(QByteArray(subjects[(i + s) % 5]));
        record->AddNode("fag", std::move(taught));
        auto grades = std::make_unique<TpzJSONlist>();
        for (int g : {12, 10, 7, 4, 2, 0, -3})
            grades->Add(std::make_unique<TpzJSONnumber>(g));
        record->AddNode("karakterer", std::move(grades));
        auto contact = std::make_unique<TpzJSONobject>();
        contact->AddString("telefon", QByteArray::number(20000000 + i));
        contact->AddString("email", "elev" + QByteArray::number(i) + "@skole.example");
        // The quotation marks inside the text must be escaped in JSON, so both generating and
        // parsing pass through that case.
        contact->AddNode("bemærkning", TpzJSONstring::NewFrom(
                                           QStringLiteral("Må hentes af bedstefar \"Bo\" kl. 15")));
        record->AddNode("kontakt", std::move(contact));
        record->AddNode("oprettet", std::make_unique<TpzJSONdate>(41000.5 + i));
        root.Add(std::move(record));
    }
    return TpzJSON::ToText(&root);
}

const QByteArray &documentText()
{
    // Built on the first call and kept for the rest of the run. The benchmarks call this before
    // their loops, so building the text is not in their times.
    static const QByteArray text = makeDocument();
    return text;
}

void ParseOurs(benchmark::State &state)
{
    const QByteArray &text = documentText();
    for (auto _ : state) {
        // The tree is released at the end of each pass, so the time covers freeing it as well as
        // parsing.
        auto node = TpzJSON::Parse(text);
        if (!node)
            state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(node.get());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["text_bytes"] = double(text.size());
}

void ParseQJsonDocument(benchmark::State &state)
{
    const QByteArray &text = documentText();
    for (auto _ : state) {
        QJsonParseError error;
        QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError)
            state.SkipWithError("not parsed");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void ToTextOurs(benchmark::State &state)
{
    // Parsed once before the loop, so that only the generation is timed.
    const auto node = TpzJSON::Parse(documentText());
    qsizetype size = 0;
    for (auto _ : state) {
        QByteArray text = TpzJSON::ToText(node.get());
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // The rate is based on the length of this generator's own output, taken from the last pass;
    // the tree does not change between passes.
    state.SetBytesProcessed(state.iterations() * size);
}

void ToTextQJsonDocument(benchmark::State &state)
{
    const QJsonDocument document = QJsonDocument::fromJson(documentText());
    qsizetype size = 0;
    for (auto _ : state) {
        // Compact leaves out the indentation and line breaks of Qt's default format, which would
        // add to both the length and the time.
        QByteArray text = document.toJson(QJsonDocument::Compact);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

BENCHMARK(ParseOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseQJsonDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(ToTextOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(ToTextQJsonDocument)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
