#pragma once

// The composition root for benchmarks that talk to the stand-in service: signed in to its demo
// account, defaults and folders in a temporary folder, no notices, always online.
#include "tests/support/StandInService.h"
#include "CoreZarnKit/net/NetworkPathSource.h"
#include "Quorvel/shell/app/AppEnvironment.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/notify/DesktopNotifications.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <thread>

namespace bench {

class SilentNotifications : public platform::DesktopNotifications {
public:
    void requestAuthorization() override {}
    void post(const platform::DesktopNotice &) override {}
};

class AlwaysOnline : public czk::NetworkPathSource {
public:
    void start(Handler handler) override { handler(true); }
    void cancel() override {}
};

// Runs the event loop until the condition holds; false after the time limit.
inline bool spinUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

// The environment's dependencies in `dir`, with a fresh demo session of the stand-in (whose
// hosts must already be routed) in an in-memory keychain.
inline quorvel::AppEnvironment::Dependencies signedInDependencies(const QTemporaryDir &dir,
                                                                  platform::UserDefaults &defaults)
{
    using quorvel::AppEnvironment;
    using quorvel::test::StandInService;
    auto keychain = std::make_shared<platform::InMemoryKeychain>();
    const czk::Session session{StandInService::shared().signIn(), StandInService::kDemoUserId};
    keychain->write(AppEnvironment::kKeychainService, AppEnvironment::kSessionAccount, session.toJson());
    AppEnvironment::Dependencies deps;
    deps.keychain = keychain;
    deps.defaults = &defaults;
    deps.applicationSupportDirectory = dir.filePath(QStringLiteral("data"));
    deps.downloadsDirectory = dir.filePath(QStringLiteral("Downloads"));
    deps.temporaryDirectory = dir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(deps.applicationSupportDirectory);
    QDir().mkpath(deps.downloadsDirectory);
    deps.hosts = czk::ServiceHosts();
    deps.notifications = std::make_shared<SilentNotifications>();
    deps.networkPathSource = std::make_unique<AlwaysOnline>();
    deps.webLoginPorts = {0};
    return deps;
}

// The stand-in with all its hosts routed and an environment signed in to its demo account, its
// defaults and folders in a temporary folder of its own; `ready` once the session is published.
class SignedInEnvironment {
public:
    SignedInEnvironment()
    {
        service.routeAllHosts();
        defaults = std::make_unique<platform::UserDefaults>(dir.filePath(QStringLiteral("defaults.json")));
        env = std::make_unique<quorvel::AppEnvironment>(signedInDependencies(dir, *defaults));
    }
    bool ready() { return spinUntil([this] { return env->session().has_value(); }); }

    quorvel::test::StandInService &service = quorvel::test::StandInService::shared();
    QTemporaryDir dir;
    std::unique_ptr<platform::UserDefaults> defaults;
    std::unique_ptr<quorvel::AppEnvironment> env;
};

} // namespace bench
