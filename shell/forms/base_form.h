#pragma once

// The base of every window. Derive from TBaseForm, name the window and build it in the
// constructor; open it from a function of its own file:
//
//     class TfrmKlasser : public TBaseForm
//     {
//         Q_OBJECT
//     public:
//         explicit TfrmKlasser(QWidget *Owner)
//             : TBaseForm(Owner)
//         {
//             setObjectName("frmKlasser"); // keys the saved layout, named in the log records
//             setWindowTitle("Klasser");
//             // widgets and layouts; a QStatusBar where the window has one
//         }
//     };
//
//     void ShowKlasser(QWidget *Owner)
//     {
//         TfrmKlasser w(Owner);
//         shell::runModal(w);
//     }
//
// When the window is first shown, the base gives its controls the standard look, colours its
// status bars by the work date, restores its layout and reports the opening to the application
// log; closing it saves the layout. Controls made after the first show are styled by calling
// ApplyStandardStyle(this). Log records are built with the Create...Log members and sent through
// LogRepository.

#include "core/log/log_repository.h"

#include <memory>
#include <QDialog>
#include <QString>

class TApplicationLogFormat;
class TBrenvikGelfFormat;
class TZopAuditLogFormat;
class TZopParagraf19LogFormat;

// A window with its own log repository and the records that name it.
class TZopBaseForm : public QDialog
{
    Q_OBJECT

public:
    explicit TZopBaseForm(QWidget *Owner = nullptr);
    ~TZopBaseForm() override;

    TLogRepository LogRepository;

    // Records for the current school, stamped with the window's fields; the caller adds its own
    // fields and sends them through LogRepository. An empty full message repeats the short one.
    // A school code that is not a whole number raises std::invalid_argument; without the log
    // contexts of the run they are null.
    std::unique_ptr<TZopParagraf19LogFormat> CreateParagraf19Log(const QString &Message) const;
    std::unique_ptr<TZopParagraf19LogFormat>
    CreateParagraf19LogEx(const QString &ShortMessage, const QString &FullMessage) const;
    std::unique_ptr<TZopAuditLogFormat> CreateAuditLog(const QString &Message) const;
    std::unique_ptr<TZopAuditLogFormat> CreateAuditLogEx(const QString &ShortMessage,
                                                         const QString &FullMessage) const;
    std::unique_ptr<TApplicationLogFormat> CreateApplicationLog(const QString &InstitutionCodeText,
                                                                const QString &ShortMessage,
                                                                const QString &FullMessage) const;
    // The fields WindowCaption and WindowName.
    void StampWindowFields(TBrenvikGelfFormat &LogFormat) const;

    void setVisible(bool visible) override;
};

// The base of nearly every window: the standard look, the status bar by work date, the saved
// layout and the record of the opening.
class TBaseForm : public TZopBaseForm
{
    Q_OBJECT

public:
    // Raises std::invalid_argument, and the window is not made, when the opening is to be logged
    // (a user is signed in and the API host is set) and the school code is not a whole number.
    explicit TBaseForm(QWidget *Owner = nullptr);
    ~TBaseForm() override;

    // The standard look over Control and the controls inside it; status bars get the work date's
    // colour, when the data module exists.
    // SeasonSkins false keeps the status bars in their working-date colours all year (the
    // economy's windows have no seasonal skin).
    static void ApplyStandardStyle(QWidget *Control, bool SeasonSkins = true);

    // Windows restore their layout when first shown and save it when closed, by object name;
    // dialogs that open centred on their owner switch it off.
    bool RememberLayout = true;

    void setVisible(bool visible) override;
    void done(int result) override;

private:
    void LogWindowOpened();

    bool shown = false;
    bool logOpening = false;
    int openingInstitution = 0;
    QString openingText;
};

// A school code text as the log's institution code; raises std::invalid_argument for a text that
// is not a whole number.
int InstitutionCodeOf(const QString &CodeText);

// One ZOP_STATS_LOG row for a counted feature, committed in the data module's write transaction;
// database errors propagate, so that the feature's window does not open.
void WriteStatsLog(const QString &Title, const QString &Skolekode);

// The class name of the object as written in the code ("TfrmBesked").
QString RunTimeClassName(const QObject &Object);
