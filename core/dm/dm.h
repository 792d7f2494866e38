#pragma once

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/form_settings.h"
#include "core/net/authentication_ticket.h"
#include "core/printdata/mem_data.h"

#include <functional>
#include <map>
#include <memory>
#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

class TAuthenticationBase;
class TPupilPrintData;
class TVindropConnect;

namespace db {
class Query;
}

// One colour style of the data module, used by windows by name.
struct TColourStyle
{
    QColor Color;
    QColor TextColor; // invalid: the widget's own
    bool Bold = false;
    QString FontName;
    int FontHeight = 0; // pixels; 0: the widget's own
};

// The program's central data module: the school database and the shared database, each with one
// read and one write transaction, the relay connections and sign-in tickets behind them, the
// error handler that rolls back on database errors, the shared look-ups and colour styles.
class TDM
{
public:
    TDM();
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // The one instance the program runs with; tests make their own.
    static TDM *Instance() { return current; }

    db::Database pFIBDatabase;
    db::Transaction pFIBTransactionRead;
    db::Transaction pFIBTransactionWrite;
    db::Database dbZOPShared;
    db::Transaction trZOPSharedRead;
    db::Transaction trZOPSharedWrite;
    // The distribution summary of the measure summaries: SKOLEKODE, SKOLENAVN and the pupils per
    // class level 0 to 10 in the columns "<level>_ANTAL_ELEVER" and the like; refilled before
    // each print.
    TMemData memElevFordelingsoversigt;

    // The error handler's options (all on); the unit of work switches the last two off for a while.
    struct ErrorHandlerOptions
    {
        bool Exceptions = true;
        bool LostConnect = true;
        bool CheckConstraints = true;
        bool ForeignKey = true;
        bool UniqueViolation = true;
    } pFibErrorHandler;

    QPointer<QObject> LastWarnedForm; // the window CheckDatabaseConnection last closed
    int SharedLogSessionId = -1;
    bool IsTestEnvironment = false;
    bool UseLocalWebApi = false;
    bool UseLocalZopApi = false;
    bool OldAbsence = false;
    bool OldGreenlandAbsence = false;
    bool UseLocalAuth = false;

    std::unique_ptr<TVindropConnect> SchoolConnection;
    std::unique_ptr<TVindropConnect> SharedConnection;
    int SharedAcquireCount = 0;
    bool SharedTicketObtained = false;
    TAuthenticationBase *Login =
        nullptr; // the start-up's sign-in object, kept for the second ticket
    TAuthenticationTicket AuthenticationTicketMain;
    TAuthenticationTicket AuthenticationTicketShared;
    int NameProtectionPersonId = -1;
    bool NameProtectionResult = false;

    // Shared look-ups on the school database (and dsluRettigheder on the shared one).
    db::DataSet dsluSkole, dsluLaerer, dsluFag, dsluPostnr, dsluSprog, dsluLande, dsluKommuner,
        dsluBefordringsKoder, dsluRettigheder;
    // The pupil types (ID, NAVN): four fixed kinds in the Greenland variant, else the school's
    // class types with a pupil designation, after an empty first row.
    db::DataSet memElevType;

    QHash<QString, TColourStyle> Styles; // by name: "cxsGridBackground", "cxsbtnDanger", ...

    // The school database, connected through the school relay when it is not.
    db::Database &GetConnectedDatabase();
    db::Database &GetDatabase() { return pFIBDatabase; }
    std::unique_ptr<db::Query> CreateReadQuery();
    // Generator names are program constants, never user input.
    int GetNextGeneratorValue(const QString &generatorName, db::Database *database = nullptr);
    void CloseConnections(bool keepSchool, bool keepShared);

    // The shared database by count: the first acquisition connects through a second ticket and
    // relay, the last release disconnects.
    db::Database &AcquireSharedDb();
    void ReleaseSharedDb();
    // Every user reaches the shared database with the same login, so the connecting acquisition
    // tells the database which user the attachment acts for (the shared ticket's user, proved by
    // the kept sign-in's password); the database refuses changes of users, their schools and
    // passwords from a client attachment that has not. False when the proof was refused or no
    // password is known: the attachment may then read, but change no user.
    bool IdentifySharedOperator();

