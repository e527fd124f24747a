// The annotation store's lists over the stand-in's book_reader: pages of 100 with their cursor,
// the keyword filter, a failed page that keeps what was loaded, 710108 reloading silently, and
// a failure told once as a toast, and a search overtaken by the next one.
#include "tests/app/reader/EbookReaderFixture.h"

#include "CoreZarnKit/ebook/BookReaderService.h"
#include "Quorvel/features/reader/EbookAnnotationStore.h"
#include "Quorvel/features/reader/EbookReaderViewModel.h"
#include "platform/async/RunSync.h"

#include <gtest/gtest.h>

namespace {

using czk::AnnotationType;
using quorvel::EbookAnnotationStore;

class EbookAnnotationStoreTest : public readertest::EbookReaderTest {
protected:
    void SetUp() override
    {
        EbookReaderTest::SetUp();
        model = opened(serveBook(QStringLiteral("txt"), readertest::txtBook({readertest::shortLines(20)})));
        ASSERT_TRUE(model && model->assetsAvailable());
    }
    // Highlights saved straight through the service, "第n条" as their excerpts.
    void saveHighlights(int count)
    {
        for (int i = 1; i <= count; ++i) {
            czk::BookReaderService::AnnotationSave save;
            save.type = AnnotationType::highlight;
            save.locator = czk::BookLocator::range(czk::LocatorFormat::txt, czk::LocatorScope::whole(), i, i + 2);
            save.excerpt = QStringLiteral("第%1条").arg(i);
            platform::runSync(model->readerService()->saveAnnotation(*model->item().pickCode, std::nullopt, save));
        }
    }
    void fail(qint64 errnoValue) { failNextReaderCall(*model, errnoValue); }
    bool loaded(AnnotationType type) { return quorvel::test::waitUntil([&] { return !store().isLoading(type); }); }
    EbookAnnotationStore &store() { return model->annotations(); }

    std::unique_ptr<quorvel::EbookReaderModel> model;
};

TEST_F(EbookAnnotationStoreTest, PagesOfAHundredFollowTheirCursorUntilTheLast)
{
    saveHighlights(150);
    platform::runSync(store().reload(AnnotationType::highlight));
    EXPECT_EQ(store().highlights().size(), 100);
    // The total is what the service last reported.
    EXPECT_EQ(store().count(AnnotationType::highlight), 150);
    ASSERT_TRUE(store().cursors().at(AnnotationType::highlight).has_value());

    store().loadMoreIfNeeded(AnnotationType::highlight);
    EXPECT_TRUE(store().isLoading(AnnotationType::highlight));
    // A second request while the page loads starts nothing.
    store().loadMoreIfNeeded(AnnotationType::highlight);
    ASSERT_TRUE(loaded(AnnotationType::highlight));
    EXPECT_EQ(store().highlights().size(), 150);
    EXPECT_EQ(store().count(AnnotationType::highlight), 150);
    EXPECT_FALSE(store().cursors().at(AnnotationType::highlight).has_value()) << "the last page says there is no more";
    store().loadMoreIfNeeded(AnnotationType::highlight);
    EXPECT_FALSE(store().isLoading(AnnotationType::highlight));

    // A keyword empties the list at once, without a cursor, and loads it filtered.
    store().setKeyword(QStringLiteral("第14"), AnnotationType::highlight);
    EXPECT_TRUE(store().highlights().isEmpty());
    EXPECT_EQ(store().cursors().count(AnnotationType::highlight), 0u);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !store().highlights().isEmpty(); }));
    ASSERT_TRUE(loaded(AnnotationType::highlight));
    EXPECT_EQ(store().highlights().size(), 11) << "第14 and 第140…第149";
    EXPECT_EQ(store().count(AnnotationType::highlight), 11);
}

