/*
 * Fills a menu with a school's base classes for one school year, read from the database when
 * Generate runs. With HarAfdelinger set, each department gets a sub-menu and the class query runs
 * once per department; otherwise the classes go straight into the menu. HarAfdelinger and
 * OnItemClick must be set before Generate, since a later change does not reach items already
 * built.
 */
#include "pupils/flyt_til_menu.h"

#include "core/db/query.h"

#include <QAction>
#include <QMenu>

QString AfdelingMenuCaption(const QString &Skolenavn, int Skolekode)
{
    return QStringLiteral("%1 (%2)").arg(Skolenavn).arg(Skolekode);
}

TPupilsFlytTilMenuGenerator::TPupilsFlytTilMenuGenerator(db::Database *Database, int SkoleAar,
                                                         int SkoleId)
    : database(Database)
    , skoleAar(SkoleAar)
    , skoleId(SkoleId)
{}

void TPupilsFlytTilMenuGenerator::Generate(QMenu *Menu)
{
    if (HarAfdelinger)
        AddAfdelingItems(Menu);
    else
        AddKlasseItems(Menu, skoleId);
}

void TPupilsFlytTilMenuGenerator::AddAfdelingItems(QMenu *Menu)
{
    db::Query q(database, database->defaultTransaction(),
                QStringLiteral("SELECT ID, SKOLENAVN, SKOLEKODE FROM TSKOLE WHERE HOVEDSKOLE_ID = "
                               ":SKOLE_ID AND DELETED = 0 ORDER BY SKOLENAVN"));
    q.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    struct Afdeling
    {
        int id;
        QString caption;
    };
    // The departments are read to the end and the query is closed before AddKlasseItems runs its
    // own query in the same transaction.
    QList<Afdeling> afdelinger;
    for (q.execQuery(); !q.eof(); q.next())
        afdelinger.append(
            {q.fieldByName(QStringLiteral("ID")).asInteger(),
             AfdelingMenuCaption(q.fieldByName(QStringLiteral("SKOLENAVN")).asString(),
                                 q.fieldByName(QStringLiteral("SKOLEKODE")).asInteger())});
    q.close();
    for (const Afdeling &a : afdelinger) {
        auto *sub = new QMenu(a.caption, Menu);
        QAction *item = sub->menuAction();
        // A sub-menu entry carries 0 where a class item carries its class id.
        item->setData(0);
        Menu->addAction(item);
        AddKlasseItems(sub, a.id);
    }
}

void TPupilsFlytTilMenuGenerator::AddKlasseItems(QMenu *Menu, int SkoleId)
{
    // SkoleId is the school itself or one of its departments. Without a matching school year the
    // menu simply gets no class items.
    db::Query q(database, database->defaultTransaction(),
                QStringLiteral("SELECT H.ID, H.BETEGNELSE FROM TSKOLEAR SA INNER JOIN THOLD H ON "
                               "H.SKOLEARID = SA.ID AND H.STAMKLASSE = 1 AND H.STANDARDKLASSE = 0 "
                               "WHERE SA.SKOLEID = :SKOLE_ID AND SA.SKOLEAR = :SKOLEAR ORDER BY "
                               "H.BETEGNELSE"));
    q.setParam(QStringLiteral("SKOLE_ID"), SkoleId);
    q.setParam(QStringLiteral("SKOLEAR"), skoleAar);
    for (q.execQuery(); !q.eof(); q.next())
        AddMenuItem(Menu, q.fieldByName(QStringLiteral("BETEGNELSE")).asString(), OnItemClick,
                    q.fieldByName(QStringLiteral("ID")).asInteger());
}

QAction *TPupilsFlytTilMenuGenerator::AddMenuItem(QMenu *Menu, const QString &Caption,
                                                  const std::function<void(QAction *)> &Handler,
                                                  int Tag)
{
    auto *item = new QAction(Caption, Menu);
    item->setData(Tag);
    // The connection keeps its own copy of the handler. The item is a child of Menu, so the
    // captured pointer stays valid as long as the item can be triggered.
    if (Handler)
        QObject::connect(item, &QAction::triggered, Menu, [Handler, item] { Handler(item); });
    Menu->addAction(item);
    return item;
}
