#pragma once

namespace report {

// Return codes of the engine operations: 0 success, LL_WRN_REPEAT_DATA "page full, call again
// with the same data", Cancelled by the user, other negative values failures.
inline constexpr int Ok = 0;
inline constexpr int LL_WRN_REPEAT_DATA = -998;
// The table ended and the template goes on with its next table.
inline constexpr int LL_WRN_TABLECHANGE = -996;
// The engine's table for free content, printed as one record.
inline constexpr const char *StaticTableName = "LLStaticTable";
inline constexpr int Cancelled = -99;
inline constexpr int LL_ERR_BAD_JOBHANDLE = -1;
inline constexpr int LL_ERR_ALREADY_PRINTING = -6;
inline constexpr int LL_ERR_NOT_YET_PRINTING = -7;
inline constexpr int LL_ERR_NO_PRINTER = -11;
inline constexpr int LL_ERR_PRINTING = -12;
inline constexpr int LL_ERR_NO_PREVIEWFILES = -17;
inline constexpr int LL_ERR_PARAMETER = -18;
inline constexpr int LL_ERR_CFGNOTFOUND = -22;
// The template's content is wrong: an expression, an object, or the template is of the other kind.
inline constexpr int TemplateContentError = -23;
inline constexpr int LL_ERR_CFGBADFILE = -24;
inline constexpr int LL_ERR_UNKNOWNOBJECT = -27;
inline constexpr int LL_ERR_NO_TABLEOBJECT = -28;
inline constexpr int LL_ERR_UNKNOWNVARIABLE = -35;
inline constexpr int LL_ERR_UNKNOWNFIELD = -36;
inline constexpr int LL_ERR_CANNOTCREATETEMPFILE = -46;
inline constexpr int LL_ERR_NODESTINATION = -47;

// Project types.
inline constexpr int LabelProject = 1;
inline constexpr int ListProject = 2;

// Options of LlSetOption and LlPrintSetOption / LlPrintGetOption.
// Print option 0: the copies asked for in the options dialog; a printout that makes its copies
// itself reads it and sets it to 1.
inline constexpr int PrintOptionCopies = 0;
inline constexpr int OptionPageBreaks = 10;
inline constexpr int PrintOptionDestination = 13;

// Text options of LlPrintSetOptionString: the export target of the run ("PDF").
inline constexpr int PrintOptionStringExport = 2;
// Export parameters of LlXSetParameter: the export file ("Export.File"; a name without a folder
// lands in the folder of the job's last export) and, with "1", no dialog ("Export.Quiet").
inline constexpr const char *ExportParameterFile = "Export.File";
inline constexpr const char *ExportParameterQuiet = "Export.Quiet";

// Destinations (print option 13).
inline constexpr int DestinationPrinter = 0;
inline constexpr int DestinationFile = 1; // a PDF file
inline constexpr int DestinationPreview = 2;

} // namespace report
