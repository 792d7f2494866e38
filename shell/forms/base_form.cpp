/*
 * Gives windows their shared life cycle. The TBaseForm constructor prepares the text of the
 * opening record; the first setVisible(true) styles the controls, restores the layout and sends
 * that record, and done saves the layout before the dialog is hidden. The log builders of
 * TZopBaseForm turn a school code text into a number through InstitutionCodeOf and stamp the
 * result with the window's caption and name, so both should be set before a record is built.
 */
#include "shell/forms/base_form.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"
#include "shell/form_settings.h"
#include "shell/forms/seasons.h"
#include "shell/forms/styles.h"

#include <QApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QWindow>
#include <stdexcept>
#include <typeinfo>
#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace {

// A property on a window or frame whose standard style sheet is set, so that a second call of
// ApplyStandardStyle does not stack it again.
constexpr const char *standardSheetMark = "zopStandardStyle";

void styleStatusBar(QStatusBar *bar, bool seasonSkins)
{
    // The seasonal setting is read only when the caller allows seasonal skins. The Christmas look
    // also needs the work date to be today; on other work dates the bar keeps its warning colour
    // even in December.
    const styles::StatusBarLook look = styles::StatusBarLookOf(
        Bruger().Arbejdsdato, QDate::currentDate(), seasonSkins && TSeasons::IsXmasSeason());
    if (look == styles::StatusBarLook::Xmas) {
        bar->setStyleSheet(styles::SkinStyleSheet(styles::XmasSkin));
        return;
    }
    const QColor colour = DM().Styles.value(styles::StatusBarColourStyleName(look)).Color;
    bar->setStyleSheet(styles::ColouredStatusBarStyleSheet(colour));
}

} // namespace

int InstitutionCodeOf(const QString &CodeText)
{
    // An empty text fails the conversion too, so "" raises just as "12a" does, while "123" gives
    // 123.
    bool ok = false;
    const int code = CodeText.toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' er ikke et gyldigt heltal").arg(CodeText).toStdString());
    return code;
}

QString RunTimeClassName(const QObject &Object)
{
    const char *name = typeid(Object).name();
#if defined(__GNUG__)
    int status = 0;
    // The demangled text is allocated with malloc and belongs to this function, so it is copied
    // into a QString and then released with free.
    char *plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status == 0 && plain) {
        const QString text = QString::fromLatin1(plain);
        std::free(plain);
        return text;
    }
#endif
    QString text = QString::fromLatin1(name);
    // Where type names are written as "class TfrmBesked", this leaves "TfrmBesked", in line with
    // the demangled form.
    text.remove(QStringLiteral("class "));
    return text;
}

TZopBaseForm::TZopBaseForm(QWidget *Owner)
    : QDialog(Owner)
{}

TZopBaseForm::~TZopBaseForm() = default;

std::unique_ptr<TZopParagraf19LogFormat>
TZopBaseForm::CreateParagraf19Log(const QString &Message) const
{
    return CreateParagraf19LogEx(Message, QString());
}

std::unique_ptr<TZopParagraf19LogFormat>
TZopBaseForm::CreateParagraf19LogEx(const QString &ShortMessage, const QString &FullMessage) const
{
    auto record =
        CreateParagraf19LogFull(InstitutionCodeOf(Bruger().GetAktuelSkoleKode()), ShortMessage,
                                FullMessage.isEmpty() ? ShortMessage : FullMessage);
    if (record)
        StampWindowFields(*record);
    return record;
}

std::unique_ptr<TZopAuditLogFormat> TZopBaseForm::CreateAuditLog(const QString &Message) const
{
    return CreateAuditLogEx(Message, QString());
}

std::unique_ptr<TZopAuditLogFormat> TZopBaseForm::CreateAuditLogEx(const QString &ShortMessage,
                                                                   const QString &FullMessage) const
{
    auto record = CreateAuditLogFull(InstitutionCodeOf(Bruger().GetAktuelSkoleKode()), ShortMessage,
                                     FullMessage.isEmpty() ? ShortMessage : FullMessage);
    if (record)
        StampWindowFields(*record);
    return record;
}

std::unique_ptr<TApplicationLogFormat>
TZopBaseForm::CreateApplicationLog(const QString &InstitutionCodeText, const QString &ShortMessage,
                                   const QString &FullMessage) const
{
    auto record =
        CreateApplicationLogFull(InstitutionCodeOf(InstitutionCodeText), ShortMessage, FullMessage);
    if (record)
        StampWindowFields(*record);
    return record;
}

void TZopBaseForm::StampWindowFields(TBrenvikGelfFormat &LogFormat) const
{
    LogFormat.AddField(QStringLiteral("WindowCaption"), windowTitle());
    LogFormat.AddField(QStringLiteral("WindowName"), objectName());
}

void TZopBaseForm::setVisible(bool visible)
{
    // A window without an owner still opens above the window the user is in.
    if (visible && !isVisible() && !parentWidget()) {
        // The active window is made the transient parent, which keeps this window above it without
        // giving it ownership. This happens only on the change from hidden to visible, and before
        // the base class shows the window.
        QWidget *active = QApplication::activeWindow();
        if (active && active != this && active->windowHandle()) {
            // windowHandle() is null until the native window exists, so it is created ahead of the
            // show.
            create();
            if (QWindow *own = windowHandle())
                own->setTransientParent(active->windowHandle());
        }
    }
    QDialog::setVisible(visible);
}

