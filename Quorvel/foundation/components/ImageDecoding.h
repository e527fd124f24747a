#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace quorvel {

// A picture decoded from downloaded bytes: its first frame upright (EXIF orientation and
// HEIF transformations applied), how many frames it has, and for an animated picture the
// bytes themselves, for a view that plays it.
struct DecodedImage {
    QImage image;
    int frameCount = 1;
    QByteArray animatedBytes;
};

// Largest decoded picture accepted, in bytes of its pixels (about 16k x 16k in 32 bits), for the
// readers of our own (colour JPEG, HEIF), so that 48-megapixel photos open; what Qt's readers
// decode keeps to Qt's own allocation limit, which this never raises.
constexpr qint64 kMaxDecodedImageBytes = qint64(1) << 30;

// The one decoder from bytes to a picture, for both viewers: JPEG, PNG, GIF, BMP, ICO, SVG,
// WebP and TIFF through Qt's readers, HEIC and HEIF (known by content) through libheif, then
// a BMP whose long header Qt refuses, repaired. None when nothing decodes to a picture of
// positive size or the picture is larger than kMaxDecodedImageBytes. Any thread.
std::optional<DecodedImage> decodeImage(const QByteArray &bytes);

// An uncompressed BMP with a DIB header longer than the basic 40 bytes, rewritten with the
// basic header (the colour table and pixels kept); none for anything else.
std::optional<QByteArray> repairBMPHeader(const QByteArray &bytes);

} // namespace quorvel
