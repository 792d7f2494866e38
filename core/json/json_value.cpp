/*
 * Holds JSON as a tree of typed nodes, parses text into it and writes it back. TpzJSON::Parse
 * skips a byte order mark and lets a recursive Reader build the nodes; ToText walks a tree with a
 * Writer that fills one growing buffer. Lists own their children directly, while an object's
 * children are member nodes that pair a name with a value. An object can also keep a balanced tree
 * from names to child positions, which has to be rebuilt whenever positions or names change.
 * Reading a value of the wrong type or a missing index gives an empty default, not an error. Nodes
 * get their memory from per-thread free lists that trade batches with a locked depot.
 */
#include "core/json/json_value.h"

#include "util/utc_dates.h"
#include "util/variants.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <QDateTime>
#include <string>

namespace {

// Decides how an object's GetField reads its key: these types are a member name, other keys go on
// to the lookup by position.
bool isTextVariant(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray ||
           v.typeId() == QMetaType::QChar;
}

QString variantText(const QVariant &v)
{
    // One character per byte. QVariant's own conversion would decode the bytes as UTF-8 and change
    // those above 127.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray());
    return v.toString();
}

// Index from a numeric variant; -1 (out of every range) when it is not a usable number.
int variantIndex(const QVariant &v)
{
    // Halves round to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives
    // 4.
    const double d = std::nearbyint(v.toDouble());
    // Written as a negated range so that NaN, which fails both comparisons, is refused too;
    // converting such a value to int would be undefined.
    if (!(d >= 0 && d <= double(INT_MAX)))
        return -1;
    return int(d);
}

// The static cast rests on SelfType alone, so a class that answers jsNumber has to be a
// TpzJSONnumber. Null or another type gives null, which the typed getters turn into their
// defaults.
const TpzJSONnumber *asNumber(const TpzJSONbase *node)
{
    return node && node->SelfType() == jsNumber ? static_cast<const TpzJSONnumber *>(node)
                                                : nullptr;
}

const TpzJSONstring *asString(const TpzJSONbase *node)
{
    return node && node->SelfType() == jsString ? static_cast<const TpzJSONstring *>(node)
                                                : nullptr;
}

const TpzJSONboolean *asBoolean(const TpzJSONbase *node)
{
    return node && node->SelfType() == jsBoolean ? static_cast<const TpzJSONboolean *>(node)
                                                 : nullptr;
}

} // namespace

// --- node storage --------------------------------------------------------------------------------

// A parsed answer of a megabyte has some 300,000 nodes. From malloc they would fill its fast bins,
// and the first large free after them (the tree's own destruction) consolidates them all, which
// costs more than the parse. So nodes of up to 128 bytes come from free lists per size, kept per
// thread and exchanged in batches with one shared depot. Their memory is reused, never returned.
// Address-checking builds use plain new and delete so that node lifetimes stay checked.
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOP_JSON_ADDRESS_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ZOP_JSON_ADDRESS_CHECKED)
constexpr bool useNodeStore = false;
#else
constexpr bool useNodeStore = true;
#endif

// Class c serves chunks of (c + 1) * 16 bytes, so the eight classes run from 16 to 128 bytes.
constexpr std::size_t granule = 16;
constexpr std::size_t classCount = 8;
constexpr std::size_t blockBytes = 64 * 1024;
// Chunks moved per refill. The thresholds in operator delete are multiples of this.
constexpr std::size_t batch = 256;

// The link lies in the freed memory itself, so a chunk must be at least as big as a pointer and a
// node's contents are gone once it is freed.
struct FreeChunk
{
    FreeChunk *next;
};

// One free list per size class, shared by the threads. Both the heads and the links behind them
// may be touched only with the mutex held.
struct Depot
{
    std::mutex mutex;
    std::array<FreeChunk *, classCount> heads{};
};

Depot &depot()
{
    // Never destroyed: nodes may still be freed during static destruction.
    static Depot *shared = new Depot;
    return *shared;
}

// Plain data, so it stays usable while the thread ends.
struct ThreadLists
{
    FreeChunk *heads[classCount];
    std::size_t counts[classCount];
    // Set once the flush at thread exit has been registered.
    bool started;
    // Set by that flush. From then on the thread's lists stay empty and both operators work on the
    // depot directly.
    bool ended;
};
thread_local ThreadLists threadLists{};

// Moves what an ending thread still has on its lists to the depot, where other threads can take
// it; otherwise those chunks would be lost with the thread.
struct ThreadListsFlush
{
    ~ThreadListsFlush()
    {
        Depot &d = depot();
        std::lock_guard lock(d.mutex);
        for (std::size_t c = 0; c < classCount; ++c) {
            while (FreeChunk *chunk = threadLists.heads[c]) {
                threadLists.heads[c] = chunk->next;
                chunk->next = d.heads[c];
                d.heads[c] = chunk;
            }
            threadLists.counts[c] = 0;
        }
        // Nodes freed by later destructors of this thread must now bypass the lists, since no
        // second flush would collect them.
        threadLists.ended = true;
    }
};
thread_local ThreadListsFlush threadListsFlush;

// With the depot locked: a chain of up to count chunks of class c, carving a new block when the
// depot has none.
FreeChunk *takeFromDepot(Depot &d, std::size_t c, std::size_t count, std::size_t &taken)
{
    if (!d.heads[c]) {
        const std::size_t size = (c + 1) * granule;
        char *block = static_cast<char *>(::operator new(blockBytes));
        // Class 2, for example, has chunks of 48 bytes: 1365 of them fit in the 65536 bytes and
        // the last 16 bytes stay unused.
        for (std::size_t offset = 0; offset + size <= blockBytes; offset += size) {
            auto *chunk = reinterpret_cast<FreeChunk *>(block + offset);
            chunk->next = d.heads[c];
            d.heads[c] = chunk;
        }
    }
    // Cuts the chain off the front of the list. The list holds at least one chunk here, but may
    // hold fewer than count, so the caller must go by taken.
    FreeChunk *first = d.heads[c];
    FreeChunk *last = first;
    taken = 1;
    while (taken < count && last->next) {
        last = last->next;
        ++taken;
    }
    d.heads[c] = last->next;
    last->next = nullptr;
    return first;
}

// The calling thread's lists, with the flush registered on first use. Once the flush has run, the
// ended test keeps its destroyed object from being touched again.
ThreadLists &lists()
{
    ThreadLists &l = threadLists;
    if (!l.started && !l.ended) {
        (void)&threadListsFlush; // the first use registers the flush at thread exit
        l.started = true;
    }
    return l;
}

} // namespace

