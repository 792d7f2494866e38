#include "economy/core/vedhaeftede_dimension.h"

namespace {

TfrmVisVedhaeftedeDimension::TVisning &visning()
{
    static TfrmVisVedhaeftedeDimension::TVisning v;
    return v;
}

} // namespace

void TfrmVisVedhaeftedeDimension::SetVisning(TVisning Visning)
{
    visning() = std::move(Visning);
}

bool TfrmVisVedhaeftedeDimension::HandleShortcut(int Key, Qt::KeyboardModifiers Shift,
                                                 QWidget *Owner, const QString &TableName,
                                                 int TableId, db::Transaction &Transaction,
                                                 const QString &Caption)
{
    if (Key != Qt::Key_D || !(Shift & Qt::ControlModifier))
        return false;
    if (visning())
        visning()(Owner, TableName, TableId, Transaction, Caption);
    return true;
}
