#pragma once

#include "printing/engine/document.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

// Shows the pages of a print run one at a time; they can be printed or saved as a PDF file.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    PreviewWindow(Document document, const QString &title, QWidget *parent = nullptr);

    int currentPage() const { return current; }
    void showPage(int index);
    void setZoom(double zoom); // 1.0: the page at its real size on the screen
    double zoom() const { return scale; }

    // The two commands; both ask for their destination in a standard dialog.
    void printDocument();
    void savePdf();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void render();

    Document doc;
    QString title;
    int current = 0;
    double scale = 0.8;
    QScrollArea *scroll;
    QLabel *lblPageImage;
    QLabel *lblPage;
    QPushButton *btnPrevious;
    QPushButton *btnNext;
};

} // namespace report
