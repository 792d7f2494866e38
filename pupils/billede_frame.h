#pragma once

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "shell/forms/base_frame.h"

#include <QImage>

class QCheckBox;
class QFrame;
class QLabel;

// The "Billede" tab: the person's photograph from the picture service, a local picture file to
// send to it, and the photo permission, which the host writes back when the tab is left. The
// staff window docks it as well.
class TfrBilledeFrame : public TfrBaseFrame
{
    Q_OBJECT

public:
    explicit TfrBilledeFrame(QWidget *Owner);
    ~TfrBilledeFrame() override;

    void LoadPersonBillede(int PersonId, bool Fototilladelse);
    void ReadBilledeData();
    void RefreshBillede();
    void ClearBilledeLink();
    void btnVaelgClick();
    void actSletExecute();

    QString PictureFile;
    QString PictureKey;
    bool PhotoPermission = false;
    // The picture shown; null when none.
    QImage Picture;

    // Before the data sets that post in it: it must outlive them.
    db::Transaction trWrite;
    db::DataSet dsBillede;
    QFrame *bvlBillede;
    QLabel *imgBillede;
    QLabel *lblIntetBillede;
    QCheckBox *cbFototilladelse;
    QPushButton *btnVaelg;
    QAction *actSlet;
    QPushButton *btnSlet;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void showPicture();
    void storeLink(const QVariant &Link);
    void logError(const std::exception &Error);
};
