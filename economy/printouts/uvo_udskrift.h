#pragma once

#include "printing/base/standard_udskrift.h"

#include <QString>

class QWidget;

// The base of the economy's printout classes: a list printout whose default template lies in the
// economy's template folder. Each subclass names its template file and title in its constructor,
// defines its variables after the inherited DefineVariables, and its fields and pages.
class TUvoUdskrift : public TStandardUdskrift
{
public:
    TUvoUdskrift(QWidget *ParentHandle, int UdskriftId);

    void DefineVariables() override;
    // Variables every economy printout would share; none so far.
    virtual void DefineCommonVariables();

    // The user's template folder followed by "Økonomi", with a trailing delimiter.
    static QString GetTemplateFolder();

protected:
    // The default template file: the template folder and the printout's own relative path (as
    // "Budget\Budget.lst"); and the title.
    void SetDefaultTemplate(const QString &RelativePath, const QString &Title);
};
