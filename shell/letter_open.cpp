/*
 * Loads a letter into an editor: ReadLetterFile reads and checks it, and only a file it accepts
 * reaches the document and the layout.
 */
#include "shell/letter_open.h"

#include "shell/rtf_document.h"
#include "shell/wait_window.h"

#include <optional>
#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextEdit>

namespace shell {

LetterFile OpenLetterFile(QTextEdit &Editor, const QString &FileName, qint64 MaxBytes)
{
    LetterFile file = ReadLetterFile(FileName, MaxBytes);
    if (file.result != LetterFile::Result::Read)
        return file;
    // Stays empty for a short text; otherwise the notice lives until the return and so covers the
    // layout.
    std::optional<TWaitScope> wait;
    if (file.text.size() >= LetterProgressBytes)
        wait.emplace(Editor.window(),
                     QStringLiteral("Åbner %1 ...").arg(QFileInfo(FileName).fileName()));
    if (file.rtf)
        RtfDocument::read(file.text, *Editor.document());
    else
        Editor.setPlainText(file.text);
    // The layout is the slow part; it is done while the notice shows.
    Editor.document()->documentLayout()->documentSize();
    // The editor holds the text now; the caller needs just the result and the rtf flag.
    file.text.clear();
    return file;
}

} // namespace shell
