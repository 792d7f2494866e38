#pragma once

#include "pupils/html_message.h"

class QCheckBox;

// "Velkommen": the version news, a web page shown in the page window of the HTML messages.
class TFormSplashScreen : public TfrmHTMLMessage
{
    Q_OBJECT

public:
    explicit TFormSplashScreen(QWidget *Owner = nullptr);

    QCheckBox *cbVisVedStart;
};

// Shows the version-news window modally on the page at Url.
void ShowSplashScreen(const QString &Url);
