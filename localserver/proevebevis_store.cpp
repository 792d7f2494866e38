/*
 * Answers requests about exam certificates and exam text requirements. Certificates are built as
 * JSON trees from rows of the school database; when archiving is asked for outside design mode, an
 * entry for each goes into one JSON file. The methods that change the archive share a cycle: lock
 * the mutex, read the whole file, change the array, write the whole file back. The lock must span
 * the cycle, or two requests could undo each other's change. The text requirements touch no
 * archive: lines are gathered per exam and handed to a small writer that assembles the PDF byte by
 * byte.
 */
#include "localserver/proevebevis_store.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/json/json_value.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

namespace local {

namespace {

ProeveBevisReply jsonReply(int status, const QByteArray &body)
{
    ProeveBevisReply r;
    r.status = status;
    r.body = body;
    return r;
}

ProeveBevisReply textReply(int status, const QString &text)
{
    ProeveBevisReply r;
    r.status = status;
    r.body = text.toUtf8();
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

void addText(TpzJSONobject &o, const QString &name, const QString &value)
{
    o.AddNode(name, std::make_unique<TpzJSONstring>(value));
}

void addNumber(TpzJSONobject &o, const QString &name, double value)
{
    o.AddNode(name, std::make_unique<TpzJSONnumber>(value));
}

void addDate(TpzJSONobject &o, const QString &name, const QDate &value)
{
    auto node = std::make_unique<TpzJSONdate>();
    node->SetValue(value);
    o.AddNode(name, std::move(node));
}

// The fields stand in the order of the grade query's columns, because rows are filled by position.
// Grades stay text since they can be signs as well as numbers.
struct Grade
{
    QString fag, disciplin, standpunkt, proeve;
};

// A certificate as the service builds it; grades are numbers on the 7-step scale or signs.
std::unique_ptr<TpzJSONobject> certificate(const QString &navn, const QString &cpr,
                                           const QDate &foedt, const QList<Grade> &grades,
                                           int skoleKode, int skoleAar,
                                           const QString &underskriversNavn, const QDate &udskrevet,
                                           const QDate &underskrift, const QString &locale)
{
    auto o = std::make_unique<TpzJSONobject>();
    addText(*o, QStringLiteral("Navn"), navn);
    addText(*o, QStringLiteral("CprNr"), cpr);
    addNumber(*o, QStringLiteral("SkoleKode"), skoleKode);
    addNumber(*o, QStringLiteral("SkoleAar"), skoleAar);
    double sum = 0;
    int count = 0;
    bool proeve = false;
    // The average of every grade on the 7-step scale, standpoint and exam alike.
    for (const Grade &g : grades) {
        // Only texts that parse as whole numbers count: "02" adds 2 and "-3" adds -3, while a sign
        // or an empty text leaves both sum and count alone.
        for (const QString &grade : {g.standpunkt, g.proeve}) {
            bool ok = false;
            const int value = grade.toInt(&ok);
            if (ok) {
                sum += value;
                ++count;
            }
        }
        proeve = proeve || !g.proeve.isEmpty();
    }
    // Rounded to one decimal by way of tenths: 12, 7 and 10 give 29 / 3 = 9.67, times 10 is 96.7,
    // rounded 97, so 9.7. The test on count avoids a division by zero for a pupil without numeric
    // grades, who gets 0.
    addNumber(*o, QStringLiteral("Gennemsnit"), count ? qRound(sum / count * 10) / 10.0 : 0.0);
    o->AddBoolean(QStringLiteral("HarProeve"), proeve);
    addDate(*o, QStringLiteral("Foedselsdato"), foedt);
    addDate(*o, QStringLiteral("UdskrevetDato"), udskrevet);
    addDate(*o, QStringLiteral("UnderskriftDato"), underskrift);
    addText(*o, QStringLiteral("UnderskriversNavn"), underskriversNavn);
    addText(*o, QStringLiteral("Locale"), locale);
    auto list = std::make_unique<TpzJSONlist>();
    for (const Grade &g : grades) {
        auto row = std::make_unique<TpzJSONobject>();
        addText(*row, QStringLiteral("Fag"), g.fag);
        addText(*row, QStringLiteral("Disciplin"), g.disciplin);
        addText(*row, QStringLiteral("Standpunkt"), g.standpunkt);
        addText(*row, QStringLiteral("Proeve"), g.proeve);
        list->Add(std::move(row));
    }
    o->AddNode(QStringLiteral("Karakterer"), std::move(list));
    return o;
}

// A file that cannot be opened reads as an empty archive, which is how the first archiving starts
// when there is no file yet. The callers hold the mutex.
QJsonArray readArkiv(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(in.readAll()).array();
}

// QSaveFile writes to a temporary file and replaces the old one only on commit, so a failure at
// one of the three steps returns false and leaves the previous archive in place.
bool writeArkiv(const QString &file, const QJsonArray &entries)
{
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) &&
           out.write(QJsonDocument(entries).toJson(QJsonDocument::Indented)) >= 0 && out.commit();
}

// Makes the inside of a PDF literal string, in pure ASCII. Brackets and backslash get a backslash,
// as they could otherwise end the string or start an escape; bytes outside 32 to 126 become three
// octal digits: æ is 230 in Latin-1 and comes out as \346.
QString pdfText(const QString &text)
{
    QByteArray latin = text.toLatin1();
    QString out;
    for (const char c : latin) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\')
            out += u'\\' + QChar(QLatin1Char(c));
        else if (b < 32 || b > 126)
            out += QStringLiteral("\\%1").arg(b, 3, 8, QLatin1Char('0'));
        else
            out += QLatin1Char(c);
    }
    return out;
}

} // namespace

