/*
 * Shows a form for one criterion and lets OK close it only after three checks in a fixed order:
 * filled fields, distance, classes. The rules and their message texts come from free functions,
 * where an empty string means valid; this class collects the field texts, shows the messages and
 * places the focus. To edit, SetKriterie fills the form before it is run, and Kriterie() reads the
 * values back after it was accepted.
 */
#include "shell/preferences/befordrings_kriterie_dialog.h"

#include "shell/dialog_service.h"

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBefordringsKriterie::TfrmBefordringsKriterie(QWidget *Owner)
    : TBaseForm(Owner)
    , edTekst(new QLineEdit(this))
    , edKlasseFra(new QLineEdit(this))
    , edKlasseTil(new QLineEdit(this))
    , edMinAfstand(new QLineEdit(this))
    , cbFarligSkolevej(new QCheckBox(QStringLiteral("Farlig skolevej"), this))
    , btnOK(new QPushButton(QStringLiteral("OK"), this))
    , btnAnnuller(new QPushButton(QStringLiteral("Annuller"), this))
{
    setObjectName(QStringLiteral("frmBefordringsKriterie"));
    setWindowTitle(QStringLiteral("Opret befordringskriterie"));
    // A dialog centred on the main window, not where it last stood.
    RememberLayout = false;

    edTekst->setObjectName(QStringLiteral("edTekst"));
    edTekst->setMaxLength(50);
    edKlasseFra->setObjectName(QStringLiteral("edKlasseFra"));
    edKlasseFra->setMaxLength(2);
    edKlasseTil->setObjectName(QStringLiteral("edKlasseTil"));
    edKlasseTil->setMaxLength(2);
    edMinAfstand->setObjectName(QStringLiteral("edMinAfstand"));
    // Five characters are enough for the longest distance of the form 99,99.
    edMinAfstand->setMaxLength(5);
    cbFarligSkolevej->setObjectName(QStringLiteral("cbFarligSkolevej"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));

    // editingFinished comes when the field loses focus and also when Enter is pressed in it.
    connect(edMinAfstand, &QLineEdit::editingFinished, this, [this] {
        // Leaving for "Annuller" must not stop the user with a message.
        if (QApplication::focusWidget() != btnAnnuller)
            CheckAfstand();
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmBefordringsKriterie::btnOKClick);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tekst"), edTekst);
    form->addRow(QStringLiteral("Klasse fra"), edKlasseFra);
    form->addRow(QStringLiteral("Klasse til"), edKlasseTil);
    form->addRow(QStringLiteral("Min. afstand (xx,x)"), edMinAfstand);
    form->addRow(QString(), cbFarligSkolevej);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnAnnuller);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(360, 200);
}

void TfrmBefordringsKriterie::SetKriterie(const TBefordringsKriterie &Kriterie)
{
    editMode = true;
    setWindowTitle(QStringLiteral("Rediger befordringskriterie"));
    // Kept so that CheckAfstand can recognise a distance the user has not touched. The length
    // limit must be raised before the text is set, because QLineEdit cuts text to its maximum: 100
    // becomes "100,00", six characters, and would lose its last digit at a limit of five.
    presetAfstand = AfstandTekst(Kriterie.MinAfstand);
    // A stored distance of 100 km or more is longer than a typed one may be.
    edMinAfstand->setMaxLength(std::max(5, int(presetAfstand.size())));
    edTekst->setText(Kriterie.Tekst);
    edKlasseFra->setText(QString::number(Kriterie.KlasseFra));
    edKlasseTil->setText(QString::number(Kriterie.KlasseTil));
    edMinAfstand->setText(presetAfstand);
    cbFarligSkolevej->setChecked(Kriterie.FarligSkolevej == 1);
}

// The texts are passed on untrimmed; the checks for missing fields and for classes trim them
// themselves.
TBefordringsKriterieInput TfrmBefordringsKriterie::input() const
{
    return {edTekst->text(), edKlasseFra->text(), edKlasseTil->text(), edMinAfstand->text()};
}

// Unreadable numbers turn into 0 here without any message, so the result is meaningful only after
// btnOKClick has accepted the form.
TBefordringsKriterie TfrmBefordringsKriterie::Kriterie() const
{
    TBefordringsKriterie k;
    k.Tekst = edTekst->text();
    k.KlasseFra = edKlasseFra->text().trimmed().toInt();
    k.KlasseTil = edKlasseTil->text().trimmed().toInt();
    k.MinAfstand = ParseAfstand(edMinAfstand->text());
    k.FarligSkolevej = cbFarligSkolevej->isChecked() ? 1 : 0;
    return k;
}

bool TfrmBefordringsKriterie::CheckAfstand()
{
    // An empty field passes, so the user can move through the form freely; btnOKClick reports it
    // as missing instead.
    if (checkingAfstand || edMinAfstand->text().isEmpty())
        return true;
    const QString fejl = ValidateAfstand(edMinAfstand->text(), editMode, presetAfstand);
    if (fejl.isEmpty())
        return true;
    // The message box takes the focus, which would report the same text again.
    checkingAfstand = true;
    Dialogs().error(fejl);
    checkingAfstand = false;
    // With the whole text selected, the next key typed replaces the rejected value.
    edMinAfstand->setFocus();
    edMinAfstand->selectAll();
    return false;
}

void TfrmBefordringsKriterie::btnOKClick()
{
    const TBefordringsKriterieInput values = input();
    // Has to run before CheckAfstand, which lets an empty distance through.
    const QString missing = MissingKriterieFelter(values);
    if (!missing.isEmpty()) {
        Dialogs().warning(missing);
        return;
    }
    // CheckAfstand has already shown its own message, so nothing more is reported here.
    if (!CheckAfstand())
        return;
    const QString klasser = ValidateKlasser(values);
    if (!klasser.isEmpty()) {
        Dialogs().error(klasser);
        return;
    }
    accept();
}
