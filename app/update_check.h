#pragma once

#include <functional>
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

struct TVersion
{
    int Major = 0, Minor = 0, Release = 0;
};

enum class TUpdateCase { None, Mandatory, Recommended, Information };

// The update decision after sign-in. A running version that is newer than the announced one is
// never offered the older one: versions compare as (major, minor, release) in order.
TUpdateCase DecideUpdate(const TVersion &running, const TVersion &announced,
                         const TVersion &lastRun, bool administratorUpdates);

// "Opdatering af Zop".
class TFAutomatiskOpdatering : public QDialog
{
    Q_OBJECT

public:
    TFAutomatiskOpdatering(QWidget *owner, bool mandatory, bool updated, const QString &infoUrl,
                           const QString &updateUrl);

    QLabel *lblInfo;
    QLabel *browser;
    QPushButton *btnAccept, *btnContinue, *btnOk;
    QCheckBox *cbAdministrator;

private:
    void acceptClick();
    void continueClick();
    void administratorChanged();
    bool mandatory;
    QString updateUrl;
};

// The check itself: shows the window when an update is due and tells the application to end when
// it closes with Cancel.
class TAutomatiskOpdatering
{
public:
    TAutomatiskOpdatering(QWidget *owner, int major, int minor, int release);
    // Set when the last check ended the program; read by the start-up.
    static bool TerminateRequested();
    static void ResetTerminateRequest();
};

// Downloads the installer over HTTPS into the user's temporary folder as "Upgrade.tmp" and checks
// it: more than 9999 bytes, all the bytes the server announced, and a valid detached signature
// (the file at the address + ".sig") made with the key whose public half is the setting
// UPDATEPUBLICKEYFILE. Returns the path of "setup_zop_skole.msi" or raises std::runtime_error
// with a Danish text. `progress` gets the bytes read so far.
QString DownloadVerifiedInstaller(const QString &url, const QString &tempFolder,
                                  const std::function<void(qint64)> &progress = {});

// True when `signature` is a valid signature of the file's SHA-256 digest by the key in the PEM
// file `publicKeyFile`.
bool VerifyDetachedSignature(const QString &file, const QByteArray &signature,
                             const QString &publicKeyFile);
