/*
 * Three modal dialogs collect choices for subjects and grade masks and hand them on through
 * TKarakter's data object. TfrmKarakterFagPick only fills two lists and lets its opener read the
 * chosen ids. TfrmKarakterEnkeltfagOpret writes and commits on OK, while TfrmKarakterMaskKopier
 * writes but leaves the commit to its opener. In both writing dialogs accept() comes last, so an
 * exception from a data call leaves the dialog open with its input intact.
 */
#include "grades/karakter_mask_dialogs.h"

#include "core/db/query.h"
#include "core/user/bruger.h"
#include "grades/karakter.h"
#include "grades/karakter_data.h"
#include "shell/button_row.h"
#include "shell/dialog_service.h"
#include "shell/widget_names.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

using shell::named;

QSpinBox *spin(QWidget *parent, const char *name, int from, int to, int value)
{
    auto *s = named(new QSpinBox(parent), name);
    // The range must come before the value: a new QSpinBox stops at 99, so a year set first would
    // be cut to 99. A value outside from..to is likewise moved to the nearest bound.
    s->setRange(from, to);
    s->setValue(value);
    return s;
}

// Puts one entry per record in the list, with the record's ID as item data; findData and
// currentData in the pick dialog depend on that. The data set must be open and is left at its end.
void fill(QComboBox *combo, db::DataSet &ds, const QString &textField)
{
    combo->clear();
    for (ds.first(); !ds.eof(); ds.next())
        combo->addItem(ds.fieldByName(textField).asString(), ds.fieldByName("ID").variant());
}

} // namespace

// --- Fag ---------------------------------------------------------------------------------------

TfrmKarakterFagPick::TfrmKarakterFagPick(QWidget *Owner, TKarakter &Karakter, int Skoleaar,
                                         int SkoleId)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("frmKarakterFagPick"));
    setWindowTitle(QStringLiteral("Fag"));
    RememberLayout = false;
    // Both data sets must be opened before fill() walks them further down.
    Karakter.Data().OpenFag(dsFag, SkoleId, Skoleaar);
    Karakter.Data().OpenDiscipliner(dsDiscipliner);

    lblFag = new QLabel(QStringLiteral("Fag"), this);
    lcbFag = named(new QComboBox(this), "lcbFag");
    fill(lcbFag, dsFag, QStringLiteral("LANG_BETEGNELSE"));
    // Qt selects the first item added to an empty combo box, so the selection is cleared to make
    // the user choose a subject.
    lcbFag->setCurrentIndex(-1);
    lblDisciplin = new QLabel(QStringLiteral("Disciplin"), this);
    lcbDisciplin = named(new QComboBox(this), "lcbDisciplin");
    fill(lcbDisciplin, dsDiscipliner, QStringLiteral("BETEGNELSE"));
    // The discipline, unlike the subject, starts on its first entry, or on none if the list is
    // empty.
    lcbDisciplin->setCurrentIndex(lcbDisciplin->count() > 0 ? 0 : -1);

    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    // OK starts disabled and is first evaluated when the subject changes. The signals are
    // connected after the lists are filled, so filling does not trigger it.
    btnOK->setEnabled(false);
    btnAnnuller = named(new QPushButton(QStringLiteral("Annuller"), this), "btnAnnuller");
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(lcbFag, &QComboBox::currentIndexChanged, this, [this] { UpdateOK(); });
    // A discipline change re-evaluates only an enabled OK, so it can switch the button off but not
    // on; switching on is left to the subject list.
    connect(lcbDisciplin, &QComboBox::currentIndexChanged, this, [this] {
        if (btnOK->isEnabled())
            UpdateOK();
    });

    auto *layout = new QVBoxLayout(this);
    // The casts give the braced list one element type; QLabel and QComboBox pointers would not
    // deduce to a common one.
    for (QWidget *w : {static_cast<QWidget *>(lblFag), static_cast<QWidget *>(lcbFag),
                       static_cast<QWidget *>(lblDisciplin), static_cast<QWidget *>(lcbDisciplin)})
        layout->addWidget(w);
    layout->addStretch();
    layout->addLayout(shell::OkCancelRow(btnOK, btnAnnuller));
    resize(320, 180);
}

void TfrmKarakterFagPick::UpdateOK()
{
    btnOK->setEnabled(lcbFag->currentIndex() >= 0 && lcbDisciplin->currentIndex() >= 0);
}

