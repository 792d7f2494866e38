#pragma once

#include <functional>
#include <QByteArray>
#include <QDialog>
#include <QList>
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

public:
    // The version the service announced ("3.28.5"), which the installer's signature must name.
    QString AnnouncedVersion;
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

// Downloads the installer over HTTPS into a folder of its own (owner-only) below the temporary
// folder as "Upgrade.tmp" and checks it: more than 9999 bytes, all the bytes the server announced,
// and a valid detached signature (the file at the address + ".sig") of its bytes followed by
// SignedVersionLine(announcedVersion), made with a key of UpdatePublicKeys. Returns the path of
// "setup_zop_skole.msi" in that folder or raises std::runtime_error with a Danish text (the folder
// is then gone). `progress` gets the bytes read so far.
QString DownloadVerifiedInstaller(const QString &url, const QString &tempFolder,
                                  const QString &announcedVersion,
                                  const std::function<void(qint64)> &progress = {});

// The keys an installer's signature may be made with: the release key, which is the PEM text of
// the machine's setting UPDATEPUBLICKEY (the key the program has always carried when unset), and
// the one in the PEM file that the user's setting UPDATEPUBLICKEYFILE names (for tests), when set.
QList<QByteArray> UpdatePublicKeys();

// What the signature covers after the installer's bytes: "\nZop " and the version ("3.28.5").
QByteArray SignedVersionLine(const QString &version);

// True when `signature` is a valid signature of the SHA-256 digest of the file's bytes followed
// by `trailer`, by the key in the PEM text `publicKeyPem`.
bool VerifyDetachedSignature(const QString &file, const QByteArray &trailer,
                             const QByteArray &signature, const QByteArray &publicKeyPem);
