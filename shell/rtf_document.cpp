/*
 * Turns RTF text into a QTextDocument and a QTextDocument back into RTF. The reader goes through
 * the source once, keeping a stack of character states for the nested groups and one paragraph
 * state beside it; text of equal format is gathered and inserted as one run. The writer goes
 * through the document twice, first to collect fonts and colours for the tables, then to write the
 * paragraphs with just the format words that change. Both sides must agree on the bullet indents,
 * the twips per pixel and the numbering of the tables, or a body changes when it is written and
 * read again.
 */
#include "shell/rtf_document.h"

#include "util/windows1252.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QVector>

namespace {

// Code page 1252, which the RTF writers we meet write; its unassigned bytes stand for no letter.
QChar fromCp1252(uchar c)
{
    return Windows1252Unassigned(c) ? QChar(0xFFFD) : Windows1252ToChar(c);
}

// The code page 1252 byte of a character beyond ASCII, or -1.
int toCp1252(QChar c)
{
    if (c.unicode() < 0x80)
        return -1;
    const int byte = Windows1252ByteOf(c);
    return byte < 0 || Windows1252Unassigned(uchar(byte)) ? -1 : byte;
}

// ---------------------------------------------------------------------------------------------
// Reading

struct CharState
{
    // The destination is part of the state each group copies, so a closing brace also returns to
    // the destination of the group around it.
    enum class Destination { Text, Skip, FontTable, ColourTable };
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = -1;      // index into the font table; -1: the default font
    int halfPoints = 0; // 0: the document's size
    int colour = 0;     // index into the colour table; 0: the default colour
    Destination destination = Destination::Text;
    int unicodeSkip = 1; // replacement characters after each \uN
};

// Kept outside the group stack: a closing brace does not restore it, and a paragraph break leaves
// it as it is, so the next paragraph inherits alignment, indents and bullet until "\pard".
struct ParagraphState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    bool bullet = false;
    // Indents in twips.
    int firstIndent = 0;
    int leftIndent = 0;
    int rightIndent = 0;
};

// RTF indents are twips; a document's margins are pixels of 1/96 inch: 15 twips each.
constexpr int kTwipsPerPixel = 15;
// What a bullet's own hanging indent takes of the left indent.
constexpr int kBulletIndent = 720;
// Written as "\fi" for a bullet; the reader takes no first-line indent from a bullet, as the list
// of the document makes its own.
constexpr int kBulletHanging = -360;

// Serves for one run over one source. It keeps references to the source and the document, so both
// must outlive it, and it empties the document when constructed.
class RtfReader
{
public:
    RtfReader(const QString &source, QTextDocument &document)
        : src(source)
        , doc(document)
    {
        doc.clear();
        cursor = QTextCursor(&doc);
        // The bottom state belongs to no group and is not popped, so state() has an element even
        // when the source has too many closing braces.
        stack.push_back(CharState());
    }

    void run()
    {
        // One edit block for the whole text: the document is laid out once at its end instead
        // of after every change of format, which made a body of many short runs quadratic.
        cursor.beginEditBlock();
        while (pos < src.size()) {
            const QChar c = src[pos++];
            switch (c.unicode()) {
            case u'{':
                pendingSkip = 0;
                // Groups nested past any real document share the deepest state.
                if (stack.size() < kMaxGroups)
                    stack.push_back(stack.back());
                else
                    ++groupsBeyond;
                break;
            case u'}':
                pendingSkip = 0;
                // Groups that got no state of their own are closed first, which keeps each pop
                // paired with its push. The stack starts with one state, so with a limit of 200
                // the 200th nested group is the first to be counted here.
                if (groupsBeyond > 0)
                    --groupsBeyond;
                else
                    endGroup();
                break;
            case u'\\':
                control();
                break;
            // Line breaks in the source are only layout of the file; a new paragraph comes from
            // "\par" or from a backslash before the line break.
            case u'\r':
            case u'\n':
            case u'\0':
                break;
            default:
                character(c);
                break;
            }
        }
        // The last paragraph has no "\par" after it, so its text and its format are still
        // outstanding here.
        flush();
        finishParagraph();
        cursor.endEditBlock();
    }

private:
    static constexpr qsizetype kMaxGroups = 200;
    qsizetype groupsBeyond = 0;