void *TpzJSONbase::operator new(std::size_t size)
{
    // Rounds up to a class: 40 bytes give 39 / 16 = 2, the 48-byte chunks; 128 bytes give class 7,
    // and 129 give 8, which goes to the plain operator new.
    const std::size_t c = size == 0 ? 0 : (size - 1) / granule;
    if (!useNodeStore || c >= classCount)
        return ::operator new(size);
    // The qualifier is needed because the local variable hides the function of the same name.
    ThreadLists &lists = ::lists();
    // The lock is taken only when the thread's own list is empty, so one refill serves up to 256
    // allocations.
    if (!lists.heads[c]) {
        Depot &d = depot();
        std::lock_guard lock(d.mutex);
        std::size_t taken = 0;
        // After the flush only a single chunk is taken, as there is no list left to hold the rest.
        FreeChunk *chain = takeFromDepot(d, c, lists.ended ? 1 : batch, taken);
        if (lists.ended)
            return chain;
        lists.heads[c] = chain;
        lists.counts[c] = taken;
    }
    FreeChunk *chunk = lists.heads[c];
    lists.heads[c] = chunk->next;
    --lists.counts[c];
    return chunk;
}

// The size must lead to the same class as it did in operator new: a chunk carries no record of its
// size, and on the wrong list it would be handed out for nodes that do not fit. A node may be
// freed by another thread than the one that made it; its chunk then joins the freeing thread's
// list.
void TpzJSONbase::operator delete(void *node, std::size_t size) noexcept
{
    if (!node)
        return;
    const std::size_t c = size == 0 ? 0 : (size - 1) / granule;
    if (!useNodeStore || c >= classCount) {
        ::operator delete(node);
        return;
    }
    auto *chunk = static_cast<FreeChunk *>(node);
    ThreadLists &lists = ::lists();
    if (lists.ended) {
        Depot &d = depot();
        std::lock_guard lock(d.mutex);
        chunk->next = d.heads[c];
        d.heads[c] = chunk;
        return;
    }
    chunk->next = lists.heads[c];
    lists.heads[c] = chunk;
    // At 1024 chunks the thread gives 512 to the depot and keeps 512, so alternating new and
    // delete around the limit does not take the lock each time.
    if (++lists.counts[c] < 4 * batch)
        return;
    // Hand half back, so that a thread that only frees does not hoard.
    FreeChunk *last = chunk;
    // 511 steps from the first chunk reach the 512th, the last one to be given away. The walk is
    // done before the lock is taken.
    for (std::size_t i = 1; i < 2 * batch; ++i)
        last = last->next;
    FreeChunk *keep = last->next;
    Depot &d = depot();
    std::lock_guard lock(d.mutex);
    last->next = d.heads[c];
    d.heads[c] = lists.heads[c];
    lists.heads[c] = keep;
    lists.counts[c] -= 2 * batch;
}

// --- nodes ---------------------------------------------------------------------------------------

TpzJSONbase::TpzJSONbase()
    : kind(Kind::Base)
{}

// The kind must name the class really being built, because Writer::write casts by it without a
// check.
TpzJSONbase::TpzJSONbase(Kind kind)
    : kind(kind)
{}

TpzJSONbase::~TpzJSONbase() = default;

// This and the following base methods are the answers of a node without the asked feature: no
// value, no children, no fields. Callers can therefore put these questions to a node without
// knowing its type.
QVariant TpzJSONbase::GetValue() const
{
    return {};
}

void TpzJSONbase::SetValue(const QVariant &) {}

TpzJSONbase *TpzJSONbase::GetChild(int) const
{
    return nullptr;
}

void TpzJSONbase::SetChild(int, std::unique_ptr<TpzJSONbase>) {}

int TpzJSONbase::GetCount() const
{
    return 0;
}

TpzJSONbase *TpzJSONbase::GetField(const QVariant &) const
{
    return nullptr;
}

int TpzJSONbase::SelfType() const
{
    return jsBase;
}

QString TpzJSONbase::SelfTypeName() const
{
    return QStringLiteral("jsBase");
}

TpzJSONnumber::TpzJSONnumber(double value)
    : TpzJSONbase(Kind::Number)
    , value(value)
{}

QVariant TpzJSONnumber::GetValue() const
{
    return value;
}

// A variant that does not convert to a number leaves the old value in place.
void TpzJSONnumber::SetValue(const QVariant &variant)
{
    bool ok = false;
    const double d = variant.toDouble(&ok);
    if (ok)
        value = d;
}

int TpzJSONnumber::SelfType() const
{
    return jsNumber;
}

QString TpzJSONnumber::SelfTypeName() const
{
    return QStringLiteral("jsNumber");
}

TpzJSONstring::TpzJSONstring(QString text)
    : TpzJSONbase(Kind::String)
    , text(std::move(text))
{}

std::unique_ptr<TpzJSONstring> TpzJSONstring::NewFrom(const QString &text)
{
    return std::make_unique<TpzJSONstring>(text);
}

QVariant TpzJSONstring::GetValue() const
{
    return text;
}

void TpzJSONstring::SetValue(const QVariant &variant)
{
    // Null or an unconvertible variant keeps the old text; it does not empty it.
    if (variant.isNull() || !variant.canConvert<QString>())
        return;
    text = variantText(variant);
}

int TpzJSONstring::SelfType() const
{
    return jsString;
}

QString TpzJSONstring::SelfTypeName() const
{
    return QStringLiteral("jsString");
}

TpzJSONboolean::TpzJSONboolean(bool value)
    : TpzJSONbase(Kind::Boolean)
    , value(value)
{}

QVariant TpzJSONboolean::GetValue() const
{
    return value;
}

void TpzJSONboolean::SetValue(const QVariant &variant)
{
    // Null keeps the old value instead of turning it into false.
    if (variant.isNull() || !variant.canConvert<bool>())
        return;
    value = variant.toBool();
}

int TpzJSONboolean::SelfType() const
{
    return jsBoolean;
}

QString TpzJSONboolean::SelfTypeName() const
{
    return QStringLiteral("jsBoolean");
}

TpzJSONnull::TpzJSONnull()
    : TpzJSONbase(Kind::Null)
{}

int TpzJSONnull::SelfType() const
{
    return jsNull;
}

QString TpzJSONnull::SelfTypeName() const
{
    return QStringLiteral("jsNull");
}

// The value is a count of days with the time as the fraction, in local time. The reader and the
// writer convert from and to UTC at the edge.
TpzJSONdate::TpzJSONdate(double dateTime)
    : TpzJSONbase(Kind::Date)
    , value(dateTime)
{}

QVariant TpzJSONdate::GetValue() const
{
    return UTCDates::ToQDateTime(value);
}

