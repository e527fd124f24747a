#pragma once

#include "platform/defaults/Preference.h"

#include <QString>

#include <optional>

namespace quorvel {

// The stored preferences of the transfers' desktop helpers (the floating upload ball, the
// shutdown after transfers, the notices of finished transfers) and of where downloads go and
// whether they open: the settings write them, the helpers, the downloads and the shell read them.

// When the ball shows: while transfers run or files are dragged ("drag", the default), always, or
// never. Stored by raw value under "floatingUploadBallMode".
enum class FloatingBallDisplayMode { whileDragging, always, off };
QString toRaw(FloatingBallDisplayMode mode);
// Exactly "drag", "always" or "off"; anything else is nothing.
std::optional<FloatingBallDisplayMode> floatingBallDisplayModeFromRaw(const QString &raw);

namespace TransferDesktopKeys {
// The raw text of a FloatingBallDisplayMode.
inline const platform::Preference<QString> floatingBallMode{QStringLiteral("floatingUploadBallMode")};
inline const platform::Preference<bool> shutdownOnce{QStringLiteral("shutdownAfterTransferOnce")};
inline const platform::Preference<bool> shutdownAlways{QStringLiteral("shutdownAfterTransferAlways")};
// A drive download asks for its folder each time: off unless switched on.
inline const platform::Preference<bool> askDownloadPath{QStringLiteral("askDownloadPath")};
// A finished download opens: off unless switched on.
inline const platform::Preference<bool> autoOpenAfterDownload{QStringLiteral("autoOpenAfterDownload")};
// A desktop notice when transfers finish: on unless switched off; with a sound: off unless on.
inline const platform::Preference<bool> notifyDone{QStringLiteral("notifyDone"), true};
inline const platform::Preference<bool> notifySound{QStringLiteral("notifySound")};
} // namespace TransferDesktopKeys

} // namespace quorvel
