/*
 * Shows a person's picture and lets the user choose a local file for it or delete it.
 * LoadPersonBillede sets the person and calls RefreshBillede, which reads key and link from
 * TPERSON, has the picture service fill Picture and ends in showPicture. Choosing a file stores
 * its link in the row and then runs the same refresh, so the row must be open first.
 * PhotoPermission is kept in memory for the host and is not written here.
 */
#include "pupils/billede_frame.h"

#include "core/db/db_error.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/pictures/billede_service.h"
#include "core/user/bruger.h"
#include "pupils/person_frames_rules.h"
#include "shell/dialog_service.h"
#include "shell/dm_controls.h"
#include "shell/save_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TfrBilledeFrame::TfrBilledeFrame(QWidget *Owner)
    : TfrBaseFrame(Owner)
    , trWrite(&DM().pFIBDatabase, db::Transaction::writeParams)
    , dsBillede(&DM().pFIBDatabase, &DM().pFIBTransactionRead, nullptr, this)
{
    setObjectName(QStringLiteral("frBilledeFrame"));
    dsBillede.setObjectName(QStringLiteral("dsBillede"));
    // Posts go through the frame's own write transaction, so committing a link does not touch work
    // pending in the data module's shared one.
    dsBillede.setUpdateTransaction(&trWrite);
    dsBillede.setSelectSQL(
        QStringLiteral("SELECT P.ID, P.BILLEDE_LINK, P.UNIC_HASH FROM TPERSON P WHERE P.ID = :ID"));
    dsBillede.setUpdateSQL(
        QStringLiteral("UPDATE TPERSON SET BILLEDE_LINK = :BILLEDE_LINK WHERE ID = :ID"));

    bvlBillede = new QFrame(this);
    bvlBillede->setObjectName(QStringLiteral("bvlBillede"));
    bvlBillede->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bvlBillede->setMinimumSize(160, 200);
    imgBillede = new QLabel(bvlBillede);
    imgBillede->setObjectName(QStringLiteral("imgBillede"));
    imgBillede->setAlignment(Qt::AlignCenter);
    // The picture follows the frame's size, never the other way round.
    imgBillede->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    lblIntetBillede = new QLabel(QStringLiteral("Intet billede"), bvlBillede);
    lblIntetBillede->setObjectName(QStringLiteral("lblIntetBillede"));
    lblIntetBillede->setAlignment(Qt::AlignCenter);
    auto *inner = new QVBoxLayout(bvlBillede);
    inner->addWidget(imgBillede, 1);
    inner->addWidget(lblIntetBillede);
    // The frame's resize events are watched because the label holds a pixmap already scaled to one
    // size, which has to be made again when the room changes.
    bvlBillede->installEventFilter(this);

    cbFototilladelse = new QCheckBox(QStringLiteral("Fototilladelse"), this);
    cbFototilladelse->setObjectName(QStringLiteral("cbFototilladelse"));
    connect(cbFototilladelse, &QCheckBox::toggled, this, [this](bool On) { PhotoPermission = On; });
    btnVaelg = new QPushButton(QStringLiteral("Vælg..."), this);
    btnVaelg->setObjectName(QStringLiteral("btnVaelg"));
    connect(btnVaelg, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { btnVaelgClick(); }); });
    actSlet = new QAction(QStringLiteral("&Slet"), this);
    actSlet->setObjectName(QStringLiteral("actSlet"));
    connect(actSlet, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actSletExecute(); }); });
    btnSlet = ButtonForAction(actSlet, this, "btnSlet");

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cbFototilladelse);
    buttons->addWidget(btnVaelg);
    buttons->addWidget(btnSlet);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(bvlBillede, 1);
    layout->addLayout(buttons);
    showPicture();
}

TfrBilledeFrame::~TfrBilledeFrame()
{
    if (trWrite.active())
        trWrite.rollback();
}

// Switches the frame to another person. PhotoPermission is also set directly, because the box
// emits toggled just when its state changes.
void TfrBilledeFrame::LoadPersonBillede(int PersonId, bool Fototilladelse)
{
    SetPersonId(PersonId);
    StyleDangerButton(btnSlet);
    RefreshBillede();
    cbFototilladelse->setChecked(Fototilladelse);
    PhotoPermission = Fototilladelse;
}

