/*
 * Drives the transfer notifier on a virtual clock against a notification server registered on the
 * session bus, so the checks read the notices as they arrived. Upload completions are counted and
 * held until a second has gone by without a new one, then flushed as one notice, while other
 * notices go through post. Two switches in the user defaults decide whether a notice is shown and
 * whether it carries a sound. The tests record or post, move the clock, then wait in real time for
 * the server, because the bus does not follow the virtual clock.
 */
#include "tests/app/RecordingNotificationServer.h"
#include "tests/support/WaitUntil.h"

#include "Quorvel/shell/app/TransferNotifier.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/FreedesktopNotifications.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using quorvel::test::RecordingNotificationServer;
using quorvel::test::waitUntil;

namespace {

class TransferNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp before m_notifier is built and keeps the test body from running,
        // so no test meets the null pointer.
        if (!m_server.isRegistered())
            GTEST_SKIP() << "no session bus to register a notification server on";
        m_notifier = std::make_unique<quorvel::TransferNotifier>(
            m_defaults, std::make_shared<platform::FreedesktopNotifications>(QStringLiteral("Quorvel")), m_clock);
    }

    // Moves virtual time and lets the woken loop run.
    void advance(double seconds)
    {
        m_clock->advance(seconds);
        // The second pass gives work queued during the first a chance to run before the test looks
        // at the state.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Waits for the server to have recorded `count` notices (and a little longer, so that a
    // notice too many would be seen).
    bool noticesArrive(size_t count)
    {
        const bool arrived = waitUntil([&] { return m_server.notices().size() >= count; });
        // A condition that stays false turns this into a plain 50 ms wait. It gives
        // noticesArrive(0) its meaning: that count is met at once, and a late notice then breaks
        // the equality below.
        waitUntil([] { return false; }, std::chrono::milliseconds(50));
        return arrived && m_server.notices().size() == count;
    }

    RecordingNotificationServer m_server;
    // Declared ahead of m_defaults, whose file path is taken from this folder during construction.
    QTemporaryDir m_folder;
    platform::UserDefaults m_defaults{m_folder.filePath(QStringLiteral("defaults.json"))};
    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<quorvel::TransferNotifier> m_notifier;
};

TEST_F(TransferNotifierTest, RegistersItsTwoDefaults)
{
    EXPECT_TRUE(m_defaults.boolValue(QStringLiteral("notifyDone")));
    EXPECT_FALSE(m_defaults.boolValue(QStringLiteral("notifySound")));
    // The true read above is a registered fallback; nothing is stored under the key yet.
    EXPECT_FALSE(m_defaults.hasStoredValue(QStringLiteral("notifyDone")));
}

TEST_F(TransferNotifierTest, OneUploadIsAnnouncedByItsNameAfterAQuietSecond)
{
    m_notifier->recordUploadCompletion(QStringLiteral("report.pdf"));
    advance(0.5);
    EXPECT_EQ(m_notifier->pendingUploadCount(), 1);
    advance(0.5);
    ASSERT_TRUE(noticesArrive(1));
    const auto &notice = m_server.notices()[0];
    EXPECT_EQ(notice.applicationName, QStringLiteral("Quorvel"));
    EXPECT_EQ(notice.replacesId, 0u);
    EXPECT_EQ(notice.summary, QStringLiteral("上传完成"));
    EXPECT_EQ(notice.body, QStringLiteral("report.pdf"));
    EXPECT_FALSE(notice.hints.contains(QStringLiteral("sound-name")));
    EXPECT_EQ(m_notifier->pendingUploadCount(), 0);
    EXPECT_FALSE(m_notifier->isFlushLoopRunning());
}

TEST_F(TransferNotifierTest, ABurstOfUploadsGivesOneCountedNotice)
{
    m_notifier->recordUploadCompletion(QStringLiteral("a.txt"));
    advance(0.2);
    m_notifier->recordUploadCompletion(QStringLiteral("b.txt"));
    advance(0.2);
    m_notifier->recordUploadCompletion(QStringLiteral("Photos"));
    // The clock now stands at 0.2 + 0.2 + 0.6 = 1.0 s, but the last upload came at 0.4 s. The next
    // tick, at 2.0 s, finds it 1.6 s old and flushes all three.
    advance(0.6);
    EXPECT_EQ(m_notifier->pendingUploadCount(), 3) << "the last completion is only 0.6 s old at the first tick";
    advance(1.0);
    ASSERT_TRUE(noticesArrive(1));
    EXPECT_EQ(m_server.notices()[0].body, QStringLiteral("3 个文件"));
}

TEST_F(TransferNotifierTest, NoticesFollowTheSwitchesAndAskPermissionOnce)
{
    m_defaults.set(QStringLiteral("notifyDone"), false);
    m_notifier->post(QStringLiteral("下载完成"), QStringLiteral("a.mkv"));
    m_notifier->recordUploadCompletion(QStringLiteral("b.txt"));
    advance(1.0);
    EXPECT_TRUE(noticesArrive(0));
    // Permission is asked for with the first notice really shown, so a switched-off notifier sends
    // no request.
    EXPECT_EQ(m_server.capabilityRequests(), 0);
    EXPECT_FALSE(m_notifier->didRequestAuthorization());
    EXPECT_EQ(m_notifier->pendingUploadCount(), 0) << "the counters reset at the flush even when nothing is shown";

    m_defaults.set(QStringLiteral("notifyDone"), true);
    m_defaults.set(QStringLiteral("notifySound"), true);
    m_notifier->post(QStringLiteral("下载完成"), QStringLiteral("a.mkv"));
    m_notifier->post(QStringLiteral("下载完成"), QStringLiteral("Folder"));
    ASSERT_TRUE(noticesArrive(2));
    EXPECT_EQ(m_server.capabilityRequests(), 1);
    EXPECT_EQ(m_server.notices()[0].hints.value(QStringLiteral("sound-name")).toString(),
              QStringLiteral("message-new-instant"));
    EXPECT_EQ(m_server.notices()[1].body, QStringLiteral("Folder"));
}

TEST_F(TransferNotifierTest, AFlushOfItsOwnEndsTheRunningLoop)
{
    m_notifier->recordUploadCompletion(QStringLiteral("a.txt"));
    // The flush sends a.txt at once and ends its loop, so b.txt starts a loop with a full second
    // of its own.
    m_notifier->flushUploadNotice();
    m_notifier->recordUploadCompletion(QStringLiteral("b.txt"));
    advance(1.0);
    ASSERT_TRUE(noticesArrive(2));
    EXPECT_EQ(m_server.notices()[1].body, QStringLiteral("b.txt"));
    EXPECT_EQ(m_clock->pendingSleepers(), 0) << "no loop keeps ticking";
    m_notifier->recordUploadCompletion(QStringLiteral("c.txt"));
    // Destroying the notifier with c.txt still pending must also take its sleeper off the clock.
    m_notifier.reset();
    advance(1.0);
    EXPECT_EQ(m_clock->pendingSleepers(), 0);
}

} // namespace
