// The page curl on a real scene graph (Mesa under Xvfb): its first frame shows the spread as it
// is, its last the target; in the reader a turn key curls, a second one completes the curl at
// once and turns plainly.
#include "tests/app/harness/ScreenHarness.h"
#include "tests/app/reader/EbookReaderFixture.h"

#include "Quorvel/features/reader/EbookPageCurlAnimator.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "Quorvel/features/reader/EbookSpreadCurlHost.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <optional>

#include <gtest/gtest.h>

namespace {

using quorvel::EbookPageCurlAnimator;
using quorvel::test::ScreenHarness;
using quorvel::test::ScreenOptions;

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

TEST(EbookPageCurlFrames, FrameZeroShowsTheSpreadAndFrameOneTheTarget)
{
    ScreenHarness harness;
    ScreenOptions options;
    options.size = QSize(400, 300);
    QQuickItem *root = harness.loadQml("import QtQuick\nItem { width: 400; height: 300 }", {}, options);
    ASSERT_NE(root, nullptr);
    if (!EbookPageCurlAnimator::runsShaders(root->window()))
        GTEST_SKIP() << "no scene graph that runs shaders";
    const qreal ratio = root->window()->effectiveDevicePixelRatio();
    const QSize pixels = (QSizeF(400, 300) * ratio).toSize();
    EbookPageCurlAnimator curl;
    ASSERT_TRUE(curl.start(root, filled(pixels, Qt::red), filled(pixels, Qt::blue), false, Qt::white, QRectF(0, 0, 400, 300), 0.5));
    harness.settle();
    for (const QPointF at : {QPointF(5, 5), QPointF(200, 150), QPointF(395, 295)})
        EXPECT_TRUE(near(harness.pixel(root, at), Qt::red)) << at.x() << " " << harness.pixel(root, at).name().toStdString();
    curl.setProgress(1);
    curl.render();
    harness.settle();
    for (const QPointF at : {QPointF(5, 5), QPointF(200, 150), QPointF(395, 295)})
        EXPECT_TRUE(near(harness.pixel(root, at), Qt::blue)) << at.x() << " " << harness.pixel(root, at).name().toStdString();

    // Half way a single page has lifted from the right: the target on the right, the spread on
    // the left, the back of the page between.
    curl.setProgress(0.5);
    curl.render();
    harness.settle();
    EXPECT_TRUE(near(harness.pixel(root, QPointF(395, 150)), Qt::blue));
    EXPECT_TRUE(near(harness.pixel(root, QPointF(5, 150)), Qt::red));
    curl.stop();
    harness.settle();
    EXPECT_EQ(curl.overlay(), nullptr);
}

class EbookPageCurlReaderTest : public readertest::EbookReaderTest {
protected:
    // Shows the book two pages a spread, turned by curls, in a 1100 × 716 reader. `m_host` stays
    // null where the scene graph runs no shaders (the case then skips).
    void showSpreads(const czk::FileItem &book)
    {
        m_model = makeModel(book);
        quorvel::EbookSettings settings = m_model->settings();
        settings.pageMode = quorvel::EbookPageMode::flip;
        settings.columns = quorvel::EbookColumns::double_;
        m_model->setSettings(settings);
        m_view = std::make_unique<quorvel::EbookReaderViewModel>(m_model.get());
        ScreenOptions options;
        options.size = QSize(1100, 716);
        m_root = m_harness->load(QUrl(QStringLiteral("qrc:/Quorvel/features/reader/EbookReaderView.qml")),
                                {{QStringLiteral("view"), QVariant::fromValue(m_view.get())}}, options);
        ASSERT_NE(m_root, nullptr);
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_model->isLoading() && m_model->document(); }));
        m_harness->settle();
        if (!EbookPageCurlAnimator::runsShaders(m_root->window()))
            return;
        m_host = m_root->findChild<quorvel::EbookSpreadCurlHost *>(QStringLiteral("readerCurlHost"));
        ASSERT_NE(m_host, nullptr);
        ASSERT_EQ(m_model->curlHost(), m_host);
        ASSERT_TRUE(m_model->isTwoUp());
    }

    // As the case's own locals would: the harness (whose window holds the view), then the view
    // and the model, all before the fixture's service goes.
    void TearDown() override
    {
        m_host = nullptr;
        m_root = nullptr;
        m_harness.reset();
        m_view.reset();
        m_model.reset();
        readertest::EbookReaderTest::TearDown();
    }

    std::unique_ptr<quorvel::EbookReaderModel> m_model;
    std::unique_ptr<quorvel::EbookReaderViewModel> m_view;
    std::optional<ScreenHarness> m_harness{std::in_place};
    QQuickItem *m_root = nullptr;
    quorvel::EbookSpreadCurlHost *m_host = nullptr;
};

TEST_F(EbookPageCurlReaderTest, ASecondTurnCompletesTheCurlAndTurnsPlainly)
{
    QList<QStringList> chapters{readertest::shortLines(200, QStringLiteral("山川草木，一行一行地写下去。"))};
    ASSERT_NO_FATAL_FAILURE(showSpreads(serveBook(QStringLiteral("txt"), readertest::txtBook(chapters))));
    if (!m_host)
        GTEST_SKIP() << "no scene graph that runs shaders";
    auto &model = m_model;
    ScreenHarness &harness = *m_harness;
    QQuickItem *root = m_root;
    quorvel::EbookSpreadCurlHost *host = m_host;

    model->turnPage(true);
    ASSERT_TRUE(host->isCurling());
    EXPECT_EQ(model->currentPageInChapter(), 0) << "the page turns when the curl ends";
    // A forward curl of a spread turns its right half.
    EXPECT_EQ(host->curlRect(true), QRectF(550, 0, 550, root->height()));

    // Held half way for a picture of the curl.
    host->animator().settle(false, nullptr);
    host->animator().stop();
    ASSERT_TRUE(host->beginCurl(true, root->mapToScene(QPointF(1000, 300))));
    host->updateCurl(0.5);
    harness.settle();
    harness.writeVariants(QStringLiteral("reader-curl-half"), {}, {QStringLiteral("zh-Hans")});

    // The second turn completes the first at once (one spread) and turns once more, plainly.
    model->turnPage(true);
    EXPECT_EQ(model->currentPageInChapter(), 4);
    EXPECT_FALSE(host->isCurling());

    // A curl that settles to its end turns the page by itself.
    ASSERT_TRUE(host->turnPageWithCurl(false));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !host->isCurling(); }));
    EXPECT_EQ(model->currentPageInChapter(), 2);
}

// A book read right to left curls forward as it turns: its left page, lifted from the left
// and laid over to the right, and the curl's end turns the book forward.
TEST_F(EbookPageCurlReaderTest, ABookReadRightToLeftCurlsItsLeftPageOverToTheRight)
{
    ASSERT_NO_FATAL_FAILURE(showSpreads(serveBook(QStringLiteral("epub"), readertest::rightToLeftBook())));
    if (!m_host)
        GTEST_SKIP() << "no scene graph that runs shaders";
    auto &model = m_model;
    QQuickItem *root = m_root;
    quorvel::EbookSpreadCurlHost *host = m_host;

    model->turnPage(true);
    ASSERT_TRUE(host->isCurling());
    EXPECT_EQ(host->curlRect(true), QRectF(0, 0, 550, root->height()));
    EXPECT_NEAR(host->animator().angle(), EbookPageCurlAnimator::curlAngle(0.5, false), 1e-9) << "it moves rightwards";
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !host->isCurling(); }));
    EXPECT_EQ(model->currentPageInChapter(), 2) << "the curl's end turned the book forward";
}

} // namespace