// Stores a local date and time from a number, a date or a date with time, tried in that order.
// Null, invalid or unconvertible input leaves the old value.
void TpzJSONdate::SetValue(const QVariant &variant)
{
    if (variant.isNull())
        return;
    // A number is taken as the day count itself, with no time zone conversion.
    if (isNumericVariant(variant)) {
        value = variant.toDouble();
        return;
    }
    // A plain date has no time zone, so it skips the conversion below, which could otherwise shift
    // it.
    if (variant.typeId() == QMetaType::QDate) {
        const QDate date = variant.toDate();
        if (date.isValid())
            value = UTCDates::FromQDate(date);
        return;
    }
    if (!variant.canConvert<QDateTime>())
        return;
    const QDateTime dateTime = variant.toDateTime();
    if (!dateTime.isValid())
        return;
    // Local times are stored as they stand. Other time specs go through UTC first, so that the
    // stored value is local whatever the input's zone was.
    if (dateTime.timeSpec() == Qt::LocalTime)
        value = UTCDates::FromQDateTime(dateTime);
    else
        value = UTCDates::UtcToLocal(UTCDates::FromQDateTime(dateTime.toUTC()));
}

int TpzJSONdate::SelfType() const
{
    return jsDate;
}

QString TpzJSONdate::SelfTypeName() const
{
    return QStringLiteral("jsDate");
}

TpzJSONobjectmethod::TpzJSONobjectmethod(QString name, std::unique_ptr<TpzJSONbase> value)
    : TpzJSONbase(Kind::Member)
    , name(std::move(name))
    , value(std::move(value))
{}

TpzJSONobjectmethod::~TpzJSONobjectmethod() = default;

// --- name index ----------------------------------------------------------------------------------

TpzBalTree::TpzBalTree(const void *owner, NameOf nameOf)
    : owner(owner)
    , nameOf(nameOf)
{
    // Slot 0 stands for "no child" and for an empty tree. Its level has to stay below the 1 of a
    // new leaf, or split would rotate around children that do not exist.
    nodes.emplace_back();
}

void TpzBalTree::Insert(QStringView name, int position)
{
    root = insert(root, name, position);
}

// Inserts below node t and returns the new root of that subtree, which the caller must store.
// Levels are restored on the way back up, by skew first and split second, as usual for an AA tree.
int TpzBalTree::insert(int t, QStringView name, int position)
{
    if (t == 0) {
        nodes.push_back(Node{position, 1, 0, 0});
        return int(nodes.size()) - 1;
    }
    const int c = name.compare(nameOf(owner, nodes[t].position), Qt::CaseSensitive);
    if (c < 0) {
        // The result goes through a local because the recursive call can grow nodes and move its
        // storage; no reference into nodes may be held across it.
        const int left = insert(nodes[t].left, name, position);
        nodes[t].left = left;
    } else if (c > 0) {
        const int right = insert(nodes[t].right, name, position);
        nodes[t].right = right;
    } else {
        // A name already present keeps its earlier position, so the first of several equal names
        // is the one found.
        return t;
    }
    return split(skew(t));
}

// Turns a left child of equal level into the parent by a right rotation. Links of equal level then
// point only to the right, which is the shape split expects.
int TpzBalTree::skew(int t)
{
    const int l = nodes[t].left;
    if (l != 0 && nodes[l].level == nodes[t].level) {
        nodes[t].left = nodes[l].right;
        nodes[l].right = t;
        return l;
    }
    return t;
}

// Two right links in a row on one level are too many: the middle node moves up a level and becomes
// the parent. For equal-level nodes 1, 2, 3 in a chain, 2 ends up above 1 and 3.
int TpzBalTree::split(int t)
{
    const int r = nodes[t].right;
    if (r != 0 && nodes[nodes[r].right].level == nodes[t].level) {
        nodes[t].right = nodes[r].left;
        nodes[r].left = t;
        ++nodes[r].level;
        return r;
    }
    return t;
}

// Gives the position of the name among the owner's children, or -1. Names are fetched from the
// owner during the search, so the positions must be current.
int TpzBalTree::Find(QStringView name) const
{
    int t = root;
    while (t != 0) {
        const int c = name.compare(nameOf(owner, nodes[t].position), Qt::CaseSensitive);
        if (c == 0)
            return nodes[t].position;
        t = c < 0 ? nodes[t].left : nodes[t].right;
    }
    return -1;
}

// Keeps slot 0, which the other methods rely on.
void TpzBalTree::Clear()
{
    nodes.resize(1);
    root = 0;
}

// --- lists and objects ---------------------------------------------------------------------------

TpzJSONcustomlist::TpzJSONcustomlist(Kind kind)
    : TpzJSONbase(kind)
{}

TpzJSONcustomlist::~TpzJSONcustomlist() = default;

TpzJSONbase *TpzJSONcustomlist::GetChild(int index) const
{
    return inRange(index) ? children[index].get() : nullptr;
}

// Replaces and frees the old child; an index out of range frees the new node instead. Null is
// accepted and leaves an empty slot, which the writer skips.
void TpzJSONcustomlist::SetChild(int index, std::unique_ptr<TpzJSONbase> node)
{
    if (inRange(index))
        children[index] = std::move(node);
}

int TpzJSONcustomlist::GetCount() const
{
    return int(children.size());
}

// Numeric keys are rounded to a position by variantIndex; its -1 for an unusable number falls out
// of range in GetChild and gives null.
TpzJSONbase *TpzJSONcustomlist::GetField(const QVariant &key) const
{
    return isNumericVariant(key) ? GetChild(variantIndex(key)) : nullptr;
}

TpzJSONbase *TpzJSONcustomlist::ForEachElement(int index, QString &name) const
{
    if (!inRange(index)) {
        name.clear();
        return nullptr;
    }
    name = QString::number(index);
    return children[index].get();
}

// Takes ownership and returns the new position, or -1 for null.
int TpzJSONcustomlist::Add(std::unique_ptr<TpzJSONbase> node)
{
    if (!node)
        return -1;
    children.push_back(std::move(node));
    return int(children.size()) - 1;
}

// Fills the gap with the last child, so nothing else has to move but the order changes: deleting
// index 1 of A, B, C, D leaves A, D, C.
void TpzJSONcustomlist::Delete(int index)
{
    if (!inRange(index))
        return;
    // Skipped for the last child, which would otherwise be moved onto itself.
    if (index != int(children.size()) - 1)
        children[index] = std::move(children.back());
    children.pop_back();
}

int TpzJSONcustomlist::IndexOf(const TpzJSONbase *node) const
{
    if (!node)
        return -1;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == node)
            return int(i);
    }
    return -1;
}

TpzJSONbase *TpzJSONcustomlist::ValueAt(int index) const
{
    return GetChild(index);
}

// Cuts the fraction off towards zero, so 2.9 gives 2 and -2.9 gives -2. Values beyond the int
// range are clamped, since converting them would be undefined; NaN and nodes that are no number
// give 0.
int TpzJSONcustomlist::IntAt(int index) const
{
    const TpzJSONnumber *number = asNumber(ValueAt(index));
    if (!number || std::isnan(number->Number()))
        return 0;
    const double d = std::trunc(number->Number());
    if (d <= double(INT_MIN))
        return INT_MIN;
    if (d >= double(INT_MAX))
        return INT_MAX;
    return int(d);
}

