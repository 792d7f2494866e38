#pragma once

#include <QHBoxLayout>
#include <QPushButton>

namespace shell {

// The row under a dialog: its OK and cancel buttons on the right.
inline QHBoxLayout *OkCancelRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace shell
