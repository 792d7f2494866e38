/*
 * Sets up and serves the program's two database connections, together with the look-ups and colour
 * styles that go with them. The constructor only binds these; GetConnectedDatabase connects the
 * school database on demand from the data in SchoolConnection. The shared database is counted:
 * AcquireSharedDb signs in, connects and raises the count, ReleaseSharedDb lowers it and
 * disconnects at zero, and TSharedDbHold pairs the two for the log and password calls. Database
 * errors passed to the constructor's hook roll back the write transactions, while a lost
 * connection closes the other database and ends the program.
 */
#include "core/dm/dm.h"

#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "core/net/authentication.h"
#include "core/net/country_settings.h"
#include "core/printdata/pupil_print_data.h"
#include "core/relay/vindrop_connect.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <stdexcept>

TDM *TDM::current = nullptr;

namespace {

// EGNESKOLER is 1 when the school's type has a row in TEGNESKOLER, else 0. The left joins keep
// schools without such a row or without a matching municipality, but the last condition drops
// those whose KOMMUNEID is NULL or negative.
const char *const schoolSql =
    "SELECT S.ID, S.SKOLEKODE, S.SKOLENAVN, S.KOMMUNEID, S.EJERFORHOLD, S.SKOLETYPEID, "
    "CASE WHEN E.ID IS NULL THEN 0 ELSE 1 END AS EGNESKOLER, S.FORVALTNING, "
    "S.SKOLEKODE || ' - ' || S.SKOLENAVN AS SKOLE, K.NAVN "
    "FROM TSKOLE S LEFT JOIN TEGNESKOLER E ON E.ID = S.SKOLETYPEID "
    "LEFT JOIN TKOMMUNE K ON K.ID = S.KOMMUNEID "
    "WHERE S.DELETED = 0 AND S.KOMMUNEID >= 0";

// Lists the teachers of the school and of the undeleted schools that name it as HOVEDSKOLE_ID. IS
// DISTINCT FROM also marks a teacher whose AKTIV is NULL as inactive; with a plain <> the
// comparison would be unknown and the mark left out. Persons lacking a first or last name are
// dropped.
const char *const teacherSql =
    "SELECT X.ID, X.INITIALER, P.FORNAVN || ' ' || P.EFTERNAVN || "
    "CASE WHEN X.AKTIV IS DISTINCT FROM 1 THEN ' (inaktiv)' ELSE '' END AS LAERER "
    "FROM LARERX X JOIN TPERSON P ON P.ID = X.PERSON_ID "
    "WHERE (X.SKOLE_ID = :SKOLEID OR X.SKOLE_ID IN "
    "(SELECT A.ID FROM TSKOLE A WHERE A.HOVEDSKOLE_ID = :SKOLEID AND A.DELETED = 0)) "
    "AND COALESCE(P.FORNAVN, '') <> '' AND COALESCE(P.EFTERNAVN, '') <> '' "
    "ORDER BY P.FORNAVN, P.EFTERNAVN";

// The school's own subjects plus those bound to no school. Both year limits are inclusive and an
// empty TIL_SKOLEAAR means no end: a subject from 2010 to 2015 is listed for 2015 but not for
// 2016.
const char *const subjectSql =
    "SELECT ID, KORT_BETEGNELSE, LANG_BETEGNELSE, FAGKODE, "
    "KORT_BETEGNELSE || ' ' || LANG_BETEGNELSE AS BETEGNELSE, SKOLE_ID FROM TFAG "
    "WHERE AKTIV = 1 AND (SKOLE_ID = :SKOLE_ID OR SKOLE_ID IS NULL) "
    "AND FRA_SKOLEAAR <= :SKOLEAAR AND (TIL_SKOLEAAR IS NULL OR TIL_SKOLEAAR >= :SKOLEAAR)";

// Bold styles also fix font name and height; the others leave them empty and 0, which means the
// widget's own font. Without a text colour the invalid default stays, and styleSheetOf then writes
// none.
TColourStyle style(QColor color, QColor text = {}, bool bold = false)
{
    TColourStyle s;
    s.Color = color;
    s.TextColor = text;
    s.Bold = bold;
    if (bold) {
        s.FontName = QStringLiteral("Tahoma");
        s.FontHeight = 11;
    }
    return s;
}

// Gives the colours only, not the font: cxsbtnDanger becomes "background-color: #cd363e; color:
// #ffffff;". Color must be valid here, because Qt names an invalid colour #000000 and the
// background would turn black.
QString styleSheetOf(const TColourStyle &s)
{
    QString sheet = QStringLiteral("background-color: %1;").arg(s.Color.name());
    if (s.TextColor.isValid())
        sheet += QStringLiteral(" color: %1;").arg(s.TextColor.name());
    return sheet;
}

} // namespace

