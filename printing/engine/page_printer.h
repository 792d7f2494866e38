#pragma once

#include "printing/print_dialogs.h"

#include <memory>
#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>

namespace report {

// A box from its edges, the right and bottom edge not inside it.
inline QRect PageBox(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Flags of a text drawn into a box, as a page job names them. Ampersands never mark a shortcut.
enum PageTextFlag : unsigned {
    PageTextNoPrefix = 0x01,
    PageTextExpandTabs = 0x02,
    PageTextWordBreak = 0x04,
    PageTextRight = 0x08,
    PageTextCenter = 0x10,
    PageTextBottom = 0x20,
    PageTextVCenter = 0x40,
    PageTextSingleLine = 0x80,
};

// Qt's alignment and text flags for the page flags; a single line never wraps.
int QtPageTextFlags(unsigned flags);

// A printer job drawn at device coordinates (no template, no preview): texts into boxes and
// filled rectangles, page by page. The paper is the destination's own setting.
class PagePrinter
{
public:
    virtual ~PagePrinter() = default;

    virtual QString deviceName() const = 0;
    virtual bool printing() const = 0;
    // Starts the document with its first page open; false, with the reason in Danish in
    // `error`, when there is no printer or it cannot start.
    virtual bool begin(const QString &title, QString *error) = 0;
    virtual void newPage() = 0;
    // Ends the document; the destination gets the pages.
    virtual void end() = 0;
    // Throws the running document away.
    virtual void abort() = 0;

    // Dots per inch and the unprintable left and top margin in device units; valid while printing.
    virtual int resolutionX() const = 0;
    virtual int resolutionY() const = 0;
    virtual int physicalOffsetX() const = 0;
    virtual int physicalOffsetY() const = 0;

    // The fixed-pitch font, in points at the printer's resolution.
    virtual void setFont(int pointSize, bool bold) = 0;
    // An empty box (right edge not right of the left edge, or bottom not below the top) draws
    // nothing; text that does not fit is cut off at the box.
    virtual void drawText(const QRect &box, const QString &text, unsigned flags) = 0;
    virtual void fillRect(const QRect &box, const QColor &color) = 0;
};

// The page printer of the application: the destination chosen last in the printer dialog (the
// default printer at first), a printer or a PDF file.
PagePrinter &ApplicationPagePrinter();
printing::PrintOptions ApplicationPageDestination();
void SetApplicationPageDestination(const printing::PrintOptions &destination);
// Installs `printer` (not owned) in the application printer's place and returns the one it
// replaces; nullptr reinstalls the real one.
PagePrinter *SetApplicationPagePrinter(PagePrinter *printer);

// Draws with Qt's print support on a printer or into a PDF file.
class QtPagePrinter : public PagePrinter
{
public:
    QtPagePrinter();
    ~QtPagePrinter() override;

    void setDestination(const printing::PrintOptions &destination);
    const printing::PrintOptions &destination() const { return chosen; }

    QString deviceName() const override;
    bool printing() const override;
    bool begin(const QString &title, QString *error) override;
    void newPage() override;
    void end() override;
    void abort() override;
    int resolutionX() const override;
    int resolutionY() const override;
    int physicalOffsetX() const override;
    int physicalOffsetY() const override;
    void setFont(int pointSize, bool bold) override;
    void drawText(const QRect &box, const QString &text, unsigned flags) override;
    void fillRect(const QRect &box, const QColor &color) override;

private:
    struct Job;
    printing::PrintOptions chosen;
    std::unique_ptr<Job> job;
};

// Records what a page job drew, one line an operation, for tests:
// "begin <title>", "page", "font <points>[ bold]", "text <l>,<t>,<r>,<b> <flags> <text>",
// "fill <l>,<t>,<r>,<b> <r>,<g>,<b>", "end", "abort".
class RecordingPagePrinter : public PagePrinter
{
public:
    QString name = QStringLiteral("Testprinter");
    int dpiX = 600, dpiY = 600, offsetX = 0, offsetY = 0;
    // A begin fails with this text when it is not empty.
    QString beginError;

    const QStringList &lines() const { return recorded; }
    void clear() { recorded.clear(); }

    QString deviceName() const override { return name; }
    bool printing() const override { return running; }
    bool begin(const QString &title, QString *error) override;
    void newPage() override;
    void end() override;
    void abort() override;
    int resolutionX() const override { return dpiX; }
    int resolutionY() const override { return dpiY; }
    int physicalOffsetX() const override { return offsetX; }
    int physicalOffsetY() const override { return offsetY; }
    void setFont(int pointSize, bool bold) override;
    void drawText(const QRect &box, const QString &text, unsigned flags) override;
    void fillRect(const QRect &box, const QColor &color) override;

private:
    QStringList recorded;
    bool running = false;
};

} // namespace report
