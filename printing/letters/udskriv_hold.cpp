/*
 * Shows a modal window in which an RTF letter is written, opened, saved and printed to chosen
 * persons or their custodians. The editor's document holds the text. Cursor, selection and format
 * changes go through SelectionChange, which copies the text's state to the toolbar, ruler markers
 * and position panel while the flag updating stops the controls from writing it back. In the other
 * direction, toolbar controls merge formats into the text and a released ruler marker becomes
 * paragraph indents. Opening, dropping and closing pass AskSaveChanges first, which relies on the
 * document's modified flag. Printing checks the ids, logs the letter, then prints it.
 */
#include "printing/letters/udskriv_hold.h"

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_repository.h"
#include "printing/letters/letter_rules.h"
#include "printing/letters/udskrift_post.h"
#include "shell/dialog_service.h"
#include "shell/letter_open.h"
#include "shell/modal_runner.h"
#include "shell/rtf_document.h"
#include "shell/save_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

namespace letters {

namespace {

// The editor's document is laid out in pixels of 1/96 inch; its indents are points.
int pointsOf(double pixels)
{
    // The cast cuts towards zero: 16 pixels give 12 points, 25 pixels give 18 and not 18.75.
    return int(pixels * 3 / 4);
}

double pixelsOf(int points)
{
    // The result stays a fraction, so 10 points become 13.33 pixels and nothing is lost before the
    // value is stored in the block format.
    return points * 4.0 / 3.0;
}

} // namespace

LetterEditor::LetterEditor(QWidget *parent)
    : QTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab types a tab character in the letter instead of moving the focus to the next control.
    setTabChangesFocus(false);
    // The text keeps 6 pixels from the left and right edges.
    setViewportMargins(6, 0, 6, 0);
}

// QTextEdit asks this before it takes a drop or a paste. Without the URL case, dragged files could
// be refused before insertFromMimeData sees them.
bool LetterEditor::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasUrls() || QTextEdit::canInsertFromMimeData(source);
}

// Serves both paste and drop, and tries local files first, then HTML, then plain text. Content in
// none of these forms inserts nothing.
void LetterEditor::insertFromMimeData(const QMimeData *source)
{
    if (source->hasUrls()) {
        QStringList files;
        for (const QUrl &url : source->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
        // Files are handed to the window and not inserted as text. URLs without a local file, such
        // as a web link, fall through to the HTML or text below.
        if (!files.isEmpty()) {
            emit filesDropped(files);
            return;
        }
    }
    if (source->hasHtml()) {
        // Through the RTF writer, so the letter holds only what it can save and print.
        QTextDocument pasted;
        QTextCursor(&pasted).insertFragment(QTextDocumentFragment::fromHtml(source->html()));
        QTextDocument kept;
        RtfDocument::read(RtfDocument::write(pasted), kept);
        // textCursor() returns a copy, but inserting through it edits the document itself and
        // replaces the selection, so the cursor need not be set back.
        textCursor().insertFragment(QTextDocumentFragment(&kept));
        return;
    }
    if (source->hasText())
        textCursor().insertText(source->text());
}

LetterRuler::LetterRuler(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setFixedHeight(26);
}

// Draws the caption over the frame with the editor's tab distance, so that tabs in the caption are
// spaced like tabs in the letter. The 6 pixels at the left match the editor's viewport margin.
void LetterRuler::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    QTextOption option;
    option.setTabStopDistance(TabStop);
    option.setWrapMode(QTextOption::NoWrap);
    p.drawText(QRectF(contentsRect().adjusted(6, 0, 0, -2)), Caption, option);
}

// The markers are placed by the window and not by a layout, so the window must hear of each new
// width.
void LetterRuler::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    emit resized();
}

} // namespace letters

using namespace letters;

// Returns a reference to one static chooser shared by all the windows, so assigning to it replaces
// the font dialog for the rest of the program run. A chooser returns no value when the user
// cancels.
TFormUdskrivHold::FontChooser &TFormUdskrivHold::FontDialog()
{
    static FontChooser chooser = [](const QFont &initial, QWidget *parent) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, parent);
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
    return chooser;
}

