/*
 * Lets the user type in or change one event of a pupil, and checks it before the dialog closes.
 * The caller fills the public fields before running the dialog, and showing it copies them into
 * the widgets. From then on the type and the note flow back into the fields, while the date is
 * read from its editor through GetHaendelseDato. OK accepts only when ValidateHaendelse returns an
 * empty text; storing the event is left to the caller.
 */
#include "pupils/event_dialog.h"

#include "core/user/bruger.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A linear search in which the first match wins if an id was added twice. The -1 for an unknown id
// is also the combo box's index for no selection, so showEvent can pass the result straight on.
int THaendelseTyperListe::IndexOf(int Id) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Id == Id)
            return int(i);
    return -1;
}

QString ValidateHaendelse(int HaendelseTypeId)
{
    // The closing quote is part of the message as users know it.
    if (HaendelseTypeId <= 0)
        return QStringLiteral("Der skal vælges en hændelse\"");
    return {};
}

// A null type list is replaced by an empty one, so typer can be dereferenced everywhere without a
// check.
TfrmHaendelseRediger::TfrmHaendelseRediger(QWidget *Owner,
                                           std::unique_ptr<THaendelseTyperListe> Typer)
    : TBaseForm(Owner)
    , typer(Typer ? std::move(Typer) : std::make_unique<THaendelseTyperListe>())
{
    setObjectName(QStringLiteral("frmHaendelseRediger"));
    setWindowTitle(QStringLiteral("Hændelser"));
    HaendelseDato = Bruger().Arbejdsdato;

    cbHaendelse = new QComboBox(this);
    cbHaendelse->setObjectName(QStringLiteral("cbHaendelse"));
    for (int i = 0; i < typer->Count(); ++i)
        cbHaendelse->addItem(typer->Items(i).Tekst, typer->Items(i).Id);
    // Adding the first item to an empty combo box selects it; this undoes that, so a new event has
    // no type until the user picks one. It runs before the signal is connected and so leaves
    // HaendelseTypeId alone.
    cbHaendelse->setCurrentIndex(-1);
    deHaendelseDato = new shell::DateEdit(this);
    deHaendelseDato->setObjectName(QStringLiteral("deHaendelseDato"));
    mNotat = new QPlainTextEdit(this);
    mNotat->setObjectName(QStringLiteral("mNotat"));
    mNotat->installEventFilter(this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));

    auto *form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Vælg hændelsen"), this), cbHaendelse);
    form->addRow(new QLabel(QStringLiteral("Haendelse dato"), this), deHaendelseDato);
    form->addRow(new QLabel(QStringLiteral("Notat"), this), mNotat);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(form, 1);
    outer->addLayout(buttons);
    resize(420, 280);

    // Clearing the selection gives index -1 and type id -1, which ValidateHaendelse refuses.
    connect(cbHaendelse, &QComboBox::currentIndexChanged, this, [this](int index) {
        HaendelseTypeId = index < 0 ? -1 : cbHaendelse->itemData(index).toInt();
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmHaendelseRediger::btnOKClick);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmHaendelseRediger::~TfrmHaendelseRediger() = default;

QDate TfrmHaendelseRediger::GetHaendelseDato() const
{
    return deHaendelseDato->value();
}

void TfrmHaendelseRediger::showEvent(QShowEvent *Event)
{
    if (HaendelseDato.isValid())
        deHaendelseDato->setValue(HaendelseDato);
    if (HaendelseTypeId > 0)
        cbHaendelse->setCurrentIndex(typer->IndexOf(HaendelseTypeId));
    if (!Notat.isEmpty())
        mNotat->setPlainText(Notat);
    TBaseForm::showEvent(Event);
}

// Only listens: the event always goes on to the base class, so the memo still handles its own loss
// of focus.
bool TfrmHaendelseRediger::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == mNotat && Event->type() == QEvent::FocusOut)
        Notat = mNotat->toPlainText();
    return TBaseForm::eventFilter(Watched, Event);
}

void TfrmHaendelseRediger::btnOKClick()
{
    // OK may come from the keyboard while the memo still has the focus.
    Notat = mNotat->toPlainText();
    const QString fejl = ValidateHaendelse(HaendelseTypeId);
    if (!fejl.isEmpty()) {
        Dialogs().error(fejl);
        return;
    }
    accept();
}
