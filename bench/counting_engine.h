/*
 * Stands in for the report engine so that a printout can be run without any rendering. Nearly all
 * calls accept their arguments, do nothing and return 0, which lets the calling print code run on
 * as if each step had succeeded. Variable and field definitions and printed field lines are
 * tallied in static counters, and user variables are answered from a static table. Because this
 * state belongs to the class and not to an instance, a benchmark can fill it before an engine
 * exists and read it after the engine is gone.
 */
#pragma once

#include "printing/engine/engine.h"
#include "printing/engine/result_codes.h"

#include <QHash>
#include <QString>

// An engine that takes every call and keeps only counts.
class CountingEngine : public report::Engine
{
public:
    // Counts definitions of variables and fields together. Nothing in the class resets it, so it
    // grows across engines until a caller sets it to zero.
    static inline qint64 defined = 0;
    // Counts calls of LlPrintFields. A caller that wants the figure for one printout must zero it
    // first, since a new engine carries on from the old value.
    static inline qint64 rows = 0;
    // What the template would declare ("@AntalKolonner").
    static inline QHash<QString, QString> userVariables;

    int LlJobOpen() override { return 0; }
    void LlJobClose() override {}
    int LlPreviewSetTempPath(const QString &) override { return 0; }
    int LlSetOption(int, int) override { return 0; }
    int LlDefineVariableStart() override { return 0; }
    int LlDefineFieldStart() override { return 0; }
    int LlDefineChartFieldStart() override { return 0; }
    // The comma operator raises the counter first and then yields 0, so the count never leaks out
    // as a return code.
    int LlDefineVariableExt(const QString &, const QString &, int) override { return ++defined, 0; }
    int LlDefineFieldExt(const QString &, const QString &, int) override { return ++defined, 0; }
    // Chart fields are accepted but left out of the defined count.
    int LlDefineChartFieldExt(const QString &, const QString &, int) override { return 0; }
    int LlDefineSumVariable(const QString &, const QString &) override { return 0; }
    int LlPrintWithBoxStart(int, const QString &, int, int, QWidget *, const QString &) override
    {
        return 0;
    }
    int LlPrintSetOption(int, int) override { return 0; }
    int LlPrintGetOption(int) override { return 0; } // the printer: no preview
    int LlPrintOptionsDialog(QWidget *, const QString &) override { return 0; }
    int LlPrint() override { return 0; }
    // One call counts as one row, whatever fields were defined before it. Returning 0 each time
    // means the engine never reports a full page, so no page break is forced from here.
    int LlPrintFields() override { return ++rows, 0; }
    int LlPrintFieldsEnd() override { return 0; }
    int LlPrintGetItemsPerPage() override { return 0; }
    int LlPrintResetProjectState() override { return 0; }
    int LlPrintResetObjectStates() override { return 0; }
    int LlPrintSetBoxText(const QString &, int) override { return 0; }
    int LlPrintEnableObject(const QString &, bool) override { return 0; }
    int LlPrintSelectOffsetEx(QWidget *) override { return 0; }
    int LlPrintIsVariableUsed(const QString &) override { return 0; }
    int LlPrintIsFieldUsed(const QString &) override { return 0; }
    int LlGetUserVariableContents(const QString &name, QString &contents) override
    {
        // An exact name match is needed, including the leading "@". For an unknown name the error
        // code is returned and contents keeps whatever the caller had in it.
        const auto it = userVariables.constFind(name);
        if (it == userVariables.constEnd())
            return report::LL_ERR_UNKNOWNVARIABLE;
        contents = *it;
        return 0;
    }
    int LlXSetParameter(const QString &, const QString &) override { return 0; }
    int LlPrintSetOptionString(int, const QString &) override { return 0; }
    int LlPrintEnd(int) override { return 0; }
    int LlPreviewDisplay(const QString &, const QString &, QWidget *) override { return 0; }
    int LlPreviewDeleteFiles(const QString &, const QString &) override { return 0; }
    int LlDbAddTable(const QString &, const QString &) override { return 0; }
    int LlDbAddTableRelation(const QString &, const QString &, const QString &,
                             const QString &) override
    {
        return 0;
    }
    int LlDbSetMasterTable(const QString &) override { return 0; }
    int LlPrintDbGetRootTableCount() override { return 0; }
    int LlPrintDbGetCurrentTable(QString &, bool) override { return 0; }
    int LlDesignerProhibitAction(int) override { return 0; }
    // The callback is dropped, so it is never called from this engine.
    void setSaveNotification(SaveNotification) override {}
    int LlDefineLayout(QWidget *, const QString &, int, const QString &) override { return 0; }
    int LlCreateSketch(int, const QString &) override { return 0; }
    int LlSelectFileDlgTitleEx(QWidget *, const QString &, int, QString &) override { return 0; }
};
