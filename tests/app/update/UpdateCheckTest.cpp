// The update window: its model over a scripted check and the stand-in's real package (download,
// signature, hand-over), and the window itself offscreen in each state.
#include "CoreZarnKit/api/APIError.h"
#include "Quorvel/features/update/UpdateCheckModel.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/app/harness/LargestEnglish.h"
#include "tests/app/harness/ScreenHarness.h"
#include "tests/support/StandInService.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <sys/xattr.h>

#include <deque>

using czk::APIError;
using czk::UpdateInfo;
using quorvel::UpdateCheckModel;
using Phase = UpdateCheckModel::Phase;
using DownloadState = UpdateCheckModel::DownloadState;

namespace {

const QString kVersionHost = QStringLiteral("version.zarn.example");
// The whole address comes back as the origin attribute of the downloaded file, and its last part
// as the file's name, so a change here also changes what the hand-over test expects.
const QUrl kPackage(QStringLiteral("https://version.zarn.example/__update/quorvel_99.0.0_amd64.deb"));

// Answers the checks in order: an offer, nothing, or an error; an answer may be held until
// released.
class ScriptedChecker final : public czk::UpdateChecking {
public:
    using Answer = std::variant<std::optional<UpdateInfo>, std::exception_ptr>;
    // One entry is used up by each check, so a test queues at least as many answers as it makes
    // checks; an empty deque has no front to take.
    std::deque<Answer> answers;
    // Matched to the answers by position. A null entry, or no entry at all, lets the answer go at
    // once; a flag set to true keeps it back until the test sets it to false.
    std::deque<std::shared_ptr<bool>> holds;

    // A QCoro task runs at once up to its first suspension, so each check takes its answer and its
    // hold while it is being called. Two checks under way together therefore keep their own
    // answers, in the order they were asked.
    QCoro::Task<std::optional<UpdateInfo>> checkForUpdate() override
    {
        Answer answer = answers.front();
        answers.pop_front();
        std::shared_ptr<bool> hold = holds.empty() ? nullptr : holds.front();
        if (!holds.empty())
            holds.pop_front();
        // The local shared pointer keeps the flag alive after its entry has left the deque. The
        // sleep hands control back to the event loop, so the test can go on and release the hold.
        while (hold && *hold)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        // An error is thrown out of the task and reaches the model where it awaits the answer, as
        // a check that failed by itself would. An empty optional is no error: it means there is
        // nothing to offer.
        if (auto *error = std::get_if<std::exception_ptr>(&answer))
            std::rethrow_exception(*error);
        co_return std::get<std::optional<UpdateInfo>>(answer);
    }
};

// The condition never holds, so the wait lasts its full time. It serves where a test has to show
// that nothing more happens, which no condition could signal.
void spin(int ms)
{
    quorvel::test::waitUntil([] { return false; }, std::chrono::milliseconds(ms));
}

// The one version text fills both the parsed version and the string kept beside it, so the two
// cannot disagree. Left to its defaults, an offer has the package address, manual urgency and no
// notes.
UpdateInfo offer(const QString &version, std::optional<QUrl> url = kPackage, czk::UpdateUrgency urgency = czk::UpdateUrgency::manual,
                 const QString &notes = {})
{
    UpdateInfo info;
    info.latest = czk::AppVersion(version);
    info.latestString = version;
    info.downloadURL = std::move(url);
    info.urgency = urgency;
    info.notes = notes;
    return info;
}

// The model is given pointers to these members and a callback that captures the fixture, so a
// model must not outlive it. The tests keep theirs as locals of the test body, which are gone
// before the fixture is destroyed.
class UpdateCheckTest : public ::testing::Test {
protected:
    // The service is one object shared by the tests, so it is reset first; a package kind set by
    // an earlier test must not decide the outcome of this one.
    void SetUp() override
    {
        service().reset();
        service().routeAllHosts();
    }
    static quorvel::test::StandInService &service() { return quorvel::test::StandInService::shared(); }
    // Sets what the service gives for the package from here on, such as {"package":"404"}. It has
    // to come before startDownload(), since the download meets whatever was set last.
    void describe(const QByteArray &json)
    {
        service().testControl("POST", kVersionHost, QStringLiteral("/__test/update/describe"), json);
    }
    // Without a key the model trusts the one the service reports, so the service's normal package
    // verifies. A test passes its own key to make that same package fail.
    std::unique_ptr<UpdateCheckModel> makeModel(std::optional<QByteArray> key = std::nullopt)
    {
        UpdateCheckModel::Dependencies deps;
        deps.checker = &m_checker;
        deps.currentVersion = QStringLiteral("1.0.0");
        deps.downloadFolder = m_folder.path();
        deps.defaults = &m_defaults;
        deps.trustedKey = key ? key : service().testControl("GET", kVersionHost, QStringLiteral("/__test/update/key"), {});
        // Only the path is noted and nothing is opened, so a test can count the hand-overs and
        // look at the file.
        deps.openPackage = [this](const QString &path) { m_opened.append(path); };
        return std::make_unique<UpdateCheckModel>(std::move(deps));
    }
    // The window over `model`, opened as the program opens it; its host counts the closes asked.
    static QQuickItem *openWindow(quorvel::test::ScreenHarness &h, UpdateCheckModel &model)
    {
        // The window is opened by a deferred call once the item is complete, and opening it starts
        // the check. The answer must be queued before this, and the test need not call check() for
        // the first one.
        return h.loadQml(R"(
import QtQuick
import Quorvel
Item {
    id: host
    width: 380
    height: 300
    required property UpdateCheckModel model_
    property int closes: 0
    UpdateCheckView {
        objectName: "view"
        model: host.model_
        onCloseRequested: host.closes += 1
        Component.onCompleted: Qt.callLater(open)
    }
}
)",
                         {{QStringLiteral("model_"), QVariant::fromValue(&model)}}, {.size = QSize(380, 300)});
    }
    // True for every outcome but a running download, whether done, failed or idle, so callers
    // assert the exact state afterwards. It is false only when 20 seconds pass. startDownload()
    // has set the downloading state by the time it returns, so a call right after it does not see
    // the former outcome.
    static bool settled(UpdateCheckModel &model)
    {
        return quorvel::test::waitUntil([&] { return model.downloadState() != DownloadState::downloading; },
                                        std::chrono::seconds(20));
    }

