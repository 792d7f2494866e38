#pragma once

// "Udskrift af fraværsrapport": what an absence report or statistic covers (classes, teams, or
// schools with levels), the period and the registration kind; it starts the matching printout.

#include "shell/forms/base_form.h"

#include <memory>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTabWidget;
namespace grid {
class GridView;
}
namespace memtable {
class MemTable;
}
namespace shell {
class DateEdit;
}

class TfrmFravaersRapportGuide : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmFravaersRapportGuide(QWidget *Owner);
    ~TfrmFravaersRapportGuide() override;

    // Fills the pages for the current school and sets the period.
    void Prepare();
    // Prints the kind (0 lesson, 1 day, 2 month) for the active page.
    void Print(int Kind);

private:
    void LoadKlasser();
    void LoadHold();
    void LoadSkoler();
    void LoadKlasserPaaSkoler();
    QString SkoleIdListe() const;
    void ApplyListRule(int Page);
    void PageChanged(int Page);
    void ListChanged();
    void SetButton(QPushButton *Button, bool Shown);
    QList<int> TickedIds(const QListWidget *List, int Kind) const;
    grid::GridView *SchoolGrid(QWidget *Parent, const QString &Name);

    QTabWidget *pages = nullptr;
    QListWidget *klasser = nullptr;
    QListWidget *hold = nullptr;
    grid::GridView *skoler2 = nullptr;
    grid::GridView *klasserPaaSkoler = nullptr;
    grid::GridView *skoler4 = nullptr;
    grid::GridView *skoler5 = nullptr;
    QList<QCheckBox *> trin;
    shell::DateEdit *fra = nullptr;
    shell::DateEdit *til = nullptr;
    QPushButton *btnLektion = nullptr;
    QPushButton *btnDag = nullptr;
    QPushButton *btnMaaned = nullptr;
    std::unique_ptr<memtable::MemTable> skoleData;
    std::unique_ptr<memtable::MemTable> klasseData;
    bool loading = false;
    bool administration = false;
    bool harMaaned = false;
};

void ShowFravaersRapportGuide(QWidget *Owner);
