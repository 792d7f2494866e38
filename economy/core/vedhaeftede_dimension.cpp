#include "economy/core/vedhaeftede_dimension.h"

namespace {

TfrmVisVedhaeftedeDimension::TVisning &ksVisning()
{
    static TfrmVisVedhaeftedeDimension::TVisning v;
    return v;
}

} // namespace

void TfrmVisVedhaeftedeDimension::SetVisning(TVisning Visning)
{
    ksVisning() = std::move(Visning);
}

bool TfrmVisVedhaeftedeDimension::HandleShortcut(int Key, Qt::KeyboardModifiers Shift,
                                                 QWidget *Owner, const QString &TableName,
                                                 int TableId, db::Transaction &Transaction,
                                                 const QString &Caption)
{
    if (Key != Qt::Key_D || !(Shift & Qt::ControlModifier))
        return false;
    if (ksVisning())
        ksVisning()(Owner, TableName, TableId, Transaction, Caption);
    return true;
}
