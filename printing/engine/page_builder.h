#pragma once

#include "printing/engine/document.h"
#include "printing/engine/template.h"
#include "printing/engine/text_layout.h"

#include <functional>
#include <optional>
#include <QHash>
#include <QSet>
#include <vector>

namespace report {

// Lays a template's objects out on pages, one print operation at a time, with the page-full
// rules of the engine: a row or label that does not fit is refused with LL_WRN_REPEAT_DATA and
// goes onto the next page when offered again; on a page that holds no row yet it is always taken.
class PageBuilder
{
public:
    using Lookup = std::function<std::optional<Value>(const QString &name)>;

    PageBuilder(Template tpl, Lookup variable, Lookup field);

    int print();          // 0, LL_WRN_REPEAT_DATA or LL_ERR_UNKNOWNVARIABLE
    int printFields();    // 0, LL_WRN_REPEAT_DATA, LL_ERR_UNKNOWNFIELD or LL_ERR_NO_TABLEOBJECT
    int printFieldsEnd(); // 0 or LL_WRN_REPEAT_DATA
    void resetProjectState();
    void resetObjectStates();
    int enableObject(const QString &name, bool enabled); // 0 or LL_ERR_UNKNOWNOBJECT
    void setFirstLabelOffset(int offset);
    void setSum(const QString &name, const db::Decimal &value);
    // A user or sum variable ("@name") as text; nullopt when the template has none of that name.
    std::optional<QString> userVariable(const QString &name);
    int itemsPerPage() const { return tpl.labelsPerPage(); }
    // The data tables the template's switched-on table objects are bound to, in order, and the
    // one of the table that takes rows now (empty when it is unbound or every table ended).
    QStringList boundTables() const;
    QString currentDataTable() const;
    const Template &templ() const { return tpl; }

    // Closes the open page and hands over the pages printed so far.
    Document finish();

    // A page or a sheet of labels printed from the definitions' sample contents, for the
    // designer's preview and the sketch.
    static Document sample(const Template &tpl, const Lookup &variable, const Lookup &field);

private:
    enum class Scope { Variables, Fields };
    struct TableState
    {
        bool onPage = false; // its header is on the current page
        double y = 0;        // where its next line goes
        double top = 0;      // where it began on the current page; its height counts from there
        bool hadRows = false;
        bool ended = false;
    };
    struct FlowState
    {
        bool pending = false;
        TextBlock block;
        int next = 0;
    };
    struct LaidLine
    {
        const TableLine *def = nullptr;
        double height = 0;
        QList<TextBlock> cells;
    };

    EvaluationContext context(Scope scope, QSet<QString> *unknown);
    std::optional<Value> lookup(const QString &name, Scope scope, int depth);
    bool isEnabled(const ObjectDef &o) const;

    QRectF bodyRect() const;
    QRectF labelRect(int slot) const;
    void openPage();
    void closePage();
    void renderPageObjects(QSet<QString> *unknown);
    // Returns true when a flowing text did not fit and goes on later.
    bool renderObjects(const QList<ObjectDef> &objects, const QRectF &area, QSet<QString> *unknown,
                       bool allowFlow);
    bool renderObject(const ObjectDef &o, const QRectF &area, QSet<QString> *unknown,
                      bool allowFlow);
    bool anyFlowPending() const;
    void addSums(Scope scope, QSet<QString> *unknown);

    int currentTable() const;
    double tableTop(const ObjectDef &table) const;
    double tableBottom(const ObjectDef &table, double top) const;
    QList<LaidLine> layLines(const QList<TableLine> &lines, QSet<QString> *unknown);
    static double heightOf(const QList<LaidLine> &lines);
    double drawLines(const ObjectDef &table, const QList<LaidLine> &lines, double top,
                     double bottom);

    int printLabel();
    int printList();

    Template tpl;
    Lookup variableLookup, fieldLookup;
    Document doc;
    Page page;
    bool pageOpen = false;
    bool pageOverflowed = false; // a flowing text of the page objects goes on on the next page
    int pageNumber = 0;          // since the last project reset
    bool firstPageOfJob = true;
    int firstOffset = 0;
    int slot = 0;
    int pageRows = 0;       // table lines printed on this page
    double pageCursor = 0;  // below the last table line of this page
    QSet<QString> disabled; // lower-case object names
    QHash<QString, db::Decimal> sums;
    QHash<QString, QString> sumNames; // lower-case to spelled
    std::vector<TableState> tables;   // one per entry of tpl.objects
    QHash<const ObjectDef *, FlowState> flows;
    QHash<const ObjectDef *, FlowState> flowsAtPageStart;
};

} // namespace report
