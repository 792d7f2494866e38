#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

class QLabel;

// One keyboard-jump hint: a small info-coloured box with its key, over its control.
class THint : public QFrame
{
    Q_OBJECT

public:
    THint(QWidget *Form, QWidget *Control);
    QWidget *Control() const { return control; }
    QString Key() const;
    void SetKey(const QString &Key);

private:
    QPointer<QWidget> control;
    QLabel *label;
};

// Keyboard-jump hints of a window: while Ctrl and Shift are held each focusable control shows a
// key, and pressing that key moves the focus there. The window calls KeyDown and KeyUp from its
// own key handlers.
class TControlHints
{
public:
    // With no form it says "Error ParentForm cannot be nil!" and makes no hints.
    explicit TControlHints(QWidget *ParentForm);
    ~TControlHints();
    TControlHints(const TControlHints &) = delete;
    TControlHints &operator=(const TControlHints &) = delete;

    // True when it handled the key.
    bool KeyDown(int Key, Qt::KeyboardModifiers Shift);
    void KeyUp(int Key, Qt::KeyboardModifiers Shift);

    const QList<THint *> &Hints() const { return hints; }
    // The keys in the order they are handed out: no E and W, Y after Z.
    static QString KeyOrder() { return QStringLiteral("ABCDFGHIJKLMNOPQRSTUVXZY0123456789"); }

private:
    void AssignKeys();
    void ShowHints();
    void HideHints();
    bool CanFocus(const QWidget *control) const;

    QPointer<QWidget> form;
    QList<THint *> hints;
};