TFormUdskrivHold::TFormUdskrivHold(const QStringList &personIds, bool tilForaeldre, QWidget *Owner)
    : TBaseForm(Owner)
    , PersonIds(personIds)
    , TilForaeldre(tilForaeldre)
{
    setObjectName(QStringLiteral("FormUdskrivHold"));
    // Covers drops on the window outside the text, which reach dropEvent. Files dropped on the
    // text arrive through the editor's filesDropped signal instead.
    setAcceptDrops(true);
    resize(860, 560);

    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu"));
    // Builds a command whose handler runs inside shell::showErrorsOf, as the file drops do,
    // because an exception must not leave a slot into Qt's event loop.
    const auto action = [this](const char *name, const QString &text, const QString &hint,
                               const QKeySequence &keys, void (TFormUdskrivHold::*handler)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        if (!hint.isEmpty())
            a->setToolTip(hint);
        connect(a, &QAction::triggered, this,
                [this, handler] { shell::showErrorsOf([this, handler] { (this->*handler)(); }); });
        return a;
    };
    FileNewCmd = action("FileNewCmd", QStringLiteral("&Ny"), QStringLiteral("Nyt tekstindhold"),
                        QKeySequence(QStringLiteral("Ctrl+N")), &TFormUdskrivHold::FileNew);
    FileOpenCmd =
        action("FileOpenCmd", QStringLiteral("&Åbn..."), QStringLiteral("Indlæs tekstindhold"),
               QKeySequence(QStringLiteral("Ctrl+O")), &TFormUdskrivHold::FileOpen);
    FileSaveCmd = action("FileSaveCmd", QStringLiteral("&Gem"), QStringLiteral("Gem tekstindhold"),
                         QKeySequence(QStringLiteral("Ctrl+S")), &TFormUdskrivHold::FileSave);
    FileSaveAsCmd = action("FileSaveAsCmd", QStringLiteral("Gem &som..."), QString(),
                           QKeySequence(), &TFormUdskrivHold::FileSaveAs);
    FilePrintCmd =
        action("FilePrintCmd", QStringLiteral("&Udskriv"), QStringLiteral("Udskriv dokument"),
               QKeySequence(QStringLiteral("Ctrl+P")), &TFormUdskrivHold::FilePrint);
    FileExitCmd = action("FileExitCmd", QStringLiteral("L&uk"), QString(),
                         QKeySequence(QStringLiteral("Alt+X")), &TFormUdskrivHold::FileExit);
    EditUndoCmd =
        action("EditUndoCmd", QStringLiteral("&Fortryd"), QStringLiteral("Fortryd sidste handling"),
               QKeySequence(QStringLiteral("Ctrl+Z")), &TFormUdskrivHold::EditUndo);
    EditCutCmd = action("EditCutCmd", QStringLiteral("Kli&p"), QStringLiteral("Klip"),
                        QKeySequence(QStringLiteral("Ctrl+X")), &TFormUdskrivHold::EditCut);
    EditCopyCmd = action("EditCopyCmd", QStringLiteral("&Kopier"), QStringLiteral("Kopier"),
                         QKeySequence(QStringLiteral("Ctrl+C")), &TFormUdskrivHold::EditCopy);
    EditPasteCmd = action("EditPasteCmd", QStringLiteral("&Sæt ind"), QStringLiteral("Sæt ind"),
                          QKeySequence(QStringLiteral("Ctrl+V")), &TFormUdskrivHold::EditPaste);
    EditFontCmd = action("EditFontCmd", QStringLiteral("&Skrifttype..."), QString(), QKeySequence(),
                         &TFormUdskrivHold::SelectFont);
    // The editor's own keys would run the clipboard commands a second time.
    for (QAction *a : {EditUndoCmd, EditCutCmd, EditCopyCmd, EditPasteCmd})
        a->setShortcutContext(Qt::WidgetShortcut);

    QMenu *filer = menu->addMenu(QStringLiteral("&Filer"));
    filer->setObjectName(QStringLiteral("FileMenu"));
    filer->addActions({FileNewCmd, FileOpenCmd, FileSaveCmd, FileSaveAsCmd});
    filer->addSeparator();
    filer->addAction(FilePrintCmd);
    filer->addSeparator();
    filer->addAction(FileExitCmd);
    QMenu *rediger = menu->addMenu(QStringLiteral("&Rediger"));
    rediger->setObjectName(QStringLiteral("EditMenu"));
    rediger->addAction(EditUndoCmd);
    rediger->addSeparator();
    rediger->addActions({EditCutCmd, EditCopyCmd, EditPasteCmd});
    rediger->addSeparator();
    rediger->addAction(EditFontCmd);

    // The toggles belong to no exclusive group. SelectionChange sets their checks from the text,
    // which also keeps a single alignment button pressed.
    const auto toggle = [this](const char *name, const QString &text, const QString &hint) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        a->setToolTip(hint);
        return a;
    };
    BoldButton = toggle("BoldButton", QStringLiteral("F"), QStringLiteral("Fed"));
    ItalicButton = toggle("ItalicButton", QStringLiteral("K"), QStringLiteral("Kursiv"));
    UnderlineButton =
        toggle("UnderlineButton", QStringLiteral("U"), QStringLiteral("Understreget"));
    LeftAlign = toggle("LeftAlign", QStringLiteral("V"), QStringLiteral("Venstrestillet"));
    CenterAlign = toggle("CenterAlign", QStringLiteral("C"), QStringLiteral("Centreret"));
    RightAlign = toggle("RightAlign", QStringLiteral("H"), QStringLiteral("Højrestillet"));
    BulletsButton =
        toggle("BulletsButton", QString(QChar(0x2022)), QStringLiteral("Punktopstilling"));
    // Tags of the alignment buttons: left 0, right 1, centre 2.
    LeftAlign->setData(0);
    RightAlign->setData(1);
    CenterAlign->setData(2);
    QFont boldFont;
    boldFont.setBold(true);
    BoldButton->setFont(boldFont);

    StandardToolBar = new QToolBar(this);
    StandardToolBar->setObjectName(QStringLiteral("StandardToolBar"));
    StandardToolBar->addActions({FileNewCmd, FileOpenCmd, FileSaveCmd, FilePrintCmd});
    StandardToolBar->addSeparator();
    StandardToolBar->addActions({EditCutCmd, EditCopyCmd, EditPasteCmd, EditUndoCmd});
    StandardToolBar->addSeparator();
    FontName = new QComboBox(StandardToolBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setMaxVisibleItems(10);
    FontName->setFixedWidth(150);
    FontName->setToolTip(QStringLiteral("Skrifttype"));
    FontName->setStatusTip(QStringLiteral("Vælg skrifttype"));
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    FontName->addItems(families);
    StandardToolBar->addWidget(FontName);
    FontSize = new QSpinBox(StandardToolBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    // Whole numbers only: a size that is no number cannot be typed.
    FontSize->setRange(1, 1638);
    FontSize->setFixedWidth(52);
    FontSize->setToolTip(QStringLiteral("Skriftstørrelse"));
    FontSize->setStatusTip(QStringLiteral("Vælg skriftstørrelse"));
    StandardToolBar->addWidget(FontSize);
    StandardToolBar->addSeparator();
    StandardToolBar->addActions({BoldButton, ItalicButton, UnderlineButton});
    StandardToolBar->addSeparator();
    StandardToolBar->addActions({LeftAlign, CenterAlign, RightAlign});
    StandardToolBar->addSeparator();
    StandardToolBar->addAction(BulletsButton);

    Ruler = new LetterRuler(this);
    Ruler->setObjectName(QStringLiteral("Ruler"));
    Ruler->Caption = RulerCaption();
    // A marker is a plain label without mouse handling of its own. The event filter sends its
    // mouse events to the window, which does the dragging. As a child of the ruler, its x is
    // counted in ruler coordinates.
    const auto marker = [this](const char *name, QChar glyph) {
        auto *l = new QLabel(QString(glyph), Ruler);
        l->setObjectName(QLatin1String(name));
        l->setFixedSize(10, 12);
        l->setAlignment(Qt::AlignCenter);
        l->installEventFilter(this);
        return l;
    };
    FirstInd = marker("FirstInd", QChar(0x25BC));
    LeftInd = marker("LeftInd", QChar(0x25B2));
    RightInd = marker("RightInd", QChar(0x25B2));
    FirstInd->move(2, 0);
    LeftInd->move(2, 13);
    RightInd->move(2, 13);
    RulerLine = new QFrame(Ruler);
    RulerLine->setObjectName(QStringLiteral("RulerLine"));
    RulerLine->setFrameShape(QFrame::HLine);
    // Row 12 is the free pixel row between the markers: the upper one covers rows 0 to 11, the
    // lower ones 13 to 24. The width of 100 lasts only until RulerResize.
    RulerLine->setGeometry(4, 12, 100, 1);
    // RulerResize reads the editor's paragraph, and Editor is created further down. That works
    // because Qt holds back resize events until a widget is shown, so the ruler must not be shown
    // before Editor exists.
    connect(Ruler, &LetterRuler::resized, this, &TFormUdskrivHold::RulerResize);

    Editor = new LetterEditor(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    Ruler->TabStop = Editor->tabStopDistance();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // Panel 0 shows the cursor position and panel 1 the mark for a changed text. Panel 2 stretches
    // over the remaining width.
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    }
    StatusPanels[0]->setFixedWidth(120);
    StatusPanels[1]->setFixedWidth(60);
    StatusBar->addWidget(StatusPanels[0]);
    StatusBar->addWidget(StatusPanels[1]);
    StatusBar->addWidget(StatusPanels[2], 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu);
    layout->addWidget(StandardToolBar);
    layout->addWidget(Ruler);
    layout->addWidget(Editor, 1);
    layout->addWidget(StatusBar);

    // All three signals are needed: moving to another paragraph can change indents and alignment
    // while the character format stays the same, and a format can change without the cursor
    // moving.
    connect(Editor, &QTextEdit::cursorPositionChanged, this, &TFormUdskrivHold::SelectionChange);
    connect(Editor, &QTextEdit::selectionChanged, this, &TFormUdskrivHold::SelectionChange);
    connect(Editor, &QTextEdit::currentCharFormatChanged, this, &TFormUdskrivHold::SelectionChange);
    // The connection belongs to the document the editor holds now. If another document were set on
    // the editor, it would have to be made again.
    connect(Editor->document(), &QTextDocument::modificationChanged, this,
            &TFormUdskrivHold::RichEditChange);
    connect(Editor, &QTextEdit::copyAvailable, this, &TFormUdskrivHold::ActionList2Update);
    connect(Editor, &QTextEdit::undoAvailable, this, &TFormUdskrivHold::ActionList2Update);
    connect(Editor, &QTextEdit::textChanged, this, &TFormUdskrivHold::ActionList2Update);
    connect(Editor, &LetterEditor::filesDropped, this, [this](const QStringList &files) {
        shell::showErrorsOf([this, files] { DropFiles(files); });
    });

    // The signal toggled also fires when SelectionChange calls setChecked, hence the test of
    // updating. The format passed on holds just the one property, so merging it leaves the font,
    // size and other styles of the text alone.
    const auto charToggle = [this](QAction *a, std::function<void(QTextCharFormat &, bool)> set) {
        connect(a, &QAction::toggled, this, [this, set](bool on) {
            if (updating)
                return;
            QTextCharFormat f;
            set(f, on);
            ApplyCharFormat(f);
        });
    };
    charToggle(BoldButton, [](QTextCharFormat &f, bool on) {
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    });
    charToggle(ItalicButton, [](QTextCharFormat &f, bool on) { f.setFontItalic(on); });
    charToggle(UnderlineButton, [](QTextCharFormat &f, bool on) { f.setFontUnderline(on); });
    for (QAction *a : {LeftAlign, CenterAlign, RightAlign}) {
        connect(a, &QAction::triggered, this, [this, a] {
            if (updating)
                return;
            // The order follows the buttons' tags 0, 1 and 2, and the clamp keeps the index inside
            // the table. AlignAbsolute makes left and right mean the same in right-to-left text.
            static const Qt::Alignment byTag[] = {Qt::AlignLeft | Qt::AlignAbsolute,
                                                  Qt::AlignRight | Qt::AlignAbsolute,
                                                  Qt::AlignHCenter};
            Editor->setAlignment(byTag[std::clamp(a->data().toInt(), 0, 2)]);
            // A click on the alignment already in force unchecks its button. Reading the state
            // back from the paragraph checks it again.
            SelectionChange();
        });
    }
    connect(BulletsButton, &QAction::triggered, this, [this](bool on) {
        if (updating)
            return;
        QTextCursor c = Editor->textCursor();
        if (on) {
            QTextListFormat list;
            list.setStyle(QTextListFormat::ListDisc);
            c.createList(list);
        } else if (QTextList *list = c.currentList()) {
            const QTextBlock block = c.block();
            list->remove(block);
            QTextBlockFormat plain = c.blockFormat();
            // Removing a paragraph from a QTextList leaves the list's indent on it, so the indent
            // is set to 0 to bring the text back to the margin. The format must be read after the
            // removal, or it would still refer to the list.
            plain.setIndent(0);
            c.setBlockFormat(plain);
        }
        SelectionChange();
    });
    // valueChanged also fires when SelectionChange fills the field. With the cursor in 10.5 point
    // text the field is set to 11, and without the test of updating that 11 would be written into
    // the text.
    connect(FontSize, &QSpinBox::valueChanged, this, [this](int size) {
        if (updating)
            return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        ApplyCharFormat(f);
    });
    connect(FontName, &QComboBox::textActivated, this, [this](const QString &family) {
        if (updating)
            return;
        QTextCharFormat f;
        f.setFontFamilies(QStringList{family});
        ApplyCharFormat(f);
    });

    SaveDialogs(); // the service exists before the first dialog is asked for
    SetFileName(UdenNavn);
    // The active text attributes start from the program's font.
    const QFont start = QApplication::font();
    QTextCharFormat initial;
    initial.setFontFamilies(QStringList{start.family()});
    // pointSizeF is -1 for a font whose size is given in pixels; 10 is used then.
    initial.setFontPointSize(start.pointSizeF() > 0 ? start.pointSizeF() : 10);
    Editor->document()->setDefaultFont(start);
    Editor->setCurrentCharFormat(initial);
    // Comes after the format set-up, so that an untouched new letter can be closed without the
    // question about saving.
    Editor->document()->setModified(false);
    SelectionChange();
    ActionList2Update();
}

TFormUdskrivHold::~TFormUdskrivHold() = default;

// With a selection the format changes the selected text, without one it applies to what is typed
// next. The focus returns to the editor so that typing can go on after a click in the toolbar.
void TFormUdskrivHold::ApplyCharFormat(const QTextCharFormat &format)
{
    Editor->mergeCurrentCharFormat(format);
    Editor->setFocus();
}

// Changes FileName and the caption together. The value UdenNavn means that the letter has no file
// yet, which FileSave and FileSaveAs test for.
void TFormUdskrivHold::SetFileName(const QString &file)
{
    FileName = file;
    setWindowTitle(LetterCaption(FileName));
}

void TFormUdskrivHold::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    RichEditChange();
    UpdatePositionPanel();
    Editor->setFocus();
}

