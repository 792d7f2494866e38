/*
 * Remembers window positions and grid layouts for a user, in memory while the program runs and as
 * one database row of blobs between runs. LoadLayoutSettings fills the lists in Layouts from that
 * row, the find, load and save methods work on the lists alone, and SaveLayoutSettings writes them
 * back. A blob is a header, a row count and the rows, so its writer and reader must agree on the
 * order and width of the fields. The reset functions empty the lists and delete the user's rows in
 * TUSERSETTINGS.
 */
#include "core/dm/form_settings.h"

#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// Every blob starts with its table's mark and the layout version; a blob of another build is not
// read at all.
constexpr quint32 layoutVersion = 1;
// Fixed so that a blob keeps its encoding when the program is built with a newer Qt. Writer and
// reader must use the same one.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

// The mark is stored with its length in front, then the version: for "GRIDS" that is 4 + 5 + 4 =
// 13 bytes. The mark keeps a blob from being read as another table's.
QByteArray header(const char *mark)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(streamVersion);
    out << QByteArray(mark) << layoutVersion;
    return bytes;
}

// Whether the stream starts with this table's mark and the current version.
bool readHeader(QDataStream &in, const char *mark)
{
    in.setVersion(streamVersion);
    QByteArray m;
    quint32 version = 0;
    in >> m >> version;
    // The status is tested as well because an empty or short blob leaves the stream in error; it
    // is then refused like one with a foreign mark.
    return in.status() == QDataStream::Ok && m == mark && version == layoutVersion;
}

} // namespace

void TLayoutSettings::Clear()
{
    memFormSettings.clear();
    memGridSettings.clear();
}

// The pointer goes into the list itself, so use it before rows are added or the list is cleared.
TFormSettingsRow *TLayoutSettings::findForm(const QString &formName)
{
    for (auto &row : memFormSettings) {
        if (row.Formname == formName)
            return &row;
    }
    return nullptr;
}

// A grid layout is identified by all three names together, compared with case.
TGridSettingsRow *TLayoutSettings::findGrid(const QString &formName, const QString &gridName,
                                            const QString &viewName)
{
    for (auto &row : memGridSettings) {
        if (row.FormName == formName && row.GridName == gridName && row.GridLevename == viewName)
            return &row;
    }
    return nullptr;
}

// loadFormSettings reads these fields in the same order. When a field is added, moved or changes
// type, change both methods and raise layoutVersion, so that older blobs are refused instead of
// misread.
QByteArray TLayoutSettings::formSettingsBytes() const
{
    QByteArray bytes = header("FORMS");
    // Append makes the stream continue after the header; with WriteOnly it would start at the
    // first byte and overwrite it.
    QDataStream out(&bytes, QIODevice::Append);
    out.setVersion(streamVersion);
    out << quint32(memFormSettings.size());
    for (const auto &r : memFormSettings)
        out << r.Formname << qint32(r.Top) << qint32(r.Left) << qint32(r.Width) << qint32(r.Height)
            << r.WindowState;
    return bytes;
}

QByteArray TLayoutSettings::gridSettingsBytes() const
{
    QByteArray bytes = header("GRIDS");
    QDataStream out(&bytes, QIODevice::Append);
    out.setVersion(streamVersion);
    out << quint32(memGridSettings.size());
    for (const auto &r : memGridSettings)
        out << r.FormName << r.GridName << r.GridLevename << r.GridViewSettings
            << r.AutoColumnWidth;
    return bytes;
}

// Holds no rows, only the header and a count of 0.
QByteArray TLayoutSettings::panelSettingsBytes() const
{
    QByteArray bytes = header("PANELS");
    QDataStream out(&bytes, QIODevice::Append);
    out << quint32(0);
    return bytes;
}

// The old rows go first, so a blob that cannot be read leaves an empty list, not the previous
// user's or an earlier state.
void TLayoutSettings::loadFormSettings(const QByteArray &bytes)
{
    memFormSettings.clear();
    QDataStream in(bytes);
    if (!readHeader(in, "FORMS"))
        return;
    quint32 n = 0;
    in >> n;
    QList<TFormSettingsRow> rows;
    // The status test ends the loop at the first failed read, so a damaged count cannot keep it
    // running through billions of rows.
    for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        TFormSettingsRow r;
        // Read through qint32 because the stream holds exactly 4 bytes for each of these, whatever
        // type the row uses.
        qint32 top = 0, left = 0, width = 0, height = 0;
        in >> r.Formname >> top >> left >> width >> height >> r.WindowState;
        r.Top = top;
        r.Left = left;
        r.Width = width;
        r.Height = height;
        rows << r;
    }
    // All or nothing: the rows are taken over only if every read succeeded and no bytes are left.
    // With a count of 3 and data for 2, the third read fails and the list stays empty.
    if (in.status() == QDataStream::Ok && in.atEnd())
        memFormSettings = rows;
}

void TLayoutSettings::loadGridSettings(const QByteArray &bytes)
{
    memGridSettings.clear();
    QDataStream in(bytes);
    if (!readHeader(in, "GRIDS"))
        return;
    quint32 n = 0;
    in >> n;
    QList<TGridSettingsRow> rows;
    for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        TGridSettingsRow r;
        in >> r.FormName >> r.GridName >> r.GridLevename >> r.GridViewSettings >> r.AutoColumnWidth;
        rows << r;
    }
    // As for the forms, a blob that is cut short or has bytes left over gives no rows at all.
    if (in.status() == QDataStream::Ok && in.atEnd())
        memGridSettings = rows;
}

