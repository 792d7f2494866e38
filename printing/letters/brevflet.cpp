/*
 * Merges a .docx document with rows of text and has the desktop open the result. SetDokument reads
 * the document's merge fields into Flettefelter, which ManglendeFelter compares with the names a
 * caller can supply. Flet reads the document again from the path in Dokument, so a document has to
 * be set first. The caller's lines go through a data file on disk, and the merge uses what is read
 * back from it. A DocxError is turned into a std::runtime_error with a Danish text that names the
 * document.
 */
#include "printing/letters/brevflet.h"

#include "core/user/bruger.h"
#include "printing/letters/brevflet_rules.h"
#include "printing/letters/docx_merge.h"
#include "shell/shell_actions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using letters::DocxError;
using letters::DocxPackage;

namespace {

std::runtime_error documentError(const QString &path, const QString &reason)
{
    return std::runtime_error(
        QStringLiteral("Dokumentet \"%1\" kan ikke bruges til brevfletning: %2.")
            .arg(QDir::toNativeSeparators(path), reason)
            .toStdString());
}

// The data file lives only while the merge runs.
class RemoveOnExit
{
public:
    explicit RemoveOnExit(QString path)
        : path(std::move(path))
    {}
    ~RemoveOnExit() { QFile::remove(path); }

private:
    QString path;
};

} // namespace

TBrevflet::TBrevflet()
    : Nu([] { return QDateTime::currentDateTime(); })
{}

QStringList TBrevflet::LaesFlettefelter(const QString &Path) const
{
    const QFileInfo info(Path);
    // Checked before the package is read, so a missing file and an old .doc each get their own
    // message instead of a general read error.
    if (!info.exists() || !info.isFile())
        throw documentError(Path, QStringLiteral("filen findes ikke"));
    if (info.suffix().compare(QLatin1String("doc"), Qt::CaseInsensitive) == 0)
        throw documentError(Path, QStringLiteral("det er et ældre Word-dokument (.doc); gem det "
                                                 "som Word-dokument (.docx) og vælg det igen"));
    try {
        return letters::ReadMergeFields(DocxPackage::read(Path));
    } catch (const DocxError &e) {
        throw documentError(Path, QString::fromStdString(e.what()));
    }
}

void TBrevflet::SetDokument(const QString &Path)
{
    Flettefelter.clear();
    if (!Path.isEmpty())
        Flettefelter = LaesFlettefelter(Path);
    // Stored last, so a path that could not be read does not get here. An empty path skips the
    // reading and resets both members.
    Dokument = Path;
}

QStringList TBrevflet::ManglendeFelter(const QStringList &Available) const
{
    return letters::MissingFields(Flettefelter, Available);
}

QString TBrevflet::DataMappe() const
{
    QString folder = Mappe;
    if (folder.isEmpty()) {
        TBruger &bruger = Bruger();
        QString temp = bruger.TempFolder;
        if (temp.isEmpty())
            temp = bruger.CreateTempFolder();
        folder = QDir(temp).filePath(QStringLiteral("brevflet"));
    }
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            QStringLiteral("Mappen \"%1\" til brevfletningen kan ikke oprettes.")
                .arg(QDir::toNativeSeparators(folder))
                .toStdString());
    return folder;
}

QByteArray TBrevflet::DataFilIndhold(const QStringList &Lines)
{
    // Each line ends with CR LF, the last one too, and an empty list gives no bytes. Nothing is
    // quoted here, so the lines must already be in the data file's format.
    QByteArray bytes;
    for (const QString &line : Lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QString TBrevflet::Flet(const QStringList &Lines)
{
    const QDir folder(DataMappe());
    const QString dataName = letters::DataFileName(Nu());
    const QString dataPath = folder.filePath(dataName);
    {
        // QSaveFile writes to a temporary file and renames it at commit, so a failed write leaves
        // no half data file under the final name.
        QSaveFile data(dataPath);
        const QByteArray bytes = DataFilIndhold(Lines);
        if (!data.open(QIODevice::WriteOnly) || data.write(bytes) != bytes.size() || !data.commit())
            throw std::runtime_error(
                QStringLiteral("Flettefilen \"%1\" kan ikke skrives: %2")
                    .arg(QDir::toNativeSeparators(dataPath), data.errorString())
                    .toStdString());
    }
    // Declared before the reading QFile, which is therefore destroyed first: on a throw the file
    // is closed before it is removed, as Windows requires.
    RemoveOnExit removeData(dataPath);

    QFile data(dataPath);
    if (!data.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Flettefilen \"%1\" kan ikke læses: %2")
                                     .arg(QDir::toNativeSeparators(dataPath), data.errorString())
                                     .toStdString());
    QList<QStringList> records = letters::ReadDataFile(data.readAll());
    data.close();
    // Taking the header out leaves only person rows in records. takeFirst needs a non-empty list,
    // hence the test.
    const QStringList header = records.isEmpty() ? QStringList() : records.takeFirst();

    // A data name "a.b" gives the stem "a": the merged file becomes a.docx, or a_2.docx, then
    // a_3.docx when the earlier names are taken.
    const QString stem = dataName.left(dataName.lastIndexOf('.'));
    QString mergedPath = folder.filePath(stem + QLatin1String(".docx"));
    for (int n = 2; QFileInfo::exists(mergedPath); ++n)
        mergedPath = folder.filePath(QStringLiteral("%1_%2.docx").arg(stem).arg(n));
    try {
        const DocxPackage merged = letters::MergeDocument(
            DocxPackage::read(Dokument), header, records,
            IndsaetDoc2Mail ? std::optional<QString>(Overskrift) : std::nullopt);
        merged.write(mergedPath);
    } catch (const DocxError &e) {
        throw documentError(Dokument, QString::fromStdString(e.what()));
    }
    // The merged file stays on disk when it cannot be opened, so the message tells the user where
    // it is.
    if (!Shell().openDocument(mergedPath))
        throw std::runtime_error(
            QStringLiteral("Det flettede dokument er gemt som \"%1\", men kunne ikke åbnes.")
                .arg(QDir::toNativeSeparators(mergedPath))
                .toStdString());
    return mergedPath;
}
