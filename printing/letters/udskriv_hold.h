#pragma once

// The letter window "Udskrivning": one letter written as rich text and printed once per
// recipient, to the given pupils or to their custodians, through the letter printout.

#include "shell/forms/base_form.h"

#include <functional>
#include <optional>
#include <QFont>
#include <QFrame>
#include <QStringList>
#include <QTextEdit>

class QAction;
class QComboBox;
class QLabel;
class QMimeData;
class QSpinBox;
class QStatusBar;
class QToolBar;

namespace letters {

// The editor of the letter window: files dropped on it go to the window, and pasted rich text is
// kept as the RTF writer writes it (pictures and what else it cannot write are dropped).
class LetterEditor : public QTextEdit
{
    Q_OBJECT

public:
    explicit LetterEditor(QWidget *parent = nullptr);

    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

signals:
    void filesDropped(const QStringList &files);
};

// The ruler above the editor: tick marks at the tab stops from its caption.
class LetterRuler : public QFrame
{
    Q_OBJECT

public:
    explicit LetterRuler(QWidget *parent = nullptr);
    QString Caption;
    double TabStop = 80;

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace letters

class TFormUdskrivHold : public TBaseForm
{
    Q_OBJECT

public:
    // PersonIds are the opener's and stay so; TilForaeldre sends the letter to the custodians.
    TFormUdskrivHold(const QStringList &PersonIds, bool TilForaeldre, QWidget *Owner = nullptr);
    ~TFormUdskrivHold() override;

    // The font dialog; tests put one of their own.
    using FontChooser = std::function<std::optional<QFont>(const QFont &initial, QWidget *parent)>;
    static FontChooser &FontDialog();

    QStringList PersonIds;
    bool TilForaeldre = false;
    QString FileName;

    letters::LetterEditor *Editor;
    letters::LetterRuler *Ruler;
    QLabel *FirstInd;
    QLabel *LeftInd;
    QLabel *RightInd;
    QFrame *RulerLine;
    QToolBar *StandardToolBar;
    QComboBox *FontName;
    QSpinBox *FontSize;
    QStatusBar *StatusBar;
    QLabel *StatusPanels[3];

    QAction *FileNewCmd, *FileOpenCmd, *FileSaveCmd, *FileSaveAsCmd, *FilePrintCmd, *FileExitCmd;
    QAction *EditUndoCmd, *EditCutCmd, *EditCopyCmd, *EditPasteCmd, *EditFontCmd;
    QAction *BoldButton, *ItalicButton, *UnderlineButton;
    QAction *LeftAlign, *CenterAlign, *RightAlign, *BulletsButton;

    void FileNew();
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void FilePrint() { PrintLetter(); }
    void FileExit() { close(); }
    void PrintLetter();
    void SelectFont();
    void EditUndo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    // Loads the first of the files, after the question about unsaved changes.
    void DropFiles(const QStringList &Files);

    void SelectionChange();
    void RichEditChange();
    void ActionList2Update();
    void RulerResize();

    // The indents of the current paragraph in the editor's unit (points): the first line's, the
    // other lines' from it, and the right one.
    int CurrentFirstIndent() const;
    int CurrentLeftIndent() const;
    int CurrentRightIndent() const;
    void SetParagraphIndents(int FirstIndent, int LeftIndent, int RightIndent);

    // The ruler's drag; public so that tests can drive it without a mouse.
    void RulerItemMouseDown(QLabel *Marker, int X);
    void RulerItemMouseMove(QLabel *Marker, int X);
    void RulerItemMouseUp(QLabel *Marker);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // False when the user chose Cancel, or a save asked for did not happen.
    bool AskSaveChanges();
    bool LoadFile(const QString &File);
    bool WriteFile(const QString &File);
    void SetFileName(const QString &File);
    void UpdatePositionPanel();
    void PlaceMarkers();
    void ApplyCharFormat(const QTextCharFormat &Format);

    bool updating = false;
    bool closing = false;
    bool dragging = false;
    int dragOffset = 0;
};

// Opens the letter window for the persons, modally.
void ShowUdskrivHold(QWidget *Owner, const QStringList &PersonIds, bool TilForaeldre);
