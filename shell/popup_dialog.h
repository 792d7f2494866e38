#pragma once

#include <QString>

class QWidget;

// A text window captioned Caption holding Text. OK: Result becomes the edited text (lines joined
// by CR LF) and true is returned; any other close gives Result = Text and false.
bool ShowPopUpDialog(QWidget *Owner, const QString &Text, const QString &Caption, QString &Result);
