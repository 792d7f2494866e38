#pragma once

#include <QString>
#include <QVariant>

// The file a picture link names: a link of two or more characters whose second character is
// neither ":" nor "\" and that is no absolute path of this system lies below the user's picture
// folder.
QString BilledeLinkTilSti(const QString &Link, const QString &Billedmappe);
// The link stored for a chosen file: relative to the picture folder when it lies inside it
// (ignoring case), else the full path.
QString StiTilBilledeLink(const QString &Sti, const QString &Billedmappe);

// What the information tab shows and lets the user change.
struct TInformationInput
{
    bool Greenland = false;
    bool PrivateSchool = false;
    bool HostedByWaitingList = false;
    bool HarEgenDatabase = false;
    bool CprAutoUpdate = false;
    QVariant Komkod;
    int Sep5AtLoad = 0;  // 0: none
    QVariant KomkodSep5; // the value now
    QVariant Organisation;
    bool UniLoginIsFixed = false;
};

struct TInformationState
{
    bool HjemmetsSprogVisible = false;
    bool ElevnummerVisible = true;
    bool KostelevVisible = false;
    bool UniLoginEnabled = true;
    bool Sep5Enabled = true;
    bool OrganisationEnabled = false;
    bool OrganisationTekstVisible = false;
    bool BopaelskommuneEnabled = true;
    bool LandeEnabled = true; // "Statsborgerskab" and "Fødeland"
};

TInformationState InformationState(const TInformationInput &Input);

// The 5 September municipality about to be saved differs from the one loaded.
bool Sep5Aendret(const QVariant &KomkodSep5, int Sep5AtLoad);
// A special-needs pupil (type 3 or 7) without a referral reason.
bool ManglerHenvisningsaarsag(const QVariant &Elevtype, const QVariant &Elevsubtype);