ProeveBevisStore::ProeveBevisStore(QString folder_, QString schoolDatabase_,
                                   QStringList schoolDatabaseParams_)
    : folder(std::move(folder_))
    , schoolDatabase(std::move(schoolDatabase_))
    , schoolDatabaseParams(std::move(schoolDatabaseParams_))
{}

QString ProeveBevisStore::arkivFile() const
{
    return QDir(folder).filePath(QStringLiteral("proevebevis-arkiv.json"));
}

// Needs neither database nor archive. The ControllerNavn values are the ones bevisData accepts, so
// a name changed here must change there too.
ProeveBevisReply ProeveBevisStore::metadata(int skoleAar) const
{
    if (skoleAar <= 0)
        return textReply(400, QStringLiteral("Ugyldigt skoleår"));
    QJsonArray list;
    list.append(QJsonObject{{"Navn", "Prøvebevis 9. klasse"},
                            {"ControllerNavn", "Proevebevis9"},
                            {"UdskriftId", int(UdskriftId9)},
                            {"Locale", "da-DK"},
                            {"SkoleAar", skoleAar}});
    list.append(QJsonObject{{"Navn", "Prøvebevis 10. klasse"},
                            {"ControllerNavn", "Proevebevis10"},
                            {"UdskriftId", int(UdskriftId10)},
                            {"Locale", "da-DK"},
                            {"SkoleAar", skoleAar}});
    return jsonReply(200, QJsonDocument(list).toJson(QJsonDocument::Compact));
}

