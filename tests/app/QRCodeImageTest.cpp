/*
 * Checks QR images by reading them back with the external zbarimg tool, and checks their scaling,
 * border and size limits pixel by pixel. The decoding test is skipped where the tool is not
 * installed; the others need nothing outside the process.
 */
#include "Quorvel/foundation/components/QRCodeImage.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The bytes zbarimg reads from the image, as they are encoded (no character set conversion).
QByteArray decode(const QImage &image)
{
    // The folder and the picture in it are deleted when the function returns, on the failure paths
    // too.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("code.png"));
    // Failures come back as text in angle brackets, so the caller's comparison fails and prints
    // the reason.
    if (!image.save(path))
        return "<not saved>";
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                           QStringLiteral("-Sbinary"), path});
    if (!zbar.waitForFinished(10000) || zbar.exitCode() != 0)
        return "<no code: " + zbar.readAllStandardError() + ">";
    QByteArray out = zbar.readAllStandardOutput();
    // The tool ends its output with a line break that is not part of the code; one is taken off.
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

TEST(QRCodeImage, DecodesBackToTheTextsUTF8Bytes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    // The second text has Chinese and full-width characters, so its UTF-8 bytes differ from its
    // characters one for one.
    const QString texts[] = {QStringLiteral("https://qrcodeapi.zarn.example/login?uid=abc123"),
                             QStringLiteral("扫码登录 Quorvel：付款码 ¥12.50")};
    for (const QString &text : texts) {
        const auto image = quorvel::makeQRCodeImage(text, 200);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(200, 200));
        EXPECT_EQ(decode(*image), text.toUtf8()) << text.toStdString();
    }
}

TEST(QRCodeImage, TwoSidesShowTheSameCodeAtTwoScales)
{
    const QString text = QStringLiteral("quorvel");
    const auto small = quorvel::makeQRCodeImage(text, 116);
    const auto large = quorvel::makeQRCodeImage(text, 232);
    ASSERT_TRUE(small && large);
    // Every pixel is black or white: the modules are drawn sharp.
    for (int y = 0; y < small->height(); ++y)
        for (int x = 0; x < small->width(); ++x) {
            const int value = qGray(small->pixel(x, y));
            ASSERT_TRUE(value == 0 || value == 255) << x << "," << y;
        }
    // 232 is twice 116, so picking every second pixel without smoothing must give the small image
    // exactly.
    EXPECT_EQ(large->scaled(116, 116, Qt::IgnoreAspectRatio, Qt::FastTransformation), *small);
    // The border is a quiet zone.
    EXPECT_EQ(qGray(small->pixel(0, 0)), 255);
    EXPECT_EQ(qGray(small->pixel(115, 115)), 255);
}

TEST(QRCodeImage, NoImageForATextTooLongOrASideTooSmall)
{
    // 3,000 bytes are more than any QR code holds, while the 1,200 below still fit.
    EXPECT_FALSE(quorvel::makeQRCodeImage(QString(3000, QLatin1Char('a')), 200));
    EXPECT_FALSE(quorvel::makeQRCodeImage(QStringLiteral("a"), 0));
    EXPECT_TRUE(quorvel::makeQRCodeImage(QString(1200, QLatin1Char('a')), 200)) << "level H holds 1,273 bytes";
}

} // namespace
