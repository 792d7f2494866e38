#pragma once

// The economy's small questions: a period, a posting date, an amount, a validated date, lines to
// read, the dates of a new accounting year, a regulated rate and a date interval. Each window has
// its opener, which runs it modally over the owner and returns the answer.

#include "core/db/decimal.h"
#include "economy/core/uvo_base_form.h"

#include <optional>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QStringList>

class QLabel;

class QPlainTextEdit;
class QPushButton;
namespace shell {
class DateEdit;
}

// An amount field in the dialogs' format, read by UvoAmountFromText.
class TUvoAmountEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TUvoAmountEdit(QWidget *Parent = nullptr);
    // 0,00 for an empty text; nothing for a text that is no amount.
    std::optional<db::Decimal> Value() const;
    void SetValue(const db::Decimal &Amount);
    // True when the text is an amount; otherwise the user is told why, the field gets the focus
    // and the answer is false. The dialogs' OK buttons ask it before they close.
    bool CheckValue();
};

class TfrmUvoVaelgPeriode : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmUvoVaelgPeriode(QWidget *Owner = nullptr);
    // Both dates as they stand when the dialog closes, whatever closed it; the to date is preset
    // to today. An empty field gives a null date.
    static void Execute(QWidget *Owner, QDate &FraDato, QDate &TilDato);

    shell::DateEdit *edFraDato;
    shell::DateEdit *edTilDato;
    QPushButton *btnOk;
};

class TfrmVaelgBogforingsdato : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmVaelgBogforingsdato(QWidget *Owner = nullptr);
    // The date shown when it closes, whatever closed it; preset to today.
    static QDate Execute(QWidget *Owner, const QString &Caption);

    shell::DateEdit *edDato;
    QPushButton *btnOk;
};

// Preset to Dato when it is a date, else today; Dato becomes the date shown however the dialog
// closes (null when cleared). True only when closed with "&Ok".
bool AskBogforingsdato(QWidget *Owner, const QString &Caption, QDate &Dato);

// A plain window, not an economy window.
class TfrmVaelgBelob : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVaelgBelob(QWidget *Owner = nullptr);
    // The amount entered when it closes, whatever closed it; "&Ok" refuses a text that is no
    // amount, and closing another way on such a text gives nothing.
    static std::optional<db::Decimal> Execute(QWidget *Owner);

    TUvoAmountEdit *edBeloeb;
    QPushButton *btnOk;
};

class TfrmVaelgBeloeb : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmVaelgBeloeb(QWidget *Owner = nullptr);
    // Shows -Amount; on "&Ok" minus the amount entered, else 0, so that a deposit stored as a
    // negative amount is edited as a positive one. "&Ok" refuses a text that is no amount.
    static db::Decimal Execute(QWidget *Owner, const QString &Caption, const db::Decimal &Amount);

    TUvoAmountEdit *edBeloeb;
    QPushButton *btnOk;
};

class TfrmAngivDato : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmAngivDato(QWidget *Owner = nullptr);
    // The date chosen when closed with "&Ok" (null when the field was left empty without
    // validation); nothing when cancelled. With Validate an empty date, one before today and one
    // before MinDate are refused with a box "Ugyldig dato" and the dialog stays open.
    static std::optional<QDate> Execute(QWidget *Owner, const QString &LabelText, bool Validate,
                                        const QDate &MinDate);

    QLabel *lblTekst;
    shell::DateEdit *edDato;
    QPushButton *btnOk;
    QPushButton *btnAnnuller;

    QDate MinDate;
    bool Validate = false;
    // Set by a refused date: Escape does not close until the date field is entered again.
    bool BlockClose = false;

    void reject() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void okClicked();
};

class TfrmMemoDlg : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmMemoDlg(QWidget *Owner = nullptr);
    // The lines to read, with "Ok" alone.
    static void ShowLines(QWidget *Owner, const QString &Caption, const QStringList &Lines);

    QPlainTextEdit *mmTekst;
    QPushButton *btnJa;
    QPushButton *btnNej;
};

class TfrmIndtastNytRegnskabsAar : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmIndtastNytRegnskabsAar(QWidget *Owner = nullptr);
    // On "&Ok" the three dates are copied back and the answer is True; otherwise they stay.
    static bool Execute(QWidget *Owner, QDate &StartDato, QDate &TidligstDato, QDate &SlutDato);

    shell::DateEdit *edStartDato;
    shell::DateEdit *edSlutDato;
    shell::DateEdit *edTidligstDato;
    QPushButton *btnAnnuller;
    QPushButton *btnOk;
};

// The payroll rate windows make it over themselves, run it and read the two fields after OK,
// which holds both to amounts. Raises "Regulerings faktor ikke fundet." when there is no
// regulation.
class TfrmBeregnReguleretSats : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmBeregnReguleretSats(QWidget *Owner = nullptr);

    db::Decimal Faktor{0, 4};
    TUvoAmountEdit *edBaseBeloeb;
    TUvoAmountEdit *edReguleretBeloeb;
    QPushButton *btnOk;
    QPushButton *btnAnnuller;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};

// The caller makes it (no owner), may preset the dates, runs it and reads them; the modal result
// is not looked at. Leaving a field keeps from <= to by moving the other date.
class TfrmDatointervalDlg : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmDatointervalDlg(QWidget *Owner = nullptr);

    void SetFraDato(const QDate &Value);
    void SetTilDato(const QDate &Value);
    QDate GetFraDato() const;
    QDate GetTilDato() const;

    shell::DateEdit *edFraDato;
    shell::DateEdit *edTilDato;
    QPushButton *btnOk;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};
