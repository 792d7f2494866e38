/*
 * Connects widgets with the data module: controls are restored from the user's settings, buttons
 * get its style sheets, and a window can be closed when the database stops answering. A setting is
 * found by a key made from the window's and the control's object names, the same for saving and
 * loading. Boxes with items must be filled before their setting is loaded, since stored values are
 * matched against the items present.
 */
#include "shell/dm_controls.h"

#include "core/dialogs/dialog_service.h"
#include "core/dm/dm_settings.h"
#include "shell/check_combo_box.h"
#include "shell/date_edit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

using shell::CheckComboBox;
using shell::DateEdit;

// The search starts at the control itself, so a window yields its own name. Null gives an empty
// name.
QString GetControlOwnerFormName(const QWidget *control)
{
    // A window is a top-level widget or a dialog shown inside another widget.
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<const QDialog *>(w))
            return w->objectName();
    }
    return {};
}

// For deFra in frmVaelgPeriode the key is "frmVaelgPeriode:deFra". Renaming either object makes
// settings stored under the old name unreachable. The control must not be null.
QString GetControlSettingKey(const QWidget *control)
{
    return GetControlOwnerFormName(control) + ':' + control->objectName();
}

void SaveControlSetting(const QWidget *control, const QString &value, TDM &dm)
{
    dm.SetUserSetting(GetControlSettingKey(control), value);
}

void LoadCheckBoxSetting(QCheckBox *box, TDM &dm)
{
    bool ok = false;
    int state = dm.GetUserSetting(GetControlSettingKey(box)).toInt(&ok);
    if (!ok || state < 0 || state > 2)
        state = 0;
    if (state == 2)
        box->setTristate(true);
    // The stored numbers differ from Qt's enum, where 1 is partially checked and 2 is checked, so
    // a plain cast would swap the two states.
    box->setCheckState(state == 2 ? Qt::PartiallyChecked
                                  : (state == 1 ? Qt::Checked : Qt::Unchecked));
}

void LoadComboBoxSetting(QComboBox *box, TDM &dm)
{
    bool ok = false;
    int index = dm.GetUserSetting(GetControlSettingKey(box)).toInt(&ok);
    // With three items, -1 to 2 are accepted; 3 or a text that is no number selects nothing.
    if (!ok || index < -1 || index >= box->count())
        index = -1;
    box->setCurrentIndex(index);
}

void LoadMaskEditSetting(QLineEdit *edit, TDM &dm)
{
    edit->setText(dm.GetUserSetting(GetControlSettingKey(edit)));
}

void LoadDateEditSetting(DateEdit *edit, TDM &dm)
{
    const QString text = dm.GetUserSetting(GetControlSettingKey(edit));
    if (text.isEmpty() || text == QLatin1String("0000-00-00")) {
        edit->setValue({});
        return;
    }
    // The parts are taken by position, as in "2024-03-15": characters 0-3, 5-6 and 8-9. The
    // separators are not checked, so zeros with other separators also clear the edit below.
    bool okY = false, okM = false, okD = false;
    const int year = text.left(4).toInt(&okY);
    const int month = text.mid(5, 2).toInt(&okM);
    const int day = text.mid(8, 2).toInt(&okD);
    if (year == 0 && month == 0 && day == 0 && okY && okM && okD) {
        edit->setValue({});
        return;
    }
    const QDate date(year, month, day);
    // Catches parts that are numbers but no real date, such as 2024-02-30.
    if (!okY || !okM || !okD || !date.isValid())
        SettingConversionError(text, "en gyldig dato");
    edit->setValue(date);
}

// Only adds check marks: items already checked stay so, and a tag without an item is skipped. If
// items share a tag, the first gets the mark.
void LoadCheckComboTagsSetting(CheckComboBox *box, TDM &dm)
{
    const QString text = dm.GetUserSetting(GetControlSettingKey(box));
    if (box->count() == 0 || text.isEmpty())
        return;
    for (const QString &part : text.split(',')) {
        const int tag = SettingToInt(part);
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemTag(i) == tag) {
                box->setChecked(i, true);
                break;
            }
        }
    }
}

void LoadCheckComboMaskSetting(CheckComboBox *box, TDM &dm)
{
    const QString text = dm.GetUserSetting(GetControlSettingKey(box));
    if (text.isEmpty())
        return;
    const quint32 mask = quint32(SettingToInt(text));
    // Sets or clears every item. Mask 5 has bits 0 and 2, so items 0 and 2 are checked; item 32
    // uses bit 0 again. The remainder keeps the shift below the mask's 32 bits.
    for (int i = 0; i < box->count(); ++i)
        box->setChecked(i, (mask >> (i % 32)) & 1u);
}

QColor MissingValueColour()
{
    // Instance is tested first so that DM() is not called without a data module; the fixed pink
    // covers that case and a missing style.
    if (TDM::Instance() && DM().Styles.contains(QStringLiteral("cxsPinkBackground")))
        return DM().Styles.value(QStringLiteral("cxsPinkBackground")).Color;
    return QColor(0xFF, 0xA0, 0xA0);
}

void StyleDangerButton(QAbstractButton *button, const TDM &dm)
{
    button->setStyleSheet(dm.DangerButtonStyleSheet());
}

void StyleCancelButton(QAbstractButton *button, const TDM &dm)
{
    button->setStyleSheet(dm.CancelButtonStyleSheet());
}

bool CheckDatabaseConnection(QWidget *form)
{
    TDM &dm = DM();
    if (dm.pFIBDatabase.ping())
        return true;
    if (form && dm.LastWarnedForm == form)
        return false;
    // Noted before the message opens, because events can run while it is shown, and a second check
    // from the same window must then return false without another message. A null form gets no
    // message and resets the note.
    dm.LastWarnedForm = form;
    if (form) {
        Dialogs().warning(QStringLiteral(
            "Forbindelsen til databasen er ustabil. Det aktuelle vindue vil blive lukket"));
        form->close();
    }
    return false;
}
