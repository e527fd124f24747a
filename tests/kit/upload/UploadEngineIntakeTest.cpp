/*
 * Follows local files from their URLs to queued tasks: makeItems reads the sizes, and
 * enqueueUngrouped turns the items into tasks without a group. The engine works over a store in a
 * temporary folder and its client has an empty in-memory session; the checks look only at what
 * queueing itself leaves behind.
 */
#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/upload/RealECZarn.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "CoreZarnKit/upload/UploadService.h"

#include "platform/async/RunSync.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(UploadEngineIntake, ItemsCarryTheirSizesAndSingleTasksQueueInOrder)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("報告 1.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
    // Closing writes out the buffered bytes; makeItems could otherwise see a shorter file.
    file.close();
    // The second URL names a file that was never made.
    const QList<QUrl> urls{QUrl::fromLocalFile(path), QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone")))};
    const auto items = platform::runSync(czk::UploadEngine::makeItems(urls, QStringLiteral("0"), std::nullopt));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].size, 1234);
    EXPECT_EQ(items[0].targetDirectoryId, QStringLiteral("0"));
    EXPECT_TRUE(items[0].relativePath.isEmpty());
    EXPECT_EQ(items[1].size, 0) << "a file that cannot be read counts as empty";

    czk::APIClient client(std::make_shared<czk::SessionStore>(std::make_unique<czk::InMemorySessionStorage>()),
                          czk::ClientInfo{}, czk::RequestThrottle::makeDefault());
    auto cipher = std::make_shared<czk::RealECZarn>();
    czk::UploadService service(client, cipher, cipher, cipher);
    czk::UploadEngine engine(service, folder.filePath(QStringLiteral("store")));
    engine.enqueueUngrouped(items);
    ASSERT_EQ(engine.tasks().size(), 2);
    // A batch keeps its order, so item 0 is task 0.
    EXPECT_EQ(engine.tasks()[0].fileName, QStringLiteral("報告 1.pdf"));
    EXPECT_EQ(engine.tasks()[0].sourcePath, path);
    EXPECT_FALSE(engine.tasks()[0].groupId);
    // Holds only if the id has no lower-case letters.
    EXPECT_EQ(engine.tasks()[0].id, engine.tasks()[0].id.toUpper());
    EXPECT_NE(engine.tasks()[0].id, engine.tasks()[1].id);
    EXPECT_EQ(engine.taskSummaries()[0].status, QStringLiteral("waiting"));
}

} // namespace
