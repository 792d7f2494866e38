/*
 * Turns the text of a formula into a tree and computes its value for a given set of data. Parser
 * reads the text one token at a time and builds the nodes, throwing ExpressionError at the first
 * fault. The finished tree is only read: evaluateNode walks it for an evaluation and takes names,
 * page number and date from the EvaluationContext. Blank text gives an Expression without a tree,
 * which evaluates to an empty Value. Arithmetic on operands that are no numbers also gives an
 * empty Value instead of an error, and unknown names are noted in the context.
 */
#include "printing/engine/expression.h"

#include <QLocale>
#include <vector>

namespace report {

// One step of the formula; op decides which fields count. A Literal uses literal, a Name uses
// name, a Call uses name in lower case and args, and the operators use args alone: one for Negate
// and Not, two for the others.
struct Expression::Node
{
    enum class Op {
        Literal,
        Name,
        Call,
        Negate,
        Not,
        And,
        Or,
        Add,
        Subtract,
        Multiply,
        Divide,
        Concat,
        Equal,
        NotEqual,
        Less,
        LessEqual,
        Greater,
        GreaterEqual
    };
    Op op = Op::Literal;
    Value literal;
    QString name; // of a name or a function
    std::vector<std::shared_ptr<const Node>> args;
    int depth = 1; // of the tree below and including this node
};

namespace {

using Node = Expression::Node;

// A template comes from the shared database and is printed by every school: these bounds keep a
// text of any shape from running the parser, the evaluator or the freeing of its tree out of
// stack.
constexpr qsizetype kMaxLength = 20000;
// Bounds both the height of the tree and the parser's own recursion. A sum of 200 terms is 200
// levels high and passes; one more term throws.
constexpr int kMaxDepth = 200;
using NodePtr = std::shared_ptr<const Node>;

enum class Tok { End, Name, Text, Number, Op, LParen, RParen, Comma };

// pos is the index of the token's first character, including a quote or bracket that text leaves
// out. Error messages and the bracket test in parsePrimary depend on it.
struct Token
{
    Tok kind = Tok::End;
    QString text;
    qsizetype pos = 0;
};

// QChar::isDigit would also accept the digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Letters of any alphabet count, so æ, ø and å need no brackets.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@');
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') ||
           c == QLatin1Char('@');
}

// Recursive descent with one token of lookahead: tok is the token not yet used, and advance()
// replaces it. From loosest to tightest the levels are or, and, not, comparison, then + - &, then
// * /, then the minus sign, with one method a level. The source is held by reference and must
// outlive the parser.
class Parser
{
public:
    explicit Parser(const QString &source)
        : src(source)
    {
        advance();
    }

    NodePtr parseAll()
    {
        if (src.size() > kMaxLength)
            throw ExpressionError(QStringLiteral("Udtrykket er for langt (%1 tegn, højst %2).")
                                      .arg(src.size())
                                      .arg(kMaxLength));
        NodePtr n = parseOr();
        // parseOr stops at the first token it cannot use. Without this test "a b" would pass as a,
        // and the rest would be dropped silently.
        if (tok.kind != Tok::End)
            fail(QStringLiteral("uventet \"%1\"").arg(tok.text));
        return n;
    }

private:
    // The position is that of the current token, counted from 1: "1 + + 2" is reported at
    // character 5, since a term cannot begin with a plus.
    [[noreturn]] void fail(const QString &what) const
    {
        throw ExpressionError(QStringLiteral("Fejl i udtrykket \"%1\" ved tegn %2: %3.")
                                  .arg(src)
                                  .arg(tok.pos + 1)
                                  .arg(what));
    }

