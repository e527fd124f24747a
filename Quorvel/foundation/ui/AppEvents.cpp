#include "Quorvel/foundation/ui/AppEvents.h"

namespace quorvel {

AppEvents::AppEvents(QObject *parent) : QObject(parent)
{
}

void AppEvents::requestFolder(const QString &directoryId)
{
    emit folderRequested(directoryId.isEmpty() ? QStringLiteral("0") : directoryId);
}

} // namespace quorvel
