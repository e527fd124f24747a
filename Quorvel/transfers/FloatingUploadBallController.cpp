/*
 * Reads the ball's stored mode once, when it is made, and converts the old on/off switch.
 */
#include "Quorvel/transfers/FloatingUploadBallController.h"

#include "platform/defaults/UserDefaults.h"

namespace quorvel {

// Run migrateLegacyPreference before this: a mode stored later does not reach m_mode.
FloatingUploadBallController::FloatingUploadBallController(czk::UploadEngine &uploadEngine,
                                                           czk::DownloadEngine &downloadEngine,
                                                           platform::UserDefaults &defaults)
    : m_uploadEngine(uploadEngine), m_downloadEngine(downloadEngine),
      m_mode(defaults.string(kModeKey).value_or(QString()))
{
}

void FloatingUploadBallController::migrateLegacyPreference(platform::UserDefaults &defaults)
{
    // A stored mode wins, so a second run changes nothing.
    if (defaults.contains(kModeKey) || !defaults.contains(kLegacyEnabledKey))
        return;
    defaults.set(kModeKey, defaults.boolValue(kLegacyEnabledKey) ? QStringLiteral("always") : QStringLiteral("off"));
}

} // namespace quorvel