    using Destination = CharState::Destination;

    CharState &state() { return stack.back(); }

    void endGroup()
    {
        // Looks at the state of the group that closes, so this must come before the pop. In "{\f2
        // Arial}" the name is stored here; in "{\f2 Arial;}" the semicolon has stored it and left
        // the name empty. A name already stored for that number is kept.
        if (state().destination == Destination::FontTable && !fontName.trimmed().isEmpty() &&
            tableFont >= 0 && !fonts.contains(tableFont)) {
            // A font entry whose ";" is missing still names its font.
            fonts.insert(tableFont, fontName.trimmed());
        }
        // Only a font group clears the name. A skipped group inside an entry, as in
        // "{\f0{\*\panose 02}Arial;}", leaves it alone.
        if (state().destination == Destination::FontTable)
            fontName.clear();
        if (stack.size() > 1)
            stack.pop_back();
    }

    // A character of the source, in whatever destination is current.
    void character(QChar c)
    {
        // The stand-ins after "\uN" are skipped in a font name as in the text.
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        switch (state().destination) {
        case Destination::Text:
            append(c);
            break;
        case Destination::FontTable:
            if (c == u';') {
                if (tableFont >= 0)
                    fonts.insert(tableFont, fontName.trimmed());
                fontName.clear();
            } else if (c.unicode() >= 0x20) {
                // Control characters are no part of a name, as they are none of the text.
                fontName += c;
            }
            break;
        case Destination::ColourTable:
            if (c == u';') {
                // A semicolon with no component before it adds an invalid colour, which holds the
                // place of the default. In "{\colortbl ;\red255\green0\blue0;}" the red thus gets
                // index 1, the number "\cf1" refers to.
                colours << (colourGiven ? QColor(red, green, blue) : QColor());
                red = green = blue = 0;
                colourGiven = false;
            }
            break;
        case Destination::Skip:
            break;
        }
    }

    // Sets only what the source gives. An unknown font, a colour index outside the table or a size
    // of 0 leaves its property unset, so the default of the document applies.
    QTextCharFormat currentFormat()
    {
        const CharState &s = state();
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setFontUnderline(s.underline);
        const int font = s.font >= 0 ? s.font : defaultFont;
        if (fonts.contains(font) && !fonts.value(font).isEmpty())
            f.setFontFamilies(QStringList{fonts.value(font)});
        // RTF counts in half points: "\fs21" gives 10.5 points.
        if (s.halfPoints > 0)
            f.setFontPointSize(s.halfPoints / 2.0);
        if (s.colour > 0 && s.colour < colours.size() && colours[s.colour].isValid())
            f.setForeground(colours[s.colour]);
        return f;
    }

