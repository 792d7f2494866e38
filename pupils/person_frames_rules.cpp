/*
 * Converts picture links to and from paths, and derives from plain input values which fields of
 * the information tab are visible or enabled. The two link functions share withSeparator, and the
 * checks on database values share isNull, which treats an empty text like a missing value.
 */
#include "pupils/person_frames_rules.h"

#include <QDir>

namespace {

QString withSeparator(const QString &Folder)
{
    // The closing separator ends the prefix test at a folder boundary: "/pics" becomes "/pics/",
    // which "/pics2/a.jpg" does not start with. An empty folder stays empty, so it never turns
    // into the root.
    if (Folder.isEmpty() || Folder.endsWith(u'/') || Folder.endsWith(u'\\'))
        return Folder;
    return Folder + u'/';
}

bool isNull(const QVariant &Value)
{
    return !Value.isValid() || Value.isNull() || Value.toString().isEmpty();
}

} // namespace

QString BilledeLinkTilSti(const QString &Link, const QString &Billedmappe)
{
    // The length is tested first because Link[1] is read next.
    if (Link.size() < 2 || Link[1] == u':' || Link[1] == u'\\' || QDir::isAbsolutePath(Link))
        return Link;
    return withSeparator(Billedmappe) + Link;
}

QString StiTilBilledeLink(const QString &Sti, const QString &Billedmappe)
{
    const QString folder = withSeparator(Billedmappe);
    // No folder is no prefix of every path.
    if (!folder.isEmpty() && Sti.startsWith(folder, Qt::CaseInsensitive))
        return Sti.mid(folder.size());
    return Sti;
}

TInformationState InformationState(const TInformationInput &Input)
{
    TInformationState s;
    s.HjemmetsSprogVisible = Input.Greenland;
    s.ElevnummerVisible = !(Input.PrivateSchool && Input.HostedByWaitingList);
    s.KostelevVisible = Input.PrivateSchool;
    s.UniLoginEnabled = !Input.UniLoginIsFixed;
    s.Sep5Enabled = Input.Sep5AtLoad == 0;
    s.OrganisationEnabled = !isNull(Input.KomkodSep5) && Input.KomkodSep5.toInt() == 999;
    s.OrganisationTekstVisible = !isNull(Input.Organisation) && Input.Organisation.toInt() == 14;
    // Automatic updating locks the municipality only once it has a value; an empty one can still
    // be filled in.
    s.BopaelskommuneEnabled = !(Input.CprAutoUpdate && !isNull(Input.Komkod));
    s.LandeEnabled = !(Input.CprAutoUpdate && !Input.HarEgenDatabase);
    return s;
}

bool Sep5Aendret(const QVariant &KomkodSep5, int Sep5AtLoad)
{
    // No value counts as 0, matching how Sep5AtLoad expresses none.
    return (isNull(KomkodSep5) ? 0 : KomkodSep5.toInt()) != Sep5AtLoad;
}

bool ManglerHenvisningsaarsag(const QVariant &Elevtype, const QVariant &Elevsubtype)
{
    if (isNull(Elevtype))
        return false;
    const int type = Elevtype.toInt();
    return (type == 3 || type == 7) && (isNull(Elevsubtype) || Elevsubtype.toInt() == 0);
}
