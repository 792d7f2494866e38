/*
 * Builds the window in which a message to a school is written, as a new message or as a reply,
 * with a formatting toolbar and loading and saving of the text. A caller fills in sender,
 * recipient, subject and quoted text through the setters; the school picker is created only when
 * the window is first shown, so the recipient is also kept in fields of its own. Sending runs
 * through btnSendClick, which settles the recipient code, checks the input and hands over to the
 * Afsend callback; the window closes as accepted only if that does not throw. The document's
 * modified flag drives the save button and the status text. Formatting goes from the buttons to
 * the text, and followCursorFormat brings the state at the cursor back to the buttons.
 */
#include "shell/messages/opret_besked_window.h"

#include "core/dm/dm.h"
#include "shell/dialog_service.h"
#include "shell/letter_open.h"
#include "shell/messages/besked_rules.h"
#include "shell/rtf_document.h"
#include "shell/save_dialog.h"
#include "shell/school_picker.h"

#include <algorithm>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pairs of description and pattern separated by bars, used by both the open and the save dialog.
const QString fileFilter = QStringLiteral("Rich Text Files (*.rtf)|*.rtf|Text Files (*.txt)|*.txt");

// The caption serves as both button text and tooltip. The parent owns the button, so callers may
// drop the pointer when they need it only for wiring.
QToolButton *tool(const QString &caption, const char *name, QWidget *parent, bool checkable = false)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(caption);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// The order here is the order in the colour box, after its default entry. The constructor builds
// each colour from the lower-cased name, so a new entry must be a colour name that QColor knows.
QStringList TekstfarveNavne()
{
    return {QStringLiteral("Black"), QStringLiteral("Maroon"),  QStringLiteral("Green"),
            QStringLiteral("Olive"), QStringLiteral("Navy"),    QStringLiteral("Purple"),
            QStringLiteral("Teal"),  QStringLiteral("Gray"),    QStringLiteral("Silver"),
            QStringLiteral("Red"),   QStringLiteral("Lime"),    QStringLiteral("Yellow"),
            QStringLiteral("Blue"),  QStringLiteral("Fuchsia"), QStringLiteral("Aqua"),
            QStringLiteral("White")};
}

