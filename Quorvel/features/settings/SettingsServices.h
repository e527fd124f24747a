#pragma once

#include "Quorvel/foundation/components/EnvironmentSwitchPanelModel.h"
#include "Quorvel/foundation/components/TransferDesktopPreferences.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace czk {
class DownloadEngine;
class UploadEngine;
} // namespace czk

namespace quorvel {

class Workspace;

// What the settings screen reads and changes of the running program: the screens' services
// (the session and the logout among them), both transfer engines, the download folder, the
// floating upload ball, the shutdown after transfers, the saved login, the service's language
// cookie and what the About page shows. The shell fills it; every reference and function
// outlives the screen.
struct SettingsServices {
    ScreenServices screen;
    czk::DownloadEngine &downloadEngine;
    czk::UploadEngine &uploadEngine;

    // ---- the account (General)
    // A saved login of the signed-in user (or of no user id) is stored; false without session.
    std::function<QCoro::Task<bool>()> hasSavedLoginForSession;
    // The client's and the stored session's language cookie follow the interface language.
    std::function<void(const QString &languageCode)> applyLanguageCookie;

    // ---- the download folder (Transfer), which the downloads keep
    std::function<QString()> downloadDirectory;
    // The user chose the folder (the program holds its access), rather than the standard one.
    std::function<bool()> hasChosenDownloadDirectory;
    std::function<void(const QString &path)> setDownloadDirectory;
    std::function<void()> resetDownloadDirectory;
    // Runs `changed` in `context` at each change of the folder.
    std::function<QMetaObject::Connection(QObject *context, std::function<void()> changed)> onDownloadDirectoryChange;

    // ---- the floating upload ball (Transfer)
    // The stored mode goes into the ball; its drag monitor and its visibility follow.
    std::function<void(FloatingBallDisplayMode mode)> restoreFloatingBall;
    // The picker's choice: stored, and the ball shown again after a session hide.
    std::function<void(FloatingBallDisplayMode mode)> applyFloatingBallMode;

    // ---- the shutdown after transfers (Transfer)
    // The switches changed: the scheduler arms or stands down.
    std::function<void(bool once, bool always)> reevaluateShutdown;
    // Whether the system lets the program power it off; the answer comes later: nothing when it
    // does, else the alert that says why not.
    std::function<void(const QString &description, std::function<void(std::optional<Alert> refusal)> answered)>
        probeShutdown;

    // ---- the About page
    // The hidden environment rows and the failure log.
    EnvironmentSwitchServices environmentSwitch;
    // The desktop's handling of local files (revealing the logs).
    std::shared_ptr<Workspace> workspace;
    // The user's application data folder the logs folder is in.
    QString applicationSupportDirectory;
};

} // namespace quorvel
