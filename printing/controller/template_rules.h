#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace printing {

// The name an imported template file proposes: without folder and extension, a leading "zop_"
// dropped in any case, every "_" a blank.
QString ImportedTemplateName(const QString &FileName);

// The school code a template of that owner type carries: none for all schools (1), the
// administration's for the administration (2), the school's own for the school (3).
QVariant SkolekodeForEjerType(int EjerTypeId, int Skolekode, const QVariant &ForvaltningSkolekode);

// What the template chooser shows in its mode.
struct ChooserLayout
{
    bool ownerColumn = false;
    bool webColumn = false;
    bool designCommands = false; // "Opret ny", "Importer" and the grid menu
    bool sortPanel = false;
    bool siblingFilter = false;
    bool includeProtected = false;
};
ChooserLayout ChooserLayoutFor(bool DesignMode, int SortCriteria, bool ShowSiblingFilter,
                               bool ShowIncludeProtected);

// Whether "Web" of a template may be ticked or cleared: only in design mode, for templates common
// to all schools only by a support user, for the others only by a user who is not one.
bool WebEditable(bool DesignMode, const QVariant &EjerTypeId, bool SupportUser);

// The owner types the editor offers, of those the database has.
QList<int> OfferedEjerTyper(const QList<int> &EjerTyper, bool SupportUser,
                            bool HasForvaltningSkole);

// What the editor checks on OK.
struct TemplateEditorInput
{
    QString navn;
    QVariant ejerTypeId; // null: none chosen
    bool web = false;
    QString templateText; // the template file, read for the web check
    int maxNavnLength = 100;
    int otherTemplatesNamedSo = 0; // templates of that name besides the one edited
};
// The first failing check's message, in the order the editor runs them; empty when it may close.
// The name-count check comes last, so callers may count only when the others pass.
QString CheckTemplateEditor(const TemplateEditorInput &Input);
QString CheckTemplateEditorBeforeNameCount(const TemplateEditorInput &Input);

// Why an imported template file cannot be taken (a Danish text naming the file), or empty.
QString CheckImportedTemplate(const QString &FileName, const QByteArray &Contents, int ProjectType);

// A sketch file is taken only when it is a JPEG picture.
bool IsJpeg(const QByteArray &Contents);

} // namespace printing
