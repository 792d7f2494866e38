#pragma once

#include <memory>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TpzJSONlist;
class TpzJSONobject;

// A GELF 1.1 record: the standard members, then what a subclass adds in AddFields.
class TGelfFormat
{
public:
    TGelfFormat(const QString &ShortMessage, const QString &FullMessage, int Level);
    virtual ~TGelfFormat();

    QString ShortMessage;
    QString FullMessage;
    QString Host; // never set: the service fills in the sender
    int Level = 0;
    QString Version = QStringLiteral("1.1");

    // Compact JSON text (UTF-8); the record is left as it was.
    QByteArray ToJSON() const;

protected:
    virtual void AddFields(TpzJSONobject &Json) const;
};

// The identity members of our records, the institution codes and the extra fields.
class TBrenvikGelfFormat : public TGelfFormat
{
public:
    TBrenvikGelfFormat(const QString &ShortMessage, const QString &FullMessage, int Level,
                       int ActorId, const QString &ActorContext, const QString &AppName,
                       const QString &Customer, const QString &AppVersion, const QString &TraceId);

    int ActorId = 0;
    QString ActorContext;
    QString AppName;
    QStringList InstitutionCodes;
    QString Customer;
    QString AppVersion;
    QString TraceId;
    QList<QPair<QString, QString>> ExtraFields; // in the order first set

    void AddInstitutionCode(int Code);
    // Raises std::invalid_argument for an entry that is not a whole number; entries before it
    // stay added.
    void AddInstitutionCodes(const QStringList &Codes);
    // An existing name keeps its place; an empty value removes the field. Names that would carry
    // a password, a key or a token are refused, so no secret reaches the log.
    void AddField(const QString &Name, const QString &Value);
    void AddIntField(const QString &Name, int Value);
    void AddBoolField(const QString &Name, bool Value);
    QString FieldValue(const QString &Name) const;

protected:
    void AddFields(TpzJSONobject &Json) const override;
};

// The non-empty texts of values, each once, in order of first appearance.
std::unique_ptr<TpzJSONlist> DistinctJsonStrings(const QStringList &values);
void AddInstitutionCodesDelimited(TBrenvikGelfFormat &Record, const QString &Text, QChar Delimiter);

class TAccessLogFormat : public TBrenvikGelfFormat
{
public:
    TAccessLogFormat(const QString &ShortMessage, const QString &FullMessage, int ActorId,
                     const QString &ActorContext, const QString &AppName, const QString &Customer,
                     const QString &AppVersion, const QString &TraceId);
};

class TAuditLogFormat : public TBrenvikGelfFormat
{
public:
    TAuditLogFormat(const QString &ShortMessage, const QString &FullMessage, int ActorId,
                    const QString &ActorContext, const QString &AppName, const QString &Customer,
                    const QString &AppVersion, const QString &TraceId);
};

class TApplicationLogFormat : public TBrenvikGelfFormat
{
public:
    TApplicationLogFormat(const QString &ShortMessage, const QString &FullMessage, int ActorId,
                          const QString &ActorContext, const QString &AppName,
                          const QString &Customer, const QString &AppVersion,
                          const QString &TraceId);
};

// The record of an access to personal data: the CPR numbers concerned and the search criteria.
class TParagraf19LogFormat : public TBrenvikGelfFormat
{
public:
    TParagraf19LogFormat(const QString &ShortMessage, const QString &FullMessage, int ActorId,
                         const QString &ActorContext, const QString &AppName,
                         const QString &Customer, const QString &AppVersion,
                         const QString &TraceId);

    QStringList Persons;
    QString Criteria;

    // Keeps the digits only, so "010203-1234" is stored as ten digits.
    void AddPerson(const QString &Cpr);
    void AddPersons(const QStringList &List);
    // Each part in the form of PersonText.
    void AddPersonsDelimited(const QString &Text, QChar Delimiter);
    void SetCriteria(const QString &Text) { Criteria = Text; }

protected:
    void AddFields(TpzJSONobject &Json) const override;
};

