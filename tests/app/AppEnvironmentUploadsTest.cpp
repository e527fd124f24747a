// The upload engine as the composition root wires it, against the stand-in: each user's
// uploads in that user's store, and uploads cut by a network loss resumed when it returns.
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/net/NetworkReachabilityMonitor.h"
#include "CoreZarnKit/upload/UploadEngine.h"
#include "Quorvel/foundation/components/filelist/FileListPreferences.h"
#include "Quorvel/features/files/model/FilesViewModel.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>

namespace quorvel::test {
namespace {

using UploadsTest = AppEnvironmentTest;
using Status = czk::UploadTaskState::Status;

QString handOver(const QTemporaryDir &folder, const QString &name)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4000, 'u') + name.toUtf8());
    return file.fileName();
}

bool hasStatus(const czk::UploadEngine &engine, qsizetype count, Status status)
{
    if (engine.tasks().size() != count)
        return false;
    return std::all_of(engine.tasks().cbegin(), engine.tasks().cend(),
                       [status](const czk::UploadTaskState &t) { return t.status == status; });
}

TEST_F(UploadsTest, EachUsersUploadsStayInThatUsersStore)
{
    makeEnvironment();
    logIn();
    auto &engine = env().uploadEngine();
    env().enqueueExternalUploads({QUrl::fromLocalFile(handOver(m_folder, QStringLiteral("a.txt")))});
    ASSERT_TRUE(waitUntil([&] { return hasStatus(engine, 1, Status::completed); }));

    env().logout(false);
    settle();
    EXPECT_TRUE(engine.storeDirectory().endsWith(QStringLiteral("/Transfers/anonymous")));
    EXPECT_TRUE(engine.tasks().isEmpty());
    const auto stored = czk::UploadStore(QDir(env().sessionServices().stateRoot()).filePath(
                                             QStringLiteral("Transfers/") + QString::number(kDemoUserId)))
                            .load();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].status, Status::completed);

    logIn();
    EXPECT_TRUE(waitUntil([&] { return hasStatus(engine, 1, Status::completed); }));
}

// A finished upload is listed in the folder a pane shows once the folder settles, paged (a
// fresh listing) and scrolling (the cached listing revalidated against the folder's change
// time, which the upload moved on).
TEST_F(UploadsTest, AFinishedUploadIsListedInTheShownFolderWhenItSettles)
{
    makeEnvironment();
    logIn();
    const QString docs = QStringLiteral("9007199254740993");
    auto &engine = env().uploadEngine();
    for (const char *mode : {"paged", "scroll"}) {
        SCOPED_TRACE(mode);
        m_defaults->set(FileListPreferences::kPagingModeKey, QString::fromLatin1(mode));
        const QString name = QStringLiteral("settled-%1.txt").arg(QLatin1String(mode));
        FilesViewModel pane(env().filesServices(), false, std::nullopt, true, false);
        const auto listed = [&] {
            return std::any_of(pane.items().cbegin(), pane.items().cend(), [&](const czk::FileItem &i) { return i.name == name; });
        };
        // Listed twice: a scrolling pane then shows the folder from its cache.
        for (int i = 0; i < 2; ++i) {
            pane.navigate(i == 0 ? docs : QStringLiteral("0"));
            ASSERT_TRUE(waitUntil([&] { return !pane.isLoading() && !pane.items().isEmpty(); }));
        }
        pane.navigate(docs);
        ASSERT_TRUE(waitUntil([&] { return pane.currentDirectoryId() == docs && !pane.isLoading() && !pane.items().isEmpty(); }));
        const qsizetype tasksBefore = engine.tasks().size();
        pane.uploadLocalItems({QUrl::fromLocalFile(handOver(m_folder, name))}, docs);
        ASSERT_TRUE(waitUntil([&] { return hasStatus(engine, tasksBefore + 1, Status::completed); }));
        settle();
        EXPECT_FALSE(listed()) << "nothing reloads before the folder settles";
        // The engine's waits run on the transfer clock.
        m_transferClock->advance(double(engine.settleDebounceNanos) / 1e9);
        settle();
        EXPECT_TRUE(waitUntil([&] { return listed() && !pane.isLoading(); }));
    }
}

TEST_F(UploadsTest, AnUploadCutByANetworkLossResumesWhenTheNetworkReturns)
{
    makeEnvironment();
    logIn();
    auto &engine = env().uploadEngine();
    // The run waits in its hashing step until the network has gone.
    auto open = std::make_shared<std::atomic<bool>>(false);
    const auto hash = engine.computeSHA1;
    engine.computeSHA1 = [open, hash](const QString &path, const platform::CancelToken &token, const auto &progress) {
        while (!*open)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return hash(path, token, progress);
    };
    env().enqueueExternalUploads({QUrl::fromLocalFile(handOver(m_folder, QStringLiteral("b.txt")))});
    ASSERT_TRUE(waitUntil([&] { return hasStatus(engine, 1, Status::hashing); }));
    const QString id = engine.tasks()[0].id;
    engine.setStatus(Status::running, id);
    engine.recordFailure(id, std::make_exception_ptr(czk::APIError::network(QStringLiteral("网络异常"))));
    ASSERT_EQ(engine.tasks()[0].status, Status::failed);
    *open = true;

    m_pathSource->handler(false);
    settle();
    m_pathSource->handler(true);
    settle();
    advance(czk::NetworkReachabilityMonitor::kReconnectSettleSeconds);
    EXPECT_TRUE(waitUntil([&] { return hasStatus(engine, 1, Status::completed); }));
}

} // namespace
} // namespace quorvel::test