// Throws when no module exists, so code that may run before or after the module's life has to test
// TDM::Instance() instead.
TDM &DM()
{
    if (!TDM::Instance())
        throw std::logic_error("the data module is not created");
    return *TDM::Instance();
}

TDM::TDM()
    : pFIBTransactionRead(&pFIBDatabase, db::Transaction::readParams)
    , pFIBTransactionWrite(&pFIBDatabase, db::Transaction::writeParams)
    , trZOPSharedRead(&dbZOPShared, db::Transaction::readParams)
    , trZOPSharedWrite(&dbZOPShared, db::Transaction::writeParams)
{
    // Statements that name no transaction fall back on these defaults; GetNextGeneratorValue, for
    // one, runs in the database's default transaction, which is the read one.
    pFIBDatabase.setDefaultTransaction(&pFIBTransactionRead);
    pFIBDatabase.setDefaultUpdateTransaction(&pFIBTransactionWrite);
    dbZOPShared.setDefaultTransaction(&trZOPSharedRead);
    dbZOPShared.setDefaultUpdateTransaction(&trZOPSharedWrite);
    pFIBDatabase.setOnLostConnect([this](db::Database &) { pFIBDatabaseLostConnect(); });
    dbZOPShared.setOnLostConnect([this](db::Database &) { dbZOPSharedLostConnect(); });

    TerminateApplication = [] { QCoreApplication::exit(1); };
    MakeConnection = [](const TAuthenticationTicket &ticket) {
        return std::make_unique<TVindropConnect>(ticket);
    };
    setUpLookups();
    setUpStyles();
    SharedLogSessionId = -1;
    // The hook captures this module, so the one it replaces is kept and put back by the
    // destructor.
    previousHook =
        db::setErrorHook([this](const EDBException &e) { pFibErrorHandlerFIBErrorEvent(e); });
    // The newest module becomes the current one, so a test's own instance takes over from here on.
    current = this;
}

TDM::~TDM()
{
    PupilPrintDataInstance.reset(); // its statements before the connections they run on
    settingQueries.clear();
    // Restores the hook found at construction. With several modules alive they must be destroyed
    // in reverse order of creation, or the hook of a destroyed module would be installed again.
    db::setErrorHook(previousHook);
    // A newer module may have taken the place since; then it stays the current one.
    if (current == this)
        current = nullptr;
    // An exception leaving a destructor would end the program, so errors while closing are
    // dropped.
    try {
        CloseConnections(false, false);
    } catch (...) {
    }
}

