// The cloud download counts of the sidebar badge, fetched from the stand-in's offline download
// API on the count timer.
#include "tests/app/AppEnvironmentFixture.h"

#include "Quorvel/features/clouddownload/CloudDownloadViewModel.h"
#include "Quorvel/foundation/ui/AppEvents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quorvel;
using namespace quorvel::test;

namespace {

const QString kHost = QStringLiteral("clouddownload.zarn.example");

class CloudDownloadCountsTest : public AppEnvironmentTest {
protected:
    QByteArray control(const QByteArray &method, const QString &path, const QByteArray &json = "{}")
    {
        return service().testControl(method, kHost, QStringLiteral("/__test/clouddownload/") + path, json);
    }
    size_t countRequests() const
    {
        // contains() gives a bool, so a matching request adds 1 and another adds 0.
        size_t n = 0;
        for (const auto &r : service().requestsTo(QStringLiteral("/web/")))
            n += r.query.contains(QStringLiteral("ac=task_count"));
        return n;
    }
};

} // namespace

TEST_F(CloudDownloadCountsTest, TheCountTimerFollowsRunningTasksAndAnnouncesNewFinishedOnes)
{
    makeEnvironment();
    logIn();
    control("POST", QStringLiteral("describe"), R"({"generate": 3})");
    int notices = 0;
    QObject receiver;
    QObject::connect(&env().events(), &AppEvents::spaceUsageChanged, &receiver, [&] { ++notices; });

    CloudDownloadViewModel model(CloudDownloadServices{env().screenServices(), env().uploadService()});
    model.startCountTimer();
    ASSERT_TRUE(waitUntil([&] { return model.counts().total == 3; }));
    EXPECT_EQ(model.counts(), (CloudTaskCounts{3, 1, 1, 1}));
    EXPECT_EQ(model.downloadingCountForView(), 1);
    EXPECT_EQ(notices, 0) << "the first refresh only records the finished count";

    // The task at index 0 is the running one; finishing it takes downloading from 1 to 0 and
    // finished from 1 to 2, which makes one notice.
    const auto tasks = QJsonDocument::fromJson(control("GET", QStringLiteral("state"))).object().value("tasks").toArray();
    const QString running = tasks.at(0).toObject().value("info_hash").toString();
    control("POST", QStringLiteral("step"), QByteArray(R"({"to": "finished", "info_hash": ")") + running.toUtf8() + "\"}");
    advance(CloudDownloadViewModel::kCountInterval);
    ASSERT_TRUE(waitUntil([&] { return model.counts().downloading == 0; }));
    EXPECT_EQ(model.counts().finished, 2);
    EXPECT_EQ(notices, 1);

    // Taken after the last running task ended, so a timer still going would add requests during
    // the two intervals.
    const size_t sent = countRequests();
    advance(CloudDownloadViewModel::kCountInterval * 2);
    EXPECT_EQ(countRequests(), sent) << "nothing runs, so the timer has ended";
}
