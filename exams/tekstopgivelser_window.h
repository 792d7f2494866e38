#pragma once

#include "core/db/database.h"
#include "exams/tekstopgivelser.h"
#include "shell/forms/base_form.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The panel of one text-requirement line: its type, its text and, for a text requirement, its
// standard pages; every edit goes into the line at once.
class TTekstopgivelseEditBox : public QWidget
{
    Q_OBJECT

public:
    // Mode 1 edits typed lines with pages; mode 2 only free text across the panel.
    TTekstopgivelseEditBox(QWidget *Parent, TTekstopgivelse &Line, int Mode);

    TTekstopgivelse &Line() { return line; }

    QLabel *lblLinjetype;
    QComboBox *cbLinjetype;
    QPlainTextEdit *meTekst;
    QLabel *lblNormalsider;
    QLineEdit *edNormalsider;
    QPushButton *btnOp;
    QPushButton *btnNed;
    QPushButton *btnSlet;

signals:
    void MoveUp(TTekstopgivelseEditBox *Sender);
    void MoveDown(TTekstopgivelseEditBox *Sender);
    void Remove(TTekstopgivelseEditBox *Sender);
    void PagesKeyUp(TTekstopgivelseEditBox *Sender);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void copyIntoLine();
    void followType();
    void fitHeight();

    TTekstopgivelse &line;
    int mode;
    bool loading = false;
};

// "Tekstopgivelser": the text-requirement lines of one exam and its approval, saved in one
// transaction of the window's own, and the sheets printed to chosen recipients.
class TfrmTekstopgivelser : public TBaseForm
{
    Q_OBJECT

public:
    TfrmTekstopgivelser(QWidget *Owner, int ProveId, db::Database *Database);
    ~TfrmTekstopgivelser() override;

    // 1 typed lines with pages, 2 free text; 0 when the exam has no text requirements.
    int Mode() const { return mode; }
    TTekstopgivelseListe &Linjer() { return linjer; }
    double Total() const { return linjer.Total(); }
    bool HasChanges() const { return linjer.HasChanges(); }
    // Stores everything and commits; a failure is rolled back and shown, and false returned.
    bool Save();

    QCheckBox *cbGodkendt;
    QScrollArea *sbLinjer;
    QPushButton *btnTilfoej;
    QLabel *lblTotalNormalsider;
    QLabel *lblTotal;
    QPushButton *btnUdskriv;
    QPushButton *btnOK;
    QPushButton *btnAnnuller;
    QList<TTekstopgivelseEditBox *> Panels;

    void reject() override;

private:
    void addPanel(TTekstopgivelse &Line, bool ScrollTo);
    void restack();
    void updateTotal();
    void tilfoej();
    void move(TTekstopgivelseEditBox *Panel, int By);
    void remove(TTekstopgivelseEditBox *Panel);
    void udskriv();
    // The save question: false when the user keeps the window (or the save failed).
    bool askToSave();

    int proveId;
    db::Database *database;
    db::Transaction trRead;
    db::Transaction trUpdate;
    int mode = 0;
    TTekstopgivelseListe linjer;
    QWidget *pnlLinjer;
    QVBoxLayout *linjerLayout;
};

// Opens the window modally for the exam; an exam without text requirements gets the message.
void ShowTekstopgivelser(QWidget *Owner, int ProveId, db::Database *Database = nullptr);