    ScriptedChecker m_checker;
    QTemporaryDir m_folder;
    // Kept apart from the download folder because the tests count the files there; a defaults file
    // among them would upset both the count of one and the check for an empty folder.
    QTemporaryDir m_store;
    // Members are built in the order they are declared, so the store's folder must stay above this
    // line, which asks it for a path.
    platform::UserDefaults m_defaults{m_store.filePath(QStringLiteral("defaults.json"))};
    QStringList m_opened;
};

} // namespace

TEST_F(UpdateCheckTest, ChecksEndInAPhaseWithAFinishedText)
{
    // Taken one per round of the loop below: an offer, nothing new, an error with a text of its
    // own, and an exception of a foreign type.
    m_checker.answers = {std::optional<UpdateInfo>(offer(QStringLiteral("2.3.0"))), std::optional<UpdateInfo>(),
                         std::make_exception_ptr(APIError::notLoggedIn()), std::make_exception_ptr(std::runtime_error("x"))};
    auto model = makeModel();
    EXPECT_EQ(model->phase(), Phase::checking) << "before the first check";
    // The third and fourth rows differ in where the text comes from: the expired login names its
    // reason, while the runtime_error falls back to the general text and its "x" is not shown.
    const std::vector<std::pair<Phase, QString>> expected = {{Phase::available, QString()},
                                                            {Phase::upToDate, QString()},
                                                            {Phase::failed, QStringLiteral("登录已过期，请重新登录")},
                                                            {Phase::failed, QStringLiteral("检查失败，请稍后再试")}};
    for (const auto &[phase, text] : expected) {
        model->check();
        // This relies on the phase being checking until the new answer is in; otherwise the phase
        // of the round before could be read as this round's result.
        ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() != Phase::checking; }));
        EXPECT_EQ(model->phase(), phase);
        EXPECT_EQ(model->failureText(), text);
    }

    // Two checks at once: the one started last decides, whichever answers last.
    auto held = std::make_shared<bool>(true);
    // The first check gets the 2.4 offer and the held flag, the second gets the empty answer and
    // no hold. The second therefore answers first and sets upToDate, and the older offer arrives
    // after it.
    m_checker.answers = {std::optional<UpdateInfo>(offer(QStringLiteral("2.4"))), std::optional<UpdateInfo>()};
    m_checker.holds = {held, nullptr};
    model->check();
    model->check();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == Phase::upToDate; }));
    *held = false;
    // The held check looks at its flag every 5 ms, so 100 ms lets the late offer come in. Had it
    // counted, the phase would now be available.
    spin(100);
    EXPECT_EQ(model->phase(), Phase::upToDate);

    // Rounded to the nearest whole, halves upwards: 0.125 is 12.5 and gives 13, while 0.994 is
    // 99.4 and stays at 99, so 100 is not shown for it.
    for (const auto &[fraction, percent] : std::vector<std::pair<double, int>>{{0.125, 13}, {0, 0}, {1, 100}, {0.994, 99}})
        EXPECT_EQ(UpdateCheckModel::percentOf(fraction), percent) << fraction;

    // The skip memory compares texts.
    EXPECT_FALSE(UpdateCheckModel::isSkipped(m_defaults, QStringLiteral("2.3.0")));
    UpdateCheckModel::skip(m_defaults, QStringLiteral("2.3.0"));
    EXPECT_TRUE(UpdateCheckModel::isSkipped(m_defaults, QStringLiteral("2.3.0")));
    EXPECT_FALSE(UpdateCheckModel::isSkipped(m_defaults, QStringLiteral("2.3.0 ")));
    // As numbers 2.3 and 2.3.0 could pass for the same version, yet skipping one does not skip the
    // other.
    EXPECT_FALSE(UpdateCheckModel::isSkipped(m_defaults, QStringLiteral("2.3")));
}

