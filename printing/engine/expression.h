#pragma once

#include "printing/engine/value.h"

#include <functional>
#include <memory>
#include <optional>
#include <QDate>
#include <QSet>
#include <QString>

namespace report {

// What an expression is evaluated against.
struct EvaluationContext
{
    // The value of a name; nullopt for a name that nothing defines (it then counts as empty).
    std::function<std::optional<Value>(const QString &name)> lookup;
    int page = 1;
    QDate today = QDate::currentDate();
    // Names that had no value, for the caller's return code.
    QSet<QString> *unknownNames = nullptr;
};

// The small expression language of templates: names (bare, or in [brackets] when they hold
// blanks or other signs), text in '...' or "...", numbers, + - * / &, comparisons, and/or/not and
// the functions If, Empty, FormatDate, FormatNumber, Page and Today. See TEMPLATE_FORMAT.md.
class Expression
{
public:
    Expression() = default;

    // Throws ExpressionError with a Danish message on a syntax error. An empty source gives an
    // empty expression.
    static Expression parse(const QString &source);
    bool isEmpty() const { return !root; }
    QString source() const { return text; }

    Value evaluate(const EvaluationContext &context) const;
    // An empty expression evaluates to `whenEmpty`.
    bool isTrue(const EvaluationContext &context, bool whenEmpty = true) const;
    // Every name the expression mentions.
    QStringList names() const;

    struct Node;

private:
    QString text;
    std::shared_ptr<const Node> root;
};

class ExpressionError : public std::runtime_error
{
public:
    explicit ExpressionError(const QString &message)
        : std::runtime_error(message.toStdString())
        , msg(message)
    {}
    QString message() const { return msg; }

private:
    QString msg;
};

// A name as an expression writes it: bare when it is made of letters, digits, "_", "." and "@",
// else in brackets.
QString quoteName(const QString &name);

} // namespace report