// Creates the widgets, fills the font and colour boxes, connects the signals and last sets the
// starting state. The school picker is left out because it needs the database; createSkoleVaelger
// adds it at the first show.
TFOpretBesked::TFOpretBesked(QWidget *Owner)
    : TBaseForm(Owner)
{
    setObjectName(QStringLiteral("FOpretBesked"));
    setWindowTitle(QStringLiteral("Skriv besked"));
    setMinimumSize(640, 480);
    // Centred on the screen every time.
    RememberLayout = false;

    pHeader = new QWidget(this);
    pHeader->setObjectName(QStringLiteral("pHeader"));
    edFra = new QLineEdit(pHeader);
    edFra->setObjectName(QStringLiteral("edFra"));
    edFra->setEnabled(false);
    edEmne = new QLineEdit(pHeader);
    edEmne->setObjectName(QStringLiteral("edEmne"));
    // Stops typing at the limit; SetEmne cuts to the same length for text set from code.
    edEmne->setMaxLength(EmneMaxLength);
    auto *header = new QGridLayout(pHeader);
    header->addWidget(new QLabel(QStringLiteral("Fra:"), pHeader), 0, 0);
    header->addWidget(edFra, 0, 1);
    // The cell to the right of this label stays empty until createSkoleVaelger puts the picker in
    // row 1, column 1.
    header->addWidget(new QLabel(QStringLiteral("Til:"), pHeader), 1, 0);
    header->addWidget(new QLabel(QStringLiteral("Emne:"), pHeader), 2, 0);
    header->addWidget(edEmne, 2, 1);
    header->setColumnStretch(1, 1);

    auto *pToolbar = new QWidget(this);
    pToolbar->setObjectName(QStringLiteral("pToolbar"));
    auto *btnRyd = tool(QStringLiteral("Ryd indhold"), "btnRyd", pToolbar);
    auto *btnAaben = tool(QStringLiteral("Åben..."), "btnAaben", pToolbar);
    btnGem = tool(QStringLiteral("Gem..."), "btnGem", pToolbar);
    auto *btnKlip = tool(QStringLiteral("Klip"), "btnKlip", pToolbar);
    auto *btnKopier = tool(QStringLiteral("Kopier"), "btnKopier", pToolbar);
    auto *btnIndsaet = tool(QStringLiteral("Indsæt"), "btnIndsaet", pToolbar);
    btnFortryd = tool(QStringLiteral("Fortryd"), "btnFortryd", pToolbar);
    cbFont = new QComboBox(pToolbar);
    cbFont->setObjectName(QStringLiteral("cbFont"));
    seFontSize = new QSpinBox(pToolbar);
    seFontSize->setObjectName(QStringLiteral("seFontSize"));
    seFontSize->setRange(8, 96);
    // Set before valueChanged is connected, so this starting value formats nothing.
    seFontSize->setValue(10);
    btnFed = tool(QStringLiteral("Fed"), "btnFed", pToolbar, true);
    btnKursiv = tool(QStringLiteral("Kursiv"), "btnKursiv", pToolbar, true);
    btnUnderstreg = tool(QStringLiteral("Understreg"), "btnUnderstreg", pToolbar, true);
    cbTekstfarve = new QComboBox(pToolbar);
    cbTekstfarve->setObjectName(QStringLiteral("cbTekstfarve"));
    cbTekstfarve->setToolTip(QStringLiteral("Tekstfarve"));
    btnVenstre = tool(QStringLiteral("Venstrestillet"), "btnVenstre", pToolbar, true);
    btnCentreret = tool(QStringLiteral("Centreret"), "btnCentreret", pToolbar, true);
    btnHoejre = tool(QStringLiteral("Højrestillet"), "btnHoejre", pToolbar, true);
    btnPunkter = tool(QStringLiteral("Punktopstilling"), "btnPunkter", pToolbar, true);
    auto *toolbar = new QHBoxLayout(pToolbar);
    toolbar->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : std::initializer_list<QWidget *>{
             btnRyd, btnAaben, btnGem, btnKlip, btnKopier, btnIndsaet, btnFortryd, cbFont,
             seFontSize, btnFed, btnKursiv, btnUnderstreg, cbTekstfarve, btnVenstre, btnCentreret,
             btnHoejre, btnPunkter})
        toolbar->addWidget(w);
    toolbar->addStretch();

    reIndhold = new QTextEdit(this);
    reIndhold->setObjectName(QStringLiteral("reIndhold"));
    // The Tab key types a tab in the message instead of moving on to the next field.
    reIndhold->setTabChangesFocus(false);
    reIndhold->setAcceptRichText(true);
    reIndhold->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *btnSend = new QPushButton(QStringLiteral("&Send"), this);
    btnSend->setObjectName(QStringLiteral("btnSend"));
    auto *btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSend);
    buttons->addWidget(btnAnnuller);

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    pnlStatus0 = new QLabel(bar);
    pnlStatus1 = new QLabel(bar);
    pnlStatus1->setObjectName(QStringLiteral("pnlStatus1"));
    pnlStatus2 = new QLabel(bar);
    bar->addWidget(pnlStatus0);
    bar->addWidget(pnlStatus1);
    bar->addWidget(pnlStatus2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pHeader);
    layout->addWidget(pToolbar);
    layout->addWidget(reIndhold, 1);
    layout->addLayout(buttons);
    layout->addWidget(bar);
    resize(640, 480);

    // The screen's fonts, sorted; "Courier New" when there is one.
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    cbFont->addItems(families);
    // indexOf gives -1 when the font is missing, and the first family in the sorted list is then
    // chosen.
    const int courier = int(families.indexOf(QStringLiteral("Courier New")));
    cbFont->setCurrentIndex(courier >= 0 ? courier : 0);
    // The colour is read from the palette once, here, and stored as item data like the named
    // colours, so the handler for the box treats all entries alike.
    cbTekstfarve->addItem(QStringLiteral("Standard farve"), palette().color(QPalette::WindowText));
    for (const QString &name : TekstfarveNavne())
        cbTekstfarve->addItem(name, QColor(name.toLower()));

    connect(btnSend, &QPushButton::clicked, this, &TFOpretBesked::btnSendClick);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnRyd, &QToolButton::clicked, this, &TFOpretBesked::actRydExecute);
    connect(btnAaben, &QToolButton::clicked, this, &TFOpretBesked::actAabenExecute);
    connect(btnGem, &QToolButton::clicked, this, &TFOpretBesked::actGemExecute);
    connect(btnKlip, &QToolButton::clicked, reIndhold, &QTextEdit::cut);
    connect(btnKopier, &QToolButton::clicked, reIndhold, &QTextEdit::copy);
    connect(btnIndsaet, &QToolButton::clicked, reIndhold, &QTextEdit::paste);
    connect(btnFortryd, &QToolButton::clicked, reIndhold, &QTextEdit::undo);
    connect(reIndhold, &QTextEdit::undoAvailable, btnFortryd, &QToolButton::setEnabled);
    // activated fires only on a choice by the user, so selecting an entry from code does not
    // reformat the text.
    connect(cbFont, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat f;
        f.setFontFamilies(QStringList{cbFont->itemText(index)});
        ApplyCharFormat(f);
    });
    connect(seFontSize, &QSpinBox::valueChanged, this, [this](int size) {
        QTextCharFormat f;
        f.setFontPointSize(size);
        ApplyCharFormat(f);
    });
    // toggled also fires when code calls setChecked, unlike clicked. That is why
    // followCursorFormat has to block the signals of the buttons while it updates them.
    connect(btnFed, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        ApplyCharFormat(f);
    });
    connect(btnKursiv, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        ApplyCharFormat(f);
    });
    connect(btnUnderstreg, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        ApplyCharFormat(f);
    });
    connect(cbTekstfarve, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat f;
        f.setForeground(cbTekstfarve->itemData(index).value<QColor>());
        ApplyCharFormat(f);
    });
    // The three alignment buttons are checkable but form no exclusive group. Clicking the one
    // already pressed would release it; SetAlignment ends in followCursorFormat, which presses the
    // right one again and releases the others.
    connect(btnVenstre, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignLeft); });
    connect(btnCentreret, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignHCenter); });
    connect(btnHoejre, &QToolButton::clicked, this, [this] { SetAlignment(Qt::AlignRight); });
    // clicked passes the new checked state, which becomes the On argument.
    connect(btnPunkter, &QToolButton::clicked, this, &TFOpretBesked::ToggleBullets);
    connect(reIndhold, &QTextEdit::currentCharFormatChanged, this,
            &TFOpretBesked::followCursorFormat);
    // Needed besides currentCharFormatChanged: moving between two paragraphs with the same
    // character format but different alignment or bullets changes no character format, yet the
    // buttons must follow.
    connect(reIndhold, &QTextEdit::cursorPositionChanged, this, &TFOpretBesked::followCursorFormat);
    connect(reIndhold->document(), &QTextDocument::modificationChanged, this,
            &TFOpretBesked::updateModified);

    // modificationChanged and undoAvailable report changes only, so the starting state of the
    // buttons and the status text is set by hand here.
    reIndhold->document()->setModified(false);
    btnFortryd->setEnabled(false);
    updateModified();
    followCursorFormat();
}

