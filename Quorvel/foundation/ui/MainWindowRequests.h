#pragma once

#include <QString>

namespace quorvel {

// The names of the requests any part of the program posts on the default centre for the main
// window, which observes them (besides AppNotification's), and the keys of their user info.
struct MainWindowRequests {
    static inline const QString kToggleAccountMenu = QStringLiteral("Quorvel.toggleAccountMenu");
    static inline const QString kMenuOpenSettings = QStringLiteral("Quorvel.menuOpenSettings");
    static inline const QString kMenuCheckForUpdate = QStringLiteral("Quorvel.menuCheckForUpdate");
    // The web page of a MenuWebTarget, under kObjectKey.
    static inline const QString kMenuOpenWeb = QStringLiteral("Quorvel.menuOpenWeb");
    static inline const QString kNavigateToShareList = QStringLiteral("Quorvel.navigateToShareList");
    static inline const QString kObjectKey = QStringLiteral("object");
    static inline const QString kAnchorKey = QStringLiteral("anchor");
};

} // namespace quorvel