void TLayoutSettings::loadPanelSettings(const QByteArray &)
{
    // Nothing is kept for panels yet.
}

// Returns nothing when no layout has been saved under these names, which differs from a saved
// layout with empty settings.
std::optional<grid::StoredGridLayout> TLayoutSettings::loadGridLayout(const QString &formName,
                                                                      const QString &gridName,
                                                                      const QString &viewName) const
{
    for (const auto &row : memGridSettings) {
        if (row.FormName == formName && row.GridName == gridName && row.GridLevename == viewName)
            return grid::StoredGridLayout{row.GridViewSettings, row.AutoColumnWidth};
    }
    return std::nullopt;
}

// Changes the list in memory only; SaveLayoutSettings must run for the layout to reach the
// database.
void TLayoutSettings::saveGridLayout(const QString &formName, const QString &gridName,
                                     const QString &viewName, const grid::StoredGridLayout &layout)
{
    TGridSettingsRow *row = findGrid(formName, gridName, viewName);
    if (!row) {
        memGridSettings.append(TGridSettingsRow{formName, gridName, viewName, {}, false, false});
        // The pointer is taken after append(), which may move the rows.
        row = &memGridSettings.last();
    }
    row->GridViewSettings = layout.viewSettings;
    row->AutoColumnWidth = layout.autoColumnWidth;
}

bool ResetFormSettings()
{
    TDM &dm = DM();
    dm.Layouts.Clear();
    // In a transaction of its own, so that a window's pending edits are not committed along.
    db::Transaction tr(&dm.pFIBDatabase, db::Transaction::writeParams);
    tr.start();
    db::TransactionGuard guard(tr);
    // Takes all of the user's rows in TUSERSETTINGS, whatever their KEYNAME, not just those about
    // windows.
    db::Query q(&dm.pFIBDatabase, &tr, "DELETE FROM TUSERSETTINGS WHERE USERID = :APERSON_ID");
    q.setParam("APERSON_ID", Bruger().BrugerId);
    q.execQuery();
    guard.commit();
    // Comes after the commit, so the sort orders in memory are kept when the deletion fails.
    Bruger().GridSortOrder.clear();
    return true;
}

bool ResetWindowSettings()
{
    try {
        return ResetFormSettings();
    } catch (const std::exception &) {
        // The deletion rolled back; the caller reports that nothing was reset.
        return false;
    }
}

// Needs the user to be known, since the row is found by BrugerId. Without a connection or a row,
// Layouts stays as it is; with a row, the form and grid lists are replaced.
void TDM::LoadLayoutSettings()
{
    if (!pFIBDatabase.connected())
        return;
    db::Query q(&pFIBDatabase, &pFIBTransactionRead,
                "SELECT FORMSETTINGS, GRIDSETTINGS, COLUMNSETTINGS, PANELSETTINGS "
                "FROM TFORMSETTINGS WHERE USRID = :USRID");
    q.setParam("USRID", Bruger().BrugerId);
    q.execQuery();
    if (q.eof())
        return;
    Layouts.loadFormSettings(q.fieldByName("FORMSETTINGS").asBytes());
    Layouts.loadGridSettings(q.fieldByName("GRIDSETTINGS").asBytes());
    Layouts.loadPanelSettings(q.fieldByName("PANELSETTINGS").asBytes());
}

void TDM::SaveLayoutSettings()
{
    if (!pFIBDatabase.connected())
        return;
    const QByteArray forms = Layouts.formSettingsBytes();
    const QByteArray grids = Layouts.gridSettingsBytes();
    const QByteArray panels = Layouts.panelSettingsBytes();
    db::Transaction tr(&pFIBDatabase, db::Transaction::writeParams);
    tr.start();
    db::TransactionGuard guard(tr);
    db::Query find(&pFIBDatabase, &tr, "SELECT 1 FROM TFORMSETTINGS WHERE USRID = :USRID");
    find.setParam("USRID", Bruger().BrugerId);
    find.execQuery();
    const bool exists = !find.eof();
    find.close();
    // Both statements name the same five parameters, so the bindings below fit whichever was
    // chosen. The row is looked up in this same transaction.
    db::Query store(&pFIBDatabase, &tr,
                    exists ? "UPDATE TFORMSETTINGS SET FORMSETTINGS = :FORMSETTINGS, "
                             "GRIDSETTINGS = :GRIDSETTINGS, COLUMNSETTINGS = :COLUMNSETTINGS, "
                             "PANELSETTINGS = :PANELSETTINGS WHERE USRID = :USRID"
                           : "INSERT INTO TFORMSETTINGS (USRID, FORMSETTINGS, GRIDSETTINGS, "
                             "COLUMNSETTINGS, PANELSETTINGS) VALUES (:USRID, :FORMSETTINGS, "
                             ":GRIDSETTINGS, :COLUMNSETTINGS, :PANELSETTINGS)");
    store.setParam("USRID", Bruger().BrugerId);
    store.setParam("FORMSETTINGS", forms);
    store.setParam("GRIDSETTINGS", grids);
    store.setParam("COLUMNSETTINGS", QByteArray());
    store.setParam("PANELSETTINGS", panels);
    store.execQuery();
    guard.commit();
}
