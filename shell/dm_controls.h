#pragma once

#include "core/dm/dm.h"

#include <QString>

class QAbstractButton;
class QColor;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace shell {
class CheckComboBox;
class DateEdit;
} // namespace shell

// The widget half of the data module TDM: controls that remember their state in the signed-in
// user's settings, the data module's button styles, and the connection check of a window.

// Single controls remember their state under "<form name>:<control name>".
QString GetControlOwnerFormName(const QWidget *control);
QString GetControlSettingKey(const QWidget *control);
void SaveControlSetting(const QWidget *control, const QString &value, TDM &dm = DM());
void LoadCheckBoxSetting(QCheckBox *box,
                         TDM &dm = DM()); // "0", "1", "2": unchecked, checked, greyed
void LoadComboBoxSetting(QComboBox *box, TDM &dm = DM());  // the item index, -1: none
void LoadMaskEditSetting(QLineEdit *edit, TDM &dm = DM()); // the text
void LoadDateEditSetting(shell::DateEdit *edit,
                         TDM &dm = DM()); // "yyyy-mm-dd"; "0000-00-00" clears
void LoadCheckComboTagsSetting(shell::CheckComboBox *box,
                               TDM &dm = DM()); // comma list of item tags
void LoadCheckComboMaskSetting(shell::CheckComboBox *box, TDM &dm = DM()); // bit i: item i (mod 32)

// The pink background of a missing value ("cxsPinkBackground"), also without an open data module.
QColor MissingValueColour();

void StyleDangerButton(QAbstractButton *button, const TDM &dm = DM());
void StyleCancelButton(QAbstractButton *button, const TDM &dm = DM());

// Tests the school connection; closes the asking window, with one message per window, when it is
// gone.
bool CheckDatabaseConnection(QWidget *form);