void TfrmKarakterFagPick::SetFagId(const QVariant &FagId)
{
    // Blocking the signal keeps a preselection by the opener from running UpdateOK, so the OK
    // button stays as it was. The block ends with this function.
    const QSignalBlocker quiet(lcbFag);
    // findData gives -1 for an unknown id, which clears the selection.
    lcbFag->setCurrentIndex(lcbFag->findData(FagId));
}

void TfrmKarakterFagPick::SetDisciplinId(const QVariant &DisciplinId)
{
    // Signals are not blocked here, so the handler for discipline changes runs if the index moves.
    lcbDisciplin->setCurrentIndex(lcbDisciplin->findData(DisciplinId));
}

void TfrmKarakterFagPick::ShowFag(bool Show)
{
    // Hiding affects visibility alone: the selection stays, and FagId() still returns it.
    lblFag->setVisible(Show);
    lcbFag->setVisible(Show);
}

void TfrmKarakterFagPick::ShowDisciplin(bool Show)
{
    lblDisciplin->setVisible(Show);
    lcbDisciplin->setVisible(Show);
}

QVariant TfrmKarakterFagPick::FagId() const
{
    // An invalid QVariant tells the opener that nothing is selected.
    return lcbFag->currentIndex() >= 0 ? lcbFag->currentData() : QVariant();
}

QVariant TfrmKarakterFagPick::DisciplinId() const
{
    return lcbDisciplin->currentIndex() >= 0 ? lcbDisciplin->currentData() : QVariant();
}

// --- Opret enkeltfag ---------------------------------------------------------------------------

TfrmKarakterEnkeltfagOpret::TfrmKarakterEnkeltfagOpret(QWidget *Owner, TKarakter &Karakter,
                                                       int PersonId, int Klassetrin)
    : TBaseForm(Owner)
    , karakter(Karakter)
    , personId(PersonId)
{
    setObjectName(QStringLiteral("frmKarakterEnkeltfagOpret"));
    setWindowTitle(QStringLiteral("Opret enkeltfag"));
    RememberLayout = false;
    // Today's school year decides both which subjects are listed and the year first shown in
    // seSkoleaar.
    const int skoleaar = TKarakter::SkoleAarOfDate(QDate::currentDate());
    karakter.Data().OpenFag(dsFag, Bruger().GetAktuelSkoleId(), skoleaar);

    // The subject code as a second column of the list.
    lcbFag = named(new QComboBox(this), "lcbFag");
    // The combo box owns the model, and the model owns the items. Column 0 is the text shown when
    // the list is closed; it also carries the ID under Qt::UserRole, where btnOKClick looks for
    // it.
    auto *items = new QStandardItemModel(0, 2, lcbFag);
    for (dsFag.first(); !dsFag.eof(); dsFag.next()) {
        auto *name = new QStandardItem(dsFag.fieldByName("LANG_BETEGNELSE").asString());
        name->setData(dsFag.fieldByName("ID").variant(), Qt::UserRole);
        items->appendRow({name, new QStandardItem(dsFag.fieldByName("FAGKODE").asString())});
    }
    // The default popup is a one-column list; a tree view shows the code beside the name. Root
    // decoration and header are turned off so that it still looks like a plain list.
    auto *view = new QTreeView(lcbFag);
    view->setRootIsDecorated(false);
    view->header()->hide();
    lcbFag->setModel(items);
    lcbFag->setView(view);
    lcbFag->setCurrentIndex(items->rowCount() > 0 ? 0 : -1);

    // Only a negative level means none given; 0 is a valid level and is kept.
    seKlassetrin = spin(this, "seKlassetrin", 0, 10, Klassetrin < 0 ? 8 : Klassetrin);
    seSkoleaar = spin(this, "seSkoleaar", 1974, 2050, skoleaar);
    rbFP9 = named(new QRadioButton(QStringLiteral("FP9"), this), "rbFP9");
    rbFP10 = named(new QRadioButton(QStringLiteral("FP10"), this), "rbFP10");
    rbFP9->setChecked(true);
    // spin() has already set the value, so this handler does not run before the radio buttons
    // exist. The explicit call below then sets their opening state.
    connect(seKlassetrin, &QSpinBox::valueChanged, this, [this] { KlassetrinChanged(false); });
    KlassetrinChanged(true);

    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnAnnuller = named(new QPushButton(QStringLiteral("Annuller"), this), "btnAnnuller");
    connect(btnOK, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOKClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);

    auto *proeve = new QHBoxLayout;
    proeve->addWidget(rbFP9);
    proeve->addWidget(rbFP10);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Fag"), lcbFag);
    form->addRow(QStringLiteral("Klassetrin"), seKlassetrin);
    form->addRow(QStringLiteral("Skoleår"), seSkoleaar);
    form->addRow(QString(), proeve);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(shell::OkCancelRow(btnOK, btnAnnuller));
}

