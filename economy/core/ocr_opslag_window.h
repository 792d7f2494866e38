#pragma once

// The OCR look-up: what the 15-digit reference of an incoming payment points to (a customer, an
// invoice or a reminder), with the record's key data and whether it was deleted.

#include "economy/core/uvo_base_form.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace db {
class Database;
class Transaction;
} // namespace db

// The lines the look-up shows for a reference, read in Transaction; only the reminder's query
// filters on the set of books.
QStringList OcrOpslagLinjer(db::Database &Database, db::Transaction &Transaction, int RegnskabsId,
                            const QString &Reference);

// The reference as the editor keeps it when left: zeros before it up to 15 characters, never cut.
QString OcrReferencePadded(const QString &Reference);

class TfrmOCROpslag : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmOCROpslag(QWidget *Owner = nullptr);

    // Shows the window modally over Owner with the school's FI creditor number and card type 71.
    static void ShowOcrOpslag(QWidget *Owner);

    QComboBox *cbKortart;
    QLineEdit *edOCRLinje, *edKreditorNr;
    QPushButton *btnVis;
    QGroupBox *gbIndhold;
    QPlainTextEdit *mmIndhold;

    void Vis();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
