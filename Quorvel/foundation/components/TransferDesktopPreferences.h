#pragma once

#include <QString>

#include <optional>

namespace quorvel {

// The stored preferences of the transfers' desktop helpers, the floating upload ball and the
// shutdown after transfers: the settings write them, the ball and the scheduler read them.

// When the ball shows: while transfers run or files are dragged ("drag", the default), always, or
// never. Stored by raw value under "floatingUploadBallMode".
enum class FloatingBallDisplayMode { whileDragging, always, off };
QString toRaw(FloatingBallDisplayMode mode);
// Exactly "drag", "always" or "off"; anything else is nothing.
std::optional<FloatingBallDisplayMode> floatingBallDisplayModeFromRaw(const QString &raw);

namespace TransferDesktopKeys {
inline const QString floatingBallMode = QStringLiteral("floatingUploadBallMode");
inline const QString shutdownOnce = QStringLiteral("shutdownAfterTransferOnce");
inline const QString shutdownAlways = QStringLiteral("shutdownAfterTransferAlways");
} // namespace TransferDesktopKeys

} // namespace quorvel
