#pragma once

#include <QString>

namespace shell {

// Gives a widget the object name that tests and stored layouts find it by, inside the expression
// that builds it.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace shell
