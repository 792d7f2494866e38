#pragma once

#include <functional>
#include <QString>

class QAction;
class QMenu;

namespace db {
class Database;
}

// Builds the menu that moves pupils to another class: the school's base classes, under one
// sub-menu per department when the school has departments. Each class item carries the class
// id as its data (the tag) and calls OnItemClick with its action.
class TPupilsFlytTilMenuGenerator
{
public:
    TPupilsFlytTilMenuGenerator(db::Database *Database, int SkoleAar, int SkoleId);

    bool HarAfdelinger = false;
    std::function<void(QAction *)> OnItemClick;

    void Generate(QMenu *Menu);
    void AddAfdelingItems(QMenu *Menu);
    void AddKlasseItems(QMenu *Menu, int SkoleId);
    QAction *AddMenuItem(QMenu *Menu, const QString &Caption,
                         const std::function<void(QAction *)> &Handler, int Tag);

private:
    db::Database *database;
    int skoleAar;
    int skoleId;
};

// "Fjordskolen, afdeling Nord (751012)": a department's sub-menu caption.
QString AfdelingMenuCaption(const QString &Skolenavn, int Skolekode);
