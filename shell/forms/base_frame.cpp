/*
 * Supplies what tab frames share: log records naming the frame, a flag for unsaved edits, and the
 * create, edit and remove actions with their pop-up menu. The actions hold the state: menu items
 * and buttons copy text and enabled state from them and send clicks back, so code should enable or
 * disable the action and not its copies. A click ends in a virtual Execute method, which a derived
 * frame overrides. RefreshDataSet reloads rows while the views over them are held still, and
 * EnableEditActions then matches the actions to the result.
 */
#include "shell/forms/base_frame.h"

#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/json/json_value.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "shell/forms/base_form.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace {

// A menu item that shows and runs an action, as the frame's pop-up menu items do.
QAction *menuItemFor(QAction *action, QMenu *menu, const char *name)
{
    // The item is an action of its own, owned by the menu, so it can have its own object name. It
    // is also the context of the connection, which ends when the menu deletes the item.
    auto *item = new QAction(menu);
    item->setObjectName(QLatin1String(name));
    const auto follow = [item, action] {
        item->setText(action->text());
        item->setEnabled(action->isEnabled());
        item->setVisible(action->isVisible());
    };
    // Run once by hand, since changed reports only later changes.
    follow();
    QObject::connect(action, &QAction::changed, item, follow);
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    menu->addAction(item);
    return item;
}

bool showsDataSet(const QAbstractItemView *view, const db::DataSet &dataSet)
{
    const QAbstractItemModel *model = view->model();
    // A grid may show the data set through sorting or filtering proxies, so they are peeled off
    // one by one until the source model is reached. A view without a model gives null here, and
    // the answer is false.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        model = proxy->sourceModel();
    const auto *rows = qobject_cast<const db::DataSetModel *>(model);
    return rows && rows->dataSet() == &dataSet;
}

// Holds the views back from drawing while it lives.
class FrozenViews
{
public:
    FrozenViews(QWidget *frame, const db::DataSet &dataSet)
    {
        for (QAbstractItemView *view : frame->findChildren<QAbstractItemView *>()) {
            // Views that are already held back are left out, so the destructor does not wake a
            // view that someone else has frozen.
            if (view->updatesEnabled() && showsDataSet(view, dataSet)) {
                view->setUpdatesEnabled(false);
                views.append(view);
            }
        }
    }
    ~FrozenViews()
    {
        // The pointers are guarded because a view can be deleted while the data set is reloaded;
        // such a view reads as null and is skipped.
        for (const QPointer<QAbstractItemView> &view : views)
            if (view)
                view->setUpdatesEnabled(true);
    }
    FrozenViews(const FrozenViews &) = delete;
    FrozenViews &operator=(const FrozenViews &) = delete;

private:
    QList<QPointer<QAbstractItemView>> views;
};

} // namespace

TZopBaseFrame::TZopBaseFrame(QWidget *Owner)
    : QWidget(Owner)
{
    resize(320, 240);
}

TZopBaseFrame::~TZopBaseFrame() = default;

std::unique_ptr<TApplicationLogFormat>
TZopBaseFrame::CreateApplicationLog(const QString &InstitutionCodeText,
                                    const QString &Message) const
{
    // The code is converted first, so a bad one raises before a record exists. The :: picks the
    // global builder instead of this member.
    auto record = ::CreateApplicationLog(InstitutionCodeOf(InstitutionCodeText), Message);
    if (record) {
        record->AddField(QStringLiteral("WindowCaption"), windowTitle());
        record->AddField(QStringLiteral("WindowName"), objectName());
    }
    return record;
}

std::unique_ptr<TZopParagraf19LogFormat>
TZopBaseFrame::CreateParagraf19Log(const QString &InstitutionCodeText, const QString &Message) const
{
    auto record = ::CreateParagraf19Log(InstitutionCodeOf(InstitutionCodeText), Message);
    if (record) {
        record->AddField(QStringLiteral("WindowCaption"), windowTitle());
        record->AddField(QStringLiteral("WindowName"), objectName());
    }
    return record;
}

void TZopBaseFrame::SetPendingEdits(bool Pending)
{
    // Setting the same value again sends no signal, so listeners hear only real changes and a
    // frame may call this on each keystroke.
    if (pendingEdits == Pending)
        return;
    pendingEdits = Pending;
    Q_EMIT PendingEditsChanged(Pending);
}

void TZopBaseFrame::LogTabViewed(const db::DataSet &DataSet, const QString &CprFieldName,
                                 std::unique_ptr<TpzJSONobject> Extra,
                                 const QString &SchoolCodeFieldName)
{
    // The two areas come from object names, so both the frame and its top-level window must be
    // named before a view is logged.
    const QString windowArea = TLogRepository::GetArea(window()->objectName());
    const QString frameArea = TLogRepository::GetArea(objectName());
    const QStringList schoolCodes = DistinctColumnValues(SchoolCodeFieldName, DataSet);
    const QStringList cprs = DistinctColumnValues(CprFieldName, DataSet);
    SendTabViewedLog(cprs, schoolCodes, std::move(Extra), frameArea, windowArea);
}

