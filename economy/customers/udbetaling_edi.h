#pragma once

// The EDIFACT payment order (PAYMUL D.96A) of the creditor payment lines.

#include "economy/customers/udbetaling.h"
#include "economy/customers/udbetaling_felter.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct TEdiIndstillinger
{
    QString SenderId;   // KREDITOR_EDI_SENDERID
    QString ModtagerId; // KREDITOR_EDI_MODTAGERID, the bank's EAN number
    QString Aftalenr;   // KREDITOR_EDI_AFTALENR
    QString Kontonr;    // KREDITOR_KONTONR, the account paid from
};

// ISO 9735 release: "?", ":", "+" and "'" are preceded by "?".
QString EdiEscape(const QString &Value);
// Pattern with "%s" placeholders filled in order with the escaped values, then the segment
// terminator "'".
QString EdiSegment(const QString &Pattern, const QStringList &Values = {});

class TUdbetaling_EDI : public TUdbetaling_SuperClass
{
public:
    explicit TUdbetaling_EDI(TEdiIndstillinger Indstillinger);

    // Raises EUdbetalingFejl with the first missing setting's message.
    void CheckSettings() override;
    // Draws the file reference, writes the file and saves it.
    void WriteFile() override;
    // RefNr is the next value of the file reference generator.
    void Prepare(qint64 RefNr, const QDateTime &Now);
    void WriteHeader();
    // Stops at the first line whose check fails; Today bounds the due dates.
    void WritePayments(const QList<TUdbetalingLinje> &Linjer, const QDate &Today);
    void WriteTrailer();

    // The segments without line breaks in ISO 8859-1.
    QByteArray FileBytes() const;
    // The journal lines written so far.
    QList<int> LinesInFile() const { return writtenLineIds; }

private:
    void add(const QString &Segment, bool Counted = true);
    void writePayment(const TUdbetalingLinje &Linje, const QDate &Today);

    TEdiIndstillinger settings;
    QStringList lines;
    QString interchangeRef;
    int segmentCount = 0;
    QString documentRef;
    QString documentTime;
    QString unbTime;
    int paymentCount = 0;
    QList<int> writtenLineIds;
};