    void advance()
    {
        while (pos < src.size() && src[pos].isSpace())
            ++pos;
        // The start is stored before anything is read, so that a failure below points to the
        // beginning of the token. At the end of the text the fresh token, whose kind is End, is
        // the answer.
        tok = Token();
        tok.pos = pos;
        if (pos >= src.size())
            return;
        const QChar c = src[pos];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++pos;
            QString text;
            for (;;) {
                if (pos >= src.size())
                    fail(QStringLiteral("teksten slutter ikke"));
                if (src[pos] == c) {
                    // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
                    // The other kind of quote needs no doubling.
                    if (pos + 1 < src.size() && src[pos + 1] == c) {
                        text += c;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                text += src[pos++];
            }
            tok.kind = Tok::Text;
            tok.text = text;
        } else if (c == QLatin1Char('[')) {
            // Brackets allow names with spaces or signs, which would otherwise split into several
            // tokens.
            const qsizetype end = src.indexOf(QLatin1Char(']'), pos + 1);
            if (end < 0)
                fail(QStringLiteral("navnet slutter ikke med ]"));
            tok.kind = Tok::Name;
            tok.text = src.mid(pos + 1, end - pos - 1).trimmed();
            pos = end + 1;
            if (tok.text.isEmpty())
                fail(QStringLiteral("tomt navn"));
        } else if (isAsciiDigit(c)) {
            const qsizetype start = pos;
            while (pos < src.size() && isAsciiDigit(src[pos]))
                ++pos;
            // The point belongs to the number only when a digit follows: 12.5 is one token, while
            // in "12." the number ends at 12 and the point is then refused as an unknown
            // character.
            if (pos + 1 < src.size() && src[pos] == QLatin1Char('.') &&
                isAsciiDigit(src[pos + 1])) {
                ++pos;
                while (pos < src.size() && isAsciiDigit(src[pos]))
                    ++pos;
            }
            tok.kind = Tok::Number;
            tok.text = src.mid(start, pos - start);
            // Tested here so that parsePrimary can convert the same text and dereference the
            // result without a test.
            if (!db::Decimal::fromString(tok.text))
                fail(QStringLiteral("tallet %1 har for mange cifre").arg(tok.text));
        } else if (isNameStart(c)) {
            const qsizetype start = pos;
            while (pos < src.size() && isNamePart(src[pos]))
                ++pos;
            tok.kind = Tok::Name;
            tok.text = src.mid(start, pos - start);
        } else if (c == QLatin1Char('(')) {
            ++pos;
            tok.kind = Tok::LParen;
            tok.text = c;
        } else if (c == QLatin1Char(')')) {
            ++pos;
            tok.kind = Tok::RParen;
            tok.text = c;
        } else if (c == QLatin1Char(',')) {
            ++pos;
            tok.kind = Tok::Comma;
            tok.text = c;
        } else {
            // The first match wins, so the operators of two characters must come first; otherwise
            // "<=" would be read as "<" and a stray "=".
            static const QStringList ops = {
                QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                QStringLiteral(">="), QStringLiteral("="),  QStringLiteral("<"),
                QStringLiteral(">"),  QStringLiteral("+"),  QStringLiteral("-"),
                QStringLiteral("*"),  QStringLiteral("/"),  QStringLiteral("&")};
            for (const QString &op : ops) {
                if (src.mid(pos, op.size()) == op) {
                    pos += op.size();
                    tok.kind = Tok::Op;
                    tok.text = op;
                    return;
                }
            }
            fail(QStringLiteral("ukendt tegn \"%1\"").arg(c));
        }
    }

    bool isKeyword(const char *word) const
    {
        return tok.kind == Tok::Name &&
               tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    bool isOp(const char *op) const { return tok.kind == Tok::Op && tok.text == QLatin1String(op); }

    NodePtr binary(Node::Op op, NodePtr a, NodePtr b) const
    {
        auto n = std::make_shared<Node>();
        n->op = op;
        n->args = {std::move(a), std::move(b)};
        return withDepth(std::move(n));
    }

    // A chain of terms ("1+1+1...") is parsed in a loop but makes as deep a tree as nesting does.
    NodePtr withDepth(std::shared_ptr<Node> n) const
    {
        // A leaf has depth 1, so 1+2 gets 2 and 1+2+3 gets 3. The children must be complete by
        // now, because their depth is read once and not followed later.
        for (const NodePtr &a : n->args)
            n->depth = std::max(n->depth, a->depth + 1);
        if (n->depth > kMaxDepth)
            tooDeep();
        return n;
    }

    [[noreturn]] void tooDeep() const
    {
        throw ExpressionError(
            QStringLiteral("Udtrykket er for dybt sammensat (højst %1 niveauer).").arg(kMaxDepth));
    }

    // Counts the parser's own nesting: parentheses and signs add no node of their own.
    struct Nesting
    {
        explicit Nesting(const Parser &p)
            : parser(p)
        {
            if (++parser.nesting > kMaxDepth)
                parser.tooDeep();
        }
        // Counting down on the way out keeps parentheses side by side, as in (1)+(2), from adding
        // up; only those inside one another do.
        ~Nesting() { --parser.nesting; }
        const Parser &parser;
    };

    // Each operand is a whole parseAnd, so "a or b and c" becomes a or (b and c).
    NodePtr parseOr()
    {
        NodePtr left = parseAnd();
        while (isKeyword("or")) {
            advance();
            left = binary(Node::Op::Or, left, parseAnd());
        }
        return left;
    }

    NodePtr parseAnd()
    {
        NodePtr left = parseNot();
        while (isKeyword("and")) {
            advance();
            left = binary(Node::Op::And, left, parseNot());
        }
        return left;
    }

    // Lies above comparison, so "not a = b" negates the comparison and not a. It calls itself for
    // "not not a", which is why the nesting is counted.
    NodePtr parseNot()
    {
        if (isKeyword("not")) {
            const Nesting nested(*this);
            advance();
            auto n = std::make_shared<Node>();
            n->op = Node::Op::Not;
            n->args = {parseNot()};
            return withDepth(std::move(n));
        }
        return parseComparison();
    }

    NodePtr parseComparison()
    {
        NodePtr left = parseAdditive();
        const struct
        {
            const char *text;
            Node::Op op;
        } ops[] = {{"=", Node::Op::Equal},        {"<>", Node::Op::NotEqual},
                   {"!=", Node::Op::NotEqual},    {"<", Node::Op::Less},
                   {"<=", Node::Op::LessEqual},   {">", Node::Op::Greater},
                   {">=", Node::Op::GreaterEqual}};
        // At most one comparison is taken: in "1 < 2 < 3" the second < is left over, and parseAll
        // refuses it.
        for (const auto &o : ops) {
            if (isOp(o.text)) {
                advance();
                return binary(o.op, left, parseAdditive());
            }
        }
        return left;
    }

    // & binds as strongly as + and -, and the loop groups from the left: 'a' & 1 + 2 is ('a' & 1)
    // + 2, which joins texts and never adds 1 and 2.
    NodePtr parseAdditive()
    {
        NodePtr left = parseMultiplicative();
        for (;;) {
            if (isOp("+")) {
                advance();
                left = binary(Node::Op::Add, left, parseMultiplicative());
            } else if (isOp("-")) {
                advance();
                left = binary(Node::Op::Subtract, left, parseMultiplicative());
            } else if (isOp("&")) {
                advance();
                left = binary(Node::Op::Concat, left, parseMultiplicative());
            } else {
                return left;
            }
        }
    }

    // Grouping from the left matters for division: 8 / 4 / 2 is (8 / 4) / 2 = 1, not 4.
    NodePtr parseMultiplicative()
    {
        NodePtr left = parseUnary();
        for (;;) {
            if (isOp("*")) {
                advance();
                left = binary(Node::Op::Multiply, left, parseUnary());
            } else if (isOp("/")) {
                advance();
                left = binary(Node::Op::Divide, left, parseUnary());
            } else {
                return left;
            }
        }
    }

    NodePtr parseUnary()
    {
        if (isOp("-")) {
            const Nesting nested(*this);
            advance();
            auto n = std::make_shared<Node>();
            n->op = Node::Op::Negate;
            n->args = {parseUnary()};
            return withDepth(std::move(n));
        }
        return parsePrimary();
    }

    NodePtr parsePrimary()
    {
        auto n = std::make_shared<Node>();
        switch (tok.kind) {
        case Tok::Text:
            n->literal = Value::text(tok.text);
            advance();
            return n;
        case Tok::Number:
            n->literal = Value::number(*db::Decimal::fromString(tok.text));
            advance();
            return n;
        case Tok::LParen: {
            const Nesting nested(*this);
            advance();
            NodePtr inner = parseOr();
            if (tok.kind != Tok::RParen)
                fail(QStringLiteral("mangler )"));
            advance();
            return inner;
        }
        case Tok::Name: {
            // The token's text has lost its brackets, so the source is asked, and this must happen
            // before advance() replaces tok. A bracketed name is not taken as a function or a
            // truth value: [true] looks up data.
            const bool bracketed = src[tok.pos] == QLatin1Char('[');
            const QString name = tok.text;
            advance();
            // Only a parenthesis makes a call: page() is the page number, while page alone is a
            // name to look up.
            if (!bracketed && tok.kind == Tok::LParen) {
                const Nesting nested(*this);
                advance();
                n->op = Node::Op::Call;
                n->name = name.toLower();
                static const QStringList known = {
                    QStringLiteral("if"),         QStringLiteral("empty"),
                    QStringLiteral("formatdate"), QStringLiteral("formatnumber"),
                    QStringLiteral("page"),       QStringLiteral("today")};
                // Refused while parsing, so a misspelt function shows before any data is
                // evaluated. A function added to the list also needs its case in evaluateNode and,
                // if it takes arguments, its count in checkArity.
                if (!known.contains(n->name))
                    fail(QStringLiteral("ukendt funktion %1").arg(name));
                if (tok.kind != Tok::RParen) {
                    for (;;) {
                        n->args.push_back(parseOr());
                        if (tok.kind == Tok::Comma) {
                            advance();
                            continue;
                        }
                        break;
                    }
                }
                if (tok.kind != Tok::RParen)
                    fail(QStringLiteral("mangler )"));
                advance();
                checkArity(*n, name);
                return withDepth(std::move(n));
            }
            if (!bracketed && name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
                n->literal = Value::boolean(true);
                return n;
            }
            if (!bracketed && name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                n->literal = Value::boolean(false);
                return n;
            }
            n->op = Node::Op::Name;
            n->name = name;
            return n;
        }
        case Tok::End:
            fail(QStringLiteral("udtrykket slutter for tidligt"));
        default:
            fail(QStringLiteral("uventet \"%1\"").arg(tok.text));
        }
    }

    // evaluateNode indexes args by these counts without testing them, apart from the optional
    // third argument of if and formatnumber. The last branch is for page and today, which take
    // none.
    void checkArity(const Node &n, const QString &name) const
    {
        const qsizetype count = n.args.size();
        bool ok = true;
        if (n.name == QLatin1String("if"))
            ok = count == 2 || count == 3;
        else if (n.name == QLatin1String("empty"))
            ok = count == 1;
        else if (n.name == QLatin1String("formatdate"))
            ok = count == 2;
        else if (n.name == QLatin1String("formatnumber"))
            ok = count == 2 || count == 3;
        else
            ok = count == 0;
        if (!ok)
            throw ExpressionError(
                QStringLiteral("Fejl i udtrykket \"%1\": forkert antal argumenter til %2.")
                    .arg(src, name));
    }

    const QString &src;
    qsizetype pos = 0;
    Token tok;
    mutable int nesting = 0;
};

// An arithmetic function that gives no number yields the empty Value here, and the rest of the
// formula goes on with that.
Value textOrNumber(const std::optional<db::Decimal> &n)
{
    return n ? Value::number(*n) : Value();
}

// Answers negative, zero or positive. Numbers are tried first, then dates, truth values and at
// last text. One side of a kind is enough to try its rule, but for numbers and dates the other
// side must convert as well, or the next rule is tried. False sorts before true, and text is
// compared with regard to case.
int compareValues(const Value &a, const Value &b)
{
    using K = Value::Kind;
    const bool aNum = a.kind() == K::Number, bNum = b.kind() == K::Number;
    if (aNum || bNum) {
        const auto x = a.toNumber(), y = b.toNumber();
        if (x && y)
            return compareNumbers(*x, *y);
    }
    const bool aDate = a.kind() == K::Date || a.kind() == K::DateTime;
    const bool bDate = b.kind() == K::Date || b.kind() == K::DateTime;
    if (aDate || bDate) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        if (x.isValid() && y.isValid())
            return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.kind() == K::Boolean || b.kind() == K::Boolean)
        return int(a.isTrue()) - int(b.isTrue());
    return QString::compare(a.toText(), b.toText());
}

Value evaluateNode(const Node &n, const EvaluationContext &ctx)
{
    using Op = Node::Op;
    // Operands are computed when asked for and not beforehand; and, or and if rely on this to
    // leave a part unevaluated.
    auto arg = [&](int i) { return evaluateNode(*n.args[i], ctx); };
    switch (n.op) {
    case Op::Literal:
        return n.literal;
    case Op::Name: {
        std::optional<Value> v = ctx.lookup ? ctx.lookup(n.name) : std::nullopt;
        // An unknown name does not stop the evaluation: it counts as empty and is noted if the
        // caller supplied a set for it. Without a lookup function every name is unknown.
        if (!v) {
            if (ctx.unknownNames)
                ctx.unknownNames->insert(n.name);
            return {};
        }
        return *v;
    }
    case Op::Negate: {
        const auto x = arg(0).toNumber();
        return x ? textOrNumber(subtractNumbers(db::Decimal(0, 0), *x)) : Value();
    }
    case Op::Not:
        return Value::boolean(!arg(0).isTrue());
    // When the left side is false the right one is not evaluated, so unknown names in it are not
    // noted either. The same holds for or when its left side is true.
    case Op::And:
        return Value::boolean(arg(0).isTrue() && arg(1).isTrue());
    case Op::Or:
        return Value::boolean(arg(0).isTrue() || arg(1).isTrue());
    case Op::Add: {
        const Value a = arg(0), b = arg(1);
        using K = Value::Kind;
        // Plus adds only when both sides are numbers or empty and at least one is a number;
        // otherwise it joins texts. So 1 + 2 is 3, but '1' + '2' is "12".
        const bool numeric = (a.kind() == K::Number || a.kind() == K::Empty) &&
                             (b.kind() == K::Number || b.kind() == K::Empty) &&
                             !(a.isEmpty() && b.isEmpty());
        if (numeric)
            return textOrNumber(addNumbers(*a.toNumber(), *b.toNumber()));
        return Value::text(a.toText() + b.toText());
    }
    case Op::Concat:
        return Value::text(arg(0).toText() + arg(1).toText());
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide: {
        const auto x = arg(0).toNumber(), y = arg(1).toNumber();
        // Unlike plus, these ask whether both sides convert to a number and not what kind they
        // are.
        if (!x || !y)
            return {};
        if (n.op == Op::Subtract)
            return textOrNumber(subtractNumbers(*x, *y));
        if (n.op == Op::Multiply)
            return textOrNumber(multiplyNumbers(*x, *y));
        return textOrNumber(divideNumbers(*x, *y));
    }
    case Op::Equal:
        return Value::boolean(compareValues(arg(0), arg(1)) == 0);
    case Op::NotEqual:
        return Value::boolean(compareValues(arg(0), arg(1)) != 0);
    case Op::Less:
        return Value::boolean(compareValues(arg(0), arg(1)) < 0);
    case Op::LessEqual:
        return Value::boolean(compareValues(arg(0), arg(1)) <= 0);
    case Op::Greater:
        return Value::boolean(compareValues(arg(0), arg(1)) > 0);
    case Op::GreaterEqual:
        return Value::boolean(compareValues(arg(0), arg(1)) >= 0);
    case Op::Call: {
        if (n.name == QLatin1String("if")) {
            if (arg(0).isTrue())
                return arg(1);
            // Without a third argument a false condition gives an empty Value.
            return n.args.size() > 2 ? arg(2) : Value();
        }
        if (n.name == QLatin1String("empty")) {
            const Value v = arg(0);
            return Value::boolean(v.isEmpty() || v.toText().trimmed().isEmpty());
        }
        if (n.name == QLatin1String("formatdate")) {
            const Value v = arg(0);
            const QDateTime when = v.toDateTime();
            if (!when.isValid())
                return {};
            // A fixed locale keeps the names of days and months Danish whatever the machine is set
            // to.
            static const QLocale danish(QLocale::Danish, QLocale::Denmark);
            return Value::text(danish.toString(when, arg(1).toText()));
        }
        if (n.name == QLatin1String("formatnumber")) {
            const Value v = arg(0);
            if (v.isEmpty())
                return {};
            const auto x = v.toNumber();
            if (!x)
                return Value::text(v.toText());
            const auto decimals = arg(1).toNumber();
            // Clamped before it is narrowed to int: -3 gives 0 decimals and 250 gives 100. An
            // argument that is no number gives 0.
            const int d =
                decimals ? static_cast<int>(std::clamp<qint64>(decimals->rescaled(0).units, 0, 100))
                         : 0;
            const bool grouping = n.args.size() < 3 || arg(2).isTrue();
            return Value::text(formatNumber(*x, d, grouping));
        }
        if (n.name == QLatin1String("page"))
            return Value::number(db::Decimal(ctx.page, 0));
        // Taken from the context and not from the clock, so the caller decides which day is shown.
        if (n.name == QLatin1String("today"))
            return Value::date(ctx.today);
        return {};
    }
    }
    return {};
}

// Visits both branches of if and both sides of and and or, so it also finds names that an
// evaluation would pass over. Names come in order of first appearance, without repeats.
void collectNames(const Node &n, QStringList &out)
{
    if (n.op == Node::Op::Name && !out.contains(n.name))
        out.push_back(n.name);
    for (const auto &a : n.args)
        collectNames(*a, out);
}

} // namespace

Expression Expression::parse(const QString &source)
{
    Expression e;
    e.text = source;
    // The parser would refuse blank text as ending too early, but here it is a valid formula
    // without a tree.
    if (source.trimmed().isEmpty())
        return e;
    e.root = Parser(source).parseAll();
    return e;
}

Value Expression::evaluate(const EvaluationContext &context) const
{
    return root ? evaluateNode(*root, context) : Value();
}

bool Expression::isTrue(const EvaluationContext &context, bool whenEmpty) const
{
    // whenEmpty answers only for a missing formula; one that evaluates to an empty Value is judged
    // by Value::isTrue.
    return root ? evaluate(context).isTrue() : whenEmpty;
}

QStringList Expression::names() const
{
    QStringList out;
    if (root)
        collectNames(*root, out);
    return out;
}

// Puts brackets around a name that could not be read bare: Navn stays as it is, while Antal dage
// becomes [Antal dage].
QString quoteName(const QString &name)
{
    bool bare = !name.isEmpty() && isNameStart(name[0]);
    for (const QChar c : name)
        bare = bare && isNamePart(c);
    static const QStringList keywords = {QStringLiteral("and"), QStringLiteral("or"),
                                         QStringLiteral("not"), QStringLiteral("true"),
                                         QStringLiteral("false")};
    // A bare true or false would be read back as a truth value, in upper case as well, hence the
    // comparison in lower case.
    if (bare && keywords.contains(name.toLower()))
        bare = false;
    return bare ? name : QLatin1Char('[') + name + QLatin1Char(']');
}

} // namespace report
