/*
 * Supplies the shared start-up and first-show behaviour of the economy windows and frames. A
 * window reads its settings in the constructor, settles pop-up mode and style from them, and
 * prepares the text of an audit record; the look and the record itself wait for the first
 * setVisible(true). A subclass constructor may set a style of its own in between, which counts
 * only where the settings hold none. The standard dialog builds on this, while frames share just
 * the styling step.
 */
#include "economy/core/uvo_base_form.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "economy/core/okonomi_system.h"
#include "shell/forms/base_form.h"
#include "shell/forms/styles.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <stdexcept>

TUvoBaseForm::TUvoBaseForm(QWidget *Owner)
    : TZopBaseForm(Owner)
{}

TUvoBaseForm::~TUvoBaseForm() = default;

TBaseFormUvo::TBaseFormUvo(QWidget *Owner)
    : TUvoBaseForm(Owner)
{
    LoadFormSettings();
    if (!popupModeValue.isNull()) {
        switch (popupModeValue.toInt()) {
        case 1:
            popupMode = TPopupMode::Auto;
            break;
        case 2:
            popupMode = TPopupMode::Explicit;
            break;
        default:
            popupMode = TPopupMode::None;
            break;
        }
    }
    // Null is kept apart from 0: with null the class default Normal stays and SetDesignFormStyle
    // may still replace it, while a stored 0 also means Normal but blocks that.
    if (!formStyleValue.isNull()) {
        switch (formStyleValue.toInt()) {
        case 0:
            formStyle = TFormStyle::Normal;
            break;
        case 2:
            formStyle = TFormStyle::MDIChild;
            break;
        case 3:
            formStyle = TFormStyle::MDIForm;
            break;
        default:
            formStyle = TFormStyle::StayOnTop;
            break;
        }
    }
    applyFormStyle();

    // The record is sent when the window is first shown, when its class is known; whether it can
    // be built is decided here, so that a bad school code stops the window from being made.
    if (RESTParams().ApiHost.isEmpty())
        return;
    TBruger &user = Bruger();
    // With a negative id the text stays empty, and the record holds only the part added in
    // setVisible.
    if (user.BrugerId >= 0)
        openingText = QStringLiteral("%1 (brugerid: %2) fra aktuel skole %3 - ")
                          .arg(user.Navn)
                          .arg(user.BrugerId)
                          .arg(user.GetAktuelSkoleKode());
    openingInstitution = InstitutionCodeOf(user.GetAktuelSkoleKode());
    logOpening = true;
}

TBaseFormUvo::~TBaseFormUvo() = default;

void TBaseFormUvo::SetDesignFormStyle(TFormStyle Style)
{
    if (!formStyleValue.isNull())
        return;
    formStyle = Style;
    applyFormStyle();
}

// Changing a window flag makes Qt hide a visible widget, so the style has to be settled before the
// window is shown.
void TBaseFormUvo::applyFormStyle()
{
    // No MDI here: MDI children and frames open as normal windows.
    setWindowFlag(Qt::WindowStaysOnTopHint, formStyle == TFormStyle::StayOnTop);
}

void TBaseFormUvo::LoadFormSettings()
{
    // Cleared first, so that a repeated call does not keep old values when the table is empty or a
    // column is null. The mapped mode and style are not recomputed here; the constructor does
    // that.
    popupModeValue = QVariant();
    formStyleValue = QVariant();
    try {
        TVindropOkonomiSystem *system = OkonomiSystem();
        if (!system)
            throw std::runtime_error("Database not assigned");
        system->ReadTransaction().startIfNeeded();
        db::Query q(
            system->Database(), system->ReadTransaction(),
            QStringLiteral("SELECT I.POPUPMODE, I.FORM_STYLE FROM TUVOSYS_INDSTILLINGER I"));
        q.execQuery();
        if (!q.eof()) {
            if (!q.fieldByName(QStringLiteral("FORM_STYLE")).isNull())
                formStyleValue = q.fieldByName(QStringLiteral("FORM_STYLE")).asInteger();
            if (!q.fieldByName(QStringLiteral("POPUPMODE")).isNull())
                popupModeValue = q.fieldByName(QStringLiteral("POPUPMODE")).asInteger();
        }
    } catch (const std::exception &) {
        throw std::runtime_error("Fejl ved hent af indstillinger!");
    }
}

