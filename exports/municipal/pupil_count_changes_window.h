/*
 * Holds the state of a window with two tabs, one per school and one per class level. On each tab
 * an upper grid of counts has a lower grid of pupils under it, and each grid has its own model
 * member. Both tabs share one start and one end date. Each tab has its own loaded flag, while a
 * single counter covers the whole window.
 */
#pragma once

#include "shell/forms/base_form.h"

#include <memory>
#include <QDate>

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class BandHeader;
class GridView;
} // namespace grid
namespace shell {
class DateEdit;
}

// "Elevtalsændringer": the pupils come to and gone from the municipality's own schools in a
// period, per school and per class level, with the pupils behind the counts, printed or exported.
class TfrmForvaltAendringsoversigt : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmForvaltAendringsoversigt(QWidget *Owner);
    // Must be defined where db::DataSet and db::DataSetModel are complete types, because the
    // unique_ptr members delete them. Here they are only forward declared.
    ~TfrmForvaltAendringsoversigt() override;

    // These handlers are ordinary member functions outside a slots section, so connect them by
    // member pointer; a string-based SLOT() would not find them.
    void FormCreate();
    void FormShow();
    void tsSkolevisShow();
    void tsKlassetrinvisShow();
    void dteIntervalStartPropertiesEditValueChanged();
    void dteIntervalStartPropertiesValidate(const QDate &Value);
    void btnGetClick();
    void btnEksportTilExcelClick();
    void mniExporterGridClick();
    void mniUdskrivOversigtAlleClick();
    void mniUdskrivOversigtValgteClick();
    void mniUdskrivDetailAlleClick();
    void mniUdskrivDetailValgteClick();
    void btnCloseClick();

    bool SkolevisLoaded() const { return skolevisLoaded; }
    bool KlassevisLoaded() const { return klassevisLoaded; }
    // How many times the window opened a data set over the counting procedures.
    int ProcedureRuns() const { return procedureRuns; }

    // QWidget's show() and hide() both come through here, so an override has to handle false as
    // well as true.
    void setVisible(bool visible) override;

    // The widget pointers have no initializer in the class, so none may be read before it is
    // assigned.
    QTabWidget *pcOversigt;
    QWidget *tsSkolevis;
    QWidget *tsKlassetrinvis;
    grid::GridView *cxgSkolevis;
    grid::GridView *cxgSkolevisCPRnr;
    grid::GridView *cxgKlassevis;
    grid::GridView *cxgKlassevisCPRnr;
    grid::BandHeader *bhSkolevis;
    grid::BandHeader *bhKlassevis;
    shell::DateEdit *dteIntervalStart;
    shell::DateEdit *dteIntervalSlut;
    QToolButton *btnIDagStart;
    QToolButton *btnIDagSlut;
    QPushButton *btnGet;
    QPushButton *btnEksportTilExcel;
    QPushButton *btnClose;
    QMenu *pmOversigt;
    QAction *mniExporterGrid;
    QMenu *mniUdskrivOversigt;
    QAction *mniUdskrivOversigtAlle;
    QAction *mniUdskrivOversigtValgte;
    QMenu *mniUdskrivDetail;
    QAction *mniUdskrivDetailAlle;
    QAction *mniUdskrivDetailValgte;

    // Members are destroyed in reverse order, so the models declared further down go before these
    // data sets. Keep the data sets first, so that no model outlives its rows.
    std::unique_ptr<db::DataSet> dsSkolevisOversigt;
    std::unique_ptr<db::DataSet> dsSkolevisCPRnrSimple;
    std::unique_ptr<db::DataSet> dsKlassevisOversigt;
    std::unique_ptr<db::DataSet> dsKlassevisCPRnrSimple;
    std::unique_ptr<db::DataSet> dsSkolevisCPRnrDetailed;
    std::unique_ptr<db::DataSet> dsKlassevisCPRnrDetailed;

private:
    struct Tab;
    Tab visibleTab();
    // Being const, it leaves the window as it is and changes just the data set passed in.
    void setPeriodParams(db::DataSet &ds) const;
    void showPupilsOf(grid::GridView &upper, grid::GridView &lower, const QString &key);
    void updatePrintItems();
    QVariantList selectedKeys(const Tab &tab) const;
    void printOverview(const QVariantList &keys);
    void printDetails(const QVariantList &keys);

    std::unique_ptr<db::DataSetModel> mSkolevisOversigt, mSkolevisCPRnr, mKlassevisOversigt,
        mKlassevisCPRnr;
    bool skolevisLoaded = false;
    bool klassevisLoaded = false;
    int procedureRuns = 0;
};

// The main window's "Ændringer i elevantal...": the window, modally, freed after.
void ShowForvaltAendringsoversigt();