void TFormUdskrivHold::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    SelectionChange();
}

void TFormUdskrivHold::RulerResize()
{
    // Leaves the same gap at both ends: with the line at x 4 and a ruler 800 pixels wide inside
    // its frame, the line becomes 792 long.
    RulerLine->resize(Ruler->contentsRect().width() - 2 * RulerLine->x(), 1);
    PlaceMarkers();
}

// The first line starts at the left margin plus the text indent, which is negative for a hanging
// indent. A margin of 40 pixels and an indent of -24 give 16 pixels, or 12 points.
int TFormUdskrivHold::CurrentFirstIndent() const
{
    const QTextBlockFormat f = Editor->textCursor().blockFormat();
    return pointsOf(f.leftMargin() + f.textIndent());
}

// Counted from the first line and not from the page margin. It is positive when the other lines
// stand further in than the first, and negative when the first line is the one moved in.
int TFormUdskrivHold::CurrentLeftIndent() const
{
    return pointsOf(-Editor->textCursor().blockFormat().textIndent());
}

int TFormUdskrivHold::CurrentRightIndent() const
{
    return pointsOf(Editor->textCursor().blockFormat().rightMargin());
}

// Takes points, with leftIndent relative to firstIndent, and is the inverse of the three Current
// functions. First 12 and left 18 put the other lines at 30 points: margin 40 pixels, text indent
// 16 - 40 = -24, which reads back as 12 and 18. With first 12 and left -30 the other lines stop at
// 0, and left then reads back as -12.
void TFormUdskrivHold::SetParagraphIndents(int firstIndent, int leftIndent, int rightIndent)
{
    QTextCursor c = Editor->textCursor();
    QTextBlockFormat f = c.blockFormat();
    // The other lines stand at first + left; the first line's own indent is what lies between.
    const int others = std::max(0, firstIndent + leftIndent);
    f.setLeftMargin(pixelsOf(others));
    f.setTextIndent(pixelsOf(firstIndent) - pixelsOf(others));
    f.setRightMargin(pixelsOf(std::max(0, rightIndent)));
    c.setBlockFormat(f);
    Editor->setTextCursor(c);
    SelectionChange();
}

