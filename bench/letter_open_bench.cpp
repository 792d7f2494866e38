// Opening a letter of the given size in kB into an editor as the letter window and the message
// composer do: the RTF read into the document and laid out in a shown editor. Shapes: a letter of
// short formatted paragraphs, and one paragraph of plain text (the layout's worst case).
#include "shell/rtf_document.h"

#include <benchmark/benchmark.h>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <QTextEdit>

namespace {

QString letterRtf(qsizetype bytes, bool oneParagraph)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ");
    const QString words = QStringLiteral("Kære forældre, vi minder om \\b skolefesten\\b0  på "
                                         "fredag kl. 17 i gymnastiksalen. ");
    while (rtf.size() < bytes) {
        rtf += words;
        if (!oneParagraph)
            rtf += QStringLiteral("\\par ");
    }
    return rtf + u'}';
}

void OpenLetter(benchmark::State &state, bool oneParagraph)
{
    const QString rtf = letterRtf(state.range(0) * 1000, oneParagraph);
    for (auto _ : state) {
        QTextEdit editor;
        editor.resize(800, 600);
        editor.show();
        RtfDocument::read(rtf, *editor.document());
        benchmark::DoNotOptimize(editor.document()->documentLayout()->documentSize());
        QApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}

// A text file of lines, as the windows open one.
void OpenText(benchmark::State &state)
{
    QString text;
    while (text.size() < state.range(0) * 1000)
        text += QStringLiteral("Kære forældre, vi minder om skolefesten på fredag kl. 17.\n");
    for (auto _ : state) {
        QTextEdit editor;
        editor.resize(800, 600);
        editor.show();
        editor.setPlainText(text);
        benchmark::DoNotOptimize(editor.document()->documentLayout()->documentSize());
        QApplication::processEvents();
    }
}

// The RTF reader alone.
void ReadRtf(benchmark::State &state)
{
    const QString rtf = letterRtf(state.range(0) * 1000, false);
    for (auto _ : state) {
        QTextDocument document;
        RtfDocument::read(rtf, document);
        benchmark::DoNotOptimize(document.characterCount());
    }
}

void OpenParagraphs(benchmark::State &state)
{
    OpenLetter(state, false);
}

void OpenOneParagraph(benchmark::State &state)
{
    OpenLetter(state, true);
}

} // namespace

BENCHMARK(ReadRtf)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OpenText)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OpenParagraphs)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(1500)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(OpenOneParagraph)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(1500)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
