#pragma once

#include <QString>

// The digits followed by their modulus-10 check digit.
QString UvoAddMod10CheckDigit(const QString &Digits);