TFOpretBesked::~TFOpretBesked() = default;

void TFOpretBesked::SetFra(const QString &SkoleNavn)
{
    edFra->setText(SkoleNavn);
}

// Fixes the recipient so that the user cannot change it. It works before and after the first show:
// the fields are read when the picker is created, and an existing picker is updated at once. With
// fastModtager set, SkoleVaelgerExit leaves the code given here alone.
void TFOpretBesked::SetModtager(const QString &Tekst, int Skolekode)
{
    modtagerTekst = Tekst;
    modtagerKode = Skolekode;
    fastModtager = true;
    if (skoleVaelger) {
        skoleVaelger->setText(Tekst);
        skoleVaelger->setEnabled(false);
    }
}

void TFOpretBesked::SetEmne(const QString &Emne)
{
    edEmne->setText(Emne.left(EmneMaxLength));
}

QString TFOpretBesked::Emne() const
{
    return edEmne->text();
}

// The body as RTF, the form that is validated, sent and written to .rtf files.
QString TFOpretBesked::Indhold() const
{
    return RtfDocument::write(*reIndhold->document());
}

// Covers the body only; edits to subject or recipient do not count.
bool TFOpretBesked::Modified() const
{
    return reIndhold->document()->isModified();
}

// Loads the original message and quotes it with ">" before each line, below two empty lines for
// the answer. A paragraph "a", line break, "b" followed by a paragraph "c" becomes two empty
// lines, then ">a", ">b" and ">c".
void TFOpretBesked::SetReplyBody(const QString &Indhold)
{
    QTextDocument &doc = *reIndhold->document();
    RtfDocument::setBody(Indhold, doc);
    // From the end, so that the positions still to come stay where they are.
    QTextCursor cursor(&doc);
    // Both loops run backwards. The text is copied before anything is inserted in the block, and
    // insertions to the right do not shift the indexes further left.
    for (QTextBlock block = doc.lastBlock(); block.isValid(); block = block.previous()) {
        const QString text = block.text();
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (text[i] == QChar::LineSeparator) {
                // i counts within the block while the cursor counts within the document, hence the
                // sum. The extra 1 steps past the separator: in a block at position 10 with text
                // "a", separator, "b", i is 1 and the mark goes in at 12, just before "b".
                cursor.setPosition(block.position() + int(i) + 1);
                cursor.insertText(QStringLiteral(">"));
            }
        }
        cursor.setPosition(block.position());
        cursor.insertText(QStringLiteral(">"));
    }
    // Two empty lines above the quote, of the plain kind whatever the quote begins with.
    cursor.movePosition(QTextCursor::Start);
    // The new blocks take over the format of the first quoted one, which may be a bullet or
    // indented; the next loop resets blocks 0 and 1.
    for (int i = 0; i < 2; ++i)
        cursor.insertBlock(cursor.blockFormat(), cursor.charFormat());
    for (QTextBlock block = doc.begin(); block.isValid() && block.blockNumber() < 2;
         block = block.next()) {
        // Must come before the format is reset: removing a block from a list passes the list's
        // indent on to the block, and setBlockFormat then clears it.
        if (QTextList *list = block.textList())
            list->remove(block);
        QTextCursor c(block);
        c.setBlockFormat(QTextBlockFormat());
    }
    // A fresh cursor stands at the start of the document, so typing begins above the quote.
    reIndhold->setTextCursor(QTextCursor(&doc));
    // The quote itself is not a change by the user, so saving stays disabled until something is
    // edited.
    doc.setModified(false);
}

