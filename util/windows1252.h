#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Windows-1252, the code page of export files, RTF letters and older CSV files. It differs from
// Latin-1 in 0x80..0x9F only; Qt's codecs do not carry it on every platform, so the table is our
// own. The five bytes it leaves unassigned stand for the C1 controls of the same number, as
// Windows itself maps them, so that every byte can be written and read back.

QChar Windows1252ToChar(uchar Byte);
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
bool Windows1252Unassigned(uchar Byte);
// The byte of the character, or -1 when the code page cannot hold it.
int Windows1252ByteOf(QChar Char);

QString DecodeWindows1252(QByteArrayView Bytes);
// A character the code page cannot hold becomes "?".
QByteArray EncodeWindows1252(const QString &Text);
