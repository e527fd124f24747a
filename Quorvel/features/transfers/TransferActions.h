#pragma once

#include "Quorvel/features/transfers/TransferRows.h"

#include <QStringList>

namespace quorvel {

struct TransferServices;
class TransferRowSource;

// The user's actions on the engine of a kind: a folder row acts on all its member tasks, and its
// enumeration (downloads) or its being held (uploads) follows the action. An empty list does
// nothing. Main thread.
class TransferActions {
public:
    TransferActions(TransferServices &services, TransferRowSource &rows) : m_services(services), m_rows(rows) {}

    void pause(TransferKind kind, const QStringList &ids);
    void resume(TransferKind kind, const QStringList &ids);
    void remove(TransferKind kind, const QStringList &ids);
    void pauseAll(TransferKind kind);
    void resumeAll(TransferKind kind);
    void clearCompleted(TransferKind kind);

private:
    // A folder's member tasks in its place, else the id itself.
    QStringList uploadTaskIds(const QStringList &ids) const;
    QStringList downloadTaskIds(const QStringList &ids) const;

    TransferServices &m_services;
    TransferRowSource &m_rows;
};

} // namespace quorvel
