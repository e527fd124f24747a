/*
 * Holds the tasks as shared records and lets snapshots read them by bare address while the list
 * goes on changing. A record that leaves its slot while a snapshot is out goes to the pin's
 * retired records, which lives as long as the list or a snapshot holds it. Each path that changes
 * or drops a record therefore asks snapshotOut first, and that call also empties the pin once no
 * snapshot is left.
 */
#include "CoreZarnKit/upload/UploadTaskList.h"

#include <algorithm>
#include <atomic>

namespace czk {

UploadTaskList::UploadTaskList(const QList<UploadTaskState> &tasks)
{
    m_records.reserve(tasks.size());
    for (const UploadTaskState &task : tasks)
        m_records.append(std::make_shared<UploadTaskState>(task));
}

// The pin moves along with the records, since snapshots of the other list still read them; the
// other list gets a fresh pin and stays usable.
UploadTaskList::UploadTaskList(UploadTaskList &&other) noexcept
    : m_records(std::move(other.m_records)), m_pin(std::exchange(other.m_pin, std::make_shared<Pin>()))
{
}

UploadTaskList &UploadTaskList::operator=(const UploadTaskList &other)
{
    if (this != &other) {
        // Must come before the assignment, which could otherwise free records a snapshot still
        // points to. The list keeps its own pin.
        retireAll();
        m_records = other.m_records;
    }
    return *this;
}

UploadTaskList &UploadTaskList::operator=(UploadTaskList &&other) noexcept
{
    if (this != &other) {
        retireAll();
        m_records = std::move(other.m_records);
        m_pin = std::exchange(other.m_pin, std::make_shared<Pin>());
    }
    return *this;
}

void UploadTaskList::retireAll()
{
    // The pin takes a share of each record, so they outlive this list for as long as a snapshot
    // holds the pin.
    if (!m_pin || !snapshotOut())
        return;
    m_pin->retired.insert(m_pin->retired.end(), m_records.cbegin(), m_records.cend());
}

QList<UploadTaskState> UploadTaskList::toList() const
{
    QList<UploadTaskState> tasks;
    tasks.reserve(m_records.size());
    for (const Record &record : m_records)
        tasks.append(*record);
    return tasks;
}

QList<UploadTaskState> UploadTaskList::Snapshot::toList() const
{
    QList<UploadTaskState> tasks;
    tasks.reserve(qsizetype(m_tasks.size()));
    for (const UploadTaskState *task : m_tasks)
        tasks.append(*task);
    return tasks;
}

bool UploadTaskList::operator==(const UploadTaskList &other) const
{
    return std::equal(begin(), end(), other.begin(), other.end());
}

UploadTaskList::Snapshot UploadTaskList::snapshot()
{
    // Snapshots out at the same time share one pin, so a record let go of meanwhile lives
    // until the last of them is done.
    snapshotOut();
    Snapshot snapshot;
    snapshot.m_tasks.reserve(size_t(m_records.size()));
    for (const Record &record : std::as_const(m_records))
        snapshot.m_tasks.push_back(record.get());
    snapshot.m_pin = m_pin;
    return snapshot;
}

bool UploadTaskList::snapshotOut()
{
    // The list itself holds one reference and each snapshot another: with two snapshots out the
    // count is 3.
    if (m_pin.use_count() > 1)
        return true;
    // What the readers of the last snapshot read of its records is done by now.
    std::atomic_thread_fence(std::memory_order_acquire);
    m_pin->retired.clear();
    return false;
}

UploadTaskList::Record &UploadTaskList::ownedSlot(qsizetype i)
{
    // Taking the slot through the non-const list gives this list its own pointers first.
    Record &record = m_records[i];
    if (snapshotOut()) {
        // The snapshot holds no reference count, so use_count cannot show that it reads the
        // record; the copy is made whatever the count says.
        Record copy = std::make_shared<UploadTaskState>(std::as_const(*record));
        m_pin->retired.push_back(std::exchange(record, std::move(copy)));
    } else if (record.use_count() != 1) {
        record = std::make_shared<UploadTaskState>(std::as_const(*record));
    }
    return record;
}

void UploadTaskList::release(Record record)
{
    if (snapshotOut())
        m_pin->retired.push_back(std::move(record));
}

// The reference is good for changes only until the next snapshot() or change of the list: a later
// write through it could alter what a snapshot reads.
UploadTaskState &UploadTaskList::mutableAt(qsizetype i)
{
    return *ownedSlot(i);
}

void UploadTaskList::replace(qsizetype i, UploadTaskState task)
{
    Record &record = m_records[i];
    release(std::exchange(record, std::make_shared<UploadTaskState>(std::move(task))));
}

void UploadTaskList::prepend(UploadTaskState task)
{
    m_records.prepend(std::make_shared<UploadTaskState>(std::move(task)));
}

void UploadTaskList::append(UploadTaskState task)
{
    m_records.append(std::make_shared<UploadTaskState>(std::move(task)));
}

qsizetype UploadTaskList::removeIf(const std::function<bool(const UploadTaskState &)> &shouldRemove)
{
    // Asked once for the whole pass; the matching records are then shared with the pin before the
    // list drops them.
    const bool pinned = snapshotOut();
    return m_records.removeIf([this, pinned, &shouldRemove](const Record &record) {
        if (!shouldRemove(*record))
            return false;
        if (pinned)
            m_pin->retired.push_back(record);
        return true;
    });
}

} // namespace czk
