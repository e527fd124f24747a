#pragma once

// The composition root over test doubles of the system: an in-memory keychain, defaults in a
// temporary file, virtual time, temporary folders, recorded notices, folder questions and file
// openings, a network that is always there, and the stand-in service under the production host
// names.
#include "tests/kit/api/APIErrorPrinter.h"
#include "tests/support/StandInService.h"
#include "tests/support/WaitUntil.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/net/NetworkPathSource.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "Quorvel/shell/app/SessionServices.h"
#include "Quorvel/foundation/ui/FolderChooser.h"
#include "Quorvel/foundation/ui/Workspace.h"
#include "platform/async/Clock.h"
#include "platform/async/RunSync.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/KeychainQueue.h"
#include "platform/log/Logger.h"
#include "platform/notify/DesktopNotifications.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace quorvel::test {

class RecordingNotifications : public platform::DesktopNotifications {
public:
    int authorizationRequests = 0;
    std::vector<platform::DesktopNotice> notices;
    void requestAuthorization() override { ++authorizationRequests; }
    void post(const platform::DesktopNotice &notice) override { notices.push_back(notice); }
};

// Answers every folder question with the folder set beforehand (none: the user cancels).
class ScriptedFolderChooser : public FolderChooser {
public:
    std::optional<QString> answer;
    std::vector<FolderChoice> questions;
    QCoro::Task<std::optional<QString>> chooseFolder(FolderChoice choice) override
    {
        questions.push_back(choice);
        // A copy: QCoro 0.8 moves from a non-const lvalue handed to co_return.
        std::optional<QString> reply = answer;
        co_return reply;
    }
};

class RecordingWorkspace : public Workspace {
public:
    QStringList opened;
    QStringList revealed;
    // When set, the calls also reach it (the desktop's own, for tests with a fake file manager).
    std::shared_ptr<Workspace> forward;
    void open(const QString &path) override
    {
        opened << path;
        if (forward)
            forward->open(path);
    }
    void reveal(const QString &path) override
    {
        revealed << path;
        if (forward)
            forward->reveal(path);
    }
};

// A network path that is usable from the start; tests report changes through it.
class ScriptedPathSource : public czk::NetworkPathSource {
public:
    Handler handler;
    void start(Handler h) override
    {
        handler = std::move(h);
        handler(true);
    }
    void cancel() override { handler = nullptr; }
};

// Holds every call of a keychain queue on its worker while closed, as a keyring that waits for
// the user does; opens when it goes, so a failed test does not leave the worker stuck.
class KeychainGate {
public:
    explicit KeychainGate(platform::KeychainQueue &queue) : m_queue(queue)
    {
        m_queue.setBeforeEachCallForTesting([this] {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_open; });
        });
    }
    ~KeychainGate()
    {
        open();
        m_queue.flush();
        m_queue.setBeforeEachCallForTesting({});
    }
    void open() { set(true); }
    void close() { set(false); }

private:
    void set(bool open)
    {
        std::lock_guard lock(m_mutex);
        m_open = open;
        m_changed.notify_all();
    }
    platform::KeychainQueue &m_queue;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

class AppEnvironmentTest : public ::testing::Test {
protected:
    static constexpr qint64 kDemoUserId = StandInService::kDemoUserId;

    void SetUp() override;
    void TearDown() override;

    static StandInService &service() { return StandInService::shared(); }

    // Makes the environment (once per test, unless ended first).
    AppEnvironment &makeEnvironment(bool releaseBuild = false);
    // Ends the environment as the program does at exit: shutdown, the turns in which the
    // cancelled work ends, then destruction.
    void endEnvironment();
    // The doubles above, for an environment made elsewhere (by the application object).
    AppEnvironment::Dependencies environmentDependencies(bool releaseBuild = false);
    AppEnvironment &env() { return *m_env; }

    // A session the stand-in knows, stored in the keychain as the program stores it.
    czk::Session storeSession(qint64 userId = kDemoUserId, const QString &languageCookie = QStringLiteral("zh"));
    std::optional<czk::Session> keychainSession();
    // The environment's keychain calls queued so far have run (the item reads below wait so).
    void flushKeychain();
    // Runs queued keychain calls and the turns their answers resume, until quiet.
    void settleKeychain();
    std::optional<QByteArray> keychainItem(const QString &account);
    void storeSavedLogin(std::optional<qint64> userId = std::nullopt);
    // Signs in on the service and hands the session to completeLogin, as a login screen does.
    void logIn(qint64 userId = kDemoUserId);
    // The demo account's membership mark on the stand-in and, when given, its space (total and
    // used bytes).
    void setProfile(qint64 mark, std::optional<std::pair<qint64, qint64>> space = std::nullopt);

    template<typename T>
    T run(QCoro::Task<T> task)
    {
        return platform::runSync(std::move(task), std::chrono::seconds(10));
    }
    // Lets queued work (the main-queue turns of logout, resumed coroutines) run.
    static void settle(int turns = 5);
    // Moves virtual time and lets whoever woke run.
    void advance(double seconds);
    // Every wait on the environment's clock ends at once from now on. The session's own waits
    // stop first: the push channel's 60 s opening time-out would end each socket before it
    // could open, and the channel would reconnect (a login check, a host request and a socket
    // each time) for as long as the case runs, keeping the stand-in busy with it.
    void autoAdvanceTime()
    {
        if (m_env)
            m_env->sessionServices().stop();
        m_clock->setAutoAdvance(true);
    }

    // Requests the service saw whose path ends with the suffix.
    std::vector<LoggedRequest> requestsTo(const QString &pathSuffix) const;
    void script(const QString &path, const QByteArray &json, int times = 1, int status = 200);

    QTemporaryDir m_folder;
    // The deployment's hosts the environment is made with: the defaults, which the stand-in
    // answers, unless a case changes one first (a host the service is not asked at).
    czk::ServiceHosts m_hosts;
    std::unique_ptr<platform::UserDefaults> m_defaults;
    std::shared_ptr<platform::InMemoryKeychain> m_keychain = std::make_shared<platform::InMemoryKeychain>();
    std::shared_ptr<platform::ManualClock> m_clock = std::make_shared<platform::ManualClock>();
    // The engines' speed timers sleep on a clock of their own, so the waits tests count are
    // the environment's alone.
    std::shared_ptr<platform::ManualClock> m_transferClock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<RecordingNotifications> m_notifications = std::make_shared<RecordingNotifications>();
    std::shared_ptr<ScriptedFolderChooser> m_chooser = std::make_shared<ScriptedFolderChooser>();
    std::shared_ptr<RecordingWorkspace> m_workspace = std::make_shared<RecordingWorkspace>();
    ScriptedPathSource *m_pathSource = nullptr;
    QString m_applicationSupport;
    QString m_downloads;
    std::unique_ptr<AppEnvironment> m_env;
    platform::LogCapture m_log;
};

} // namespace quorvel::test
