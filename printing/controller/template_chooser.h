#pragma once

#include "core/dm/dm.h"
#include "shell/forms/base_form.h"

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class TfrUdskriftSortering;
class TUdskriftController;
class TUdskriftSortering;

namespace db {
class DataSet;
class DataSetModel;
} // namespace db
namespace grid {
class GridView;
}

// "Vælg skabelon": the templates of one printout with the picture of the selected one, the sort
// criteria and the pupil filter; in design mode also the commands that create, import, edit,
// copy and delete templates, each applied and committed at once through the controller.
class TfrmUdskriftSkabelonVaelger : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmUdskriftSkabelonVaelger(QWidget *Owner);
    ~TfrmUdskriftSkabelonVaelger() override;

    void SetTemplates(db::DataSet *DataSet) { Templates = DataSet; }
    db::DataSet *GetTemplates() const { return Templates; }
    // The controller whose templates these are: it writes every change of a design command.
    TUdskriftController *Controller = nullptr;
    int UdskriftId = 0;
    int ProjectType = 2;
    TUdskriftSortering *Sortering = nullptr;
    bool ShowSiblingFilter = false;
    bool ShowIncludeProtected = false;
    bool DesignMode = false;

    // Raises "SkabelonDataset ikke angivet." or "Udskrift_Id ikke angivet." before it shows;
    // true when the window closed with OK, the chosen template being the current row.
    bool Execute();

    // 0 "Alle", 1 "Yngste elever", 2 "Ældste elever".
    int GetSiblingFilter() const;
    bool GetIncludeProtected() const { return IncludeProtected; }

    // The commands, as their buttons and menu items run them.
    void btnOkClick();
    void btnOpretNyClick();
    void btnImporterClick();
    void actRedigerExecute();
    void actKopierExecute();
    void actSletExecute();
    // A click on the "Web" check box of the row (a row of the data set).
    void ToggleWeb(int Row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpControls();
    void showSketch();
    bool ownedByAllAndNoSupport() const;
    void setSkolekode();
    // Runs a command; a failure cancels the row's pending change and is shown.
    void runCommand(const std::function<void()> &command);
    void applyAndShow(const QVariant &id);
    // A new row with the template file and sketch, named `name` unless empty, kept when the
    // editor's OK accepts it.
    void appendThroughEditor(const QString &name, const QByteArray &file, const QByteArray &sketch);

    db::DataSet *Templates = nullptr;
    std::unique_ptr<db::DataSetModel> model;
    grid::GridView *cxGrid;
    QLabel *imgSketch;
    QWidget *pnlSortering;
    TfrUdskriftSortering *frSortering = nullptr;
    QCheckBox *cbMedtagBeskyttede;
    QGroupBox *pnlFilter;
    QRadioButton *rbAlle;
    QRadioButton *rbYngste;
    QRadioButton *rbAeldste;
    QPushButton *btnOpretNy;
    QPushButton *btnImporter;
    QPushButton *btnOk;
    QPushButton *btnLuk;
    QMenu *pmSkabeloner;
    bool IncludeProtected = false;
};

// "Rediger skabelon": the name, owner and web flag of the current template row, which the caller
// has appended or put in edit; on OK the values are in the row, not yet posted.
class TfrmUdskriftSkabelonRediger : public TBaseForm
{
    Q_OBJECT

public:
    explicit TfrmUdskriftSkabelonRediger(QWidget *Owner);
    ~TfrmUdskriftSkabelonRediger() override;

    void SetTemplates(db::DataSet *DataSet) { Templates = DataSet; }
    // "Ny skabelon", without the web check box; true on OK.
    bool NewTemplate();
    // "Rediger skabelon"; true on OK.
    bool EditTemplate();

    void btnOkClick();

private:
    bool run();

    db::DataSet *Templates = nullptr;
    bool webShown = true;
    std::optional<TSharedDbHold> sharedHold; // while the editor is open
    QLineEdit *edtNavn;
    QComboBox *cbEjer;
    QCheckBox *cbWeb;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};
