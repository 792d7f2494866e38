#pragma once

#include "localserver/tilbagemelding_store.h"

#include <functional>
#include <mutex>
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace local {

// The contact data parents changed on the schools' SkoleIntra sites, kept as a JSON list in one
// file: each element is what the service answers plus its own members "Skolekode" and "Aendret"
// (the day of the change). A missing file is made with the demo changes, dated a few days back.
class UnicKontaktStore
{
public:
    explicit UnicKontaktStore(
        QString file, std::function<QDate()> today = [] { return QDate::currentDate(); });

    // GET /REST/<school code>/UnicKontaktoplysningerImport?dato=yyyy-mm-dd once the caller is
    // checked: the school's elements changed on or after the date, without the store's members.
    // 400 for a date that is not one.
    TilbagemeldingReply hent(int skolekode, const QString &dato);

    QString file() const { return path; }

    // The demo school's (751001) changes: a new home phone with a mobile no validator takes, a
    // pupil without changes, an emptied e-mail with a new work phone, a new mobile, a person the
    // school does not hold; and one of another school and one changed long ago.
    static QByteArray DemoChanges(const QDate &today);

private:
    QString path;
    std::function<QDate()> today;
    std::mutex mutex;
};

// The order of the grade-database report: one task waiting for activation in the shared
// database's queue. Raises std::runtime_error on a database error.
void InsertKarakterDatabaseTask(const QString &database, const QStringList &params,
                                const QString &skolekode, int skoleaar, int brugerid);

} // namespace local
