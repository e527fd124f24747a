// The page curl's rules: its angle from the grab, how long a settle lasts, the pictures it
// curls (the target over the spread, the mirrored back of the page), where a grab lands, and
// that a scene graph without shaders turns pages plainly. Its frames are drawn under Xvfb
// (tests/app/xvfb/EbookPageCurlFramesTest.cpp).
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/reader/EbookReaderFixture.h"

#include "Quorvel/features/reader/EbookPageCurlAnimator.h"
#include "Quorvel/features/reader/EbookSpreadCurlHost.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <numbers>

namespace {

using quorvel::EbookPageCurlAnimator;
using quorvel::EbookSpreadCurlHost;

TEST(EbookPageCurl, AngleFromTheGrabAndSettleDurations)
{
    const double pi = std::numbers::pi;
    struct Case {
        double grab;
        double forward;
        double back;
    };
    for (const Case &c : {Case{0.5, pi, 0}, Case{0, pi + 0.62, -0.62}, Case{1, pi - 0.62, 0.62}, Case{-0.3, pi + 0.62, -0.62},
                          Case{1.7, pi - 0.62, 0.62}}) {
        EXPECT_NEAR(EbookPageCurlAnimator::curlAngle(c.grab, true), c.forward, 1e-12) << c.grab;
        EXPECT_NEAR(EbookPageCurlAnimator::curlAngle(c.grab, false), c.back, 1e-12) << c.grab;
    }
    EXPECT_NEAR(EbookPageCurlAnimator::settleDuration(0.3, 1), 0.315, 1e-12);
    EXPECT_NEAR(EbookPageCurlAnimator::settleDuration(0.9, 1), 0.14, 1e-12);
    EXPECT_NEAR(EbookPageCurlAnimator::settleDuration(0, 1), 0.45, 1e-12);
    EXPECT_NEAR(EbookPageCurlAnimator::settleDuration(0.2, 0), 0.14, 1e-12);
    // Eased out: past the middle at half time, at the end at the end.
    EXPECT_GT(EbookPageCurlAnimator::settleProgress(0, 1, 0.5), 0.6);
    EXPECT_DOUBLE_EQ(EbookPageCurlAnimator::settleProgress(0.3, 1, 1), 1);
    EXPECT_DOUBLE_EQ(EbookPageCurlAnimator::settleProgress(0.3, 0, 0), 0.3);
}

// A spread 40 × 10 whose left half is red and right half green, with a black column at x 2.
QImage halves(QColor left, QColor right)
{
    QImage image(40, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 10, left);
    painter.fillRect(20, 0, 20, 10, right);
    painter.fillRect(2, 0, 1, 10, Qt::black);
    return image;
}

TEST(EbookPageCurl, TheTargetAndTheBackOfTheTurningPage)
{
    const QImage from = halves(Qt::white, Qt::gray);
    const QImage to = halves(Qt::red, Qt::green);
    const QRect rightHalf(20, 0, 20, 10);

    // Only the turning page changes: the other half keeps the spread as it is.
    const QImage target = EbookPageCurlAnimator::targetImage(from, to, rightHalf);
    EXPECT_EQ(target.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(30, 5), QColor(Qt::green));

    // The back of the right page shows the target's left page mirrored into its place: the
    // black column at x 2 lands at 20 + (19 - 2) = 37; the other half is paper.
    const QColor sepia(0xF4, 0xEC, 0xD8);
    const QImage back = EbookPageCurlAnimator::backsideImage(to, sepia, rightHalf);
    EXPECT_EQ(back.pixelColor(5, 5), sepia);
    EXPECT_EQ(back.pixelColor(37, 5), QColor(Qt::black));
    EXPECT_EQ(back.pixelColor(25, 5), QColor(Qt::red));

    // A single page's back is the page itself, mirrored.
    const QImage single = EbookPageCurlAnimator::backsideImage(to, sepia, QRect(0, 0, 40, 10));
    EXPECT_EQ(single.pixelColor(37, 5), QColor(Qt::black));
    EXPECT_EQ(single.pixelColor(5, 5), QColor(Qt::green));

    // Paper that is no colour gives a white back.
    EXPECT_EQ(EbookPageCurlAnimator::backsideImage(to, QColor(), QRect(20, 0, 1, 10)).pixelColor(30, 5), QColor(Qt::white));
}

TEST(EbookPageCurl, WhereAGrabLands)
{
    const QRectF page(0, 0, 400, 600);
    EXPECT_DOUBLE_EQ(EbookSpreadCurlHost::grabFraction({100, 0}, page), 0);
    EXPECT_DOUBLE_EQ(EbookSpreadCurlHost::grabFraction({100, 600}, page), 1);
    EXPECT_DOUBLE_EQ(EbookSpreadCurlHost::grabFraction({100, 150}, page), 0.25);
    EXPECT_DOUBLE_EQ(EbookSpreadCurlHost::grabFraction({100, 900}, page), 1);
    EXPECT_DOUBLE_EQ(EbookSpreadCurlHost::grabFraction({100, 40}, QRectF(0, 40, 400, 0)), 0.5);
}

class EbookPageCurlHostTest : public readertest::EbookReaderTest {};

TEST_F(EbookPageCurlHostTest, WithoutShadersTurnsArePlainAndThePicturesStillDraw)
{
    QList<QStringList> chapters{readertest::shortLines(80), readertest::shortLines(80)};
    auto model = opened(serveBook(QStringLiteral("txt"), readertest::txtBook(chapters)), {300, 400});
    ASSERT_TRUE(model->document());
    quorvel::EbookSettings settings = model->settings();
    settings.pageMode = quorvel::EbookPageMode::flip;
    settings.columns = quorvel::EbookColumns::single;
    model->setSettings(settings);
    model->settingsDidChange();

    quorvel::test::ScreenHarness harness;
    quorvel::test::ScreenOptions options;
    options.size = QSize(500, 472);
    QQuickItem *area = harness.loadQml("import QtQuick\nItem {}", {}, options);
    ASSERT_NE(area, nullptr);
    EbookSpreadCurlHost host;
    host.setModel(model.get());
    host.setItem(area);
    EXPECT_EQ(model->curlHost(), &host);

    // The software scene graph runs no shaders: no curl starts, and the model turns by itself.
    EXPECT_FALSE(host.beginCurl(true, {250, 200}));
    EXPECT_FALSE(host.turnPageWithCurl(true));
    model->turnPage(true);
    EXPECT_EQ(model->currentPageInChapter(), 1);
    EXPECT_FALSE(host.isCurling());

    // The pictures a curl would use are the painted pages: the first page of the next chapter
    // from the last page of this one, none before the first page of the book.
    const std::optional<QImage> current = host.currentPicture();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->size(), QSize(500, 472));
    model->previousPage();
    EXPECT_FALSE(host.targetPicture(false));
    EXPECT_TRUE(host.targetPicture(true));
    EXPECT_EQ(host.curlRect(true), QRectF(0, 0, 500, 472));
}

