#include "printing/engine/rich_text.h"

#include <QHash>
#include <QVector>

namespace report {

namespace {

// The RTF writers we meet write ANSI code page 1252; it differs from Latin-1 in 0x80-0x9F only.
QChar fromCp1252(uchar c)
{
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    if (c >= 0x80 && c < 0xA0)
        return QChar(high[c - 0x80]);
    return QChar(c);
}

struct CharState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double pointSize = 0;
    bool skip = false; // inside a destination whose text is not shown
    int unicodeSkip = 1;
};

class RtfReader
{
public:
    explicit RtfReader(const QString &source)
        : src(source)
    {}

    RichText read()
    {
        stack.push_back(CharState());
        while (pos < src.size()) {
            const QChar c = src[pos];
            if (c == QLatin1Char('{')) {
                ++pos;
                // Groups nested past any real document share the deepest state.
                if (stack.size() < kMaxGroups)
                    stack.push_back(stack.back());
                else
                    ++groupsBeyond;
            } else if (c == QLatin1Char('}')) {
                ++pos;
                if (groupsBeyond > 0)
                    --groupsBeyond;
                else if (stack.size() > 1)
                    stack.pop_back();
            } else if (c == QLatin1Char('\\')) {
                ++pos;
                control();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                ++pos;
            } else {
                ++pos;
                append(c);
            }
        }
        finishParagraph(false);
        return result;
    }

private:
    CharState &state() { return stack.back(); }

    void append(QChar c)
    {
        if (state().skip)
            return;
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        const CharState &s = state();
        if (current.runs.isEmpty() || current.runs.back().bold != s.bold ||
            current.runs.back().italic != s.italic ||
            current.runs.back().underline != s.underline ||
            current.runs.back().pointSize != s.pointSize) {
            RichText::Run run;
            run.bold = s.bold;
            run.italic = s.italic;
            run.underline = s.underline;
            run.pointSize = s.pointSize;
            current.runs.push_back(run);
        }
        current.runs.back().text += c;
    }

    void finishParagraph(bool explicitBreak)
    {
        if (explicitBreak || !current.runs.isEmpty()) {
            result.paragraphs.push_back(current);
        }
        current.runs.clear();
    }

    void control()
    {
        if (pos >= src.size())
            return;
        const QChar c = src[pos];
        if (!c.isLetter() || c.unicode() > 0x7f) {
            ++pos;
            switch (c.unicode()) {
            case '\\':
            case '{':
            case '}':
                append(c);
                break;
            case '\'': {
                bool ok = false;
                const uint code = src.mid(pos, 2).toUInt(&ok, 16);
                pos += 2;
                if (ok)
                    append(fromCp1252(static_cast<uchar>(code)));
                break;
            }
            case '~':
                append(QChar(0x00A0));
                break;
            case '_':
                append(QLatin1Char('-'));
                break;
            case '*': // a destination we may not know: skipped with its group
                state().skip = true;
                break;
            case '\n':
            case '\r':
                paragraphBreak();
                break;
            default:
                break;
            }
            return;
        }
        const qsizetype start = pos;
        while (pos < src.size() && src[pos].isLetter() && src[pos].unicode() < 0x80)
            ++pos;
        const QString word = src.mid(start, pos - start);
        bool hasParam = false;
        int param = 0;
        const qsizetype paramStart = pos;
        if (pos < src.size() && (src[pos] == QLatin1Char('-') || src[pos].isDigit())) {
            ++pos;
            while (pos < src.size() && src[pos].isDigit())
                ++pos;
            param = src.mid(paramStart, pos - paramStart).toInt(&hasParam);
        }
        if (pos < src.size() && src[pos] == QLatin1Char(' '))
            ++pos;
        keyword(word, hasParam, param);
    }

    void paragraphBreak()
    {
        if (state().skip)
            return;
        finishParagraph(true);
        current.alignment = alignment;
    }