// Characters outside Latin-1 do not survive this; WideStringAt returns the full text.
QByteArray TpzJSONcustomlist::StringAt(int index) const
{
    const TpzJSONstring *string = asString(ValueAt(index));
    return string ? string->Text().toLatin1() : QByteArray();
}

QString TpzJSONcustomlist::WideStringAt(int index) const
{
    const TpzJSONstring *string = asString(ValueAt(index));
    return string ? string->Text() : QString();
}

double TpzJSONcustomlist::DoubleAt(int index) const
{
    const TpzJSONnumber *number = asNumber(ValueAt(index));
    return number ? number->Number() : 0.0;
}

// Only a real boolean node can give true: the number 1 or the text "true" gives false.
bool TpzJSONcustomlist::BoolAt(int index) const
{
    const TpzJSONboolean *boolean = asBoolean(ValueAt(index));
    return boolean && boolean->Bool();
}

TpzJSONlist::TpzJSONlist()
    : TpzJSONcustomlist(Kind::List)
{}

int TpzJSONlist::AddString(const QByteArray &text)
{
    return Add(std::make_unique<TpzJSONstring>(QString::fromLatin1(text)));
}

int TpzJSONlist::SelfType() const
{
    return jsList;
}

QString TpzJSONlist::SelfTypeName() const
{
    return QStringLiteral("jsList");
}

// The index stores this object's address and asks it for names by position, so the object must
// stay where it was built.
TpzJSONobject::TpzJSONobject(bool useHash)
    : TpzJSONcustomlist(Kind::Object)
    , useHash(useHash)
    , index(this, [](const void *owner, int position) -> QStringView {
        return static_cast<const TpzJSONobject *>(owner)->memberAt(position)->Name();
    })
{}

TpzJSONobjectmethod *TpzJSONobject::memberAt(int index) const
{
    // Add and SetChild admit members only, so every child is one.
    return inRange(index) ? static_cast<TpzJSONobjectmethod *>(children[index].get()) : nullptr;
}

// The index gets the position the member is about to take. Inserting compares only with names
// already indexed, so the member need not be in children yet.
void TpzJSONobject::appendMember(std::unique_ptr<TpzJSONobjectmethod> member)
{
    if (useHash)
        index.Insert(member->Name(), int(children.size()));
    children.push_back(std::move(member));
}

// Discards and refills the whole index, as a single change can shift a position or uncover a later
// member of the same name. Going from the front keeps the first of equal names in it.
void TpzJSONobject::rebuildIndex()
{
    if (!useHash)
        return;
    index.Clear();
    index.Reserve(int(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i)
        index.Insert(memberAt(int(i))->Name(), int(i));
}

// A null value is refused, but a name already in use is not: the new member is appended, and
// lookups by name still find the earlier one.
int TpzJSONobject::AddNode(const QString &name, std::unique_ptr<TpzJSONbase> node)
{
    if (!node)
        return -1;
    appendMember(std::make_unique<TpzJSONobjectmethod>(name, std::move(node)));
    return int(children.size()) - 1;
}

int TpzJSONobject::AddString(const QString &name, const QByteArray &text)
{
    return AddNode(name, std::make_unique<TpzJSONstring>(QString::fromLatin1(text)));
}

int TpzJSONobject::AddInteger(const QString &name, int value)
{
    return AddNode(name, std::make_unique<TpzJSONnumber>(value));
}

int TpzJSONobject::AddBoolean(const QString &name, bool value)
{
    return AddNode(name, std::make_unique<TpzJSONboolean>(value));
}

// Both ways give the first member of that name, or -1. Case matters.
int TpzJSONobject::IndexOfName(QStringView name) const
{
    if (useHash)
        return index.Find(name);
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (memberAt(int(i))->Name() == name)
            return int(i);
    }
    return -1;
}

TpzJSONbase *TpzJSONobject::FieldByName(QStringView name) const
{
    const TpzJSONobjectmethod *member = memberAt(IndexOfName(name));
    return member ? member->Value() : nullptr;
}

QString TpzJSONobject::NameAt(int index) const
{
    const TpzJSONobjectmethod *member = memberAt(index);
    return member ? member->Name() : QString();
}

// Goes through the name, so among members sharing a name the first one's value is returned, and a
// member with an empty name gives null. ForEachElement reads the member at the position itself.
TpzJSONbase *TpzJSONobject::FieldAt(int index) const
{
    const QString name = NameAt(index);
    return name.isEmpty() ? nullptr : FieldByName(name);
}

// An unknown name becomes index -1, for which IntAt gives 0; the text and boolean forms below give
// an empty text and false in the same way.
int TpzJSONobject::IntByName(QStringView name) const
{
    return IntAt(IndexOfName(name));
}

QByteArray TpzJSONobject::StringByName(QStringView name) const
{
    return StringAt(IndexOfName(name));
}

bool TpzJSONobject::BoolByName(QStringView name) const
{
    return BoolAt(IndexOfName(name));
}

void TpzJSONobject::SetChild(int index, std::unique_ptr<TpzJSONbase> node)
{
    // The cast also yields null for a null node. Refusing anything but members is what lets
    // memberAt cast without a check.
    if (!inRange(index) || !dynamic_cast<TpzJSONobjectmethod *>(node.get()))
        return;
    children[index] = std::move(node);
    // The new member may have another name, or uncover one that its predecessor had hidden.
    rebuildIndex();
}

TpzJSONbase *TpzJSONobject::GetField(const QVariant &key) const
{
    if (isTextVariant(key))
        return FieldByName(variantText(key));
    // With a numeric key the result is the member node itself, name and value together, not its
    // value.
    return TpzJSONcustomlist::GetField(key);
}

TpzJSONbase *TpzJSONobject::ForEachElement(int index, QString &name) const
{
    const TpzJSONobjectmethod *member = memberAt(index);
    if (!member) {
        name.clear();
        return nullptr;
    }
    name = member->Name();
    return member->Value();
}

// Accepts only member nodes; anything else is freed and reported as -1. Plain values go in through
// AddNode, which wraps them.
int TpzJSONobject::Add(std::unique_ptr<TpzJSONbase> node)
{
    if (!dynamic_cast<TpzJSONobjectmethod *>(node.get()))
        return -1;
    appendMember(
        std::unique_ptr<TpzJSONobjectmethod>(static_cast<TpzJSONobjectmethod *>(node.release())));
    return int(children.size()) - 1;
}

void TpzJSONobject::Delete(int index)
{
    if (!inRange(index))
        return;
    TpzJSONcustomlist::Delete(index);
    // The last member moved into the gap, so positions in the index are stale.
    rebuildIndex();
}

