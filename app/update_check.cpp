/*
 * Compares the running version with the one the service announces, asks the user what to do, and
 * fetches and checks the installer. The constructor of TAutomatiskOpdatering runs the whole
 * course: it picks a case, shows the window for it and turns any answer but acceptance into a
 * request to end the program, which the caller reads afterwards from a variable of this file. The
 * window's update button leads to the download, which gives back a path only when size and
 * signature fit and otherwise throws. The signature covers the file followed by a line with the
 * version, so the announced version has to be handed along unchanged from window to check.
 */
#include "app/update_check.h"

#include "core/dm/dm.h"
#include "core/net/https_client.h"
#include "core/relay/vindrop_connect.h"
#include "core/user/bruger.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"
#include "shell/progress_window.h"
#include "util/registry.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <stdexcept>
#include <tuple>

namespace {

// Shared by all instances and kept after the constructor's object is gone, until the next check or
// ResetTerminateRequest clears it.
bool terminateRequested = false;

QString downloadErrorText()
{
    return QStringLiteral("Der kunne ikke skabes forbindelse til den Internet-adresse, som\r\n"
                          "opdateringen skal hentes fra. Prøv evt. at opdatere igen lidt senere."
                          "\r\n\r\nHvis fejlen vedbliver med at optræde, skal du kontakte "
                          "Vindrop!");
}

// Counts what the HTTPS client writes, so that the window can show progress.
class CountingFile : public QFile
{
public:
    // The callback may be empty, in which case the bytes are only counted.
    CountingFile(const QString &name, std::function<void(qint64)> progress)
        : QFile(name)
        , progress(std::move(progress))
    {}
    // Read by the download after the transfer, to be compared with the length the server gave.
    qint64 written = 0;

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 n = QFile::writeData(data, len);
        // A failed write returns -1 and must not lower the count. The callback gets the running
        // total and not the size of the block: two writes of 4096 report 4096 and then 8192.
        if (n > 0) {
            written += n;
            if (progress)
                progress(written);
        }
        return n;
    }

private:
    std::function<void(qint64)> progress;
};

} // namespace

// The order of the tests decides. Running 3.27.9 against 3.28.0 is mandatory whatever the
// administrator setting says, while 3.28.4 against 3.28.5 is recommended only when no
// administrator updates. With the administrator setting on, that same 3.28.4 gives the information
// case if the last run was another version, and otherwise none.
TUpdateCase DecideUpdate(const TVersion &running, const TVersion &announced,
                         const TVersion &lastRun, bool administratorUpdates)
{
    // Any difference from the last run counts, a step back as well as a step forward. A last run
    // of 1.1.1 is the exception and never counts as a change.
    const bool changed = !(std::tie(lastRun.Major, lastRun.Minor, lastRun.Release) ==
                               std::tie(running.Major, running.Minor, running.Release) ||
                           (lastRun.Major == 1 && lastRun.Minor == 1 && lastRun.Release == 1));
    // std::tie compares the major number first and the minor only when the majors are equal, so
    // 3.28 comes before 4.0 although 28 is greater than 0.
    if (std::tie(running.Major, running.Minor) < std::tie(announced.Major, announced.Minor))
        return TUpdateCase::Mandatory;
    if (running.Major == announced.Major && running.Minor == announced.Minor &&
        running.Release < announced.Release && !administratorUpdates)
        return TUpdateCase::Recommended;
    if (changed && administratorUpdates)
        return TUpdateCase::Information;
    return TUpdateCase::None;
}

