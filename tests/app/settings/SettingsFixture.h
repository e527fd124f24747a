/*
 * Builds the settings view model on an app environment and turns its outward calls into members
 * that a test can script beforehand and inspect afterwards. SetUp points the stream cache at the
 * test's own folder, and makeModel creates the environment if there is none, fills in the doubles
 * and hands out the model. A test queues its answers, acts, waits with idle() and then reads the
 * recorded alerts, sheets, windows and counters. The callbacks capture the fixture, and TearDown
 * drops the model before the base fixture is torn down.
 */
#pragma once

// The settings screen's model over a real environment against the stand-in: alerts and sheets
// answered by script (and recorded), the login item, the notification settings and the system's
// power as doubles, the caches in temporary folders.
#include "tests/app/AppEnvironmentFixture.h"

#include "CoreZarnKit/playback/StreamCacheMaintenance.h"
#include "Quorvel/shell/app/AppSettingsServices.h"
#include "Quorvel/shell/app/LocalizationManager.h"
#include "Quorvel/features/settings/LoginItem.h"
#include "Quorvel/features/settings/SettingsViewModel.h"
#include "Quorvel/features/transfers/SystemPower.h"

#include <QDir>
#include <QFile>

#include <deque>

namespace quorvel::test {

class FakeLoginItem : public LoginItem {
public:
    bool enabled = false;
    bool refuses = false;
    QList<bool> requests;
    bool isEnabled() const override { return enabled; }
    // The request is logged before the refusal is decided, so refused attempts appear in requests
    // too, while enabled keeps its former value.
    bool setEnabled(bool on) override
    {
        requests << on;
        if (refuses)
            return false;
        enabled = on;
        return true;
    }
};

class FakeNotificationSettings : public NotificationSettingsSource {
public:
    NotificationSettings answer;
    int reads = 0;
    // The callback runs before read returns, so a caller gets its answer within its own call.
    // Change answer before the action that reads it.
    void read(std::function<void(NotificationSettings)> answered) override
    {
        ++reads;
        answered(answer);
    }
};

// One flag decides both calls, but only canPowerOff is counted, so probes tells how often the
// model asked whether a shutdown is possible.
class FakePower : public SystemPower {
public:
    bool allows = true;
    int probes = 0;
    void powerOff(Answer answered) override { answered({.ok = allows}); }
    void canPowerOff(Answer answered) override
    {
        ++probes;
        answered({.ok = allows});
    }
};

class SettingsTest : public AppEnvironmentTest {
protected:
    void SetUp() override
    {
        // The base goes first because the lines below use its m_folder and m_defaults.
        AppEnvironmentTest::SetUp();
        m_caches = m_folder.filePath(QStringLiteral("caches"));
        // Room enough on the disk that playing sessions claim their cache files.
        czk::StreamCacheMaintenance::configure({.cachesDirectory = m_caches,
                                                .temporaryDirectory = m_folder.filePath(QStringLiteral("caches/tmp")),
                                                .freeSpace = [] { return std::optional<qint64>(qint64(100) << 30); }});
        m_localization = std::make_unique<LocalizationManager>(*m_defaults);
    }
    void TearDown() override
    {
        // The model was built from the environment's services, so it is released before the base
        // tears down.
        m_model.reset();
        AppEnvironmentTest::TearDown();
        // The configuration is static and would outlast this test, so the paths into its folder
        // are replaced by an empty one.
        czk::StreamCacheMaintenance::configure({});
    }

    // Each call builds a new environment in place of the current one. Call it before makeModel
    // when a test must log in or take services first.
    AppEnvironment &makeSettingsEnvironment(bool releaseBuild = false)
    {
        AppEnvironment::Dependencies dependencies = environmentDependencies(releaseBuild);
        dependencies.systemPower = m_power;
        m_env = std::make_unique<AppEnvironment>(std::move(dependencies));
        return *m_env;
    }

