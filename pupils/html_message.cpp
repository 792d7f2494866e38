/*
 * Shows one web page in a modal dialog. ShowURL sets the address before running the window, the
 * first show event starts LoadPage, and the response or a Danish message goes into the browser
 * widget. Clicked links never navigate inside the widget: linkClicked hands them to the shell.
 */
#include "pupils/html_message.h"

#include "core/net/https_client.h"
#include "core/net/rest_factory.h"
#include "shell/modal_runner.h"
#include "shell/shell_actions.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

std::chrono::milliseconds &pageTimeout()
{
    // One value shared by all windows and read at each fetch, so a change applies from the next
    // page on.
    static std::chrono::milliseconds timeout{15000};
    return timeout;
}

// Shows the page's text without fetching anything it refers to.
class PageBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    // Images and style sheets named by the page come back empty, so showing it causes no further
    // requests.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

std::chrono::milliseconds TfrmHTMLMessage::PageTimeout()
{
    return pageTimeout();
}

void TfrmHTMLMessage::SetPageTimeout(std::chrono::milliseconds Timeout)
{
    pageTimeout() = Timeout;
}

TfrmHTMLMessage::TfrmHTMLMessage(QWidget *Owner)
    : QDialog(Owner)
{
    setObjectName(QStringLiteral("frmHTMLMessage"));
    resize(550, 514);
    WebBrowser = new PageBrowser(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // Keeps QTextBrowser from following links itself; anchorClicked is still emitted.
    WebBrowser->setOpenLinks(false);
    connect(WebBrowser, &QTextBrowser::anchorClicked, this, &TfrmHTMLMessage::linkClicked);
    btnLuk = new QPushButton(QStringLiteral("&Luk"), this);
    btnLuk->setObjectName(QStringLiteral("btnLuk"));
    btnLuk->setDefault(true);
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLuk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(WebBrowser, 1);
    layout->addLayout(buttons);
}

TfrmHTMLMessage::~TfrmHTMLMessage() = default;

void TfrmHTMLMessage::ShowURL(const QString &URL, const QString &Caption, int Height, int Width)
{
    TfrmHTMLMessage window(nullptr);
    window.URL = URL;
    // Height comes before Width in the parameters, but resize takes the width first.
    window.resize(Width, Height);
    window.setWindowTitle(Caption);
    shell::runModal(window);
}

void TfrmHTMLMessage::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (!loaded) {
        // Set before the fetch, so a later show event does not load again, even after a failure.
        loaded = true;
        LoadPage();
    }
}

void TfrmHTMLMessage::LoadPage()
{
    const QUrl url(URL);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http")) {
        WebBrowser->setPlainText(QStringLiteral("Siden %1 kan ikke vises.").arg(URL));
        return;
    }
    auto client = CreateHttpsClient({}, true);
    client->SetTimeout(pageTimeout());
    THTMLResponse response;
    client->GetResponse(URL, response);
    // A 404 and a missing status get their own words; a 503, for example, reads "status 503".
    if (response.StatusCode < 200 || response.StatusCode > 299) {
        // The client's reason phrase is English: the user is told the status in Danish.
        const QString reason =
            response.StatusCode == 404
                ? QStringLiteral("siden findes ikke")
                : (response.StatusCode > 0 ? QStringLiteral("status %1").arg(response.StatusCode)
                                           : QStringLiteral("ingen forbindelse"));
        WebBrowser->setPlainText(
            QStringLiteral("Siden kunne ikke hentes (%1). Prøv igen senere.").arg(reason));
        return;
    }
    WebBrowser->setHtml(QString::fromUtf8(response.Body));
}

void TfrmHTMLMessage::linkClicked(const QUrl &Link)
{
    // Relative links are completed from the page's address, so "help.html" becomes a full web
    // address before its scheme is tested.
    const QUrl target = QUrl(URL).resolved(Link);
    // Only web and mail addresses leave the window.
    if (target.scheme() == u"https" || target.scheme() == u"http")
        Shell().openUrl(target.toString());
    else if (target.scheme() == u"mailto")
        Shell().openMail(target.toString());
}