// Show events can come again, for instance after the window has been hidden, so centring, picker
// creation and focus are done only the first time. An error from the picker is shown here rather
// than thrown through Qt's event handling.
void TFOpretBesked::showEvent(QShowEvent *event)
{
    TBaseForm::showEvent(event);
    if (shownOnce)
        return;
    shownOnce = true;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    try {
        createSkoleVaelger();
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()));
    }
    // With a fixed recipient the user can start writing at once, in a reply on the first empty
    // line above the quote; otherwise the recipient has to be chosen first.
    if (fastModtager) {
        reIndhold->setFocus();
        reIndhold->moveCursor(QTextCursor::Start);
    } else if (skoleVaelger) {
        skoleVaelger->setFocus();
    }
}

// Runs from showEvent. The field is set first, so when the database part throws, the picker is
// still there with its text and enabled state.
void TFOpretBesked::createSkoleVaelger()
{
    skoleVaelger = new TRvSkoleVaelger(pHeader, false);
    skoleVaelger->setObjectName(QStringLiteral("SkoleVaelger"));
    skoleVaelger->setGeometry(82, 13, 535, 21);
    // Relies on the constructor having given pHeader a QGridLayout; change both together.
    static_cast<QGridLayout *>(pHeader->layout())->addWidget(skoleVaelger, 1, 1);
    skoleVaelger->installEventFilter(this);
    skoleVaelger->setText(modtagerTekst);
    skoleVaelger->setEnabled(!fastModtager);
    // A child added to a parent that is already visible does not appear until it is shown
    // explicitly.
    skoleVaelger->show();
    TDM &dm = DM();
    // The picker gets its database and transaction before it is activated.
    skoleVaelger->SetDatabase(&dm.pFIBDatabase);
    skoleVaelger->SetTransaction(dm.pFIBDatabase.defaultTransaction());
    skoleVaelger->SetActive(true);
}

