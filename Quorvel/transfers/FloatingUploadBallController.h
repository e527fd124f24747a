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

// The floating drop-to-upload ball over both engines. Here its preference and its conversion
// from the old switch; the ball itself comes with the transfer screens. Main thread.
class FloatingUploadBallController {
public:
    static inline const QString kModeKey = QStringLiteral("floatingUploadBallMode");
    static inline const QString kLegacyEnabledKey = QStringLiteral("floatingUploadBallEnabled");

    FloatingUploadBallController(czk::UploadEngine &uploadEngine, czk::DownloadEngine &downloadEngine,
                                 platform::UserDefaults &defaults);

    czk::UploadEngine &uploadEngine() const { return m_uploadEngine; }
    czk::DownloadEngine &downloadEngine() const { return m_downloadEngine; }
    // "always", "drag" or "off" as stored (the registered default "drag" when not stored).
    const QString &mode() const { return m_mode; }

    // When no mode is stored but the old switch is: "always" for true, "off" for false. The old
    // key stays. Any value counts as stored, so this runs before the defaults are registered.
    static void migrateLegacyPreference(platform::UserDefaults &defaults);

private:
    czk::UploadEngine &m_uploadEngine;
    czk::DownloadEngine &m_downloadEngine;
    QString m_mode;
};

} // namespace quorvel