// Builds all the controls once and then shows, hides or disables them for the three cases. The
// case updated is tested first and so wins over mandatory.
TFAutomatiskOpdatering::TFAutomatiskOpdatering(QWidget *owner, bool mandatory, bool updated,
                                               const QString &infoUrl, const QString &updateUrl)
    : QDialog(owner)
    , mandatory(mandatory)
    , updateUrl(updateUrl)
{
    setObjectName(QStringLiteral("FAutomatiskOpdatering"));
    setWindowTitle(QStringLiteral("Opdatering af Zop"));
    resize(600, 445);
    auto *layout = new QVBoxLayout(this);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    QFont bold = lblInfo->font();
    bold.setBold(true);
    lblInfo->setFont(bold);
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);
    // The news page opens in the user's browser; the window names it.
    browser = new QLabel(this);
    browser->setObjectName(QStringLiteral("WebBrowser1"));
    browser->setFrameShape(QFrame::Panel);
    browser->setFrameShadow(QFrame::Sunken);
    browser->setOpenExternalLinks(true);
    browser->setAlignment(Qt::AlignCenter);
    // The single argument fills both places marked %1, the target and the visible text, and is
    // escaped because the label reads it as HTML. Without an address the label stays empty.
    if (!infoUrl.isEmpty())
        browser->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(infoUrl.toHtmlEscaped()));
    layout->addWidget(browser, 1);
    cbAdministrator = new QCheckBox(QStringLiteral("Min systemadministrator opdaterer"), this);
    cbAdministrator->setObjectName(QStringLiteral("cbAdministrator"));
    // Set before the toggled signal is connected, so that showing the stored value does not write
    // it back.
    cbAdministrator->setChecked(GlobalData().GetSkjulOpdateringsbillede());
    layout->addWidget(cbAdministrator);
    auto *row = new QHBoxLayout;
    btnAccept = new QPushButton(QStringLiteral("Opdatér nuværende installation"), this);
    btnAccept->setObjectName(QStringLiteral("btnAccept"));
    btnContinue = new QPushButton(QStringLiteral("Fortsæt uden at opdatere"), this);
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->hide();
    row->addWidget(btnAccept);
    row->addWidget(btnContinue);
    row->addWidget(btnOk);
    layout->addLayout(row);
    // After an update there is nothing to choose, so Ok is the only button left, and it accepts,
    // which lets the program go on.
    if (updated) {
        lblInfo->setText(
            QStringLiteral("Der er blevet opdateret til en ny version af Vindrop Zop."));
        btnAccept->hide();
        btnContinue->hide();
        cbAdministrator->hide();
        btnOk->show();
    } else if (mandatory) {
        lblInfo->setText(QStringLiteral("Der er kommet en ny version af Vindrop Zop. Nuværende "
                                        "version kan ikke længere bruges."));
        // In the mandatory case the update button is usable only while the user has not left the
        // update to an administrator; administratorChanged keeps this rule later on.
        btnAccept->setEnabled(!cbAdministrator->isChecked());
    } else {
        lblInfo->setText(QStringLiteral("Der er kommet en ny version af Vindrop Zop. Det anbefales "
                                        "at nuværende installation opdateres."));
    }
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAccept, &QPushButton::clicked, this, &TFAutomatiskOpdatering::acceptClick);
    connect(btnContinue, &QPushButton::clicked, this, &TFAutomatiskOpdatering::continueClick);
    connect(cbAdministrator, &QCheckBox::toggled, this,
            &TFAutomatiskOpdatering::administratorChanged);
}

void TFAutomatiskOpdatering::administratorChanged()
{
    // Stored at each click, so the choice holds however the window is closed.
    GlobalData().SetSkjulOpdateringsbillede(cbAdministrator->isChecked());
    if (mandatory)
        btnAccept->setEnabled(!cbAdministrator->isChecked());
}

// Accepting means that the program goes on, rejecting that it ends. A mandatory update can
// therefore only be rejected here, and a No to the question leaves the window open for another
// choice.
void TFAutomatiskOpdatering::continueClick()
{
    if (!mandatory) {
        accept();
        return;
    }
    if (cbAdministrator->isChecked()) {
        Dialogs().showMessage(
            QStringLiteral("Denne opdatering er nødvendig for at arbejde med Vindrop Zop.\rDu kan "
                           "derfor ikke benytte systemet indtil din systemadministrator har "
                           "foretaget\rden nødvendige opdatering"),
            QStringLiteral("Programmet afsluttes"), shell::MessageKind::Warning);
        reject();
        return;
    }
    if (Dialogs().askYesNo(QStringLiteral("Nuværende installation kan ikke længere bruges uden de "
                                          "nye opdateringer.Er du sikker på at du vil forlade "
                                          "programmet uden at opdatere?"),
                           QStringLiteral("Opdatering"), shell::MessageKind::Warning))
        reject();
}

