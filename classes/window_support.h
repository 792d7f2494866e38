#pragma once

// The shell's helpers, which the classes and teams windows call under these names.
#include "shell/window_support.h"

#include <QHash>
#include <QString>

// What only the school's windows share: the country and the teacher names.

// The program runs with Greenland's school system.
bool IsGreenland();

// Reopens the central teacher lookup for the school and gives its names (LAERER) by id.
QHash<int, QString> LoadTeacherNames(int SkoleId);
// The names the central teacher lookup holds now, by id.
QHash<int, QString> TeacherNames();