// Binds each look-up to its database, transactions and statement, but opens none. Whoever opens
// dsluSkole needs no parameter, while dsluLaerer needs SKOLEID, dsluFag needs SKOLE_ID and
// SKOLEAAR, and dsluBefordringsKoder needs SKOLEAAR.
void TDM::setUpLookups()
{
    // One row per look-up; the last column chooses the shared database instead of the school's.
    const struct
    {
        db::DataSet *ds;
        const char *sql;
        bool shared;
    } lookups[] = {
        {&dsluSkole, schoolSql, false},
        {&dsluLaerer, teacherSql, false},
        {&dsluFag, subjectSql, false},
        {&dsluPostnr, "SELECT POSTNR, BYNAVN FROM TPOSTBY ORDER BY POSTNR", false},
        {&dsluSprog, "SELECT ID, NAVN FROM TSPROG ORDER BY NAVN", false},
        {&dsluLande, "SELECT ID, NAVN FROM TLANDE ORDER BY NAVN", false},
        {&dsluKommuner, "SELECT ID, NAVN, AKTIV FROM TKOMMUNE ORDER BY NAVN", false},
        {&dsluBefordringsKoder,
         "SELECT ID, KODE, FRA_SKOLEAAR, TIL_SKOLEAAR FROM TBEFORDRINGSKODER "
         "WHERE FRA_SKOLEAAR <= :SKOLEAAR AND (TIL_SKOLEAAR IS NULL OR TIL_SKOLEAAR >= :SKOLEAAR)",
         false},
        {&dsluRettigheder,
         "SELECT VECTOR_VALUE, KORT_BETEGNELSE, BESKRIVELSE, BRUGERNIVEAU FROM TRETTIGHEDER "
         "ORDER BY VECTOR_VALUE",
         true},
    };
    for (const auto &l : lookups) {
        if (l.shared) {
            l.ds->setDatabase(&dbZOPShared);
            l.ds->setTransaction(&trZOPSharedRead);
        } else {
            l.ds->setDatabase(&pFIBDatabase);
            l.ds->setTransaction(&pFIBTransactionRead);
            l.ds->setUpdateTransaction(&pFIBTransactionWrite);
        }
        l.ds->setSelectSQL(QString::fromLatin1(l.sql));
    }
    memElevType.setDatabase(&pFIBDatabase);
    memElevType.setTransaction(&pFIBTransactionRead);
    // The variant is chosen once, at construction. The first SELECT of the union names the columns
    // and supplies the empty row, whose ID is 0 in the Greenland variant and NULL otherwise, so
    // code that tests for "no type" has to know both.
    memElevType.setSelectSQL(
        CountrySettings().IsGreenland()
            ? QStringLiteral("SELECT 0 AS ID, CAST('' AS VARCHAR(100)) AS NAVN FROM TDUMMY "
                             "UNION ALL SELECT 1, 'Almen' FROM TDUMMY "
                             "UNION ALL SELECT 2, 'Vidtgående' FROM TDUMMY "
                             "UNION ALL SELECT 3, 'Specialundervisning' FROM TDUMMY")
            : QStringLiteral("SELECT CAST(NULL AS INTEGER) AS ID, CAST('' AS VARCHAR(100)) AS NAVN "
                             "FROM TDUMMY UNION ALL SELECT ID, ELEVBETEGNELSE FROM TKLASSETYPE "
                             "WHERE ELEVBETEGNELSE IS NOT NULL"));
    // Number and name in one text, such as "101 København" for ID 101.
    dsluKommuner.addCalculatedField("cDISPLAYTEXT", [](const db::DataSet::Record &r) {
        return QVariant(r.fieldByName("ID").asString() + ' ' + r.fieldByName("NAVN").asString());
    });
    // Joins the ID and the code, such as "3 - B" for ID 3 with KODE B.
    dsluBefordringsKoder.addCalculatedField("cKODE", [](const db::DataSet::Record &r) {
        return QVariant(r.fieldByName("ID").asString() + QStringLiteral(" - ") +
                        r.fieldByName("KODE").asString());
    });
}

