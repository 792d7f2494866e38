#pragma once

#include <chrono>
#include <QDialog>
#include <QString>

class QPushButton;
class QTextBrowser;

// A web page in a modal window. The page is fetched once when the window is shown, with a
// time-out, and shown as rich text; links open in the user's browser.
class TfrmHTMLMessage : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmHTMLMessage(QWidget *Owner = nullptr);
    ~TfrmHTMLMessage() override;

    static void ShowURL(const QString &URL, const QString &Caption, int Height, int Width);

    // Fetches URL into the browser; a page that cannot be had gives a Danish message instead.
    void LoadPage();

    QString URL;
    QTextBrowser *WebBrowser;
    QPushButton *btnLuk;

    // How long the page may take (15 seconds); tests shorten it.
    static std::chrono::milliseconds PageTimeout();
    static void SetPageTimeout(std::chrono::milliseconds Timeout);

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void linkClicked(const QUrl &Link);
    bool loaded = false;
};
