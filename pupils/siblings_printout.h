#pragma once

#include "printing/base/udskrift.h"

#include <memory>
#include <QString>

namespace db {
class DataSet;
}
class TUvoIntegration;

// Printout 61: the school's pupils with their sibling numbers at the work date; only the chosen
// pupils when ids are given.
class TUdskriftSoskendePerHusstand : public TUdskrift
{
public:
    explicit TUdskriftSoskendePerHusstand(QWidget *ParentHandle);
    ~TUdskriftSoskendePerHusstand() override;

    // A comma list of whole numbers, else std::invalid_argument; empty prints every pupil.
    void SetPersonIds(const QString &CommaText);

    void DefineData() override;
    void OpenData() override;
    bool NextVariables() override;
    bool NextRecord() override;
    void AfterPrint() override;
    void CloseData() override;
    int GetUdskriftId() override { return 61; }

private:
    void defineVariables();

    QString personIds;
    std::unique_ptr<TUvoIntegration> uvo;
    std::unique_ptr<db::DataSet> data;
};
