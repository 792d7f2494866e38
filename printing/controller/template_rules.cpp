/*
 * Answers the questions the template windows ask: what to call an imported file, whether it fits,
 * who may own or publish a template, and which controls show. The functions keep no state and work
 * from their arguments alone. The Check functions return a Danish message for the user, or an
 * empty string when nothing is wrong.
 */
#include "printing/controller/template_rules.h"

#include "printing/controller/udskrift_controller.h"
#include "printing/engine/template.h"

#include <QFileInfo>

namespace printing {

// The prefix goes before the underscores are replaced, as it contains one: "zop_Klasse_liste.x"
// becomes "Klasse_liste" and then "Klasse liste". A file named just "zop_.x" gives an empty name.
QString ImportedTemplateName(const QString &fileName)
{
    QString name = QFileInfo(fileName).completeBaseName();
    if (name.startsWith(QLatin1String("zop_"), Qt::CaseInsensitive))
        name.remove(0, 4);
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    return name;
}

// Owner type 1 and unknown types get an empty code.
QVariant SkolekodeForEjerType(int ejerTypeId, int skolekode, const QVariant &forvaltningSkolekode)
{
    switch (ejerTypeId) {
    case 2:
        return forvaltningSkolekode;
    case 3:
        return skolekode;
    default:
        return QVariant();
    }
}

// The sort panel needs both normal mode and at least one criterion: three criteria in design mode
// still hide it.
ChooserLayout ChooserLayoutFor(bool designMode, int sortCriteria, bool showSiblingFilter,
                               bool showIncludeProtected)
{
    ChooserLayout layout;
    layout.ownerColumn = designMode;
    layout.webColumn = designMode;
    layout.designCommands = designMode;
    layout.sortPanel = !designMode && sortCriteria > 0;
    layout.siblingFilter = showSiblingFilter;
    layout.includeProtected = showIncludeProtected;
    return layout;
}

// Support users set the flag on owner type 1 only, other users on types 2 and 3 only.
bool WebEditable(bool designMode, const QVariant &ejerTypeId, bool supportUser)
{
    if (!designMode || ejerTypeId.isNull() || !ejerTypeId.isValid())
        return false;
    const int type = ejerTypeId.toInt();
    if (type == 1)
        return supportUser;
    if (type == 2 || type == 3)
        return !supportUser;
    return false;
}

// Keeps the given order. From 1, 2, 3 a user with neither support rights nor a forvaltning school
// is offered just 3.
QList<int> OfferedEjerTyper(const QList<int> &ejerTyper, bool supportUser, bool hasForvaltningSkole)
{
    QList<int> out;
    for (const int type : ejerTyper) {
        if (type == 1 && !supportUser)
            continue;
        if (type == 2 && !hasForvaltningSkole)
            continue;
        out.push_back(type);
    }
    return out;
}

QString CheckTemplateEditorBeforeNameCount(const TemplateEditorInput &input)
{
    if (input.navn.isEmpty())
        return QStringLiteral("Der skal angives et navn");
    // A name of exactly the maximum length passes.
    if (input.navn.size() > input.maxNavnLength)
        return QStringLiteral("Navnet må højst være på %1 tegn.").arg(input.maxNavnLength);
    if (input.ejerTypeId.isNull() || !input.ejerTypeId.isValid())
        return QStringLiteral("Der skal angives en ejer");
    QString msg;
    if (input.web && !TDesignUdskriftController::CheckWebTemplate(input.templateText, msg))
        return msg;
    return {};
}

// Needs otherTemplatesNamedSo filled in first; repeats the early checks, so it also holds when
// called alone.
QString CheckTemplateEditor(const TemplateEditorInput &input)
{
    const QString first = CheckTemplateEditorBeforeNameCount(input);
    if (!first.isEmpty())
        return first;
    if (input.otherTemplatesNamedSo > 0)
        return QStringLiteral("Navn findes i forvejen, venligst vælg et andet navn.");
    return {};
}

QString CheckImportedTemplate(const QString &fileName, const QByteArray &contents, int projectType)
{
    const QString shown = QFileInfo(fileName).fileName();
    if (contents.trimmed().isEmpty())
        return QStringLiteral("Filen \"%1\" er tom.").arg(shown);
    try {
        const report::Template parsed = report::Template::parse(contents);
        if (parsed.projectType != projectType)
            return projectType == 1
                       ? QStringLiteral("Filen \"%1\" er en listeskabelon, ikke en etiketskabelon.")
                             .arg(shown)
                       : QStringLiteral("Filen \"%1\" er en etiketskabelon, ikke en listeskabelon.")
                             .arg(shown);
    } catch (const report::TemplateError &) {
        // Only TemplateError is turned into a message; other exceptions reach the caller.
        return QStringLiteral("Filen \"%1\" er ikke en skabelon til Zop.").arg(shown);
    }
    return {};
}

// The size test comes first and guards the three index reads.
bool IsJpeg(const QByteArray &contents)
{
    return contents.size() > 3 && quint8(contents[0]) == 0xFF && quint8(contents[1]) == 0xD8 &&
           quint8(contents[2]) == 0xFF;
}

} // namespace printing