// Ends in reject() both after a failure and after a download that passed, so the constructor that
// opened the window sets the request to end the program in either case.
void TFAutomatiskOpdatering::acceptClick()
{
    QString installer;
    try {
        // An empty temp folder in the user's data falls back to the system's. The callback ignores
        // the byte count and only lets pending events run, so that the window is still drawn
        // during the download.
        installer = DownloadVerifiedInstaller(
            updateUrl, Bruger().TempFolder.isEmpty() ? QDir::tempPath() : Bruger().TempFolder,
            AnnouncedVersion, [](qint64) { QCoreApplication::processEvents(); });
    } catch (const std::exception &) {
        // The different causes, such as a lost connection, a wrong size or a bad signature, all
        // give this one text; the exception's own text is not shown.
        Dialogs().showMessage(downloadErrorText(), QStringLiteral("Fejl under opdatering"),
                              shell::MessageKind::Warning);
        reject();
        return;
    }
    Dialogs().showMessage(QStringLiteral("Zop vil nu opdatere sig selv.\r\n\r\nDette tager under 1 "
                                         "minut - derefter kan du starte Zop igen"),
                          QStringLiteral("Installation af opdatering"),
                          shell::MessageKind::Information);
    QProcess::startDetached(installer, {QStringLiteral("/passive")});
    QCoreApplication::processEvents();
    reject();
}

// The whole check happens in the constructor, which returns when the window is closed or when none
// is needed. The outcome is then read through TerminateRequested.
TAutomatiskOpdatering::TAutomatiskOpdatering(QWidget *owner, int major, int minor, int release)
{
    terminateRequested = false;
    const TVersion running{major, minor, release};
    TGlobalData &global = GlobalData();
    // The stored version has to be read before the lines below overwrite it, or the last run would
    // always equal the running version and no change would be seen.
    const TVersion lastRun{global.GetLocalVersionMajor(), global.GetLocalVersionMinor(),
                           global.GetLocalVersionRelease()};
    global.SetLocalVersionMajor(major);
    global.SetLocalVersionMinor(minor);
    global.SetLocalVersionRelease(release);
    // Without a connection no version is announced and no window is shown. The running version is
    // stored by then, so the next start compares with it.
    const TVindropConnect *connection = DM().SchoolConnection.get();
    if (!connection)
        return;
    const TVersion announced{connection->VersionMajor, connection->VersionMinor,
                             connection->VersionRelease};
    const TUpdateCase kind =
        DecideUpdate(running, announced, lastRun, GlobalData().GetSkjulOpdateringsbillede());
    if (kind == TUpdateCase::None)
        return;
    TFAutomatiskOpdatering window(owner, kind == TUpdateCase::Mandatory,
                                  kind == TUpdateCase::Information, connection->InfoUrl,
                                  connection->UpdateUrl);
    // Has to be set before the window runs, since the download refuses an empty version. The form,
    // such as 3.28.5, must match the signed line character for character.
    window.AnnouncedVersion =
        QStringLiteral("%1.%2.%3").arg(announced.Major).arg(announced.Minor).arg(announced.Release);
    // Closing the window without choosing a button also counts as not accepted.
    if (shell::runModal(window) != QDialog::Accepted) {
        terminateRequested = true;
        QCoreApplication::processEvents();
    }
}

bool TAutomatiskOpdatering::TerminateRequested()
{
    return terminateRequested;
}

void TAutomatiskOpdatering::ResetTerminateRequest()
{
    terminateRequested = false;
}

