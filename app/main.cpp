// zop: the program. Everything waits for the main window's first show, which runs the start-up.
#include "app/danish_language.h"
#include "app/main_form.h"
#include "core/db/db_error.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "exams/tekstopgivelse_dialog.h"
#include "grades/karakter_blad_2002.h"
#include "shell/dialog_service.h"
#include "shell/progress_window.h"

#include <memory>
#include <QApplication>

namespace {

// An exception that leaves an event handler would end the program without a word: it is logged
// and shown instead.
class TZopApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const EDBException &e) {
            report(e.Message);
        } catch (const std::exception &e) {
            report(QString::fromUtf8(e.what()));
        }
        return false;
    }

private:
    static void report(const QString &text)
    {
        LogUnhandledExceptionOfMainForm(text);
        Dialogs().error(text);
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The start-up waits for the login window in an event loop of its own inside the first show;
    // the glib dispatcher would hold back posted events (painting among them) in there.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    TZopApplication app(argc, argv);
    if (!InstallDanishLanguage(app))
        qWarning("Qt's Danish translations are not installed (qt6-translations-l10n)");
    dialogs::setDefaultDialogService(&shell::messageBoxService());
    QApplication::setOrganizationName(QStringLiteral("Vindrop"));
    QApplication::setApplicationName(QStringLiteral("Zop"));
    auto mainForm = std::make_unique<TMainForm>(QApplication::arguments().mid(1));
    mainForm->setWindowTitle(QStringLiteral("Vindrop Zop - Ikke forbundet"));
    FProgress();
    TDM dataModule;
    TDMCommon commonDataModule;
    auto tekstopgivelseDialog = std::make_unique<TfrmVaelgTekstopgivelseUdskrift>(mainForm.get());
    UKarakter2002::TKarakterBladProgram karakterBlade;
    mainForm->show();
    const int result = QApplication::exec();
    tekstopgivelseDialog.reset();
    mainForm.reset();
    return result;
}
