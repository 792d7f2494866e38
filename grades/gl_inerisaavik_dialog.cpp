/*
 * Lets the user tick subjects and then prints for the classes found when OK is pressed. The shared
 * base dialog fills the list, collects class and subject ids as text and hands both lists to the
 * virtual PrintValgte, where each derived dialog builds its own report. The free functions at the
 * end are the entry points: two run the dialogs modally, three open a designer without any ids,
 * and one prints directly from exam ids. The reports only borrow the id lists, so the lists have
 * to live until Print returns.
 */
#include "grades/gl_inerisaavik_dialog.h"

#include "core/db/dataset.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "grades/gl_inerisaavik_udskrift.h"
#include "shell/button_row.h"
#include "shell/modal_runner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGLFagValg::TfrmGLFagValg(QWidget *Owner, const QString &Caption)
    : TBaseForm(Owner)
{
    setWindowTitle(Caption);
    RememberLayout = false;

    auto *layout = new QVBoxLayout(this);
    lblVaelgFag = new QLabel(QStringLiteral("Vælg fag:"), this);
    lblVaelgFag->setObjectName(QStringLiteral("lblVaelgFag"));
    layout->addWidget(lblVaelgFag);
    clbFag = new QListWidget(this);
    clbFag->setObjectName(QStringLiteral("clbFag"));
    // Two columns: the items flow down and wrap into the next column.
    clbFag->setFlow(QListView::TopToBottom);
    clbFag->setWrapping(true);
    clbFag->setResizeMode(QListView::Adjust);
    // Two columns of 190 take 380 pixels, which fits the minimum width of 400 set below; wider
    // cells need a wider list to keep both columns in view.
    clbFag->setGridSize(QSize(190, 20));
    clbFag->setStyleSheet(QStringLiteral("QListWidget { background: silver; }"));
    clbFag->setMinimumSize(400, 220);
    layout->addWidget(clbFag);

    auto *vaelg = new QHBoxLayout;
    btnVaelgAlle = new QPushButton(QStringLiteral("Vælg alle"), this);
    btnVaelgAlle->setObjectName(QStringLiteral("btnVaelgAlle"));
    btnVaelgIngen = new QPushButton(QStringLiteral("Vælg ingen"), this);
    btnVaelgIngen->setObjectName(QStringLiteral("btnVaelgIngen"));
    vaelg->addWidget(btnVaelgAlle);
    vaelg->addWidget(btnVaelgIngen);
    vaelg->addStretch();
    layout->addLayout(vaelg);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    knapRaekke = shell::OkCancelRow(btnOK, btnAnnuller);
    layout->addLayout(knapRaekke);
    // The window follows the layout's size hint and cannot be resized by hand, so it adapts when a
    // derived dialog shows another button.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnVaelgAlle, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(btnVaelgIngen, &QPushButton::clicked, this, [this] { setAll(false); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmGLFagValg::btnOKClick);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);

    db::DataSet fag(&DM().pFIBDatabase, &DM().pFIBTransactionRead);
    fag.setSelectSQL(QStringLiteral("SELECT FAG_ID, FAG_TEKST FROM SP_KAR_INERISAAVIK_FAG"));
    fag.open();
    for (fag.first(); !fag.eof(); fag.next()) {
        // Passing clbFag as parent appends the item and gives the list ownership of it. The
        // subject id travels in Qt::UserRole, because the visible text is not used to identify the
        // subject later.
        auto *item =
            new QListWidgetItem(fag.fieldByName(QStringLiteral("FAG_TEKST")).asString(), clbFag);
        item->setData(Qt::UserRole, fag.fieldByName(QStringLiteral("FAG_ID")).asInteger());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void TfrmGLFagValg::setAll(bool Ticked)
{
    for (int i = 0; i < clbFag->count(); ++i)
        clbFag->item(i)->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
}

// Runs the query anew on each call, with the user's school, school year and work date at that
// moment. EXISTS gives a class one row however many 10th-grade pupils it has. Both end dates
// count: a pupil whose TIL_DATO equals the work date is still included, and a null TIL_DATO means
// no end. Classes with the same BETEGNELSE are ordered by id, so the order stays stable.
QStringList TfrmGLFagValg::GetKlasser() const
{
    TBruger &user = Bruger();
    db::DataSet qryHold(&DM().pFIBDatabase, &DM().pFIBTransactionRead);
    qryHold.setSelectSQL(QStringLiteral(
        "SELECT H.ID FROM THOLD H JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID WHERE H.STAMKLASSE = 1 "
        "AND SA.SKOLEID = :SKOLEID AND SA.SKOLEAR = :SKOLEAR AND EXISTS (SELECT 1 FROM "
        "TELEVTILHOLD E WHERE E.HOLDID = H.ID AND E.ELEVKLASSETRIN = 10 AND E.FRA_DATO <= "
        ":WORKDATE AND (E.TIL_DATO IS NULL OR E.TIL_DATO >= :WORKDATE)) ORDER BY H.BETEGNELSE, "
        "H.ID"));
    qryHold.setParam(QStringLiteral("SKOLEID"), user.GetAktuelSkoleId());
    qryHold.setParam(QStringLiteral("SKOLEAR"), user.Skoleaar);
    qryHold.setParam(QStringLiteral("WORKDATE"), user.Arbejdsdato);
    qryHold.open();
    QStringList out;
    for (qryHold.first(); !qryHold.eof(); qryHold.next())
        out << qryHold.fieldByName(QStringLiteral("ID")).asString();
    return out;
}

// Reads the ids back from Qt::UserRole in list order, which is the row order of the subject
// procedure; with nothing ticked the result is empty.
QStringList TfrmGLFagValg::GetValgteFag() const
{
    QStringList out;
    for (int i = 0; i < clbFag->count(); ++i)
        if (clbFag->item(i)->checkState() == Qt::Checked)
            out << QString::number(clbFag->item(i)->data(Qt::UserRole).toInt());
    return out;
}

// Both lists must be non-empty before PrintValgte is called. Either error leaves the dialog open,
// so the user can tick a subject and try again. PrintValgte returns no result, so the dialog
// closes after it even when the user backed out of the printing.
void TfrmGLFagValg::btnOKClick()
{
    const QStringList klasser = GetKlasser();
    if (klasser.isEmpty()) {
        Dialogs().error(QStringLiteral("Der er ingen klasser med 10. klasse elever"),
                        QStringLiteral("Udskrift"));
        return;
    }
    const QStringList fag = GetValgteFag();
    if (fag.isEmpty()) {
        Dialogs().error(QStringLiteral("Der er ikke valgt nogen fag"), QStringLiteral("Udskrift"));
        return;
    }
    PrintValgte(klasser, fag);
    accept();
}

TfrmGLKarakterInerisaavik::TfrmGLKarakterInerisaavik(QWidget *Owner)
    : TfrmGLFagValg(Owner, QStringLiteral("Indberetning til Inerisaavik/Skolens kopi"))
{
    setObjectName(QStringLiteral("frmGLKarakterInerisaavik"));
    btnDesign = new QPushButton(QStringLiteral("Design"), this);
    btnDesign->setObjectName(QStringLiteral("btnDesign"));
    btnDesign->setVisible(false);
    // Index 0 puts the button at the front of the row that the base constructor built, so the base
    // must have set knapRaekke first.
    knapRaekke->insertWidget(0, btnDesign);
    connect(btnDesign, &QPushButton::clicked, this, [this] { DesignGLKarakterInerisaavik(this); });
    // The dialog sees every key before the control that has the focus.
    qApp->installEventFilter(this);
}

// The filter is taken off the application before the base classes and child widgets are torn down,
// so no event reaches a half-destroyed dialog.
TfrmGLKarakterInerisaavik::~TfrmGLKarakterInerisaavik()
{
    qApp->removeEventFilter(this);
}

// The filter sits on the application and therefore sees events for other windows too; the ancestor
// test limits it to this dialog and its children. The dialog itself is tested separately, since a
// widget is not its own ancestor. Masking with the three modifiers lets additional ones, such as
// the keypad flag, be present. The key is not swallowed here, and the button stays visible once
// shown.
bool TfrmGLKarakterInerisaavik::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(Watched);
        const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        if (widget && (widget == this || isAncestorOf(widget)) &&
            (static_cast<QKeyEvent *>(Event)->modifiers() & all) == all)
            btnDesign->setVisible(true);
    }
    return TfrmGLFagValg::eventFilter(Watched, Event);
}

