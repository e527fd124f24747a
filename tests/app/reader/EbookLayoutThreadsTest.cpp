// The reader's layout threads: made for the open books, ended once every book is closed and the
// work the closed books left has ended (what that work handed the main thread handled first),
// after which the free memory of the heaps is given back.
#include "EbookReaderFixture.h"

#include "Quorvel/features/reader/source/EbookLayoutThreads.h"

#include <future>

using namespace quorvel;
using namespace readertest;

namespace {

class EbookLayoutThreadsTest : public EbookReaderTest {
protected:
    void SetUp() override
    {
        EbookReaderTest::SetUp();
        // What the books of an earlier test left ends first.
        settle();
        threads().setMemoryReturnedForTesting([this] { m_log << QStringLiteral("returned"); });
    }
    void TearDown() override
    {
        threads().setMemoryReturnedForTesting({});
        EbookReaderTest::TearDown();
    }
    static EbookLayoutThreads &threads() { return EbookLayoutThreads::shared(); }
    // Handles what the threads posted, and waits for the ending it asked.
    static void settle()
    {
        threads().waitForDone();
        QCoreApplication::processEvents();
        threads().waitForDone();
    }
    czk::FileItem book(int lines) { return serveBook(QStringLiteral("txt"), txtBook({shortLines(lines), shortLines(3)})); }

    QStringList m_log;
};

} // namespace

TEST_F(EbookLayoutThreadsTest, TheThreadsEndOnceTheLastBookIsClosedAndItsWorkHasEnded)
{
    const QSizeF page(300, pageHeightForLines(10));
    // 100,000 characters: its chapter is laid out whole on the threads.
    auto longBook = opened(book(25'000), page);
    auto shortBook = opened(book(30), page);
    ASSERT_GT(threads().threadCount(), 0);

    longBook.reset();
    settle();
    EXPECT_GT(threads().threadCount(), 0) << "a book is still open";
    EXPECT_TRUE(m_log.isEmpty());

    shortBook.reset();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_log.isEmpty(); }));
    EXPECT_EQ(threads().threadCount(), 0);
    EXPECT_EQ(m_log, QStringList{QStringLiteral("returned")});

    // A book opened again has them made again.
    auto again = opened(book(30), page);
    EXPECT_GT(threads().threadCount(), 0);
}

// A layout that a closed book's work hands the main thread, which drops it, is dropped while
// the thread it was made on (whose fonts it uses) still runs.
TEST_F(EbookLayoutThreadsTest, WhatTheLastWorkHandsTheMainThreadIsDroppedBeforeItsThreadEnds)
{
    struct Handed {
        std::function<void()> dropped;
        ~Handed() { dropped(); }
    };
    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    threads().bookOpened();
    threads().start(
        [opened, this] {
            opened.wait();
            auto handed = std::make_shared<Handed>();
            handed->dropped = [this] {
                m_log << (threads().threadCount() > 0 ? QStringLiteral("dropped while its thread runs") : QStringLiteral("dropped after"));
            };
            QMetaObject::invokeMethod(qApp, [handed = std::move(handed)] {}, Qt::QueuedConnection);
        },
        0);
    threads().bookClosed();
    QCoreApplication::processEvents();
    EXPECT_GT(threads().threadCount(), 0) << "a task still runs";

    gate.set_value();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return m_log.contains(QStringLiteral("returned")); }));
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("dropped while its thread runs"), QStringLiteral("returned")}));
    EXPECT_EQ(threads().threadCount(), 0);
}