// Lets the user choose the exam kind at level 10 only; at other levels FP9 is forced. FP10 is
// suggested only on opening: opened at 10 it is checked, stepping to 9 checks FP9, and stepping
// back to 10 enables both buttons but leaves FP9 checked.
void TfrmKarakterEnkeltfagOpret::KlassetrinChanged(bool opening)
{
    const bool tiende = seKlassetrin->value() == 10;
    rbFP9->setEnabled(tiende);
    rbFP10->setEnabled(tiende);
    if (!tiende)
        rbFP9->setChecked(true);
    else if (opening)
        rbFP10->setChecked(true);
}

void TfrmKarakterEnkeltfagOpret::btnOKClick()
{
    // Without a subject, as when the list is empty, the click does nothing and the dialog stays
    // open.
    if (lcbFag->currentIndex() < 0)
        return;
    const int fagId = lcbFag->itemData(lcbFag->currentIndex(), Qt::UserRole).toInt();
    // 0 stands for FP10 and needs level 10 as well as the button; level 10 with FP9, or a lower
    // level, gives 1.
    const int fsa = seKlassetrin->value() == 10 && rbFP10->isChecked() ? 0 : 1;
    // A refused call changes nothing (the procedure runs as one statement), and no rollback here
    // may throw away what the opener posted in the grade write transaction.
    TKarakterData &data = karakter.Data();
    db::Query query;
    data.CreateEnkeltfag(query, personId, fagId, Bruger().GetAktuelSkoleId(), seSkoleaar->value(),
                         seKlassetrin->value(), fsa);
    // The commit covers everything pending in the write transaction, including earlier posts by
    // the opener. It precedes accept(), so the dialog closes as accepted only after the commit has
    // returned.
    data.WriteTransaction().commit();
    accept();
}

// --- Kopier karaktermaske ----------------------------------------------------------------------

