/*
 * Prints one user's name and password as a single item, with sample values standing in until the
 * real ones are set.
 */
#include "printing/code_letter.h"

#include "printing/engine/engine.h"
#include "printing/engine/value.h"

TUdskriftKodebrev::TUdskriftKodebrev(QWidget *ParentHandle)
    : TUdskrift(ParentHandle, 1)
{
    Title = QStringLiteral("Kodebrev");
}

void TUdskriftKodebrev::DefineData()
{
    TUdskrift::DefineData();
    setVariables(SampleUserName(), SamplePassword());
}

bool TUdskriftKodebrev::NextVariables()
{
    // UserName and Password must be set before Print; the false ends the run after this item.
    setVariables(UserName, Password);
    return false;
}

void TUdskriftKodebrev::setVariables(const QString &userName, const QString &password)
{
    Job->LlDefineVariableExt(QStringLiteral("Brugernavn"), userName, report::TypeText);
    Job->LlDefineVariableExt(QStringLiteral("Adgangskode"), password, report::TypeText);
}
