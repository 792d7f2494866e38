#pragma once

#include "printing/engine/engine.h"
#include "printing/engine/result_codes.h"

namespace printing {

// The repeat rules of the engine, one place for every printout: the page objects are printed
// again while the page was full; a table row that did not fit is offered again after a new page;
// the table end is repeated while its footer had no room. Each returns the last answer.

inline int PrintVariables(report::Engine &job)
{
    int result;
    do
        result = job.LlPrint();
    while (result == report::LL_WRN_REPEAT_DATA);
    return result;
}

inline int PrintRecord(report::Engine &job)
{
    int result = job.LlPrintFields();
    while (result == report::LL_WRN_REPEAT_DATA) {
        job.LlPrint();
        result = job.LlPrintFields();
    }
    return result;
}

inline int PrintFieldsEnd(report::Engine &job)
{
    int result;
    do
        result = job.LlPrintFieldsEnd();
    while (result == report::LL_WRN_REPEAT_DATA);
    return result;
}

} // namespace printing
