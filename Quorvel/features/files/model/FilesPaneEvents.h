#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quorvel {

class FilesViewModel;

// The changes made elsewhere that a pane hears of (uploads settled in a folder, archives
// extracted, renames, moves, received shares, another pane's view mode, the paging settings),
// and what the pane does about each: forget a folder's cached listing, list the shown folder
// again, drop moved items from its selection, take the view mode. Only a pane with an
// environment listens. Main thread.
class FilesPaneEvents {
public:
    // What the pane does beside its public calls: drop a folder's cached listing, and list the
    // shown folder again at the next turn.
    struct Actions {
        std::function<void(const QString &)> invalidate;
        std::function<void()> reloadSoon;
    };

    FilesPaneEvents(FilesViewModel &pane, Actions actions);
    ~FilesPaneEvents();
    FilesPaneEvents(const FilesPaneEvents &) = delete;
    FilesPaneEvents &operator=(const FilesPaneEvents &) = delete;

    // Starts listening to the environment's events; the connections end with this part.
    void listen();

private:
    void handleUploadDirectorySettled(const QString &directory);
    // The folder an event named changed: its cached listing goes, and the pane lists again
    // when it shows that folder.
    void reloadNotifiedDirectory(const QString &directory);
    void handleFilesDidMove(const QStringList &directories, const QStringList &ids, const QObject *sender);
    void handleShareReceiveDidComplete(const std::optional<QString> &directory);
    void handleSharedViewModeChange(const QString &mode, const QObject *sender);

    FilesViewModel &m_pane;
    Actions m_actions;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace quorvel
