#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace quorvel {

// Modules of blank border around the code, as the QR standard asks.
inline constexpr int kQRCodeQuietZone = 4;

// A square image of the given side (in logical pixels, rounded) showing the text's UTF-8 bytes
// as a QR code: 8-bit mode, error correction level H, a quiet zone, every module drawn with
// sharp edges. Nothing when the text does not fit into a QR code or the side is below one
// pixel. The one QR-code maker of every screen.
std::optional<QImage> makeQRCodeImage(const QString &text, double sideLength);

} // namespace quorvel
