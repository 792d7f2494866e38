#pragma once

// The small dialog that creates or edits one event of a pupil.

#include "shell/forms/base_form.h"

#include <memory>
#include <QDate>
#include <QString>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace shell {
class DateEdit;
}

struct THaendelseTyper
{
    int Id = 0;
    QString Tekst;
};

// The event types, in the order they are offered.
class THaendelseTyperListe
{
public:
    void Add(int Id, const QString &Tekst) { items.push_back({Id, Tekst}); }
    int Count() const { return int(items.size()); }
    const THaendelseTyper &Items(int Index) const { return items.at(size_t(Index)); }
    // The position of the type with this id, or -1.
    int IndexOf(int Id) const;

private:
    std::vector<THaendelseTyper> items;
};

// The message when the event may not be saved, or an empty text.
QString ValidateHaendelse(int HaendelseTypeId);

class TfrmHaendelseRediger : public TBaseForm
{
    Q_OBJECT

public:
    // The dialog owns the type list.
    TfrmHaendelseRediger(QWidget *Owner, std::unique_ptr<THaendelseTyperListe> Typer);
    ~TfrmHaendelseRediger() override;

    int HaendelseTypeId = -1;
    QDate HaendelseDato; // the work date until set
    QString Notat;

    void SetHaendelseTypeId(int Value) { HaendelseTypeId = Value; }
    void SetHaendelseDato(const QDate &Value) { HaendelseDato = Value; }
    QDate GetHaendelseDato() const;
    const THaendelseTyperListe &Typer() const { return *typer; }

    void btnOKClick();

    QComboBox *cbHaendelse;
    shell::DateEdit *deHaendelseDato;
    QPlainTextEdit *mNotat;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    std::unique_ptr<THaendelseTyperListe> typer;
};
