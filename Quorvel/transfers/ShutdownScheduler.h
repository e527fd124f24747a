#pragma once

#include <QString>

namespace platform {
class UserDefaults;
}

namespace czk {
class DownloadEngine;
class UploadEngine;
} // namespace czk

namespace quorvel {

// Shuts the computer down after the transfers, once or every time. Here its two switches; the
// arming, the countdown and the shutdown itself come with the transfer screens. Main thread.
class ShutdownScheduler {
public:
    static inline const QString kOnceKey = QStringLiteral("shutdownAfterTransferOnce");
    static inline const QString kAlwaysKey = QStringLiteral("shutdownAfterTransferAlways");

    ShutdownScheduler(czk::UploadEngine &uploadEngine, czk::DownloadEngine &downloadEngine,
                      platform::UserDefaults &defaults);

    czk::UploadEngine &uploadEngine() const { return m_uploadEngine; }
    czk::DownloadEngine &downloadEngine() const { return m_downloadEngine; }

    // Clears the one-time switch unless the every-time switch is on.
    void resetOneShotSwitch();
    // Recomputes whether a shutdown is armed from the switches and the engines' activity.
    void reevaluate();
    bool isArmed() const { return m_armed; }

private:
    czk::UploadEngine &m_uploadEngine;
    czk::DownloadEngine &m_downloadEngine;
    platform::UserDefaults &m_defaults;
    bool m_armed = false;
};

} // namespace quorvel
