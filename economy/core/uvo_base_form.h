#pragma once

// The base classes of every economy window and frame. TBaseFormUvo reads the pop-up mode and
// form style of the economy settings when it is made (a failure stops the window from being
// made), gives its controls the economy look when first shown, and sends one audit record of the
// opening while an API host is set. TfrmStdDlg is the OK/Cancel dialog with Enter and Escape.

#include "shell/forms/base_form.h"
#include "shell/forms/base_frame.h"

#include <QKeySequence>
#include <QVariant>

class QPushButton;
class QFrame;

// A window with its own log repository.
class TUvoBaseForm : public TZopBaseForm
{
    Q_OBJECT

public:
    explicit TUvoBaseForm(QWidget *Owner = nullptr);
    ~TUvoBaseForm() override;
};

class TBaseFormUvo : public TUvoBaseForm
{
    Q_OBJECT

public:
    enum class TPopupMode { None, Auto, Explicit };
    enum class TFormStyle { Normal, StayOnTop, MDIChild, MDIForm };

    // Raises "Fejl ved hent af indstillinger!" when the settings cannot be read, and
    // std::invalid_argument when the opening is to be logged and the school code is not a whole
    // number; the window is then not made.
    explicit TBaseFormUvo(QWidget *Owner = nullptr);
    ~TBaseFormUvo() override;

    // The stored values, Null when there was no row or the column was null.
    QVariant StoredPopupMode() const { return popupModeValue; }
    QVariant StoredFormStyle() const { return formStyleValue; }
    // What the window uses: the stored value mapped (0 none, 1 auto, 2 explicit, else none; 0
    // normal, 1 stay on top, 2 MDI child, 3 MDI form, else stay on top), or the window's own.
    TPopupMode PopupMode() const { return popupMode; }
    TFormStyle FormStyle() const { return formStyle; }
    // The window's own style, where the settings hold none; call before the window is shown.
    void SetDesignFormStyle(TFormStyle Style);

    void LoadFormSettings();
    // The economy look over the controls of Control: transparent labels, check and radio boxes,
    // flat memos and tabs, silver edit boxes in the window colour, status bars coloured by the
    // work date against today with white text (when the data module exists).
    static void ApplyStyle(QWidget *Control);
    // Brings Owner to the front when it is a window or a frame; nothing otherwise.
    static void BringOwnerToFront(QObject *Owner);

    void setVisible(bool visible) override;

private:
    void applyFormStyle();

    QVariant popupModeValue, formStyleValue;
    TPopupMode popupMode = TPopupMode::None;
    TFormStyle formStyle = TFormStyle::Normal;
    bool designStyleSet = false;
    bool shown = false;
    bool logOpening = false;
    int openingInstitution = 0;
    QString openingText;
};

// The standard OK/Cancel dialog: a content panel for the subclass above "&Ok" and "&Annuller".
class TfrmStdDlg : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmStdDlg(QWidget *Owner = nullptr);

    QFrame *pnlContent;
    QPushButton *btnOk;
    QPushButton *btnAnnuller;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A frame with its own log repository.
class TUvoBaseFrame : public TZopBaseFrame
{
    Q_OBJECT

public:
    explicit TUvoBaseFrame(QWidget *Owner = nullptr);
    ~TUvoBaseFrame() override;
};

// The frame base with the economy look, applied when the frame is first shown (and again by
// ApplyStyle for controls made later).
class TBaseFrameUvo : public TUvoBaseFrame
{
    Q_OBJECT

public:
    explicit TBaseFrameUvo(QWidget *Owner = nullptr);

    void ApplyStyle() { TBaseFormUvo::ApplyStyle(this); }
    void setVisible(bool visible) override;

private:
    bool styled = false;
};

class QAction;

// An action of Owner with its caption, object name and short-cut, reachable by its keys while the
// window has focus.
QAction *UvoNewAction(QWidget *Owner, const QString &Caption, const char *Name,
                      const QKeySequence &Shortcut = {});
