#pragma once

// The base of the tab frames. A frame that shows one person's rows derives from TfrBaseFrame,
// names itself and overrides the three actions and LoadPerson:
//
//     class TfrNoter : public TfrBaseFrame
//     {
//         Q_OBJECT
//     public:
//         explicit TfrNoter(QWidget *Owner)
//             : TfrBaseFrame(Owner)
//         {
//             setObjectName("frNoter");
//             // widgets; the grid's pop-up menu is pmFrame
//         }
//         void LoadPerson(int PersonId) override
//         {
//             SetPersonId(PersonId);
//             dsNoter.setParam("PERSONID", PersonId);
//             RefreshDataSet(dsNoter);
//             EnableEditActions(dsNoter);
//         }
//         void actOpretExecute() override; // and actRedigerExecute, actFjernExecute
//     };
//
// The host window makes the frame once, puts it in its tab page and calls LoadPerson whenever the
// tab shows another person. A frame without those actions derives from TZopBaseFrame.

#include "core/log/log_repository.h"

#include <memory>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <stdexcept>

class QAction;
class QActionGroup;
class QMenu;
class QPushButton;
class TApplicationLogFormat;
class TpzJSONobject;
class TZopParagraf19LogFormat;

namespace db {
class DataSet;
}

// A frame with its own log repository and the record of a viewed tab.
//
// Pending edits: a frame that keeps what the user typed until it is saved says so through
// SetPendingEdits, and its host asks before the frame is left (another tab, another person, the
// window closing), then calls SavePendingEdits or DiscardPendingEdits. A save that returns false
// has told the user why and keeps every edit; the host keeps the user where he is.
class TZopBaseFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TZopBaseFrame(QWidget *Owner = nullptr);
    ~TZopBaseFrame() override;

    bool HasPendingEdits() const { return pendingEdits; }
    // The frame's own "&Gem" for its pending edits; the default has nothing to save.
    virtual bool SavePendingEdits() { return true; }
    virtual void DiscardPendingEdits() {}
    // True when leaving the frame saves without the question (a changed person or window still
    // asks when it closes).
    virtual bool SavesWhenLeft() const { return false; }

    TLogRepository LogRepository;

    // Records for the institution, with the frame's WindowCaption and WindowName fields; a code
    // that is not a whole number raises std::invalid_argument; null without the log contexts.
    std::unique_ptr<TApplicationLogFormat> CreateApplicationLog(const QString &InstitutionCodeText,
                                                                const QString &Message) const;
    std::unique_ptr<TZopParagraf19LogFormat> CreateParagraf19Log(const QString &InstitutionCodeText,
                                                                 const QString &Message) const;

    // The §19 record that the user has seen this tab: the distinct CPR numbers and school codes of
    // the data set's rows from its current row on. Extra (may be null) becomes the record's body.
    void LogTabViewed(const db::DataSet &DataSet, const QString &CprFieldName,
                      std::unique_ptr<TpzJSONobject> Extra, const QString &SchoolCodeFieldName);
    void SendTabViewedLog(const QStringList &Cprs, const QStringList &SchoolCodes,
                          std::unique_ptr<TpzJSONobject> Extra, const QString &FrameArea,
                          const QString &WindowArea);

Q_SIGNALS:
    void PendingEditsChanged(bool Pending);

protected:
    void SetPendingEdits(bool Pending);

private:
    bool pendingEdits = false;
};

// An operation that the frame's class does not have.
// A push button named Name that shows the action's text and enabled state and triggers it.
QPushButton *ButtonForAction(QAction *Action, QWidget *Parent, const char *Name);

class EAbstractError : public std::logic_error
{
public:
    EAbstractError()
        : std::logic_error("Abstrakt fejl")
    {}
};

// A tab frame over one person: create, edit and remove actions with their pop-up menu.
class TfrBaseFrame : public TZopBaseFrame
{
    Q_OBJECT

public:
    explicit TfrBaseFrame(QWidget *Owner = nullptr);
    ~TfrBaseFrame() override;

    QActionGroup *actFrame;
    QAction *actOpret;
    QAction *actRediger;
    QAction *actFjern;
    QMenu *pmFrame;
    QAction *pmiOpret;
    QAction *pmiRediger;
    QAction *pmiFjern;

    int PersonId = 0;

    // Each raises EAbstractError unless the frame overrides it.
    virtual void actOpretExecute();
    virtual void actRedigerExecute();
    virtual void actFjernExecute();
    virtual void LoadPerson(int PersonId);

    // "&Rediger" and "&Fjern" are enabled exactly when the data set has a current row.
    void EnableEditActions(const db::DataSet &DataSet);
    // Closes and opens the data set again with all rows; the frame's grids over it do not redraw
    // in between, and draw again also when the reopen fails.
    void RefreshDataSet(db::DataSet &DataSet);
    void SetPersonId(int Value) { PersonId = Value; }

    void setVisible(bool visible) override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool styled = false;
};
