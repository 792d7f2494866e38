#pragma once

#include "util/windows1252.h"

#include <QString>

// Export files are written in the Windows code page (EncodeWindows1252).

// Replaces, in place, the 16 Danish and German letters by their DOS (code page 850) bytes, as
// the characters that carry those bytes in the Windows code page; everything else stays.
void ConvertToDosCodePage(QString &Text);
