/*
 * Asks who is to receive a printout and returns the answer as a list of text entries. The
 * constructor lays out five fixed boxes and three free ones with a text field each, and
 * Modtagere() turns the ticked ones into entries in that same order. SelectModtagere runs the
 * dialog and reads the entries only after OK. The entries are the keywords that
 * udskrifterprove::Fordelingsliste understands, so the texts here and there must stay the same.
 */
#include "exams/vaelg_laerer.h"

#include "core/net/country_settings.h"
#include "shell/modal_runner.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmVaelgLaerer::TfrmVaelgLaerer(QWidget *Owner, const QString &Title)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmVaelgLaerer"));
    setWindowTitle(Title);
    RememberLayout = false;

    auto *layout = new QVBoxLayout(this);
    // The title is put into a sentence in lower case with an added "n": "Fordelingsliste" gives
    // "Vælg modtagere af fordelingslisten." A title must therefore be a Danish noun that takes
    // this ending.
    lblForklaring = new QLabel(
        QStringLiteral("Vælg modtagere af ") + Title.toLower() + QStringLiteral("n."), this);
    lblForklaring->setObjectName(QStringLiteral("lblForklaring"));
    layout->addWidget(lblForklaring);

    // Adds each box to the layout as it is made, so the order of the calls below is the order on
    // the screen.
    const auto box = [&](const char *name, const QString &caption, bool checked) {
        auto *b = new QCheckBox(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setChecked(checked);
        layout->addWidget(b);
        return b;
    };
    cbLaerer = box("cbLaerer", QStringLiteral("Lærer"), false);
    cbCensor = box("cbCensor", QStringLiteral("Censor"), false);
    cbSkole = box("cbSkole", QStringLiteral("Skole"), true);
    // Only the caption depends on the country; Modtagere() returns "UVM" in both cases.
    cbUVM = box("cbUVM",
                CountrySettings().IsGreenland() ? QStringLiteral("Iserasuaat")
                                                : QStringLiteral("Undervisningsministeriet"),
                false);
    cbElever = box("cbElever", QStringLiteral("Elever"), false);

    auto *andre = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        cbAndre[i] = new QCheckBox(this);
        cbAndre[i]->setObjectName(QStringLiteral("cbAndre%1").arg(i + 1));
        edAndre[i] = new QLineEdit(this);
        edAndre[i]->setObjectName(QStringLiteral("edAndre%1").arg(i + 1));
        edAndre[i]->setEnabled(false);
        andre->addWidget(cbAndre[i], i, 0);
        andre->addWidget(edAndre[i], i, 1);
        // The handler runs long after the loop has ended, so it captures copies of these two
        // pointers and not the loop variable.
        QCheckBox *b = cbAndre[i];
        QLineEdit *e = edAndre[i];
        connect(b, &QCheckBox::toggled, this, [b, e](bool on) {
            e->setEnabled(on);
            // Ticking moves the cursor to the field for typing at once. Unticking takes the focus
            // back to the box, as the field has just been disabled; its text is kept and returns
            // with the next tick.
            if (on)
                e->setFocus();
            else
                b->setFocus();
        });
    }
    layout->addLayout(andre);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAfbryd = new QPushButton(QStringLiteral("&Afbryd"), this);
    btnAfbryd->setObjectName(QStringLiteral("btnAfbryd"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAfbryd);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAfbryd, &QPushButton::clicked, this, &QDialog::reject);
}

// Fordelingsliste compares the fixed keywords exactly, so a changed spelling or case here would
// make that recipient drop out without an error.
QStringList TfrmVaelgLaerer::Modtagere() const
{
    QStringList out;
    // The free recipients' captions go to the printout as they are, never as names to look up.
    const std::pair<const QCheckBox *, const char *> fixed[] = {
        {cbLaerer, "Lærer"}, {cbCensor, "Censor"}, {cbSkole, "Skole"},
        {cbUVM, "UVM"},      {cbElever, "Elever"},
    };
    for (const auto &f : fixed)
        if (f.first->isChecked())
            out << QString::fromUtf8(f.second);
    // "Andre:" is the six-character mark that Fordelingsliste cuts off again: the text "Arkiv"
    // travels as "Andre:Arkiv" and is printed as "Arkiv". A ticked box with an empty field still
    // gives an entry, the bare "Andre:".
    for (int i = 0; i < 3; ++i)
        if (cbAndre[i]->isChecked())
            out << QStringLiteral("Andre:") + edAndre[i]->text();
    return out;
}

// OK with no box ticked also gives an empty list, so a caller can't tell it from a cancelled
// dialog.
QStringList SelectModtagere(QWidget *Owner, const QString &Title)
{
    TfrmVaelgLaerer dialog(Owner, Title);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return {};
    return dialog.Modtagere();
}