    void keyword(const QString &word, bool hasParam, int param)
    {
        static const QStringList skipped = {
            QStringLiteral("fonttbl"),    QStringLiteral("colortbl"),
            QStringLiteral("stylesheet"), QStringLiteral("info"),
            QStringLiteral("pict"),       QStringLiteral("object"),
            QStringLiteral("header"),     QStringLiteral("footer"),
            QStringLiteral("headerl"),    QStringLiteral("headerr"),
            QStringLiteral("footerl"),    QStringLiteral("footerr"),
            QStringLiteral("footnote"),   QStringLiteral("fldinst"),
            QStringLiteral("themedata"),  QStringLiteral("listtable"),
            QStringLiteral("generator"),  QStringLiteral("xmlnstbl"),
            QStringLiteral("rsidtbl"),    QStringLiteral("latentstyles"),
            QStringLiteral("datastore"),  QStringLiteral("listoverridetable")};
        const bool on = !hasParam || param != 0;
        CharState &s = state();
        if (skipped.contains(word)) {
            s.skip = true;
        } else if (word == QLatin1String("par")) {
            paragraphBreak();
        } else if (word == QLatin1String("line")) {
            append(QChar::LineSeparator);
        } else if (word == QLatin1String("tab")) {
            append(QLatin1Char('\t'));
        } else if (word == QLatin1String("b")) {
            s.bold = on;
        } else if (word == QLatin1String("i")) {
            s.italic = on;
        } else if (word == QLatin1String("ul")) {
            s.underline = on;
        } else if (word == QLatin1String("ulnone")) {
            s.underline = false;
        } else if (word == QLatin1String("fs")) {
            s.pointSize = hasParam && param > 0 ? param / 2.0 : 0;
        } else if (word == QLatin1String("plain")) {
            s.bold = s.italic = s.underline = false;
            s.pointSize = 0;
        } else if (word == QLatin1String("pard")) {
            alignment = RichText::Alignment::Left;
            current.alignment = alignment;
        } else if (word == QLatin1String("ql") || word == QLatin1String("qc") ||
                   word == QLatin1String("qr") || word == QLatin1String("qj")) {
            alignment = word == QLatin1String("qc")   ? RichText::Alignment::Center
                        : word == QLatin1String("qr") ? RichText::Alignment::Right
                        : word == QLatin1String("qj") ? RichText::Alignment::Justify
                                                      : RichText::Alignment::Left;
            current.alignment = alignment;
        } else if (word == QLatin1String("uc")) {
            s.unicodeSkip = std::max(0, param);
        } else if (word == QLatin1String("u") && hasParam) {
            append(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
            pendingSkip = s.unicodeSkip;
        } else if (word == QLatin1String("lquote")) {
            append(QChar(0x2018));
        } else if (word == QLatin1String("rquote")) {
            append(QChar(0x2019));
        } else if (word == QLatin1String("ldblquote")) {
            append(QChar(0x201C));
        } else if (word == QLatin1String("rdblquote")) {
            append(QChar(0x201D));
        } else if (word == QLatin1String("endash")) {
            append(QChar(0x2013));
        } else if (word == QLatin1String("emdash")) {
            append(QChar(0x2014));
        } else if (word == QLatin1String("bullet")) {
            append(QChar(0x2022));
        }
        if (word != QLatin1String("u"))
            pendingSkip = 0;
    }

    static constexpr qsizetype kMaxGroups = 200;
    qsizetype groupsBeyond = 0;
    const QString &src;
    qsizetype pos = 0;
    QVector<CharState> stack;
    RichText result;
    RichText::Paragraph current;
    RichText::Alignment alignment = RichText::Alignment::Left;
    int pendingSkip = 0;
};

} // namespace

QString RichText::Paragraph::text() const
{
    QString t;
    for (const Run &r : runs)
        t += r.text;
    return t;
}

RichText RichText::read(const QString &text)
{
    if (text.trimmed().startsWith(QLatin1String("{\\rtf")))
        return fromRtf(text);
    return fromPlainText(text);
}

RichText RichText::fromRtf(const QString &rtf)
{
    return RtfReader(rtf).read();
}

RichText RichText::fromPlainText(const QString &text)
{
    RichText rt;
    if (text.isEmpty())
        return rt;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString &line : t.split(QLatin1Char('\n'))) {
        Paragraph p;
        if (!line.isEmpty()) {
            Run r;
            r.text = line;
            p.runs.push_back(r);
        }
        rt.paragraphs.push_back(p);
    }
    return rt;
}

QString RichText::plainText() const
{
    QStringList lines;
    for (const Paragraph &p : paragraphs)
        lines.push_back(p.text());
    return lines.join(QLatin1Char('\n'));
}

} // namespace report
