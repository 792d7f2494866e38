#pragma once

// The pupil window's "Hændelser" tab: a dated log of typed events about the pupil.

#include "shell/forms/base_frame.h"

#include <memory>

class QPushButton;
class THaendelseTyperListe;

namespace db {
class DataSetModel;
}
namespace grid {
class GridView;
}

class TfrHaendelser : public TfrBaseFrame
{
    Q_OBJECT

    std::unique_ptr<db::DataSet> events; // before the references to them
    std::unique_ptr<db::DataSet> types;

public:
    explicit TfrHaendelser(QWidget *Owner = nullptr);
    ~TfrHaendelser() override;

    static QString SelectSQL();

    db::DataSet &dsHaendelser;
    db::DataSet &dsHaendelseTyper;

    void LoadPerson(int ElevId) override;
    void actOpretExecute() override;
    void actRedigerExecute() override;
    void actFjernExecute() override;

    // The event types as the dialog offers them, read afresh.
    std::unique_ptr<THaendelseTyperListe> LoadHaendelseTyper();

    grid::GridView *cxgHaendelser;
    QPushButton *btnOpret;
    QPushButton *btnRediger;
    QPushButton *btnFjern;

private:
    void refresh(const QVariant &FocusId);

    std::unique_ptr<db::DataSetModel> model;
};
