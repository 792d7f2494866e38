/*
 * Makes a random UUID; toUpper() is needed because QUuid writes small letters.
 */
#include "util/guid.h"

#include <QUuid>

QString NewGuidString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