namespace {

// The value of the setting UPDATEPUBLICKEY when the installation wrote none.
const char defaultReleaseKeyPem[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MIIBojANBgkqhkiG9w0BAQEFAAOCAY8AMIIBigKCAYEAsObPfcMX+NX8ocHsgK9D\n"
    "6BUMg6puiNj7ackeCFxckYls8R5scCDQPFlB1GXkgA04MEaCqM2jLz4Iya4lpw7/\n"
    "6yH+cmBm0YdQ/s5+bbrtTHK2SDujzojtYu5KBjswieeRcYJEvaq6znfcP+3rlPIl\n"
    "znDU3qGEVfER8wlT4MHHj+9VThNsLXFXxEzHtlpTPTHdfBug8vF/XoBcmXRgr52Q\n"
    "RJ0cXOAkESUs/VSYNiaCnrrdMxbkQa9iQrbE7jTuFfhoAN8XTYEQriDSmcNIKc8/\n"
    "0k0TZBuu52C7JbCsvCyJbKtfcrHEwkFh6Ua7xfy5BoHp/+xfGFJgvBs/budeLquV\n"
    "d1Dp1poOzAMMctDHTbm4ArorwC44ufa1Dt1/brmK+PLhBC8hoQZ3Vf036dhBRlKN\n"
    "OA+gc8zU+ynwlKb1/ol3b8R5nkiFbPm3Fc6rPyVlNCZ3BZjTpSWjWMizkSMZBMlY\n"
    "l7+WisQ03FLBaJRbPFoelHrOHFZ53/JJVM1i8+Sysjq9AgMBAAE=\n"
    "-----END PUBLIC KEY-----\n";

} // namespace

// The release key comes first in the list and is there in any case, either from the setting or
// from the constant above.
QList<QByteArray> UpdatePublicKeys()
{
    // The machine's settings, which the installation writes and a user cannot change, so that a
    // user's settings cannot make a foreign installer pass.
    const QString releaseKey = util::openZopRegistry(QSettings::SystemScope)
                                   ->value(QStringLiteral("UPDATEPUBLICKEY"))
                                   .toString();
    // A setting of only spaces or line breaks counts as unset. The trimmed text serves this test
    // alone; the key is passed on as it was written. PEM text is plain ASCII, so Latin-1 loses
    // nothing.
    QList<QByteArray> keys = {releaseKey.trimmed().isEmpty() ? QByteArray(defaultReleaseKeyPem)
                                                             : releaseKey.toLatin1()};
    const QString extra =
        util::openZopRegistry()->value(QStringLiteral("UPDATEPUBLICKEYFILE")).toString();
    QFile file(extra);
    if (!extra.isEmpty() && file.open(QIODevice::ReadOnly))
        keys << file.readAll();
    return keys;
}

// For 3.28.5 this gives 11 bytes, a line break followed by Zop 3.28.5, with none at the end.
// Whoever signs an installer must append exactly these bytes, so any change here makes existing
// signatures fail.
QByteArray SignedVersionLine(const QString &version)
{
    return "\nZop " + version.toLatin1();
}

// Tells whether the signature fits the file's bytes followed by the trailer, as if both were one
// message. A file that cannot be opened, an empty signature and an empty or unreadable key all
// give false, so the caller cannot tell them from a wrong signature.
bool VerifyDetachedSignature(const QString &file, const QByteArray &trailer,
                             const QByteArray &signature, const QByteArray &publicKeyPem)
{
    QFile data(file);
    if (!data.open(QIODevice::ReadOnly) || signature.isEmpty() || publicKeyPem.isEmpty())
        return false;
    // The BIO reads straight from the caller's bytes without copying them, so it must not outlive
    // publicKeyPem. The parsed key is an object of its own and stays valid after the BIO is freed.
    BIO *bio = BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size()));
    EVP_PKEY *key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key)
        return false;
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    // These functions return 1 for success and may return a negative number for an error, which as
    // a bool would count as true; hence the comparisons with 1. Once ok is false, the later steps
    // are skipped.
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1;
    // Reads at most 64 KB at a time, so that a large installer need not be in memory at once. The
    // size of the pieces has no effect on the digest.
    while (ok && !data.atEnd()) {
        const QByteArray chunk = data.read(65536);
        ok = EVP_DigestVerifyUpdate(ctx, chunk.constData(), size_t(chunk.size())) == 1;
    }
    // The trailer has to come after the last piece of the file, in the order in which it was
    // signed.
    ok = ok && EVP_DigestVerifyUpdate(ctx, trailer.constData(), size_t(trailer.size())) == 1;
    ok = ok &&
         EVP_DigestVerifyFinal(ctx, reinterpret_cast<const unsigned char *>(signature.constData()),
                               size_t(signature.size())) == 1;
    // There is no return between the parsing of the key and this point, so both objects are freed
    // whatever the result.
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    return ok;
}

