#pragma once

// The parts the import wizards share: named buttons and the last page with its summary, its
// "Arbejder..." label and its progress bar (both hidden until the import runs).

#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

QPushButton *ImportKnap(QWidget *Parent, const QString &Text, const char *Name);

struct UdforSide
{
    QWidget *side;
    QLabel *opsummering;
    QLabel *arbejder;
    QProgressBar *progress;
};
UdforSide OpretUdforSide(QWidget *Parent);
