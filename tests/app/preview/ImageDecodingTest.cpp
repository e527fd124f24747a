// Decoding downloaded bytes into pictures: the formats of the fixtures, EXIF orientation,
// animation, the BMP header repair and the refusals.
#include "Quorvel/foundation/components/ImageDecoding.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace quorvel;

namespace {

QByteArray fixture(const QString &relative)
{
    QFile file(qEnvironmentVariable("QUORVEL_SOURCE_ROOT") + QStringLiteral("/tests/fixtures/") + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return file.readAll();
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

QImage sample(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < std::min(8, height); ++y)
        for (int x = 0; x < std::min(8, width); ++x)
            image.setPixel(x, y, qRgb(255, 0, 0)); // top left red, to see where it went
    return image;
}

// A JPEG with an EXIF block of that orientation (6: the picture is to be turned clockwise).
QByteArray rotatedJpeg(char orientation = 6, const QImage &picture = sample(64, 48))
{
    const QByteArray jpeg = encoded(picture, "JPEG");
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);                                // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8) + orientation + QByteArray(3, '\0'); // Orientation, SHORT, 1
    tiff += QByteArray(4, '\0');                                    // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

quint32 le32(const QByteArray &bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
void setLe32(QByteArray &bytes, int at, quint32 v) { qToLittleEndian<quint32>(v, bytes.data() + at); }

// A 2 x 2, 24-bit uncompressed BMP whose DIB header is the 124-byte version.
QByteArray longHeaderBmp()
{
    const int header = 124;
    const int pixels = 14 + header;
    QByteArray bytes(pixels + 16, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    setLe32(bytes, 2, quint32(bytes.size()));
    setLe32(bytes, 10, pixels);
    setLe32(bytes, 14, header);
    setLe32(bytes, 18, 2);  // width
    setLe32(bytes, 22, 2);  // height
    bytes[26] = 1;          // planes
    bytes[28] = 24;         // bits per pixel
    setLe32(bytes, 34, 16); // image size: two rows of 6 bytes padded to 8
    for (int i = pixels; i < bytes.size(); ++i)
        bytes[i] = char(0x40 + i);
    return bytes;
}

// A PNG whose header claims width x height; no pixel data follows.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray ihdr("IHDR");
    ihdr += char(width >> 24) + QByteArray() + char(width >> 16) + char(width >> 8) + char(width);
    ihdr += char(height >> 24) + QByteArray() + char(height >> 16) + char(height >> 8) + char(height);
    ihdr += QByteArray("\x08\x06\0\0\0", 5);
    quint32 crc = 0xFFFFFFFF;
    for (const char c : ihdr) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += QByteArray("\0\0\0\x0d", 4) + ihdr;
    bytes += char(crc >> 24) + QByteArray() + char(crc >> 16) + char(crc >> 8) + char(crc);
    return bytes;
}

} // namespace

TEST(ImageDecoding, DecodesEveryFormatOfTheViewers)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QSize size;
        int frames;
    } cases[] = {
        {"png", fixture(QStringLiteral("pictures/photo.png")), {64, 48}, 1},
        {"webp", fixture(QStringLiteral("pictures/photo.webp")), {64, 48}, 1},
        {"heic", fixture(QStringLiteral("pictures/photo.heic")), {64, 48}, 1},
        {"jpeg", fixture(QStringLiteral("thumbnails/cover.jpg")), {64, 48}, 1},
        {"gif", fixture(QStringLiteral("thumbnails/animated.gif")), {32, 32}, 2},
        {"bmp", encoded(sample(5, 3), "BMP"), {5, 3}, 1},
        {"tiff", encoded(sample(7, 4), "TIFF"), {7, 4}, 1},
        {"exif-rotated jpeg", rotatedJpeg(), {48, 64}, 1},
    };
    for (const auto &c : cases) {
        const auto decoded = decodeImage(c.bytes);
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->image.size(), c.size) << c.name;
        EXPECT_EQ(decoded->frameCount, c.frames) << c.name;
        EXPECT_EQ(decoded->animatedBytes.isEmpty(), c.frames == 1) << c.name << ": only animations keep their bytes";
    }
    // Turned clockwise, the top left corner is now the top right one.
    const QImage upright = decodeImage(rotatedJpeg())->image;
    EXPECT_GT(qRed(upright.pixel(44, 3)), 200);
    EXPECT_LT(qGreen(upright.pixel(44, 3)), 60);
    EXPECT_GT(qGreen(upright.pixel(3, 3)), 200) << "the top left is white now";
}