ProeveBevisReply ProeveBevisStore::bevisData(const QString &controllerNavn,
                                             const QStringList &elevIds, int skoleKode,
                                             int skoleAar, const QString &underskriversNavn,
                                             const QString &udskrevetDato,
                                             const QString &underskriftDato, const QString &locale,
                                             bool arkiver, bool design)
{
    if (controllerNavn != u"Proevebevis9" && controllerNavn != u"Proevebevis10")
        return textReply(404, QStringLiteral("Ukendt prøvebevis"));
    const QDate udskrevet = QDate::fromString(udskrevetDato, u"yyyy-MM-dd");
    const QDate underskrift = QDate::fromString(underskriftDato, u"yyyy-MM-dd");
    if (!udskrevet.isValid() || !underskrift.isValid() || skoleAar <= 0)
        return textReply(400, QStringLiteral("Ugyldige datoer eller skoleår"));
    // The ids are all parsed before any database work, so one bad id refuses the whole request and
    // nothing is archived.
    QList<int> ids;
    for (const QString &text : elevIds) {
        bool ok = false;
        const int id = text.toInt(&ok);
        if (!ok)
            return textReply(400, QStringLiteral("Ugyldigt elev-id: %1").arg(text));
        ids.push_back(id);
    }
    auto list = std::make_unique<TpzJSONlist>();
    if (ids.isEmpty() && design) {
        list->Add(certificate(
            QStringLiteral("Elevens navn"), QStringLiteral("0101011234"), QDate(2011, 1, 1),
            {{QStringLiteral("Dansk"), QStringLiteral("Skriftlig"), QStringLiteral("7"),
              QStringLiteral("10")}},
            skoleKode, skoleAar, underskriversNavn, udskrevet, underskrift, locale));
    }
    if (!ids.isEmpty()) {
        db::Database database;
        database.setDatabaseName(schoolDatabase);
        database.setParams(schoolDatabaseParams);
        database.connect();
        db::Transaction read(database, db::Transaction::readParams);
        // Only a pupil of a class of the school: no one else's name, number or grades.
        db::Query person(
            database, read,
            QStringLiteral("SELECT P.FORNAVN, P.EFTERNAVN, P.CPRNR, P.FOEDDTO FROM TPERSON P "
                           "WHERE P.ID = :ID AND EXISTS (SELECT 1 FROM TELEVTILHOLD EH "
                           "JOIN THOLD H ON H.ID = EH.HOLDID JOIN TSKOLEAR SA ON SA.ID = "
                           "H.SKOLEARID JOIN TSKOLE S ON S.ID = SA.SKOLEID WHERE EH.ELEVID = P.ID "
                           "AND S.SKOLEKODE = :SKOLEKODE)"));
        // The standpoint grade is the first filled of three columns, empty text counting as
        // missing: SPS '' with SP2 '7' and SP1 '4' gives '7'. The left joins keep a grade whose
        // mask has no subject or discipline.
        db::Query grades(
            database, read,
            QStringLiteral("SELECT F.LANG_BETEGNELSE, D.BETEGNELSE, COALESCE(NULLIF("
                           "K.SPS_KARAKTER, ''), NULLIF(K.SP2_KARAKTER, ''), K.SP1_KARAKTER), "
                           "K.PRV_KARAKTER FROM TKARAKTER K JOIN TKARAKTER_MASK M ON M.ID = "
                           "K.KARAKTER_MASK_ID LEFT JOIN TFAG F ON F.ID = M.FAG_ID LEFT JOIN "
                           "TDISCIPLIN D ON D.ID = M.DISCIPLIN_ID WHERE K.PERSON_ID = :ID AND "
                           "M.SKOLEAR = :AAR ORDER BY M.SORTORDER, M.ID"));
        QJsonArray entries;
        // Deferred because only real archiving touches the file. Once taken, the lock is held from
        // this read to the write after the loop; entries added by another request in between would
        // be overwritten.
        std::unique_lock lock(mutex, std::defer_lock);
        if (arkiver && !design) {
            lock.lock();
            entries = readArkiv(arkivFile());
        }
        for (const int id : ids) {
            person.setParam(QStringLiteral("ID"), id);
            person.setParam(QStringLiteral("SKOLEKODE"), skoleKode);
            person.execQuery();
            // An id without a matching pupil is passed over with no error, so the list can be
            // shorter than the ids and the two cannot be paired by position.
            if (person.eof()) {
                person.close();
                continue;
            }
            const QString navn = person.field(0).asString() + u' ' + person.field(1).asString();
            const QString cpr = person.field(2).asString();
            const QDate foedt = person.field(3).asDate();
            person.close();
            QList<Grade> rows;
            grades.setParam(QStringLiteral("ID"), id);
            grades.setParam(QStringLiteral("AAR"), skoleAar);
            for (grades.execQuery(); !grades.eof(); grades.next())
                rows.push_back({grades.field(0).asString(), grades.field(1).asString(),
                                grades.field(2).asString(), grades.field(3).asString()});
            grades.close();
            auto bevis = certificate(navn, cpr, foedt, rows, skoleKode, skoleAar, underskriversNavn,
                                     udskrevet, underskrift, locale);
            // In design mode the certificate still gets an id, but no entry is made, so that id
            // cannot be found in the archive later.
            if (arkiver) {
                // 30 characters, the width the archive list gives its id.
                const QString arkivId = QUuid::createUuid().toString(QUuid::Id128).left(30);
                addText(*bevis, QStringLiteral("ArkiveringId"), arkivId);
                if (!design)
                    entries.append(QJsonObject{
                        {"ArkiveringId", arkivId},
                        {"Id", arkivId},
                        {"Cprnr", cpr},
                        {"BevisNavn", controllerNavn == u"Proevebevis9"
                                          ? QStringLiteral("Prøvebevis 9. klasse")
                                          : QStringLiteral("Prøvebevis 10. klasse")},
                        {"Foedselsdato", foedt.toString(Qt::ISODate)},
                        {"SkoleKode", skoleKode},
                        {"SkoleAar", skoleAar},
                        {"ElevId", id},
                        {"Navn", navn},
                        {"CprNr", cpr},
                        {"ControllerNavn", controllerNavn},
                        {"SkabelonId", 0},
                        {"Arkiveringsklar", false},
                        {"Oprettet", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
            }
            list->Add(std::move(bevis));
        }
        // Owning the lock marks a request that archives. The file is written once, after the last
        // pupil, so an exception in the loop leaves the archive as it was; a failed write
        // withholds the certificates, whose ids would have no entry.
        if (lock.owns_lock() && !writeArkiv(arkivFile(), entries))
            return textReply(500, QStringLiteral("Arkivet kunne ikke gemmes"));
    }
    return jsonReply(200, TpzJSON::ToText(list.get()));
}

ProeveBevisReply ProeveBevisStore::arkiv(int skoleKode, int skoleAar)
{
    std::lock_guard lock(mutex);
    QJsonArray out;
    for (const QJsonValue &v : readArkiv(arkivFile())) {
        const QJsonObject e = v.toObject();
        if (e.value("SkoleKode").toInt() == skoleKode && e.value("SkoleAar").toInt() == skoleAar)
            out.append(e);
    }
    return jsonReply(200, QJsonDocument(out).toJson(QJsonDocument::Compact));
}

namespace {

// The entry of that id among the caller's own; -1 when there is none.
qsizetype findEntry(const QJsonArray &entries, const QString &id,
                    const ProeveBevisStore::OwnSchool &own)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject e = entries[i].toObject();
        // The id is compared first, so own is asked only about the school of an entry with the
        // wanted id. A refusal gives -1 like an unknown id, and the callers answer both with the
        // same 404.
        if (e.value("ArkiveringId").toString() == id && own(e.value("SkoleKode").toInt()))
            return i;
    }
    return -1;
}

} // namespace

ProeveBevisReply ProeveBevisStore::arkiveringsklar(const QString &arkiveringId,
                                                   const OwnSchool &own)
{
    std::lock_guard lock(mutex);
    QJsonArray entries = readArkiv(arkivFile());
    const qsizetype i = findEntry(entries, arkiveringId, own);
    if (i < 0)
        return textReply(404, QStringLiteral("Arkiveringen findes ikke"));
    QJsonObject e = entries[i].toObject();
    e.insert("Arkiveringsklar", true);
    // toObject() gave a copy, so the changed object must be put back or the file would be written
    // unchanged.
    entries[i] = e;
    if (!writeArkiv(arkivFile(), entries))
        return textReply(500, QStringLiteral("Arkivet kunne ikke gemmes"));
    return jsonReply(200, QByteArray());
}

// Unlike arkiveringsklar, this answers with the changed entry, wrapped in an array of one. Entries
// start out with template id 0.
ProeveBevisReply ProeveBevisStore::skabelon(const QString &arkiveringId, int skabelonId,
                                            const OwnSchool &own)
{
    std::lock_guard lock(mutex);
    QJsonArray entries = readArkiv(arkivFile());
    const qsizetype i = findEntry(entries, arkiveringId, own);
    if (i < 0)
        return textReply(404, QStringLiteral("Arkiveringen findes ikke"));
    QJsonObject e = entries[i].toObject();
    e.insert("SkabelonId", skabelonId);
    entries[i] = e;
    if (!writeArkiv(arkivFile(), entries))
        return textReply(500, QStringLiteral("Arkivet kunne ikke gemmes"));
    return jsonReply(200, QJsonDocument(QJsonArray{e}).toJson(QJsonDocument::Compact));
}

ProeveBevisReply ProeveBevisStore::slet(const QString &arkiveringId, const OwnSchool &own)
{
    std::lock_guard lock(mutex);
    QJsonArray entries = readArkiv(arkivFile());
    const qsizetype i = findEntry(entries, arkiveringId, own);
    if (i < 0)
        return textReply(404, QStringLiteral("Arkiveringen findes ikke"));
    entries.removeAt(i);
    if (!writeArkiv(arkivFile(), entries))
        return textReply(500, QStringLiteral("Arkivet kunne ikke gemmes"));
    return jsonReply(200, QByteArray());
}

// Pages are grouped by option, then follow the order of the exam ids: two options with exams 1 and
// 2 give 1, 2, 1, 2. The queries are set up once and run again with a new ID.
ProeveBevisReply ProeveBevisStore::tekstopgivelser(const QList<int> &proveIds,
                                                   const QStringList &options) const
{
    QList<QStringList> pages;
    db::Database database;
    database.setDatabaseName(schoolDatabase);
    database.setParams(schoolDatabaseParams);
    database.connect();
    db::Transaction read(database, db::Transaction::readParams);
    db::Query exam(database, read,
                   QStringLiteral("SELECT P.BETEGNELSE, B.BETEGNELSE FROM TPROVE P LEFT JOIN "
                                  "TPROVEBEKENDTGORELSE B ON B.ID = P.PROVEBEKENDTGORELSEID "
                                  "WHERE P.ID = :ID"));
    db::Query lines(database, read,
                    QStringLiteral("SELECT TEKST, NORMALSIDER FROM TPROVEOPGIVELSER WHERE "
                                   "PROVEID = :ID ORDER BY SORT_ORDER, ID"));
    db::Query censors(database, read,
                      QStringLiteral("SELECT FORNAVN, EFTERNAVN FROM TPROVE_TILFORORDNET WHERE "
                                     "PROVE_ID = :ID AND TILFORORDNET_TYPE_ID = 1 ORDER BY "
                                     "SORTERING, ID"));
    for (const QString &option : options) {
        // Only this exact text adds the censors; another option gives the same pages without them.
        const bool medCensor = option == u"medCensorOpl";
        for (const int id : proveIds) {
            QStringList page;
            lines.setParam(QStringLiteral("ID"), id);
            for (lines.execQuery(); !lines.eof(); lines.next()) {
                const double sider = lines.field(1).asDouble();
                // A page count above 0 is appended, 12.5 giving "(12.5 normalsider)" after the
                // text. Both values go into one arg call, so a %2 inside the text itself is not
                // replaced.
                page.push_back(sider > 0
                                   ? QStringLiteral("%1 (%2 normalsider)")
                                         .arg(lines.field(0).asString(), QString::number(sider))
                                   : lines.field(0).asString());
            }
            lines.close();
            // Tested before the exam is looked up: an exam without lines gets no page, not even a
            // heading.
            if (page.isEmpty())
                continue;
            exam.setParam(QStringLiteral("ID"), id);
            exam.execQuery();
            // The title, then regulation and exam name, then a blank line. If the exam row is not
            // found the second line is left blank, which keeps the layout.
            QStringList head{QStringLiteral("Tekstopgivelser"),
                             exam.eof() ? QString()
                                        : exam.field(1).asString() + QStringLiteral(", ") +
                                              exam.field(0).asString(),
                             QString()};
            exam.close();
            if (medCensor) {
                censors.setParam(QStringLiteral("ID"), id);
                for (censors.execQuery(); !censors.eof(); censors.next())
                    head.push_back(
                        QStringLiteral("Censor: %1 %2")
                            .arg(censors.field(0).asString(), censors.field(1).asString()));
                censors.close();
                head.push_back(QString());
            }
            pages.push_back(head + page);
        }
    }
    // Without pages the reply is still 200 and of PDF type; only the empty body tells the
    // difference.
    ProeveBevisReply r;
    r.contentType = "application/pdf";
    if (!pages.isEmpty())
        r.body = MakePdf(pages);
    return r;
}

// Collects the objects as texts, joins them while noting where each starts, and writes the
// cross-reference table from those positions. An object's number is its list position plus 1, so
// the order of the appends must agree with the numbers written inside the objects.
QByteArray ProeveBevisStore::MakePdf(const QList<QStringList> &pages)
{
    QList<QByteArray> objects; // 1 catalog, 2 pages, 3 font, then a page and its content each
    QByteArray kids;
    // Three fixed objects come first, so page i is object 4 + 2i and its content 5 + 2i: the first
    // page is 4 with content 5, the second 6 with content 7.
    for (qsizetype i = 0; i < pages.size(); ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " +
                   QByteArray::number(pages.size()) + " >>";
    // WinAnsi gives the Latin-1 letters their own byte values, so the octal codes from pdfText
    // show as the right characters.
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // 11 point text, 14 points from line to line. The ' operator moves down before it shows a
        // string, so the first line lands at 790 - 14 = 776 and the next at 762.
        QByteArray stream = "BT /F1 11 Tf 14 TL 56 790 Td\n";
        for (const QString &line : pages[i])
            stream += "(" + pdfText(line).toLatin1() + ") '\n";
        stream += "ET";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font "
                   "<< /F1 3 0 R >> >> /Contents " +
                       QByteArray::number(5 + 2 * i) + " 0 R >>";
        // Length counts the data alone, without the line breaks around it, so the stream must be
        // complete here.
        objects << "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream +
                       "\nendstream";
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Noted before the object is added, because the table must point at the first byte of the
        // object's number.
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the head of the free list, so the table has one entry more than there are
    // objects: 6 for five objects.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // The format demands exactly 20 bytes per entry, line end included: ten digits and this fixed
    // text of ten. The first object follows the 9-byte header line and so gets 0000000009.
    for (const qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace local