int TpzJSONobject::SelfType() const
{
    return jsObject;
}

QString TpzJSONobject::SelfTypeName() const
{
    return QStringLiteral("jsObject");
}

// Overridden so that the typed getters inherited from the list see the member's value instead of
// the member node.
TpzJSONbase *TpzJSONobject::ValueAt(int index) const
{
    return FieldAt(index);
}

// --- parser --------------------------------------------------------------------------------------

namespace json_detail {

// Recursive descent over a byte range that must outlive the reader. The parse methods start at p
// and leave it behind what they read; a null or false result makes the callers give up the whole
// parse, so p need not be restored.
class Reader
{
public:
    Reader(const char *begin, const char *end)
        : p(reinterpret_cast<const unsigned char *>(begin))
        , end(reinterpret_cast<const unsigned char *>(end))
    {}
    ~Reader()
    {
        // After a failed parse this frees the children of the containers still open. The storage
        // is kept for the thread's next parse unless a very large text has made it grow past 65536
        // entries.
        pending.clear();
        if (pending.capacity() > 65536)
            pending.shrink_to_fit();
    }

    std::unique_ptr<TpzJSONbase> parseValue();

private:
    // Counts all control bytes as white space, not just the four that JSON names.
    void skipWhite()
    {
        while (p < end && *p <= 32)
            ++p;
    }
    bool literal(const char *word, std::size_t length);
    std::unique_ptr<TpzJSONbase> parseNumber();
    std::unique_ptr<TpzJSONbase> parseDateOrString();
    bool parseString(QString &out, bool isName);
    bool unescape(const unsigned char *from, const unsigned char *to);
    QString nameFromUtf8(const unsigned char *s, std::size_t n);
    std::unique_ptr<TpzJSONbase> parseList();
    std::unique_ptr<TpzJSONbase> parseObject();

    // Moves the children parsed since base into exactly sized storage of the container.
    void takeChildren(TpzJSONcustomlist &list, std::size_t base);

    const unsigned char *p;
    const unsigned char *end;
    int depth = 0;
    std::string scratch;
    // Children of the open lists and objects, so that each container gets its storage in one
    // allocation instead of growing it.
    std::vector<std::unique_ptr<TpzJSONbase>> &pending = pendingStore();
    // One store per thread, emptied on each call. Two readers alive at once on a thread would
    // share it, so a reader has to finish before the next one starts.
    static std::vector<std::unique_ptr<TpzJSONbase>> &pendingStore()
    {
        thread_local std::vector<std::unique_ptr<TpzJSONbase>> store;
        store.clear();
        return store;
    }

    // Large answers repeat the same member names in every record; sharing one QString per name
    // saves an allocation and a decode per member.
    struct NameSlot
    {
        std::string bytes;
        QString name;
    };
    std::array<NameSlot, 64> names;
};

bool Reader::literal(const char *word, std::size_t length)
{
    // The length is tested first, so the comparison stays inside the text.
    if (std::size_t(end - p) < length || std::memcmp(p, word, length) != 0)
        return false;
    p += length;
    return true;
}

// The first byte after white space decides the type. Numbers may begin with a plus sign, which
// JSON itself does not allow.
std::unique_ptr<TpzJSONbase> Reader::parseValue()
{
    skipWhite();
    if (p >= end)
        return nullptr;
    switch (*p) {
    case 't':
        return literal("true", 4) ? std::make_unique<TpzJSONboolean>(true) : nullptr;
    case 'f':
        return literal("false", 5) ? std::make_unique<TpzJSONboolean>(false) : nullptr;
    case 'n':
        return literal("null", 4) ? std::make_unique<TpzJSONnull>() : nullptr;
    case '"':
        return parseDateOrString();
    case '[':
        return parseList();
    case '{':
        return parseObject();
    default:
        if (*p == '+' || *p == '-' || (*p >= '0' && *p <= '9'))
            return parseNumber();
        return nullptr;
    }
}

namespace {
inline bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

// Checks the shape by hand and leaves the conversion to from_chars. A digit is required after the
// sign, the point and the exponent mark, so "1." and "1e" fail, while leading zeros pass.
std::unique_ptr<TpzJSONbase> Reader::parseNumber()
{
    const unsigned char *start = p;
    const unsigned char *q = p;
    if (*q == '+' || *q == '-')
        ++q;
    const unsigned char *intStart = q;
    if (q >= end || !isDigit(*q))
        return nullptr;
    while (q < end && isDigit(*q))
        ++q;
    const unsigned char *intEnd = q;
    const unsigned char *fracStart = q;
    const unsigned char *fracEnd = q;
    if (q < end && *q == '.') {
        ++q;
        if (q >= end || !isDigit(*q))
            return nullptr;
        fracStart = q;
        while (q < end && isDigit(*q))
            ++q;
        fracEnd = q;
    }
    long exponent = 0;
    if (q < end && (*q == 'e' || *q == 'E')) {
        ++q;
        bool negative = false;
        if (q < end && (*q == '+' || *q == '-')) {
            negative = *q == '-';
            ++q;
        }
        if (q >= end || !isDigit(*q))
            return nullptr;
        while (q < end && isDigit(*q)) {
            // Stops accumulating once six digits are reached, so a long exponent cannot overflow.
            // The figure serves only to tell too large from too small below; from_chars reads the
            // text itself.
            if (exponent < 100000)
                exponent = exponent * 10 + (*q - '0');
            ++q;
        }
        if (negative)
            exponent = -exponent;
    }

    // from_chars takes a minus sign but no plus sign.
    const char *first = reinterpret_cast<const char *>(*start == '+' ? start + 1 : start);
    const char *last = reinterpret_cast<const char *>(q);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large fails the parse.
        const unsigned char *lead = intStart;
        // Estimates the decimal magnitude, as the error code does not tell overflow from
        // underflow. 1e400 gives 1 + 400 = 401 and fails; 1e-400 gives 1 - 400 = -399 and reads as
        // zero. With only zeros before the point, those after it count down: 0.001e400 gives 400 -
        // 2 = 398.
        while (lead < intEnd && *lead == '0')
            ++lead;
        long magnitude = 0;
        if (lead < intEnd) {
            magnitude = long(intEnd - lead) + exponent;
        } else {
            const unsigned char *f = fracStart;
            while (f < fracEnd && *f == '0')
                ++f;
            magnitude = exponent - long(f - fracStart);
        }
        if (magnitude > 0)
            return nullptr;
        value = *start == '-' ? -0.0 : 0.0;
    } else if (ec != std::errc() || ptr != last) {
        return nullptr;
    }
    p = q;
    return std::make_unique<TpzJSONnumber>(value);
}

std::unique_ptr<TpzJSONbase> Reader::parseDateOrString()
{
    // "\/Date(" + 13 characters + ")\/", the ten first of them being seconds.
    if (end - p >= 25 && std::memcmp(p, "\"\\/Date(", 8) == 0 &&
        std::memcmp(p + 21, ")\\/\"", 4) == 0) {
        // Of the 13 characters the last three, the milliseconds, are not looked at. A sign takes
        // one of the ten places for seconds, leaving nine digits.
        const unsigned char *s = p + 8;
        const unsigned char *e = s + 10;
        bool negative = false;
        if (*s == '-' || *s == '+') {
            negative = *s == '-';
            ++s;
        }
        qint64 seconds = 0;
        bool digits = s < e;
        for (; digits && s < e; ++s) {
            digits = isDigit(*s);
            seconds = seconds * 10 + (*s - '0');
        }
        // A text of the date's shape whose seconds are no number is only a text: it does not
        // fail the whole answer.
        if (digits) {
            if (negative)
                seconds = -seconds;
            // p moves only once the digits have passed; until then the text can still be read as a
            // string from its opening quote.
            p += 25;
            // 0000086400 seconds are 86400 / 86400 = 1 day after the epoch, which is then moved to
            // local time.
            const double utc = UTCDates::UnixEpochDays + double(seconds) / 86400.0;
            return std::make_unique<TpzJSONdate>(UTCDates::UtcToLocal(utc));
        }
    }
    QString text;
    if (!parseString(text, false))
        return nullptr;
    return std::make_unique<TpzJSONstring>(std::move(text));
}

// Starts at the opening quote and ends behind the closing one. It first looks for the end of the
// text and notes whether there is an escape; only then is anything decoded.
bool Reader::parseString(QString &out, bool isName)
{
    const unsigned char *s = p + 1;
    const unsigned char *q = s;
    bool escaped = false;
    for (;;) {
        while (q < end && *q != '"' && *q != '\\')
            ++q;
        if (q >= end)
            return false;
        if (*q == '"')
            break;
        if (end - q < 2)
            return false;
        // Stepping over the character behind the backslash keeps an escaped quote from ending the
        // text.
        escaped = true;
        q += 2;
    }
    // Without escapes the bytes are decoded straight from the input, and names go through the
    // shared slots. Escaped text takes the detour over scratch.
    if (!escaped) {
        out = isName ? nameFromUtf8(s, std::size_t(q - s))
                     : QString::fromUtf8(reinterpret_cast<const char *>(s), q - s);
    } else {
        if (!unescape(s, q))
            return false;
        out = QString::fromUtf8(scratch.data(), qsizetype(scratch.size()));
    }
    p = q + 1;
    return true;
}

QString Reader::nameFromUtf8(const unsigned char *s, std::size_t n)
{
    const char *chars = reinterpret_cast<const char *>(s);
    // Long names are decoded afresh and take no slot.
    if (n > 40)
        return QString::fromUtf8(chars, qsizetype(n));
    std::size_t hash = 2166136261u;
    for (std::size_t i = 0; i < n; ++i)
        hash = (hash ^ s[i]) * 16777619u;
    // The hash only picks one of 64 slots. The bytes are compared in full afterwards, so a
    // collision replaces the slot's name and costs a decode but cannot return a wrong one.
    NameSlot &slot = names[(hash ^ (hash >> 7)) % names.size()];
    if (slot.bytes.size() != n || std::memcmp(slot.bytes.data(), chars, n) != 0) {
        slot.bytes.assign(chars, n);
        slot.name = QString::fromUtf8(chars, qsizetype(n));
    }
    return slot.name;
}

namespace {

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads four hex digits, which the caller must have made sure exist; "00e9" gives 14 * 16 + 9 =
// 233. A character that is no hex digit gives -1.
int hex4(const unsigned char *s)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = hexValue(s[i]);
        if (h < 0)
            return -1;
        value = value * 16 + h;
    }
    return value;
}