// Sets only the x of the markers and keeps the row each was given in the constructor. The left
// marker needs both indents, since its own is relative to the first line; the right marker needs
// the width.
void TFormUdskrivHold::PlaceMarkers()
{
    const int width = Ruler->contentsRect().width();
    FirstInd->move(FirstIndMarkerLeft(CurrentFirstIndent()), FirstInd->y());
    LeftInd->move(LeftIndMarkerLeft(CurrentLeftIndent(), CurrentFirstIndent()), LeftInd->y());
    RightInd->move(RightIndMarkerLeft(width, CurrentRightIndent()), RightInd->y());
}

void TFormUdskrivHold::SelectionChange()
{
    // Filling the controls emits their change signals. While this is set, their handlers return at
    // once and the text is not changed. A return added before the flag is cleared would leave the
    // toolbar without effect.
    updating = true;
    PlaceMarkers();
    const QTextCharFormat f = Editor->currentCharFormat();
    BoldButton->setChecked(f.fontWeight() >= QFont::DemiBold);
    ItalicButton->setChecked(f.fontItalic());
    UnderlineButton->setChecked(f.fontUnderline());
    BulletsButton->setChecked(Editor->textCursor().currentList() != nullptr);
    // A format without a size of its own gives 0, so the document's default font is used, and 10
    // when that font has no point size either.
    const double size =
        f.fontPointSize() > 0 ? f.fontPointSize() : Editor->document()->defaultFont().pointSizeF();
    FontSize->setValue(qRound(size > 0 ? size : 10));
    const QStringList families = f.fontFamilies().toStringList();
    const QString family =
        families.isEmpty() ? Editor->document()->defaultFont().family() : families.first();
    // Finds the whole family name without regard to case.
    const int index = FontName->findText(family, Qt::MatchFixedString);
    if (index >= 0)
        FontName->setCurrentIndex(index);
    else
        FontName->setEditText(family);
    const Qt::Alignment a = Editor->alignment() & Qt::AlignHorizontal_Mask;
    // Left is shown for everything that is neither right nor centred, so justified text from an
    // opened file also counts as left.
    LeftAlign->setChecked(!(a & (Qt::AlignRight | Qt::AlignHCenter)));
    RightAlign->setChecked(bool(a & Qt::AlignRight));
    CenterAlign->setChecked(bool(a & Qt::AlignHCenter));
    updating = false;
    UpdatePositionPanel();
}