    void append(QChar c)
    {
        // Control characters and embedded objects have no place in a message, and the writer
        // leaves them out: they are dropped as they are read, so a body reads alike both times.
        if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::ObjectReplacementCharacter)
            return;
        // The format is worked out when a character arrives, not when a keyword does, so "\b\b0"
        // with no text between makes no run of its own.
        const QTextCharFormat f = currentFormat();
        if (!pending.isEmpty() && f != pendingFormat)
            flush();
        pendingFormat = f;
        pending += c;
    }

    void flush()
    {
        if (pending.isEmpty())
            return;
        // Inserts at the cursor's current paragraph, so the gathered text must go in before a new
        // block is begun.
        cursor.insertText(pending, pendingFormat);
        pending.clear();
    }

    // Gives the paragraph that ends its alignment and list.
    void finishParagraph()
    {
        // Applies to the block the cursor stands in, and so has to run before insertBlock moves
        // on. An indent of 720 twips becomes 48 pixels for plain text, but 0 for a bullet; a
        // bullet at 1080 keeps (1080 - 720) / 15 = 24 pixels.
        QTextBlockFormat alignment;
        alignment.setAlignment(paragraph.alignment);
        // A bullet's list indents it already; only what lies beyond that is the paragraph's.
        const int left = paragraph.bullet ? std::max(0, paragraph.leftIndent - kBulletIndent)
                                          : paragraph.leftIndent;
        alignment.setLeftMargin(left / double(kTwipsPerPixel));
        alignment.setRightMargin(std::max(0, paragraph.rightIndent) / double(kTwipsPerPixel));
        alignment.setTextIndent(paragraph.bullet ? 0
                                                 : paragraph.firstIndent / double(kTwipsPerPixel));
        cursor.mergeBlockFormat(alignment);
        if (paragraph.bullet) {
            // Bullets that follow each other join one list. A paragraph without a bullet clears
            // the pointer, so the next bullet after it starts a new list.
            if (bulletList) {
                bulletList->add(cursor.block());
            } else {
                QTextListFormat format;
                format.setStyle(QTextListFormat::ListDisc);
                bulletList = cursor.createList(format);
            }
        } else {
            bulletList = nullptr;
        }
    }

    void paragraphBreak()
    {
        // A break inside a font table, a colour table or a skipped group is no paragraph of the
        // text.
        if (state().destination != Destination::Text)
            return;
        flush();
        finishParagraph();
        // The new block starts with empty formats, so it takes neither margins nor list membership
        // from the one before; finishParagraph gives it its own when it ends.
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }

    void control()
    {
        // The backslash has been read already, so pos is at the character after it. A backslash
        // that ends the source is dropped.
        if (pos >= src.size())
            return;
        const QChar c = src[pos];
        const bool asciiLetter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!asciiLetter) {
            ++pos;
            symbol(c);
            return;
        }
        // A control word is a run of ASCII letters, then an optional signed number, then at most
        // one space. What follows belongs to the text.
        const qsizetype start = pos;
        while (pos < src.size() &&
               ((src[pos] >= u'a' && src[pos] <= u'z') || (src[pos] >= u'A' && src[pos] <= u'Z')))
            ++pos;
        const QString word = src.mid(start, pos - start);
        bool hasParam = false;
        qint64 param = 0;
        if (pos < src.size() && (src[pos] == u'-' || src[pos].isDigit())) {
            const bool negative = src[pos] == u'-';
            if (negative)
                ++pos;
            int digits = 0;
            while (pos < src.size() && src[pos] >= u'0' && src[pos] <= u'9') {
                // Longer numbers are no RTF; they are read as the largest we take.
                if (digits < 10)
                    param = param * 10 + (src[pos].unicode() - u'0');
                ++digits;
                ++pos;
            }
            hasParam = digits > 0;
            // Ten digits fit in 64 bits, and the cap makes the result fit an int with either sign:
            // "99999999999" is first read as 9999999999 and then becomes 2147483647.
            param = std::min<qint64>(param, 0x7FFFFFFF);
            if (negative)
                param = -param;
        }
        // This one space ends the word and is not text; in "\b  x" the second space is shown.
        if (pos < src.size() && src[pos] == u' ')
            ++pos;
        keyword(word, hasParam, int(param));
    }

    void symbol(QChar c)
    {
        switch (c.unicode()) {
        case u'\\':
        case u'{':
        case u'}':
            character(c);
            break;
        case u'\'': {
            if (pos + 2 > src.size()) {
                pos = src.size(); // cut off inside the escape
                break;
            }
            bool ok = false;
            const uint code = src.mid(pos, 2).toUInt(&ok, 16);
            // Two characters that are no hex number are not consumed; they are read on as ordinary
            // source.
            if (ok) {
                pos += 2;
                character(fromCp1252(uchar(code)));
            }
            break;
        }
        case u'~':
            character(QChar(0x00A0));
            break;
        case u'_':
            character(QChar(0x2011));
            break;
        // Marks the group as one to ignore if unknown. Here it is skipped whatever word follows,
        // though keyword() still looks inside for "\bin" and the bullet word.
        case u'*':
            state().destination = Destination::Skip;
            break;
        case u'\r':
        case u'\n':
            paragraphBreak();
            break;
        default: // "\-", "\:", "\|" and the unknown
            break;
        }
    }

    void keyword(const QString &word, bool hasParam, int param)
    {
        // Groups whose content is not body text. "pntext" and "listtext" hold a ready-made bullet
        // or number for readers without lists; showing them would double the bullet the list
        // draws.
        static const QStringList skipped = {QStringLiteral("stylesheet"),
                                            QStringLiteral("info"),
                                            QStringLiteral("pict"),
                                            QStringLiteral("object"),
                                            QStringLiteral("header"),
                                            QStringLiteral("headerl"),
                                            QStringLiteral("headerr"),
                                            QStringLiteral("headerf"),
                                            QStringLiteral("footer"),
                                            QStringLiteral("footerl"),
                                            QStringLiteral("footerr"),
                                            QStringLiteral("footerf"),
                                            QStringLiteral("footnote"),
                                            QStringLiteral("fldinst"),
                                            QStringLiteral("themedata"),
                                            QStringLiteral("listtable"),
                                            QStringLiteral("generator"),
                                            QStringLiteral("xmlnstbl"),
                                            QStringLiteral("rsidtbl"),
                                            QStringLiteral("latentstyles"),
                                            QStringLiteral("datastore"),
                                            QStringLiteral("listoverridetable"),
                                            QStringLiteral("pntext"),
                                            QStringLiteral("listtext"),
                                            QStringLiteral("pn"),
                                            QStringLiteral("filetbl"),
                                            QStringLiteral("revtbl"),
                                            QStringLiteral("userprops"),
                                            QStringLiteral("colorschememapping")};
        // A toggle without a number switches on: "\b" and "\b1" give bold, "\b0" ends it.
        const bool on = !hasParam || param != 0;
        // A reference into the stack, so nothing below may push or pop a group while it is in use.
        CharState &s = state();
        if (word != QLatin1String("u"))
            pendingSkip = 0;

        // Has to come before the test for skipped groups, as such data mostly stands inside a
        // picture. A brace among the raw bytes would otherwise open or close a group. A missing or
        // negative count jumps over nothing.
        if (word == QLatin1String("bin")) {
            // Raw bytes follow, whatever they look like.
            pos = std::min<qsizetype>(src.size(), pos + std::max(0, param));
            return;
        }
        if (s.destination == Destination::Skip) {
            // Nothing of a skipped group is shown; its paragraph numbering may say "bullet".
            if (word == QLatin1String("pnlvlblt"))
                paragraph.bullet = true;
            return;
        }
        // The words that open a destination are tested first, whatever the current one is. After
        // them the font and colour tables take the remaining words, so formatting inside a table
        // does not touch the text.
        if (word == QLatin1String("fonttbl")) {
            s.destination = Destination::FontTable;
        } else if (word == QLatin1String("colortbl")) {
            s.destination = Destination::ColourTable;
        } else if (skipped.contains(word)) {
            // Changes only the state of the current group; its closing brace brings the text back.
            s.destination = Destination::Skip;
        } else if (s.destination == Destination::FontTable) {
            if (word == QLatin1String("f") && hasParam) {
                // Names the entry that the following characters belong to; anything gathered
                // before the number is dropped.
                tableFont = param;
                fontName.clear();
            } else if (word == QLatin1String("u") && hasParam) {
                // A font name of other letters than the code page's, as the writer writes it.
                character(QChar(char16_t(param < 0 ? param + 65536 : param)));
                pendingSkip = s.unicodeSkip;
            }
        } else if (s.destination == Destination::ColourTable) {
            // The components stay until the semicolon completes the entry, and one that is not
            // given counts as 0.
            const int value = std::clamp(param, 0, 255);
            if (word == QLatin1String("red"))
                red = value, colourGiven = true;
            else if (word == QLatin1String("green"))
                green = value, colourGiven = true;
            else if (word == QLatin1String("blue"))
                blue = value, colourGiven = true;
        } else if (word == QLatin1String("deff") && hasParam) {
            defaultFont = param;
        } else if (word == QLatin1String("par") || word == QLatin1String("sect") ||
                   word == QLatin1String("page")) {
            paragraphBreak();
        } else if (word == QLatin1String("pard")) {
            paragraph = ParagraphState();
        } else if (word == QLatin1String("ql")) {
            paragraph.alignment = Qt::AlignLeft;
        } else if (word == QLatin1String("qc")) {
            paragraph.alignment = Qt::AlignHCenter;
        } else if (word == QLatin1String("qr")) {
            paragraph.alignment = Qt::AlignRight;
        } else if (word == QLatin1String("qj")) {
            paragraph.alignment = Qt::AlignJustify;
        } else if (word == QLatin1String("fi") && hasParam) {
            // The limit is 22 inches, or 2112 pixels, on either side. A first line may stand left
            // of its paragraph; the left and right indents below are not taken under 0.
            paragraph.firstIndent = std::clamp(param, -31680, 31680);
        } else if (word == QLatin1String("li") && hasParam) {
            paragraph.leftIndent = std::clamp(param, 0, 31680);
        } else if (word == QLatin1String("ri") && hasParam) {
            paragraph.rightIndent = std::clamp(param, 0, 31680);
        } else if (word == QLatin1String("ls")) {
            // A list of another writer; its numbers are lost, its items are kept as bullets.
            paragraph.bullet = true;
        } else if (word == QLatin1String("line")) {
            character(QChar::LineSeparator);
        } else if (word == QLatin1String("tab")) {
            character(QLatin1Char('\t'));
        } else if (word == QLatin1String("plain")) {
            s.bold = s.italic = s.underline = false;
            s.font = -1;
            s.halfPoints = 0;
            s.colour = 0;
        } else if (word == QLatin1String("b")) {
            s.bold = on;
        } else if (word == QLatin1String("i")) {
            s.italic = on;
        } else if (word == QLatin1String("ul") || word == QLatin1String("uld") ||
                   word == QLatin1String("uldb") || word == QLatin1String("ulw") ||
                   word == QLatin1String("uldash") || word == QLatin1String("ulwave") ||
                   word == QLatin1String("ulth")) {
            s.underline = on;
        } else if (word == QLatin1String("ulnone")) {
            s.underline = false;
        } else if (word == QLatin1String("f") && hasParam) {
            s.font = param;
        } else if (word == QLatin1String("fs")) {
            // Takes 1 to 3275 half points, at most 1637.5 points; any other value falls back to
            // the size of the document.
            s.halfPoints = hasParam && param > 0 && param < 3276 ? param : 0;
        } else if (word == QLatin1String("cf")) {
            s.colour = hasParam && param > 0 ? param : 0;
        } else if (word == QLatin1String("uc")) {
            s.unicodeSkip = std::clamp(param, 0, 10);
        } else if (word == QLatin1String("u") && hasParam) {
            // RTF writes a UTF-16 unit as a signed 16-bit number, so the upper half comes
            // negative: -10179 + 65536 = 55357, or 0xD83D. A character beyond 0xFFFF comes as two
            // such words, and its halves are joined in the gathered text.
            character(QChar(char16_t(param < 0 ? param + 65536 : param)));
            pendingSkip = s.unicodeSkip;
        } else if (word == QLatin1String("lquote")) {
            character(QChar(0x2018));
        } else if (word == QLatin1String("rquote")) {
            character(QChar(0x2019));
        } else if (word == QLatin1String("ldblquote")) {
            character(QChar(0x201C));
        } else if (word == QLatin1String("rdblquote")) {
            character(QChar(0x201D));
        } else if (word == QLatin1String("endash")) {
            character(QChar(0x2013));
        } else if (word == QLatin1String("emdash")) {
            character(QChar(0x2014));
        } else if (word == QLatin1String("bullet")) {
            character(QChar(0x2022));
        }
        // Any other word is a property we do not keep; the text around it is shown.
    }

    const QString &src;
    qsizetype pos = 0;
    QTextDocument &doc;
    QTextCursor cursor;
    QVector<CharState> stack;
    ParagraphState paragraph;
    // Owned by the document; null when the paragraph before was no bullet.
    QTextList *bulletList = nullptr;
    int pendingSkip = 0;
    // Text not yet in the document, all of it in pendingFormat.
    QString pending;
    QTextCharFormat pendingFormat;

    QHash<int, QString> fonts;
    // The font for text without a "\f"; -1 matches no entry, so no family is set.
    int defaultFont = -1;
    int tableFont = -1;
    QString fontName;
    QList<QColor> colours;
    int red = 0, green = 0, blue = 0;
    // Tells a black entry, with its components given as 0, from an empty one.
    bool colourGiven = false;
};

