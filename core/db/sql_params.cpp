/*
 * Rewrites :NAME parameters as ? in one pass from left to right and copies all other text
 * unchanged. The upper-cased names go to markerNames in the order of their ?, repeats included, so
 * "A = :x OR B = :X" becomes "A = ? OR B = ?" with the names X, X. Quoted text and comments are
 * copied whole, so a colon inside them is never taken for a parameter.
 */
#include "core/db/sql_params.h"

namespace db {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == '_';
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

} // namespace

ParsedSql parseNamedParams(const QString &sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    // simplified() folds runs of white space, so the two words may be separated by line breaks.
    const bool executeBlock = sql.trimmed()
                                  .simplified()
                                  .startsWith(QLatin1String("EXECUTE BLOCK"), Qt::CaseInsensitive);
    int depth = 0;
    bool inBody = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            const qsizetype start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    // A doubled quote stays inside the literal; ending there would expose the rest
                    // of the text to the parameter search.
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.sql += QStringView(sql).mid(start, i - start);
            continue;
        }
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const qsizetype start = i;
            while (i < n && sql[i] != '\n')
                ++i;
            out.sql += QStringView(sql).mid(start, i - start);
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment takes in the rest of the text.
            const qsizetype stop = end < 0 ? n : end + 2;
            out.sql += QStringView(sql).mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        // In EXECUTE BLOCK the first AS outside parentheses opens the body, where :NAME refers to
        // a local variable and must stay. The depth test passes over the AS of a CAST in the
        // parameter list, and reading whole words keeps a name that merely contains "as" from
        // matching.
        if (executeBlock && !inBody && depth == 0 && isNameStart(c)
            && (i == 0 || !isNamePart(sql[i - 1]))) {
            qsizetype j = i;
            while (j < n && isNamePart(sql[j]))
                ++j;
            if (QStringView(sql).mid(i, j - i).compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
                inBody = true;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        // A colon not followed by a letter or underscore is copied as ordinary text.
        if (c == ':' && !inBody && i + 1 < n && isNameStart(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql[j]))
                ++j;
            out.markerNames << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += '?';
            i = j;
            continue;
        }
        out.sql += c;
        ++i;
    }
    return out;
}

} // namespace db