// Passes on the start of the selection, with paragraph and column counted from 0. Paragraphs are
// counted, not wrapped lines: a cursor before the fifth character of the second paragraph gives 1
// and 4.
void TFormUdskrivHold::UpdatePositionPanel()
{
    const QTextCursor c = Editor->textCursor();
    const QTextBlock block = Editor->document()->findBlock(c.selectionStart());
    StatusPanels[0]->setText(
        PositionText(block.blockNumber(), c.selectionStart() - block.position()));
}

void TFormUdskrivHold::RichEditChange()
{
    StatusPanels[1]->setText(Editor->document()->isModified() ? QStringLiteral("Ændret")
                                                              : QString());
}

// Asks the editor for each state instead of using the signals' arguments, so the same slot serves
// copyAvailable, undoAvailable and textChanged.
void TFormUdskrivHold::ActionList2Update()
{
    EditCutCmd->setEnabled(Editor->textCursor().hasSelection());
    EditCopyCmd->setEnabled(EditCutCmd->isEnabled());
    EditUndoCmd->setEnabled(Editor->document()->isUndoAvailable());
    EditPasteCmd->setEnabled(Editor->canPaste());
}

void TFormUdskrivHold::EditUndo()
{
    Editor->undo();
}

void TFormUdskrivHold::EditCut()
{
    Editor->cut();
}