    // The model as the main window makes it for a visit.
    SettingsViewModel &makeModel(bool releaseBuild = false)
    {
        // An environment that already exists is kept along with its own build flag. The argument
        // then only reaches isReleaseBuild below, so a test that makes both itself should pass the
        // same value twice.
        if (!m_env)
            makeSettingsEnvironment(releaseBuild);
        SettingsViewModel::Dependencies d;
        d.localization = m_localization.get();
        d.associations = [] { return static_cast<FileAssociations *>(nullptr); };
        d.loginItem = m_loginItem;
        d.notificationSettings = m_notificationSettings;
        d.startProgram = [this](const QString &program, const QStringList &arguments) {
            started << (QStringList{program} + arguments).join(QLatin1Char(' '));
            // Reporting success means the model has no reason to try a second program; started
            // then holds a single command line.
            return true;
        };
        d.currentDesktop = QStringLiteral("GNOME");
        d.openWebWindow = [this](const QString &title, const QUrl &url, const std::map<QString, QString> &cookies) {
            webWindows.push_back({title, url, cookies});
        };
        d.checkForUpdate = [this] { ++updateChecks; };
        d.clearWebCaches = [this] {
            ++webClears;
            // The hook runs inside the clearing, after the count, so a test can act while the
            // model is busy.
            if (duringWebClear)
                duringWebClear();
        };
        d.cacheFolders = CacheFolders::standard();
        d.isReleaseBuild = releaseBuild;
        d.version = QStringLiteral("2.3.1");
        d.build = QStringLiteral("77");
        // When this is false the callback stays unset, as does the one for sheets.
        if (scriptedPresentation)
            d.presentAlert = [this](Alert alert, SheetHost::Over) -> QCoro::Task<std::optional<int>> {
            // The alert is recorded and the hook run before an answer is taken, so a hook can look
            // at the alert and still queue its answer. An empty queue gives nullopt, the same as a
            // queued nullopt.
            alerts.push_back(alert);
            if (whileAlertShows)
                whileAlertShows(alert);
            std::optional<int> answer;
            if (!alertAnswers.empty()) {
                answer = alertAnswers.front();
                alertAnswers.pop_front();
            }
            co_return answer;
        };
        if (scriptedPresentation)
            d.presentSheet = [this](QUrl url, QVariantMap properties, SheetHost::Over) -> QCoro::Task<std::optional<QVariant>> {
            sheets.push_back({url, properties});
            std::optional<QVariant> answer;
            if (!sheetAnswers.empty()) {
                answer = sheetAnswers.front();
                sheetAnswers.pop_front();
            }
            co_return answer;
        };
        m_model = std::make_unique<SettingsViewModel>(settingsServices(env()), std::move(d));
        return *m_model;
    }
    SettingsViewModel &model() { return *m_model; }
    // False means the wait ran out, so tests assert it before reading results.
    bool idle()
    {
        return waitUntil([&] { return m_model->isIdle(); });
    }

    // A file of that many bytes written out (not sparse), under the caches folder.
    QString writeFile(const QString &relativePath, qint64 bytes)
    {
        const QString path = QDir(m_caches).filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed as the function returns, so the caller finds all its bytes written.
        file.write(QByteArray(bytes, 'x'));
        return path;
    }

    struct WebWindow {
        QString title;
        QUrl url;
        std::map<QString, QString> cookies;
    };
    struct Sheet {
        QUrl url;
        QVariantMap properties;
    };

    QString m_caches;
    std::unique_ptr<LocalizationManager> m_localization;
    // The doubles are shared with the model, so a test can change their behaviour after the model
    // has been made.
    std::shared_ptr<FakeLoginItem> m_loginItem = std::make_shared<FakeLoginItem>();
    std::shared_ptr<FakeNotificationSettings> m_notificationSettings = std::make_shared<FakeNotificationSettings>();
    std::shared_ptr<FakePower> m_power = std::make_shared<FakePower>();
    std::unique_ptr<SettingsViewModel> m_model;
    // Alerts and sheets answered by the lists below; false: shown over the view's window.
    bool scriptedPresentation = true;
    std::vector<Alert> alerts;
    std::deque<std::optional<int>> alertAnswers;
    // Runs while an alert is up, before its scripted answer (what a user presses behind it).
    std::function<void(const Alert &)> whileAlertShows;
    std::vector<Sheet> sheets;
    std::deque<std::optional<QVariant>> sheetAnswers;
    std::vector<WebWindow> webWindows;
    QStringList started;
    int updateChecks = 0;
    int webClears = 0;
    std::function<void()> duringWebClear;
};

} // namespace quorvel::test