// ---------------------------------------------------------------------------------------------
// Writing

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u == u'\t') {
            // The space ends the word and is eaten by the reader; without it a following "le"
            // would make the word "\table".
            out += QLatin1String("\\tab ");
        } else if (u == QChar::LineSeparator) {
            out += QLatin1String("\\line ");
        } else if (u == 0x00A0) {
            out += QLatin1String("\\~");
        } else if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter) {
            // Control characters and embedded objects have no place in a message.
        } else if (const int code = toCp1252(c); code >= 0) {
            // Always two hex digits, as the reader takes exactly two: é becomes "\'e9".
            out += QStringLiteral("\\'%1").arg(code, 2, 16, QLatin1Char('0'));
        } else {
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
    return out;
}

QString familyOf(const QTextCharFormat &format, const QString &defaultFamily)
{
    // Only the first family of a list is kept, since an RTF font entry here carries one name.
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return defaultFamily;
}

bool hasColour(const QTextCharFormat &format)
{
    return format.hasProperty(QTextFormat::ForegroundBrush) &&
           format.foreground().style() != Qt::NoBrush;
}

// The character format in force at the current point of the output. It carries on across
// paragraphs, because "\pard" resets paragraph properties only and no "\plain" is written.
struct WrittenState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int font = 0;
    int halfPoints = 0;
    int colour = 0;
};

