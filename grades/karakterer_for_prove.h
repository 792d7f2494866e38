#pragma once

#include "grades/karakter_raekke_window.h"

class QAction;

// "Karakterer" of one exam: the exam grades of its enrolled pupils, one block of rows per pupil,
// with the mark of a grade given at a sick exam.
class TfrmKaraktererForProve : public TfrmKarakterRaekker
{
    Q_OBJECT

public:
    TfrmKaraktererForProve(QWidget *Owner, TKarakter &Karakter, const QStringList &ProveIds,
                           int ProveId);

    QAction *actKarakterliste;
    QAction *actSygeproeve;
    QLabel *lblProveSkala;
    // The values of scale 4, the real exam grades of the sick-exam rule.
    QStringList Skala4;

    void LoadProve(int ProveId);
    // Sets or removes the sick-exam mark of the current row.
    void ToggleSygeproeve();
    // The caption of the mark's menu item for the current row.
    QString SygeproeveTekst() const;

protected:
    void Load(int id) override { LoadProve(id); }
    QList<std::pair<QString, QString>> BandKolonner() const override;
    bool BandRaekke(int row, int disciplin) const override;
    QString SkalaLinje(const QString &) const override { return {}; }

private:
    void ApplyProveSkala(int skoleaar, int klassetrin);
};