    int AddSharedLogEntry(const QString &networkId, int eventTypeId, int unitId,
                          const QString &eventText);
    int AddSharedLog(int eventTypeId, const QString &eventText, int unitId);
    // Stores the new password's code through the database; returns the code.
    QString ChangePassword(int userId, const QString &newPassword);

    // Settings of the signed-in user and of the current school. Values are text: numbers in
    // decimal, dates "yyyymmdd". Each store runs in a short write transaction of its own, so a
    // setting never commits what a window has pending in pFIBTransactionWrite.
    QString GetUserSetting(const QString &keyName, const QString &defaultValue = {});
    // Several of the user's settings by one statement: the stored ones by key name.
    QHash<QString, QString> GetUserSettings(const QStringList &keyNames);
    void SetUserSetting(const QString &keyName, const QString &value);
    // Several of the user's settings in one short write transaction, by one prepared statement.
    void SetUserSettings(const QList<std::pair<QString, QString>> &settings);
    QDate GetUserSettingDate(const QString &keyName);
    void SetUserSettingDate(const QString &keyName, const QDate &date);
    // The date of a "yyyymmdd" text; defaultValue for a text of another length. Raises a Danish
    // error for eight characters that are no date.
    static QDate ParseSettingDate(const QString &text, const QDate &defaultValue = {});
    QString GetSchoolSetting(const QString &keyName);
    QString GetSchoolSettingOf(const QString &keyName, int schoolId);
    void SetSchoolSetting(const QString &keyName, const QString &value);
    void SetSchoolSettingInt(const QString &keyName, int value);
    void SetSchoolSettingDate(const QString &keyName, const QDate &date);
    QDate GetSchoolSettingDate(const QString &keyName, const QDate &defaultValue = {});

    // Single controls remember their state in the user's settings; their loaders are in
    // shell/dm_controls.h.

    // Window and grid layouts of the run, loaded after sign-in and saved at shut-down in the
    // user's TFORMSETTINGS row.
    TLayoutSettings Layouts;
    void LoadLayoutSettings();
    void SaveLayoutSettings();

    void RefreshLookups();
    // The style sheets of the danger and cancel buttons (shell/dm_controls.h applies them).
    QString DangerButtonStyleSheet() const;
    QString CancelButtonStyleSheet() const;
    // The look of an edit box whose secret content (phone number, protected address) is masked.
    QString HiddenStyleSheet() const;

    // Handlers of a lost connection of each database and of every database error.
    void pFIBDatabaseLostConnect();
    void dbZOPSharedLostConnect();
    void pFibErrorHandlerFIBErrorEvent(const EDBException &error);

    // What ends the program after a lost connection; tests replace it.
    std::function<void()> TerminateApplication;
    // Makes the relay connection of a ticket; tests replace it to connect without a relay.
    std::function<std::unique_ptr<TVindropConnect>(const TAuthenticationTicket &)> MakeConnection;

    // The print data that PupilPrintData() hands out; it is bound to this module's databases, so
    // it goes with the module.
    std::unique_ptr<TPupilPrintData> PupilPrintDataInstance;

private:
    void setUpLookups();
    void setUpStyles();
    void lostConnection(int which);
    QString loadSetting(const char *table, const char *ownerColumn, int owner,
                        const QString &keyName, const QString &defaultValue);
    QHash<QString, QString> loadSettings(const char *table, const char *ownerColumn, int owner,
                                         const QStringList &keyNames);
    // The settings' look-ups, prepared once for the module's life: each later one is a single
    // round trip on a school's line.
    db::Query &settingQuery(const char *table, const char *ownerColumn, int keys);
    std::map<QString, std::unique_ptr<db::Query>> settingQueries;
    void storeSetting(const char *table, const char *ownerColumn, int owner, const QString &keyName,
                      const QString &value);

    static TDM *current;
    db::ErrorHook previousHook;
};

// The data module the program runs with.
TDM &DM();

// One acquisition of the shared database for a scope, released also after an error.
class TSharedDbHold
{
public:
    explicit TSharedDbHold(TDM &dm = DM());
    ~TSharedDbHold();
    TSharedDbHold(const TSharedDbHold &) = delete;
    TSharedDbHold &operator=(const TSharedDbHold &) = delete;

    TDM &dm;
    db::Database &db;
};