TEST_F(UpdateCheckTest, AVerifiedPackageIsMarkedAndHandedToTheDesktopOnce)
{
    m_checker.answers = {std::optional<UpdateInfo>(offer(QStringLiteral("99.0.0")))};
    auto model = makeModel();
    model->check();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == Phase::available; }));
    model->startDownload();
    model->startDownload(); // ignored while one runs
    EXPECT_EQ(model->downloadState(), DownloadState::downloading);
    ASSERT_TRUE(settled(*model));
    ASSERT_EQ(model->downloadState(), DownloadState::done);
    // The hand-over is waited for by itself, as the done state does not promise that the package
    // has already been passed on.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_opened.isEmpty(); }));
    // Leaves time for a second hand-over, which the ignored second start would cause if it had run
    // after all.
    spin(100);
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(QFileInfo(m_opened[0]).fileName(), QStringLiteral("quorvel_99.0.0_amd64.deb"));
    char origin[256] = {};
    // Returns the number of bytes without a terminator, or -1 on failure. The value is raised to 0
    // below, so a missing attribute reads as empty and fails the comparison with the address.
    const ssize_t n = ::getxattr(QFile::encodeName(m_opened[0]).constData(), "user.xdg.origin.url", origin, sizeof origin);
    EXPECT_EQ(QByteArray(origin, int(std::max<ssize_t>(n, 0))), kPackage.toEncoded());
    EXPECT_FALSE(model->packageRejected());
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 1) << "one package file";
}

