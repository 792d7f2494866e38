#pragma once

#include <cstddef>
#include <memory>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <vector>

// JSON values as the web services exchange them: a tree of typed nodes, a parser and a generator.
// Text is UTF-8 with "." as decimal separator whatever the locale; strings are held as QString; a
// date is written as "\/Date(<seconds since 1970 UTC>000)\/".
//
// Ownership: a list or an object owns its children, a member owns its value. Operations that take
// a node take its ownership, also when they refuse it (the node is then freed). Raw pointers that
// are handed out stay owned by the tree.
//
// Values through GetValue/SetValue are QVariants: number as double, string as QString, boolean as
// bool, date as a QDateTime in local time (Qt::LocalTime) with the node's wall-clock date and time.
// SetValue of a date also takes a QDate (midnight), a number (a day count since 1899-12-30, see
// util/utc_dates.h) or a QDateTime of another time spec (converted to local time). A variant that
// cannot be converted leaves the node as it was.
//
// 8-bit text (StringAt, StringByName, the AddString functions) is ISO 8859-1, the character set of
// the databases.

namespace json_detail {
class Reader;
class Writer;
} // namespace json_detail

enum TpzJSONtype : int {
    jsBase = 0,
    jsNumber = 1,
    jsString = 2,
    jsBoolean = 3,
    jsNull = 4,
    jsList = 5,
    jsObject = 6,
    jsDate = 7,
};

class TpzJSONbase
{
public:
    TpzJSONbase();
    virtual ~TpzJSONbase();
    TpzJSONbase(const TpzJSONbase &) = delete;
    TpzJSONbase &operator=(const TpzJSONbase &) = delete;

    // Nodes come from free lists of their own (see json_value.cpp).
    static void *operator new(std::size_t size);
    static void operator delete(void *node, std::size_t size) noexcept;

    virtual QVariant GetValue() const;
    virtual void SetValue(const QVariant &value);
    virtual TpzJSONbase *GetChild(int index) const;
    virtual void SetChild(int index, std::unique_ptr<TpzJSONbase> node);
    virtual int GetCount() const;
    virtual TpzJSONbase *GetField(const QVariant &key) const;
    virtual int SelfType() const;
    virtual QString SelfTypeName() const;

protected:
    enum class Kind : unsigned char {
        Base,
        Number,
        String,
        Boolean,
        Null,
        Date,
        Member,
        List,
        Object,
    };
    explicit TpzJSONbase(Kind kind);

private:
    friend class json_detail::Writer;
    const Kind kind;
};

class TpzJSONnumber : public TpzJSONbase
{
public:
    explicit TpzJSONnumber(double value = 0.0);

    double Number() const { return value; }
    void SetNumber(double number) { value = number; }

    QVariant GetValue() const override;
    void SetValue(const QVariant &variant) override;
    int SelfType() const override;
    QString SelfTypeName() const override;

private:
    double value;
};

class TpzJSONstring : public TpzJSONbase
{
public:
    explicit TpzJSONstring(QString text = {});
    static std::unique_ptr<TpzJSONstring> NewFrom(const QString &text);

    const QString &Text() const { return text; }
    void SetText(const QString &newText) { text = newText; }

    QVariant GetValue() const override;
    void SetValue(const QVariant &variant) override;
    int SelfType() const override;
    QString SelfTypeName() const override;

private:
    QString text;
};

class TpzJSONboolean : public TpzJSONbase
{
public:
    explicit TpzJSONboolean(bool value = false);

    bool Bool() const { return value; }
    void SetBool(bool newValue) { value = newValue; }

    QVariant GetValue() const override;
    void SetValue(const QVariant &variant) override;
    int SelfType() const override;
    QString SelfTypeName() const override;

private:
    bool value;
};

class TpzJSONnull : public TpzJSONbase
{
public:
    TpzJSONnull();

    int SelfType() const override;
    QString SelfTypeName() const override;
};

// A local date-time as a day count since 1899-12-30 with the time as the fraction.
class TpzJSONdate : public TpzJSONbase
{
public:
    explicit TpzJSONdate(double dateTime = 0.0);

    double DateTime() const { return value; }
    void SetDateTime(double dateTime) { value = dateTime; }

    QVariant GetValue() const override;
    void SetValue(const QVariant &variant) override;
    int SelfType() const override;
    QString SelfTypeName() const override;

private:
    double value;
};

// One member of an object: its name and the value it owns.
class TpzJSONobjectmethod : public TpzJSONbase
{
public:
    TpzJSONobjectmethod(QString name, std::unique_ptr<TpzJSONbase> value);
    ~TpzJSONobjectmethod() override;

