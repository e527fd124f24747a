/*
 * Drives the upload observer on a hand-moved clock, so its quarter-second delay is tested without
 * real waiting. The fixture supplies the pending total and the per-folder counts. A test changes
 * them, schedules a refresh, advances the clock and then runs the event loop so that the due wait
 * can resume. The last test shows the same observer through a badge and a banner in QML.
 */
#include "tests/app/harness/ScreenHarness.h"

#include "Quorvel/features/files/intake/UploadActivityObserver.h"
#include "platform/async/Clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvel;
using quorvel::test::ScreenHarness;

namespace {

class UploadActivityObserverTest : public ::testing::Test {
protected:
    // Advancing the clock only makes a wait due; what resumes may queue further events, hence
    // several passes.
    void turn()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    UploadActivityObserver::Source source()
    {
        // Both lambdas read the fixture's members when called, so a test can change them after the
        // observer is built. A folder without an entry counts 0.
        return {[this] { return pending; }, [this](const QString &dir) { return active.value(dir); }};
    }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    platform::CancelToken lifetime;
    qint64 pending = 0;
    QMap<QString, qint64> active;
    // Declared last: it is built from the clock and lifetime above, and destroyed before them.
    UploadActivityObserver observer{source(), clock, lifetime};
};

} // namespace

TEST_F(UploadActivityObserverTest, ABurstOfChangesRedrawsOnceAQuarterSecondAfterTheFirst)
{
    QSignalSpy refreshed(&observer, &UploadActivityObserver::refreshed);
    // The ten calls end at 0.10 s, and 0.15 s more reaches 0.25 s after the first. Had each call
    // restarted the delay, the last one, at 0.09 s, would be due only at 0.34 s.
    for (int i = 0; i < 10; ++i) {
        pending = 10 - i;
        observer.scheduleRefresh();
        clock->advance(0.01);
        turn();
    }
    EXPECT_EQ(refreshed.count(), 0);
    clock->advance(0.15);
    turn();
    EXPECT_EQ(refreshed.count(), 1);
    // 1 is the value set before the last call, not the 10 of the first.
    EXPECT_EQ(observer.pendingTotal(), 1);
    EXPECT_FALSE(observer.refreshScheduled());
    // A change after the refresh schedules the next one.
    observer.scheduleRefresh();
    clock->advance(0.24);
    turn();
    EXPECT_EQ(refreshed.count(), 1);
    clock->advance(0.01);
    turn();
    EXPECT_EQ(refreshed.count(), 2);
}

// A refresh still waiting when the program quits (the owner's lifetime is cancelled) or when the
// pane's helpers go ends at the next turns: a wait left suspended on the clock is never freed.
TEST_F(UploadActivityObserverTest, AWaitingRefreshEndsWithTheOwnersLifetimeOrTheObserver)
{
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "observer destroyed" : "lifetime cancelled");
        platform::CancelToken owner;
        auto ending = std::make_unique<UploadActivityObserver>(source(), clock, owner);
        QSignalSpy refreshed(ending.get(), &UploadActivityObserver::refreshed);
        ending->scheduleRefresh();
        ASSERT_EQ(clock->pendingSleepers(), 1);
        if (destroy)
            ending.reset();
        else
            owner.cancel();
        // The clock stands still here: the sleeper has to go by cancellation, not by falling due.
        turn();
        EXPECT_EQ(clock->pendingSleepers(), 0);
        clock->advance(UploadActivityObserver::kRefreshDelay);
        turn();
        EXPECT_EQ(refreshed.count(), 0);
    }
}

TEST_F(UploadActivityObserverTest, TheBadgeCountsEveryUploadAndTheBannerOnlyThoseIntoItsFolder)
{
    // A local, so the view goes before the fixture's observer it is bound to.
    ScreenHarness h;
    ASSERT_NE(h.loadQml(R"qml(
import QtQuick
import Quorvel
Column {
    required property UploadActivityObserver observer
    property string directoryId: "100"
    width: 360
    UploadingCountBadge { objectName: "badge"; observer: parent.observer }
    UploadingHereBanner { objectName: "banner"; width: 360; observer: parent.observer; directoryId: parent.directoryId }
}
)qml",
                        {{QStringLiteral("observer"), QVariant::fromValue(&observer)}}),
              nullptr);
    QQuickItem *badge = h.require(QStringLiteral("badge"));
    QQuickItem *banner = h.require(QStringLiteral("banner"));
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(banner->height(), 0);

    pending = 3;
    active = {{QStringLiteral("200"), 3}};
    observer.scheduleRefresh();
    clock->advance(0.25);
    turn();
    h.settle();
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(h.accessibleName(badge), QStringLiteral("上传中 3"));
    EXPECT_FALSE(banner->isVisible()) << "uploads into another folder";

    // The pending total stays 3; the banner's 2 comes from its folder's entry alone.
    active[QStringLiteral("100")] = 2;
    observer.scheduleRefresh();
    clock->advance(0.25);
    turn();
    h.settle();
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->height(), 28);
    EXPECT_EQ(h.require(QStringLiteral("uploadingHere"))->property("text").toString(), QStringLiteral("正在上传 2 个文件"));
    h.writePng(QStringLiteral("UploadActivity-light"));

    // A pane that takes no uploads shows no banner, whatever is uploaded.
    h.root()->setProperty("directoryId", QString());
    // No refresh is scheduled: the changed folder alone has to hide the banner.
    h.settle();
    EXPECT_FALSE(banner->isVisible());
}
