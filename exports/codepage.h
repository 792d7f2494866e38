#pragma once

#include <QByteArray>
#include <QString>

// Export files are written in the Windows code page (Windows-1252). Qt's codecs do not carry it on
// every platform, so the table is our own. A character the code page cannot hold becomes "?".
QByteArray EncodeWindows1252(const QString &Text);
QString DecodeWindows1252(const QByteArray &Bytes);

// Replaces, in place, the 16 Danish and German letters by their DOS (code page 850) bytes, as
// the characters that carry those bytes in the Windows code page; everything else stays.
void ConvertToDosCodePage(QString &Text);