void TBaseFormUvo::ApplyStyle(QWidget *Control)
{
    TBaseForm::ApplyStandardStyle(Control, false);
}

void TBaseFormUvo::BringOwnerToFront(QObject *Owner)
{
    auto *widget = qobject_cast<QWidget *>(Owner);
    // The cast gives null for a null Owner or one that is no widget. An embedded widget counts
    // only when it is a frame, and window() then finds the top-level window around it.
    if (!widget || !(widget->isWindow() || qobject_cast<TZopBaseFrame *>(widget)))
        return;
    QWidget *window = widget->window();
    window->raise();
    window->activateWindow();
}

// Both show() and a dialog's exec() pass through here, so either way of opening is caught. The
// shown flag survives hiding, so a window shown again is neither styled nor logged a second time.
void TBaseFormUvo::setVisible(bool visible)
{
    if (visible && !shown) {
        shown = true;
        ApplyStyle(this);
        if (logOpening) {
            logOpening = false;
            auto record = ::CreateAuditLog(
                openingInstitution,
                openingText + QStringLiteral("Har åbnet vindue %1").arg(RunTimeClassName(*this)));
            if (record)
                LogRepository.SendAuditLog(std::move(record));
        }
    }
    TUvoBaseForm::setVisible(visible);
}

TfrmStdDlg::TfrmStdDlg(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmStdDlg"));
    resize(426, 293);
    SetDesignFormStyle(TFormStyle::StayOnTop);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlMain"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->addWidget(panel);
    auto *inner = new QVBoxLayout(panel);
    pnlContent = new QFrame(panel);
    pnlContent->setObjectName(QStringLiteral("pnlContent"));
    // The stretch of 1 gives the content panel the spare height, while the button strip keeps its
    // fixed 32 pixels.
    inner->addWidget(pnlContent, 1);
    auto *strip = new QFrame(panel);
    strip->setObjectName(QStringLiteral("pnlButtons"));
    strip->setFixedHeight(32);
    auto *buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Ok"), strip);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), strip);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnAnnuller);
    inner->addWidget(strip);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmStdDlg::keyPressEvent(QKeyEvent *event)
{
    // Keys arrive here only when the focused child has not consumed them. Going through click()
    // runs whatever is connected to the button, and a disabled button ignores it; the key is used
    // up all the same.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnOk->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        btnAnnuller->click();
        return;
    }
    TBaseFormUvo::keyPressEvent(event);
}

TUvoBaseFrame::TUvoBaseFrame(QWidget *Owner)
    : TZopBaseFrame(Owner)
{}

TUvoBaseFrame::~TUvoBaseFrame() = default;

TBaseFrameUvo::TBaseFrameUvo(QWidget *Owner)
    : TUvoBaseFrame(Owner)
{}

// Styling waits for the first show because a subclass constructor is still to add its controls
// when this base is built.
void TBaseFrameUvo::setVisible(bool visible)
{
    if (visible && !styled) {
        styled = true;
        ApplyStyle();
    }
    TUvoBaseFrame::setVisible(visible);
}

QAction *UvoNewAction(QWidget *Owner, const QString &Caption, const char *Name,
                      const QKeySequence &Shortcut)
{
    // Owner is the parent and deletes the action with itself. Setting a short-cut is not enough:
    // Qt reacts to it only once addAction has tied the action to a widget.
    auto *a = new QAction(Caption, Owner);
    a->setObjectName(QString::fromLatin1(Name));
    if (!Shortcut.isEmpty())
        a->setShortcut(Shortcut);
    Owner->addAction(a);
    return a;
}