TEST_F(EbookAnnotationStoreTest, AFailedPageKeepsWhatWasLoadedAnd710108ReloadsSilently)
{
    saveHighlights(120);
    platform::runSync(store().reload(AnnotationType::highlight));
    ASSERT_EQ(store().highlights().size(), 100);
    const std::optional<QString> cursor = store().cursors().at(AnnotationType::highlight);

    fail(2);
    platform::runSync(store().loadMore(AnnotationType::highlight));
    EXPECT_EQ(store().highlights().size(), 100);
    EXPECT_EQ(store().count(AnnotationType::highlight), 120);
    EXPECT_EQ(store().cursors().at(AnnotationType::highlight), cursor);
    EXPECT_FALSE(store().isLoading(AnnotationType::highlight));
    ASSERT_TRUE(store().lastError().has_value());
    store().clearLastError();

    // An annotation the service no longer holds: no text, the lists read again from the start.
    fail(EbookAnnotationStore::kMissingAnnotation);
    platform::runSync(store().loadMore(AnnotationType::highlight));
    EXPECT_FALSE(store().lastError().has_value());
    // The reload may start after this call returns: wait for its first page to be read.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return store().cursors().count(AnnotationType::highlight) == 1 &&
                                                      !store().isLoading(AnnotationType::highlight) &&
                                                      !store().isLoading(AnnotationType::bookmark) &&
                                                      !store().isLoading(AnnotationType::note); }));
    EXPECT_EQ(store().highlights().size(), 100);
    EXPECT_TRUE(store().cursors().at(AnnotationType::highlight).has_value());
}

TEST_F(EbookAnnotationStoreTest, WithoutReadingAssetsNothingLoadsAndAFailureIsToldOnce)
{
    quorvel::EbookReaderViewModel view(model.get());
    model->markAssetsUnavailable(QStringLiteral("阅读资产暂不可用"));
    platform::runSync(store().reload(AnnotationType::bookmark));
    EXPECT_FALSE(store().isLoading(AnnotationType::bookmark));

    store().handleError(std::make_exception_ptr(czk::BookReaderError::api(2, QStringLiteral("出错了"))));
    EXPECT_FALSE(store().lastError().has_value()) << "taken by the toast";
    EXPECT_EQ(model->toastKind(), quorvel::EbookToastKind::failure);
    EXPECT_TRUE(model->toastMessage().has_value());
    store().handleError(std::make_exception_ptr(platform::CancellationError()));
    EXPECT_FALSE(store().lastError().has_value());
}

TEST_F(EbookAnnotationStoreTest, ASearchOvertakenByTheNextShowsNothingOverIt)
{
    saveHighlights(12);
    const auto searched = [&](const QString &keyword) {
        for (const auto &request : service().requestsTo(readertest::kReaderPath)) {
            if (request.queryItems().value(QStringLiteral("keyword")) == keyword)
                return request;
        }
        return quorvel::test::LoggedRequest{};
    };
    // The first keyword's page is held back; the second's comes first and stays.
    service().holdAnswers(readertest::kReaderPath, std::chrono::seconds(3));
    store().setKeyword(QStringLiteral("第1"), AnnotationType::highlight);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !searched(QStringLiteral("第1")).path.isEmpty(); }, std::chrono::seconds(20)));
    store().setKeyword(QStringLiteral("第12"), AnnotationType::highlight);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !store().isLoading(AnnotationType::highlight); }, std::chrono::seconds(20)));
    ASSERT_EQ(store().highlights().size(), 1);
    EXPECT_EQ(store().count(AnnotationType::highlight), 1);

    ASSERT_TRUE(quorvel::test::waitUntil([&] { return searched(QStringLiteral("第1")).completed; }, std::chrono::seconds(20)));
    // The late page (four highlights) is read on a later turn of the loop.
    quorvel::test::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    ASSERT_EQ(store().highlights().size(), 1);
    EXPECT_EQ(store().highlights().first().excerpt, QStringLiteral("第12条"));
    EXPECT_EQ(store().count(AnnotationType::highlight), 1);
    EXPECT_FALSE(store().isLoading(AnnotationType::highlight));
}

} // namespace