// Styles are found by these exact names. QHash::value gives a default style for an unknown name
// instead of an error, so a renamed entry must be renamed wherever it is used, as in the three
// style sheet methods at the end.
void TDM::setUpStyles()
{
    const QColor silver(0xC0, 0xC0, 0xC0), grey(0x80, 0x80, 0x80), white(Qt::white);
    Styles = {
        {"cxsGridBackground", style(silver)},
        {"cxsInvalid", style(QColor(0x00, 0x40, 0x80))},
        {"cxsDisguiseGridText", style(silver, grey)},
        {"cxsBoldFont", style(QColor(), {}, true)},
        {"cxsInvalidLoginFont", style(QColor(0x58, 0x71, 0xB3), QColor(Qt::yellow))},
        {"cxsValidLoginFont", style(QColor(0x58, 0x71, 0xB3), QColor(0xA0, 0xA0, 0xA4))},
        {"cxsDarkGridBackground", style(QColor(0x84, 0x82, 0x84))},
        {"cxsMainFormLogBG", style(QColor(0x58, 0x71, 0xB3))},
        {"cxsWhiteBackground", style(white)},
        {"cxsHidden", style(QColor(0x00, 0x40, 0x80), QColor(0x6D, 0x6D, 0x6D))},
        {"cxsGrayBackBoldFont", style(silver, {}, true)},
        {"cxsPinkBackground", style(QColor(0xFF, 0xA0, 0xA0))},
        {"cxsAlternativGridbackground", style(QColor(0x80, 0x80, 0xC0))},
        {"cxsOKGreen", style(QColor(0x00, 0xFF, 0x00))},
        {"cxsLastSchoolYear", style(QColor(0xB3, 0x58, 0x71))},
        {"cxsPresentSchoolYear", style(QColor(0x63, 0x8E, 0xA7))},
        {"cxsFutureSchoolYear", style(QColor(0x58, 0xB3, 0x71))},
        {"cxsHighlightGridRow", style(QColor(0x58, 0xB3, 0x71))},
        {"cxsbtnDanger", style(QColor(0xCD, 0x36, 0x3E), white)},
        {"cxsbtnDangerHover", style(QColor(0xDE, 0x96, 0x9B), QColor(Qt::black))},
        {"cxsbtnDangerDisabled", style(QColor(0xE6, 0xC0, 0xC2), white)},
        {"cxsbtnCancel", style(QColor(0xE5, 0xE5, 0xE3), QColor(Qt::black))},
        {"cxsbtnCancelHover", style(white, QColor(Qt::black))},
        {"cxsbtnCancelDisabled", style(QColor(0xF7, 0xF7, 0xF7), QColor(0xC8, 0xC8, 0xC8))},
        {"cxsLink", style(QColor(0x00, 0x00, 0xEE))},
        {"cxsKarakterSelection", style(QColor(0x9D, 0xC5, 0xE1))},
        {"cxsGridReadOnly", style(QColor(0xBF, 0xD6, 0xE3))},
        {"cxsAttentionBlue", style(QColor(0xA6, 0xCA, 0xF0))},
    };
}

// Returns at once when connected. Otherwise SchoolConnection must already be set, since its
// database name and parameters are what the connection is made from; without it an error in the
// user's language is thrown.
db::Database &TDM::GetConnectedDatabase()
{
    if (pFIBDatabase.connected())
        return pFIBDatabase;
    if (!SchoolConnection)
        throw EDBException(QStringLiteral("Der er ingen forbindelse til skolens database."));
    pFIBDatabase.setDatabaseName(SchoolConnection->Database);
    pFIBDatabase.setParams(DatabaseParamLines(SchoolConnection->DatabaseParams));
    pFIBDatabase.connect();
    // Started here so that queries from CreateReadQuery, which are bound to this transaction, find
    // it running.
    pFIBTransactionRead.startIfNeeded();
    return pFIBDatabase;
}

// Only binds the query and does not connect; GetConnectedDatabase has to come first when the link
// may be down. The query points into this module and must not outlive it.
std::unique_ptr<db::Query> TDM::CreateReadQuery()
{
    return std::make_unique<db::Query>(&pFIBDatabase, &pFIBTransactionRead);
}

