#pragma once

#include "printing/engine/definitions.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace report {

enum class DefaultLayout { List, Labels, Letter };

// Labels become a letter when a formatted text (RTF) variable is defined.
DefaultLayout defaultLayoutFor(int projectType, const QList<DefinedName> &variables);

// A template that prints every printout before anyone has designed one: a list of the fields
// below the variables, a sheet of address labels, or a letter around the formatted text. The
// result is the template's JSON text.
QByteArray defaultTemplate(int projectType, const QList<DefinedName> &variables,
                           const QList<DefinedName> &fields, const QString &title = QString());

} // namespace report