class TZopParagraf19LogFormat : public TParagraf19LogFormat
{
public:
    using TParagraf19LogFormat::TParagraf19LogFormat;

    // 0 Grid, 1 Udskrift, 2 Eksport, 3 Opslag, 4 Faneblad, 5 Søgning.
    void SetAccessKind(quint8 Kind);
    static QString AccessKindText(quint8 Kind);
};

class TZopAuditLogFormat : public TAuditLogFormat
{
public:
    using TAuditLogFormat::TAuditLogFormat;

    void SetValueBefore(const QString &Text) { AddField(QStringLiteral("ValueBefore"), Text); }
    void SetValueAfter(const QString &Text) { AddField(QStringLiteral("ValueAfter"), Text); }
};

// Who acts, for every record of the run.
class TUserContext
{
public:
    TUserContext(); // a new trace id for the run

    int GetActorId() const { return ActorId; }
    void SetActorId(int Value) { ActorId = Value; }
    QString GetActorContext() const { return ActorContext; }
    void SetActorContext(const QString &Value) { ActorContext = Value; }
    int GetCustomer() const { return Customer; }
    void SetCustomer(int Value) { Customer = Value; }
    QString GetUserName() const { return UserName; }
    void SetUserName(const QString &Value) { UserName = Value; }
    void SetInHouseAppAccess(int Value) { InHouseAppAccess = Value; }
    bool HasInHouseAppAccess() const { return InHouseAppAccess != 0; }
    QString GetTraceId() const { return TraceId; }

private:
    int InHouseAppAccess = 0;
    int ActorId = 0;
    QString ActorContext;
    int Customer = 0;
    QString TraceId;
    QString UserName;
};

// Which program and version is running.
class TApplicationContext
{
public:
    void SetVersion(int Major, int Minor, int Release);
    QString GetVersionText() const;
    void SetAppName(const QString &Value) { AppName = Value; }
    QString GetAppName() const { return AppName; }

private:
    int Major = 0, Minor = 0, Release = 0;
    QString AppName;
};

// The two process-wide contexts, made by the main window and freed with it; null outside that.
TUserContext *UserContext();
TApplicationContext *ApplicationContext();
void CreateLogContexts();
void FreeLogContexts();

// True for member names that would carry a password, a key or a token.
bool IsSecretLogName(const QString &Name);

// Delimited text: parts separated by Delimiter or blanks, double quotes group.
QStringList SplitDelimitedText(const QString &Text, QChar Delimiter);

// A CPR number as every §19 record names it, ten digits: "010203-1234" and "010203 1234" become
// "0102031234". Any other text (an id, a foreign number) stays as it is.
QString PersonText(const QString &Text);

// 0 "P19", 1 "Audit", 2 "Access", 3 "Application"; empty for any other kind.
QString LogTypeName(quint8 Kind);

// Ready records with the identity of the contexts, the institution code, "username" and
// "logtype"; null when a context is missing.
std::unique_ptr<TApplicationLogFormat> CreateApplicationLogFull(int InstitutionCode,
                                                                const QString &ShortMessage,
                                                                const QString &FullMessage);
std::unique_ptr<TZopAuditLogFormat>
CreateAuditLogFull(int InstitutionCode, const QString &ShortMessage, const QString &FullMessage);
std::unique_ptr<TZopParagraf19LogFormat> CreateParagraf19LogFull(int InstitutionCode,
                                                                 const QString &ShortMessage,
                                                                 const QString &FullMessage);
std::unique_ptr<TAccessLogFormat>
CreateAccessLogFull(int InstitutionCode, const QString &ShortMessage, const QString &FullMessage);
std::unique_ptr<TApplicationLogFormat> CreateApplicationLog(int InstitutionCode,
                                                            const QString &Message);
std::unique_ptr<TZopAuditLogFormat> CreateAuditLog(int InstitutionCode, const QString &Message);
std::unique_ptr<TZopParagraf19LogFormat> CreateParagraf19Log(int InstitutionCode,
                                                             const QString &Message);
std::unique_ptr<TAccessLogFormat> CreateAccessLog(int InstitutionCode, const QString &Message);