// Without a database argument the school database is used. In Firebird a generator steps outside
// transaction control, so the read transaction is enough and a rollback does not give the number
// back.
int TDM::GetNextGeneratorValue(const QString &generatorName, db::Database *database)
{
    // Pasted into the statement, so only a plain name can pass.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!plainName.match(generatorName).hasMatch())
        throw EDBException(QStringLiteral("Ugyldigt generatornavn: %1").arg(generatorName));
    db::Database &d = database ? *database : pFIBDatabase;
    // RDB$DATABASE holds exactly one row, so the generator steps once per call.
    db::Query q(&d, d.defaultTransaction(),
                "SELECT NEXT VALUE FOR " + generatorName + " AS ID FROM RDB$DATABASE");
    q.execQuery();
    return q.fieldByName("ID").asInteger();
}

// Errors are passed on to the caller; the destructor and lostConnection both catch them.
void TDM::CloseConnections(bool keepSchool, bool keepShared)
{
    if (!keepSchool) {
        // The transaction ends before its connection does, while the link can still carry the
        // rollback. It only reads, so no data is lost by it.
        if (pFIBTransactionRead.active())
            pFIBTransactionRead.rollback();
        if (pFIBDatabase.connected())
            pFIBDatabase.disconnect();
    }
    if (!keepShared) {
        if (trZOPSharedRead.active())
            trZOPSharedRead.rollback();
        if (dbZOPShared.connected())
            dbZOPShared.disconnect();
    }
    SchoolConnection.reset();
    SharedConnection.reset();
}

// The argument is 1 for the school database and 2 for the shared one, and it also appears in the
// message. The user sees the message before anything is closed.
void TDM::lostConnection(int which)
{
    Dialogs().showMessage(
        QStringLiteral(
            "ZOP har mistet forbindelsen til databasen (%1) - programmet afsluttes og skal "
            "efterfølgende genstartes.")
            .arg(which),
        QStringLiteral("Forbindelsesfejl"), dialogs::MessageKind::Error);
    try {
        // The lost database is the one passed as kept: with 1 the call becomes
        // CloseConnections(true, false), which leaves the dead school link alone and disconnects
        // the shared database.
        CloseConnections(which == 1, which == 2);
    } catch (...) {
        // The program ends either way.
    }
    // An empty function is allowed and leaves the program running.
    if (TerminateApplication)
        TerminateApplication();
}

void TDM::pFIBDatabaseLostConnect()
{
    lostConnection(1);
}

void TDM::dbZOPSharedLostConnect()
{
    lostConnection(2);
}

// A foreign key or unique violation whose option is switched off returns early, so the write
// transaction stays open and the caller can handle the error and go on. Any other error rolls back
// the write transactions of both databases, whichever one raised it; the read transactions are
// left as they are.
void TDM::pFibErrorHandlerFIBErrorEvent(const EDBException &error)
{
    if ((error.isForeignKeyError() && !pFibErrorHandler.ForeignKey) ||
        (error.isUniqueViolation() && !pFibErrorHandler.UniqueViolation))
        return;
    for (db::Transaction *t : {&pFIBTransactionWrite, &trZOPSharedWrite}) {
        try {
            if (t->active())
                t->rollback();
        } catch (const EDBException &) {
            // A rollback on a lost link fails; the transaction is gone all the same.
        }
    }
}