// Colour JPEG photos take a path of their own (straight into 32-bit pixels, large ones in
// memory of their own): every EXIF orientation, a large photo and a grey one come out as Qt's
// reader gives them.
TEST(ImageDecoding, JpegPhotosMatchQtsReader)
{
    const auto qtReading = [](const QByteArray &bytes) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        return reader.read().convertToFormat(QImage::Format_RGB32);
    };
    QImage large(2400, 1300, QImage::Format_RGB32);
    large.fill(qRgb(30, 120, 220));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            large.setPixel(x, y, qRgb(250, 20, 20));
    std::vector<std::pair<std::string, QByteArray>> cases;
    for (char orientation = 1; orientation <= 8; ++orientation)
        cases.emplace_back("orientation " + std::to_string(int(orientation)), rotatedJpeg(orientation));
    cases.emplace_back("large", rotatedJpeg(8, large));
    cases.emplace_back("grey", encoded(sample(20, 10).convertToFormat(QImage::Format_Grayscale8), "JPEG"));
    for (const auto &[name, bytes] : cases) {
        const QImage expected = qtReading(bytes);
        const auto decoded = decodeImage(bytes);
        ASSERT_TRUE(decoded) << name;
        const QImage ours = decoded->image.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(ours.size(), expected.size()) << name;
        int worst = 0;
        for (int y = 0; y < ours.height(); y += 3)
            for (int x = 0; x < ours.width(); x += 3) {
                const QRgb a = ours.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 2) << name;
    }
    // A broken photo is refused, not drawn from garbage.
    QByteArray broken = rotatedJpeg(1);
    broken.truncate(30);
    EXPECT_FALSE(decodeImage(broken));
}

TEST(ImageDecoding, RefusesWhatIsNoPictureOrTooLarge)
{
    QByteArray truncatedPng = fixture(QStringLiteral("pictures/photo.png")).left(60);
    for (const QByteArray &bytes : {QByteArray(), QByteArray("not a picture at all"), truncatedPng,
                                    fixture(QStringLiteral("pictures/photo.heic")).left(200)})
        EXPECT_FALSE(decodeImage(bytes)) << bytes.left(20).toStdString();
    EXPECT_FALSE(decodeImage(pngClaiming(20000, 20000))) << "1.6 GB of pixels";
}

// Qt's readers keep to the process-wide allocation limit, which decoding never raises (the
// reader's pages and the typesetter read pictures with Qt too): a picture past it is read
// scaled down where its format can, and refused where it cannot.
TEST(ImageDecoding, KeepsToQtsAllocationLimitForEveryone)
{
    const int limit = QImageReader::allocationLimit();
    ASSERT_GT(limit, 0);
    EXPECT_TRUE(decodeImage(encoded(sample(20, 10), "PNG")));
    EXPECT_FALSE(decodeImage(pngClaiming(7000, 7000))) << "196 MB of pixels, past the limit, unscalable";
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="10000"><rect width="20000" height="10000" fill="#3070d0"/></svg>)";
    const auto scaled = decodeImage(svg);
    ASSERT_TRUE(scaled);
    EXPECT_LE(qint64(scaled->image.sizeInBytes()), qint64(limit) << 20);
    EXPECT_NEAR(double(scaled->image.width()) / scaled->image.height(), 2.0, 0.01);
    EXPECT_EQ(QImageReader::allocationLimit(), limit);
}

TEST(ImageDecoding, RepairsALongBMPHeader)
{
    const QByteArray original = longHeaderBmp();
    const auto repaired = repairBMPHeader(original);
    ASSERT_TRUE(repaired);
    EXPECT_EQ(repaired->size(), original.size() - 84);
    EXPECT_EQ(le32(*repaired, 2), quint32(original.size() - 84));
    EXPECT_EQ(le32(*repaired, 10), le32(original, 10) - 84);
    EXPECT_EQ(le32(*repaired, 14), 40u);
    EXPECT_EQ(repaired->mid(54), original.mid(138)) << "the pixels follow the short header";
    const auto decoded = decodeImage(*repaired);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->image.size(), QSize(2, 2));

    const auto changed = [&](int at, quint32 value) {
        QByteArray bytes = original;
        setLe32(bytes, at, value);
        return bytes;
    };
    const struct {
        const char *name;
        QByteArray bytes;
    } kept[] = {
        {"compressed", changed(30, 3)},
        {"basic header", repaired.value()},
        {"short", original.left(54)},
        {"pixels inside the header", changed(10, 100)},
        {"pixels beyond the end", changed(10, quint32(original.size()))},
        {"no signature", QByteArray("XX") + original.mid(2)},
    };
    for (const auto &c : kept)
        EXPECT_FALSE(repairBMPHeader(c.bytes)) << c.name;
}
