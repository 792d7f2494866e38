#pragma once

#include "printing/print_dialogs.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QTableWidget;
class QTimer;

namespace report {

// The designer: the printout's names with their types and sample contents, the template's text
// and a live preview of its first page with the sample contents. Saving goes through the
// request's save function.
class TemplateEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TemplateEditor(printing::DesignRequest &request, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool isModified() const { return modified; }
    // Renders the preview now instead of after the pause in typing.
    void refreshPreview();
    QString statusText() const;
    // Saves through the request; false (with the reason shown) when the text has errors.
    bool save();

    void reject() override;

private:
    bool mayClose();

    printing::DesignRequest &req;
    QTableWidget *twNames;
    QPlainTextEdit *edTemplate;
    QLabel *lblPreview;
    QLabel *lblStatus;
    QTimer *previewTimer;
    bool modified = false;
};

} // namespace report