// The first call takes a ticket, opens a relay connection and connects through it; later calls
// while connected only raise the count. Each successful call must be matched by one
// ReleaseSharedDb, best through TSharedDbHold.
db::Database &TDM::AcquireSharedDb()
{
    if (!dbZOPShared.connected()) {
        std::unique_ptr<TVindropConnect> connection;
        // A ticket from an earlier connection is used again, so reconnecting after the last
        // release needs no new sign-in.
        if (SharedTicketObtained) {
            connection = MakeConnection(AuthenticationTicketShared);
        } else {
            QString index;
            {
                // The TAPPSETTINGS row 'ZOP_SHARED_PDB_LOGIN', through the view a web user's
                // login may read without reading the table.
                db::Query q(&pFIBDatabase, &pFIBTransactionRead,
                            "SELECT KEYVALUE FROM VZOP_DELT_INDEX");
                q.execQuery();
                if (!q.eof())
                    index = q.field(0).asString();
            }
            if (!Login)
                throw std::runtime_error("Unable to connect to shared database.");
            AuthenticationTicketShared = Login->Authenticate(index);
            connection = MakeConnection(AuthenticationTicketShared);
            SharedTicketObtained = true;
        }
        try {
            if (!connection->Connect(dbZOPShared))
                throw std::runtime_error("Unable to connect to shared database.");
            // The result is not looked at: a refused proof still leaves a connection that can
            // read. An exception, however, makes the whole acquisition fail.
            IdentifySharedOperator();
        } catch (...) {
            // Forgetting the ticket makes the next attempt sign in afresh instead of repeating the
            // failure with the same one.
            SharedTicketObtained = false;
            try {
                if (dbZOPShared.connected())
                    dbZOPShared.disconnect();
            } catch (...) {
                // The attempt's own error is the one to report.
            }
            throw;
        }
        // Stored only after success. On failure the local object goes when the error leaves this
        // block, after the database has been disconnected from it.
        SharedConnection = std::move(connection);
    }
    // Raised last, so a failed acquisition leaves the count as it was and must not be released.
    ++SharedAcquireCount;
    return dbZOPShared;
}

// Needs the password kept by a TAuthenticationZopLogin; with another kind of sign-in, or none, the
// cast gives null and the answer is false without asking the database.
bool TDM::IdentifySharedOperator()
{
    const auto *login = dynamic_cast<const TAuthenticationZopLogin *>(Login);
    const int userId = AuthenticationTicketShared.BrugerId;
    if (!login || login->Password.isEmpty() || userId <= 0)
        return false;
    // A transaction of its own, so that trZOPSharedRead is neither started nor ended by the check.
    db::Transaction tr(&dbZOPShared, db::Transaction::readParams);
    db::TransactionGuard guard(tr);
    db::Query q(&dbZOPShared, &tr, "SELECT STATUS FROM SP_ZOP_OPERATOR(:BRUGERID, :ADGANGSKODE)");
    q.setParam("BRUGERID", userId);
    q.setParam("ADGANGSKODE", login->Password);
    q.execQuery();
    // Status 0 alone is a success; an empty result counts as refused.
    const bool identified = !q.eof() && q.fieldByName("STATUS").asInteger() == 0;
    q.close();
    guard.commit();
    return identified;
}

// If the acquisition throws, the object is never complete and its destructor does not run, which
// fits the count that was not raised.
TSharedDbHold::TSharedDbHold(TDM &dm)
    : dm(dm)
    , db(dm.AcquireSharedDb())
{}

TSharedDbHold::~TSharedDbHold()
{
    try {
        dm.ReleaseSharedDb();
    } catch (...) {
        // A destructor cannot report; an unbalanced count is the data module's to mend.
    }
}

// With two holds open the count goes 2, 1, 0, and only the last step disconnects. One release too
// many throws, with -1 in the text. The ticket is kept for the next acquisition.
void TDM::ReleaseSharedDb()
{
    --SharedAcquireCount;
    if (SharedAcquireCount < 0)
        throw std::runtime_error(QStringLiteral("SharedDBAcquiresCount er negativt: (%1).")
                                     .arg(SharedAcquireCount)
                                     .toStdString());
    if (SharedAcquireCount == 0) {
        // An error while disconnecting is dropped so that the relay connection is still let go. It
        // goes last because the database link runs through it.
        try {
            dbZOPShared.disconnect();
        } catch (...) {
        }
        SharedConnection.reset();
    }
}

namespace {} // namespace

