#pragma once

#include "grades/karakter_hold_rules.h"
#include "grades/karakter_raekke_window.h"

class QLabel;

// "Karakterer" of one team: its pupils' standpoint, effort and exam grades (or the project marks
// of a project team), one block of rows per pupil, on the FP9 and FP10 tabs.
class TfrmKaraktererForHold : public TfrmKarakterRaekker
{
    Q_OBJECT

public:
    TfrmKaraktererForHold(QWidget *Owner, TKarakter &Karakter, const QStringList &HoldIds,
                          int HoldId);

    bool TreStandpunkter = false;
    bool ArbejdsindsatsAktiv = false;
    QPushButton *btnEksporter;
    QLabel *lblSP2;
    QLabel *lblARB;

    void LoadHold(int HoldId);
    // The input patterns and scale texts of the team; false (the message shown, the content
    // hidden) for mixed or missing scales.
    bool ApplyKarakterSkala();

protected:
    void Load(int id) override { LoadHold(id); }
    QList<std::pair<QString, QString>> BandKolonner() const override;
    bool BandRaekke(int row, int disciplin) const override;
    QString SkalaLinje(const QString &field) const override;

private:
    void SetColumns(const KarakterHoldKolonner &kolonner);
    void ApplyTab();

    db::DataSet dsSkala;
    KarakterHoldKolonner kolonner;
    KarakterSkalaTekster skala;
    QString standpunktNavn, proveNavn, arbejdsindsatsNavn;
};
