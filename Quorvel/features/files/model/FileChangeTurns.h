#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <deque>
#include <memory>

namespace quorvel {

// Changes of one file's marks (rating, play length shown, cover shown) reach the service one
// after another in the order they were asked for, so that the service never ends on an older
// value than the last one chosen. A change takes its turn when it is asked for (`take`), waits
// until every file it touches has finished the changes asked for before it (`reach`), and
// gives the turn up when the turn is dropped, whatever the outcome. Main thread.
class FileChangeTurns : public QObject {
    Q_OBJECT
public:
    class Turn {
    public:
        ~Turn();
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

    private:
        friend class FileChangeTurns;
        Turn(FileChangeTurns *owner, quint64 number, QStringList ids)
            : m_owner(owner), m_number(number), m_ids(std::move(ids))
        {
        }
        QPointer<FileChangeTurns> m_owner;
        quint64 m_number;
        QStringList m_ids;
    };

    using QObject::QObject;

    // Joins the queue of every file of `ids` now.
    std::shared_ptr<Turn> take(const QStringList &ids);
    // Resumes once the turn is first in the queue of each of its files: true, or false when
    // the turns went while it waited.
    QCoro::Task<bool> reach(std::shared_ptr<Turn> turn);
    // Changes still waiting for or holding a turn of that file.
    int pending(const QString &id) const;

signals:
    void released();

private:
    bool isFirst(const Turn &turn) const;
    void release(const Turn &turn);

    QHash<QString, std::deque<quint64>> m_queues;
    quint64 m_next = 0;
};

} // namespace quorvel
