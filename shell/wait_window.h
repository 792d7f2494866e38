#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The shared notice "Henter data..." shown while something slow runs; at most one exists.
class TfrmWait : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmWait(QWidget *Owner);
    void SetText(const QString &Text);
    QString Text() const;

private:
    QLabel *lblWait;
};

// Sets the cursor (callers pass the hourglass), creates the wait window when none exists (with
// Text, or "Henter data..." when Text is empty) and shows it; a call while it exists only shows
// it again, keeping its text.
void ShowWait(QWidget *Owner, const QString &Text = {}, Qt::CursorShape Cursor = Qt::WaitCursor);
void SetWaitText(const QString &Text);
// Restores the cursor and frees the wait window.
void HideWait();
// The wait window while it exists, else nullptr.
TfrmWait *WaitWindow();

// Shows the wait window for a scope and hides it however the scope ends.
class TWaitScope
{
public:
    explicit TWaitScope(QWidget *Owner, const QString &Text = {}) { ShowWait(Owner, Text); }
    ~TWaitScope() { HideWait(); }
    TWaitScope(const TWaitScope &) = delete;
    TWaitScope &operator=(const TWaitScope &) = delete;
};
