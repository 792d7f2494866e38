/*
 * Builds the dialog in which a template's text is edited beside the printout's names and a
 * rendered page. An edit sets `modified` and restarts a timer; the timer calls refreshPreview(),
 * which hands the text to the request's render function and shows the picture or the error. save()
 * hands the same text to the request's save function and clears `modified` when that succeeds.
 * Closing passes through reject(), which first asks about unsaved changes. The dialog keeps a
 * reference to the request, so the request must outlive it.
 */
#include "printing/engine/template_editor.h"

#include "printing/engine/expression.h"
#include "shell/dialog_service.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace report {

namespace {

QString kindName(DefinedName::Kind kind)
{
    switch (kind) {
    case DefinedName::Kind::Field:
        return QStringLiteral("Felt");
    case DefinedName::Kind::ChartField:
        return QStringLiteral("Diagramfelt");
    case DefinedName::Kind::Variable:
    default:
        return QStringLiteral("Variabel");
    }
}

} // namespace

// The text is filled in before textChanged is connected, so opening a template does not mark it as
// changed. The first refreshPreview() comes last because it uses the labels and the timer.
TemplateEditor::TemplateEditor(printing::DesignRequest &request, QWidget *parent)
    : QDialog(parent)
    , req(request)
{
    setObjectName(QStringLiteral("TemplateEditor"));
    setWindowTitle(request.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    twNames = new QTableWidget(static_cast<int>(request.names.size()), 4, this);
    twNames->setObjectName(QStringLiteral("twNames"));
    twNames->setHorizontalHeaderLabels({QStringLiteral("Navn"), QStringLiteral("Art"),
                                        QStringLiteral("Type"), QStringLiteral("Eksempel")});
    twNames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twNames->setSelectionBehavior(QAbstractItemView::SelectRows);
    twNames->verticalHeader()->hide();
    twNames->horizontalHeader()->setStretchLastSection(true);
    twNames->setToolTip(QStringLiteral("Dobbeltklik for at sætte navnet ind i skabelonen."));
    for (int i = 0; i < request.names.size(); ++i) {
        const DefinedName &n = request.names[i];
        twNames->setItem(i, 0, new QTableWidgetItem(n.name));
        twNames->setItem(i, 1, new QTableWidgetItem(kindName(n.kind)));
        twNames->setItem(i, 2, new QTableWidgetItem(typeName(n.type)));
        // The cut at 200 characters bounds the width that resizeColumnsToContents() gives this
        // column.
        twNames->setItem(i, 3, new QTableWidgetItem(n.contents.left(200)));
    }
    twNames->resizeColumnsToContents();
    twNames->resizeRowsToContents();

    edTemplate = new QPlainTextEdit(this);
    edTemplate->setObjectName(QStringLiteral("edTemplate"));
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(10);
    edTemplate->setFont(mono);
    edTemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
    edTemplate->setPlainText(request.text);

    // Made without a parent, because the scroll area takes ownership in setWidget().
    lblPreview = new QLabel;
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblPreview->setAlignment(Qt::AlignCenter);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(lblPreview);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Dark);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);

    auto *previewPane = new QWidget(this);
    auto *previewLayout = new QVBoxLayout(previewPane);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(scroll, 1);
    previewLayout->addWidget(lblStatus);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(twNames);
    splitter->addWidget(edTemplate);
    splitter->addWidget(previewPane);
    splitter->setSizes({330, 470, 500});

    auto *btnSave = new QPushButton(QStringLiteral("&Gem"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    auto *btnClose = new QPushButton(QStringLiteral("&Luk"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(1300, 800);

    previewTimer = new QTimer(this);
    previewTimer->setSingleShot(true);
    // start() on a running timer begins the wait anew, so a burst of typing renders once, half a
    // second after its last change.
    previewTimer->setInterval(500);
    connect(previewTimer, &QTimer::timeout, this, &TemplateEditor::refreshPreview);
    connect(edTemplate, &QPlainTextEdit::textChanged, this, [this] {
        modified = true;
        previewTimer->start();
    });
    connect(twNames, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // The insertion replaces a selection and emits textChanged, so a picked name counts as an
        // edit and leads to a new preview.
        edTemplate->insertPlainText(quoteName(twNames->item(row, 0)->text()));
        edTemplate->setFocus();
    });
    connect(btnSave, &QPushButton::clicked, this, &TemplateEditor::save);
    connect(btnClose, &QPushButton::clicked, this, &TemplateEditor::reject);
    refreshPreview();
}

QString TemplateEditor::text() const
{
    return edTemplate->toPlainText();
}

void TemplateEditor::setText(const QString &text)
{
    // Emits textChanged just as typing does, so the new text counts as modified and its preview
    // follows after the pause.
    edTemplate->setPlainText(text);
}

QString TemplateEditor::statusText() const
{
    return lblStatus->text();
}

void TemplateEditor::refreshPreview()
{
    // Drops a pending timed run, since this call already renders the current text.
    previewTimer->stop();
    if (!req.renderPreview) {
        lblPreview->setText(QStringLiteral("Ingen forhåndsvisning."));
        return;
    }
    QString error;
    const QImage image = req.renderPreview(text(), &error);
    // On failure only the status line changes. The last good picture stays, so half-typed text
    // does not blank the preview.
    if (image.isNull()) {
        lblStatus->setText(error);
        return;
    }
    lblStatus->setText(QStringLiteral("Skabelonen er i orden."));
    lblPreview->setPixmap(QPixmap::fromImage(image));
}

bool TemplateEditor::save()
{
    QString error;
    // `modified` stays set on failure, so closing asks again. Without a save function the message
    // has no reason to add.
    if (!req.save || !req.save(text(), &error)) {
        Dialogs().error(QStringLiteral("Skabelonen er ikke gemt.\n%1").arg(error), windowTitle());
        return false;
    }
    modified = false;
    lblStatus->setText(QStringLiteral("Skabelonen er gemt."));
    return true;
}

// Yes allows closing only if save() succeeds, so a text that could not be saved is not lost.
// Cancel falls to the default and keeps the dialog open.
bool TemplateEditor::mayClose()
{
    if (!modified)
        return true;
    switch (Dialogs().askYesNoCancel(QStringLiteral("Der er ændringer, vil du gemme?"),
                                     windowTitle())) {
    case shell::Answer::Yes:
        return save();
    case shell::Answer::No:
        return true;
    default:
        return false;
    }
}

// Escape and the window's close button arrive here through QDialog, the Luk button through its
// connection, so one check covers them.
void TemplateEditor::reject()
{
    if (mayClose())
        QDialog::reject();
}

} // namespace report
