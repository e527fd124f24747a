#pragma once

#include "platform/notify/NotificationCenter.h"

#include <QObject>
#include <QString>

#include <functional>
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

    // Starts listening; the observations end with this part.
    void listen();

private:
    void subscribe(const QString &name, std::function<void(const platform::Notification &)> handler);
    void handleUploadDirectorySettled(const platform::Notification &notification);
    // The folder named by a notification changed: its cached listing goes, and the pane lists
    // again when it shows that folder.
    void reloadNotifiedDirectory(const platform::Notification &notification);
    void handleFilesDidMove(const platform::Notification &notification);
    void handleShareReceiveDidComplete(const platform::Notification &notification);
    void handleSharedViewModeChange(const platform::Notification &notification);

    FilesViewModel &m_pane;
    Actions m_actions;
    std::vector<platform::NotificationCenter::Observation> m_observations;
};

} // namespace quorvel
