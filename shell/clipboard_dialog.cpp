/*
 * Asks a yes/no question in a modal window that can unfold a list of what the program's clipboard
 * holds. Nothing is read until "Vis" is clicked: the source's readClipboard then gives an item
 * type and ids, and ClipboardItemTexts turns them into display lines through one query. The source
 * is the caller's own or, in the shorter overload, the installed one, with the data modules as
 * fallback. An installed source is shared by all later questions and must be set before the
 * question is asked.
 */
#include "shell/clipboard_dialog.h"

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/net/country_settings.h"
#include "shell/modal_runner.h"

#include <exception>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Returned by reference, so that SetClipboardListSource can assign to the same static object that
// defaultSource reads.
ClipboardListSource &installedSource()
{
    static ClipboardListSource source;
    return source;
}

// Without an installed source "Vis" lists our clipboard's items from the data modules'
// school database.
ClipboardListSource defaultSource()
{
    const ClipboardListSource &installed = installedSource();
    TDM *dm = TDM::Instance();
    // Without the data modules the installed source is returned even when it has no database;
    // "Vis" then opens an empty list.
    if (installed.database || !dm || !TDMCommon::Instance())
        return installed;
    return {&dm->pFIBDatabase, &dm->pFIBTransactionRead,
            [] {
                // Runs at the click on "Vis", not when the source is built, so the list shows the
                // clipboard as it is at that moment. An invalid_argument or a missing id list
                // counts as an empty clipboard; other exceptions go on to the click handler.
                try {
                    return ClipboardItems{TDMCommon::GetClipboardItemType(),
                                          TDMCommon::GetClipboardIdList().value_or(QStringList())};
                } catch (const std::invalid_argument &) {
                    return ClipboardItems{};
                }
            },
            CountrySettings().IsGreenland()};
}

// Puts a hyphen after the sixth character: "1234567890" becomes "123456-7890". Texts of six
// characters or fewer stay as they are.
QString formatCpr(const QString &cpr)
{
    return cpr.size() > 6 ? cpr.left(6) + '-' + cpr.mid(6) : cpr;
}

QString examSuffix(int proveart, bool greenland)
{
    switch (proveart) {
    case 1:
        return greenland ? QStringLiteral(" [FSA]") : QStringLiteral(" [FP9]");
    case 2:
        return greenland ? QStringLiteral(" [FSUA]") : QStringLiteral(" [FP10]");
    default:
        return {};
    }
}

} // namespace

void SetClipboardListSource(const ClipboardListSource &source)
{
    installedSource() = source;
}

QStringList ClipboardItemTexts(db::Database &database, db::Transaction &transaction, int itemType,
                               const QStringList &ids, bool greenland)
{
    // The ids come from the clipboard, which any program can write: only whole numbers are used.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?\\d{1,18}$"));
    QStringList numbers;
    for (const QString &id : ids) {
        // The whole id must match, so " 12 " is used as "12" while "1,2" is dropped. The limit of
        // 18 digits keeps each number within 64 bits.
        if (wholeNumber.match(id.trimmed()).hasMatch())
            numbers << id.trimmed();
    }
    // Leaves before the SQL is built, as an IN clause needs at least one value.
    if (numbers.isEmpty())
        return {};

    QString sql;
    switch (itemType) {
    case 1:
        sql = "SELECT CPRNR, FORNAVN, EFTERNAVN FROM TPERSON WHERE " +
              TDBHelper::BuildInClause("ID", numbers);
        break;
    case 2:
        sql = "SELECT INITIALER, FORNAVN, EFTERNAVN FROM TLARER WHERE " +
              TDBHelper::BuildInClause("ID", numbers);
        break;
    case 3:
        // The LEFT JOIN keeps teams that have no subject; they are listed by their own name.
        sql = "SELECT H.BETEGNELSE, F.LANG_BETEGNELSE || ' (' || F.KORT_BETEGNELSE || ')' AS "
              "FAGTEKST FROM THOLD H LEFT JOIN TFAG F ON F.ID = H.FAGID WHERE " +
              TDBHelper::BuildInClause("H.ID", numbers);
        break;
    case 4:
        // With inner joins, an exam is listed only if both its TPROVEBEKENDTGORELSE row and its
        // subject exist.
        sql = "SELECT F.KORT_BETEGNELSE || ' [' || P.BETEGNELSE || ']' AS FAG, PB.BETEGNELSE, "
              "PB.PROVEART FROM TPROVE P INNER JOIN TPROVEBEKENDTGORELSE PB ON PB.ID = "
              "P.PROVEBEKENDTGORELSEID INNER JOIN TFAG F ON F.ID = PB.FAGID WHERE " +
              TDBHelper::BuildInClause("P.ID", numbers);
        break;
    // Other types, including the default 0 of ClipboardItems, give an empty list without a query.
    default:
        return {};
    }

    QStringList items;
    db::Query q(database, transaction, sql);
    // The lines come in the order the database returns the rows, as the statements have no ORDER
    // BY, so they can't be matched to ids by position. An id without a row gives no line.
    for (q.execQuery(); !q.eof(); q.next()) {
        switch (itemType) {
        case 1:
            items << formatCpr(q.fieldByName("CPRNR").asString()) + ' ' +
                         q.fieldByName("FORNAVN").asString() + ' ' +
                         q.fieldByName("EFTERNAVN").asString();
            break;
        case 2:
            items << q.fieldByName("INITIALER").asString() + " - " +
                         q.fieldByName("FORNAVN").asString() + ' ' +
                         q.fieldByName("EFTERNAVN").asString();
            break;
        case 3:
            items << q.fieldByName("BETEGNELSE").asString() + ' ' +
                         q.fieldByName("FAGTEKST").asString();
            break;
        case 4:
            items << q.fieldByName("FAG").asString() + ' ' +
                         q.fieldByName("BETEGNELSE").asString() +
                         examSuffix(q.fieldByName("PROVEART").asInteger(), greenland);
            break;
        }
    }
    return items;
}

