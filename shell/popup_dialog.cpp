/*
 * Builds a small modal text editor on the stack, runs it through shell::runModal and hands back
 * the text. Line ends are converted on the way in and out, so the memo works with LF while the
 * caller sees CR LF.
 */
#include "shell/popup_dialog.h"

#include "shell/modal_runner.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ctrl+Enter in the memo presses OK; Esc is left to the dialog, which rejects.
class MemoKeys : public QObject
{
public:
    MemoKeys(QObject *parent, QPushButton *ok)
        : QObject(parent)
        , ok(ok)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers().testFlag(Qt::ControlModifier)) {
                // Clicking the button keeps a single way to accept; returning true then stops the
                // key from also adding a line break.
                ok->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton *ok;
};

} // namespace

bool ShowPopUpDialog(QWidget *Owner, const QString &Text, const QString &Caption, QString &Result)
{
    QDialog dialog(Owner);
    dialog.setObjectName("frmPopUpDialog");
    dialog.setWindowTitle(Caption);
    auto *mmoTekst = new QPlainTextEdit(&dialog);
    mmoTekst->setObjectName("mmoTekst");
    // Works on a copy, so Text stays intact for the cancelled case.
    mmoTekst->setPlainText(QString(Text).replace("\r\n", "\n"));
    auto *ok = new QPushButton("&OK", &dialog);
    ok->setObjectName("btnOk");
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton("&Annuller", &dialog);
    cancel->setObjectName("btnAnnuller");
    cancel->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Owned by the dialog, so the filter is deleted with it.
    mmoTekst->installEventFilter(new MemoKeys(&dialog, ok));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(mmoTekst);
    layout->addLayout(buttons);
    dialog.resize(420, 300);
    // Must follow resize(), because the dialog's own size goes into the centring.
    if (Owner)
        dialog.move(Owner->window()->frameGeometry().center() - dialog.rect().center());
    const bool accepted = shell::runModal(dialog) == QDialog::Accepted;
    // On OK a lone LF in the original also comes back as CR LF; otherwise Text is returned exactly
    // as given.
    Result = accepted ? mmoTekst->toPlainText().replace("\n", "\r\n") : Text;
    return accepted;
}
