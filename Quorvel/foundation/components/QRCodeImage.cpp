/*
 * Encodes text with libqrencode and paints the modules into a grayscale image, pixel by pixel.
 * Each pixel is mapped back to the module it falls in, so the side need not be a multiple of the
 * module count.
 */
#include "Quorvel/foundation/components/QRCodeImage.h"

#include <qrencode.h>

#include <cmath>
#include <memory>

namespace quorvel {

namespace {
struct QRcodeDeleter {
    void operator()(QRcode *code) const { QRcode_free(code); }
};
// The lowest bit of each of libqrencode's module bytes says whether the module is dark.
constexpr unsigned char kDarkModuleBit = 0x01;
} // namespace

std::optional<QImage> makeQRCodeImage(const QString &text, double sideLength)
{
    // From 0.5 up the side rounds to at least 1, so the divisions by it below hold.
    if (!std::isfinite(sideLength) || sideLength < 0.5 || sideLength > 16384)
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    // Version 0: the smallest version that holds the data.
    std::unique_ptr<QRcode, QRcodeDeleter> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_H));
    if (!code)
        return std::nullopt;

    const int side = int(std::lround(sideLength));
    const int modules = code->width + 2 * kQRCodeQuietZone;
    QImage image(side, side, QImage::Format_Grayscale8);
    for (int y = 0; y < side; ++y) {
        uchar *line = image.scanLine(y);
        // For a code 21 modules wide, 29 with the border, and a side of 290, y = 39 gives row -1,
        // still border, and y = 40 gives row 0.
        const int row = int(qint64(y) * modules / side) - kQRCodeQuietZone;
        for (int x = 0; x < side; ++x) {
            const int column = int(qint64(x) * modules / side) - kQRCodeQuietZone;
            const bool inside = row >= 0 && row < code->width && column >= 0 && column < code->width;
            const bool dark = inside && (code->data[row * code->width + column] & kDarkModuleBit);
            line[x] = dark ? 0 : 255;
        }
    }
    return image;
}

} // namespace quorvel