int TDM::AddSharedLogEntry(const QString &networkId, int eventTypeId, int unitId,
                           const QString &eventText)
{
    // Declared before the query and so destroyed after it: the statement is gone before the
    // release can disconnect.
    TSharedDbHold shared(*this);
    db::Query qLog_add(&shared.db, &trZOPSharedWrite,
                       "SELECT EVENT_ID, OUT_SESSION_ID AS SESSION_ID FROM SP_LOG_ADD_ENTRY("
                       ":SESSION_ID, :EVENT_TYPE_ID, :NETVAERKS_ID, :EVENT_TEKST, :UNIT_ID)");
    // The first entry sends NULL for the session and keeps the number the database answers with,
    // so later entries join the same session: if the first answer is 57, the next call sends 57.
    qLog_add.setParam("SESSION_ID",
                      SharedLogSessionId == -1 ? QVariant() : QVariant(SharedLogSessionId));
    qLog_add.setParam("EVENT_TYPE_ID", eventTypeId);
    qLog_add.setParam("NETVAERKS_ID", networkId);
    qLog_add.setParam("EVENT_TEKST", eventText);
    qLog_add.setParam("UNIT_ID", unitId);
    qLog_add.execQuery();
    const int eventId = qLog_add.fieldByName("EVENT_ID").asInteger();
    SharedLogSessionId = qLog_add.fieldByName("SESSION_ID").asInteger();
    qLog_add.close();
    trZOPSharedWrite.commit();
    return eventId;
}

// Event type and unit are both plain integers and stand in another order than in
// AddSharedLogEntry, so swapped arguments would compile unnoticed.
int TDM::AddSharedLog(int eventTypeId, const QString &eventText, int unitId)
{
    return AddSharedLogEntry(QStringLiteral("UKENDT"), eventTypeId, unitId, eventText);
}

QString TDM::ChangePassword(int userId, const QString &newPassword)
{
    TSharedDbHold shared(*this);
    trZOPSharedWrite.startIfNeeded();
    db::Query q(&shared.db, &trZOPSharedWrite,
                "SELECT STATUS, HASHKODE FROM SP_SKIFTADGANGSKODE(:BRUGERID, :NYADGANGSKODE)");
    q.setParam("BRUGERID", userId);
    q.setParam("NYADGANGSKODE", newPassword);
    q.execQuery();
    // No row or status -1 means an unknown user: the transaction is rolled back and an error
    // thrown. Other statuses go on to the commit.
    if (q.eof() || q.fieldByName("STATUS").asInteger() == -1) {
        q.close();
        trZOPSharedWrite.rollback();
        throw std::runtime_error("Brugeren blev ikke fundet.");
    }
    // Read before the query is closed, as the row is gone afterwards.
    const QString code = q.fieldByName("HASHKODE").asString();
    q.close();
    trZOPSharedWrite.commit();
    return code;
}

// Reopens only the look-ups in use; a closed one reads fresh rows when it is next opened.
void TDM::RefreshLookups()
{
    for (db::DataSet *ds : {&dsluLaerer, &dsluSkole}) {
        if (ds->active())
            ds->reopen();
    }
}

// Where several rules match, Qt lets the later one of equal weight win, so the disabled rule has
// to stay after the hover rule.
QString TDM::DangerButtonStyleSheet() const
{
    return QStringLiteral("QAbstractButton { %1 } QAbstractButton:hover { %2 } "
                          "QAbstractButton:disabled { %3 }")
        .arg(styleSheetOf(Styles.value("cxsbtnDanger")),
             styleSheetOf(Styles.value("cxsbtnDangerHover")),
             styleSheetOf(Styles.value("cxsbtnDangerDisabled")));
}

// Sets colours only; hiding the content itself is left to the edit box's owner.
QString TDM::HiddenStyleSheet() const
{
    return QStringLiteral("QLineEdit { %1 }").arg(styleSheetOf(Styles.value("cxsHidden")));
}

// Built like the danger button's sheet, and the order of the rules matters here too.
QString TDM::CancelButtonStyleSheet() const
{
    return QStringLiteral("QAbstractButton { %1 } QAbstractButton:hover { %2 } "
                          "QAbstractButton:disabled { %3 }")
        .arg(styleSheetOf(Styles.value("cxsbtnCancel")),
             styleSheetOf(Styles.value("cxsbtnCancelHover")),
             styleSheetOf(Styles.value("cxsbtnCancelDisabled")));
}
