#include "Quorvel/features/files/model/FileChangeTurns.h"

#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace quorvel {

FileChangeTurns::Turn::~Turn()
{
    if (m_owner)
        m_owner->release(*this);
}

std::shared_ptr<FileChangeTurns::Turn> FileChangeTurns::take(const QStringList &ids)
{
    QStringList distinct;
    for (const QString &id : ids)
        if (!distinct.contains(id))
            distinct.append(id);
    const quint64 number = m_next++;
    for (const QString &id : distinct)
        m_queues[id].push_back(number);
    return std::shared_ptr<Turn>(new Turn(this, number, distinct));
}

bool FileChangeTurns::isFirst(const Turn &turn) const
{
    return std::all_of(turn.m_ids.cbegin(), turn.m_ids.cend(), [&](const QString &id) {
        const auto queue = m_queues.constFind(id);
        return queue == m_queues.cend() || queue->empty() || queue->front() == turn.m_number;
    });
}

QCoro::Task<bool> FileChangeTurns::reach(std::shared_ptr<Turn> turn)
{
    // Numbers only grow and a turn joins all its queues at once, so the oldest waiting turn is
    // always first in each of its queues: no two turns wait for each other.
    QPointer<FileChangeTurns> self(this);
    while (self && !isFirst(*turn))
        co_await qCoro(this, &FileChangeTurns::released);
    co_return bool(self);
}

int FileChangeTurns::pending(const QString &id) const
{
    const auto queue = m_queues.constFind(id);
    return queue == m_queues.cend() ? 0 : int(queue->size());
}

void FileChangeTurns::release(const Turn &turn)
{
    for (const QString &id : turn.m_ids) {
        auto queue = m_queues.find(id);
        if (queue == m_queues.end())
            continue;
        queue->erase(std::remove(queue->begin(), queue->end(), turn.m_number), queue->end());
        if (queue->empty())
            m_queues.erase(queue);
    }
    emit released();
}

} // namespace quorvel
