#include "Quorvel/reader/EbookPictureDecoding.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr qint64 kBytesPerPixel = 4;
constexpr int kFallbackScreenSide = 4096;

qint64 pixelBytes(QSize size)
{
    return qint64(std::max(size.width(), 0)) * qint64(std::max(size.height(), 0)) * kBytesPerPixel;
}

// `size` scaled down by a common factor until its pixels take at most `maxBytes`.
QSize withinBytes(QSize size, qint64 maxBytes)
{
    const qint64 bytes = pixelBytes(size);
    if (bytes <= maxBytes || size.isEmpty())
        return size;
    double factor = std::sqrt(double(maxBytes) / double(bytes));
    QSize scaled;
    // Rounding can land a pixel row over the cap: step down until it holds.
    do {
        scaled = QSize(std::max(1, int(std::floor(size.width() * factor))), std::max(1, int(std::floor(size.height() * factor))));
        factor *= 0.999;
    } while (pixelBytes(scaled) > maxBytes && (scaled.width() > 1 || scaled.height() > 1));
    return scaled;
}

// Whether a PNG file's header says its rows are interlaced (Adam7): Qt's PNG reader scales those
// only once the whole picture is read.
bool isInterlacedPng(const QByteArray &bytes)
{
    // The signature (8), the header's length and kind (8), then width, height, depth, colour
    // type, compression, filter and interlace method.
    constexpr qsizetype kInterlaceOffset = 8 + 8 + 12;
    return bytes.size() <= kInterlaceOffset || bytes.at(kInterlaceOffset) != 0;
}

// The pixels a reader holds while it decodes `original` scaled to `wanted`. Qt's PNG reader
// scales the rows of a picture that is not interlaced as it reads them; its JPEG reader decodes
// at an eighth, a quarter or a half of the size (the largest reduction that stays at least as
// large as wanted) and scales the rest; every other reader decodes the whole picture.
qint64 decodingBytes(const QByteArray &format, QSize original, QSize wanted, const QByteArray &bytes)
{
    if (format == "png")
        return isInterlacedPng(bytes) ? pixelBytes(original) : pixelBytes(wanted);
    if (format != "jpeg" && format != "jpg")
        return pixelBytes(original);
    const int reduction = std::min(original.width() / std::max(wanted.width(), 1), original.height() / std::max(wanted.height(), 1));
    const int denominator = reduction < 2 ? 1 : reduction < 4 ? 2 : reduction < 8 ? 4 : 8;
    const auto side = [denominator](int length) { return (length + denominator - 1) / denominator; };
    return pixelBytes(QSize(side(original.width()), side(original.height())));
}

} // namespace

QSize reducedToFit(QSize size, QSize box)
{
    if (size.isEmpty() || box.isEmpty())
        return size;
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    const QSize fitted = size.scaled(box, Qt::KeepAspectRatio);
    return {std::max(1, fitted.width()), std::max(1, fitted.height())};
}

EbookPicture decodeEbookPicture(const QByteArray &bytes, const std::function<QSize(QSize)> &target, qint64 maxBytes)
{
    EbookPicture picture;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    picture.original = reader.size();
    if (picture.original.isValid() && !picture.original.isEmpty()) {
        const QSize wanted = withinBytes(target(picture.original), maxBytes);
        if (decodingBytes(reader.format(), picture.original, wanted, bytes) > kMaxWholePictureBytes) {
            picture.failure = EbookPicture::Failure::tooLarge;
            return picture;
        }
        if (wanted != picture.original)
            reader.setScaledSize(wanted);
    }
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        picture.failure = EbookPicture::Failure::unreadable;
        return picture;
    }
    if (!picture.original.isValid() || picture.original.isEmpty()) {
        // A reader that could not tell the size before reading: bounded after.
        picture.original = image.size();
        const QSize wanted = withinBytes(target(image.size()), maxBytes);
        if (wanted != image.size())
            image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    picture.image = std::move(image);
    return picture;
}

QSize largestScreenPixels()
{
    QSize largest;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        for (const QScreen *screen : QGuiApplication::screens()) {
            const QSize pixels = (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
            largest = largest.expandedTo(pixels);
        }
    }
    return largest.isEmpty() ? QSize(kFallbackScreenSide, kFallbackScreenSide) : largest;
}

double largestScreenPixelRatio()
{
    double ratio = 1;
    QCoreApplication *app = QCoreApplication::instance();
    if (qobject_cast<QGuiApplication *>(app) && QThread::currentThread() == app->thread()) {
        for (const QScreen *screen : QGuiApplication::screens())
            ratio = std::max(ratio, screen->devicePixelRatio());
    }
    return ratio;
}

} // namespace quorvel
