#pragma once

#include "shell/letter_file.h"

#include <QString>

class QTextEdit;

namespace shell {

// Files from this size on are laid out under the wait notice "Åbner <name> ...".
constexpr qint64 LetterProgressBytes = 200000;

// The file (ReadLetterFile) into the editor as rich text or plain text, laid out before the
// return. A refused file leaves the editor as it was; the answer says why.
LetterFile OpenLetterFile(QTextEdit &Editor, const QString &FileName, qint64 MaxBytes);

} // namespace shell
