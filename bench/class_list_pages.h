#pragma once

#include <QString>
#include <vector>

namespace bench {

// The printed texts of one pupil of a class list.
struct ClassListLine
{
    QString klasse, navn, cpr, foedt, adresse, telefon;
};

// The class-list pages drawn by hand, the bare reference the printouts are measured against: per
// class a header and a line per pupil, a new page when full.
void drawClassListPages(const std::vector<std::vector<ClassListLine>> &classes, const QString &file,
                        const QString &school);

} // namespace bench
