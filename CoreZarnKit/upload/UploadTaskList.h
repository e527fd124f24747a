#pragma once

#include "CoreZarnKit/upload/UploadTaskState.h"

#include <QList>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace czk {

// The upload engine's tasks in their order, each held as a shared record, so that a growing
// queue moves pointers rather than tasks. A copy of the list shares the records and stays as it
// was: a task changed through a list whose record another list still holds is copied first.
//
// For the store's writer thread there is a lighter copy, the snapshot: the records' addresses
// (no reference counts touched), with the list's pin. While a snapshot is out, the list changes
// no record in place and drops none: it puts a changed copy in the record's slot and hands the
// old record to the pin, which keeps it until every snapshot is done with. Taking a snapshot thus
// costs an address per task and no later change has to copy the list.
//
// Reading is the shape of a const QList<UploadTaskState>. A list is used from one thread at a
// time; copies and snapshots of it may be read on other threads.
class UploadTaskList {
    using Record = std::shared_ptr<UploadTaskState>;
    // Keeps the records the list let go of while a snapshot was out.
    struct Pin {
        std::vector<Record> retired;
    };

public:
    // The tasks as they stood when it was taken; readable on any thread.
    class Snapshot {
    public:
        QList<UploadTaskState> toList() const;

    private:
        friend class UploadTaskList;
        std::vector<const UploadTaskState *> m_tasks;
        std::shared_ptr<const Pin> m_pin;
    };

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = UploadTaskState;
        using difference_type = qsizetype;
        using pointer = const UploadTaskState *;
        using reference = const UploadTaskState &;

        const_iterator() = default;
        reference operator*() const { return **m_at; }
        pointer operator->() const { return m_at->get(); }
        reference operator[](difference_type n) const { return *m_at[n]; }
        const_iterator &operator++() { ++m_at; return *this; }
        const_iterator operator++(int) { return const_iterator(m_at++); }
        const_iterator &operator--() { --m_at; return *this; }
        const_iterator operator--(int) { return const_iterator(m_at--); }
        const_iterator &operator+=(difference_type n) { m_at += n; return *this; }
        const_iterator &operator-=(difference_type n) { m_at -= n; return *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b) { return a.m_at - b.m_at; }
        friend bool operator==(const const_iterator &, const const_iterator &) = default;
        friend auto operator<=>(const const_iterator &, const const_iterator &) = default;

    private:
        friend class UploadTaskList;
        explicit const_iterator(QList<Record>::const_iterator at) : m_at(at) {}
        QList<Record>::const_iterator m_at;
    };
    using iterator = const_iterator;
    using value_type = UploadTaskState;
    using size_type = qsizetype;
    using const_reference = const UploadTaskState &;
    using reference = const UploadTaskState &;

    UploadTaskList() = default;
    explicit UploadTaskList(const QList<UploadTaskState> &tasks);
    // A copy shares the records, not the pin: its snapshots are its own.
    UploadTaskList(const UploadTaskList &other) : m_records(other.m_records) {}
    UploadTaskList(UploadTaskList &&other) noexcept;
    UploadTaskList &operator=(const UploadTaskList &other);
    UploadTaskList &operator=(UploadTaskList &&other) noexcept;
    // The records a snapshot still reads stay with its pin.
    ~UploadTaskList() { retireAll(); }

    qsizetype size() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }
    bool empty() const { return m_records.isEmpty(); }
    const UploadTaskState &operator[](qsizetype i) const { return *m_records[i]; }
    const UploadTaskState &at(qsizetype i) const { return *m_records.at(i); }
    const UploadTaskState &constFirst() const { return *m_records.constFirst(); }
    const UploadTaskState &first() const { return constFirst(); }
    const UploadTaskState &front() const { return constFirst(); }
    const UploadTaskState &constLast() const { return *m_records.constLast(); }
    const UploadTaskState &last() const { return constLast(); }
    const UploadTaskState &back() const { return constLast(); }
    const_iterator begin() const { return const_iterator(m_records.cbegin()); }
    const_iterator end() const { return const_iterator(m_records.cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // The tasks as a plain list (a copy of every task).
    QList<UploadTaskState> toList() const;
    operator QList<UploadTaskState>() const { return toList(); }
    // Equal tasks in the same order.
    bool operator==(const UploadTaskList &other) const;

    // ---- changing (through this list only; other copies keep what they hold)

    // The task at i to change in place; copied first when another list holds it.
    UploadTaskState &mutableAt(qsizetype i);
    void replace(qsizetype i, UploadTaskState task);
    void prepend(UploadTaskState task);
    void append(UploadTaskState task);
    qsizetype removeIf(const std::function<bool(const UploadTaskState &)> &shouldRemove);
    void reserve(qsizetype size) { m_records.reserve(size); }

    Snapshot snapshot();

private:
    // Whether a snapshot may still be read; when none is, the pin lets its records go.
    bool snapshotOut();
    // The record's slot, made safe to change or drop: this list's own pointers, and a record
    // nothing else reads (a copy in its place otherwise).
    Record &ownedSlot(qsizetype i);
    void release(Record record);
    void retireAll();

    QList<Record> m_records;
    std::shared_ptr<Pin> m_pin = std::make_shared<Pin>();
};

} // namespace czk