// The pixels of `area` darker than mid grey: the ink drawn there.
int inkIn(const QImage &picture, QRect area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ink += picture.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    }
    return ink;
}

// A book read right to left turns its left-hand page forward and its right-hand page back, and
// pictures its spreads as the view lays them out: a chapter's one page on the right.
TEST_F(EbookPageCurlHostTest, ABookReadRightToLeftTurnsItsLeftPageForward)
{
    QByteArray lines = "<html><body>";
    for (int i = 0; i < 120; ++i)
        lines += "<p>سطر " + QByteArray::number(i) + "</p>";
    const QByteArray book = readertest::rightToLeftBook({"<html><body><h1>الفصل الأول</h1></body></html>", lines + "</body></html>"});
    auto model = opened(serveBook(QStringLiteral("epub"), book), {300, 400});
    ASSERT_TRUE(model->document());
    quorvel::EbookSettings settings = model->settings();
    settings.pageMode = quorvel::EbookPageMode::flip;
    settings.columns = quorvel::EbookColumns::double_;
    model->setSettings(settings);
    model->settingsDidChange();
    ASSERT_TRUE(model->isTwoUp());
    ASSERT_FALSE(model->secondPage()) << "the first chapter is one page";

    quorvel::test::ScreenHarness harness;
    quorvel::test::ScreenOptions options;
    options.size = QSize(640, 472);
    QQuickItem *area = harness.loadQml("import QtQuick\nItem {}", {}, options);
    ASSERT_NE(area, nullptr);
    EbookSpreadCurlHost host;
    host.setModel(model.get());
    host.setItem(area);

    EXPECT_EQ(host.curlRect(true), QRectF(0, 0, 320, 472));
    EXPECT_EQ(host.curlRect(false), QRectF(320, 0, 320, 472));
    EXPECT_FALSE(host.turnsLeftwards(true)) << "forward, the left page is laid over to the right";
    EXPECT_TRUE(host.turnsLeftwards(false));
    const std::optional<QImage> current = host.currentPicture();
    ASSERT_TRUE(current);
    EXPECT_GT(inkIn(*current, QRect(320, 0, 320, 472)), 0) << "the chapter's page on the right";
    EXPECT_EQ(inkIn(*current, QRect(0, 0, 320, 472)), 0);
    // The next spread: its first page on the right, its second on the left.
    const std::optional<QImage> next = host.targetPicture(true);
    ASSERT_TRUE(next);
    EXPECT_GT(inkIn(*next, QRect(0, 0, 320, 472)), 0);
    EXPECT_GT(inkIn(*next, QRect(320, 0, 320, 472)), 0);
}

} // namespace
