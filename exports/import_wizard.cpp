/*
 * Builds widgets for import wizards: a named button, and a page whose summary sits at the top with
 * a hidden working label and progress bar at the bottom. The caller gets plain pointers, owned by
 * their Qt parents.
 */
#include "exports/import_wizard.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

QPushButton *ImportKnap(QWidget *Parent, const QString &Text, const char *Name)
{
    auto *button = new QPushButton(Text, Parent);
    button->setObjectName(QLatin1String(Name));
    return button;
}

UdforSide OpretUdforSide(QWidget *Parent)
{
    UdforSide s;
    s.side = new QWidget(Parent);
    s.side->setObjectName(QStringLiteral("tsUdfor"));
    auto *layout = new QVBoxLayout(s.side);
    s.opsummering = new QLabel(s.side);
    s.opsummering->setObjectName(QStringLiteral("lblOpsummering"));
    s.opsummering->setWordWrap(true);
    s.arbejder = new QLabel(QStringLiteral("Arbejder..."), s.side);
    s.arbejder->setObjectName(QStringLiteral("lblArbejder"));
    // Hidden here, so the code that runs the import must show both this label and the progress bar
    // itself.
    s.arbejder->hide();
    s.progress = new QProgressBar(s.side);
    s.progress->setObjectName(QStringLiteral("pbProgress"));
    s.progress->hide();
    layout->addWidget(s.opsummering);
    layout->addStretch(1);
    layout->addWidget(s.arbejder);
    layout->addWidget(s.progress);
    return s;
}
