#pragma once

// The account card of a debtor or creditor as the economy core opens it: the customers module
// installs the opener when it is built in; until then windows keep their command off.

#include <functional>
#include <QString>

class QWidget;

// Passes the partner of the row the user moves to on to an open card; raises when the card is
// gone.
using TKontokortFoelger = std::function<void(int PartnerId)>;
// Opens the card of the partner modeless and gives back in Follower the callback through which
// the caller passes the partners it moves to while the card is open.
using TShowAccountCard = std::function<void(QWidget *Owner, int PartnerId, const QString &Caption,
                                            TKontokortFoelger &Follower)>;

// Installs (or, with an empty opener, removes) the account card's opener.
void RegisterShowAccountCard(TShowAccountCard Show);
bool HasShowAccountCard();
// Opens the card through the installed opener; nothing without one.
void ShowAccountCard(QWidget *Owner, int PartnerId, const QString &Caption,
                     TKontokortFoelger &Follower);
