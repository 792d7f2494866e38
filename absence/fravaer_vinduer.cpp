#include "absence/fravaer_vinduer.h"

#include "absence/dags_fravaer.h"
#include "absence/lektions_fravaer.h"
#include "absence/maaneds_fravaer.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace absence {

std::vector<TKlasse> FillKlasseBox(QComboBox &Box, int FravaerType, int SelectedId)
{
    const QSignalBlocker blocker(Box);
    std::vector<TKlasse> klasser;
    Box.clear();
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead, KlasserSql());
    DM().pFIBTransactionRead.startIfNeeded();
    q.setParam("SKOLE_ID", Bruger().AktuelSkoleId);
    q.setParam("SKOLEAR", Bruger().Skoleaar);
    q.setParam("FRAVAER_TYPE", FravaerType);
    q.execQuery();
    int selected = 0;
    for (; !q.eof(); q.next()) {
        klasser.push_back(
            {q.fieldByName("ID").asInteger(), q.fieldByName("KLASSETRIN").asInteger()});
        Box.addItem(q.fieldByName("BETEGNELSE").asString());
        if (klasser.back().Id == SelectedId)
            selected = int(klasser.size()) - 1;
    }
    Box.setCurrentIndex(klasser.empty() ? -1 : selected);
    return klasser;
}

void FillAarsagBox(QListWidget &Box, TAarsagsOpslag &Opslag, bool Ordered)
{
    Opslag.Fill(
        LaesAarsager(DM().pFIBDatabase, DM().pFIBTransactionRead, UdvidetFravaer(), Ordered));
    Box.clear();
    for (int i = 0; i < Opslag.Aarsager().size(); ++i) {
        auto *item = new QListWidgetItem(Opslag.Linje(i), &Box);
        item->setData(Qt::UserRole, Opslag.Aarsager().at(i).Id);
    }
}

bool UdvidetFravaer()
{
    const TSkole *skole = Bruger().Skole.get();
    return skole && skole->UdvidetFravaer == 1;
}

} // namespace absence

void ShowFravaerRegistrering(int KlasseId, const QString &Caption, QWidget *Owner)
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT KLASSETRIN FROM THOLD WHERE ID = :ID"));
    DM().pFIBTransactionRead.startIfNeeded();
    q.setParam("ID", KlasseId);
    q.execQuery();
    const int trin = q.eof() ? -1 : q.fieldByName("KLASSETRIN").asInteger();
    q.close();
    const TSkole *skole = Bruger().Skole.get();
    const int kind = skole ? skole->FravaerIndstillinger.GetFravaerType(trin) : 1;
    if (kind == 0)
        ShowLektionsFravaer(KlasseId, Owner);
    else if (kind == 2)
        ShowMaanedsFravaer(KlasseId, Owner);
    else
        ShowDagsFravaer(KlasseId, Caption, Owner);
}
