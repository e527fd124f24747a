/*
 * Remembers which file list last registered its menu commands and signals when they change; a
 * later owner replaces the earlier one, whose clear is then ignored.
 */
#include "Quorvel/foundation/ui/AppEvents.h"

#include <utility>

namespace quorvel {

AppEvents::AppEvents(QObject *parent) : QObject(parent)
{
}

void AppEvents::requestFolder(const QString &directoryId)
{
    emit folderRequested(directoryId.isEmpty() ? QStringLiteral("0") : directoryId);
}

void AppEvents::setFilesMenuActable(const QObject *owner, const QList<FilesMenuAction> &actable)
{
    if (m_filesMenuOwner == owner && m_filesMenuActable == actable)
        return;
    m_filesMenuOwner = owner;
    m_filesMenuActable = actable;
    emit filesMenuActableChanged();
}

void AppEvents::clearFilesMenuActable(const QObject *owner)
{
    // A list that stopped listening after another took over leaves that one's commands.
    if (m_filesMenuOwner != owner)
        return;
    m_filesMenuOwner = nullptr;
    // The list is emptied before the signal, so receivers read the new state; an already empty one
    // signals nothing.
    if (!std::exchange(m_filesMenuActable, {}).isEmpty())
        emit filesMenuActableChanged();
}

} // namespace quorvel