TfrmKarakterMaskKopier::TfrmKarakterMaskKopier(QWidget *Owner, TKarakter &Karakter, int Skoleaar,
                                               int Klassetrin, Side Page)
    : TBaseForm(Owner)
    , karakter(Karakter)
{
    setObjectName(QStringLiteral("frmKarakterMaskKopier"));
    setWindowTitle(QStringLiteral("Kopier karaktermaske"));
    RememberLayout = false;
    // Appended to the help text of both pages, hence the leading space.
    const QString nb =
        QStringLiteral(" NB! Det er kun den del af masken du selv har oprettet som vil blive "
                       "kopieret.");
    pcKopier = named(new QTabWidget(this), "pcKopier");

    auto *klassetrin = named(new QWidget(pcKopier), "tsKopierKlassetrin");
    // Source and target start out equal, so the user changes only what should differ. A Skoleaar
    // below 2007 is shown as 2007.
    seNuvaerendeSkoleaar = spin(klassetrin, "seNuvaerendeSkoleaar", 2007, 2100, Skoleaar);
    seNuvaerendeKlassetrin = spin(klassetrin, "seNuvaerendeKlassetrin", 0, 10, Klassetrin);
    seNytSkoleaar = spin(klassetrin, "seNytSkoleaar", 2007, 2100, Skoleaar);
    seNytKlassetrin = spin(klassetrin, "seNytKlassetrin", 0, 10, Klassetrin);
    auto *klassetrinForm = new QFormLayout;
    klassetrinForm->addRow(QStringLiteral("Nuværende skoleår"), seNuvaerendeSkoleaar);
    klassetrinForm->addRow(QStringLiteral("Nuværende klassetrin"), seNuvaerendeKlassetrin);
    klassetrinForm->addRow(QStringLiteral("Nyt skoleår"), seNytSkoleaar);
    klassetrinForm->addRow(QStringLiteral("Nyt klassetrin"), seNytKlassetrin);
    auto *klassetrinTekst = named(
        new QLabel(QStringLiteral("Hele masken for de valgte klassetrin vil blive kopieret over "
                                  "til et andet klassetrin. Kan f.eks. bruges til at kopiere fra "
                                  "6. til 7. klasse.") +
                       nb,
                   klassetrin),
        "lblKopierKlassetrin");
    klassetrinTekst->setWordWrap(true);
    auto *klassetrinLayout = new QVBoxLayout(klassetrin);
    klassetrinLayout->addLayout(klassetrinForm);
    klassetrinLayout->addWidget(klassetrinTekst);
    klassetrinLayout->addStretch();

    auto *skoleaar = named(new QWidget(pcKopier), "tsKopierSkoleaar");
    seFraSkoleaar = spin(skoleaar, "seFraSkoleaar", 2007, 2100, Skoleaar);
    seTilSkoleaar = spin(skoleaar, "seTilSkoleaar", 2007, 2100, Skoleaar);
    clbKlassetrin = named(new QListWidget(skoleaar), "clbKlassetrin");
    // The row number is the class level, from 0 for "BH klasse" to 10. btnOKClick passes the row
    // on as the level, so sorting the list or adding a row in front would copy the wrong levels.
    for (int trin = 0; trin <= 10; ++trin) {
        auto *item = new QListWidgetItem(trin == 0 ? QStringLiteral("BH klasse")
                                                   : QStringLiteral("%1. klasse").arg(trin),
                                         clbKlassetrin);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item gets a check box only once it has a check state, so even the unchecked state
        // must be set.
        item->setCheckState(Qt::Unchecked);
    }
    auto *skoleaarForm = new QFormLayout;
    skoleaarForm->addRow(QStringLiteral("Kopier fra skoleår"), seFraSkoleaar);
    skoleaarForm->addRow(QStringLiteral("Til skoleår"), seTilSkoleaar);
    skoleaarForm->addRow(QStringLiteral("Klassetrin"), clbKlassetrin);
    auto *skoleaarTekst = named(
        new QLabel(QStringLiteral("Hele masken for de valgte klassetrin vil blive kopieret til "
                                  "det nye skoleår.") +
                       nb,
                   skoleaar),
        "lblKopierSkoleaar");
    skoleaarTekst->setWordWrap(true);
    auto *skoleaarLayout = new QVBoxLayout(skoleaar);
    skoleaarLayout->addLayout(skoleaarForm);
    skoleaarLayout->addWidget(skoleaarTekst);

    // The tabs must be added in the order of the Side values, because Page is used as the tab
    // index here and the index is compared with KopierKlassetrin on OK.
    pcKopier->addTab(klassetrin, QStringLiteral("Kopier Klassetrin"));
    pcKopier->addTab(skoleaar, QStringLiteral("Kopier Skoleår"));
    pcKopier->setCurrentIndex(int(Page));

    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnAnnuller = named(new QPushButton(QStringLiteral("Annuller"), this), "btnAnnuller");
    connect(btnOK, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnOKClick(); }); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcKopier);
    layout->addLayout(shell::OkCancelRow(btnOK, btnAnnuller));
}

// The visible tab decides which copy is made; values entered on the other page are ignored.
void TfrmKarakterMaskKopier::btnOKClick()
{
    // The copies run in the grade write transaction; the mask window commits after OK.
    TKarakterData &data = karakter.Data();
    db::Query query;
    if (pcKopier->currentIndex() == KopierKlassetrin) {
        data.CopyKarakterMask(query, seNuvaerendeSkoleaar->value(), seNytSkoleaar->value(),
                              seNuvaerendeKlassetrin->value(), seNytKlassetrin->value(), 1);
    } else {
        // Each checked level is copied onto itself in the target year: with rows 6 and 7 checked,
        // two calls run, 6 to 6 and 7 to 7. With none checked the dialog is accepted without a
        // copy.
        for (int trin = 0; trin < clbKlassetrin->count(); ++trin) {
            if (clbKlassetrin->item(trin)->checkState() == Qt::Checked)
                data.CopyKarakterMask(query, seFraSkoleaar->value(), seTilSkoleaar->value(), trin,
                                      trin, 1);
        }
    }
    accept();
}