void TFormUdskrivHold::EditCopy()
{
    Editor->copy();
}

// The paste ends in LetterEditor::insertFromMimeData, so copied files are opened as a letter and
// HTML goes through the RTF writer.
void TFormUdskrivHold::EditPaste()
{
    Editor->paste();
}

void TFormUdskrivHold::SelectFont()
{
    const QTextCharFormat current = Editor->currentCharFormat();
    QFont initial = current.font();
    if (const auto chosen = FontDialog()(initial, this)) {
        QTextCharFormat f;
        // Takes over only the properties the chosen font marks as set. Family and size are then
        // set explicitly, so that they are in the merged format in any case.
        f.setFont(*chosen, QTextCharFormat::FontPropertiesSpecifiedOnly);
        f.setFontFamilies(QStringList{chosen->family()});
        if (chosen->pointSizeF() > 0)
            f.setFontPointSize(chosen->pointSizeF());
        Editor->mergeCurrentCharFormat(f);
    }
    SelectionChange();
    Editor->setFocus();
}

// Returns true when the caller may discard the present text: it is unchanged, it has been saved,
// or the user answered No.
bool TFormUdskrivHold::AskSaveChanges()
{
    if (!Editor->document()->isModified())
        return true;
    switch (Dialogs().askYesNoCancel(SaveChangesQuestion(FileName), LetterTitle)) {
    case shell::Answer::Yes:
        FileSave();
        // Yes is not enough by itself: the file dialog may be cancelled or the writing may fail.
        // The flag is cleared only after a successful write, so a text still marked as changed
        // stops the caller.
        return !Editor->document()->isModified();
    case shell::Answer::No:
        return true;
    default:
        return false;
    }
}

