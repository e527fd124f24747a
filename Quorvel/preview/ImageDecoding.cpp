/*
 * Turns encoded image bytes into a DecodedImage by trying decoders in a fixed order: libheif, then
 * Qt's image reader, then Qt once more on a copy whose BMP header has been cut to 40 bytes. A
 * stage reports failure as nullopt, which lets decodeImage() move on to the next. Both decoders
 * compare the size stated by the file with kMaxDecodedImageBytes before they decode.
 */
#include "Quorvel/preview/ImageDecoding.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <libheif/heif.h>

#include <memory>
#include <mutex>

namespace quorvel {

namespace {

constexpr qsizetype kBasicDIBHeader = 40;
constexpr qsizetype kFileHeader = 14;
// Both headers plus one byte of pixels, 14 + 40 + 1 = 55; this also keeps the header reads, which
// end at offset 33, in bounds.
constexpr qsizetype kMinRepairable = kFileHeader + kBasicDIBHeader + 1;

quint32 readLE32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void writeLE32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

// Counts 4 bytes per pixel whatever the stored depth, so 1000 x 500 weighs 2,000,000 bytes; zero
// or negative sides fail.
bool fits(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width * height * 4 <= kMaxDecodedImageBytes;
}

std::optional<DecodedImage> decodeWithQt(const QByteArray &bytes)
{
    static std::once_flag limit;
    // Qt's limit is process-wide and given in megabytes, hence the shift by 20.
    std::call_once(limit, [] { QImageReader::setAllocationLimit(int(kMaxDecodedImageBytes >> 20)); });
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    // A format that cannot tell its size before decoding passes here and is left to the allocation
    // limit.
    if (const QSize size = reader.size(); size.isValid() && !fits(size.width(), size.height()))
        return std::nullopt;
    DecodedImage decoded;
    // Counting frames can mean a pass over the whole file: only for formats that animate.
    const int frames = reader.supportsAnimation() ? reader.imageCount() : 1;
    const bool animated = frames > 1;
    if (!reader.read(&decoded.image) || decoded.image.isNull() || decoded.image.width() <= 0 || decoded.image.height() <= 0)
        return std::nullopt;
    decoded.frameCount = std::max(1, frames);
    // The image holds a single frame, so the encoded bytes are kept beside it when there are more.
    if (animated)
        decoded.animatedBytes = bytes;
    return decoded;
}

std::optional<DecodedImage> decodeHEIF(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    if (heif_check_filetype(data, int(std::min<qsizetype>(bytes.size(), 4096))) != heif_filetype_yes_supported)
        return std::nullopt;
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    // The context reads straight from the caller's buffer, so bytes must stay unchanged until the
    // context is released on return.
    if (!context || heif_context_read_from_memory_without_copy(context.get(), data, size_t(bytes.size()), nullptr).code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(rawHandle, heif_image_handle_release);
    if (!fits(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())))
        return std::nullopt;
    heif_image *rawImage = nullptr;
    // Rotation, mirroring and cropping of the file are applied by default.
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code != heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane || !fits(width, height))
        return std::nullopt;
    DecodedImage decoded;
    // The inner QImage only borrows the plane, which is freed on return; copy() gives the result
    // its own pixels. The stride is passed because rows may be padded.
    decoded.image = QImage(plane, width, height, stride, QImage::Format_RGBA8888).copy();
    if (decoded.image.isNull())
        return std::nullopt;
    return decoded;
}

} // namespace

std::optional<DecodedImage> decodeImage(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    if (auto heif = decodeHEIF(bytes))
        return heif;
    if (auto decoded = decodeWithQt(bytes))
        return decoded;
    // Bytes that are not a repairable BMP give nullopt here, so Qt does not decode them a second
    // time.
    if (const auto repaired = repairBMPHeader(bytes))
        return decodeWithQt(*repaired);
    return std::nullopt;
}

std::optional<QByteArray> repairBMPHeader(const QByteArray &bytes)
{
    if (bytes.size() < kMinRepairable || !bytes.startsWith("BM"))
        return std::nullopt;
    const qint64 header = readLE32(bytes, 14);
    const qint64 pixels = readLE32(bytes, 10);
    // Accepts only uncompressed files (0 at offset 30) whose header exceeds 40 bytes and whose
    // pixels start behind the header and inside the file.
    if (header <= kBasicDIBHeader || readLE32(bytes, 30) != 0 || pixels < header + kFileHeader || pixels >= bytes.size())
        return std::nullopt;
    // Drops the header's extra bytes and keeps what lies between header and pixels, such as a
    // colour table. With a 124-byte header and pixels at 138, 84 bytes go and the pixel offset
    // becomes 138 - 124 + 40 = 54.
    QByteArray repaired = bytes.left(kFileHeader + kBasicDIBHeader) + bytes.mid(qsizetype(header + kFileHeader));
    writeLE32(repaired, 2, quint32(repaired.size()));
    writeLE32(repaired, 10, quint32(pixels - header + kBasicDIBHeader));
    writeLE32(repaired, 14, quint32(kBasicDIBHeader));
    return repaired;
}

} // namespace quorvel
