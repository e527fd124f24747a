/*
 * Works on the two stored shutdown switches and keeps the armed flag computed from them.
 */
#include "Quorvel/transfers/ShutdownScheduler.h"

#include "platform/defaults/UserDefaults.h"

namespace quorvel {

ShutdownScheduler::ShutdownScheduler(czk::UploadEngine &uploadEngine, czk::DownloadEngine &downloadEngine,
                                     platform::UserDefaults &defaults)
    : m_uploadEngine(uploadEngine), m_downloadEngine(downloadEngine), m_defaults(defaults)
{
}

void ShutdownScheduler::resetOneShotSwitch()
{
    // With the every-time switch on, the one-time switch keeps its stored value.
    if (!m_defaults.boolValue(kAlwaysKey))
        m_defaults.set(kOnceKey, false);
}

void ShutdownScheduler::reevaluate()
{
    // A snapshot: isArmed does not follow the switches between calls.
    m_armed = m_defaults.boolValue(kOnceKey) || m_defaults.boolValue(kAlwaysKey);
}

} // namespace quorvel