bool isBullet(const QTextBlock &block)
{
    // A list of whatever style counts, so numbered items are written as bullets too.
    return block.textList() != nullptr;
}

} // namespace

void RtfDocument::read(const QString &rtf, QTextDocument &document)
{
    RtfReader(rtf, document).run();
}

QString RtfDocument::write(const QTextDocument &document)
{
    const QString defaultFamily = document.defaultFont().family();
    // A font sized in pixels reports a point size of -1; 10 points stand in for it.
    const qreal defaultSize =
        document.defaultFont().pointSizeF() > 0 ? document.defaultFont().pointSizeF() : 10;
    // The default family must come first: "\deff0", the "\f0" of the head and the initial
    // WrittenState all mean index 0.
    QStringList fonts{defaultFamily};
    QList<QColor> colours;
    // The tables stand ahead of the text in the output, so every font and colour must be known
    // before the first paragraph is written.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QString family = familyOf(f, defaultFamily);
            if (!fonts.contains(family))
                fonts << family;
            if (hasColour(f)) {
                const QColor c = f.foreground().color();
                if (!colours.contains(c))
                    colours << c;
            }
        }
    }

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl");
    for (qsizetype i = 0; i < fonts.size(); ++i)
        out += QStringLiteral("{\\f%1\\fnil %2;}").arg(i).arg(escaped(fonts[i]));
    out += u'}';
    if (!colours.isEmpty()) {
        // The empty first entry is the default colour, so the first collected colour has index 1;
        // the "+ 1" further down matches this.
        out += QStringLiteral("{\\colortbl ;");
        for (const QColor &c : colours)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;")
                       .arg(c.red())
                       .arg(c.green())
                       .arg(c.blue());
        out += u'}';
    }
    WrittenState written;
    // Must equal the "\fs" written next, since later sizes are written only where they differ from
    // it. A default of 10 points gives "\fs20".
    written.halfPoints = qRound(defaultSize * 2);
    out += QStringLiteral("\r\n\\uc1\\f0\\fs%1").arg(written.halfPoints);

    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Stands between paragraphs and not after the last, where the reader would make one more,
        // empty paragraph of it.
        if (!first)
            out += QLatin1String("\\par\r\n");
        first = false;
        // Clears what the paragraph before has set, so an indent of 0 need not be written.
        out += QLatin1String("\\pard");
        const QTextBlockFormat paragraphFormat = block.blockFormat();
        const int left = qRound(paragraphFormat.leftMargin() * kTwipsPerPixel);
        const int right = qRound(paragraphFormat.rightMargin() * kTwipsPerPixel);
        // Inside this loop body the name now means the first-line indent; the flag of the same
        // name outside has done its work above.
        const int first = qRound(paragraphFormat.textIndent() * kTwipsPerPixel);
        if (isBullet(block)) {
            // The first group is the bullet as text for readers without lists, the second the list
            // itself. RtfReader shows neither, but takes the bullet from "\pnlvlblt".
            out += QLatin1String("{\\pntext\\f0\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0"
                                 "{\\pntxtb\\'B7}}");
            // Adds what the reader subtracts: a margin of 24 pixels is 360 twips, written as
            // "\li1080" and read back as 24 pixels.
            out += QStringLiteral("\\fi%1\\li%2").arg(kBulletHanging).arg(kBulletIndent + left);
        } else {
            if (first != 0)
                out += QStringLiteral("\\fi%1").arg(first);
            if (left != 0)
                out += QStringLiteral("\\li%1").arg(left);
        }
        if (right != 0)
            out += QStringLiteral("\\ri%1").arg(right);
        const Qt::Alignment a = paragraphFormat.alignment() & Qt::AlignHorizontal_Mask;
        out += a & Qt::AlignHCenter   ? QLatin1String("\\qc")
               : a & Qt::AlignRight   ? QLatin1String("\\qr")
               : a & Qt::AlignJustify ? QLatin1String("\\qj")
                                      : QLatin1String("\\ql");
        // True when the output ends in a control word, which needs a space before text. A space
        // written without such a word before it would itself show up in the text.
        bool delimit = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            WrittenState next;
            // RTF has only bold or not: weights from DemiBold up are written as bold and come back
            // as plain Bold.
            next.bold = f.fontWeight() >= QFont::DemiBold;
            next.italic = f.fontItalic();
            next.underline = f.fontUnderline();
            next.font = int(fonts.indexOf(familyOf(f, defaultFamily)));
            next.halfPoints = qRound((f.fontPointSize() > 0 ? f.fontPointSize() : defaultSize) * 2);
            next.colour = hasColour(f) ? int(colours.indexOf(f.foreground().color())) + 1 : 0;
            QString words;
            if (next.bold != written.bold)
                words += next.bold ? QLatin1String("\\b") : QLatin1String("\\b0");
            if (next.italic != written.italic)
                words += next.italic ? QLatin1String("\\i") : QLatin1String("\\i0");
            if (next.underline != written.underline)
                words += next.underline ? QLatin1String("\\ul") : QLatin1String("\\ulnone");
            if (next.font != written.font)
                words += QStringLiteral("\\f%1").arg(next.font);
            if (next.halfPoints != written.halfPoints)
                words += QStringLiteral("\\fs%1").arg(next.halfPoints);
            if (next.colour != written.colour)
                words += QStringLiteral("\\cf%1").arg(next.colour);
            // Holds even if the fragment turns out to have no text, since its words are written
            // all the same and delimit stays true for the next one.
            written = next;
            if (!words.isEmpty()) {
                out += words;
                delimit = true;
            }
            const QString text = escaped(fragment.text());
            if (text.isEmpty())
                continue;
            if (delimit)
                out += u' ';
            delimit = false;
            out += text;
        }
    }
    out += QLatin1String("}");
    return out;
}

void RtfDocument::setBody(const QString &body, QTextDocument &document)
{
    // Only a body that begins with exactly these five characters is read as RTF; with a blank in
    // front it is shown as plain text, codes and all.
    if (body.left(5) == QLatin1String("{\\rtf"))
        read(body, document);
    else
        document.setPlainText(body);
}

QString RtfDocument::fromCodePage1252(const QByteArray &bytes)
{
    // One character for each byte, so positions in the text and in the bytes agree; an unassigned
    // byte becomes U+FFFD.
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes)
        text.append(fromCp1252(uchar(b)));
    return text;
}
