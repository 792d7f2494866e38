/*
 * Carries out the program's dialog interface with modal Qt boxes placed over the active window.
 * Messages and questions are built as a QMessageBox and then pass through prepare, which sets
 * plain text and Danish captions; ask translates the clicked button back to an Answer. Text input
 * uses a QInputDialog instead. One shared instance serves all callers.
 */
#include "shell/dialog_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace shell {

namespace {

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Question:
        return QMessageBox::Question;
    }
    // Reached only by a value outside the enumeration.
    return QMessageBox::NoIcon;
}

class MessageBoxService : public DialogService
{
public:
    void showMessage(const QString &text, const QString &caption, MessageKind kind) override
    {
        QMessageBox box(iconOf(kind), caption, text, QMessageBox::Ok, QApplication::activeWindow());
        prepare(box);
        box.exec();
    }

    Answer ask(const QString &text, const QString &caption, Buttons buttons,
               MessageKind kind) override
    {
        QMessageBox::StandardButtons standard;
        QMessageBox::StandardButton escape;
        switch (buttons) {
        case Buttons::YesNo:
            standard = QMessageBox::Yes | QMessageBox::No;
            escape = QMessageBox::No;
            break;
        case Buttons::YesNoCancel:
            standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        // Sharing the default label makes sure that both the button set and the escape button have
        // a value, whatever is passed in.
        case Buttons::OkCancel:
        default:
            standard = QMessageBox::Ok | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        }
        QMessageBox box(iconOf(kind), caption, text, standard, QApplication::activeWindow());
        // Escape and the title bar's close button then count as this button, so closing a question
        // never means yes.
        box.setEscapeButton(escape);
        prepare(box);
        box.exec();
        switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        // When no known button was clicked, the answer matches the escape button: No for a Yes/No
        // question, Cancel for the others.
        default:
            return escape == QMessageBox::No ? Answer::No : Answer::Cancel;
        }
    }

    // An empty optional means cancelled, while OK on an empty field returns an empty string;
    // callers must keep the two apart.
    std::optional<QString> askText(const QString &caption, const QString &prompt,
                                   const QString &defaultText, int maxLength) override
    {
        QInputDialog box(QApplication::activeWindow());
        box.setWindowTitle(caption);
        box.setLabelText(prompt);
        box.setTextValue(defaultText);
        // QInputDialog has no length setting, so the limit goes on its inner line edit. A
        // maxLength of 0 or less sets none. A longer default text is cut: "abcdefg" with limit 5
        // shows "abcde".
        if (auto *edit = box.findChild<QLineEdit *>(); edit && maxLength > 0)
            edit->setMaxLength(maxLength);
        box.setOkButtonText(QStringLiteral("OK"));
        box.setCancelButtonText(QStringLiteral("Annuller"));
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.textValue();
    }

private:
    // Call this after the box has its standard buttons, as it can only rename buttons that exist.
    static void prepare(QMessageBox &box)
    {
        // Messages often carry texts from outside (errors, names); never read them as markup.
        box.setTextFormat(Qt::PlainText);
        const struct
        {
            QMessageBox::StandardButton button;
            const char *text;
        } texts[] = {
            {QMessageBox::Yes, "Ja"},
            {QMessageBox::No, "Nej"},
            {QMessageBox::Cancel, "Annuller"},
            {QMessageBox::Ok, "OK"},
        };
        for (const auto &t : texts) {
            // The box returns null for a button it does not have, so one table serves every button
            // set.
            if (QAbstractButton *button = box.button(t.button))
                button->setText(QString::fromUtf8(t.text));
        }
    }
};

} // namespace

// The service is created at the first call and lives until the program ends; callers may keep the
// reference but do not own it.
DialogService &messageBoxService()
{
    static MessageBoxService service;
    return service;
}

} // namespace shell
