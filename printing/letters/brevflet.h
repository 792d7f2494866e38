#pragma once

// The mail merge engine: a word-processor document (.docx) merged with rows of person data. The
// rows pass through a data file of the program's own format, which stays the contract between
// the caller's lines and the merge; the merged document is written beside it and handed to the
// desktop to open.

#include <functional>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

class TBrevflet
{
public:
    TBrevflet();

    QString Dokument; // full path of the document; empty until set
    bool IndsaetDoc2Mail = false;
    QStringList Flettefelter; // the document's merge fields, in document order
    QString Overskrift;       // heading of the doc2mail control field

    // The clock behind the data file's name; tests set it.
    std::function<QDateTime()> Nu;
    // The folder of the data file and the merged document: "brevflet" in the user's private
    // temp folder (made when the user has none yet) unless set.
    QString Mappe;

    // Clears Flettefelter; reads the merge fields of a non-empty Path; then stores Path. Raises
    // std::runtime_error with a Danish message naming the file and the reason, leaving
    // Flettefelter cleared and Dokument unchanged.
    void SetDokument(const QString &Path);
    // Our merge needs no other program.
    static bool WordInstalleret() { return true; }
    // Every field of Flettefelter whose name (any case) is not among Available.
    QStringList ManglendeFelter(const QStringList &Available) const;
    // Writes the data file from Lines (header first), merges the document with the records read
    // back from it, writes the merged document and asks the desktop to open it; the data file is
    // deleted in every case and the document itself is never written. Returns the merged
    // document's path. Raises std::runtime_error with a Danish message.
    QString Flet(const QStringList &Lines);

    // The folder in use, made when missing.
    QString DataMappe() const;
    // The data file's bytes as written for Lines.
    static QByteArray DataFilIndhold(const QStringList &Lines);

private:
    QStringList LaesFlettefelter(const QString &Path) const;
};
