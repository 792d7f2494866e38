/*
 * Holds two optional hooks, the printouts and the bank payment file, as process-wide values that
 * the Register functions replace and the other functions read or call.
 */
#include "economy/core/kladde_posting_link.h"

namespace {

TKladdeUdskrifter &udskrifter()
{
    // Built on the first call, so registering from another static initialiser works too.
    static TKladdeUdskrifter installed;
    return installed;
}

TCreateBankPaymentFile &bankfil()
{
    static TCreateBankPaymentFile installed;
    return installed;
}

} // namespace

void RegisterKladdeUdskrifter(TKladdeUdskrifter Udskrifter)
{
    udskrifter() = std::move(Udskrifter);
}

bool KladdeUdskrifterTilgaengelige()
{
    const TKladdeUdskrifter &u = udskrifter();
    return u.PrintJournal && u.PrintJournalLines && u.PrintJournalPostingList &&
           u.PrintPostedJournal;
}

const TKladdeUdskrifter &KladdeUdskrifter()
{
    return udskrifter();
}

void RegisterCreateBankPaymentFile(TCreateBankPaymentFile Create)
{
    bankfil() = std::move(Create);
}

bool HasCreateBankPaymentFile()
{
    return bool(bankfil());
}

TBankBetalingsfil CreateBankPaymentFile(QWidget *Owner, const QList<int> &LinjeIds,
                                        db::Transaction &Transaction)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (!bankfil())
        return {};
    return bankfil()(Owner, LinjeIds, Transaction);
}