// The name, caption and modified flag change only when the file was read. A failed read shows an
// error, and a later save still goes to the earlier name.
bool TFormUdskrivHold::LoadFile(const QString &file)
{
    const shell::LetterFile read = shell::OpenLetterFile(*Editor, file, shell::LetterMaxBytes);
    switch (read.result) {
    case shell::LetterFile::Result::Read:
        break;
    case shell::LetterFile::Result::Unreadable:
        Dialogs().error(FileReadError(file));
        return false;
    default:
        Dialogs().error(read.error);
        return false;
    }
    SetFileName(file);
    Editor->setFocus();
    // Filling the editor can itself mark the document as changed, so the flag is cleared after the
    // read.
    Editor->document()->setModified(false);
    RichEditChange();
    SelectionChange();
    return true;
}

// Returns false after showing the error. It leaves the modified flag and FileName alone; the
// callers update them when it succeeds.
bool TFormUdskrivHold::WriteFile(const QString &file)
{
    QSaveFile out(file);
    // toLatin1 puts a question mark for characters outside Latin-1, so the RTF text must already
    // hold such characters as escapes.
    const QByteArray bytes = RtfDocument::write(*Editor->document()).toLatin1();
    // QSaveFile writes to a temporary file and replaces the target only in commit. If opening,
    // writing or committing fails, an existing letter keeps its old content.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        Dialogs().error(FileWriteError(file));
        return false;
    }
    return true;
}

void TFormUdskrivHold::FileNew()
{
    SetFileName(UdenNavn);
    Editor->clear();
    Editor->document()->setModified(false);
    RichEditChange();
    SelectionChange();
}

void TFormUdskrivHold::FileOpen()
{
    if (!AskSaveChanges())
        return;
    shell::SaveDialogRequest request;
    request.title = QStringLiteral("Åbn");
    request.filter = LetterFileFilter;
    // The slash at the end makes this a folder without a file name, so the dialog starts there
    // with nothing chosen.
    request.fileName = QCoreApplication::applicationDirPath() + u'/';
    const auto choice = SaveDialogs().askOpenFileName(request);
    if (choice)
        LoadFile(choice->fileName);
}

// A letter without a file goes to FileSaveAs. After a failed write the text stays marked as
// changed, which AskSaveChanges depends on.
void TFormUdskrivHold::FileSave()
{
    if (FileName == UdenNavn) {
        FileSaveAs();
        return;
    }
    if (WriteFile(FileName)) {
        Editor->document()->setModified(false);
        RichEditChange();
    }
}

void TFormUdskrivHold::FileSaveAs()
{
    shell::SaveDialogRequest request;
    request.title = QStringLiteral("Gem som");
    request.filter = LetterFileFilter;
    request.fileName =
        FileName == UdenNavn ? QCoreApplication::applicationDirPath() + u'/' : FileName;
    // The question below concerns the name with its extension, which the dialog does not know.
    request.overwritePrompt = false;
    const auto choice = SaveDialogs().askSaveFileName(request);
    if (!choice)
        return;
    const QString file = SaveAsFileName(choice->fileName);
    // No and Cancel both give up the whole save; the file dialog is not shown again.
    if (QFileInfo::exists(file) &&
        Dialogs().askYesNoCancel(OverwriteQuestion(file), LetterTitle) != shell::Answer::Yes)
        return;
    if (!WriteFile(file))
        return;
    // The new name is taken only after the write succeeded, so a failed attempt leaves the letter
    // tied to its earlier file.
    SetFileName(file);
    Editor->document()->setModified(false);
    RichEditChange();
}

// Both ways of dropping end here. An empty list, as from a dragged web link, returns before the
// question about saving is asked.
void TFormUdskrivHold::DropFiles(const QStringList &files)
{
    if (files.isEmpty() || !AskSaveChanges())
        return;
    // Only the first of several files is taken.
    LoadFile(files.first());
}

