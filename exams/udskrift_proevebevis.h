#pragma once

#include "printing/base/udskrift.h"

#include <QString>
#include <QStringList>

class TpzJSONlist;
class TpzJSONobject;

// The exam certificate: any certificate JSON of the service printed as variables C.M of its
// scalar members, tables T of its list members with fields T.F, relations C + "2" + T from the
// master table C (the certificates) and the static table. The window sets the design list
// (declarations and designer samples) and the data list (what is printed) and keeps them.
class TUdskriftProeveBevis : public TUdskrift
{
public:
    TUdskriftProeveBevis(QWidget *ParentHandle, const QString &ControllerNavn, int UdskriftId);

    const TpzJSONlist *DesignListe = nullptr;
    const TpzJSONlist *DataListe = nullptr;

    void DefineData() override;
    int GetUdskriftId() override { return UdskriftId; }
    void Print() override;

    // The template chosen in the last run.
    int GetSkabelonId() const { return SkabelonId; }
    // True when the last Print did not start: template choice or options cancelled, or the start
    // refused.
    bool IsAnnulleret() const { return Annulleret; }
    // Adds the archive ids of the data list's certificates and returns the list.
    QStringList &GetArkiveringIds(QStringList &List) const;

    bool NextVariables() override { return false; }
    void OpenData() override {}

private:
    void defineVariables(const TpzJSONobject &bevis);
    int printTable(const TpzJSONobject &bevis, const QString &tabel);

    int UdskriftId = 0;
    QString ControllerNavn;
    int SkabelonId = 0;
    bool Annulleret = false;
};