// Reads the choice when the picker loses focus. The event is still passed on, so the picker
// handles the focus change as usual.
bool TFOpretBesked::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == skoleVaelger && event->type() == QEvent::FocusOut)
        SkoleVaelgerExit();
    return TBaseForm::eventFilter(watched, event);
}

void TFOpretBesked::SkoleVaelgerExit()
{
    if (fastModtager || !skoleVaelger)
        return;
    // 0 stands for no recipient and makes btnSendClick refuse, so clearing the text also drops a
    // school chosen earlier.
    modtagerKode = skoleVaelger->text().isEmpty() ? 0 : skoleVaelger->ValgtSkoleKode();
}

// A missing field, a failed validation or an exception from Afsend shows an error and leaves the
// window open with the text intact.
void TFOpretBesked::btnSendClick()
{
    // Send can be triggered by its shortcut without the picker losing focus, so the code is read
    // again here instead of relying on the focus event.
    SkoleVaelgerExit();
    // Without a picker the text given to SetModtager is used, so a fixed recipient still passes
    // the check.
    const QString pickerText = skoleVaelger ? skoleVaelger->text() : modtagerTekst;
    if (Emne().isEmpty() || pickerText.isEmpty() || modtagerKode == 0) {
        Dialogs().error(QStringLiteral("Du mangler at udfylde modtager eller emne.\r\nDette er "
                                       "nødvendigt for at afsende postbeskeden."),
                        QStringLiteral("Fejl"));
        if (skoleVaelger && skoleVaelger->isEnabled())
            skoleVaelger->setFocus();
        return;
    }
    // Converted once, so that the text validated is exactly the text sent.
    const QString indhold = Indhold();
    if (const QString reason = ValidateBesked(Emne(), indhold); !reason.isEmpty()) {
        Dialogs().error(reason, QStringLiteral("Fejl"));
        return;
    }
    try {
        if (Afsend)
            Afsend(modtagerKode, Emne(), indhold);
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()), QStringLiteral("Fejl"));
        return;
    }
    accept();
}

void TFOpretBesked::actRydExecute()
{
    if (!Dialogs().askYesNo(QStringLiteral("Du er ved at rydde indholdet i postbeskeden.\r\n"
                                           "Ønsker du at fortsætte?"),
                            QStringLiteral("Bekræft")))
        return;
    // clear also empties the undo history, so the question above is the only way back.
    reIndhold->clear();
}

void TFOpretBesked::actAabenExecute()
{
    // An empty document has nothing to lose and is replaced without asking.
    if (!reIndhold->document()->isEmpty() &&
        !Dialogs().askYesNo(QStringLiteral("Du er ved at overskrive postbeskedens indhold.\r\n"
                                           "Ønsker du at fortsætte?"),
                            QStringLiteral("Bekræft")))
        return;
    shell::SaveDialogRequest request;
    request.title = QStringLiteral("Åben");
    request.filter = fileFilter;
    const auto choice = SaveDialogs().askOpenFileName(request);
    if (!choice)
        return;
    // A body can hold no more than the message table stores.
    const shell::LetterFile read = shell::OpenLetterFile(
        *reIndhold, choice->fileName, std::min<qint64>(shell::LetterMaxBytes, IndholdMaxLength));
    // For an unreadable file the message is put together here with the file name; other failures
    // carry a complete text in error.
    switch (read.result) {
    case shell::LetterFile::Result::Read:
        break;
    case shell::LetterFile::Result::Unreadable:
        Dialogs().error(QStringLiteral("Filen %1 kan ikke åbnes: %2")
                            .arg(QDir::toNativeSeparators(choice->fileName), read.error));
        return;
    default:
        Dialogs().error(read.error);
        return;
    }
    reIndhold->setFocus();
    // Freshly loaded text counts as unchanged, so saving is disabled until it is edited.
    reIndhold->document()->setModified(false);
}