void TZopBaseFrame::SendTabViewedLog(const QStringList &Cprs, const QStringList &SchoolCodes,
                                     std::unique_ptr<TpzJSONobject> Extra, const QString &FrameArea,
                                     const QString &WindowArea)
{
    TBruger &user = Bruger();
    // The last three texts are filled in by one arg call, so a "%4" inside the school code would
    // not be taken for a place marker.
    const QString message =
        QStringLiteral("%1 (brugerid: %2) - Aktuel skole %3 - har set faneblad %4 i %5 vindue")
            .arg(user.Navn)
            .arg(user.BrugerId)
            .arg(user.GetAktuelSkoleKode(), FrameArea, WindowArea);
    LogRepository.LogParagraf19Json(SchoolCodes, Cprs, RunTimeClassName(*this), message,
                                    std::move(Extra));
}

TfrBaseFrame::TfrBaseFrame(QWidget *Owner)
    : TZopBaseFrame(Owner)
{
    // The frame keeps its own font whatever its host uses.
    setFont(QApplication::font());

    actFrame = new QActionGroup(this);
    actFrame->setObjectName("actFrame");
    // The group only collects the actions, so that they can be handled together; they do not
    // exclude one another.
    actFrame->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    const auto makeAction = [this](const char *name, const QString &caption,
                                   void (TfrBaseFrame::*handler)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        actFrame->addAction(action);
        addAction(action);
        // The handler is a pointer to a virtual member, so the call reaches the derived frame's
        // override: triggering actOpret in a TfrNoter runs TfrNoter::actOpretExecute.
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    actOpret = makeAction("actOpret", QStringLiteral("&Opret"), &TfrBaseFrame::actOpretExecute);
    actRediger =
        makeAction("actRediger", QStringLiteral("&Rediger"), &TfrBaseFrame::actRedigerExecute);
    actFjern = makeAction("actFjern", QStringLiteral("&Fjern"), &TfrBaseFrame::actFjernExecute);

    pmFrame = new QMenu(this);
    pmFrame->setObjectName("pmFrame");
    pmiOpret = menuItemFor(actOpret, pmFrame, "pmiOpret");
    pmiRediger = menuItemFor(actRediger, pmFrame, "pmiRediger");
    pmiFjern = menuItemFor(actFjern, pmFrame, "pmiFjern");
}

TfrBaseFrame::~TfrBaseFrame() = default;

void TfrBaseFrame::actOpretExecute()
{
    throw EAbstractError();
}

void TfrBaseFrame::actRedigerExecute()
{
    throw EAbstractError();
}

void TfrBaseFrame::actFjernExecute()
{
    throw EAbstractError();
}

void TfrBaseFrame::LoadPerson(int)
{
    throw EAbstractError();
}

void TfrBaseFrame::EnableEditActions(const db::DataSet &DataSet)
{
    // An empty data set is at its end at once, which disables both actions. actOpret is left
    // alone, since creating needs no existing row.
    const bool hasRow = !DataSet.eof();
    actRediger->setEnabled(hasRow);
    actFjern->setEnabled(hasRow);
}

void TfrBaseFrame::RefreshDataSet(db::DataSet &DataSet)
{
    // Must be declared before the close: its destructor runs when the function is left, also by an
    // exception from open, and switches drawing on again.
    FrozenViews frozen(this, DataSet);
    if (DataSet.active())
        DataSet.close();
    DataSet.open();
}

void TfrBaseFrame::setVisible(bool visible)
{
    // Styling waits for the first show because the derived constructor has then made its controls;
    // from this class's constructor they would be missed.
    if (visible && !styled) {
        styled = true;
        TBaseForm::ApplyStandardStyle(this);
    }
    TZopBaseFrame::setVisible(visible);
}

void TfrBaseFrame::contextMenuEvent(QContextMenuEvent *event)
{
    pmFrame->popup(event->globalPos());
    // Accepting keeps the event from going on to the host window, which could open a menu of its
    // own.
    event->accept();
}

QPushButton *ButtonForAction(QAction *Action, QWidget *Parent, const char *Name)
{
    auto *button = new QPushButton(Parent);
    button->setObjectName(QLatin1String(Name));
    // Unlike the menu items, the button does not follow the action's visibility; a hidden action
    // leaves its button showing.
    const auto follow = [button, Action] {
        button->setText(Action->text());
        button->setEnabled(Action->isEnabled());
    };
    follow();
    QObject::connect(Action, &QAction::changed, button, follow);
    QObject::connect(button, &QPushButton::clicked, Action, &QAction::trigger);
    return button;
}
