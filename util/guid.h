#pragma once

#include <QString>

// A new GUID as 36 upper-case characters without braces ("8-4-4-4-12" hexadecimal digits).
QString NewGuidString();