void TFOpretBesked::actGemExecute()
{
    // Same condition as the enabled state of btnGem, for calls that do not come from the button.
    if (!Modified())
        return;
    shell::SaveDialogRequest request;
    request.title = QStringLiteral("Gem");
    request.filter = fileFilter;
    request.defaultExt = QStringLiteral("rtf");
    // The window asks about an existing file itself.
    request.overwritePrompt = false;
    const auto choice = SaveDialogs().askSaveFileName(request);
    if (!choice)
        return;
    // Both No and Cancel give up the save; only Yes goes on.
    if (QFileInfo::exists(choice->fileName) &&
        Dialogs().askYesNoCancel(
            QStringLiteral("Vil du overskrive: %1").arg(QDir::toNativeSeparators(choice->fileName)),
            QStringLiteral("Bekræft")) != shell::Answer::Yes)
        return;
    // The file name decides the format: "brev.TXT" is written as plain text in UTF-8, and any
    // other ending gives RTF.
    const bool plain = choice->fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
    const QByteArray bytes = plain ? reIndhold->toPlainText().toUtf8() : Indhold().toLatin1();
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves an existing file as it was. The modified flag then stays set and the user can
    // try again.
    QSaveFile out(choice->fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        Dialogs().error(QStringLiteral("Filen %1 kan ikke gemmes: %2")
                            .arg(QDir::toNativeSeparators(choice->fileName), out.errorString()));
        return;
    }
    reIndhold->document()->setModified(false);
}

// Merging changes only the properties set in Format: one holding just the weight leaves font, size
// and colour alone.
void TFOpretBesked::ApplyCharFormat(const QTextCharFormat &Format)
{
    // The selection when there is one, else what is typed next.
    reIndhold->mergeCurrentCharFormat(Format);
}

void TFOpretBesked::SetAlignment(Qt::Alignment Alignment)
{
    reIndhold->setAlignment(Alignment);
    followCursorFormat();
}

void TFOpretBesked::ToggleBullets(bool On)
{
    QTextCursor cursor = reIndhold->textCursor();
    // createList turns all paragraphs touched by the selection into one list. When the cursor is
    // already in a list, nothing is changed.
    if (On && !cursor.currentList()) {
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListDisc);
        cursor.createList(format);
    } else if (!On) {
        // Walks the paragraphs from the one holding the start of the selection. With paragraphs at
        // 0, 6 and 12 and a selection from 2 to 8, the first two are handled and 12 ends the loop.
        // Without a selection start and end are equal, and only the current paragraph is handled.
        for (QTextBlock block = reIndhold->document()->findBlock(cursor.selectionStart());
             block.isValid() && block.position() <= cursor.selectionEnd(); block = block.next()) {
            if (QTextList *list = block.textList()) {
                list->remove(block);
                QTextCursor c(block);
                QTextBlockFormat f = c.blockFormat();
                // Removing the block from the list has moved the list's indent to the block, which
                // would otherwise stay indented without a bullet.
                f.setIndent(0);
                c.setBlockFormat(f);
            }
        }
    }
    followCursorFormat();
}

// Sets the checkable buttons to match the text at the cursor. It runs on cursor and format changes
// and after alignment and bullet commands, where the cursor itself may not have moved.
void TFOpretBesked::followCursorFormat()
{
    const QTextCharFormat f = reIndhold->currentCharFormat();
    // Drops the vertical bits. Left is shown for whatever is neither centred nor right-aligned, so
    // justified text also counts as left.
    const Qt::Alignment a = reIndhold->alignment() & Qt::AlignHorizontal_Mask;
    const std::pair<QToolButton *, bool> states[] = {
        {btnFed, f.fontWeight() >= QFont::DemiBold},
        {btnKursiv, f.fontItalic()},
        {btnUnderstreg, f.fontUnderline()},
        {btnVenstre, !(a & (Qt::AlignHCenter | Qt::AlignRight))},
        {btnCentreret, bool(a & Qt::AlignHCenter)},
        {btnHoejre, bool(a & Qt::AlignRight)},
        {btnPunkter, reIndhold->textCursor().currentList() != nullptr}};
    for (const auto &[b, on] : states) {
        // Without the blocker setChecked would emit toggled, and the handlers for bold, italic and
        // underline would write the format back: moving the cursor into a bold word would then
        // alter the text format by itself.
        const QSignalBlocker blocker(b);
        b->setChecked(on);
    }
}

// Called on modificationChanged and once by the constructor, which keeps the status text and the
// save button in step with the document's flag.
void TFOpretBesked::updateModified()
{
    pnlStatus1->setText(Modified() ? QStringLiteral("Ændret") : QString());
    btnGem->setEnabled(Modified());
}
