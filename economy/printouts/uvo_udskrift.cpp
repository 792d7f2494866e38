/*
 * Gives the economy's list printouts one project type, an empty hook for shared variables, and
 * their template path.
 */
#include "economy/printouts/uvo_udskrift.h"

#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"

#include <QDir>

TUvoUdskrift::TUvoUdskrift(QWidget *ParentHandle, int UdskriftId)
    : TStandardUdskrift(ParentHandle, UdskriftId)
{
    ProjectType = 2;
}

void TUvoUdskrift::DefineVariables()
{
    DefineCommonVariables();
}

void TUvoUdskrift::DefineCommonVariables() {}

QString TUvoUdskrift::GetTemplateFolder()
{
    return RequireOkonomiSystem().Config().GetReportTemplateFolder();
}

void TUvoUdskrift::SetDefaultTemplate(const QString &RelativePath, const QString &title)
{
    QString relative = RelativePath;
    // Separators become "/" first, because toNativeSeparators leaves a backslash alone on
    // platforms other than Windows.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    ProjectFile = GetTemplateFolder() + QDir::toNativeSeparators(relative);
    Title = title;
}
