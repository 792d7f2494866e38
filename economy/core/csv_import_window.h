#pragma once

// The CSV import's wizard: the file's columns are dragged onto the receiver fields on "Felter",
// and the import is started and followed on "Import". It lives only while TvndCSVImport::Execute
// shows it; the component fills it and runs the import from its "Start import" button.

#include "core/memtable/memtable.h"
#include "economy/core/uvo_base_form.h"

#include <optional>
#include <QPoint>
#include <QPointer>

class QLabel;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
namespace grid {
class GridView;
}

class TfrmvndCSVImport : public TBaseFormUvo
{
    Q_OBJECT

public:
    explicit TfrmvndCSVImport(QWidget *Owner = nullptr);
    ~TfrmvndCSVImport() override;

    // The mime type of a row dragged inside the wizard; its data names the grid it came from.
    static const QString DragMimeType;

    QStackedWidget *pcWizard;
    QWidget *tsFelter, *tsIndstillinger, *tsImport;
    QLabel *lblCSVFields, *lblRecieverFields, *lblHelp, *lblLog;
    grid::GridView *cxgCSVFields, *cxgAvailableFields;
    QPushButton *btnStartImport;
    QPlainTextEdit *mmLog;
    QProgressBar *pbImport;
    QPushButton *btnNext, *btnBack, *btnClose;

    // FIELDNAME, INDEX (from 1).
    memtable::MemTable memCSVFields;
    // DBFIELDNAME, DISPLAYNAME, DESCRIPTION, CSVFIELDNAME, CSV_FIELD_INDEX, POINTER.
    memtable::MemTable memRecieverFields;

    // Whether a drop of what is dragged is taken: the receiver grid takes a file column, the file
    // column grid a receiver field.
    bool cxgAvailableFieldsdbtvDragOver(const QMimeData *Data) const;
    bool cxgCSVFieldsdbtvDragOver(const QMimeData *Data) const;
    // Maps the current file column onto the receiver field of the row.
    void cxgAvailableFieldsdbtvDragDrop(int ReceiverRow);
    // Clears the mapping of the current receiver field.
    void cxgCSVFieldsdbtvDragDrop();
    void ClearCurrentMapping();
    // POINTER of the current receiver row: "->" when it is mapped.
    void memRecieverFieldsCalcFields();
    void btnNextClick();
    void btnCloseClick();
    void ShowPage(QWidget *Page);

    // The file's column names, in order.
    void SetCsvFields(const QStringList &Names);
    // One receiver row; a column from 1 maps it at once.
    void AddRecieverRow(const QString &DBFieldName, const QString &DisplayName,
                        const QString &Description, std::optional<int> CsvFieldIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startRowDrag(grid::GridView *Grid, const QByteArray &Kind);

    QPoint pressAt;
    QPointer<grid::GridView> pressedGrid;
};
