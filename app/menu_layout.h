#pragma once

#include <functional>
#include <optional>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The visibility of a main-window item: shown, hidden, or shown only while the menus are being
// customised (which hides it in normal use).
enum class TItemVisibility { Always, Never, WhileCustomising };

struct TMenuItemState
{
    TItemVisibility Visible = TItemVisibility::Always;
    QString Caption; // empty: the item's own
    bool Enabled = true;
};

// The state of the main window's items by object name. Sub-menus are items too: a hidden sub-menu
// hides all its items. "&Prøver" and "&Økonomi" have their own entries in the menu bar
// ("lnkProver", "lnkOekonomi"), switched apart from the sub-menus; other sub-menus are their entry.
using TMenuLayoutState = QMap<QString, TMenuItemState>;

// What the layouts look at: the kind of the current school, the country, rights and features.
struct TLayoutContext
{
    bool Forvaltning = false;   // A
    bool Privat = false;        // P
    bool Boarding = false;      // B
    bool Hovedskole = false;    // H
    bool Greenland = false;     // GL (else DK)
    bool OekonomiAktiv = false; // E
    int Ejerforhold = 0;
    int Skolekode = 0;
    int Skoleaar = 0; // the user's school year
    QDate Today;
    bool OldAbsence = false;
    bool OldGreenlandAbsence = false;
    std::function<bool(quint32)> HasRight;               // R(n)
    std::function<bool(const QString &)> FeatureSetting; // F(name)

    bool Offentlig() const { return !Forvaltning && !Privat; } // S
    bool Denmark() const { return !Greenland; }
    bool R(quint32 mask) const { return HasRight && HasRight(mask); }
    bool F(const QString &name) const { return FeatureSetting && FeatureSetting(name); }
};

// One rule: the items it sets and whether they are shown; no value leaves them as they are.
struct TLayoutRule
{
    QStringList Items;
    std::function<std::optional<bool>(const TLayoutContext &)> Shown;
};

// The layout by kind of school: for each item, the rule of S, A and P (an empty rule keeps the
// item's state).
struct TKindLayoutRow
{
    QStringList Items;
    std::function<std::optional<bool>(const TLayoutContext &)> S, A, P;
};
const QList<TKindLayoutRow> &KindLayoutTable();
// The rules of rights and features, applied in order after the layout by kind.
const QList<TLayoutRule> &RightsAndFeaturesRules();

// The items' states before any layout (the window's defaults).
TMenuLayoutState DefaultMenuLayoutState();

void SetItemVisible(TMenuLayoutState &state, const QString &item, bool shown);
void LayoutPublicSchool(const TLayoutContext &context, TMenuLayoutState &state);
void LayoutAdministration(const TLayoutContext &context, TMenuLayoutState &state);
void LayoutPrivateSchool(const TLayoutContext &context, TMenuLayoutState &state);
void ApplyRightsAndFeatures(const TLayoutContext &context, TMenuLayoutState &state);
// A, else P, else S; then rights and features.
void ApplyMenuLayout(const TLayoutContext &context, TMenuLayoutState &state);
// Each time "&Udskriv" opens.
void ApplyUdskrivOpening(const TLayoutContext &context, TMenuLayoutState &state);

// The work date's school year is today's school year.
bool IsCurrentSchoolYear(const QDate &today, int skoleaar);
