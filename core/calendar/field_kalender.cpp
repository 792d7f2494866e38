/*
 * Keeps a working copy of one row's day mask, a text with one digit per day, and answers date
 * questions from it. Table signals run into dataChanged, which reloads the copy; edits run the
 * other way, from SetDayType or Clear through Changed into the field. Both directions share mask,
 * and the writing flag keeps them apart. StartDate must hold a valid date before any day can be
 * found, because every lookup goes through IndexOf.
 */
#include "core/calendar/field_kalender.h"

#include "core/memtable/memtable.h"

#include <cmath>

TFieldKalender::TFieldKalender(QObject *owner)
    : QObject(owner)
{}

TFieldKalender::~TFieldKalender()
{
    for (const auto &c : connections)
        disconnect(c);
}

void TFieldKalender::SetDataSet(memtable::MemTable *newTable)
{
    // The old connections go first; otherwise an earlier table would still trigger reloads, and
    // binding the same table twice would run dataChanged twice per signal.
    for (const auto &c : connections)
        disconnect(c);
    connections.clear();
    table = newTable;
    connectTable();
    dataChanged();
}

void TFieldKalender::SetDataField(const QString &name)
{
    field = name;
    dataChanged();
}

void TFieldKalender::connectTable()
{
    if (!table)
        return;
    const auto changed = [this] { dataChanged(); };
    connections << connect(table, &memtable::MemTable::reset, this, changed)
                << connect(table, &memtable::MemTable::currentChanged, this, changed)
                << connect(table, &memtable::MemTable::rowChanged, this, changed);
}

bool TFieldKalender::Bound() const
{
    if (!table || !table->active() || table->fieldIndex(field) < 0)
        return false;
    // A row in Edit or Insert state counts as bound even while the table reports that it is empty.
    const bool editing = table->state() == memtable::MemTable::State::Edit ||
                         table->state() == memtable::MemTable::State::Insert;
    return editing || !table->isEmpty();
}

void TFieldKalender::dataChanged()
{
    // Signals that arrive while Changed stores mask are skipped, so the object's own write neither
    // reloads the copy nor calls OnChangeRecord.
    if (writing)
        return;
    if (!Bound()) {
        mask.clear();
    } else {
        mask = table->fieldValue(field).toString();
        // An empty field becomes 366 zeros, which are also written to the row, so merely moving to
        // such a row can put it into edit mode.
        if (mask.isEmpty())
            Clear();
    }
    if (OnChangeRecord)
        OnChangeRecord(*this);
}

int TFieldKalender::IndexOf(const QDateTime &date) const
{
    if (!StartDate.isValid() || !date.isValid())
        return 0;
    const double days =
        double(StartDate.daysTo(date.date())) + date.time().msecsSinceStartOfDay() / 86400000.0;
    // Noon on the start date gives 0.5 + 1 = 1.5 and rounds to 2; noon a day later gives 2.5 and
    // also rounds to 2.
    const double index = std::nearbyint(days + 1.0); // the default rounding: half to even
    return index < 1 || index > MaskLength ? 0 : int(index);
}

bool TFieldKalender::ensureLength(int index)
{
    // A mask too short for the index is replaced as a whole by zeros and written back, so a read
    // through GetDayType can change the row too.
    if (mask.size() < index)
        Clear();
    return mask.size() >= index;
}

quint8 TFieldKalender::GetDayType(const QDateTime &date)
{
    if (!Bound())
        return 0;
    const int index = IndexOf(date);
    if (index == 0 || !ensureLength(index))
        return 0;
    return quint8(mask.at(index - 1).unicode() - u'0');
}

void TFieldKalender::SetDayType(quint8 dayType, const QDateTime &date)
{
    try {
        if (!Bound())
            return;
        const int index = IndexOf(date);
        if (index == 0 || !ensureLength(index))
            return;
        const QChar digit(u'0' + dayType);
        if (mask.at(index - 1) == digit)
            return;
        // Edit mode comes before the change to mask: if edit() raises, the digit stays as it was,
        // and a reload during edit() cannot wipe out the new one.
        if (table->state() == memtable::MemTable::State::Browse)
            table->edit();
        mask[index - 1] = digit;
        Changed();
    } catch (const std::exception &) {
        // A row that cannot be edited keeps its stored mask; the next data change reloads it.
    }
}

void TFieldKalender::Clear()
{
    mask = QString(MaskLength, u'0');
    Changed();
}

void TFieldKalender::Changed()
{
    if (!Bound())
        return;
    try {
        if (table->state() == memtable::MemTable::State::Browse)
            table->edit();
        writing = true;
        table->setFieldValue(field, mask);
        writing = false;
    } catch (const std::exception &) {
        writing = false;
    }
}

int TFieldKalender::countOf(const QDate &from, const QDate &to, quint16 typeBits)
{
    int count = 0;
    QDate day = from;
    do {
        const quint8 type = GetDayType(day);
        // The type picks one bit: 0b111 accepts types 0, 1 and 2, since type 2 tests 1 << 2 = 4.
        // The limit of 16 keeps the shift inside typeBits when the mask holds something other than
        // a digit.
        if (type < 16 && (typeBits & (1u << type)))
            ++count;
        day = day.addDays(1);
    } while (day <= to);
    return count;
}

int TFieldKalender::CountSkemadage(const QDate &from, const QDate &to)
{
    return countOf(from, to, 1u << 0);
}
int TFieldKalender::CountSkemafriDage(const QDate &from, const QDate &to)
{
    return countOf(from, to, 1u << 1);
}
int TFieldKalender::CountElevdage(const QDate &from, const QDate &to)
{
    return countOf(from, to, 0b11);
}
int TFieldKalender::CountSkoledage(const QDate &from, const QDate &to)
{
    return countOf(from, to, 0b111);
}
int TFieldKalender::CountElevfriDage(const QDate &from, const QDate &to)
{
    return countOf(from, to, 1u << 2);
}
int TFieldKalender::CountLaererdage(const QDate &from, const QDate &to)
{
    return countOf(from, to, 1u << 3);
}
int TFieldKalender::CountFeriedage(const QDate &from, const QDate &to)
{
    return countOf(from, to, 1u << 4);
}
int TFieldKalender::CountWeekenddage(const QDate &from, const QDate &to)
{
    return countOf(from, to, 1u << 5);
}
int TFieldKalender::CountSoegnehelligdage(const QDate &from, const QDate &to)
{
    return countOf(from, to, 1u << 6);
}

QString TFieldKalender::DayTypeText(int dayType)
{
    static const char *const texts[] = {"Normal skemadag", "Skemafri", "Elevfri",       "Lærerdag",
                                        "Ferie",           "Weekend",  "Søgnehelligdag"};
    return dayType >= 0 && dayType < 7 ? QString::fromUtf8(texts[dayType]) : QString();
}

memtable::MemTable *TFieldKalender::DataSet() const
{
    return table.data();
}