// Goes through address, version, folder, transfer, size and signature in that order, and throws
// std::runtime_error with a Danish text at the first that fails. On success the caller gets the
// installer's path and takes over its folder.
QString DownloadVerifiedInstaller(const QString &url, const QString &tempFolder,
                                  const QString &announcedVersion,
                                  const std::function<void(qint64)> &progress)
{
    // Throws and does not return, so no code after a call to it runs. The text is stored as UTF-8,
    // and a reader has to decode it as such.
    auto failWith = [](const QString &text) { throw std::runtime_error(text.toStdString()); };
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        failWith(QStringLiteral("Opdateringen kan kun hentes over https."));
    if (announcedVersion.isEmpty())
        failWith(QStringLiteral("Der er ikke oplyst en version af opdateringen."));
    // A folder of this download alone (made owner-only), so nobody else can put a file in the
    // place of the installer between the check and its start.
    QTemporaryDir folder(QDir(tempFolder).filePath(QStringLiteral("zop-opdatering-XXXXXX")));
    // From here on the folder object deletes the folder with its contents when it goes out of
    // scope, so each throw below cleans up after itself.
    if (!folder.isValid())
        failWith(QStringLiteral("Kan ikke oprette en mappe til opdateringen i %1").arg(tempFolder));
    const QDir dir(folder.path());
    const QString temp = dir.filePath(QStringLiteral("Upgrade.tmp"));
    // -1 stands for a server that gave no length, which keeps that case apart from a length of 0.
    qint64 announced = -1;
    qint64 written = 0;
    {
        // The file lives only in this block: its end closes the file and writes out what is still
        // buffered, which the signature check and the renaming below depend on.
        CountingFile file(temp, progress);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            failWith(QStringLiteral("Kan ikke skrive %1").arg(temp));
        THTTPS client;
        try {
            client.GetToStream(url, file);
        } catch (const std::exception &e) {
            // Other exception types from the client are turned into the one type this function
            // throws, with the text kept.
            file.close();
            failWith(QString::fromUtf8(e.what()));
        }
        // Copied out because the counter is gone with the file at the end of the block.
        written = file.written;
        // The options ignore case and let ^ match at the start of each header line.
        // Content-Length: 20000 gives 20000, and with several such lines the first one counts.
        static const QRegularExpression length(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
        const auto m = length.match(client.ReceivedHeaders());
        if (m.hasMatch())
            announced = m.captured(1).toLongLong();
    }
    if (announced < 0)
        failWith(QStringLiteral("Serveren oplyste ikke opdateringens størrelse."));
    // The smallest length accepted is 10000. A number too large for 64 bits is converted to 0 and
    // is refused here as well.
    if (announced <= 9999)
        failWith(QStringLiteral("Opdateringen er for lille til at være en installationsfil."));
    // Catches a transfer that broke off without an error, such as 15000 bytes written of 20000
    // announced.
    if (written != announced)
        failWith(QStringLiteral("Opdateringen blev ikke hentet helt."));
    THTTPS signatureClient;
    try {
        // The signature lies beside the installer under the same address with .sig added, so
        // /zop.msi has /zop.msi.sig.
        signatureClient.Get(url + QStringLiteral(".sig"));
    } catch (const std::exception &) {
        failWith(QStringLiteral("Opdateringens signatur kunne ikke hentes."));
    }
    // The signature covers the announced version too: an older signed installer does not pass
    // for the version the service announces.
    bool verified = false;
    // One matching key is enough, and the file is not read again for the keys after it.
    for (const QByteArray &key : UpdatePublicKeys())
        verified = verified || VerifyDetachedSignature(temp, SignedVersionLine(announcedVersion),
                                                       signatureClient.ResponseBody(), key);
    if (!verified)
        failWith(QStringLiteral("Opdateringens signatur er ikke gyldig."));
    // The file gets its installer name only after the check. Both names are in the same folder, so
    // the contents stay where they are.
    const QString installer = dir.filePath(QStringLiteral("setup_zop_skole.msi"));
    // The folder still removes itself at this point, so a failed renaming leaves nothing behind
    // either.
    if (!QFile::rename(temp, installer))
        failWith(QStringLiteral("Kan ikke flytte opdateringen på plads."));
    // The installer runs after this returns; its folder stays until then.
    folder.setAutoRemove(false);
    return installer;
}
