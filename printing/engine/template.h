#pragma once

#include "printing/engine/expression.h"

#include <optional>
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <stdexcept>

namespace report {

// A template (a print "project") as read from our JSON format; TEMPLATE_FORMAT.md describes it.
// Sizes are millimetres, font sizes points.
struct FontSpec
{
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class HAlign { Left, Center, Right };

struct TableCell
{
    double width = 0;
    Expression value;
    HAlign align = HAlign::Left;
    FontSpec font;
};

struct TableLine
{
    Expression visible;
    FontSpec font;
    double height = 0; // the least height; a line grows with its cells' text
    bool borderTop = false;
    bool borderBottom = false;
    QColor background; // invalid: none
    QList<TableCell> cells;
};

struct ObjectDef
{
    enum class Type { Text, Rtf, Picture, Line, Rect, Table };
    Type type = Type::Text;
    QString name;
    double x = 0, y = 0, width = 0, height = 0; // a table of height 0 runs to the body's bottom
    Expression value;
    Expression visible;
    FontSpec font;
    HAlign align = HAlign::Left;
    bool wrap = true;
    bool flow = false; // text that does not fit goes on in the next page or label
    bool frame = false;
    double lineWidth = 0.2;
    std::optional<double> nextY;      // a flowing text's or a table's top after its first page
    std::optional<double> nextHeight; // a flowing text's height after its first page
    QList<TableLine> header, data, footer;
    QString dataTable; // a table's data table (the printout's LlDbAddTable); empty: any rows
};

struct Band
{
    double height = 0;
    QList<ObjectDef> objects;
};

struct LabelGrid
{
    int rows = 1;
    int columns = 1;
    double width = 0, height = 0;         // 0: the whole body
    double columnPitch = 0, rowPitch = 0; // 0: the label's size
    double left = 0, top = 0;
};

struct SumVariable
{
    QString name; // with its "@"
    Expression value;
    bool perPage = false;
};

struct UserVariable
{
    QString name; // with its "@"
    Expression value;
};

struct Template
{
    int projectType = 2; // 1 labels, 2 list
    double pageWidth = 210, pageHeight = 297;
    double marginLeft = 15, marginTop = 15, marginRight = 15, marginBottom = 15;
    FontSpec font;
    Band header, footer;
    QList<ObjectDef> objects;
    LabelGrid labels;
    QList<SumVariable> sums;
    QList<UserVariable> userVariables;

    // Throws TemplateError.
    static Template parse(const QByteArray &json);
    // Every name that an expression of the template mentions.
    QStringList names() const;
    int labelsPerPage() const { return projectType == 1 ? labels.rows * labels.columns : 1; }
    const ObjectDef *findObject(const QString &name) const;
};

class TemplateError : public std::runtime_error
{
public:
    TemplateError(int code, const QString &message)
        : std::runtime_error(message.toStdString())
        , errorCode(code)
        , msg(message)
    {}
    int code() const { return errorCode; } // the engine's return code for it
    QString message() const { return msg; }

private:
    int errorCode;
    QString msg;
};

} // namespace report
