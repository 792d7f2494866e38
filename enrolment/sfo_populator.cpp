/*
 * Loads SFO objects through the unit of work, either all for one municipality or as one list per
 * school. Both ways skip rows marked as deleted and take their columns from the field list of
 * TSFO. The lists per school are looked up in the unit of work first, and one query fills those
 * that are still empty.
 */
#include "enrolment/sfo_populator.h"

#include "core/dataobjects/data_object_props.h"
#include "core/db/db_helper.h"
#include "core/db/query.h"

#include <algorithm>

QList<SFO::TSFO *> TSFOPopulator::LoadByKommune(int KommuneId)
{
    return props::loadObjects<SFO::TSFO>(
        *Database, *UnitOfWork,
        QStringLiteral("SELECT %1 FROM TFRITIDSORDNING WHERE KOMMUNE_ID = :KOMMUNE_ID AND DELETED "
                       "= 0")
            .arg(SFO::TSFO::FieldList().DelimitedText()),
        {{QStringLiteral("KOMMUNE_ID"), KommuneId}});
}

QList<TSFOListe *> TSFOPopulator::LoadForSkoler(const QList<Skole::TSkole *> &Skoler)
{
    QList<int> ids;
    for (Skole::TSkole *s : Skoler) {
        // Null, blank and unsaved schools are passed over and repeats are dropped. With the sort
        // below, schools 7, 3, 7 give the lists for 3 and 7, so results do not follow the input
        // positions.
        if (s && !s->IsBlank() && props::assigned(s->Id) && !ids.contains(s->Id.toInt()))
            ids << s->Id.toInt();
    }
    std::sort(ids.begin(), ids.end());

    QList<TSFOListe *> lists;
    QHash<int, TSFOListe *> empty;
    QStringList idTexts;
    for (int id : ids) {
        auto *liste = static_cast<TSFOListe *>(UnitOfWork->Find(QStringLiteral("TSFOListe"), id));
        if (!liste) {
            liste = TDataObject::CreateNew<TSFOListe>(*Database, *UnitOfWork);
            liste->SetId(id);
        }
        lists << liste;
        idTexts << QString::number(id);
        // An empty list counts as not loaded, so a school without any SFO is queried again on each
        // call.
        if (liste->Count() == 0)
            empty.insert(id, liste);
    }
    if (empty.isEmpty())
        return lists;

    db::Transaction *tr = &props::readTransactionOf(*Database);
    db::Query q(Database, tr,
                QStringLiteral("SELECT TFRITIDSORDNINGTILSKOLE.SKOLE_ID, %1 FROM "
                               "TFRITIDSORDNINGTILSKOLE INNER JOIN TFRITIDSORDNING ON "
                               "TFRITIDSORDNING.ID = TFRITIDSORDNINGTILSKOLE.FRITIDSORDNING_ID "
                               "WHERE TFRITIDSORDNING.DELETED = 0 AND %2")
                    .arg(SFO::TSFO::FieldList().DelimitedText(),
                         TDBHelper::BuildInClause(
                             QStringLiteral("TFRITIDSORDNINGTILSKOLE.SKOLE_ID"), idTexts)));
    for (q.execQuery(); !q.eof(); q.next()) {
        // The query covers all the ids, including schools whose lists were already filled. Those
        // are not in the map, so value() gives null and their rows are skipped instead of being
        // added twice.
        TSFOListe *liste = empty.value(q.fieldByName(QStringLiteral("SKOLE_ID")).asInteger());
        if (liste)
            liste->Add(TDataObject::FindOrLoadFromQuery<SFO::TSFO>(*Database, *UnitOfWork, q));
    }
    return lists;
}
