/*
 * Lets the user tick municipalities in a modal list and hands their codes back to the caller.
 * SelectMunicipalities builds the window, has FillFrom turn the pupil rows into ticked entries,
 * runs it and returns Valgte, which btnUdskrivClick fills just before it accepts. The code travels
 * as item data beside the visible name, because the list is sorted by name and does not follow the
 * order of the rows. FillFrom must run before the window is shown.
 */
#include "enrolment/udskriv_5_sep_born.h"

#include "core/db/dataset.h"
#include "printing/library/skole_udskrift.h"
#include "shell/modal_runner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmUdskriv_5_sep_born::TfrmUdskriv_5_sep_born(QWidget *Owner)
    : TBaseForm(Owner)
    , lbKommuner(new QListWidget(this))
{
    setObjectName(QStringLiteral("frmUdskriv_5_sep_born"));
    setWindowTitle(QStringLiteral("Vælg kommuner"));
    setMinimumSize(185, 170);
    lbKommuner->setObjectName(QStringLiteral("lbKommuner"));
    lbKommuner->setSortingEnabled(true);
    // Qt builds the context menu from the actions added to the list, so no handler has to open it.
    lbKommuner->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *alle = new QAction(QStringLiteral("Vælg alle"), lbKommuner);
    alle->setObjectName(QStringLiteral("mniVaelgAlle"));
    auto *ingen = new QAction(QStringLiteral("Vælg ingen"), lbKommuner);
    ingen->setObjectName(QStringLiteral("mniVaelgIngen"));
    lbKommuner->addAction(alle);
    lbKommuner->addAction(ingen);
    connect(alle, &QAction::triggered, this, [this] { VaelgAlleClick(); });
    connect(ingen, &QAction::triggered, this, [this] { VaelgIngenClick(); });

    auto *udskriv = new QPushButton(QStringLiteral("Udskriv"), this);
    udskriv->setObjectName(QStringLiteral("btnUdskriv"));
    udskriv->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(udskriv, &QPushButton::clicked, this, [this] { btnUdskrivClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(udskriv);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbKommuner);
    layout->addLayout(buttons);
    // Without an owner (the printout passes none) it stands over the main window.
    if (QWidget *over = Owner ? Owner : printing::PrintParent(nullptr))
        move(over->geometry().center() - rect().center());
}

// Compares a code with the one before it, so rows 101, 101, 147 give two entries, while unordered
// rows 101, 147, 101 would give three. The start value 0 means that leading rows with code 0 get
// no entry. The cursor is left at the end of the rows.
void TfrmUdskriv_5_sep_born::FillFrom(db::DataSet &pupils)
{
    int previous = 0;
    for (; !pupils.eof(); pupils.next()) {
        const int kode = pupils.fieldByName(QStringLiteral("KOMMUNE_KODE")).asInteger();
        if (kode == previous)
            continue;
        auto *item = new QListWidgetItem(
            pupils.fieldByName(QStringLiteral("KOMMUNE_NAVN")).asString(), lbKommuner);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setData(Qt::UserRole, kode);
        previous = kode;
    }
}

void TfrmUdskriv_5_sep_born::VaelgAlleClick()
{
    for (int i = 0; i < lbKommuner->count(); ++i)
        lbKommuner->item(i)->setCheckState(Qt::Checked);
}

void TfrmUdskriv_5_sep_born::VaelgIngenClick()
{
    for (int i = 0; i < lbKommuner->count(); ++i)
        lbKommuner->item(i)->setCheckState(Qt::Unchecked);
}

void TfrmUdskriv_5_sep_born::btnUdskrivClick()
{
    // With nothing ticked this still accepts, and the caller gets an empty list, which is not the
    // same as the std::nullopt after a cancel.
    Valgte.clear();
    for (int i = 0; i < lbKommuner->count(); ++i)
        if (lbKommuner->item(i)->checkState() == Qt::Checked)
            Valgte << QString::number(lbKommuner->item(i)->data(Qt::UserRole).toInt());
    accept();
}

std::optional<QStringList> TfrmUdskriv_5_sep_born::SelectMunicipalities(QWidget *Owner,
                                                                        db::DataSet &Pupils)
{
    TfrmUdskriv_5_sep_born dialog(Owner);
    dialog.FillFrom(Pupils);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Valgte;
}
