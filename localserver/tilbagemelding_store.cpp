/*
 * Answers requests for feedback records from one JSON file, which is read afresh for each request,
 * so nothing is cached between calls. hent checks its texts before it takes the mutex, then seeds
 * the file if it is missing, picks the matching records and, when asked to mark them, writes the
 * whole list back before it answers. Refusals and file errors go out as plain text, results as
 * JSON. MaskKodeord works on text alone and touches neither file nor lock.
 */
#include "localserver/tilbagemelding_store.h"

#include "core/db/db_helper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace local {

namespace {

TilbagemeldingReply feedbackText(int status, const QString &text)
{
    return {status, text.toUtf8(), false};
}

QDate feedbackDate(const QString &text)
{
    // Text that is not ten characters long, the empty text included, gives an invalid date, as
    // does an impossible one such as 2025-02-30, so callers need only test isValid().
    return text.size() == 10 ? QDate::fromString(text, u"yyyy-MM-dd") : QDate();
}

// The demo municipality's administration, which receives the moves of its schools' pupils.
constexpr int demoModtager = 751900;

// An invalid til becomes JSON null, so the member Tildato is still there; an empty klasse stays an
// empty string.
QJsonObject demoRecord(int personId, const char *cpr, const char *fornavn, const char *efternavn,
                       const QString &klasse, int trin, const QDate &fra, const QDate &til,
                       bool valid, bool behandlet)
{
    return {{"Skolekode", 751001},
            {"Skolenavn", "Skovbakkeskolen"},
            {"Klasse", klasse},
            {"Klassetrin", trin},
            {"Fradato", fra.toString(u"yyyy-MM-dd")},
            {"Tildato", til.isValid() ? QJsonValue(til.toString(u"yyyy-MM-dd")) : QJsonValue()},
            {"Cprnr", cpr},
            {"PersonId", personId},
            {"SkoleId", 1},
            {"Valid", valid},
            {"SkoletypeBetegnelse", "Folkeskole"},
            {"Fornavn", fornavn},
            {"Efternavn", efternavn},
            {"Modtager", demoModtager},
            {"Behandlet", behandlet}};
}

} // namespace

TilbagemeldingStore::TilbagemeldingStore(QString file, std::function<QDate()> today)
    : path(std::move(file))
    , today(std::move(today))
{}

QByteArray TilbagemeldingStore::DemoRecords(int schoolYear)
{
    // For school year 2024 these are 2025-01-04 and 2025-07-31, both in the calendar year after
    // the one passed in.
    const QDate januar(schoolYear + 1, 1, 4);
    const QDate juli(schoolYear + 1, 7, 31);
    const QJsonArray records = {
        demoRecord(2001, "1403134038", "Emma", "Hansen", "7B", 7, januar, {}, true, false),
        demoRecord(2007, "0808134098", "Karl", "Mortensen", "9", 9, januar, juli, true, false),
        demoRecord(2010, "1503134116", "Clara", "Lund", "", 7, januar, {}, true, false),
        // The service could not place her record: shown, never imported.
        demoRecord(2003, "2209134058", "Freja", "O'Brien", "7A", 7, januar, {}, false, false),
        demoRecord(2005, "3007134060", "Ida", "Jensen", "6B", 6, QDate(2010, 7, 15),
                   QDate(2010, 7, 31), true, false),
        demoRecord(2009, "0106174148", "William", "Andersen", "3A", 3, QDate(schoolYear, 9, 1), {},
                   true, true)};
    return QJsonDocument(records).toJson(QJsonDocument::Indented);
}

TilbagemeldingReply TilbagemeldingStore::hent(int skolekode, const QString &fradato,
                                              const QString &tildato,
                                              const QString &behandlingstype,
                                              const QString &handling)
{
    const QDate fra = feedbackDate(fradato);
    const QDate til = feedbackDate(tildato);
    if (!fra.isValid() || !til.isValid())
        return feedbackText(400, QStringLiteral("Ugyldig fradato eller tildato"));
    if (behandlingstype != u"1" && behandlingstype != u"2")
        return feedbackText(400, QStringLiteral("Ugyldig behandlingstype"));
    if (handling != u"0" && handling != u"1")
        return feedbackText(400, QStringLiteral("Ugyldig handling"));
    const bool behandlede = behandlingstype == u"1";

    // Held from the read to the write: otherwise two calls with handling 1 could both hand out the
    // same unprocessed record, or one could overwrite the other's marks.
    std::lock_guard lock(mutex);
    QFile in(path);
    if (!in.exists()) {
        // QSaveFile writes beside its target, so the folder has to exist first. The file appears
        // under its own name only at commit, after which in can open it.
        QDir().mkpath(QFileInfo(path).path());
        QSaveFile seed(path);
        if (!seed.open(QIODevice::WriteOnly) ||
            seed.write(DemoRecords(SchoolYearOf(today()))) < 0 || !seed.commit())
            return feedbackText(500, QStringLiteral("Tilbagemeldingerne kan ikke gemmes"));
    }
    if (!in.open(QIODevice::ReadOnly))
        return feedbackText(500, QStringLiteral("Tilbagemeldingerne kan ikke læses"));
    // Text that is not a JSON array gives an empty list: the answer is then [] with status 200,
    // and the file is left as it is.
    QJsonArray records = QJsonDocument::fromJson(in.readAll()).array();
    in.close();

    QJsonArray answer;
    bool changed = false;
    for (qsizetype i = 0; i < records.size(); ++i) {
        QJsonObject record = records[i].toObject();
        // Only the first ten characters count, so 2025-01-04T08:00:00 is taken as 2025-01-04. Both
        // ends of the period belong to it.
        const QDate date = feedbackDate(record["Fradato"].toString().left(10));
        if (record["Modtager"].toInt() != skolekode || !date.isValid() || date < fra ||
            date > til || record["Behandlet"].toBool() != behandlede)
            continue;
        // record is a copy, so the mark has to be put back into records. This comes before the two
        // members are removed below, because the next call filters on them.
        if (handling == u"1" && !behandlede) {
            record["Behandlet"] = true;
            records[i] = record;
            changed = true;
        }
        record.remove(QStringLiteral("Behandlet"));
        record.remove(QStringLiteral("Modtager"));
        answer.append(record);
    }
    // When saving fails the caller gets 500 and no records; QSaveFile keeps the old file, so they
    // are still unprocessed and can be fetched again.
    if (changed) {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(QJsonDocument(records).toJson(QJsonDocument::Indented)) < 0 || !out.commit())
            return feedbackText(500, QStringLiteral("Tilbagemeldingerne kan ikke gemmes"));
    }
    return {200, QJsonDocument(answer).toJson(QJsonDocument::Compact), true};
}

QString MaskKodeord(const QString &pathOrTarget)
{
    static const QRegularExpression kodeord(QStringLiteral("([?&]kodeord=)[^&]*"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString masked = pathOrTarget;
    // "?kodeord=abc&fradato=x" becomes "?kodeord=*****&fradato=x": the group keeps the separator
    // and the name as spelled, and the fixed five stars do not show the value's length.
    return masked.replace(kodeord, QStringLiteral("\\1*****"));
}

} // namespace local