TEST_F(UpdateCheckTest, BadSignaturesNoKeyFailuresAndCancelling)
{
    m_checker.answers = {std::optional<UpdateInfo>(offer(QStringLiteral("99.0.0")))};
    // Signed with another key: deleted, not opened.
    auto model = makeModel(QByteArray("-----BEGIN PUBLIC KEY-----\nMFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAE\n-----END PUBLIC KEY-----\n"));
    model->check();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == Phase::available; }));
    model->startDownload();
    ASSERT_TRUE(settled(*model));
    // The rejection is a flag of its own beside the download state, so it is waited for
    // separately. Only then is it certain that the missing hand-over and the empty folder are
    // results of the rejection.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->packageRejected(); }));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(QDir(m_folder.path()).entryList(QDir::Files).isEmpty());

    // A signature of other bytes: the same.
    describe(R"({"package":"badsig"})");
    // Making a model starts no check, so its answer can still be queued on the next line. This
    // model trusts the service's own key, which leaves the signature as the only reason to reject.
    auto tampered = makeModel();
    m_checker.answers = {std::optional<UpdateInfo>(offer(QStringLiteral("99.0.0")))};
    tampered->check();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return tampered->phase() == Phase::available; }));
    tampered->startDownload();
    ASSERT_TRUE(settled(*tampered));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return tampered->packageRejected(); }));
    EXPECT_TRUE(m_opened.isEmpty());

    // 404: the failure text; the offer stays.
    describe(R"({"package":"404"})");
    // The rejected download left the offer in place, so the same model can try again without
    // another check.
    tampered->startDownload();
    ASSERT_TRUE(settled(*tampered));
    EXPECT_EQ(tampered->downloadState(), DownloadState::failed);
    EXPECT_EQ(tampered->downloadFailureText(), QStringLiteral("服务暂不可用（HTTP 404）"));
    EXPECT_EQ(tampered->phase(), Phase::available);
    EXPECT_EQ(tampered->latestVersion(), QStringLiteral("99.0.0"));

    // Cancelled at once: idle, no failure, nothing left. The package file a cancelled download
    // may have begun goes on the download's own way out, which is also when a late failure
    // would come: wait for the folder to empty, then look again.
    describe(R"({"package":"ok"})");
    tampered->startDownload();
    tampered->cancelDownload();
    EXPECT_EQ(tampered->downloadState(), DownloadState::idle);
    EXPECT_TRUE(quorvel::test::waitUntil([&] { return QDir(m_folder.path()).entryList(QDir::Files).isEmpty(); }))
        << "a cancelled download left its package";
    spin(50);
    EXPECT_EQ(tampered->downloadState(), DownloadState::idle);
}

// ---- the window

TEST_F(UpdateCheckTest, TheWindowInEachState)
{
    const QString notes = QStringLiteral("修复了上传在断网后不能继续的问题。\n改进了视频播放的流畅度。\n新增批量重命名的历史记录。");
    // The urgency force is what brings up the line advising to update soon, looked for below.
    m_checker.answers = {std::optional<UpdateInfo>(offer(QStringLiteral("2.3.0"), kPackage, czk::UpdateUrgency::force, notes))};
    auto model = makeModel();
    quorvel::test::ScreenHarness h;
    QQuickItem *root = openWindow(h, *model);
    ASSERT_TRUE(root);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == Phase::available; }));
    h.settle();
    h.writeVariants(QStringLiteral("update-available"));
    EXPECT_TRUE(h.findItem(h.window(), [](QQuickItem *i) { return quorvel::test::ScreenHarness::accessibleName(i) == QStringLiteral("建议尽快更新"); }));

    // While downloading only "取消" closes nothing; cancelling brings the three buttons back.
    model->startDownload();
    h.settle();
    EXPECT_TRUE(h.findItem(h.window(), [](QQuickItem *i) {
        return quorvel::test::ScreenHarness::accessibleName(i) == QStringLiteral("取消");
    }));
    model->cancelDownload();
    h.settle();
    // A hidden button may still be in the item tree, so its visibility is part of the question
    // here; finding it by name alone would not show that it is gone.
    EXPECT_FALSE(h.findItem(h.window(), [](QQuickItem *i) {
        return i->isVisible() && quorvel::test::ScreenHarness::accessibleName(i) == QStringLiteral("取消");
    }));

    // Up to date, failed: the window's other states; "好" closes.
    m_checker.answers = {std::optional<UpdateInfo>()};
    // The host only counts the requests to close, so the window stays and can show the result of
    // another check. The first answer was used up on opening, hence the new queue.
    model->check();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == Phase::upToDate; }));
    h.settle();
    h.writeVariants(QStringLiteral("update-current"));
    QQuickItem *ok = h.findItem(h.window(), [](QQuickItem *i) {
        return i->isVisible() && quorvel::test::ScreenHarness::accessibleName(i) == QStringLiteral("好");
    });
    ASSERT_TRUE(ok);
    // The window holds the keys on its one button: Return presses it.
    EXPECT_TRUE(ok->hasActiveFocus());
    h.key(Qt::Key_Return);
    EXPECT_EQ(root->property("closes").toInt(), 1);
    m_checker.answers = {std::make_exception_ptr(APIError::server(-1, QStringLiteral("版本检查失败")))};
    model->check();
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == Phase::failed; }));
    h.settle();
    h.writeVariants(QStringLiteral("update-failed"));
    // Escape closes where a closing button shows.
    h.key(Qt::Key_Escape);
    // The count runs on through the test: Return made it 1 and Escape makes it 2.
    EXPECT_EQ(root->property("closes").toInt(), 2);
}