int ClipboardDialogYesNo(const QString &Text, const QString &Caption)
{
    return ClipboardDialogYesNo(Text, Caption, defaultSource());
}

int ClipboardDialogYesNo(const QString &Text, const QString &Caption,
                         const ClipboardListSource &source)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("frmClipboardDialog");
    dialog.setWindowTitle(Caption);
    auto *lblTekst = new QLabel(Text, &dialog);
    lblTekst->setObjectName("lblTekst");
    lblTekst->setWordWrap(true);
    auto *lbItems = new QListWidget(&dialog);
    lbItems->setObjectName("lbItems");
    lbItems->hide();
    auto *btnJa = new QPushButton("&Ja", &dialog);
    btnJa->setObjectName("btnJa");
    auto *btnNej = new QPushButton("&Nej", &dialog);
    btnNej->setObjectName("btnNej");
    auto *btnVis = new QPushButton("&Vis", &dialog);
    btnVis->setObjectName("btnVis");
    QObject::connect(btnJa, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(btnNej, &QPushButton::clicked, &dialog, &QDialog::reject);
    // An error must not pass through the window's event loop: it ends the window and is raised
    // again to the caller.
    std::exception_ptr failure;
    // Capturing the locals by reference works because runModal returns only after the window has
    // closed, while they still exist. The button hides itself first, so the list is filled at most
    // once.
    QObject::connect(btnVis, &QPushButton::clicked, &dialog, [&] {
        btnVis->hide();
        lbItems->show();
        dialog.resize(dialog.width(), 323);
        try {
            // An empty std::function would throw when called, so a source without a reader is
            // treated as an empty clipboard.
            const ClipboardItems items =
                source.readClipboard ? source.readClipboard() : ClipboardItems();
            if (source.database && source.transaction && !items.ids.isEmpty())
                lbItems->addItems(ClipboardItemTexts(*source.database, *source.transaction,
                                                     items.itemType, items.ids, source.greenland));
        } catch (...) {
            failure = std::current_exception();
            dialog.reject();
            return;
        }
        // With "Vis" hidden, the focus is put on "Ja" rather than left to wherever Qt moves it.
        btnJa->setFocus();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnJa);
    buttons->addWidget(btnNej);
    buttons->addWidget(btnVis);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(lblTekst);
    layout->addWidget(lbItems, 1);
    layout->addLayout(buttons);
    dialog.resize(420, 123);
    // Centres the window at its folded size: on a 1920 x 1080 screen, 420 x 123 lands at x = 960 -
    // 210 = 750 and y = 540 - 61 = 479. Unfolding the list later changes only the height.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        dialog.move(s.width() / 2 - dialog.width() / 2, s.height() / 2 - dialog.height() / 2);
    }
    const int result = shell::runModal(dialog);
    // Must come before the result is used: the handler ended the window with reject, which would
    // otherwise look like the answer no.
    if (failure)
        std::rethrow_exception(failure);
    // Escape and the title bar's close button also reject the dialog, so they count as 7.
    return result == QDialog::Accepted ? 6 : 7;
}
