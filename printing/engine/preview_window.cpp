/*
 * Shows one page of a finished document at a time as an image inside a scroll area. Buttons and
 * keys lead to showPage() and setZoom(), which settle the page index and the scale and then call
 * render() to draw the page afresh and update the label and the page buttons. The document itself
 * is not changed by browsing. Printing and saving work on the whole document, whatever page and
 * zoom are shown.
 */
#include "printing/engine/preview_window.h"

#include "shell/dialog_service.h"
#include "shell/save_dialog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace report {

PreviewWindow::PreviewWindow(Document document, const QString &windowTitle, QWidget *parent)
    : QDialog(parent)
    , doc(std::move(document))
    , title(windowTitle)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Vis udskrift - %1").arg(windowTitle));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *btnPrint = new QPushButton(QStringLiteral("&Udskriv..."), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    auto *btnSave = new QPushButton(QStringLiteral("&Gem som PDF..."), this);
    btnSave->setObjectName(QStringLiteral("btnSavePdf"));
    btnPrevious = new QPushButton(QStringLiteral("< &Forrige side"), this);
    btnPrevious->setObjectName(QStringLiteral("btnPrevious"));
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setAlignment(Qt::AlignCenter);
    lblPage->setMinimumWidth(110);
    btnNext = new QPushButton(QStringLiteral("&Næste side >"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    auto *btnZoomOut = new QPushButton(QStringLiteral("Zoom &ud"), this);
    btnZoomOut->setObjectName(QStringLiteral("btnZoomOut"));
    auto *btnZoomIn = new QPushButton(QStringLiteral("Zoom &ind"), this);
    btnZoomIn->setObjectName(QStringLiteral("btnZoomIn"));
    auto *btnClose = new QPushButton(QStringLiteral("&Luk"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(btnPrint);
    bar->addWidget(btnSave);
    bar->addSpacing(16);
    bar->addWidget(btnPrevious);
    bar->addWidget(lblPage);
    bar->addWidget(btnNext);
    bar->addSpacing(16);
    bar->addWidget(btnZoomOut);
    bar->addWidget(btnZoomIn);
    bar->addStretch(1);
    bar->addWidget(btnClose);

    // Created without a parent because QScrollArea::setWidget() takes ownership of it.
    lblPageImage = new QLabel;
    lblPageImage->setObjectName(QStringLiteral("lblPageImage"));
    lblPageImage->setAlignment(Qt::AlignCenter);
    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollPage"));
    scroll->setWidget(lblPageImage);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);

    connect(btnPrint, &QPushButton::clicked, this, &PreviewWindow::printDocument);
    connect(btnSave, &QPushButton::clicked, this, &PreviewWindow::savePdf);
    // These may ask for a page before the first or after the last; showPage() ignores such an
    // index.
    connect(btnPrevious, &QPushButton::clicked, this, [this] { showPage(current - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { showPage(current + 1); });
    connect(btnZoomOut, &QPushButton::clicked, this, [this] { setZoom(scale / 1.25); });
    connect(btnZoomIn, &QPushButton::clicked, this, [this] { setZoom(scale * 1.25); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    resize(900, 1000);
    // Comes last because render() uses the labels and page buttons created above.
    render();
}

void PreviewWindow::showPage(int index)
{
    if (index < 0 || index >= doc.pageCount())
        return;
    current = index;
    render();
}

// Zoom steps multiply or divide by 1.25, so one step in from the initial 0.8 gives 1.0. A step
// past an end stops there: 0.3 / 1.25 = 0.24 becomes 0.25.
void PreviewWindow::setZoom(double zoom)
{
    scale = std::clamp(zoom, 0.25, 4.0);
    render();
}

// Without pages `current` stays 0, both page buttons come out disabled and a text takes the
// image's place; the return then keeps renderPage() from being asked for a page that does not
// exist.
void PreviewWindow::render()
{
    const int count = doc.pageCount();
    lblPage->setText(count == 0 ? QStringLiteral("Ingen sider")
                                : QStringLiteral("Side %1 af %2").arg(current + 1).arg(count));
    btnPrevious->setEnabled(current > 0);
    btnNext->setEnabled(current + 1 < count);
    if (count == 0) {
        lblPageImage->setPixmap(QPixmap());
        lblPageImage->setText(QStringLiteral("Udskriften har ingen sider."));
        return;
    }
    // The page is rendered in physical pixels and the pixmap told the ratio below, so it stays
    // sharp without growing. At scale 0.8 and ratio 2 that is 153.6 dpi, shown at the size of
    // 76.8.
    const double ratio = devicePixelRatioF();
    const double dpi = 96.0 * scale * ratio;
    const QImage page = doc.renderPage(current, dpi);
    // A thin frame and a shadow set the paper off from the background.
    QImage framed(page.width() + 6, page.height() + 6, QImage::Format_ARGB32_Premultiplied);
    framed.fill(Qt::transparent);
    QPainter painter(&framed);
    // Drawn from back to front: shadow, paper, frame. For a page 600 pixels wide the paper covers
    // columns 1 to 600, the frame line columns 0 and 601, and the shadow reaches column 604, which
    // fits the image width of 606.
    painter.fillRect(QRect(5, 5, page.width(), page.height()), QColor(0, 0, 0, 90));
    painter.drawImage(1, 1, page);
    painter.setPen(QColor(120, 120, 120));
    painter.drawRect(QRect(0, 0, page.width() + 1, page.height() + 1));
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(framed);
    pixmap.setDevicePixelRatio(ratio);
    lblPageImage->setPixmap(pixmap);
}

// The dialog writes the user's choices straight into `printer`, which is then used for the output;
// a cancel prints nothing.
void PreviewWindow::printDocument()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Udskriv"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!doc.print(printer, &error))
        Dialogs().error(error);
}

void PreviewWindow::savePdf()
{
    // Works on a copy, so the title written into the PDF keeps its characters while the proposed
    // file name loses those Windows forbids: "Liste 3/4" is proposed as "Liste 3_4.pdf".
    QString name = title;
    for (QChar &c : name)
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Gem som PDF"), shell::FileDialogStart(name + QStringLiteral(".pdf")),
        QStringLiteral("PDF-filer (*.pdf)"));
    if (file.isEmpty())
        return;
    shell::RememberFileDialogFolder(file);
    QString error;
    if (!doc.writePdf(file, title, &error))
        Dialogs().error(error);
}

// Handled keys return at once; the rest go to QDialog, which among other things closes the window
// on Escape. In an empty document End asks for page -1, which showPage() ignores.
void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(current + 1);
        return;
    case Qt::Key_PageUp:
        showPage(current - 1);
        return;
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_End:
        showPage(doc.pageCount() - 1);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace report