// Reopens the row for PersonId and takes the picture key and the local file path from it. A person
// without a row gives an empty key and an empty link.
void TfrBilledeFrame::ReadBilledeData()
{
    dsBillede.close();
    dsBillede.setParam(QStringLiteral("ID"), PersonId);
    dsBillede.open();
    const bool row = !dsBillede.isEmpty();
    PictureKey = row ? dsBillede.fieldByName(QStringLiteral("UNIC_HASH")).asString() : QString();
    PictureFile = BilledeLinkTilSti(
        row ? dsBillede.fieldByName(QStringLiteral("BILLEDE_LINK")).asString() : QString(),
        Bruger().Grundsti);
}

// Picture is emptied first, so the previous person's picture cannot stay on screen if this one
// fails. The service gets a pointer to Picture and fills it. A std::exception on the way is logged
// rather than passed on, and the frame then shows "Intet billede".
void TfrBilledeFrame::RefreshBillede()
{
    Picture = QImage();
    try {
        ReadBilledeData();
        auto service = TBilledeService::CreateFromFile(PictureFile, &Picture, PictureKey);
        service->ShowPicture(3);
        // Once the service reports the local file as uploaded, the link to it is no longer needed
        // and is removed from the row.
        if (service->Uploaded)
            ClearBilledeLink();
    } catch (const std::exception &e) {
        Picture = QImage();
        logError(e);
    }
    showPicture();
}

void TfrBilledeFrame::logError(const std::exception &Error)
{
    qWarning("Billede: %s", Error.what());
    if (auto record = CreateApplicationLog(Bruger().GetAktuelSkoleKode(),
                                           QStringLiteral("Fejl ved hentning af Billede via "
                                                          "webservice")))
        LogRepository.SendApplicationLog(std::move(record));
}

// Writes the link, or NULL for an invalid QVariant, in a transaction of its own. The data set must
// be open on a row; the callers check that first.
void TfrBilledeFrame::storeLink(const QVariant &Link)
{
    db::TransactionGuard guard(trWrite);
    dsBillede.edit();
    dsBillede.setFieldValue(QStringLiteral("BILLEDE_LINK"), Link);
    dsBillede.post();
    guard.commit();
}

void TfrBilledeFrame::ClearBilledeLink()
{
    if (!dsBillede.active() || dsBillede.isEmpty())
        return;
    storeLink(QVariant());
    PictureFile.clear();
}

void TfrBilledeFrame::btnVaelgClick()
{
    if (!dsBillede.active() || dsBillede.isEmpty())
        return;
    shell::SaveDialogRequest request;
    request.title = QStringLiteral("Vælg billede");
    request.filter = QStringLiteral("Billeder|*.jpg;*.jpeg;*.bmp|Alle filer|*.*");
    request.defaultExt = QStringLiteral("jpg");
    request.fileName = Bruger().Grundsti;
    const std::optional<shell::SaveDialogChoice> choice = SaveDialogs().askOpenFileName(request);
    if (!choice)
        return;
    const QString link = StiTilBilledeLink(choice->fileName, Bruger().Grundsti);
    storeLink(link);
    PictureFile = link;
    RefreshBillede();
}

// Removes the link first and then asks the service to delete the picture stored under PictureKey.
// A std::exception from the service is logged and the frame is still emptied, whereas a failure to
// store the link leaves the method before anything is deleted.
void TfrBilledeFrame::actSletExecute()
{
    if (dsBillede.active() && !dsBillede.isEmpty())
        storeLink(QVariant());
    PictureFile.clear();
    try {
        TBilledeService::CreateForCache()->DeletePicture(PictureKey);
    } catch (const std::exception &e) {
        logError(e);
    }
    Picture = QImage();
    showPicture();
}

// Scales the picture to the frame's inner area less the layout margins, with at least 16 by 16 so
// that a frame not yet laid out gives a usable size. The proportions are kept: a picture of 300 by
// 400 in a room of 160 by 200 is shown as 150 by 200.
void TfrBilledeFrame::showPicture()
{
    if (Picture.isNull()) {
        imgBillede->clear();
        imgBillede->hide();
        lblIntetBillede->show();
        return;
    }
    const QMargins margins = bvlBillede->layout()->contentsMargins();
    const QSize room =
        bvlBillede->contentsRect().marginsRemoved(margins).size().expandedTo(QSize(16, 16));
    imgBillede->setPixmap(
        QPixmap::fromImage(Picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    imgBillede->show();
    lblIntetBillede->hide();
}

// Scales again from the full Picture, not from the pixmap on screen, so repeated resizing does not
// blur it. The event is passed on to the base class and not consumed.
bool TfrBilledeFrame::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == bvlBillede && Event->type() == QEvent::Resize && !Picture.isNull())
        showPicture();
    return TfrBaseFrame::eventFilter(Watched, Event);
}
