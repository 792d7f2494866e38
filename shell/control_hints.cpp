/*
 * Shows a small key label on each usable control of a form while Ctrl and Shift are held, and
 * moves the focus to the control whose key is then pressed. The constructor makes one hidden THint
 * per suitable control. KeyDown assigns the keys and shows the hints when the second modifier goes
 * down, then hides them and jumps on a letter or digit; KeyUp hides them when either modifier is
 * released. The owner has to pass its key events to both.
 */
#include "shell/control_hints.h"

#include "shell/dialog_service.h"

#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// The controls a user works with: not containers, labels, or the inner parts of other widgets.
bool takesHint(QWidget *w, QWidget *form)
{
    // Qt gives inner parts of its own widgets names that start with "qt_".
    if (w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
        return false;
    if (qobject_cast<QLabel *>(w) || qobject_cast<QGroupBox *>(w) ||
        qobject_cast<QStatusBar *>(w) || qobject_cast<QSplitter *>(w) ||
        qobject_cast<QStackedWidget *>(w) || qobject_cast<THint *>(w))
        return false;
    // Compares the exact class, so that real controls derived from QWidget or QFrame, such as
    // buttons and lists, are not taken for panels.
    const QMetaObject *meta = w->metaObject();
    if (meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject)
        return false; // panels
    if (qobject_cast<QStackedWidget *>(w->parentWidget()))
        return false; // tab pages
    for (QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget()) {
        // Widgets inside another control (the edit of a spin box, the viewport of a list).
        if (p->metaObject() != &QWidget::staticMetaObject &&
            p->metaObject() != &QFrame::staticMetaObject && !qobject_cast<QGroupBox *>(p) &&
            !qobject_cast<QStackedWidget *>(p) && !qobject_cast<QTabWidget *>(p) &&
            !qobject_cast<QSplitter *>(p))
            return false;
    }
    return true;
}

} // namespace

THint::THint(QWidget *Form, QWidget *Control)
    : QFrame(Form)
    , control(Control)
    , label(new QLabel(this))
{
    setObjectName("hint_" + Control->objectName());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::WindowText, p.color(QPalette::ToolTipText));
    setPalette(p);
    setFrameShape(QFrame::Box);
    resize(10, 15);
    label->move(1, 1);
    hide();
}

QString THint::Key() const
{
    return label->text();
}

void THint::SetKey(const QString &Key)
{
    label->setText(Key);
    label->adjustSize();
    // The label sits at (1, 1), so 2 is added for a pixel on each side; a 20 x 13 label gives a 22
    // x 15 hint. The minimum is 10 x 15.
    resize(std::max(10, label->width() + 2), std::max(15, label->height() + 2));
}

TControlHints::TControlHints(QWidget *ParentForm)
    : form(ParentForm)
{
    if (!ParentForm) {
        Dialogs().error("Error ParentForm cannot be nil!");
        return;
    }
    // findChildren returns a finished list, so the hints added to the form in this loop are not
    // visited themselves. Its order also decides the order in which keys are given out.
    for (QWidget *w : ParentForm->findChildren<QWidget *>()) {
        if (takesHint(w, ParentForm))
            hints << new THint(ParentForm, w);
    }
}

TControlHints::~TControlHints()
{
    // The hints are children of the form, which deletes them along with itself, so they are
    // deleted here only while form is set.
    if (form)
        qDeleteAll(hints);
}

// Whether the control could take the focus with its window shown.
bool TControlHints::CanFocus(const QWidget *control) const
{
    return control && form && control->isVisibleTo(form) && control->isEnabled() &&
           control->focusPolicy() != Qt::NoFocus;
}

void TControlHints::AssignKeys()
{
    const QString keys = KeyOrder();
    int next = 0;
    // A control that can't take the focus uses up no key: with keys "AB" and the second of three
    // controls disabled, the third gets "B". Controls left over when the keys run out get an empty
    // key.
    for (THint *hint : std::as_const(hints)) {
        if (next < keys.size() && CanFocus(hint->Control()))
            hint->SetKey(keys.mid(next++, 1));
        else
            hint->SetKey({});
    }
}

void TControlHints::ShowHints()
{
    // Done afresh at each showing, since controls may have been enabled, disabled or hidden since
    // the last one.
    AssignKeys();
    for (THint *hint : std::as_const(hints)) {
        QWidget *control = hint->Control();
        if (!CanFocus(control) || hint->Key().isEmpty())
            continue;
        // The hint is a child of the form, so the control's corner is converted to form
        // coordinates.
        hint->move(control->mapTo(form, QPoint(0, 0)));
        hint->show();
        hint->raise();
    }
}

void TControlHints::HideHints()
{
    for (THint *hint : std::as_const(hints))
        hint->hide();
}

bool TControlHints::KeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (!form || !Shift.testFlag(Qt::ControlModifier) || !Shift.testFlag(Qt::ShiftModifier))
        return false;
    if (Key == Qt::Key_Control || Key == Qt::Key_Shift) {
        ShowHints();
        return true;
    }
    const bool letter = Key >= Qt::Key_A && Key <= Qt::Key_Z;
    const bool digit = Key >= Qt::Key_0 && Key <= Qt::Key_9;
    if (!letter && !digit)
        return false;
    HideHints();
    // Qt's codes for A to Z and 0 to 9 equal the character codes, so Key_A gives "A"; a lower-case
    // hint key would not match.
    const QString pressed{QChar(char16_t(Key))};
    for (THint *hint : std::as_const(hints)) {
        if (hint->Key() == pressed && hint->Control()) {
            hint->Control()->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    // A letter or digit without a hint is still reported as handled.
    return true;
}

void TControlHints::KeyUp(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Shift || Key == Qt::Key_Control)
        HideHints();
}
