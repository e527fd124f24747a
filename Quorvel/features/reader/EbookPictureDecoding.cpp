#include "Quorvel/features/reader/EbookPictureDecoding.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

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

// Whether Qt's PNG reader scales a PNG file's picture row by row as it reads it: only a picture
// whose rows are not interlaced (Adam7), of 8-bit samples, in colour, colour with alpha or grey
// with alpha. A grey one without alpha, one of a palette or of 16-bit samples is read whole
// first, and refused whole past the allocation limit, however small it is asked for.
bool pngScalesAsRead(const QByteArray &bytes)
{
    // The signature (8), the header's length and kind (8), then width and height (8), depth,
    // colour type, compression, filter and interlace method.
    constexpr qsizetype kDepthOffset = 8 + 8 + 8;
    constexpr qsizetype kColourTypeOffset = kDepthOffset + 1;
    constexpr qsizetype kInterlaceOffset = kDepthOffset + 4;
    if (bytes.size() <= kInterlaceOffset || bytes.at(kInterlaceOffset) != 0 || bytes.at(kDepthOffset) != 8)
        return false;
    const char colourType = bytes.at(kColourTypeOffset);
    return colourType == 2 || colourType == 4 || colourType == 6;
}

// The pixels a reader holds while it decodes `original` scaled to `wanted`. Qt's PNG reader
// scales the rows of some pictures as it reads them (pngScalesAsRead); its JPEG reader decodes
// at an eighth, a quarter or a half of the size (the largest reduction that stays at least as
// large as wanted) and scales the rest; every other reader decodes the whole picture.
qint64 decodingBytes(const QByteArray &format, QSize original, QSize wanted, const QByteArray &bytes)
{
    if (format == "png")
        return pngScalesAsRead(bytes) ? pixelBytes(wanted) : pixelBytes(original);
    if (format != "jpeg" && format != "jpg")
        return pixelBytes(original);
    const int reduction = std::min(original.width() / std::max(wanted.width(), 1), original.height() / std::max(wanted.height(), 1));
    const int denominator = reduction < 2 ? 1 : reduction < 4 ? 2 : reduction < 8 ? 4 : 8;
    const auto side = [denominator](int length) { return (length + denominator - 1) / denominator; };
    return pixelBytes(QSize(side(original.width()), side(original.height())));
}

// Relative luminance (sRGB made linear, weighted as the eye sees it), of 8-bit channels.
double luminance(int red, int green, int blue)
{
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> table{};
        for (int value = 0; value < 256; ++value) {
            const double c = value / 255.0;
            table[size_t(value)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    return 0.2126 * linear[size_t(red)] + 0.7152 * linear[size_t(green)] + 0.0722 * linear[size_t(blue)];
}

} // namespace

bool isDarkOnPage(const QImage &picture, QColor paper)
{
    if (picture.isNull() || !picture.hasAlphaChannel())
        return false;
    // Below 2 : 1 a stroke is lost on the page; anti-aliased edges (half covered or less) and a
    // few stray pixels do not count.
    constexpr double kLeastContrast = 2.0;
    constexpr int kCoveredAlpha = 128;
    const QRgb page = paper.rgb();
    const double pageLuminance = luminance(qRed(page), qGreen(page), qBlue(page));
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    const auto line = [&](int y) { return reinterpret_cast<const QRgb *>(pixels.constScanLine(y)); };
    const auto seeThrough = [&] {
        for (int y = 0; y < pixels.height(); ++y) {
            if (std::any_of(line(y), line(y) + pixels.width(), [](QRgb pixel) { return qAlpha(pixel) < 255; }))
                return true;
        }
        return false;
    };
    if (!seeThrough())
        return false;
    const qint64 enough = std::max<qint64>(16, qint64(pixels.width()) * pixels.height() / 1000);
    qint64 dark = 0;
    for (int y = 0; y < pixels.height() && dark < enough; ++y) {
        for (const QRgb *pixel = line(y); pixel != line(y) + pixels.width(); ++pixel) {
            if (qAlpha(*pixel) < kCoveredAlpha)
                continue;
            const double own = luminance(qRed(*pixel), qGreen(*pixel), qBlue(*pixel));
            const double contrast = (std::max(own, pageLuminance) + 0.05) / (std::min(own, pageLuminance) + 0.05);
            dark += contrast < kLeastContrast ? 1 : 0;
        }
    }
    return dark >= enough;
}

QImage onPage(const QImage &picture, QColor page)
{
    QImage drawn(picture.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(picture.devicePixelRatio());
    drawn.fill(page.rgb());
    QPainter painter(&drawn);
    painter.drawImage(QRectF(QPointF(0, 0), picture.deviceIndependentSize()), picture);
    painter.end();
    return drawn;
}

QSize reducedToFit(QSize size, QSize box)
{
    if (size.isEmpty() || box.isEmpty())
        return size;
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    const QSize fitted = size.scaled(box, Qt::KeepAspectRatio);
    return {std::max(1, fitted.width()), std::max(1, fitted.height())};
}

namespace {

// The size a picture whose file begins with `bytes` is decoded at (its stated size within
// `target` and `maxBytes`); none when too large to decode or when it states no size.
std::optional<QSize> decodedSize(QImageReader &reader, const QByteArray &bytes, QSize original,
                                 const std::function<QSize(QSize)> &target, qint64 maxBytes)
{
    const QSize wanted = withinBytes(target(original), maxBytes);
    if (decodingBytes(reader.format(), original, wanted, bytes) > kMaxWholePictureBytes)
        return std::nullopt;
    return wanted;
}

} // namespace

EbookPicture::Failure headFailure(const QByteArray &head, const std::function<QSize(QSize)> &target, qint64 maxBytes)
{
    QBuffer buffer;
    buffer.setData(head);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (reader.format().isEmpty())
        return EbookPicture::Failure::unreadable;
    const QSize original = reader.size();
    if (original.isValid() && !original.isEmpty() && !decodedSize(reader, head, original, target, maxBytes))
        return EbookPicture::Failure::tooLarge;
    return EbookPicture::Failure::none;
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
        const std::optional<QSize> wanted = decodedSize(reader, bytes, picture.original, target, maxBytes);
        if (!wanted) {
            picture.failure = EbookPicture::Failure::tooLarge;
            return picture;
        }
        if (*wanted != picture.original)
            reader.setScaledSize(*wanted);
    }
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        // A reader that reads more of the picture than reckoned above refuses it for its size
        // (Qt's allocation limit), not for its data: a picture whose whole would pass the limit
        // is told too large.
        const bool wholeTooLarge = picture.original.isValid() && pixelBytes(picture.original) > kMaxWholePictureBytes;
        picture.failure = wholeTooLarge ? EbookPicture::Failure::tooLarge : EbookPicture::Failure::unreadable;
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
