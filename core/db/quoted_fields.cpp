// The quoted-field helpers of db_helper.h, apart from the database code, so that the readers
// built on them can be fuzzed without a database client.
#include "core/db/db_helper.h"

QString AddQuotes(const QString &text, QChar quoteChar)
{
    // The emptiness test must come first, as front() needs a character. An empty text becomes two
    // quote characters.
    if (!text.isEmpty() && text.front() == quoteChar)
        return text;
    return quoteChar + text + quoteChar;
}

QString RemoveQuotes(const QString &text, QChar quoteChar)
{
    // The minimum of 3 means that a bare pair of quotes is returned as it is.
    if (text.size() >= 3 && text.front() == quoteChar && text.back() == quoteChar)
        return text.mid(1, text.size() - 2);
    return text;
}

// A state machine that handles one character per turn, plus a last turn at the end of the line in
// which the current state decides whether the line may stop there. On false, fields holds what was
// collected before the error.
bool SplitQuotedLine(const QString &line, QStringList &fields, QChar delimiter, QChar quoteChar)
{
    enum class State { FieldStart, Unquoted, OpenedQuote, Quoted, ClosedQuote };
    fields.clear();
    State state = State::FieldStart;
    bool firstField = true;
    QString field;
    qsizetype pos = 0;
    const qsizetype end = line.size();

    for (;;) {
        const bool atEnd = pos >= end;
        const QChar c = atEnd ? QChar() : line[pos];
        switch (state) {
        case State::FieldStart:
            if (atEnd) {
                // An empty line is well formed and has no fields. Otherwise the field before a
                // trailing delimiter is still waiting here and is added now.
                if (!line.isEmpty())
                    fields << field;
                return true;
            }
            // A delimiter only leads back to this state; the finished field is added when another
            // character follows. So "a;;b" with ";" gives "a", an empty field and "b", while "a;"
            // gives just "a".
            if (!firstField) {
                fields << field;
                field.clear();
            }
            firstField = false;
            ++pos;
            if (c == quoteChar)
                state = State::OpenedQuote;
            else if (c != delimiter) {
                field += c;
                state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (atEnd) {
                fields << field;
                return true;
            }
            // A quote may only open a field, so one in the middle of unquoted text is an error.
            if (c == quoteChar)
                return false;
            ++pos;
            if (c == delimiter)
                state = State::FieldStart;
            else
                field += c;
            break;
        case State::OpenedQuote:
        case State::Quoted:
            // The line ended before the closing quote. Until that quote, delimiters are ordinary
            // text.
            if (atEnd)
                return false;
            ++pos;
            if (c == quoteChar) {
                state = State::ClosedQuote;
            } else {
                field += c;
                state = State::Quoted;
            }
            break;
        case State::ClosedQuote:
            if (atEnd) {
                fields << field;
                return true;
            }
            // Only a delimiter or the end may follow a closing quote, which is why a doubled quote
            // fails here.
            if (c != delimiter)
                return false;
            ++pos;
            state = State::FieldStart;
            break;
        }
    }
}