TBaseForm::TBaseForm(QWidget *Owner)
    : TZopBaseForm(Owner)
{
    // The opening is reported when the window is first shown, once the derived window is whole
    // and its class known; whether the record can be built is decided here, so that a bad school
    // code stops the window from being made.
    TBruger &user = Bruger();
    // A negative id means that nobody is signed in: no text is prepared and logOpening stays
    // false.
    if (user.BrugerId < 0)
        return;
    openingText = QStringLiteral("brugerid: %1 fra aktuel skole %2 (skoleid: %3) - ")
                      .arg(user.BrugerId)
                      .arg(user.GetAktuelSkoleKode())
                      .arg(user.GetAktuelSkoleId());
    // Leaves before the school code is converted, so without an API host a bad code does not stop
    // the window.
    if (RESTParams().ApiHost.isEmpty())
        return;
    // The user administration opens before any school is chosen; its record names no school.
    const QString code = user.GetAktuelSkoleKode();
    // An empty code would make InstitutionCodeOf throw, so it is caught here and marked as -1,
    // which LogWindowOpened looks for.
    openingInstitution = code.isEmpty() ? -1 : InstitutionCodeOf(code);
    logOpening = true;
}

TBaseForm::~TBaseForm() = default;

void TBaseForm::ApplyStandardStyle(QWidget *Control, bool SeasonSkins)
{
    if (!Control)
        return;
    // The standard sheet goes in front of the control's own, so that the control's rules come
    // later and win where both are equally specific. A style sheet assigned after this call
    // replaces both, and the mark then keeps the standard one from coming back.
    if (!Control->property(standardSheetMark).toBool()) {
        Control->setStyleSheet(styles::StandardStyleSheet() + Control->styleSheet());
        Control->setProperty(standardSheetMark, true);
    }
    const QColor silver(0xC0, 0xC0, 0xC0);
    const QColor window = QApplication::palette().color(QPalette::Base);
    for (QLineEdit *edit : Control->findChildren<QLineEdit *>()) {
        QPalette palette = edit->palette();
        // Only edits whose base is exactly this silver are changed to the application's base
        // colour; an edit with another colour keeps it.
        if (palette.color(QPalette::Base) == silver) {
            palette.setColor(QPalette::Base, window);
            edit->setPalette(palette);
        }
    }
    // The status bar colours come from DM().Styles, so the work ends here when there is no data
    // module.
    if (!TDM::Instance())
        return;
    // findChildren leaves out Control itself, so a status bar passed in directly is added by hand.
    QList<QStatusBar *> bars = Control->findChildren<QStatusBar *>();
    if (auto *self = qobject_cast<QStatusBar *>(Control))
        bars.prepend(self);
    for (QStatusBar *bar : bars)
        styleStatusBar(bar, SeasonSkins);
}

void TBaseForm::setVisible(bool visible)
{
    if (visible && !shown) {
        // Set before the work below, so that a nested or later call does not repeat it. The layout
        // is restored before the base class shows the window, which then appears in its final
        // place.
        shown = true;
        ApplyStandardStyle(this);
        if (RememberLayout && TDM::Instance() && !objectName().isEmpty())
            RestoreWindowSettings(this);
        LogWindowOpened();
    }
    TZopBaseForm::setVisible(visible);
}

void TBaseForm::done(int result)
{
    // Saving comes before the base class hides the dialog, while isVisible() still holds; a second
    // call to done on a hidden window therefore saves nothing.
    if (shown && isVisible() && RememberLayout && TDM::Instance() && !objectName().isEmpty())
        SaveWindowSettings(this);
    TZopBaseForm::done(result);
}

void TBaseForm::LogWindowOpened()
{
    if (!logOpening)
        return;
    // Cleared before the record is built, so the opening is reported at most once even if the
    // sending throws.
    logOpening = false;
    const QString text =
        openingText + QStringLiteral("Har åbnet vindue %1").arg(RunTimeClassName(*this));
    // The global function is named with :: because the member of the same name would hide it. This
    // record does not get the window fields; the class name in the text identifies the window.
    auto record = ::CreateApplicationLog(openingInstitution, text);
    // The -1 only stood for "no school chosen" and must not be sent as an institution.
    if (record && openingInstitution < 0)
        record->InstitutionCodes.clear();
    LogRepository.SendApplicationLog(std::move(record));
}

void WriteStatsLog(const QString &Title, const QString &Skolekode)
{
    TDM &dm = DM();
    db::Query q(dm.GetConnectedDatabase(), dm.pFIBTransactionWrite,
                "INSERT INTO ZOP_STATS_LOG (TITLE, SKOLEKODE, CREATEDDATE) "
                "VALUES (:TITLE, :SKOLEKODE, CURRENT_DATE)");
    // The insert runs in the write transaction, which must be started before execQuery. A failing
    // insert throws past the commit. CURRENT_DATE is the database's date, not the user's work
    // date.
    dm.pFIBTransactionWrite.startIfNeeded();
    q.setParam("TITLE", Title);
    q.setParam("SKOLEKODE", Skolekode);
    q.execQuery();
    dm.pFIBTransactionWrite.commit();
}
