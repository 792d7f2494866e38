#pragma once

#include "shell/forms/base_form.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;
class TRvSkoleVaelger;

// "Skriv besked": a new message or a reply, written as rich text. "&Send" hands it to Afsend and
// closes the window only when that succeeded, so a refused or failed send keeps the text.
class TFOpretBesked : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFOpretBesked(QWidget *Owner);
    ~TFOpretBesked() override;

    std::function<void(int TilSkolekode, const QString &Emne, const QString &Indhold)> Afsend;

    void SetFra(const QString &SkoleNavn);
    // A reply's recipient, which cannot be changed.
    void SetModtager(const QString &Tekst, int Skolekode);
    void SetEmne(const QString &Emne);
    // The received body with each line marked ">" and two empty lines above it.
    void SetReplyBody(const QString &Indhold);

    int ModtagerKode() const { return modtagerKode; }
    QString Emne() const;
    // The body as rich text.
    QString Indhold() const;
    bool Modified() const;

    TRvSkoleVaelger *SkoleVaelger() const { return skoleVaelger; }
    QTextEdit *Editor() const { return reIndhold; }

    // Leaving the picker: its school, when it shows one, is the recipient.
    void SkoleVaelgerExit();
    void btnSendClick();
    void actRydExecute();
    void actAabenExecute();
    void actGemExecute();
    void ApplyCharFormat(const QTextCharFormat &Format);
    void SetAlignment(Qt::Alignment Alignment);
    void ToggleBullets(bool On);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createSkoleVaelger();
    void followCursorFormat();
    void updateModified();

    QString modtagerTekst;
    int modtagerKode = 0;
    bool fastModtager = false;
    bool shownOnce = false;

    QLineEdit *edFra;
    TRvSkoleVaelger *skoleVaelger = nullptr;
    QWidget *pHeader;
    QLineEdit *edEmne;
    QTextEdit *reIndhold;
    QComboBox *cbFont;
    QSpinBox *seFontSize;
    QComboBox *cbTekstfarve;
    QToolButton *btnFed, *btnKursiv, *btnUnderstreg, *btnVenstre, *btnCentreret, *btnHoejre,
        *btnPunkter, *btnFortryd, *btnGem;
    QLabel *pnlStatus0, *pnlStatus1, *pnlStatus2;
};

// The HTML 4 colour names of the text colour choice, in their usual order.
QStringList TekstfarveNavne();