    const QString &Name() const { return name; }
    TpzJSONbase *Value() const { return value.get(); }

private:
    QString name;
    std::unique_ptr<TpzJSONbase> value;
};

// The name index of an object: an AA tree from member name to member position. Inserting a name
// that is already there changes nothing, so a name finds its first member. The names themselves
// stay with their owner, which the tree asks for the name at a position.
class TpzBalTree
{
public:
    using NameOf = QStringView (*)(const void *owner, int position);
    TpzBalTree(const void *owner, NameOf nameOf);

    void Insert(QStringView name, int position);
    int Find(QStringView name) const; // -1 when absent
    void Clear();
    void Reserve(int count) { nodes.reserve(std::size_t(count) + 1); }
    int Count() const { return int(nodes.size()) - 1; }

private:
    struct Node
    {
        int position = 0;
        int level = 0;
        int left = 0;
        int right = 0;
    };
    int insert(int t, QStringView name, int position);
    int skew(int t);
    int split(int t);

    const void *owner;
    NameOf nameOf;
    std::vector<Node> nodes; // nodes[0] is the bottom sentinel of level 0
    int root = 0;
};

class TpzJSONcustomlist : public TpzJSONbase
{
public:
    ~TpzJSONcustomlist() override;

    TpzJSONbase *GetChild(int index) const override;
    void SetChild(int index, std::unique_ptr<TpzJSONbase> node) override;
    int GetCount() const override;
    TpzJSONbase *GetField(const QVariant &key) const override;

    virtual TpzJSONbase *ForEachElement(int index, QString &name) const;
    virtual int Add(std::unique_ptr<TpzJSONbase> node);
    virtual void Delete(int index);
    virtual int IndexOf(const TpzJSONbase *node) const;
    virtual int IntAt(int index) const;
    virtual QByteArray StringAt(int index) const;
    virtual QString WideStringAt(int index) const;
    virtual double DoubleAt(int index) const;
    virtual bool BoolAt(int index) const;

protected:
    explicit TpzJSONcustomlist(Kind kind);
    // The node that IntAt .. BoolAt read at index.
    virtual TpzJSONbase *ValueAt(int index) const;
    bool inRange(int index) const { return index >= 0 && index < int(children.size()); }

    std::vector<std::unique_ptr<TpzJSONbase>> children;

private:
    friend class json_detail::Reader;
    friend class json_detail::Writer;
};

class TpzJSONlist : public TpzJSONcustomlist
{
public:
    TpzJSONlist();

    int AddString(const QByteArray &text);

    int SelfType() const override;
    QString SelfTypeName() const override;
};

// Children are TpzJSONobjectmethod members in insertion order; Add and SetChild take members only.
class TpzJSONobject : public TpzJSONcustomlist
{
public:
    explicit TpzJSONobject(bool useHash = true);

    int AddNode(const QString &name, std::unique_ptr<TpzJSONbase> node);
    int AddString(const QString &name, const QByteArray &text);
    int AddInteger(const QString &name, int value);
    int AddBoolean(const QString &name, bool value);

    int IndexOfName(QStringView name) const;
    TpzJSONbase *FieldByName(QStringView name) const;
    QString NameAt(int index) const;
    TpzJSONbase *FieldAt(int index) const;
    int IntByName(QStringView name) const;
    QByteArray StringByName(QStringView name) const;
    bool BoolByName(QStringView name) const;

    void SetChild(int index, std::unique_ptr<TpzJSONbase> node) override;
    TpzJSONbase *GetField(const QVariant &key) const override;
    TpzJSONbase *ForEachElement(int index, QString &name) const override;
    int Add(std::unique_ptr<TpzJSONbase> node) override;
    void Delete(int index) override;
    int SelfType() const override;
    QString SelfTypeName() const override;

protected:
    TpzJSONbase *ValueAt(int index) const override;

private:
    friend class json_detail::Reader;
    TpzJSONobjectmethod *memberAt(int index) const;
    void appendMember(std::unique_ptr<TpzJSONobjectmethod> member);
    void rebuildIndex();

    bool useHash;
    TpzBalTree index;
};

class TpzJSON
{
public:
    TpzJSON() = delete;

    // The root node of the first value in text (UTF-8, optionally behind a byte-order mark), or
    // nullptr when the text holds no valid value. Never throws. Nesting deeper than MaxDepth lists
    // and objects is refused, so no input can exhaust the stack.
    static std::unique_ptr<TpzJSONbase> Parse(QByteArrayView text);
    // Compact UTF-8 text; empty for nullptr.
    static QByteArray ToText(const TpzJSONbase *node);

    static constexpr int MaxDepth = 1000;
};
