/*
 * Hands local paths to the desktop as file URLs, through the URL opener or a D-Bus call to the
 * file manager.
 */
#include "Quorvel/foundation/ui/Workspace.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace quorvel {

namespace {
const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
} // namespace

void DesktopWorkspace::open(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DesktopWorkspace::reveal(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kFileManagerService)) {
        auto message = QDBusMessage::createMethodCall(kFileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                      kFileManagerService, QStringLiteral("ShowItems"));
        message << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
        // Sent without waiting for an answer, so an error from the file manager does not lead to
        // the folder being opened below.
        bus.send(message);
        return;
    }
    // The parent folder stands in for the item: for /a/b.txt this opens /a.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace quorvel
