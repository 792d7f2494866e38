#pragma once

// A pupil's class history and grades as the municipality's KMD school system holds them, fetched
// through the API host and held in memory tables for the import wizard.

#include "core/memtable/memtable.h"

#include <memory>
#include <optional>
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

struct THTMLResponse;

class TKmdPersonViewModel
{
public:
    TKmdPersonViewModel();

    memtable::MemTable Status;
    memtable::MemTable Historik;        // the answer's lines, CHECKED true in every row
    memtable::MemTable HistorikPreview; // the chosen lines, with STATUS_TEXT
    memtable::MemTable Karakter;        // the answer's grades, CHECKED and the ZOP_ columns
    memtable::MemTable KarakterPreview; // the chosen grades, with STATUS_TEXT
    QString ErrorText;                  // empty when the data can be used

    // True when both KMD tables are open and one of them has a row.
    bool Loaded() const;
};

// The members of the answer's lists, as the tables' columns.
const QStringList &KmdHistorikFelter();
const QStringList &KmdKarakterFelter();

// A date of the answer ("yyyy-mm-dd", optionally with a time); none for an empty or unreadable
// text.
std::optional<QDate> KmdDato(const QString &Text);

class TElevdataService
{
public:
    // The caller owns the model; ErrorText tells why it cannot be used.
    static std::unique_ptr<TKmdPersonViewModel> GetKmdElevdata(const QString &Cpr);
    // The model of an answer received for the number (what GetKmdElevdata does after the
    // request).
    static std::unique_ptr<TKmdPersonViewModel> FromResponse(const QString &Cpr,
                                                             const THTMLResponse &Response);
};

// The text of a failed import, with the reason.
QString KmdFejlTekst(const QString &Reason);
