/*
 * Converts the ball's display mode to its stored text and back.
 */
#include "Quorvel/foundation/components/TransferDesktopPreferences.h"

namespace quorvel {

QString toRaw(FloatingBallDisplayMode mode)
{
    switch (mode) {
    case FloatingBallDisplayMode::whileDragging:
        return QStringLiteral("drag");
    case FloatingBallDisplayMode::always:
        return QStringLiteral("always");
    case FloatingBallDisplayMode::off:
        return QStringLiteral("off");
    }
    // Reached only by a value outside the enumerators, which then reads as the default.
    return QStringLiteral("drag");
}

std::optional<FloatingBallDisplayMode> floatingBallDisplayModeFromRaw(const QString &raw)
{
    // Searching through toRaw keeps both directions in step; a new mode must join this list to be
    // readable.
    for (auto mode : {FloatingBallDisplayMode::whileDragging, FloatingBallDisplayMode::always, FloatingBallDisplayMode::off}) {
        if (toRaw(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

} // namespace quorvel