// All ids are checked before the query, the log and the printout, so one bad id stops everything.
void TFormUdskrivHold::PrintLetter()
{
    const QString rtf = RtfDocument::write(*Editor->document());
    QStringList ids;
    for (const QString &id : PersonIds) {
        bool ok = false;
        // Only the success of the conversion counts. Spaces around an id are removed, so " 12 "
        // becomes "12"; text, an empty id or a number too large for int is refused. The ids become
        // part of an SQL text below, so this check must stay ahead of it.
        id.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument(TDMCommon::IdListError(id).toStdString());
        ids << id.trimmed();
    }
    TUdskriftBrev brev(this, ids, TilForaeldre);
    brev.Brevtekst = rtf;

    QStringList cprs;
    // With no ids there is nothing to look up, and the log record gets an empty list of CPR
    // numbers.
    if (!ids.isEmpty()) {
        TDM &dm = DM();
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                    QStringLiteral("SELECT ID, CPRNR FROM TPERSON WHERE ") +
                        TDBHelper::BuildInClause(QStringLiteral("ID"), ids));
        for (q.execQuery(); !q.eof(); q.next())
            cprs << q.fieldByName(QStringLiteral("CPRNR")).asString();
    }
    // Logged before printing, so the record exists even if the printout then fails or is given up.
    LogPrintParagraf19WithField(QStringLiteral("Udskrift af brev"), cprs.join(u','),
                                QStringLiteral("rtftekst"), rtf);
    brev.Print();
}

void TFormUdskrivHold::closeEvent(QCloseEvent *event)
{
    if (!AskSaveChanges()) {
        // An ignored close event keeps the window open with its text.
        event->ignore();
        return;
    }
    // The dialog's close rejects it, which must not ask a second time.
    closing = true;
    TBaseForm::closeEvent(event);
    closing = false;
}

// The first call, from Esc, goes through close() to closeEvent, which asks and sets closing. The
// base class then calls reject again, and this second call really ends the dialog.
void TFormUdskrivHold::reject()
{
    // Esc closes as the close box does, with the same question.
    if (closing)
        TBaseForm::reject();
    else
        close();
}

// Accepts a drag with any kind of URL; dropEvent picks out the local files afterwards.
void TFormUdskrivHold::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormUdskrivHold::dropEvent(QDropEvent *event)
{
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    event->acceptProposedAction();
    shell::showErrorsOf([this, files] { DropFiles(files); });
}

// The x of the mouse is counted from the marker's own left edge, so the marker's place is passed
// along with it. The dragOffset set here is used until the release, also when the indents are
// worked out.
void TFormUdskrivHold::RulerItemMouseDown(QLabel *marker, int x)
{
    dragOffset = DragOffset(marker->width());
    marker->move(DraggedMarkerLeft(x, marker->x(), dragOffset), marker->y());
    dragging = true;
}

// Moves only the marker. The paragraph keeps its indents until the button is released.
void TFormUdskrivHold::RulerItemMouseMove(QLabel *marker, int x)
{
    if (dragging)
        marker->move(DraggedMarkerLeft(x, marker->x(), dragOffset), marker->y());
}

void TFormUdskrivHold::RulerItemMouseUp(QLabel *marker)
{
    dragging = false;
    // Starts from the paragraph's present indents, so those the dragged marker does not govern
    // keep their values.
    int first = CurrentFirstIndent();
    int left = CurrentLeftIndent();
    int right = CurrentRightIndent();
    if (marker == FirstInd) {
        first = FirstIndentOnRelease(FirstInd->x(), dragOffset);
        // The left indent is relative to the first line, so it is worked out again from the
        // unmoved left marker. With the other lines at 30 points, first 12 goes with left 18 and
        // first 21 with left 9.
        left = LeftIndentOnRelease(LeftInd->x(), dragOffset, first);
    } else if (marker == LeftInd) {
        left = LeftIndentOnRelease(LeftInd->x(), dragOffset, first);
    } else if (marker == RightInd) {
        // The right indent is measured from the right edge, hence the ruler's width.
        right = RightIndentOnRelease(Ruler->contentsRect().width(), RightInd->x(), dragOffset);
    }
    SetParagraphIndents(first, left, right);
    SelectionChange();
}

bool TFormUdskrivHold::eventFilter(QObject *watched, QEvent *event)
{
    auto *marker = qobject_cast<QLabel *>(watched);
    if (marker && (marker == FirstInd || marker == LeftInd || marker == RightInd)) {
        // The filter also receives paint, enter and other events, so m may be read only in the
        // three mouse cases below. Those return true, which keeps the label from handling the
        // event as well.
        const auto *m = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            RulerItemMouseDown(marker, int(m->position().x()));
            return true;
        case QEvent::MouseMove:
            RulerItemMouseMove(marker, int(m->position().x()));
            return true;
        case QEvent::MouseButtonRelease:
            RulerItemMouseUp(marker);
            return true;
        default:
            break;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

void ShowUdskrivHold(QWidget *Owner, const QStringList &PersonIds, bool TilForaeldre)
{
    // The window is a local object and is destroyed when runModal returns, so nothing may keep a
    // pointer to it.
    TFormUdskrivHold window(PersonIds, TilForaeldre, Owner);
    shell::runModal(window);
}