// Appends one code point in one to four bytes. U+20AC takes the third branch and becomes E2 82 AC.
void appendUtf8(std::string &out, unsigned int cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

// Writes the text between the quotes to scratch with its escapes resolved, still as UTF-8. Runs
// without a backslash are copied whole. scratch holds the result only until the next call, so
// parseString decodes it at once.
bool Reader::unescape(const unsigned char *from, const unsigned char *to)
{
    scratch.clear();
    const unsigned char *r = from;
    while (r < to) {
        const auto *slash = static_cast<const unsigned char *>(std::memchr(r, '\\', to - r));
        if (!slash) {
            scratch.append(reinterpret_cast<const char *>(r), to - r);
            break;
        }
        scratch.append(reinterpret_cast<const char *>(r), slash - r);
        // The closing-quote search skipped the character after every backslash, so it exists.
        const unsigned char e = slash[1];
        r = slash + 2;
        switch (e) {
        case '"':
        case '\'':
        case '/':
        case '\\':
            scratch.push_back(char(e));
            break;
        case 'b':
            scratch.push_back('\b');
            break;
        case 'f':
            scratch.push_back('\f');
            break;
        case 'n':
            scratch.push_back('\n');
            break;
        case 'r':
            scratch.push_back('\r');
            break;
        case 't':
            scratch.push_back('\t');
            break;
        case 'u': {
            // The four digits must lie before the closing quote.
            if (to - r < 4)
                return false;
            unsigned int cp = unsigned(hex4(r));
            if (int(cp) < 0)
                return false;
            r += 4;
            // A surrogate pair escaped as two \u forms is one character.
            if (cp >= 0xD800 && cp <= 0xDBFF && to - r >= 6 && r[0] == '\\' && r[1] == 'u') {
                const int low = hex4(r + 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + unsigned(low - 0xDC00);
                    r += 6;
                }
            }
            appendUtf8(scratch, cp);
            break;
        }
        default:
            break; // an unknown escape is dropped with its backslash
        }
    }
    return true;
}

// pending works as a stack: an inner container has taken its children off before the outer one
// adds the next, so what lies from base to the end belongs to this list. The children are set
// directly, not through Add, so an object has to build its index afterwards.
void Reader::takeChildren(TpzJSONcustomlist &list, std::size_t base)
{
    list.children.assign(std::make_move_iterator(pending.begin() + std::ptrdiff_t(base)),
                         std::make_move_iterator(pending.end()));
    pending.resize(base);
}

std::unique_ptr<TpzJSONbase> Reader::parseList()
{
    // Limits the recursion, and with it the stack a deeply nested text can use. depth is lowered
    // only on success, as a failure ends the whole parse.
    if (++depth > TpzJSON::MaxDepth)
        return nullptr;
    ++p;
    const std::size_t base = pending.size();
    for (;;) {
        skipWhite();
        if (p >= end)
            return nullptr;
        if (*p == ']') {
            ++p;
            --depth;
            auto list = std::make_unique<TpzJSONlist>();
            takeChildren(*list, base);
            return list;
        }
        // No value starts with "]", so a value that fails here leaves no "]" to close the list.
        std::unique_ptr<TpzJSONbase> value = parseValue();
        if (!value)
            return nullptr;
        pending.push_back(std::move(value));
        skipWhite();
        // The comma is optional and one may stand before the bracket, so "[1 2]" and "[1,]" are
        // read. "[1,,2]" fails, because no value starts with a comma.
        if (p < end && *p == ',')
            ++p;
    }
}

std::unique_ptr<TpzJSONbase> Reader::parseObject()
{
    if (++depth > TpzJSON::MaxDepth)
        return nullptr;
    ++p;
    const std::size_t base = pending.size();
    for (;;) {
        skipWhite();
        if (p >= end)
            return nullptr;
        if (*p == '}') {
            ++p;
            --depth;
            auto object = std::make_unique<TpzJSONobject>(true);
            takeChildren(*object, base);
            // Needed before the object is handed out, since takeChildren does not touch the index
            // and lookups by name would find nothing.
            object->rebuildIndex();
            return object;
        }
        if (*p != '"')
            return nullptr;
        QString name;
        if (!parseString(name, true))
            return nullptr;
        skipWhite();
        if (p >= end || *p != ':')
            return nullptr;
        ++p;
        std::unique_ptr<TpzJSONbase> value = parseValue();
        if (!value)
            return nullptr;
        pending.push_back(std::make_unique<TpzJSONobjectmethod>(std::move(name), std::move(value)));
        skipWhite();
        // As in a list, a missing or a trailing comma is accepted.
        if (p < end && *p == ',')
            ++p;
    }
}

// --- generator -----------------------------------------------------------------------------------

class Writer
{
public:
    Writer()
    {
        // The buffer's size is its capacity here; pos tells how much of it is text.
        buffer.resize(Step);
        data = buffer.data();
    }

    void write(const TpzJSONbase *node);
    QByteArray finish()
    {
        // Cuts the buffer to the written part and gives it away, so the writer cannot be used
        // afterwards.
        buffer.resize(pos);
        return std::move(buffer);
    }

private:
    static constexpr qsizetype Step = 50000;

    // Makes room for n bytes and returns where to write; the caller must then advance pos by what
    // it used. With 50000 bytes and pos at 49990, asking for 32 grows the buffer to 100000.
    // Growing can move the buffer, so earlier pointers into it become invalid.
    char *reserve(qsizetype n)
    {
        if (pos + n > buffer.size()) {
            qsizetype capacity = buffer.size();
            while (capacity < pos + n)
                capacity += Step;
            buffer.resize(capacity);
            data = buffer.data();
        }
        return data + pos;
    }
    void put(const char *text, qsizetype n)
    {
        std::memcpy(reserve(n), text, std::size_t(n));
        pos += n;
    }
    void put(char c)
    {
        *reserve(1) = c;
        ++pos;
    }
    // Tells beforehand whether a child is skipped, so that writeChildren can place commas. It must
    // agree with write about members without a value.
    static bool writes(const TpzJSONbase *node)
    {
        return node && (node->kind != TpzJSONbase::Kind::Member ||
                        static_cast<const TpzJSONobjectmethod *>(node)->Value());
    }
    void writeChildren(const TpzJSONcustomlist *list, char open, char close);
    void writeNumber(double value);
    void writeDate(double local);
    void writeString(const QString &text);

    QByteArray buffer;
    char *data = nullptr;
    qsizetype pos = 0;
};

// Casts by the node's kind, without virtual calls. Lists and objects share one routine and differ
// only in their brackets, as a member writes its own name and colon.
void Writer::write(const TpzJSONbase *node)
{
    if (!node)
        return;
    switch (node->kind) {
    case TpzJSONbase::Kind::Base:
        return;
    case TpzJSONbase::Kind::Number:
        writeNumber(static_cast<const TpzJSONnumber *>(node)->Number());
        return;
    case TpzJSONbase::Kind::String:
        writeString(static_cast<const TpzJSONstring *>(node)->Text());
        return;
    case TpzJSONbase::Kind::Boolean:
        if (static_cast<const TpzJSONboolean *>(node)->Bool())
            put("true", 4);
        else
            put("false", 5);
        return;
    case TpzJSONbase::Kind::Null:
        put("null", 4);
        return;
    case TpzJSONbase::Kind::Date:
        writeDate(static_cast<const TpzJSONdate *>(node)->DateTime());
        return;
    case TpzJSONbase::Kind::Member: {
        const auto *member = static_cast<const TpzJSONobjectmethod *>(node);
        if (!member->Value())
            return;
        writeString(member->Name());
        put(':');
        write(member->Value());
        return;
    }
    case TpzJSONbase::Kind::List:
        writeChildren(static_cast<const TpzJSONcustomlist *>(node), '[', ']');
        return;
    case TpzJSONbase::Kind::Object:
        writeChildren(static_cast<const TpzJSONcustomlist *>(node), '{', '}');
        return;
    }
}

void Writer::writeChildren(const TpzJSONcustomlist *list, char open, char close)
{
    put(open);
    bool first = true;
    for (const std::unique_ptr<TpzJSONbase> &child : list->children) {
        // An empty slot writes nothing, its separator included, so the text stays valid JSON.
        if (!writes(child.get()))
            continue;
        if (!first)
            put(',');
        first = false;
        write(child.get());
    }
    put(close);
}

// The general format with 15 significant digits: fixed notation while the decimal exponent lies
// in -4..14, otherwise d.dddE[-]x with no plus sign and no leading zeros in the exponent.
void Writer::writeNumber(double value)
{
    if (!std::isfinite(value)) {
        put("null", 4); // NaN and infinities have no JSON form
        return;
    }
    // Catches negative zero as well, which is written without its sign.
    if (value == 0) {
        put('0');
        return;
    }
    // Enough for the longest form: sign, 15 digits, point, and either leading zeros or an exponent
    // take fewer than 25 characters.
    char *out = reserve(32);
    // Whole numbers below 1e15 have at most 15 digits and are written exactly, without the
    // rounding and trimming below.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        const auto r = std::to_chars(out, out + 32, static_cast<long long>(value));
        pos += r.ptr - out;
        return;
    }
    char sci[40];
    // One digit before the point and 14 after it give the 15 significant digits, already rounded:
    // 0.1 + 0.2 comes out as 3.00000000000000e-01 and ends as 0.3.
    const auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    const char *c = sci;
    const bool negative = *c == '-';
    if (negative)
        ++c;
    char digits[16];
    int count = 0;
    for (; c < r.ptr && *c != 'e'; ++c) {
        if (*c != '.')
            digits[count++] = *c;
    }
    int exponent = 0;
    // from_chars refuses a plus sign, so it is stepped over; a minus sign is kept.
    std::from_chars(c + 1 + (c[1] == '+'), r.ptr, exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;

    char *o = out;
    if (negative)
        *o++ = '-';
    if (exponent >= -4 && exponent <= 14) {
        if (exponent < 0) {
            *o++ = '0';
            *o++ = '.';
            // For 0.00012 the digits are 12 and the exponent is -4, so three zeros follow the
            // point.
            for (int i = -1; i > exponent; --i)
                *o++ = '0';
            for (int i = 0; i < count; ++i)
                *o++ = digits[i];
        } else {
            // 1234.5 has digits 12345 and exponent 3: four digits go before the point and the rest
            // behind it. Padding with zeros is needed when rounding leaves fewer digits, as when
            // 99999999999999.96 becomes 1 with exponent 14.
            for (int i = 0; i <= exponent; ++i)
                *o++ = i < count ? digits[i] : '0';
            if (count > exponent + 1) {
                *o++ = '.';
                for (int i = exponent + 1; i < count; ++i)
                    *o++ = digits[i];
            }
        }
    } else {
        *o++ = digits[0];
        if (count > 1) {
            *o++ = '.';
            for (int i = 1; i < count; ++i)
                *o++ = digits[i];
        }
        *o++ = 'E';
        o = std::to_chars(o, out + 32, exponent).ptr;
    }
    pos += o - out;
}

void Writer::writeDate(double local)
{
    // The stored day count is local while the text carries UTC seconds since the epoch, the
    // reverse of what the reader does. A value that is not finite or is far out of range is
    // written as the epoch itself.
    const double seconds = (UTCDates::LocalToUtc(local) - UTCDates::UnixEpochDays) * 86400.0;
    // std::nearbyint rounds half to even in the default rounding mode, as the services expect.
    const long long whole = std::isfinite(seconds) && std::fabs(seconds) < 9e15
                                ? static_cast<long long>(std::nearbyint(seconds))
                                : 0;
    char *out = reserve(48);
    char *o = out;
    std::memcpy(o, "\"\\/Date(", 8);
    o += 8;
    // The reader takes exactly ten characters of seconds: leading zeros keep a date before
    // September 2001 (or a negative one after 1938) in that shape, so it reads back as a date.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, whole < 0 ? -whole : whole);
    // The minus sign uses one of the ten places: 86400 is written as 0000086400 and -86400 as
    // -000086400.
    const int width = whole < 0 ? 9 : 10;
    if (whole < 0)
        *o++ = '-';
    for (auto k = r.ptr - digits; k < width; ++k)
        *o++ = '0';
    std::memcpy(o, digits, std::size_t(r.ptr - digits));
    o += r.ptr - digits;
    // The milliseconds are written as zeros, since the value was rounded to whole seconds.
    std::memcpy(o, "000)\\/\"", 7);
    o += 7;
    pos += o - out;
}

namespace {

// For each ASCII byte: 0 = written as it is, 'u' = \u00XX, otherwise the letter after a backslash.
constexpr std::array<char, 128> escapes = [] {
    std::array<char, 128> table{};
    // The other control characters have no short form. Those that have one, and the quote, slash
    // and backslash, replace their entry below.
    for (int c = 0; c < 32; ++c)
        table[c] = 'u';
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    // Escaping the slash gives date-like texts the very shape that the reader matches, which is
    // why writeString treats their first slash differently.
    table['/'] = '/';
    table['\\'] = '\\';
    return table;
}();

constexpr char hexDigits[] = "0123456789ABCDEF";

} // namespace

void Writer::writeString(const QString &text)
{
    const char16_t *u = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    put('"');
    // A text that begins as a date does ("/Date(") would read back as a date: its first slash is
    // written in the form that the date's shape does not match.
    qsizetype i = 0;
    if (text.startsWith(QLatin1String("/Date("))) {
        put("\\u002F", 6);
        i = 1;
    }
    // Worst case six bytes per unit (\u00XX); reserving per chunk keeps a long text from
    // growing the buffer far beyond what it writes.
    constexpr qsizetype Chunk = 4096;
    while (i < n) {
        const qsizetype stop = std::min(n, i + Chunk);
        // The extra four bytes leave room beyond the six per unit; a surrogate pair starting at
        // the end of a chunk needs only four for its first unit's six.
        char *out = reserve((stop - i) * 6 + 4);
        char *o = out;
        for (; i < stop; ++i) {
            const char16_t c = u[i];
            if (c < 0x80) {
                const char e = escapes[c];
                if (!e) {
                    *o++ = char(c);
                } else if (e == 'u') {
                    *o++ = '\\';
                    *o++ = 'u';
                    *o++ = '0';
                    *o++ = '0';
                    *o++ = hexDigits[c >> 4];
                    *o++ = hexDigits[c & 0xF];
                } else {
                    *o++ = '\\';
                    *o++ = e;
                }
            } else if (c < 0x800) {
                *o++ = char(0xC0 | (c >> 6));
                *o++ = char(0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                // The second half is looked for up to n, not up to stop, so a pair that straddles
                // two chunks is still joined. The next chunk then begins one unit later.
                if (c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
                    const char32_t cp =
                        0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(u[i + 1]) - 0xDC00);
                    *o++ = char(0xF0 | (cp >> 18));
                    *o++ = char(0x80 | ((cp >> 12) & 0x3F));
                    *o++ = char(0x80 | ((cp >> 6) & 0x3F));
                    *o++ = char(0x80 | (cp & 0x3F));
                    // The second half has been written as part of this character.
                    ++i;
                } else {
                    // A lone surrogate has no UTF-8 form: the replacement character.
                    *o++ = char(0xEF);
                    *o++ = char(0xBF);
                    *o++ = char(0xBD);
                }
            } else {
                *o++ = char(0xE0 | (c >> 12));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
            }
        }
        pos += o - out;
    }
    put('"');
}

} // namespace json_detail

// --- entry points --------------------------------------------------------------------------------

std::unique_ptr<TpzJSONbase> TpzJSON::Parse(QByteArrayView text)
{
    // Exceptions, such as one for exhausted memory, end here as null, the same answer as for
    // malformed or empty text.
    try {
        const char *begin = text.data();
        const char *end = begin + text.size();
        if (text.isEmpty())
            return nullptr;
        // Skips a UTF-8 byte order mark, which parseValue would refuse as the start of a value.
        if (text.size() >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0)
            begin += 3;
        json_detail::Reader reader(begin, end);
        // Reads one value and does not look at what follows it.
        return reader.parseValue();
    } catch (...) {
        return nullptr;
    }
}

// The node stays the caller's. Null gives an empty array, whereas a null node gives the text null.
QByteArray TpzJSON::ToText(const TpzJSONbase *node)
{
    if (!node)
        return {};
    json_detail::Writer writer;
    writer.write(node);
    return writer.finish();
}
