#include "Quorvel/foundation/components/ImageDecoding.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <libheif/heif.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>
#include <sys/mman.h>

namespace quorvel {

namespace {

constexpr qsizetype kBasicDIBHeader = 40;
constexpr qsizetype kFileHeader = 14;
constexpr qsizetype kMinRepairable = kFileHeader + kBasicDIBHeader + 1;

quint32 readLE32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void writeLE32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

bool fits(qint64 width, qint64 height)
{
    return width > 0 && height > 0 && width * height * 4 <= kMaxDecodedImageBytes;
}

// Qt's readers keep to the process-wide allocation limit, which every viewer shares and none
// raises: a picture larger than it is read scaled down to it where its format reads scaled (SVG,
// WebP), and refused where it does not. (Colour JPEG and HEIF photos have readers of their own.)
std::optional<DecodedImage> decodeWithQt(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    if (const QSize size = reader.size(); size.isValid()) {
        if (!fits(size.width(), size.height()))
            return std::nullopt;
        const qint64 pixelsBytes = qint64(size.width()) * size.height() * 4;
        const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
        if (limit > 0 && pixelsBytes > limit) {
            if (!reader.supportsOption(QImageIOHandler::ScaledSize))
                return std::nullopt;
            const double scale = std::sqrt(double(limit) / double(pixelsBytes)) * 0.99;
            reader.setScaledSize(QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))));
        }
    }
    DecodedImage decoded;
    // Counting frames can mean a pass over the whole file: only for formats that animate.
    const int frames = reader.supportsAnimation() ? reader.imageCount() : 1;
    const bool animated = frames > 1;
    if (!reader.read(&decoded.image) || decoded.image.isNull() || decoded.image.width() <= 0 || decoded.image.height() <= 0)
        return std::nullopt;
    decoded.frameCount = std::max(1, frames);
    if (animated)
        decoded.animatedBytes = bytes;
    return decoded;
}

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the decode with the message dropped (a corrupt file is told by the missing picture).
struct JPEGErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnJPEGError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JPEGErrorJump *>(info->err)->jump, 1);
}

void dropJPEGMessage(j_common_ptr) {}

bool isJPEG(const QByteArray &bytes)
{
    return bytes.size() > 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

// The orientation the file's EXIF data asks for (read from the header alone).
QImageIOHandler::Transformations jpegTransformation(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return reader.transformation();
}

// A picture's pixels in memory of its own, in huge pages where the system grants them: the
// first write to each 4 KiB page of a fresh 200 MB buffer would cost a page fault, a large
// part of decoding a big photo.
QImage largeImage(int width, int height, QImage::Format format)
{
    constexpr size_t kHugePage = size_t(2) << 20;
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const size_t size = size_t(bytesPerLine) * size_t(height);
    if (size < 4 * kHugePage)
        return QImage(width, height, format);
    const size_t mapped = (size + kHugePage - 1) / kHugePage * kHugePage;
    void *memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return QImage(width, height, format);
    madvise(memory, mapped, MADV_HUGEPAGE);
    return QImage(
        static_cast<uchar *>(memory), width, height, bytesPerLine, format,
        [](void *info) {
            auto *block = static_cast<std::pair<void *, size_t> *>(info);
            munmap(block->first, block->second);
            delete block;
        },
        new std::pair<void *, size_t>(memory, mapped));
}

// Colour JPEG files straight into the picture's own rows as 32-bit pixels: Qt's reader decodes
// each row to 24-bit pixels and widens it afterwards, a second pass over every pixel. Grey and
// CMYK files are left to Qt's reader (nothing is returned).
std::optional<QImage> decodeColourJPEG(const QByteArray &bytes)
{
    jpeg_decompress_struct info;
    JPEGErrorJump error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOnJPEGError;
    error.manager.output_message = dropJPEGMessage;
    // Kept outside the jump's reach: only plain values change between setjmp and longjmp.
    QImage *volatile image = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        delete image;
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()), (unsigned long)bytes.size());
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.num_components != 3 || info.jpeg_color_space != JCS_YCbCr
        || !fits(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    // Opaque 32-bit pixels in the byte order of QImage::Format_RGB32 (B, G, R, 0xFF in memory).
    info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&info);
    image = new QImage(largeImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32));
    if (image->isNull())
        longjmp(error.jump, 1);
    uchar *const pixels = image->bits();
    const size_t bytesPerLine = size_t(image->bytesPerLine());
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[16];
        const JDIMENSION first = info.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(16, info.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = pixels + size_t(first + i) * bytesPerLine;
        if (jpeg_read_scanlines(&info, rows, count) == 0)
            break;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    QImage decoded = std::move(*image);
    delete image;
    return decoded;
}

std::optional<DecodedImage> decodeJPEG(const QByteArray &bytes)
{
    std::optional<QImage> image = decodeColourJPEG(bytes);
    if (!image)
        return std::nullopt;
    // As Qt's reader applies it: mirror and flip first, then a quarter turn clockwise.
    if (const QImageIOHandler::Transformations transform = jpegTransformation(bytes); transform != QImageIOHandler::TransformationNone) {
        *image = image->mirrored(transform.testFlag(QImageIOHandler::TransformationMirror),
                                 transform.testFlag(QImageIOHandler::TransformationFlip));
        if (transform.testFlag(QImageIOHandler::TransformationRotate90))
            *image = image->transformed(QTransform().rotate(90));
    }
    DecodedImage decoded;
    decoded.image = std::move(*image);
    return decoded;
}

std::optional<DecodedImage> decodeHEIF(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    if (heif_check_filetype(data, int(std::min<qsizetype>(bytes.size(), 4096))) != heif_filetype_yes_supported)
        return std::nullopt;
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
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
    if (isJPEG(bytes)) {
        if (auto jpeg = decodeJPEG(bytes))
            return jpeg;
    } else if (auto heif = decodeHEIF(bytes)) {
        return heif;
    }
    if (auto decoded = decodeWithQt(bytes))
        return decoded;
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
    if (header <= kBasicDIBHeader || readLE32(bytes, 30) != 0 || pixels < header + kFileHeader || pixels >= bytes.size())
        return std::nullopt;
    QByteArray repaired = bytes.left(kFileHeader + kBasicDIBHeader) + bytes.mid(qsizetype(header + kFileHeader));
    writeLE32(repaired, 2, quint32(repaired.size()));
    writeLE32(repaired, 10, quint32(pixels - header + kBasicDIBHeader));
    writeLE32(repaired, 14, quint32(kBasicDIBHeader));
    return repaired;
}

} // namespace quorvel