// The report keeps the addresses of both lists, which is sound because they belong to btnOKClick
// and outlive this call.
void TfrmGLKarakterInerisaavik::PrintValgte(const QStringList &Klasser, const QStringList &Fag)
{
    TGLKarakterInerisaavikUdskrift udskrift(this, &Klasser, &Fag);
    udskrift.Print();
}

TfrmGLKarakterIndberetningInerisaavikForm::TfrmGLKarakterIndberetningInerisaavikForm(QWidget *Owner)
    : TfrmGLFagValg(Owner, QStringLiteral("Censor og Lærer udskrifter"))
{
    setObjectName(QStringLiteral("frmGLKarakterIndberetningInerisaavikForm"));
}

void TfrmGLKarakterIndberetningInerisaavikForm::PrintValgte(const QStringList &Klasser,
                                                            const QStringList &Fag)
{
    TGLKarakterIndberetningInerisaavikUdskrift udskrift(this, &Klasser, &Fag);
    udskrift.Print();
}

void ShowGLKarakterInerisaavik(QWidget *Owner)
{
    TfrmGLKarakterInerisaavik dialog(Owner);
    shell::runModal(dialog);
}

void ShowGLKarakterIndberetningInerisaavik(QWidget *Owner)
{
    TfrmGLKarakterIndberetningInerisaavikForm dialog(Owner);
    shell::runModal(dialog);
}

void DesignGLKarakterInerisaavik(QWidget *ParentHandle)
{
    TGLKarakterInerisaavikUdskrift udskrift(ParentHandle);
    udskrift.Design();
}

// The null list is enough here, as Design never reads the exam ids; Print on such an object would
// return at once.
void DesignGLKarakterIndberetning(QWidget *ParentHandle)
{
    TGLKarakterIndberetningUdskrift udskrift(ParentHandle, nullptr);
    udskrift.Design();
}

void DesignGLKarakterIndberetningInerisaavik(QWidget *ParentHandle)
{
    TGLKarakterIndberetningInerisaavikUdskrift udskrift(ParentHandle);
    udskrift.Design();
}

// The check comes first because the report's own Print returns silently on an empty list, and the
// user would get no explanation.
void PrintGLKarakterIndberetning(QWidget *ParentHandle, const QStringList &ExamIds)
{
    if (ExamIds.isEmpty()) {
        Dialogs().information(QStringLiteral("Vælg først en prøve"));
        return;
    }
    TGLKarakterIndberetningUdskrift udskrift(ParentHandle, &ExamIds);
    udskrift.Print();
}