TEST_F(UpdateCheckTest, AnAnswerWhileTheWindowIsInactiveGivesItsButtonTheKeys)
{
    // The check is asked from a menu, which may still be closing when the answer comes: the
    // window is not active then, and its button takes the keys once it is.
    auto hold = std::make_shared<bool>(true);
    m_checker.answers = {std::optional<UpdateInfo>()};
    m_checker.holds = {hold};
    auto model = makeModel();
    quorvel::test::ScreenHarness h;
    QQuickItem *root = openWindow(h, *model);
    ASSERT_TRUE(root);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == Phase::checking; }));
    h.settle();
    QWindow other;
    other.resize(40, 40);
    other.show();
    other.requestActivate();
    // The answer is released only once the other window has the focus. Released earlier, it could
    // reach a window that is still active, and the case would not be tested.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return QGuiApplication::focusWindow() == &other; }));
    *hold = false;
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == Phase::upToDate; }));
    other.hide();
    h.window()->requestActivate();
    // The button can hold the active focus only in a window that is active again, so this comes
    // before the keys are looked at.
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return QGuiApplication::focusWindow() == h.window(); }));
    h.settle();
    QQuickItem *ok = h.findItem(h.window(), [](QQuickItem *i) {
        return i->isVisible() && quorvel::test::ScreenHarness::accessibleName(i) == QStringLiteral("好");
    });
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->hasActiveFocus()) << "the keys are on " << h.window()->activeFocusItem();
    h.key(Qt::Key_Return);
    EXPECT_EQ(root->property("closes").toInt(), 1);
}

TEST_F(UpdateCheckTest, TheWindowInEachDownloadState)
{
    m_checker.answers = {std::optional<UpdateInfo>(offer(QStringLiteral("99.0.0"), kPackage, czk::UpdateUrgency::manual,
                                                         QStringLiteral("修复了若干问题。")))};
    auto model = makeModel();
    quorvel::test::ScreenHarness h;
    ASSERT_TRUE(openWindow(h, *model));
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return model->phase() == Phase::available; }));
    // Settles before each look, so a state that has just changed is laid out first. It accepts a
    // visible item whose name merely contains the text, and gives false when the wait runs out.
    const auto shows = [&](const QString &name) {
        return quorvel::test::waitUntil([&] {
            h.settle();
            return h.findItem(h.window(), [&](QQuickItem *i) {
                       return i->isVisible() && quorvel::test::ScreenHarness::accessibleName(i).contains(name);
                   }) != nullptr;
        });
    };

    // Half the package is in and the rest held back: the progress as it stands (reported by
    // whole blocks, so the small package shows its start).
    describe(R"({"package":"slow"})");
    model->startDownload();
    spin(500);
    ASSERT_EQ(model->downloadState(), DownloadState::downloading);
    h.settle();
    h.writeVariants(QStringLiteral("update-downloading"));
    // A start is ignored while a download runs, so the slow one must be ended before the next
    // package is asked for.
    model->cancelDownload();

    describe(R"({"package":"404"})");
    model->startDownload();
    ASSERT_TRUE(settled(*model));
    EXPECT_TRUE(shows(QStringLiteral("服务暂不可用（HTTP 404）")));
    h.writeVariants(QStringLiteral("update-download-failed"));

    describe(R"({"package":"badsig"})");
    model->startDownload();
    ASSERT_TRUE(settled(*model));
    EXPECT_TRUE(shows(QStringLiteral("安装包未通过签名校验，已删除")));
    h.writeVariants(QStringLiteral("update-package-rejected"));
    // Where the window's width cannot hold the rejection, it wraps.
    EXPECT_EQ(quorvel::test::faultsInLargestEnglish(h, QStringLiteral("past")), QStringList());

    describe(R"({"package":"ok"})");
    model->startDownload();
    ASSERT_TRUE(settled(*model));
    // settled() is also true after a failure, so the state is asserted before the hand-over is
    // waited for.
    ASSERT_EQ(model->downloadState(), DownloadState::done);
    ASSERT_TRUE(quorvel::test::waitUntil([&] { return !m_opened.isEmpty(); }));
    h.settle();
    h.writeVariants(QStringLiteral("update-downloaded"));
}
