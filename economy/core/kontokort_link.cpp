/*
 * Holds the one account card opener in a function-local static, built on first use, so registering
 * during static initialisation also works; a later registration replaces the earlier.
 */
#include "economy/core/kontokort_link.h"

namespace {

TShowAccountCard &opener()
{
    static TShowAccountCard show;
    return show;
}

} // namespace

void RegisterShowAccountCard(TShowAccountCard Show)
{
    opener() = std::move(Show);
}

bool HasShowAccountCard()
{
    return bool(opener());
}

void ShowAccountCard(QWidget *Owner, int PartnerId, const QString &Caption,
                     TKontokortFoelger &Follower)
{
    if (opener())
        opener()(Owner, PartnerId, Caption, Follower);
}
